// Linear least squares by Givens rotations: the rows of a matrix are rotated
// one at a time into a packed upper triangle and every right-hand side is
// found by back substitution. The matrix and the right-hand sides come in
// single precision; the work is done in double precision.
#pragma once

#include <cstdint>

namespace kv {

/// Status of SOLVEM.
constexpr std::int32_t SOLVEM_SOLVED = 0;
constexpr std::int32_t SOLVEM_BAD_DIMENSIONS = 1;
constexpr std::int32_t SOLVEM_SMALL_PIVOT = 2;
/// A diagonal element of the triangle below this magnitude stops the back substitution.
constexpr double SOLVEM_SMALLEST_PIVOT = 1e-10;

/// Solves min |A z - b_k| for the NRHS right-hand sides b_k at once.
/// A(i, j) = A[(i - 1) + (j - 1) LDA], observation i = 1..NOBS, coefficient
/// j = 1..N. B(k, i) = B[(k - 1) + (i - 1) LDX]: right-hand side k at
/// observation i. X(k, j) = X[(k - 1) + (j - 1) LDX] receives coefficient j
/// of solution k. WA (N) and WB (NRHS) are work vectors, R (LENR) the
/// triangle packed by rows: R(j, l), l >= j, at (j - 1)(2N - j + 2) / 2 + l - j.
/// STATUS: 1 (X and R untouched) when NCOL < N, LENR < N(N + 1) / 2,
/// LDA < NOBS or LDX < NRHS; 2 when a diagonal element of the triangle is
/// below 1e-10 in magnitude (the solutions before it are complete, it is
/// partly solved, the later ones hold their rotated values); 0 otherwise.
void SOLVEM(std::int32_t LDA, std::int32_t NCOL, std::int32_t LDX, std::int32_t LENR, std::int32_t NOBS,
            std::int32_t N, std::int32_t NRHS, const float* A, const float* B, double* X, double* WA, double* R,
            double* WB, std::int32_t& STATUS);

}  // namespace kv
