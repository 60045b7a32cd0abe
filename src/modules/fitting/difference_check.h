// The difference check of the data: divided differences of a chosen order
// over every window of consecutive points on a regular temperature grid,
// plotted against the mean temperature of the window; the largest one
// names the point whose error would explain it and a corrected value.
#pragma once

#include <cstdint>

#include "modules/fitting/fitting_state.h"

namespace kv {

using PointValues = Array1<float, FUNCTION_FITTING::MAX_POINTS>;

/// Checks the points 1..NPTS (T [K], values Y) with differences of order
/// CHECK_ORDER (1 to 6) on the grid of step STEP [K]; an error is looked
/// for in the windows starting between points N1 and N2. Plots on the
/// devices in force when CHECK_PLOT_TERMINAL or CHECK_PLOT_FILE is 1, the
/// y axis from -SCALE to SCALE. Reads CHECK_MODE and CHECK_REPORT; writes
/// SUGGESTED_POINT, SUGGESTED_Y and DIFFERENCE_TABLE. Without a terminal
/// plot the suggestion is written as " ERROR AT ... TRY ..." on SCREEN_UNIT.
void DIFFS(const std::int32_t& NPTS, const PointValues& T, const PointValues& Y, const std::int32_t& CHECK_ORDER,
           const std::int32_t& N1, const std::int32_t& N2, const float& STEP, const float& SCALE);

/// Draws the part of the segment (X1, Y1)-(X2, Y2) inside the current user
/// ranges with POSITN and JOIN; nothing when no part lies inside.
void CLIPXY(float X1, float Y1, float X2, float Y2);

/// The table of the last check: "TABLE" with the code and substance, the
/// head of the orders, and per point its T, value and scaled differences
/// of orders 1 to CHECK_ORDER, on SCREEN_UNIT.
void DCDIFF(std::int32_t NPTS, const PointValues& T, const PointValues& Y, std::int32_t ORDER);

}  // namespace kv
