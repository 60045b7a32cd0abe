// The reference states of the components that are themselves equilibria:
// one mole of the component alone (over all phases, in one phase or as one
// species) computed before every point, and the kept result of an earlier
// calculation made for exactly one mole of one component.
#include <algorithm>
#include <array>

#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/reference_states.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage2.h"
#include "models/model_state.h"

namespace kv {

// One record for the whole program: SAVE_GFE_P_V_T fills it, and SAVE_LAST_CALC_REF_GFE copies it
// to the components whose code asks for it.
LAST_CALC_REF_RECORD& last_calc_ref() {
    static LAST_CALC_REF_RECORD r;
    return r;
}

void reset_reference_equilibria() { last_calc_ref() = LAST_CALC_REF_RECORD{}; }

// Takes the reference energy of AMOUNT moles off VALUE: -50000 with amount 2 and reference -20000
// becomes -10000. A zero amount leaves the value alone even when the reference is undefined;
// otherwise an undefined reference makes the result undefined.
void reduce_by_reference(double& value, double amount, double gref) {
    if (is_true(UNDEFINED(value)) || amount == 0.0) return;
    if (is_true(UNDEFINED(gref)))
        value = UNDEFINED_MARK;
    else
        value -= amount * gref;
}

namespace {

// Negative reference codes say which equilibrium is meant. -1000 is all phases and -1500 the kept
// result; a code below -10000 names a species, so -10007 is species 7; another code above -10000
// names a phase, so -3 is phase 3.
constexpr int ALL_PHASES = -1000;
constexpr int KEPT_RESULT = -1500;
constexpr int SPECIES_CODES = -10000;

SYSTEM_DEFINITION& sd() { return system_definition(); }
int components() { return std::min(sd().NUMBER_OF_COMPONENTS, SYSTEM_DEFINITION::MAX_COLUMNS); }

/// The conditions of the result: the temperature, and the pressure or the
/// gas volume (the other undefined).
void conditions_of_result(double& t, double& p, double& v) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    t = cc.CALC_TEMPERATURE;
    const bool pressure_given = is_true(cc.PRESSURE_VOLUME_SWITCH);
    p = pressure_given ? cc.CALC_PRESSURE : UNDEFINED_MARK;
    v = pressure_given ? UNDEFINED_MARK : cc.CALC_GAS_VOLUME;
}

/// The initial number of the highest-numbered active phase present, 0 none.
int last_present_phase() {
    // Searches from the top and gives the number the phase had as loaded, since the active
    // numbering is rebuilt by each preparation.
    const ACTIVE_SYSTEM& as = active_system();
    for (int k = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); k >= 1; --k)
        if (as.PHASE_PRESENT(k) != 0) return std::max(as.PHASE_ACT_TO_INIT(k), 0);
    return 0;
}

/// The classes of the phases and of the species as loaded, kept while the
/// reference calculations change them.
struct KEPT_CLASSES {
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> PHASE{};
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_SPECIES> SPECIES{};
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> AMOUNT{};
};
KEPT_CLASSES& kept_classes() {
    static KEPT_CLASSES k;
    return k;
}

/// Per component: its amount, its row amount and its reference code on entry.
struct KeptComponent {
    double amount = 0.0, row = 0.0;
    int code = 0;
};

// Clears the loaded amount and the active row together, so that the two do not disagree between
// one reference calculation and the next.
void set_amounts_to_zero(int nc) {
    ACTIVE_SYSTEM& as = active_system();
    for (int c = 1; c <= nc; ++c) {
        set_component_amount_for_calculation(c, 0.0);
        as.ROW_AMOUNT(c) = 0.0;
    }
}

/// The equilibrium of the system as the amounts and classes now stand; the
/// Gibbs energy (J) of the result, or the undefined value when the
/// preparation or a stage failed.
double one_mole_equilibrium() {
    if (READM2() != 0) return UNDEFINED_MARK;
    run_stage1();
    // S1STATUS 0 and 6 both count as a usable result. When stage 2 runs, its status and energy
    // replace those of stage 1, so the last stage run decides.
    bool usable = calculation_conditions().S1STATUS == 0 || calculation_conditions().S1STATUS == 6;
    double g = stage1_data().GFE;
    if (stage1_data().ISTAGE >= 2) {
        WORK_ARRAYS& w = work_arrays();
        STAGE2(w.WORK.data(), w.IWORK.data());
        usable = calculation_conditions().S1STATUS == 0 || calculation_conditions().S1STATUS == 6;
        g = stage2_data().GSYS;
    }
    return usable ? g : UNDEFINED_MARK;
}

}  // namespace

