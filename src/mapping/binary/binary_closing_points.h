// Closing points of a traced binary boundary: where its two phases reach
// one composition at a compound (congruent melting or transition) or at a
// pure component, found by TMELT, drawn, written to the invariants file and
// closed in the tie-line file by the closing records. Closing points of
// compound kind are kept for the pass, so that a later boundary of the
// same pair ends at the same point.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_drawing.h"
#include "mapping/binary/binary_run.h"

namespace kv {

/// The chemical potentials of components 1 and 2 at a closing point at TC
/// between the compositions XA and XB: from an equilibrium at TC and their
/// mean, or UNDEFINED_POTENTIAL for both at a pure component (a mean at or
/// below 1.0E-4 or at or above 0.9999), after a failed calculation, or when
/// either lies beyond +-1.0E7.
void closing_potentials(float tc, float xa, float xb, double& mu1, double& mu2);

/// The closing records of a boundary at TC: its tie line between the
/// phases PHASE_A at XA and PHASE_B at XB with closing_potentials, then a
/// separator.
void write_closing_records(float tc, float xa, float xb, std::int32_t phase_a, std::int32_t phase_b);

/// The boundary of the phases PHASES, last accepted at LAST, closes at a
/// compound: at the closing point kept for the same ordered pair, or at the
/// one TMELT (compound mode) finds from LAST's temperature in DIRECTION,
/// which is labelled, written to the invariants file with the composition
/// at LAST of the phase that FIRST_PHASE (the first phase of the last
/// calculation) is not (phase B's when it is neither) and kept. False when
/// the pass ends (an interrupt, a failed search).
bool close_at_compound(const BoundaryPair& last, const PhasePair& phases, std::int32_t first_phase,
                       std::int32_t direction);

/// The boundary closes at a pure component: TMELT (pure-component mode)
/// from LAST's temperature in DIRECTION; the pure-component starts of the
/// same pair on that side are retired; the melting point is drawn, closed
/// in the tie-line file and written to the invariants file. False when the
/// search failed or was interrupted (the pass ends, nothing is written).
bool close_at_edge(const BoundaryPair& last, const PhasePair& phases, std::int32_t direction);

}  // namespace kv
