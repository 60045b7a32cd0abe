// The fixed frame of a triangular (ternary) composition diagram: the
// equilateral triangle of side 100 in user units 0..130 by 0..100 on the
// plot space 0..1.2 by 0..0.93, corners V1 (12, 12), V3 (112, 12) and V2
// (62, 98.602554), with ticks and scales every 0.2, corner labels,
// direction arrows and axis titles.
#pragma once

#include <array>
#include <cstdint>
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

// Compositions (x, y, 1 - x - y) and their positions in plot units. The
// triangle: x = 1 at (12, 12), y = 1 at the apex (62, 98.60254), x = y = 0
// at (112, 12). The square of a reciprocal system (MOD_GRAPHICS.DIAGRAM_TYPE
// 3 or 5, truncated): 0..100 on both axes, Y the fraction of the two
// reciprocal components, X by the reciprocal axis option. While the
// reciprocal settings are not set (option not 1 or 2, components not two
// different ones of 1..3) the square conversions leave their outputs as they
// were. Single precision; they allocate nothing and call nothing.

/// True when the diagram type selects the square (integer part 3 or 5).
bool square_diagram();

/// The position (X, Y) of the composition (x, y).
void CNVRT(const float& x, const float& y, float& X, float& Y);
/// The composition (x, y) of the position (X, Y): CNVRT's inverse.
void CNREV(const float& X, const float& Y, float& x, float& y);
/// Puts component 1 at corner A and component 2 at corner B (corners 1 the
/// lower left, 2 the apex, 3 the lower right): (x, y) becomes the fractions
/// at the lower left and at the apex, ready for CNVRT. The pairs (1,2),
/// (1,3), (2,1), (2,3), (3,1), (3,2); any other pair keeps (x, y). The
/// result is also left in MOD_GRAPHICS.SWAPPED_X and SWAPPED_Y.
void SWAPCO(const std::int32_t& A, const std::int32_t& B, float& x, float& y);

/// Makes the diagram type undefined (a reset of every system load).
void reset_diagram_type();

}  // namespace kv
