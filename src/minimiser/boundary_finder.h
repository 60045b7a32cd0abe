// The phase-boundary finder: TRANSN walks one condition of the calculation
// (the position on a composition line, the temperature, the pressure or its
// logarithm) from one limit to the other, one first-stage equilibrium per
// trial, and finds to a given accuracy where the set of stable phases
// changes. It fills the boundary store of the interface (BOUNDARY_SET_STORE:
// the boundaries, each field's phases, the pressure range ends) and writes
// the search trace. SHELL1 prepares a calculation, SHELL2 runs the trial
// equilibrium at one search coordinate and turns it into phase indicators.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/active_state.h"

namespace kv {

/// Error codes of the finder: 200 a bad search type or KLIQ not alone at the
/// start, 201 (a warning) no boundary with one wanted, 202 the budget of
/// trials used up, 203 a user abort, 204 the store's dimensions exceeded.
constexpr int BOUNDARY_INPUT_CODE = 200;
constexpr int BOUNDARY_NONE_FOUND_CODE = 201;
constexpr int BOUNDARY_BUDGET_CODE = 202;
constexpr int BOUNDARY_ABORT_CODE = 203;
constexpr int BOUNDARY_DIMENSION_CODE = 204;

/// The finder's own data, kept after a search.
struct BOUNDARY_FINDER_STATE {
    /// Phase fields of one search (NBDYMX) and active phases the brackets hold.
    static constexpr int MAX_FIELDS = 100;
    static constexpr int MAX_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
    /// Present phases whose fractions a trial keeps, and their columns: the
    /// active components, then the phase mass.
    static constexpr int MAX_PRESENT = 50;
    static constexpr int FRACTION_COLUMNS = ACTIVE_SYSTEM::MAX_COMPONENTS + 1;

    /// Trial equilibria of the last search: cleared at entry, one more per trial.
    std::int32_t BOUNDARY_STAGE1_COUNT = 0;
    /// Of those, the trials made with stage 2 alone from the previous
    /// trial's result, and the ones kept (the others ran stage 1 after).
    std::int32_t WARM_TRIALS = 0;
    std::int32_t WARM_KEPT = 0;
    /// Non-zero: the field lines go to the results file whatever the output
    /// level; positive: the trial lines too.
    std::int32_t DEBUG_SETTING = 0;
    /// FINDER_OUTPUT_UNITS: the units of the search trace, the results
    /// listing and the screen; 0 takes the calculation's own (RESULTS_FILE
    /// and CALC_SCREEN_UNIT). The screen lines still need the screen output on.
    std::int32_t OUTPUT_RESULTS_UNIT = 0;
    std::int32_t OUTPUT_SCREEN_UNIT = 0;
    /// PHASE_INDICATOR of the last trial, per active phase: 1 + its mass (kg)
    /// when present, its notional activity (0..1.001) when absent and taking
    /// part, 0 when not taking part.
    Array1<double, MAX_PHASES> PHASE_INDICATOR{};
    /// The present phases of the last trial, in increasing order (at most 50).
    std::int32_t PRESENT_PHASE_COUNT = 0;
    Array1<std::int32_t, MAX_PRESENT> PRESENT_PHASE_LIST{};
    /// PHASE_FRACTIONS(k, j): mass (mass-based) or mole fraction of active
    /// component j in present phase k, undefined for a phase of mass (amount)
    /// 0; column (components + 1) holds the phase mass (kg).
    Array2<double, MAX_PRESENT, FRACTION_COLUMNS> PHASE_FRACTIONS{};
    /// BOUNDARY_PHASE_FRACTIONS(k, j, c): the same kept per field column c
    /// when the search stores compositions (STORE_BOUNDARY_COMPOSITIONS).
    Array3<double, MAX_PRESENT, FRACTION_COLUMNS, MAX_FIELDS> BOUNDARY_PHASE_FRACTIONS{};
};

/// The one process-wide finder state.
BOUNDARY_FINDER_STATE& boundary_finder_state();
/// Rebuilds it in place with its initial values (tests).
void reset_boundary_finder_state();

/// The phase-boundary search (registered with the interface's
/// set_boundary_finder). ITRANS the starting-point option of every trial;
/// INQSTP 1 a composition line (limits 2000 - 1000 x), 2 temperature (K),
/// 3 pressure (Pa), 4 log10 pressure; T1, T2 the limits in either order;
/// STEP the accuracy (1000 x the fraction tolerance for type 1); NBDY the
/// boundaries wanted (0 or less: the whole range); KLIQ a phase (numbering as
/// loaded) that must be alone at the start, 0 for none; PCENT with KLIQ: the
/// first boundary where its amount has fallen by that percentage. Out:
/// AMOUNT_START, AMOUNT_END (KLIQ's mass at the start and in the last field),
/// IFAIL 0 done, 1 KLIQ not alone, 2 end of range, 3 budget of 1000 trials
/// used, 4 a failed preparation, trial or interrupt, 5 a bad INQSTP; IERR 0,
/// the inform value of a failed calculation (-2 a user abort), 1 for IFAIL 3
/// and 5. Records errors 200, 202, 203, 204 and warning 201; leaves resizing
/// off and LAST_STAGE 0.
void TRANSN(int ITRANS, int INQSTP, double T1, double T2, double STEP, int NBDY, int KLIQ, double PCENT,
            double& AMOUNT_START, double& AMOUNT_END, int& IFAIL, int& IERR);

/// Prepares a calculation as the calculation entry does: the pressure and the
/// volume condition of the initial state into the working state, resizing on
/// when asked for, the problem preparation (its outcome in IERR).
void SHELL1();

/// One trial equilibrium at search coordinate SSS: sets the searched
/// condition (for type 1 the composition, then SHELL1), runs stage 1 with up
/// to two retries (none after a user abort) unless the warm step is on and
/// stage 2 alone from the previous trial's result passes the warm step's
/// test (warm_step.h), reports, and for a result whose
/// code is not 1 or 2 fills INDICATORS(1..active phases) (a 1-based column),
/// PHASE_INDICATOR, PHASE_FRACTIONS and PRESENT_PHASE_LIST, and with STORE
/// BOUNDARY_PHASE_FRACTIONS for field column C. TTT1, TTT2 the pressure
/// range ends of types 3 and 4.
void SHELL2(bool STORE, double* INDICATORS, int C, int INQSTP, double SSS, double TTT1, double TTT2);

}  // namespace kv
