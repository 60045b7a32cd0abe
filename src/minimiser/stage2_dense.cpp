#include "minimiser/stage2_dense.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "optimise/problem_form.h"

namespace kv {

namespace {

inline std::ptrdiff_t at(int i, int j, int ld) { return static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1); }
/// Position (0-based) of R(i, j), i <= j, in the packed upper triangle.
inline std::ptrdiff_t packed(int i, int j) { return static_cast<std::ptrdiff_t>(j) * (j - 1) / 2 + (i - 1); }
using V2 = double __attribute__((vector_size(16)));
/// The largest order whose loops the factor unrolls (from 2 on); the other
/// orders turn their columns by their signs.
constexpr int UNROLLED_ORDER = 8;
constexpr bool signed_order(int n) { return n < 2 || n > UNROLLED_ORDER; }

}  // namespace

double Q2MULT(const int& N, const int& M, const int& K, const int& NACT, const double* C, const int& LDC,
              const int& /*UNUSED*/, const double* Q, const int& LDQ, double& ZNORM, double* ZA) {
    // The constraint's kind is the same for every column: one loop per kind.
    double sum = 0.0;
    const int nz = N - NACT;
    if (nz > 0 && K <= 2 * N) {
        const int row = K <= N ? K : K - N;
        const double* q = Q + at(row, NACT + 1, LDQ);
        for (int i = 0; i < nz; ++i, q += LDQ) {
            const double z = K <= N ? *q : -*q;
            ZA[i] = z;
            sum += z * z;
        }
    } else if (nz > 0) {
        const bool lower = K <= 2 * N + M;
        ZNORM = project_row(N, NACT, C + at(1, lower ? K - 2 * N : K - 2 * N - M, LDC), Q, LDQ, ZA);
        if (!lower)
            for (int i = 0; i < nz; ++i) ZA[i] = -ZA[i];
        return ZNORM;
    }
    ZNORM = std::sqrt(sum);
    return ZNORM;
}

void SETQU(const int& N, double* X, double* Q, const int& LDQ) {
    for (int j = 0; j < N; ++j) {
        X[j] = 0.0;
        double* q = Q + static_cast<std::ptrdiff_t>(j) * LDQ;
        std::fill_n(q, N, 0.0);
        q[j] = 1.0;
    }
}

void ATX(const int& M, const int& N, const double* A, const int& LDA, const double* X, double* Y) {
    for (int j = 1; j <= N; ++j) {
        double s = 0.0;
        for (int i = 1; i <= M; ++i) s += A[at(i, j, LDA)] * X[i - 1];
        Y[j - 1] = s;
    }
}

void RSOL(const int& N, const int& /*UNUSED*/, const double* R, const double* B, double* X) {
    for (int i = N; i >= 1; --i) {
        double s = B[i - 1];
        for (int j = N; j > i; --j) s -= R[packed(i, j)] * X[j - 1];
        X[i - 1] = s / R[packed(i, i)];
    }
}

void RTSOL(const int& N, const int& /*L*/, const double* R, const double* B, double* X) {
    if (N <= 0) return;
    X[0] = B[0] / R[0];
    const double* col = R + 1;  // column j of R, from its first element
    for (int j = 1; j < N; col += j + 1, ++j) {
        double s = B[j];
        for (int k = 0; k < j; ++k) s -= col[k] * X[k];
        X[j] = s / col[j];
    }
}

void AX(const int& M, const int& N, const double* A, const int& LDA, const double* X, double* Y) {
    if (M <= 0) return;
    for (int i = 0; i < M; ++i) Y[i] = 0.0;
    for (int j = 1; j <= N; ++j) {
        const double xj = X[j - 1];
        const double* col = A + at(1, j, LDA);
        for (int i = 0; i < M; ++i) Y[i] += col[i] * xj;
    }
}

void RowFactor::start(int order, double* qs, double* ts, double* ps, int* places, double* signs) {
    n = order;
    k = 0;
    q = qs;
    t = ts;
    p = ps;
    at = places;
    sign = signs;
    identity = true;
    std::fill_n(q, static_cast<std::ptrdiff_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j) q[static_cast<std::ptrdiff_t>(j) * n + j] = 1.0;
    if (signed_order(n)) std::fill_n(sign, n, 1.0);
}

