/*
 * Projects the gradient on the columns of Q: the last n - nactiv give ztg, the first nactiv give
 * the right side for the multipliers. The update jobs need ztg as it was before the constraint was
 * added or deleted.
 */
#include "optimise/projected_gradient.h"

#include <cmath>

#include "optimise/problem_form.h"

namespace kv {

void DELZTG(const int& n, const int& jcol, const int& ipos, const double* qt, const int& lqt,
            const double* g, double* ztg, double& ztgnm) {
    ColMat<const double> Q(qt, lqt);
    const double z = vec_dot(Q.col(jcol), g, n);
    ztg[ipos - 1] = z;
    ztgnm = std::sqrt(ztgnm * ztgnm + z * z);
}

void GETZTG(const int& job, const int& n, const int& nactiv, const double* qt, const int& lqt,
            const double* g, const double* cs, const double* sn, double* ztg, double& ztgnm) {
    const int nz = n - nactiv;
    VecRef<double> Z(ztg);
    // On entry ztg still has nz + 1 components. The rotations are applied from the last to the
    // first with c as carry, and the final c is dropped because its direction left the null space.
    if (job == 3) {
        if (nz <= 0) {
            ztgnm = 0.0;
            return;
        }
        double c = Z(1);
        for (int i = 1; i <= nz; ++i) {
            const int k = nz - i + 1;
            const double gam = cs[k - 1], sig = sn[k - 1];
            const double u = Z(i + 1);
            Z(i) = gam * u - sig * c;
            c = sig * u + gam * c;
        }
        ztgnm = vec_norm(ztg, nz);
        return;
    }
    if (job == 2) {
        DELZTG(n, nactiv + 1, nz, qt, lqt, g, ztg, ztgnm);
        return;
    }
    ColMat<const double> Q(qt, lqt);
    // With n = 5 and nactiv = 2, ztg(1..3) comes from columns 5, 4, 3.
    if (nz > 0) columns_dot(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), g, ztg);
    ztgnm = nz > 0 ? vec_norm(ztg, nz) : 0.0;
}

void LAGMUL(const int& n, const int& nactiv, const double* rt, const int& /*lel*/, const double* g,
            const double* qt, const int& lqt, double* lambda, double* work) {
    if (nactiv <= 0) return;
    ColMat<const double> Q(qt, lqt);
    VecRef<const double> T(rt);
    VecRef<double> L(lambda), W(work);
    columns_dot(n, nactiv, Q.col(1), lqt, g, work);
    // T' is upper triangular, so the last multiplier is solved first; the diagonal of T must be
    // nonzero.
    for (int i = nactiv; i >= 1; --i) {
        double s = W(i);
        for (int k = i + 1; k <= nactiv; ++k) s -= T(packed_lower(k, i)) * L(k);
        L(i) = s / T(packed_lower(i, i));
    }
}

}  // namespace kv
