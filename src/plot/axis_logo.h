// The framed, annotated axis box and the product logo.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"

namespace kv {

/// One axis as KV_AXIS scales it.
struct AxisScale {
    double low = 0.0, high = 1.0;  // the range drawn (user units)
    double step = 1.0;             // tick step
    double first_tick = 0.0;       // the lowest tick inside the range
    int decimals = 0;              // decimals of the numbers
};

/// The scale of one axis from MIN, MAX, the interval count N and the STEP:
/// N > 0 with STEP 0: a step of 1, 2, 5 or 10 times a power of ten for
/// about N intervals, the range widened outward to whole steps; STEP not 0:
/// that step from MIN, the range as given; N <= 0 with STEP 0 (the
/// automatic scaling for |N| intervals, 5 when N is 0): the range as given,
/// a 1-2-5 step for about |N| intervals, ticks at its multiples. A range of
/// no width is widened to one unit about its value; a range given high to
/// low is drawn so.
AxisScale axis_scale(double min, double max, std::int32_t n, double step);

/// CTRSIZ factor of the axis numbers and titles (the size in force is not
/// recorded, so the axis box keeps its own to replay alike); a caller's
/// names beside the axes take it too.
constexpr float AXIS_CHARACTER_FACTOR = 0.6f;

/// Draws the frame of the plot space with ticks on all four sides, numbers
/// below and left of it (PLTNFL form), the x title below, the y title
/// upright at the left and the diagram title above, at character size 0.6
/// (the size in force is kept for the caller); then maps the user ranges to the scaled ranges (MAP).
/// Records TITLE, XANNOT, YANNOT, XMIN, XMAX, YMIN, YMAX, NXTIC, XTIC,
/// NYTIC, YTIC and AXIS with the arguments, then the MAP of the ranges.
/// Titles are taken up to their last non-blank character (or their given
/// lengths when >= 0). It never starts a frame (the axis switch is kept
/// for its callers only).
void KV_AXIS(const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX, const std::int32_t& NXTIC,
             const float& XTIC, const std::int32_t& NYTIC, const float& YTIC, std::string_view X_TITLE,
             std::string_view Y_TITLE, std::string_view TITLE, std::int32_t X_LENGTH = -1,
             std::int32_t Y_LENGTH = -1, std::int32_t TITLE_LENGTH = -1);

/// Default placement of the logo: its centre and height in device units.
constexpr float LOGO_DEFAULT_X = 1.18f;
constexpr float LOGO_DEFAULT_Y = 0.05f;
constexpr float LOGO_DEFAULT_SIZE = 0.04f;

/// When SHOW is true, draws the product logo centred at (X, Y) in device
/// units, SIZE high: "KALVOR" in a box, and below it TEXT (up to 12
/// characters; the version when blank). Records "LOGO" X Y SIZE. The plot
/// space, user ranges, clipping, size, angle and line style are the same
/// afterwards. Without arguments: the default placement.
void KVLOGO(const LOGICAL& SHOW, const float& X, const float& Y, const float& SIZE, std::string_view TEXT = {},
            std::int32_t LENGTH = -1);
void KVLOGO();

}  // namespace kv
