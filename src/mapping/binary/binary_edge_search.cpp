#include "mapping/binary/binary_edge_search.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_closing_points.h"
#include "mapping/binary/binary_files.h"
#include "mapping/binary/binary_start_markers.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/search_classes.h"
#include "minimiser/calculation_state.h"

namespace kv {

namespace {

/// Close to a pure component: the fraction of the other one.
constexpr double NEAR_PURE = 0.005;
constexpr double TEMPERATURE_ACCURACY = 0.1;
constexpr int TEMPERATURE_BOUNDARIES = 10;
constexpr int COMPOSITION_BOUNDARIES = 20;
/// The composition searches run from this fraction to 1 minus it.
constexpr double COMPOSITION_END = 0.001;
/// Tries below a start's temperature, each a fifth of the one before.
constexpr int TRIES_BELOW = 5;

/// One boundary found by a search: the phase count of the field before it,
/// its first two phases and its temperature or composition.
struct Boundary {
    int count = 0;
    PhasePair phases{};
    double at = 0.0;
};

/// The usable boundaries 1..WANTED of the last search; none when it failed.
std::vector<Boundary> found_boundaries(int wanted, int ierr, bool temperatures) {
    std::vector<Boundary> found;
    if (ierr != 0) return found;
    for (int k = 1; k <= wanted; ++k) {
        if (BOUNDARY_NO_OF_PHASES(k) < 1) continue;
        Boundary b;
        b.count = BOUNDARY_NO_OF_PHASES(k);
        b.phases(1) = BOUNDARY_PHASE_NO(1, k);
        b.phases(2) = BOUNDARY_PHASE_NO(2, k);
        b.at = temperatures ? PHASE_BOUNDARY_TEMPERATURE(k) : PHASE_BOUNDARY_COMPOSITION(k);
        found.push_back(b);
    }
    return found;
}

/// The first trials of the phase-boundary finder: boundary K of the next
/// search is tried first at the K-th value of a list (the finder's own
/// prediction from the boundaries of searches before it); what the store
/// held is put back when this goes out of scope.
class FirstTrials {
public:
    explicit FirstTrials(const std::vector<double>& at) {
        BOUNDARY_SET_STORE& b = boundary_set_store();
        values_ = b.HISTORY(4);
        flags_ = b.UNCHANGED(3);
        const std::size_t n = std::min<std::size_t>(at.size(), MAX_PHASE_FIELDS);
        for (std::size_t k = 1; k <= MAX_PHASE_FIELDS; ++k) {
            b.HISTORY(4)(k) = k <= n ? at[k - 1] : 0.0;
            b.UNCHANGED(3)(k) = KV_FALSE;
        }
    }
    ~FirstTrials() {
        BOUNDARY_SET_STORE& b = boundary_set_store();
        b.HISTORY(4) = values_;
        b.UNCHANGED(3) = flags_;
    }
    FirstTrials(const FirstTrials&) = delete;
    FirstTrials& operator=(const FirstTrials&) = delete;

private:
    BOUNDARY_VALUES values_{};
    BOUNDARY_FLAGS flags_{};
};

/// The temperature search at the composition X of component 2: every
/// two-phase band between two one-phase fields becomes a start of SIDE.
/// PREDICTED: the boundaries that these records of the run cross at X are
/// tried first, so that a search whose boundaries the traces already hold takes
/// a few trials for each.
void temperature_search(double x, std::int32_t side, const std::vector<TieLineRecord>* predicted = nullptr) {
    BINARY_RUN& r = binary_run();
    std::optional<FirstTrials> first;
    if (predicted) first.emplace(recorded_crossings(*predicted, Crossing::AT_COMPOSITION, x, TEMPERATURE_ACCURACY));
    set_point_amounts(x);
    double t1 = r.T_LOW, t2 = r.T_HIGH, accuracy = TEMPERATURE_ACCURACY, percent = 0.0, start = 0.0, end = 0.0;
    int wanted = TEMPERATURE_BOUNDARIES, sole = 0, ifail = 0, ierr = 0;
    COMPUTE_BOUNDARY_TEMPERATURE(t1, t2, accuracy, wanted, sole, percent, start, end, ifail, ierr);
    const std::vector<Boundary> b = found_boundaries(TEMPERATURE_BOUNDARIES, ierr, true);
    for (std::size_t k = 0; k + 2 < b.size(); ++k) {
        if (b[k].count != 1 || b[k + 1].count != 2 || b[k + 2].count != 1) continue;
        // The boundaries come from T high downwards: the band lies below b[k].
        const float tk = static_cast<float>(b[k].at), tk1 = static_cast<float>(b[k + 1].at);
        const float d = tk - tk1, s0 = r.BASE_STEP;
        PureComponentStart p;
        p.t = s0 > d ? (tk + tk1) / 2.0f : tk - s0;
        p.step = s0 > d ? d / 2.0f : s0;
        p.phases = b[k + 1].phases;
        p.side = side;
        if (list_has_room(r.PURE_STARTS.size(), BINARY_RUN::MAX_PURE_STARTS)) r.PURE_STARTS.push_back(p);
    }
}

/// The composition search at T (K): markers with FLAG. PREDICTED: the
/// compositions at which these records of the run cross T are tried first, and
/// the markers are kept only when every one lies at T low inside a segment
/// a trace covered (none is traced then, as from the search to full
/// precision); false, with no marker added, otherwise.
bool composition_search(double t, double flag, const std::vector<TieLineRecord>* predicted = nullptr) {
    BINARY_RUN& r = binary_run();
    std::optional<FirstTrials> first;
    if (predicted) {
        // The searched line runs between the two groups: its position, not
        // the fraction of component 2, is the finder's coordinate.
        std::vector<double> known = recorded_crossings(*predicted, Crossing::AT_TEMPERATURE, t, COMPOSITION_END);
        for (double& x : known) x = 2000.0 - 1000.0 * (x - COMPOSITION_END) / (1.0 - 2.0 * COMPOSITION_END);
        first.emplace(known);
    }
    SET_TEMPERATURE(t);
    clear_start_point_switches();
    double x1 = COMPOSITION_END, x2 = 1.0 - COMPOSITION_END, tolerance = COMPOSITION_END, percent = 0.0;
    double start = 0.0, end = 0.0;
    int wanted = COMPOSITION_BOUNDARIES, sole = 0, ifail = 0, ierr = 0;
    COMPUTE_BOUNDARY_COMPOSITION(x1, x2, tolerance, wanted, sole, percent, start, end, ifail, ierr);
    std::vector<int> counts;
    std::vector<float> compositions;
    for (const Boundary& b : found_boundaries(COMPOSITION_BOUNDARIES, ierr, false)) {
        counts.push_back(b.count);
        compositions.push_back(static_cast<float>(b.at));
    }
    const std::size_t before = r.MARKERS.size();
    add_search_markers(counts, compositions, flag);
    if (!predicted) return true;
    const bool covered = std::all_of(r.MARKERS.begin() + static_cast<std::ptrdiff_t>(before), r.MARKERS.end(),
                                     [](const StartMarker& m) { return marker_covered(m); });
    if (!covered) r.MARKERS.resize(before);
    return covered;
}

/// What the search borrows of the conditions: the amounts of components 1
/// and 2, the stored range with its step settings and the composition
/// groups; put back exactly when it goes out of scope.
class BorrowedConditions {
public:
    BorrowedConditions() : c_(calculation_conditions()) {
        amounts_ = {COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2)};
        range_ = {c_.RANGE_START, c_.RANGE_TOLERANCE, c_.RANGE_END};
        steps_ = {c_.RANGE_POINT_COUNT, c_.RANGE_VARIABLE};
        groups_ = {c_.NUMBER_OF_GROUPS, c_.START_GROUP, c_.END_GROUP, c_.NUMBER_OF_GROUP_STEPS};
        names_ = c_.GROUP_NAME;
        group_amounts_ = c_.GROUP_AMOUNT;
    }
    ~BorrowedConditions() {
        c_.RANGE_START = range_[0];
        c_.RANGE_TOLERANCE = range_[1];
        c_.RANGE_END = range_[2];
        c_.RANGE_POINT_COUNT = steps_[0];
        c_.RANGE_VARIABLE = steps_[1];
        c_.NUMBER_OF_GROUPS = groups_[0];
        c_.START_GROUP = groups_[1];
        c_.END_GROUP = groups_[2];
        c_.NUMBER_OF_GROUP_STEPS = groups_[3];
        c_.GROUP_NAME = names_;
        c_.GROUP_AMOUNT = group_amounts_;
        set_component_amount_for_calculation(1, amounts_[0]);
        set_component_amount_for_calculation(2, amounts_[1]);
    }
    BorrowedConditions(const BorrowedConditions&) = delete;
    BorrowedConditions& operator=(const BorrowedConditions&) = delete;

private:
    CALCULATION_CONDITIONS& c_;
    std::array<double, 2> amounts_{};
    std::array<double, 3> range_{};
    std::array<std::int32_t, 2> steps_{};
    std::array<std::int32_t, 4> groups_{};
    decltype(CALCULATION_CONDITIONS::GROUP_NAME) names_;
    decltype(CALCULATION_CONDITIONS::GROUP_AMOUNT) group_amounts_;
};

/// Groups "A" and "B" at the two ends of the composition searches, the
/// range store over the composition.
void composition_groups() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    c.GROUP_NAME(1) = "A";
    c.GROUP_NAME(2) = "B";
    for (std::size_t g = 1; g <= 2; ++g) c.GROUP_AMOUNT(g).fill(0.0);
    SET_GROUP_COMPOSITION(1, 1, 1.0 - COMPOSITION_END);
    SET_GROUP_COMPOSITION(1, 2, COMPOSITION_END);
    SET_GROUP_COMPOSITION(2, 1, COMPOSITION_END);
    SET_GROUP_COMPOSITION(2, 2, 1.0 - COMPOSITION_END);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
    c.RANGE_START = COMPOSITION_END;
    c.RANGE_TOLERANCE = COMPOSITION_END;
    c.RANGE_END = 1.0 - COMPOSITION_END;
}

