#include "mapping/isopleth/mapping_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "mapping/isopleth/axes_x_p.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/cursor_runs.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/extra_points.h"
#include "mapping/isopleth/interior_starts.h"
#include "mapping/isopleth/isopleth_frame.h"
#include "mapping/isopleth/isopleth_setup.h"
#include "mapping/isopleth/line_ends.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/phase_types.h"
#include "mapping/isopleth/plot_steps.h"
#include "mapping/isopleth/point_iterators.h"
#include "mapping/isopleth/replot.h"
#include "mapping/isopleth/trisect_triangle.h"
#include "mapping/stored_results/result_files.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"

namespace kv {

namespace {

constexpr std::size_t u(int i) { return static_cast<std::size_t>(i); }

/// Inset of the triangular section's scans and line starts.
constexpr double TRIANGLE_INSET = 0.1;
/// An isopleth line has come round to its first point when it passes
/// within LOOP_WITHIN steps of it from LOOP_AWAY steps along it on. A point
/// of a line lies on another line within RETRACED_WITHIN steps of it: a
/// coarse line's chord that cuts across a bend lies farther off the
/// boundary than that.
constexpr double LOOP_WITHIN = 0.25, LOOP_AWAY = 2.0, RETRACED_WITHIN = 0.1;

bool aborted() { return is_true(USER_ABORT()); }

void listing(const std::string& line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
}

// One run of the loop of lines of a section.
class LineLoop {
public:
    LineLoop(int app, int nfound) : app_(app), triangle_(app == 20 || app == 31), nfound_(nfound) {}

    void run() {
        if (aborted()) return;
        int i = 1, j = 1;
        bool edge_walk = true;
        for (;;) {
            if (!edge_walk) {
                INITIALISE_VUVUZODEDI();
                std::int32_t status = 0, ist = i, jj = j;
                if (triangle_) NEWNEWISOPART63(0, 0, status, ist, jj);
                else NEWNEWISOPART6(0, status, ist, jj);
                if (aborted()) return;
                INIT_ERROR();
                if (status != NEW_START_ENTRY) {
                    drop_unneeded_grid_lines(grid_lines_);
                    if (app_ == 14 || app_ == 25) sticks();
                    return;
                }
                i = ist;
                j = 1;
                first_mode_ = 2;
            }
            const int curves_before = isopleth_mapping().icurvemax;
            if (!start_line(i, j)) return;
            if (triangle_) join_broken_curves(curves_before + 1);
            if (ended_) return;
            // The next start: the edge entries point by point, then the
            // entries of the interior search.
            if (edge_walk) {
                if (++j > (triangle_ ? 15 : 6)) {
                    j = 1;
                    if (++i > nfound_) edge_walk = false;
                }
            } else {
                ++i;
                j = 1;
            }
            if (app_ == 27 && !edge_walk) return;
        }
    }

private:
    // The line of entry I, point J, and its other half when it ended
    // inside; a line the diagram's grid started stays while it draws
    // something the grid finds missing without it.
    bool start_line(int i, int j) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        if (!is_true(m.grid_line)) return trace_line(i, j);
        const int lines_before = m.kline;
        const bool traced = trace_line(i, j);
        std::vector<int> started;
        for (int line = lines_before + 1; line <= m.kline; ++line) started.push_back(line);
        for (const int line : started) end_grid_line_where_it_meets(line);
        drop_unneeded_grid_lines(started);
        grid_lines_.insert(grid_lines_.end(), started.begin(), started.end());
        return traced;
    }

