/*
 * Adds vertical sticks below the top of traced boundary curves, at the x where another phase's
 * share of the mass falls to about zero. vertical_sticks summarises the curves, joins neighbours
 * of one zero-fraction phase into groups and hands each group to group_sticks. That function
 * probes equilibria along a horizontal line just below the group's top, collects the shares in a
 * GroupTable, narrows in on each phase's least share and appends a stick there. NEWISOSTICKS5 and
 * NEWISOSTICKS6 run the same path, the latter with stricter tests and one fixed column per active
 * phase. The equilibrium state is shared, so results are read directly after each calculation.
 */
#include "mapping/isopleth/vertical_stick_variants.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

/// Curve records (and so groups), probed rows and columns a step holds.
constexpr int WORK = 500;
// A share below this counts as zero when a stick is looked for.
constexpr double TOLMASS = 0.0005;
// Refinement has converged once both new probe positions lie closer than this to the current
// minimum; v6 also uses it to match a neighbour's x.
constexpr double TOLX = 1.0e-5;
constexpr double FLAG_TOLERANCE = 0.01;
// Rounds allowed for a whole group, not for each phase.
constexpr int REFINEMENTS = 20;
// Distance in x of the two v6 probes that confirm a minimum.
constexpr double CONFIRM = 0.001;

// Without a positive results unit the message is dropped.
void listing(const std::string& text) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, text);
}

// The phases of an equilibrium with their shares of the mass.
struct Present {
    std::int32_t n = 0;
    std::vector<std::int32_t> phase = std::vector<std::int32_t>(ACTIVE_SYSTEM::MAX_PHASES, 0);
    std::vector<double> share = std::vector<double>(ACTIVE_SYSTEM::MAX_PHASES, 0.0);
};

// A new row NROW + 1 (or row 1 when FIRST) of NCOL columns, zeroed; false
// when it does not fit.
bool open_row(bool first, std::int32_t& nrow, double* table, int ld1, int ld2, double* xrow, double x) {
    // The full width ld1 of the row is zeroed, not just the columns in use. A phase that gets its
    // column later therefore reads 0 in all earlier rows.
    const int row = first ? 1 : nrow + 1;
    if (row > ld2 || ld1 < 1) return false;
    nrow = row;
    std::fill(table + static_cast<std::ptrdiff_t>(row - 1) * ld1, table + static_cast<std::ptrdiff_t>(row) * ld1, 0.0);
    xrow[row - 1] = x;
    return true;
}

// Row and column count from 1, and the columns of one row lie next to each other.
double& cell(double* table, int ld1, int col, int row) { return table[(row - 1) * ld1 + (col - 1)]; }

struct Point {
    double x = 0.0, y = 0.0;
};

// The extreme points of one curve and its shape flags. The starting y of -1 and 2 lie outside the
// diagram and stay only when the curve has no points.
struct CurveRecord {
    Point top{0.0, -1.0}, bottom{0.0, 2.0};
    bool few = true, horizontal = false, vertical = false;
};

// A run of consecutive curves with the same zero-fraction phase zph; rep is the number of the
// curve that stands for it.
struct Group {
    int rep = 0, zph = 0;
};

// The probes of one group: its mass table and per row whether the group's
// phase is present.
class GroupTable {
public:
    // act selects STORE_MASSES_ACT, where column k is active phase k; otherwise STORE_MASSES adds
    // a column when a phase first turns up.
    GroupTable(bool act, int iz) : act_(act), iz_(iz) {}

    // Probes (X, Y), starting a new table when FIRST; false when the group
    // is to be given up (one results-listing line when the table is full).
    bool probe(bool first, double x, double y) {
        std::int32_t found = 0;
        const MassTableStore r =
            (act_ ? STORE_MASSES_ACT : STORE_MASSES)(first ? 1 : 0, iz_, x, y, found, nrow_, ncol_, table_.data(), WORK,
                                                     WORK, xrow_.data(), phases_.data(), 0);
        if (r == MASS_TABLE_FULL) listing(" ***Vertical sticks: the mass table of a group is full, the group is given up");
        if (r != MASS_ROW_STORED) return false;
        // A new table sets nrow_ to 1, so this also discards the flags of the previous one.
        inside_.resize(u(nrow_));
        inside_[u(nrow_ - 1)] = found == 1;
        return true;
    }
    bool inside(int row) const { return inside_[u(row - 1)]; }
    bool last_inside() const { return inside(nrow_); }
    int rows() const { return nrow_; }
    int columns() const { return ncol_; }
    int phase(int col) const { return phases_[u(col - 1)]; }
    double x(int row) const { return xrow_[u(row - 1)]; }
    double share(int col, int row) { return cell(table_.data(), WORK, col, row); }

