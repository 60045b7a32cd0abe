/*
 * Gives amounts, masses, energies, volumes and notional activities of phases, numbered as loaded
 * or as active. The amount and mass routines first turn a phase number into a phase_species record
 * holding its offsets into the species tables, and the summing helpers then walk its species.
 * Species amounts come from the active system in both numberings; the record's INITIAL flag
 * selects where stoichiometry and molar masses are read. Problems with a phase, component or mode
 * are mostly reported through the shared status word.
 */
#include "interface/phase_quantities.h"

#include <cmath>

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/quantity_support.h"
#include "interface/system_state.h"

namespace kv {

using namespace quantity_support;

namespace {

// Own tables of the two evaluators, one entry per active phase.
Array1<double, ACTIVE_SYSTEM::MAX_PHASES>& enthalpy_table() {
    static Array1<double, ACTIVE_SYSTEM::MAX_PHASES> table{};
    return table;
}
Array1<double, ACTIVE_SYSTEM::MAX_PHASES>& volume_table() {
    static Array1<double, ACTIVE_SYSTEM::MAX_PHASES> table{};
    return table;
}

// The bounding rule of the notional activity.
double bounded_activity(double x) {
    // Values that pass lie between 0 and 1.001: x = 0 gives 1, x = 2.303 about 0.1, and x =
    // -0.0005 gives 1.0005, still taken as rounding around 1. x = -1 would give 2.718 and becomes
    // 0. The first test avoids evaluating the exponential for values far outside the range.
    if (x >= 170.0 || x <= -4.59) return 0.0;
    const double a = std::exp(-x);
    return a <= 1.001 ? a : 0.0;
}

// Mass of phase or component in the numbering of PS (P in range, mode known).
double phase_mass_of(const phase_species& ps, int c, bool active_mode) {
    if (c > 0) {
        const double sum = component_amount_in(ps, c);
        const double m = component_molar_mass(ps, c);
        // Only the active numbering turns a missing molar mass into a failure; the same holds for
        // the whole-phase sum below.
        if (active_mode && m == NO_MOLAR_MASS) return fail(BAD_COMPONENT_STATUS);
        return m * sum;
    }
    bool missing = false;
    const double sum = total_mass_in(ps, missing);
    if (active_mode && missing) return fail(BAD_PHASE_STATUS);
    return sum;
}

// PHASE_AMOUNT and PHASE_MASS share their numbering, range and failure rules.
template <typename Quantity>
double phase_family(int p, int c, int mode, Quantity quantity) {
    int phase_count = 0;
    if (mode == INITIAL_MODE)
        phase_count = sd().NUMBER_OF_PHASES;
    else if (mode == ACTIVE_MODE)
        phase_count = as().NUMBER_OF_PHASES;
    else
        return UNDEFINED_VALUE();
    // The component is tested against the loaded count first and the active count later. With 5
    // loaded and 3 active components in mode 2, component 6 returns here with the status word
    // untouched, while component 4 reaches the test below and fails with BAD_COMPONENT_STATUS.
    if (p < 1 || p > phase_count || c < 0 || c > sd().NUMBER_OF_COMPONENTS)
        return UNDEFINED_VALUE();
    if (mode == ACTIVE_MODE) {
        if (!active_phase_in_range(p)) return UNDEFINED_VALUE();
        if (c > as().NUMBER_OF_COMPONENTS) return fail(BAD_COMPONENT_STATUS);
        status_word() = 0;
        const phase_species ps = active_phase_species(p);
        if (!ps.PRESENT) return 0.0;
        return quantity(ps, c, true);
    }
    if (!initial_phase_in_range(p)) return UNDEFINED_VALUE();
    phase_species ps;
    switch (initial_phase_species(p, ps)) {
        case phase_lookup::ABSENT: return fail(ABSENT_PHASE_STATUS);
        // A phase that is merely not present is a valid answer of 0, unlike an absent one, which
        // is a failure.
        case phase_lookup::NOT_PRESENT: status_word() = 0; return 0.0;
        case phase_lookup::MISCIBILITY: return fail(MISCIBILITY_PHASE_STATUS);
        case phase_lookup::FOUND: break;
    }
    status_word() = 0;
    return quantity(ps, c, false);
}

// MASS_IN_PHASE and MOLES_OF_SPECIES_IN_PHASE: mode 2 directly, other modes
// through PHASE_INIT_TO_ACT.
template <typename Quantity>
double mapped_phase_family(int j, int mode, Quantity quantity) {
    int a = j;
    if (mode != ACTIVE_MODE) {
        a = PHASE_INIT_TO_ACT(j);
        // A negative mapping is a bad phase number, and 0 is a loaded phase that has no active
        // counterpart; the two get different status words.
        if (a < 0) return fail(BAD_PHASE_STATUS);
        if (a == 0) return fail(ABSENT_PHASE_STATUS);
    }
    if (!active_phase_in_range(a)) return fail(BAD_PHASE_STATUS);
    status_word() = 0;
    const phase_species ps = active_phase_species(a);
    double result = 0.0;
    if (ps.PRESENT) {
        result = quantity(ps);
        // Returns early so that the mode status below does not overwrite a failure of the quantity
        // itself.
        if (status_word() != 0) return result;
    }
    // Another mode is handled like mode 1 and still gives its number; only the status word tells
    // the caller that the mode was unusual.
    if (mode != ACTIVE_MODE && mode != INITIAL_MODE) status_word() = MODE_NOT_1_OR_2_STATUS;
    return result;
}

}  // namespace

// ---- shared helpers -----------------------------------------------------------

bool active_phase_present(int a) {
    return active_phase_in_range(a) && as().PHASE_PRESENT(a) != 0;
}

phase_species active_phase_species(int p) {
    phase_species ps;
    // Species are stored phase after phase, so the offset is the sum of the earlier counts. With
    // counts 4, 1 and 3, phase 3 gets offset 5 and its species are 6 to 8. P must already be in
    // range.
    for (int j = 1; j < p; ++j) ps.ACT_OFFSET += as().PHASE_SPECIES_COUNT(j);
    ps.COUNT = as().PHASE_SPECIES_COUNT(p);
    ps.ACTIVE_PHASE = p;
    ps.PRESENT = active_phase_present(p);
    ps.INITIAL = false;
    return ps;
}

phase_lookup initial_phase_species(int p, phase_species& ps) {
    ps = phase_species{};
    ps.INITIAL = true;
    const int cls = sd().PHASE_CLASS(p);
    if (cls == 0) return phase_lookup::ABSENT;
    int active_before = 0;
    // Walks both numberings at once: every earlier phase moves the initial offset, but only those
    // not of class 0 move the active one. With counts 4, 2, 3 and the second phase absent, phase 3
    // gets INIT_OFFSET 6, ACT_OFFSET 4 and ACTIVE_PHASE 2. This relies on the active system
    // keeping the remaining phases whole and in the loaded order.
    for (int j = 1; j < p; ++j) {
        const int n = sd().PHASE_SPECIES_COUNT(j);
        ps.INIT_OFFSET += n;
        if (sd().PHASE_CLASS(j) != 0) {
            ps.ACT_OFFSET += n;
            ++active_before;
        }
    }
    ps.ACTIVE_PHASE = active_before + 1;
    ps.COUNT = sd().PHASE_SPECIES_COUNT(p);
    ps.PRESENT = active_phase_present(ps.ACTIVE_PHASE);
    // Presence is tested before the negative class, so a phase of negative class that is not
    // present reads as 0 rather than as a miscibility failure.
    if (!ps.PRESENT) return phase_lookup::NOT_PRESENT;
    if (cls < 0) return phase_lookup::MISCIBILITY;
    return phase_lookup::FOUND;
}

int components_of(const phase_species& ps) {
    return ps.INITIAL ? sd().NUMBER_OF_COMPONENTS : as().NUMBER_OF_COMPONENTS;
}

double species_stoichiometry(const phase_species& ps, int k, int c) {
    // An index outside the tables gives 0, so such a species or column adds nothing to a sum
    // instead of reading beyond the array.
    if (c < 1 || c > SYSTEM_DEFINITION::MAX_COLUMNS) return 0.0;
    if (ps.INITIAL) {
        const int s = ps.INIT_OFFSET + k;
        if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) return 0.0;
        return sd().STOICHIOMETRY(s, c);
    }
    const int s = ps.ACT_OFFSET + k;
    if (s < 1 || s > ACTIVE_SYSTEM::MAX_SPECIES) return 0.0;
    return as().STOICHIOMETRY(s, c);
}

