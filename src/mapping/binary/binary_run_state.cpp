/*
 * Holds the state in a function-local static, built on first call.
 */
#include "mapping/binary/binary_run_state.h"

namespace kv {

BINARY_RUN_STATE& binary_run_state() {
    static BINARY_RUN_STATE state;
    return state;
}

}  // namespace kv
