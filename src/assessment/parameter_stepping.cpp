/*
 * Picks up to two stepped tags from the tag table, maps the fixed changes of all tags as the base
 * point, and evaluates the objective on an even grid around that base. Each evaluation adds its
 * increments and takes them back, so the additions between evaluations are the base that the
 * printed totals build on. A single parameter is tabulated row by row as it goes, while two
 * parameters fill a table first and print it at the end. An undefined objective ends the work as a
 * user interruption.
 */
#include "assessment/parameter_stepping.h"

#include <string>
#include <string_view>
#include <vector>

#include "assessment/assessment_state.h"
#include "assessment/objective.h"
#include "assessment/optimisation_run.h"
#include "assessment/parameter_mapping.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/results_file.h"
#include "modules/calculation/module_state.h"

namespace kv {

namespace {

constexpr int STEPPED_TAG = 2;

void to_results(std::string_view line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
}
void to_screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }
void to_both(std::string_view line) {
    to_results(line);
    to_screen(line);
}

void interrupted() {
    SET_ERROR(RUN_STOPPED_CODE, " Calculation interrupted by user**");
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    WRITE_ERROR();
}

/// The objective with D1 added to P1 and D2 to P2 (and to the parameters
/// that follow them); the additions are taken back before it returns.
double objective_with(int p1, double d1, int p2, double d2) {
    // Uses add_change rather than set_addition so that linked parameters shift along with the
    // stepped one. A p2 of 0 means that there is no second parameter.
    add_change(p1, d1);
    if (p2 > 0) add_change(p2, d2);
    const double f = KV_OBJECTIVE_FUNCTION_A();
    add_change(p1, -d1);
    if (p2 > 0) add_change(p2, -d2);
    return f;
}

std::string e14(double v) { return write_record("(1PE14.6)", {v}); }
std::string e12(double v) { return write_record("(1PE12.4)", {v}); }

void one_parameter(int p1, double r, int n) {
    const double lo = -r, hi = r;
    // Gives n + 1 points with both ends included: r = 100 and n = 4 step through -100, -50, 0, 50
    // and 100. The division needs n of at least 1, which TAGSTEP checks beforehand.
    for (int k = 0; k <= n; ++k) {
        const double v = lo + k * (hi - lo) / n;
        const double f = objective_with(p1, v, 0, 0.0);
        // The heading follows the first evaluation but precedes the test for an interruption, so
        // it appears even when that first point fails.
        if (k == 0) {
            to_results("");
            to_results(" Table of residual sum squares errors/sum of weights");
            to_screen("");
            to_screen(" Table of residual sum squares errors/sum of weights");
            to_results(write_list({"Index of variable to be stepped = ", p1}));
            to_results("");
            to_results(" Step addn     Total addn  Total parameter  Sum of squares ");
            to_results("                                             of errors");
            to_screen(" Step addn     Total addn  Total parameter  Sum of squares");
            to_screen("                                             of errors");
        }
        if (f == UNDEFINED_MARK) return interrupted();
        // The increment has already been taken back here, so addition(p1) is the base and v must
        // be added again to give the total at this step.
        const double total = data_file_value(p1) + addition(p1) + v;
        PUTNUM("TOTAL_TAG_VALUE", total);
        PUTNUM("TAG_OBJ", f);
        to_both(e14(v) + e14(addition(p1) + v) + e14(total) + e14(f));
    }
}

void two_parameters(int p1, double r1, int p2, double r2, int n) {
    const double lo1 = -r1, hi1 = r1, lo2 = -r2, hi2 = r2;
    const int m = n + 1;
    // Stored by rows, with p1 choosing the row and p2 the column: for m = 3, the point k1 = 2, k2
    // = 3 lies at index 5.
    std::vector<double> table(static_cast<std::size_t>(m * m), 0.0);
    auto step1 = [&](int k) { return lo1 + (k - 1) * (hi1 - lo1) / n; };
    auto step2 = [&](int k) { return lo2 + (k - 1) * (hi2 - lo2) / n; };
    for (int k1 = 1; k1 <= m; ++k1)
        for (int k2 = 1; k2 <= m; ++k2) {
            const double f = objective_with(p1, step1(k1), p2, step2(k2));
            table[static_cast<std::size_t>((k1 - 1) * m + k2 - 1)] = f;
            if (k1 == 1 && k2 == 1) {
                to_results(write_list({"Indices of variable to be stepped = ", p1, p2}));
                to_results("");
            }
            // Returns before anything is tabulated, so an interruption at any point discards the
            // values already computed.
            if (f == UNDEFINED_MARK) return interrupted();
        }
    for (std::string_view line : {std::string_view(), std::string_view(" Table of residual sum squares errors/sum of weights"),
                                  std::string_view(" (Par1 & Par2 are the total additions to parameters 1 & 2)")})
        to_both(line);
    to_screen("");
    // Columns are printed five at a time, the count rounded up: m = 12 gives three blocks, holding
    // columns 1 to 5, 6 to 10 and 11 to 12.
    for (int block = 0; block < (m + 4) / 5; ++block) {
        const int first = 5 * block + 1, last = std::min(first + 4, m);
        // These 14 characters match the row label below, a 12-wide number and two blanks, and keep
        // the columns aligned.
        std::string head = " Par1\\Par2    ";
        for (int k2 = first; k2 <= last; ++k2) head += e12(addition(p2) + step2(k2));
        to_results(head);
        to_results("");
        to_screen(head);
        to_screen("");
        for (int k1 = 1; k1 <= m; ++k1) {
            std::string row = e12(addition(p1) + step1(k1)) + "  ";
            for (int k2 = first; k2 <= last; ++k2) row += e12(table[static_cast<std::size_t>((k1 - 1) * m + k2 - 1)]);
            to_both(row);
        }
        to_both("");
    }
}

}  // namespace

