/*
 * Lengthens a trial step geometrically along p until the objective has moved away from f1 by more
 * than a threshold, then follows a decrease until it stops. The last step and value are carried
 * from round to round, so the earlier point can be restored once the value no longer falls.
 */
#include "optimise/significant_change_search.h"

#include <cmath>

namespace kv {

void SIGDIF(int& inform, const int& n, const double& growth, const double& reltol,
            const double& alfmax, OBJFUN objfun, const double* x0, const double& f1,
            const double* p, double& alpha, double* xnew, double& fnew, double* gscr, int& nfun,
            int* iw, const int& liw, double* w, const int& lw) {
    const int mode_in = inform;
    const double threshold = (std::fabs(f1) + 1.0) * reltol;
    bool significant = false;
    double aprev = alpha;
    int mode = mode_in;
    fnew = f1;
    auto evaluate_at = [&](double step) {
        for (int i = 0; i < n; ++i) xnew[i] = x0[i] + step * p[i];
        mode = mode_in;
        objfun(mode, n, xnew, fnew, gscr, iw, liw, w, lw);
    };
    for (;;) {
        // The clamp makes alpha exactly equal to alfmax, which the equality tests below need to
        // end the loop: with growth 2 and alfmax 5, a start at 1 tries 1, 2, 4, 5.
        if (alpha > alfmax) alpha = alfmax;
        const double fprev = fnew;
        evaluate_at(alpha);
        if (mode < 0) {
            inform = mode;
            return;
        }
        ++nfun;
        inform = 0;
        if (std::fabs(fnew - f1) <= threshold && !significant) {
            inform = 1;
            if (alpha == alfmax) return;
        } else {
            if (fnew > f1 && !significant) return;
            if (fprev <= fnew) {
                // The decrease has ended: take the previous step back.
                alpha = aprev;
                if (mode == 2) {
                    evaluate_at(alpha);
                    if (mode < 0) {
                        inform = mode;
                        return;
                    }
                } else {
                    for (int i = 0; i < n; ++i) xnew[i] = x0[i] + alpha * p[i];
                }
                // fprev belongs to aprev, the step just restored.
                fnew = fprev;
                inform = 0;
                return;
            }
            if (alpha == alfmax) return;
            significant = true;
        }
        aprev = alpha;
        alpha = growth * alpha;
    }
}

}  // namespace kv
