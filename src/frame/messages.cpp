#include "frame/messages.h"

#include <string>

#include "frame/command_state.h"

namespace kv {

// Placeholder until menu files load: every code has the fallback text.
void SGUEMS() {
    COMMAND_STATE& cs = command_state();
    cs.MESSAGE_LINE = "ERROR (" + std::to_string(cs.ERROR_CODE) + ") - NO MESSAGE AVAILABLE";
}

void ERRR(int code) {
    command_state().ERROR_CODE = code;
    SGUEMS();
    command_state().ERROR_CODE = 0;
}

}  // namespace kv
