#include "frame/options.h"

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

namespace {

OptionProcessor& option_processor() {
    static OptionProcessor processor = nullptr;
    return processor;
}

}  // namespace

void set_option_processor(OptionProcessor processor) { option_processor() = processor; }

void apply_option_line(std::string_view TEXT) {
    if (OptionProcessor processor = option_processor()) processor(TEXT);
}

}  // namespace kv
