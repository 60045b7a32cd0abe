// The plot-file converter of the utilities: a recorded plot (plot metafile)
// of a triangular composition diagram is rewritten as a right-angled one.
#pragma once

#include <cstdint>

namespace kv {

/// Reads the plot metafile on INPUT_UNIT to its end and writes the
/// converted lines on OUTPUT_UNIT (both open sequential text units; the
/// caller opens and closes them). A plot whose plot space is not exactly
/// 0, 1.2, 0, 0.93 is copied unchanged. In a triangular plot every point is
/// sheared so that the equilateral triangle (12, 12), (112, 12),
/// (62, 98.60254) becomes the right isosceles triangle (12 + xo, 12),
/// (98.60254 + xo, 12), (12 + xo, 98.60254), with xo = 0.08 times the width
/// of the map; the standard legend labels and frame marks move to their
/// places. Lines are read as 200 characters and written without trailing
/// blanks; lines that cannot be converted are marked
/// "***** LINE NOT DEALT WITH *****". No error is reported.
void KALVOR_TRTOSQ(std::int32_t INPUT_UNIT, std::int32_t OUTPUT_UNIT);

}  // namespace kv
