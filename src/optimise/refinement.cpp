/*
 * Measures a point against its active constraints, collects the violations into one right-hand
 * side, and corrects them together through FINDV in a single pass that is not checked again.
 */
#include "optimise/refinement.h"

#include <cmath>

#include "optimise/problem_form.h"
#include "optimise/working_set.h"

namespace kv {

void REFCON(const int& n, const int& nactiv, const int& ngc, const int& /*spare1*/,
            const double* rtol, const int* kactiv, const double* agc, const int& lagc,
            const int& /*spare2*/, const double* bl, const double* bu, const int& /*spare3*/,
            const double* rt, const int& spare4, const double* qt, const int& lqt, double* x,
            LOGICAL& refined, double* wres, double* wsol) {
    if (nactiv < 1) {
        refined = KV_FALSE;
        return;
    }
    ColMat<const double> A(agc, lagc);
    bool needed = false;
    for (int j = 1; j <= nactiv; ++j) {
        const int k = kactiv[j - 1];
        double v;
        // Constraint numbers run through lower bounds, upper bounds, general lower and general
        // upper sides, while bl and bu store the general constraints first: with n = 3 and ngc =
        // 2, k = 5 compares x(2) with bu[3].
        if (k <= n)
            v = bl[ngc + k - 1] - x[k - 1];
        else if (k <= 2 * n)
            v = x[k - n - 1] - bu[ngc + k - n - 1];
        else if (k <= 2 * n + ngc)
            v = bl[k - 2 * n - 1] - vec_dot(A.col(k - 2 * n), x, n);
        else
            v = vec_dot(A.col(k - 2 * n - ngc), x, n) - bu[k - 2 * n - ngc - 1];
        wres[j - 1] = v;
        if (std::fabs(v) > rtol[j - 1] / 100.0) needed = true;
    }
    refined = to_logical(needed);
    if (!needed) return;
    // wres goes in as the violations and comes back as the step, so the violations are lost here.
    FINDV(n, nactiv, rt, spare4, qt, lqt, wres, wsol, wres);  // the step Y*s over the violations
    for (int k = 0; k < n; ++k) x[k] += wres[k];
}

}  // namespace kv
