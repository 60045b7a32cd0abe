// The active state that a calculation works on (absent entities left out,
// miscibility copies added, everything renumbered from 1), the results the
// last calculation left in it, and the accessors of the active state and of
// the equilibrium.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

struct ACTIVE_SYSTEM {
    static constexpr int MAX_PHASES = 750;
    static constexpr int MAX_SPECIES = 1500;
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COLUMNS;
    /// Rows of the stage-1 problem: the active components, then added rows.
    static constexpr int MAX_ROWS = 1000;
    /// Stage-2 variables: the species, then one amount variable per solution
    /// phase (per sublattice of a sublattice phase).
    static constexpr int MAX_VARIABLES = 2250;

    /// A new active state takes its page blocks at once; the process-wide
    /// one is constant-initialised (deferred_pages) and takes them at start.
    ACTIVE_SYSTEM() : ACTIVE_SYSTEM(deferred_pages) { take_pages(); }
    constexpr explicit ACTIVE_SYSTEM(DeferredPages)
        : STOICHIOMETRY(deferred_pages), STORED_RESTART(deferred_pages) {
        SPECIES_DRIVING_VALUE.fill(999.0);
        PHASE_LEAST_DRIVING_VALUE.fill(999.0);
        COMPONENT_MOLAR_MASS.fill(-1.0);
        PHASE_VOLUME_TABLE.fill(UNDEFINED_MARK);
    }
    void take_pages() {
        STOICHIOMETRY.take_pages();
        STORED_RESTART.take_pages();
    }

