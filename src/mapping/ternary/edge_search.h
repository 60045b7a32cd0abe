// The edge search of a ternary section: the two-phase stretches along the
// edges of the diagram (where one component is absent), found by the
// phase-boundary finder on a composition line between two groups, become
// start tie-lines of the mapper.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

/// The start tie-line table's phase columns: (i, 1) phase a, (i, 2) phase
/// b, (i, 3) 1 while the entry is pending.
using StartTieLinePhases = Array2<std::int32_t, TERNARY_START_TIE_LINES, 3>;

/// Searches EDGE (1..3 the triangle's sides without component 1, 2, 3;
/// 1..4 the square's sides) from group A to group B of the conditions and
/// appends a pending entry for every two-phase stretch with a single-phase
/// area before or after it: its two ends as fractions of components 1 and
/// 2 in ENDS, its phases in PHASES. COUNT grows by the entries added; a
/// full table takes no more (" ERROR14 - BOUNDARY ARRAYS FULL"). A failed
/// search adds nothing.
void BTRAN(EdgeTieLines& ENDS, StartTieLinePhases& PHASES, std::int32_t& COUNT, const std::int32_t& EDGE);

/// Command "S": groups "A" and "B" along each edge of the diagram, BTRAN on
/// each into the run's start tie-line table, at the run's temperature; the
/// start composition (the amounts of components 1..3) is kept.
void search_section_edges();

}  // namespace kv