double species_amount(const phase_species& ps, int k) {
    // Uses the active offset even for an initial-numbering record, since the amounts are kept by
    // active species.
    const int s = ps.ACT_OFFSET + k;
    if (s < 1 || s > ACTIVE_SYSTEM::MAX_SPECIES) return 0.0;
    return as().SPECIES_AMOUNT(s);
}

double component_molar_mass(const phase_species& ps, int c) {
    if (ps.INITIAL) {
        if (c < 1 || c > SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS) return 0.0;
        return sd().COMPONENT_MOLAR_MASS(c);
    }
    if (c < 1 || c > ACTIVE_SYSTEM::MAX_COMPONENTS) return 0.0;
    return as().COMPONENT_MOLAR_MASS(c);
}

namespace {

// The phase's species and the columns 1..C all lie inside the tables, so
// that the sums read them directly, in the order of the checked reads.
bool inside_tables(const phase_species& ps, int c) {
    // An empty phase is sent to the checked loops, which then run no turn and give 0.
    if (ps.COUNT < 1 || c > SYSTEM_DEFINITION::MAX_COLUMNS) return false;
    if (ps.ACT_OFFSET < 0 || ps.ACT_OFFSET + ps.COUNT > ACTIVE_SYSTEM::MAX_SPECIES) return false;
    return !ps.INITIAL || (ps.INIT_OFFSET >= 0 && ps.INIT_OFFSET + ps.COUNT <= SYSTEM_DEFINITION::MAX_SPECIES);
}

}  // namespace

