#include "mapping/isopleth/interior_starts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/label_records.h"
#include "mapping/isopleth/line_ends.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv {

namespace {

// The offset, in steps, of a start from a restart candidate's point.
constexpr double CANDIDATE_OFFSET = 0.2;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

ISOPLETH_MAPPING& mp() { return isopleth_mapping(); }

int curves() { return std::clamp(mp().icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES); }

bool phase_index(int p) { return p >= 1 && p <= ISOPLETH_MAPPING::MAX_ACTIVE_PHASES; }

bool on_high(int p, int q) {
    const ISOPLETH_MAPPING& m = mp();
    const int n = std::clamp(m.jhimax(u(q)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    for (int k = 1; k <= n; ++k)
        if (m.iphhi(u(q), u(k)) == p) return true;
    return false;
}
bool on_low(int p, int q) {
    const ISOPLETH_MAPPING& m = mp();
    const int n = std::clamp(m.jlomax(u(q)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    for (int k = 1; k <= n; ++k)
        if (m.iphlo(u(q), u(k)) == p) return true;
    return false;
}
bool on_curve(int p, int q) { return on_high(p, q) || on_low(p, q); }
bool on_both(int p, int q) { return on_high(p, q) && on_low(p, q); }

// The middle point of curve Q (its first point when it has one).
int middle_point(int q) {
    const ISOPLETH_MAPPING& m = mp();
    return std::clamp(m.jpointmax(u(q)) / 2, std::max(1, m.jpointmin(u(q))), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
}

// The roles of a start from curve Q: its stepped variable is stepped.
struct Roles {
    int cx = 1, cy = 1;
    double dxnew = 0.0, dtnew = 0.0;
};
Roles roles_of(int q) {
    const ISOPLETH_MAPPING& m = mp();
    if (is_true(m.x_stepped(u(q)))) return {1, -1, m.dx, 0.0};
    return {-1, 1, 0.0, m.dt};
}

void clear_constraints() {
    std::int32_t ierr = 0;
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
}

// One start equilibrium: PHASE at zero amount from (X, Y) with the classes
// CX, CY; true with the point found in (XO, YO). TIMED adds its CPU seconds
// to the full constrained pair without counting the call. CLASSES, when
// given, sets the phase classes after the setting (which names the phase
// by the classes in force) and before the calculation.
bool start_compute(int phase, int cx, int cy, double x, double y, bool timed, double& xo, double& yo,
                   const std::function<void()>& classes = {}) {
    ISOPLETH_MAPPING& m = mp();
    std::int32_t ierr = 0;
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    m.direction = 0.0;
    SET_ZERO_PH_FRACTION(1, phase, 0, m.direction, ierr);
    bool solved = ierr == 0;
    if (classes) classes();
    SET_XY_CLASS(cx, cy, 0.0, 0.0, ierr);
    m.xptnew = x;
    m.tptnew = y;
    if (solved) solved = XY_TO_QUANTITIES(x, y);
    if (solved) {
        const float started = GET_CPU_TIME();
        solved = mapper_calculation(0, true);
        if (timed) m.calculation_time(u(FULL_CONSTRAINED)) += static_cast<double>(GET_CPU_TIME() - started);
    }
    if (solved) {
        double xc = 0.0, yc = 0.0;
        solved = QUANTITIES_TO_XY(xo, yo, xc, yc) && std::isfinite(xo) && std::isfinite(yo) &&
                 xo != UNDEFINED_MARK && yo != UNDEFINED_MARK;
    }
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
    return solved;
}

// A new start entry of PHASE at (X, Y) with the steps DXNEW, DTNEW.
void new_entry(int phase, double x, double y, double dxnew, double dtnew, std::int32_t& STATUS, std::int32_t& IST,
               std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    const int i = ++m.istmax;
    m.izst(u(i)) = phase;
    m.xst(u(i), 1) = x;
    m.yst(u(i), 1) = y;
    for (int k = 2; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.yst(u(i), u(k)) = VOID_EDGE_POINT;
    m.ist3arr(u(i)) = 1;
    m.ist2 = i;
    label_records().group = std::min(i, LABEL_RECORDS::MAX_GROUPS);
    m.dxnew = dxnew;
    m.dtnew = dtnew;
    m.icurve = m.icurvemax;
    STATUS = NEW_START_ENTRY;
    IST = i;
    J = 1;
    m.grid_line = KV_FALSE;
}

// A start for PHASE from the middle point of curve Q with its roles.
bool start_from_curve(int phase, int q, std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    const ISOPLETH_MAPPING& m = mp();
    const int jm = middle_point(q);
    const Roles r = roles_of(q);
    double x = 0.0, y = 0.0;
    if (!start_compute(phase, r.cx, r.cy, m.xpoint(u(q), u(jm)), m.tpoint(u(q), u(jm)), true, x, y)) return false;
    new_entry(phase, x, y, r.dxnew, r.dtnew, STATUS, IST, J);
    return true;
}

// Stage 1: a phase recorded on some curve with no line of its own, started
// where it is on one side of a curve only.
bool internal_loops(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    const int phases = std::clamp(active_system().NUMBER_OF_PHASES, 0, ISOPLETH_MAPPING::MAX_ACTIVE_PHASES);
    for (;;) {
        int p = 0;
        for (int k = 1; k <= phases; ++k) {
            if (!is_true(m.phase_on_line(u(k)))) continue;
            bool has_line = false;
            for (int q = 1; q <= curves() && !has_line; ++q)
                has_line = m.zph(u(q)) == k || m.tried(u(k), u(q)) != 0;
            if (!has_line) p = k;
        }
        if (p == 0) {
            m.direction = 0.0;
            return false;
        }
        int last_tried = 0;
        for (int q = 1; q <= curves(); ++q) {
            if (on_high(p, q) == on_low(p, q)) continue;
            last_tried = q;
            if (start_from_curve(p, q, STATUS, IST, J)) return true;
        }
        if (last_tried == 0) return false;
        m.tried(u(p), u(last_tried)) = KV_TRUE;
    }
}

// The second half of the line begun by the last stage-2 start.
bool one_way_restart(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    if (!is_true(m.one_way)) return false;
    m.one_way = KV_FALSE;
    new_entry(m.one_way_phase, m.one_way_x, m.one_way_y, -m.one_way_dxnew, -m.one_way_dtnew, STATUS, IST, J);
    m.grid_line = m.one_way_grid;
    m.other_way = KV_TRUE;
    return true;
}

// Point J of curve Q lies within two steps of a point of a line of phase P.
bool near_a_line_of(int p, int q, int j) {
    const ISOPLETH_MAPPING& m = mp();
    const double x = m.xpoint(u(q), u(j)), y = m.tpoint(u(q), u(j));
    for (int r = 1; r <= curves(); ++r) {
        if (m.zph(u(r)) != p) continue;
        const int last = std::min(m.jpointmax(u(r)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        for (int k = std::max(1, m.jpointmin(u(r))); k <= last; ++k)
            if (std::abs(m.xpoint(u(r), u(k)) - x) < 2.0 * m.dx && std::abs(m.tpoint(u(r), u(k)) - y) < 2.0 * m.dt)
                return true;
    }
    return false;
}

// Stage 2: a phase on a side list of a curve whose line does not pass near
// the curve's ends and middle.
bool missed_phases(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    while (m.missed_phase_passes-- >= 2) {
        for (int q = 1; q <= curves(); ++q) {
            const int nh = std::clamp(m.jhimax(u(q)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
            const int nl = std::clamp(m.jlomax(u(q)), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
            for (int k = 1; k <= nh + nl; ++k) {
                const int ph = k <= nh ? m.iphhi(u(q), u(k)) : m.iphlo(u(q), u(k - nh));
                if (!phase_index(ph) || m.tried(u(ph), u(q)) != 0 || on_both(ph, q) || ph == m.zph(u(q))) continue;
                const int first = std::max(1, m.jpointmin(u(q)));
                const int last = std::clamp(m.jpointmax(u(q)), first, ISOPLETH_MAPPING::MAX_CURVE_POINTS);
                if (near_a_line_of(ph, q, first) && near_a_line_of(ph, q, last) &&
                    near_a_line_of(ph, q, middle_point(q)))
                    continue;
                m.tried(u(ph), u(q)) = KV_TRUE;
                m.iz = m.zph(u(q));
                if (!start_from_curve(ph, q, STATUS, IST, J)) continue;
                m.one_way = KV_TRUE;
                m.one_way_grid = KV_FALSE;
                m.one_way_phase = ph;
                m.one_way_x = m.xst(u(IST), 1);
                m.one_way_y = m.yst(u(IST), 1);
                m.one_way_dxnew = m.dxnew;
                m.one_way_dtnew = m.dtnew;
                return true;
            }
        }
    }
    return false;
}

// Stage 3, step 1: a candidate at the end of its curve stays only where
// its phase continues onto the neighbouring curve of the same line phase.
void check_candidates() {
    ISOPLETH_MAPPING& m = mp();
    const int n = std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES);
    for (int k = 1; k <= n; ++k) {
        const int p = m.minphsno(u(k)), g = m.minicurve(u(k));
        if (p == 0 || g < 1 || g > curves()) continue;
        int h = 0;
        if (is_true(m.minjstart(u(k)))) h = g - 1;
        else if (is_true(m.minjend(u(k)))) h = g + 1;
        else continue;
        bool keep = h >= 1 && h <= curves() && m.zph(u(h)) == m.zph(u(g));
        if (keep)
            keep = (on_both(p, g) && on_both(p, h)) || (on_curve(p, g) && !on_both(p, g) && on_curve(p, h));
        if (!keep) m.minphsno(u(k)) = 0;
    }
    m.check_candidates = KV_FALSE;
}

// The classes of candidate K's compute: the phases near its curve's end.
void candidate_classes(int k) {
    ISOPLETH_MAPPING& m = mp();
    const int kept = m.icurve;
    const int g = m.minicurve(u(k));
    if (is_true(m.minjstart(u(k))) && g >= 2) {
        m.icurve = g - 1;
        NEWISOCLASS2();
    } else if (is_true(m.minjend(u(k))) && g < curves()) {
        m.icurve = g;
        NEWISOCLASS2();
    } else {
        m.icurve = g;
        NEWISOCLASS();
    }
    m.icurve = kept;
}

// Stage 3: the restart candidates, each tried on both sides of its point.
bool sigma_loop(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    if (m.triangle_shape == 0 && is_true(m.check_candidates)) check_candidates();
    m.izpftype = 2;
    m.sigma_loop_curves = m.icurvemax;
    const int n = std::clamp(m.nminpts, 0, ISOPLETH_MAPPING::MAX_RESTART_CANDIDATES);
    for (int k = 1; k <= n; ++k) {
        const int p = m.minphsno(u(k));
        if (p == 0) continue;
        m.minphsno(u(k)) = 0;
        const bool t_free = is_true(m.lminfreet(u(k)));
        const double sign0 = is_true(m.lminhi(u(k))) ? 1.0 : -1.0;
        for (const double sign : {sign0, -sign0}) {
            // The setting names the phase by the full set's numbering.
            if (sign != sign0) KALVOR_RESTORE_SYSTEM_CLASS_EXT();
            double xs = m.dminxpoint(u(k)), ys = m.dmintpoint(u(k)), dxnew = 0.0, dtnew = 0.0;
            if (t_free) {
                ys += sign * CANDIDATE_OFFSET * m.dt;
                dtnew = sign * m.dt;
            } else {
                xs += sign * CANDIDATE_OFFSET * m.dx;
                dxnew = sign * m.dx;
            }
            double x = 0.0, y = 0.0;
            const bool solved = start_compute(p, t_free ? -1 : 1, t_free ? 1 : -1, xs, ys, false, x, y,
                                              [k] { candidate_classes(k); });
            if (solved && std::abs(x - xs) <= 2.0 * m.dx && std::abs(y - ys) <= 2.0 * m.dt) {
                KALVOR_RESTORE_SYSTEM_CLASS_EXT();
                new_entry(p, x, y, dxnew, dtnew, STATUS, IST, J);
                return true;
            }
        }
        clear_constraints();
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    }
    return false;
}

// The active phase of NAME (its first composition set); 0 when none.
int phase_numbered(const std::string& name) {
    for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k)
        if (ACT_PHASE_NAME(k).trimmed_str() == name) return k;
    return 0;
}

// Where NAME appears or vanishes between the grid points A and B, the one
// holding it and the one not: halved by single equilibria to an eighth of
// the segment (the middle when an equilibrium fails).
SectionPoint2 change_between(const GridPoint& a, const GridPoint& b, const std::string& name) {
    const auto holds = [&](const GridPoint& p) { return std::binary_search(p.phases.begin(), p.phases.end(), name); };
    const bool at_a = holds(a);
    GridPoint p = a, q = b;
    for (int k = 0; k < 3; ++k) {
        const GridPoint mid = grid_equilibrium(0.5 * (p.at.x + q.at.x), 0.5 * (p.at.y + q.at.y), {&p, &q});
        if (!mid.solved) break;
        (holds(mid) == at_a ? p : q) = mid;
    }
    return {0.5 * (p.at.x + q.at.x), 0.5 * (p.at.y + q.at.y)};
}

// A start of NAME on the grid segment A-B along a row or a column, tried
// once a segment and phase: the line's point where NAME is at zero on the
// segment (the stepped coordinate held, the other free), a direct start
// whose other half follows as after stage 2.
bool start_on_segment(const GridPoint& a, const GridPoint& b, const std::string& name, std::int32_t& STATUS,
                      std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    const bool row = a.at.y == b.at.y, column = a.at.x == b.at.x;
    const int phase = phase_numbered(name);
    if ((!row && !column) || phase == 0) return false;
    const std::array<double, 5> key{a.at.x, a.at.y, b.at.x, b.at.y, static_cast<double>(phase)};
    if (std::find(m.grid_starts_tried.begin(), m.grid_starts_tried.end(), key) != m.grid_starts_tried.end()) return false;
    m.grid_starts_tried.push_back(key);
    const SectionPoint2 s = change_between(a, b, name);
    double x = 0.0, y = 0.0;
    // Along a row x is free and the line steps in y; along a column the other way.
    if (!start_compute(phase, row ? -1 : 1, row ? 1 : -1, s.x, s.y, true, x, y)) return false;
    const bool on_segment = row ? x >= std::min(a.at.x, b.at.x) - m.dx && x <= std::max(a.at.x, b.at.x) + m.dx
                                : y >= std::min(a.at.y, b.at.y) - m.dt && y <= std::max(a.at.y, b.at.y) + m.dt;
    if (!on_segment) return false;
    new_entry(phase, x, y, row ? 0.0 : m.dx, row ? m.dt : 0.0, STATUS, IST, J);
    // The segment holds a boundary of the phase that no line crosses: the
    // line starts even where a line of the phase passes within the step
    // (one 0.035 away at 20 steps on a Cr-Fe-Nb section), which would
    // otherwise count the start as done.
    m.direct_start = KV_TRUE;
    m.grid_line = KV_TRUE;
    m.one_way = KV_TRUE;
    m.one_way_grid = KV_TRUE;
    m.one_way_phase = phase;
    m.one_way_x = x;
    m.one_way_y = y;
    m.one_way_dxnew = m.dxnew;
    m.one_way_dtnew = m.dtnew;
    return true;
}

// Stage 4: the diagram against its grid of single equilibria. A segment
// of the grid whose ends differ in a phase no line of that phase crosses
// starts a line of the phase there; a grid point whose phase set no line
// bounding it carries starts one where its set changes nearest to it.
// Each segment and phase is tried once.
bool grid_starts(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    // The lines of the contour and series applications follow special phases.
    const double app = std::trunc(GETNUM("APPLICATION_CODE"));
    if (app == 26.0 || app == 27.0 || app == 31.0) return false;
    // Not a start of the restart candidates: the line's closure and its own
    // candidates are those of any line.
    m.izpftype = 0;
    const std::vector<std::vector<GridPoint>>& grid = diagram_grid();
    const std::vector<DrawnCurve> curves = drawn_curves();
    const double near = grid_start_near();
    for (const UntracedBoundary& g : untraced_segments(grid, curves, near, m.triangle_shape == 1))
        if (start_on_segment(*g.segment.a, *g.segment.b, g.phase, STATUS, IST, J)) return true;
    for (const GridPoint* p : unbounded_points(grid, curves, near)) {
        GridSegment change;
        if (!nearest_change(grid, *p, change)) continue;
        std::vector<std::string> differ;
        std::set_symmetric_difference(change.a->phases.begin(), change.a->phases.end(), change.b->phases.begin(),
                                      change.b->phases.end(), std::back_inserter(differ));
        for (const std::string& name : differ)
            if (start_on_segment(*change.a, *change.b, name, STATUS, IST, J)) return true;
    }
    return false;
}

// The entry checks and stages 1 and 2; false when the search is over.
bool first_stages(std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    ISOPLETH_MAPPING& m = mp();
    STATUS = NO_FURTHER_LINE;
    m.izpftype = 0;
    m.icurvemax = m.icurve;
    if (liquidus_boundary_mode() || m.icurvemax == 0) {
        m.direction = 0.0;
        return true;
    }
    if (m.istmax >= ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) {
        report_full_table("750 start entries");
        m.direction = 0.0;
        return true;
    }
    return internal_loops(STATUS, IST, J) || one_way_restart(STATUS, IST, J) || missed_phases(STATUS, IST, J);
}

}  // namespace

void NEWNEWISOPART6(int I1, std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    (void)I1;
    if (first_stages(STATUS, IST, J)) return;
    ISOPLETH_MAPPING& m = mp();
    if (m.triangle_shape != 1 && sigma_loop(STATUS, IST, J)) return;
    if (grid_starts(STATUS, IST, J)) return;
    STATUS = NO_FURTHER_LINE;
    m.icurve = m.icurvemax;
}

void NEWNEWISOPART63(int I1, int I2, std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J) {
    (void)I1;
    (void)I2;
    if (first_stages(STATUS, IST, J)) return;
    if (grid_starts(STATUS, IST, J)) return;
    STATUS = NO_FURTHER_LINE;
}

}  // namespace kv
