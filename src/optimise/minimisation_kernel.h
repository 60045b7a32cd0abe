// One iteration of the library's active-set method for a linear function
// g'x under bounds and general linear constraints (the kernel of the
// feasible-point search and of the linear-programming kernel).
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// One active-set iteration on g'x. The caller keeps every counter and array
/// between calls and calls again until done is true or inform is not 0:
/// inform 0 + done converged (projected gradient small, no freeable
/// multiplier <= -tol); 2 + done iter had reached maxit; 3 + done previous
/// step zero and nstall >= 2n; 5 + done the direction re-enters a freed
/// constraint; 6 (done false) feasible and nothing bounds the step (a step
/// of 1/(epsmch*pnorm) multiples of p was taken).
/// Before the first call: zstep false, iter 0, nfun 0, mcount = msgfrq.
/// rtol, kactiv, r, qt, rt, clamda: the list, residuals, factorisation and
/// multipliers of active_set_factor.h (nequal leading entries never freed).
/// feas: the point violates no inactive constraint (else g is the
/// pseudo-gradient of the feasible-point search). jw1, jw2: first indices
/// in w of two work blocks of at least nai entries each. tol: multiplier,
/// convergence and rate tolerance. The monitor is called (style 2) when
/// monmode and msgfrq are not 0 (every msgfrq-th iteration, and again
/// during the multiplier test of a reported iteration).
/// nctotl, lcon, lngc1, istate, scale, lmonbf are only handed to the monitor.
void MINLOF(const int& n, const int& ngc, const int& nctotl, const int& lcon, const int& nai,
            double* rtol, const double* agc, const int& lagc, const int& lngc1, const int* istate,
            const int& msgfrq, const int& monmode, const int& nout, const int* monbuf,
            const int& lmonbf, MONFUN monit, const int& jw1, const int& jw2, const int& maxit,
            const double& epsmch, const double& tol, double& fobj, double* x, double& ztgnm,
            const LOGICAL& feas, const int& ninf, LOGICAL& mulval, double& alamin,
            double& alamax, int& jdel, int& nfun, int& iter, int& mcount, int& nactiv,
            const int& nequal, int& ninact, int& nz, const double* g, double* ztg, double* p,
            double* clamda, double* r, const double* scale, double* qt, const int& lqt,
            double* rt, const int& lel, int* kactiv, LOGICAL& zstep, int& nstall, LOGICAL& done,
            int& inform, int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
