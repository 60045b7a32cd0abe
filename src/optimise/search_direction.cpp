/*
 * Computes a quasi-Newton direction in the null space of the active constraints and finds how far
 * it can be followed. PQCON solves for the direction and its length, then GETCON tests the
 * inactive constraints for the first one that blocks. Steps are multiples of p, and a blocking
 * constraint is reported as a position counted after the active ones in kactiv.
 */
#include "optimise/search_direction.h"

#include <cmath>

#include "optimise/problem_form.h"

namespace kv {

void GETCON(const int& n, const int& nactiv, const int& ngc, const int& nai, const double* rtol,
            const double& tol, const double& amax, const int* kactiv, const double* agc,
            const int& lagc, const int& /*spare*/, const double* p, const double* r, int& jblk,
            double& alfmax, const LOGICAL& signed_test, double* rate, double* ratio) {
    const int ninact = nai - nactiv;
    if (ninact <= 0) {
        jblk = 0;
        alfmax = amax;
        return;
    }
    const bool sgn = is_true(signed_test);
    // alfmax carries the length of p in and the step out, so it must be read before it is
    // overwritten.
    const double pnorm = alfmax;
    double smallest = 1.0;
    int jsmall = 0;
    for (int j = 1; j <= ninact; ++j) {
        const int i = kactiv[nactiv + j - 1];
        // Both sides of a general constraint share its product a'p, so the
        // rate of the second side is the exact negation of the first one's.
        const double rt = normal_dot(i, n, ngc, agc, lagc, p);
        rate[j - 1] = rt;
        const double res = r[j - 1];
        const double t = rtol[nactiv + j - 1];
        const bool far = sgn ? (res >= t) : (std::fabs(res) >= t);
        if (far) {
            // Comparing products avoids dividing by a tiny rate. With amax = 5, res = 3 and rt =
            // -2 the ratio is 1.5; -1 marks a constraint out of reach.
            ratio[j - 1] = (amax * std::fabs(rt) > std::fabs(res)) ? -res / rt : -1.0;
        } else {
            ratio[j - 1] = -1.0;
            const double nr = rt / pnorm;
            if (nr < smallest) {
                smallest = nr;
                jsmall = j;
            }
        }
    }
    // A constraint already near its boundary, or violated under the signed test, blocks at step 0
    // if p reduces its residual fast enough; the steepest one wins.
    if (smallest < -0.01 * tol) {
        jblk = jsmall;
        alfmax = 0.0;
        return;
    }
    jblk = 0;
    int nviol = 0;
    bool have = false;
    for (int j = 1; j <= ninact; ++j) {
        if (!(ratio[j - 1] > 0.0)) continue;
        if (r[j - 1] <= -rtol[nactiv + j - 1]) {
            ++nviol;
        } else if (!have || ratio[j - 1] < alfmax) {
            have = true;
            jblk = j;
            alfmax = ratio[j - 1];
        }
    }
    if (!have) {
        jblk = 0;
        alfmax = amax;
    }
    // Violated constraints may be crossed up to the nearest satisfied one, and the farthest such
    // crossing is taken: violated ratios 0.5 and 0.8 with a satisfied 1.2 give 0.8. With positive
    // tolerances the signed test leaves nothing for this pass.
    if (nviol > 0) {
        int jwin = 0;
        double best = 0.0;
        for (int j = 1; j <= ninact; ++j) {
            const double q = ratio[j - 1];
            if (r[j - 1] <= -rtol[nactiv + j - 1] && q >= 0.0 && q <= alfmax) {
                if (jwin == 0 || q >= best) {
                    jwin = j;
                    best = q;
                }
            }
        }
        if (jwin != 0) {
            jblk = jwin;
            alfmax = best;
        }
    }
}

void PQCON(const int& n, const int& ngc, const int& spare, const int& nai, const int& nactiv,
           LOGICAL& chk, const double& stepmx, const double* agc, const int& lagc,
           const int* kactiv, const double* hl, const int& /*lhl*/, const double* hd,
           const double* qt, const int& lqt, const double* ztg, const double* rtol,
           const double* r, const double& fcur, double& fold, double* p, double& pnorm,
           double* pz, int& jblk, double& alfmax, double* rate, double* ratio) {
    const int nz = n - nactiv;
    ColMat<const double> Q(qt, lqt);

    // The null-space step: L*D*L' v = -ztg.
    LDLTSL(nz, nz, hl, hd, ztg, pz);
    NEGVEC(nz, pz);

    // The negative stride pairs pz(1) with column n of Q, pz(2) with column n-1, and so on.
    columns_combination(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), pz, false, p);
    pnorm = vec_norm(p, n) + OPT_EPS;

    // A one-time check: p is reversed if it would clearly reduce the residual of the last
    // constraint listed in kactiv.
    if (is_true(chk)) {
        chk = KV_FALSE;
        const int i = kactiv[nai - 1];
        const double rt = normal_dot(i, n, ngc, agc, lagc, p);
        if (rt < -1.51657508881031e-10 * pnorm)
            for (int k = 0; k < n; ++k) p[k] = -p[k];
    }
    fold = fcur;
    alfmax = pnorm;
    // Turns the largest length into a multiple of p: stepmx = 10 and pnorm = 4 give 2.5.
    const double amax = stepmx / pnorm;
    GETCON(n, nactiv, ngc, nai, rtol, OPT_RTEPS, amax, kactiv, agc, lagc, spare, p, r, jblk,
           alfmax, KV_TRUE, rate, ratio);
}

}  // namespace kv
