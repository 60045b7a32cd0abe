/*
 * Decides after a computed point whether it continues the current curve or is a node where a curve
 * with other phases begins. NEWISOPHASES1 runs the probe, compares its two phase lists with those
 * stored for the curve, and then extends the curve, asks for the full phase set, or records the
 * lists on the receiving curve. The least and largest amounts tracked along a curve become restart
 * candidates when a new curve takes over at a node. The NEWISOCLASS functions turn recorded phase
 * lists into phase classes for a reduced set. Everything works on the shared isopleth_mapping()
 * state, so the order of calls matters.
 */
#include "mapping/isopleth/point_phases.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

constexpr int TRIANGULAR_SECTION = 20;
constexpr double VANISHING_SHARE = 0.1;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

int application() {
    std::int32_t app = 0;
    // An unreadable code becomes 0, which selects the handling for sections that are not
    // triangular.
    return user_variable_integer("APPLICATION_CODE", app) ? app : 0;
}

// The probe's lists become the sets of CURVE (NEWISOPHASES2 steps 3 and 4).
void record_sets(int curve) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    if (curve < 1 || curve > ISOPLETH_MAPPING::MAX_CURVES) return;
    const auto record = [&](const auto& from, int count, auto& to, std::int32_t& to_count, LOGICAL& has_iz) {
        to_count = count;
        has_iz = KV_FALSE;
        for (int k = 1; k <= count; ++k) {
            const int j = from(u(k));
            to(u(curve), u(k)) = j;
            // The range test keeps a phase number beyond the table from being used as an index;
            // the number itself is still stored in the side list.
            if (j >= 1 && j <= ISOPLETH_MAPPING::MAX_ACTIVE_PHASES) m.phase_on_line(u(j)) = KV_TRUE;
            if (j == m.iz) has_iz = KV_TRUE;
        }
    };
    record(m.iphhinew, m.jhinew, m.iphhi, m.jhimax(u(curve)), m.izhi(u(curve)));
    record(m.iphlonew, m.jlonew, m.iphlo, m.jlomax(u(curve)), m.izlo(u(curve)));
    const bool hi = is_true(m.izhi(u(curve))), lo = is_true(m.izlo(u(curve)));
    // With iz on the high side alone the direction is -1, on the low side alone +1. On both or
    // neither the earlier direction stands, unless this is the first curve or the first point of a
    // curve with another line number, where it is cleared. Testing curve == 1 first keeps curve -
    // 1 from reaching index 0.
    if (hi != lo) {
        m.direction = hi ? -1.0 : 1.0;
    } else if (curve == 1 || (m.jpoint == 1 && m.line(u(curve)) != m.line(u(curve - 1)))) {
        m.direction = 0.0;
    }
}

void shift_probe_history() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // The older pair has to move first; in the other order both generations would hold the present
    // flags.
    m.iznone_prev2 = m.iznone_prev;
    m.izboth_prev2 = m.izboth_prev;
    m.iznone_prev = m.iznone;
    m.izboth_prev = m.izboth;
}

bool same_sets() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto c = u(m.icurve);
    // Lists are compared slot by slot, so {2, 5} against {5, 2} counts as a change. Equal counts
    // are settled first, which lets the loops below read both lists over the same length.
    if (m.jhinew != m.jhimax(c) || m.jlonew != m.jlomax(c)) return false;
    for (int j = 1; j <= m.jhinew; ++j)
        if (m.iphhinew(u(j)) != m.iphhi(c, u(j))) return false;
    for (int k = 1; k <= m.jlonew; ++k)
        if (m.iphlonew(u(k)) != m.iphlo(c, u(k))) return false;
    return true;
}

