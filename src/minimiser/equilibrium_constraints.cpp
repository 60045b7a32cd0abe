/*
 * Measures how far a trial of the constrained search is from meeting the user's equilibrium
 * constraints. CPOLYT_FUN2 turns the trial values into conditions, through the registered diagram
 * conversion or set_free_values, runs stage 1 from stored amounts and hands the result to
 * KV_EQUILIB_CONSTRAINTS. That calls evaluate for one constraint after another and re-runs stage 1
 * between them where an evaluation disturbed the phase classes. UNIZERO_FUN wraps the same path
 * for one unknown. The steps communicate through shared global state, so the constraint table, the
 * search data and, for diagram points, the conversion must be set before the first trial.
 */
#include "minimiser/equilibrium_constraints.h"

#include <algorithm>
#include <cmath>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_totals.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/system_classes.h"

namespace kv {

// The object is built with the struct's defaults at the first call and lives until the program
// ends. Callers share this one instance, so what one trial changes is still there for the next.
EQUILIB_CONSTRAINTS& equilib_constraints() {
    static EQUILIB_CONSTRAINTS e;
    return e;
}

CONSTRAINED_SEARCH& constrained_search() {
    static CONSTRAINED_SEARCH s;
    return s;
}

namespace {

// Null until the mapping layer registers its functions; the wrappers below test for that before
// they call through.
DiagramPointConversion g_xy_to_quantities = nullptr;
DiagramPointReader g_quantities_to_xy = nullptr;

/// A target of magnitude at most this gives the plain difference as residual.
constexpr double RELATIVE_TARGET = 1.0e-10;
/// The value of a logarithmic quantity of an absent phase.
constexpr double ABSENT_LOGARITHM = -1000.0;

// Read S1STATUS right after a stage-1 run: 0 and 6 let the trial go on, and any other value makes
// it a failed one.
bool stage1_usable() {
    const int s = calculation_conditions().S1STATUS;
    return s == 0 || s == 6;
}

// Capped at the array capacity, so loops and copies that run to these counts stay inside the
// arrays even if the stored count is larger.
int species_count() { return std::min(active_system().NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES); }
int phase_count() { return std::min(active_system().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); }

// The active species before those of active phase K.
int phase_offset(int k) {
    // With phases of 3, 2 and 4 species, k = 3 gives 3 + 2 = 5: the third phase then owns the
    // 1-based positions 6 to 9, and k = 1 gives 0.
    int offset = 0;
    for (int j = 1; j < k; ++j) offset += active_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(j));
    return offset;
}

// One phase reference of a constraint (phase, index, mode).
struct PhaseRef {
    // The first three fields must keep this order, because evaluate fills them by position in a
    // braced list; resolve derives the others.
    int phase = 0;
    int index = 0;
    int mode = 0;
    int offset = 0;  // species before the phase
    int count = 0;   // species of the phase
    int s = 0;       // the species position
    double amount = 0.0;
};

enum class Lookup { OK, BAD_PHASE, BAD_SPECIES };

// Resolves a phase reference and looks up the amount of its phase.
Lookup resolve(PhaseRef& r) {
    r.amount = MOLES_OF_SPECIES_IN_PHASE(r.phase, ACTIVE_MODE);
    if (r.phase < 1 || r.phase > phase_count()) return Lookup::BAD_PHASE;
    r.offset = phase_offset(r.phase);
    r.count = active_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(r.phase));
    // A negative mode stands for the whole phase, so its index is not read and the first species
    // represents it. With offset 5 and index 3 the position is 8, which is y[7] in the zero-based
    // array.
    const int within = r.mode < 0 ? 1 : r.index;
    r.s = r.offset + within;
    if (within < 1 || within > r.count || r.s > species_count()) return Lookup::BAD_SPECIES;
    return Lookup::OK;
}

// The mole fraction of the reference's species in its phase.
double fraction(const double* y, const PhaseRef& r) {
    // The sum runs over this phase alone; amounts 1 and 3 give the second species 0.75. A phase
    // with nothing in it yields 0 instead of a division by zero.
    double sum = 0.0;
    for (int i = r.offset + 1; i <= r.offset + r.count; ++i) sum += y[i - 1];
    return sum > 0.0 ? y[r.s - 1] / sum : 0.0;
}

