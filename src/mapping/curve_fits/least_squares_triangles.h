// The least-squares machinery of the closed-curve fit: an upper triangular
// factor R that grows one observation row at a time by plane rotations,
// the residual sums of what it cannot absorb, a rank decision that takes
// negligible pivots out, smoothing rows that make it regular again, and
// back substitution. The right-hand sides of R's rows are the rows of the
// caller's table C (NRHS columns, leading dimension LDC), which holds the
// solution after the back substitution.
//
// Two layouts of R, for N columns, order K and W = K - 1 wrap columns:
// - full packed triangle (N < 2K): row i holds R(i, i..N) from entry
//   (2N + 3 - i) i / 2 - N on; N (N + 1) / 2 entries;
// - almost-banded triangle (N >= 2K): the B = N - W - K band rows hold, in
//   entries (i - 1)(2K - 1) + 1 .. i (2K - 1), their K band entries
//   R(i, i..i + K - 1) and then their W wrap entries R(i, N - W + 1..N);
//   rows B + 1..N form a full packed triangle of order 2K - 1, row i from
//   entry ((2N + 3 - i) i + W + K - 3N - B^2) / 2 on; (2K - 1)(N - K + 1)
//   entries.
// Arrays and strides as in bspline_kernels.h; nothing is reported.
#pragma once

#include <cstdint>

namespace kv {

/// True when N columns of order K take the almost-banded layout (N >= 2K).
constexpr bool almost_banded(std::int32_t N, std::int32_t K) { return N >= 2 * K; }
/// Entries of the factor of N columns and order K in its layout.
constexpr std::int32_t triangle_size(std::int32_t N, std::int32_t K) {
    return almost_banded(N, K) ? (2 * K - 1) * (N - K + 1) : N * (N + 1) / 2;
}

/// The knot window T(1..2K) = knot(J - K + 1 .. J + K) of interval J (0..NC)
/// of a closed curve: the knots LAMBDA(1..NC) extended by the period
/// P = XMAX - XMIN, knot(j + NC) = knot(j) + P, as often as needed.
void KNTASP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, const double* LAMBDA, std::int32_t J,
            double* T);

/// Folds the K basis values BV of interval S (S = NC counting as 0) into the
/// cyclic row ROW(1..NC): value j is added into column ((S - K + j) mod NC) +
/// 1, every other column 0. FIRST (out): the column where the rotations
/// start, S - K + 2 when that is at least 1, else 1.
void BBVPXR(std::int32_t K, std::int32_t NC, std::int32_t S, const double* BV, std::int32_t& FIRST, double* ROW);

/// Adds the row ROW(1..N) (destroyed) with its NRHS right-hand sides RHS
/// (destroyed) and WEIGHT (its absolute value multiplies both) to the full
/// packed triangle R; what R cannot absorb goes into the residual sums
/// (SCALE(j), SUMSQ(j)).
void UR(std::int32_t N, double* ROW, std::int32_t NRHS, double* RHS, double WEIGHT, double* R, double* C,
        std::int32_t LDC, double* SCALE, double* SUMSQ);

/// The same for the almost-banded triangle (W wrap columns): ROW is a full
/// row of which the band from FIRST (K entries, or all to N for a FIRST
/// beyond the band rows) and the W wrap entries are read. LAST (in/out): the
/// last column touched so far, which the fit keeps between rows from 0 (the
/// rank step and the smoothing rows pass N - W); it grows to FIRST + K - 1,
/// but not beyond N - W, and the rotations visit FIRST .. LAST and then the
/// wrap columns.
void URAB(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t FIRST, double* ROW, std::int32_t NRHS,
          double* RHS, double WEIGHT, std::int32_t& LAST, double* R, double* C, std::int32_t LDC, double* SCALE,
          double* SUMSQ);

/// Rank decision, full layout: every pivot with |R(i, i)| <= TOL CSIZE(i),
/// i = 1..N in order, is set to 0 and the rest of its row, with its
/// right-hand sides, is added again by UR with weight 1 (through the
/// scratch ROW of N and RHS of NRHS). RANK (out): N less those pivots.
void RRNK(std::int32_t N, std::int32_t NRHS, const double* CSIZE, double TOL, double* R, double* C, std::int32_t LDC,
          double* SCALE, double* SUMSQ, double* ROW, double* RHS, std::int32_t& RANK);
/// The same for the almost-banded layout (URAB with start column i).
void RABRNK(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t NRHS, const double* CSIZE, double TOL,
            double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* ROW, double* RHS,
            std::int32_t& RANK);

/// The cyclic smoothing row of column I into ROW(1..N), FIRST (out) its start
/// column: order 1 the value 1 folded as interval I; order 2 (-0.5, 0.5) in
/// columns I - 1 and I (wrapped); higher orders the B1LAP values of the knot
/// window of interval I - 1 folded (BBVPXR) as the first three of the K
/// values of that interval. T: scratch of 3K.
void RSVLCP(std::int32_t N, std::int32_t K, double XMIN, double XMAX, const double* LAMBDA, std::int32_t I,
            double* ROW, double* T, std::int32_t& FIRST);

/// Smoothing rows for the deficient columns, with tol = TOL (or the square
/// root of the machine precision when TOL < 0), over i = 1..N in order: a
/// column size of 0 becomes the larger of the previous column's and the
/// first non-zero one after it; when |R(i, i)| <= tol CSIZE(i) the row of
/// RSVLCP enters with weight CSIZE(i) and zero right-hand sides (UR, or
/// URAB in the almost-banded layout). ADDED (out): the rows added. WORK:
/// N + NRHS + 3K.
void RSRAB2(std::int32_t N, std::int32_t K, std::int32_t NRHS, double TOL, double XMIN, double XMAX,
            const double* LAMBDA, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* CSIZE,
            double* WORK, std::int32_t& ADDED);

/// Back substitution, full layout: the columns of C become the solutions.
void RSOLDS(std::int32_t N, std::int32_t NRHS, const double* R, double* C, std::int32_t LDC);
/// Back substitution, almost-banded layout.
void RABSOL(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t NRHS, const double* R, double* C,
            std::int32_t LDC);

}  // namespace kv
