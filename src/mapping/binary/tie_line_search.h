// The search of a binary diagram for a tie line of the same two phases on
// the far side of a given one.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_run.h"

namespace kv {

/// Looks at temperature T for a tie line of the phases PHASES (positions in
/// the result phase list) beyond the tie line GIVEN, away from REFERENCE:
/// DIRECTION +1 towards component 2, -1 away from it, from the end of GIVEN
/// on that side. The overall composition moves outwards in steps of 0.02
/// (at most 9), then halves its step (at most 9 times), with every phase but
/// those named like the two absent. OUTCOME 1 with FOUND the two
/// compositions of the tie line found; 0 none found or a failed or
/// interrupted calculation (the caller reads its codes); -1 the
/// composition left 1.0E-5 to 0.99999. The classes, the result phase list
/// and the temperature come back as they were; both start-point switches
/// are clear; the amounts hold the last composition tried.
void XSTEP(const CompositionPair& GIVEN, const CompositionPair& REFERENCE, float T, const PhasePair& PHASES,
           CompositionPair& FOUND, std::int32_t& OUTCOME, std::int32_t& DIRECTION);

}  // namespace kv
