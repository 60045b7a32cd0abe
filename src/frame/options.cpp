/*
 * Holds the process-wide option state behind accessor functions that return references to single
 * shared objects, so a write through one is seen by every later reader. Resetting assigns fresh
 * defaults into those same objects, which keeps references already taken valid; the registered
 * processor is left in place.
 */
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

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit OPTION_SETTINGS g_option_settings;
}  // namespace

OPTION_SETTINGS& option_settings() { return g_option_settings; }

void reset_option_defaults() {
    option_switches() = OPTION_SWITCHES{};
    tolerance_settings() = TOLERANCE_SETTINGS{};
    option_settings() = OPTION_SETTINGS{};
}

std::string option_text_for_log(std::string_view TEXT) {
    std::string upper(TEXT);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Upper-casing keeps the length, so a position found in the copy also fits TEXT. Everything
    // after the keyword goes, to the end of the line: "access_output=ab" gives
    // "access_output=********".
    const std::size_t at = upper.find(ACCESS_OUTPUT_KEYWORD);
    if (at == std::string::npos) return std::string(TEXT);
    return std::string(TEXT.substr(0, at + ACCESS_OUTPUT_KEYWORD.size())) + "********";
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