// Relies on same_sets() having just succeeded: slot j then means the same phase as at the curve's
// earlier points, and the extremes belong to one phase.
void track_amounts() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto track = [&](int count, const auto& amount, auto& least, auto& largest, auto& least_point) {
        for (int j = 1; j <= count; ++j) {
            const double a = amount(u(j));
            // The first point seeds the extremes whatever they held before. The strict comparison
            // keeps the earliest point when the same least amount occurs again.
            if (a < least(u(j)) || m.jpoint == 1) least(u(j)) = a, least_point(u(j)) = m.jpoint;
            if (a > largest(u(j)) || m.jpoint == 1) largest(u(j)) = a;
        }
    };
    track(m.jhinew, m.newmass, m.hi_amount_min, m.hi_amount_max, m.hi_amount_min_point);
    track(m.jlonew, m.mass, m.lo_amount_min, m.lo_amount_max, m.lo_amount_min_point);
}

struct Point {
    double x = 0.0, y = 0.0;
};

// The sum is tested as well because (0.6, 0.6) has both coordinates in range and still lies beyond
// the edge x + y = 1. Points exactly on an edge count as inside.
bool outside(const Point& p) { return p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.x + p.y > 1.0; }

// The crossings of the line through A and B with x = 0, y = 0 and x + y = 1
// (none where the line runs within 1e-6 of parallel), each valid when it
// lies on its edge and no farther from either end than the segment is long.
struct Crossings {
    Point at[3];
    bool valid[3] = {false, false, false};
};

Crossings crossings(const Point& a, const Point& b) {
    Crossings c;
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Coinciding ends define no line, and the length is a divisor below; the result then has no
    // valid crossing.
    if (length == 0.0) return c;
    // Edge k: n . p = v with the normal n and the value v.
    const double nx[3] = {1.0, 0.0, 1.0}, ny[3] = {0.0, 1.0, 1.0}, v[3] = {0.0, 0.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        const double along = nx[k] * dx + ny[k] * dy;
        // This ratio is the sine of the angle between the line and the edge, so the limit does not
        // depend on the segment's length, and the division by ALONG stays away from zero.
        if (std::fabs(along) / (length * std::hypot(nx[k], ny[k])) < 1e-6) continue;
        // From (0.2, 0.2) to (-0.2, 0.4), edge x = 0 has along = -0.4 and s = 0.5, which gives the
        // crossing (0, 0.3).
        const double s = (v[k] - nx[k] * a.x - ny[k] * a.y) / along;
        const Point p{a.x + s * dx, a.y + s * dy};
        // On x = 0 the position along the edge is y; on the other two edges x runs from 0 to 1.
        const double along_edge = k == 0 ? p.y : p.x;
        const bool on_edge = along_edge >= 0.0 && along_edge <= 1.0;
        // For a point on the line, both distances being within the length means that it lies
        // between the ends. In the example above y = 0 is crossed at (0.6, 0), which is on the
        // edge but about 0.89 from the second end, against a length of 0.45, so it is rejected.
        const bool near = std::hypot(p.x - a.x, p.y - a.y) <= length && std::hypot(p.x - b.x, p.y - b.y) <= length;
        c.at[k] = p;
        c.valid[k] = on_edge && near;
    }
    return c;
}

// One end outside: the valid crossings replace it in the order x = 0, y = 0,
// x + y = 1, the last one winning; a crossing within 1e-5 of that end in
// both coordinates does not count.
void replace_end(Point& end, const Crossings& c) {
    // The closeness test needs the original end, since END itself may be replaced by an earlier
    // crossing in the loop.
    const Point kept = end;
    for (int k = 0; k < 3; ++k) {
        if (!c.valid[k]) continue;
        if (std::fabs(c.at[k].x - kept.x) < 1e-5 && std::fabs(c.at[k].y - kept.y) < 1e-5) continue;
        end = c.at[k];
    }
}