double component_amount_in(const phase_species& ps, int c) {
    double sum = 0.0;
    // The direct path adds the same terms in the same order as the checked one below, so the
    // rounding agrees; a change to one has to be made in the other. Amounts 2 and 3 mol with
    // coefficients 1 and 2 give 2 + 6 = 8 mol of the component.
    if (c >= 1 && inside_tables(ps, c)) {
        const ACTIVE_SYSTEM& a = as();
        const int s0 = ps.INITIAL ? ps.INIT_OFFSET : ps.ACT_OFFSET;
        for (int k = 1; k <= ps.COUNT; ++k) {
            const double nu = ps.INITIAL ? sd().STOICHIOMETRY(s0 + k, c) : a.STOICHIOMETRY(s0 + k, c);
            sum += a.SPECIES_AMOUNT(ps.ACT_OFFSET + k) * nu;
        }
        return sum;
    }
    for (int k = 1; k <= ps.COUNT; ++k) sum += species_amount(ps, k) * species_stoichiometry(ps, k, c);
    return sum;
}

// Counts moles of components, not of species: 2 mol of a species with coefficients 2 and 1 count
// as 2 x 3 = 6, where MOLES_OF_SPECIES_IN_PHASE gives 2.
double total_amount_in(const phase_species& ps) {
    const int nc = components_of(ps);
    double sum = 0.0;
    if (inside_tables(ps, nc)) {
        const ACTIVE_SYSTEM& a = as();
        const int s0 = ps.INITIAL ? ps.INIT_OFFSET : ps.ACT_OFFSET;
        for (int k = 1; k <= ps.COUNT; ++k) {
            double nu = 0.0;
            if (ps.INITIAL)
                for (int j = 1; j <= nc; ++j) nu += sd().STOICHIOMETRY(s0 + k, j);
            else
                for (int j = 1; j <= nc; ++j) nu += a.STOICHIOMETRY(s0 + k, j);
            sum += a.SPECIES_AMOUNT(ps.ACT_OFFSET + k) * nu;
        }
        return sum;
    }
    for (int k = 1; k <= ps.COUNT; ++k) {
        double nu = 0.0;
        for (int j = 1; j <= nc; ++j) nu += species_stoichiometry(ps, k, j);
        sum += species_amount(ps, k) * nu;
    }
    return sum;
}

double total_mass_in(const phase_species& ps, bool& missing) {
    const int nc = components_of(ps);
    double sum = 0.0;
    for (int k = 1; k <= ps.COUNT; ++k) {
        double m = 0.0;
        for (int j = 1; j <= nc; ++j) {
            const double mj = component_molar_mass(ps, j);
            // Set for any component of the system without a molar mass, even one whose coefficient
            // in this phase is 0. The flag is never cleared here, so the caller has to start it at
            // false.
            if (mj == NO_MOLAR_MASS) missing = true;
            m += species_stoichiometry(ps, k, j) * mj;
        }
        sum += species_amount(ps, k) * m;
    }
    return sum;
}

// ---- the routines ---------------------------------------------------------------

double PHASE_AMOUNT(int P, int C, int MODE) {
    return phase_family(P, C, MODE, [](const phase_species& ps, int c, bool) {
        return c > 0 ? component_amount_in(ps, c) : total_amount_in(ps);
    });
}

double PHASE_MASS(int P, int C, int MODE) { return phase_family(P, C, MODE, phase_mass_of); }

double PHASE_ENTHALPY(int I) {
    if (!active_phase_in_range(I)) return UNDEFINED_VALUE();
    double system_enthalpy = 0.0, second = 0.0;
    // A failed evaluation then reads as undefined, never as a stale number.
    enthalpy_table().fill(UNDEFINED_VALUE());
    evaluate_enthalpies(system_enthalpy, enthalpy_table().data(), second);
    return enthalpy_table()(I);
}