/// The band of a start at its temperature (AT) and below it (BELOW): false
/// when no try below gives two phases; the pass ends (FAILED) after a failed
/// calculation.
bool band_of(const PureComponentStart& p, BoundaryPair& at, PhasePair& phases, BoundaryPair& below, bool& failed) {
    failed = false;
    set_point_amounts(p.side == 1 ? NEAR_PURE : 1.0 - NEAR_PURE);
    SET_TEMPERATURE(p.t);
    clear_start_point_switches();
    std::int32_t found = 0;
    PointPhases list;
    PointCompositions x;
    BMCALC(found, list, x);
    if ((failed = point_failed())) return false;
    if (found != 2) return false;
    at = {x(1), x(2), p.t};
    phases(1) = list(1);
    phases(2) = list(2);
    float h = p.step / 2.0f;
    for (int k = 1; k <= TRIES_BELOW; ++k, h /= 5.0f) {
        SET_TEMPERATURE(p.t - h);
        BMCALC(found, list, x);
        if ((failed = point_failed())) return false;
        if (found == 1) continue;
        if (found != 2) return false;
        below = {x(1), x(2), p.t - h};
        return true;
    }
    return false;
}

/// What a search changes that the first trial of the next one starts
/// from: the amounts of the species and the calculation's state; put
/// back exactly when it goes out of scope, unless kept.
class KeptStartingPoint {
public:
    KeptStartingPoint() : state_(calculation_state()), amounts_(active_system().SPECIES_AMOUNT) {
        const CALCULATION_CONDITIONS& c = calculation_conditions();
        status_ = {c.S1STATUS, c.IERR};
    }
    /// The search's own end stands: nothing is put back.
    void keep() { restore_ = false; }
    ~KeptStartingPoint() {
        if (!restore_) return;
        calculation_state() = state_;
        active_system().SPECIES_AMOUNT = amounts_;
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.S1STATUS = status_[0];
        c.IERR = status_[1];
    }
    KeptStartingPoint(const KeptStartingPoint&) = delete;
    KeptStartingPoint& operator=(const KeptStartingPoint&) = delete;

private:
    CALCULATION_STATE state_;
    decltype(ACTIVE_SYSTEM::SPECIES_AMOUNT) amounts_;
    std::array<std::int32_t, 2> status_{};
    bool restore_ = true;
};