    // --- built by the problem preparation ---------------------------------
    // Other names: NSP = NUMBER_OF_SPECIES, NPH = NUMBER_OF_PHASES, NROW =
    // NUMBER_OF_ROWS, NVAR = NUMBER_OF_VARIABLES, NSPH = PHASE_SPECIES_COUNT,
    // KPH = PHASE_TYPE_CODE, IMISC = MISC_COPY_NUMBER, INPLAY = PHASE_IN_PLAY,
    // KSTAT = SPECIES_STAGE_STATUS, ISP = SPECIES_IN_PLAY, XMOL = Y =
    // SPECIES_AMOUNT, A = STOICHIOMETRY.
    /// Active components: the rows of the system definition's components,
    /// all kept in their places (an absent one with amount 0).
    std::int32_t NUMBER_OF_COMPONENTS = 0;
    std::int32_t NUMBER_OF_PHASES = 0;
    std::int32_t NUMBER_OF_SPECIES = 0;
    /// The species amounts plus the amount variables of the phases (stage 2).
    std::int32_t NUMBER_OF_VARIABLES = 0;
    Array1<FText<20>, MAX_SPECIES> SPECIES_NAME{};
    /// A miscibility copy carries the name of its initial phase.
    Array1<FText<80>, MAX_PHASES> PHASE_NAME{};
    Array1<FText<40>, MAX_COMPONENTS> COMPONENT_NAME{};
    /// Active species are numbered phase by phase as in the initial state.
    Array1<std::int32_t, MAX_PHASES> PHASE_SPECIES_COUNT{};
    /// Initial phase of each active phase; PHASE_ACT_TO_INIT(1) == -1 marks the map stale.
    Array1<std::int32_t, MAX_PHASES> PHASE_ACT_TO_INIT{};
    Array1<std::int32_t, MAX_PHASES> PHASE_MODEL_NUMBER{};
    /// The phase kind: 1 pure condensed, 2 and 4 species amounts as variables,
    /// 3 and 5 solutions with a phase amount, 6 aqueous (solvent first); an
    /// ideal gas is 3 when the pressure is given, 2 when the volume is.
    Array1<std::int32_t, MAX_PHASES> PHASE_TYPE_CODE{};
    /// 0 for a phase entered once; 1 for the first of a phase with copies, then 2, 3.
    Array1<std::int32_t, MAX_PHASES> MISC_COPY_NUMBER{};
    /// 1 when the phase takes part with at least one species (the whole-system
    /// evaluation evaluates it), 0 when it is left out (evaluated as not taking part).
    Array1<std::int32_t, MAX_PHASES> PHASE_IN_PLAY{};
    /// A(k, s) = STOICHIOMETRY(s, k): moles of row k (the active components,
    /// then the added rows) in one mole of active species s; each row holds
    /// MAX_SPECIES entries (the leading dimension the optimiser is given).
    PagedArray2<double, MAX_SPECIES, MAX_ROWS> STOICHIOMETRY{};
    /// Right-hand side of each row (mol): the component amounts, 0 for absent
    /// components and for most added rows; and the copy made with it that the
    /// stages keep unchanged.
    Array1<double, MAX_ROWS> ROW_AMOUNT{};
    Array1<double, MAX_ROWS> ROW_AMOUNT_KEPT{};
    /// kg/mol; exactly -1.0 when no molar mass is known; 1.0 for a row of the
    /// system definition beyond its components.
    Array1<double, MAX_COMPONENTS> COMPONENT_MOLAR_MASS{};
    /// Reference code of each component row as the preparation copied it
    /// from SYSTEM_DEFINITION.REFERENCE_CODE: a phase (initial numbering),
    /// 0 none, or a negative code of a computed reference.
    Array1<std::int32_t, MAX_COMPONENTS> COMPONENT_REFERENCE_PHASE{};
    /// Ordinal of each active phase among the phases of its model (NIFTK,
    /// the key to its block in that model's data); copies repeat it.
    Array1<std::int32_t, MAX_PHASES> PHASE_MODEL_ORDINAL{};
    /// Data format type (NTDEPK, the option code PHASE_CODE) of each active
    /// phase, copied from its phase header (a model-5 phase with 60 or more
    /// is an ordering phase).
    Array1<std::int32_t, MAX_PHASES> PHASE_DATA_FORMAT_TYPE{};
    /// Class of each active phase: 1 when it takes part, 0 when not (copies alike).
    Array1<std::int32_t, MAX_PHASES> PHASE_CLASS{};
    /// ISP: 1 when the active species takes part in the calculation, 0 when
    /// not; entries NUMBER_OF_SPECIES+1..NUMBER_OF_VARIABLES are the amount
    /// variables of stage 2.
    Array1<std::int32_t, MAX_VARIABLES> SPECIES_IN_PLAY{};
    /// 1 when the species and its phase are both of a class other than 0;
    /// -1 when either is of class 3 (listed, not usable); else 0.
    Array1<std::int32_t, MAX_SPECIES> SPECIES_USABLE{};
    /// The species' factor of the stage-1 lower bound, and whether the
    /// system data gave the factors.
    Array1<double, MAX_SPECIES> SPECIES_BOUND_FACTOR{};
    LOGICAL SPECIES_BOUND_FACTORS_GIVEN = KV_FALSE;
    /// Rows of the stage-1 problem: the active components first.
    std::int32_t NUMBER_OF_ROWS = 0;
    /// The rows after the active components: the kept rows of the system
    /// definition beyond its components and the rows added for the models.
    std::int32_t ADDED_ROW_COUNT = 0;
    /// Type code of each row: 0 free component, 1 normal, 3 parequilibrium;
    /// 10 to 60 the added rows (20 an equality; 10, 30, 40, 50, 60 with a
    /// lower bound only).
    Array1<std::int32_t, MAX_ROWS> ROW_TYPE{};
    /// The component (initial numbering) of each row; 0 for the added rows.
    /// Every component has its row, in its own place.
    Array1<std::int32_t, MAX_ROWS> ROW_COMPONENT{};
    /// The charge-balance row of the aqueous phase (0 none).
    std::int32_t AQUEOUS_CHARGE_ROW = 0;
    /// Free components: their rows, in row order, and the step of each amount.
    std::int32_t FREE_COMPONENT_COUNT = 0;
    Array1<std::int32_t, MAX_COMPONENTS> FREE_COMPONENT_ROW{};
    Array1<double, MAX_COMPONENTS> FREE_COMPONENT_STEP{};
    /// Restart points stored with the system, carried over to the active
    /// species: their number and, per point, one value per active species.
    std::int32_t STORED_RESTART_COUNT = 0;
    /// In zero pages, as the system's own restart points.
    PagedArray2<double, SYSTEM_DEFINITION::RESTART_POSITIONS, SYSTEM_DEFINITION::MAX_RESTART_POINTS>
        STORED_RESTART{};

