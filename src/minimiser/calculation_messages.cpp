/*
 * Sends finished text lines to the listing and screen units, looking up unit and switch afresh for
 * each line.
 */
#include "minimiser/calculation_messages.h"

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "interface/results_file.h"

namespace kv {

void calculation_listing_line(std::string_view line) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, line);
}

void calculation_screen_line(std::string_view line) {
    if (is_true(command_state().SCREEN_OUTPUT_ON)) unit_write_line(calculation_conditions().CALC_SCREEN_UNIT, line);
}

void calculation_message(std::initializer_list<std::string_view> lines) {
    // Two passes, so units sharing one destination show the whole block twice, not each line
    // doubled.
    for (std::string_view l : lines) calculation_listing_line(l);
    for (std::string_view l : lines) calculation_screen_line(l);
}

}  // namespace kv
