/*
 * Calculates the Gibbs energy of each present phase of a binary system on its own, at T and T + 1
 * K, and leaves the results in the shared curve store for the listing. NEWGPL drives the run: an
 * optional tangent scan with the user's classes, then the grid, the emptied store and CurveRun,
 * which isolates one phase after another. Every point passes through calculate(), which takes no
 * arguments and works on the shared temperature, amounts and classes. Those must therefore be set
 * before each call and put back afterwards.
 */
#include "mapping/binary/gibbs_energy_curves.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/search_classes.h"
#include "modules/listing/state_listing.h"
#include "plot/gibbs_curve_store.h"

namespace kv {

namespace {

using Store = GIBBS_CURVE_STORE;

/// Limits of x(1) closer than this make a solution phase stoichiometric.
constexpr double STOICHIOMETRIC_WIDTH = 0.001;
/// The tangent scan: its points, its steps at a field's edges and how many,
/// and the difference of potentials (J/mol) within which two points share a field.
constexpr int SCAN_POINTS = 101;
// Ten of these steps span one scan interval of 0.01, so refining an edge cannot run past the
// neighbouring scan point.
constexpr double EDGE_STEP = 0.001;
constexpr int EDGE_STEPS = 10;
// At fixed temperature and pressure both potentials stay constant across a two-phase field of a
// binary, so agreement in both marks one common tangent.
constexpr double SAME_FIELD = 1.0;

// ---------------------------------------------------------------- one calculation

/// What one calculation gives: G of the system, the activities and the
/// chemical potentials of components 1 and 2 (the undefined value after a failure).
struct PointValues {
    // These defaults are the failure result: calculate() returns an empty-braced value and every
    // member is then undefined.
    double g = UNDEFINED_MARK, a1 = UNDEFINED_MARK, a2 = UNDEFINED_MARK;
    double mu1 = UNDEFINED_MARK, mu2 = UNDEFINED_MARK;
};

/// One equilibrium at the temperature, amounts and classes set. A failure
/// (code neither 0 nor 6, inform -2, an error recorded, or no calculation
/// because the start-up has not run) leaves the results of the shared state
/// undefined as well.
PointValues calculate() {
    // Counted beforehand, so that only an error recorded during this calculation makes it fail,
    // not one left from an earlier point.
    const int errors = NUMBER_OF_ERRORS();
    bool failed = true;
    if (started_up_or_recorded()) {
        SGMCC0();
        failed = point_failed() || NUMBER_OF_ERRORS() > errors;
    }
    ACTIVE_SYSTEM& as = active_system();
    if (failed) {
        // Without this, code that reads the shared state directly could take numbers of another
        // point for the result of this one.
        SET_TO_UNDEFINED(as.REFERENCE_GIBBS_TOTAL);
        for (std::size_t c : {1u, 2u}) {
            SET_TO_UNDEFINED(as.REFERENCE_PARTIAL_GIBBS(c));
            SET_TO_UNDEFINED(as.COMPONENT_ACTIVITY(c));
        }
        return {};
    }
    return {REF_SYSTEM_GIBBS_ENERGY(), as.COMPONENT_ACTIVITY(1), as.COMPONENT_ACTIVITY(2),
            REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2)};
}

// X is x(2). Temperature and classes stay as the caller left them.
PointValues calculate_at(double x) {
    set_point_amounts(x);
    return calculate();
}

// ---------------------------------------------------------------- the tangent scan

struct FieldRecord {
    // One common tangent: the potentials, and G at each end of the field. The potentials stay
    // those of the point that opened the record, so a slow drift from point to point cannot
    // stretch a field beyond the tolerance.
    double mu1 = 0.0, mu2 = 0.0, x_low = 0.0, x_high = 0.0, g_low = 0.0, g_high = 0.0;
};

bool same_field(const PointValues& p, const FieldRecord& r) {
    return std::abs(p.mu1 - r.mu1) < SAME_FIELD && std::abs(p.mu2 - r.mu2) < SAME_FIELD;
}

/// The record opened at (or moved to) point P at X.
FieldRecord record_at(const PointValues& p, double x) { return {p.mu1, p.mu2, x, x, p.g, p.g}; }

/// Scans the whole system, with the classes as the user set them, across
/// x(2) = 0, 0.01, ..., 1 at the temperature of the calculation. A record
/// holds a field from the point that opened it; points of the same
/// potentials extend it, and its ends are refined by steps of 0.001. The
/// last record, still open at the end, is dropped.
void scan_common_tangents() {
    // Never empty after the first point, so back() is valid throughout the loop and the count
    // minus one below cannot be negative.
    std::vector<FieldRecord> records;
    PointValues p = calculate_at(0.0);
    records.push_back(record_at(p, 0.0));
    // True once the last record has been extended by a second scan point, that is, once it is a
    // field and not a single composition.
    bool inside = false;
    for (int i = 2; i <= SCAN_POINTS; ++i) {
        const double x = (i - 1) / 100.0;
        p = calculate_at(x);
        FieldRecord& r = records.back();
        if (same_field(p, r)) {
            // The low end is refined once, when the second point of a field is found. A record
            // opened at 0.30 and matched at 0.31 is walked back through 0.299, 0.298 and so on, at
            // most to 0.29. At i = 2 the record starts at x = 0 and nothing lies below it.
            if (!inside && i >= 3) {
                for (int k = 1; k <= EDGE_STEPS; ++k) {
                    const double edge = r.x_low - EDGE_STEP;
                    const PointValues q = calculate_at(edge);
                    if (!same_field(q, r)) break;
                    r.x_low = edge;
                    r.g_low = q.g;
                }
            }
            r.x_high = x;
            r.g_high = p.g;
            inside = true;
            continue;
        }
        // Without a refinement below, the scan point itself opens the next record.
        PointValues last = p;
        double last_x = x;
        // The field ended somewhere after its last matching scan point. If that was 0.45 and 0.451
        // and 0.452 still match but 0.453 does not, the field ends at 0.452 and the next record
        // opens at 0.453.
        if (inside && i < SCAN_POINTS) {
            for (int k = 1; k <= EDGE_STEPS; ++k) {
                const double edge = r.x_high + EDGE_STEP;
                last = calculate_at(edge);
                last_x = edge;
                if (!same_field(last, r)) break;
                r.x_high = edge;
                r.g_high = last.g;
            }
        }
        // A record that never grew is overwritten, so single-phase compositions, whose potentials
        // change from point to point, leave no tangent. Adding a record may move the vector's
        // storage: r must not be used from here on.
        if (inside) records.emplace_back();
        records.back() = record_at(last, last_x);
        inside = false;
    }
    Store& s = gibbs_curve_store();
    // Fields are kept in order of rising x(2), up to the capacity of the store.
    s.TANGENT_COUNT = std::min(static_cast<int>(records.size()) - 1, Store::MAX_TANGENTS);
    for (int k = 1; k <= s.TANGENT_COUNT; ++k) {
        const FieldRecord& r = records[static_cast<std::size_t>(k - 1)];
        const auto uk = static_cast<std::size_t>(k);
        s.TANGENT_MU1(uk) = r.mu1;
        s.TANGENT_MU2(uk) = r.mu2;
        s.TANGENT_X_LOW(uk) = r.x_low;
        s.TANGENT_X_HIGH(uk) = r.x_high;
        s.TANGENT_G_LOW(uk) = r.g_low;
        s.TANGENT_G_HIGH(uk) = r.g_high;
    }
}

// ---------------------------------------------------------------- the run

/// One warning per run for each capacity of the store that was reached.
class CapacityWarnings {
public:
    void phases() { once(phases_, "only the first 50 phases of the system get curves"); }
    void stoichiometric() { once(stoichiometric_, "only 200 stoichiometric phases are stored"); }
    void solutions() { once(solutions_, "only 100 solution phases are stored"); }

private:
    // The flag comes in by reference, so each capacity keeps its own and is reported independently
    // of the others.
    static void once(bool& given, const char* text) {
        if (given) return;
        given = true;
        SET_WARNING(CURVE_STORE_FULL_WARNING, std::string("NEWGPL: ") + text);
    }
    bool phases_ = false, stoichiometric_ = false, solutions_ = false;
};

/// Phase P alone present; every other phase absent.
void only_phase(int p) {
    // Overwrites the class of every phase, so the classes must have been saved before the first
    // call.
    for (int q = 1; q <= INIT_NO_OF_PHASES(); ++q) write_class_entry(ClassStore::PHASE, q, q == p ? 1 : 0);
}

// Runs the phases one at a time through the shared state and restores the classes from its own
// copies. The grid is held by reference and must outlive the object.
class CurveRun {
public:
    CurveRun(double t, const CompositionGrid& grid) : t_(t), grid_(grid) {}