void TAGSTEP() {
    COMMAND_STATE& cs = command_state();
    const int n = module_state().RUN_LENGTH;
    int first = 0, second = 0;
    for (int j = 1; j <= tag_count(); ++j) {
        const MODIFIED_PARAMETER& t = tag_at(j);
        if (t.KIND != STEPPED_TAG) continue;
        if (first == 0) {
            if (t.PARAMETER != 0) first = j;
        } else {
            // Overwritten by each later stepped tag, so the last one stays. With stepped tags 2, 4
            // and 5, tags 2 and 5 are stepped and tag 4 keeps its fixed value.
            second = j;
        }
    }
    if (second > 0 && tag_at(second).PARAMETER == 0) second = 0;
    // Refusal comes before the additions or switches are touched. Without a stepped tag the step
    // count plays no part and is not checked.
    if (first > 0 && (n < 1 || (second > 0 && n > MAX_TWO_PARAMETER_STEPS))) {
        cs.ERROR_CODE = STEP_COUNT_REFUSED;
        return;
    }

    tag_store().ASSESS_ON = KV_TRUE;
    // Sets the base point; it must precede the first evaluation because the steps are added to
    // these values.
    map_tag_values();
    assessment_state().BANNER_SHOWN = KV_FALSE;
    // A failed calculation is warned of once in the table, as in a run.
    experiment_store().FAILURE_WARNED.fill(0);

    if (first == 0) {
        EXPERIMENT_STORE& e = experiment_store();
        e.LISTING_SWITCH = 2;
        const double f = KV_OBJECTIVE_FUNCTION_A();
        // Reset ahead of the undefined test so that an interrupted evaluation also leaves the
        // listing switch at 0.
        e.LISTING_SWITCH = 0;
        if (f == UNDEFINED_MARK) return interrupted();
        to_both(write_list({"Sum of squares of errors after fixed additions/Sum of weights", f}));
        return;
    }
    const MODIFIED_PARAMETER& t1 = tag_at(first);
    if (second == 0) return one_parameter(t1.PARAMETER, t1.SCALE, n);
    const MODIFIED_PARAMETER& t2 = tag_at(second);
    two_parameters(t1.PARAMETER, t1.SCALE, t2.PARAMETER, t2.SCALE, n);
}

}  // namespace kv