// The straight segment of a triangular section: its ends ordered by the
// step code of the curve, clipped to the triangle, laid out as equal steps.
void straight_segment() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto c = u(m.icurve);
    // Read before the layout loop, which overwrites the point types of this curve from point 1 on.
    const int code = m.pointtype(c, 2);
    Point p{m.straight_x1, m.straight_t1}, q{m.straight_x2, m.straight_t2};
    Point start, end;
    // Sorts the two ends by the coordinate that the step code follows: x for 10 and 20, y for 30
    // and 40, x + y for 50 and 60, rising for the first of each pair. Code 20 with p.x = 0.3 and
    // q.x = 0.7 starts at q. On a tie p stays first.
    const auto order = [&](double vp, double vq, bool increasing) {
        const bool p_first = increasing ? vp <= vq : vp >= vq;
        start = p_first ? p : q;
        end = p_first ? q : p;
    };
    switch (code) {
        case 10: order(p.x, q.x, true); break;
        case 20: order(p.x, q.x, false); break;
        case 30: order(p.y, q.y, true); break;
        case 40: order(p.y, q.y, false); break;
        case 50: order(p.x + p.y, q.x + q.y, true); break;
        case 60: order(p.x + p.y, q.x + q.y, false); break;
        default: break;
    }
    const bool start_out = outside(start), end_out = outside(end);
    if (start_out || end_out) {
        const Crossings x = crossings(start, end);
        if (start_out && end_out) {
            if (x.valid[1] && x.valid[2]) {
                start = x.at[1], end = x.at[2];
            } else if (x.valid[0] && (x.valid[1] || x.valid[2])) {
                start = x.at[0];
                end = x.valid[1] ? x.at[1] : x.at[2];
            }
        } else {
            replace_end(start_out ? start : end, x);
        }
    }
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    const long steps = m.dx > 0.0 ? std::lround(length / m.dx) : 1;
    // A length of 0.5 with dx = 0.01 gives 50 steps and 51 points. The lower bound keeps the
    // division by n valid for a very short segment, and the upper one leaves room for the n + 1
    // points.
    const int n = static_cast<int>(std::clamp<long>(steps, 1, ISOPLETH_MAPPING::MAX_CURVE_POINTS - 1));
    for (int k = 0; k <= n; ++k) {
        const double f = static_cast<double>(k) / n;
        m.xpoint(c, u(k + 1)) = start.x + f * (end.x - start.x);
        m.tpoint(c, u(k + 1)) = start.y + f * (end.y - start.y);
        m.pointtype(c, u(k + 1)) = code;
    }
    m.jpointmax(c) = n + 1;
    // The current point jumps to the end of the segment, so that jpoint, xp and tp agree with the
    // last point laid out.
    m.jpoint = n + 1;
    m.xp = end.x;
    m.tp = end.y;
}

// The point continues the current curve.
void continue_curve(int app) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto c = u(m.icurve);
    // Makes the new point part of the curve: the point walks and same-curve bookkeeping read the
    // curve's length from jpointmax.
    m.jpointmax(c) = m.jpoint;
    m.xp = m.xpoint(c, u(m.jpoint));
    m.tp = m.tpoint(c, u(m.jpoint));
    // Type 1 goes to a curve extended point by point; NEWISOPHASES1 gives type 2 to one laid out
    // by straight_segment.
    if (app == TRIANGULAR_SECTION) m.curvetype(c) = 1;
}

// Step 4: the curve that receives the new sets, a new one unless the node
// is the current curve's first point; 0 when the curve table is full.
int receiving_curve(int app) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    if (m.jpoint == 1) return m.icurve;
    const int old = m.icurve, nc = old + 1;
    // Tested before anything is changed, so a return of 0 leaves the old curve current and the
    // caller can go on extending it.
    if (nc > ISOPLETH_MAPPING::MAX_CURVES || m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) return 0;
    m.icurvemax += 1;
    m.icurve = nc;
    m.x_stepped(u(nc)) = to_logical(!is_true(m.xfree));
    m.jpointmin(u(nc)) = 1;
    // The node is copied from slot jpoint of the old curve, which is why the caller resets jpoint
    // to 1 only after this function returns.
    m.xpoint(u(nc), 1) = m.xpoint(u(old), u(m.jpoint));
    m.tpoint(u(nc), 1) = m.tpoint(u(old), u(m.jpoint));
    if (m.triangle_shape != 0) {
        m.pointtype(u(nc), 1) = m.pointtype(u(old), u(m.jpoint));
        m.swap_dx_dt(u(nc)) = m.swap_dx_dt(u(old));
    }
    m.zph(u(nc)) = m.iz;
    m.line(u(nc)) = m.kline;
    if (app == TRIANGULAR_SECTION) m.curvetype(u(nc)) = 1;
    // The curve that ends at the node leaves its vanishing phases.
    record_restart_candidates(old);
    return nc;
}

