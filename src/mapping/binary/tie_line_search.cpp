/*
 * Steps the overall composition outwards from one end of a known tie line, calculating at each
 * stop, until two phases appear together. A single phase steers the search: the start phase means
 * the field lies further out, the other one that it was overstepped. The guard built first undoes
 * the reduction of the system on each return.
 */
#include "mapping/binary/tie_line_search.h"

#include <cmath>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/phase_changes.h"
#include "mapping/binary/search_classes.h"

namespace kv {

namespace {

constexpr float COMPOSITION_STEP = 0.02f;
/// The outward step that gives up, and the halving that does.
constexpr int LAST_OUTWARD_STEP = 10;
constexpr int LAST_HALVING = 10;
constexpr double LOWEST_COMPOSITION = 1.0e-5;
constexpr double HIGHEST_COMPOSITION = 0.99999;

}  // namespace

void XSTEP(const CompositionPair& GIVEN, const CompositionPair& REFERENCE, float T, const PhasePair& PHASES,
           CompositionPair& FOUND, std::int32_t& OUTCOME, std::int32_t& DIRECTION) {
    const SavedSearchSettings saved;
    OUTCOME = 0;
    // Equal middles count as upwards (+1).
    DIRECTION = 0.5f * (REFERENCE(1) + REFERENCE(2)) > 0.5f * (GIVEN(1) + GIVEN(2)) ? -1 : 1;
    // The end of the given tie line on the side searched.
    const std::size_t start = DIRECTION == 1 ? (GIVEN(2) > GIVEN(1) ? 2 : 1) : (GIVEN(1) < GIVEN(2) ? 1 : 2);
    // Names are taken before the first calculation, since PHASES holds positions in a result list
    // that BMCALC can rewrite.
    const PairNames names = pair_names(PHASES);
    const FText<80> start_name = names(start);
    const float xs = GIVEN(start);

    keep_only_phases_named({names(1), names(2)});
    prune_components();
    clear_start_point_switches();
    SET_TEMPERATURE(T);

    int m = 1, k = 0;
    double x2 = static_cast<float>(xs + static_cast<float>(DIRECTION) * COMPOSITION_STEP * static_cast<float>(m));
    set_point_amounts(x2);
    for (;;) {
        if (x2 > HIGHEST_COMPOSITION || x2 < LOWEST_COMPOSITION) {
            OUTCOME = -1;
            return;
        }
        std::int32_t found = 0;
        PointPhases phases;
        PointCompositions compositions;
        BMCALC(found, phases, compositions);
        if (point_failed()) return;
        if (found == 2) {
            FOUND(1) = compositions(1);
            FOUND(2) = compositions(2);
            OUTCOME = 1;
            return;
        }
        if (found != 1) return;
        const bool start_phase = ACT_PHASE_NAME(phases(1)) == start_name;
        // Once a halving has been made (k above 0) the search no longer takes full steps. From xs
        // 0.30 upwards it tries 0.32 and 0.34; if 0.34 gives the other phase it goes back to 0.33,
        // and if that gives the start phase, on to 0.335.
        if (start_phase && k == 0) {
            // Still on the start phase's side: one step further out.
            if (++m == LAST_OUTWARD_STEP) return;
            x2 = static_cast<float>(xs + static_cast<float>(DIRECTION) * (COMPOSITION_STEP * static_cast<float>(m)));
            set_point_amounts(x2);
            continue;
        }
        // Past the start phase: halve back (through the two-phase field) or on.
        ++k;
        const float quotient = COMPOSITION_STEP / std::pow(2.0f, static_cast<float>(k));
        x2 += static_cast<float>(DIRECTION) * (start_phase ? quotient : -quotient);
        set_point_amounts(x2);
        clear_start_point_switches();
        // The tenth halving still sets the amounts but is not calculated, so the finest step tried
        // is 0.02 / 512.
        if (k == LAST_HALVING) return;
    }
}

}  // namespace kv