// Type 6 (by amount) or 7 (by mass): component C's share in the phase,
// summed from the reference's species position over the phase's count.
double component_share(const double* y, const PhaseRef& r, int c, bool by_mass) {
    const ACTIVE_SYSTEM& as = active_system();
    const int nc = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    // This range covers exactly the phase only when r.s is its first species, which evaluate
    // ensures by setting the index to 1 for component types. Offset 5 and count 4 then give
    // positions 6 to 9; a later start would run into the next phase.
    const int last = std::min(r.s + r.count - 1, species_count());
    double mine = 0.0, total = 0.0;
    for (int j = 1; j <= nc; ++j) {
        double amount = 0.0;
        for (int s = r.s; s <= last; ++s)
            amount += as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(j)) * y[s - 1];
        if (by_mass) amount *= as.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(j));
        if (j == c) mine = amount;
        // The total adds magnitudes while the component's own amount keeps its sign, so a share
        // can be negative: net amounts 2 and -0.5 give a total of 2.5 and shares 0.8 and -0.2.
        total += std::fabs(amount);
    }
    return total > 0.0 ? mine / total : 0.0;
}

// The partial pressure of the reference's species over the standard pressure.
double partial_pressure(const double* y, const PhaseRef& r) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    // With the pressure given, the partial pressure is mole fraction times total pressure: x = 0.2
    // at five times the standard pressure gives 1. Otherwise the ideal gas law n R T / V is used,
    // which needs a defined, nonzero gas volume.
    if (is_true(c.PRESSURE_VOLUME_SWITCH)) return fraction(y, r) * c.CALC_PRESSURE / STANDARD_PRESSURE;
    return y[r.s - 1] * GAS_CONSTANT_VALUE * c.CALC_TEMPERATURE / (c.CALC_GAS_VOLUME * STANDARD_PRESSURE);
}

// y[r.offset] is the first species of the phase, which serves as the solvent, so the aqueous phase
// must list it first. When the denominator equals WATER_MOLES_PER_KG, the molality is numerically
// the species amount.
double molality(const double* y, const PhaseRef& r) {
    return y[r.s - 1] * WATER_MOLES_PER_KG / (y[r.offset] + system_definition().AQUEOUS_OFFSET_AMOUNT);
}

// Types whose index is a species position in the phase. A type that is in neither this list nor
// the component list, and has no branch of its own in evaluate, is passed over.
bool species_type(int type) {
    switch (type) {
        case 0: case 1: case 2: case 21: case 22: case 3: case 31: case 4:
        case 41: case 53: case 5: case 51: case 52: return true;
        default: return false;
    }
}
// This list overlaps the others: 41 and 53 are also species types, 61 and 71 also component types.
// evaluate combines the tests to decide which second index it must check.
bool two_phase_type(int type) { return type == 41 || type == 53 || type == 61 || type == 71; }
bool component_type(int type) { return type == 6 || type == 7 || type == 61 || type == 71; }

// The outcome of one constraint.
struct Evaluation {
    double value = 0.0;
    // Set when a phase the constraint needs has amount 0; the value is then a placeholder and the
    // whole evaluation ends with INFORM 1.
    bool absent = false;
    // Asks the caller to restore the saved classes and prepare the problem again before anything
    // else relies on the active system.
    bool rerun = false;
    int bad = 0;  // status code of a reference outside the active system
};

