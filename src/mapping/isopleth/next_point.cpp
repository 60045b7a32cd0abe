#include "mapping/isopleth/next_point.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/extra_points.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

constexpr double SLOPE_LIMIT = 1.5, SLOPE_LIMIT_TRIANGLE = 2.5;
/// A rejected candidate of a section line begins the line's next curve
/// only within the slope limit of its current point: farther off (up to
/// the replot's gap of four steps, which would join the two) it lay on
/// another boundary (3.5 steps along the third side at 1473 K on Cr-Fe-Nb).
constexpr double SECTION_JOIN_STEPS = 2.5;
constexpr double NEAR_HYPOTENUSE = 0.901, NEAR_LEFT_SIDE = 0.099;
constexpr double REPEATED_POINT = 1e-4;
constexpr double ABSENT_CANDIDATE = 1e10;
constexpr int ZIGZAG_CURVES = 17;
/// An isopleth's steps are halved down to this share where no attempt gives
/// a point; a candidate of too large a slope is taken only below the second
/// limit (beyond it the point lies on another boundary).
constexpr double SMALLEST_STEP_SCALE = 0.125;
constexpr double LARGEST_TAKEN_SLOPE = 2.0 * SLOPE_LIMIT;
/// A last step shorter than this share of the step did not move its coordinate.
constexpr double STILL_SHARE = 0.05;
/// The points an isopleth line has just left lie within this many steps
/// back along it: its closure test passes over them.
constexpr double PATH_WINDOW = 3.0;
/// An isopleth line has come back onto a curve when its point lies within
/// ON_CURVE steps of that curve, or within SAME_POINT steps of a point of it.
constexpr double ON_CURVE = 0.25, SAME_POINT = 0.1;
/// The boundary check of a chord: none below this share of a step, its
/// sides this share of a step (and a tenth of the chord) across its middle.
constexpr double BOUNDARY_CHECK_LEAST = 0.1, BOUNDARY_CHECK_ACROSS = 0.3;
/// The midpoint test of a chord. Along one smooth boundary whose free
/// coordinate moves one way over the step, the boundary's point at the
/// chord's middle lies at most a quarter of that move off the chord (a
/// parabola with its vertex at an end); between two boundaries of a field
/// it lies half the move off.
constexpr double CROSSING_SHARE = 0.375;
/// The bending tolerance is the grid check's: a quarter of the finer of the
/// grid's spacing and the step. A boundary within it of its chords leaves
/// no grid point on the wrong side of a drawn line beyond the check's reach,
/// and a middle within it is drawn within that reach whatever the chord
/// crosses.
constexpr double BENDING_SHARE = 0.25;
/// The share of the room left inside the diagram a probe beside its edge may take.
constexpr double PROBE_ROOM = 0.98;
/// A section's step refused by the boundary check is halved at most this
/// many times. An isopleth's chords that its midpoint test does not judge
/// are checked beyond this many steps (shorter ones keep to their boundary
/// by the slope limit and the turn).
constexpr int SECTION_HALVINGS = 2;
constexpr double LEAP_CHECKED = 1.25;
/// A point of a section line within this share of a step of the current
/// point tells no direction of the line's last piece.
constexpr double PIECE_LEAST = 0.1;

/// What an attempt leaves the routine to do.
enum class Next { RETURN_SWAPPED, NEW_PASS, CHOOSE, END, TABLE_FULL };

/// The conditions of one constrained point: the start and the classes of x
/// and y with their link.
struct Trial {
    double x = 0.0, y = 0.0;
    int cx = 1, cy = 1;
    double a = 0.0, b = 1.0;
};

struct Result {
    bool solved = false;
    double x = 0.0, y = 0.0, slope = 0.0;
    std::vector<std::string> present;  // the phases present by name, the zero phase left out
};

ISOPLETH_MAPPING& state() { return isopleth_mapping(); }

// The share of its steps an isopleth line takes now (a section's steps stay whole).
double step_scale(bool triangle_step) { return triangle_step ? 1.0 : state().step_scale; }

double sign_of_side() { return is_true(state().izhi(u(state().icurve))) ? 1.0 : -1.0; }

// The step code of a point by the steps in force.
int step_code() {
    const ISOPLETH_MAPPING& m = state();
    if (m.dxnew > 0.0) return 10;
    if (m.dxnew < 0.0) return 20;
    if (m.dtnew > 0.0) return 30;
    if (m.dtnew < 0.0) return 40;
    if (m.drnew > 0.0) return 50;
    if (m.drnew < 0.0) return 60;
    return 0;
}

// The cut line y = a x + b through (x_cut, 1) and (1, y_cut); false when
// there is none to test (a square without a usable cut).
bool cut_line(double& a, double& b) {
    const ISOPLETH_MAPPING& m = state();
    const bool triangle = m.triangle_shape == 1;
    if (!triangle && !is_true(m.corner_cut)) return false;
    const double xc = triangle ? 0.0 : m.x_cut, yc = triangle ? 0.0 : m.y_cut;
    if (xc >= 1.0) return false;
    a = -(1.0 - yc) / (1.0 - xc);
    b = (1.0 - xc * yc) / (1.0 - xc);
    return true;
}

// The first point of the line lies inside the diagram, away from its edges.
bool interior(double x, double y, bool triangle_step) {
    const ISOPLETH_MAPPING& m = state();
    const double s = 1.01 * m.sprobmin;
    if (x < s || x > 1.0 - s || y < s || y > 1.0 - s) return false;
    if (triangle_step) return m.triangle_shape != 1 || x + y <= 1.0 - s;
    double a = 0.0, b = 0.0;
    return !cut_line(a, b) || y <= a * x + b - s;
}

// The first curve of the current curve's line; 0 when none.
int first_curve_of_line() {
    const ISOPLETH_MAPPING& m = state();
    if (m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES) return 0;
    for (int i = 1; i <= m.icurve; ++i)
        if (m.line(u(i)) == m.line(u(m.icurve))) return i;
    return 0;
}

bool restarted_line() {
    const ISOPLETH_MAPPING& m = state();
    return m.kline >= 1 && m.kline <= ISOPLETH_MAPPING::MAX_LINES && is_true(m.restartline(u(m.kline)));
}

// The line ends: 2, or 5 when it began inside the diagram and is not a
// restarted line (AT_EDGE: its first point becomes the current point).
void line_end(std::int32_t& status, std::int32_t& ierr, bool triangle_step, bool at_edge = false) {
    ISOPLETH_MAPPING& m = state();
    status = NEXT_LINE_ENDED;
    SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
    ierr = 0;
    if (restarted_line()) return;
    const int first = first_curve_of_line();
    if (first == 0) {
        status = NEXT_LINE_ENDED_INSIDE;
        return;
    }
    const double x = m.xpoint(u(first), 1), y = m.tpoint(u(first), 1);
    if (at_edge) m.xp = x, m.tp = y;
    if (interior(x, y, triangle_step)) status = NEXT_LINE_ENDED_INSIDE;
}

// A limit has ended the line: which limit, and where.
void report_limit(const char* what, int limit) {
    const ISOPLETH_MAPPING& m = state();
    mapper_report("A line was ended after its " + std::to_string(limit) + " " + what + " (the limit at " +
                  std::to_string(mapping_steps()) + " steps), at " + diagram_point_text({m.xp, m.tp}));
}

void drop_curve() {
    ISOPLETH_MAPPING& m = state();
    if (m.icurve > 0) --m.icurve;
    if (m.icurvemax > 0) --m.icurvemax;
}

// A line that ends on a curve opened for its next point, before that
// point was stored, leaves no curve without a point behind.
void drop_empty_curve() {
    const ISOPLETH_MAPPING& m = state();
    if (m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES || m.icurve != m.icurvemax) return;
    const auto c = u(m.icurve);
    if (m.jpointmax(c) < std::max(m.jpointmin(c), 1)) drop_curve();
}

// Curve C holds the points of an earlier curve of its boundary (its zero
// phase and sides either way round), one for one.
bool copies_a_record(int c) {
    const ISOPLETH_MAPPING& m = state();
    const int n = m.jpointmax(u(c)), first = std::max(m.jpointmin(u(c)), 1);
    if (n < first || n > ISOPLETH_MAPPING::MAX_CURVE_POINTS) return false;
    for (int i = 1; i < c; ++i) {
        if (m.zph(u(i)) != m.zph(u(c)) || !same_lists(i, c)) continue;
        const int f = std::max(m.jpointmin(u(i)), 1);
        if (m.jpointmax(u(i)) - f != n - first) continue;
        bool same = true;
        for (int p = 0; p <= n - first && same; ++p)
            same = std::fabs(m.xpoint(u(i), u(f + p)) - m.xpoint(u(c), u(first + p))) < REPEATED_POINT &&
                   std::fabs(m.tpoint(u(i), u(f + p)) - m.tpoint(u(c), u(first + p))) < REPEATED_POINT;
        if (same) return true;
    }
    return false;
}

// The last curves of an ended line that copy records written before go:
// the other half of a start that traced nothing either way writes the
// shared start again, and a line that ends on a node of another line of
// its boundary writes that line's point again.
void drop_copied_curves() {
    ISOPLETH_MAPPING& m = state();
    const int line = m.icurve >= 1 && m.icurve <= ISOPLETH_MAPPING::MAX_CURVES ? m.line(u(m.icurve)) : 0;
    while (m.icurve >= 2 && m.icurve == m.icurvemax && m.line(u(m.icurve)) == line && copies_a_record(m.icurve))
        drop_curve();
}

// The start-value stores move one point on: the latest becomes the
// previous, the probe's amounts at the new point the latest.
void shift_start_values() {
    ISOPLETH_MAPPING& m = state();
    const auto copy = [&](int from, int to) {
        const int n = m.start_value_count(u(from));
        for (int i = 1; i <= n; ++i) m.start_values(u(i), u(to)) = m.start_values(u(i), u(from));
        m.start_value_count(u(to)) = n;
    };
    copy(LATEST_POINT_VALUES, PREVIOUS_POINT_VALUES);
    copy(START_AMOUNTS, LATEST_POINT_VALUES);
}

void restore_point_before_last() {
    ISOPLETH_MAPPING& m = state();
    const int n = m.start_value_count(u(PREVIOUS_POINT_VALUES));
    for (int i = 1; i <= n; ++i) m.start_values(u(i), u(LATEST_POINT_VALUES)) = m.start_values(u(i), u(PREVIOUS_POINT_VALUES));
    m.start_value_count(u(LATEST_POINT_VALUES)) = n;
}

