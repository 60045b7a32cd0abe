/*
 * Prepares the mapper's single shared state for a new diagram and undoes the changes to the
 * system's classes afterwards. The set-up reads axis_type, triangle_shape and dx from that state,
 * so these must be in place first. It turns the calculation conditions into corner compositions,
 * ranges and steps, and copies the shape and the cut into the minimiser's constrained search. The
 * classes it saves are what the restore later writes back. The remaining functions report
 * failures, test table bounds and map active phases to initial ones.
 */
#include "mapping/isopleth/mapping_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frame/list_directed.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_totals.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

ISOPLETH_MAPPING& isopleth_mapping() {
    static ISOPLETH_MAPPING m;
    return m;
}

// Destroying and rebuilding at the same address keeps references from isopleth_mapping() usable,
// while pointers into its vectors become invalid.
void reset_isopleth_mapping() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::destroy_at(&m);
    std::construct_at(&m);
}

namespace {

bool defined(double v) { return !is_true(UNDEFINED(v)); }

// The order lower left, top, lower right is shared by group[0..2] and corner_group_name(1..3);
// two_composition_corners relies on it.
constexpr const char* CORNER_VARIABLES[3] = {"GROUP_LOWER_LEFT", "GROUP_TOP", "GROUP_LOWER_RIGHT"};

// The clamp keeps the loops over components inside the corner arrays; a negative count gives no
// passes.
int initial_components() { return std::clamp(INIT_NO_OF_COMPONENTS(), 0, ISOPLETH_MAPPING::MAX_COMPONENTS); }

// Step 5 for two composition axes: the corner groups by the variables'
// names (an unset variable names the group of its own name). False, with
// nothing changed, when a group is found under neither name.
bool corner_groups(ISOPLETH_MAPPING& m, int (&group)[3]) {
    FText<120> names[3];
    for (int k = 0; k < 3; ++k) {
        const FText<80> value = GETCHR(CORNER_VARIABLES[k]);
        names[k] = value.trimmed() == "undefined" ? FText<120>(CORNER_VARIABLES[k]) : FText<120>(value.view());
        // The group is looked up by the first 20 characters only, although up to 120 are kept as
        // the corner's name.
        group[k] = COMPOSITION_GROUP_NO(names[k].sub(1, 20));
        if (group[k] == 0) return false;
    }
    // Names are stored only once all three groups are found, so a failure leaves the earlier ones
    // in place.
    for (int k = 0; k < 3; ++k) m.corner_group_name(static_cast<std::size_t>(k + 1)) = names[k];
    return true;
}

// Needs x_cut and y_cut at 1.0 on entry for a square, because each component can only lower them.
// A triangle has no cut corner and gets zeros.
void two_composition_corners(ISOPLETH_MAPPING& m, const int (&group)[3]) {
    m.corner_cut = KV_FALSE;
    const bool square = m.triangle_shape == 0;
    if (!square) m.x_cut = m.y_cut = 0.0;
    for (int i = 1; i <= initial_components(); ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const double a = GROUP_COMPOSITION(group[0], i), t = GROUP_COMPOSITION(group[1], i);
        const double b = GROUP_COMPOSITION(group[2], i);
        m.corner_lower_left(ui) = a;
        m.corner_top(ui) = t;
        m.corner_lower_right(ui) = b;
        if (!square) continue;
        // Where the amount a + (b - a) x + (t - a) y reaches zero along y = 1 and along x = 1.
        if (std::fabs(b - a) > 1e-12) {
            // On y = 1 the amount is t + (b - a) x, which is zero at x = t / (a - b). With a =
            // 0.5, b = 0.1 and t = 0.2 this gives r = 0.5; likewise on x = 1, s = 0.1 / 0.3 =
            // 0.333.
            const double r = t / (a - b);
            if (r >= 0.0 && r < 1.0) m.x_cut = std::min(m.x_cut, r);
        }
        if (std::fabs(t - a) > 1e-12) {
            const double s = b / (a - t);
            if (s >= 0.0 && s < 1.0) m.y_cut = std::min(m.y_cut, s);
        }
    }
    // The exact comparison works because the cuts start at exactly 1.0 and only values below 1
    // replace them.
    if (square) m.corner_cut = to_logical(m.x_cut != 1.0 || m.y_cut != 1.0);
}

// The clamped counts are stored with the classes, so the restore covers exactly the entries saved
// here. A second set-up overwrites them with the classes then in force.
void save_classes(ISOPLETH_MAPPING& m) {
    m.saved_phases = std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES);
    for (int i = 1; i <= m.saved_phases; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        m.saved_phase_class(ui) = INIT_PHASE_CLASS(i);
        m.saved_phase_misc(ui) = INIT_PHASE_MISC(i);
    }
    m.saved_components = std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS);
    for (int i = 1; i <= m.saved_components; ++i) m.saved_component_class(static_cast<std::size_t>(i)) = INIT_COMPONENT_CLASS(i);
    m.saved_species = std::clamp(INIT_NO_OF_SPECIES(), 0, SYSTEM_DEFINITION::MAX_SPECIES);
    for (int s = 1; s <= m.saved_species; ++s) m.saved_species_class(static_cast<std::size_t>(s)) = INIT_SPECIES_CLASS(s);
}

}  // namespace

