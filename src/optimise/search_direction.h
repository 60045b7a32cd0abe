// The quasi-Newton search direction in the null space of the active
// constraints and the ratio test for the nearest blocking constraint.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Solves L*D*L'*v = ztg, pz = -v, p = Z*pz (reverse order), pnorm =
/// ||p|| + 2.3e-16. When chk: chk = false and p is reversed if it points
/// into the constraint at list position nai (rate < -1.51657508881031e-10 *
/// pnorm; pz keeps its sign). fold = fcur. Then GETCON with tol =
/// 1.51657508881031e-8, amax = stepmx/pnorm, signed: jblk (non-active
/// position, 0 none), alfmax (multiple of p), rate and ratio by non-active
/// position. Arguments 3 and 12 carry no behaviour.
void PQCON(const int& n, const int& ngc, const int& spare, const int& nai, const int& nactiv,
           LOGICAL& chk, const double& stepmx, const double* agc, const int& lagc,
           const int* kactiv, const double* hl, const int& lhl, const double* hd, const double* qt,
           const int& lqt, const double* ztg, const double* rtol, const double* r,
           const double& fcur, double& fold, double* p, double& pnorm, double* pz, int& jblk,
           double& alfmax, double* rate, double* ratio);

/// Ratio test over the non-active positions j = 1..nai-nactiv (constraint
/// kactiv(nactiv+j), tolerance rtol(nactiv+j), residual r(j)): rate(j) =
/// normal'p, ratio(j) = the multiple of p that brings it to its bound or -1.
/// alfmax in: the norm of p; out: the step as a multiple of p (amax when
/// nothing blocks, 0 when a constraint at its bound would at once be left).
/// signed: a violated constraint counts as at its bound. jblk out: the
/// blocking position or 0. Argument 11 carries no behaviour.
void GETCON(const int& n, const int& nactiv, const int& ngc, const int& nai, const double* rtol,
            const double& tol, const double& amax, const int* kactiv, const double* agc,
            const int& lagc, const int& spare, const double* p, const double* r, int& jblk,
            double& alfmax, const LOGICAL& signed_test, double* rate, double* ratio);

}  // namespace kv
