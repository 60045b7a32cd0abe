// Phase changes met while a binary boundary is traced: how the phase pair
// changed (PMATCH), the next point along a boundary (DISTEP), the order of
// the two sets of a miscibility gap (XMISC), and the bracket of the change
// between two points to 0.01 K (PHTRAN).
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"
#include "mapping/binary/binary_run.h"

namespace kv {

/// The 80-character names of the two phases of a pair.
using PairNames = Array1<FText<80>, 2>;
/// The names of PAIR in the result phase list.
PairNames pair_names(const PhasePair& pair);

/// Compares the pair NEW_PAIR of the last calculation (its names read from
/// the result phase list) with the reference pair REF_PAIR named REF_NAMES.
/// CODE 0: the same phase set; 1 or 2: the position in NEW_PAIR of the phase
/// that appeared, with SIDE the position in REF_PAIR of the phase that
/// vanished; -1: no phase shared in a usable way (SIDE not set). Of two sets
/// of one phase, the one on the side where the surviving phase lay before
/// (NEW_X against REF_X) is taken for its continuation.
void PMATCH(const PhasePair& NEW_PAIR, const PhasePair& REF_PAIR, const PairNames& REF_NAMES, std::int32_t& CODE,
            std::int32_t& SIDE, const CompositionPair& NEW_X, const CompositionPair& REF_X);

/// The point at distance H (K) beyond the latest point L on the straight line
/// from the earlier point E through L, in the plane of composition and
/// temperature where one unit of composition counts as the width of the
/// stored temperature range: composition X and temperature T of the middle
/// of the tie line there. False, with X and T unchanged, when L and E
/// coincide in that plane or the range has no width (no line to follow).
bool DISTEP(const CompositionPair& XL, const CompositionPair& XE, float TL, float TE, float H, float& X, float& T);

/// The position (1 or 2) at which the pair PN (compositions XN), named as
/// B's pair PB (XB) position by position, holds a phase of a miscibility
/// gap (two or more composition sets of one name) on the gap's other side:
/// its composition lies more than 0.05, and more than half of B's tie line,
/// from B's. A name does not tell the sets apart, so the other set taking
/// the phase's place looks like the same pair. 0 when there is none, and
/// for a pair of two sets of one phase (the gap's own pair).
std::int32_t switched_composition_set(const PhasePair& PN, const CompositionPair& XN, const PhasePair& PB,
                                      const CompositionPair& XB);

/// Another composition set of the phase PHASE (the active phase of the same
/// name with the lowest other number); PHASE itself when it has none.
std::int32_t other_composition_set(std::int32_t PHASE);

/// Orders the target pair XT (of the phases named TARGET_NAMES) in place:
/// two sets of one phase keep the order of B's pair when B is that gap,
/// else of A's pair when A is; other pairs are left as they are.
void XMISC(const CompositionPair& XA, const CompositionPair& XB, CompositionPair& XT, const PairNames& NAMES_A,
           const PairNames& NAMES_B, const PairNames& TARGET_NAMES);

/// Brackets the change of phase pair between the last accepted point B (XB,
/// PB at TB; P the point before it, XP at TP) and the calculated point A
/// (XA, PA at TA), found with step S (K) in direction D (+1 rising, -1
/// falling): along the boundary (ALONG, by DISTEP) or in temperature at the
/// composition the amounts hold. Calculates with only the phases of the two
/// pairs, halving towards the change until the two sides lie within 0.01 K
/// (at most 11 calculations, none within 0.001 of a compound composition of
/// COMPOUNDS(1..N)): TB', XB' the closest point of B's set, TA', XA' of the
/// other (a trial of A's names whose gap phase lies on the other side of
/// the gap, switched_composition_set, is of A's side when it lies nearer to
/// A's composition). FAILURE 1 when a trial gave other than two phases; after a failed
/// or interrupted calculation the caller reads its codes. The classes, the
/// result phase list and the temperature come back as they were; the
/// amounts hold the last trial.
void PHTRAN(const CompositionPair& XA, const PhasePair& PA, float TA, const CompositionPair& XB,
            const CompositionPair& XP, const PhasePair& PB, float TB, float TP, float& TB_SIDE, float& TA_SIDE,
            std::int32_t D, CompositionPair& XB_SIDE, CompositionPair& XA_SIDE, bool ALONG, float S,
            const CompoundCompositions& COMPOUNDS, std::int32_t N, std::int32_t& FAILURE);

}  // namespace kv