    void run() {
        const SYSTEM_DEFINITION& sd = system_definition();
        const int phases = INIT_NO_OF_PHASES();
        std::vector<int> stoichiometric, solutions;
        for (int p = 1; p <= phases; ++p) {
            const auto up = static_cast<std::size_t>(p);
            // Phases with a classified gap are included, because NEWGPL has already given them
            // class 1.
            if (sd.PHASE_CLASS(up) != 1) continue;
            if (p > Store::MAX_NAMED_PHASES) {
                warnings_.phases();
                continue;
            }
            (sd.PHASE_MODEL_NUMBER(up) == 1 ? stoichiometric : solutions).push_back(p);
        }
        // Copied before the first only_phase call; sd refers to the live state, which that call
        // changes.
        for (int p = 1; p <= phases; ++p) phase_classes_.push_back(sd.PHASE_CLASS(static_cast<std::size_t>(p)));
        for (int c = 1; c <= std::max(sd.NUMBER_OF_COLUMNS, sd.NUMBER_OF_COMPONENTS); ++c)
            component_classes_.push_back(sd.COMPONENT_CLASS(static_cast<std::size_t>(c)));

        for (const int p : stoichiometric) {
            only_phase(p);
            clear_start_point_switches();
            // The last species of the phase gives its composition. With coefficients 2 and 1 in
            // components 1 and 2 it lies at x(1) = 2/3.
            const int s = sd.PHASE_FIRST_SPECIES(static_cast<std::size_t>(p)) +
                          sd.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p)) - 1;
            const double c1 = sd.STOICHIOMETRY(static_cast<std::size_t>(s), 1);
            const double c2 = sd.STOICHIOMETRY(static_cast<std::size_t>(s), 2);
            // A phase of neither component has no place on the axis.
            if (c1 + c2 != 0.0) stoichiometric_point(p, c1 / (c1 + c2));
            restore_component_classes();
        }
        // Once after the loop is enough here, since only_phase sets every phase class anew for
        // each phase.
        restore_phase_classes();

