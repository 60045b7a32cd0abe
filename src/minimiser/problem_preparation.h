// The problem preparation READM2: from the system as loaded, its classes and
// the conditions it checks the problem and builds the active system (rows,
// phases with their miscibility-gap copies, species), maps the equilibrium
// settings onto it, resolves the reference states, adds the rows some
// models need and sets the initial point of stage 1.
#pragma once

namespace kv {

/// Error codes of the preparation (each with the texts of its check).
constexpr int PREPARATION_CLASS_CODE = 140;       // classes, required sum
constexpr int SETTING_TYPE_CODE = 141;            // a setting not permitted or not resolved
constexpr int REQUIRED_ROWS_CODE = 142;           // too many rows
constexpr int STAGE1_PLUS_SETTING_CODE = 143;
constexpr int TEMPERATURE_UNDEFINED_CODE = 145;
constexpr int PRESSURE_UNDEFINED_CODE = 146;      // also a volume without gas
constexpr int AMOUNT_UNDEFINED_CODE = 147;
constexpr int UNCLASSIFIED_GAP_CODE = 148;
constexpr int AMOUNTS_CODE = 149;                 // all zero; free items miscounted
constexpr int DORMANT_CODE = 150;
constexpr int TOO_MANY_CODE = 151;
constexpr int NO_COMPONENTS_CODE = 153;           // also parequilibrium components
constexpr int NO_SPECIES_CODE = 154;
constexpr int COMPONENT_COVERAGE_CODE = 155;
constexpr int SPECIES_SUM_CODE = 156;
constexpr int ABSENT_PHASE_SETTING_CODE = 157;
/// The initial guess cannot be read (file or keyboard).
constexpr int INITIAL_GUESS_CODE = 158;
/// The model data of a phase (sublattices, charges, species groups) do not
/// fit its species.
constexpr int MODEL_DATA_CODE = 159;

/// The body of READM2, registered with the interface's set_problem_preparation.
/// Reads the system definition, the conditions, the option switches, the
/// screen-output switch, the module number, the model data and
/// CALCULATION_STATE.PRVSOL; writes ACTIVE_SYSTEM, the equilibrium settings
/// in force (EQUILIB_CONSTRAINTS), REFERENCE_LIST and the reference records,
/// CALCULATION_STATE, the stage-1 words (ISTAGE, INITPT, TRACE_LEVEL,
/// PRINT_SWITCH, SUBST_BASES_ON, SYSTEM_CHANGED, NEVAL_S1) and, of the
/// user's state, the message and print levels without screen output, the
/// pressure and volume of a fixed-volume setting, the classes of the rows
/// beyond the components and the free-component steps. Returns 0 with IERR,
/// S1STATUS and PROBLEM_FAILED 0; 1 with all three 1 and one error-store
/// entry (codes above), the message written to the results listing and the
/// screen when the reduced print level is -1 or more.
int prepare_problem();

}  // namespace kv
