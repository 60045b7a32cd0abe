/*
 * Keeps an L*D*L' factor in step with a minimiser's null space and curvature. GTPHQ drives the
 * rest: it either appends a unit row after a deletion, or shrinks the factor for an added
 * constraint and then applies a BFGS change as one rank-one addition (MODCHL) followed by one
 * subtraction (NMDCHL). Unless the step length is zero, MDCOND then limits the spread of D. The
 * routines work in place on hl and hd, and wrk is reused from stage to stage, so the stages must
 * run in this order.
 */
#include "optimise/hessian_factor.h"

#include <cmath>

#include "optimise/problem_form.h"

namespace kv {

namespace {

// ADDPHF: carries the factor of the old null space (nz+1 rows) into the new
// one (nz rows) with the rotation sequence of the last ADDCON. Works on the
// square-root form R = D^(1/2) L': the rotations of the columns make R upper
// Hessenberg, its last column is dropped, and row reflections restore the
// triangle in L*D*L' form. wrk(1..nz+1) the square roots of the old D,
// wrk(n+1..n+nz) the created subdiagonal.
void add_constraint_step(int n, int nz, const double* cs, const double* sn, double* hl,
                         double* hd, double* wrk) {
    VecRef<double> L(hl), D(hd), W(wrk);
    auto Lat = [&](int i, int k) -> double& { return L(packed_strict(i, k)); };

    // The sign is read now because D(nz + 1) is overwritten below and only the root of its
    // magnitude is kept; the last line needs it.
    const bool last_positive = D(nz + 1) > 0.0;
    D(1) = std::sqrt(D(1));
    W(1) = D(1);

    // Row i + 1 of L carries the mixed column on to the next rotation. After i = nz it lies in row
    // nz + 1, which is the column dropped, so hl and hd must still hold nz + 1 rows on entry.
    for (int i = 1; i <= nz; ++i) {
        const int k = nz - i + 1;
        const double gam = cs[k - 1], sig = sn[k - 1];
        for (int l = 1; l <= i - 1; ++l) {
            const double x = Lat(i, l);
            const double y = W(l) * Lat(i + 1, l);
            Lat(i, l) = gam * y - sig * x;
            Lat(i + 1, l) = gam * x + sig * y;
        }
        const double e = std::sqrt(std::fabs(D(i + 1)));
        W(i + 1) = e;
        W(n + i) = gam * e;
        const double d = D(i);
        const double f = W(i) * Lat(i + 1, i);
        Lat(i + 1, i) = gam * d + sig * f;
        D(i) = gam * f - sig * d;
        D(i + 1) = sig * e;
    }

    // Each reflection removes one subdiagonal element f. With d = 3 and f = 4, t = 25 is the new
    // D(l), and dividing the row by rho = 5 makes the diagonal of L one again.
    for (int l = 1; l <= nz - 1; ++l) {
        const double f = W(n + l);
        const double d = D(l);
        const double t = f * f + d * d;
        D(l) = t;
        const double rho = std::sqrt(t);
        const double gp = d / rho, sp = f / rho;
        const double u = Lat(l + 1, l), v = D(l + 1);
        Lat(l + 1, l) = (gp * u + sp * v) / rho;
        D(l + 1) = sp * u - gp * v;
        // L(m,l) and L(m,l+1) down columns l and l+1 (side by side in row m).
        int at = packed_strict(l + 2, l);
        // The increment uses m before it is raised: L(3,1) is at place 2 and L(4,1) at 2 + 2 = 4.
        for (int m = l + 2; m <= nz; at += m - 1, ++m) {
            const double B = L(at), V = L(at + 1);
            L(at) = (gp * B + sp * V) / rho;
            L(at + 1) = sp * B - gp * V;
        }
    }
    const double d = D(nz), f = W(n + nz);
    // No row is left to reflect with, so the last two elements are combined directly; a last old D
    // that was not positive enters with a minus sign.
    D(nz) = last_positive ? d * d + f * f : d * d - f * f;
}

}  // namespace

bool MODCHL(int nz, double* hl, double* hd, double* z, double sigma) {
    VecRef<double> L(hl), D(hd), Z(z);
    double alpha = sigma;
    for (int i = 1; i <= nz; ++i) {
        const double dold = D(i);
        const double c = alpha * Z(i);
        const double dnew = dold + Z(i) * c;
        D(i) = dnew;
        // D(i) is already replaced when this test fails, so a caller that gets false cannot go on
        // with the old factor.
        if (dnew < 1.0 && (dnew <= 0.0 || 1e36 * dnew < dold)) return false;
        const double phi = dold / dnew;
        alpha *= phi;
        if (i < nz) {
            const double beta = c / dnew;
            // L(j,i) down column i: the packed place grows by j - 1.
            int at = packed_strict(i + 1, i);
            for (int j = i + 1; j <= nz; at += j - 1, ++j) {
                double& lji = L(at);
                // Both branches give the same values in exact arithmetic. When D grows more than
                // fourfold, the second avoids subtracting nearly equal numbers: phi = 0.1, beta =
                // 0.3, Z(i) = 3, Z(j) = 5 and L = 2 give 1.7 either way.
                if (phi >= 0.25) {
                    Z(j) -= Z(i) * lji;
                    lji += beta * Z(j);
                } else {
                    const double lold = lji;
                    lji = phi * lold + beta * Z(j);
                    Z(j) -= Z(i) * lold;
                }
            }
        }
    }
    return true;
}

void NMDCHL(int nz, double* hl, double* hd, double* z, double* p) {
    VecRef<double> L(hl), D(hd), Z(z), P(p);
    double s = 0.0;
    for (int i = 1; i <= nz; ++i) {
        double v = Z(i);
        // Forward substitution for L*p = z; P(k) for k < i is final by now.
        for (int k = 1; k < i; ++k) v -= L(packed_strict(i, k)) * P(k);
        P(i) = v;
        s += v * v / D(i);
    }
    // t must be positive for a positive D to stay positive. Rounding can push it to zero or below,
    // so it is replaced by its magnitude or by OPT_EPS, which also catches a NaN. For nz = 1, D =
    // 4 and z = 1, t = 0.75 and D becomes 4 * 0.75 / 1 = 3.
    double t = 1.0 - s;
    if (t < -OPT_EPS)
        t = std::fabs(t);
    else if (!(t > OPT_EPS))
        t = OPT_EPS;
    // Runs from the last column back because t is known for the full sum first and each pass adds
    // one term back. Z is rebuilt from P along the way.
    for (int j = nz; j >= 1; --j) {
        Z(j) = P(j);
        const double t0 = t;
        const double dold = D(j);
        t = t0 + P(j) * P(j) / dold;
        D(j) = dold * t0 / t;
        const double beta = P(j) / (dold * t0);
        int at = packed_strict(j + 1, j);
        for (int k = j + 1; k <= nz; at += k - 1, ++k) {
            double& lkj = L(at);
            const double h = lkj;
            lkj = h - beta * Z(k);
            Z(k) += h * P(j);
        }
    }
}

void MDCOND(int nz, double* hd, double cbound, double& cond) {
    if (nz <= 0) return;
    VecRef<double> D(hd);
    double dmax = D(1), dmin = D(1);
    for (int i = 2; i <= nz; ++i) {
        if (D(i) > dmax)
            dmax = D(i);
        else if (D(i) < dmin)
            dmin = D(i);
    }
    cond = dmax / dmin;
    if (cond > cbound) {
        // The exponent brings the ratio to cbound exactly: D of 0.01 and 1e6 with cbound = 1e4
        // gives e = 0.5, hence 0.1 and 1000. cond keeps the ratio from before.
        const double e = std::log(cbound) / std::log(cond);
        for (int i = 1; i <= nz; ++i) D(i) = std::pow(D(i), e);
    }
}

void GTPHQ(int& job, const int& n, const int& nactiv, const LOGICAL& added, const double& steplen,
           const double* cs, const double* sn, const double* pz, const double* ztgo,
           const double* ztgn, double* hl, const int& /*lhl*/, double* hd, double& cbound,
           double& cond, double* wrk, const int& /*lwrk*/) {
    const int nz = n - nactiv;
    VecRef<double> L(hl), D(hd);
    if (job != 3) {
        for (int k = 1; k < nz; ++k) L(packed_strict(nz, k)) = 0.0;
        D(nz) = 1.0;
        job = 0;
    } else {
        job = 0;
        // nz must be at least 1 here, since the step finishes by writing D(nz).
        if (is_true(added) && nactiv < n) add_constraint_step(n, nz, cs, sn, hl, hd, wrk);
        if (steplen == 0.0) return;
        // COMDFP: BFGS update of the factor.
        const double E = vec_dot(pz, ztgn, nz);
        const double F = vec_dot(pz, ztgo, nz);
        const double kappa = (E - F) * steplen;
        // kappa is the gradient change times the step taken: E = -1, F = -5 and steplen = 0.5 give
        // 2. Without clearly positive curvature the update is skipped, job stays 0 and the
        // condition bound is still applied.
        if (kappa > 1e-25) {
            double* w = wrk;
            const double rk = std::sqrt(kappa);
            for (int i = 0; i < nz; ++i) w[i] = (ztgn[i] - ztgo[i]) / rk;
            if (!MODCHL(nz, hl, hd, w)) {
                job = 1;
            } else if (std::fabs(F) < 1.0 && std::fabs(F) * 1e36 <= 1.0) {
                job = 1;
            } else {
                const double rf = std::sqrt(std::fabs(F));
                for (int i = 0; i < nz; ++i) w[i] = ztgo[i] / rf;
                NMDCHL(nz, hl, hd, w, wrk + n);
            }
        }
    }
    // CNDBND and MDCOND.
    cbound = nz > 0 ? 1.0 / (std::sqrt(static_cast<double>(nz)) * 2.3e-14) : 0.0;
    MDCOND(nz, hd, cbound, cond);
}

}  // namespace kv