double PHASE_VOLUME(int I) {
    // Tested before the evaluator runs, because that call works on the table of all active phases
    // although one entry is returned.
    if (!active_phase_in_range(I)) return UNDEFINED_VALUE();
    double system_volume = 0.0;
    evaluate_volumes(system_volume, volume_table().data());
    return volume_table()(I);
}

bool kept_least_driving_value(int I, int F, int N, double& VALUE) {
    const ACTIVE_SYSTEM& a = as();
    // Each refusal leaves VALUE untouched, so the caller may use it only after true. Miscibility
    // copies above the first are refused.
    if (I < 1 || I > ACTIVE_SYSTEM::MAX_PHASES || a.PHASE_IN_PLAY(I) == 0 || a.MISC_COPY_NUMBER(I) > 1) return false;
    const double v = a.PHASE_LEAST_DRIVING_VALUE(I);
    // 999.0 marks a driving value that was not set.
    if (v == 999.0) return false;
    // A species with a status above 0 belongs to a later calculation.
    for (int s = F; s < F + N; ++s)
        if (s >= 1 && s <= ACTIVE_SYSTEM::MAX_SPECIES && a.SPECIES_STAGE_STATUS(s) > 0) return false;
    VALUE = v;
    return true;
}

void PHASE_NOTIONAL_ACTIVITY(int I, int F, int N, double& A) {
    const ACTIVE_SYSTEM& a = as();
    auto species_ok = [](int s) { return s >= 1 && s <= ACTIVE_SYSTEM::MAX_SPECIES; };
    // Set first, so each early return below reports 0.
    A = 0.0;
    if (I < 1 || I > ACTIVE_SYSTEM::MAX_PHASES) return;
    // With a single species there is nothing to weigh, so its own driving value is used directly.
    if (a.PHASE_TYPE_CODE(I) == 1 || N == 1) {
        if (species_ok(F)) A = bounded_activity(a.SPECIES_DRIVING_VALUE(F));
        return;
    }
    if (a.MISC_COPY_NUMBER(I) > 1) return;
    // A solution phase that stage 2 set aside holds nothing, so its species
    // weigh nothing; its least driving value stands for them.
    if (double kept = 0.0; kept_least_driving_value(I, F, N, kept)) {
        A = bounded_activity(kept);
        return;
    }
    constexpr double NOT_SET = 999.0;
    double e = 0.0, w = 0.0;
    for (int k = 1; k <= N; ++k) {
        const int s = F + k - 1;
        if (!species_ok(s)) continue;
        // Species without a stage status or with an unset driving value must stay out, since 999.0
        // would swamp the weighted sum.
        if (a.SPECIES_STAGE_STATUS(s) == 0 || a.SPECIES_DRIVING_VALUE(s) == NOT_SET) continue;
        double weight = a.SPECIES_AMOUNT(s);
        if (a.PHASE_TYPE_CODE(I) == 6 && k == 1) weight += sd().AQUEOUS_OFFSET_AMOUNT;
        e += std::fabs(a.SPECIES_DRIVING_VALUE(s)) * weight;
        w = weight;  // the weight of the last species taken, not a sum
    }
    // Also covers the case where no species was taken, when w is 0 as well and the quotient would
    // be 0/0.
    if (e == 0.0) return;
    // Stops a zero or tiny weight from giving an infinite or huge quotient: with w = 0 and e above
    // 0 the comparison is true and A stays 0.
    if (w < 1.0 && e >= w * 1e20) return;
    A = bounded_activity(e / w);
}

double PHASE_GIBBS_ENERGY(int I) {
    if (!active_phase_in_range(I)) return UNDEFINED_VALUE();
    // Reads the stored value without an evaluation, unlike the enthalpy and the volume.
    return as().PHASE_G(I);
}

double MASS_IN_PHASE(int J, int MODE) {
    return mapped_phase_family(J, MODE, [](const phase_species& ps) {
        bool missing = false;
        const double m = total_mass_in(ps, missing);
        return missing ? fail(BAD_PHASE_STATUS) : m;
    });
}

double MOLES_OF_SPECIES_IN_PHASE(int J, int MODE) {
    return mapped_phase_family(J, MODE, [](const phase_species& ps) {
        double sum = 0.0;
        for (int k = 1; k <= ps.COUNT; ++k) sum += species_amount(ps, k);
        return sum;
    });
}

}  // namespace kv