void NEWISOSETUP(std::int32_t& IERR) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    IERR = 0;
    const bool two_compositions = m.axis_type(1) == AXIS_COMPOSITION && m.axis_type(2) == AXIS_COMPOSITION;
    int group[3] = {0, 0, 0};
    // Tested before anything else is changed, so a failed set-up leaves the previous diagram's
    // state as it was.
    if (two_compositions && !corner_groups(m, group)) {
        report_setup_failure();
        IERR = 1;
        return;
    }
    // 1. Every calculation of the mapper starts from the amounts it puts
    // into the active species (option 2); the first one from its own point.
    calculation_state().PRVSOL = KV_FALSE;
    system_definition().INIT_POINT_OPTION = 2;
    // 2.
    for (int k = 1; k <= START_VALUE_STORES; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        for (int i = 1; i <= ISOPLETH_MAPPING::MAX_START_VALUES; ++i) m.start_values(static_cast<std::size_t>(i), uk) = 0.0;
        m.start_value_count(uk) = 0;
    }
    m.izpftype = 0;
    CONSTRAINED_SEARCH& cs = constrained_search();
    cs.DIAGRAM_POINT = KV_TRUE;
    // 3, 4.
    m.mass_units = m.plot_mass_units = to_logical(defined(MASS_OF_SYSTEM()));
    // Must come before step 5, which takes minima against these values.
    m.x_cut = m.y_cut = 1.0;
    m.x_low = 0.0, m.x_high = 1.0, m.y_low = 0.0, m.y_high = 1.0;
    // 5.
    if (two_compositions) {
        two_composition_corners(m, group);
    } else {
        for (int i = 1; i <= initial_components(); ++i) {
            const auto ui = static_cast<std::size_t>(i);
            // The start group is the origin; the end group fills only the corner on the
            // composition axis, and the other corner is not written.
            m.corner_lower_left(ui) = GROUP_COMPOSITION_START(i);
            if (m.axis_type(1) == AXIS_COMPOSITION) m.corner_lower_right(ui) = GROUP_COMPOSITION_END(i);
            if (m.axis_type(2) == AXIS_COMPOSITION) m.corner_top(ui) = GROUP_COMPOSITION_END(i);
        }
    }
    cs.SECTION_LIMIT_MODE = m.triangle_shape;
    cs.SECTION_CUT = m.corner_cut;
    // 6. One stored range serves the axis that is not a composition.
    const double start = TEMPERATURE_RANGE_START(), end = TEMPERATURE_RANGE_END();
    // The range may be given in either direction: 1600 to 1000 gives low 1000 and high 1600.
    const double low = std::min(start, end), high = std::max(start, end);
    if (m.axis_type(1) != AXIS_COMPOSITION) m.x_low = low, m.x_high = high;
    if (m.axis_type(2) != AXIS_COMPOSITION) m.y_low = low, m.y_high = high;
    // 7.
    if (m.triangle_shape != 0) {
        m.dt = m.dt_start = m.dr = m.dx;
    } else {
        // On a square the y step is a quarter longer than the x step, so dx = 0.02 gives dt =
        // 0.025; dr is left alone.
        m.dt = m.dt_start = 1.25 * m.dx;
    }
    // 8.
    m.icurve = m.icurvemax = m.kline = 0;
    m.phase_on_line.fill(KV_FALSE);
    m.restartline.fill(KV_FALSE);
    m.line_start_type.fill(0);
    m.sprobmin = 0.001;
    m.jpointmax.fill(0);
    // With the last point at 0 and the first at 1, an unused curve is an empty range.
    m.jpointmin.fill(1);
    m.tables_full = m.tables_full_reported = KV_FALSE;
    m.attempts = NEXT_POINT_ATTEMPTS{};
    m.next_point_calls = 0;
    m.diagram_grid.clear();
    m.grid_starts_tried.clear();
    // 9, 10.
    save_classes(m);
    m.nminpts = 0;
    m.tried.fill(0);
    m.one_way = KV_FALSE;
    m.grid_line = m.one_way_grid = KV_FALSE;
}