/// The temperature searches beside both components from the boundaries
/// the records hold: true when every band they find is one a record holds
/// where its start lies (a tie line of the band's two phases through the
/// start's composition at the start's temperature), so that the searches
/// to full precision would give no other start; its starts are then used
/// up. The starts are dropped otherwise, and the searches leave the point
/// the next calculation starts from as they found it, so that the searches
/// to full precision run as they would have without them.
bool starts_held_by_records(const std::vector<TieLineRecord>& records) {
    BINARY_RUN& r = binary_run();
    const KeptStartingPoint kept;
    const std::size_t before = r.PURE_STARTS.size();
    temperature_search(NEAR_PURE, 1, &records);
    temperature_search(1.0 - NEAR_PURE, 2, &records);
    for (std::size_t k = before; k < r.PURE_STARTS.size(); ++k) {
        const PureComponentStart& p = r.PURE_STARTS[k];
        const auto x = static_cast<float>(p.side == 1 ? NEAR_PURE : 1.0 - NEAR_PURE);
        if (!boundary_recorded(r.SCRT1_UNIT, 2, r.RECORD_COUNTER, p.phases(1), p.phases(2), p.t, x, x)) {
            r.PURE_STARTS.resize(before);
            return false;
        }
    }
    for (std::size_t k = before; k < r.PURE_STARTS.size(); ++k) r.PURE_STARTS[k].side = 0;
    return true;
}

}  // namespace

