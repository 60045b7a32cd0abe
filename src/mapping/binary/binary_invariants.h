// Invariants met while a binary boundary is traced, and the pending
// boundaries they leave: the invariants-file line of a located phase
// change, the boundaries that leave it (still to be traced) and the mark
// of the one that arrived, kept in the pass's buffer; their consumption by
// a trace of the same pair that passes them, and the choice of the next
// one to trace. Phases of the buffer are compared with a trace's by name.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_drawing.h"
#include "mapping/binary/binary_run.h"

namespace kv {

/// Warning code: the buffer of pending boundaries is full.
constexpr int INVARIANCES_BUFFER_FULL = 7082;

/// True when the phases of A and B carry the same names, position by position.
bool same_phase_names(const PhasePair& a, const PhasePair& b);

/// A phase change between the last accepted point LAST (phases PB) and a
/// point of the new phases PN, bracketed by PHTRAN: on B's side at
/// TB_SIDE (compositions XB_SIDE), on the new side at TA_SIDE (XA_SIDE);
/// CODE is the position in PN of the phase that appeared, SIDE the position
/// in PB of the one that vanished (PMATCH), D the direction of the trace.
struct LocatedChange {
    PhasePair pb{};
    PhasePair pn{};
    std::int32_t code = 0;
    std::int32_t side = 0;
    float tb_side = 0.0f;
    CompositionPair xb_side{};
    float ta_side = 0.0f;
    CompositionPair xa_side{};
    std::int32_t d = 1;
};

/// Records CHANGE: its invariants-file line; unless the new phase appears
/// at the composition of the vanished one (within 1.0E-4), the third
/// boundary of the three-phase invariant (the new and the vanished phase),
/// to be traced from the narrower side; the new pair beyond the invariant;
/// the step from LAST to the bracket, the invariant line and its label; the
/// record of the bracket; the mark of the arriving pair. The entries carry
/// the chemical potentials of the last calculation. False when the buffer
/// is full (warning 7082): the pass ends.
bool record_phase_change(const BoundaryPair& last, const LocatedChange& change);

/// Consumes every pending boundary of the phases PB (by name) that a trace
/// in direction D sees between LAST and the trial temperature T: status -D
/// or -2, its temperature within 2 K of that interval (open). Each is
/// drawn to from LAST and its record written. True when one was consumed.
bool consume_pending(const BoundaryPair& last, const PhasePair& pb, std::int32_t d, float t);

/// True when the first step of a trace (phases PB at TB) ran into a pending
/// boundary stored at TB exactly: one of another pair than PB whose phases
/// are those of the new pair PN.
bool runs_into_pending(const PhasePair& pb, const PhasePair& pn, float tb);

/// The pending boundary entered last that is still to be traced (status +1
/// or -1): its position (1-based), kept as TAKEN_PENDING; 0 when there is
/// none. Its trace sets its status to 0.
std::int32_t take_pending();

}  // namespace kv
