/*
 * Appends short two-point curves to the mapping state's curve table, in two separate passes that
 * work from the curves already stored there. The vertical pass joins neighbouring curves into
 * segments, scans equilibria across a segment just below its top, narrows down the x where another
 * phase's share reaches zero, and drops sticks from there level by level. The horizontal pass
 * collects flat curves, merges those at one level into a left and a right end, looks for a
 * boundary or edge to reach, and confirms the gap with one equilibrium at its middle. Stability is
 * read from the shared active state, which the next calculation overwrites, so such reads must
 * directly follow the equilibrium they belong to.
 */
#include "mapping/isopleth/boundary_sticks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv {

namespace {

// Serves both as the length of the phase arrays and as the limit on evaluations held by one scan.
constexpr int WORK = 500;
// A share above this counts as present when a stick's side lists are filled; a minimum above it is
// not taken as a vanishing phase.
constexpr double TOLMASS = 0.0005;
constexpr double TOLX = 1.0e-5;
constexpr double FIRST_OFFSET = 0.01;
constexpr double LEAST_OFFSET = 0.002;
constexpr double MARCH = 4.0;
constexpr double BELOW_TOP = 0.01;
constexpr double CLOSE = 0.001;
constexpr double TOP = 0.999;
// The passes are counted over all phases of a segment together, not afresh for each phase.
constexpr int REFINE_PASSES = 20;
constexpr double TOLHOR = 0.005;

// Table indices here start at 1. There is no range check, so a negative number would turn into a
// huge index.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

ISOPLETH_MAPPING& mp() { return isopleth_mapping(); }

void listing(const std::string& text) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, text);
}

// The fractions of one evaluation.
struct Fractions {
    std::int32_t n = 0;
    std::vector<std::int32_t> iph = std::vector<std::int32_t>(WORK, 0);
    std::vector<double> frac = std::vector<double>(WORK, 0.0);
    bool ok = false;
    // Q counts from 1; a position outside the list reads as a share of 0, so callers need no
    // bounds check of their own.
    double at(int q) const { return q >= 1 && q <= n ? frac[u(q - 1)] : 0.0; }
};
// After a successful return the active state still holds the equilibrium at (X, Y), which lets the
// callers ask PHASE_STABLE about the same point.
Fractions fractions_at(double x, double y) {
    Fractions f;
    f.ok = CHECK_PHASES_ACT(x, y, f.n, f.iph.data(), f.frac.data(), WORK);
    return f;
}

// The work storage of one segment's scan (STORE_MASSES_ACT).
struct Scan {
    // The segment's zero-fraction phase; an evaluation is inside when this phase is stable there.
    int label = 0;
    // Phase numbers of the first evaluation since the last restart; position i here is also
    // position i in the rows of mass.
    std::vector<int> ipharr;
    // One row per evaluation, kept in step with x and inside: entry n of the three belongs to the
    // same point.
    std::vector<std::vector<double>> mass;
    std::vector<double> x;
    std::vector<bool> inside;
    // Stays set once an evaluation fails or the storage is full; even a restart does not clear it.
    bool failed = false;

    // One evaluation at (X, Y); FIRST restarts the evaluations. False when
    // the segment is to be given up.
    bool store(bool first, double xv, double yv) {
        if (failed) return false;
        if (first) {
            ipharr.clear();
            mass.clear();
            this->x.clear();
            inside.clear();
        }
        if (static_cast<int>(mass.size()) >= WORK) {
            listing(" ***Boundary sticks: 500 evaluations of a segment, the segment is given up");
            failed = true;
            return false;
        }
        const Fractions f = fractions_at(xv, yv);
        if (!f.ok) {
            failed = true;
            return false;
        }
        if (first) ipharr.assign(f.iph.begin(), f.iph.begin() + f.n);
        mass.emplace_back(f.frac.begin(), f.frac.begin() + f.n);
        this->x.push_back(xv);
        // Must come after fractions_at and before the next calculation, because PHASE_STABLE
        // answers for the latest equilibrium.
        inside.push_back(label >= 1 && label <= f.n && PHASE_STABLE(label) == 1);
        return true;
    }
    bool last_inside() const { return !inside.empty() && inside.back(); }
    double m(int i, std::size_t n) const { return i >= 1 && i <= static_cast<int>(mass[n].size()) ? mass[n][u(i - 1)] : 0.0; }
};

