// Start points of a binary mapping at its temperature limits: markers made
// from the composition searches at T low and T high and beside compounds a
// trace touches at T low, the two-phase segments traces have covered at T
// low, and the choice of the next marker to trace from. Also the room test
// that every list of a pass shares.
#pragma once

#include <cstddef>
#include <vector>

#include "mapping/binary/binary_run.h"

namespace kv {

/// Warning code: a list of the pass was full and an entry was dropped.
constexpr int MAPPING_LIST_FULL = 7083;

/// True when a list of SIZE entries has room for one more of CAPACITY;
/// otherwise the warning MAPPING_LIST_FULL, once per pass.
bool list_has_room(std::size_t size, std::size_t capacity);

/// Markers with FLAG from the boundaries of a composition search at a
/// limit, in order of increasing composition: their phase counts and
/// compositions (single precision). A two-phase first field gives its
/// middle; every two-phase field after a one-phase one, or after a
/// two-phase one when wider than 0.005, gives its middle.
void add_search_markers(const std::vector<int>& counts, std::vector<float> compositions, double flag);

/// A two-phase point of a trace at T low (phases P, compositions X): its
/// segment, and a marker 0.01 beyond each compound phase of the pair that
/// lies at its compound's composition (0.010001..0.989999), away from the
/// other phase.
void note_point_at_low_limit(const PhasePair& p, const CompositionPair& x);
/// A two-phase point at T high: the markers at T high strictly inside it
/// are used.
void note_point_at_high_limit(const CompositionPair& x);

/// True when M lies at T low strictly inside a segment a trace covered.
bool marker_covered(const StartMarker& m);

/// The first marker not used whose start is not covered by a segment at T
/// low (markers at T high are never covered); it is used from now on.
/// False when there is none.
bool take_next_marker(StartMarker& taken);

}  // namespace kv
