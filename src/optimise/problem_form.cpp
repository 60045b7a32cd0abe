/*
 * Plain vector loops, a packed LDL' solve, the poll of the stop flag, and the scaling of the
 * general constraints. SCLE stores one factor per constraint, and UNSCLE and unscale_multipliers
 * read those factors later, so scale and the kinds in istate must stay unchanged in between.
 * ALLRES works in whatever scaling agc, bl and bu have when it is called.
 */
#include "optimise/problem_form.h"

#include <atomic>

#include "frame/command_state.h"

namespace kv {

namespace {

// A state with a +5 working-set mark, read as the kind it marks.
int base_state(int s) { return s > 4 ? s - 5 : s; }

}  // namespace

void ZEROIV(const int& n, int* iv) {
    for (int i = 0; i < n; ++i) iv[i] = 0;
}

void ZEROVC(const int& n, double* v) {
    for (int i = 0; i < n; ++i) v[i] = 0.0;
}

double KV_ZARNDOT(const int& n, const double* x, const double* y) { return vec_dot(x, y, n); }

void VECSUM(const int& n, const double& a, const double* x, const double* y, double* z) {
    for (int i = 0; i < n; ++i) z[i] = a * x[i] + y[i];
}

void STOREV(const int& n, const double* x, double* y) {
    for (int i = 0; i < n; ++i) y[i] = x[i];
}

void STORIV(const int& n, const int* ix, int* iy) {
    for (int i = 0; i < n; ++i) iy[i] = ix[i];
}

void NEGVEC(const int& n, double* x) {
    for (int i = 0; i < n; ++i) x[i] = -x[i];
}

void ZEROAR(const int& m, const int& n, double* a, const int& lda) {
    if (m <= 0) return;
    ColMat<double> A(a, lda);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) A(i, j) = 0.0;
}

void LDLTSL(const int& n, const int& /*n2*/, const double* l, const double* d, const double* b,
            double* x) {
    VecRef<const double> L(l), D(d), B(b);
    VecRef<double> X(x);
    for (int i = 1; i <= n; ++i) {
        double z = B(i);
        // Row i needs only the x entries already solved, and B(i) is read before X(i) is written,
        // which is why x may share storage with b.
        for (int k = 1; k < i; ++k) z -= L(packed_strict(i, k)) * X(k);
        X(i) = z;
    }
    for (int i = n; i >= 1; --i) {
        // Division by D and the backward sweep share this loop: X(i) still holds z, while the
        // entries above i are already final.
        double v = X(i) / D(i);
        // L(m,i) down column i: the packed place grows by m - 1.
        int at = packed_strict(i + 1, i);
        // The step uses m before it is incremented: column 1 is read at places 1, 2, 4 for m = 2,
        // 3, 4.
        for (int m = i + 1; m <= n; at += m - 1, ++m) v -= L(at) * X(m);
        X(i) = v;
    }
}

bool take_abort_request() {
    std::atomic<LOGICAL>& abort_flag = command_state().ABORT_FLAG;
    if (abort_flag.load(std::memory_order_relaxed) == KV_FALSE) return false;
    abort_flag.store(KV_FALSE, std::memory_order_relaxed);
    return true;
}

void SCLE(const int& n, const int& ngc, double* agc, const int& lagc, double* bl, double* bu,
          const int* istate, double* scale) {
    ColMat<double> A(agc, lagc);
    for (int i = 1; i <= ngc; ++i) {
        double d = vec_norm(A.col(i), n);
        // A column that is practically zero keeps its values and records the factor 1, so no
        // division by zero occurs and UNSCLE leaves it alone.
        if (d < OPT_EPS) d = 1.0;
        for (int j = 1; j <= n; ++j) A(j, i) /= d;
        const int s = base_state(istate[i - 1]);
        // A side the kind lacks is not touched. With a = (3,4), d is 5 and a lower bound of 10
        // becomes 2; state 7 is read as 2.
        if (s != 2) bl[i - 1] /= d;
        if (s != 1) bu[i - 1] /= d;
        scale[i - 1] = d;
    }
}

void UNSCLE(const int& n, const int& ngc, double* agc, const int& lagc, double* bl, double* bu,
            const int* istate, const double* scale) {
    ColMat<double> A(agc, lagc);
    for (int i = 1; i <= ngc; ++i) {
        const double d = scale[i - 1];
        for (int j = 1; j <= n; ++j) A(j, i) *= d;
        const int s = base_state(istate[i - 1]);
        if (s != 2) bl[i - 1] *= d;
        if (s != 1) bu[i - 1] *= d;
    }
}

void unscale_multipliers(int n, int ngc, int nactiv, const int* kactiv, const double* scale,
                         double* clamda) {
    for (int i = 1; i <= nactiv; ++i) {
        const int k = kactiv[i - 1];
        // The upper sides are tested first because their numbers also exceed 2n. With n = 2 and
        // ngc = 3, numbers 5 and 8 are the two sides of constraint 1 and share scale[0]. Bounds on
        // variables were never scaled.
        if (k > 2 * n + ngc)
            clamda[i - 1] /= scale[k - 2 * n - ngc - 1];
        else if (k > 2 * n)
            clamda[i - 1] /= scale[k - 2 * n - 1];
    }
}

void ALLRES(const int& n, const int& ngc, const double* agc, const int& lagc, const double* bl,
            const double* bu, const int* istate, const double* x, double* res) {
    ColMat<const double> A(agc, lagc);
    for (int j = 1; j <= n; ++j) {
        res[j - 1] = x[j - 1] - bl[ngc + j - 1];
        res[n + j - 1] = bu[ngc + j - 1] - x[j - 1];
    }
    // Zeroed first, so that the sides skipped below keep 0.
    for (int k = 2 * n + 1; k <= 2 * n + 2 * ngc; ++k) res[k - 1] = 0.0;
    for (int i = 1; i <= ngc; ++i) {
        const double v = vec_dot(A.col(i), x, n);
        // The kind is taken as it stands, without removing a +5 mark, so istate must hold the
        // plain kinds 0 to 3 here.
        const int s = istate[i - 1];
        if (s != 2) res[2 * n + i - 1] = v - bl[i - 1];
        if (s == 2 || s == 3) res[2 * n + ngc + i - 1] = bu[i - 1] - v;
    }
}

}  // namespace kv
