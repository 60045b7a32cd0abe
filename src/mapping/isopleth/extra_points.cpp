#include "mapping/isopleth/extra_points.h"

#include <algorithm>
#include <cmath>

#include "frame/constants.h"
#include "frame/options.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv {

namespace {

constexpr int TRIANGULAR_SECTION = 20;
constexpr int TRIANGULAR_SECTION_SERIES = 31;
constexpr int EXTRA_POINT_TYPE = 80;
constexpr int STRAIGHT_SEGMENT = 2;
constexpr double LEAST_BEND = 0.2;
constexpr double TINY = 1.0e-10;
/// Two points closer than this in x and in y are one point.
constexpr double SAME_POINT = 1.0e-4;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

ISOPLETH_MAPPING& mp() { return isopleth_mapping(); }

int application() {
    std::int32_t app = 0;
    return user_variable_integer("APPLICATION_CODE", app) ? app : 0;
}

// The lines are traced by a section's steps (applications 20 and 31), not
// an isopleth's.
bool section_steps() {
    const int app = application();
    return app == TRIANGULAR_SECTION || app == TRIANGULAR_SECTION_SERIES;
}

struct Pt {
    double x = 0.0, y = 0.0;
};
double dist2(const Pt& a, const Pt& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
double dist(const Pt& a, const Pt& b) { return std::sqrt(dist2(a, b)); }
// The sine of the angle U-V-W (0 for a negative radicand or a zero side).
double bend(const Pt& p, const Pt& v, const Pt& w) {
    const double a2 = dist2(p, v), b2 = dist2(v, w), d2 = dist2(p, w);
    const double r = 4.0 * a2 * b2 - (a2 + b2 - d2) * (a2 + b2 - d2);
    if (r <= 0.0 || a2 <= 0.0 || b2 <= 0.0) return 0.0;
    return std::sqrt(r) / (2.0 * std::sqrt(a2) * std::sqrt(b2));
}
// The angle U-V-W is obtuse or right.
bool obtuse(const Pt& p, const Pt& v, const Pt& w) { return dist2(p, v) + dist2(v, w) <= dist2(p, w); }

Pt point(int c, int j) { return {mp().xpoint(u(c), u(j)), mp().tpoint(u(c), u(j))}; }
int points_of(int c) { return mp().jpointmax(u(c)) - mp().jpointmin(u(c)) + 1; }

// Two phase lists are equal: the same count and entries in order.
template <class A, class B>
bool equal_lists(int na, const A& a, int nb, const B& b) {
    if (na != nb) return false;
    for (int k = 1; k <= std::clamp(na, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
        if (a(u(k)) != b(u(k))) return false;
    return true;
}
struct Lists {
    int nh = 0, nl = 0;
    Array1<std::int32_t, ISOPLETH_MAPPING::MAX_SIDE_PHASES> hi{}, lo{};
};
Lists lists_of(int c) {
    const ISOPLETH_MAPPING& m = mp();
    Lists l;
    l.nh = std::clamp(m.jhimax(u(c)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    l.nl = std::clamp(m.jlomax(u(c)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    for (int k = 1; k <= l.nh; ++k) l.hi(u(k)) = m.iphhi(u(c), u(k));
    for (int k = 1; k <= l.nl; ++k) l.lo(u(k)) = m.iphlo(u(c), u(k));
    return l;
}
Lists probe_lists() {
    const ISOPLETH_MAPPING& m = mp();
    Lists l;
    l.nh = std::clamp(m.jhinew, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    l.nl = std::clamp(m.jlonew, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    for (int k = 1; k <= l.nh; ++k) l.hi(u(k)) = m.iphhinew(u(k));
    for (int k = 1; k <= l.nl; ++k) l.lo(u(k)) = m.iphlonew(u(k));
    return l;
}
// The same sets, in the same or the exchanged orientation.
bool same_sets(const Lists& a, const Lists& b) {
    return (equal_lists(a.nh, a.hi, b.nh, b.hi) && equal_lists(a.nl, a.lo, b.nl, b.lo)) ||
           (equal_lists(a.nh, a.hi, b.nl, b.lo) && equal_lists(a.nl, a.lo, b.nh, b.hi));
}

// The two sides of L differ in phase Z alone.
bool apart_by_zero_phase(const Lists& l, int z) {
    const auto holds = [](int n, const auto& list, int p) {
        for (int k = 1; k <= n; ++k)
            if (list(u(k)) == p) return true;
        return false;
    };
    int apart = 0;
    for (int k = 1; k <= l.nh; ++k)
        if (!holds(l.nl, l.lo, l.hi(u(k))) && (l.hi(u(k)) != z || ++apart > 1)) return false;
    for (int k = 1; k <= l.nl; ++k)
        if (!holds(l.nh, l.hi, l.lo(u(k))) && (l.lo(u(k)) != z || ++apart > 1)) return false;
    return apart == 1;
}

// The tracing state saved at the node's first call comes back.
void restore_tracing() {
    ISOPLETH_MAPPING& m = mp();
    const NODE_REFINEMENT& r = m.refinement;
    m.jpoint = r.jpoint;
    m.xfree = r.xfree;
    m.dxnew = r.dxnew;
    m.dtnew = r.dtnew;
    m.direction = r.direction;
    m.icurve = m.icurvemax;
}

void join_seams();

int finished(std::int32_t& EXITEXTRA) {
    join_seams();
    restore_tracing();
    EXITEXTRA = REFINE_FINISHED;
    return EXITEXTRA;
}

// The node after curve C qualifies for an extra point.
bool node_qualifies(int c, double dx0, double dt0) {
    const ISOPLETH_MAPPING& m = mp();
    if (m.line(u(c)) != m.line(u(c + 1))) return false;
    if (m.jpointmax(u(c)) < m.jpointmin(u(c)) || m.jpointmax(u(c + 1)) < m.jpointmin(u(c + 1))) return false;
    const Pt a = point(c, m.jpointmax(u(c))), b = point(c + 1, m.jpointmin(u(c + 1)));
    if (same_sets(lists_of(c), lists_of(c + 1)) && points_of(c) > 1) {
        const Pt p = point(c, m.jpointmax(u(c)) - 1);
        const double la = dist(p, a), lb = dist(a, b), a2 = dist2(p, a), b2 = dist2(a, b), d2 = dist2(p, b);
        const double r = 4.0 * a2 * b2 - (a2 + b2 - d2) * (a2 + b2 - d2);
        if (la < TINY || lb < TINY || r < 0.0) return false;
        if (std::sqrt(r) / (2.0 * la * lb) < LEAST_BEND) return false;
    }
    const double tol = DIAGRAM_BOUNDARY_REL_TOL();
    const double eps = tol == UNDEFINED_MARK ? 0.001 : std::clamp(tol, 1.0e-6, 0.01);
    const double ddx = std::abs(a.x - b.x), ddt = std::abs(a.y - b.y);
    if (ddx < eps && ddt < 1.25 * eps) return false;
    if (ddx > 3.0 * dx0 || ddt > 3.0 * dt0) return false;
    // The second halves are nearly always true: a node whose second end
    // lies at the left or the bottom edge is not refined.
    if ((b.x < 0.001 && a.x < 1.0) || (b.y < 0.001 && a.y < 1.0)) return false;
    return true;
}

// The node between A and B lies beside the two: within the box they span,
// grown by half its larger side (a quarter of a step at least). An extra
// point beyond lies on another boundary of the phase (on Al-Mg-Si at 15
// steps one lay on the far side of a field smaller than the step), and a
// curve of it there would be drawn across that field.
bool between(const Pt& n, const Pt& a, const Pt& b, double dx0, double dt0) {
    const double grow_x = std::max(0.5 * std::max(std::abs(a.x - b.x), std::abs(a.y - b.y) * dx0 / dt0), 0.25 * dx0);
    const double grow_y = grow_x * dt0 / dx0;
    return n.x >= std::min(a.x, b.x) - grow_x && n.x <= std::max(a.x, b.x) + grow_x && n.y >= std::min(a.y, b.y) - grow_y &&
           n.y <= std::max(a.y, b.y) + grow_y;
}

// Where the line through P and Q meets the line through R and S (false
// when they are parallel or a pair is one point).
bool lines_meet(const Pt& p, const Pt& q, const Pt& r, const Pt& s, Pt& at) {
    const double ux = q.x - p.x, uy = q.y - p.y, vx = s.x - r.x, vy = s.y - r.y;
    const double cross = ux * vy - uy * vx;
    if (!(std::abs(cross) > 1.0e-9 * std::hypot(ux, uy) * std::hypot(vx, vy))) return false;
    const double k = ((r.x - p.x) * vy - (r.y - p.y) * vx) / cross;
    at = {p.x + k * ux, p.y + k * uy};
    return true;
}

// N is (within 1e-4) a point of a curve of curve C's zero phase, of its
// line or another one: the point is drawn already.
bool held_by_line(int c, const Pt& n) {
    const ISOPLETH_MAPPING& m = mp();
    for (int k = 1; k <= std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES); ++k) {
        if (m.zph(u(k)) != m.zph(u(c))) continue;
        for (int j = std::max(m.jpointmin(u(k)), 1); j <= std::min(m.jpointmax(u(k)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); ++j)
            if (std::abs(m.xpoint(u(k), u(j)) - n.x) < SAME_POINT && std::abs(m.tpoint(u(k), u(j)) - n.y) < SAME_POINT) return true;
    }
    return false;
}

// The extra point: the phase of curve C at zero from the middle of A and B
// with one coordinate kept (x when XFREE is false); true with N.
bool extra_point(int c, bool xfree, Pt& n) {
    ISOPLETH_MAPPING& m = mp();
    const Pt a = point(c, m.jpointmax(u(c))), b = point(c + 1, m.jpointmin(u(c + 1)));
    m.xfree = to_logical(xfree);
    m.icurve = c;
    std::int32_t ierr = 0;
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    SET_ZERO_PH_FRACTION(1, m.zph(u(c)), 0, m.direction, ierr);
    bool solved = ierr == 0;
    SET_XY_CLASS(xfree ? -1 : 1, xfree ? 1 : -1, 0.0, 0.0, ierr);
    const Pt mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    m.xptnew = mid.x;
    m.tptnew = mid.y;
    if (solved) solved = XY_TO_QUANTITIES(mid.x, mid.y) && mapper_calculation(0, true);
    if (solved) {
        double xc = 0.0, yc = 0.0;
        solved = QUANTITIES_TO_XY(n.x, n.y, xc, yc) && n.x != UNDEFINED_MARK && n.y != UNDEFINED_MARK;
    }
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    return solved;
}

// Curve FROM's sides, roles and the phases tried from it onto curve TO.
void copy_sides(int from, int to) {
    ISOPLETH_MAPPING& m = mp();
    const int phases = std::clamp(active_system().NUMBER_OF_PHASES, 0, ISOPLETH_MAPPING::MAX_ACTIVE_PHASES);
    const auto s = u(from), d = u(to);
    m.jhimax(d) = m.jhimax(s);
    m.jlomax(d) = m.jlomax(s);
    for (int k = 1; k <= ISOPLETH_MAPPING::MAX_SIDE_PHASES; ++k) {
        m.iphhi(d, u(k)) = m.iphhi(s, u(k));
        m.iphlo(d, u(k)) = m.iphlo(s, u(k));
    }
    m.izhi(d) = m.izhi(s);
    m.izlo(d) = m.izlo(s);
    m.x_stepped(d) = m.x_stepped(s);
    m.swap_dx_dt(d) = m.swap_dx_dt(s);
    for (int p = 1; p <= phases; ++p) m.tried(u(p), d) = m.tried(u(p), s);
}

// Curve FROM copied onto curve TO: its line, points, sides, kinds and the
// phases tried from it.
void copy_curve(int from, int to) {
    ISOPLETH_MAPPING& m = mp();
    const auto s = u(from), d = u(to);
    m.line(d) = m.line(s);
    m.zph(d) = m.zph(s);
    m.jpointmin(d) = m.jpointmin(s);
    m.jpointmax(d) = m.jpointmax(s);
    for (int j = 1; j <= std::min(m.jpointmax(s), ISOPLETH_MAPPING::MAX_CURVE_POINTS); ++j) {
        m.xpoint(d, u(j)) = m.xpoint(s, u(j));
        m.tpoint(d, u(j)) = m.tpoint(s, u(j));
        m.pointtype(d, u(j)) = m.pointtype(s, u(j));
    }
    copy_sides(from, to);
    m.curvetype(d) = m.curvetype(s);
    m.curvekind(d) = m.curvekind(s);
}

// Curves FROM .. icurvemax move up by one number (the new curve FROM is
// left as a copy of the old one); the restart candidates follow.
void shift_curves_up(int from) {
    ISOPLETH_MAPPING& m = mp();
    for (int c = m.icurvemax; c >= from; --c) copy_curve(c, c + 1);
    ++m.icurvemax;
    for (int k = 1; k <= std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES); ++k)
        if (m.minicurve(u(k)) >= from) ++m.minicurve(u(k));
    ++m.refinement.last_node_curve;
    for (NODE_REFINEMENT::Seam& s : m.refinement.seams) {
        if (s.split >= from) ++s.split;
        if (s.from >= from) ++s.from;
    }
}

enum class Split { SINGLE, PAIR_BEFORE, PAIR_AFTER };

// A new curve C + 1 for the extra point N (the last point of C) with the
// probe's sets; false (one listing line) when the curve table is full.
bool split(int c, Split form, bool triangle) {
    ISOPLETH_MAPPING& m = mp();
    if (m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
        report_full_table("750 curves");
        return false;
    }
    const Pt n = point(c, m.jpointmax(u(c)));
    const int from = form == Split::PAIR_AFTER ? c + 1 : c;
    const int line = m.line(u(from)), zph = m.zph(u(from));
    const LOGICAL swap = m.swap_dx_dt(u(from));
    shift_curves_up(c + 1);
    const auto d = u(c + 1);
    --m.jpointmax(u(c));
    int np = 0;
    const auto add = [&](const Pt& p) {
        ++np;
        m.xpoint(d, u(np)) = p.x;
        m.tpoint(d, u(np)) = p.y;
        m.pointtype(d, u(np)) = triangle ? EXTRA_POINT_TYPE : 0;
    };
    if (form == Split::PAIR_BEFORE) {
        add(point(c, m.jpointmax(u(c))));
        --m.jpointmax(u(c));
    }
    add(n);
    if (form == Split::PAIR_AFTER) {
        const auto old = u(c + 2);
        add(point(c + 2, m.jpointmin(old)));
        ++m.jpointmin(old);
    }
    m.line(d) = line;
    m.zph(d) = zph;
    m.swap_dx_dt(d) = swap;
    m.jpointmin(d) = 1;
    m.jpointmax(d) = np;
    const Lists l = probe_lists();
    m.jhimax(d) = l.nh;
    m.jlomax(d) = l.nl;
    m.izhi(d) = m.izlo(d) = KV_FALSE;
    for (int k = 1; k <= l.nh; ++k) {
        m.iphhi(d, u(k)) = l.hi(u(k));
        if (l.hi(u(k)) == m.iz) m.izhi(d) = KV_TRUE;
    }
    for (int k = 1; k <= l.nl; ++k) {
        m.iphlo(d, u(k)) = l.lo(u(k));
        if (l.lo(u(k)) == m.iz) m.izlo(d) = KV_TRUE;
    }
    m.x_stepped(d) = to_logical(!is_true(m.xfree));
    if (application() == TRIANGULAR_SECTION) m.curvekind(d) = 1;
    const int phases = std::clamp(active_system().NUMBER_OF_PHASES, 0, ISOPLETH_MAPPING::MAX_ACTIVE_PHASES);
    for (int p = 1; p <= phases; ++p) m.tried(u(p), d) = KV_FALSE;
    return true;
}

// The extra point (the last point of C) goes in front of curve C + 1,
// whose points move up by one when its first point is number 1.
bool move(int c, bool triangle) {
    ISOPLETH_MAPPING& m = mp();
    const auto d = u(c + 1);
    if (m.jpointmin(d) <= 1 && m.jpointmax(d) >= ISOPLETH_MAPPING::MAX_CURVE_POINTS) {
        report_full_table("400 points");
        return false;
    }
    const Pt n = point(c, m.jpointmax(u(c)));
    --m.jpointmax(u(c));
    if (m.jpointmin(d) <= 1) {
        for (int j = m.jpointmax(d); j >= m.jpointmin(d); --j) {
            m.xpoint(d, u(j + 1)) = m.xpoint(d, u(j));
            m.tpoint(d, u(j + 1)) = m.tpoint(d, u(j));
            m.pointtype(d, u(j + 1)) = m.pointtype(d, u(j));
        }
        ++m.jpointmax(d);
    } else {
        --m.jpointmin(d);
    }
    const auto j = u(m.jpointmin(d));
    m.xpoint(d, j) = n.x;
    m.tpoint(d, j) = n.y;
    if (triangle) m.pointtype(d, j) = EXTRA_POINT_TYPE;
    return true;
}

enum class Place { KEEP, MOVE, DROP, SPLIT_SINGLE, SPLIT_BEFORE, SPLIT_AFTER };

// Where the extra point N, just appended to curve C, belongs. NA and NB:
// the points of C and C + 1 without N. OF: for a split at a point of the
// sides of C (-1) or of C + 1 (1), else 0.
Place placement(int c, int na, int nb, int& of) {
    const ISOPLETH_MAPPING& m = mp();
    const Pt n = point(c, m.jpointmax(u(c)));
    const Pt a = point(c, m.jpointmax(u(c)) - 1);
    const Pt b = point(c + 1, m.jpointmin(u(c + 1)));
    const Pt p = na > 1 ? point(c, m.jpointmax(u(c)) - 2) : a;
    const Pt q = nb > 1 ? point(c + 1, m.jpointmin(u(c + 1)) + 1) : b;
    const Lists lc = lists_of(c), ld = lists_of(c + 1), probe = probe_lists();
    of = 0;
    if (same_sets(lc, ld)) {
        if (na == 1 || nb == 1) return is_true(m.xfree) == is_true(m.x_stepped(u(c))) ? Place::MOVE : Place::KEEP;
        if (obtuse(p, a, n) && obtuse(n, b, q) && dist(p, a) >= TINY && dist(a, n) >= TINY && dist(n, b) >= TINY &&
            dist(b, q) >= TINY)
            return bend(p, a, n) > bend(n, b, q) ? Place::MOVE : Place::KEEP;
        return Place::DROP;
    }
    if (same_sets(probe, lc)) {
        if (na == 1) return Place::KEEP;
        if (!obtuse(p, a, n) || dist(p, a) < TINY || dist(a, n) < TINY) return Place::DROP;
        if (bend(p, a, n) < LEAST_BEND) return Place::KEEP;
        of = -1;
        return std::min(std::abs(a.x - p.x), std::abs(a.y - p.y)) > std::min(std::abs(n.x - a.x), std::abs(n.y - a.y))
                   ? Place::SPLIT_SINGLE
                   : Place::SPLIT_BEFORE;
    }
    if (same_sets(probe, ld)) {
        if (nb == 1) return Place::MOVE;
        if (!obtuse(n, b, q) || dist(n, b) < TINY || dist(b, q) < TINY) return Place::DROP;
        if (bend(n, b, q) < LEAST_BEND) return Place::MOVE;
        of = 1;
        return std::min(std::abs(b.x - n.x), std::abs(b.y - n.y)) > std::min(std::abs(b.x - q.x), std::abs(b.y - q.y))
                   ? Place::SPLIT_SINGLE
                   : Place::SPLIT_AFTER;
    }
    // On a section, sides apart by more than the zero phase bound no field
    // of the phase: the probe reached across the node from its corner. The
    // point ends the curve before the node rather than make a record of
    // its own.
    if (application() == TRIANGULAR_SECTION && !apart_by_zero_phase(probe, m.zph(u(c)))) return Place::KEEP;
    return Place::SPLIT_SINGLE;
}

// Step 4 of the entry: a new node and the passes it is allowed.
bool begin_node(int code, int app) {
    ISOPLETH_MAPPING& m = mp();
    NODE_REFINEMENT& r = m.refinement;
    r.pass = r.inserted = 1;
    r.seams.clear();
    r.last_node_curve = code == REFINE_CURVE_BEGUN ? m.icurvemax - 1 : m.icurvemax;
    r.allowed_passes = 8;
    if (app == TRIANGULAR_SECTION) {
        int c1 = 0;
        if (code == REFINE_CURVE_BEGUN && m.icurvemax >= 2) c1 = m.icurvemax - 1;
        if (code == REFINE_LINE_ENDED && m.icurvemax >= 3) c1 = m.icurvemax - 2;
        if (c1 > 0) {
            const int kinds = (m.curvekind(u(c1)) == STRAIGHT_SEGMENT) + (m.curvekind(u(c1 + 1)) == STRAIGHT_SEGMENT);
            if (kinds == 2) return false;
            if (kinds == 1) r.allowed_passes = 4;
        }
    }
    r.jpoint = m.jpoint;
    r.xfree = m.xfree;
    r.dxnew = m.dxnew;
    r.dtnew = m.dtnew;
    r.direction = m.direction;
    return true;
}

// Step 3: the start amounts of a new node, from the point before the node
// (a new curve) or the line's last point (a line ended).
void take_start_amounts(int code) {
    ISOPLETH_MAPPING& m = mp();
    NODE_REFINEMENT& r = m.refinement;
    const int store = code == REFINE_CURVE_BEGUN ? PREVIOUS_POINT_VALUES : LATEST_POINT_VALUES;
    r.start_count = std::clamp(m.start_value_count(u(store)), 0, ISOPLETH_MAPPING::MAX_START_VALUES);
    for (int i = 1; i <= r.start_count; ++i) r.start_amounts(u(i)) = m.start_values(u(i), u(store));
}

}  // namespace

void NEWISOEXTRAPPOINTS(int ENTRYEXTRA, std::int32_t& EXITEXTRA, float& X, float& Y) {
    ISOPLETH_MAPPING& m = mp();
    NODE_REFINEMENT& r = m.refinement;
    // 1.
    const int app = application();
    const double dx0 = m.dx, dt0 = m.dt_start;
    EXITEXTRA = REFINE_FINISHED;
    if (!is_true(option_switches().REFINE_NODES_ON)) return;
    // 2, 3.
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    const bool new_node = ENTRYEXTRA == REFINE_CURVE_BEGUN || ENTRYEXTRA == REFINE_LINE_ENDED;
    if (new_node) take_start_amounts(ENTRYEXTRA);
    for (int i = 1; i <= r.start_count; ++i) m.start_values(u(i), u(START_AMOUNTS)) = r.start_amounts(u(i));
    m.start_value_count(u(START_AMOUNTS)) = r.start_count;
    // 4, 5.
    if (new_node && !begin_node(ENTRYEXTRA, app)) {
        m.icurve = m.icurvemax;
        return;
    }
    if (r.pass > r.allowed_passes || r.inserted > r.allowed_passes) {
        finished(EXITEXTRA);
        return;
    }
    // 6.
    if (ENTRYEXTRA != REFINE_CONTINUE) r.walk = r.last_node_curve - 1;
    const bool triangle = m.triangle_shape != 0;
    for (; r.walk >= 1 && r.walk < r.last_node_curve; ++r.walk) {
        const int c = r.walk;
        if (!node_qualifies(c, dx0, dt0)) continue;
        // Extra point, steps 1 to 5.
        m.direction = 0.0;
        const Pt a = point(c, m.jpointmax(u(c))), b = point(c + 1, m.jpointmin(u(c + 1)));
        bool xfree = r.pass % 2 == 0 || r.pass > 5;
        bool retry = true;
        if (std::abs(a.y - b.y) < 0.001) xfree = false, retry = false;
        if (std::abs(a.x - b.x) < 0.001) xfree = true, retry = false;
        Pt n;
        bool ok = false;
        // The point is the node's when the line can run through it from one
        // end to the other along the phase's boundary, the phase on one and
        // the same side of both chords (it is present on one side of its
        // boundary all along). A point on another boundary of the phase, as
        // near as the node, has the phase on both sides of a chord across
        // the field between, or on the other side of one (on Al-Mg-Si at
        // x(Si) 0.10 and 35 steps, held at the middle x of a corner that the
        // line's chord cut, the search came out on the line of four phases
        // above the field, and the corner was never drawn). A point within
        // the bending tolerance of the chord between the ends draws the node
        // within the grid's reach wherever it lies, and is taken unprobed.
        //
        // Held at the middle of a corner's chord, the search can come out on
        // one end's own boundary short of the corner: the chord from that
        // end keeps to one side, the chord to the other end cuts the corner
        // as the node's chord does, and the next pass refines it. Such a
        // point is the node's when the probe there reads that end's sides
        // (its boundary piece, not a line beside it); it is taken where no
        // point of the other search runs along both chords. Refused, the
        // Cr-Fe-Nb section at 1200 K and 50 steps left the BCC_A2 line
        // 0.02 short of the MU_PHASE corner of the BCC_A2 + LAVES_C14 +
        // MU_PHASE triangle (the other search's point lay more than two
        // steps from the far end), and grid starts drew the rest.
        const auto fits = [&] {
            if (segment_distance({n.x, n.y}, {a.x, a.y}, {b.x, b.y}) <= bending_tolerance()) return NodePath::ALONG;
            return path_through_node(m.zph(u(c)), a.x, a.y, n.x, n.y, b.x, b.y);
        };
        // The corner where the boundary of the point's end meets the other
        // end's (the line through the other end and its curve's point beside
        // it) lies between the point and the other end, as `between` reads
        // it: the passes, each held at the middle of the node's chord, come
        // to it. Beyond, they never do (at a spike of the boundary, or a
        // corner past the other end): the point would only shorten a chord
        // across the corner, both its ends still on two boundaries.
        const auto corner_ahead = [&](bool on_first) {
            const bool beside = on_first ? points_of(c + 1) > 1 : points_of(c) > 1;
            if (!beside) return false;
            const Pt other = on_first ? b : a;
            const Pt next = on_first ? point(c + 1, m.jpointmin(u(c + 1)) + 1) : point(c, m.jpointmax(u(c)) - 1);
            Pt corner;
            return lines_meet(on_first ? a : b, n, other, next, corner) && between(corner, n, other, dx0, dt0);
        };
        Pt at_an_end;
        int end_curve = 0;  // the curve whose sides the point at AT_AN_END must read
        for (int attempt = 0; attempt < (retry ? 2 : 1) && !ok; ++attempt) {
            if (!(extra_point(c, attempt == 0 ? xfree : !xfree, n) && std::max(std::abs(n.x - a.x), std::abs(n.x - b.x)) <= 2.0 * dx0 &&
                  std::max(std::abs(n.y - a.y), std::abs(n.y - b.y)) <= 2.0 * dt0 && between(n, a, b, dx0, dt0)))
                continue;
            const NodePath path = fits();
            ok = path == NodePath::ALONG;
            if (end_curve == 0 && (path == NodePath::ON_FIRST_END || path == NodePath::ON_SECOND_END) &&
                corner_ahead(path == NodePath::ON_FIRST_END)) {
                at_an_end = n;
                end_curve = path == NodePath::ON_FIRST_END ? c : c + 1;
            }
        }
        if (ok) end_curve = 0;
        if (!ok && end_curve > 0) {
            n = at_an_end;
            ok = true;
        }
        // A point drawn already is no new point of the node: the passes
        // would go back and forth between two of them, or copy the points
        // of another line of the phase beside the node.
        if (ok && held_by_line(c, n)) ok = false;
        if (!ok) {
            finished(EXITEXTRA);
            return;
        }
        // 6.
        if (m.jpointmax(u(c)) >= ISOPLETH_MAPPING::MAX_CURVE_POINTS) {
            report_full_table("400 points");
            finished(EXITEXTRA);
            return;
        }
        const int na = points_of(c), nb = points_of(c + 1);
        const auto j = u(++m.jpointmax(u(c)));
        m.xpoint(u(c), j) = n.x;
        m.tpoint(u(c), j) = n.y;
        if (triangle) m.pointtype(u(c), j) = EXTRA_POINT_TYPE;
        m.jpoint = m.jpointmax(u(c));
        m.iz = m.zph(u(c));
        std::int32_t status = 1;
        NEWNEWISOPART10(status);
        if (status != 0 || (end_curve > 0 && !same_sets(probe_lists(), lists_of(end_curve)))) {
            --m.jpointmax(u(c));
            finished(EXITEXTRA);
            return;
        }
        // 7.
        ++r.inserted;
        const int curves_before = m.icurvemax;
        int next = c + 1;
        bool placed = true;
        int of = 0;
        switch (placement(c, na, nb, of)) {
        case Place::KEEP: break;
        case Place::MOVE: placed = move(c, triangle); break;
        case Place::DROP: --m.jpointmax(u(c)); continue;
        case Place::SPLIT_SINGLE: placed = split(c, Split::SINGLE, triangle); break;
        case Place::SPLIT_BEFORE: placed = split(c, Split::PAIR_BEFORE, triangle); break;
        case Place::SPLIT_AFTER: placed = split(c, Split::PAIR_AFTER, triangle); break;
        }
        if (m.icurvemax > curves_before) {
            next = c + 2;
            // On an isopleth a split at a point of a neighbour's sides keeps
            // the walk on the corner between them until the node is
            // finished; the two are one piece of the boundary.
            if (of != 0 && !section_steps()) r.seams.push_back({c + 1, of < 0 ? c : c + 2});
        }
        if (!placed) {
            --m.jpointmax(u(c));
            finished(EXITEXTRA);
            return;
        }
        // 8.
        r.walk = next;
        restore_tracing();
        X = static_cast<float>(n.x);
        Y = static_cast<float>(n.y);
        EXITEXTRA = REFINE_POINT_ADDED;
        return;
    }
    ++r.pass;
    r.walk = r.last_node_curve - 1;
    restore_tracing();
    EXITEXTRA = REFINE_PASS_ENDED;
}

void remove_curve(int c) {
    ISOPLETH_MAPPING& m = mp();
    if (c < 1 || c > m.icurvemax || m.icurvemax > ISOPLETH_MAPPING::MAX_CURVES) return;
    for (int k = c; k < m.icurvemax; ++k) copy_curve(k + 1, k);
    --m.icurvemax;
    if (m.icurve >= c) --m.icurve;
    for (int k = 1; k <= std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES); ++k) {
        if (m.minicurve(u(k)) == c) m.minphsno(u(k)) = 0;
        if (m.minicurve(u(k)) > c) --m.minicurve(u(k));
    }
    if (m.refinement.last_node_curve > c) --m.refinement.last_node_curve;
    std::vector<NODE_REFINEMENT::Seam>& seams = m.refinement.seams;
    const auto gone = [c](const NODE_REFINEMENT::Seam& s) { return s.split == c || s.from == c; };
    seams.erase(std::remove_if(seams.begin(), seams.end(), gone), seams.end());
    for (NODE_REFINEMENT::Seam& s : seams) {
        if (s.split > c) --s.split;
        if (s.from > c) --s.from;
    }
}

namespace {

// Each curve the node's passes split off a neighbour at a point of its
// sides goes back onto that neighbour when the two still lie side by side
// with the same sides: the split kept the walk on the corner between them,
// and the node's points stay where they were found. The joint curve keeps
// the neighbour's sides and roles.
void join_seams() {
    ISOPLETH_MAPPING& m = mp();
    std::vector<NODE_REFINEMENT::Seam>& seams = m.refinement.seams;
    while (!seams.empty()) {
        const NODE_REFINEMENT::Seam s = seams.back();
        seams.pop_back();
        const int first = std::min(s.split, s.from), second = std::max(s.split, s.from);
        if (second - first != 1 || first < 1 || second > std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES)) continue;
        const auto a = u(first), b = u(second);
        if (m.line(a) != m.line(b) || m.zph(a) != m.zph(b) || !same_sets(lists_of(first), lists_of(second))) continue;
        const int nb = points_of(second);
        if (points_of(first) < 1 || nb < 1 || m.jpointmax(a) + nb > ISOPLETH_MAPPING::MAX_CURVE_POINTS) continue;
        if (s.from == second) copy_sides(second, first);
        for (int j = m.jpointmin(b); j <= m.jpointmax(b); ++j) {
            const auto k = u(++m.jpointmax(a));
            m.xpoint(a, k) = m.xpoint(b, u(j));
            m.tpoint(a, k) = m.tpoint(b, u(j));
            m.pointtype(a, k) = m.pointtype(b, u(j));
        }
        for (int k = 1; k <= std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES); ++k)
            if (m.minicurve(u(k)) == second) m.minicurve(u(k)) = first;
        remove_curve(second);
    }
}

// Curve C + 1 lies within a step of the last point of C and the first of
// C + 2, which lie within a step of each other.
bool within_a_step_between(int c) {
    const ISOPLETH_MAPPING& m = mp();
    const Pt a = point(c, m.jpointmax(u(c))), b = point(c + 2, m.jpointmin(u(c + 2)));
    const auto near = [&](const Pt& p, const Pt& q) { return std::abs(p.x - q.x) <= m.dx && std::abs(p.y - q.y) <= m.dt; };
    if (!near(a, b)) return false;
    for (int j = m.jpointmin(u(c + 1)); j <= m.jpointmax(u(c + 1)); ++j)
        if (!near(point(c + 1, j), a) || !near(point(c + 1, j), b)) return false;
    return true;
}

}  // namespace

void join_broken_curves(int first) {
    ISOPLETH_MAPPING& m = mp();
    if (!(m.dx > 0.0) || !(m.dt > 0.0)) return;
    for (int c = std::max(first, 1); c + 2 <= m.icurvemax && m.icurvemax <= ISOPLETH_MAPPING::MAX_CURVES;) {
        const auto a = u(c), b = a + 1, d = a + 2;
        const bool one_line = m.line(a) == m.line(b) && m.line(b) == m.line(d) && m.zph(a) == m.zph(b) && m.zph(b) == m.zph(d);
        const int na = points_of(c), nb = points_of(c + 1), nd = points_of(c + 2);
        if (!one_line || na < 1 || nb < 1 || nd < 1 || m.jpointmax(a) + nb + nd > ISOPLETH_MAPPING::MAX_CURVE_POINTS ||
            !same_sets(lists_of(c), lists_of(c + 2)) || same_sets(lists_of(c), lists_of(c + 1)) || !within_a_step_between(c)) {
            ++c;
            continue;
        }
        for (const int from : {c + 1, c + 2})
            for (int j = m.jpointmin(u(from)); j <= m.jpointmax(u(from)); ++j) {
                const auto k = u(++m.jpointmax(a));
                m.xpoint(a, k) = m.xpoint(u(from), u(j));
                m.tpoint(a, k) = m.tpoint(u(from), u(j));
                m.pointtype(a, k) = m.pointtype(u(from), u(j));
            }
        // The restart candidates of the joined curves are the joint one's.
        for (int k = 1; k <= std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES); ++k)
            if (m.minicurve(u(k)) == c + 1 || m.minicurve(u(k)) == c + 2) m.minicurve(u(k)) = c;
        remove_curve(c + 2);
        remove_curve(c + 1);
    }
}

}  // namespace kv
