/*
 * Decides whether an active inequality with a near-zero multiplier can be released, and if so
 * releases it and tries a step. The test moves x slightly off the suspect constraints and judges
 * the multipliers of the resulting gradient change. A release first updates the factors, the
 * constraint list and the projected gradient, and only then reads the freed column of Q as the
 * direction; GETCON bounds the step and SIGDIF searches along it. All stages share w, each at its
 * own offsets, and objfun receives it as well.
 */
#include "optimise/zero_multipliers.h"

#include <cmath>

#include "optimise/active_set_factor.h"
#include "optimise/hessian_factor.h"
#include "optimise/projected_gradient.h"
#include "optimise/search_direction.h"
#include "optimise/significant_change_search.h"

namespace kv {

namespace {

/// Length of the first trial step along the freed direction.
constexpr double FIRST_STEP_LENGTH = 6.134284127496963e-6;
/// Relative size of a significant change of the objective.
constexpr double SIGNIFICANT_CHANGE = 2.3e-14;
/// Growth of the trial step while the objective does not change.
constexpr double STEP_GROWTH = 2.0;
/// Start of the searches for the smallest multiplier.
constexpr double MULTIPLIER_START = 100000.0;

// PERTML: the perturbation test. Returns 0 or 2 (nothing to release), 1
// (release row jdel) or the negative stop code of objfun.
int perturbation_test(int n, int nactiv, int nequal, double tolm, OBJFUN objfun,
                      const double* clamda, const double* rt, int lel, const double* qt, int lqt,
                      const double* x, const double* g, int& jdel, int* iw, int liw, double* w,
                      int lw) {
    VecRef<double> W(w);
    VecRef<const double> T(rt), L(clamda);
    ColMat<const double> Q(qt, lqt);

    if (nequal >= nactiv) return 0;
    double smallest = MULTIPLIER_START;
    for (int i = nequal + 1; i <= nactiv; ++i)
        if (L(i) < smallest) smallest = L(i);
    if (!(smallest <= tolm)) return 0;

    // These marks are read again after the objfun and LAGMUL calls, so w(1..nactiv) must survive
    // both.
    for (int i = 1; i <= nactiv; ++i) W(i) = (i > nequal && L(i) <= tolm) ? 1.0 : 0.0;

    // T*y = marks (forward), then Y*y.
    double* y = W.at(n + 1);
    double* yy = W.at(2 * n + 1);
    // The active normals are T*Y', so moving along Y*y changes each marked row by one unit and
    // leaves the other active rows where they are.
    for (int j = 1; j <= nactiv; ++j) {
        double s = W(j);
        for (int k = 1; k < j; ++k) s -= T(packed_lower(j, k)) * y[k - 1];
        y[j - 1] = s / T(packed_lower(j, j));
    }
    for (int i = 0; i < n; ++i) yy[i] = 0.0;
    for (int j = 1; j <= nactiv; ++j) {
        const double* q = Q.col(j);
        for (int i = 0; i < n; ++i) yy[i] += q[i] * y[j - 1];
    }

    // Perturbed point into n+1.., its gradient into 2n+1...
    for (int i = 0; i < n; ++i) y[i] = x[i] + tolm * yy[i];
    int mode = 2;
    double fpert = 0.0;
    objfun(mode, n, y, fpert, yy, iw, liw, w, lw);
    if (mode < 0) return mode;

    for (int i = 0; i < n; ++i) yy[i] -= g[i];
    double* mu = W.at(3 * n + 1);
    LAGMUL(n, nactiv, rt, lel, yy, qt, lqt, mu, y);

    double mumin = MULTIPLIER_START;
    jdel = 0;
    for (int i = 1; i <= nactiv; ++i) {
        if (W(i) == 1.0 && mu[i - 1] < mumin) {
            mumin = mu[i - 1];
            jdel = i;
        }
    }
    // With tolm = 1e-4 the limit is 1e-8: a smallest mu of 2e-8 gives 0, -5e-9 gives 2 and -1e-8
    // gives 1. In the last case jdel is set, since some mu fell below the start value.
    const double tol2 = tolm * tolm;
    if (mumin > tol2) return 0;
    if (mumin > -tol2) return 2;
    return 1;
}

}  // namespace

void ZMULQ(const int& n, int& nactiv, const int& nequal, const int& ngc, const int& nai,
           const int& spare1, double* rtol, const double& tolm, const double& stepmx,
           OBJFUN objfun, const double* clamda, const double* agc, const int& lagc, double* rt,
           const int& lel, double* qt, const int& lqt, int* kactiv, double* hl, const int& lhl,
           double* hd, double* ztg, double& ztgnm, double* r, int& nfun, double& f,
           double& cbound, double& cond, double* x, double* g, int& jblk, double& step,
           double& alfmax, double* rate, int& inform, int* iw, const int& liw, double* w,
           const int& lw) {
    int jdel = 0;
    const int test = perturbation_test(n, nactiv, nequal, tolm, objfun, clamda, rt, lel, qt, lqt,
                                       x, g, jdel, iw, liw, w, lw);
    if (test != 1) {
        inform = test;
        return;
    }

    // Release row jdel.
    DELCON(n, nactiv, jdel, rt, lel, qt, lqt);
    int ninact = nai - nactiv;
    int nz = n - nactiv;
    DELPRM(nactiv, ninact, nz, nai, jdel, kactiv, rtol, r);
    GETZTG(2, n, nactiv, qt, lqt, g, w, w, ztg, ztgnm);
    int job = 2;
    GTPHQ(job, n, nactiv, KV_FALSE, 0.0, w, w, w, w, w, hl, lhl, hd, cbound, cond, w, 2 * n);
    // Stands unless the step is blocked at once or lowers f; the constraint stays released either
    // way.
    inform = 2;

    // ZMULPQ: the column that the release added to the null space.
    ColMat<const double> Q(qt, lqt);
    double* xtrial = w + 2 * ngc + 2 * n;
    double* gtrial = w + 2 * ngc + 3 * n;
    double* p = w + 2 * ngc + 4 * n;
    const double* q = Q.col(nactiv + 1);
    for (int i = 0; i < n; ++i) p[i] = q[i];
    // The added constant keeps the divisions by pnorm below defined.
    const double pnorm = vec_norm(p, n) + OPT_EPS;
    // The released constraint is now last in kactiv. Constraints read normal'x >= bound, so p must
    // not have a negative product with its normal.
    if (normal_dot(kactiv[nai - 1], n, ngc, agc, lagc, p) < 0.0)
        for (int i = 0; i < n; ++i) p[i] = -p[i];

    // ZMULST: the step.
    alfmax = pnorm;
    GETCON(n, nactiv, ngc, nai, rtol, OPT_RTEPS, stepmx / pnorm, kactiv, agc, lagc, spare1, p, r,
           jblk, alfmax, KV_TRUE, rate, w);
    if (alfmax == 0.0) {
        step = 0.0;
        inform = 1;
        return;
    }
    // Steps are multiples of p, so the length is divided by its norm.
    step = FIRST_STEP_LENGTH / pnorm;
    int outcome = 2;
    double ftrial = f;
    SIGDIF(outcome, n, STEP_GROWTH, SIGNIFICANT_CHANGE, alfmax, objfun, x, f, p, step, xtrial,
           ftrial, gtrial, nfun, iw, liw, w, lw);
    // SIGDIF also returns 0 for a significant increase, so the decrease is checked here. Its mode
    // 2 ensures that gtrial belongs to xtrial even after a step back. In the other cases x, f and
    // g keep their values.
    if (outcome == 0 && ftrial < f) {
        f = ftrial;
        for (int i = 0; i < n; ++i) {
            x[i] = xtrial[i];
            g[i] = gtrial[i];
        }
        inform = 1;
    }
}

}  // namespace kv
