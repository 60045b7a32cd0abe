// Least-squares fit of a closed (periodic) parametric B-spline curve to an
// ordered sequence of points in two or more dimensions, and its evaluation.
//
// The curve of order K runs over [0, 1] with period 1; one period holds R
// knots and R coefficients per coordinate. The fit takes chord-length
// parameters round the closed polygon, places the knots evenly along the
// points (halfway between points for odd K, on points for even K), folds
// the K basis values of each point into a cyclic row and solves with the
// rotations, rank decision, smoothing rows and back substitution of
// least_squares_triangles.h; the coefficients are then turned K - 1 places
// so that those of interval s are s + 1 .. s + K (wrapped).
//
// Column sizes are counted in the numbering of the factor's columns (those
// the rows of interval s fill, s - K + 2 .. s + 1 wrapped), so every rank
// test compares R(i, i) with the data that enter column i.
#pragma once

#include <cstdint>

namespace kv {

/// The length of the work array that B1FPLE needs: L + 3K + 3R + 6 NDIM + 1,
/// L the size of the factor (triangle_size).
std::int32_t b1fple_work_length(std::int32_t K, std::int32_t R, std::int32_t NDIM);

/// Fits a closed curve of order K with R knots and coefficients per period
/// to the M points of X (NDIM columns, leading dimension LDX), every point
/// of weight 1 (IPARAM is not read: the parameters are always computed).
/// U (out): the parameters, 0 = U(1) < ... < U(M) < 1; LAMBDA (out): the R
/// ascending knots; C (out, R rows by NDIM, leading dimension LDC): the
/// coefficients. W (LW >= b1fple_work_length): scratch; on return W(1..NDIM)
/// holds the residual measures (the root-mean-square residual over M - R +
/// smoothing rows degrees of freedom, or the residual norm negated when that
/// is below 1). IFAIL (out): 0; 1 unless K >= 2, 2 <= R <= M, NDIM >= 2, LDX
/// >= M and LDC >= R, or LW too short; 2 two consecutive points equal in
/// every coordinate, the last and the first included.
void B1FPLE(std::int32_t IPARAM, std::int32_t K, std::int32_t R, std::int32_t M, std::int32_t NDIM, const double* X,
            std::int32_t LDX, double* U, double* LAMBDA, double* C, std::int32_t LDC, double* W, std::int32_t LW,
            std::int32_t& IFAIL);

/// The point of the closed curve (K, R knots LAMBDA, coefficients C with
/// leading dimension LDC, NDIM coordinates) at the parameter X, into
/// RESULT(1..NDIM). W: scratch of LW >= 3K. IFAIL (out): 0; 1 when K < 2,
/// NDIM < 2, R < 2, LDC < R or LW < 3K; 2 bad knots (CHKNTP); 3 X outside
/// [0, 1]. RESULT is left as it was on failure.
void B1VPLE(std::int32_t K, std::int32_t R, const double* LAMBDA, const double* C, std::int32_t LDC,
            std::int32_t NDIM, double X, double* RESULT, double* W, std::int32_t LW, std::int32_t& IFAIL);

// ------------------------------------------------------- the parts of the fit

/// FAIL (out) = 1 unless the knots LAMBDA(1..NC) ascend and lie in the
/// period [XMIN, XMAX] with at most one end taken (XMIN < knot(1) and
/// knot(NC) <= XMAX, or XMIN <= knot(1) and knot(NC) < XMAX); else 0.
void CHKNTP(std::int32_t NC, const double* LAMBDA, double XMIN, double XMAX, std::int32_t& FAIL);

/// Knots LAMBDA(1..NC) of a closed curve along the NDIST distinct parameter
/// values of non-zero weight from IFIRST: with s = NDIST / NC, knot b lies at
/// F = b s + 1.5 - s (odd K) or b s + 1 - s (even K) between the distinct
/// values G = int(F) and G + 1 at the fraction F - G, the value after the
/// last being the first plus the period. A last knot beyond XMAX moves to
/// the front less the period.
void B1KP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, std::int32_t M, const double* U,
          const double* WT, std::int32_t INCW, std::int32_t /*not read*/, std::int32_t IFIRST, std::int32_t NDIST,
          double* LAMBDA);

/// Column sizes CSIZE(1..NC) of the cyclic rows: the largest |weight| of the
/// points whose rows fill the column: all NC columns when NC <= K, else the
/// K columns (s - K + j) mod NC + 1 of the point's interval s.
void COLSZP(std::int32_t K, std::int32_t NC, const double* LAMBDA, std::int32_t M, const double* U, const double* WT,
            std::int32_t INCW, std::int32_t /*not read*/, double* CSIZE);

/// Turns each of the NRHS columns of C (leading dimension LDC, elements INC
/// apart) SHIFT places towards higher indices, element i moving to
/// (i - 1 + SHIFT) mod NC + 1; nothing when NC < 2 or SHIFT = 0.
void RSHIFT(std::int32_t NC, std::int32_t NRHS, std::int32_t SHIFT, double* C, std::int32_t LDC, std::int32_t INC);

/// The fit proper of a closed curve of order K on the NC knots LAMBDA of the
/// period [XMIN, XMAX]: the M data rows F (NRHS columns, leading dimension
/// LDF) at the parameters U with weights WT (stride INCW; weight 0 takes no
/// part), pivot tolerance SIGMA. C (out): the coefficients. R (the factor,
/// triangle_size entries), SCALE and SUMSQ (the residual sums), CSIZE (NC)
/// and WORK (3K + NC + NRHS) are the caller's storage. NADD (out): the
/// smoothing rows added.
void B1FP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, const double* LAMBDA, std::int32_t M,
          const double* U, std::int32_t NRHS, const double* F, std::int32_t LDF, const double* WT, std::int32_t INCW,
          double SIGMA, double* C, std::int32_t LDC, double* R, double* SCALE, double* SUMSQ, double* CSIZE,
          double* WORK, std::int32_t& NADD);

}  // namespace kv
