// Drawing one assembled results graph: KVPLOT frames the axes (an axis
// rescaled by a power of ten when its numbers would be awkward), draws the
// curves of GRAPH_SERIES (line style 4 outside a curve's temperature range),
// the curve labels (NLABEL), the labels of bundles of coinciding curves
// (XLABEL), the user's plot commands, the key and the logo, and ends the
// diagram. The graph assembly leaves what it hands on in RESULT_GRAPH.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// What the graph assembly hands to the drawing, and what the drawing leaves
/// for the label routines and the key.
struct RESULT_GRAPH {
    static constexpr int MAX_CURVES = 1500;
    static constexpr int MAX_BUNDLES = 22;

    /// The axis ranges given for this graph (lower, upper); equal ends: none.
    std::array<double, 2> ABSCISSA_RANGE{};
    std::array<double, 2> ORDINATE_RANGE{};
    /// 1 keeps the hard-copy device (the terminal device) for the drawing, 0 leaves it out.
    std::int32_t HARDCOPY_SWITCH = 0;
    std::int32_t TERMINAL_SWITCH = 1;
    /// 0 a full page, 1 a smaller diagram (the assembly's layout type).
    std::int32_t LAYOUT_TYPE = 0;
    /// The stack mode of KV_STACKPLOT: 1 and 2 fractional, others plain.
    std::int32_t STACK_MODE = 0;
    /// The plot title.
    FText<80> PLOT_TITLE;

    /// The plotted ranges.
    float XMIN = 0.0f, XMAX = 1.0f, YMIN = 0.0f, YMAX = 1.0f;
    /// Labels of each curve, set by NLABEL and raised by XLABEL.
    Array1<std::int32_t, MAX_CURVES> LABEL_COUNT{};
    /// The bundle labels: "X" + number + the member list ("X2=1-3,5");
    /// entry 22, when used, "-- extra ignored --".
    std::int32_t BUNDLE_COUNT = 0;
    Array1<FText<80>, MAX_BUNDLES> BUNDLE{};
};

/// The one process-wide hand-over of the results graphs.
RESULT_GRAPH& result_graph();

/// Draws the graph of GRAPH_SERIES and GRAPH_CURVES: LABEL_MODE 0 no curve
/// or bundle labels, 5 curve names and no bundle labels, 3 curve numbers
/// and no bundle labels, any other curve numbers and bundle labels;
/// LAYOUT_TYPE 0 a full page, 1 a smaller diagram.
void KVPLOT(std::int32_t LABEL_MODE, std::int32_t LAYOUT_TYPE);

/// The curve labels of the plotted ranges; X and Y are the single-precision
/// copies of the abscissa values (X[p]) and the curve values (Y[c][p]).
void NLABEL(std::int32_t LABEL_MODE, const std::vector<float>& X, const std::vector<std::vector<float>>& Y);

/// The bundle labels and the bundle-label table.
void XLABEL(std::int32_t LABEL_MODE, const std::vector<float>& X, const std::vector<std::vector<float>>& Y);

/// V written with 1P,E17.10 into 20 characters and tidied: every "0E"
/// becomes "E" (the mantissa's trailing zeros go), then a "+0" is removed,
/// or failing that a "+" (1500 gives " 1.5E3", -1000.00002 "-1.00000002E3").
std::string tidy_exponent_text(double V);

/// The power of ten n by which the axis whose end of greater magnitude is V
/// is shown (V x 10^n between 0.01 and 5e4 in magnitude); 0 for V = 0.
std::int32_t axis_exponent(double V);

}  // namespace kv
