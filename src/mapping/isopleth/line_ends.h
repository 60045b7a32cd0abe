// The ends of the boundary lines of a triangular section: an end that lies
// neither on another line, nor on its own line farther along it, nor on a
// side of the triangle is an open line, and the run names its composition.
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
/// line, from the sides of the triangle and from their own line beyond
/// three TOL along it from the end (a line closed on itself is no open
/// line).
std::vector<SectionPoint2> open_line_ends(const std::vector<std::vector<SectionPoint2>>& lines, double tol);

/// The lines of the mapper's curve tables (curves 1 .. icurvemax in the
/// section's units, a curve joined to the one before as the replot joins
/// them), and a results-listing and screen line for each open end of them,
/// with its composition in the corner groups' names; the number of open
/// ends. An end within 1.5 steps of the side scan meets.
int report_open_section_lines();

/// "x(<lower left>) .. x(<top>) .. x(<lower right>) .." of P, the corner
/// groups named.
std::string section_composition_text(SectionPoint2 p);

/// The lines of the curve tables as the replot draws them: a curve of the
/// line and phase of the one before continues it when it begins within
/// the replot's gap.
std::vector<std::vector<SectionPoint2>> section_lines();

}  // namespace kv
