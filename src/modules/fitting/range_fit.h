// Fitting one block of points by temperature ranges. RANGE cuts the block
// into consecutive ranges, each as long as the tolerance allows, and fits
// each by weighted least squares (SOLVEF, row rotations in double
// precision); neighbouring ranges share two points. Below a tolerance of
// 1e-5 the block goes to RANGE2NEW, which places the ranges by the shape
// of the data and interpolates a + bT + cT^2 + dT^-2 through the first two
// and last two points of each range (SLVEQN).
#pragma once

#include <cstdint>
#include <string_view>

#include "modules/fitting/fitting_state.h"

namespace kv {

using FitMarks = Array1<std::int32_t, FUNCTION_FITTING::MAX_POINTS>;
using DesignMatrix = Array2<float, FUNCTION_FITTING::MAX_POINTS, FUNCTION_FITTING::MAX_TERMS>;
using DesignColumn = Array1<float, FUNCTION_FITTING::MAX_POINTS>;

/// Tolerances below this go to RANGE2NEW.
constexpr float RANGE_SHAPE_TOLERANCE = 1.0e-5f;
/// Weight given to the first point of a range and the one before its last.
constexpr float RANGE_JOINT_WEIGHT = 10.0f;

/// Fits the points N1..N2 of block IBLK (1-based) with the first NTERM terms
/// of FUNCTION_FITTING and tolerance TOL, appending its ranges from row
/// NRNG + 1 of RANGE_NPR, RANGE_COEF (rounded to TERM_UNIT) and RANGE_T.
/// FIT_MARK: nonzero marks force a joint. Failure (messages 2132 and 2133
/// for a singular system, 2134 for a 20th range): FIT_DONE := 0 and the
/// diagnostics file is closed when DIAG_FILE is 1. Writes the diagnostics
/// lines when DIAG_SCREEN or DIAG_FILE is 1.
void RANGE(const std::int32_t& N1, const std::int32_t& N2, const FitMarks& FIT_MARK, const std::int32_t& IBLK,
           const float& TOL);

/// Least squares of the M rows (1..M) of the N columns of A against Y by
/// row rotations into an upper triangle (double precision): Z (1..N) the
/// coefficients. STATUS 0, or 2 when M < N, N(N+1)/2 > 55 or M > 500, or
/// a diagonal element of the triangle is below 1e-30 in magnitude.
void SOLVEF(std::int32_t M, std::int32_t N, const DesignMatrix& A, const DesignColumn& Y,
            Array1<double, FUNCTION_FITTING::MAX_TERMS>& Z, std::int32_t& STATUS);

/// The shape method for block IBLK (points N1..N2): boundaries where the
/// data are flat or turn, the four-term interpolation of each range, and
/// splits while the largest deviation of a range exceeds 0.5 % of the
/// span of the values (0.001 when the range spans less than 1). Sets the
/// terms to 0, 1, 2, -2 (NTERM 4, ZFUNC texts) and appends its ranges from
/// row NRNG + 1; a split that would leave fewer than four points in a part
/// is not made. FIT_MARK and TOL play no part. Failures as RANGE.
void RANGE2NEW(const std::int32_t& N1, const std::int32_t& N2, const FitMarks& FIT_MARK,
               const std::int32_t& IBLK, const float& TOL);

// ------------------------------------------------ shared by the fit code

/// Writes LINE to the screen when DIAG_SCREEN is 1 and SCREEN_TOO, and to
/// the diagnostics file when DIAG_FILE is 1 and the file is open.
void write_fit_diagnostics(std::string_view LINE, bool SCREEN_TOO = true);

/// Ends a failed fit: messages 2132 and 2133 when DEPENDENT, 2134 when
/// NRNG is 20 or more; FIT_DONE := 0; the diagnostics file closed when
/// DIAG_FILE is 1.
void fail_range_fit(bool DEPENDENT);

}  // namespace kv