    // The least share of column COL where the group's phase is present.
    struct Least {
        // Larger than any share, so it survives only when no probed row contains the group's
        // phase; row then stays 0.
        double value = 1.0e6, x = 0.0;
        int row = 0;
    };
    Least least(int col) {
        Least l;
        for (int r = 1; r <= nrow_; ++r)
            if (inside(r) && share(col, r) < l.value) l.value = share(col, r), l.row = r, l.x = x(r);
        return l;
    }
    // The column is 0 at every row where the group's phase is present.
    bool never_with_group_phase(int col) {
        // The test is for exactly 0, the value a row is filled with, not for a share below
        // TOLMASS.
        for (int r = 1; r <= nrow_; ++r)
            if (inside(r) && share(col, r) != 0.0) return false;
        return true;
    }

private:
    bool act_;
    int iz_;
    std::int32_t nrow_ = 0, ncol_ = 0;
    std::vector<double> table_ = std::vector<double>(u(WORK) * u(WORK), 0.0);
    std::vector<double> xrow_ = std::vector<double>(WORK, 0.0);
    std::vector<std::int32_t> phases_ = std::vector<std::int32_t>(WORK, 0);
    std::vector<bool> inside_;
};

int first_point(int c) { return std::max(1, isopleth_mapping().jpointmin(u(c))); }
int last_point(int c) { return std::min(isopleth_mapping().jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); }

std::vector<CurveRecord> curve_records(int curves) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    // Indexed by curve number from 1; entry 0 is unused.
    std::vector<CurveRecord> out(u(curves) + 1);
    for (int c = 1; c <= curves; ++c) {
        CurveRecord& r = out[u(c)];
        bool first = true;
        for (int j = first_point(c); j <= last_point(c); ++j) {
            const Point p{m.xpoint(u(c), u(j)), m.tpoint(u(c), u(j))};
            if (first) r.top = r.bottom = p, first = false;
            else if (p.y > r.top.y) r.top = p;
            else if (p.y < r.bottom.y) r.bottom = p;
        }
        // True for fewer than three points: points 1 to 2 give a difference of 1, points 1 to 3
        // give 2.
        r.few = m.jpointmax(u(c)) - m.jpointmin(u(c)) < 2;
        r.horizontal = !first && std::abs(r.top.y - r.bottom.y) < FLAG_TOLERANCE;
        // Only the x of the highest and lowest points are compared, so a curve that bulges in
        // between can still count as vertical.
        r.vertical = !first && std::abs(r.top.x - r.bottom.x) < FLAG_TOLERANCE;
    }
    return out;
}

std::vector<Group> groups(const std::vector<CurveRecord>& rec, int curves) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    std::vector<Group> out;
    for (int c = 1; c <= curves; ++c) {
        // Only neighbours in the curve list are joined, so one phase can form several groups when
        // other curves lie between.
        if (c == 1 || m.zph(u(c)) != m.zph(u(c - 1))) {
            out.push_back({c, m.zph(u(c))});
        } else if (rec[u(c)].top.y > rec[u(out.back().rep)].top.y && !rec[u(c)].few) {
            out.back().rep = c;
        }
    }
    return out;
}

enum class Outcome { NEXT_GROUP, STOP };

