/*
 * Keeps the initial chemical system in one process-wide store and answers lookups and changes by
 * 1-based index or by name. Indexed getters check the index and fall back to a fixed result, while
 * setters skip a bad index without a report. An amount is stored together with its mass, and the
 * class of an included phase follows its misc code. SET_PHASE_CLASS and SET_PHASE_MISC also mark
 * the active-to-initial phase map stale, so that a map built earlier is not taken as current.
 */
#include "interface/system_state.h"

#include <cmath>

#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr SYSTEM_DEFINITION& (*KEEP_SYSTEM_DEFINITION)() = system_definition;

namespace {
// The per-column tables' initial values (the others start at zero or blank).
void fill_column_defaults(SYSTEM_DEFINITION& s) {
    // The fill covers entry 0 as well, so the system totals start undefined like the component
    // entries.
    s.COMPONENT_AMOUNT.fill(UNDEFINED_MARK);
    s.COMPONENT_MASS.fill(UNDEFINED_MARK);
    s.COMPONENT_ASSESSMENT_VALUE.fill(UNDEFINED_MARK);
    s.REFERENCE_FACTOR.fill(1.0);
    s.COMPONENT_FREE_STEP.fill(UNDEFINED_MARK);
}
}  // namespace

SYSTEM_DEFINITION::SYSTEM_DEFINITION() { fill_column_defaults(*this); }

void SYSTEM_DEFINITION::restore_initial_state() {
    // Field by field, as the declaration lists them: the member initialisers
    // and the constructor's fills. The tables of species and phases keep
    // their room and the paged tables their mappings, so the next system
    // read fills the memory the last one used instead of fresh mappings.
    NUMBER_OF_COMPONENTS = 0;
    NUMBER_OF_PHASES = 0;
    NUMBER_OF_SPECIES = 0;
    NUMBER_OF_EXTRA_EQUALITIES = 0;
    NUMBER_OF_COLUMNS = 0;

    COMPONENT_NAME.fill(FText<40>());
    COMPONENT_CLASS.fill(0);
    COMPONENT_MOLAR_MASS.fill(0.0);
    REFERENCE_CODE.fill(0);
    REFERENCE_GIBBS_ENERGY.fill(0.0);
    REFERENCE_GIBBS_SUM.fill(0.0);
    // Shared with the constructor, so a reset store and a new one agree on the five tables that do
    // not start at zero or blank.
    fill_column_defaults(*this);

    SPECIES_NAME.fill(FText<20>());
    SPECIES_BASE_NAME.fill(FText<20>());
    SPECIES_SHORT_NAME.fill(FText<10>());
    SPECIES_LAYOUT_CODE = 0;
    SPECIES_CLASS.fill(0);
    STOICHIOMETRY.fill(0.0);
    SPECIES_EXTRA_VALUE.fill(0.0);
    SPECIES_T_LOW.fill(0.0);
    SPECIES_T_HIGH.fill(0.0);
    SPECIES_EXTRA_VALUES_GIVEN = KV_FALSE;
    RESTART_POINT_COUNT = 0;
    RESTART_POINT.fill(0.0);

    PHASE_NAME.fill(FText<80>());
    PHASE_SPECIES_COUNT.fill(0);
    PHASE_FIRST_SPECIES.fill(0);
    PHASE_MODEL_NUMBER.fill(0);
    PHASE_MODEL_ORDINAL.fill(0);
    PHASE_TYPE_CODE.fill(0);
    PHASE_SECOND_CODE.fill(0);
    PHASE_FOURTH_CODE.fill(0);
    PHASE_DATA_FORMAT_TYPE.fill(0);
    PHASE_CLASS.fill(0);
    PHASE_MISC.fill(0);

    // Assigning through the base reference replaces the header values alone and leaves the tables
    // untouched. The values come from the member initialisers, so OPTIMISATION_ROUTINE_TYPE
    // returns to 3 and S2_ONE_STEP to true, not to zero.
    static_cast<SYSTEM_HEADER_VALUES&>(*this) = SYSTEM_HEADER_VALUES{};
}

