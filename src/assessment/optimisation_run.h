// The optimisation run of the assessment: the optimised tags gathered into
// the vector X, missing scales chosen by the automatic scaling, and one of
// three methods run on the objective (1 the finite-difference quasi-Newton
// method LCQNDF, 2 the polytope method UPOLYT, 3 least squares); then the
// failures reported, the objective evaluated once more at the result and
// the start and final values listed.
#pragma once

namespace kv {

/// Error-store codes of a run: a failed run, and a run or scaling stopped by the user.
constexpr int RUN_FAILED_CODE = 4998;
constexpr int RUN_STOPPED_CODE = 4999;

/// The run, with the settings of MODULE_STATE (method, tolerance, most
/// evaluations MAX_ITERATIONS, monitor mode) on the committed tags. Leaves
/// the tags' final values (and the scales chosen), the additions of the
/// final point with the addition switch on, the run's INFORM and counters.
/// The terminal device code and the metafile switch are as before the run
/// at every way out.
void OPTDATA();

}  // namespace kv
