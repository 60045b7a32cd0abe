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

    ACTIVE_SYSTEM();

    // --- built by the problem preparation ---------------------------------
    std::int32_t NUMBER_OF_COMPONENTS = 0;
    std::int32_t NUMBER_OF_PHASES = 0;
    std::int32_t NUMBER_OF_SPECIES = 0;
    Array1<FText<20>, MAX_SPECIES> SPECIES_NAME{};
    /// A miscibility copy carries the name of its initial phase.
    Array1<FText<80>, MAX_PHASES> PHASE_NAME{};
    Array1<FText<40>, MAX_COMPONENTS> COMPONENT_NAME{};
    /// Active species are numbered phase by phase as in the initial state.
    Array1<std::int32_t, MAX_PHASES> PHASE_SPECIES_COUNT{};
    /// Initial phase of each active phase; PHASE_ACT_TO_INIT(1) == -1 marks the map stale.
    Array1<std::int32_t, MAX_PHASES> PHASE_ACT_TO_INIT{};
    Array1<std::int32_t, MAX_PHASES> PHASE_MODEL_NUMBER{};
    Array1<std::int32_t, MAX_PHASES> PHASE_TYPE_CODE{};
    /// 0 for a phase entered once; 1 for the first of a phase with copies, then 2, 3.
    Array1<std::int32_t, MAX_PHASES> MISC_COPY_NUMBER{};
    /// 1 when the whole-system evaluation evaluates the phase, 0 when it is
    /// left out (evaluated as not taking part).
    Array1<std::int32_t, MAX_PHASES> PHASE_IN_PLAY{};
    /// Moles of active component c in one mole of active species s: STOICHIOMETRY(s, c).
    Array2<double, MAX_SPECIES, MAX_COMPONENTS> STOICHIOMETRY{};
    /// mol.
    Array1<double, MAX_COMPONENTS> COMPONENT_AMOUNT{};
    /// kg/mol; exactly -1.0 when no molar mass is known (an extra constraint).
    Array1<double, MAX_COMPONENTS> COMPONENT_MOLAR_MASS{};
    /// Ordinal of each active phase among the phases of its model (NIFTK,
    /// the key to its block in that model's data); copies repeat it.
    Array1<std::int32_t, MAX_PHASES> PHASE_MODEL_ORDINAL{};
    /// Data format type (NTDEPK, the option code) of each active phase,
    /// copied from its phase header (a model-5 phase with 60 or more is an
    /// ordering phase).
    Array1<std::int32_t, MAX_PHASES> PHASE_DATA_FORMAT_TYPE{};
    /// Class of each active phase (copies carry their initial phase's class); 0 absent.
    Array1<std::int32_t, MAX_PHASES> PHASE_CLASS{};
    /// 1 when the active species takes part in the calculation, 0 when not.
    Array1<std::int32_t, MAX_SPECIES> SPECIES_IN_PLAY{};
    /// Rows of the stage-1 problem: the active components first.
    std::int32_t NUMBER_OF_ROWS = 0;
    /// Type code of each row: 0 free component, 1 normal, 3 parequilibrium;
    /// 10 to 60 the added rows (20 an equality; 10, 30, 40, 50, 60 with a
    /// lower bound only).
    Array1<std::int32_t, MAX_ROWS> ROW_TYPE{};
    /// Free components: their rows, in row order, and the step of each amount.
    std::int32_t FREE_COMPONENT_COUNT = 0;
    Array1<std::int32_t, MAX_COMPONENTS> FREE_COMPONENT_ROW{};
    Array1<double, MAX_COMPONENTS> FREE_COMPONENT_STEP{};
    /// Restart points stored with the system, carried over to the active
    /// species: their number and, per point, one value per active species.
    std::int32_t STORED_RESTART_COUNT = 0;
    Array2<double, SYSTEM_DEFINITION::RESTART_POSITIONS, SYSTEM_DEFINITION::MAX_RESTART_POINTS>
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
    /// Stage status of each species; 0 takes no part.
    Array1<std::int32_t, MAX_SPECIES> SPECIES_STAGE_STATUS{};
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
};

/// The one process-wide active state.
ACTIVE_SYSTEM& active_system();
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
/// Name of the k-th species of the present phases; 20 blanks when there is none.
FText<20> EQUIL_SPECIES_NAME(int k);

}  // namespace kv
