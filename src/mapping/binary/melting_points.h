// The temperature at which two phases of one composition of a binary have
// the same Gibbs energy: a pure component's melting point, a compound's
// congruent point, a transition between two forms.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_run.h"

namespace kv {

/// Error-store code: a phase named by its position in the result phase list
/// is not a phase of the system.
constexpr int MELTING_PHASE_NOT_IN_SYSTEM = 7204;

/// Finds from START (K), in DIRECTION (+1 or -1), the temperature RESULT at
/// which the phases at positions PHASE_A and PHASE_B of the result phase
/// list, each calculated alone at one composition, have equal Gibbs
/// energies. MODE 2: a pure component, component 1 when the mean of X1 and
/// X2 lies below 0.5, else component 2 (the other made absent); MODE 1 a
/// compound: its composition from COMPOUND_COMPOSITIONS (the last entry
/// whose phase in COMPOUND_PHASES, 1..COMPOUNDS, is phase A or B), with only
/// the components each phase holds; any other mode takes that composition
/// and leaves the components alone. The first interval is 3 x STEP wide
/// (at least 10 K), the far end included; an interval without a change of
/// sign widens by STEP up to 200 K, beyond which START comes back with no
/// result; once the sign has changed the interval is halved to 0.01 K.
/// Equal energies (within 1.0E-5 J) at a point end the search there. XA
/// and XB get the composition (diagram's unit). A phase name that no system
/// phase bears records 7204 and failure code 1 with no calculation.
/// Writes a status report of every calculation at print level -2 or more,
/// of a failed one at every level (none when interrupted). The classes and
/// the result phase list come back as they were; the temperature and the
/// amounts stay at the last point tried. SPARE is not used.
void TMELT(float X1, float X2, std::int32_t PHASE_A, std::int32_t PHASE_B, float START, float& RESULT, float STEP,
           const CompoundPhases& COMPOUND_PHASES, std::int32_t COMPOUNDS, const CompoundCompositions& COMPOUND_COMPOSITIONS,
           float& XA, float& XB, std::int32_t SPARE, std::int32_t MODE, std::int32_t DIRECTION);

}  // namespace kv
