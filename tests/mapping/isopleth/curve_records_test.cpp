// The curve records of the mapper: the first point of an isopleth line and
// of a triangular-section line (direction by the edge the entry lies on,
// entries already traced, full tables), the restart of a triangular line,
// the phase sets of a new point against the current curve (continue, node,
// straight segment, the full phase set), the restart candidates a curve
// leaves, and the reduced phase set of a point. The real points lie on the
// Pb-Sn liquidus of x(Sn) = 0.2 (LIQUID alone above, with FCC_A1 below);
// where only the records matter, the calculation is left unstarted, so that
// the probe gives up without computing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/point_phases.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;
/// The liquidus of x(Sn) = 0.2 on the isopleth 400 to 650 K (560.007 K).
constexpr double X_LIQUIDUS = 0.2, Y_LIQUIDUS = 0.640028;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

class CurveRecords : public IsoplethTest {
protected:
    ISOPLETH_MAPPING& m = isopleth_mapping();

    /// No calculation runs: every probe gives up at once.
    static void unstarted() { command_state().INITIALISED_FLAG = KV_FALSE; }

    /// Curve C of line L with zero-fraction phase IZ and the points P.
    void curve(int c, int l, int iz, const std::vector<std::pair<double, double>>& p) {
        m.icurve = c;
        m.icurvemax = std::max(m.icurvemax, c);
        m.kline = std::max(m.kline, l);
        m.line(u(c)) = l;
        m.zph(u(c)) = iz;
        m.iz = iz;
        m.jpointmin(u(c)) = 1;
        m.jpointmax(u(c)) = static_cast<int>(p.size());
        m.jpoint = static_cast<int>(p.size());
        for (std::size_t k = 0; k < p.size(); ++k) {
            m.xpoint(u(c), k + 1) = p[k].first;
            m.tpoint(u(c), k + 1) = p[k].second;
        }
    }
    /// The sets of curve C.
    void sets(int c, const std::vector<int>& hi, const std::vector<int>& lo) {
        m.jhimax(u(c)) = static_cast<int>(hi.size());
        m.jlomax(u(c)) = static_cast<int>(lo.size());
        for (std::size_t k = 0; k < hi.size(); ++k) m.iphhi(u(c), k + 1) = hi[k];
        for (std::size_t k = 0; k < lo.size(); ++k) m.iphlo(u(c), k + 1) = lo[k];
    }
    std::vector<int> hi(int c) const {
        std::vector<int> v;
        for (int k = 1; k <= m.jhimax(u(c)); ++k) v.push_back(m.iphhi(u(c), u(k)));
        return v;
    }
    std::vector<int> lo(int c) const {
        std::vector<int> v;
        for (int k = 1; k <= m.jlomax(u(c)); ++k) v.push_back(m.iphlo(u(c), u(k)));
        return v;
    }
    /// Edge entry I with the zero-fraction phase IZ and its points.
    void entry(int i, int iz, const std::vector<std::pair<double, double>>& p) {
        m.istmax = std::max(m.istmax, i);
        m.izst(u(i)) = iz;
        for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.yst(u(i), u(k)) = VOID_EDGE_POINT;
        for (std::size_t k = 0; k < p.size(); ++k) {
            m.xst(u(i), k + 1) = p[k].first;
            m.yst(u(i), k + 1) = p[k].second;
        }
    }
    /// The first point of entry I, point K.
    int first_point(int i, int k = 1) {
        std::int32_t status = -1, iz = -1;
        float x = 0.0f, y = 0.0f;
        NEWISOFIRSTPOINT(i, k, 1, status, x, y, iz);
        if (status == LINE_STARTED) {
            EXPECT_EQ(x, static_cast<float>(m.xst(u(i), u(k))));
            EXPECT_EQ(y, static_cast<float>(m.yst(u(i), u(k))));
            EXPECT_EQ(iz, m.izst(u(i)));
        }
        return status;
    }
    int first_point3(int i, int k = 1) {
        std::int32_t status = -1, iz = -1;
        float x = 0.0f, y = 0.0f;
        NEWISOFIRSTPOINT3(i, k, 1, true, 0.1, status, x, y, iz);
        return status;
    }
    int phases1() {
        std::int32_t status = -1;
        NEWISOPHASES1(status);
        return status;
    }
};

