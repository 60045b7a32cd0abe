// Step searches from function values only: the safeguarded quadratic
// interpolation NEWPTQ, the step search LINDIF that drives it, and the local
// search LCFLOC (first probe LCLOC, probe direction LOCP) that probes the
// null space of the active constraints after convergence. The objective is
// always called with mode 0 (F only); its gradient argument is scratch.
#pragma once

#include "optimise/problem_form.h"

namespace kv {

/// Outcomes of NEWPTQ.
constexpr int NEWPTQ_DONE = 0;         // the step is xbest, its value fbest
constexpr int NEWPTQ_EVALUATE = 1;     // evaluate at start + (xbest + xtry)*p
constexpr int NEWPTQ_BAD_INPUT = 2;    // xtry <= 0, xmax <= 2*tolabs or gtp > 0
constexpr int NEWPTQ_NO_STEP = 3;      // no acceptable step
constexpr int NEWPTQ_BELOW_ALFMIN = 4; // the interval fell below alfmin

/// Outcomes of LINDIF.
constexpr int LINDIF_STEP_TAKEN = 2;
constexpr int LINDIF_NO_STEP = 3;
constexpr int LINDIF_LIMIT = 4;

/// One step of a safeguarded univariate minimisation by quadratic
/// interpolation. Protocol: ientry = 1, xtry the first trial step, ftry the
/// start value; call; while inform = 1 put F at start + (xbest + xtry)*p in
/// ftry and call again; inform 0: the step is xbest with value fbest.
/// tolrel, tolabs: accuracy of the step; eta (0 <= eta < 1): accuracy of the
/// search; alfmin: smallest useful step; xmax: largest step; gtp <= 0 the
/// directional derivative at the start. xbest ... tolx: the search's state
/// (steps relative to the best point except xbest), kept by the caller
/// between calls; ientry: 1 first call, 2..5 set here.
void NEWPTQ(const double& tolrel, const double& tolabs, const double& eta, const double& alfmin,
            const double& xmax, double& xtry, double& ftry, const double& gtp, double& xbest,
            double& fbest, double& xw, double& fw, double& xv, double& fv, double& xa,
            double& fa, double& xb, double& oldf, double& xb1, double& scxbnd, double& dlast,
            double& xstep, double& brakt, double& rfac, double& rmu, double& reta, double& tolx,
            int& ientry, int& inform);

/// Step search along p from x (value f) by NEWPTQ with xmax = alfmax, first
/// trial alpha. Trial points go to w(1..n), the scratch gradient to
/// w(n+1..2n). nfun: evaluations made before (in); nfls: evaluations made
/// here. ifls: 2 step taken (x, f, alpha updated); 3 no acceptable step (x,
/// f unchanged); 4 nfun + nfls passed maxit (after that evaluation); -2 the
/// user-abort flag (COMMAND_STATE.ABORT_FLAG, read after every evaluation)
/// was set and is cleared; other negative values the objective's stop code.
/// spare is not used.
void LINDIF(const int& maxit, const int& nfun, const int& n, OBJFUN objfun, const double& tolrel,
            const double& tolabs, const double& eta, const double& alfmin,
            const double& alfmax, const double* p, const double& gtp, double* x, double& f,
            double& alpha, double* spare, int& nfls, int& ifls, int* iw, const int& liw,
            double* w, const int& lw);

/// Probe direction of the local search over the null-space columns z(k) =
/// column n+1-k of qt, k = 1..nz: sign 0 the sum z(1) + ... + z(nz); sign 1
/// z(1) - z(2) + z(3) - ..., without z(nz) when nz is odd. pnorm: its
/// Euclidean norm + 2.3e-16.
void LOCP(const int& n, const int& nactiv, const double* qt, const int& lqt, const int& sign,
          double* probe, double& pnorm);

/// First probe of the local search from x (value f): SIGDIF along the sign-0
/// probe (reversed when blocked or, with a one-dimensional null space, when
/// it finds nothing lower). Out: x0, f1 the chosen point; with nz > 1 rsave
/// the inactive residuals at x0, the sign-1 probe and pnorm, inform
/// SIGDIF's outcome (0 or 1); with nz = 1 inform 1 (f1 < f), 0 (a change,
/// upward both ways) or 2 (no change). jadd, alfmax, rate: the last GETCON
/// (signed, tolerance 1.51657508881031e-8, largest multiple stepmx/pnorm;
/// its ratios in w(1..)); alpha the last SIGDIF step. Negative inform: the
/// objective's stop code. res: inactive residuals at x. spare not used.
void LCLOC(int& inform, const int& n, const int& nactiv, const int& ngc, const int& lngc,
           const int& nai, const double* agc, const int& lagc, const int* kactiv, OBJFUN objfun,
           const double& stepmx, const double* rtol, const double* qt, const int& lqt,
           const double* x, const double& f, double* spare, const double* res, int& nfun,
           double* x0, double& f1, double* gscr, double* rsave, double* probe, double& pnorm,
           int& jadd, double& alpha, double& alfmax, double* rate, int* iw, const int& liw,
           double* w, const int& lw);

/// The local search after convergence: LCLOC, then (nz > 1) two passes of a
/// probe and a step search, the first along the sign-1 probe, the second
/// along x - x0. inform: 0 no lower point; 1 a lower point (x, f, res
/// updated: res the inactive residuals at the start of the last step
/// search); 2 every probe blocked or without significant change; negative
/// the objective's stop code. jadd, alpha, alfmax, rate: the last constraint
/// test and step (alpha 0 when the last step search took no step), for the
/// caller's addition of a constraint the step reached. nfun counts up.
/// w: probe at 3n+2m+1, x0 at 4n+2m+1, scratch gradient at 5n+2m+1, rsave
/// at 6n+2m+1 (nai), SIGDIF's trial point at 6n+2m+nai+1 (m = ngc); GETCON
/// ratios and LINDIF trial points at the front.
void LCFLOC(const int& n, const int& nactiv, const int& ngc, const int& lngc, const int& nai,
            const double* agc, const int& lagc, const int* kactiv, OBJFUN objfun,
            const double& stepmx, const double& fest, const double* rtol, const double* qt,
            const int& lqt, double* x, double& f, double* res, int& nfun, int& jadd,
            double& alpha, double& alfmax, double* rate, int& inform, int* iw, const int& liw,
            double* w, const int& lw);

}  // namespace kv
