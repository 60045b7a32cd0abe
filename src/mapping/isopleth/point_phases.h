// The phase sets of a point and the reduced phase set: after the probe, the
// sets on both sides of the newest point are recorded on a curve that has
// just begun (NEWISOPHASES2), or compared with the sets of the current
// curve (NEWISOPHASES1): the same sets continue the curve, other sets make
// a node where a new curve of the same line begins. The classification
// routines make only the phases that matter near a point present.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

/// Statuses of NEWISOPHASES1.
constexpr int POINT_CONTINUES_CURVE = 2;
constexpr int POINT_IS_NODE = 4;
constexpr int POINT_NEEDS_FULL_SET = 5;

/// After a probe: the flags' history moves on and the probe's lists become
/// the phase sets of the current curve (with izhi, izlo, phase_on_line);
/// direction follows the side of the zero-fraction phase (kept when it is
/// on both sides or neither, except on the first curve or at the first
/// point of a new line, where it becomes 0).
void NEWISOPART11();

/// Probes the current point and records its sets on the current curve,
/// whose last point it becomes.
void NEWISOPHASES2();

/// Probes the current point and compares its sets with the current
/// curve's, position by position: STATUS POINT_CONTINUES_CURVE (the amount
/// trackers updated; on a triangle a straight segment is laid out as equal
/// steps), POINT_NEEDS_FULL_SET (other sets while reduced_phases was on; it
/// is turned off), or POINT_IS_NODE (a new curve of the line begins at the
/// point, or the current one when the point is its first). A probe that
/// gives up gives POINT_NEEDS_FULL_SET on the reduced set and continues
/// the curve on the full set, its sets unchanged. A node that finds the
/// curve table full continues the curve and ends the line (tables_full).
void NEWISOPHASES1(std::int32_t& STATUS);

/// Every phase absent but the initial phases of the current curve's sides
/// and of iz (NEWISOCLASS2: of the next curve's too), with the start vector
/// of the reduced set gathered from the latest point's values.
void NEWISOCLASS();
void NEWISOCLASS2();

/// Every phase absent but those present at edge points STEP and STEP + 1 of
/// list SIDE of the edge scan and the active phases ALSO; no start vector.
void NEWISOCLASS_EDGES(int SIDE, int STEP, const std::vector<int>& ALSO = {});

/// The restart candidates of CURVE: each of its high-side, then low-side
/// phases whose least amount on the curve is below a tenth of its largest
/// (the amount trackers of the current curve). None while izpftype is not
/// 0; a full table drops the rest with one listing line.
void record_restart_candidates(int curve);

/// The amount trackers of the probe's phase lists: largest and least amount
/// set to LARGEST and LEAST (the probe's own masses when FROM_PROBE), the
/// point of the least jpoint.
void reset_amount_trackers(bool from_probe, double largest = 0.0, double least = 1.0e15);

}  // namespace kv
