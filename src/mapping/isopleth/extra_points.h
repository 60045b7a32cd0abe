// Refinement of the nodes of a line: where two curves of one line meet
// with their end points far apart or at a sharp bend, an extra boundary
// point between the two ends is computed (the curve's phase held at zero,
// one coordinate kept), checked with the boundary probe and inserted where
// it belongs: kept at the end of the first curve, moved in front of the
// second, dropped, or made a curve of its own (a split).
#pragma once

#include <cstdint>

namespace kv {

/// Entry codes of the node refinement.
constexpr int REFINE_CURVE_BEGUN = 1;
constexpr int REFINE_NEXT_PASS = 2;
constexpr int REFINE_CONTINUE = 3;
constexpr int REFINE_LINE_ENDED = 4;
/// Exit codes.
constexpr int REFINE_POINT_ADDED = 1;
constexpr int REFINE_PASS_ENDED = 2;
constexpr int REFINE_FINISHED = 3;

/// One step of the refinement of the latest node (ENTRYEXTRA 1 after a new
/// curve was begun, 4 after a line ended, 2 for the next pass, 3 to go on):
/// EXITEXTRA 1 with the point inserted in (X, Y), 2 at the end of a pass, 3
/// when the node is finished (REFINE_NODES=NO, passes used up, nothing to
/// refine, a failed calculation or probe, a full table). The tracing state
/// (jpoint, xfree, the steps, direction, icurve) is restored on every return.
void NEWISOEXTRAPPOINTS(int ENTRYEXTRA, std::int32_t& EXITEXTRA, float& X, float& Y);

/// Curve C leaves the tables: the curves after it move down by one number,
/// the restart candidates with them (those of C go).
void remove_curve(int c);

/// The curves from FIRST on that break a line within a step: a curve whose
/// sides differ from those of the curves of its line on either side of it,
/// which share their zero phase and sides, and which lies within a step of
/// both their ends, joins them into one curve.
void join_broken_curves(int first);

}  // namespace kv
