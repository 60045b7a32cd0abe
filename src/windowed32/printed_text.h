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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_layer.h"

namespace kv {

/// One printed character: the glyph, where the layer draws it from (the
/// start of its base line, pixels) and its font.
struct PrintedGlyph {
    std::string glyph;
    double x = 0.0, y = 0.0;
    WinFont font;
};

/// The printer's width of a text in a font (the layer's text_width).
using PrinterTextWidth = std::function<std::int32_t(std::string_view, const WinFont&)>;

/// The characters of the plot text TEXT printed with its point at pixel
/// (X, Y), character height HEIGHT pixels, ANGLE degrees anticlockwise, in
/// FONT_NAME, measured by WIDTH: each in its cell of the plot layer's
/// measure, the glyph centred there, at the size at which the whole text
/// fits its measured width (blanks are not drawn).
std::vector<PrintedGlyph> printed_text_layout(double x, double y, std::string_view text, double height, double angle,
                                              const std::string& font_name, const PrinterTextWidth& width);

/// Draws the plot text TEXT (with its markup) on REGION with its point at
/// pixel (X, Y), character height HEIGHT pixels, ANGLE degrees
/// anticlockwise, in the font FONT_NAME (the symbol segments in "Symbol").
void draw_printed_text(WindowLayer& ui, std::int32_t region, double x, double y, std::string_view text, double height,
                       double angle, const std::string& font_name);

}  // namespace kv
