// What has been drawn on the current page, and the placing of labels clear
// of it. The devices keep every line, filled area and text of the page here
// (device units, after clipping); a new diagram and a page end empty it.
// A label that a diagram puts on or beside its lines (a curve number, a
// contour level, an invariant temperature) is drawn at the nearest point to
// where it belongs at which no line, fill or text of the page crosses it
// and it stays on the page: the least move that keeps it legible.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "plot/stroke_font.h"
#include "plot/text_markup.h"

namespace kv {

/// The drawing of the current page (module of the plot devices).
struct PAGE_CONTENT {
    std::vector<std::array<PlotPoint, 2>> LINES;
    std::vector<std::vector<PlotPoint>> FILLS;
    /// The extents of the texts (text_corners), counter-clockwise from the lower left.
    std::vector<std::array<PlotPoint, 4>> TEXTS;
};

PAGE_CONTENT& page_content();

/// Empties the page's drawing (PAPER, FRAME).
void clear_page_content();

/// A rectangle in device units.
struct DeviceBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

/// A text's extent: its corners counter-clockwise from the lower left.
using TextBox = std::array<PlotPoint, 4>;

/// BOX with every side moved inwards by D (outwards when D is negative);
/// nothing when it is no wider or higher than 2 D.
std::optional<TextBox> inset_text_box(const TextBox& box, double d);
/// True when the segment A-B passes through the inside of BOX.
bool line_crosses_box(PlotPoint a, PlotPoint b, const TextBox& box);
/// True when the insides of A and B meet.
bool boxes_overlap(const TextBox& a, const TextBox& b);
/// True when the filled polygon FILL covers part of the inside of BOX.
bool fill_covers_box(const std::vector<PlotPoint>& fill, const TextBox& box);

/// AT moved the least that keeps TEXT, drawn at HEIGHT and ANGLE, on the
/// page (the device area); a text wider than the page starts at its edge.
PlotPoint onto_page(const ParsedText& text, PlotPoint at, double height, double angle);

/// The shortest shift (device units, searched on a grid of STEP out to
/// MAX_SHIFT) that puts every box of FOOTPRINT inside WITHIN and at least
/// CLEARANCE away from every line, fill and text of the page; nothing when
/// there is none.
std::optional<PlotPoint> clear_shift(const std::vector<TextBox>& footprint, double step, double max_shift,
                                     double clearance, const DeviceBox& within);

/// The point nearest AT (device units) at which TEXT, drawn at HEIGHT
/// (device units) and ANGLE degrees, lies on the page and inside WITHIN
/// (when given) with a clearance of a tenth of its height from every line,
/// fill and text of the page, searched out to MAX_SHIFT character heights;
/// nothing when there is no such point.
std::optional<PlotPoint> clear_text_point(const ParsedText& text, PlotPoint at, double height, double angle,
                                          double max_shift, const std::optional<DeviceBox>& within = std::nullopt);

/// PLOTCS of TEXT at the point nearest (X, Y) (user units) that
/// clear_text_point finds within MAX_SHIFT character heights inside the
/// plot space, or at (X, Y) itself when it finds none. Returns the point
/// drawn at, in user units.
PlotPoint plot_text_clear(float x, float y, std::string_view text, double max_shift = 3.0);

/// A point of the diagram at (X, Y) (user units) marked by a dot, with
/// TEXT (its value, its phase) beside it in the current size: just right of
/// the dot, or the least away from there that keeps it clear of what the
/// page holds. The text annotates the point: the diagram's lines, drawn
/// over the points later, may cross it.
void plot_point_label(float x, float y, std::string_view text);

}  // namespace kv
