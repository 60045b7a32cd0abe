// The initial working set of the feasible-point search and the point on it:
// the equalities (EQUCON), an artificial vertex on request (FILLUP with its
// steps SIMCON and GENCON), the range-space point of the working set (FINDV)
// and the projection of a point onto it (SHIFTV).
#pragma once

#include "frame/constants.h"

namespace kv {

/// Puts every fixed variable (istate(ngc+j) = 0; unit rows, Q permuted so
/// its first columns are their unit vectors) and then, for i = ngc down to
/// 1, every general equality (istate(i) = 0) independent of the working set
/// (||Z'a|| > 1.51657508881031e-8) into the working set. A dependent one is
/// marked istate(i) = -(2n+i) and must hold at the working set's point
/// within eqtol*(|bl(i)|+1) (|bl(i)| < eqtol with an empty working set).
/// qt: the identity on entry. b(k): right-hand side of working-set entry k.
/// inform: -(number of dependent equalities), or 2n+i+100 for the first
/// inconsistent one (nactiv then left as it was). w: at least 2n reals.
/// nctotl and nai carry no behaviour.
void EQUCON(const int& n, const int& ngc, const double& eqtol, const int& nctotl, int* istate,
            const double* bl, const double* agc, const int& lagc, const int& lngc, double* rt,
            const int& lel, double* qt, const int& lqt, int& nactiv, int* kactiv, const int& nai,
            double* b, int& inform, double* w);

/// Fills the working set from nactiv = nequal up to n constraints: bounds of
/// magnitude below 1000 (the lower one preferred unless ibnd(j) = -1 asks
/// for the upper one; ibnd(j) out -1 lower, +1 upper, 0 none), then general
/// inequalities (istate(i) > 0; the upper side for state 2, else the lower
/// side; istate(i) += 5 marks an added one), each only when independent.
/// w: at least 2n reals. nctotl and nai carry no behaviour.
void FILLUP(const int& nequal, const int& n, const int& ngc, const int& nctotl, int* ibnd,
            int* istate, const double* bl, const double* bu, const double* agc, const int& lagc,
            const int& lngc, double* rt, const int& lel, double* qt, const int& lqt,
            int& nactiv, int* kactiv, const int& nai, double* b, double* w);

/// xw = Y*y with T*y = b: the range-space point where the working-set
/// constraints hold as equations (xw = 0 when nactiv = 0). y: nactiv reals.
/// xw may be the array b (b is read in full before xw is written).
void FINDV(const int& n, const int& nactiv, const double* rt, const int& lel, const double* qt,
           const int& lqt, const double* b, double* y, double* xw);

/// x = xw + Z*Z'x: the orthogonal projection of x onto the set where the
/// working-set constraints hold as equations (only when nactiv < n).
/// d: n reals of work; z: n-nactiv reals of work.
void SHIFTV(const int& n, const int& nactiv, double* x, const double* qt, const int& lqt,
            double* d, const double* xw, double* z);

}  // namespace kv
