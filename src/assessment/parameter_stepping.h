// The stepping table of the assessment (TAGSTEP): the weighted mean square
// of error with one or two stepped parameters moved evenly over their
// ranges, after the fixed changes of every tag; with no stepped tag, the
// error after the fixed changes alone.
#pragma once

namespace kv {

/// The largest step count of a two-parameter table (it holds 100 by 100 values).
constexpr int MAX_TWO_PARAMETER_STEPS = 99;
/// The step count is refused (below 1, or above 99 with two stepped tags).
constexpr int STEP_COUNT_REFUSED = 8065;

/// Steps the first and the last stepped tag (their scale the half-width of
/// the range) in MODULE_STATE.RUN_LENGTH steps, evaluating the objective at
/// each point, and writes the table on the results unit and the screen.
/// One stepped tag sets "TOTAL_TAG_VALUE" and "TAG_OBJ" at each step. A step
/// count it cannot step is refused (ERROR_CODE 8065) before any evaluation;
/// an interrupted evaluation records 4999, reports the error store and
/// takes the step's increment back.
void TAGSTEP();

}  // namespace kv
