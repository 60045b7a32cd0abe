// The automatic start points of a binary mapping pass: the phase-boundary
// finder searches the diagram's edges (in temperature close to each pure
// component, in composition along T low and T high), and what it finds
// becomes pure-component starts and markers at the temperature limits.
// Also the use of one pure-component start: its transition is located and
// the boundary through it is traced.
#pragma once

#include "mapping/binary/binary_trace.h"

namespace kv {

/// Searches the edges of the diagram: sets the run's searched flag, fills
/// the pass's pure-component starts and markers, and puts back the amounts
/// of components 1 and 2, the temperature range, the step settings and the
/// composition groups it borrowed, exactly as they were.
void search_start_points();

/// Traces the line of the first pure-component start that still has one:
/// its band is calculated at the start's temperature and just below it,
/// the boundary is traced from the band nearer the component to the
/// component's transition (located by TMELT, drawn and recorded at the
/// edge), then from the other band away from the component; the records
/// run from the transition on. NOTHING when no start is left or none gives
/// a two-phase band below it.
TraceOutcome trace_next_pure_start();

}  // namespace kv
