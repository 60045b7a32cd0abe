// The built-in stroke lettering: every printable character and the plot
// symbols as polylines, and the layout of a marked-up text into polylines in
// device units. The Tektronix and HPGL devices letter with it, STROKE_TEXT
// draws with it, and the PostScript prolog takes the symbols from it.
//
// Sizes: the character height h is the height of a cell, from 0.25 h below
// the baseline to 0.75 h above it; capitals stand 0.75 h high. Characters
// advance by the widths of the PostScript device's font (Helvetica), so a
// text takes the same room on every device: each stroke glyph is centred in
// its cell, and narrowed to it where the cell is narrower. A symbol advances
// 1.0 h (drawn 0.8 h wide, centred in its cell on the baseline).
// Superscripts are raised 0.5 h, subscripts lowered 0.25 h, both drawn at
// 0.625 h.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "plot/text_markup.h"

namespace kv {

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};
using Polyline = std::vector<PlotPoint>;

/// Advance of one symbol, in character heights.
constexpr double SYMBOL_ADVANCE = 1.0;
/// Width of a drawn symbol, in character heights.
constexpr double SYMBOL_SIZE = 0.8;
/// Baseline shift of superscripts and subscripts, in character heights.
constexpr double SUPERSCRIPT_RISE = 0.5;
constexpr double SUBSCRIPT_DROP = 0.25;
/// Depth of a character cell below the baseline and its height above it,
/// in character heights.
constexpr double CELL_DEPTH = 0.25;
constexpr double CELL_HEIGHT = 0.75;
/// Underline depth below the baseline and italic slant, in character heights.
constexpr double UNDERLINE_DEPTH = 0.15;
constexpr double ITALIC_SLANT = 0.2;

/// The strokes of character C in a cell of height 1 (origin at the start of
/// the baseline); empty for a blank or a character without a glyph.
std::vector<Polyline> glyph_strokes(char c);

/// The strokes of plot symbol LETTER ("@", "A" to "R") of width 1, centred
/// on the origin; empty for any other letter.
std::vector<Polyline> symbol_strokes(char letter);

/// Advance of character C in character heights: its width in Helvetica
/// (the same in the oblique form); 0.556 for a byte outside the printable range.
double character_advance(char c);

/// Width of one segment at its own scale, in character heights.
double segment_advance(const TextSegment& segment);

/// Width of the segments of TEXT in character heights.
double stroke_text_width(const ParsedText& text);

/// The extent of a drawn text, in character heights from its point along
/// the text (x) and across it (y, up): the cells of its characters and
/// symbols from the first to the last that is not a blank, placed by the
/// text's alignment. Every device letters inside these cells (PostScript
/// centres each character of its font in the stroke font's cell), so this
/// one measure serves every placement and every layout check.
struct TextExtent {
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    /// Nothing shows (no segment, or blanks only).
    bool empty = true;
};
TextExtent text_extent(const ParsedText& text);

/// The corners of the extent of TEXT drawn at AT (device units) with
/// character height HEIGHT and ANGLE degrees: lower left, lower right,
/// upper right, upper left (all at AT when nothing shows).
std::array<PlotPoint, 4> text_corners(const ParsedText& text, PlotPoint at, double height, double angle);

/// Lays TEXT out at (X, Y) in device units, height HEIGHT (device units),
/// rotated by ANGLE degrees about the point, aligned by its markup.
std::vector<Polyline> layout_stroke_text(const ParsedText& text, double x, double y, double height,
                                         double angle);

}  // namespace kv