namespace {
bool no_limit(double t) { return t == 0.0 || std::fabs(t - UNDEFINED_MARK) < 0.1; }
}  // namespace

double substance_low_limit(double t) { return no_limit(t) ? 298.15 : t; }
double substance_high_limit(double t) { return no_limit(t) ? 3000.0 : t; }

void reset_system_definition() { system_definition().restore_initial_state(); }

namespace {

SYSTEM_DEFINITION& sd() { return system_definition(); }

// The count is a plain field that can be written from outside, so the capacity is tested too and
// the index stays inside the tables.
bool component_in_range(int i) {
    return i >= 1 && i <= sd().NUMBER_OF_COMPONENTS && i <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
}
bool phase_in_range(int i) {
    return i >= 1 && i <= sd().NUMBER_OF_PHASES && i <= SYSTEM_DEFINITION::MAX_PHASES;
}
bool species_in_range(int i) {
    return i >= 1 && i <= sd().NUMBER_OF_SPECIES && i <= SYSTEM_DEFINITION::MAX_SPECIES;
}
bool phase_in_capacity(int i) { return i >= 1 && i <= SYSTEM_DEFINITION::MAX_PHASES; }
// The class setters without a count check (the database search classifies
// phases and species while it appends them) are bounded by the capacity.
bool species_in_capacity(int i) { return i >= 1 && i <= SYSTEM_DEFINITION::MAX_SPECIES; }
bool component_in_capacity(int i) { return i >= 1 && i <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS; }

// Every amount or mass setter empties the substance input list.
void clear_substance_inputs() { calculation_conditions().SUBSTANCE_INPUT_COUNT = 0; }

// The caller has checked the index. The mass is derived at once from the molar mass held now: 2
// mol at 0.018 kg/mol stores 0.036 kg. A later change of the molar mass does not update it, and
// the system totals in entry 0 are not touched.
void store_amount(int i, double amount) {
    SYSTEM_DEFINITION& s = sd();
    s.COMPONENT_AMOUNT[i] = amount;
    if (UNDEFINED(amount))
        s.COMPONENT_MASS[i] = UNDEFINED_VALUE();
    else
        s.COMPONENT_MASS[i] = amount * s.COMPONENT_MOLAR_MASS(i);
}

// Mirror of store_amount: 0.036 kg at 0.018 kg/mol stores 2 mol.
void store_mass(int i, double mass) {
    SYSTEM_DEFINITION& s = sd();
    s.COMPONENT_MASS[i] = mass;
    if (UNDEFINED(mass))
        s.COMPONENT_AMOUNT[i] = UNDEFINED_VALUE();
    else
        s.COMPONENT_AMOUNT[i] = mass / s.COMPONENT_MOLAR_MASS(i);  // no guard on the molar mass
}

}  // namespace

// Entry 1 alone carries the mark for the whole map; the other entries keep their old values.
void mark_phase_map_stale() { active_system().PHASE_ACT_TO_INIT(1) = -1; }

int INIT_NO_OF_COMPONENTS() { return sd().NUMBER_OF_COMPONENTS; }
int INIT_NO_OF_PHASES() { return sd().NUMBER_OF_PHASES; }
int INIT_NO_OF_SPECIES() { return sd().NUMBER_OF_SPECIES; }
int INIT_POINT_OPTION() { return sd().INIT_POINT_OPTION; }
int STAGES_REQUIRED() { return sd().STAGE_TYPE; }
void SET_STAGES_REQUIRED(int n) { sd().STAGE_TYPE = n; }

