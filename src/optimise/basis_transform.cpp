#include "optimise/basis_transform.h"

#include <cmath>
#include <cstddef>

namespace kv {

namespace {

/// Norm at or below which a projection counts as zero.
constexpr double PROJECTION_TOLERANCE = 1.0e-14;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

/// The pieces of the workspace.
struct Factors {
    double* v;  // work vector
    double* w;  // second work vector
    double* r;  // R packed by rows
    double* q;  // Q, N x N, column-major
    int n;
    double& R(int i, int j) const { return r[at((i - 1) * n - (i - 1) * (i - 2) / 2 + (j - i))]; }
    double& Q(int i, int k) const { return q[at(i - 1 + n * (k - 1))]; }
};

Factors factors_of(double* work, int n) {
    Factors f;
    f.n = n;
    f.v = work;
    f.w = work + n;
    f.r = work + 2 * n;
    f.q = f.r + n * (n + 1) / 2;
    return f;
}

/// Projects V onto the complement of the first K columns of Q (twice, for
/// orthogonality), keeping the coefficients in W(1..K). Returns the norm.
double project(const Factors& f, int k) {
    for (int i = 1; i <= k; ++i) f.w[at(i - 1)] = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= k; ++i) {
            double dot = 0.0;
            for (int r = 1; r <= f.n; ++r) dot += f.Q(r, i) * f.v[at(r - 1)];
            for (int r = 1; r <= f.n; ++r) f.v[at(r - 1)] -= dot * f.Q(r, i);
            f.w[at(i - 1)] += dot;
        }
    }
    double norm = 0.0;
    for (int r = 1; r <= f.n; ++r) norm += f.v[at(r - 1)] * f.v[at(r - 1)];
    return std::sqrt(norm);
}

/// Adds the projected V as column K of Q and R.
void add_column(const Factors& f, int k, double norm) {
    for (int i = 1; i < k; ++i) f.R(i, k) = f.w[at(i - 1)];
    f.R(k, k) = norm;
    for (int r = 1; r <= f.n; ++r) f.Q(r, k) = f.v[at(r - 1)] / norm;
}

}  // namespace

void TRNSFM(bool SOLVE, int N, int M, double* B, int LDA, const double* X, double* Y, double* WORK,
            int WORK_LENGTH, int& STATUS) {
    if (M > N) {
        STATUS = TRANSFORM_TOO_MANY_VECTORS;
        return;
    }
    if (N < 0 || WORK_LENGTH < transform_workspace_length(N)) {
        STATUS = TRANSFORM_WORKSPACE_SHORT;
        return;
    }
    STATUS = TRANSFORM_OK;
    const Factors f = factors_of(WORK, N);
    auto b = [&](int r, int c) -> double& { return B[at(r - 1 + LDA * (c - 1))]; };

    if (SOLVE) {
        for (int k = 1; k <= N; ++k) {
            double dot = 0.0;
            for (int r = 1; r <= N; ++r) dot += f.Q(r, k) * X[at(r - 1)];
            f.w[at(k - 1)] = dot;
        }
        for (int k = N; k >= 1; --k) {
            double s = f.w[at(k - 1)];
            for (int j = k + 1; j <= N; ++j) s -= f.R(k, j) * Y[at(j - 1)];
            Y[at(k - 1)] = s / f.R(k, k);
        }
        return;
    }

    for (int k = 1; k <= M; ++k) {
        for (int r = 1; r <= N; ++r) f.v[at(r - 1)] = b(r, k);
        const double norm = project(f, k - 1);
        if (!(norm > PROJECTION_TOLERANCE)) {
            STATUS = TRANSFORM_DEPENDENT;
            return;
        }
        add_column(f, k, norm);
    }
    for (int k = M + 1; k <= N; ++k) {
        for (int r = 1; r <= N; ++r) b(r, k) = 0.0;
        bool added = false;
        for (int j = 1; j <= N && !added; ++j) {
            for (int r = 1; r <= N; ++r) f.v[at(r - 1)] = r == j ? 1.0 : 0.0;
            const double norm = project(f, k - 1);
            if (norm > PROJECTION_TOLERANCE) {
                b(j, k) = 1.0;
                add_column(f, k, norm);
                added = true;
            }
        }
        if (!added) {
            STATUS = TRANSFORM_DEPENDENT;
            return;
        }
    }
}

}  // namespace kv