// Steps 4.1 to 4.10 for group G; STOP when the curve table is full.
Outcome group_sticks(bool v6, const std::vector<CurveRecord>& rec, int curves, const Group& g, std::int32_t& added) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int iz = m.iz = g.zph;
    const CurveRecord& r = rec[u(g.rep)];
    const Point top = r.top;
    double delx = 0.01;
    if (r.horizontal || r.vertical || r.few || top.y >= 0.99) return Outcome::NEXT_GROUP;
    if (v6 && (top.x < 0.005 || top.x > 0.995)) return Outcome::NEXT_GROUP;
    // With no neighbour found, yneigh stays 0 and the stick runs down to the bottom edge; xneigh =
    // -1 marks that case for the v6 test further down.
    double yneigh = 0.0, xneigh = -1.0;
    bool neighbour = false;
    for (int c = 1; c <= curves; ++c) {
        if (m.zph(u(c)) == iz || (v6 && !rec[u(c)].vertical)) continue;
        for (int j = first_point(c); j <= last_point(c); ++j) {
            const double x = m.xpoint(u(c), u(j)), y = m.tpoint(u(c), u(j));
            // Of the other phases' points within 0.01 of the top in x, the highest is where the
            // stick will end.
            if (std::abs(x - top.x) < delx && (!neighbour || y > yneigh)) yneigh = y, xneigh = x, neighbour = true;
        }
    }
    if (top.y < yneigh) return Outcome::NEXT_GROUP;
    // The probing line must lie clear of the top yet above the neighbour. With top.y = 0.500 and
    // yneigh = 0.494 the gap of 0.006 gives 0.003, so a point between 0.494 and 0.497 can still
    // serve.
    const double toltnew = top.y - yneigh < 0.01 ? 0.5 * (top.y - yneigh) : 0.01;
    double xs = 0.0, ys = 0.0, best = 0.0;
    bool start = false;
    // The start is the point closest in y to the top, beyond toltnew, on the representative or on
    // a curve listed next to it with the same phase.
    for (int c = std::max(1, g.rep - 1); c <= std::min(curves, g.rep + 1); ++c) {
        if (m.zph(u(c)) != iz) continue;
        for (int j = first_point(c); j <= last_point(c); ++j) {
            const double y = m.tpoint(u(c), u(j)), d = std::abs(top.y - y);
            if (y > yneigh && d > toltnew && (!start || d < best)) best = d, xs = m.xpoint(u(c), u(j)), ys = y, start = true;
        }
    }
    if (!start) return Outcome::NEXT_GROUP;
    GroupTable t(v6, iz);
    if (!t.probe(true, xs - delx, ys)) return Outcome::NEXT_GROUP;
    bool left = t.last_inside();
    if (!t.probe(false, xs, ys) || !t.probe(false, xs + delx, ys)) return Outcome::NEXT_GROUP;
    bool right = t.last_inside();
    // The phase region may be narrower than the step, so delx is halved and a new table begun
    // until one side holds the phase. From 0.01 v6 tries 0.005 and 0.0025 and gives up at 0.00125;
    // the other variant goes down to about 0.000078.
    while (!left && !right) {
        delx *= 0.5;
        if (delx < (v6 ? 0.002 : 4.0e-5)) return Outcome::NEXT_GROUP;
        if (!t.probe(true, xs - delx, ys)) return Outcome::NEXT_GROUP;
        left = t.last_inside();
        if (!t.probe(false, xs + delx, ys)) return Outcome::NEXT_GROUP;
        right = t.last_inside();
    }
    // The sign of delx is the walking direction: left only when the phase is found on the left
    // alone.
    if (left && !right) delx = -delx;
    // xs + delx is already in the table, so the first new probe is at xs + 2 * delx. The walk ends
    // with the first row lacking the phase or with the edge of the diagram.
    for (double x = xs + delx;;) {
        x = std::clamp(x + delx, 0.0, 1.0);
        if (!t.probe(false, x, ys)) return Outcome::NEXT_GROUP;
        if (!t.last_inside() || x == 0.0 || x == 1.0) break;
    }
    // v6 has a column for every active phase, and those absent wherever the group's phase occurs
    // would look like minima of 0. The list is fixed here, before refinement adds rows.
    std::vector<bool> aside(u(t.columns()) + 1, false);
    if (v6)
        for (int col = 1; col <= t.columns(); ++col) aside[u(col)] = t.never_with_group_phase(col);
    const int steps = NO_OF_GROUP_STEPS();
    const double window = steps > 0 ? 1.0 / steps : m.dx;
    int refinements = 0;
    // The column count is read again on each pass, since a refinement probe can add a phase; the
    // size test on aside covers such columns.
    for (int col = 1; col <= t.columns(); ++col) {
        if (t.phase(col) == iz || (col < static_cast<int>(aside.size()) && aside[u(col)])) continue;
        GroupTable::Least l = t.least(col);
        // The first variant stops as soon as a share falls below TOLMASS; v6 goes on until the
        // position has settled as well.
        for (bool converged = false; l.value >= TOLMASS || (v6 && !converged);) {
            if (++refinements > REFINEMENTS) return Outcome::NEXT_GROUP;
            const double xthis = l.x;
            double below = 0.0, above = 0.0;
            bool has_below = false, has_above = false;
            // Rows are in probing order, not sorted by x, so the nearest probed x on each side of
            // the minimum has to be searched for.
            for (int row = 1; row <= t.rows(); ++row) {
                if (row == l.row) continue;
                const double x = t.x(row);
                if (x < xthis && (!has_below || xthis - x < xthis - below)) below = x, has_below = true;
                if (x > xthis && (!has_above || x - xthis < above - xthis)) above = x, has_above = true;
            }
            // Without a probe on one side, the point half-way to the edge of the diagram is used.
            // With neighbours 0.01 away the distance halves each round, so it falls below TOLX in
            // the tenth round at about 0.0000098.
            const double x1 = has_below ? 0.5 * (xthis + below) : 0.5 * xthis;
            const double x2 = has_above ? 0.5 * (xthis + above) : 0.5 * (xthis + 1.0);
            if (std::abs(x1 - xthis) < TOLX && std::abs(x2 - xthis) < TOLX) {
                if (!v6) break;
                converged = true;
            }
            if (x1 >= 0.0 && x1 <= 1.0 && !t.probe(false, x1, ys)) return Outcome::NEXT_GROUP;
            if (x2 >= 0.0 && x2 <= 1.0 && !t.probe(false, x2, ys)) return Outcome::NEXT_GROUP;
            l = t.least(col);
        }
        if (l.value > TOLMASS) continue;
        const double xmin = l.x;
        // v6 accepts a minimum near the top of the curve, on the neighbour's x if there is one,
        // and far enough from the sides for both confirming probes to stay within 0 to 1.
        if (v6) {
            if (std::abs(xmin - top.x) > window) continue;
            if (xneigh != -1.0 && std::abs(xmin - xneigh) > TOLX) continue;
            if (xmin < 0.001 || xmin > 0.999) continue;
            bool confirmed = true;
            // On both sides the group's phase must be present and this phase must have a real
            // share again. That separates an isolated zero from the border of a range where the
            // phase is simply absent.
            for (const double x : {xmin - CONFIRM, xmin + CONFIRM}) {
                if (!t.probe(false, x, ys)) return Outcome::NEXT_GROUP;
                if (!t.last_inside() || t.share(col, t.rows()) < TOLMASS) {
                    confirmed = false;
                    break;
                }
            }
            if (!confirmed) continue;
        }
        // The stick runs from the height of the top down to yneigh. Sticks appended earlier are
        // kept when this one does not fit.
        if (!append_stick(t.phase(col), xmin, top.y, xmin, yneigh)) return Outcome::STOP;
        added = 1;
    }
    return Outcome::NEXT_GROUP;
}