// A new curve of the current line after the current one, which keeps the
// points before jpoint; false (one listing line) when the table is full.
bool open_next_curve(bool triangle_step) {
    ISOPLETH_MAPPING& m = state();
    if (m.jpoint == 0) return true;
    if (m.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
        report_full_table("750 curves");
        return false;
    }
    const auto old = u(m.icurve);
    m.jpointmax(old) = m.jpoint - 1;
    m.icurvemax += 1;
    m.icurve = m.icurvemax;
    const auto c = u(m.icurve);
    m.zph(c) = m.iz;
    m.line(c) = m.kline;
    m.jpointmin(c) = 1;
    m.jpointmax(c) = 0;
    // The sides stand until the curve's first point records its own.
    m.izhi(c) = m.izhi(old);
    m.izlo(c) = m.izlo(old);
    m.jhimax(c) = m.jhimax(old);
    m.jlomax(c) = m.jlomax(old);
    for (int k = 1; k <= ISOPLETH_MAPPING::MAX_SIDE_PHASES; ++k) {
        m.iphhi(c, u(k)) = m.iphhi(old, u(k));
        m.iphlo(c, u(k)) = m.iphlo(old, u(k));
    }
    if (triangle_step) {
        m.swap_dx_dt(c) = m.swap_dx_dt(old);
        m.curvetype(c) = 1;
    }
    m.jpoint = 0;
    return true;
}

// The curve's roles: y stepped (x free) or x or the sum stepped (y free).
void roles_x_free(bool x_free) {
    ISOPLETH_MAPPING& m = state();
    m.xfree = to_logical(x_free);
    if (m.icurve >= 1 && m.icurve <= ISOPLETH_MAPPING::MAX_CURVES) m.x_stepped(u(m.icurve)) = to_logical(!x_free);
}

// ---------------------------------------------------------------- closure

// Point J of curve I is next to the start a restarted half shares with its
// first half.
bool shared_start(int i, int j) {
    const ISOPLETH_MAPPING& m = state();
    if (m.izpftype != 0 || !is_true(m.closure_skip)) return false;
    const auto n = [&](int c) { return c >= 1 ? m.jpointmax(u(c)) : 0; };
    // The run of curves of the line that holds curve I: an earlier line of
    // the same phase just before it is not the first half whose start the
    // restarted half shares.
    int f = i;
    while (f > 1 && m.zph(u(f - 1)) == m.iz && m.line(u(f - 1)) == m.line(u(i))) --f;
    if (i == f && j <= std::min(n(f), 3)) return true;
    if (i == f + 1 && n(f) <= 2 && j <= n(f)) return true;
    return i == f + 2 && n(f) == 1 && n(f + 1) == 1 && j == 1;
}

bool left_neighbour(int i, int j) {
    const ISOPLETH_MAPPING& m = state();
    if (m.izpftype != 0) return false;
    if (shared_start(i, j)) return true;
    const auto n = [&](int c) { return c >= 1 ? m.jpointmax(u(c)) : 0; };
    const int ic = m.icurve;
    if (i == ic - 3 && n(ic - 2) == 1 && n(ic - 1) == 1 && j == n(i)) return true;
    if (i == ic - 2 && ((n(ic - 1) <= 2 && j == n(i)) || (n(ic - 1) == 1 && j == n(i) - 1))) return true;
    return i == ic - 1 && j > n(i) - 3;
}

// The points an isopleth line has just left: for each of its latest curves
// back from the current one, the first of its points that lie within
// PATH_WINDOW steps of the current point along the line. Node refinement
// packs several points into one step, so a count of points is no measure
// of how far back they lie.
struct PathWindow {
    std::vector<std::pair<int, int>> from;  // (curve, first point in the window)
    bool holds(int i, int j) const {
        for (const auto& [c, first] : from)
            if (c == i) return j >= first;
        return false;
    }
};

PathWindow path_window(double limit) {
    const ISOPLETH_MAPPING& m = state();
    PathWindow w;
    double along = 0.0, px = m.xp, py = m.tp;
    const auto steps = [&](double x, double y) {
        const double sx = m.dx > 0.0 ? std::fabs(x - px) / m.dx : 0.0, sy = m.dt > 0.0 ? std::fabs(y - py) / m.dt : 0.0;
        return std::max(sx, sy);
    };
    for (int c = m.icurve; c >= 1 && m.line(u(c)) == m.line(u(m.icurve)); --c) {
        const int last = std::min(c == m.icurve ? m.jpoint - 1 : m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        int first = last + 1;
        for (int p = last; p >= std::max(m.jpointmin(u(c)), 1); --p) {
            along += steps(m.xpoint(u(c), u(p)), m.tpoint(u(c), u(p)));
            if (along > limit) break;
            first = p;
            px = m.xpoint(u(c), u(p));
            py = m.tpoint(u(c), u(p));
        }
        w.from.emplace_back(c, first);
        if (along > limit) break;
    }
    return w;
}

// P lies within WITHIN of the piece A-B of a line, beside it and not beyond
// an end of the line (FIRST: A is the line's first point, LAST: B its last
// one): past its end a point goes on from the line rather than lying on it.
bool beside_piece(SectionPoint2 p, SectionPoint2 a, SectionPoint2 b, bool first, bool last, double within) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    if (l <= 0.0) return false;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l;
    if ((t <= 0.0 && first) || (t >= 1.0 && last)) return false;
    const double c = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - c * dx, p.y - a.y - c * dy) <= within;
}

// The current point of an isopleth line lies on curve I (its points the
// line has just left aside): within ON_CURVE steps of it, beside a piece
// between its ends or within SAME_POINT steps of one of its points. A line
// beyond the end of an earlier curve of its boundary, going on from there,
// is no line that has come back: it draws the piece that curve left out.
bool lies_on(int i, const PathWindow& window) {
    const ISOPLETH_MAPPING& m = state();
    if (!(m.dx > 0.0) || !(m.dt > 0.0)) return true;
    const double px = m.xp / m.dx, py = m.tp / m.dt;
    const int first = std::max(m.jpointmin(u(i)), 1), last = std::min(m.jpointmax(u(i)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
    const auto at = [&](int j) { return SectionPoint2{m.xpoint(u(i), u(j)) / m.dx, m.tpoint(u(i), u(j)) / m.dt}; };
    for (int j = first; j <= last; ++j) {
        if (window.holds(i, j)) continue;
        const SectionPoint2 a = at(j);
        if (std::hypot(px - a.x, py - a.y) <= SAME_POINT) return true;
        if (j == last || window.holds(i, j + 1)) continue;
        if (beside_piece({px, py}, a, at(j + 1), j == first, j + 1 == last, ON_CURVE)) return true;
    }
    return false;
}

// The start of the next calculation (the species amounts and the start
// switches), kept where a trial calculation must not move it.
struct CalculationStart {
    std::vector<double> amounts;
    LOGICAL prvsol = KV_FALSE, previous = KV_FALSE;

    static CalculationStart kept() {
        const ACTIVE_SYSTEM& as = active_system();
        const CALCULATION_STATE& st = calculation_state();
        CalculationStart s;
        s.amounts.assign(as.SPECIES_AMOUNT.data(),
                         as.SPECIES_AMOUNT.data() + std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES));
        s.prvsol = st.PRVSOL;
        s.previous = st.PREVIOUS_SOLUTION_START;
        return s;
    }
    void restore() const {
        ACTIVE_SYSTEM& as = active_system();
        CALCULATION_STATE& st = calculation_state();
        for (std::size_t i = 0; i < amounts.size(); ++i) as.SPECIES_AMOUNT(i + 1) = amounts[i];
        st.PRVSOL = prvsol;
        st.PREVIOUS_SOLUTION_START = previous;
    }
};

// The side of the chord from (X0, Y0) to (X, Y), looking along it, that
// PHASE is present on a share of a step either way across its middle (a
// third of a step and a tenth of the chord): along one boundary of the
// phase exactly one. UNTOLD: a chord too short to tell, probes outside the
// diagram, or one that did not solve.
enum class BoundarySide { LEFT, RIGHT, NEITHER_OR_BOTH, UNTOLD };

BoundarySide side_of_chord(int phase, double x0, double y0, double x, double y) {
    const ISOPLETH_MAPPING& m = state();
    const double cx = x - x0, cy = y - y0, length = std::hypot(cx, cy);
    if (!(m.dx > 0.0) || length < BOUNDARY_CHECK_LEAST * m.dx || phase < 1) return BoundarySide::UNTOLD;
    const double mx = 0.5 * (x + x0), my = 0.5 * (y + y0), ux = -cy / length, uy = cx / length;
    // Beside an edge of the diagram the probes come in to the room left
    // inside it: a chord whose probe would fall outside is checked nearer,
    // not passed (a join across a tie-triangle beside the edge went through).
    // Too little room to tell the sides apart, and the chord is taken.
    double across = BOUNDARY_CHECK_ACROSS * m.dx + 0.1 * length;
    const auto room = [&](double left, double along) {
        if (std::fabs(along) > 0.0) across = std::min(across, PROBE_ROOM * left / std::fabs(along));
    };
    room(std::min(mx, 1.0 - mx), ux);
    room(std::min(my, 1.0 - my), uy);
    if (m.triangle_shape == 1) room(1.0 - mx - my, ux + uy);
    if (!(across >= BOUNDARY_CHECK_LEAST * m.dx)) return BoundarySide::UNTOLD;
    const double nx = ux * across, ny = uy * across;
    // The line's next calculations start where they would have.
    const CalculationStart start = CalculationStart::kept();
    bool left = false, right = false, solved = true;
    for (const double side : {1.0, -1.0}) {
        solved = solved && unconstrained_point(mx + side * nx, my + side * ny);
        if (solved) (side > 0.0 ? left : right) = PHASE_STABLE(phase) == 1;
    }
    start.restore();
    if (!solved) return BoundarySide::UNTOLD;
    if (left == right) return BoundarySide::NEITHER_OR_BOTH;
    return left ? BoundarySide::LEFT : BoundarySide::RIGHT;
}

// The chord from the current point to (X, Y) follows one boundary of the
// line's phase.
bool on_one_boundary(double x, double y) {
    const ISOPLETH_MAPPING& m = state();
    return side_of_chord(m.iz, m.xp, m.tp, x, y) != BoundarySide::NEITHER_OR_BOTH;
}

// The names of the phases present in the last calculation, ZERO left out,
// in order. Read by name: a calculation on the reduced set numbers its
// phases in the reduced system.
std::vector<std::string> present_phases(const std::string& zero) {
    std::vector<std::string> present;
    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j) {
        if (PHASE_STABLE(j) != 1) continue;
        std::string name = ACT_PHASE_NAME(j).trimmed_str();
        if (name != zero) present.push_back(std::move(name));
    }
    std::sort(present.begin(), present.end());
    return present;
}

std::string zero_phase_name() {
    const int iz = state().iz;
    return iz >= 1 && iz <= ACT_NO_OF_PHASES() ? ACT_PHASE_NAME(iz).trimmed_str() : std::string();
}