        for (const int p : solutions) {
            clear_start_point_switches();
            only_phase(p);
            double m = 1.0, big_m = 0.0;
            // A model without a range rule gets a line in the results file and no curve; the run
            // goes on with the next phase.
            if (!phase_composition_range(p, m, big_m)) {
                if (RESULTS_FILE() > 0)
                    unit_write_line(RESULTS_FILE(), write_list({" Phase model not yet allowed for, model number =",
                                                                sd.PHASE_MODEL_NUMBER(static_cast<std::size_t>(p))}));
            } else if (std::abs((1.0 - m) - (1.0 - big_m)) < STOICHIOMETRIC_WIDTH) {
                // The upper limit of x(1) stands for the whole narrow range: limits of 0.3330 and
                // 0.3335 differ by 0.0005 and give one point at 0.3335.
                stoichiometric_point(p, big_m);
            } else {
                // The limits change places on going from x(1) to x(2): 0.2 to 0.7 in x(1) becomes
                // 0.3 to 0.8 in x(2).
                solution_curve(p, 1.0 - big_m, 1.0 - m);
            }
            // solution_curve ends at T + 1, so the temperature has to be put back before the next
            // phase.
            SET_TEMPERATURE(t_);
            restore_phase_classes();
            restore_component_classes();
        }
    }

