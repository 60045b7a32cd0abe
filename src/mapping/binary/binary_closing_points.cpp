/*
 * Ends a traced two-phase boundary where its phases meet, at a compound or at a pure component.
 * Both closers take the end point from TMELT through one helper, draw it, and finish with a tie
 * line and a separator in the tie-line file. They share the run's state, which keeps compound
 * points for later boundaries and holds the pure-component starts to retire.
 */
#include "mapping/binary/binary_closing_points.h"

#include <algorithm>

#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_totals.h"
#include "mapping/binary/binary_files.h"
#include "mapping/binary/binary_start_markers.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/melting_points.h"
#include "mapping/binary/search_classes.h"

namespace kv {

namespace {

constexpr float PURE_COMPONENT_1 = 1.0e-4f;
constexpr float PURE_COMPONENT_2 = 0.9999f;
/// The side of a pure-component start that a melting point retires.
constexpr float NEAR_COMPONENT_1 = 0.1f;
constexpr float NEAR_COMPONENT_2 = 0.9f;

constexpr std::int32_t COMPOUND_MODE = 1;
constexpr std::int32_t PURE_COMPONENT_MODE = 2;

/// TMELT in MODE from LAST's temperature: the end point, or false after a
/// failed or interrupted search.
bool melting_point(const BoundaryPair& last, const PhasePair& phases, std::int32_t mode, std::int32_t direction,
                   BoundaryPair& end) {
    BINARY_RUN& r = binary_run();
    // TMELT fills END in place, so its values are not to be used after false; both callers return
    // at once.
    TMELT(last.x1, last.x2, phases(1), phases(2), last.t, end.t, r.BASE_STEP, r.COMPOUND_PHASE, r.COMPOUND_COUNT,
          r.COMPOUND_COMPOSITION, end.x1, end.x2, 0, mode, direction);
    return !point_failed();
}

}  // namespace

// The temperature and amounts set here are not put back. At a pure component the return comes
// before either is changed.
void closing_potentials(float tc, float xa, float xb, double& mu1, double& mu2) {
    mu1 = mu2 = UNDEFINED_POTENTIAL;
    const float xm = (xa + xb) * 0.5f;
    if (xm <= PURE_COMPONENT_1 || xm >= PURE_COMPONENT_2) return;
    SET_TEMPERATURE(tc);
    set_point_amounts(mole_fraction_of(xm));
    COMPUTE_EQUILIBRIUM();
    if (point_failed()) return;
    const auto kept = record_potentials(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2));
    mu1 = kept[0];
    mu2 = kept[1];
}

void write_closing_records(float tc, float xa, float xb, std::int32_t phase_a, std::int32_t phase_b) {
    BINARY_RUN& r = binary_run();
    double mu1 = 0.0, mu2 = 0.0;
    closing_potentials(tc, xa, xb, mu1, mu2);
    WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, tc, xa, xb, phase_a, phase_b, mu1, mu2);
    // Written whatever closing_potentials gave, so the boundary is ended in the file even after a
    // failed equilibrium.
    const std::int32_t separator = -1;
    WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, tc, 1.0f, 1.0f, separator, separator, UNDEFINED_POTENTIAL,
           UNDEFINED_POTENTIAL);
}

bool close_at_compound(const BoundaryPair& last, const PhasePair& phases, std::int32_t first_phase,
                       std::int32_t direction) {
    BINARY_RUN& r = binary_run();
    // The order of the pair matters because xa and xb are stored in it: a point kept for phases 3
    // and 5 is not found for 5 and 3.
    const auto kept = std::find_if(r.CLOSING_POINTS.begin(), r.CLOSING_POINTS.end(), [&](const ClosingPoint& c) {
        return c.phase_a == phases(1) && c.phase_b == phases(2);
    });
    BoundaryPair end;
    if (kept != r.CLOSING_POINTS.end()) {
        end = {kept->xa, kept->xb, kept->t};
        // The label and the invariant entry were made when the point was first found, so only the
        // lines are drawn.
        DRAW_TO_END_POINT(last, end);
    } else {
        if (abort_requested()) return false;
        if (!melting_point(last, phases, COMPOUND_MODE, direction, end)) return false;
        clear_start_point_switches();
        DRAW_CLOSING_POINT(last, end);
        // With phases 3 and 5 and FIRST_PHASE 5, this is last.x1, the composition of phase 3.
        const float x = first_phase == phases(2) ? last.x1 : last.x2;
        write_inv_congruent(r.INV_UNIT, end.t, ACT_PHASE_NAME(phases(1)).view(), ACT_PHASE_NAME(phases(2)).view(), x);
        // When the list is full the point is still drawn and recorded, but a later boundary of the
        // pair searches again.
        if (list_has_room(r.CLOSING_POINTS.size(), BINARY_RUN::MAX_CLOSING_POINTS))
            r.CLOSING_POINTS.push_back({phases(1), phases(2), end.x1, end.x2, end.t});
    }
    write_closing_records(end.t, end.x1, end.x2, phases(1), phases(2));
    return true;
}

bool close_at_edge(const BoundaryPair& last, const PhasePair& phases, std::int32_t direction) {
    BINARY_RUN& r = binary_run();
    BoundaryPair end;
    if (!melting_point(last, phases, PURE_COMPONENT_MODE, direction, end)) return false;
    for (PureComponentStart& p : r.PURE_STARTS) {
        // Unlike the compound case, either order of the two phases counts as the same pair.
        const bool same_pair = (p.phases(1) == phases(1) && p.phases(2) == phases(2)) ||
                               (p.phases(1) == phases(2) && p.phases(2) == phases(1));
        // An end at 0.02 retires the pair's starts of side 1, one at 0.5 retires none. Side 0
        // makes trace_next_pure_start pass over the entry.
        if (same_pair && ((p.side == 1 && end.x1 < NEAR_COMPONENT_1) || (p.side == 2 && end.x1 > NEAR_COMPONENT_2)))
            p.side = 0;
    }
    clear_start_point_switches();
    DRAW_MELTING_POINT(last, end);
    write_closing_records(end.t, end.x1, end.x2, phases(1), phases(2));
    write_inv_transformation(r.INV_UNIT, end.t, ACT_PHASE_NAME(phases(1)).view(), ACT_PHASE_NAME(phases(2)).view());
    return true;
}

}  // namespace kv
