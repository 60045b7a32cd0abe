// The built-in stroke lettering: every printable character and the plot
// symbols as polylines, and the layout of a marked-up text into polylines in
// device units. The Tektronix and HPGL devices letter with it, STROKE_TEXT
// draws with it, and the PostScript prolog takes the symbols from it.
//
// Sizes: the character height h is the height of a cell; capitals stand
// 0.75 h high, a character advances 0.625 h, a symbol 1.0 h (drawn 0.8 h
// wide, centred in its cell on the baseline). Superscripts are raised 0.5 h,
// subscripts lowered 0.25 h, both drawn at 0.625 h.
#pragma once

#include <string_view>
#include <vector>

#include "plot/text_markup.h"

namespace kv {

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};
using Polyline = std::vector<PlotPoint>;

/// Advance of one character and of one symbol, in character heights.
constexpr double CHARACTER_ADVANCE = 0.625;
constexpr double SYMBOL_ADVANCE = 1.0;
/// Width of a drawn symbol, in character heights.
constexpr double SYMBOL_SIZE = 0.8;
/// Baseline shift of superscripts and subscripts, in character heights.
constexpr double SUPERSCRIPT_RISE = 0.5;
constexpr double SUBSCRIPT_DROP = 0.25;
/// Underline depth below the baseline and italic slant, in character heights.
constexpr double UNDERLINE_DEPTH = 0.15;
constexpr double ITALIC_SLANT = 0.2;

/// The strokes of character C in a cell of height 1 (origin at the start of
/// the baseline); empty for a blank or a character without a glyph.
std::vector<Polyline> glyph_strokes(char c);

/// The strokes of plot symbol LETTER ("@", "A" to "R") of width 1, centred
/// on the origin; empty for any other letter.
std::vector<Polyline> symbol_strokes(char letter);

/// Width of the segments of TEXT in character heights (stroke metrics).
double stroke_text_width(const ParsedText& text);

/// Lays TEXT out at (X, Y) in device units, height HEIGHT (device units),
/// rotated by ANGLE degrees about the point, aligned by its markup.
std::vector<Polyline> layout_stroke_text(const ParsedText& text, double x, double y, double height,
                                         double angle);

}  // namespace kv