struct Least {
    // Remains true while no inside evaluation shows a positive share, which tells a phase that is
    // absent throughout from one that vanishes at a point.
    bool never = true;
    double mass = 1.0e30, x = 0.0;
    std::size_t at = 0;
};
// Evaluations outside the segment's phase region are skipped, since a share of zero there says
// nothing about the inside. If none is inside, never stays true and the mass stays 1.0e30.
Least least_of(const Scan& s, int i) {
    Least l;
    for (std::size_t n = 0; n < s.mass.size(); ++n) {
        if (!s.inside[n]) continue;
        const double v = s.m(i, n);
        if (v > 0.0) l.never = false;
        // The strict comparison keeps the earliest evaluation among equal shares, so a run of
        // zeros yields the one computed first.
        if (v < l.mass) l.mass = v, l.at = n, l.x = s.x[n];
    }
    return l;
}

struct P2 {
    double x = 0.0, y = 0.0;
};
struct Segment {
    int first = 0, last = 0, points = 0, label = 0;
    // The starting heights lie far outside a diagram whose y runs from 0 to 1, so the first point
    // replaces both low and high.
    P2 low{0.0, 100.0}, high{0.0, -100.0}, begin, end;
};

// Compares entries 1 to N in order; the same phases in another order count as different, and N = 0
// counts as equal.
template <class A, class B>
bool lists_equal(int n, const A& a, const B& b) {
    for (int k = 1; k <= n; ++k)
        if (a(k) != b(k)) return false;
    return true;
}