private:
    /// Phase P at x(1) = X1: G at T and T + 1 into the stoichiometric list.
    void stoichiometric_point(int p, double x1) {
        // The amounts are set once and serve both temperatures. A failed calculation stores the
        // undefined value and the entry stays in the list.
        Store& s = gibbs_curve_store();
        if (s.STOICHIOMETRIC_COUNT >= Store::MAX_STOICHIOMETRIC) return warnings_.stoichiometric();
        const auto k = static_cast<std::size_t>(++s.STOICHIOMETRIC_COUNT);
        s.STOICHIOMETRIC_PHASE(k) = p;
        s.STOICHIOMETRIC_X1(k) = x1;
        s.STOICHIOMETRIC_X2(k) = 1.0 - x1;
        set_point_amounts(1.0 - x1);
        SET_TEMPERATURE(t_);
        s.STOICHIOMETRIC_G(k) = calculate().g;
        // The second temperature yields the entropy as a difference over 1 K: G = -5000 at T and
        // -5040 at T + 1 give S = 40 in the listing.
        SET_TEMPERATURE(t_ + 1.0);
        s.STOICHIOMETRIC_G_PLUS_1(k) = calculate().g;
        SET_TEMPERATURE(t_);
    }

    /// Phase P over the grid points inside LOW..HIGH of x(2), at T and T + 1.
    void solution_curve(int p, double low, double high) {
        Store& s = gibbs_curve_store();
        if (s.SOLUTION_COUNT >= Store::MAX_SOLUTIONS) return warnings_.solutions();
        const auto k = static_cast<std::size_t>(++s.SOLUTION_COUNT);
        s.SOLUTION_PHASE(k) = p;
        s.SOLUTION_LOW(k) = low;
        s.SOLUTION_HIGH(k) = high;
        // The temperature changes only between the two passes, and both accept the same grid
        // points, so entry j means the same composition in both tables.
        for (Store::CurveTables* tables : {&s.AT_T, &s.AT_T_PLUS_1}) {
            SET_TEMPERATURE(tables == &s.AT_T ? t_ : t_ + 1.0);
            std::size_t j = 0;
            for (int i = 1; i <= grid_.points; ++i) {
                double x = 0.0;
                if (!curve_point(grid_.user_range, grid_.point(i), low, high, x)) continue;
                const PointValues v = calculate_at(x);
                // Counts accepted points, not grid points, and x itself is not stored. The listing
                // recovers it by repeating this loop with the same curve_point test, so the two
                // loops must stay in step.
                ++j;
                tables->G(k, j) = v.g;
                tables->A1(k, j) = v.a1;
                tables->A2(k, j) = v.a2;
                tables->MU1(k, j) = v.mu1;
                tables->MU2(k, j) = v.mu2;
            }
        }
    }

    void restore_phase_classes() const {
        for (std::size_t p = 0; p < phase_classes_.size(); ++p)
            write_class_entry(ClassStore::PHASE, static_cast<int>(p) + 1, phase_classes_[p]);
    }
    void restore_component_classes() const {
        for (std::size_t c = 0; c < component_classes_.size(); ++c)
            write_class_entry(ClassStore::COMPONENT, static_cast<int>(c) + 1, component_classes_[c]);
    }

    double t_;
    const CompositionGrid& grid_;
    CapacityWarnings warnings_;
    std::vector<int> phase_classes_, component_classes_;
};

