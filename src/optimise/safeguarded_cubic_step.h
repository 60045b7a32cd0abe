// NEWPTC: the step chooser of a one-dimensional search along a direction.
// From the value and directional derivative at the last trial step it keeps
// a bracket around the best step so far and proposes the next trial by cubic
// interpolation through the best and the other remembered point, safeguarded
// by bisection, extrapolation (by four) and the largest step; once the
// bracket or the derivative test says the search has converged it checks
// sufficient decrease and backs the step off geometrically (0.5, 0.25,
// 0.0625, ..) when that fails. It evaluates nothing and keeps nothing: the
// whole state is the caller's variables.
//
// Protocol: set the state-1 inputs (TRIAL the first step, F_TRIAL and
// G_TRIAL at the start, ENTRY_STATE 1) and call; while OUTCOME is 1,
// evaluate at the start plus (BEST_STEP + TRIAL) along the direction, put
// the value and derivative in F_TRIAL and G_TRIAL, and call again. OUTCOME
// 0: BEST_STEP is the accepted step with F_BEST and G_BEST; 2: bad start
// (TRIAL <= 0, MAX_STEP <= 2 ABS_TOL or a positive starting derivative); 3:
// no step gives sufficient decrease down to ABS_TOL. A caller that prepares
// the bracket itself sets arguments 5 to 25 and enters at state 2.
//
// TRIAL, OTHER_STEP, LOWER_END, UPPER_END, EXTRAP_LIMIT, BOUND_LEFT,
// PREV_STEP and STEP are measured from BEST_STEP, BEST_STEP from the start.
// After convergence STEP holds the bracket flag and BRACKETED the converged
// step. ENTRY_STATE: 1 start, 2 searching, 3 final check, 4 backing off (any
// other value is 1).
#pragma once

namespace kv {

/// Outcomes of NEWPTC.
constexpr int NEWPTC_DONE = 0;
constexpr int NEWPTC_EVALUATE = 1;
constexpr int NEWPTC_BAD_START = 2;
constexpr int NEWPTC_NO_DECREASE = 3;

void NEWPTC(double& REL_TOL, double& ABS_TOL, double& ETA, double& MAX_STEP, double& TRIAL, double& F_TRIAL,
            double& G_TRIAL, double& BEST_STEP, double& F_BEST, double& G_BEST, double& OTHER_STEP, double& F_OTHER,
            double& G_OTHER, double& LOWER_END, double& UPPER_END, double& F_START, double& EXTRAP_LIMIT,
            double& BOUND_LEFT, double& PREV_STEP, double& STEP, double& BRACKETED, double& BACKTRACK_FACTOR,
            double& DECREASE_SLOPE, double& SLOPE_TEST, double& TOL, int& ENTRY_STATE, int& OUTCOME);

}  // namespace kv
