#include "frame/system_layer.h"

#include <string>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "platform/environment.h"

namespace kv {

void ADD_SIGNAL_HANDLER() {}

void OSUSID(FText<32>& NAME) {
    // The system's buffer holds 32 characters with its terminating zero.
    constexpr std::size_t LONGEST_NAME = 31;
    const std::string name = user_name();
    NAME = name.empty() || name.size() > LONGEST_NAME ? std::string("PC-USER") : name;
}

void OSKEY(char& KEY, std::int32_t /*MODE*/, std::int32_t& COUNT) {
    KEY = ' ';
    COUNT = 0;
    const COMMAND_STATE& cs = command_state();
    if (is_true(cs.BATCH_MODE)) return;
    std::string line;
    if (unit_read_line(cs.KEYBOARD_UNIT, line) == UNIT_OK && !line.empty()) KEY = line.front();
}

LOGICAL KV_GUI() { return command_state().WINDOWED_PROGRAM; }

}  // namespace kv
