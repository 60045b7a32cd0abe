// The next point of a line: the stepped diagram variable moves by its step,
// the free one is found by the constrained equilibrium that holds the
// line's phase at zero, started from an extrapolation of the curve. A slope
// too large swaps the stepped and free variables (a new curve), a failed
// step is tried reversed and with the roles of before the swap; the nearest
// of the rejected points is taken when no attempt is accepted. The line
// ends at an edge, when it closes on itself, stalls or zigzags, or when no
// attempt gives a point.
#pragma once

#include <cstdint>
#include <vector>

#include "mapping/isopleth/diagram_grid.h"

namespace kv {

/// Statuses of the next-point steps.
constexpr int NEXT_POINT_STORED = 1;
constexpr int NEXT_LINE_ENDED = 2;
constexpr int NEXT_ROLES_SWAPPED = 3;
constexpr int NEXT_POINT_IS_NODE = 4;
constexpr int NEXT_LINE_ENDED_INSIDE = 5;

/// Passes of one line at most, and calls of the triangular-section step in
/// one run at most, at 50 steps or fewer.
constexpr int MAX_LINE_PASSES = 300;
constexpr int MAX_TRIANGLE_CALLS = 1000;

/// The number of steps the diagram is mapped in: "NUMBER_OF_STEPS" on a
/// triangular section, the composition steps of an isopleth; 1 / dx where
/// neither is set.
int mapping_steps();
/// The limits above for the current diagram: a line of a finer map has as
/// many more points to trace, so above 50 steps they grow with the steps
/// (times steps / 50).
int line_pass_limit();
int section_call_limit();

/// Curves A and B have the same two side lists, in the same order or, with
/// CROSSWISE, either way round.
bool same_lists(int a, int b, bool crosswise = true);

/// P lies on a line of START's zero phase drawn before (one of DRAWN of
/// another line): within a quarter of a step (DX, DT) of a piece of a curve
/// with START's two sides, a tenth of a step of one with others; beside the
/// piece, not beyond an end of the curve, the replot's join to the curve
/// before left out. A start past the end of a curve goes on from it.
bool on_a_drawn_line(SectionPoint2 p, const DrawnCurve& start, const std::vector<DrawnCurve>& drawn, double dx, double dt);

/// The first point of the current line lies on a line drawn before of its
/// zero phase (on_a_drawn_line, the curves as drawn).
bool start_on_a_drawn_line();

/// How far a drawn chord may lie off the boundary it stands for: a quarter
/// of the finer of the grid check's spacing and the step. Within it of its
/// chords a boundary leaves no grid point on the wrong side of a drawn line
/// beyond the check's reach.
double bending_tolerance();
/// How a path from (AX, AY) through (NX, NY) to (BX, BY) keeps to
/// boundaries of active phase PHASE, read a share of a step either way
/// across the middle of each of its two chords (a phase is present on one
/// side of its boundary all along it). ALONG: on exactly one side of each
/// chord and the same side of both as the path runs, or a chord too short
/// to tell, or whose probes leave the diagram or do not solve. ON_FIRST_END,
/// ON_SECOND_END: one side of the chord from that end, both sides or
/// neither of the other (it passes a node between the two ends, as a chord
/// across a corner does). ACROSS: both chords so, or the two on opposite
/// sides (back along another boundary). The whole state of the next
/// calculation is left as it was.
enum class NodePath { ALONG, ON_FIRST_END, ON_SECOND_END, ACROSS };
NodePath path_through_node(int phase, double ax, double ay, double nx, double ny, double bx, double by);
/// The curves FIRST .. icurvemax of the line just traced that copy an
/// earlier record of their boundary (zero phase, sides either way round,
/// points one for one) leave the tables. A copy of one point that the next
/// curve of its line continues becomes that curve's first point, so that
/// the line is drawn as before.
void drop_copied_records(int first);

/// The next point of the current isopleth line. MODE 2 goes on with the
/// attempts of the call before (after status 3); any other MODE starts a
/// fresh point. STATUS: NEXT_POINT_STORED or NEXT_POINT_IS_NODE with the
/// point (X, Y) stored at (icurve, jpoint); NEXT_ROLES_SWAPPED (a new curve,
/// no point); NEXT_LINE_ENDED, or NEXT_LINE_ENDED_INSIDE when the line
/// began inside the diagram and is to be followed the other way too. I1
/// and I2 are not read; IERR is 0 before and after every calculation.
void NEWISONEXTPOINT(int I1, int I2, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IERR);

/// The same on a triangular section, where the sum x + y can be the stepped
/// variable too (five attempts, slope limit 2.5, the repeated-point and
/// zigzag ends, the point's step code).
void NEWISONEXTPOINT3(int I1, int I2, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IERR);

}  // namespace kv
