// The working state of one equilibrium calculation that the calculation
// entry, the problem preparation and the stages share: the entry's own
// words kept from one call to the next, what the preparation derives from
// the conditions (print levels, stage-1 method, initial-point option, the
// required sum, the scale of the system), the classes of the last
// preparation, and the stage-2 counters. The status words IERR and S1STATUS
// stay with the conditions (interface), the stage-1 words (ISTAGE, INITPT,
// the trace level IPRINT, the evaluation counters) with STAGE1_DATA.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/system_state.h"

namespace kv {

struct CALCULATION_STATE {
    // --- the calculation entry's own, kept between calls -------------------
    /// The last calculation reached a usable result (true -1).
    LOGICAL CALC_DONE = KV_FALSE;
    /// A previous solution exists that can start the next calculation (also
    /// PREVIOUS_RESULT_VALID).
    LOGICAL PRVSOL = KV_FALSE;
    /// Stage 1 of this calculation ended cleanly; the last stage 2 ended usable.
    LOGICAL STAGE1_CLEAN = KV_FALSE;
    LOGICAL STAGE2_CLEAN = KV_FALSE;
    /// 0 after the preparation, 1 once stage 1 has run, 2 once stage 2 has
    /// been entered (also CALCULATION_STAGE).
    std::int32_t LAST_STAGE = 0;

    // --- derived by the problem preparation ----------------------------------
    /// The tens part of the print level (0..8); its rest is IPRINT
    /// (STAGE1_DATA.TRACE_LEVEL, also OUTPUT_LEVEL).
    std::int32_t PRINT_STYLE = 0;
    /// The initial-point option in force: 1 set by the program, 2 the previous
    /// solution, 3 the lower bound, 4 the previous active set, 5 read in.
    std::int32_t INTPT = 1;
    /// The previous solution starts stage 1 (INTPT 2 or 4; also FULL_RESULT_VALID).
    LOGICAL PREVIOUS_SOLUTION_START = KV_FALSE;
    /// Stage-1 method 1 or 2 (also STAGE1_CONSTRAINT_MODE: the equilibrium
    /// constraints are obeyed only with 2).
    std::int32_t S1METHOD = 1;
    /// Miscibility-gap restarts of stage 1 are off.
    LOGICAL NO_MISC_GAP_RESTART = KV_FALSE;
    /// The required sum of the component values is in force, and its value
    /// (0 when none; also the working copy and in-use flag of the optional
    /// stage-1 value setting).
    LOGICAL REQUIRED_SUM_ON = KV_FALSE;
    double REQUIRED_SUM_IN_FORCE = 0.0;
    /// The sum of the absolute active component amounts, plus three times the
    /// bulk water in an aqueous system (mol).
    double SYSTEM_AMOUNT_SCALE = 0.0;
    /// Some active component has a reference phase.
    LOGICAL REFERENCE_STATES_REQUESTED = KV_FALSE;
    /// A phase of model 2 or 20 takes part.
    LOGICAL GAS_PRESENT = KV_FALSE;

    // --- the classes of the last successful preparation -----------------------
    LOGICAL CLASSES_SAVED = KV_FALSE;
    std::int32_t SAVED_PHASE_COUNT = 0;
    std::int32_t SAVED_COLUMN_COUNT = 0;
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> SAVED_PHASE_CLASS{};
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_COLUMNS> SAVED_COMPONENT_CLASS{};
    std::int32_t SAVED_TEMPERATURE_CLASS = 0;
    std::int32_t SAVED_PRESSURE_CLASS = 0;

    /// STAGE1 calls since the system was loaded (read by the mapping applications).
    std::int32_t STAGE1_CALL_COUNT = 0;

    /// The factor of the automatic resize in force (RESIZE_FACTOR); the
    /// undefined value while none is (the SYSTEM_RESIZE setting itself is
    /// TOLERANCE_SETTINGS.RESIZE_FACTOR).
    double RESIZE_FACTOR = UNDEFINED_MARK;

    // --- counters of stage 2, reset by the preparation ----------------------
    /// Gibbs-energy evaluations and mass-balance steps of stage 2.
    std::int32_t NEVAL_S2 = 0;
    std::int32_t NRES_S2 = 0;
};

/// The one process-wide calculation state.
CALCULATION_STATE& calculation_state();
/// Rebuilds it in place with its initial values (tests).
void reset_calculation_state();

/// What a new system data file resets: the STAGE1 call count 0, stage-1
/// method 2, the constraints not suspended, the reference records, the kept
/// one-mole result, the models' reference list and the imposed driving force
/// switched off (registered with the reader's load resets).
void reset_calculation_for_new_system();

/// Splits the print level P into the table selector PRINT_STYLE (its tens
/// part: 0 below 4, 1 for 4..13, ..., 8 from 74 on) and the detail level
/// IPRINT = P - 10 x PRINT_STYLE.
void split_print_level(int P, int& PRINT_STYLE, int& IPRINT);

/// The calculation's lines for the screen: written to
/// CALCULATION_CONDITIONS.CALC_SCREEN_UNIT only while the screen output is
/// on (a library caller's standard output never gets them).
void calculation_screen_line(std::string_view line);
/// The amount (mol) of component C set through SET_INIT_COMPONENT_AMOUNT
/// (its mass follows), keeping the user's list of substance inputs: the
/// calculation changes amounts for its own purposes and puts them back.
void set_component_amount_for_calculation(int c, double amount);

/// J: the total Gibbs energy of the system at the last result, of stage 2
/// once it has been entered (LAST_STAGE 2), else of stage 1.
double system_gibbs_energy();

/// LINE to the results listing; nothing while no listing unit is set.
void calculation_listing_line(std::string_view line);
/// LINE to the results listing and then to the screen (as above).
void calculation_listing_and_screen(std::string_view line);
/// The LINES to the results listing, then the same lines to the screen.
void calculation_message(std::initializer_list<std::string_view> lines);

}  // namespace kv