namespace {

// The factor's work for an order known when compiled (N > 0, every loop
// over the variables unrolled) or not (N = 0, the order f.n).
template <int N>
double add_row(RowFactor& f, const double* row, double dependent) {
    const int n = N > 0 ? N : f.n;
    // A column of an order not known when compiled turns by its sign alone;
    // the unrolled turn of a short column costs less than the signs' upkeep.
    constexpr bool LAZY = N == 0;
    static_assert(N == 0 || !signed_order(N), "an unrolled order turns its columns");
    double* const q = f.q;
    double* const p = f.p;
    // The products with every column, each summed in the order of the
    // variables (a zero entry of the row adds nothing): two columns at a
    // time, each element with the rounding of the scalar sum. Before any
    // rotation Q is the identity and the products are the row itself.
    if (f.identity) {
#pragma GCC unroll 8
        for (int j = 0; j < n; ++j) p[j] = 0.0 + row[j];
    } else {
        int* const at = f.at;
        int nz = 0;
#pragma GCC unroll 8
        for (int l = 0; l < n; ++l)
            if (row[l] != 0.0) at[nz++] = l;
        constexpr int PAIRS = N > 0 ? N / 2 : 1;
        if constexpr (N > 0) {
            V2 z[PAIRS + 1] = {};
            double zo = 0.0;
            for (int i = 0; i < nz; ++i) {
                const int l = at[i];
                const double r = row[l];
                const V2 rr = {r, r};
#pragma GCC unroll 8
                for (int h = 0; h < PAIRS; ++h) {
                    const V2 c = {q[2 * h * N + l], q[(2 * h + 1) * N + l]};
                    z[h] += c * rr;
                }
                if constexpr (N % 2 == 1) zo += q[(N - 1) * N + l] * r;
            }
#pragma GCC unroll 8
            for (int h = 0; h < PAIRS; ++h) {
                p[2 * h] = z[h][0];
                p[2 * h + 1] = z[h][1];
            }
            if constexpr (N % 2 == 1) p[N - 1] = zo;
        } else {
            int j = 0;
            for (; j + 2 <= n; j += 2) {
                const double* const c0 = q + static_cast<std::ptrdiff_t>(j) * n;
                const double* const c1 = c0 + n;
                V2 z = {0.0, 0.0};
                for (int i = 0; i < nz; ++i) {
                    const int l = at[i];
                    const V2 c = {c0[l], c1[l]};
                    z += c * row[l];
                }
                p[j] = z[0];
                p[j + 1] = z[1];
            }
            if (j < n) {
                const double* const c0 = q + static_cast<std::ptrdiff_t>(j) * n;
                double z = 0.0;
                for (int i = 0; i < nz; ++i) z += c0[at[i]] * row[at[i]];
                p[j] = z;
            }
            for (j = 0; j < n; ++j) p[j] *= f.sign[j];
        }
    }
    const int k0 = f.k;
    double sum = 0.0;
    for (int j = k0; j < n; ++j) sum += p[j] * p[j];
    const double znorm = std::sqrt(sum);
    if (znorm <= dependent) return znorm;
    const int k = ++f.k;
    double* const last = f.t + static_cast<std::ptrdiff_t>(k) * (k - 1) / 2;
    for (int j = 0; j < k - 1; ++j) last[j] = p[j];
    last[k - 1] = znorm;
    if (k == n) {
        if (p[n - 1] < 0.0) {
            if constexpr (LAZY) {
                f.sign[n - 1] = -f.sign[n - 1];
            } else {
                double* col = q + static_cast<std::ptrdiff_t>(n - 1) * n;
#pragma GCC unroll 8
                for (int l = 0; l < n; ++l) col[l] = -col[l];
            }
            f.identity = false;
        }
        return znorm;
    }
    // Pair (c, c + 1) from the last to column K: v the part gathered in
    // column c + 1 so far, w the row's part in column c.
    f.identity = false;
    double v = p[n - 1];
    for (int c = n - 2; c >= k - 1; --c) {
        const double w = p[c];
        double gam, sig;
        gather_pair(v, w, gam, sig);
        double* const u = q + static_cast<std::ptrdiff_t>(c) * n;
        double* const x = u + n;
        if constexpr (LAZY) {
            double& su = f.sign[c];
            double& sx = f.sign[c + 1];
            if (gam == 0.0 && std::fabs(sig) == 1.0) {
                // Column c keeps its sign or turns, column c + 1 the other way.
                double& turned = sig < 0.0 ? su : sx;
                turned = -turned;
                continue;
            }
            // The rotation of the signed columns, written back unsigned.
            rotate_pair(n, u, x, sig * su, gam * sx, gam * su, sig * sx);
            su = sx = 1.0;
        } else {
            if (gam == 0.0 && std::fabs(sig) == 1.0) {
                double* const turned = sig < 0.0 ? u : x;
#pragma GCC unroll 8
                for (int l = 0; l < n; ++l) turned[l] = -turned[l];
                continue;
            }
            rotate_pair(n, u, x, sig, gam, gam, sig);
        }
    }
    return znorm;
}

template <int N>
void solve_rows(const RowFactor& f, const double* b, double* y, double* d) {
    const int n = N > 0 ? N : f.n;
    const int k = f.k;
    RTSOL(k, 0, f.t, b, y);
#pragma GCC unroll 8
    for (int i = 0; i < n; ++i) d[i] = 0.0;
    for (int j = 0; j < k; ++j) {
        const double yj = N == 0 ? f.sign[j] * y[j] : y[j];
        const double* col = f.q + static_cast<std::ptrdiff_t>(j) * n;
#pragma GCC unroll 8
        for (int i = 0; i < n; ++i) d[i] += col[i] * yj;
    }
}

}  // namespace

double RowFactor::add(const double* row, double dependent) {
    switch (n) {
        case 2: return add_row<2>(*this, row, dependent);
        case 3: return add_row<3>(*this, row, dependent);
        case 4: return add_row<4>(*this, row, dependent);
        case 5: return add_row<5>(*this, row, dependent);
        case 6: return add_row<6>(*this, row, dependent);
        case 7: return add_row<7>(*this, row, dependent);
        case 8: return add_row<8>(*this, row, dependent);
        default: return add_row<0>(*this, row, dependent);
    }
}

void RowFactor::solve(const double* b, double* y, double* d) const {
    switch (n) {
        case 2: return solve_rows<2>(*this, b, y, d);
        case 3: return solve_rows<3>(*this, b, y, d);
        case 4: return solve_rows<4>(*this, b, y, d);
        case 5: return solve_rows<5>(*this, b, y, d);
        case 6: return solve_rows<6>(*this, b, y, d);
        case 7: return solve_rows<7>(*this, b, y, d);
        case 8: return solve_rows<8>(*this, b, y, d);
        default: return solve_rows<0>(*this, b, y, d);
    }
}

}  // namespace kv
