// Texts of a printed page, laid out as the plot file lays them out: every
// character in the cell the plot layer measures for it (Helvetica's
// advances, the base line on the text's point), whatever widths the
// printer's own fonts have. The printer measures text with its fonts,
// which are wider than the layout's measure at the small sizes of a
// caption; a text whose printer width would pass its measured width is
// printed at the size that fits, so no text runs into the next or out of
// its box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_layer.h"

namespace kv {

/// Draws the plot text TEXT (with its markup) on REGION with its point at
/// pixel (X, Y), character height HEIGHT pixels, ANGLE degrees
/// anticlockwise, in the font FONT_NAME (the symbol segments in "Symbol").
void draw_printed_text(WindowLayer& ui, std::int32_t region, double x, double y, std::string_view text, double height,
                       double angle, const std::string& font_name);

}  // namespace kv
