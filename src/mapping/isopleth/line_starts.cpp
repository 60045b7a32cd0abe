#include "mapping/isopleth/line_starts.h"

#include <algorithm>
#include <cmath>

#include "frame/undefined.h"
#include "interface/conditions.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Step 1 of the first points. The side of the line's phase is not carried
// from the line before: its probe reads it afresh.
void reset_line_working_values() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.direction = 0.0;
    m.closure_scale = 1.0;
    m.step_scale = 1.0;
    m.closure_skip = KV_FALSE;
    m.oncemore = KV_TRUE;
    m.other_way = KV_FALSE;
    m.icount = 0;
    m.iznone = m.izboth = m.iznone_prev = m.izboth_prev = m.iznone_prev2 = m.izboth_prev2 = KV_FALSE;
    m.restart = KV_FALSE;
}

// Room for one more curve and one more line; one listing line when not.
bool room_for_a_curve() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    if (m.icurvemax < ISOPLETH_MAPPING::MAX_CURVES && m.kline < ISOPLETH_MAPPING::MAX_LINES) return true;
    report_full_table(m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES ? "750 curves" : "750 lines");
    return false;
}

// Steps 2 and 3: the entry and its point, false (status 3) when the line
// is not to be started. EVERY_POINT compares all points of a curve of the
// same phase, else only its last point.
bool take_entry(int i, int k, int mode, bool every_point, double& x, double& t, std::int32_t& izout) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    if (mode == 1 || mode == 2) {
        m.ist2 = i;
        if (i >= 1 && i <= ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) m.ist3arr(u(i)) = k;
    } else if (m.ist2 >= 1 && m.ist2 <= ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) {
        k = m.ist3arr(u(m.ist2));
    }
    // An entry outside the table or a void slot has no point, whatever the
    // kind of start.
    if (m.ist2 < 1 || m.ist2 > std::min(m.istmax, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) || k < 1 ||
        k > ISOPLETH_MAPPING::EDGE_ENTRY_POINTS)
        return false;
    m.iz = m.izst(u(m.ist2));
    izout = m.iz;
    x = m.xst(u(m.ist2), u(k));
    t = m.yst(u(m.ist2), u(k));
    if (t == VOID_EDGE_POINT) return false;
    const bool checked = !is_true(m.direct_start) && !(m.ist2 == 1 && k <= 1);
    if (checked) {
        for (int c = 1; c <= m.icurvemax; ++c) {
            if (m.zph(u(c)) != m.iz || m.jpointmax(u(c)) < 1) continue;
            const int last = std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
            const int first = every_point ? std::max(m.jpointmin(u(c)), 1) : last;
            for (int p = first; p <= last; ++p)
                if (std::fabs(x - m.xpoint(u(c), u(p))) < 0.9 * m.dx && std::fabs(t - m.tpoint(u(c), u(p))) < 0.9 * m.dt)
                    return false;
        }
    }
    return room_for_a_curve();
}

void not_started(std::int32_t& status) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.icurve = m.icurvemax;
    m.line_start = KV_TRUE;
    status = LINE_NOT_STARTED;
}

// Step 4.
void open_curve(double x, double t) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.icurvemax += 1;
    m.icurve = m.icurvemax;
    m.kline += 1;
    m.line(u(m.icurve)) = m.kline;
    m.zph(u(m.icurve)) = m.iz;
    // The slot may have held a curve that was removed since: the new
    // curve's points begin at 1.
    m.jpointmin(u(m.icurve)) = 1;
    m.direct_start = KV_FALSE;
    m.tables_full = KV_FALSE;
    m.wasxstart = x;
    m.waststart = t;
}

// The temperature or pressure class of the axes for a curve stepped in y
// (xfree) or in x, and the curve's t-free flag.
void axis_classes_for_the_curve() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const bool xfree = is_true(m.xfree);
    for (int axis = 1; axis <= 2; ++axis) {
        const int kind = m.axis_type(u(axis));
        const int cls = (axis == 2) == xfree ? 1 : -1;
        if (kind == AXIS_TEMPERATURE) c.TEMPERATURE_CLASS = cls;
        else if (kind == AXIS_PRESSURE || kind == AXIS_LOG_PRESSURE) c.PRESSURE_CLASS = cls;
    }
    m.x_stepped(u(m.icurve)) = to_logical(!xfree);
}