// The initial phase of ACTIVE joins KEEP (none when it maps to none).
void add_initial_phase(std::vector<int>& keep, int active) {
    int set = 0;
    const int e = initial_phase_of_active(active, set);
    if (e != 0) keep.push_back(e);
}

// NEWISOCLASS for the sides of CURVES: the initial phases to keep, the
// reduced start vector from the active blocks of the sides' phases, then
// the classes.
void classify_for(const std::vector<int>& curves) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // A phase on several sides appears more than once; that is harmless, as the lists are only
    // searched or used to set the same class again.
    std::vector<int> keep, sides;
    for (const int c : curves) {
        if (c < 1 || c > ISOPLETH_MAPPING::MAX_CURVES) continue;
        for (int j = 1; j <= m.jhimax(u(c)); ++j) sides.push_back(m.iphhi(u(c), u(j)));
        for (int j = 1; j <= m.jlomax(u(c)); ++j) sides.push_back(m.iphlo(u(c), u(j)));
    }
    for (const int j : sides) add_initial_phase(keep, j);
    // The curve's own phase iz is kept even when neither side lists it.
    add_initial_phase(keep, m.iz);
    // 2.
    const ACTIVE_SYSTEM& as = active_system();
    const int np = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    const auto from = u(LATEST_POINT_VALUES), to = u(REDUCED_SET_VALUES);
    const auto on_a_side = [&](int k) { return std::find(sides.begin(), sides.end(), k) != sides.end(); };
    // Copy number 0 or 1 leads a block of its own; numbers 2 and 3 are taken along behind their
    // number 1.
    const auto set_of = [&](int k) { return k <= np ? as.MISC_COPY_NUMBER(u(k)) : 0; };
    // POSITION counts values passed in the full vector, LENGTH values written to the reduced one.
    // With species counts 2, 3, 2 and phases 2 and 3 on the sides, all with copy number 0, values
    // 3 to 5 go to 1 to 3, values 6 and 7 go to 4 and 5, and LENGTH ends at 5.
    int position = 0, length = 0;
    const auto copy_block = [&](int k, int first) {
        for (int s = first + 1; s <= first + as.PHASE_SPECIES_COUNT(u(k)); ++s) {
            if (s > ISOPLETH_MAPPING::MAX_START_VALUES || length >= ISOPLETH_MAPPING::MAX_START_VALUES) return;
            m.start_values(u(++length), to) = m.start_values(u(s), from);
        }
    };
    for (int k = 1; k <= np; ++k) {
        const int set = set_of(k);
        if ((set == 0 || set == 1) && on_a_side(k)) {
            copy_block(k, position);
            if (set == 1) {
                int next = position + as.PHASE_SPECIES_COUNT(u(k));
                // Copies 2 and 3 directly after a copy 1 come with it whether or not they stand on
                // a side themselves; the loop stops where the numbering breaks.
                for (int c = k + 1, wanted = 2; c <= np && wanted <= 3 && set_of(c) == wanted; ++c, ++wanted) {
                    copy_block(c, next);
                    next += as.PHASE_SPECIES_COUNT(u(c));
                }
            }
        }
        // Advances for skipped phases too, otherwise the blocks of the later ones would be read
        // from the wrong offset.
        position += as.PHASE_SPECIES_COUNT(u(k));
    }
    m.start_value_count(to) = length;
    // 3.
    const int initial = std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES);
    // Clearing everything first and then raising the kept phases drops those left from an earlier
    // selection. The lookups from active to initial numbers were finished before the first class
    // changes.
    for (int k = 1; k <= initial; ++k) SET_INIT_PHASE_CLASS(k, 0);
    for (const int k : keep) SET_INIT_PHASE_CLASS(k, 1);
    mark_phase_map_stale();
}

}  // namespace