// Works in three stages: system-wide quantities return at once, phase references are then resolved
// and range-checked, and only after that are the amounts read. The range checks must stay ahead of
// the value switch, which indexes y without testing.
Evaluation evaluate(int l, int t, const double* y) {
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    const auto ul = static_cast<std::size_t>(l);
    const int type = e.EQC_TYPE(ul);
    Evaluation ev;
    ev.value = e.EQC_TARGET(ul);  // a constraint without a value of its own is passed over

    switch (type) {
        case 9: ev.value = SYSTEM_ENTHALPY(); return ev;
        case 16: {
            ev.value = SYSTEM_VOLUME();
            CALCULATION_CONDITIONS& c = calculation_conditions();
            // The volume is read first, then the calculation is switched to given pressure. While
            // the switch is true, partial_pressure takes the branch that does not read the gas
            // volume made undefined here.
            c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
            SET_TO_UNDEFINED(c.CALC_GAS_VOLUME);
            return ev;
        }
        case 13: {
            // The component number is stored negated in the mode, so -3 means component 3. The
            // value is a natural logarithm, and KV_EQUILIB_CONSTRAINTS takes the logarithm of the
            // target to match.
            const int c = -e.EQC_MODE(ul);
            const ACTIVE_SYSTEM& as = active_system();
            ev.value = c >= 1 && c <= std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS)
                           ? std::log(as.COMPONENT_ACTIVITY(static_cast<std::size_t>(c)))
                           : UNDEFINED_VALUE();
            return ev;
        }
        case 15:
            ev.value = phase_set_constraint_value(l, t);
            ev.rerun = true;
            return ev;
        default: break;
    }
    const bool known = species_type(type) || component_type(type) || type == 8 || type == 10;
    // Returning here leaves the value equal to the target, so the residual is 0 and the constraint
    // does not influence the search.
    if (!known || (species_type(type) && e.EQC_MODE(ul) < 0)) return ev;

    PhaseRef r{e.EQC_PHASE(ul), e.EQC_INDEX(ul), e.EQC_MODE(ul)};
    if (component_type(type)) r.index = 1;  // the index names the component
    Lookup found = resolve(r);
    PhaseRef r2;
    // The second reference is looked up only after the first succeeded, so the status reported
    // belongs to the first reference that fails.
    if (found == Lookup::OK && two_phase_type(type)) {
        r2 = PhaseRef{e.EQC_PHASE2(ul), e.EQC_INDEX2(ul), e.EQC_MODE2(ul)};
        if (component_type(type)) r2.index = 1;
        found = resolve(r2);
    }
    if (type == 10 && found == Lookup::BAD_SPECIES) found = Lookup::OK;  // the index is the portion
    if (found != Lookup::OK) {
        ev.bad = found == Lookup::BAD_PHASE ? BAD_PHASE_STATUS : BAD_SPECIES_STATUS;
        return ev;
    }
    if (component_type(type)) {
        const int nc = std::min(active_system().NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
        const int c = e.EQC_INDEX(ul), c2 = e.EQC_INDEX2(ul);
        // The second component is checked only for the two-phase types; for the others its field
        // has no meaning and must not cause a rejection.
        if (c < 1 || c > nc || (two_phase_type(type) && (c2 < 1 || c2 > nc))) {
            ev.bad = BAD_COMPONENT_STATUS;
            return ev;
        }
    }
    if (type == 10) {
        // Portions are counted from 1 and lie in consecutive active phases: phase 2 with portion 3
        // gives active phase 4, and portion 1 is the phase itself.
        const int q = r.phase + e.EQC_INDEX(ul) - 1;  // the active phase of the portion
        if (q < 1 || q > phase_count()) {
            ev.bad = BAD_PHASE_STATUS;
            return ev;
        }
        ev.value = phase_set_constraint_value(l, t);
        ev.rerun = true;
        return ev;
    }

    // Presence means an amount that is not exactly 0, and a two-phase constraint needs both
    // phases. Ratios are formed only under this condition.
    const bool present = r.amount != 0.0 && (!two_phase_type(type) || r2.amount != 0.0);
    // Type 1 is exempt: it reads the species amount directly and does not turn the evaluation into
    // INFORM 1.
    ev.absent = type != 1 && !present;
    const double x = fraction(y, r);
    switch (type) {
        case 0: ev.value = present ? y[r.s - 1] : 0.0; break;
        case 1: ev.value = std::log(y[r.s - 1]); break;
        case 2: ev.value = present ? molality(y, r) : 0.0; break;
        // The fixed low value keeps the result finite where the logarithm of zero would not be. It
        // does not reach a residual, since the absent flag makes CPOLYT_FUN2 fail the trial first.
        case 21: ev.value = present ? std::log(molality(y, r)) : ABSENT_LOGARITHM; break;
        case 22: ev.value = present ? std::log10(molality(y, r)) : ABSENT_LOGARITHM; break;
        case 3: ev.value = present ? std::log(x) : ABSENT_LOGARITHM; break;
        case 31: ev.value = present ? std::log10(x) : ABSENT_LOGARITHM; break;
        case 4: ev.value = present ? x : 0.0; break;
        // Ratio of the mole fractions in the two phases: 0.2 in the first and 0.05 in the second
        // give 4.
        case 41:
        case 53: ev.value = present ? x / fraction(y, r2) : 0.0; break;
        case 5: ev.value = present ? partial_pressure(y, r) : 0.0; break;
        case 51: ev.value = present ? std::log(partial_pressure(y, r)) : ABSENT_LOGARITHM; break;
        case 52: ev.value = present ? std::log10(partial_pressure(y, r)) : ABSENT_LOGARITHM; break;
        case 6:
        case 7: ev.value = present ? component_share(y, r, e.EQC_INDEX(ul), type == 7) : 0.0; break;
        case 61:
        // Each phase uses its own component index, so the ratio may compare different components;
        // 71 weights the amounts by molar mass, 61 does not.
        case 71: {
            const bool mass = type == 71;
            ev.value = present ? component_share(y, r, e.EQC_INDEX(ul), mass) /
                                     component_share(y, r2, e.EQC_INDEX2(ul), mass)
                               : 0.0;
            break;
        }
        case 8: ev.value = MASS_IN_PHASE(r.phase, ACTIVE_MODE); break;
        default: break;
    }
    return ev;
}

}  // namespace

