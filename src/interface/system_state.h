// The initial state of the chemical system (components, species, phases and
// the header values of the system data file) and the accessors that read and
// change it. Indices are 1-based; entry 0 of the amount and mass tables holds
// the system totals.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// The header values of the system data file (a base of SYSTEM_DEFINITION,
/// so a reset takes them from one place).
struct SYSTEM_HEADER_VALUES {
    std::int32_t DEFAULT_MESSAGE_LEVEL = 0;
    std::int32_t DEFAULT_MESSAGE_COMPANION = 0;
    std::int32_t DEFAULT_PRINT_LEVEL = 0;
    double HEADER_TOLERANCE = 0.0;
    std::int32_t OPTIMISATION_ROUTINE_TYPE = 3;
    /// Stage type 0..5, kept twice in the file; the first is the
    /// stages-required setting (STAGES_REQUIRED, 0..11) of a calculation.
    std::int32_t STAGE_TYPE = 0;
    std::int32_t STAGE_TYPE_COPY = 0;
    /// Starting-point option of a calculation.
    std::int32_t INIT_POINT_OPTION = 1;
    /// mol; read with the data of the aqueous models.
    double AQUEOUS_OFFSET_AMOUNT = 0.0;
    /// True (-1) when the loaded system has a phase of gradient type 6 (aqueous).
    LOGICAL AQUEOUS_ON = KV_FALSE;
    /// True (-1) unless a phase of gradient type above 3 was loaded: stage 2
    /// may then take its one-step form.
    LOGICAL S2_ONE_STEP = KV_TRUE;
};

struct SYSTEM_DEFINITION : SYSTEM_HEADER_VALUES {
    static constexpr int MAX_PHASES = 15000;
    static constexpr int MAX_SPECIES = 30000;
    /// Stoichiometry columns: components plus the extra equalities of the file.
    static constexpr int MAX_COLUMNS = 50;
    static constexpr int MAX_COMPONENT_SLOTS = 1000;

    SYSTEM_DEFINITION();
    /// Every field back to its initial value, in place: the tables keep
    /// their storage (nothing is freed and taken again).
    void restore_initial_state();

    // --- counts ---------------------------------------------------------
    std::int32_t NUMBER_OF_COMPONENTS = 0;
    std::int32_t NUMBER_OF_PHASES = 0;
    std::int32_t NUMBER_OF_SPECIES = 0;
    /// Extra equalities (constraint columns) of the system data file.
    std::int32_t NUMBER_OF_EXTRA_EQUALITIES = 0;
    /// Components plus extra equalities, 1..50.
    std::int32_t NUMBER_OF_COLUMNS = 0;

    // --- components (stoichiometry columns), 1..MAX_COMPONENT_SLOTS ------
    // The per-column tables hold the columns a system uses (GrowArray1); the
    // amounts and masses, indexed from 0, are plain arrays.
    GrowArray1<FText<40>, MAX_COMPONENT_SLOTS> COMPONENT_NAME{};
    /// 1 normal, 0 absent, -1 free (further codes set by the calculation modules).
    GrowArray1<std::int32_t, MAX_COMPONENT_SLOTS> COMPONENT_CLASS{};
    /// mol, indexed 0..MAX_COMPONENT_SLOTS; [0] is the system amount. Undefined when not set.
    std::array<double, MAX_COMPONENT_SLOTS + 1> COMPONENT_AMOUNT{};
    /// kg, indexed 0..MAX_COMPONENT_SLOTS; [0] is the system mass. Undefined when not set.
    std::array<double, MAX_COMPONENT_SLOTS + 1> COMPONENT_MASS{};
    /// kg/mol; -1.0 for a column whose name is not a formula (extra equality),
    /// -2.0 for a formula with an unknown element.
    GrowArray1<double, MAX_COMPONENT_SLOTS> COMPONENT_MOLAR_MASS{};
    /// Per-column value used by the assessment set-up; undefined after loading.
    GrowArray1<double, MAX_COMPONENT_SLOTS> COMPONENT_ASSESSMENT_VALUE{};
    /// Reference state of each column: code (0 default), factor (1.0),
    /// reference Gibbs energy and sum (0), as the loader leaves them.
    GrowArray1<std::int32_t, MAX_COMPONENT_SLOTS> REFERENCE_CODE{};
    GrowArray1<double, MAX_COMPONENT_SLOTS> REFERENCE_FACTOR{};
    GrowArray1<double, MAX_COMPONENT_SLOTS> REFERENCE_GIBBS_ENERGY{};
    GrowArray1<double, MAX_COMPONENT_SLOTS> REFERENCE_GIBBS_SUM{};
    /// Step of the amount of a free component (mol) for stage 1; undefined
    /// until the problem preparation chooses one, cleared after a calculation.
    GrowArray1<double, MAX_COMPONENT_SLOTS> COMPONENT_FREE_STEP{};