// Does not run the probe itself, so the new lists must already be filled by NEWNEWISOPART10.
void NEWISOPART11() {
    shift_probe_history();
    record_sets(isopleth_mapping().icurve);
}

void NEWISOPHASES2() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::int32_t status = 0;
    NEWNEWISOPART10(status);
    // The history moves once per call on either path: here directly, otherwise inside
    // NEWISOPART11.
    if (!current_point_held()) return shift_probe_history();
    m.jpointmax(u(m.icurve)) = m.jpoint;
    NEWISOPART11();
}

void NEWISOPHASES1(std::int32_t& STATUS) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int app = application();
    std::int32_t probe = 0;
    NEWNEWISOPART10(probe);
    // Done ahead of the early returns, so that a call shifts the history once however it ends.
    shift_probe_history();
    STATUS = POINT_CONTINUES_CURVE;
    if (!current_point_held()) return;
    // A probe that gave up holds half-filled lists: never a node from them.
    if (probe != 0) {
        // A probe failure under a reduced set is answered by a request for the full set. Because
        // the flag is cleared here, a further failure falls through to continue_curve unless the
        // flag has been set again.
        if (is_true(m.reduced_phases)) {
            m.reduced_phases = KV_FALSE;
            STATUS = POINT_NEEDS_FULL_SET;
            return;
        }
        continue_curve(app);
        STATUS = POINT_CONTINUES_CURVE;
        return;
    }
    // 2.
    if (same_sets()) {
        track_amounts();
        // The lists did not change and the mapping is marked straight, so the whole segment is
        // laid out in one go instead of adding just this point.
        if (is_true(m.straightline)) {
            if (app == TRIANGULAR_SECTION) m.curvetype(u(m.icurve)) = 2;
            straight_segment();
        } else {
            continue_curve(app);
        }
        STATUS = POINT_CONTINUES_CURVE;
        return;
    }
    // 3.
    if (is_true(m.reduced_phases)) {
        m.reduced_phases = KV_FALSE;
        STATUS = POINT_NEEDS_FULL_SET;
        return;
    }
    // 4.
    const int curve = receiving_curve(app);
    // With no room for another curve the point is added to the old one, despite its differing
    // lists, and tables_full keeps a record of it.
    if (curve == 0) {
        report_full_table("750 curves");
        m.tables_full = KV_TRUE;
        continue_curve(app);
        STATUS = POINT_CONTINUES_CURVE;
        return;
    }
    // The node is the first point of the curve that receives the sets.
    m.jpoint = 1;
    // Must follow receiving_curve, which still needs the old curve's extremes for its restart
    // candidates, and the reset of jpoint, which is stored as the point of the least amount.
    // record_sets also tests for jpoint 1 when it settles the direction.
    reset_amount_trackers(false);
    record_sets(curve);
    m.xp = m.xpoint(u(curve), 1);
    m.tp = m.tpoint(u(curve), 1);
    m.jpointmax(u(curve)) = 1;
    STATUS = POINT_IS_NODE;
}

void NEWISOCLASS() { classify_for({isopleth_mapping().icurve}); }

void NEWISOCLASS2() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    // Gathers the sides of two neighbouring curves into one selection, so the phases of either
    // stay available.
    classify_for({m.icurve, m.icurve + 1});
}