/// The settings of the run in the store, its lists emptied.
void prepare_store(double t, const CompositionGrid& grid) {
    // Leaves the tangents alone, because a scan of the same run has already filled them.
    Store& s = gibbs_curve_store();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    s.TEMPERATURE = t;
    s.COMPONENT_NAME(1) = COMPONENT_NAME(1);
    s.COMPONENT_NAME(2) = COMPONENT_NAME(2);
    s.SYSTEM_NAME = COMPONENT_NAME(1).trimmed_str() + "-" + COMPONENT_NAME(2).str();
    s.RANGE_SWITCH = grid.user_range ? 1 : 0;
    s.AXIS_START = 0.0;
    s.AXIS_END = 1.0;
    if (grid.user_range) {
        const bool component_1 = c.STEP_TARGET_1 == -1;
        // A range given in component 1 is mirrored onto the x(2) axis: 0.2 to 0.5 becomes 0.5 to
        // 0.8. This relies on composition_grid having already ordered and clamped the limits. For
        // a mass range the axis keeps mass fractions, while the grid values stored below are mole
        // fractions.
        s.AXIS_START = component_1 ? 1.0 - c.RANGE_END : c.RANGE_START;
        s.AXIS_END = component_1 ? 1.0 - c.RANGE_START : c.RANGE_END;
    }
    s.MASS_SWITCH = grid.user_range && c.RANGE_VARIABLE == 1 ? 1 : 0;
    s.MOLAR_MASS_1 = static_cast<float>(COMPONENT_MOLAR_MASS(1));
    s.MOLAR_MASS_2 = static_cast<float>(COMPONENT_MOLAR_MASS(2));
    s.NO_CURVES = 0;
    record_curve_references();
    const int level = c.PRINT_LEVEL;
    s.LISTING_SWITCH = level == -2 || level == 8 || level == 18 || level == 28 ? 1 : 0;
    // Blanked first, so that no name of an earlier system remains in a row beyond the phases named
    // now.
    for (std::size_t row = 1; row <= Store::NAME_LENGTH; ++row) s.PHASE_NAME_ROWS(row).blank();
    for (int p = 1; p <= std::min(INIT_NO_OF_PHASES(), Store::MAX_NAMED_PHASES); ++p)
        set_curve_phase_name(p, INIT_PHASE_NAME(p).view());
    s.PHASE_PLOT_SWITCH.fill(0);
    s.PHASE_PLOT_FACTOR.fill(1.0f);
    s.GRID_START = grid.start;
    s.GRID_STEP = grid.step;
    s.GRID_END = grid.end;
    s.GRID_POINTS = grid.points;
    s.STOICHIOMETRIC_COUNT = 0;
    s.STOICHIOMETRIC_PHASE.fill(0);
    s.STOICHIOMETRIC_X1.fill(0.0);
    s.STOICHIOMETRIC_X2.fill(0.0);
    s.STOICHIOMETRIC_G.fill(0.0);
    s.STOICHIOMETRIC_G_PLUS_1.fill(0.0);
    s.SOLUTION_COUNT = 0;
    s.SOLUTION_PHASE.fill(0);
    s.SOLUTION_LOW.fill(0.0);
    s.SOLUTION_HIGH.fill(1.0);
    s.AT_T.clear();
    s.AT_T_PLUS_1.clear();
}

}  // namespace

// ---------------------------------------------------------------- the grid