// Steps 5 to 8 and 10.
void first_point(double x, double t, std::int32_t& status, float& fx, float& fy) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto c = u(m.icurve);
    m.jpoint = 1;
    m.icount = 0;
    m.first_step = KV_TRUE;
    m.xpoint(c, 1) = x;
    m.tpoint(c, 1) = t;
    m.jpointmax(c) = 1;
    SET_TO_UNDEFINED(m.xptnew);
    SET_TO_UNDEFINED(m.tptnew);
    SET_TO_UNDEFINED(m.xprev);
    SET_TO_UNDEFINED(m.tprev);
    m.xlast = x;
    m.tlast = t;
    // The current point of the next-point steps.
    m.xp = x;
    m.tp = t;
    // 6. The trackers still hold the previous curve's amounts.
    if (m.icurve > 1) record_restart_candidates(m.icurve - 1);
    // 7, 8. The probe's status is not examined: its lists stand as filled.
    std::int32_t probe = 0;
    NEWNEWISOPART10(probe);
    reset_amount_trackers(true);
    NEWISOPART11();
    status = LINE_STARTED;
    fx = static_cast<float>(m.xpoint(c, 1));
    fy = static_cast<float>(m.tpoint(c, 1));
    m.plotx = fx;
    m.plott = fy;
    m.line_start = KV_TRUE;
}

}  // namespace

void NEWISOFIRSTPOINT(int I, int K, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IZOUT) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    reset_line_working_values();
    double x = 0.0, t = 0.0;
    if (!take_entry(I, K, MODE, false, x, t, IZOUT)) return not_started(STATUS);
    const bool previous_stepped_y = m.dtnew != 0.0;
    open_curve(x, t);
    // The direction of travel, by where the entry lies.
    const double s = m.sprobmin;
    const bool cut = is_true(m.corner_cut) && m.x_cut < 1.0 &&
                     t > (1.0 - m.x_cut * m.y_cut - x * (1.0 - m.y_cut)) / (1.0 - m.x_cut) - 1.01 * s;
    if (t < 0.01) {
        m.dxnew = 0.0, m.dtnew = m.dt, m.xfree = KV_TRUE;
    } else if (t > 0.99) {
        m.dxnew = 0.0, m.dtnew = -m.dt, m.xfree = KV_TRUE;
    } else if (x < 0.01) {
        m.dxnew = m.dx, m.dtnew = 0.0, m.xfree = KV_FALSE;
    } else if (x > 0.99) {
        m.dxnew = -m.dx, m.dtnew = 0.0, m.xfree = KV_FALSE;
    } else if (cut) {
        // Away from the cut line: along x when it cuts the top edge farther out.
        if (m.x_cut > m.y_cut) m.dxnew = -m.dx, m.dtnew = 0.0, m.xfree = KV_FALSE;
        else m.dxnew = 0.0, m.dtnew = -m.dt, m.xfree = KV_TRUE;
    } else {
        m.xfree = to_logical(previous_stepped_y);
    }
    axis_classes_for_the_curve();
    first_point(x, t, STATUS, X, Y);
}

void NEWISOFIRSTPOINT2(int I, int K, int MODE, bool SIDE, double O, std::int32_t& STATUS, float& X, float& Y,
                       std::int32_t& IZOUT) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    reset_line_working_values();
    double x = 0.0, t = 0.0;
    if (!take_entry(I, K, MODE, true, x, t, IZOUT)) return not_started(STATUS);
    const bool previous_stepped_y = m.dtnew != 0.0;
    open_curve(x, t);
    const auto along_x = [&](double sign) { m.dxnew = sign * m.dx, m.dtnew = 0.0, m.xfree = KV_FALSE; };
    const auto along_y = [&](double sign) { m.dxnew = 0.0, m.dtnew = sign * m.dt, m.xfree = KV_TRUE; };
    if (SIDE) {
        const double near = O + 0.01, inside = 0.999 * O;
        if (t < near) {
            if (t > inside) along_y(1.0);
            else along_x(1.0);
        } else if (x < near) {
            if (x > inside) along_x(1.0);
            else along_y(1.0);
        } else if (t >= x) {
            along_y(-1.0);
        } else {
            along_x(-1.0);
        }
    } else {
        m.xfree = to_logical(previous_stepped_y);
    }
    axis_classes_for_the_curve();
    first_point(x, t, STATUS, X, Y);
}