// Before any set-up the saved counts are zero and no class is written. The problem is prepared
// last so that it sees all the restored classes.
void KALVOR_RESTORE_SYSTEM_CLASS_EXT() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    // 1.
    for (int i = 1; i <= m.saved_phases; ++i) SET_INIT_PHASE_CLASS(i, m.saved_phase_class(static_cast<std::size_t>(i)));
    mark_phase_map_stale();
    // 2. SET_PHASE_MISC takes the codes 0, 1, 2, 11 and 12 and leaves any other.
    for (int i = 1; i <= m.saved_phases; ++i) SET_PHASE_MISC(i, m.saved_phase_misc(static_cast<std::size_t>(i)));
    // 3.
    for (int i = 1; i <= m.saved_components; ++i) SET_INIT_COMPONENT_CLASS(i, m.saved_component_class(static_cast<std::size_t>(i)));
    for (int s = 1; s <= m.saved_species; ++s) SET_INIT_SPECIES_CLASS(s, m.saved_species_class(static_cast<std::size_t>(s)));
    // 4.
    INITIALISE_VUVUZODEDI();
}

void reset_mapping_for_new_system() {
    LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    sets.L = sets.LM = sets.S = sets.SECOND_SOLID = KV_FALSE;
    constrained_search().DIAGRAM_POINT = KV_FALSE;
}

// The screen always gets the line; the listing gets it only when its unit number is positive.
void mapper_report(std::string_view text) {
    const std::string line = write_list({std::string(text)});
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, line);
    unit_write_line(SCREEN, line);
}

void report_setup_failure() { mapper_report(" ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE"); }

void report_full_table(const char* what) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    if (is_true(m.tables_full_reported)) return;
    // NEWISOSETUP clears this flag, which allows one message for the next diagram.
    m.tables_full_reported = KV_TRUE;
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, std::string(" ***Mapping table full: ") + what + ", the line ends");
}

bool current_point_held() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    return m.icurve >= 1 && m.icurve <= ISOPLETH_MAPPING::MAX_CURVES && m.jpoint >= 1 &&
           m.jpoint <= ISOPLETH_MAPPING::MAX_CURVE_POINTS;
}

// For classes 1, 0, -2, -1 the running count is 1, 1, 4, 6. Active phase 3 therefore stops at
// initial phase 3 with s = 2, and active phase 5 at initial phase 4 with s = 1.
int initial_phase_of_active(int n, int& s) {
    s = 0;
    if (n < 1) return 0;
    const int np = std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES);
    int count = 0;
    for (int k = 1; k <= np; ++k) {
        const int c = INIT_PHASE_CLASS(k);
        count += c > 0 ? 1 : c == 0 ? 0 : -c + 1 - (c < -10 ? 10 : 0);
        // A phase of class 0 leaves the count unchanged and still below n, so it is never
        // returned.
        if (count < n) continue;
        const bool three = c == -2 || c == -12, two = c == -1 || c == -11;
        // n is placed by its distance from the end of this phase's sets: the last set, the one
        // before it, or else the first.
        if (n == count) s = three ? 3 : two ? 2 : 1;
        else if (n == count - 1) s = three ? 2 : 1;
        else s = 1;
        return k;
    }
    return 0;
}

}  // namespace kv
