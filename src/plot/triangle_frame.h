// The fixed frame of a triangular (ternary) composition diagram: the
// equilateral triangle of side 100 in user units 0..130 by 0..100 on the
// plot space 0..1.2 by 0..0.93, corners V1 (12, 12), V3 (112, 12) and V2
// (62, 98.602554), with ticks and scales every 0.2, corner labels,
// direction arrows and axis titles.
#pragma once

#include <array>
#include <string_view>

namespace kv {

/// Starts a diagram (PAPER, plot space, user ranges, FRAME) and draws the
/// frame for the components named NAMES (1 lower left, 2 top, 3 lower
/// right). Axis titles read "x(name)", or "w(name)" when
/// DEVICE_STATE.TRIANGLE_MASS_UNITS is 1. Clipping is off afterwards.
void KV_TRIANG(const std::array<std::string_view, 3>& NAMES);

/// Closes a triangular diagram: the logo, then the frame's plot space and
/// user ranges again with clipping to the plot space.
void KV_TRIANG_END();

}  // namespace kv