void set_xy_to_quantities(DiagramPointConversion conversion) { g_xy_to_quantities = conversion; }

bool XY_TO_QUANTITIES(double x, double y) {
    if (g_xy_to_quantities == nullptr) {
        SET_ERROR(CALCULATION_NOT_BUILT_CODE,
                  "XY_TO_QUANTITIES: the diagram-point conversion is not available in this build");
        return false;
    }
    g_xy_to_quantities(x, y);
    return true;
}

void set_quantities_to_xy(DiagramPointReader reader) { g_quantities_to_xy = reader; }

// When no reader is registered the four outputs are left as they were, so the caller must test the
// result before using them.
bool QUANTITIES_TO_XY(double& x, double& y, double& xcut, double& ycut) {
    if (g_quantities_to_xy == nullptr) {
        SET_ERROR(CALCULATION_NOT_BUILT_CODE,
                  "QUANTITIES_TO_XY: the diagram-point reading is not available in this build");
        return false;
    }
    g_quantities_to_xy(x, y, xcut, ycut);
    return true;
}

bool diagram_point_conversions_registered() { return g_xy_to_quantities != nullptr && g_quantities_to_xy != nullptr; }

// Needs two passes over the components, because a balance component can only be computed once the
// free and fixed amounts are summed. The counter k runs on through components, temperature and
// pressure, so SCALE, OFFSET and XV must follow that same order.
bool set_free_values(const double* XV, bool PRINTING) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    ACTIVE_SYSTEM& as = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    SYSTEM_DEFINITION& sd = system_definition();
    const int out = RESULTS_FILE();
    const int nc = std::clamp(sd.NUMBER_OF_COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS);
    // Slot 0 holds the system totals and components start at slot 1. A total that is defined tells
    // which basis the user gave, mass or amount.
    const bool mass_given = !is_true(UNDEFINED(sd.COMPONENT_MASS[0]));
    const bool total_given = !is_true(UNDEFINED(sd.COMPONENT_AMOUNT[0]));
    auto store_amount = [&](int i, double amount) {
        sd.COMPONENT_AMOUNT[static_cast<std::size_t>(i)] = amount;
        // The system definition has its own slot limit, so the active row is written only where
        // the active arrays reach.
        if (i <= ACTIVE_SYSTEM::MAX_COMPONENTS) as.ROW_AMOUNT(static_cast<std::size_t>(i)) = amount;
    };
    int k = 0;
    double sum_amount = 0.0, sum_mass = 0.0;
    for (int i = 1; i <= nc; ++i) {
        const int cls = cs.COMPONENT_CLASS(static_cast<std::size_t>(i));
        if (cls == 0 || cls == 2) continue;
        const double molar_mass = sd.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(i));
        if (cls == -1 && k < CONSTRAINED_SEARCH::MAX_FREE_VALUES) {
            ++k;
            const auto uk = static_cast<std::size_t>(k);
            // With SCALE 2 and OFFSET 1, a trial value of 0.25 becomes an amount of 1.5.
            const double amount = cs.SCALE(uk) * XV[k - 1] + cs.OFFSET(uk);
            store_amount(i, amount);
            if (mass_given) sd.COMPONENT_MASS[static_cast<std::size_t>(i)] = amount * molar_mass;
            if (PRINTING)
                unit_write_line(out, mass_given ? write_list({"Free values, mol, wt", amount, amount * molar_mass})
                                                : write_list({"Free values, mol", amount}));
        }
        // Free and fixed components both arrive here; reading the amount back picks up the value
        // just stored for a free one.
        const double amount = sd.COMPONENT_AMOUNT[static_cast<std::size_t>(i)];
        sum_amount += std::fabs(amount);
        sum_mass += std::fabs(amount * molar_mass);
    }
    for (int i = 1; i <= nc; ++i) {
        if (cs.COMPONENT_CLASS(static_cast<std::size_t>(i)) != 2) continue;
        // A total of 10 with 3 and 4 already used leaves 3. If the total mass is given too, the
        // block below replaces this amount.
        if (total_given) store_amount(i, sd.COMPONENT_AMOUNT[0] - sum_amount);
        if (mass_given) {
            const double molar_mass = sd.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(i));
            const double mass = sd.COMPONENT_MASS[0] - sum_mass;
            // The remaining mass is converted to an amount: 100 in total with 64 used leaves 36,
            // which at molar mass 18 is 2.
            store_amount(i, mass / molar_mass);
            sd.COMPONENT_MASS[static_cast<std::size_t>(i)] = mass;
        }
    }
    // Continues the count after the free components: with two of them, temperature is value 3 and
    // pressure value 4, or pressure is value 3 if the temperature is fixed.
    auto next_value = [&] {
        ++k;
        const auto uk = static_cast<std::size_t>(std::min(k, CONSTRAINED_SEARCH::MAX_FREE_VALUES));
        return cs.SCALE(uk) * XV[k - 1] + cs.OFFSET(uk);
    };
    if (is_true(cs.TEMPERATURE_FREE)) {
        SET_TEMPERATURE(next_value());
        if (PRINTING) unit_write_line(out, write_list({"Free T value", cc.CALC_TEMPERATURE}));
    }
    bool bad_pressure = false;
    if (is_true(cs.PRESSURE_FREE)) {
        const double pressure = next_value();
        // Both the current pressure and the first entry of the pressure list are set, so that the
        // two agree for the trial.
        cc.CALC_PRESSURE = pressure;
        cc.PRESSURE_LIST(1) = pressure;
        bad_pressure = pressure <= 0.0;
        if (PRINTING) unit_write_line(out, write_list({"Free Pressure value", pressure}));
    }
    bool negative = false;
    // A balance component goes negative when the others exceed the total, for example 10 - 12 =
    // -2. Absent components are not tested.
    for (int i = 1; i <= nc && !negative; ++i)
        negative = cs.COMPONENT_CLASS(static_cast<std::size_t>(i)) != 0 && sd.COMPONENT_AMOUNT[static_cast<std::size_t>(i)] < 0.0;
    // The conditions have already been overwritten when this returns false, so the caller must
    // drop the trial and set new values before running stage 1.
    return !(negative || cc.CALC_TEMPERATURE <= 0.0 || bad_pressure);
}

