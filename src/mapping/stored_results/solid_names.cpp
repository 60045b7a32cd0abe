/*
 * Keeps a numbered list of solid names in user variables, with the caller's COUNTER as its length.
 * A lookup scans the list in order and appends a name it does not find.
 */
#include "mapping/stored_results/solid_names.h"

#include <string>

#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/results_file.h"

namespace kv {

namespace {

std::string solid_variable(int k) { return "NAME SOLID " + std::to_string(k); }

// A line to the results listing (when one is open), then to the screen.
void listing_and_screen(const std::string& line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
    unit_write_line(SCREEN, line);
}

}  // namespace

int USER_V_NO(std::string_view NAME, std::int32_t& COUNTER) {
    // Comparison is on 20 characters, so longer names that agree in those share one number.
    const FText<20> name(NAME);
    for (int k = 1; k <= COUNTER && k <= MAX_NAMED_SOLIDS; ++k) {
        if (FText<20>(GETCHR(solid_variable(k))) == name) return k;
    }
    if (COUNTER < MAX_NAMED_SOLIDS) {
        // With COUNTER at 3, a new name is stored under "NAME SOLID 4" and 4 is returned.
        COUNTER += 1;
        PUTCHR(solid_variable(COUNTER), name.trimmed());
        return COUNTER;
    }
    listing_and_screen(write_list({"*************** Warning  ******************"}));
    listing_and_screen(write_list({" More than ", MAX_NAMED_SOLIDS, " solids have appeared;"}));
    listing_and_screen(write_list({" Mass of ", name.trimmed(), " will not be stored"}));
    // One past the last valid number means no slot; COUNTER stays unchanged, so the warning
    // repeats on each such call.
    return MAX_NAMED_SOLIDS + 1;
}

}  // namespace kv
