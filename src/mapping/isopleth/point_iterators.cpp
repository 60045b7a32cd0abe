/*
 * Hands the traced curves to a drawing caller one point a call, and reports the current point.
 * Both walks run through walk_step with a cursor of their own, but they share the count of
 * delivered curves, so a walk begins after the curves that the last completed walk of either kind
 * delivered. The caller sets FIRST to start a walk and calls again until false comes back.
 */
#include "mapping/isopleth/point_iterators.h"

#include <string>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

bool held(int curve) { return curve >= 1 && curve <= ISOPLETH_MAPPING::MAX_CURVES; }

void record(const ISOPLETH_MAPPING& m, int curve, int point, int label_sign, WalkPoint& p) {
    p.x = static_cast<float>(m.xpoint(u(curve), u(point)));
    p.y = static_cast<float>(m.tpoint(u(curve), u(point)));
    p.line = m.line(u(curve));
    p.phase = label_sign * m.zph(u(curve));
    p.curve = curve;
}

// From CURVE on, the first curve up to LAST with a point in the table; its
// first point in POINT. False when none is left.
bool first_point_from(const ISOPLETH_MAPPING& m, int& curve, int last, int& point) {
    // When no curve qualifies, the cursor is left beyond the range, and walk_step relies on that
    // to refuse further calls.
    for (; curve <= last && held(curve); ++curve) {
        point = m.jpointmin(u(curve));
        if (point >= 1 && point <= m.jpointmax(u(curve)) && point <= ISOPLETH_MAPPING::MAX_CURVE_POINTS) return true;
    }
    return false;
}

// One step of a walk whose cursor is (CURVE, POINT); LAST() gives the last
// curve of the walk.
template <typename Last>
bool walk_step(ISOPLETH_MAPPING& m, LOGICAL& first, int& curve, int& point, Last last, bool& ended) {
    // ENDED separates a walk that has just run out from one that found nothing or was over
    // already; the callers move the delivered count only for the first case.
    ended = false;
    if (is_true(first)) {
        first = KV_FALSE;
        curve = m.walks.delivered + 1;
        if (first_point_from(m, curve, last(), point)) return true;
        // Nothing after the delivered curves: the count stays.
        curve = last() + 1;
        return false;
    }
    // A call after the end stops here with ENDED false, so the delivered count is not touched a
    // second time.
    if (!held(curve) || curve > last()) return false;
    ++point;
    if (point <= m.jpointmax(u(curve)) && point <= ISOPLETH_MAPPING::MAX_CURVE_POINTS) return true;
    ++curve;
    if (first_point_from(m, curve, last(), point)) return true;
    ended = true;
    return false;
}

}  // namespace

bool NEWISOSPITOUT(int status, bool restart, LOGICAL& first, WalkPoint& p) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    CURVE_WALKS& w = m.walks;
    if (restart) w.delivered = 0;
    // Fixed once for the whole walk: curves added while it runs wait for the next one. With
    // icurvemax 5 and a status other than 2, it stops after curve 3 and the next walk starts at 4.
    if (is_true(first)) w.last = status == 2 ? m.icurvemax : m.icurvemax - 2;
    bool ended = false;
    if (walk_step(m, first, w.curve, w.point, [&] { return w.last; }, ended)) {
        record(m, w.curve, w.point, 1, p);
        return true;
    }
    if (ended) w.delivered = w.last;
    return false;
}

bool NEWISOSPITOUTSTICKS2(LOGICAL& first, WalkPoint& p) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    CURVE_WALKS& w = m.walks;
    bool ended = false;
    // The bound is a function so that curves appended during the walk are still reached.
    if (walk_step(m, first, w.appended_curve, w.appended_point, [&] { return m.icurvemax; }, ended)) {
        record(m, w.appended_curve, w.appended_point, -1, p);
        return true;
    }
    if (ended) w.delivered = m.icurvemax;
    return false;
}

std::int32_t GIVEJPOINT() { return isopleth_mapping().jpoint; }

void PRINTPOINT() {
    const int unit = RESULTS_FILE();
    if (unit <= 0) return;
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int c = m.icurve;
    // Guards the table reads below; without a held point, x and t print as 0.
    const bool point_held = current_point_held();
    const int line = held(c) ? m.line(u(c)) : 0, label = held(c) ? m.zph(u(c)) : 0;
    const double x = point_held ? m.xpoint(u(c), u(m.jpoint)) : 0.0;
    const double t = point_held ? m.tpoint(u(c), u(m.jpoint)) : 0.0;
    unit_write_line(unit, " calc line,zpf,icurve,jpoint,x,t");
    unit_write_line(unit, write_record("(4I5,2F12.6)", {line, label, c, m.jpoint, x, t}));
}

}  // namespace kv
