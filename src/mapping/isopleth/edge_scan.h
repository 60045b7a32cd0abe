// The edge scans: before any line is followed, the border of the diagram
// (or lines parallel to it) is walked point by point. Equilibria along
// each side give the phases present at every point; where two neighbours
// differ, each phase that differs is held at zero amount with the position
// along the side left free, started from the neighbour where the phase is
// present, and the boundary point found becomes a start entry of that
// phase (izst, xst, yst, istmax of the mapping state). The scans reset the
// mapping statistics and write their four summary records on the results
// listing.
#pragma once

#include <cstdint>

namespace kv {

/// Points a side at most (NEWISOEDGES4 takes no more).
constexpr int MAX_SIDE_POINTS = 100;
/// Error-store code: a scan refused (a side outside 0..5, a cut extent
/// outside 0..1) or a boundary point dropped from a full entry table (750).
constexpr int EDGE_SCAN_REFUSED = 9105;

/// The true border of an isopleth (the unit square, with its cut corner
/// when corner_cut) or of a triangle: SIDE 0 scans every side (4, 5 with
/// the cut, 3 on a triangle), 1..5 that side alone; 100 points a side
/// (fewer on the right, top and cut sides), up to 6 points an entry.
/// NFOUND: the entries held; SIDE comes back 0 (the status word). A side
/// outside 0..5 or a cut extent (x_cut, y_cut) outside 0..1 is refused with
/// an error entry: no calculation, no entry (NFOUND 0), SIDE as given.
void NEWISOEDGES(std::int32_t& NFOUND, std::int32_t& SIDE);

/// A triangular section: the triangle inset by A (81 points a side), the
/// true edges from 0.01 to 0.99, and the band between them; up to 15
/// points an entry, boundary points within 0.01 of one held are dropped.
/// SIDE 0 scans sides 1..3. IERR is set to 0 whenever the classes are reset.
void NEWISOEDGES3(std::int32_t& NFOUND, double A, int SIDE, std::int32_t& IERR);

/// The triangle inset by A * M, at least 21 points a side (the section's
/// number of steps, or the number of group steps on a square), up to 25
/// points an entry; RESTART false adds to the entries already held, and
/// NFOUND is their total.
void NEWISOEDGES4(bool RESTART, std::int32_t& NFOUND, double A, double M, int SIDE, std::int32_t& IERR);

}  // namespace kv