// Evaluates in table order and stops at the first failure, so VALUE and TARGET may be filled only
// in part when INFORM is 2. The saved classes are the reference state to which each re-run
// returns.
void KV_EQUILIB_CONSTRAINTS(const double* Y, double* VALUE, double* TARGET, int& INFORM) {
    EQUILIB_CONSTRAINTS& e = equilib_constraints();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    // Cleared first because the preparation reports its failure through this status, and a
    // leftover value would look like one.
    cc.S1STATUS = 0;
    KALVOR_SAVE_SYSTEM_CLASS();
    const int t = std::min(e.NO_OF_EQUILIB_CONSTRAINTS, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS);
    bool all_present = true;
    bool failed = false;     // a run inside the evaluation failed
    int bad = 0;             // a reference outside the active system
    bool changed = false;    // classes changed since the last preparation
    bool reran_any = false;  // some constraint asked for a re-run

    for (int l = 1; l <= t && !failed && bad == 0; ++l) {
        const auto ul = static_cast<std::size_t>(l);
        e.IN_CONSTRAINT_EVAL = KV_TRUE;
        const Evaluation ev = evaluate(l, t, Y);
        VALUE[l - 1] = ev.value;
        // The logarithm matches the value of type 13: a required activity of 0.5 becomes about
        // -0.693, and an activity of 1 becomes 0, for which CPOLYT_FUN2 uses the plain difference.
        TARGET[l - 1] = e.EQC_TYPE(ul) == 13 ? std::log(e.EQC_TARGET(ul)) : e.EQC_TARGET(ul);
        if (ev.bad != 0) {
            bad = ev.bad;
            break;
        }
        if (ev.absent) all_present = false;
        if (!ev.rerun) continue;
        reran_any = true;
        changed = true;
        // No later constraint needs a fresh stage-1 result, so the run is saved; changed stays
        // true and the block after the loop restores the classes.
        if (l == t) break;
        // The order matters: classes back first, then the problem prepared from them, then stage
        // 1. CPOLYT_FUN2 passes the live species amounts as Y, so the next constraint reads the
        // result of this run.
        KALVOR_RESTORE_SYSTEM_CLASS();
        INITIALISE_VUVUZODEDI();
        changed = false;
        if (cc.S1STATUS != 0) {
            failed = true;
            break;
        }
        run_stage1_part();
        if (!stage1_usable()) failed = true;
    }
    // A re-run inside the loop prepared the problem with none in force.
    e.IN_CONSTRAINT_EVAL = KV_FALSE;
    // Puts back the count taken before the loop, which CPOLYT_FUN2 reads afterwards to size its
    // residuals.
    e.NO_OF_EQUILIB_CONSTRAINTS = t;

    if (!failed && bad == 0 && changed) {
        // The last constraint asked for a re-run: prepare again, without stage 1.
        KALVOR_RESTORE_SYSTEM_CLASS();
        INITIALISE_VUVUZODEDI();
        changed = false;
        if (cc.S1STATUS != 0) failed = true;
    }
    if (failed || bad != 0) {
        INFORM = 2;
        KALVOR_RESTORE_SYSTEM_CLASS();
        e.IN_CONSTRAINT_EVAL = KV_FALSE;
        // Without a re-run the prepared problem is still the one from entry, so it need not be
        // built again.
        if (reran_any) INITIALISE_VUVUZODEDI();
        // Written after the preparation, so that nothing done there can replace the code.
        if (bad != 0) command_state().ERROR_CODE = bad;
        return;
    }
    if (all_present) {
        INFORM = 0;
    } else {
        INFORM = 1;
        cc.S1STATUS = 1;
    }
}

