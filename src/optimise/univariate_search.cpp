#include "optimise/univariate_search.h"

#include <cmath>

#include "optimise/problem_form.h"
#include "optimise/safeguarded_cubic_step.h"

namespace kv {

void UNIGRD(UNIFUN FN, double& RELTOL, double& ABSTOL, double& A, double& B, double& X, double& F,
            double& G, int& NEVAL, int& IFAIL) {
    if (std::fabs(RELTOL) < OPT_EPS) RELTOL = OPT_RTEPS;
    if (std::fabs(ABSTOL) < OPT_EPS) ABSTOL = OPT_RTEPS;
    NEVAL = 0;
    IFAIL = UNIGRD_NARROW_INTERVAL;
    if (!(A + ABSTOL < B)) return;

    // The midpoint and the bracket around it, measured from it.
    const double h = (B - A) * 0.5;
    X = A + h;
    FN(X, F, G);
    double lower = 0.0, upper = 0.0, first = 0.0, bracketed = 0.0, extrap = 0.0;
    if (G > 0.0) {
        lower = -h;
        first = -h * 0.5;
        bracketed = 1.0;
    } else {
        upper = h + std::fabs(B) * RELTOL + ABSTOL;
        first = h * 0.5;
        bracketed = -1.0;
        extrap = upper;
    }
    double ft = 0.0, gt = 0.0;
    FN(X + first, ft, gt);
    NEVAL = 2;

    // The step finder entered with its bracket set (state 2). Positions are
    // absolute (the search starts at 0), so its largest step is B; the
    // start value lies ABSTOL above the midpoint's so that a best point at
    // the midpoint passes the decrease test.
    double rel = RELTOL, abs = ABSTOL, eta = 0.0, max_step = B, trial = first, step = first;
    double best = X, fb = F, gb = G, other = 0.0, fo = F, go = G, f_start = F + ABSTOL;
    double bound_left = h, prev_step = h, backtrack = 0.0, decrease = 0.0, slope_test = 0.0;
    double tol = std::fabs(X) * RELTOL + ABSTOL;
    int state = 2, outcome = NEWPTC_EVALUATE;
    for (;;) {
        NEWPTC(rel, abs, eta, max_step, trial, ft, gt, best, fb, gb, other, fo, go, lower, upper,
               f_start, extrap, bound_left, prev_step, step, bracketed, backtrack, decrease,
               slope_test, tol, state, outcome);
        if (outcome != NEWPTC_EVALUATE) break;
        FN(best + trial, ft, gt);
        ++NEVAL;
    }
    X = best;
    F = fb;
    G = gb;
    if (outcome != NEWPTC_DONE) {
        IFAIL = UNIGRD_SEARCH_FAILED;
        return;
    }
    A = X + lower;
    B = X + upper;
    IFAIL = UNIGRD_SUCCESS;
}

}  // namespace kv
