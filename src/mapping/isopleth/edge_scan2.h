// The offset edge scan: the sides of the diagram (a square, a square with
// its upper right corner cut off, or a triangular section) are walked a
// distance D inside the border, with an equilibrium at evenly spaced
// points; each phase that differs between neighbours is located with the
// phase held at zero along the side, and the point becomes a start entry of
// that phase. On a triangular section the band between each offset side
// and the true border is searched too, with the phases hidden in it. It
// has the interface of the mapper's own scans and writes the same tables.
#pragma once

#include <cstdint>

namespace kv {

/// Points a side at most, and phases met in one side's band at most.
constexpr int MAX_OFFSET_SIDE_POINTS = 101;
constexpr int MAX_HIDDEN_PHASES = 99;

/// Scans every side (SIDE 0: 3 on a triangle, 5 with a cut corner, else 4)
/// or side SIDE alone, at the offset D. Sides 1 and 2, and every side of a
/// triangle, have 21 points; the right side 100 y_cut, the top 100 x_cut
/// (of a cut square: 100 times their offset length), the cut side
/// 50 ((1 - x_cut)^2 + (1 - y_cut)^2); a side of fewer than 2 is skipped.
/// An entry keeps up to 6 points, none within 0.01 (|dx| + |dy|) of
/// another. N: the entries held. Resets the tracing state, writes the four
/// summary records on the results listing, zeroes the statistics and every
/// label count. IERR is handed to the class routines, not examined.
void NEWISOEDGES2(std::int32_t& N, double D, int SIDE, std::int32_t& IERR);

}  // namespace kv
