/*
 * Holds the stores that the graph routines share, each created on first use and reached through an
 * accessor, and the routines that work on them. One routine fits temperature limits to a curve,
 * another turns a block of the curve matrix into logarithms in place, and others fill in settings
 * and system names. Because the stores are process-wide, a change made by one caller is seen by
 * the next.
 */
#include "plot/graph_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/system_state.h"

namespace kv {

GRAPH_DATA& graph_data() {
    // The store takes several megabytes, so it lives on the heap; it is not deleted, and
    // references to it stay valid until the program ends.
    static GRAPH_DATA* const d = new GRAPH_DATA();
    return *d;
}

bool add_graph_setting(std::string_view title, float value) {
    GRAPH_DATA& d = graph_data();
    if (d.GD_NSETTING >= GRAPH_DATA::MAX_SETTINGS) return false;
    ++d.GD_NSETTING;
    d.GD_SETTING_TITLE(static_cast<std::size_t>(d.GD_NSETTING)) = std::string(title.substr(0, 20));
    d.GD_SETTING_VALUE(static_cast<std::size_t>(d.GD_NSETTING)) = value;
    return true;
}

GRAPH_SERIES& graph_series() {
    static GRAPH_SERIES* const s = new GRAPH_SERIES();
    return *s;
}

GRAPH_REQUEST& graph_request() {
    static GRAPH_REQUEST r;
    return r;
}

SELECTION_REQUEST& selection_request() {
    static SELECTION_REQUEST s;
    return s;
}

void TLGRPH(float* RANGE, const float* TLOW, const float* THIGH, float T, float BIG, const std::int32_t* FIRST,
            const std::int32_t* COUNT, int MODE, int K, int J, bool TEST) {
    // RANGE holds pairs: curve 3 uses RANGE[4] and RANGE[5].
    float& lower = RANGE[2 * (K - 1)];
    float& upper = RANGE[2 * (K - 1) + 1];
    auto apply_test = [&] {
        if (!TEST) return;
        const float t = USRT(T);
        const bool inside = t >= lower && t <= upper;
        lower = inside ? -BIG : 0.0f;
        upper = inside ? BIG : 0.0f;
    };
    if (MODE == 1) {
        if (!TEST) {
            lower = USRT(TLOW[J - 1]);
            upper = USRT(THIGH[J - 1]);
        } else {
            // The limits and T are compared in kelvin here, without conversion; apply_test
            // converts T because its pair is already in the user's unit.
            const bool inside = TLOW[J - 1] <= T && T <= THIGH[J - 1];
            lower = inside ? -BIG : 0.0f;
            upper = inside ? BIG : 0.0f;
        }
        return;
    }
    if (MODE == 2) {
        const int first = FIRST[J - 1];
        float lo = USRT(TLOW[first - 1]), hi = USRT(THIGH[first - 1]);
        // FIRST[J] is the start of the next group. With FIRST = {1, 4} and J = 1, entries 1 to 3
        // are intersected; limits 300-1200 and 500-1500 give 500-1200 in kelvin. Disjoint limits
        // leave lo above hi, which fails any test.
        if (COUNT[J - 1] > 1)
            for (int e = first + 1; e <= FIRST[J] - 1; ++e) {
                lo = std::max(lo, USRT(TLOW[e - 1]));
                hi = std::min(hi, USRT(THIGH[e - 1]));
            }
        lower = lo;
        upper = hi;
        apply_test();
        return;
    }
    if (MODE == 3) {
        // A pair of practically no width, such as the (0, 0) of a failed test, stays as it is, so
        // later entries cannot reopen it.
        if (std::fabs(upper - lower) < 0.001f) return;
        lower = std::max(lower, USRT(TLOW[J - 1]));
        upper = std::min(upper, USRT(THIGH[J - 1]));
        apply_test();
    }
}

void LOGRPH(FText<80>& TITLE, int NCURVE, int NPOINT, float FLOOR, float MARKER, int SWITCH) {
    GRAPH_SERIES& s = graph_series();
    if (SWITCH != 1)
        for (int i = 1; i <= NPOINT && i <= GRAPH_SERIES::MAX_POINTS; ++i)
            for (int c = 1; c <= NCURVE && c <= GRAPH_SERIES::MAX_CURVES; ++c) {
                double& v = s(c, i);
                // Markers are matched within 0.01 and skipped, so they survive the logarithm.
                if (std::fabs(v - MARKER) < 0.01) continue;
                v = v < FLOOR ? static_cast<double>(MARKER) : std::log10(v);
            }
    const std::string old = TITLE.str();
    // The prefix takes 10 columns and the old title 40, so columns 41 to 50 of the old title are
    // lost and the rest keeps its place. This happens even when SWITCH is 1.
    std::string head = "log|710|8 " + old.substr(0, 40);
    head.resize(50, ' ');
    TITLE = head + old.substr(50);
}

void graph_screen_message(std::string_view text, bool blank_line) {
    const int unit = command_state().SCREEN_UNIT;
    if (blank_line) unit_write_line(unit, "");
    unit_write_line(unit, " " + std::string(text));
}

void graph_data_names_of_system() {
    GRAPH_DATA& d = graph_data();
    const SYSTEM_DEFINITION& sd = system_definition();
    // Component and phase counts and names are replaced; points, species and values in the store
    // stay as they were.
    d.GD_NCOMP = std::clamp(sd.NUMBER_OF_COMPONENTS, 0, GRAPH_DATA::MAX_COMPONENTS);
    for (int k = 1; k <= d.GD_NCOMP; ++k) d.GD_COMP_NAME(static_cast<std::size_t>(k)) = COMPONENT_NAME(k).view();
    d.GD_NPHASE = std::clamp(sd.NUMBER_OF_PHASES, 0, GRAPH_DATA::MAX_PHASES);
    for (int p = 1; p <= d.GD_NPHASE; ++p) d.GD_PHASE_NAME(static_cast<std::size_t>(p)) = INIT_PHASE_NAME(p).view();
}

}  // namespace kv