// The names of side list HI (or the other) of the current curve, the zero
// phase left out, in order.
std::vector<std::string> side_phases(bool hi) {
    const ISOPLETH_MAPPING& m = state();
    const auto c = u(m.icurve);
    const int n = std::clamp(hi ? m.jhimax(c) : m.jlomax(c), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) {
        const int j = hi ? m.iphhi(c, u(k)) : m.iphlo(c, u(k));
        if (j != m.iz && j >= 1 && j <= ACT_NO_OF_PHASES()) names.push_back(ACT_PHASE_NAME(j).trimmed_str());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// How a chord from the current point keeps to the line's boundary.
enum class Chord { KEPT, BENT, LEFT };

struct ChordTest {
    Chord chord = Chord::KEPT;
    bool judged = false;                      // the middle told how the chord keeps to its boundary
    bool unsolved = false;                    // its middle did not converge
    double deviation = 0.0, tolerance = 0.0;  // the middle's distance off the chord, the bending tolerance
};

Result compute(const Trial& t, bool triangle_step, std::int32_t& ierr);

// The whole state of the last calculation: the active system, the
// minimiser's state and the conditions. A check between a point and the
// probe of its phases leaves every later calculation as it would have been,
// down to the last digit of the points.
class CalculationSnapshot {
public:
    CalculationSnapshot()
        : system_(std::make_unique<ACTIVE_SYSTEM>(active_system())),
          state_(std::make_unique<CALCULATION_STATE>(calculation_state())),
          conditions_(std::make_unique<CALCULATION_CONDITIONS>(calculation_conditions())) {}
    void restore() const {
        active_system() = *system_;
        calculation_state() = *state_;
        calculation_conditions() = *conditions_;
    }

private:
    std::unique_ptr<ACTIVE_SYSTEM> system_;
    std::unique_ptr<CALCULATION_STATE> state_;
    std::unique_ptr<CALCULATION_CONDITIONS> conditions_;
};

// The snapshot with the tracer's own reading of the last calculation: its
// exit code and whether the reduced set of phases was in force.
class TracerSnapshot {
public:
    TracerSnapshot() : exit_code_(state().last_exit_code), reduced_(state().reduced_phases) {}
    void restore() const {
        calculation_.restore();
        state().last_exit_code = exit_code_;
        state().reduced_phases = reduced_;
    }

private:
    CalculationSnapshot calculation_;
    int exit_code_;
    LOGICAL reduced_;
};

// The line's own points foretell the chord from the current point to
// (X, Y): the free coordinate through the curve's last three points (the
// current point the last, the held coordinate moving one way), taken as a
// quadratic in the held one, passes within TOLERANCE of the chord's end and
// of its middle. The boundary so extrapolated ends where the step found it
// and bows off the chord by less than the grid check's reach: a chord onto
// another boundary (across a field, over a turn) ends off the extrapolation
// or bows off the chord, as its middle would tell.
bool foretold(double x, double y, double tolerance) {
    const ISOPLETH_MAPPING& m = state();
    const int n = m.jpoint - 1;
    if (n < 3 || n > ISOPLETH_MAPPING::MAX_CURVE_POINTS || m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES ||
        std::max(m.jpointmin(u(m.icurve)), 1) > n - 2)
        return false;
    const auto c = u(m.icurve);
    if (m.xpoint(c, u(n)) != m.xp || m.tpoint(c, u(n)) != m.tp) return false;
    const bool x_free = is_true(m.xfree);
    const auto held = [&](int j) { return x_free ? m.tpoint(c, u(j)) : m.xpoint(c, u(j)); };
    const auto free = [&](int j) { return x_free ? m.xpoint(c, u(j)) : m.tpoint(c, u(j)); };
    const double h0 = held(n - 2), h1 = held(n - 1), h2 = held(n), he = x_free ? y : x;
    const double f0 = free(n - 2), f1 = free(n - 1), f2 = free(n), fe = x_free ? x : y;
    if (!((h0 < h1 && h1 < h2 && h2 < he) || (h0 > h1 && h1 > h2 && h2 > he))) return false;
    const double d01 = (f1 - f0) / (h1 - h0), d12 = (f2 - f1) / (h2 - h1), d012 = (d12 - d01) / (h2 - h0);
    const auto p = [&](double h) { return f2 + d12 * (h - h2) + d012 * (h - h2) * (h - h1); };
    const double hm = 0.5 * (h2 + he);
    return std::fabs(p(he) - fe) <= tolerance && std::fabs(p(hm) - 0.5 * (f2 + fe)) <= tolerance;
}

// The chord from the current point to the candidate (X, Y), reached with
// the conditions of T (its held coordinate and its link), judged at its
// middle: the line's zero phase is computed from the chord's midpoint along
// the free coordinate, as a next point is. LEFT when that point does not
// converge or lies off the chord by more than a chord along one boundary
// allows and by more than the bending tolerance: the chord leaves its
// boundary (across a field, over a turn).
// BENT when it lies farther off the chord than the bending tolerance: the
// boundary curves more than the step follows. A chord to a candidate (its
// phases AT_CANDIDATE) beyond a node, or whose middle has other phases than
// the line's sides (it passes a node), is no chord along one boundary: the
// boundary turns at the node, and the phase sets and the node refinement
// place it. A chord from the first point past a node is judged as any other:
// that point lies on the boundary its curve's sides name, and the node is
// behind it. With FORETELL a chord the line's own points foretell is taken
// as kept without its middle.
ChordTest chord_test(const Trial& t, double x, double y, const std::vector<std::string>& at_candidate, bool triangle_step,
                     bool foretell = false) {
    ISOPLETH_MAPPING& m = state();
    ChordTest test;
    if (!(m.dx > 0.0) || m.iz < 1 || m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES) return test;
    test.tolerance = bending_tolerance();
    const bool x_free = t.cx == -1;
    const double moved = std::fabs(x_free ? x - m.xp : y - m.tp);
    test.judged = true;
    if (std::hypot(x - m.xp, y - m.tp) <= test.tolerance) return test;
    test.judged = false;
    // The sides of a boundary of the zero phase against one set of phases
    // differ by the zero phase alone; sides that differ by more (a line of
    // three phases) leave the phases along the chord undecided.
    const std::vector<std::string> sides = side_phases(true);
    const bool liquidus = liquidus_boundary_mode();
    if (!liquidus && (sides != side_phases(false) || at_candidate != sides)) return test;
    // A chord the line's points foretell keeps to its boundary; its middle
    // is not computed.
    if (foretell && foretold(x, y, test.tolerance)) {
        test.judged = true;
        return test;
    }
    Trial middle = t;
    middle.x = 0.5 * (x + m.xp);
    middle.y = 0.5 * (y + m.tp);
    if (t.cx == 2) middle.b = middle.y - t.a * middle.x;
    // The line's next calculations start where they would have.
    const TracerSnapshot start;
    std::int32_t ierr = 0;
    const Result p = compute(middle, triangle_step, ierr);
    const std::vector<std::string>& present = p.present;
    start.restore();
    if (!p.solved) {
        test.judged = true;
        test.chord = Chord::LEFT;
        test.unsolved = true;
        return test;
    }
    const bool on_sides = liquidus || present == sides;
    if (!on_sides) return test;
    test.judged = true;
    const double off = std::fabs(x_free ? p.x - middle.x : p.y - middle.y);
    if (off > test.tolerance && off > CROSSING_SHARE * moved) {
        test.chord = Chord::LEFT;
        return test;
    }
    test.deviation = segment_distance({p.x, p.y}, {m.xp, m.tp}, {x, y});
    if (test.deviation > test.tolerance) test.chord = Chord::BENT;
    return test;
}

// The conditions of a candidate's step: its held coordinate by its roles.
Trial candidate_conditions(int k, bool triangle_step) {
    const ISOPLETH_MAPPING& m = state();
    const NEXT_POINT_ATTEMPTS& a = m.attempts;
    const auto uk = u(k);
    Trial t;
    t.x = a.x(uk);
    t.y = a.y(uk);
    const bool along_sum = triangle_step ? a.drnew(uk) != 0.0 : m.triangle_shape == 1 && m.xp + m.tp > NEAR_HYPOTENUSE;
    if (along_sum) t.cx = 2, t.cy = -1, t.a = -1.0, t.b = t.x + t.y;
    else if (triangle_step ? a.dtnew(uk) != 0.0 : a.dxnew(uk) == 0.0) t.cx = -1, t.cy = 1;
    else t.cx = 1, t.cy = -1;
    return t;
}

// The nearest point of an earlier curve to the current point.
struct NearestPoint {
    int curve = 0, point = 0;
    double steps = 0.0;  // the larger of the two distances in steps
};

// The earlier curves of the line's phase with the same two sides (either
// way round: the side a probe reads first depends on the free coordinate,
// and a line can come back along a boundary stepping the other one; on an
// isopleth curve of the same free coordinate only in the same order, as
// the probe reads the sides along the same axis: the other order is the
// other boundary of a field between two of the phase, which may lie
// within a quarter of a step) that
// the current point has come back to, within SCALE steps of one of their
// points the line has not just left; each with its point nearest the
// current point, nearest first. With WINDOW (an isopleth) the point must
// lie on the curve as well. The first hit of a line is forgiven while
// oncemore is set. RETRACE: the line's own points are passed over by
// WINDOW alone (and the start a restarted half shares), and no hit is
// forgiven: a point written once is not written again.
std::vector<NearestPoint> earlier_curves_met(double scale, const PathWindow* window, bool retrace = false) {
    ISOPLETH_MAPPING& m = state();
    const auto left = [&](int i, int j) {
        return (retrace ? shared_start(i, j) : left_neighbour(i, j)) || (window != nullptr && window->holds(i, j));
    };
    const auto steps = [&](int i, int j) {
        const double sx = m.dx > 0.0 ? std::fabs(m.xpoint(u(i), u(j)) - m.xp) / m.dx : 0.0;
        const double st = m.dt > 0.0 ? std::fabs(m.tpoint(u(i), u(j)) - m.tp) / m.dt : 0.0;
        return std::max(sx, st);
    };
    // A curve opened for the next point carries the sides of the curve
    // before until its first point records its own.
    const int sides_read_on =
        m.jpointmax(u(m.icurve)) < 1 && m.icurve > 1 && m.line(u(m.icurve - 1)) == m.line(u(m.icurve)) ? m.icurve - 1 : m.icurve;
    std::vector<NearestPoint> met;
    for (int i = 1; i < m.icurve; ++i) {
        const bool crosswise = window == nullptr || m.x_stepped(u(i)) != m.x_stepped(u(sides_read_on));
        if (m.zph(u(i)) != m.iz || m.jpointmax(u(i)) <= 0 || !same_lists(i, m.icurve, crosswise)) continue;
        const int last = std::min(m.jpointmax(u(i)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        for (int j = 1; j <= last; ++j) {
            if (left(i, j)) continue;
            if (std::fabs(m.xpoint(u(i), u(j)) - m.xp) >= scale * m.dx || std::fabs(m.tpoint(u(i), u(j)) - m.tp) >= scale * m.dt)
                continue;
            if (window != nullptr && !lies_on(i, *window)) break;
            if (!retrace && is_true(m.oncemore)) {
                m.oncemore = KV_FALSE;
                continue;
            }
            NearestPoint near{i, j, steps(i, j)};
            for (int k = std::max(m.jpointmin(u(i)), 1); k <= last; ++k)
                if (!left(i, k) && steps(i, k) < near.steps) near = {i, k, steps(i, k)};
            met.push_back(near);
            break;
        }
    }
    std::stable_sort(met.begin(), met.end(), [](const NearestPoint& a, const NearestPoint& b) { return a.steps < b.steps; });
    return met;
}

// A section line within four steps of an earlier curve of its boundary
// goes on while it comes closer, then ends on that curve's nearest point:
// ended at once it left a gap of up to four steps between the two. The
// curve is one the line can be joined to along one boundary: the other
// boundary of a band of one phase, as near, is not (at 1000 K on Cr-Fe-Nb
// a line was closed across the LAVES_C14 band onto it).
bool closes_section_line() {
    ISOPLETH_MAPPING& m = state();
    NearestPoint near;
    bool found = false;
    for (const NearestPoint& n : earlier_curves_met(4.0, nullptr)) {
        if (!on_one_boundary(m.xpoint(u(n.curve), u(n.point)), m.tpoint(u(n.curve), u(n.point)))) continue;
        near = n;
        found = true;
        break;
    }
    if (!found) return false;
    if (near.steps > 1.0 && (m.closing_curve != m.icurve || near.steps < m.closing_gap)) {
        m.closing_curve = m.icurve;
        m.closing_gap = near.steps;
        return false;
    }
    m.closing_curve = 0;
    const auto c = u(m.icurve), j = u(m.jpoint);
    m.xpoint(c, j) = m.xpoint(u(near.curve), u(near.point));
    m.tpoint(c, j) = m.tpoint(u(near.curve), u(near.point));
    m.pointtype(c, j) = m.pointtype(u(near.curve), u(near.point));
    m.jpointmax(c) = m.jpoint;
    return true;
}

bool near_point(int j, double scale) {
    const ISOPLETH_MAPPING& m = state();
    const auto c = u(m.icurve);
    return std::fabs(m.xpoint(c, u(j)) - m.xp) < scale * m.dx && std::fabs(m.tpoint(c, u(j)) - m.tp) < scale * m.dt;
}

// An isopleth line closes at every pass, whatever the number of points of
// its curve: round a small group of fields its curves hold one or two
// points each (the node refinement adds the rest), and a test from the
// third point of a curve on never ran while the line went round again and
// again.
bool closes_isopleth() {
    ISOPLETH_MAPPING& m = state();
    const int j = m.jpoint;
    if (m.icurve >= 2) {
        // Back within a step of a point of its boundary, on that curve; or
        // back on a point it wrote itself (a group of fields smaller than a
        // step, which the line goes round within the window of the first).
        const PathWindow window = path_window(PATH_WINDOW);
        if (!earlier_curves_met(1.0, &window).empty()) return true;
        const PathWindow just_left = path_window(2.0 * SAME_POINT);
        const std::vector<NearestPoint> again = earlier_curves_met(SAME_POINT, &just_left, true);
        if (!again.empty()) {
            // A curve that holds nothing but the point written before is
            // not written again. A node beside that point is a point of its
            // own: it ends the chord from the curve before, which the node
            // refinement places, and emptied it left that chord out.
            const NearestPoint& n = again.front();
            const bool repeated = std::fabs(m.xpoint(u(n.curve), u(n.point)) - m.xp) < REPEATED_POINT &&
                                  std::fabs(m.tpoint(u(n.curve), u(n.point)) - m.tp) < REPEATED_POINT;
            if (j == 2 && repeated) m.jpointmax(u(m.icurve)) = 0;
            return true;
        }
    }
    if (j >= 5 && near_point(1, 1.0)) return true;
    return j >= 11 && near_point(j - 10, 1.0);
}

// Curve C holds the points of an earlier curve of its line and phase, one
// for one: the line has come round to a piece it drew (from a node of a
// tie-triangle's corner) and would go on cycling there.
bool repeats_earlier_curve(int c) {
    const ISOPLETH_MAPPING& m = state();
    if (c < 2 || c > ISOPLETH_MAPPING::MAX_CURVES) return false;
    const int n = m.jpointmax(u(c));
    if (n < 2 || m.jpointmin(u(c)) != 1 || n > ISOPLETH_MAPPING::MAX_CURVE_POINTS) return false;
    const auto same = [&](int i, int p, int q) {
        return std::fabs(m.xpoint(u(i), u(p)) - m.xpoint(u(c), u(q))) < REPEATED_POINT &&
               std::fabs(m.tpoint(u(i), u(p)) - m.tpoint(u(c), u(q))) < REPEATED_POINT;
    };
    for (int i = c - 1; i >= 1 && m.line(u(i)) == m.line(u(c)); --i) {
        if (m.zph(u(i)) != m.zph(u(c)) || m.jpointmin(u(i)) != 1 || m.jpointmax(u(i)) != n) continue;
        bool forward = true, backward = true;
        for (int p = 1; p <= n && (forward || backward); ++p) {
            forward = forward && same(i, p, p);
            backward = backward && same(i, p, n + 1 - p);
        }
        if (forward || backward) return true;
    }
    return false;
}

bool closes_triangle() {
    ISOPLETH_MAPPING& m = state();
    const int j = m.jpoint;
    const auto c = u(m.icurve);
    const int ic = m.icurve;
    // Back on a point written on a curve of its boundary, at any pass: a
    // line bouncing between two nodes writes one-point curves, which the
    // tests below (from the fourth point of a curve, or a curve of two
    // points or more) never see.
    if (ic >= 2) {
        const PathWindow just_left = path_window(2.0 * SAME_POINT);
        if (!earlier_curves_met(SAME_POINT, &just_left, true).empty()) {
            if (j == 2) m.jpointmax(c) = 0;
            return true;
        }
    }
    // A repeated curve goes, and with it the node the line went on from.
    if (repeats_earlier_curve(ic)) {
        drop_curve();
        return true;
    }
    if (ic >= 3 && m.line(c - 1) == m.line(c) && m.jpointmax(c) <= 1 && repeats_earlier_curve(ic - 1)) {
        drop_curve();
        drop_curve();
        return true;
    }
    if (j > 3 && m.icurve >= 2 && closes_section_line()) return true;
    if (j > 10 && near_point(1, 1.0)) return true;
    if (j >= 3 && std::fabs(m.xpoint(c, u(j - 1)) - m.xpoint(c, u(j - 2))) < REPEATED_POINT &&
        std::fabs(m.tpoint(c, u(j - 1)) - m.tpoint(c, u(j - 2))) < REPEATED_POINT)
        return true;
    // Zigzag: many short curves of the same line just before this one.
    if (m.icurve > ZIGZAG_CURVES) {
        int nonzero = 0, zero = 0;
        for (int i = m.icurve - 1; i >= m.icurve - ZIGZAG_CURVES; --i) {
            if (m.line(u(i)) != m.line(c)) continue;
            int count = 0;
            const int last = std::min(m.jpointmax(u(i)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
            for (int p = std::max(m.jpointmin(u(i)), 1); p <= last; ++p) {
                const int type = m.pointtype(u(i), u(p));
                if (type > 0 && type < 70) ++count;
            }
            if (count > 2) break;
            if (count == 0) ++zero;
            else ++nonzero;
            if (nonzero > 10 || nonzero + zero > 15) {
                drop_curve();
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- edges

bool edge_isopleth(double& xnew, double& ynew) {
    const ISOPLETH_MAPPING& m = state();
    const double s = 1.01 * m.sprobmin;
    if (m.triangle_shape == 1 && m.xp + m.tp > 1.0 - s) return true;
    const auto pull = [&](double step, double now, double& v) {
        if (step == 0.0) return false;
        if (v < s) {
            if (now <= s) return true;
            v = 0.0;
        }
        if (v > 1.0 - s) {
            if (now >= 1.0 - s) return true;
            v = 1.0;
        }
        return false;
    };
    if (pull(m.dxnew, m.xp, xnew) || pull(m.dtnew, m.tp, ynew)) return true;
    double a = 0.0, b = 0.0;
    if (!cut_line(a, b)) return false;
    const double room = a * m.xp + b - m.tp;
    return m.dxnew != 0.0 ? room < s : room < -a * s;
}

bool edge_triangle(double& xnew, double& ynew, double& target) {
    const ISOPLETH_MAPPING& m = state();
    const double s = m.sprobmin, near_third = 1.0 - 1.01 * s, sum = m.xp + m.tp;
    // 1.
    if (m.dxnew != 0.0 || m.dtnew != 0.0) {
        const double test = m.dxnew != 0.0 ? m.tp : m.xp;
        if (test < 1.01 * s || sum > near_third) return true;
    }
    // 2 to 4: towards the left or the bottom side the step stops at 5 s,
    // then jumps onto the side.
    const auto approach = [&](double now, double from, double& v) {
        if (from > 5.05 * s) v = std::max(5.0 * s, v);
        else if (now > 4.95 * s) v = 0.0;
        return now < 1.1 * s;
    };
    if (m.dxnew < 0.0 && approach(m.xp, m.xp, xnew)) return true;
    if (m.drnew < 0.0) {
        if (sum > 5.05 * s) target = std::max(5.0 * s, target);
        else if (m.xp > 4.95 * s && m.xp <= 5.05 * s) xnew = 0.0;
        if (m.xp < 1.1 * s) return true;
    }
    if (m.dtnew < 0.0 && approach(m.tp, m.tp, ynew)) return true;
    // 5.
    if (sum > near_third && (m.drnew > 0.0 || m.dxnew > 0.0 || m.dtnew > 0.0)) return true;
    // A sum stepped up across the third side is cut onto it (kept s
    // inside, as the starts are), so the line ends at the next step rather
    // than from a trial outside the triangle that cannot be solved.
    if (m.drnew > 0.0) target = std::min(target, 1.0 - s);
    return false;
}

// ---------------------------------------------------------------- starts

// Extrapolation of the free coordinate V from the curve's points.
double extrapolated(const PagedArray2<double, ISOPLETH_MAPPING::MAX_CURVES, ISOPLETH_MAPPING::MAX_CURVE_POINTS>& v,
                    double vnew, int j, double offset) {
    const auto c = u(state().icurve);
    if (j <= 1) return vnew;
    if (j == 2) return vnew + offset;
    if (j == 3) return 2.0 * vnew - v(c, u(j - 2)) + offset;
    return 3.0 * (vnew - v(c, u(j - 2))) + v(c, u(j - 3)) + offset;
}

Trial predict_isopleth(double xnew, double ynew) {
    const ISOPLETH_MAPPING& m = state();
    const int j = m.jpoint;
    const bool retried = m.attempts.retried;
    const double sign = sign_of_side();
    Trial t;
    if (m.triangle_shape == 1 && m.xp + m.tp > NEAR_HYPOTENUSE) {
        if (m.dtnew != 0.0) {
            t.x = m.xp - m.dtnew;
            t.y = m.tp + m.dtnew;
        } else {
            t.y = m.tp;
            t.x = m.xp + m.dxnew + m.tp > 1.0 - m.sprobmin ? 1.0 - m.tp - m.sprobmin : m.xp + m.dx;
        }
        t.cx = 2, t.cy = -1, t.a = -1.0, t.b = t.x + t.y;
    } else if (is_true(m.xfree)) {
        t.y = ynew;
        t.x = retried ? xnew : extrapolated(m.xpoint, xnew, j, 0.004 * sign);
        if (m.triangle_shape == 1 && t.x + t.y > 1.0 - 6.0 * m.sprobmin) t.x = 1.0 - 6.0 * m.sprobmin - t.y;
        t.cx = -1, t.cy = 1;
    } else {
        t.x = xnew;
        t.y = retried ? ynew : extrapolated(m.tpoint, ynew, j, 0.005 * sign);
        t.cx = 1, t.cy = -1;
    }
    return t;
}

// The start of an isopleth's point without the offset to the phase's side.
// The zero search's first bracket around the start is wider than a field
// narrow near its top: from the offset start both its ends can lie on the
// phase's side, and the search runs on across the field to a boundary far
// away (on Cu-Mg at 1052 K to x(Mg) 0.05 from beside the CU2MG field,
// 0.0046 wide).
Trial unshifted(Trial t) {
    const ISOPLETH_MAPPING& m = state();
    if (m.jpoint >= 2 && !m.attempts.retried) (is_true(m.xfree) ? t.x : t.y) -= (is_true(m.xfree) ? 0.004 : 0.005) * sign_of_side();
    return t;
}

Trial predict_triangle(double xnew, double ynew, double target) {
    const ISOPLETH_MAPPING& m = state();
    const int j = m.jpoint;
    const double s = m.sprobmin, sign = sign_of_side(), up = m.direction > 0.0 ? 1.0 : -1.0;
    Trial t;
    const auto clamp = [&](double& v, double other) {
        v = std::max(v, s);
        if (t.x + t.y > 1.0 - s) v = 1.0 - s - other;
    };
    if (m.drnew != 0.0) {
        const auto on_target = [&](double ye) {
            t.y = std::max(ye, s);
            t.x = target - t.y;
            if (t.x < s) t.x = s, t.y = target - s;
        };
        if (j >= 3) {
            on_target(extrapolated(m.tpoint, ynew, j, 0.004 * sign));
        } else if (j == 2) {
            // The step to the target: shorter where it was cut at the third side.
            const double step = m.drnew > 0.0 && target < m.xp + m.drnew + m.tp ? target - m.xp - m.tp : m.drnew;
            t.x = xnew + step / 2.0 - 0.004 * sign;
            t.y = ynew + step / 2.0 + 0.004 * sign;
            if (t.y < s) t.y = s, t.x = target - s;
            if (t.x < s) t.x = s, t.y = target - s;
        } else {
            on_target(ynew + 0.001 * up);
        }
        t.cx = 2, t.cy = -1, t.a = -1.0, t.b = t.x + t.y;
    } else if (is_true(m.xfree)) {
        t.y = ynew;
        t.x = j >= 2 ? extrapolated(m.xpoint, xnew, j, 0.004 * sign) : xnew + 0.001 * up;
        clamp(t.x, t.y);
        t.cx = -1, t.cy = 1;
    } else {
        t.x = xnew;
        t.y = j >= 2 ? extrapolated(m.tpoint, ynew, j, 0.005 * sign) : ynew + 0.001 * up;
        clamp(t.y, t.x);
        t.cx = 1, t.cy = -1;
    }
    return t;
}

// ---------------------------------------------------------------- compute

// The larger of the moves from the current point to (X, Y) in x and in y,
// in steps.
double steps_from_current(double x, double y) {
    const ISOPLETH_MAPPING& m = state();
    const auto steps = [](double d, double step) { return step > 0.0 ? std::fabs(d) / step : 0.0; };
    return std::max(steps(x - m.xp, m.dx), steps(y - m.tp, m.dt));
}

// The trial of a section's step to (XNEW, YNEW) or the sum TARGET along the
// line's last piece: the current point and the point of the line before it
// (on this curve or the ones of the line before), within a step or two. A
// curve's first two points have no points of their own to extrapolate
// from, and after a swap of the roles the plain trial lies off the
// boundary by its slope: a whole step off along a boundary parallel to the
// third side, where the other boundary of a band of the phase lies as near.
// False when the line has no such piece, or the piece runs along the held
// coordinate or the trial lies beyond the slope limit or outside.
bool along_the_line(double xnew, double ynew, double target, Trial& t) {
    const ISOPLETH_MAPPING& m = state();
    if (!(m.dx > 0.0) || !(m.dt > 0.0) || m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES) return false;
    const double least = PIECE_LEAST, most = SLOPE_LIMIT_TRIANGLE;
    double px = 0.0, py = 0.0;
    bool found = false;
    for (int c = m.icurve; c >= 1 && !found && m.line(u(c)) == m.line(u(m.icurve)); --c) {
        const int last = std::min(c == m.icurve ? m.jpoint - 1 : m.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        for (int j = last; j >= std::max(m.jpointmin(u(c)), 1) && !found; --j) {
            const double far = steps_from_current(m.xpoint(u(c), u(j)), m.tpoint(u(c), u(j)));
            if (far > most) return false;
            if (far <= least) continue;
            px = m.xpoint(u(c), u(j));
            py = m.tpoint(u(c), u(j));
            found = true;
        }
    }
    if (!found) return false;
    const double tx = m.xp - px, ty = m.tp - py, s = m.sprobmin;
    if (m.drnew != 0.0) {
        if (tx + ty == 0.0) return false;
        const double k = (target - m.xp - m.tp) / (tx + ty);
        t.x = m.xp + k * tx, t.y = m.tp + k * ty;
        t.cx = 2, t.cy = -1, t.a = -1.0, t.b = t.x + t.y;
    } else if (is_true(m.xfree)) {
        if (ty == 0.0) return false;
        t.x = m.xp + (ynew - m.tp) * tx / ty, t.y = ynew;
        t.cx = -1, t.cy = 1;
    } else {
        if (tx == 0.0) return false;
        t.x = xnew, t.y = m.tp + (xnew - m.xp) * ty / tx;
        t.cx = 1, t.cy = -1;
    }
    return t.x >= s && t.y >= s && t.x + t.y <= 1.0 - s && steps_from_current(t.x, t.y) <= most;
}

// The slope of a solved point against the step, and whether a reduced set
// is to be dropped for it.
double slope_of(const Result& r, bool triangle_step, bool& too_far) {
    const ISOPLETH_MAPPING& m = state();
    const double dxr = std::fabs(r.x - m.xp), dyr = std::fabs(r.y - m.tp);
    const auto ratio = [](double d, double step) { return step != 0.0 ? d / std::fabs(step) : 0.0; };
    too_far = false;
    if (!triangle_step) {
        double slope = 0.0;
        if (is_true(m.xfree) && m.xp >= 0.0) slope = ratio(dxr, m.step_scale * m.dtnew);
        else if (!is_true(m.xfree) && m.tp >= 0.0) slope = ratio(dyr, m.step_scale * m.dxnew);
        too_far = slope > SLOPE_LIMIT;
        return slope;
    }
    const bool swap = is_true(m.swap_dx_dt(u(m.icurve)));
    if (is_true(m.xfree)) {
        too_far = m.xp >= 0.0 && dxr > SLOPE_LIMIT_TRIANGLE * m.dt;
        return ratio(dxr, m.dt);
    }
    too_far = m.tp >= 0.0 && dyr > SLOPE_LIMIT_TRIANGLE * (swap ? m.dx : m.dr);
    if (swap) return ratio(dyr, m.dx);
    // Along a line of constant sum x moves as far as y, less or more the
    // step: a point that moved farther than the limit in either lies on
    // another boundary (one 3.4 steps away in x, 2.4 in y, was taken on
    // Cr-Fe-Nb and joined across a field).
    return std::fabs((r.x - m.xp) + (r.y - m.tp)) > 1e-10 ? ratio(std::max(dxr, dyr), m.dr) : 0.0;
}

// One constrained point with the line's phase at zero, on the reduced set
// while REDUCED (dropped, and the point computed again on the full set,
// when it fails or its slope is too large).
Result compute(const Trial& t, bool triangle_step, std::int32_t& ierr) {
    ISOPLETH_MAPPING& m = state();
    const std::string zero = zero_phase_name();
    for (;;) {
        const bool reduced = is_true(m.reduced_phases);
        ierr = 0;
        SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
        SET_ZERO_PH_FRACTION(1, m.iz, 0, m.direction, ierr);
        SET_XY_CLASS(t.cx, t.cy, t.a, t.b, ierr);
        XY_TO_QUANTITIES(t.x, t.y);
        if (reduced) NEWISOCLASS();
        else use_start_values(LATEST_POINT_VALUES);
        Result r;
        r.solved = mapper_calculation(reduced ? REDUCED_CONSTRAINED : FULL_CONSTRAINED, true);
        m.last_exit_code = calculation_conditions().S1STATUS;
        if (r.solved) r.present = present_phases(zero);
        double xcut = 0.0, ycut = 0.0;
        if (r.solved) r.solved = QUANTITIES_TO_XY(r.x, r.y, xcut, ycut);
        SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
        SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
        if (reduced) KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        ierr = 0;
        bool too_far = false;
        if (r.solved) r.slope = slope_of(r, triangle_step, too_far);
        if (reduced && (!r.solved || too_far)) {
            m.reduced_phases = KV_FALSE;
            continue;
        }
        return r;
    }
}

// The first point of a curve computed again on its reduced set.
void recompute_first_point(bool triangle_step, std::int32_t& ierr) {
    ISOPLETH_MAPPING& m = state();
    const auto c = u(m.icurve), j = u(m.jpoint);
    ierr = 0;
    SET_ZERO_PH_FRACTION(1, m.iz, 0, m.direction, ierr);
    if (triangle_step && m.drnew != 0.0) SET_XY_CLASS(2, -1, -1.0, m.xpoint(c, j) + m.tpoint(c, j), ierr);
    else if (is_true(m.xfree)) SET_XY_CLASS(-1, 1, 0.0, 0.0, ierr);
    else SET_XY_CLASS(1, -1, 0.0, 0.0, ierr);
    NEWISOCLASS();
    XY_TO_QUANTITIES(m.xpoint(c, j), m.tpoint(c, j));
    const bool solved = mapper_calculation(REDUCED_CONSTRAINED, true);
    double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
    const bool read = solved && QUANTITIES_TO_XY(x, y, xcut, ycut);
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    SET_XY_CLASS(1, 1, 0.0, 0.0, ierr);
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    ierr = 0;
    // On a section the point found again on the reduced set must lie where
    // the point was: along a constant sum it can come out on another
    // boundary of the phase (14 steps away at 1173 K on Cr-Fe-Nb), which the
    // line would then go on from.
    const bool moved = triangle_step && std::max(std::fabs(x - m.xpoint(c, j)) / m.dx, std::fabs(y - m.tpoint(c, j)) / m.dt) >
                                            SLOPE_LIMIT_TRIANGLE;
    if (read && !moved) {
        m.xpoint(c, j) = x;
        m.tpoint(c, j) = y;
    }
}

// An isopleth point R turns the line back on itself: it lies behind the
// current point in both coordinates, by the line's last step (a coordinate
// that the last step hardly moved counts as behind, but not both). Over the
// top of a field the free coordinate goes on while the stepped one turns;
// going back on both, the line has crossed the field onto another branch.
bool turns_back(const Result& r) {
    const ISOPLETH_MAPPING& m = state();
    if (!r.solved || is_true(UNDEFINED(m.xprev)) || is_true(UNDEFINED(m.tprev))) return false;
    const double vx = m.xp - m.xprev, vy = m.tp - m.tprev, wx = r.x - m.xp, wy = r.y - m.tp;
    const double ex = STILL_SHARE * m.dx, ey = STILL_SHARE * m.dt;
    const bool still_x = std::fabs(vx) <= ex, still_y = std::fabs(vy) <= ey;
    if (still_x && still_y) return false;
    const bool back_x = still_x || (vx * wx < 0.0 && std::fabs(wx) > ex);
    const bool back_y = still_y || (vy * wy < 0.0 && std::fabs(wy) > ey);
    return back_x && back_y;
}

// An isopleth point R moved its free coordinate by more than the least
// chord the boundary check reads, in steps of that coordinate.
bool moved_across(const Result& r) {
    const ISOPLETH_MAPPING& m = state();
    return is_true(m.xfree) ? std::fabs(r.x - m.xp) > BOUNDARY_CHECK_LEAST * m.dx
                            : std::fabs(r.y - m.tp) > BOUNDARY_CHECK_LEAST * m.dt;
}

// ---------------------------------------------------------------- attempts

void keep_candidate(int k, const Result& r) {
    ISOPLETH_MAPPING& m = state();
    NEXT_POINT_ATTEMPTS& a = m.attempts;
    const auto uk = u(k);
    a.phases(uk) = r.present;
    a.x(uk) = r.x;
    a.y(uk) = r.y;
    a.direction(uk) = m.direction;
    a.dxnew(uk) = m.dxnew;
    a.dtnew(uk) = m.dtnew;
    a.drnew(uk) = m.drnew;
    if (m.icurve >= 1) a.swap(uk) = m.swap_dx_dt(u(m.icurve));
}

void save_roles() {
    ISOPLETH_MAPPING& m = state();
    NEXT_POINT_ATTEMPTS& a = m.attempts;
    a.saved_direction = m.direction;
    a.saved_xfree = m.xfree;
    a.saved_dxnew = m.dxnew;
    a.saved_dtnew = m.dtnew;
    a.saved_drnew = m.drnew;
}

// The step of the stepped variable changes sign.
void reverse_step() {
    ISOPLETH_MAPPING& m = state();
    m.direction = -m.direction;
    m.dxnew = -m.dxnew;
    m.dtnew = -m.dtnew;
    m.drnew = -m.drnew;
}

// The roles saved at the swap, reversed.
void saved_roles_reversed() {
    ISOPLETH_MAPPING& m = state();
    const NEXT_POINT_ATTEMPTS& a = m.attempts;
    m.dxnew = -a.saved_dxnew;
    m.dtnew = -a.saved_dtnew;
    m.drnew = -a.saved_drnew;
    m.direction = -a.saved_direction;
    roles_x_free(is_true(a.saved_xfree));
}

bool all_failed(int n) {
    const NEXT_POINT_ATTEMPTS& a = state().attempts;
    for (int k = 1; k <= n; ++k)
        if (!is_true(a.fail(u(k)))) return false;
    return true;
}

Next attempt_isopleth(int k, const Result& r) {
    ISOPLETH_MAPPING& m = state();
    switch (k) {
        case 1: {
            // The first point of a curve opened for smaller steps swaps on
            // that curve; a curve with points is closed and the steps grow
            // back towards their whole size.
            const bool retry = m.jpoint == 1;
            // A later round of a step taken again does not grow the share:
            // the first round's swap did.
            if (!retry) {
                if (!open_next_curve(false)) return Next::TABLE_FULL;
                m.attempts.opened_curve = m.icurve;
                if (!m.attempts.retried) m.step_scale = std::min(1.0, 2.0 * m.step_scale);
            }
            save_roles();
            if (is_true(m.xfree)) {
                m.dxnew = m.direction > 0.0 ? -m.dx : m.dx;
                m.direction = m.dtnew > 0.0 ? 1.0 : -1.0;
                m.dtnew = 0.0;
                roles_x_free(false);
            } else {
                m.dtnew = m.direction > 0.0 ? -m.dt : m.dt;
                m.direction = m.dxnew > 0.0 ? 1.0 : -1.0;
                m.dxnew = 0.0;
                roles_x_free(true);
            }
            if (retry) {
                m.jpoint = 0;
                return Next::NEW_PASS;
            }
            // The swap of a step taken again was told the driver (and the
            // curve before labelled) in the first round.
            return m.attempts.retried ? Next::NEW_PASS : Next::RETURN_SWAPPED;
        }
        case 2:
            m.jpoint = 0;
            reverse_step();
            return Next::NEW_PASS;
        case 3:
            m.jpoint = 0;
            saved_roles_reversed();
            return Next::NEW_PASS;
        default: {
            m.jpoint = 0;
            // No attempt gave a point of the line: where the line turns
            // more tightly than its steps (over the top of a field) the
            // steps go on from the same point at half their size, in the
            // roles of attempt 1, before a candidate of a large slope is
            // taken or the line ends.
            // Back in the roles of the curve before the swap, the line goes
            // on along that curve: the curve opened for the swapped roles
            // took no point, and kept it would split one piece of the
            // boundary into two records at every halving. The share halves
            // from the one the swap grew it to, as it did when the step was
            // taken again on the new curve, and the step starts from the
            // current point as that curve's first point did.
            NEXT_POINT_ATTEMPTS& a = m.attempts;
            const bool back = a.opened_curve != 0 && a.opened_curve == m.icurve && m.icurve == m.icurvemax &&
                              m.icurve > 1 && m.jpointmax(u(m.icurve)) < 1 &&
                              m.line(u(m.icurve - 1)) == m.line(u(m.icurve));
            if (m.step_scale > SMALLEST_STEP_SCALE) {
                if (back) {
                    drop_curve();
                    m.jpoint = m.jpointmax(u(m.icurve));
                }
                m.step_scale /= 2.0;
                m.dxnew = a.saved_dxnew;
                m.dtnew = a.saved_dtnew;
                m.direction = a.saved_direction;
                roles_x_free(is_true(a.saved_xfree));
                a = NEXT_POINT_ATTEMPTS{};
                a.retried = back;
                return Next::NEW_PASS;
            }
            if (!r.solved && all_failed(4)) return Next::END;
            return Next::CHOOSE;
        }
    }
}

// Stepped variable of a triangular-section attempt.
enum class Stepped { X, Y, SUM };

void step_triangle(Stepped v, double step, double direction) {
    ISOPLETH_MAPPING& m = state();
    m.dxnew = v == Stepped::X ? step : 0.0;
    m.drnew = v == Stepped::SUM ? step : 0.0;
    m.dtnew = v == Stepped::Y ? step : 0.0;
    m.direction = direction;
    roles_x_free(v == Stepped::Y);
}

void set_swap(bool swap) {
    ISOPLETH_MAPPING& m = state();
    if (m.icurve >= 1) m.swap_dx_dt(u(m.icurve)) = to_logical(swap);
}

Next attempt_triangle(int k, const Result& r) {
    ISOPLETH_MAPPING& m = state();
    NEXT_POINT_ATTEMPTS& a = m.attempts;
    const bool swap = m.icurve >= 1 && is_true(m.swap_dx_dt(u(m.icurve)));
    const double dx = m.dx, dt = m.dt, dr = m.dr;
    if (k == 1) {
        if (!open_next_curve(true)) return Next::TABLE_FULL;
        save_roles();
        const bool x_was_free = is_true(m.xfree);
        if (!x_was_free) a.remembered_direction = m.direction;
        const double sum = m.xp + m.tp, d = m.direction;
        int s = 0;
        if (swap && sum > NEAR_HYPOTENUSE) {
            if (m.dxnew > 0.0) s = d < 0.0 ? 1 : 2;
            else if (m.dtnew > 0.0) s = d < 0.0 ? 5 : 6;
        } else if (!swap && m.xp < NEAR_LEFT_SIDE && m.drnew < 0.0) {
            s = d < 0.0 ? 3 : 4;
        }
        a.situation = s;
        switch (s) {
            case 1: step_triangle(Stepped::SUM, dr, -1.0), set_swap(false); break;
            case 2: step_triangle(Stepped::SUM, dr, 1.0), set_swap(false); break;
            case 3: step_triangle(Stepped::X, -dx, -1.0), set_swap(true); break;
            case 4: step_triangle(Stepped::X, -dx, 1.0), set_swap(true); break;
            case 5: step_triangle(Stepped::SUM, dr, 1.0), set_swap(false); break;
            case 6: step_triangle(Stepped::SUM, dr, -1.0), set_swap(false); break;
            default:
                if (x_was_free) {
                    const double magnitude = swap ? dx : dr, step = d > 0.0 ? -magnitude : magnitude;
                    step_triangle(swap ? Stepped::X : Stepped::SUM, step, m.dtnew > 0.0 ? 1.0 : -1.0);
                } else {
                    const double direction = m.dxnew > 0.0 || m.drnew > 0.0 ? 1.0 : -1.0;
                    step_triangle(Stepped::Y, d > 0.0 ? -dt : dt, direction);
                }
        }
        return Next::RETURN_SWAPPED;
    }
    if (k == 5) {
        m.jpoint = 0;
        if (!r.solved && all_failed(5)) return Next::END;
        return Next::CHOOSE;
    }
    m.jpoint = 0;
    struct Move {
        Stepped v;
        double step, direction;
    };
    // Attempts 2, 3 and 4 of the six situations.
    const Move moves[6][3] = {
        {{Stepped::Y, dt, 1.0}, {Stepped::Y, -dt, -1.0}, {Stepped::SUM, -dr, 1.0}},
        {{Stepped::Y, -dt, 1.0}, {Stepped::Y, dt, -1.0}, {Stepped::SUM, -dr, -1.0}},
        {{Stepped::Y, dt, -1.0}, {Stepped::Y, -dt, 1.0}, {Stepped::X, dx, 1.0}},
        {{Stepped::Y, -dt, -1.0}, {Stepped::Y, dt, 1.0}, {Stepped::X, dx, -1.0}},
        {{Stepped::SUM, -dr, -1.0}, {Stepped::Y, -dt, 1.0}, {Stepped::Y, dt, -1.0}},
        {{Stepped::SUM, -dr, 1.0}, {Stepped::Y, -dt, -1.0}, {Stepped::Y, dt, 1.0}},
    };
    if (a.situation >= 1 && a.situation <= 6) {
        const Move& mv = moves[a.situation - 1][k - 2];
        step_triangle(mv.v, mv.step, mv.direction);
        return Next::NEW_PASS;
    }
    if (k == 2) reverse_step();
    else if (k == 3) saved_roles_reversed();
    else if (!swap) step_triangle(Stepped::X, -dx, a.remembered_direction), set_swap(true);
    else step_triangle(Stepped::SUM, dr, a.remembered_direction), set_swap(false);
    return Next::NEW_PASS;
}

// Step 10: the accepted candidate, else the nearest rejected one, whose
// steps and direction then stand and whose point is the curve's first; 0
// when there is none (the curve is then dropped).
int choose(int attempts, bool triangle_step) {
    ISOPLETH_MAPPING& m = state();
    const NEXT_POINT_ATTEMPTS& a = m.attempts;
    for (int k = 1; k <= attempts; ++k)
        if (is_true(a.ok(u(k)))) {
            m.direction = a.direction(u(k));
            return k;
        }
    if (m.xp < 0.0) return 0;
    // An isopleth's candidate whose free coordinate moved more than twice
    // the slope limit allows lies on another boundary: taken, the line
    // would leap to it across the fields between.
    const auto on_the_line = [&](int k) {
        if (triangle_step) return true;
        const auto uk = u(k);
        const double step = m.step_scale * std::fabs(a.dxnew(uk) != 0.0 ? a.dxnew(uk) : a.dtnew(uk));
        const double moved = a.dxnew(uk) != 0.0 ? std::fabs(a.y(uk) - m.tp) : std::fabs(a.x(uk) - m.xp);
        return step > 0.0 && moved <= LARGEST_TAKEN_SLOPE * step;
    };
    double best = ABSENT_CANDIDATE;
    int chosen = 0;
    for (int k = 1; k <= attempts; ++k) {
        // On a section a candidate beyond the replot's gap lies on another
        // boundary or another piece of it: taken, it would put that piece
        // under the line's number (one 5.1 steps away was on Cr-Fe-Nb).
        const bool joined = !triangle_step || steps_from_current(a.x(u(k)), a.y(u(k))) <= SECTION_JOIN_STEPS;
        // And one on another boundary of the phase across a field is no
        // candidate either (at 50 steps on Al-Cu-Y one 2.9 steps away began
        // the line's next curve on another boundary): a section's chord is
        // probed across its middle, an isopleth's judged at its middle in
        // its own roles.
        const auto same_boundary = [&] {
            if (triangle_step) return on_one_boundary(a.x(u(k)), a.y(u(k)));
            ISOPLETH_MAPPING& ms = state();
            const double direction = ms.direction;
            ms.direction = a.direction(u(k));
            const ChordTest chord =
                chord_test(candidate_conditions(k, triangle_step), a.x(u(k)), a.y(u(k)), a.phases(u(k)), triangle_step);
            ms.direction = direction;
            // A chord its middle does not judge (along a line of three
            // phases, from a node, past one) is probed across its middle
            // beyond the leap it may take unchecked.
            if (!chord.judged)
                return steps_from_current(a.x(u(k)), a.y(u(k))) <= LEAP_CHECKED || on_one_boundary(a.x(u(k)), a.y(u(k)));
            return chord.chord != Chord::LEFT;
        };
        const double d = is_true(a.big(u(k))) && on_the_line(k) && joined && same_boundary()
                             ? std::pow(a.x(u(k)) - m.xp, 2) + std::pow(a.y(u(k)) - m.tp, 2)
                             : ABSENT_CANDIDATE;
        // Candidate 2 wins a tie with 1; the later ones must be nearer.
        if (k == 2 ? d <= best : d < best) best = d, chosen = k;
    }
    if (chosen == 0 || best >= ABSENT_CANDIDATE) return 0;
    const auto c = u(chosen);
    m.jpoint = 1;
    m.direction = a.direction(c);
    m.dxnew = a.dxnew(c);
    m.dtnew = a.dtnew(c);
    m.drnew = a.drnew(c);
    if (triangle_step) {
        set_swap(is_true(a.swap(c)) != (chosen == 5));
        roles_x_free(m.dtnew != 0.0);
    } else {
        roles_x_free(m.dxnew == 0.0);
    }
    return chosen;
}

// ---------------------------------------------------------------- the step

void next_point(bool triangle_step, int mode, std::int32_t& status, float& X, float& Y, std::int32_t& ierr) {
    ISOPLETH_MAPPING& m = state();
    NEXT_POINT_ATTEMPTS& a = m.attempts;
    const int attempts = triangle_step ? 5 : 4;
    const double limit = triangle_step ? SLOPE_LIMIT_TRIANGLE : SLOPE_LIMIT;
    status = 0;
    m.icurve = m.icurvemax;
    if (mode != 2) a = NEXT_POINT_ATTEMPTS{};
    const auto end = [&](bool at_edge = false) {
        drop_empty_curve();
        line_end(status, ierr, triangle_step, at_edge);
        drop_copied_curves();
    };
    const auto table_end = [&] {
        drop_empty_curve();
        status = NEXT_LINE_ENDED;
        SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
        ierr = 0;
    };
    if (m.icurve < 1 || m.icurve > ISOPLETH_MAPPING::MAX_CURVES || is_true(m.tables_full)) return table_end();
    if (triangle_step && !is_true(m.grid_line) && ++m.next_point_calls > section_call_limit()) {
        if (m.next_point_calls == section_call_limit() + 1) report_limit("next-point calls of the section", section_call_limit());
        return end();
    }
    // The current point, which the phase sets of a new point move on.
    const double was_x = m.xp, was_y = m.tp;
    for (;;) {
        // 1, 2.
        if (++m.icount > line_pass_limit()) {
            report_limit("passes of the line", line_pass_limit());
            return end();
        }
        if (m.jpoint >= ISOPLETH_MAPPING::MAX_CURVE_POINTS) {
            report_full_table("400 points");
            return table_end();
        }
        ++m.jpoint;
        const int j = m.jpoint;
        auto c = u(m.icurve);
        if (j == 1) {
            m.reduced_phases = KV_FALSE;
        } else if (j == 2) {
            m.reduced_phases = to_logical(m.icurve > 1 && m.line(c) == m.line(c - 1));
            if (m.icurve > 1) restore_point_before_last();
        } else {
            m.reduced_phases = KV_TRUE;
        }
        // 3, 4.
        const double scale = step_scale(triangle_step);
        double xnew = m.xp + scale * m.dxnew, ynew = m.tp + scale * m.dtnew;
        double target = m.triangle_shape == 1 ? m.xp + m.drnew + m.tp : 0.0;
        const bool edge = triangle_step ? edge_triangle(xnew, ynew, target) : edge_isopleth(xnew, ynew);
        if (edge) {
            if (j == 1) drop_curve();
            return end(true);
        }
        // 6.
        if (triangle_step ? closes_triangle() : closes_isopleth()) {
            // A line whose start lies on a curve of its boundary traces
            // nothing: its curve is emptied (not written; the slot keeps
            // the later steps, labels and refinements off the curves
            // before) and it has no other half.
            if (!triangle_step && j == 2 && first_curve_of_line() == m.icurve && m.jpointmax(c) <= 1) {
                m.jpointmax(c) = 0;
                status = NEXT_LINE_ENDED;
                SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
                ierr = 0;
                return;
            }
            return end();
        }
        // 7, 8.
        Trial trial = triangle_step ? predict_triangle(xnew, ynew, target) : predict_isopleth(xnew, ynew);
        Result r;
        bool have_point = false;
        int halvings = 0;
        bool restarted = false;
        // A section's step in force (a halved step replaces it), and whether
        // its trial along the line's last piece was tried.
        double step_x = xnew, step_y = ynew, step_target = target;
        bool along_tried = false;
        while (!have_point) {
            r = compute(trial, triangle_step, ierr);
            // A section's point of a curve's first two points that fails,
            // lies beyond the slope limit or off the chord's boundary is
            // computed again from the trial along the line's last piece, and
            // taken from there when it keeps to the boundary; else all stays
            // as the first calculation left it.
            int boundary_read = -1;  // the chord's probe of R: -1 unread, 0 off, 1 on
            Trial along;
            if (triangle_step && !along_tried && m.jpoint <= 2 && along_the_line(step_x, step_y, step_target, along)) {
                if (r.solved && r.slope <= limit) boundary_read = on_one_boundary(r.x, r.y) ? 1 : 0;
                if (boundary_read != 1) {
                    along_tried = true;
                    const TracerSnapshot before;
                    const Result again = compute(along, triangle_step, ierr);
                    if (again.solved && again.slope <= limit && on_one_boundary(again.x, again.y)) {
                        r = again;
                        trial = along;
                        boundary_read = 1;
                    } else {
                        before.restore();
                    }
                }
            }
            // An isopleth's point found on another boundary far off (beyond
            // any slope a candidate is taken at) is computed again from the
            // prediction itself, and taken from there within the slope limit.
            if (!triangle_step && !restarted && m.jpoint >= 2 && r.solved && r.slope > LARGEST_TAKEN_SLOPE) {
                restarted = true;
                const CalculationStart start = CalculationStart::kept();
                const int exit_code = m.last_exit_code;
                const Result again = compute(unshifted(trial), triangle_step, ierr);
                if (again.solved && again.slope <= limit) {
                    r = again;
                } else {
                    start.restore();
                    m.last_exit_code = exit_code;
                }
            }
            // A point behind the line is not one of its candidates.
            if (!triangle_step && turns_back(r)) r.solved = false;
            // Nor is a point of a chord that leaves its boundary for another
            // one of the phase across the field between. A section's chord
            // is probed across its middle, its step halved first. An
            // isopleth's is judged by the boundary's point at its middle, at
            // every length of chord: one that leaves its boundary, or that
            // the boundary bends away from by more than the grid tolerates,
            // is taken again at half the step (for this point alone), down
            // to the smallest share. There a chord is taken unless its middle
            // has no point of the line: it crosses no field wider than
            // itself, and a narrower one lies within the grid's reach.
            if (triangle_step && r.solved && r.slope <= limit &&
                (boundary_read >= 0 ? boundary_read == 0 : !on_one_boundary(r.x, r.y))) {
                if (halvings < SECTION_HALVINGS) {
                    const double share = std::ldexp(1.0, -++halvings);
                    double hx = m.xp + share * m.dxnew, hy = m.tp + share * m.dtnew;
                    double ht = m.xp + share * m.drnew + m.tp;
                    if (!edge_triangle(hx, hy, ht)) {
                        trial = predict_triangle(hx, hy, ht);
                        step_x = hx, step_y = hy, step_target = ht;
                        along_tried = false;
                        continue;
                    }
                }
                r.solved = false;
            }
            if (!triangle_step && r.solved && r.slope <= limit) {
                const ChordTest chord = chord_test(trial, r.x, r.y, r.present, triangle_step, true);
                const double share = scale * std::ldexp(1.0, -halvings);
                if (chord.chord != Chord::KEPT && share > SMALLEST_STEP_SCALE) {
                    double hx = m.xp + 0.5 * share * m.dxnew, hy = m.tp + 0.5 * share * m.dtnew;
                    if (!edge_isopleth(hx, hy)) {
                        ++halvings;
                        trial = predict_isopleth(hx, hy);
                        continue;
                    }
                }
                if (chord.chord == Chord::LEFT && chord.unsolved) r.solved = false;
                // A chord its middle does not judge is probed across its
                // middle beyond the leap it may take unchecked.
                if (!chord.judged && steps_from_current(r.x, r.y) > LEAP_CHECKED && !on_one_boundary(r.x, r.y))
                    r.solved = false;
            }
            // 9.
            int k = 1;
            while (k <= attempts && is_true(a.done(u(k)))) ++k;
            if (k > attempts) {
                drop_curve();
                return end();
            }
            a.done(u(k)) = KV_TRUE;
            Next next = Next::CHOOSE;
            // Attempt 4 of an isopleth (the old roles reversed, the phase on
            // the other side) finds the other branch of a turn one step back.
            // Its chord runs along that branch, so its middle lies on it; it
            // is the boundary over the top between the two that the chord
            // leaves out. Where the chord crosses the field between the
            // branches, it jumps over the field's top below it: above the
            // smallest step the steps are halved first, so that the line
            // follows its branch up to a top narrower than a step.
            const bool over_a_turn = !triangle_step && k == 4 && r.solved && r.slope <= limit &&
                                     m.step_scale > SMALLEST_STEP_SCALE && moved_across(r) && !on_one_boundary(r.x, r.y);
            if (r.solved && r.slope <= limit && !over_a_turn) {
                a.ok(u(k)) = KV_TRUE;
                keep_candidate(k, r);
            } else {
                if (triangle_step && (m.dxnew > 0.0 || m.drnew < 0.0)) a.remembered_direction = m.direction;
                if (r.solved) {
                    a.big(u(k)) = KV_TRUE;
                    keep_candidate(k, r);
                } else {
                    a.fail(u(k)) = KV_TRUE;
                }
                next = triangle_step ? attempt_triangle(k, r) : attempt_isopleth(k, r);
            }
            if (next == Next::TABLE_FULL) return table_end();
            if (next == Next::RETURN_SWAPPED) {
                status = NEXT_ROLES_SWAPPED;
                return;
            }
            if (next == Next::END) {
                drop_curve();
                return end();
            }
            if (next == Next::NEW_PASS) break;
            // 10.
            const int chosen = choose(attempts, triangle_step);
            if (chosen == 0) {
                drop_curve();
                return end();
            }
            c = u(m.icurve);
            const double px = a.x(u(chosen)), py = a.y(u(chosen));
            m.xpoint(c, u(m.jpoint)) = px;
            m.tpoint(c, u(m.jpoint)) = py;
            if (triangle_step) m.pointtype(c, u(m.jpoint)) = step_code();
            // 11.
            if (m.jpoint >= 2) {
                std::int32_t phases = 0;
                NEWISOPHASES1(phases);
                if (phases == POINT_IS_NODE) {
                    a = NEXT_POINT_ATTEMPTS{};
                    shift_start_values();
                    m.xprev = was_x;
                    m.tprev = was_y;
                    X = static_cast<float>(m.xp);
                    Y = static_cast<float>(m.tp);
                    status = NEXT_POINT_IS_NODE;
                    return;
                }
                if (phases == POINT_NEEDS_FULL_SET) {
                    a = NEXT_POINT_ATTEMPTS{};
                    trial.x = px;
                    trial.y = py;
                    restarted = true;
                    continue;
                }
            }
            have_point = true;
        }
        if (!have_point) continue;
        c = u(m.icurve);
        // 12.
        if (m.jpoint == 1) {
            if (m.icurve > 1) record_restart_candidates(m.icurve - 1);
            SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
            NEWISOPHASES2();
            shift_start_values();
            reset_amount_trackers(false);
            recompute_first_point(triangle_step, ierr);
        }
        // 13.
        m.jpointmax(c) = m.jpoint;
        m.xprev = was_x;
        m.tprev = was_y;
        m.xp = m.xpoint(c, u(m.jpoint));
        m.tp = m.tpoint(c, u(m.jpoint));
        status = NEXT_POINT_STORED;
        X = static_cast<float>(m.xp);
        Y = static_cast<float>(m.tp);
        return;
    }
}

}  // namespace

bool same_lists(int a, int b, bool crosswise) {
    const ISOPLETH_MAPPING& m = state();
    const auto equal = [&](const auto& p, int np, int ia, const auto& q, int nq, int ib) {
        if (np != nq) return false;
        for (int k = 1; k <= std::min(np, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++k)
            if (p(u(ia), u(k)) != q(u(ib), u(k))) return false;
        return true;
    };
    const int ha = m.jhimax(u(a)), la = m.jlomax(u(a)), hb = m.jhimax(u(b)), lb = m.jlomax(u(b));
    if (equal(m.iphhi, ha, a, m.iphhi, hb, b) && equal(m.iphlo, la, a, m.iphlo, lb, b)) return true;
    return crosswise && equal(m.iphhi, ha, a, m.iphlo, lb, b) && equal(m.iphlo, la, a, m.iphhi, hb, b);
}

double bending_tolerance() { return BENDING_SHARE * std::min(1.0 / grid_divisions(), state().dx); }

NodePath path_through_node(int phase, double ax, double ay, double nx, double ny, double bx, double by) {
    const CalculationSnapshot kept;
    ISOPLETH_MAPPING& m = state();
    const int exit_code = m.last_exit_code;
    const BoundarySide in = side_of_chord(phase, ax, ay, nx, ny);
    const BoundarySide out = side_of_chord(phase, nx, ny, bx, by);
    kept.restore();
    m.last_exit_code = exit_code;
    const auto one_side = [](BoundarySide s) { return s == BoundarySide::LEFT || s == BoundarySide::RIGHT; };
    if (in == BoundarySide::NEITHER_OR_BOTH) return one_side(out) ? NodePath::ON_SECOND_END : NodePath::ACROSS;
    if (out == BoundarySide::NEITHER_OR_BOTH) return one_side(in) ? NodePath::ON_FIRST_END : NodePath::ACROSS;
    return in == BoundarySide::UNTOLD || out == BoundarySide::UNTOLD || in == out ? NodePath::ALONG : NodePath::ACROSS;
}

int mapping_steps() {
    const ISOPLETH_MAPPING& m = state();
    double steps = m.triangle_shape == 1 ? std::trunc(GETNUM("NUMBER_OF_STEPS")) : NO_OF_GROUP_STEPS();
    if (!(steps >= 1.0) || steps > 1e6) steps = m.dx > 0.0 ? std::round(1.0 / m.dx) : 0.0;
    return steps >= 1.0 && steps <= 1e6 ? static_cast<int>(steps) : 1;
}

namespace {

int scaled_limit(int limit) {
    const int steps = mapping_steps();
    return steps > 50 ? static_cast<int>(std::ceil(static_cast<double>(limit) * steps / 50.0)) : limit;
}

}  // namespace

bool on_a_drawn_line(SectionPoint2 p, const DrawnCurve& start, const std::vector<DrawnCurve>& drawn, double dx, double dt) {
    if (!(dx > 0.0) || !(dt > 0.0)) return false;
    const auto steps = [&](SectionPoint2 q) { return SectionPoint2{q.x / dx, q.y / dt}; };
    const SectionPoint2 at = steps(p);
    for (const DrawnCurve& d : drawn) {
        if (d.line == start.line || d.phase != start.phase) continue;
        const bool sides = (d.high == start.high && d.low == start.low) || (d.high == start.low && d.low == start.high);
        const double within = sides ? ON_CURVE : SAME_POINT;
        // The curve's own pieces: a start beyond its end goes on from it. The
        // replot's join to the curve before is left out: it cuts the corner
        // of the node between the two (on Al-Cu-Mg at 650 K and 20 steps a
        // start 0.2 steps beside one drew the corner the join left out).
        const std::size_t first = d.joined ? 1 : 0;
        for (std::size_t j = first; j + 1 < d.points.size(); ++j)
            if (beside_piece(at, steps(d.points[j]), steps(d.points[j + 1]), j == first, j + 2 == d.points.size(), within))
                return true;
    }
    return false;
}

bool start_on_a_drawn_line() {
    const ISOPLETH_MAPPING& m = state();
    const int c = m.icurve;
    if (c < 2 || c > ISOPLETH_MAPPING::MAX_CURVES) return false;
    const std::vector<DrawnCurve> drawn = drawn_curves();
    const auto start = std::find_if(drawn.rbegin(), drawn.rend(), [&](const DrawnCurve& d) { return d.line == m.line(u(c)); });
    return start != drawn.rend() && on_a_drawn_line({m.xp, m.tp}, *start, drawn, m.dx, m.dt);
}

void drop_copied_records(int first) {
    ISOPLETH_MAPPING& m = state();
    for (int c = std::max(first, 2); c <= m.icurvemax && m.icurvemax <= ISOPLETH_MAPPING::MAX_CURVES;) {
        if (!copies_a_record(c)) {
            ++c;
            continue;
        }
        const auto a = u(c), b = a + 1;
        const bool continued = c < m.icurvemax && m.line(b) == m.line(a) && m.zph(b) == m.zph(a) &&
                               m.jpointmax(a) == 1 && m.jpointmin(a) <= 1 && m.jpointmin(b) == 1 &&
                               m.jpointmax(b) >= 1 && m.jpointmax(b) < ISOPLETH_MAPPING::MAX_CURVE_POINTS;
        if (continued) {
            for (int p = m.jpointmax(b); p >= 1; --p) {
                m.xpoint(b, u(p + 1)) = m.xpoint(b, u(p));
                m.tpoint(b, u(p + 1)) = m.tpoint(b, u(p));
                m.pointtype(b, u(p + 1)) = m.pointtype(b, u(p));
            }
            m.xpoint(b, 1) = m.xpoint(a, 1);
            m.tpoint(b, 1) = m.tpoint(a, 1);
            m.pointtype(b, 1) = m.pointtype(a, 1);
            ++m.jpointmax(b);
        }
        remove_curve(c);
    }
}

int line_pass_limit() { return scaled_limit(MAX_LINE_PASSES); }
int section_call_limit() { return scaled_limit(MAX_TRIANGLE_CALLS); }

void NEWISONEXTPOINT(int /*I1*/, int /*I2*/, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IERR) {
    next_point(false, MODE, STATUS, X, Y, IERR);
}

void NEWISONEXTPOINT3(int /*I1*/, int /*I2*/, int MODE, std::int32_t& STATUS, float& X, float& Y, std::int32_t& IERR) {
    next_point(true, MODE, STATUS, X, Y, IERR);
}

}  // namespace kv
