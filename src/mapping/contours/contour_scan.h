// The boundaries of one temperature level of a triangular section: two
// sweeps of straight scan lines, each line one composition search of the
// boundary finder, refined between coarse lines whose boundary sets differ,
// every boundary point drawn as a symbol and gathered into curves by the
// phases on its two sides.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "mapping/triangle_pages/triangle_pages.h"

namespace kv {

/// One curve: the phases on its two sides (active numbers plus 1000 times
/// the level index) and its points in stored coordinates (plot x / 100,
/// plot y + 1000).
struct ContourCurve {
    std::vector<std::int32_t> SIDE1, SIDE2;
    std::vector<std::array<float, 2>> POINTS;
};

/// The curves of a run of the phase-boundary contours, shared by all its
/// levels.
struct CONTOUR_CURVES {
    static constexpr int MAX_CURVES = 750;
    static constexpr int MAX_SIDE = 50;
    static constexpr int MAX_POINTS = 749;
    std::vector<ContourCurve> CURVES;
    /// A point has been dropped at a full table in this run (one warning).
    bool FULL_WARNED = false;
};
CONTOUR_CURVES& contour_curves();

/// Appends the point (X, Y) (stored coordinates) to the first curve whose
/// sides are (U, V) or (V, U), or starts a new curve with sides (U, V). A
/// point beyond the table (750 curves, 50 phases a side, 749 points a
/// curve) is dropped, with one warning line per run.
void add_contour_point(const std::vector<std::int32_t>& U, const std::vector<std::int32_t>& V, float X, float Y);

/// The fine position of scan line P: t = (P - 16) / (16 N) across the triangle.
inline double contour_line_fraction(std::int32_t P, std::int32_t N) {
    return static_cast<double>(P - 16) / (16.0 * static_cast<double>(N));
}

/// What the scan of one level works with.
struct ContourLevelScan {
    /// N coarse lines; the level offset 1000 j of level j; the start step
    /// state 16 (coarse and refined) or 48 (every third coarse line, after
    /// a zoom); the refinement switch.
    std::int32_t LINES = 1;
    std::int32_t LEVEL_OFFSET = 0;
    std::int32_t START_STATE = 16;
    bool REFINE = true;
    /// The corner groups (lower left, top, lower right) and the current
    /// corner values (k, c) of component c.
    std::array<int, 3> GROUPS{};
    Array2<double, 3, TRIANGLE_MAX_COMPONENTS> CORNERS{};
    /// The drawing transform (SCALE (x - 12) + X0, SCALE (y - 12) + Y0).
    float SCALE = 1.0f, X0 = 12.0f, Y0 = 12.0f;
};

/// Scans one level (the temperature is the caller's): sweep 1 along lines
/// parallel to the lower-left--top edge, sweep 2 parallel to the lower
/// edge; each searched line moves the lower-left and lower-right corner
/// groups onto its ends, makes them the start and end group, and runs the
/// composition search (resolution 0.1 (1 - t) of the line parameter, the
/// range tolerance set to 0.1). False when a user abort or the finder's
/// abort word -2 stopped it.
bool contour_level_scan(const ContourLevelScan& SCAN);

}  // namespace kv
