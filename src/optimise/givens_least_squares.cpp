/*
 * Copies each observation into WA and WB, cancels its coefficients from left to right against the
 * diagonal of R, and applies the same rotations to its right-hand sides. X therefore first
 * collects rotated right-hand sides and is then overwritten by the solutions, last coefficient
 * first. A and B are only read, and the triangle keeps its size however large NOBS is.
 */
#include "optimise/givens_least_squares.h"

#include <cmath>
#include <cstddef>

namespace kv {

void SOLVEM(std::int32_t LDA, std::int32_t NCOL, std::int32_t LDX, std::int32_t LENR, std::int32_t NOBS,
            std::int32_t N, std::int32_t NRHS, const float* A, const float* B, double* X, double* WA, double* R,
            double* WB, std::int32_t& STATUS) {
    const std::ptrdiff_t n = N, lda = LDA, ldx = LDX;
    if (NCOL < N || LENR < N * (N + 1) / 2 || LDA < NOBS || LDX < NRHS) {
        STATUS = SOLVEM_BAD_DIMENSIONS;
        return;
    }
    STATUS = SOLVEM_SOLVED;
    // 0-based views of the 1-based arrays.
    auto x = [&](std::ptrdiff_t k, std::ptrdiff_t j) -> double& { return X[(k - 1) + (j - 1) * ldx]; };
    // Row j starts after the j - 1 longer rows above it: with n = 3, r(2, 3) is at 1 * 6 / 2 + 1 =
    // 4.
    auto r = [&](std::ptrdiff_t j, std::ptrdiff_t l) -> double& { return R[(j - 1) * (2 * n - j + 2) / 2 + (l - j)]; };
    for (std::ptrdiff_t j = 1; j <= n; ++j)
        for (std::ptrdiff_t k = 1; k <= NRHS; ++k) x(k, j) = 0.0;
    for (std::ptrdiff_t m = 0; m < n * (n + 1) / 2; ++m) R[m] = 0.0;

    // Every observation rotated into the triangle.
    for (std::ptrdiff_t i = 1; i <= NOBS; ++i) {
        for (std::ptrdiff_t j = 1; j <= n; ++j) WA[j - 1] = A[(i - 1) + (j - 1) * lda];
        for (std::ptrdiff_t k = 1; k <= NRHS; ++k) WB[k - 1] = B[(k - 1) + (i - 1) * ldx];
        for (std::ptrdiff_t j = 1; j <= n; ++j) {
            const double aj = WA[j - 1];
            if (aj == 0.0) continue;  // a value that is not a number is rotated
            const double rho = r(j, j);
            // Factoring out the larger magnitude keeps the squared ratio at or below 1, so large
            // entries do not overflow. For rho = 3 and aj = 4, h = 5, c = 0.6 and s = 0.8.
            const double h = std::fabs(aj) >= std::fabs(rho) ? std::fabs(aj) * std::sqrt(1.0 + (rho / aj) * (rho / aj))
                                                               : std::fabs(rho) * std::sqrt(1.0 + (aj / rho) * (aj / rho));
            const double c = rho / h, s = aj / h;
            for (std::ptrdiff_t l = j; l <= n; ++l) {
                const double upper = r(j, l), lower = WA[l - 1];
                r(j, l) = c * upper + s * lower;
                WA[l - 1] = c * lower - s * upper;
            }
            for (std::ptrdiff_t k = 1; k <= NRHS; ++k) {
                const double upper = x(k, j), lower = WB[k - 1];
                x(k, j) = c * upper + s * lower;
                WB[k - 1] = c * lower - s * upper;
            }
        }
    }

    // Back substitution, one right-hand side after the other.
    for (std::ptrdiff_t k = 1; k <= NRHS; ++k) {
        for (std::ptrdiff_t j = n; j >= 1; --j) {
            double t = x(k, j);
            for (std::ptrdiff_t l = j + 1; l <= n; ++l) t -= r(j, l) * x(k, l);
            // Tested before the division; a column of A that is all zeros leaves its diagonal at 0
            // and ends here.
            if (std::fabs(r(j, j)) < SOLVEM_SMALLEST_PIVOT) {
                STATUS = SOLVEM_SMALL_PIVOT;
                return;
            }
            x(k, j) = t / r(j, j);
        }
    }
}

}  // namespace kv
