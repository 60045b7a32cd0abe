// The looks of the line styles where a device draws its dashes itself.
#pragma once

namespace kv {

/// How line style 1..6 looks where a device draws dashes itself (the
/// PostScript procedures S1 to S6 without colour, the window device): the
/// dash pattern in points, on and off lengths in turn (an on length 0 is a
/// round dot), none for a solid line, and the weight, a factor of the line
/// width. Every style differs from every other in pattern and most in
/// weight as well, so that the series of a page are told apart at 100 dpi.
struct LineStyleLook {
    double dashes[6];
    int dash_count;
    double weight;
};
/// The look of STYLE; a style outside 1..6 looks as style 1. With FINE,
/// its fine look, for the lines of a wire mesh (set_fine_lines): at most
/// the line width and a pattern of at most 9 points, so that the pattern
/// shows on every edge of a mesh of cells 9 points wide and the cells stay
/// open where meshes cross. The fine looks are told apart as the others
/// are, by kind or by weight: solid, dashes, dots, dash-dot, long dashes
/// and dash-dot-dot; the styles of the first meshes (3, 4, 5) are the
/// thinnest, the dashes and the dash-dot-dot at the line width.
const LineStyleLook& line_style_look(int style, bool fine = false);

}  // namespace kv