void NEWISOFIRSTPOINT3(int I, int K, int MODE, bool /*EDGE_WALK*/, double MARGIN, std::int32_t& STATUS, float& X,
                       float& Y, std::int32_t& IZOUT) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    reset_line_working_values();
    double x = 0.0, t = 0.0;
    if (!take_entry(I, K, MODE, true, x, t, IZOUT)) return not_started(STATUS);
    open_curve(x, t);
    const auto c = u(m.icurve);
    m.curvekind(c) = 1;
    const double s = MARGIN, r = x + t;
    struct Motion {
        double dx, dt, dr;
        bool xfree, swap;
        int type;
    };
    Motion go{-m.dx, 0.0, 0.0, false, true, 20};
    // A start on the left side itself steps x also near the top corner: the
    // sum stepped down from there ends the line at its first step (at 1173 K
    // on Cr-Fe-Nb a boundary from the Cr-Fe side at x(Fe) 0.983 was lost).
    if (t < s + 0.0001 && r < 1.0001 - s) go = {0.0, m.dt, 0.0, true, true, 30};
    else if (x < s + 0.0001 && (r < 1.0001 - s || x < 1.1 * m.sprobmin)) go = {m.dx, 0.0, 0.0, false, true, 10};
    else if (r >= 1.0001 - s) go = {0.0, 0.0, -m.dr, false, false, 60};
    m.dxnew = go.dx, m.dtnew = go.dt, m.drnew = go.dr;
    m.xfree = to_logical(go.xfree);
    m.swap_dx_dt(c) = to_logical(go.swap);
    m.curvetype(c) = go.type;
    m.x_stepped(c) = to_logical(!go.xfree);
    first_point(x, t, STATUS, X, Y);
    // 9.
    m.line_direction(u(m.kline)) = m.direction;
    m.line_start_type(u(m.kline)) = go.type;
}

void NEWISORESTARTPOINT3(std::int32_t& STATUS, double MARGIN, float& X, float& Y) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // 1.
    m.icount = 0;
    if (m.kline >= 1 && m.kline <= ISOPLETH_MAPPING::MAX_LINES) m.direction = m.line_direction(u(m.kline));
    m.jpoint = 1;
    STATUS = NO_RESTART_RULE;
    if (m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES) return;
    // 2. The first curve of the line, its first point and the next one.
    int first = m.icurve;
    for (int c = 1; c <= m.icurve; ++c)
        if (m.line(u(c)) == m.line(u(m.icurve))) {
            first = c;
            break;
        }
    const auto f = u(first);
    const double x1 = m.xpoint(f, 1), t1 = m.tpoint(f, 1);
    double x2 = x1, t2 = t1;
    if (m.jpointmax(f) >= 2) x2 = m.xpoint(f, 2), t2 = m.tpoint(f, 2);
    else if (first < ISOPLETH_MAPPING::MAX_CURVES) x2 = m.xpoint(f + 1, 1), t2 = m.tpoint(f + 1, 1);
    // 3.
    const bool far = x1 + t1 < 0.9999 - MARGIN || x1 + t1 < x2 + t2;
    struct Motion {
        double dx, dt, dr;
        bool xfree, swap;
        int type;
    };
    // The start type of the line, not the curve's: the phase sets mark every
    // curve they continue as traced point by point.
    const int line = m.line(f);
    const int type = line >= 1 && line <= ISOPLETH_MAPPING::MAX_LINES ? m.line_start_type(u(line)) : 0;
    Motion go{};
    switch (type) {
        case 10: go = {-m.dx, 0.0, 0.0, false, true, 20}; break;
        case 20: go = far ? Motion{m.dx, 0.0, 0.0, false, true, 10} : Motion{0.0, 0.0, m.dr, false, false, 50}; break;
        case 30: go = {0.0, -m.dt, 0.0, true, true, 40}; break;
        case 40: go = far ? Motion{0.0, m.dt, 0.0, true, true, 30} : Motion{m.dxnew, 0.0, m.dr, false, false, 50}; break;
        case 50: go = {0.0, 0.0, -m.dr, false, false, 60}; break;
        case 60: go = {0.0, 0.0, m.dr, false, false, 50}; break;
        default: return;
    }
    if (m.icurve >= ISOPLETH_MAPPING::MAX_CURVES || !room_for_a_curve()) return;
    m.dxnew = go.dx, m.dtnew = go.dt, m.drnew = go.dr;
    m.xfree = to_logical(go.xfree);
    const auto nc = u(m.icurve + 1);
    m.swap_dx_dt(nc) = to_logical(go.swap);
    m.curvetype(nc) = go.type;
    // 4.
    m.kline += 1;
    m.line(nc) = m.kline;
    m.line_start_type(u(m.kline)) = go.type;
    m.icurvemax += 1;
    m.restart = KV_TRUE;
    m.restartline(u(m.kline)) = KV_TRUE;
    m.icurve += 1;
    m.zph(nc) = m.iz;
    m.curvekind(nc) = 1;
    m.jpointmin(nc) = 1;
    axis_classes_for_the_curve();
    m.xpoint(nc, 1) = x1;
    m.tpoint(nc, 1) = t1;
    m.xp = x1;
    m.tp = t1;
    X = static_cast<float>(x1);
    Y = static_cast<float>(t1);
    STATUS = LINE_RESTARTED;
    // 5.
    record_restart_candidates(m.icurve - 1);
    NEWISOPHASES2();
    reset_amount_trackers(false);
}

