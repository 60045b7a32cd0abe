// The ends of the boundary lines of a triangular section: an end that lies
// neither on another line nor on a side of the triangle is an open line,
// and the run names its composition.
#pragma once

#include <string>
#include <vector>

namespace kv {

/// A point of a section line: x the fraction of the lower-right group, y
/// of the top group.
struct SectionPoint2 {
    double x = 0.0, y = 0.0;
};

/// The ends of LINES (each a polyline) farther than TOL from every other
/// line and from the sides of the triangle.
std::vector<SectionPoint2> open_line_ends(const std::vector<std::vector<SectionPoint2>>& lines, double tol);

/// The lines of the mapper's curve tables (curves 1 .. icurvemax in the
/// section's units, a curve joined to the one before as the replot joins
/// them), and a results-listing and screen line for each open end of them,
/// with its composition in the corner groups' names; the number of open
/// ends. An end within 1.5 steps of the side scan meets.
int report_open_section_lines();

/// Segments of a grid over a section whose two ends hold different phase
/// sets (by name) and which no line crosses: where a boundary was not
/// traced, the midpoint of each such segment.
struct GridPoint {
    SectionPoint2 at;
    bool solved = false;
    std::vector<std::string> phases;  // sorted names
};
std::vector<SectionPoint2> untraced_boundaries(const std::vector<std::vector<GridPoint>>& grid,
                                               const std::vector<std::vector<SectionPoint2>>& lines);

/// The grid of 20 divisions inside the section computed (one unconstrained
/// equilibrium a point), checked against the lines of the curve tables, and
/// a results-listing and screen line for each boundary not traced (with
/// its composition and the two phase sets, at most ten); their number.
int report_untraced_section_boundaries();

}  // namespace kv