void search_start_points() {
    BINARY_RUN& r = binary_run();
    r.SEARCHED = true;
    const BorrowedConditions borrowed;
    // After the traces of a pass the records hold most boundaries of the
    // edges: the searches beside the components first try them, and run
    // to full precision from no knowledge only where a start is new, so a
    // new line is traced from the same start as before.
    const bool traced = r.RECORD_COUNTER > 1;
    std::vector<TieLineRecord> records;
    if (traced) records = read_tie_line_records(r.SCRT1_UNIT, 2, r.RECORD_COUNTER);
    if (!traced || !starts_held_by_records(records)) {
        temperature_search(NEAR_PURE, 1);
        temperature_search(1.0 - NEAR_PURE, 2);
    }
    composition_groups();
    // As beside the components: a search from the records that finds a new
    // start leaves the point as it found it for the search to full precision.
    bool low_held = false;
    if (traced) {
        KeptStartingPoint kept;
        low_held = composition_search(r.T_LOW, MARKER_AT_LOW, &records);
        if (low_held) kept.keep();
    }
    if (!low_held) composition_search(r.T_LOW, MARKER_AT_LOW);
    composition_search(r.T_HIGH, MARKER_AT_HIGH);
}

TraceOutcome trace_next_pure_start() {
    BINARY_RUN& r = binary_run();
    for (PureComponentStart& p : r.PURE_STARTS) {
        if (p.side != 1 && p.side != 2) continue;
        BoundaryPair at, below;
        PhasePair phases;
        bool failed = false;
        if (!band_of(p, at, phases, below, failed)) {
            if (failed) return TraceOutcome::PASS_ENDED;
            continue;
        }
        // A melting band a trace has already closed at its component.
        if (boundary_recorded(r.SCRT1_UNIT, 2, r.RECORD_COUNTER, phases(1), phases(2), at.t, at.x1, at.x2)) {
            p.side = 0;
            continue;
        }
        // The bracket is the pair nearer the component; the trace runs away from it.
        const float m = (at.x1 + at.x2) * 0.5f, m_below = (below.x1 + below.x2) * 0.5f;
        const bool below_nearer = (m > m_below && p.side == 1) || (m_below > m && p.side == 2);
        const BoundaryPair& bracket = below_nearer ? below : at;
        const BoundaryPair& last = below_nearer ? at : below;
        const std::int32_t d = below_nearer ? 1 : -1;
        p.side = 0;
        // The boundary between the bracket and the component's transition is
        // traced first, from the bracket toward the component, where it ends
        // at the transition (the melting point of the component, found from
        // the last point before it, its records and its line in the ".inv"
        // file); then from the last point away from the component. The
        // bracket lies at the start's composition, which the boundary may
        // reach far from the transition (8 K below iron's at 0.005 of
        // chromium): closed at once at the transition, the line left that
        // piece out. The two traces are put in one running order, from the
        // transition on.
        DRAW_BOUNDARY_STEP(last, bracket);
        start_new_line(r.SCRT1_UNIT, r.RECORD_COUNTER);
        const std::int32_t first = r.RECORD_COUNTER + 1;
        for (const BoundaryPair* pair : {&last, &bracket})
            WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, pair->t, pair->x1, pair->x2, phases(1), phases(2),
                   UNDEFINED_POTENTIAL, UNDEFINED_POTENTIAL);
        if (trace_from_pure_start(bracket, last, phases, -d) == TraceOutcome::PASS_ENDED) return TraceOutcome::PASS_ENDED;
        const std::int32_t turn = r.RECORD_COUNTER;
        const TraceOutcome away = trace_from_pure_start(last, bracket, phases, d);
        if (away != TraceOutcome::PASS_ENDED) order_start_boundary(r.SCRT1_UNIT, first, turn, r.RECORD_COUNTER);
        return away;
    }
    return TraceOutcome::NOTHING;
}

}  // namespace kv
