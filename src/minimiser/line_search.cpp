#include "minimiser/line_search.h"

#include <algorithm>
#include <utility>

#include "optimise/problem_form.h"
#include "optimise/safeguarded_cubic_step.h"

namespace kv {

void LINDER(const int& N, OBJFUN OBJFUN_, const double& TOLREL, const double& TOLABS, const double& ETA,
            const double&, const double& STEPMAX, const double* P, const double& GTP, double* XCUR, double& FCUR,
            double& STEPLEN, double* GCUR, int& NFEVAL, int& IFLAG, int* IW, const int& LIW, double* W,
            const int& LW) {
    const int n = std::max(N, 0);
    double* trial = W;
    // Two gradient buffers trade places: a trial no worse than the best
    // hands its buffer over instead of being copied.
    double* trial_gradient = W + n;
    double* best_gradient = W + 2 * n;

    // NEWPTC's arguments: the tolerances are passed by reference and not changed.
    double rel = TOLREL, abs = TOLABS, eta = ETA, max_step = STEPMAX;
    double u = STEPLEN, fu = FCUR, gu = GTP, xmin = 0.0, fmin = FCUR;
    double g_best = 0.0, other = 0.0, f_other = 0.0, g_other = 0.0, lower = 0.0, upper = 0.0, f_start = 0.0,
           extrap = 0.0, bound = 0.0, prev = 0.0, step = 0.0, bracketed = 0.0, factor = 0.0, decrease = 0.0,
           slope = 0.0, tol = 0.0;
    int state = 1, code = 0, evaluations = 0, cycles_left = LINDER_MAX_EVALUATIONS;

    for (;;) {
        NEWPTC(rel, abs, eta, max_step, u, fu, gu, xmin, fmin, g_best, other, f_other, g_other, lower, upper, f_start,
               extrap, bound, prev, step, bracketed, factor, decrease, slope, tol, state, code);
        if (--cycles_left < 0) {
            // The verdict of the call after the last evaluation is never used.
            NFEVAL = evaluations;
            if (IFLAG >= 0) IFLAG = 1;
            return;
        }
        if (code != NEWPTC_EVALUATE) break;
        const double at = xmin + u;
        add_multiple(n, at, P, XCUR, trial);
        IFLAG = 2;
        OBJFUN_(IFLAG, N, trial, fu, trial_gradient, IW, LIW, W, LW);
        ++evaluations;
        if (IFLAG < 0) {
            NFEVAL = evaluations;
            return;
        }
        gu = vec_dot(P, trial_gradient, n);
        // A trial no worse than the best becomes the best at the next call.
        if (!(fu > fmin && state == 2)) std::swap(trial_gradient, best_gradient);
    }

    NFEVAL = evaluations;
    if (IFLAG < 0) return;
    if (code != NEWPTC_DONE) {
        IFLAG = 1;
        return;
    }
    STEPLEN = xmin;
    add_multiple(n, xmin, P, XCUR, XCUR);
    std::copy(best_gradient, best_gradient + n, GCUR);
    FCUR = fmin;
    IFLAG = 0;
}

}  // namespace kv
