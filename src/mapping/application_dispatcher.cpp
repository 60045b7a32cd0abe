/*
 * Runs one numbered application by turning the application variable APPLICATION_CODE into a call
 * through a table of function pointers. Names and replot flags are fixed at build time, while the
 * pointers come from register_application; both tables use the number minus one as index, and
 * application_row joins them. APPLIC sets the finder's print level first, then tests the number,
 * its name, the replot form and the entry in that order, so the first failing test decides the
 * message. Each refusal goes through not_run and returns before an entry is called.
 */
#include "mapping/application_dispatcher.h"

#include <array>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/list_directed.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_driver.h"

namespace kv {

APPLICATION_DISPATCH& application_dispatch() {
    static APPLICATION_DISPATCH state;
    return state;
}

namespace {

struct FixedRow {
    std::string_view name;
    bool replots;
};

// Application number to its short name and whether it has a replot form.
// An empty name: the number names no application. Applications 14, 20, 25,
// 26, 27 and 31 (one isopleth and section driver) and 19 replot at print
// level -2; 15 and 21 replot by their own "PLOTTING_OPTION", 16 cannot.
constexpr std::array<FixedRow, MAX_APPLICATION_NUMBER> FIXED_ROWS{{
    {"composition-temperature isopleth", false},                  // 1
    {"Scheil solidification", false},                             // 2
    {"database conversion utilities", false},                     // 3
    {"", false},                                                  // 4
    {"liquidus, solidus or phase-boundary temperatures", false},  // 5
    {"", false},                                                  // 6
    {"", false},                                                  // 7
    {"triangular section", false},                                // 8
    {"", false},                                                  // 9
    {"", false},                                                  // 10
    {"adiabatic temperature of mixed streams", false},            // 11
    {"phase-boundary pressures", false},                          // 12
    {"composition-pressure isopleth", false},                     // 13
    {"x-T isopleth", true},                                       // 14
    {"liquidus, solidus and boundary surfaces", false},           // 15
    {"liquidus projection of a ternary", false},                  // 16
    {"", false},                                                  // 17
    {"", false},                                                  // 18
    {"phase-boundary contours of a section", true},               // 19
    {"triangular section at one temperature", true},              // 20
    {"activity contours of one component", false},                // 21
    {"", false},                                                  // 22
    {"Gibbs-energy surfaces", false},                             // 23
    {"rotated surface view", false},                              // 24
    {"x-P isopleth", true},                                       // 25
    {"liquidus or solidus isopleth", true},                       // 26
    {"isopleth lines crossing one side", true},                   // 27
    {"temperature contours at fixed enthalpy", false},            // 28
    {"enthalpy contours of a section", false},                    // 29
    {"", false},                                                  // 30
    {"series of triangular liquidus or solidus sections", true},  // 31
    {"", false},                                                  // 32
    {"driving force of a phase", false},                          // 33
    {"", false},                                                  // 34
    {"", false},                                                  // 35
    {"", false},                                                  // 36
}};

// Starts with null pointers, so a number counts as absent until register_application fills its
// slot.
std::array<ApplicationEntry, MAX_APPLICATION_NUMBER> g_entries{};

bool in_table(int number) { return number >= 1 && number <= MAX_APPLICATION_NUMBER; }

// One failure: an error-store entry and the same line on the results
// listing (when one is open) and the screen unit.
void not_run(const std::string& text) {
    // The error store gets the bare text; the leading blank belongs to the listing and screen
    // lines alone.
    SET_ERROR(APPLICATION_NOT_RUN_CODE, text);
    const std::string line = " " + text;
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
    unit_write_line(command_state().SCREEN_UNIT, line);
}

// The number as the failure names it: its integer part while that is small,
// else the real as written list-directed.
std::string number_text(double code) {
    // The finite and size tests come before the cast, because converting NaN or a value too large
    // for long is undefined. A code of 37.9 gives "37" and -0.5 gives "0".
    if (std::isfinite(code) && std::fabs(code) < 1.0e9) return std::to_string(static_cast<long>(std::trunc(code)));
    std::string out;
    append_list_real(out, code);
    return out;
}

// Indexes the table without a range test, so the number must already have passed one, as it has
// where APPLIC calls this.
std::string label(int number) { return "Application " + std::to_string(number) + " (" + std::string(FIXED_ROWS[number - 1].name) + ")"; }

}  // namespace

// Returns a copy, so a later registration does not show in a row already fetched.
ApplicationRow application_row(int number) {
    if (!in_table(number)) return {};
    const FixedRow& r = FIXED_ROWS[number - 1];
    return {r.name, r.replots, g_entries[number - 1]};
}

// Registering again replaces the earlier entry. Numbers with an empty name, such as 4, keep their
// null slot.
void register_application(int number, ApplicationEntry entry) {
    if (in_table(number) && !FIXED_ROWS[number - 1].name.empty()) g_entries[number - 1] = entry;
}

void clear_applications() { g_entries.fill(nullptr); }

// Gives a reference into the shared stage 1 data, so an assignment through it changes the level
// that other users of that data see.
std::int32_t& FINDER_PRINT_LEVEL() { return stage1_data().TRACE_LEVEL; }

void APPLIC() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    int style = 0;
    int finder = 0;
    // The split is done before the tests below, so a refused call also changes the finder's level.
    split_print_level(c.PRINT_LEVEL, style, finder);
    FINDER_PRINT_LEVEL() = finder;

    const double code = GETNUM("APPLICATION_CODE");
    if (code == UNDEFINED_VALUE()) {
        not_run("APPLICATION_CODE is not set or is not a number");
        return;
    }
    // The range on the real first: a huge or non-finite code never reaches
    // the conversion. Below 1 (also -0.5) or from 37 on names nothing.
    if (!(code >= 1.0 && code < MAX_APPLICATION_NUMBER + 1.0)) {
        not_run("Application " + number_text(code) + " does not exist");
        return;
    }
    // The range test has passed, so the value fits an int: 36.9 becomes 36, while 0.9 and 37.0
    // were refused above, as was NaN, for which both comparisons are false.
    const int number = static_cast<int>(code);  // truncation toward zero
    const ApplicationRow row = application_row(number);
    if (row.name.empty()) {
        not_run("Application " + std::to_string(number) + " does not exist");
        return;
    }
    // Only the exact replot value selects a replot; any other run mode calculates.
    const bool replot = application_dispatch().APPLICATION_RUN_MODE == APPLICATION_REPLOT;
    if (replot && !row.replots) {
        not_run(label(number) + " has nothing to replot");
        return;
    }
    // Tested after the replot form, so in replot mode an unregistered application without such a
    // form is reported as having nothing to replot.
    if (row.entry == nullptr) {
        not_run(label(number) + " is not available in this build");
        return;
    }

    // Saved before the level is changed, since the entry reads the replot request from the print
    // level. In calculate mode nothing is put back, so a level set by the entry stays in force
    // after the call.
    const std::int32_t caller_level = c.PRINT_LEVEL;
    if (replot) SET_PRINT_LEVEL(APPLICATION_REPLOT);
    row.entry();
    if (replot) SET_PRINT_LEVEL(caller_level);
}

}  // namespace kv