void vertical_sticks(bool v6, std::int32_t& added) {
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    added = 0;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int held = std::clamp(m.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES);
    if (held > WORK) listing(" ***Vertical sticks: more than 500 curves, the curves beyond are not looked at");
    // The count is fixed before the loop, so sticks appended on the way are not examined as
    // curves.
    const int curves = std::min(held, WORK);
    const std::vector<CurveRecord> rec = curve_records(curves);
    m.icurve = curves;
    for (const Group& g : groups(rec, curves))
        if (group_sticks(v6, rec, curves, g, added) == Outcome::STOP) break;
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
}

}  // namespace

bool CHECK_PHASES(double X, double Y, std::int32_t& N, std::int32_t* PHASES, double* FRACTIONS, int LD, int SPARE) {
    (void)SPARE;
    N = 0;
    Present all;
    std::int32_t active = 0;
    // Solves the point and gives shares by active phase number; the loop below picks out those of
    // the phases present, in the order the equilibrium lists them.
    if (!CHECK_PHASES_ACT(X, Y, active, all.phase.data(), all.share.data(), ACTIVE_SYSTEM::MAX_PHASES)) return false;
    const int n = EQUIL_NO_OF_PHASES();
    if (n > LD) return false;
    for (int k = 1; k <= n; ++k) {
        const int p = PHASE_PRESENT_AT_EQUILIBRIUM(k);
        PHASES[k - 1] = p;
        // A phase number outside the active range is still listed, with share 0.
        FRACTIONS[k - 1] = p >= 1 && p <= active ? all.share[u(p - 1)] : 0.0;
    }
    N = n;
    return true;
}