    // Of LINES (started by the diagram's grid), the last first, those
    // without which the grid finds no more missing go: a start from a
    // point a coarse line's chord leaves out can step straight back onto
    // that line, or across a field onto another, and a later start can
    // draw what an earlier one did.
    static void drop_unneeded_grid_lines(const std::vector<int>& lines) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        const std::size_t misses = lines.empty() ? 0 : grid_misses();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            bool drawn = false;
            for (int c = 1; c <= m.icurvemax && !drawn; ++c) drawn = m.line(u(c)) == *line;
            if (!drawn || grid_misses(*line) != misses) continue;
            for (int c = m.icurvemax; c >= 1; --c)
                if (m.line(u(c)) == *line) remove_curve(c);
            m.icurve = m.icurvemax;
        }
    }

    // The first point of the line of entry I, point J, the line followed,
    // and its other half when it ended inside. False on an abort.
    bool trace_line(int i, int j) {
        std::int32_t status = 0, iz = 0;
        float x = 0.0f, y = 0.0f;
        bool follow = false;
        // The other half of a grid start begins on its first half's start.
        const bool other_half = is_true(isopleth_mapping().other_way);
        if (triangle_) NEWISOFIRSTPOINT3(i, j, first_mode_, true, TRIANGLE_INSET, status, x, y, iz);
        else NEWISOFIRSTPOINT(i, j, first_mode_, status, x, y, iz);
        if (app_ != 27) {
            if (status == LINE_NOT_STARTED) first_mode_ = 2;
            else follow = status != 4;
        }
        if (status == LINE_STARTED && is_true(isopleth_mapping().grid_line) &&
            !other_half && (!first_point_bounds_its_phase() || start_on_a_drawn_line())) {
            ISOPLETH_MAPPING& m = isopleth_mapping();
            m.jpointmax(static_cast<std::size_t>(m.icurve)) = 0;
            if (m.icurve == m.icurvemax) --m.icurvemax;
            --m.icurve;
            m.one_way = KV_FALSE;
            return true;
        }
        if (aborted()) return false;
        INIT_ERROR();
        next_status_ = 0;
        const int first_curve = isopleth_mapping().icurvemax;
        if (follow && !follow_line()) return false;
        if (follow) drop_copied_records(first_curve);
        // The first half's end is put where it meets a line drawn before
        // once its other half has begun from its first points.
        const int first_line = follow ? isopleth_mapping().kline : 0;
        if (next_status_ != NEXT_LINE_ENDED_INSIDE) {
            end_where_retraced(first_line);
            return true;
        }
        // A line that has come round through its first point is closed:
        // its other half would go round the same loop the other way.
        if (!triangle_ && closed_through_its_start()) {
            isopleth_mapping().one_way = KV_FALSE;
            end_where_retraced(first_line, true);
            return true;
        }
        // The line began inside: its other half at once, before the next
        // start (which would otherwise give its turn to the restart).
        next_status_ = 0;
        const int traced_nothing = lone_start_curve();
        if (triangle_) NEWISORESTARTPOINT3(status, TRIANGLE_INSET, x, y);
        else NEWISORESTARTPOINT(status, x, y);
        if (aborted()) return false;
        INIT_ERROR();
        if (status != LINE_RESTARTED) {
            first_mode_ = 2;
            end_where_retraced(first_line);
            return true;
        }
        // The half begins at the first half's first point: its closure test
        // passes over the points next to that start.
        isopleth_mapping().closure_skip = KV_TRUE;
        const int half_curve = isopleth_mapping().icurvemax;
        const bool followed = follow_line();
        next_status_ = 0;  // a half ends the line however it ends
        drop_start_written_twice(traced_nothing);
        drop_copied_records(half_curve - (traced_nothing != 0 ? 1 : 0));
        end_where_retraced(isopleth_mapping().kline);
        end_where_retraced(first_line);
        return followed;
    }

    // The points of LINE in the order traced, in steps.
    struct LinePoint {
        int curve = 0, point = 0;
        SectionPoint2 at;
    };
    static std::vector<LinePoint> line_points(int line) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        std::vector<LinePoint> points;
        if (!(m.dx > 0.0) || !(m.dt > 0.0)) return points;
        for (int c = 1; c <= std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES); ++c) {
            if (m.line(u(c)) != line) continue;
            const int last = std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
            for (int j = std::max(m.jpointmin(u(c)), 1); j <= last; ++j)
                points.push_back({c, j, {m.xpoint(u(c), u(j)) / m.dx, m.tpoint(u(c), u(j)) / m.dt}});
        }
        return points;
    }

    static bool closed_through_its_start() {
        const std::vector<LinePoint> points = line_points(isopleth_mapping().kline);
        std::vector<SectionPoint2> line;
        for (const LinePoint& p : points) line.push_back(p.at);
        return line.size() >= 3 && own_line_distance(line, false, LOOP_AWAY) <= LOOP_WITHIN;
    }

    // The curves as drawn, and for each curve of the tables its place
    // among them (-1 for one without points).
    struct Drawn {
        std::vector<DrawnCurve> curves = drawn_curves();
        std::vector<int> place;
        Drawn() {
            const ISOPLETH_MAPPING& m = isopleth_mapping();
            const int last = std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
            place.assign(u(std::max(last, 0)) + 1, -1);
            for (int c = 1, k = 0; c <= last; ++c)
                if (std::min(m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS) >= std::max(m.jpointmin(u(c)), 1)) place[u(c)] = k++;
        }
    };

    static bool same_boundary(const DrawnCurve& a, const DrawnCurve& b) {
        return a.phase == b.phase && ((a.high == b.high && a.low == b.low) || (a.high == b.low && a.low == b.high));
    }

    // Point P of LINE lies on a drawn curve of another line of its boundary
    // (its curve's zero phase and sides, either way round). The piece that
    // joins a curve to the one before it bounds the fields of both, and so
    // does the first point of a joined curve, the node where its sides
    // change: two lines place a node of one corner a little apart.
    static bool on_another_line(const LinePoint& p, int line, const Drawn& drawn) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        const int own = drawn.place[u(p.curve)];
        if (own < 0) return false;
        const DrawnCurve& mine = drawn.curves[u(own)];
        const bool node = mine.joined && own >= 1 && p.point == std::max(m.jpointmin(u(p.curve)), 1);
        const auto steps = [&](SectionPoint2 q) { return SectionPoint2{q.x / m.dx, q.y / m.dt}; };
        for (std::size_t k = 0; k < drawn.curves.size(); ++k) {
            const DrawnCurve& c = drawn.curves[k];
            if (c.line == line || c.phase != mine.phase) continue;
            const bool sides = same_boundary(c, mine) || (node && same_boundary(c, drawn.curves[u(own - 1)]));
            const bool join_sides = c.joined && k >= 1 && same_boundary(drawn.curves[k - 1], mine);
            if (!sides && !join_sides) continue;
            const std::vector<SectionPoint2>& q = c.points;
            for (std::size_t j = 0; j < q.size(); ++j) {
                if (!sides && j >= 1) break;
                const SectionPoint2 a = steps(q[j]), b = steps(q[std::min(j + 1, q.size() - 1)]);
                if (segment_distance(p.at, a, b) <= RETRACED_WITHIN) return true;
            }
        }
        return false;
    }

    // A line that has reached a line drawn before of its boundary ends
    // there: the points after the first of its points on that line, which
    // retrace it, go (a start between a coarse line's chord and the
    // boundary it cuts across comes back onto the line within a step and
    // went on along it until the closure test caught up). The first point
    // is the line's start and stays. A curve left with the meeting point
    // alone, of the zero phase and sides of the curve before, hands it to
    // that curve. A line that came round through its first point (OWN_LOOP)
    // ends as well where it meets its own beginning: a coarse step round a
    // group of small fields passes the closure test's window and goes on
    // along its first curves (on Al-Mg-Si at x(Si) 0.08 and 20 steps the
    // ALMG_UPSILON line round its field for four curves more).
    static void end_where_retraced(int line, bool own_loop = false) {
        if (line < 1) return;
        const std::vector<LinePoint> points = line_points(line);
        if (points.size() < 3) return;
        const Drawn drawn;
        std::vector<double> along(points.size(), 0.0);
        for (std::size_t i = 1; i < points.size(); ++i)
            along[i] = along[i - 1] + std::hypot(points[i].at.x - points[i - 1].at.x, points[i].at.y - points[i - 1].at.y);
        // Point K lies on the line's own pieces of its boundary LOOP_AWAY
        // steps or more back along it.
        const auto on_its_beginning = [&](std::size_t k) {
            const int own = drawn.place[u(points[k].curve)];
            if (!own_loop || own < 0) return false;
            for (std::size_t j = 0; j + 1 < k && along[k] - along[j + 1] >= LOOP_AWAY; ++j) {
                const int piece = drawn.place[u(points[j + 1].curve)];
                if (piece >= 0 && same_boundary(drawn.curves[u(piece)], drawn.curves[u(own)]) &&
                    segment_distance(points[k].at, points[j].at, points[j + 1].at) <= RETRACED_WITHIN)
                    return true;
            }
            return false;
        };
        std::size_t k = points.size() - 1;
        while (k >= 1 && (on_another_line(points[k], line, drawn) || on_its_beginning(k))) --k;
        // Points k + 2 .. go; point k + 1 is where the line meets the other.
        if (k + 2 >= points.size()) return;
        cut_after(line, points[k + 1], points.back().curve);
    }

    // A line the grid started ends where it first meets a line drawn before
    // of its boundary, each half on its own, unless what it draws on from
    // there lowers the grid's misses: it was started for what the drawn
    // lines leave out, and from the meeting point on it draws that line
    // again (on Al-Mg-Si at x(Si) 0.08 and 20 steps a start between two
    // nodes of the ALMG_BETA line met that line at its first step and went
    // on along it for three curves). It meets a coarse chord across a
    // corner as well, where the rest of it draws the corner. The other half
    // begins at the first half's first point.
    static void end_grid_line_where_it_meets(int line) {
        const std::vector<LinePoint> points = line_points(line);
        if (points.size() < 3) return;
        std::size_t half = points.size();
        for (std::size_t i = 1; i < points.size() && half == points.size(); ++i)
            if (points[i].curve != points[i - 1].curve && std::fabs(points[i].at.x - points[0].at.x) < 1e-9 &&
                std::fabs(points[i].at.y - points[0].at.y) < 1e-9)
                half = i;
        const Drawn drawn;
        // The later half first: cutting it leaves the first half's curves as they are.
        for (const auto& [from, to] : {std::pair{half, points.size()}, std::pair{std::size_t{0}, half}}) {
            if (to - from < 3) continue;
            for (std::size_t k = from + 1; k + 1 < to; ++k)
                if (on_another_line(points[k], line, drawn)) {
                    if (!needed_after(points, k, to, drawn)) cut_after(line, points[k], points[to - 1].curve);
                    break;
                }
        }
    }

    // The points of POINTS after K and before TO lower the grid's misses.
    static bool needed_after(const std::vector<LinePoint>& points, std::size_t k, std::size_t to, const Drawn& drawn) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        std::vector<DrawnCurve> cut = drawn.curves;
        std::vector<bool> gone(cut.size(), false);
        for (std::size_t i = k + 1; i < to; ++i) {
            const int place = drawn.place[u(points[i].curve)];
            if (place < 0) continue;
            if (points[i].curve != points[k].curve) {
                gone[u(place)] = true;
                continue;
            }
            // The meeting point's own curve keeps its points up to it.
            DrawnCurve& c = cut[u(place)];
            const std::size_t keep = u(points[k].point - std::max(m.jpointmin(u(points[k].curve)), 1) + 1) + (c.joined ? 1 : 0);
            if (c.points.size() > keep) c.points.resize(keep);
        }
        std::vector<DrawnCurve> kept;
        for (std::size_t c = 0; c < cut.size(); ++c)
            if (!gone[c]) kept.push_back(std::move(cut[c]));
        return grid_misses_of(kept) > grid_misses_of(drawn.curves);
    }

    // The points of LINE after MEET, up to the curve LAST, go. A curve left
    // with the meeting point alone, of the zero phase and sides of the
    // curve before, hands it to that curve.
    static void cut_after(int line, const LinePoint& meet, int last) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        for (int c = last; c > meet.curve; --c)
            if (m.line(u(c)) == line) remove_curve(c);
        m.jpointmax(u(meet.curve)) = meet.point;
        const int before = meet.curve - 1;
        if (meet.point == std::max(m.jpointmin(u(meet.curve)), 1) && before >= 1 && m.line(u(before)) == line &&
            m.zph(u(before)) == m.zph(u(meet.curve)) && same_lists(before, meet.curve, false) &&
            m.jpointmax(u(before)) >= 1 && m.jpointmax(u(before)) < ISOPLETH_MAPPING::MAX_CURVE_POINTS) {
            const int j = ++m.jpointmax(u(before));
            m.xpoint(u(before), u(j)) = m.xpoint(u(meet.curve), u(meet.point));
            m.tpoint(u(before), u(j)) = m.tpoint(u(meet.curve), u(meet.point));
            m.pointtype(u(before), u(j)) = m.pointtype(u(meet.curve), u(meet.point));
            remove_curve(meet.curve);
        }
        m.icurve = m.icurvemax;
    }

    // The first point of the current line has its zero phase on one of its
    // two sides, as a boundary of the phase has: a start from the grid for
    // a phase that only one end of its segment holds can come out where the
    // phase bounds nothing (a point of another boundary with the phase
    // absent on both sides), and traces nothing there. A grid start on a
    // line of its phase drawn before would draw that line again; both go
    // with their other half.
    static bool first_point_bounds_its_phase() {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        const auto c = static_cast<std::size_t>(m.icurve);
        if (m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES || m.zph(c) < 1) return true;
        const auto on = [&](const auto& side, int n) {
            for (int k = 1; k <= std::clamp(n, 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
                if (side(c, static_cast<std::size_t>(k)) == m.zph(c)) return true;
            return false;
        };
        return on(m.iphhi, m.jhimax(c)) != on(m.iphlo, m.jlomax(c));
    }

    // The curve of a line that traced nothing from its start: its only
    // curve, of one point; 0 when the line has more.
    static int lone_start_curve() {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        const int c = m.icurve;
        if (c < 1 || c != m.icurvemax || c > ISOPLETH_MAPPING::MAX_CURVES) return 0;
        if (c > 1 && m.line(static_cast<std::size_t>(c - 1)) == m.line(static_cast<std::size_t>(c))) return 0;
        return m.jpointmax(static_cast<std::size_t>(c)) == 1 ? c : 0;
    }

    // A start that traced nothing one way is written by the half that goes
    // the other way from it: its one-point curve goes when that half's
    // first curve begins on its point (otherwise the file holds the start
    // twice, and a one-point record more for each such start).
    static void drop_start_written_twice(int c) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        if (c < 1 || c + 1 > m.icurvemax) return;
        const auto a = static_cast<std::size_t>(c), b = a + 1;
        if (m.line(b) == m.line(a) || m.zph(b) != m.zph(a) || m.jpointmax(b) < 1 || m.jpointmin(b) != 1) return;
        if (std::fabs(m.xpoint(a, 1) - m.xpoint(b, 1)) > 1e-9 || std::fabs(m.tpoint(a, 1) - m.tpoint(b, 1)) > 1e-9) return;
        remove_curve(c);
    }

    // The next points of the line until it ends. False on an abort.
    bool follow_line() {
        int mode = 1;
        for (;;) {
            if (triangle_ && !is_true(isopleth_mapping().grid_line) && ++triangle_calls_ > section_call_limit()) {
                const ISOPLETH_MAPPING& m = isopleth_mapping();
                mapper_report("The lines of the section were ended after its " + std::to_string(section_call_limit()) +
                              " next-point calls (the limit at " + std::to_string(mapping_steps()) + " steps), at " +
                              diagram_point_text({m.xp, m.tp}));
                ended_ = true;
                return true;
            }
            std::int32_t status = 0, ierr = 0;
            float x = 0.0f, y = 0.0f;
            if (triangle_) NEWISONEXTPOINT3(0, 0, mode, status, x, y, ierr);
            else NEWISONEXTPOINT(0, 0, mode, status, x, y, ierr);
            mode = 2;
            if (aborted()) return false;
            INIT_ERROR();
            next_status_ = status;
            const bool line_ended = status == NEXT_LINE_ENDED || status == NEXT_LINE_ENDED_INSIDE;
            int refine = REFINE_CURVE_BEGUN;
            if (line_ended) {
                label(true);
                refine = REFINE_LINE_ENDED;
            } else if (status == NEXT_ROLES_SWAPPED) {
                label(false);
                continue;
            } else if (status == NEXT_POINT_IS_NODE) {
                mode = 1;
                label(false);
            } else if (GIVEJPOINT() != 1) {
                mode = 1;
                continue;
            }
            refine_node(refine, status);
            if (line_ended) {
                first_mode_ = 2;
                return true;
            }
            if (status == NEXT_POINT_STORED) mode = 1;
        }
    }

    void refine_node(int mode, int next_status) {
        std::int32_t exit = 0;
        float x = 0.0f, y = 0.0f;
        for (int calls = 0; calls < 10000; ++calls) {
            NEWISOEXTRAPPOINTS(mode, exit, x, y);
            if (exit == REFINE_FINISHED) break;
            mode = exit == REFINE_POINT_ADDED ? REFINE_CONTINUE : REFINE_NEXT_PASS;
        }
        plot_new_points(next_status);
    }

    // The label of the current curve (ENDFLAG) or the one before.
    void label(bool endflag) {
        float x = 0.0f, y = 0.0f;
        std::int32_t number = 0;
        NEWISOLABEL(app_, endflag, x, y, number);
        if (number == 0) return;
        if (triangle_) triangle_plot_position(x, y, x, y);
        NEWISOPLOTNUMBER(x, y, number);
    }

    // The points of the curves not plotted yet: all of them at status 2,
    // else all but the two newest.
    void plot_new_points(int status) {
        LOGICAL first = KV_TRUE;
        WalkPoint p;
        bool restart = first_plot_;
        first_plot_ = false;
        while (NEWISOSPITOUT(status, restart, first, p)) {
            restart = false;
            float x = p.x, y = p.y;
            if (triangle_) triangle_plot_position(p.x, p.y, x, y);
            NEWISOPLOTPOINT(x, y);
        }
    }

    void sticks() {
        std::int32_t found = 0;
        INITIALISE_VUVUZODEDI();
        NEWISOSTICKS7(0, found);
        if (found != 0) plot_new_points(NEXT_LINE_ENDED);
        if (ACT_NO_OF_COMPONENTS() <= 2) {
            NEWISOSTICKS3(0, found);
            if (found != 0) plot_new_points(NEXT_LINE_ENDED);
        }
    }

    int app_;
    bool triangle_;
    int nfound_;
    int first_mode_ = 1;
    std::int32_t next_status_ = 0;
    int triangle_calls_ = 0;
    bool first_plot_ = true;
    bool ended_ = false;
    std::vector<int> grid_lines_;
};

