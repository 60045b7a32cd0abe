// The diagram checked against single equilibria on a grid, the same way
// for an isopleth and a triangular section: a grid segment whose two ends
// differ in a phase that no drawn line of that phase crosses holds a
// boundary the lines miss, and a grid point whose phase set no line that
// bounds it carries as a side lies in a field they miss. The interior
// starts begin a line at each (interior_starts.*); what is left after
// them is named on the results listing and the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "mapping/isopleth/line_ends.h"

namespace kv {

/// A point of the grid: where it lies (diagram fractions), whether its
/// equilibrium solved and the names of the phases present there (sorted,
/// each name once).
struct GridPoint {
    SectionPoint2 at;
    bool solved = false;
    std::vector<std::string> phases;
    /// J, and the species amounts of the equilibrium.
    double gibbs_energy = 0.0;
    std::vector<float> amounts;
};

/// The equilibrium at the diagram point (X, Y) of least Gibbs energy of
/// those from the program's own start point and from the equilibria of the
/// grid points BESIDE whose phases differ from the first (null ones passed
/// over): a phase that one start misses, another finds (on Cr-Fe-Nb the
/// program's own start left BCC_A2 out of a point 41 J/mol above the
/// equilibrium with it).
GridPoint grid_equilibrium(double x, double y, const std::vector<const GridPoint*>& beside);

/// Two neighbouring grid points.
struct GridSegment {
    const GridPoint* a = nullptr;
    const GridPoint* b = nullptr;
};

/// A grid segment with a phase present at one end only that no line of
/// that phase crosses.
struct UntracedBoundary {
    GridSegment segment;
    std::string phase;
};

/// A curve of the curve tables as the replot draws it: the name of its
/// zero-fraction phase (empty for a stick), the names of its two side sets
/// (sorted) and its points, led by the last point of the curve before when
/// the replot joins the two (same line and phase, within its gap).
struct DrawnCurve {
    int line = 0;
    std::string phase;
    std::vector<std::string> high, low;
    std::vector<SectionPoint2> points;
    bool joined = false;
};

/// The distance of P from the segment A-B.
double segment_distance(SectionPoint2 p, SectionPoint2 a, SectionPoint2 b);

/// A point of the diagram in its own terms: the corner groups' fractions on
/// a section, x between the two groups and the y axis's value (K, Pa or
/// log10 Pa) on an isopleth.
std::string diagram_point_text(SectionPoint2 p);

/// The divisions of the grid along an axis: the diagram's number of steps
/// where it is finer than 50, else 50, at most the points a curve holds.
int grid_divisions();

/// The grid of the current diagram in rows of equal y from the bottom up:
/// on a square the centres of the cells of the divisions (those beyond a
/// cut line left out), on a triangle the centroids of its upward small
/// triangles, so that no grid point lies on the lattice the lines step on.
/// One equilibrium a point (grid_equilibrium, beside the point before it
/// in its row and the one below it), then, while any changes, the lower
/// one a start from any neighbour of another phase set finds (along the
/// row, the column and a triangle's third side); computed once a diagram.
const std::vector<std::vector<GridPoint>>& diagram_grid();

/// The curves of the curve tables 1 .. icurvemax with points, as drawn.
std::vector<DrawnCurve> drawn_curves();

/// The grid's segments along rows, columns and (THIRD_SIDE, on a triangle)
/// the third side whose ends differ in a phase no line of that phase (or stick)
/// crosses, each such phase once a segment. An end within NEAR of a line
/// of the phase is on that boundary as far as the drawing tells: the
/// segment is passed over for that phase.
std::vector<UntracedBoundary> untraced_segments(const std::vector<std::vector<GridPoint>>& grid,
                                                const std::vector<DrawnCurve>& curves, double near, bool third_side);

/// The grid points whose phase set is a side set of none of the curves
/// met first from them along their row and their column, either way, nor
/// of a curve within NEAR: the field they lie in is not drawn.
std::vector<const GridPoint*> unbounded_points(const std::vector<std::vector<GridPoint>>& grid,
                                               const std::vector<DrawnCurve>& curves, double near);

/// How near a line of a phase passes a grid point or segment for the
/// grid's starts to count it on the point's boundary: a quarter of the
/// grid's step or of the diagram's, the smaller.
double grid_start_near();

/// What the drawn curves (those of line WITHOUT left out) leave out by the
/// grid: the untraced segments (each phase of each) and the unbounded
/// points, within grid_start_near.
std::size_t grid_misses(int without = 0);

/// What CURVES leave out by the grid, as grid_misses counts it.
std::size_t grid_misses_of(const std::vector<DrawnCurve>& curves);

/// The nearest grid point along the row or the column of P (within the
/// grid) whose phase set differs from P's, and the grid point before it on
/// the way from P; false when every point of the row and column holds P's
/// set.
bool nearest_change(const std::vector<std::vector<GridPoint>>& grid, const GridPoint& p, GridSegment& change);

/// The grid checked against the lines of the curve tables, and a
/// results-listing and screen line for each boundary not traced with no
/// line of its phase within a step (at most ten, with its place in the
/// diagram); their number.
int report_untraced_boundaries();

}  // namespace kv