void NEWISORESTARTPOINT(std::int32_t& STATUS, float& X, float& Y) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.icount = 0;
    m.step_scale = 1.0;
    STATUS = LINE_NOT_STARTED;
    const int n = m.icurve;
    if (n > ISOPLETH_MAPPING::MAX_CURVES) return;
    double xs = m.wasxstart, ts = m.waststart;
    if (n >= 1) {
        int first = n;
        for (int c = 1; c <= n; ++c)
            if (m.line(u(c)) == m.line(u(n))) {
                first = c;
                break;
            }
        const auto i = u(first);
        xs = m.wasxstart = m.xpoint(i, 1);
        ts = m.waststart = m.tpoint(i, 1);
        // The second and third points of the line.
        const int points = m.jpointmax(i) - m.jpointmin(i) + 1;
        double xt = 0.0, tt = 0.0, xu = 0.0, tu = 0.0;
        if (points <= 1) {
            if (first >= n) return;
            xt = m.xpoint(i + 1, 1), tt = m.tpoint(i + 1, 1);
            if (m.jpointmax(i + 1) - m.jpointmin(i + 1) + 1 <= 1) {
                if (n < first + 2) return;
                xu = m.xpoint(i + 2, 1), tu = m.tpoint(i + 2, 1);
            } else {
                xu = m.xpoint(i + 1, 2), tu = m.tpoint(i + 1, 2);
            }
        } else if (points == 2) {
            if (first >= n) return;
            xt = m.xpoint(i, 2), tt = m.tpoint(i, 2);
            xu = m.xpoint(i + 1, 1), tu = m.tpoint(i + 1, 1);
        } else {
            xt = m.xpoint(i, 2), tt = m.tpoint(i, 2);
            xu = m.xpoint(i, 3), tu = m.tpoint(i, 3);
        }
        if (!room_for_a_curve()) return;
        // The first step was along x when y moved less like a y step than x like an x step.
        if (std::fabs(std::fabs(tt - ts) - m.dt) > std::fabs(std::fabs(xt - xs) - m.dx)) {
            m.dxnew = xt > xs ? -m.dx : m.dx, m.dtnew = 0.0, m.xfree = KV_FALSE;
        } else {
            m.dtnew = tt > ts ? -m.dt : m.dt, m.dxnew = 0.0, m.xfree = KV_TRUE;
        }
        m.xprev = xt, m.tprev = tt;
        m.xlast = xu, m.tlast = tu;
    } else if (!room_for_a_curve()) {
        return;
    }
    m.kline += 1;
    m.icurvemax += 1;
    m.icurve = n + 1;
    const auto c = u(m.icurve);
    m.line(c) = m.kline;
    m.restartline(u(m.kline)) = KV_TRUE;
    m.zph(c) = m.iz;
    m.restart = KV_TRUE;
    m.jpoint = 1;
    m.jpointmin(c) = m.jpointmax(c) = 1;
    axis_classes_for_the_curve();
    m.xpoint(c, 1) = xs;
    m.tpoint(c, 1) = ts;
    m.xp = xs, m.tp = ts;
    X = static_cast<float>(xs);
    Y = static_cast<float>(ts);
    STATUS = LINE_RESTARTED;
    if (n >= 1) record_restart_candidates(n);
    // The first half ended with the side of its last curve; the probe reads
    // the side at the start afresh.
    m.direction = 0.0;
    NEWISOPHASES2();
    reset_amount_trackers(false);
}

}  // namespace kv
