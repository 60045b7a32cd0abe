#include "optimise/active_set_factor.h"

#include <cmath>

#include "optimise/problem_form.h"

namespace kv {

namespace {

// The products of normal jadd with the count columns of Q from first on
// (stride ld); a general constraint's four columns at a time.
[[gnu::always_inline]] inline void normal_products(int jadd, int n, int ngc, const double* agc, int lagc,
                                                   const double* first, int ld, int count, double* out) {
    if (count <= 0) return;
    if (jadd <= 2 * n) {
        for (int i = 0; i < count; ++i)
            out[i] = normal_dot(jadd, n, ngc, agc, lagc, first + static_cast<std::ptrdiff_t>(i) * ld);
        return;
    }
    const bool upper = jadd > 2 * n + ngc;
    const double* a = agc + static_cast<std::ptrdiff_t>(jadd - 2 * n - (upper ? ngc : 0) - 1) * lagc;
    columns_dot(n, count, first, ld, a, out);
    if (upper)
        for (int i = 0; i < count; ++i) out[i] = -out[i];
}

}  // namespace

[[gnu::flatten]] void ADDCON(const int& n, const int& nactiv, const int& ngc, const int& jadd, const LOGICAL& given,
            const double* agc, const int& lagc, const int& /*lngc*/, double* rt, const int& /*lel*/,
            double* qt, const int& lqt, double* cs, double* sn, double& znorm) {
    VecRef<double> T(rt), C(cs), S(sn);
    ColMat<double> Q(qt, lqt);
    const int m = n - nactiv + 1;

    // Q2MULT: the components of the new normal in the old null space, and
    // the new last row of T (its products with the other columns of Q).
    if (!is_true(given)) {
        normal_products(jadd, n, ngc, agc, lagc, Q.col(nactiv), lqt, m, &C(1));
        double s = 0.0;
        for (int i = 1; i <= m; ++i) s += C(i) * C(i);
        znorm = std::sqrt(s);
    }
    double* const row = &T(packed_lower(nactiv, 1));
    normal_products(jadd, n, ngc, agc, lagc, qt, lqt, nactiv - 1, row);
    row[nactiv - 1] = znorm;

    if (nactiv == n) {
        if (C(1) < 0.0) {
            double* q = Q.col(n);
            for (int k = 0; k < n; ++k) q[k] = -q[k];
        }
        return;
    }

    // INLOOP: rotate the old null space so that only column nactiv keeps a
    // component of the new normal; pair j acts on columns nactiv-1+j and
    // nactiv+j, j = m-1 down to 1.
    double v = C(m);
    double* q = Q.col(n - 1);
    for (int j = m - 1; j >= 1; --j, q -= lqt) {
        const double w = C(j);
        double gam, sig;
        gather_pair(v, w, gam, sig);
        C(j) = gam;
        S(j) = sig;
        rotate_pair(n, q, q + lqt, sig, gam, gam, sig);
    }
}

void DELCON(const int& n, const int& nactiv, const int& jdel, double* rt, const int& /*lel*/,
            double* qt, const int& lqt) {
    if (jdel >= nactiv) return;  // last row dropped; Q unchanged
    VecRef<double> T(rt);
    ColMat<double> Q(qt, lqt);

    // The rows after jdel move up: new row k is old row k+1 (k = jdel..nactiv-1).
    // Columns before jdel move to their new places at once; columns jdel
    // onwards are rotated one pair at a time. A column-i element, once
    // final, goes to its new place; a column-(i+1) element stays at its old
    // place (k(k+1)/2 + col) until the next rotation reads it.
    for (int k = jdel; k <= nactiv - 1; ++k)
        for (int j = 1; j < jdel; ++j) T(packed_lower(k, j)) = T(packed_lower(k + 1, j));

    for (int i = jdel; i <= nactiv - 1; ++i) {
        const int ob = packed_lower(i + 1, 0);  // old place of new row i
        const double x = T(ob + i), y = T(ob + i + 1);
        const double rho = std::sqrt(x * x + y * y);
        const double gam = x / rho, sig = y / rho;
        T(packed_lower(i, i)) = gam * x + sig * y;

        rotate_pair(n, Q.col(i), Q.col(i + 1), gam, sig, sig, gam);

        for (int k = i + 1; k <= nactiv - 1; ++k) {
            const int okb = packed_lower(k + 1, 0);
            const double xp = T(okb + i), yp = T(okb + i + 1);
            T(packed_lower(k, i)) = gam * xp + sig * yp;
            T(okb + i + 1) = sig * xp - gam * yp;
        }
    }
}

void DELPRM(int& nactiv, int& ninact, int& nz, const int& nai, const int& jdel, int* kactiv,
            double* rtol, double* r) {
    nactiv -= 1;
    ninact += 1;
    nz += 1;
    r[ninact - 1] = 0.0;
    const int kd = kactiv[jdel - 1];
    const double td = rtol[jdel - 1];
    for (int p = jdel; p < nai; ++p) {
        kactiv[p - 1] = kactiv[p];
        rtol[p - 1] = rtol[p];
    }
    kactiv[nai - 1] = kd;
    rtol[nai - 1] = td;
}

void ADDPRM(int& nactiv, int& ninact, int& nz, const int& jblk, int* kactiv, double* rtol,
            double* r, int& jadd) {
    const int from = nactiv + jblk;
    const int ka = kactiv[from - 1];
    const double ta = rtol[from - 1];
    for (int p = from; p > nactiv + 1; --p) {
        kactiv[p - 1] = kactiv[p - 2];
        rtol[p - 1] = rtol[p - 2];
    }
    kactiv[nactiv] = ka;
    rtol[nactiv] = ta;
    for (int j = jblk; j < ninact; ++j) r[j - 1] = r[j];
    nactiv += 1;
    ninact -= 1;
    nz -= 1;
    jadd = kactiv[nactiv - 1];
}

void DELCRI(const int& n, const int& nai, const int& jdel, int& nactiv, int& ninact, int& nz,
            int* kactiv, double* rt, const int& lel, double* qt, const int& lqt, double* rtol,
            double* r, LOGICAL& flag1, LOGICAL& flag2, LOGICAL& flag3) {
    DELCON(n, nactiv, jdel, rt, lel, qt, lqt);
    DELPRM(nactiv, ninact, nz, nai, jdel, kactiv, rtol, r);
    flag1 = KV_FALSE;
    flag2 = KV_TRUE;
    flag3 = KV_TRUE;
}

}  // namespace kv