// Each reference is a full calculation on the shared state with one mole of one component.
// Everything the runs disturb and the point still needs is therefore saved first and put back in
// step 6.
void CALC_EQUILIB_REF_GFE() {
    SYSTEM_DEFINITION& s = sd();
    const int nc = components();
    // Step 1.
    bool any = false, phases_change = false, species_change = false;
    for (int c = 1; c <= nc; ++c) {
        const int code = s.REFERENCE_CODE(c);
        // The kept result already has its energy and needs no calculation, so it is passed over
        // along with codes of zero and above.
        if (code >= 0 || code == KEPT_RESULT) continue;
        any = true;
        // A species code sets this flag too, because its calculation also changes the phase
        // classes.
        if (code != ALL_PHASES) phases_change = true;
        if (code < SPECIES_CODES) species_change = true;
    }
    if (!any) return;
    // Steps 2 to 4.
    KEPT_CLASSES& kept = kept_classes();
    const int np = std::min(s.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    const int ns = std::min(s.NUMBER_OF_SPECIES, SYSTEM_DEFINITION::MAX_SPECIES);
    if (phases_change)
        for (int p = 1; p <= np; ++p) kept.PHASE(p) = INIT_PHASE_CLASS(p);
    if (species_change)
        for (int q = 1; q <= ns; ++q) kept.SPECIES(q) = INIT_SPECIES_CLASS(q);
    // The settings of the point do not apply to the one-mole references.
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    // With the count at 0 the preparation of each reference finds no equilibrium value to fix, and
    // so asks for no free item in return.
    const std::int32_t settings = cc.NUMBER_OF_EQUILIBRIUM_SETTINGS;
    const std::int32_t nfix = equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS;
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 0;
    ACTIVE_SYSTEM& as = active_system();
    const bool previous = is_true(calculation_state().PRVSOL);
    const int nsp = std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    // The reference calculations overwrite the species amounts. With a previous solution in use
    // these are its starting values, so they are copied under the species count of this moment,
    // before a preparation can change it.
    if (previous) std::copy_n(as.SPECIES_AMOUNT.data(), nsp, kept.AMOUNT.data());
    std::array<KeptComponent, SYSTEM_DEFINITION::MAX_COLUMNS + 1> comp{};
    for (int c = 1; c <= nc; ++c) {
        comp[c] = {s.COMPONENT_AMOUNT[c], as.ROW_AMOUNT(c), s.REFERENCE_CODE(c)};
        // Cleared so that the preparations below see no equilibrium reference on any component.
        // From here on the loop reads the codes from comp.
        s.REFERENCE_CODE(c) = 0;
    }
    set_amounts_to_zero(nc);

    // Step 5: one mole of each component that asks for it.
    REFERENCE_RECORDS& rec = reference_records();
    for (int i = 1; i <= nc; ++i) {
        const int code = comp[i].code;
        if (code >= 0 || code == KEPT_RESULT) continue;
        // All other amounts are zero, so the energy of this system is the energy of one mole of
        // component i.
        set_component_amount_for_calculation(i, 1.0);
        as.ROW_AMOUNT(i) = 1.0;
        // Code -10007 gives species 7. For phase codes the number is negative and is not used.
        const int species = -code - 10000;
        if (code != ALL_PHASES && code > SPECIES_CODES) {
            // The named phase alone gets class 1. With the all-phases code neither branch runs and
            // the classes stay as loaded.
            for (int p = 1; p <= np; ++p) SET_INIT_PHASE_CLASS(p, p == -code ? 1 : 0);
        } else if (code < SPECIES_CODES) {
            // All phases are opened because the species may sit in one whose loaded class is 0;
            // the species classes then leave just the wanted one.
            for (int p = 1; p <= np; ++p) SET_INIT_PHASE_CLASS(p, 1);
            for (int q = 1; q <= ns; ++q) SET_INIT_SPECIES_CLASS(q, q == species ? 1 : 0);
        }
        double g = one_mole_equilibrium();
        // A failure is a warning and not an end: the undefined energy is stored as the reference
        // and the loop goes on to the next component.
        if (is_true(UNDEFINED(g)))
            SET_WARNING(REFERENCE_STATE_WARNING, "Equilibrium reference state cannot be computed, reference undefined");
        double t = 0.0, p = 0.0, v = 0.0;
        conditions_of_result(t, p, v);
        rec.T(i) = t;
        rec.P(i) = p;
        rec.V(i) = v;
        rec.SPECIES(i) = 0;
        rec.COEF(i) = 1.0;
        if (code < SPECIES_CODES && species >= 1 && species <= ns) {
            rec.SPECIES(i) = species;
            // Records how much of the component one mole of the species holds. A species with
            // coefficient 2 for component i and 0 for the others is stored with COEF 2.
            rec.COEF(i) = s.STOICHIOMETRY(species, i);
            for (int c = 1; c <= components(); ++c)
                if (c != i && s.STOICHIOMETRY(species, c) != 0.0) {
                    // A species of other components too is no reference of this one.
                    g = 0.0;
                    // Here the energy has become 0, and the record falls back to no species with
                    // coefficient 1.
                    rec.SPECIES(i) = 0;
                    rec.COEF(i) = 1.0;
                }
        }
        set_reference_energy(i, g);
        rec.G(i) = g;
        rec.CODE(i) = code;
        rec.SPECIES2(i) = 0;
        rec.COEF2(i) = 1.0;
        rec.PHASE(i) = {last_present_phase(), 0, 0};
        set_amounts_to_zero(nc);
        // Put back inside the loop, so that the next component starts from the loaded classes and
        // not from those of this one.
        if (phases_change)
            for (int q = 1; q <= np; ++q) SET_INIT_PHASE_CLASS(q, kept.PHASE(q));
        if (species_change)
            for (int q = 1; q <= ns; ++q) SET_INIT_SPECIES_CLASS(q, kept.SPECIES(q));
    }

    // Step 6.
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = settings;
    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = nfix;
    for (int c = 1; c <= nc; ++c) {
        set_component_amount_for_calculation(c, comp[c].amount);
        as.ROW_AMOUNT(c) = comp[c].row;
        s.REFERENCE_CODE(c) = comp[c].code;
    }
    // Uses the count taken before the reference calculations, so exactly the amounts saved above
    // return to their places.
    if (previous) std::copy_n(kept.AMOUNT.data(), nsp, as.SPECIES_AMOUNT.data());
}

void SAVE_GFE_P_V_T() {
    LAST_CALC_REF_RECORD& last = last_calc_ref();
    const ACTIVE_SYSTEM& as = active_system();
    const int nc = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    int i = 0;
    // Finds the first row of exactly 1.0; 0.999 does not count. Rows 0, 1, 0 give component 2.
    for (int c = 1; c <= nc && i == 0; ++c)
        if (as.ROW_AMOUNT(c) == 1.0) i = c;
    last.ONE_MOLE_SAVED = KV_FALSE;
    if (i == 0) return;
    // A second component with an amount rules the result out: rows 1, 1 stop at the second, and
    // ONE_MOLE_SAVED stays false.
    for (int c = 1; c <= nc; ++c)
        if (c != i && as.ROW_AMOUNT(c) != 0.0) return;
    last.ONE_MOLE_SAVED = KV_TRUE;
    const REFERENCE_LIST& refs = reference_list();
    last.COMPONENT = i;
    last.G = system_gibbs_energy();
    conditions_of_result(last.T, last.P, last.V);
    last.SPECIES = refs.REF_SPECIES(i);
    last.COEF = refs.REF_NU(i);
    last.SPECIES2 = refs.REF_SPECIES2(i);
    last.COEF2 = refs.REF_NU2(i);
    last.PHASE = {last_present_phase(), 0, 0};
}

void SAVE_LAST_CALC_REF_GFE() {
    SYSTEM_DEFINITION& s = sd();
    REFERENCE_RECORDS& rec = reference_records();
    REFERENCE_LIST& refs = reference_list();
    const LAST_CALC_REF_RECORD& last = last_calc_ref();
    const int nc = components();
    for (int c = 1; c <= nc; ++c) {
        const int code = s.REFERENCE_CODE(c);
        // The kept result is copied into the component's own record, so that later calculations
        // can replace the shared one without changing this reference.
        if (code == KEPT_RESULT) {
            rec.CODE(c) = KEPT_RESULT;
            rec.G(c) = last.G;
            rec.T(c) = last.T;
            rec.P(c) = last.P;
            rec.V(c) = last.V;
            rec.SPECIES(c) = last.SPECIES;
            rec.COEF(c) = last.COEF;
            rec.SPECIES2(c) = last.SPECIES2;
            rec.COEF2(c) = last.COEF2;
            rec.PHASE(c) = last.PHASE;
            // With the code back at 0 a second call does not copy again, and rec.CODE keeps -1500,
            // by which RETRIEVE_REF_GFE knows the component.
            s.REFERENCE_CODE(c) = 0;
        } else if (code != 0) {
            rec.CODE(c) = code;
        }
    }
    // Species 0 with coefficient 1 means no reference species, the same values
    // CALC_EQUILIB_REF_GFE records when it has none.
    for (int c = 1; c <= std::min(nc, REFERENCE_LIST::MAX_COMPONENTS); ++c) {
        refs.REF_SPECIES(c) = 0;
        refs.REF_NU(c) = 1.0;
        refs.REF_SPECIES2(c) = 0;
        refs.REF_NU2(c) = 1.0;
    }
}

void RETRIEVE_REF_GFE() {
    const REFERENCE_RECORDS& rec = reference_records();
    // Components without a kept result get 0, including those with an equilibrium reference. It
    // therefore belongs before CALC_EQUILIB_REF_GFE; called after it, it would wipe out the
    // energies just computed.
    for (int c = 1; c <= components(); ++c) set_reference_energy(c, rec.CODE(c) == KEPT_RESULT ? rec.G(c) : 0.0);
}

}  // namespace kv
