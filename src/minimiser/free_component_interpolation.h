// KV_S1INTERP: the amounts of the free components for which the minimised
// equilibrium shows the fixed equilibrium values (one setting with one free
// component: a secant on its amount; two with two: a plane through three
// trial points), by reverse communication with the stage-1 minimisation.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Request and result codes.
constexpr int INTERP_START = 1;
constexpr int INTERP_NEXT_TRIAL = 2;
constexpr int INTERP_EVALUATE = 3;
constexpr int INTERP_MINIMISE = 1;
constexpr int INTERP_TRIAL_READY = 2;
constexpr int INTERP_CONVERGED = 3;
constexpr int INTERP_TOO_MANY_TRIALS = 4;
constexpr int INTERP_FAILED = 5;

/// Most trials (minimisations) of one interpolation.
constexpr int INTERP_MAX_TRIALS = 20;

/// The memory of one interpolation kept by the caller between calls: the
/// stored points P1, P2, P3 and the newest trial, each with its amounts (x,
/// z) of the two free components and the values (a, b) of the two
/// settings there.
struct INTERPOLATION_MEMORY {
    double x1 = 0.0, a1 = 0.0, x2 = 0.0, a2 = 0.0, x3 = 0.0, a3 = 0.0, xn = 0.0, an = 0.0;
    double z1 = 0.0, b1 = 0.0, z2 = 0.0, b2 = 0.0, z3 = 0.0, b3 = 0.0, zn = 0.0, bn = 0.0;
};

/// ICALL 1 (any value but 2 and 3) starts, 2 sets up the next trial, 3
/// evaluates the minimisation just made (its INFORM, amounts Y). IRESULT: 1
/// minimise now with the rows IFREE fixed at X1 (X2), 2 a new trial is
/// ready (call with 2), 3 converged (ROW_AMOUNT of the rows set), 4 too many
/// trials, 5 the minimisation failed. The settings are the NFIX (1 or 2)
/// entries of the active system's table. ISTEP counts the trials; BL, BU
/// are the bounds of the stage-1 problem (the rows IFREE are set);
/// FREE_STEP the step sizes of the free components; LPHASE1, LPHASE2 two
/// phase-present lists compared for the listing; XSTART1, XSTART2 the start
/// amounts; INITPT becomes 4 after an evaluation. Arguments 3 to 6, 11 and
/// 22 are not read.
void KV_S1INTERP(const int& ICALL, int& IRESULT, const int& UNUSED3, const int& UNUSED4, const int& UNUSED5,
                 const int& UNUSED6, int& ISTEP, const int* IFREE, double* BL, double* BU, const int& UNUSED11,
                 double& X1, double& X2, const int& INFORM, int& INITPT, const double* Y, double* FREE_STEP,
                 LOGICAL& HAVE2, LOGICAL& HAVE3, const int* LPHASE1, const int* LPHASE2, const double& UNUSED22,
                 double& XSTART1, double& XSTART2, INTERPOLATION_MEMORY& MEMORY);

}  // namespace kv