void edge_scan(int app, int side, std::int32_t& nfound) {
    std::int32_t ierr = 0;
    if (app == 20) {
        NEWISOEDGES3(nfound, TRIANGLE_INSET, 0, ierr);
        for (const double k : {2.0, 3.0}) NEWISOEDGES4(false, nfound, TRIANGLE_INSET, k, 0, ierr);
    } else if (app == 31) {
        NEWISOEDGES4(true, nfound, TRIANGLE_INSET, 0.01, 0, ierr);
        for (const double k : {1.0, 2.0, 3.0}) NEWISOEDGES4(false, nfound, TRIANGLE_INSET, k, 0, ierr);
    } else {
        std::int32_t s = side;
        NEWISOEDGES(nfound, s);
    }
}

// The frame of the diagram; false (after its message) when a setting is
// missing. Application 31's range comes back in START, END and STEP.
bool frame(int app, float& start, float& end, float& step) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    start = end = step = 0.0f;
    if (app == 14 || app == 26) {
        m.boundary_t_high = TEMPERATURE_RANGE_END();
        m.boundary_t_low = TEMPERATURE_RANGE_START();
        if (is_true(UNDEFINED(m.boundary_t_high)) || is_true(UNDEFINED(m.boundary_t_low))) {
            report_setup_failure();
            return false;
        }
        NEWISOAXESANDBOX_X_T();
    } else if (app == 25) {
        std::int32_t status = 0;
        NEWISO_AXES_X_P(status);
        if (status != 0) {
            report_setup_failure();
            return false;
        }
    }
    if (app == 31) {
        const double s = TEMPERATURE_RANGE_START(), e = TEMPERATURE_RANGE_END(), t = TEMPERATURE_RANGE_TOLERANCE();
        const auto unset = [](double v) { return is_true(UNDEFINED(v)) || v == 0.0; };
        if (unset(s) || unset(e) || unset(t)) {
            unit_write_line(SCREEN, " Temperature range not defined");
            report_setup_failure();
            return false;
        }
        start = static_cast<float>(s);
        end = static_cast<float>(e);
        step = static_cast<float>(t);
        if (std::fabs(start - end) / step > 101.001f) {
            mapper_report("Fail, more than 101 contours requested");
            report_setup_failure();
            return false;
        }
        SET_TEMPERATURE(start);
    }
    if (app == 20 || app == 31) {
        std::int32_t status = 0;
        NEWTRISECT_TRIANGLE(app, start, end, step, status);
        if (status != 0) return false;
    }
    return true;
}

}  // namespace