void CPOLYT_FUN2(int& INFORM, const int& /*N*/, const double* XV, double& F, const int& /*M*/, double* RES,
                 const int& /*ITYPE*/, int* PRESENT) {
    INFORM = 0;
    F = 0.0;
    CONSTRAINED_SEARCH& cs = constrained_search();
    ACTIVE_SYSTEM& as = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    const int n = std::min(species_count(), CONSTRAINED_SEARCH::MAX_SPECIES);
    const int p = phase_count();
    // Overwrites whatever the previous stage 1 left in the active system, so a trial starts from
    // the stored state even after a failed one.
    auto start_from_store = [&] {
        std::copy(cs.YOBEYSTORE.data(), cs.YOBEYSTORE.data() + n, as.SPECIES_AMOUNT.data());
        std::copy(cs.XOBEYSTORE.data(), cs.XOBEYSTORE.data() + n, as.SPECIES_MOLE_FRACTION.data());
    };
    auto fail = [&](int inform) {
        // The huge value makes a minimiser turn away from this point, while INFORM carries the
        // reason.
        F = FAILED_TRIAL;
        INFORM = inform;
    };
    // A stage 1 that ended with the inform value -2 was interrupted by the
    // user: the search must end at once.
    auto interrupted_or_failed = [&] {
        if (cc.IERR == -2) cs.TRIAL_INTERRUPTED = KV_TRUE;
        fail(-2);
    };
    bool printing = false;
    const int out = RESULTS_FILE();

    if (is_true(cs.DIAGRAM_POINT)) {
        // One coordinate is the trial value and the other follows the line if its class is 2. With
        // slope 2 and intercept 0.1, x = 0.3 gives y = 0.7, and y = 0.7 gives back x = 0.3; the
        // inverse needs a slope other than 0.
        if (cs.JXCLAS == -1) {
            cs.XP = XV[0];
            if (cs.JYCLAS == 2) cs.YP = cs.SLOPE * XV[0] + cs.INTERCEPT;
        } else {
            cs.YP = XV[0];
            if (cs.JXCLAS == 2) cs.XP = (XV[0] - cs.INTERCEPT) / cs.SLOPE;
        }
        if (!XY_TO_QUANTITIES(cs.XP, cs.YP)) return fail(-2);
        start_from_store();
        run_stage1_part();
        if (!stage1_usable()) return interrupted_or_failed();
        const int q = e.EQC_PHASE(1) + e.EQC_INDEX(1) - 1;
        bool later_copy = false;
        for (int j = 1; j <= p && !later_copy; ++j)
            later_copy = as.PHASE_PRESENT(static_cast<std::size_t>(j)) != 0 && ACT_PHASE_CLASS(j) > 1;
        // Here the stored amounts are replaced only when a present phase has a class above 1;
        // otherwise the next trial starts from the same amounts as this one.
        if (q >= 1 && later_copy) std::copy(as.SPECIES_AMOUNT.data(), as.SPECIES_AMOUNT.data() + n, cs.YOBEYSTORE.data());
        std::copy(as.PHASE_PRESENT.data(), as.PHASE_PRESENT.data() + p, PRESENT);
    } else {
        printing = stage1_data().PRINT_SWITCH != 0 || stage1_data().TRACE_LEVEL > 0 || cs.PRINT_LEVEL > 0;
        if (printing) unit_write_line(out, "");
        if (!set_free_values(XV, printing)) {
            // RES and PRESENT are not written on this path, so a caller must look at F as well as
            // INFORM before it uses them.
            F = FAILED_TRIAL;
            return;
        }
        start_from_store();
        run_stage1_part();
        std::copy(as.SPECIES_AMOUNT.data(), as.SPECIES_AMOUNT.data() + n, cs.YOBEYSTORE.data());
        std::copy(as.SPECIES_MOLE_FRACTION.data(), as.SPECIES_MOLE_FRACTION.data() + n, cs.XOBEYSTORE.data());
        // Copied before the status test, so the flags are filled even when this stage 1 fails; the
        // diagram branch fills them only after a usable run.
        std::copy(as.PHASE_PRESENT.data(), as.PHASE_PRESENT.data() + p, PRESENT);
        if (!stage1_usable()) return interrupted_or_failed();
    }

    double value[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {}, target[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {};
    int k = 0;
    KV_EQUILIB_CONSTRAINTS(as.SPECIES_AMOUNT.data(), value, target, k);
    if (k == 1) return fail(-1);
    // A stage-1 run inside the evaluation can be interrupted too, so this goes through the same
    // interrupt test as the main run.
    if (k != 0) return interrupted_or_failed();
    const int t = std::min(e.NO_OF_EQUILIB_CONSTRAINTS, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS);
    if (t < 1) return;
    for (int l = 1; l <= t; ++l) {
        const double d = value[l - 1] - target[l - 1];
        // A value of 0.06 against a target of 0.05 gives 0.01 / 0.05 = 0.2 and adds 0.04 to F.
        // Near-zero targets use the plain difference, which avoids dividing by them.
        const double r = std::fabs(target[l - 1]) > RELATIVE_TARGET ? d / target[l - 1] : d;
        RES[l - 1] = r;
        F += r * r;
        if (printing)
            unit_write_line(out, write_list({"i,wwarr(),wfixarr(),resupolyt", l, value[l - 1], target[l - 1], r}));
    }
}

// Passes the address of X as an array of length one, so the search data must describe exactly one
// free value. The residuals start at 0, so with no constraint in force a valid trial returns 0.
void UNIZERO_FUN(const double& X, double& RES, const int& ITYPE, int* PRESENT, int& IFLAG) {
    double residuals[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {};
    double f = 0.0;
    int inform = 0;
    const int one = 1, t = equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS;
    CPOLYT_FUN2(inform, one, &X, f, t, residuals, ITYPE, PRESENT);
    // A trial refused before its stage 1 (F = 1e20 with INFORM 0) has no
    // residual: a failed evaluation.
    if (inform == 0 && f >= FAILED_TRIAL) inform = -1;
    RES = inform != 0 ? UNDEFINED_VALUE() : residuals[0];
    IFLAG = inform;
}

}  // namespace kv
