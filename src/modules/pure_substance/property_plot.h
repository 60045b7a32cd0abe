// The property plot of the pure-substance module: one diagram of G, H, S,
// Cp, V, compressibility or expansivity of the selected entries against
// temperature or pressure, absolute or relative to a reference entry, with
// its key, the points of an experimental-data file, the logo and the
// information box (data file, run log, time of plotting).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"
#include "modules/pure_substance/property_table.h"

namespace kv {

/// The most points of a curve, and the code set when a plot would need more.
constexpr int MAX_PLOT_POINTS = 201;
constexpr int UNARY_TOO_MANY_POINTS = 5020;
/// Stands for a point without a value (not the undefined value).
constexpr double NO_PLOT_VALUE = 1234567.0;

/// Points of a plot from FIRST to LAST by STEP: the integer part of 1 + (LAST - FIRST) / STEP.
int plot_point_count(double FIRST, double LAST, double STEP);

/// The component's name with every digit and "/" written as a subscript ("Al|72|8O|73|8").
std::string subscript_formula(std::string_view NAME);

/// The y range of data from DATA_MIN to DATA_MAX (in/out: widened to at
/// least 0.001 and a step above 1E-20 as the range search needs): a step
/// of 1, 2, 5 or 10 times a power of ten for about six intervals, the
/// range the multiples of it just outside the data, brought in by one step
/// where the data leave room (12.3 to 57.9 gives 10 to 60, 0 to 1 gives 0 to 1).
void automatic_y_range(float& DATA_MIN, float& DATA_MAX, float& Y_MIN, float& Y_MAX);

/// Draws the property plot: MODE 1 temperature stepped (K), 2 pressure
/// stepped (Pa, drawn in bar) from FIRST to LAST by STEP (a positive step,
/// LAST above FIRST) at the fixed OTHER; QUANTITY 1 G, 2 H, 3 S, 4 Cp, 5 V
/// x 1E6, 6 compressibility x 1E11, 7 expansivity x 1E5 of every entry
/// whose STATUS is 1, less that of the REFERENCE entry (0 none). With
/// AUTO_Y 1 the y range is chosen and stored in YMIN, YMAX; with KEY_GIVEN
/// 0 the key's place is chosen and stored in KEY_X (stepped unit), KEY_Y.
/// The curves leave out the points where an entry (or the reference) has
/// no range; with no value at all no curve and no key are drawn. The
/// experimental-data file EXP_FILE (blank: none; a file that does not
/// exist is passed over) is drawn over the diagram. LAYOUT 0 large, else
/// small. The run log gets "Plot at: " and the time; the diagram ends with
/// FRAME. More than 201 points: ERROR_CODE 5020 (left set), its message on
/// SCREEN_UNIT, the rest of the command line dropped, nothing drawn.
void UPLOT(std::int32_t MODE, double FIRST, double LAST, double STEP, double OTHER, float& YMIN, float& YMAX,
           std::int32_t AUTO_Y, const FText<40>& EXP_FILE, std::int32_t LAYOUT, std::int32_t QUANTITY,
           std::int32_t REFERENCE, const UnaryStatus& STATUS, std::int32_t KEY_GIVEN, double& KEY_X, double& KEY_Y);

}  // namespace kv