    // --- results of the last calculation ----------------------------------
    /// 1 present in the last equilibrium, 0 not.
    Array1<std::int32_t, MAX_PHASES> PHASE_PRESENT{};
    /// mol.
    Array1<double, MAX_SPECIES> SPECIES_AMOUNT{};
    /// Each species amount divided by the amount of its phase.
    Array1<double, MAX_SPECIES> SPECIES_MOLE_FRACTION{};
    /// Gibbs-energy term less the stoichiometric sum of chemical potentials
    /// (dimensionless); 999.0 means not set.
    Array1<double, MAX_SPECIES> SPECIES_DRIVING_VALUE{};
    /// Per phase: the least value over its own compositions of its Gibbs
    /// energy less the potentials of its components (units of R T), kept by
    /// stage 2 for a solution phase it set aside and did not take back;
    /// 999.0 means not kept.
    Array1<double, MAX_PHASES> PHASE_LEAST_DRIVING_VALUE{};
    /// KSTAT: stage status of each species (1 present, 0 absent, -1 removed
    /// by stage 2 or dormant, other negative values fixed; 0 takes no part);
    /// entries beyond the species: 2 for an amount variable in play.
    Array1<std::int32_t, MAX_VARIABLES> SPECIES_STAGE_STATUS{};
    /// The amount of each row found at the last result (mol; also ROWCALC):
    /// for a free component the amount the calculation found for it.
    Array1<double, MAX_ROWS> ROW_AMOUNT_FOUND{};
    /// J/mol per component, written by the minimiser at the end of a calculation.
    Array1<double, SYSTEM_DEFINITION::MAX_COLUMNS> REFERENCE_PARTIAL_GIBBS{};
    /// Activity of each active component, written by the minimiser.
    Array1<double, MAX_COMPONENTS> COMPONENT_ACTIVITY{};
    /// J: the Gibbs energy of the system relative to the reference states of
    /// the components, written by the minimiser; undefined before.
    double REFERENCE_GIBBS_TOTAL = UNDEFINED_MARK;
    /// m3 per active phase; the shared table the volume evaluator fills.
    Array1<double, MAX_PHASES> PHASE_VOLUME_TABLE{};
    /// Each phase's contribution to the system Gibbs energy (units of RT) as the last evaluation left it.
    Array1<double, MAX_PHASES> PHASE_G{};
    /// -log10 of the H/+ activity; undefined when not evaluated.
    double PH_RESULT = UNDEFINED_MARK;
    /// Factor applied to the amounts of a stage-1-only result scaled to the
    /// required sum; 1 otherwise.
    double S1SCALE = 1.0;
    /// Absolute amount threshold of the result (mol) and relative error
    /// estimate of the amounts; undefined when not estimated.
    double ERRABS = UNDEFINED_MARK;
    double ERRREL = UNDEFINED_MARK;
};

/// The one process-wide active state: constant-initialised, so that no
/// constructor writes its 480 KB at the first use and a run touches only the
/// pages it uses; its page blocks are taken when the program starts.
extern constinit ACTIVE_SYSTEM ACTIVE_SYSTEM_INSTANCE;
inline ACTIVE_SYSTEM& active_system() { return ACTIVE_SYSTEM_INSTANCE; }
/// Rebuilds the active state in place with its static initial values.
void reset_active_system();

// ---- active state ------------------------------------------------------
int ACT_NO_OF_PHASES();
int ACT_NO_OF_COMPONENTS();
int ACT_NO_OF_SPECIES();
/// 80 blanks outside 1..number of active phases.
FText<80> ACT_PHASE_NAME(int i);
/// 40 blanks outside 1..number of active components.
FText<40> ACT_COMPONENT_NAME(int i);
/// First active component with that 40-character name; 0 when none.
int ACT_COMPONENT_NO(std::string_view name);
/// Lowest active number of initial phase i; 0 not active; -1 no map (none, stale, i out of range).
int PHASE_INIT_TO_ACT(int i);
/// Active number of initial species i (in the first copy of its phase); 0
/// when its phase takes no active slot, the map is stale or i is out of range.
int SPECIES_INIT_TO_ACT(int i);
/// Initial phase with the name of active phase k; 0 when none or k out of range.
int INIT_PHASE_NO_FROM_ACTIVE_NO(int k);

// ---- equilibrium -------------------------------------------------------
/// Number of present active phases.
int EQUIL_NO_OF_PHASES();
/// Active number of the k-th present phase; 0 when k < 1 or fewer than k are present.
int PHASE_PRESENT_AT_EQUILIBRIUM(int k);
/// Name of the k-th present phase; 80 blanks when there is none.
FText<80> EQUIL_PHASE_NAME(int k);
/// 1 when active phase p is stable at the last equilibrium, else 0 (also for p out of range).
int PHASE_STABLE(int p);
/// Position among the present phases of the first present phase of that name; 0 when none.
int EQUIL_PHASE_NO(std::string_view name);
/// Species of the present phases.
int EQUIL_NO_OF_SPECIES();
/// Active number of the k-th species of the present phases; 0 when there is none.
int EQUIL_SPECIES_NO(int k);
/// Name of the k-th species of the present phases; 20 blanks when there is none.
FText<20> EQUIL_SPECIES_NAME(int k);
/// Stores AMOUNT (mol) as active species k's amount; k outside the table
/// stores nothing.
void SET_ACTIVE_SPECIES_MOLES(int k, double amount);

}  // namespace kv
