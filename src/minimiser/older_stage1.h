// The older form of one stage-1 minimisation (STGE1B, STAGE_1=OLD; declared
// with the iteration's argument list in stage1_iteration.h) and its outcome step.
#pragma once

#include "frame/constants.h"

namespace kv {

/// The outcome step of STGE1B: S1STATUS, MODEL_FAIL and the error-store
/// entries (with their message blocks when the trace level is -1 or more)
/// from INFORM (the optimiser's exit code, or 9 and 11 of the final phase
/// presence), S1STATUS (4 or 5 from the interpolation), ZTGNM, ISTAGE, the
/// two limit flags and the infeasibility of an INFORM 4.
void older_stage1_outcome(int& inform, int& s1status, double ztgnm, int istage, LOGICAL ionic_ok, LOGICAL dilute_ok,
                          double infeasibility);

}  // namespace kv