MassTableStore STORE_MASSES(int FIRST, int PHASE, double X, double Y, std::int32_t& FOUND, std::int32_t& NROW,
                            std::int32_t& NCOL, double* TABLE, int LD1, int LD2, double* XROW, std::int32_t* PHASES,
                            int SPARE) {
    (void)SPARE;
    FOUND = 0;
    if (FIRST == 0 && NROW >= LD2) return MASS_TABLE_FULL;
    Present p;
    if (!CHECK_PHASES(X, Y, p.n, p.phase.data(), p.share.data(), ACTIVE_SYSTEM::MAX_PHASES)) return MASS_POINT_FAILED;
    const int columns = FIRST != 0 ? 0 : NCOL;
    // New columns are counted before the row is opened, so a table that cannot hold them keeps its
    // row and column counts.
    int added = 0;
    for (int k = 1; k <= p.n; ++k)
        if (std::find(PHASES, PHASES + columns, p.phase[u(k - 1)]) == PHASES + columns) ++added;
    if (columns + added > LD1) return MASS_TABLE_FULL;
    if (!open_row(FIRST != 0, NROW, TABLE, LD1, LD2, XROW, X)) return MASS_TABLE_FULL;
    NCOL = columns;
    for (int k = 1; k <= p.n; ++k) {
        const int phase = p.phase[u(k - 1)];
        if (phase == PHASE) FOUND = 1;
        // A known phase goes into its old column, a new one behind the last. With columns for
        // phases 3 and 5, a point holding 5 and 8 gets the row 0, share of 5, share of 8.
        int col = static_cast<int>(std::find(PHASES, PHASES + NCOL, phase) - PHASES) + 1;
        if (col > NCOL) PHASES[(col = ++NCOL) - 1] = phase;
        cell(TABLE, LD1, col, NROW) = p.share[u(k - 1)];
    }
    return MASS_ROW_STORED;
}

MassTableStore STORE_MASSES_ACT(int FIRST, int PHASE, double X, double Y, std::int32_t& FOUND, std::int32_t& NROW,
                                std::int32_t& NCOL, double* TABLE, int LD1, int LD2, double* XROW,
                                std::int32_t* PHASES, int SPARE) {
    (void)SPARE;
    FOUND = 0;
    if (FIRST == 0 && NROW >= LD2) return MASS_TABLE_FULL;
    Present p;
    if (!CHECK_PHASES_ACT(X, Y, p.n, p.phase.data(), p.share.data(), ACTIVE_SYSTEM::MAX_PHASES)) return MASS_POINT_FAILED;
    if (p.n > LD1) return MASS_TABLE_FULL;
    if (!open_row(FIRST != 0, NROW, TABLE, LD1, LD2, XROW, X)) return MASS_TABLE_FULL;
    NCOL = p.n;
    for (int k = 1; k <= p.n; ++k) {
        // Each row writes the same numbering, so column and active phase number are
        // interchangeable here.
        PHASES[k - 1] = k;
        cell(TABLE, LD1, k, NROW) = p.share[u(k - 1)];
    }
    // Read from the equilibrium CHECK_PHASES_ACT has just solved; another calculation in between
    // would change the answer.
    FOUND = PHASE_STABLE(PHASE) == 1 ? 1 : 0;
    return MASS_ROW_STORED;
}

void NEWISOSTICKS5(int I1, std::int32_t& ADDED) {
    (void)I1;
    vertical_sticks(false, ADDED);
}

void NEWISOSTICKS6(int I1, std::int32_t& ADDED) {
    (void)I1;
    vertical_sticks(true, ADDED);
}

}  // namespace kv
