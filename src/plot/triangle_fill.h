// A tie-triangle drawn shaded: on a PostScript hard copy filled light grey
// and outlined in black, on every other device outlined and hatched with
// horizontal lines in line style 2 (LINES).
#pragma once

#include "frame/arrays.h"

namespace kv {

/// T: the x of corners 1..3, then their y, in user units.
void TRIFIL(const Array1<float, 6>& T);

/// The hatching of TRIFIL: the outline of T, then in line style 2 the
/// part inside T of each scan line y = 117 - 0.5 i (i = 0..234) that cuts
/// exactly two sides; then the pen at (12, 12) and line style 1.
void LINES(const Array1<float, 6>& T);

}  // namespace kv
