#include "frame/options.h"

#include <string>

#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/unit_io.h"

namespace kv {

OPTION_SWITCHES& option_switches() {
    static OPTION_SWITCHES state;
    return state;
}

TOLERANCE_SETTINGS& tolerance_settings() {
    static TOLERANCE_SETTINGS state;
    return state;
}

OPTION_SETTINGS& option_settings() {
    static OPTION_SETTINGS state;
    return state;
}

void reset_option_defaults() {
    option_switches() = OPTION_SWITCHES{};
    tolerance_settings() = TOLERANCE_SETTINGS{};
    option_settings() = OPTION_SETTINGS{};
}

void KVOPTN(std::string_view TEXT) {
    if (!TEXT.empty() && TEXT.front() == ';') return;
    COMMAND_STATE& cs = command_state();
    unit_write_line(cs.MESSAGE_UNIT,
                    " OPTION NOT APPLIED (OPTIONS ARE NOT AVAILABLE YET): " + std::string(trim_right(TEXT)));
    cs.ERROR_CODE = OPTIONS_NOT_AVAILABLE;
}

}  // namespace kv
