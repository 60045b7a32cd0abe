// The first point of a line and the restart of a triangular-section line:
// a new curve opens at an entry of the edge tables, its stepping direction
// follows from where the entry lies on the diagram's edges, the previous
// curve leaves its restart candidates, and the probe records the phase sets
// of the first point.
#pragma once

#include <cstdint>

namespace kv {

/// Statuses of the line starts.
constexpr int LINE_STARTED = 1;
constexpr int LINE_NOT_STARTED = 3;
constexpr int LINE_RESTARTED = 0;
constexpr int NO_RESTART_RULE = 1;

/// Opens the isopleth line of edge entry I, point K (MODE 1 or 2; another
/// MODE takes the entry and point in use): STATUS LINE_STARTED with the
/// first point (X, Y) and the entry's zero-fraction phase IZOUT, or
/// LINE_NOT_STARTED for a void slot, an entry beyond the table, a point
/// within 0.9 step of the last point of a curve of the same phase, or a
/// full curve or line table (one listing line). The direction of travel:
/// up from the bottom edge, down from the top, +x from the left, -x from
/// the right, inside a cut square away from the cut line, else kept.
void NEWISOFIRSTPOINT(int I, int K, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IZOUT);

/// NEWISOFIRSTPOINT with every point of a curve of the same phase compared,
/// and the direction from the edge offset O: with SIDE set, near the bottom
/// (y < O + 0.01) up along y above 0.999 O and up along x below it, near the
/// left the same with x and y swapped, else down along y where y >= x and
/// down along x otherwise; with SIDE clear along y when the current y step
/// is not 0, else along x.
void NEWISOFIRSTPOINT2(int I, int K, int MODE, bool SIDE, double O, std::int32_t& STATUS, float& X, float& Y,
                       std::int32_t& IZOUT);

/// The same for a triangular section with the margin MARGIN from its edges
/// (EDGE_WALK is not read): every point of a curve of the same phase is
/// compared; the direction from the bottom edge, the left edge, the
/// hypotenuse (along x + y) or otherwise -x, with its curvetype, which is
/// also kept as the line's start type.
void NEWISOFIRSTPOINT3(int I, int K, int MODE, bool EDGE_WALK, double MARGIN, std::int32_t& STATUS, float& X,
                       float& Y, std::int32_t& IZOUT);

/// Begins the other half of the current triangular-section line at its
/// first point, stepping the opposite way by the line's start type (the
/// curvetype its first curve was started with): STATUS LINE_RESTARTED with
/// the point (X, Y), or NO_RESTART_RULE (a type without a rule, or a full
/// table).
void NEWISORESTARTPOINT3(std::int32_t& STATUS, double MARGIN, float& X, float& Y);

/// Begins the other half of the current isopleth line at its first point S:
/// a new curve on a new line (same label, restartline set, jpoint 1) stepping
/// away from the line's second point T by the axis of the first step S->T
/// (along y when the deviations from the two steps are equal); T and the
/// third point become the current point's predecessors. STATUS
/// LINE_RESTARTED with S in (X, Y), or LINE_NOT_STARTED when the line has
/// fewer than three points or the tables are full (nothing opened). Before
/// any curve the new curve starts at the line's stored start.
void NEWISORESTARTPOINT(std::int32_t& STATUS, float& X, float& Y);

}  // namespace kv
