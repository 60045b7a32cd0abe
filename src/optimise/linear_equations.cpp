#include "optimise/linear_equations.h"

#include <cmath>

#include "frame/constants.h"
#include "optimise/active_set_factor.h"

namespace kv {

void SLVEQN(const std::int32_t& N, const double* A, const std::int32_t& LDA, const double* B, double* Q,
            const std::int32_t& LDQ, double* T, const std::int32_t& LT, double* Y, double* X, std::int32_t& IFAIL) {
    IFAIL = 0;
    if (N <= 0) return;
    const int n = N;
    auto a = [&](int i, int g) { return A[static_cast<std::size_t>(g - 1) * LDA + (i - 1)]; };
    auto q = [&](int i, int j) -> double& { return Q[static_cast<std::size_t>(j - 1) * LDQ + (i - 1)]; };

    for (int i = 1; i <= n; ++i) Y[i - 1] = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) q(i, j) = i == j ? 1.0 : 0.0;

    // Equation k joins: its projection z on the columns k..N of Q (kept in
    // X) must not vanish; ADDCON appends row k of T and rotates Q.
    for (int k = 1; k <= n; ++k) {
        double sum = 0.0;
        for (int i = 1; i <= n - k + 1; ++i) {
            double z = 0.0;
            for (int r = 1; r <= n; ++r) z += a(r, k) * q(r, k - 1 + i);
            X[i - 1] = z;
            sum += z * z;
        }
        double norm = std::sqrt(sum);
        if (!(norm > SLVEQN_DEPENDENCE_NORM)) {
            IFAIL = 1;
            return;
        }
        const int jadd = 2 * n + k;
        ADDCON(n, k, n, jadd, KV_TRUE, A, LDA, n, T, LT, Q, LDQ, X, Y, norm);
    }

    // T y = B by forward substitution through the packed triangle, then x = Q y.
    for (int g = 1; g <= n; ++g) {
        double s = B[g - 1];
        for (int j = 1; j < g; ++j) s -= T[g * (g - 1) / 2 + j - 1] * Y[j - 1];
        Y[g - 1] = s / T[g * (g - 1) / 2 + g - 1];
    }
    for (int i = 1; i <= n; ++i) {
        double s = 0.0;
        for (int j = 1; j <= n; ++j) s += q(i, j) * Y[j - 1];
        X[i - 1] = s;
    }
}

}  // namespace kv