// The result -1 sets a bad index or mode apart from a phase that really has 0 species.
int NUM_SPECIES(int j, int mode) {
    if (mode == 1) {
        if (j == 0) return sd().NUMBER_OF_SPECIES;
        if (phase_in_range(j)) return sd().PHASE_SPECIES_COUNT(j);
        return -1;
    }
    if (mode == 2) {
        const ACTIVE_SYSTEM& a = active_system();
        if (j == 0) return a.NUMBER_OF_SPECIES;
        if (j >= 1 && j <= a.NUMBER_OF_PHASES && j <= ACTIVE_SYSTEM::MAX_PHASES)
            return a.PHASE_SPECIES_COUNT(j);
        return -1;
    }
    return -1;
}

double COMPONENT_AMOUNT(int i) {
    return component_in_range(i) ? sd().COMPONENT_AMOUNT[i] : UNDEFINED_VALUE();
}
double COMPONENT_MASS(int i) {
    return component_in_range(i) ? sd().COMPONENT_MASS[i] : UNDEFINED_VALUE();
}
double COMPONENT_MOLAR_MASS(int i) {
    return component_in_range(i) ? sd().COMPONENT_MOLAR_MASS(i) : UNDEFINED_VALUE();
}
double COMPONENT_QUANTITY_IN_SYSTEM(int i) {
    // Entry 0 of the mass table is the switch for every component. It is read directly because
    // COMPONENT_MASS rejects index 0, and the component setters here reject it too, so they never
    // move the switch.
    return sd().COMPONENT_MASS[0] != UNDEFINED_VALUE() ? COMPONENT_MASS(i) : COMPONENT_AMOUNT(i);
}
double INIT_COMPONENT_MOLES(int i) { return COMPONENT_AMOUNT(i); }

int INIT_COMPONENT_CLASS(int i) { return component_in_range(i) ? sd().COMPONENT_CLASS(i) : 0; }
int INIT_SPECIES_CLASS(int i) { return species_in_range(i) ? sd().SPECIES_CLASS(i) : 0; }
int INIT_PHASE_CLASS(int i) { return phase_in_range(i) ? sd().PHASE_CLASS(i) : -1; }

int PHASE_CLASS(int i) {
    if (!phase_in_range(i)) return -1;
    // Folds the class codes to included or not: -2 and 1 both give 1. INIT_PHASE_CLASS returns the
    // code itself.
    return sd().PHASE_CLASS(i) != 0 ? 1 : 0;
}
int PHASE_MISC(int i) { return phase_in_range(i) ? sd().PHASE_MISC(i) : -1; }
int INIT_PHASE_MISC(int i) { return phase_in_capacity(i) ? sd().PHASE_MISC(i) : 0; }

FText<40> COMPONENT_NAME(int i) { return component_in_range(i) ? sd().COMPONENT_NAME(i) : FText<40>(); }
FText<40> INIT_COMPONENT_NAME(int i) { return COMPONENT_NAME(i); }
FText<80> INIT_PHASE_NAME(int i) { return phase_in_range(i) ? sd().PHASE_NAME(i) : FText<80>(); }

FText<20> SPECIES_NAME(int i, int mode) {
    if (mode == 1 && species_in_range(i)) return sd().SPECIES_NAME(i);
    if (mode == 2) {
        const ACTIVE_SYSTEM& a = active_system();
        if (i >= 1 && i <= a.NUMBER_OF_SPECIES && i <= ACTIVE_SYSTEM::MAX_SPECIES) return a.SPECIES_NAME(i);
    }
    return FText<20>();
}