    // --- species, 1..MAX_SPECIES, numbered phase by phase -----------------
    // The species and phase tables hold what a system uses (GrowArray1).
    GrowArray1<FText<20>, MAX_SPECIES> SPECIES_NAME{};
    /// The species name up to its first ":".
    GrowArray1<FText<20>, MAX_SPECIES> SPECIES_BASE_NAME{};
    /// The 10-character species names (the listings use them with layout code 1).
    GrowArray1<FText<10>, MAX_SPECIES> SPECIES_SHORT_NAME{};
    /// How the listings name species: 1 short names (10 characters), 0 or 2
    /// full names (20 characters), any other value no names.
    std::int32_t SPECIES_LAYOUT_CODE = 0;
    /// 1 normal, 0 absent, negative fixed, 3 not in the defined system.
    GrowArray1<std::int32_t, MAX_SPECIES> SPECIES_CLASS{};
    /// Moles of column c in one mole of species s: STOICHIOMETRY(s, c).
    /// Row by row: a species' columns lie together, so a system of a few
    /// species writes and reads a page or two, not a page per column.
    PagedArray2<double, MAX_SPECIES, MAX_COLUMNS, PagedOrder::Rows> STOICHIOMETRY{};
    /// The extra value of stoichiometry formats 20 and 30 (the species' factor
    /// of the stage-1 lower bound); 0 otherwise.
    GrowArray1<double, MAX_SPECIES> SPECIES_EXTRA_VALUE{};
    /// K; the temperature limits of each species' data, as the graph file
    /// head gives them: written by the system data file's load (a phase of
    /// model below 5 with one unary entry per species: each its own entry's
    /// limits; otherwise the phase's common range), 0 until then.
    GrowArray1<double, MAX_SPECIES> SPECIES_T_LOW{};
    GrowArray1<double, MAX_SPECIES> SPECIES_T_HIGH{};
    /// True (-1) when the file gave the extra values (formats 20 and 30).
    LOGICAL SPECIES_EXTRA_VALUES_GIVEN = KV_FALSE;
    /// Stored restart points of stoichiometry formats 10 and 30: their
    /// number and, per point, one value per species (the first 1504 species).
    static constexpr int MAX_RESTART_POINTS = 20;
    static constexpr int RESTART_POSITIONS = 1504;
    std::int32_t RESTART_POINT_COUNT = 0;
    PagedArray2<double, RESTART_POSITIONS, MAX_RESTART_POINTS> RESTART_POINT{};

    // --- phases, 1..MAX_PHASES --------------------------------------------
    /// The full 80 characters, as read (with leading miscibility-gap bars).
    GrowArray1<FText<80>, MAX_PHASES> PHASE_NAME{};
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_SPECIES_COUNT{};
    /// First species of the phase: the species after those of phases 1..j-1.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_FIRST_SPECIES{};
    /// Gibbs-energy model number 1..22.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_MODEL_NUMBER{};
    /// Ordinal of the phase among the phases of its model (1, 2, ...).
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_MODEL_ORDINAL{};
    /// Phase type (gradient type) code 1..6, copied to each active phase.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_TYPE_CODE{};
    /// 1 when the database search creates the phase; counted up for miscibility copies.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_SECOND_CODE{};
    /// 4, 5 or 6 by kind and dataset format (+50 with the "!" flag), set by the search.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_FOURTH_CODE{};
    /// Data format type as read from the system data file.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_DATA_FORMAT_TYPE{};
    /// 1 normal, 0 absent, -m included with miscibility code m, other positive codes kept.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_CLASS{};
    /// 0 none; 1, 2 extra copies; 11, 12 the same with no miscibility-gap restart.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_MISC{};
};

/// The one process-wide initial state.
inline SYSTEM_DEFINITION& system_definition() {
    static SYSTEM_DEFINITION instance;
    return instance;
}
/// Gives the initial state its static initial values in place (tests, new system).
void reset_system_definition();

// ---- getters -----------------------------------------------------------
// Bad index: the result named on each line; nothing is recorded.

