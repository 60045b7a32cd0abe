// Point sets read back from stored mapping results, for the plot of stored
// diagrams: a set put into order along a line with its duplicates removed,
// and the points that lie away from the chain of the others split off.
// Coordinates are single precision; with the scales XS and YS (the widths
// of the axis ranges, say) the scaled squared distance of two points is
// ((x1 - x2) / XS)^2 + ((y1 - y2) / YS)^2. X and Y point at element 1.
#pragma once

#include <cstdint>

namespace kv {

/// The tolerance of KALVOR_ISOSRT when the application variable "XTOL" or
/// "TTOL" is not set.
constexpr float POINT_SET_TOLERANCE = 2.0e-4f;

/// Orders the N points (X, Y) in place along a line and removes duplicates
/// (two points coincide when |dx| / XS < XTOL and |dy| / YS < TTOL, the
/// application variables "XTOL" and "TTOL"). Triples i, i + 1, i + 2 from
/// i = 1: a duplicate (tested (i, i+1), (i+1, i+2), (i, i+2)) is removed and
/// the same i tested again; else the scaled squared distances d12, d13, d23
/// decide: d13 largest, in order (i + 1); d12 largest, the last two swap
/// (i - 1, at least 1); d23 largest, at i = 2 the last two swap (i := 1),
/// else the triple turns to (i + 2, i, i + 1) (i - 2, at least 1). IFLAG
/// (out): 0 done; 1 given up on a tie of the largest distances or after
/// more passes than N^2 (N as it stands; so at once for no point).
void KALVOR_ISOSRT(std::int32_t& N, float* X, const float& XS, float* Y, const float& YS, std::int32_t& IFLAG);

/// Splits off the points away from the chain: point p = 2, 3, ... stays
/// when its scaled squared distance to some earlier point is below 0.01,
/// else it moves to a side list (the gap closed, N less one). Side points
/// within 0.01 of a point of the chain are then appended to it, the side
/// list walked again from its start after each; the rest are dropped. At
/// most 500 side points are kept; further ones are dropped at once. M (out):
/// the points dropped.
void KALVOR_ISOSPL(std::int32_t& N, float* X, const float& XS, float* Y, const float& YS, std::int32_t& M);

}  // namespace kv