std::vector<Valley> chain_valleys() {
    SECTION_SERIES& s = section_series();
    const int sections = std::clamp(s.section_index, 0, SECTION_SERIES::MAX_SECTIONS);
    for (int S = 1; S <= sections; ++S)
        for (int j = 1; j <= s.valley_count(u(S)); ++j) s.valley_used(u(j), u(S)) = 0;
    std::vector<Valley> chains;
    bool reported = false;
    const auto point_of = [&](int S, int j) {
        ValleyPoint p;
        p.value = s.temperature(u(S));
        p.x1 = s.valley_x1(u(j), u(S));
        p.y1 = s.valley_t1(u(j), u(S));
        p.x2 = s.valley_x2(u(j), u(S));
        p.y2 = s.valley_t2(u(j), u(S));
        return p;
    };
    for (int S = 1; S < sections; ++S)
        for (int j = 1; j <= s.valley_count(u(S)); ++j) {
            if (s.valley_used(u(j), u(S)) != 0) continue;
            s.valley_used(u(j), u(S)) = 1;
            Valley v;
            v.phase_low = s.valley_phase_low(u(j), u(S));
            v.phase_high = s.valley_phase_high(u(j), u(S));
            v.points.push_back(point_of(S, j));
            for (int S2 = S + 1; S2 <= sections; ++S2) {
                const ValleyPoint& last = v.points.back();
                double best = 10000.0;
                int chosen = 0;
                for (int k = 1; k <= s.valley_count(u(S2)); ++k) {
                    if (s.valley_used(u(k), u(S2)) != 0 || s.valley_phase_low(u(k), u(S2)) != v.phase_low ||
                        s.valley_phase_high(u(k), u(S2)) != v.phase_high)
                        continue;
                    const double dt = (static_cast<double>(last.y1) + last.y2) -
                                      (static_cast<double>(s.valley_t1(u(k), u(S2))) + s.valley_t2(u(k), u(S2)));
                    const double dx = (static_cast<double>(last.x1) + last.x2) -
                                      (static_cast<double>(s.valley_x1(u(k), u(S2))) + s.valley_x2(u(k), u(S2)));
                    const double d = dt * dt + dx * dx;
                    if (d < best) {
                        best = d;
                        chosen = k;
                    }
                }
                if (chosen == 0 || best > 0.5) break;
                s.valley_used(u(chosen), u(S2)) = 1;
                v.points.push_back(point_of(S2, chosen));
            }
            if (v.points.size() < 2) continue;
            if (chains.size() == static_cast<std::size_t>(RESULT_MAX_VALLEYS)) {
                if (!reported) listing(write_list({"***More than 100 valleys: the rest are not kept"}));
                reported = true;
                continue;
            }
            chains.push_back(std::move(v));
        }
    return chains;
}