int INIT_NO_OF_COMPONENTS();
int INIT_NO_OF_PHASES();
int INIT_NO_OF_SPECIES();
int INIT_POINT_OPTION();
/// The stages-required setting of a calculation (SYSTEM_DEFINITION.STAGE_TYPE).
int STAGES_REQUIRED();
/// Species count: mode 1 initial, 2 active; j = 0 the total, 1..count the phase's. Else -1.
int NUM_SPECIES(int j, int mode);
/// mol; undefined value outside 1..number of components.
double COMPONENT_AMOUNT(int i);
/// kg; undefined value outside 1..number of components.
double COMPONENT_MASS(int i);
/// kg/mol; undefined value outside 1..number of components.
double COMPONENT_MOLAR_MASS(int i);
/// The given quantity of component i: its mass (kg) when the composition is
/// given as masses (the system-mass entry is set), else its amount (mol).
double COMPONENT_QUANTITY_IN_SYSTEM(int i);
/// mol; undefined value outside 1..number of components.
double INIT_COMPONENT_MOLES(int i);
/// Class; 0 outside 1..number of components.
int INIT_COMPONENT_CLASS(int i);
/// Class; 0 outside 1..number of species.
int INIT_SPECIES_CLASS(int i);
/// Class; -1 outside 1..number of phases (as PHASE_CLASS).
int INIT_PHASE_CLASS(int i);
/// 1 when the class of phase i is not 0, else 0; -1 outside 1..number of phases.
int PHASE_CLASS(int i);
/// Misc code; -1 outside 1..number of phases.
int PHASE_MISC(int i);
/// Misc code; 0 outside 1..15000 (the capacity, not the count).
int INIT_PHASE_MISC(int i);
/// 40 blanks outside 1..number of components.
FText<40> COMPONENT_NAME(int i);
/// 40 blanks outside 1..number of components.
FText<40> INIT_COMPONENT_NAME(int i);
/// 80 blanks outside 1..number of phases.
FText<80> INIT_PHASE_NAME(int i);
/// Mode 1 initial, 2 active species name; 20 blanks out of range or for another mode.
FText<20> SPECIES_NAME(int i, int mode);
/// The name of the library's species interface for SPECIES_NAME (state 1
/// initial, 2 active).
inline FText<20> SPECIES_NAME_TEMP(int i, int state) { return SPECIES_NAME(i, state); }

/// A substance's lower or upper temperature limit (K) as used: a limit that
/// is undefined (within 0.1 of the undefined value) or not given (0) reads
/// 298.15 (lower) or 3000.0 (upper).
double substance_low_limit(double t);
double substance_high_limit(double t);
/// First component whose 40-character name equals NAME (trailing blanks aside); 0 when none.
int COMPONENT_NUM(std::string_view name);
int INIT_COMPONENT_NO(std::string_view name);
/// First phase whose 80-character name equals NAME; 0 when none.
int INIT_PHASE_NO(std::string_view name);
/// First species (mode 1 initial, 2 active) whose 20-character name equals NAME; 0 when none.
int SPECIES_NUM(std::string_view name, int mode);

// ---- setters -----------------------------------------------------------
// Bad index: nothing is stored. Every amount or mass setter empties the
// substance input list (CALCULATION_CONDITIONS.SUBSTANCE_INPUT_COUNT = 0).

/// mol; undefined makes amount and mass undefined, else mass = amount x molar mass.
void SET_COMPONENT_AMOUNT(int i, double amount);
/// kg; undefined makes both undefined, else amount = mass / molar mass.
void SET_COMPONENT_MASS(int i, double mass);
void SET_INIT_COMPONENT_AMOUNT(int i, double amount);
/// Stores the stages-required setting N, unchecked (codes 0..11 are defined).
void SET_STAGES_REQUIRED(int n);
void SET_INIT_COMPONENT_MASS(int i, double mass);
void SET_INIT_COMPONENT_CLASS(int i, int cls);
/// Class 3 (not in the defined system) is never changed.
void SET_INIT_SPECIES_CLASS(int i, int cls);
/// The largest miscibility code (12: two copies, no miscibility-gap restart).
constexpr int LARGEST_MISC_CODE = 12;
/// 1: -misc or 1; c < 0: class c, misc -c; 99: misc 0, class 1; else class c.
/// A class below -LARGEST_MISC_CODE names no misc code: nothing is stored.
void SET_INIT_PHASE_CLASS(int i, int c);
/// 0: absent; 1: -misc or 1; else unchanged. Marks the active-to-initial map stale.
void SET_PHASE_CLASS(int i, int c);
/// m in {0, 1, 2, 11, 12}; an included phase gets class 1 or -m. Marks the map stale.
void SET_PHASE_MISC(int i, int m);
/// Marks the active-to-initial phase map stale (PHASE_INIT_TO_ACT then gives
/// -1), as every change of the phase classes does.
void mark_phase_map_stale();

}  // namespace kv
