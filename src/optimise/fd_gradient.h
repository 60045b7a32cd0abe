// The projected gradient Z'g and the Lagrange multipliers of the active
// constraints from differences of objective values along the columns of the
// orthogonal factor (finite-difference counterparts of projected_gradient.h).
//
// The step along a column c of Q is hstep = sum c(i)^2 * fdint(i): a
// variable's own interval for a coordinate direction, a weighted mean of the
// intervals otherwise. Every objective call passes mode 0 (F only) with the
// trial point in w(1..n) and the scratch gradient w(n+1..2n), then iw, liw,
// w, lw whole; a negative mode on return stops the routine at once.
#pragma once

#include "optimise/problem_form.h"

namespace kv {

/// Difference modes of APPZTG.
constexpr int FD_FORWARD = 0;        // forward; central when at rounding level
constexpr int FD_CENTRAL = 1;        // a forward pass, then central
constexpr int FD_STORED_CENTRAL = 2; // central from the stored forward values
constexpr int FD_LAST_COLUMN = 3;    // forward (or central) for ztg(nz) only

/// ztg(k), k = 1..nz (column n+1-k of qt), by differences at x (value f).
/// idiff in: a mode above; out: 0 forward quotients kept, 1 central formed.
/// Forward quotients give way to central ones when the largest rounding
/// estimate 2.3e-16*(hstep*3*(2|f|+1) + 1), over the largest quotient,
/// exceeds 0.1. fstore(k): the forward values (kept for mode 2). nfun counts
/// the evaluations; mode: the objective's last mode (unchanged when none).
void APPZTG(int& idiff, const int& n, const int& nz, OBJFUN objfun, const double* fdint,
            const double* qt, const int& lqt, const double* x, const double& f, double* fstore,
            int& nfun, double* ztg, int& mode, int* iw, const int& liw, double* w,
            const int& lw);

/// Keeps ztg and ztgnm up to date for an event of the active set (nactiv
/// the count after it). job 3: a constraint was added; ztg rotated by cs,
/// sn, no evaluation. job 2: a constraint was deleted; ztg(nz) differenced
/// (idiff set to 3 first). Other jobs: all components differenced in mode
/// idiff. Out: job is the objective's last mode (negative: stopped, ztgnm
/// unchanged); ztgnm the norm of ztg(1..nz).
void GTAZTG(int& job, const int& n, const int& nactiv, int& idiff, OBJFUN objfun,
            const double* fdint, const double* x, const double& f, double* fstore, int& nfun,
            const double* qt, const int& lqt, const double* cs, const double* sn, double* ztg,
            double& ztgnm, int* iw, const int& liw, double* w, const int& lw);

/// y(j) = forward-difference derivative along column j of qt, j = 1..nactiv.
/// nfun is raised by nactiv when the pass completes (nothing when stopped).
void APPQ1G(const int& n, const int& nactiv, const double& f, const double* fdint,
            const double* qt, const int& lqt, OBJFUN objfun, const double* x, int& nfun,
            double* y, int& mode, int* iw, const int& liw, double* w, const int& lw);

/// Multipliers clamda(1..nactiv) from T'*clamda = Y'g, Y'g by APPQ1G into
/// w(2n+1..2n+nactiv); rt the packed triangular factor (lel its declared
/// size). Nothing happens when nactiv = 0; clamda untouched when stopped.
void APPLGM(const int& n, const int& nactiv, const double& f, const double* fdint,
            const double* qt, const int& lqt, const double* rt, const int& lel, OBJFUN objfun,
            const double* x, int& nfun, double* clamda, int& mode, int* iw, const int& liw,
            double* w, const int& lw);

/// Checks that every interval changes its variable (x(i) + fdint(i) > x(i),
/// in order, stopping at the first failure: inform 1) and returns the
/// smallest interval in hmin (1e6 when none is smaller); inform 0 when all pass.
void CHKDEL(const int& n, const double* x, const double* fdint, double& hmin, int& inform);

}  // namespace kv