TEST_F(CurveRecords, TheDirectionOfAnIsoplethLine) {
    pbsn_isopleth();
    unstarted();
    struct Case {
        const char* name;
        double x, t;
        double dxnew, dtnew;
        bool xfree;
    };
    const double dx = m.dx, dt = m.dt;
    const Case cases[] = {
        {"bottom edge", 0.5, 0.005, 0.0, dt, true},
        {"top edge", 0.5, 0.995, 0.0, -dt, true},
        {"left edge", 0.005, 0.5, dx, 0.0, false},
        {"right edge", 0.995, 0.5, -dx, 0.0, false},
        {"inside after a line stepped in x", 0.5, 0.5, -dx, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry(2, FCC_A1, {{c.x, c.t}});
        const int before = m.icurvemax;
        ASSERT_EQ(first_point(2), LINE_STARTED);
        EXPECT_EQ(m.icurvemax, before + 1);
        EXPECT_EQ(m.icurve, m.icurvemax);
        EXPECT_EQ(m.line(u(m.icurve)), m.kline);
        EXPECT_EQ(m.zph(u(m.icurve)), FCC_A1);
        EXPECT_EQ(m.jpoint, 1);
        EXPECT_EQ(m.jpointmax(u(m.icurve)), 1);
        EXPECT_EQ(m.dxnew, c.dxnew);
        EXPECT_EQ(m.dtnew, c.dtnew);
        EXPECT_EQ(is_true(m.xfree), c.xfree);
        EXPECT_EQ(is_true(m.x_stepped(u(m.icurve))), !c.xfree);
        // The probe's calculations leave both axes given.
        EXPECT_EQ(calculation_conditions().TEMPERATURE_CLASS, 1);
        EXPECT_TRUE(is_true(m.line_start) && is_true(m.first_step) && is_true(m.oncemore));
    }
    // Inside after a line stepped in y: the steps stay and x is solved.
    m.dxnew = 0.0, m.dtnew = dt;
    entry(2, FCC_A1, {{0.4, 0.4}});
    ASSERT_EQ(first_point(2), LINE_STARTED);
    EXPECT_TRUE(is_true(m.xfree));
    EXPECT_EQ(m.dtnew, dt);
}

TEST_F(CurveRecords, TheDirectionFromTheEdgeOffset) {
    pbsn_isopleth();
    unstarted();
    struct Case {
        const char* name;
        double x, t;
        double dxnew, dtnew;
    };
    const double dx = m.dx, dt = m.dt, o = 0.1;  // near an edge: below 0.11; inside the offset: up to 0.0999
    const Case cases[] = {
        {"near the bottom, above the offset", 0.5, 0.105, 0.0, dt},
        {"near the bottom, within the offset", 0.5, 0.05, dx, 0.0},
        {"near the left, above the offset", 0.105, 0.5, dx, 0.0},
        {"near the left, within the offset", 0.05, 0.5, 0.0, dt},
        {"inside, y >= x", 0.4, 0.4, 0.0, -dt},
        {"inside, y < x", 0.6, 0.4, -dx, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry(2, FCC_A1, {{c.x, c.t}});
        std::int32_t status = -1, iz = -1;
        float x = 0.0f, y = 0.0f;
        NEWISOFIRSTPOINT2(2, 1, 1, true, o, status, x, y, iz);
        ASSERT_EQ(status, LINE_STARTED);
        EXPECT_EQ(m.dxnew, c.dxnew);
        EXPECT_EQ(m.dtnew, c.dtnew);
        EXPECT_EQ(is_true(m.xfree), c.dtnew != 0.0);
    }
    // Side clear: the y step of the last line decides.
    entry(2, FCC_A1, {{0.3, 0.3}});
    std::int32_t status = -1, iz = -1;
    float x = 0.0f, y = 0.0f;
    NEWISOFIRSTPOINT2(2, 1, 1, false, o, status, x, y, iz);
    ASSERT_EQ(status, LINE_STARTED);
    EXPECT_FALSE(is_true(m.xfree)) << "the last line stepped in x";
    // Every point of a curve of the same phase is compared: a point close to
    // the first point of a traced curve starts nothing.
    const int c = m.icurve;
    m.xpoint(u(c), 2) = 0.7, m.tpoint(u(c), 2) = 0.7;
    m.jpointmax(u(c)) = 2;
    entry(3, FCC_A1, {{0.3 + 0.5 * m.dx, 0.3}});
    NEWISOFIRSTPOINT2(3, 1, 1, false, o, status, x, y, iz);
    EXPECT_EQ(status, LINE_NOT_STARTED);
}

TEST_F(CurveRecords, EntriesThatStartNoLine) {
    pbsn_isopleth();
    unstarted();
    curve(1, 1, FCC_A1, {{0.3, 0.2}, {0.5, 0.3}});
    const double dx = m.dx, dt = m.dt;
    struct Case {
        const char* name;
        int iz;
        double x, t;
        int status;
    };
    const Case cases[] = {
        {"within 0.9 step of the last point", FCC_A1, 0.5 + 0.85 * dx, 0.3 - 0.85 * dt, LINE_NOT_STARTED},
        {"farther in x", FCC_A1, 0.5 + 0.95 * dx, 0.3, LINE_STARTED},
        {"near an earlier point only", FCC_A1, 0.3, 0.2, LINE_STARTED},
        {"near the last point of another phase", BCT_A5, 0.5, 0.3, LINE_STARTED},
        {"a void slot", FCC_A1, 0.7, VOID_EDGE_POINT, LINE_NOT_STARTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.icurvemax = m.icurve = m.kline = 1;
        entry(2, c.iz, {{c.x, c.t}});
        EXPECT_EQ(first_point(2), c.status);
        EXPECT_EQ(m.icurvemax, c.status == LINE_STARTED ? 2 : 1);
        EXPECT_EQ(m.icurve, m.icurvemax);
    }
    // An entry beyond the table, or a slot beyond its points.
    m.icurvemax = m.icurve = m.kline = 1;
    EXPECT_EQ(first_point(3), LINE_NOT_STARTED);
    EXPECT_EQ(first_point(2, ISOPLETH_MAPPING::EDGE_ENTRY_POINTS + 1), LINE_NOT_STARTED);
    // A direct start takes a near point.
    entry(2, FCC_A1, {{0.5, 0.3}});
    m.direct_start = KV_TRUE;
    EXPECT_EQ(first_point(2), LINE_STARTED);
    EXPECT_FALSE(is_true(m.direct_start));
}

TEST_F(CurveRecords, AFullTableStartsNoLineAndSaysSoOnce) {
    pbsn_isopleth();
    unstarted();
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "750 lines" : "750 curves");
        m.tables_full_reported = KV_FALSE;
        m.icurvemax = m.icurve = lines ? 10 : ISOPLETH_MAPPING::MAX_CURVES;
        m.kline = lines ? ISOPLETH_MAPPING::MAX_LINES : 10;
        entry(1, FCC_A1, {{0.5, 0.005}, {0.6, 0.005}});
        captured([&] {
            EXPECT_EQ(first_point(1, 1), LINE_NOT_STARTED);
            EXPECT_EQ(first_point(1, 2), LINE_NOT_STARTED);
        });
        EXPECT_EQ(results_, std::string(" ***Mapping table full: ") + (lines ? "750 lines" : "750 curves") +
                                ", the line ends\n");
        EXPECT_EQ(m.icurvemax, lines ? 10 : ISOPLETH_MAPPING::MAX_CURVES);
        EXPECT_EQ(m.kline, lines ? ISOPLETH_MAPPING::MAX_LINES : 10);
    }
}

TEST_F(CurveRecords, AFirstPointRecordsTheSetsOfTheProbe) {
    pbsn_isopleth();
    entry(2, FCC_A1, {{X_LIQUIDUS, Y_LIQUIDUS}});
    ASSERT_EQ(first_point(2), LINE_STARTED);
    EXPECT_FALSE(is_true(m.xfree));
    const int c = m.icurve;
    EXPECT_EQ(hi(c), std::vector<int>{LIQUID});
    EXPECT_EQ(lo(c), (std::vector<int>{LIQUID, FCC_A1}));
    EXPECT_FALSE(is_true(m.izhi(u(c))));
    EXPECT_TRUE(is_true(m.izlo(u(c))));
    EXPECT_EQ(m.direction, 1.0);
    EXPECT_TRUE(is_true(m.phase_on_line(LIQUID)) && is_true(m.phase_on_line(FCC_A1)));
    EXPECT_FALSE(is_true(m.phase_on_line(BCT_A5)));
    // The amount trackers start at the probe's masses.
    EXPECT_EQ(m.hi_amount_max(1), m.newmass(1));
    EXPECT_EQ(m.hi_amount_min(1), m.newmass(1));
    EXPECT_EQ(m.lo_amount_min(2), m.mass(2));
    EXPECT_EQ(m.lo_amount_min_point(2), 1);
}

// The side of the line's phase at a first point is read afresh, whatever
// the line before left: with the other side expected the probe used to
// reject its first tries and widen its offset (past a narrow field's
// other branch), here it takes its first pair of sides.
TEST_F(CurveRecords, AFirstPointReadsTheSideOfItsPhaseAfresh) {
    for (const double before : {-1.0, 0.0, 1.0}) {
        SCOPED_TRACE(before);
        pbsn_isopleth();
        entry(2, FCC_A1, {{X_LIQUIDUS, Y_LIQUIDUS}});
        m.direction = before;
        m.calculation_count(UNCONSTRAINED) = 0;
        ASSERT_EQ(first_point(2), LINE_STARTED);
        EXPECT_EQ(m.calculation_count(UNCONSTRAINED), 3);
        EXPECT_EQ(m.direction, 1.0);
        EXPECT_TRUE(is_true(m.izlo(u(m.icurve))));
        EXPECT_FALSE(is_true(m.izhi(u(m.icurve))));
    }
}

TEST_F(CurveRecords, TheDirectionOfATriangularSectionLine) {
    pbsnbi_section(1);
    unstarted();
    const double dx = m.dx, dt = m.dt, dr = m.dr;
    struct Case {
        const char* name;
        double x, t;
        double dxnew, dtnew, drnew;
        bool xfree, swap;
        int type;
    };
    const Case cases[] = {
        {"bottom edge", 0.5, 0.05, 0.0, dt, 0.0, true, true, 30},
        {"left edge", 0.05, 0.5, dx, 0.0, 0.0, false, true, 10},
        {"hypotenuse", 0.5, 0.41, 0.0, 0.0, -dr, false, false, 60},
        {"inside", 0.3, 0.3, -dx, 0.0, 0.0, false, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry(2, 1, {{c.x, c.t}});
        ASSERT_EQ(first_point3(2), LINE_STARTED);
        const auto k = u(m.icurve);
        EXPECT_EQ(m.dxnew, c.dxnew);
        EXPECT_EQ(m.dtnew, c.dtnew);
        EXPECT_EQ(m.drnew, c.drnew);
        EXPECT_EQ(is_true(m.xfree), c.xfree);
        EXPECT_EQ(is_true(m.swap_dx_dt(k)), c.swap);
        EXPECT_EQ(m.curvetype(k), c.type);
        EXPECT_EQ(m.line_start_type(u(m.kline)), c.type);
        EXPECT_EQ(m.curvekind(k), 1);
        EXPECT_EQ(m.line_direction(u(m.kline)), m.direction);
    }
    // Every point of a curve of the same phase is compared.
    curve(m.icurvemax + 1, m.kline + 1, 1, {{0.2, 0.2}, {0.3, 0.2}, {0.4, 0.2}});
    entry(2, 1, {{0.3, 0.21}});
    EXPECT_EQ(first_point3(2), LINE_NOT_STARTED);
}

TEST_F(CurveRecords, TheRestartOfATriangularSectionLine) {
    pbsnbi_section(1);
    unstarted();
    struct Case {
        int type;
        double x, t;  // the line's first point
        double dxnew, dtnew, drnew;
        bool xfree;
        int new_type;
    };
    const double dx = m.dx, dt = m.dt, dr = m.dr;
    const Case cases[] = {
        {10, 0.1, 0.4, -dx, 0.0, 0.0, false, 20}, {20, 0.5, 0.3, dx, 0.0, 0.0, false, 10},
        {20, 0.6, 0.395, 0.0, 0.0, dr, false, 50}, {30, 0.3, 0.1, 0.0, -dt, 0.0, true, 40},
        {40, 0.3, 0.5, 0.0, dt, 0.0, true, 30},   {50, 0.3, 0.3, 0.0, 0.0, -dr, false, 60},
        {60, 0.3, 0.6, 0.0, 0.0, dr, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.x) + "," + std::to_string(c.t));
        reset_isopleth_mapping();
        pbsnbi_section(1);
        unstarted();
        // The line's first curve runs away from the hypotenuse; a second curve follows.
        curve(1, 1, 1, {{c.x, c.t}, {c.x - 0.01, c.t - 0.01}});
        m.line_start_type(1) = c.type;
        m.curvetype(1) = 1;  // the phase sets' mark of a curve traced point by point
        m.line_direction(1) = -1.0;
        curve(2, 1, 1, {{c.x - 0.01, c.t - 0.01}, {c.x - 0.02, c.t - 0.02}});
        std::int32_t status = -1;
        float x = 0.0f, y = 0.0f;
        NEWISORESTARTPOINT3(status, 0.1, x, y);
        ASSERT_EQ(status, LINE_RESTARTED);
        EXPECT_EQ(x, static_cast<float>(c.x));
        EXPECT_EQ(y, static_cast<float>(c.t));
        EXPECT_EQ(m.icurve, 3);
        EXPECT_EQ(m.icurvemax, 3);
        EXPECT_EQ(m.kline, 2);
        EXPECT_EQ(m.line(3), 2);
        EXPECT_TRUE(is_true(m.restartline(2)) && is_true(m.restart));
        EXPECT_EQ(m.curvetype(3), c.new_type);
        EXPECT_EQ(m.line_start_type(2), c.new_type);
        EXPECT_EQ(m.xpoint(3, 1), c.x);
        EXPECT_EQ(m.tpoint(3, 1), c.t);
        EXPECT_EQ(m.jpoint, 1);
        EXPECT_EQ(m.jpointmax(3), 1);
        EXPECT_EQ(m.dxnew, c.dxnew);
        EXPECT_EQ(m.dtnew, c.dtnew);
        EXPECT_EQ(m.drnew, c.drnew);
        EXPECT_EQ(is_true(m.xfree), c.xfree);
    }
    // A first curve of no known type has no restart.
    curve(1, 1, 1, {{0.3, 0.3}});
    m.line_start_type(1) = 1;
    m.icurvemax = m.icurve = 1;
    std::int32_t status = -1;
    float x = 0.0f, y = 0.0f;
    NEWISORESTARTPOINT3(status, 0.1, x, y);
    EXPECT_EQ(status, NO_RESTART_RULE);
    EXPECT_EQ(m.icurvemax, 1);
}

TEST_F(CurveRecords, APointOfTheSameSetsContinuesTheCurve) {
    pbsn_isopleth();
    curve(1, 1, FCC_A1, {{0.2, 0.7}, {0.2, 0.67}, {X_LIQUIDUS, Y_LIQUIDUS}});
    sets(1, {LIQUID}, {LIQUID, FCC_A1});
    m.hi_amount_min(1) = m.hi_amount_max(1) = 0.5;
    m.lo_amount_min(2) = 0.2;
    m.lo_amount_max(2) = 0.3;
    EXPECT_EQ(phases1(), POINT_CONTINUES_CURVE);
    EXPECT_EQ(m.icurve, 1);
    EXPECT_EQ(m.jpointmax(1), 3);
    EXPECT_EQ(m.xp, X_LIQUIDUS);
    EXPECT_EQ(m.tp, Y_LIQUIDUS);
    // LIQUID holds the whole system above, 0.19 kg: a new least, the largest kept.
    EXPECT_EQ(m.hi_amount_min(1), m.newmass(1));
    EXPECT_EQ(m.hi_amount_min_point(1), 3);
    EXPECT_EQ(m.hi_amount_max(1), 0.5);
    // FCC_A1 below the liquidus: far less than 0.2 kg.
    EXPECT_EQ(m.lo_amount_min(2), m.mass(2));
    EXPECT_LT(m.mass(2), 0.01);
}

TEST_F(CurveRecords, OtherSetsMakeANode) {
    pbsn_isopleth();
    struct Case {
        const char* name;
        int points;
        std::vector<int> hi, lo;
        bool reduced;
        int status, icurve;
    };
    const Case cases[] = {
        {"the same phases in another order", 3, {LIQUID}, {FCC_A1, LIQUID}, false, POINT_IS_NODE, 2},
        {"a node at the first point", 1, {LIQUID}, {FCC_A1}, false, POINT_IS_NODE, 1},
        {"other sets on the reduced set", 3, {LIQUID}, {FCC_A1}, true, POINT_NEEDS_FULL_SET, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_isopleth_mapping();
        pbsn_isopleth();
        std::vector<std::pair<double, double>> points;
        for (int k = c.points - 1; k >= 0; --k) points.emplace_back(X_LIQUIDUS, Y_LIQUIDUS + 0.02 * k);
        curve(1, 1, FCC_A1, points);
        sets(1, c.hi, c.lo);
        // FCC_A1's amount on the curve fell to a twentieth of its largest at point 2.
        m.lo_amount_max(1) = 0.2;
        m.lo_amount_min(1) = 0.01;
        m.lo_amount_min_point(1) = 2;
        m.reduced_phases = to_logical(c.reduced);
        m.xfree = KV_FALSE;
        EXPECT_EQ(phases1(), c.status);
        EXPECT_FALSE(is_true(m.reduced_phases));
        EXPECT_EQ(m.icurve, c.icurve);
        EXPECT_EQ(m.icurvemax, c.icurve);
        if (c.status != POINT_IS_NODE) {
            EXPECT_EQ(hi(1), c.hi);
            continue;
        }
        const int k = c.icurve;
        EXPECT_EQ(hi(k), std::vector<int>{LIQUID});
        EXPECT_EQ(lo(k), (std::vector<int>{LIQUID, FCC_A1}));
        EXPECT_EQ(m.line(u(k)), 1);
        EXPECT_EQ(m.zph(u(k)), FCC_A1);
        EXPECT_EQ(m.jpoint, 1);
        EXPECT_EQ(m.jpointmax(u(k)), 1);
        EXPECT_EQ(m.xpoint(u(k), 1), X_LIQUIDUS);
        EXPECT_EQ(m.tpoint(u(k), 1), Y_LIQUIDUS);
        EXPECT_EQ(m.xp, X_LIQUIDUS);
        EXPECT_EQ(m.tp, Y_LIQUIDUS);
        EXPECT_EQ(m.direction, 1.0);
        EXPECT_EQ(m.hi_amount_max(1), 0.0);
        EXPECT_EQ(m.hi_amount_min(1), 1.0e15);
        if (k == 1) {
            EXPECT_EQ(m.nminpts, 0);
            continue;
        }
        EXPECT_TRUE(is_true(m.x_stepped(u(k))));
        // The curve that ends at the node leaves its vanishing phase.
        ASSERT_EQ(m.nminpts, 1);
        EXPECT_EQ(m.minicurve(1), 1);
        EXPECT_EQ(m.minphsno(1), FCC_A1);
        EXPECT_EQ(m.minphsno2(1), FCC_A1);
        EXPECT_EQ(m.minizline(1), FCC_A1);
        EXPECT_FALSE(is_true(m.lminhi(1)));
        EXPECT_FALSE(is_true(m.minjstart(1)) || is_true(m.minjend(1)));
        EXPECT_EQ(m.dminxpoint(1), X_LIQUIDUS);
        EXPECT_EQ(m.dmintpoint(1), Y_LIQUIDUS + 0.02);
    }
}

TEST_F(CurveRecords, AProbeThatGivesUpMakesNoNode) {
    pbsn_isopleth();
    unstarted();
    curve(1, 1, FCC_A1, {{0.2, 0.7}, {0.2, 0.68}, {0.2, 0.66}});
    sets(1, {LIQUID}, {LIQUID, FCC_A1});
    EXPECT_EQ(phases1(), POINT_CONTINUES_CURVE);
    EXPECT_EQ(m.icurvemax, 1);
    EXPECT_EQ(m.jpointmax(1), 3);
    EXPECT_EQ(lo(1), (std::vector<int>{LIQUID, FCC_A1}));
    m.reduced_phases = KV_TRUE;
    EXPECT_EQ(phases1(), POINT_NEEDS_FULL_SET);
    EXPECT_FALSE(is_true(m.reduced_phases));
}

TEST_F(CurveRecords, ANodeAtAFullCurveTableEndsTheLine) {
    pbsn_isopleth();
    const int last = ISOPLETH_MAPPING::MAX_CURVES;
    m.icurvemax = last;
    curve(last, 1, FCC_A1, {{0.2, 0.7}, {X_LIQUIDUS, Y_LIQUIDUS}});
    sets(last, {LIQUID}, {FCC_A1});
    int status = 0;
    captured([&] { status = phases1(); });
    EXPECT_EQ(status, POINT_CONTINUES_CURVE);
    EXPECT_TRUE(is_true(m.tables_full));
    EXPECT_EQ(m.icurvemax, last);
    EXPECT_EQ(m.jpointmax(u(last)), 2);
    EXPECT_EQ(results_, " ***Mapping table full: 750 curves, the line ends\n");
}

TEST_F(CurveRecords, AStraightSegmentInEqualSteps) {
    pbsn_isopleth();
    PUTNUM("APPLICATION_CODE", 20.0);
    struct Case {
        const char* name;
        int code;
        double x1, y1, x2, y2;        // the segment's ends as the step search found them
        double sx, sy, ex, ey;        // the laid-out start and end
        int points;
    };
    const Case cases[] = {
        // 0.25 long at dx 0.1: 2.5 steps, halves away from zero.
        {"inside, x increasing", 10, 0.25, 0.4, 0.1, 0.2, 0.1, 0.2, 0.25, 0.4, 4},
        {"inside, x + y decreasing", 60, 0.1, 0.2, 0.25, 0.4, 0.25, 0.4, 0.1, 0.2, 4},
        {"the end beyond the hypotenuse", 10, 0.5, 0.3, 0.8, 0.4, 0.5, 0.3, 0.65, 0.35, 3},
        {"both ends outside", 10, 0.8, 0.5, -0.1, 0.5, 0.0, 0.5, 0.5, 0.5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        curve(1, 1, FCC_A1, {{0.2, 0.7}, {X_LIQUIDUS, Y_LIQUIDUS}});
        sets(1, {LIQUID}, {LIQUID, FCC_A1});
        m.pointtype(1, 2) = c.code;
        m.dx = 0.1;
        m.straightline = KV_TRUE;
        m.straight_x1 = c.x1, m.straight_t1 = c.y1, m.straight_x2 = c.x2, m.straight_t2 = c.y2;
        ASSERT_EQ(phases1(), POINT_CONTINUES_CURVE);
        EXPECT_EQ(m.curvetype(1), 2);
        ASSERT_EQ(m.jpointmax(1), c.points);
        EXPECT_EQ(m.jpoint, c.points);
        for (int k = 1; k <= c.points; ++k) {
            const double f = static_cast<double>(k - 1) / (c.points - 1);
            EXPECT_NEAR(m.xpoint(1, u(k)), c.sx + f * (c.ex - c.sx), 1e-12) << k;
            EXPECT_NEAR(m.tpoint(1, u(k)), c.sy + f * (c.ey - c.sy), 1e-12) << k;
            EXPECT_EQ(m.pointtype(1, u(k)), c.code);
        }
        EXPECT_NEAR(m.xp, c.ex, 1e-12);
        EXPECT_NEAR(m.tp, c.ey, 1e-12);
    }
}

TEST_F(CurveRecords, TheReducedPhaseSetOfAPoint) {
    pbsn_isopleth();
    // Phase 2 with two composition sets: active LIQUID, FCC_A1 twice, BCT_A5.
    SET_INIT_PHASE_CLASS(FCC_A1, -1);
    INITIALISE_VUVUZODEDI();
    ASSERT_EQ(ACT_NO_OF_PHASES(), 4);
    ASSERT_EQ(active_system().MISC_COPY_NUMBER(3), 2);
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    for (int s = 1; s <= 8; ++s) m.start_values(u(s), LATEST_POINT_VALUES) = 10.0 * s;
    struct Case {
        const char* name;
        bool two_curves;
        std::vector<int> classes;   // of the initial phases afterwards
        std::vector<double> start;  // the reduced start vector
    };
    const Case cases[] = {
        // LIQUID and the first FCC_A1 set on the sides: both sets' blocks.
        {"the current curve", false, {1, -1, 0}, {10, 20, 30, 40, 50, 60}},
        // The next curve adds BCT_A5 (active 4).
        {"the current and the next curve", true, {1, -1, 1}, {10, 20, 30, 40, 50, 60, 70, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        curve(1, 1, 2, {{0.2, 0.6}});
        sets(1, {LIQUID}, {LIQUID, 2});
        sets(2, {}, {4});
        if (c.two_curves) NEWISOCLASS2();
        else NEWISOCLASS();
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(INIT_PHASE_CLASS(p), c.classes[u(p - 1)]) << p;
        const int n = m.start_value_count(REDUCED_SET_VALUES);
        ASSERT_EQ(n, static_cast<int>(c.start.size()));
        for (int s = 1; s <= n; ++s) EXPECT_EQ(m.start_values(u(s), REDUCED_SET_VALUES), c.start[u(s - 1)]) << s;
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        EXPECT_EQ(INIT_PHASE_CLASS(FCC_A1), -1);
        EXPECT_EQ(INIT_PHASE_CLASS(BCT_A5), 1);
    }
    // The phases of two edge points of a side.
    m.edge_point_count(2) = 3;
    const std::vector<std::vector<int>> at = {{1}, {1, 4}, {2, 3}};
    for (int p = 1; p <= 3; ++p) {
        m.edge_phase_count(u(p), 2) = static_cast<int>(at[u(p - 1)].size());
        for (std::size_t k = 0; k < at[u(p - 1)].size(); ++k) m.edge_phases(k + 1, u(p), 2) = at[u(p - 1)][k];
    }
    NEWISOCLASS_EDGES(2, 1);
    EXPECT_EQ(INIT_PHASE_CLASS(LIQUID), 1);
    EXPECT_EQ(INIT_PHASE_CLASS(FCC_A1), 0);
    EXPECT_EQ(INIT_PHASE_CLASS(BCT_A5), 1);
    // Active numbers count the composition sets of the classes as saved.
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    NEWISOCLASS_EDGES(2, 2);
    EXPECT_EQ(INIT_PHASE_CLASS(LIQUID), 1);
    EXPECT_EQ(INIT_PHASE_CLASS(FCC_A1), -1);
    EXPECT_EQ(INIT_PHASE_CLASS(BCT_A5), 1);
    // A side or step outside the lists keeps no phase.
    NEWISOCLASS_EDGES(6, 1);
    EXPECT_EQ(INIT_PHASE_CLASS(LIQUID), 0);
}

}  // namespace
}  // namespace kv::test
