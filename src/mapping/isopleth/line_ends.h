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
struct GridSegment {
    const GridPoint* a = nullptr;
    const GridPoint* b = nullptr;
};
std::vector<GridSegment> untraced_segments(const std::vector<std::vector<GridPoint>>& grid,
                                           const std::vector<std::vector<SectionPoint2>>& lines);
std::vector<SectionPoint2> untraced_boundaries(const std::vector<std::vector<GridPoint>>& grid,
                                               const std::vector<std::vector<SectionPoint2>>& lines);

/// The section's grid of single equilibria: 20 divisions, the points
/// inside, in rows of equal y (the top group) from the base up, one
/// unconstrained equilibrium a point; computed once a section.
const std::vector<std::vector<GridPoint>>& section_grid();
/// The lines of the curve tables as the replot draws them: a curve of the
/// line and phase of the one before continues it when it begins within
/// the replot's gap (four times the side over the steps STEPS).
std::vector<std::vector<SectionPoint2>> section_lines(double steps);

/// The section's grid checked against the lines of the curve tables, and a
/// results-listing and screen line for each boundary not traced (with its
/// composition, at most ten); their number.
int report_untraced_section_boundaries();

}  // namespace kv