int COMPONENT_NUM(std::string_view name) {
    const int n = sd().NUMBER_OF_COMPONENTS;
    for (int i = 1; i <= n && i <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS; ++i)
        if (sd().COMPONENT_NAME(i) == name) return i;
    return 0;
}
int INIT_COMPONENT_NO(std::string_view name) {
    for (int i = 1; i <= INIT_NO_OF_COMPONENTS(); ++i)
        if (INIT_COMPONENT_NAME(i) == name) return i;
    return 0;
}
int INIT_PHASE_NO(std::string_view name) {
    // The names are compared where they stand, not copied out one by one.
    const SYSTEM_DEFINITION& s = sd();
    for (int i = 1; i <= s.NUMBER_OF_PHASES; ++i) {
        // A phase past the capacity counts as having a blank name, as INIT_PHASE_NAME reports it.
        // A blank NAME therefore matches at 15001, and no other name can match further on, so the
        // search ends here.
        if (i > SYSTEM_DEFINITION::MAX_PHASES) return FText<80>() == name ? i : 0;
        if (s.PHASE_NAME(i) == name) return i;
    }
    return 0;
}

int SPECIES_NUM(std::string_view name, int mode) {
    if (mode != 1 && mode != 2) return 0;
    const int n = NUM_SPECIES(0, mode);
    for (int i = 1; i <= n; ++i)
        if (SPECIES_NAME(i, mode) == name) return i;
    return 0;
}

void SET_COMPONENT_AMOUNT(int i, double amount) {
    if (component_in_range(i)) store_amount(i, amount);
    // Runs even when the index was bad and nothing was stored.
    clear_substance_inputs();
}
void SET_COMPONENT_MASS(int i, double mass) {
    if (component_in_range(i)) store_mass(i, mass);
    clear_substance_inputs();
}
void SET_INIT_COMPONENT_AMOUNT(int i, double amount) { SET_COMPONENT_AMOUNT(i, amount); }
void SET_INIT_COMPONENT_MASS(int i, double mass) { SET_COMPONENT_MASS(i, mass); }

void SET_INIT_COMPONENT_CLASS(int i, int cls) {
    if (component_in_capacity(i)) sd().COMPONENT_CLASS(i) = cls;
}

void SET_INIT_SPECIES_CLASS(int i, int cls) {
    if (!species_in_capacity(i)) return;
    int& current = sd().SPECIES_CLASS(i);
    // A call may set class 3 but cannot leave it; in this file only restore_initial_state clears
    // it.
    if (current != 3) current = cls;
}

// With misc code 2, c = 1 gives class -2, and c = 0 gives class 0 but keeps the code, so a later c
// = 1 gives -2 again. With c = -11 the class is -11 and the code 11. The test for 99 must come
// before the last branch, which would store 99 as a class.
void SET_INIT_PHASE_CLASS(int i, int c) {
    if (!phase_in_capacity(i) || c < -LARGEST_MISC_CODE) return;
    int& cls = sd().PHASE_CLASS(i);
    int& misc = sd().PHASE_MISC(i);
    if (c == 1) {
        cls = misc != 0 ? -misc : 1;
    } else if (c < 0) {
        cls = c;
        misc = -c;
    } else if (c == 99) {
        misc = 0;
        cls = 1;
    } else {
        cls = c;
    }
}

// The misc code is read but not changed, so a phase made absent regains its copies when it is
// included again. Codes other than 0 and 1 leave the class alone, yet the map is still marked
// stale.
void SET_PHASE_CLASS(int i, int c) {
    if (!phase_in_capacity(i)) return;
    int& cls = sd().PHASE_CLASS(i);
    const int misc = sd().PHASE_MISC(i);
    if (c == 0)
        cls = 0;
    else if (c == 1)
        cls = misc != 0 ? -misc : 1;
    mark_phase_map_stale();
}

void SET_PHASE_MISC(int i, int m) {
    if (!phase_in_capacity(i)) return;
    if (m != 0 && m != 1 && m != 2 && m != 11 && m != 12) return;
    sd().PHASE_MISC(i) = m;
    int& cls = sd().PHASE_CLASS(i);
    // An absent phase stays absent and only its code is kept: after m = 2, SET_PHASE_CLASS with 1
    // gives class -2. For an included phase the old class is overwritten, so -2 becomes 1 when m
    // is 0.
    if (cls != 0) cls = m == 0 ? 1 : -m;
    mark_phase_map_stale();
}

}  // namespace kv
