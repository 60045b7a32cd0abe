// The assessment's least squares: the residuals of the experiments with
// their forward-difference Jacobian over the optimised tags (TAGTEST), and
// the minimiser run on them (LSQNDN).
#pragma once

#include "optimise/least_squares.h"

namespace kv {

/// The residual function with Jacobian over the optimised tags (an
/// LSQFUN): IFLAG other than 1: GETFVC at X into FVEC (IFLAG -2 when the
/// objective was undefined), done unless IFLAG is still 1 or more; then the
/// Jacobian from the FVEC given at X by forward differences of GETFVC
/// (APJCBN: N evaluations, W(1..M) their residuals). X is given back.
void TAGTEST(int& IFLAG, const int& M, const int& N, double* X, double* FVEC, double* FJAC, const int& LJ,
             int* IW, const int& LIW, double* W, const int& LW);

/// The residual adapter that LSQNDN hands to the minimiser is TAGTEST.
inline constexpr LSQFUN GETFUN = &TAGTEST;

/// NDMIN on the experiments' residuals: GETFUN with GETFVC, the monitor
/// LSQMON (LSQMONFUN form); the other arguments as NDMIN's.
void LSQNDN(const int& M, const int& N, LSQMONFUN LSQMON, const int& IPRINT, const int& MAXCAL, const double& ETA,
            const double& XTOL, const double& STEPMX, double* X, double& FSUMSQ, double* FVEC, double* FJAC,
            const int& LJ, int& NITER, int& NF, int& IFAIL, int* IW, const int& LIW, double* W, const int& LW);

}  // namespace kv
