// The function plots of the tables module: the label rule of the quantity
// texts, which the table headings use too, the plot run of "go" (PLTOUT:
// one diagram per pressure and plot output, the chosen quantity against
// temperature) and the drawing of one diagram (PLTTAB).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/constants.h"

namespace kv {

/// The text of entry Q of the quantity menu (menu 28, as the module last
/// fetched it) prepared for a label: "Delta " before the name of quantities
/// 10 to 16 of a reaction (the name cut to its first word), the first "#"
/// replaced by the unit name (temperature for 1, pressure for 2, energy from
/// 8 on; none for 3 to 7), the first 30 characters kept.
std::string quantity_text(int Q);

/// The axis label of quantity Q: the prepared text before its "%", " / ",
/// and the text after the "%" up to a "?" (the whole text without "%").
std::string QUANTITY_LABEL(int Q);

/// Refreshes the kept quantity texts from menu 28 of the loaded menus; when
/// it is not loaded ERROR_CODE is 2630 and the texts fetched before stay.
void fetch_quantity_texts();

/// One point of a curve in user coordinates.
using CurvePoint = std::pair<float, float>;

/// Draws one diagram: with NEW_DIAGRAM a new diagram (PAPER) with the axis
/// box in the plot space 0.35..1.15 x 0.15..0.9 (x XMIN..XMAX, y YMIN..YMAX
/// widened by 1 % of its span at each end; about 4 and 6 intervals, the
/// labels and TITLE); then the curve through POINTS (at least one), the
/// logo, and the caption box in the plot space 0.05..0.25 x 0.02..0.06 with
/// the pressure P [Pa], the run log's name and the time of plotting.
/// Ends the diagram (FRAME) only when the command line is used up.
void PLTTAB(float P, LOGICAL NEW_DIAGRAM, std::string_view X_LABEL, std::string_view Y_LABEL, std::string_view TITLE,
            const std::vector<CurvePoint>& POINTS, float XMIN, float XMAX, float YMIN, float YMAX);

/// The plots of "go" for each non-zero unit of UNITS(1..COUNT): per
/// pressure one diagram of the y quantity against the x quantity over the
/// temperatures of the table (298.15 K added to a range at 300 K, two
/// points around each transition, those outside the data left out), the y
/// range fixed, or that of the values (a constant value +- 1). Messages on
/// SCREEN_UNIT: " INDEPENDANT VARIABLE NOT SET" and " ALL TEMPERATURES
/// OUTSIDE RANGE" (each ends the plots), 3058 (500 temperatures kept).
void PLTOUT(const std::int32_t* UNITS, int COUNT);

}  // namespace kv
