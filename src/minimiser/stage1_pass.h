// One stage-1 pass (KV_S1STGE1F_INNER): the minimisation of the total Gibbs
// energy over the active species amounts under the mass-balance and limit
// rows, run through the optimiser in cycles (miscibility-gap, better-point,
// spurious-phase and accuracy restarts, TOLBND restarts for infeasibility),
// with the extrapolated end point, the completion of the result and the
// outcome codes; the stage-1 driver KV_S1STGE1F runs one or more passes.
#pragma once

#include "frame/constants.h"
#include "minimiser/stage1_iteration.h"

namespace kv {

/// Codes of the stage-1 messages.
constexpr int S1_ARRAY_OR_INPUT_CODE = 110;
constexpr int S1_INTERRUPT_CODE = 112;
constexpr int S1_INCONSISTENT_CODE = 113;
constexpr int S1_MODEL_OR_LIMIT_CODE = 114;
constexpr int S1_CYCLING_CODE = 115;
constexpr int S1_FEASIBILITY_CODE = 116;
constexpr int S1_ACCURACY_WARNING_CODE = 117;
constexpr int S1_STATIONARY_CODE = 118;
constexpr int S1_OVERFLOW_CODE = 119;
constexpr int S1_FIXED_IN_ABSENT_CODE = 120;
constexpr int S1_PERTURBED_CODE = 121;
constexpr int S1_INTERPOLATION_CODE = 122;
constexpr int S1_TOO_BIG_CODE = 123;
constexpr int S1_ACCURACY_CODE = 124;

/// The two limits of the norm of the projected gradient at the optimiser's
/// exit: 300000 and 3000000 times the optimality tolerance.
constexpr double S1_ZTGNM_GOOD = 0.00454972526643093;
constexpr double S1_ZTGNM_POOR = 0.045497252664309304;
/// The optimality tolerance, step limit and most evaluations of a call.
constexpr double S1_OPTIMALITY_TOLERANCE = 1.51657508881031e-08;
constexpr double S1_STEP_LIMIT = 100.0;

/// One pass with the fifty arguments of stage1_iteration.h. Results in the
/// arguments (amounts Y, fractions X, LPHASE, GFE in J, XLAGR, S1STATUS,
/// INFORM) and in the active system (ROWCALC, S1SCALE, ERRABS, ERRREL,
/// PHASE_G, the component potentials and activities, GEQUIL, the pH).
Stage1Iteration KV_S1STGE1F_INNER;

/// The limit flags of the last pass (ionic strength, dilute solution, Va:Va
/// sublattice, Va:Va ordering; true -1 when satisfied) and its retry flag:
/// read by the outcome step, kept for the tests.
struct STAGE1_PASS_FLAGS {
    LOGICAL IONIC_OK = KV_TRUE;
    LOGICAL DILUTE_OK = KV_TRUE;
    LOGICAL SUBLATTICE_OK = KV_TRUE;
    LOGICAL ORDERING_OK = KV_TRUE;
    bool RETRY = false;
    bool ERROR_RECORDED = false;
    bool WARNING_RECORDED = false;
    /// The largest infeasibility of the last call that found no feasible point.
    double MAX_INFEASIBILITY = 0.0;
};
STAGE1_PASS_FLAGS& stage1_pass_flags();

/// The outcome step of a pass: S1STATUS, MODEL_FAIL and the error-store
/// entries from INFORM, ZTGNM, ISTAGE and the flags of the pass;
/// FROM_COMPLETION (entered from the completion) selects the result branch
/// for the optimiser's finishing codes; LPHASE(1..NPH) the phases present.
void stage1_outcome(int& INFORM, double ZTGNM, int ISTAGE, int INITPT, bool FROM_COMPLETION, const int* LPHASE,
                    int NPH, int& S1STATUS);

}  // namespace kv
