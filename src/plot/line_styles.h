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
/// The look of STYLE; a style outside 1..6 looks as style 1.
const LineStyleLook& line_style_look(int style);

}  // namespace kv