// Curve C continues the segment of curve C - 1.
bool continues(int c) {
    // C must be 2 or more, because curve C - 1 is read.
    const ISOPLETH_MAPPING& m = mp();
    const auto p = u(c - 1), q = u(c);
    if (m.line(q) != m.line(p) || m.zph(q) != m.zph(p)) return false;
    const int hp = std::clamp(m.jhimax(p), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    const int lp = std::clamp(m.jlomax(p), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    const auto hi = [&](std::size_t cc) { return [&m, cc](int k) { return m.iphhi(cc, u(k)); }; };
    const auto lo = [&](std::size_t cc) { return [&m, cc](int k) { return m.iphlo(cc, u(k)); }; };
    // The boundary is the same when both side lists agree, or, in the next test, when they agree
    // with high and low exchanged. Lists {1,2} over {1} therefore continue {1} over {1,2}.
    if (m.jhimax(q) == hp && m.jlomax(q) == lp) return lists_equal(hp, hi(q), hi(p)) && lists_equal(lp, lo(q), lo(p));
    if (m.jhimax(q) == lp && m.jlomax(q) == hp) return lists_equal(lp, hi(q), lo(p)) && lists_equal(hp, lo(q), hi(p));
    return false;
}

std::vector<Segment> segments() {
    const ISOPLETH_MAPPING& m = mp();
    std::vector<Segment> out;
    const int curves = std::clamp(m.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES);
    for (int c = 1; c <= curves; ++c) {
        // The test for c == 1 comes first: it keeps continues() from reading curve 0 and makes
        // sure out holds an entry before out.back() is used.
        if (c == 1 || !continues(c)) {
            Segment s;
            s.first = c;
            out.push_back(s);
        }
        out.back().last = c;
    }
    for (Segment& s : out) {
        // The first curve can speak for the whole segment, as continues() requires an equal
        // zero-fraction phase.
        s.label = m.zph(u(s.first));
        bool first_point = true;
        for (int c = s.first; c <= s.last; ++c)
            for (int j = std::max(1, m.jpointmin(u(c))); j <= std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); ++j) {
                const P2 p{m.xpoint(u(c), u(j)), m.tpoint(u(c), u(j))};
                ++s.points;
                if (p.y < s.low.y) s.low = p;
                if (p.y > s.high.y) s.high = p;
                if (first_point) s.begin = p, first_point = false;
                s.end = p;
            }
    }
    return out;
}

// A segment is scanned in two cases: its highest point stands clear of both ends in x and y, or it
// reaches the top of the diagram without being vertical. A run from (0.2, 0.3) over (0.5, 0.8) to
// (0.7, 0.4) passes the first test; one rising steadily to an end at y = 0.7 passes neither.
bool qualifies(const Segment& s) {
    if (s.points == 0) return false;
    const bool inside = std::abs(s.high.x - s.begin.x) > CLOSE && std::abs(s.high.x - s.end.x) > CLOSE &&
                        s.high.y - s.begin.y > CLOSE && s.high.y - s.end.y > CLOSE;
    const bool top = s.high.y > TOP && std::abs(s.high.x - s.low.x) > CLOSE;
    return inside || top;
}

// A stick of the phase at index K of F's list, from (X, Y1) down to (X, Y2),
// with the lists from the left and right fractions; false (one listing
// line) when the curve table is full.
bool add_vertical_stick(const Fractions& left, const Fractions& right, int k, double x, double y1, double y2) {
    ISOPLETH_MAPPING& m = mp();
    if (m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
        report_full_table("750 curves");
        return false;
    }
    const auto c = u(++m.icurvemax);
    const int phase = left.iph[u(k - 1)];
    // The stick's own phase goes first and is skipped in the loop, so it appears once. The other
    // phases follow while there is space in the side list.
    const auto fill = [&](const Fractions& f, auto& list, std::int32_t& count) {
        count = 1;
        list(c, 1) = phase;
        for (int j = 1; j <= f.n && count < ISOPLETH_MAPPING::MAX_SIDE_PHASES; ++j)
            if (j != k && f.at(j) > TOLMASS) list(c, u(++count)) = f.iph[u(j - 1)];
    };
    fill(left, m.iphlo, m.jlomax(c));
    fill(right, m.iphhi, m.jhimax(c));
    // A line number one above the previous curve's keeps continues() from joining the stick to
    // that curve.
    m.line(c) = c > 1 ? m.line(c - 1) + 1 : 1;
    // The minus sign marks a stick: level_candidates passes over it, and level_target handles it
    // by its constant x.
    m.zph(c) = -phase;
    m.jpointmin(c) = 1;
    m.jpointmax(c) = 2;
    m.xpoint(c, 1) = x;
    m.tpoint(c, 1) = y1;
    m.xpoint(c, 2) = x;
    m.tpoint(c, 2) = y2;
    return true;
}

// Steps 5 to 10 for segment S; true when a stick was added.
bool segment_sticks(const std::vector<Segment>& all, std::size_t si, double step) {
    const ISOPLETH_MAPPING& m = mp();
    const Segment& s = all[si];
    const int iz = s.label;
    // 5.1
    double xstore = 0.0, tstore = 0.0, best = 1.0e30;
    // Picks the traced point closest in height to the top but more than 0.01 away from it. With
    // the top at 0.800 and points at 0.795, 0.785 and 0.770, the one at 0.785 is taken.
    for (int c = s.first; c <= s.last; ++c)
        for (int j = std::max(1, m.jpointmin(u(c))); j <= std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); ++j) {
            const double d = std::abs(s.high.y - m.tpoint(u(c), u(j)));
            if (d > BELOW_TOP && d < best) best = d, xstore = m.xpoint(u(c), u(j)), tstore = m.tpoint(u(c), u(j));
        }
    // The whole segment lies within 0.01 of its top, so there is no level to scan.
    if (best == 1.0e30) return false;
    // 5.2 - 5.4
    Scan sc;
    sc.label = iz;
    double dx = FIRST_OFFSET;
    if (!sc.store(true, xstore - dx, tstore)) return false;
    // Taken before the next store, as last_inside() speaks for the latest evaluation alone.
    bool in1 = sc.last_inside();
    if (!sc.store(false, xstore, tstore) || !sc.store(false, xstore + dx, tstore)) return false;
    bool in3 = sc.last_inside();
    // With neither side inside, the offset is halved: 0.01, 0.005 and 0.0025 are tried, and
    // 0.00125 is below the least offset and ends the segment. The restart drops the earlier
    // evaluations, so the ones kept belong to the current offset.
    while (!in1 && !in3) {
        dx *= 0.5;
        if (dx < LEAST_OFFSET) return false;
        if (!sc.store(true, xstore - dx, tstore)) return false;
        in1 = sc.last_inside();
        if (!sc.store(false, xstore + dx, tstore)) return false;
        in3 = sc.last_inside();
    }
    // The sign of dx is the direction of the march: left when only the left side is inside,
    // otherwise right.
    if (in1 && !in3) dx = -dx;
    // 5.5
    for (double x = xstore + dx;;) {
        // The march starts from the side point already stored. From xstore = 0.5 and dx = 0.01 it
        // visits 0.55, 0.59, 0.63 and so on, and the clamp makes the diagram's edge the last
        // possible stop.
        x = std::clamp(x + MARCH * dx, 0.0, 1.0);
        if (!sc.store(false, x, tstore)) return false;
        // The first outside point is stored before the loop ends. It does not compete for the
        // minimum, but it closes the interval for the refinement below.
        if (!sc.last_inside() || x == 0.0 || x == 1.0) break;
    }
    // 6 - 8
    int icheck = 0;
    for (int i = 1; i <= static_cast<int>(sc.ipharr.size()); ++i) {
        if (sc.ipharr[u(i - 1)] == iz) continue;
        Least l = least_of(sc, i);
        // A phase with no positive share inside the segment cannot vanish there.
        if (l.never) continue;
        for (bool close = false; !close;) {
            // Running out of passes gives up the segment, including the phases not yet looked at.
            if (++icheck > REFINE_PASSES) return false;
            const double xthis = l.x;
            // The values -1 and 2 lie outside 0 to 1 and mean that no neighbour has been found on
            // that side.
            double below = -1.0, above = 2.0;
            for (std::size_t n = 0; n < sc.x.size(); ++n) {
                if (n == l.at) continue;
                if (sc.x[n] < xthis && sc.x[n] > below) below = sc.x[n];
                if (sc.x[n] > xthis && sc.x[n] < above) above = sc.x[n];
            }
            // New points go halfway to the nearest neighbour, or halfway to the edge where there
            // is none. A minimum at 0.55 between 0.51 and 0.59 gives 0.53 and 0.57. The gap halves
            // with each pass, so 0.04 falls below TOLX after 12 passes.
            const double x1 = below >= 0.0 ? 0.5 * (xthis + below) : 0.5 * xthis;
            const double x2 = above <= 1.0 ? 0.5 * (xthis + above) : 0.5 * (xthis + 1.0);
            close = std::abs(x1 - xthis) < TOLX && std::abs(x2 - xthis) < TOLX;
            if (x1 >= 0.0 && x1 <= 1.0 && !sc.store(false, x1, tstore)) return false;
            if (x2 >= 0.0 && x2 <= 1.0 && !sc.store(false, x2, tstore)) return false;
            // The minimum may have moved to one of the new points, so the next pass brackets it
            // afresh.
            l = least_of(sc, i);
        }
        // The phase becomes scarce here but does not vanish; the next phase is tried.
        if (l.mass > TOLMASS) continue;
        const double xv = l.x;
        // 8.1: the levels a stick can reach down to.
        std::vector<double> levels{0.0};
        // Collects points of the other segments that lie below the scan level and within one step
        // of the stick's x. The level 0 already in the list stands for the bottom of the diagram,
        // so a maximum exists even when nothing is found.
        for (std::size_t o = 0; o < all.size(); ++o) {
            if (o == si) continue;
            for (int c = all[o].first; c <= all[o].last; ++c)
                for (int j = std::max(1, m.jpointmin(u(c))); j <= std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); ++j) {
                    const double x = m.xpoint(u(c), u(j)), y = m.tpoint(u(c), u(j));
                    if (x > xv - step && x < xv + step && y < tstore) levels.push_back(y);
                }
        }
        double hi = *std::max_element(levels.begin(), levels.end());
        std::vector<bool> used(levels.size(), false);
        for (std::size_t k = 0; k < levels.size(); ++k) used[k] = levels[k] == hi;
        // 8.2
        if (xv < CLOSE || xv > 1.0 - CLOSE) continue;
        // The phase must be back on both sides, 0.001 away in x, with the segment's phase still
        // stable there. Each stability test uses the equilibrium just computed, so the left tests
        // must finish before the right point is calculated.
        const Fractions left = fractions_at(xv - CLOSE, tstore);
        if (!left.ok || PHASE_STABLE(iz) != 1 || left.at(i) < TOLMASS) continue;
        const Fractions right = fractions_at(xv + CLOSE, tstore);
        if (!right.ok || PHASE_STABLE(iz) != 1 || right.at(i) < TOLMASS) continue;
        // 9.
        if (!add_vertical_stick(left, right, i, xv, tstore, hi)) return true;
        // 10.
        while (hi != 0.0) {
            // Levels less than two steps below the current one count as the same crossing and are
            // not used again.
            for (std::size_t k = 0; k < levels.size(); ++k)
                if (levels[k] > hi - 2.0 * step) used[k] = true;
            double next = 0.0;
            for (std::size_t k = 0; k < levels.size(); ++k) {
                if (used[k]) continue;
                // An unused level this close ends the descent. With step 0.01 and hi = 0.60, a
                // level at 0.59 is merged, one at 0.57 stops the work, and one at 0.50 becomes the
                // next lower end.
                if (std::abs(levels[k] - hi) < 4.0 * step) return true;
                next = std::max(next, levels[k]);
            }
            // The interval between two levels is judged at its middle, with equilibria at the
            // stick's x and just left and right of it.
            const double tmid = 0.5 * (hi + next);
            const Fractions l2 = fractions_at(xv - CLOSE, tmid), c2 = fractions_at(xv, tmid), r2 = fractions_at(xv + CLOSE, tmid);
            if (!l2.ok || !c2.ok || !r2.ok) return true;
            // Lower down, another phase may be the one that vanishes, so it is looked up again:
            // absent in the centre and present on both sides. If several fit, the last is used; if
            // none does, the descent ends.
            int k = 0;
            for (int q = 1; q <= c2.n; ++q)
                if (c2.at(q) < TOLMASS && l2.at(q) > TOLMASS && r2.at(q) > TOLMASS) k = q;
            if (k == 0) return true;
            if (!add_vertical_stick(l2, r2, k, xv, hi, next)) return true;
            // The lower end becomes the new upper end; the loop finishes when it reaches the
            // bottom at 0.
            hi = next;
        }
        // The first phase that yields a stick ends the segment's search.
        return true;
    }
    return false;
}

