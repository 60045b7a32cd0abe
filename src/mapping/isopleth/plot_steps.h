// What the mapping driver draws while it traces: a mark at every computed
// point, the label of a finished curve placed away from the labels already
// on the diagram, and the label's number.
#pragma once

#include <cstdint>

namespace kv {

/// The position of a point of a triangular section in the triangle's user
/// units: (100 (x + y / 2) + 12, 86.60254037844386 y + 12).
void triangle_plot_position(double x, double y, float& X, float& Y);

/// Marks the point (X, Y) of the plot's user units: a dot (a move and a line
/// to the same point), then character size 0.1 and 0.06, and with
/// ISO_SMALL_DOTS off the symbol "|2E|1". boundary_t_high and _low take the
/// end and the start of the stored range.
void NEWISOPLOTPOINT(float X, float Y);

/// The label of curve icurve (ENDFLAG true) or icurve - 1: character size
/// 0.2 on a triangular section (APP 20, 31), 0.3 otherwise; the middle point
/// of the curve, or a point before or after it when a label of the groups
/// up to the current one lies closer than sqrt(0.001) to the middle point.
/// The position (X, Y, diagram fractions) joins the current label group.
/// NUMBER is the curve's zero-fraction phase. In a liquidus mode NUMBER is
/// 0 and the text "|I" + the special phases of the curve's two sides (" + "
/// between them) is drawn here, at (X, Y) in the triangle's units on a
/// triangular section. A curve of fewer than 2 points: X = Y = NUMBER = 0.
void NEWISOLABEL(int APP, bool ENDFLAG, float& X, float& Y, std::int32_t& NUMBER);

/// Draws NUMBER at (X, Y) (PLOTNI) when it is not 0 and ISO_LINE_LABELS is
/// on; character size 0.06 afterwards whenever NUMBER is not 0.
void NEWISOPLOTNUMBER(float X, float Y, std::int32_t NUMBER);

}  // namespace kv