CompositionGrid composition_grid() {
    // Not const: the limits are put in order and clamped in the shared conditions themselves,
    // where prepare_store reads them again.
    CALCULATION_CONDITIONS& c = calculation_conditions();
    CompositionGrid g;
    const bool stepped = c.RANGE_POINT_COUNT >= 1 && (c.RANGE_VARIABLE == 0 || c.RANGE_VARIABLE == 1) &&
                         (c.STEP_TARGET_1 == -1 || c.STEP_TARGET_1 == -2);
    const bool mass = c.RANGE_VARIABLE == 1;
    const float m1 = static_cast<float>(COMPONENT_MOLAR_MASS(1)), m2 = static_cast<float>(COMPONENT_MOLAR_MASS(2));
    // Without a complete, usable range the grid is returned as constructed. Writing the tests as
    // !(value > 0) also rejects a value that is not a number.
    if (!stepped || is_true(UNDEFINED(c.RANGE_START)) || is_true(UNDEFINED(c.RANGE_END)) ||
        is_true(UNDEFINED(c.RANGE_TOLERANCE)) || !(c.RANGE_TOLERANCE > 0.0) || (mass && !(m1 > 0.0f && m2 > 0.0f)))
        return g;
    if (c.RANGE_START > c.RANGE_END) std::swap(c.RANGE_START, c.RANGE_END);
    c.RANGE_START = std::clamp(c.RANGE_START, 0.0, 1.0);
    c.RANGE_END = std::clamp(c.RANGE_END, 0.0, 1.0);
    const double s = c.RANGE_START, u = c.RANGE_END, step = c.RANGE_TOLERANCE;
    // Capped before the conversion to int, which a tiny step would otherwise overflow. A capped
    // quotient still gives more points than the store holds, so the warning below is reached.
    const double d = std::min((u - s) / step, static_cast<double>(GIBBS_CURVE_STORE::MAX_POINTS));
    const int whole = static_cast<int>(d);
    // Both ends count, and a remainder adds a last, shorter interval: from 0 to 1 by 0.3 the
    // quotient is 3.33, giving 3 + 1 + 1 = 5 points.
    int n = static_cast<int>(d + 0.001) + 1 + (d - whole >= 0.001 ? 1 : 0);
    g.user_range = true;
    g.step = step;
    // Subtracting from 1 reverses the order, so the limits are exchanged to keep start at or below
    // end.
    if (c.STEP_TARGET_1 == -1) {
        g.start = 1.0 - u;
        g.end = 1.0 - s;
    } else {
        g.start = s;
        g.end = u;
    }
    if (mass) {
        g.start = mole_fraction_of_mass_fraction(g.start, m1, m2);
        g.end = mole_fraction_of_mass_fraction(g.end, m1, m2);
        // The step is given in mass fraction and cannot serve in mole fraction, so the converted
        // range is divided evenly: 0.2 to 0.6 with 5 points gives 0.1. A single point has no
        // interval and would divide by zero.
        g.step = n > 1 ? (g.end - g.start) / (n - 1) : 0.0;
    }
    if (n > GIBBS_CURVE_STORE::MAX_POINTS) {
        SET_WARNING(CURVE_STORE_FULL_WARNING, "NEWGPL: only the first 200 points of the composition range are stored");
        n = GIBBS_CURVE_STORE::MAX_POINTS;
        // The end moves to the last stored point: start 0 and step 0.001 with 200 points end at
        // 0.199.
        g.end = g.start + (n - 1) * g.step;
    }
    g.points = n;
    return g;
}

// ---------------------------------------------------------------- NEWGPL

void NEWGPL() {
    // Taken before the scan and the class changes touch the shared state, and held until NEWGPL
    // returns, including by the early return.
    const SavedSearchSettings saved;
    const double t = TEMPERATURE();
    // Has to come before the loop below, which replaces the user's classes that the scan works
    // with.
    if (is_true(option_switches().TEACHING_ON)) scan_common_tangents();

    // A phase with a classified gap is calculated as one copy.
    SYSTEM_DEFINITION& sd = system_definition();
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p) {
        if (sd.PHASE_CLASS(static_cast<std::size_t>(p)) >= 0) continue;
        sd.PHASE_MISC(static_cast<std::size_t>(p)) = 0;
        write_class_entry(ClassStore::PHASE, p, 1);
    }

    if (is_true(UNDEFINED(t)) || t < 1.0) {
        COMMAND_STATE& cs = command_state();
        // The code is set only for the message and cleared again; what remains of the failure is
        // the error recorded by SET_ERROR. The curves in the store are not touched on this path.
        cs.ERROR_CODE = CURVES_TEMPERATURE_UNDEFINED;
        SGUEMS();
        unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
        cs.ERROR_CODE = 0;
        SET_ERROR(CURVES_TEMPERATURE_UNDEFINED, "NEWGPL: the temperature is undefined or below 1 K");
        return;
    }

    // Must precede prepare_store, which copies both this grid and the limits it has put in order.
    const CompositionGrid grid = composition_grid();
    prepare_store(t, grid);
    // The tangents of an earlier teaching run do not belong to these curves.
    if (!is_true(option_switches().TEACHING_ON)) gibbs_curve_store().TANGENT_COUNT = 0;
    CurveRun(t, grid).run();

    if (RESULTS_FILE() > 0) {
        const SectionSwitches all{KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE};
        LISTOU(RESULTS_FILE(), all);
    }
    // Needs the very grid of the run, since the compositions of the stored points are worked out
    // from it again.
    if (gibbs_curve_store().LISTING_SWITCH == 1) write_gibbs_curve_listing(grid);
}

}  // namespace kv