// ---- horizontal sticks

bool in_list(int p, int count, const auto& list, std::size_t c) {
    for (int k = 1; k <= std::clamp(count, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
        if (list(c, u(k)) == p) return true;
    return false;
}

// One flat curve: zph is its zero-fraction phase, and phase is one found on the side without zph
// but not on the other side.
struct Candidate {
    int curve = 0, phase = 0, zph = 0;
    double y = 0.0, xa = 0.0, xb = 0.0;
    bool used = false;
};
// One end of a merged level; maximum tells the right end, extended towards larger x, from the left
// one.
struct End {
    double x = 0.0, y = 0.0;
    int curve = 0, phase = 0, zph = 0;
    bool maximum = false;
};

std::vector<Candidate> level_candidates(double step) {
    ISOPLETH_MAPPING& m = mp();
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<Candidate> out;
    for (int c = 1; c <= std::clamp(m.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES); ++c) {
        const auto uc = u(c);
        const int z = m.zph(uc);
        // Sticks carry a negative number and leave here, as does a number beyond the active
        // phases, before it is used as an index.
        if (z <= 0 || z > as.NUMBER_OF_PHASES || z > ACTIVE_SYSTEM::MAX_PHASES) continue;
        const int misc = as.MISC_COPY_NUMBER(u(z));
        if (misc != 2 && misc != 3) continue;
        const int j0 = m.jpointmin(uc), j1 = std::min(m.jpointmax(uc), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        // At least three points are needed, so that the middle one has a neighbour on both sides.
        if (j1 < j0 + 2 || j0 < 1) continue;
        const int mid = (j0 + j1) / 2;
        m.jpoint = mid;
        m.xp = m.xpoint(uc, u(mid));
        const auto y = [&](int j) { return m.tpoint(uc, u(j)); };
        // Flatness is sampled at five points: the middle, its neighbours and the two ends.
        // Neighbouring samples must differ by less than 0.005.
        if (!(std::abs(y(mid - 1) - y(mid)) < TOLHOR && std::abs(y(mid) - y(mid + 1)) < TOLHOR &&
              std::abs(y(j0) - y(mid - 1)) < TOLHOR && std::abs(y(j1) - y(mid + 1)) < TOLHOR))
            continue;
        const double xa = m.xpoint(uc, u(j0)), xb = m.xpoint(uc, u(j1));
        if (!(std::abs(xa - xb) > 3.0 * step)) continue;
        int phase = 0;
        const int nh = m.jhimax(uc), nl = m.jlomax(uc);
        // The side without z is searched for a phase that the side with z lacks. The last such
        // phase is kept; without one, or when z is on neither side, the curve is dropped.
        if (in_list(z, nh, m.iphhi, uc)) {
            for (int k = 1; k <= std::clamp(nl, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
                if (!in_list(m.iphlo(uc, u(k)), nh, m.iphhi, uc)) phase = m.iphlo(uc, u(k));
        } else if (in_list(z, nl, m.iphlo, uc)) {
            for (int k = 1; k <= std::clamp(nh, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
                if (!in_list(m.iphhi(uc, u(k)), nl, m.iphlo, uc)) phase = m.iphhi(uc, u(k));
        }
        if (phase == 0) continue;
        out.push_back({c, phase, z, y(mid), xa, xb});
    }
    return out;
}

// Puts each candidate into exactly one group and returns two ends per group. Curves of one phase
// at y = 0.400 and 0.403, spanning 0.2 to 0.3 and 0.3 to 0.45, give a right end at 0.45 and a left
// end at 0.2.
std::vector<End> level_ends(std::vector<Candidate>& cands) {
    std::vector<End> out;
    for (std::size_t d = 0; d < cands.size(); ++d) {
        if (cands[d].used) continue;
        cands[d].used = true;
        End lo{std::min(cands[d].xa, cands[d].xb), cands[d].y, cands[d].curve, cands[d].phase, cands[d].zph, false};
        End hi{std::max(cands[d].xa, cands[d].xb), cands[d].y, cands[d].curve, cands[d].phase, cands[d].zph, true};
        for (std::size_t e = d + 1; e < cands.size(); ++e) {
            Candidate& k = cands[e];
            if (k.used || k.zph != cands[d].zph || !(std::abs(k.y - cands[d].y) < TOLHOR)) continue;
            k.used = true;
            // The curve number and y move along with the outermost x, because matching_list later
            // reads the lists of the curve that really ends there.
            if (std::min(k.xa, k.xb) < lo.x) lo.x = std::min(k.xa, k.xb), lo.curve = k.curve, lo.y = k.y;
            if (std::max(k.xa, k.xb) > hi.x) hi.x = std::max(k.xa, k.xb), hi.curve = k.curve, hi.y = k.y;
        }
        out.push_back(hi);
        out.push_back(lo);
    }
    return out;
}

// The list of curve Q an extension must match: its low side when its phase
// is on the high side, else its high side.
struct List {
    int n = 0;
    std::vector<int> p;
};
List matching_list(int q) {
    const ISOPLETH_MAPPING& m = mp();
    const auto uq = u(q);
    const bool hi = in_list(m.zph(uq), m.jhimax(uq), m.iphhi, uq);
    List l;
    l.n = std::clamp(hi ? m.jlomax(uq) : m.jhimax(uq), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    for (int k = 1; k <= l.n; ++k) l.p.push_back(hi ? m.iphlo(uq, u(k)) : m.iphhi(uq, u(k)));
    return l;
}
// Length, phases and their order must all agree.
bool curve_list_is(const List& l, int c, bool high) {
    const ISOPLETH_MAPPING& m = mp();
    const int n = high ? m.jhimax(u(c)) : m.jlomax(u(c));
    if (n != l.n) return false;
    for (int k = 1; k <= n; ++k)
        if ((high ? m.iphhi(u(c), u(k)) : m.iphlo(u(c), u(k))) != l.p[u(k - 1)]) return false;
    return true;
}

// Step 5: the target of END (its x and curve), or false.
bool level_target(const End& e, double step, double& gx, int& gcurve) {
    const ISOPLETH_MAPPING& m = mp();
    const int curves = std::clamp(m.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES);
    // Outward means more than 0.01 beyond the end, which keeps the traced curve's own end from
    // being its target.
    const auto outer = [&](double x) { return e.maximum ? x > e.x + 0.01 : x < e.x - 0.01; };
    const auto points = [&](int c) {
        return std::pair{std::max(1, m.jpointmin(u(c))), std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS)};
    };
    // The point of curve C nearest to P in y, above (ABOVE) or below it.
    const auto nearest = [&](int c, bool above, double& x, double& dy) {
        bool any = false;
        const auto [j0, j1] = points(c);
        for (int j = j0; j <= j1; ++j) {
            const double px = m.xpoint(u(c), u(j)), d = m.tpoint(u(c), u(j)) - e.y;
            // Heights count from a quarter step up to 3.75 steps away from the level. With step
            // 0.01 that is 0.0025 to 0.0375 above or below.
            if (!outer(px) || std::abs(d) > 3.75 * step) continue;
            if (above ? d < 0.25 * step : !(d < -0.25 * step)) continue;
            if (!any || std::abs(d) < dy) any = true, dy = std::abs(d), x = px;
        }
        return any;
    };
    bool found = false;
    double best = 1.0e30;
    for (int c = 1; c <= curves; ++c) {
        const auto [j0, j1] = points(c);
        double x = 0.0;
        bool hit = false;
        // Among curves without a positive zero-fraction phase, two-point ones with exactly equal x
        // qualify, which is how vertical sticks are stored.
        if (m.zph(u(c)) <= 0) {
            hit = j1 - j0 == 1 && m.xpoint(u(c), u(j0)) == m.xpoint(u(c), u(j1)) && outer(m.xpoint(u(c), u(j0)));
            x = m.xpoint(u(c), u(j0));
        } else {
            // A traced boundary crosses the level when curve C has a point above it and a curve of
            // the same phase and lists, possibly C itself, has one below. The x of the vertically
            // closer point is used.
            double xa = 0.0, da = 0.0;
            if (!nearest(c, true, xa, da)) continue;
            for (int b = 1; b <= curves && !hit; ++b) {
                if (m.zph(u(b)) != m.zph(u(c)) || !same_lists(b, c, false)) continue;
                double xb = 0.0, db = 0.0;
                if (!nearest(b, false, xb, db)) continue;
                hit = true;
                x = da < db ? xa : xb;
            }
        }
        // The nearest hit in x wins. GX and GCURVE are written here alone, so they keep the
        // caller's values when nothing is found.
        if (hit && std::abs(x - e.x) < best) best = std::abs(x - e.x), gx = x, gcurve = c, found = true;
    }
    return found;
}

}  // namespace

bool stick_point_equilibrium(double X, double Y) {
    XY_TO_QUANTITIES(X, Y);
    INITIALISE_VUVUZODEDI();
    if (!started_up_or_recorded()) return false;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    // Cleared after the start-up check and before the calculation, so that a status left by an
    // earlier point is not read as this one's.
    c.S1STATUS = 0;
    COMPUTE_EQUILIBRIUM();
    return c.S1STATUS == 0 || c.S1STATUS == 6;
}

bool append_stick(int PHASE, double X1, double Y1, double X2, double Y2) {
    ISOPLETH_MAPPING& m = mp();
    if (m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
        report_full_table("750 curves");
        return false;
    }
    const auto c = u(++m.icurvemax);
    m.xpoint(c, 1) = X1;
    m.tpoint(c, 1) = Y1;
    m.xpoint(c, 2) = X2;
    m.tpoint(c, 2) = Y2;
    m.jpointmin(c) = 1;
    m.jpointmax(c) = 2;
    // One entry of 0 on each side fills the lists without naming a phase.
    m.jlomax(c) = m.jhimax(c) = 1;
    m.iphlo(c, 1) = m.iphhi(c, 1) = 0;
    m.line(c) = c > 1 ? m.line(c - 1) + 1 : 1;
    m.zph(c) = -PHASE;
    if (m.triangle_shape == 1) m.pointtype(c, 1) = m.pointtype(c, 2) = STICK_POINT_TYPE;
    return true;
}

bool CHECK_PHASES_ACT(double X, double Y, std::int32_t& NACTIVE, std::int32_t* IPH, double* MASSFRAC, int DIM,
                      int UNUSED) {
    (void)UNUSED;
    // Set before the calculation, so a failed point leaves an empty list.
    NACTIVE = 0;
    if (!stick_point_equilibrium(X, Y)) return false;
    // Phases beyond DIM are left out of both the list and the total.
    const int n = std::min(ACT_NO_OF_PHASES(), DIM);
    NACTIVE = n;
    double total = 0.0;
    // Each active phase by its own number: the composition sets of a gap
    // share a name, and each holds its own mass.
    for (int q = 1; q <= n; ++q) {
        IPH[q - 1] = q;
        if (PHASE_STABLE(IPH[q - 1]) == 1) total += MASS_IN_PHASE(IPH[q - 1], ACTIVE_MODE);
    }
    for (int q = 1; q <= n; ++q) {
        const bool present = PHASE_STABLE(IPH[q - 1]) != 0;
        // The test on total also avoids a division by zero when no mass was found.
        MASSFRAC[q - 1] = present && total > 0.0 ? MASS_IN_PHASE(IPH[q - 1], ACTIVE_MODE) / total : 0.0;
    }
    return true;
}

void NEWISOSTICKS7(int I1, std::int32_t& FOUND) {
    (void)I1;
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    FOUND = 0;
    const int steps = NO_OF_GROUP_STEPS();
    // The step is the spacing of the group steps, for example 0.02 for 50 steps, with the mapper's
    // own dx when there are none.
    const double step = steps > 0 ? 1.0 / steps : mp().dx;
    if (ACT_NO_OF_PHASES() > WORK) {
        listing(" ***Boundary sticks: more than 500 phases, no sticks");
        return;
    }
    // The segments are fixed before the first stick is appended, so new sticks are not scanned
    // themselves. Their curve numbers stay valid because sticks are added at the end of the table.
    const std::vector<Segment> all = segments();
    for (std::size_t s = 0; s < all.size(); ++s)
        if (qualifies(all[s]) && segment_sticks(all, s, step)) FOUND = 1;
}

void NEWISOSTICKS3(int I1, std::int32_t& FOUND) {
    (void)I1;
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    FOUND = 0;
    ISOPLETH_MAPPING& m = mp();
    const double step = m.dx;
    std::vector<Candidate> cands = level_candidates(step);
    // Sticks appended for one end are in the table when the next end looks for its target.
    for (const End& e : level_ends(cands)) {
        const List want = matching_list(e.curve);
        // A negative g means that no target has been found, as real ones lie between 0 and 1.
        double g = -1.0;
        int target = 0;
        if (level_target(e, step, g, target)) {
            // The curve reached must carry the wanted list on one of its two sides; otherwise this
            // end gets no stick, and the edge is not tried.
            if (!curve_list_is(want, target, false) && !curve_list_is(want, target, true)) continue;
        } else {
            double best = 1.0e30;
            // Without a curve to reach, an edge point can serve: within 0.05 of the proper edge,
            // between 0.005 and 0.03 away in y, and with the same phases in the same order. The
            // closest in y wins, and the stick then runs to x = 0 or 1 exactly.
            for (int l = 1; l <= ISOPLETH_MAPPING::EDGE_POINT_LISTS; ++l)
                for (int p = 1; p <= std::min(m.edge_point_count(u(l)), ISOPLETH_MAPPING::MAX_EDGE_POINTS); ++p) {
                    const double x = m.edge_x(u(p), u(l)), d = std::abs(m.edge_y(u(p), u(l)) - e.y);
                    if ((e.maximum ? !(x > 0.95) : !(x < 0.05)) || !(d > 0.005 && d < 0.03) || !(d < best)) continue;
                    const int n = m.edge_phase_count(u(p), u(l));
                    bool same = n == want.n;
                    for (int k = 1; same && k <= n; ++k) same = m.edge_phases(u(k), u(p), u(l)) == want.p[u(k - 1)];
                    if (!same) continue;
                    best = d;
                    g = e.maximum ? 1.0 : 0.0;
                }
            if (g < 0.0) continue;
        }
        // A gap of 0.005 or less is not worth a stick.
        if (!(std::abs(g - e.x) > 0.005)) continue;
        // The conditions must be set first, since mapper_calculation works on those in force. The
        // stick is added when the end's phase is stable halfway along it.
        XY_TO_QUANTITIES(0.5 * (e.x + g), e.y);
        if (!mapper_calculation(0, false) || PHASE_STABLE(e.phase) == 0) continue;
        if (!append_stick(e.zph, e.x, e.y, g, e.y)) return;
        FOUND = 1;
    }
}

}  // namespace kv
