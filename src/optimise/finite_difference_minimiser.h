// The finite-difference quasi-Newton minimiser: minimises a smooth function
// under bounds and linear constraints from function values only, sharing
// the problem form, the input checks, the feasible-point search, the
// active-set factorisation, the search direction and the monitor gate with
// the analytic-gradient minimiser (quasi_newton.h).
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Minimises F(x) (problem form of optimise/problem_form.h), F from objfun
/// (always called with mode 0; its gradient argument is scratch; it may be
/// handed w(1..n) as x and must not write into w).
/// n >= 1, ngc >= 0; lngc >= max(ngc,1), lcon >= 2(n+ngc), lb >= n+ngc,
/// lel >= n(n+1)/2, lqt >= n, lhl >= n(n-1)/2 and not 0: declared sizes.
/// ibound 0..3: bound option of the input check; iac 0..4: start option of
/// the feasible-point search (4 warm start from nactiv, kactiv, qt, rt).
/// locsch: run the local search after convergence. monnul: handed to the
/// feasible-point search, never called. monit: called through the monitor
/// gate (style 3) once per counted iteration, during each multiplier test
/// and at the end; msglvl/1000 its mode, msglvl mod 1000 its frequency;
/// nout handed to it. maxit >= 1: most objective evaluations; 0 <= eta < 1
/// step-search accuracy; xtol >= 0 (below 2.3e-16 in magnitude it comes
/// back as 1.51657508881031e-7) <= stepmx, the largest step; fdint(1..n):
/// differencing intervals, each must change its variable; fest: estimate of
/// the minimum (first trial steps).
/// Out: x, f, ztgnm, ztg, nactiv, kactiv, alamin (1e6 until the first
/// multiplier test), clamda (finite-difference multipliers of
/// kactiv(1..nactiv), unscaled on a normal exit), res (all residuals by
/// constraint number on a normal exit, else the working residuals), rt, qt,
/// hl, hd. agc, bl, bu come back in the caller's scaling.
/// inform: 0 converged; 1 input rejected or an interval does not change its
/// variable (f not written); 2 more than maxit evaluations; 3 no progress in
/// 2n steps; 4 and the other codes of the feasible-point search (f not
/// written); 6 the step search failed with central differences; 7 the local
/// search changed nothing significantly; 8 the factor update failed; -2
/// user abort (COMMAND_STATE.ABORT_FLAG read once per counted iteration and
/// in the step search, cleared); other negative values the objective's stop
/// code. After 2 and negative codes x and f are those at the start of the
/// last counted iteration.
/// iw >= 2n+ngc+160, w >= 25n+9ngc+1 (layout in the source).
void LCQDF(const int& n, const int& ngc, const int& lngc, const int& lcon, double* agc,
           const int& lagc, const int& ibound, double* bl, double* bu, const int& lb,
           const int* istate, const int& iac, OBJFUN objfun, const LOGICAL& locsch,
           MONFUN monnul, MONFUN monit, const int& msglvl, const int& nout, const int& maxit,
           const double& eta, double& xtol, const double& stepmx, const double* fdint,
           const double& fest, double* x, double& f, double& ztgnm, int& nactiv, double& alamin,
           double* res, double* ztg, double* clamda, int* kactiv, double* rt, const int& lel,
           double* qt, const int& lqt, double* hl, const int& lhl, double* hd, int& inform,
           int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
