/*
 * Answers questions about the composition of the last calculation from the active system and the
 * initial system definition. Each query returns a number and leaves its outcome in a shared status
 * word, which the next query overwrites, so callers must read it straight after the call. Active
 * mode indexes the active arrays directly, while any other mode first resolves an initial phase
 * number through initial_phase_species. The text forms turn names into active numbers and then use
 * the numeric functions in active mode.
 */
#include "interface/composition_quantities.h"

#include <cstdint>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/quantity_support.h"
#include "interface/system_state.h"

namespace kv {

using namespace quantity_support;

namespace {

// Status of a not-present result in the initial numbering.
int not_present_status(int mode) { return mode == INITIAL_MODE ? 0 : MODE_NOT_1_OR_2_STATUS; }

// Looks at the whole active system, not at one phase. The second loop bound keeps the index inside
// the arrays should the count exceed their size.
bool some_active_component_lacks_molar_mass() {
    const int n = as().NUMBER_OF_COMPONENTS;
    for (int j = 1; j <= n && j <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++j)
        if (as().COMPONENT_MOLAR_MASS(j) == NO_MOLAR_MASS) return true;
    return false;
}

// The mole or mass fraction of component C in a phase PS that holds
// nothing: the one species of a stoichiometric phase gives its
// stoichiometry, the species of a solution phase count by their mole
// fractions. The undefined value when the phase has no fractions either.
double fraction_without_amount(const phase_species& ps, int c, bool by_mass) {
    const int nc = components_of(ps);
    // With a factor of 1.0 the same two sums give a mole fraction, so one loop serves both kinds
    // of fraction.
    auto mass = [&](int j) { return by_mass ? component_molar_mass(ps, j) : 1.0; };
    double part = 0.0, total = 0.0;
    for (int k = 1; k <= ps.COUNT; ++k) {
        const int s = ps.ACT_OFFSET + k;
        // ACT_OFFSET + k is an index into the active species arrays; a species that falls outside
        // them weighs nothing instead of being read.
        const bool held = s >= 1 && s <= ACTIVE_SYSTEM::MAX_SPECIES;
        const double w = ps.COUNT == 1 ? 1.0 : held ? as().SPECIES_MOLE_FRACTION(s) : 0.0;
        // For a single species with coefficients 2 and 3, part is 2 and total is 5 for the first
        // component, a mole fraction of 0.4. With several species each contribution is first
        // scaled by its mole fraction w.
        part += w * species_stoichiometry(ps, k, c) * mass(c);
        for (int j = 1; j <= nc; ++j) total += w * species_stoichiometry(ps, k, j) * mass(j);
    }
    return total != 0.0 ? part / total : UNDEFINED_VALUE();
}

// The mole or mass fraction of component C in the phase of PS.
double fraction_in(const phase_species& ps, int c, bool by_mass) {
    if (!by_mass) {
        const double total = total_amount_in(ps);
        // A zero total would make the division meaningless, so an empty phase falls back on the
        // composition its species imply.
        return total != 0.0 ? component_amount_in(ps, c) / total : fraction_without_amount(ps, c, false);
    }
    // total_mass_in needs this flag, but it is not read here: in active mode fraction_family has
    // already failed the call for a phase with species when a molar mass is lacking.
    bool missing = false;
    const double total = total_mass_in(ps, missing);
    return total != 0.0 ? component_molar_mass(ps, c) * component_amount_in(ps, c) / total
                        : fraction_without_amount(ps, c, true);
}

// Checks the phase before the component, so a call with both numbers bad reports the phase. The
// numbers must be validated before the phase is looked up, since they serve as array indices
// afterwards.
double fraction_family(int c, int p, int mode, bool by_mass) {
    if (mode == ACTIVE_MODE) {
        if (!active_phase_in_range(p)) return fail(BAD_PHASE_STATUS);
        if (c < 1 || c > as().NUMBER_OF_COMPONENTS || c > ACTIVE_SYSTEM::MAX_COMPONENTS)
            return fail(BAD_COMPONENT_STATUS);
        const phase_species ps = active_phase_species(p);
        if (!ps.PRESENT) {
            status_word() = 0;
            return UNDEFINED_VALUE();
        }
        // One missing molar mass anywhere in the active system fails the call, even if that
        // component does not occur in this phase.
        if (by_mass && ps.COUNT > 0 && some_active_component_lacks_molar_mass())
            return fail(BAD_PHASE_STATUS);
        status_word() = 0;
        return fraction_in(ps, c, by_mass);
    }
    if (!initial_phase_in_range(p)) return fail(BAD_PHASE_STATUS);
    if (c < 1 || c > sd().NUMBER_OF_COMPONENTS) return fail(BAD_COMPONENT_STATUS);
    phase_species ps;
    // Only FOUND goes on to use ps; the other results leave the function from inside the switch.
    switch (initial_phase_species(p, ps)) {
        case phase_lookup::ABSENT: return fail(ABSENT_PHASE_STATUS);
        case phase_lookup::NOT_PRESENT: status_word() = not_present_status(mode); return UNDEFINED_VALUE();
        case phase_lookup::MISCIBILITY: return fail(MISCIBILITY_PHASE_STATUS);
        case phase_lookup::FOUND: break;
    }
    // Fractions leave 0 for every mode that gets here, whereas the amount functions leave
    // not_present_status(mode) at the same point.
    status_word() = 0;
    return fraction_in(ps, c, by_mass);
}

// The phase of the mode that holds species S (first at which the running sum
// of species counts reaches S), with the offsets of the quantity rules.
// Returns false when no phase holds it.
bool phase_holding_species(int s, int mode, int& phase, int& count_before) {
    const bool active = mode == ACTIVE_MODE;
    const int phases = active ? as().NUMBER_OF_PHASES : sd().NUMBER_OF_PHASES;
    const int cap = active ? ACTIVE_SYSTEM::MAX_PHASES : SYSTEM_DEFINITION::MAX_PHASES;
    // The sum counts the species of the phases already passed, and s stays greater than it
    // throughout, which needs s to be at least 1. With counts 3, 1, 2 and s = 4, phase 1 raises
    // the sum to 3, then 3 + 1 reaches 4, so phase 2 is returned with count_before 3. A phase
    // without species can never match.
    int sum = 0;
    for (int j = 1; j <= phases && j <= cap; ++j) {
        const int n = active ? as().PHASE_SPECIES_COUNT(j) : sd().PHASE_SPECIES_COUNT(j);
        if (sum + n >= s) {
            phase = j;
            count_before = sum;
            return true;
        }
        sum += n;
    }
    return false;
}

// SPECIES_MOLES_IN_SYSTEM and SPECIES_MASS_IN_SYSTEM: finds the species and
// hands its phase and its position K in the phase to QUANTITY.
template <typename Quantity>
double species_family(int s, int mode, Quantity quantity) {
    const bool active = mode == ACTIVE_MODE;
    const int species = active ? as().NUMBER_OF_SPECIES : sd().NUMBER_OF_SPECIES;
    const int cap = active ? ACTIVE_SYSTEM::MAX_SPECIES : SYSTEM_DEFINITION::MAX_SPECIES;
    // The range check has to precede the search, because phase_holding_species would accept a
    // number below 1 as belonging to the first phase.
    if (s < 1 || s > species || s > cap) return fail(BAD_SPECIES_STATUS);
    int phase = 0, before = 0;
    if (!phase_holding_species(s, mode, phase, before)) return fail(NO_SPECIES_PHASE_STATUS);
    // The position counts from 1: species 4 with 3 species before it is the first of its phase.
    const int k = s - before;
    if (active) {
        const phase_species ps = active_phase_species(phase);
        // The status is written before the quantity runs, so that a failure raised inside it, such
        // as a missing molar mass, is not overwritten with 0. The same order is kept for the
        // initial numbering below.
        status_word() = 0;
        if (!ps.PRESENT) return 0.0;
        return quantity(ps, k, true);
    }
    phase_species ps;
    switch (initial_phase_species(phase, ps)) {
        case phase_lookup::ABSENT: return fail(ABSENT_PHASE_STATUS);
        case phase_lookup::NOT_PRESENT: status_word() = not_present_status(mode); return 0.0;
        case phase_lookup::MISCIBILITY: return fail(MISCIBILITY_PHASE_STATUS);
        case phase_lookup::FOUND: break;
    }
    // In a mode that is neither initial nor active this is a nonzero status, yet the value is
    // still computed and returned.
    status_word() = not_present_status(mode);
    return quantity(ps, k, false);
}

// ---- text forms ---------------------------------------------------------------

// The text between the first "<" and the first ">" of T (empty unless ">"
// stands at least two places after "<"), cut to 40 characters.
FText<40> label_of(std::string_view t, std::size_t& lt) {
    // The position of "<" goes back to the caller even when the label is empty, since it also
    // marks the end of the component name. For "H2O<GAS>" lt is 3, gt is 7 and the label is "GAS";
    // "<>" gives an empty label.
    lt = t.find('<');
    const std::size_t gt = t.find('>');
    if (lt == std::string_view::npos || gt == std::string_view::npos || gt < lt + 2) return FText<40>();
    return FText<40>(t.substr(lt + 1, gt - lt - 1));
}

// Whole number of the digits D; 0 when empty, not all digits or above 2147483647.
int phase_ordinal(std::string_view d) {
    if (d.empty()) return 0;
    std::int64_t n = 0;
    for (char ch : d) {
        if (ch < '0' || ch > '9') return 0;
        n = n * 10 + (ch - '0');
        // Testing after every digit keeps n small enough that the next multiplication by ten
        // cannot overflow 64 bits, however long the digit string is.
        if (n > 2147483647) return 0;
    }
    return static_cast<int>(n);
}

// Component and phase named by a "component<phase[,n]>" text: their active
// numbers, or the failure status.
int parse_fraction_text(std::string_view text, int& component, int& phase) {
    const FText<60> t(text);
    std::size_t lt = 0;
    FText<40> phase_part = label_of(t.view(), lt);
    int ordinal = 0;
    if (const std::size_t comma = phase_part.trimmed().find(','); comma != std::string_view::npos) {
        // The ordinal must be taken before phase_part is shortened, which drops the comma and the
        // digits. "FE<BCC,2>" gives ordinal 2 and phase name "BCC"; an unreadable ordinal becomes
        // 0 and then means the first phase of that name.
        ordinal = phase_ordinal(phase_part.trimmed().substr(comma + 1));
        phase_part = phase_part.view().substr(0, comma);
    }
    phase = 0;
    if (!phase_part.is_blank()) {
        int seen = 0;
        for (int j = 1; j <= as().NUMBER_OF_PHASES && j <= ACTIVE_SYSTEM::MAX_PHASES; ++j) {
            if (!(as().PHASE_NAME(j) == phase_part)) continue;
            ++seen;
            // Phases of the same name are counted in active order. An ordinal larger than their
            // number never matches, so phase stays 0 and the text fails as an unknown phase.
            if (ordinal == 0 || seen == ordinal) {
                phase = j;
                break;
            }
        }
    }
    // The phase is settled first, so a text without a usable label reports the phase whatever its
    // component name is.
    if (phase == 0) return NO_SUCH_PHASE_STATUS;
    const FText<40> component_part(lt == std::string_view::npos ? t.view() : t.view().substr(0, lt));
    component = 0;
    for (int c = 1; c <= as().NUMBER_OF_COMPONENTS && c <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++c) {
        if (as().COMPONENT_NAME(c) == component_part) {
            component = c;
            break;
        }
    }
    if (component == 0) return NO_SUCH_COMPONENT_STATUS;
    return 0;
}

// Sum of the species amounts of active phase P; 0 when it is not present.
double phase_total(int p) {
    const phase_species ps = active_phase_species(p);
    if (!ps.PRESENT) return 0.0;
    double sum = 0.0;
    for (int k = 1; k <= ps.COUNT; ++k) sum += species_amount(ps, k);
    return sum;
}

// The caller chooses the value returned when the names do not resolve or the phase is empty,
// because the mole form and the weight form differ in it.
double fraction_by_text(std::string_view text, bool by_mass, double failure_result) {
    int c = 0, p = 0;
    if (const int code = parse_fraction_text(text, c, p); code != 0) {
        status_word() = code;
        return failure_result;
    }
    // An empty phase ends here, whereas the numeric functions would go on to give the composition
    // implied by its species.
    if (phase_total(p) == 0.0) {
        status_word() = PHASE_EMPTY_STATUS;
        return failure_result;
    }
    status_word() = 0;
    // The numeric function writes the status word again, so the status the caller finally sees is
    // its own.
    return by_mass ? COMPONENT_W_OF_PHASE(c, p, ACTIVE_MODE) : COMPONENT_X_OF_PHASE(c, p, ACTIVE_MODE);
}

}  // namespace

double COMPONENT_X_OF_PHASE(int C, int P, int MODE) { return fraction_family(C, P, MODE, false); }

double COMPONENT_W_OF_PHASE(int C, int P, int MODE) { return fraction_family(C, P, MODE, true); }

double MOLES_OF_COMPONENTS_IN_PHASE(int P, int MODE) {
    if (MODE == ACTIVE_MODE) {
        if (!active_phase_in_range(P)) return fail(BAD_PHASE_STATUS);
        // The phase is looked up only after the range check; one in range but not present counts
        // as holding 0.0, with status 0.
        const phase_species ps = active_phase_species(P);
        status_word() = 0;
        return ps.PRESENT ? total_amount_in(ps) : 0.0;
    }
    if (!initial_phase_in_range(P)) return fail(BAD_PHASE_STATUS);
    phase_species ps;
    switch (initial_phase_species(P, ps)) {
        case phase_lookup::ABSENT: return fail(ABSENT_PHASE_STATUS);
        case phase_lookup::NOT_PRESENT: status_word() = not_present_status(MODE); return 0.0;
        case phase_lookup::MISCIBILITY: return fail(MISCIBILITY_PHASE_STATUS);
        case phase_lookup::FOUND: break;
    }
    // The amount is valid for any mode that gets here; a mode other than the initial one is only
    // marked in the status.
    status_word() = not_present_status(MODE);
    return total_amount_in(ps);
}

double COMPONENT_MOLES_IN_PHASE(int I, int J, int MODE) {
    if (MODE == ACTIVE_MODE) {
        if (!active_phase_in_range(J)) return fail(BAD_PHASE_STATUS);
        if (I < 1 || I > as().NUMBER_OF_COMPONENTS || I > ACTIVE_SYSTEM::MAX_COMPONENTS)
            return fail(BAD_COMPONENT_STATUS);
        status_word() = 0;
        const phase_species ps = active_phase_species(J);
        return ps.PRESENT ? component_amount_in(ps, I) : 0.0;
    }
    if (!initial_phase_in_range(J)) return fail(BAD_PHASE_STATUS);
    // Component numbers are checked against the system definition here, but against the active
    // system in active mode, because the two may hold different numbers of components.
    if (I < 1 || I > sd().NUMBER_OF_COMPONENTS) return fail(BAD_COMPONENT_STATUS);
    phase_species ps;
    switch (initial_phase_species(J, ps)) {
        case phase_lookup::ABSENT: return fail(ABSENT_PHASE_STATUS);
        case phase_lookup::NOT_PRESENT: status_word() = not_present_status(MODE); return 0.0;
        case phase_lookup::MISCIBILITY: return fail(MISCIBILITY_PHASE_STATUS);
        case phase_lookup::FOUND: break;
    }
    status_word() = not_present_status(MODE);
    return component_amount_in(ps, I);
}

double SPECIES_MOLES_IN_SYSTEM(int S, int MODE) {
    // The flag for active mode is unused, as an amount needs no molar mass; it is there because
    // species_family passes it to every quantity.
    return species_family(S, MODE, [](const phase_species& ps, int k, bool) { return species_amount(ps, k); });
}

double SPECIES_MASS_IN_SYSTEM(int S, int MODE) {
    return species_family(S, MODE, [](const phase_species& ps, int k, bool active) {
        // m becomes the mass of one mole of the species. Coefficients 2 and 1 with molar masses
        // 0.001 and 0.016 kg/mol give 0.018, so 3 mol weigh 0.054 kg.
        double m = 0.0;
        for (int j = 1; j <= components_of(ps); ++j) {
            const double mj = component_molar_mass(ps, j);
            // The active sum stops at the first component without a molar mass.
            if (active && mj == NO_MOLAR_MASS) return fail(NO_SPECIES_PHASE_STATUS);
            m += species_stoichiometry(ps, k, j) * mj;
        }
        return species_amount(ps, k) * m;
    });
}

double MOLE_FRACTION(std::string_view TEXT) { return fraction_by_text(TEXT, false, UNDEFINED_VALUE()); }

double WEIGHT_FRACTION(std::string_view TEXT) { return fraction_by_text(TEXT, true, 0.0); }

double PARTIAL_PRESSURE(std::string_view TEXT) {
    const FText<60> t(TEXT);
    int s = 0;
    for (int i = 1; i <= as().NUMBER_OF_SPECIES && i <= ACTIVE_SYSTEM::MAX_SPECIES; ++i) {
        // The whole text is compared, label included, so the species name must itself carry the
        // "<...>" part that is examined next.
        if (same_text(as().SPECIES_NAME(i).view(), t.view())) {
            s = i;
            break;
        }
    }
    if (s == 0) return fail(NO_SUCH_SPECIES_STATUS);
    std::size_t lt = 0;
    const FText<40> label = label_of(t.view(), lt);
    if (!(label == "G" || label == "GAS" || label == "g" || label == "gas")) return fail(NOT_A_GAS_LABEL_STATUS);
    // This only asks whether some active phase is called "GAS"; the total used below comes from
    // the phase that holds the species.
    bool gas_phase = false;
    for (int j = 1; j <= as().NUMBER_OF_PHASES && j <= ACTIVE_SYSTEM::MAX_PHASES; ++j)
        if (as().PHASE_NAME(j) == "GAS") gas_phase = true;
    if (!gas_phase) return fail(NO_SUCH_PHASE_STATUS);
    int phase = 0, before = 0;
    if (!phase_holding_species(s, ACTIVE_MODE, phase, before)) return fail(GAS_PHASE_EMPTY_STATUS);
    const double total = phase_total(phase);
    // This test also protects the division by total in the last line.
    if (total == 0.0) return fail(GAS_PHASE_EMPTY_STATUS);
    status_word() = 0;
    // At a given volume the gas's own pressure: n R T / V of the species.
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    // SET_VOLUME_OF_GAS clears this switch and marks the listed pressure undefined, so
    // SYSTEM_PRESSURE cannot be used in that case.
    if (!is_true(c.PRESSURE_VOLUME_SWITCH))
        return as().SPECIES_AMOUNT(s) * GAS_CONSTANT_VALUE * c.CALC_TEMPERATURE / c.CALC_GAS_VOLUME;
    // For 2 mol of the species among 8 mol in the phase at 100000 Pa the result is 25000 Pa.
    return SYSTEM_PRESSURE() * as().SPECIES_AMOUNT(s) / total;
}

}  // namespace kv
