/*
 * Estimates derivatives of the objective along the columns of an orthogonal factor by evaluating
 * it at shifted points. GTAZTG either has the projected gradient rotated or lets APPZTG difference
 * it along the trailing columns; APPLGM lets APPQ1G difference the leading columns and then solves
 * a triangular system for the multipliers. All evaluations share the first 2n reals of w as
 * scratch, so nothing that must survive an evaluation may be kept there.
 */
#include "optimise/fd_gradient.h"

#include <algorithm>
#include <cmath>

#include "optimise/projected_gradient.h"

namespace kv {

namespace {

/// Largest ratio of rounding estimate to quotient that keeps forward quotients.
constexpr double FORWARD_ACCEPT_RATIO = 0.1;
/// Starting value of the smallest interval.
constexpr double HMIN_START = 1e6;

// hstep = sum c(i)^2 * fdint(i) for the column c.
double column_step(int n, const double* c, const double* fdint) {
    // For c = (0.6, 0.8) and intervals (1e-8, 2e-8) the step is 0.36e-8 + 1.28e-8 = 1.64e-8.
    double h = 0.0;
    for (int i = 0; i < n; ++i) h += c[i] * c[i] * fdint[i];
    return h;
}

// F at x + h*c, the trial point in w(1..n); mode as the objective left it.
double value_along(int n, OBJFUN objfun, const double* x, double h, const double* c, int& mode,
                   int* iw, int liw, double* w, int lw) {
    for (int i = 0; i < n; ++i) w[i] = x[i] + h * c[i];
    double value = 0.0;
    mode = 0;
    objfun(mode, n, w, value, w + n, iw, liw, w, lw);
    return value;
}

}  // namespace

void APPZTG(int& idiff, const int& n, const int& nz, OBJFUN objfun, const double* fdint,
            const double* qt, const int& lqt, const double* x, const double& f, double* fstore,
            int& nfun, double* ztg, int& mode, int* iw, const int& liw, double* w,
            const int& lw) {
    ColMat<const double> Q(qt, lqt);
    int kfirst = 1;
    if (idiff != FD_STORED_CENTRAL) {
        // Component nz belongs to column n+1-nz, so n = 5 and nz = 3 give column 3. In this mode
        // the lower components of ztg and fstore keep their entry values.
        kfirst = idiff == FD_LAST_COLUMN ? nz : 1;
        const double scale_j = 3.0 * (2.0 * std::fabs(f) + 1.0);
        double emax = 0.0, qmax = 0.0;
        for (int k = std::max(kfirst, 1); k <= nz; ++k) {
            const double* z = Q.col(n + 1 - k);
            const double h = column_step(n, z, fdint);
            // With f = 2 the factor scale_j is 15, so for h = 1e-8 the added 1 dominates and the
            // estimate stays near OPT_EPS.
            emax = std::max(emax, OPT_EPS * (h * scale_j + 1.0));
            const double value = value_along(n, objfun, x, h, z, mode, iw, liw, w, lw);
            if (mode < 0) return;
            ++nfun;
            fstore[k - 1] = value;
            ztg[k - 1] = (value - f) / h;
            qmax = std::max(qmax, std::fabs(ztg[k - 1]));
        }
        // A caller asking for central differences skips this test and goes on to the backward
        // evaluations.
        if (idiff != FD_CENTRAL) {
            // No column differenced (nz < 1): nothing to switch.
            const double ratio = qmax >= emax ? (qmax > 0.0 ? emax / qmax : 0.0) : 1.0;
            if (ratio <= FORWARD_ACCEPT_RATIO) {
                idiff = FD_FORWARD;
                return;
            }
        }
    }
    for (int k = std::max(kfirst, 1); k <= nz; ++k) {
        const double* z = Q.col(n + 1 - k);
        const double h = column_step(n, z, fdint);
        const double value = value_along(n, objfun, x, -h, z, mode, iw, liw, w, lw);
        if (mode < 0) return;
        ++nfun;
        // The forward value is reused, so a central quotient costs one more evaluation. For F =
        // x*x at 1 with h = 0.1 it is (1.21 - 0.81)/0.2 = 2, where the forward quotient is 2.1.
        ztg[k - 1] = (fstore[k - 1] - value) / (2.0 * h);
    }
    idiff = FD_CENTRAL;
}

void GTAZTG(int& job, const int& n, const int& nactiv, int& idiff, OBJFUN objfun,
            const double* fdint, const double* x, const double& f, double* fstore, int& nfun,
            const double* qt, const int& lqt, const double* cs, const double* sn, double* ztg,
            double& ztgnm, int* iw, const int& liw, double* w, const int& lw) {
    if (job == 3) {
        GETZTG(3, n, nactiv, qt, lqt, nullptr, cs, sn, ztg, ztgnm);
        return;
    }
    const int nz = n - nactiv;
    if (job == 2) idiff = FD_LAST_COLUMN;
    // job doubles as the mode argument, so its request value is lost once an evaluation runs. With
    // nz = 0 it stays as it was and the norm is taken over no components.
    APPZTG(idiff, n, nz, objfun, fdint, qt, lqt, x, f, fstore, nfun, ztg, job, iw, liw, w, lw);
    if (job >= 0) ztgnm = vec_norm(ztg, nz);
}

void APPQ1G(const int& n, const int& nactiv, const double& f, const double* fdint,
            const double* qt, const int& lqt, OBJFUN objfun, const double* x, int& nfun,
            double* y, int& mode, int* iw, const int& liw, double* w, const int& lw) {
    ColMat<const double> Q(qt, lqt);
    for (int j = 1; j <= nactiv; ++j) {
        const double* c = Q.col(j);
        const double h = column_step(n, c, fdint);
        const double value = value_along(n, objfun, x, h, c, mode, iw, liw, w, lw);
        if (mode < 0) return;
        y[j - 1] = (value - f) / h;
    }
    nfun += std::max(nactiv, 0);
}

void APPLGM(const int& n, const int& nactiv, const double& f, const double* fdint,
            const double* qt, const int& lqt, const double* rt, const int& /*lel*/,
            OBJFUN objfun, const double* x, int& nfun, double* clamda, int& mode, int* iw,
            const int& liw, double* w, const int& lw) {
    if (nactiv <= 0) return;
    // y starts behind the trial point and scratch gradient. The objective receives w whole, so it
    // must leave these nactiv entries alone during the pass.
    double* y = w + 2 * n;
    APPQ1G(n, nactiv, f, fdint, qt, lqt, objfun, x, nfun, y, mode, iw, liw, w, lw);
    if (mode < 0) return;
    // Back substitution with T': T(k,i), k > i, sits in row k of the packing.
    for (int i = nactiv; i >= 1; --i) {
        // The last multiplier comes first because the earlier ones need it. With T = (2 0; 1 4)
        // and y = (5, 4), clamda(2) = 4/4 = 1 and clamda(1) = (5 - 1*1)/2 = 2.
        double s = y[i - 1];
        for (int k = i + 1; k <= nactiv; ++k) s -= rt[packed_lower(k, i) - 1] * clamda[k - 1];
        clamda[i - 1] = s / rt[packed_lower(i, i) - 1];
    }
}

void CHKDEL(const int& n, const double* x, const double* fdint, double& hmin, int& inform) {
    hmin = HMIN_START;
    for (int i = 0; i < n; ++i) {
        // Fails for a zero or negative interval and for one lost in rounding, such as 1e-8 added
        // to 1e10. hmin then covers only the variables before the failing one.
        if (x[i] + fdint[i] <= x[i]) {
            inform = 1;
            return;
        }
        hmin = std::min(hmin, fdint[i]);
    }
    inform = 0;
}

}  // namespace kv
