#include "mapping/binary/binary_invariants.h"

#include <cmath>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/binary/binary_files.h"
#include "mapping/binary/phase_changes.h"

namespace kv {

namespace {

/// The new phase appears at the composition of the vanished one (no third boundary).
constexpr float SAME_COMPOSITION = 1.0e-4f;
/// Compounds between these count for the third boundary's status.
constexpr double FIRST_COMPOUND = 0.01;
constexpr double LAST_COMPOUND = 0.99;
/// A pending boundary this close to the stepped interval is consumed (K).
constexpr float CONSUMED_WITHIN = 2.0f;
/// A pending boundary that only a passing trace consumes.
constexpr std::int32_t ONLY_CONSUMED = -2;

/// Appends ENTRY with the potentials of the last calculation; false (the
/// warning 7082) when the buffer holds MAX_PENDING already.
bool add_pending(PendingBoundary entry) {
    BINARY_RUN& r = binary_run();
    if (static_cast<int>(r.PENDING.size()) >= BINARY_RUN::MAX_PENDING) {
        SET_WARNING(INVARIANCES_BUFFER_FULL, " - Mapping stopped at full invariances buffer");
        return false;
    }
    const auto mu = record_potentials(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2));
    entry.mu1 = mu[0];
    entry.mu2 = mu[1];
    r.PENDING.push_back(entry);
    return true;
}

/// The compounds of the list named like PHASE_A or PHASE_B that lie inside the diagram.
int compounds_of(std::int32_t phase_a, std::int32_t phase_b) {
    const BINARY_RUN& r = binary_run();
    const FText<80> a = ACT_PHASE_NAME(phase_a), b = ACT_PHASE_NAME(phase_b);
    int count = 0;
    for (int i = 1; i <= r.COMPOUND_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const FText<80> name = INIT_PHASE_NAME(r.COMPOUND_PHASE(k));
        const double c = r.COMPOUND_COMPOSITION(k);
        if ((name == a || name == b) && c >= FIRST_COMPOUND && c <= LAST_COMPOUND) ++count;
    }
    return count;
}

float width(const CompositionPair& x) { return std::fabs(x(1) - x(2)); }

}  // namespace

bool same_phase_names(const PhasePair& a, const PhasePair& b) {
    return ACT_PHASE_NAME(a(1)) == ACT_PHASE_NAME(b(1)) && ACT_PHASE_NAME(a(2)) == ACT_PHASE_NAME(b(2));
}

bool record_phase_change(const BoundaryPair& last, const LocatedChange& c) {
    BINARY_RUN& r = binary_run();
    const auto code = static_cast<std::size_t>(c.code), side = static_cast<std::size_t>(c.side);
    const std::int32_t appeared = c.pn(code);
    // The other set of a gap took the place of one set (the same phase
    // number on both sides): the third boundary is the gap between the two.
    const std::int32_t vanished = c.pb(side) == appeared ? other_composition_set(appeared) : c.pb(side);
    write_inv_invariant(r.INV_UNIT, (c.tb_side + c.ta_side) * 0.5f, ACT_PHASE_NAME(c.pb(1)).view(),
                        ACT_PHASE_NAME(c.pb(2)).view(), ACT_PHASE_NAME(appeared).view(), c.xb_side(1), c.xb_side(2),
                        c.xa_side(code));

    // The third boundary of a three-phase invariant, the smaller phase number first.
    if (std::fabs(c.xa_side(code) - c.xb_side(side)) >= SAME_COMPOSITION) {
        PendingBoundary third;
        const bool vanished_first = appeared >= vanished;
        third.phases(1) = vanished_first ? vanished : appeared;
        third.x(1) = vanished_first ? c.xb_side(side) : c.xa_side(code);
        third.phases(2) = vanished_first ? appeared : vanished;
        third.x(2) = vanished_first ? c.xa_side(code) : c.xb_side(side);
        const bool from_b_side = width(c.xb_side) < width(c.xa_side);
        third.t = from_b_side ? c.tb_side : c.ta_side;
        third.status = from_b_side ? -c.d : c.d;
        if (compounds_of(appeared, vanished) == 1 && third.status == -1 && !r.MARKERS.empty())
            third.status = ONLY_CONSUMED;
        if (!add_pending(third)) return false;
    }
    // The new pair beyond the invariant.
    PendingBoundary beyond;
    beyond.phases = c.pn;
    beyond.x = c.xa_side;
    beyond.t = c.ta_side;
    beyond.status = c.d;
    if (!add_pending(beyond)) return false;

    DRAW_INVARIANT({c.xb_side(1), c.xb_side(2), c.tb_side}, last, c.ta_side);
    const auto mu = record_potentials(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2));
    WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, c.tb_side, c.xb_side(1), c.xb_side(2), c.pb(1), c.pb(2), mu[0], mu[1]);
    // A pair that keeps its names across the invariant (one set of a gap
    // for the other) ends here: the boundary beyond is another one.
    if (same_phase_names(c.pn, c.pb)) {
        const std::int32_t separator = -1;
        WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, c.tb_side, 1.0f, 1.0f, separator, separator, UNDEFINED_POTENTIAL,
               UNDEFINED_POTENTIAL);
    }

    // The mark of the arriving pair.
    PendingBoundary arrived;
    arrived.phases = c.pb;
    arrived.t = width(c.xa_side) > width(c.xb_side) ? c.tb_side : c.ta_side;
    return add_pending(arrived);
}

bool consume_pending(const BoundaryPair& last, const PhasePair& pb, std::int32_t d, float t) {
    BINARY_RUN& r = binary_run();
    bool consumed = false;
    for (PendingBoundary& e : r.PENDING) {
        if ((e.status != -d && e.status != ONLY_CONSUMED) || !same_phase_names(e.phases, pb)) continue;
        // Of the same names but on the other side of a gap: another boundary.
        CompositionPair xb;
        xb(1) = last.x1;
        xb(2) = last.x2;
        if (switched_composition_set(e.phases, e.x, pb, xb) != 0) continue;
        const float ti = e.t, tb = last.t;
        const bool near = (ti > tb - CONSUMED_WITHIN && ti < t + CONSUMED_WITHIN) ||
                          (ti < tb + CONSUMED_WITHIN && ti > t - CONSUMED_WITHIN);
        if (!near) continue;
        e.status = 0;
        DRAW_BOUNDARY_STEP({e.x(1), e.x(2), ti}, last);
        WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, ti, e.x(1), e.x(2), e.phases(1), e.phases(2), e.mu1, e.mu2);
        consumed = true;
    }
    return consumed;
}

bool runs_into_pending(const PhasePair& pb, const PhasePair& pn, float tb) {
    for (const PendingBoundary& e : binary_run().PENDING)
        if (!same_phase_names(e.phases, pb) && same_phase_names(e.phases, pn) && e.t == tb) return true;
    return false;
}

std::int32_t take_pending() {
    BINARY_RUN& r = binary_run();
    for (std::size_t i = r.PENDING.size(); i >= 1; --i) {
        PendingBoundary& e = r.PENDING[i - 1];
        if (e.status == 0 || e.status == ONLY_CONSUMED) continue;
        r.TAKEN_PENDING = static_cast<std::int32_t>(i);
        return r.TAKEN_PENDING;
    }
    r.TAKEN_PENDING = 0;
    return 0;
}

}  // namespace kv
