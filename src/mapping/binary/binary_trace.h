// The trace of one two-phase boundary of a binary diagram: from a start
// point, a pending boundary, a marker or a pure-component start it follows
// the two boundaries of the field (one tie line per accepted point) up and
// down in temperature, with its step control, until the field ends at an
// invariant, a limit of the diagram, a pure component, a compound or the
// top of a miscibility gap. Each accepted tie line is drawn and recorded.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_drawing.h"
#include "mapping/binary/binary_run.h"

namespace kv {

/// Warning codes: the step fell to 1.0E-4 K or below; a direction gave up
/// after its budget of calculations.
constexpr int TEMPERATURE_STEP_TOO_SMALL = 7085;
constexpr int MAPPING_BUDGET_SPENT = 7084;
/// Calculations one direction of a trace may make.
constexpr int CALCULATIONS_PER_DIRECTION = 5000;

/// How a trace ended: traced to its ends, nothing traced (the start point
/// has one phase), or the pass ends (a failed or interrupted calculation,
/// the user's abort, a full buffer of pending boundaries).
enum class TraceOutcome { TRACED, NOTHING, PASS_ENDED };

/// The chemical potentials of components 1 and 2 of the last calculation,
/// as a record keeps them.
std::array<double, 2> current_potentials();
/// The record of the tie line at T between the phases P at the compositions
/// X, with the potentials of the last calculation.
void write_point_record(float t, const CompositionPair& x, const PhasePair& p);

/// A trace from TS (K) at the composition X of component 2: the point is
/// calculated; with two phases its record is written and the boundary is
/// traced in direction D and, when BOTH_DIRECTIONS and TS is not T low,
/// then from the point in the other direction.
TraceOutcome trace_from_point(float ts, double x, bool both_directions, std::int32_t d);

/// A trace of the pending boundary at POSITION (1-based) of the pass's
/// buffer, in its one direction: its tie line is drawn and recorded first.
TraceOutcome trace_pending(std::int32_t position);

/// A trace in direction D, steps along the boundary, from the accepted
/// point LAST of the phases PHASES, BEFORE being the point next to the pure
/// component (a pure-component start).
TraceOutcome trace_from_pure_start(const BoundaryPair& last, const BoundaryPair& before, const PhasePair& phases,
                                   std::int32_t d);

}  // namespace kv
