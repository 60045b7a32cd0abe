/*
 * Collects start points at the two temperature limits and hands them out one at a time.
 * Composition searches, and traces that touch T low at a compound, append markers to the run's
 * list. Traces also append the segments they cover at T low, and use up the markers they span at T
 * high. The choice of the next marker tests coverage at that moment, so a segment recorded after
 * its marker still counts.
 */
#include "mapping/binary/binary_start_markers.h"

#include <algorithm>
#include <cmath>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {

namespace {

/// Fields narrower than this between two two-phase fields give no marker.
constexpr float NARROWEST_FIELD = 0.005f;
/// Compounds nearer a pure component give no marker beside them.
constexpr float FIRST_COMPOUND = 0.010001f;
constexpr float LAST_COMPOUND = 0.989999f;
constexpr float AT_COMPOUND = 1.0e-4f;
/// How far beyond a compound its marker lies.
constexpr double BESIDE_COMPOUND = 0.01;

void add_marker(double x, double flag) {
    BINARY_RUN& r = binary_run();
    if (list_has_room(r.MARKERS.size(), BINARY_RUN::MAX_MARKERS)) r.MARKERS.push_back({x, flag});
}

}  // namespace

bool list_has_room(std::size_t size, std::size_t capacity) {
    if (size < capacity) return true;
    BINARY_RUN& r = binary_run();
    if (!r.LIST_FULL_WARNED) SET_WARNING(MAPPING_LIST_FULL, " - Mapping list full: further entries dropped");
    r.LIST_FULL_WARNED = true;
    return false;
}

void add_search_markers(const std::vector<int>& counts, std::vector<float> compositions, double flag) {
    const std::size_t n = std::min(counts.size(), compositions.size());
    if (n == 0) return;
    // Each composition is the upper end of its field, so the last one may not exceed 1.
    compositions[n - 1] = std::min(compositions[n - 1], 1.0f);
    if (counts[0] == 2) add_marker(compositions[0] * 0.5f, flag);
    // Counts 2, 1, 2 with upper ends 0.2, 0.5, 0.9 give markers at 0.1 (above) and 0.7.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float middle = (compositions[i] + compositions[i + 1]) * 0.5f;
        if (counts[i] == 1 && counts[i + 1] == 2) add_marker(middle, flag);
        if (counts[i] == 2 && counts[i + 1] == 2 && compositions[i + 1] - compositions[i] > NARROWEST_FIELD)
            add_marker(middle, flag);
    }
}

void note_point_at_low_limit(const PhasePair& p, const CompositionPair& x) {
    BINARY_RUN& r = binary_run();
    if (list_has_room(r.SEGMENTS.size(), BINARY_RUN::MAX_SEGMENTS))
        r.SEGMENTS.push_back({std::min(x(1), x(2)), std::max(x(1), x(2))});
    for (int i = 1; i <= r.COMPOUND_COUNT; ++i) {
        const float s = static_cast<float>(r.COMPOUND_COMPOSITION(static_cast<std::size_t>(i)));
        if (s < FIRST_COMPOUND || s > LAST_COMPOUND) continue;
        // Compared by name, because the compound list uses system numbers while the pair holds
        // result-list positions.
        const FText<80> compound = INIT_PHASE_NAME(r.COMPOUND_PHASE(static_cast<std::size_t>(i)));
        // The far side of the compound from the other phase of the pair.
        const double away = x(2) < x(1) ? BESIDE_COMPOUND : -BESIDE_COMPOUND;
        // The offset is signed for phase 1: a compound at 0.5 with the other phase at 0.3 gives
        // 0.51. Phase 2 needs the opposite sign.
        if (ACT_PHASE_NAME(p(1)) == compound && std::fabs(x(1) - s) < AT_COMPOUND) add_marker(s + away, MARKER_AT_LOW);
        if (ACT_PHASE_NAME(p(2)) == compound && std::fabs(x(2) - s) < AT_COMPOUND) add_marker(s - away, MARKER_AT_LOW);
    }
}

void note_point_at_high_limit(const CompositionPair& x) {
    const double low = std::min(x(1), x(2)), high = std::max(x(1), x(2));
    for (StartMarker& m : binary_run().MARKERS)
        if (m.flag == MARKER_AT_HIGH && m.x > low && m.x < high) m.flag = MARKER_USED;
}

bool marker_covered(const StartMarker& m) {
    const std::vector<LowSegment>& segments = binary_run().SEGMENTS;
    return m.flag == MARKER_AT_LOW &&
           std::any_of(segments.begin(), segments.end(), [&](const LowSegment& s) { return s.low < m.x && m.x < s.high; });
}

bool take_next_marker(StartMarker& taken) {
    BINARY_RUN& r = binary_run();
    for (StartMarker& m : r.MARKERS) {
        if (m.flag == MARKER_USED) continue;
        if (marker_covered(m)) continue;
        // Copied before the flag is cleared, so the caller still sees which limit the marker lies
        // at.
        taken = m;
        m.flag = MARKER_USED;
        return true;
    }
    return false;
}

}  // namespace kv
