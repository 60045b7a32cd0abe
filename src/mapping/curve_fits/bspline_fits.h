// The curve-fits family: least-squares B-spline curves, driven by the contour smoothing of the contours family.
//
// Least-squares fit of an open parametric B-spline curve to an ordered
// sequence of points in two or more dimensions, and its evaluation.
//
// A curve of order K (degree K - 1) with NCOEF coefficients per coordinate
// runs over the parameter range [0, 1]; its NINT = NCOEF - K interior knots
// lie strictly inside, the range ends standing K times. The fit takes
// chord-length parameters, places the knots evenly along the sequence of
// parameter values, rotates one observation row per point into an upper
// triangular band factor R by plane rotations (the normal equations are
// never formed), takes negligible pivots out against the size of their
// columns, gives the columns left without information a smoothing row (a
// zero second difference of neighbouring coefficients) and solves by back
// substitution. The routines print nothing and keep no state.
//
// The band factor R: row i holds R(i, i .. min(i + K - 1, NCOEF))
// contiguously, rows 1 to NCOEF - K with K entries; K (2 NCOEF - K + 1) / 2
// entries in all. Arrays and strides as in bspline_kernels.h.
#pragma once

#include <cstdint>

namespace kv {

/// Failure codes of the curve fits and their evaluations.
constexpr std::int32_t BSPLINE_FIT_DONE = 0;
/// Arguments out of range or a work array too short.
constexpr std::int32_t BSPLINE_BAD_ARGUMENTS = 1;
/// Two consecutive points coincide, or the knots are not inside the range or decrease.
constexpr std::int32_t BSPLINE_BAD_DATA = 2;
/// A parameter value outside [0, 1] (or, given to the open fit, not increasing).
constexpr std::int32_t BSPLINE_PARAMETER_OUT_OF_RANGE = 3;

/// The length of the work array that B1FLE needs:
/// K (2 NCOEF - K + 1) / 2 + 2K + 3 NCOEF + 6 NDIM + 1.
std::int32_t b1fle_work_length(std::int32_t K, std::int32_t NCOEF, std::int32_t NDIM);

/// Fits an open curve of order K with NCOEF coefficients to the M points
/// of X (M rows, NDIM columns, leading dimension LDX), every point of
/// weight 1.
/// - IPARAM 0: the chord-length parameters are computed into U(1..M);
///   any other value takes U as given, which must lie in [0, 1] and
///   increase strictly (else IFAIL 3).
/// - LAMBDA (out): the NCOEF - K interior knots; C (out, NCOEF rows by NDIM,
///   leading dimension LDC): the coefficients.
/// - W (length LW >= b1fle_work_length): scratch; on return W(1..NDIM) is
///   the residual measure of each coordinate: the root-mean-square residual
///   over M + (smoothing rows added) - NCOEF degrees of freedom, or the
///   residual norm negated when that number is below 1.
/// - IFAIL (out): 0; 1 unless M >= NCOEF >= K > 1, NDIM > 1, LDX >= M and
///   LDC >= NCOEF, or LW too short; 2 two consecutive points equal in every
///   coordinate (tested first of the data); 3 (IPARAM not 0) bad given U.
void B1FLE(std::int32_t IPARAM, std::int32_t K, std::int32_t NCOEF, std::int32_t M, std::int32_t NDIM,
           const double* X, std::int32_t LDX, double* U, double* LAMBDA, double* C, std::int32_t LDC, double* W,
           std::int32_t LW, std::int32_t& IFAIL);

/// The point of the open curve (K, NCOEF, the interior knots LAMBDA, the
/// coefficients C with leading dimension LDC, NDIM coordinates) at the
/// parameter U, into RESULT(1..NDIM). W: scratch of LW >= 3K. IFAIL (out):
/// 0; 1 when K < 2, NCOEF < K, NDIM < 2, LDC < NCOEF or LW < 3K; 2 knots not
/// strictly inside (0, 1) or decreasing; 3 U outside [0, 1]. RESULT is
/// left as it was on failure.
void B1VLE(std::int32_t K, std::int32_t NCOEF, const double* LAMBDA, const double* C, std::int32_t LDC,
           std::int32_t NDIM, double U, double* RESULT, double* W, std::int32_t LW, std::int32_t& IFAIL);

// ------------------------------------------------------- the parts of the fit

/// Interior knots LAMBDA(1..NINT) of an open curve of order K along the
/// NDIST distinct parameter values of non-zero weight, the first at IFIRST
/// (CHKWX gives both): with D = NDIST, h = K / 2, NCOEF = K + NINT, the
/// spacing s = (D - 1) / (NCOEF - 1) and offset 1 - s for even K, s = D /
/// NCOEF and 0.5 for odd K; knot b at F = (h + b) s + offset between the
/// distinct values G = int(F) and G + 1, at the fraction F - G.
void B1K(std::int32_t K, std::int32_t NINT, std::int32_t M, const double* U, const double* WT, std::int32_t INCW,
         std::int32_t /*not read*/, std::int32_t IFIRST, std::int32_t NDIST, double* LAMBDA, std::int32_t /*not read*/);

/// Column sizes CSIZE(1..NCOEF): the largest |weight| of the points whose
/// interval J among the knots LAMBDA(1..NINT) makes columns J + 1 .. J + K
/// hold their basis values; 0 for a column no point touches.
void COLSIZ(std::int32_t K, std::int32_t NCOEF, const double* LAMBDA, std::int32_t NINT, std::int32_t M,
            const double* U, const double* WT, std::int32_t INCW, std::int32_t /*not read*/, double* CSIZE);

/// Rotates one observation row into the band factor R: ROW (a full row of
/// NCOEF columns, destroyed) with its band from column J, its NRHS
/// right-hand sides ROWRHS (destroyed) and WEIGHT (its absolute value
/// multiplies both). The right-hand sides of R's rows are the rows of C
/// (leading dimension LDC); what the factor cannot absorb is added to the
/// residual sums (SCALE(i), SUMSQ(i)) of each right-hand side.
void URB(std::int32_t K, std::int32_t NCOEF, std::int32_t J, double* ROW, std::int32_t NRHS, double* ROWRHS,
         double WEIGHT, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ);

/// Takes out every pivot with CSIZE(i) SIGMA >= |R(i, i)|: the rest of row i
/// and its right-hand sides are rotated back in from column i with weight
/// 1 (through the scratch row ROW of NCOEF and ROWRHS of NRHS). RANK (out):
/// NCOEF less the pivots taken out.
void RBRNK(std::int32_t K, std::int32_t NCOEF, std::int32_t NRHS, const double* CSIZE, double SIGMA, double* R,
           double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* ROW, double* ROWRHS,
           std::int32_t& RANK);

/// The smoothing row centred on column CENTRE into the full row ROW
/// (NCOEF columns, cleared first), FIRST (out) its first column: order 1 the
/// value 1 at CENTRE; order 2 (-0.5, 0.5) from CENTRE - 1; higher orders the
/// B1LAP values of interval CENTRE - 1 from CENTRE - 1. T: scratch of 2K.
void RSVLC(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
           std::int32_t CENTRE, double* ROW, double* T, std::int32_t& FIRST);

/// Smoothing rows for the deficient columns, with tol = SIGMA (or the square
/// root of the machine precision when SIGMA < 0), over i = 1..NCOEF in
/// order: a column size of 0 becomes the larger of the previous column's
/// and the first non-zero one after it; column i is deficient when CSIZE(i)
/// tol >= |R(i, i)|. Order 1: each deficient column gets a row; higher
/// orders: column 1 gets none, but when it is deficient the following
/// columns get rows up to and including the first sound one; a deficient
/// last column of order above 2 gets its row at the last sound column;
/// every other deficient column its own. Each row (RSVLC) enters with
/// weight CSIZE(centre) and zero right-hand sides. NADD (out): rows added.
/// WORK: NCOEF + NRHS + 2K.
void RSRB2(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
           std::int32_t NRHS, double SIGMA, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ,
           double* CSIZE, double* WORK, std::int32_t& NADD);

/// Back substitution with the band factor: the NRHS columns of C (leading
/// dimension LDC) become the solutions.
void RBSOL(std::int32_t K, std::int32_t NCOEF, std::int32_t NRHS, const double* R, double* C, std::int32_t LDC);

/// The fit proper of an open curve of order K with NCOEF coefficients on
/// the interior knots LAMBDA(1..NINT) of [XMIN, XMAX]: the M data rows F
/// (NRHS columns, leading dimension LDF) at the parameters U with weights
/// WT (stride INCW, 0 for one weight for all; a point of weight 0 takes no
/// part). SIGMA: the pivot tolerance. C (out): the coefficients. R (the band
/// factor), SCALE and SUMSQ (the residual sums of each right-hand side:
/// its norm is SCALE(j) sqrt(SUMSQ(j)) on return), CSIZE (NCOEF) and WORK
/// (3K + NCOEF + NRHS) are the caller's storage. NADD (out): smoothing rows.
void B1F(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
         std::int32_t M, const double* U, std::int32_t NRHS, const double* F, std::int32_t LDF, const double* WT,
         std::int32_t INCW, double SIGMA, double* C, std::int32_t LDC, double* R, double* SCALE, double* SUMSQ,
         double* CSIZE, double* WORK, std::int32_t& NADD);

/// RESULT(c) = sum over i = 1..K of C(J + i, c) BV(i), for c = 1..NDIM: the
/// curve point of interval J from its basis values.
void B1V(std::int32_t K, std::int32_t J, const double* BV, const double* C, std::int32_t LDC, std::int32_t NDIM,
         double* RESULT);

}  // namespace kv
