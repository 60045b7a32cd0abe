/*
 * Turns the phase fields and boundary values left by a boundary search into lines for the results
 * listing and the screen. list_boundary_fields walks the boundary store field by field and takes
 * the values and their wording from two functions of the caller, so temperature and pressure runs
 * share one layout. fixed_field writes the numbers for those callers.
 */
#include "mapping/applications/boundary_listing.h"

#include <cmath>

#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/results_file.h"

namespace kv {

std::string fixed_field(double x, int w, int d) {
    std::string s;
    // 12345678.5 asked for as F10.3 gives asterisks at widths 10 and 11 and is accepted at 12 as
    // 12345678.500.
    for (int width = w; width <= 60; ++width) {
        s = write_record("(F" + std::to_string(width) + "." + std::to_string(d) + ")", {x});
        if (s.find('*') == std::string::npos) break;
    }
    return s;
}

void list_boundary_fields(int RESULTS, int FIELDS, const std::function<double(int)>& VALUE,
                          const std::function<std::string(double)>& TEXT) {
    auto results = [&](const std::string& l) {
        if (RESULTS > 0) unit_write_line(RESULTS, l);
    };
    auto screen = [](const std::string& l) { unit_write_line(SCREEN, l); };
    for (int i = 1; i <= FIELDS; ++i) {
        const int n = BOUNDARY_NO_OF_PHASES(i);
        if (n <= 0) break;
        std::string line;
        for (int j = 1; j <= n; ++j) {
            line += " " + padded_text(ACT_PHASE_NAME(BOUNDARY_PHASE_NO(j, i)).view(), 10);
            // 45 names give lines of 20, 20 and 5. The j == n test writes the short last line, and
            // 40 names leave no blank third line.
            if (j % 20 == 0 || j == n) {
                results(line);
                screen(line);
                line.clear();
            }
        }
        const double v = VALUE(i);
        if (is_true(UNDEFINED(v)) || std::fabs(v) < 1e-6) break;
        const std::string value = TEXT(v);
        screen("---------------------------------------------" + value);
        results("--------------------------------------" + value);
    }
}

}  // namespace kv
