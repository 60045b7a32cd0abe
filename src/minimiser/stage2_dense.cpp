#include "minimiser/stage2_dense.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv {

namespace {

inline std::ptrdiff_t at(int i, int j, int ld) { return static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1); }
/// Position (0-based) of R(i, j), i <= j, in the packed upper triangle.
inline std::ptrdiff_t packed(int i, int j) { return static_cast<std::ptrdiff_t>(j) * (j - 1) / 2 + (i - 1); }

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
    for (int j = 2; j <= N; ++j) {
        double s = B[j - 1];
        for (int k = 1; k < j; ++k) s -= R[packed(k, j)] * X[k - 1];
        X[j - 1] = s / R[packed(j, j)];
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

}  // namespace kv