// Builds the classes from the phases stored for an edge instead of a curve's sides, plus those in
// ALSO. The start vector is left as it is, unlike in classify_for.
void NEWISOCLASS_EDGES(int SIDE, int STEP, const std::vector<int>& ALSO) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    std::vector<int> keep;
    for (const int j : ALSO) add_initial_phase(keep, j);
    if (SIDE >= 1 && SIDE <= ISOPLETH_MAPPING::EDGE_POINT_LISTS) {
        const int count = m.edge_point_count(u(SIDE));
        // The two points bound one interval of the edge: STEP 4 takes the phases of points 4 and
        // 5. A point outside the list is passed over, so the last STEP works with one point.
        for (const int point : {STEP, STEP + 1}) {
            if (point < 1 || point > std::min(count, ISOPLETH_MAPPING::MAX_EDGE_POINTS)) continue;
            const int n = std::clamp(m.edge_phase_count(u(point), u(SIDE)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
            for (int k = 1; k <= n; ++k) add_initial_phase(keep, m.edge_phases(u(k), u(point), u(SIDE)));
        }
    }
    const int initial = std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES);
    for (int k = 1; k <= initial; ++k) SET_INIT_PHASE_CLASS(k, 0);
    for (const int k : keep) SET_INIT_PHASE_CLASS(k, 1);
    mark_phase_map_stale();
}

void record_restart_candidates(int curve) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    if (m.izpftype != 0 || curve < 1 || curve > ISOPLETH_MAPPING::MAX_CURVES) return;
    const auto c = u(curve);
    const auto record = [&](int count, const auto& phases, const auto& least, const auto& largest,
                            const auto& least_point, bool high) {
        for (int k = 1; k <= count; ++k) {
            // With a largest amount of 0.6 the limit is 0.06, so a least amount of 0.05 makes a
            // candidate and 0.08 does not. The negated comparison also skips NaN, and a phase with
            // both amounts 0 is skipped since 0 is not below 0.
            if (!(least(u(k)) < VANISHING_SHARE * largest(u(k)))) continue;
            if (m.nminpts >= ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES) {
                report_full_table("752 restart candidates");
                return;
            }
            const auto r = u(++m.nminpts);
            // Keeps the stored point number within the table before it is used as an index for the
            // candidate's position.
            const int at = std::clamp(least_point(u(k)), 1, ISOPLETH_MAPPING::MAX_CURVE_POINTS);
            m.minicurve(r) = curve;
            // These two flags tell whether the least amount fell on the curve's first or last
            // point instead of inside it.
            m.minjstart(r) = to_logical(at == m.jpointmin(c));
            m.minjend(r) = to_logical(at == m.jpointmax(c));
            m.minizline(r) = m.zph(c);
            m.minphsno(r) = m.minphsno2(r) = phases(c, u(k));
            m.dminxpoint(r) = m.xpoint(c, u(at));
            m.dmintpoint(r) = m.tpoint(c, u(at));
            m.lminhi(r) = to_logical(high);
            m.lminfreet(r) = m.x_stepped(c);
        }
    };
    const int hi = std::clamp(m.jhimax(c), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    const int lo = std::clamp(m.jlomax(c), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    record(hi, m.iphhi, m.hi_amount_min, m.hi_amount_max, m.hi_amount_min_point, true);
    record(lo, m.iphlo, m.lo_amount_min, m.lo_amount_max, m.lo_amount_min_point, false);
}

// Loops over the new lists, so the probe must have filled them. FROM_PROBE starts both extremes at
// the present amounts; otherwise the caller's LARGEST and LEAST are used, and track_amounts
// replaces them if it runs at point 1.
void reset_amount_trackers(bool from_probe, double largest, double least) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int k = 1; k <= m.jhinew; ++k) {
        m.hi_amount_max(u(k)) = from_probe ? m.newmass(u(k)) : largest;
        m.hi_amount_min(u(k)) = from_probe ? m.newmass(u(k)) : least;
        m.hi_amount_min_point(u(k)) = m.jpoint;
    }
    for (int k = 1; k <= m.jlonew; ++k) {
        m.lo_amount_max(u(k)) = from_probe ? m.mass(u(k)) : largest;
        m.lo_amount_min(u(k)) = from_probe ? m.mass(u(k)) : least;
        m.lo_amount_min_point(u(k)) = m.jpoint;
    }
}

}  // namespace kv
