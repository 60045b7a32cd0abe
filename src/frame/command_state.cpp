#include "frame/command_state.h"

namespace kv {

COMMAND_STATE& command_state() {
    static COMMAND_STATE state;
    return state;
}

}  // namespace kv