void ITR14() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int app = static_cast<int>(std::trunc(GETNUM("APPLICATION_CODE")));
    if (app != 14 && app != 20 && app != 25 && app != 26 && app != 27 && app != 31) return;
    const bool triangle = app == 20 || app == 31;
    bool set_up = true;
    if (app == 14 || app == 26 || app == 27) set_up = NEWISOSETUP_X_T();
    else if (app == 25) set_up = NEWISOSETUP_X_P();
    else {
        m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
        m.triangle_shape = 1;
        m.drnew = 0.0;
    }
    if (PRINT_LEVEL() == -2) {
        if (triangle) replot_section_file(app);
        else replot_isopleth_file();
        return;
    }
    if (!set_up) return;
    if (!triangle) SET_PRINT_LEVEL(-3);
    if (app == 26 || app == 31) {
        std::int32_t failed = 0;
        READPHASETYPE(failed);
        if (failed != 0) return;
    }
    float start = 0.0f, end = 0.0f, step = 0.0f;
    if (!frame(app, start, end, step)) return;

    COMMAND_STATE& cs = command_state();
    const LOGICAL saved_batch = cs.BATCH_MODE;
    std::int32_t unit = 0;
    if (triangle) {
        if (app == 31) cs.BATCH_MODE = KV_TRUE;
        FText<260> name;
        TRISECT_FILE_NAME(name);
        unit = open_result_file_to_write(name.trimmed());
        if (unit == 0) {
            mapper_report("ERROR: UNABLE TO OPEN FILE *.tri");
            cs.BATCH_MODE = saved_batch;
            return;
        }
    }
    SECTION_SERIES& series = section_series();
    series.section_index = 1;
    double t = start;
    for (;;) {
        std::int32_t ierr = 0;
        NEWISOSETUP(ierr);
        if (ierr != 0) break;
        int side = 0;
        if (app == 27) {
            m.sprobmin = 0.0;
            side = static_cast<int>(std::trunc(GETNUM("SIDE_NUMBER")));
        } else if (app == 31) {
            listing(write_list({"Temperature", t}));
            series.temperature(u(series.section_index)) = t;
        }
        std::int32_t nfound = 0;
        edge_scan(app, side, nfound);
        INIT_ERROR();
        LineLoop(app, nfound).run();
        INIT_ERROR();
        if (triangle) report_open_section_lines();
        if (app == 14 || app == 20 || app == 25) report_untraced_boundaries();
        if (app == 27) {
            NEWISOWRITEISO();
            break;
        }
        if (!triangle) {
            NEWISOCURSOR();
            break;
        }
        if (app == 31 && !is_true(saved_batch) && !another_section_follows(t, step, end)) cs.BATCH_MODE = KV_FALSE;
        NEWTRISECTCURSOR(unit, app);
        INIT_ERROR();
        if (app != 31) break;
        const bool more = another_section_follows(t, step, end);
        t += step;
        SET_TEMPERATURE(t);
        if (!more || series.section_index == SECTION_SERIES::MAX_SECTIONS) {
            ResultFileWriter(unit).valleys(chain_valleys());
            break;
        }
        ++series.section_index;
    }
    cs.BATCH_MODE = saved_batch;
    if (triangle) {
        close_result_file(unit);
        FRAME();
    }
    INIT_ERROR();
}

}  // namespace kv
