// Smooth redrawing of the lines of the contour point store
// (contour_tracing.h) on a triangular diagram whose plot space is set with
// the user map 0..130 by 0..100: the contour lines as labelled cubic
// B-spline curves, the region borders as quadratic ones, open, with pinned
// ends or closed, cut into runs of one neighbouring region. The fits
// (bspline_fits.h, bspline_closed_fits.h) work on fixed buffers of 1000
// rows, 100 coefficients and 3000 work entries; a line or run that needs
// more rows is never copied past them. Every curve point is drawn inside
// the triangle of unit side whose apex stands at 0.8660253882408142 (the
// single-precision height): below the base on the base, above the apex at
// its height, x pulled inside at that height; plot position 100 x + 12,
// 100 y + 12.
#pragma once

#include <cstdint>

namespace kv {

/// Parameter I (1..2M + 3) of the sequence at which a fitted curve is drawn:
/// A, then mid(A, U(1)), U(1), mid(U(1), U(2)), U(2), ..., U(M), mid(U(M),
/// B), B, with mid(a, b) = min(max(a, a + 0.5 (b - a)), b). U(1..M) are the
/// parameters of the fitted points.
double XNEXT(std::int32_t M, double A, double B, const double* U, std::int32_t I);

/// Redraws the contour point store. MODE 0: every line (first code 1 or 11,
/// up to the first later code 2 or 12) becomes a cubic fit of its points
/// (three start rows 2e-5 apart, the points that differ from the last kept
/// row by 1e-5 or more, two end rows 2e-5 apart; a line of fewer than 7
/// rows is passed over) with 5 coefficients up to 10 rows, 4 + rows / 10
/// above, drawn through the parameter sequence of XNEXT and labelled "|I" +
/// its level at step rows + 1 (character size 0.3) when the level differs
/// from the one labelled last in this call or the line starts within 0.01
/// of the triangle's edge. A fit that fails (a line of more than 1000 rows
/// is failure 1) writes "*****  FAILURE NUMBER" + I3 + "  IN B1FLE  *****"
/// to the screen and its line is not drawn. Any other MODE: KALVOR_SPLIT.
void KALVOR_SMOOTH(const std::int32_t& MODE);

/// Redraws the region borders of the contour point store (MODE 0: nothing).
/// Pen to (12, 12), line style 4; every line is cut into runs of points of
/// one other value (run numbers count across the call; a point numbered by
/// an earlier line keeps its number). A line of first code 11 has pinned
/// ends: its runs gain three rows at each end (the end point times 1.0001,
/// 1.0002, 1.0003, and 1.0003, 1.0001, 1.0002). A line of code 1 that is one
/// run with equal other values at its ends is a closed loop fitted without
/// its repeated last point; one whose first and last runs differ with equal
/// other values wraps: its first run is drawn with its last. A run is drawn
/// only when its level is at most its other value or the other value is 0,
/// as a quadratic fit of 3, 4 or 5 coefficients (contour_split_coefficients);
/// a run of more than 1000 rows, or one whose fit fails, is not drawn. At
/// step rows + 1 the pen is put back on the curve with character size 0.3
/// and style 4 (no caption). A closed curve ends at its first point. Line
/// style 1 at the end.
void KALVOR_SPLIT(const std::int32_t& MODE);

/// The earlier region-border splitter (SWITCH false: nothing). It finds the
/// stretches that two stored lines share: for each point i of a line whose
/// mark is 0, the first unmarked point j of a later line that coincides with
/// it (x and y within 1e-10) and whose neighbour j + 1, or else j - 1,
/// coincides with point i + 1; from there the pairs (i, j), (i + 1, j + 1
/// or j - 1), ... are marked as one piece while they coincide and the later
/// point is unmarked, up to the line's end or a doubled point. Each piece
/// (at most 500; matching stops at a further one with one line in the
/// results listing) is drawn once from the points of the line stored first,
/// of at most 1000 points: a quadratic fit with 0 interior knots up to 10
/// points, 1 up to 20, 2 above (old_split_interior_knots), through the
/// parameter sequence of XNEXT, labelled "|I" + the truncated level of its
/// line + "+" + that of the other line at step points + 1 in character size
/// 0.3. A piece whose fit fails (fewer than 3 points) is not drawn.
void OLD_KALVOR_SPLIT(bool SWITCH);

/// Interior knots of the fit of a piece of M points in OLD_KALVOR_SPLIT.
std::int32_t old_split_interior_knots(std::int32_t M);

/// Coefficients of the fit of a run of M rows in KALVOR_SPLIT: 3 up to 15
/// rows, 4 up to 25, 5 above.
std::int32_t contour_split_coefficients(std::int32_t M);

/// Coefficients of the fit of a line of M rows in KALVOR_SMOOTH: 5 up to 10
/// rows, 4 + M / 10 above.
std::int32_t contour_smooth_coefficients(std::int32_t M);

}  // namespace kv
