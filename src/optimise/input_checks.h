// Input checks of the optimisation library: sizes, workspace lengths,
// option codes, constraint states and bounds, made before a solver touches
// its problem. Failures give ifail = 1 and (mostly) a dump on the results
// unit (SHARED_UNITS.RESULTS_UNIT); a caller returns at once when ifail is not 0.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Checks sizes and options, the states of the general constraints, fills
/// the variable bounds by ibound (ZARN_SETBND) and checks all bounds.
/// n >= 1, ngc >= 0, iac 0..4, ibound 0..3, liw >= liwmin, lw >= lwmin,
/// lcon >= 2(n+ngc), lagc >= 1 (>= n when ngc > 0), lngc >= max(ngc,1),
/// lqt >= n, lel >= n(n+1)/2, maxit >= 1, lb >= n+ngc; istate(1..ngc) in
/// 0..3; bu >= bl for each variable; bl(i) == bu(i) exactly for state 0,
/// bl(i) <= bu(i) for state 3. bl, bu: variable entries ngc+1..ngc+n are
/// overwritten when ibound > 0 (also before a bound failure).
/// Writes " Fails CHLPIN" / "Fails in CHKBND" dumps on the results unit.
void CHLPIN(const int& n, const int& ngc, const int& iac, const int& ibound, const int& liwmin,
            const int& lwmin, const int& liw, const int& lw, const int& lcon, const int& lagc,
            const int& lngc, const int& lqt, const int& lel, const int& maxit, double* bl,
            double* bu, const int& lb, const int* istate, int& ifail);

/// The bound check inside CHLPIN (variables, then general constraints by
/// state); ifail 1 on the first failure, with its dump; 0 otherwise.
void CHKBND(const int& n, const int& ngc, const double* bl, const double* bu, const int& lb,
            const int* istate, const int& lngc, int& ifail);

/// Fills the variable bounds blv(1..n), buv(1..n) by the bound option:
/// 1 (and above 3) all in [-1e6, 1e6]; 2 all in [0, 1e6]; 3 all take the
/// bounds of variable 1. ibound > 0 also sets bigbnd = 1e6; 0 changes nothing.
void ZARN_SETBND(const int& n, const int& ibound, double& bigbnd, double* blv, double* buv);

/// CHLPIN behind the tolerance checks of the quasi-Newton minimisers. Always
/// sets rteps, epsr4, epsr3, alpha = 1 and bigbnd = 1e6 first; replaces an
/// xtol of magnitude below 2.3e-16 by 1.51657508881031e-07; rejects without
/// a message xtol < 0, eta >= 1, eta < 0, xtol > stepmx; then runs CHLPIN.
void CHLCIN(const int& n, const int& ngc, const int& iac, const int& ibound, const int& liwmin,
            const int& lwmin, const int& liw, const int& lw, const int& lcon, const int& lagc,
            const int& lngc, const int& lqt, const int& lel, const int& maxit, double* bl,
            double* bu, const int& lb, const int* istate, const double& eta,
            const double& stepmx, double& xtol, const double& spare, double& rteps,
            double& epsr4, double& epsr3, double& alpha, double& bigbnd, int& ifail);

}  // namespace kv
