// Following lines point by point: the FCC_A1 line of the Pb-Sn isopleth
// from its left-edge entry, checked against the boundary finder and by
// unconstrained equilibria on both sides of every point; the rules of the
// attempts, swaps, closures and edges on analytic diagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/next_point.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

constexpr double T_LOW = 400.0, T_HIGH = 650.0;
double temperature_of(double y) { return T_LOW + (T_HIGH - T_LOW) * y; }
double y_of(double t) { return (t - T_LOW) / (T_HIGH - T_LOW); }

/// One call of the next-point step and what it gave.
struct Step {
    int status;
    double x, y;
    int curve;
};

class NextPoint : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }

    /// Calls the step (mode 2 after a swap, else 1) until the line ends or
    /// LIMIT calls; the statuses and points.
    static std::vector<Step> follow(bool triangle, int limit = 400) {
        std::vector<Step> steps;
        int mode = 1;
        for (int i = 0; i < limit; ++i) {
            std::int32_t status = -1, ierr = -1;
            float x = 0.0f, y = 0.0f;
            if (triangle) NEWISONEXTPOINT3(0, 0, mode, status, x, y, ierr);
            else NEWISONEXTPOINT(0, 0, mode, status, x, y, ierr);
            EXPECT_EQ(ierr, 0);
            steps.push_back({status, x, y, isopleth_mapping().icurve});
            if (status == NEXT_LINE_ENDED || status == NEXT_LINE_ENDED_INSIDE) break;
            mode = status == NEXT_ROLES_SWAPPED ? 2 : 1;
        }
        return steps;
    }

    /// The boundary temperatures at composition X from 700 down to 300 K.
    std::vector<double> boundaries(double x) {
        double upper = 700.0, lower = 300.0, accuracy = 1e-4, pcent = 0.0, a7 = 0.0, a8 = 0.0;
        int wanted = 3, kliq = 0, status = -1, error = -1;
        EXPECT_TRUE(XY_TO_QUANTITIES(x, y_of(upper)));
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, kliq, pcent, a7, a8, status, error);
        EXPECT_EQ(error, 0);
        std::vector<double> out;
        for (int k = 1; k < number_of_phase_fields(); ++k) out.push_back(PHASE_BOUNDARY_TEMPERATURE(k));
        return out;
    }

    /// Follows the FCC_A1 line (phase FCC) of the Pb-Sn isopleth set up.
    void follow_the_fcc_line(int fcc);
    /// Follows the LIQUID line of the Pb-Sn-Bi triangle from the data file
    /// TEXT (the fixture when empty).
    void follow_the_liquid_line(const std::string& text);
    /// The same with the steps DX.
    void follow_the_liquid_line(const std::string& text, double dx);

    /// Phase IZ is present at (X, Y) by an unconstrained equilibrium.
    static bool present(int iz, double x, double y) {
        EXPECT_TRUE(unconstrained_point(x, y));
        return PHASE_STABLE(iz) == 1;
    }
};

// The FCC_A1 line from the liquidus at the Pb end: down the liquidus, along
// the eutectic from its node to the bct side, down the bct solvus to the
// bottom edge.
void NextPoint::follow_the_fcc_line(int fcc) {
    const double liquidus_02 = boundaries(0.2).front();
    EXPECT_NEAR(liquidus_02, 560.007, 0.01);
    const std::vector<double> at_05 = boundaries(0.5);
    ASSERT_EQ(at_05.size(), 2u);
    const double eutectic = at_05[1];
    EXPECT_NEAR(eutectic, 454.562, 0.01);
    std::int32_t n = -1, side = 0;
    NEWISOEDGES(n, side);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    int entry = 0;
    for (int i = 1; i <= n; ++i)
        if (m.izst(static_cast<std::size_t>(i)) == fcc) entry = i;
    ASSERT_NE(entry, 0);
    ASSERT_NEAR(m.xst(static_cast<std::size_t>(entry), 1), 0.001, 1e-12);
    std::int32_t status = -1, iz = 0;
    float x0 = 0.0f, y0 = 0.0f;
    NEWISOFIRSTPOINT(entry, 1, 1, status, x0, y0, iz);
    ASSERT_EQ(status, LINE_STARTED);
    ASSERT_EQ(iz, fcc);
    const std::vector<Step> steps = follow(false);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().status, NEXT_LINE_ENDED);
    // The node where the liquidus meets the eutectic (the last node).
    int eutectic_curve = 0;
    for (const Step& s : steps)
        if (s.status == NEXT_POINT_IS_NODE) eutectic_curve = s.curve;
    ASSERT_NE(eutectic_curve, 0);
    const auto node = static_cast<std::size_t>(eutectic_curve);
    EXPECT_NEAR(m.xpoint(node, 1), 0.737, 0.005);
    EXPECT_NEAR(temperature_of(m.tpoint(node, 1)), eutectic, 0.05);
    // The crossing of x = 0.2 on the liquidus.
    bool crossed = false;
    for (int c = 1; c <= m.icurvemax; ++c)
        for (int j = 2; j <= m.jpointmax(static_cast<std::size_t>(c)); ++j) {
            const auto uc = static_cast<std::size_t>(c), uj = static_cast<std::size_t>(j);
            const double xa = m.xpoint(uc, uj - 1), xb = m.xpoint(uc, uj);
            if ((xa - 0.2) * (xb - 0.2) > 0.0 || xa == xb) continue;
            const double t = temperature_of(m.tpoint(uc, uj - 1) + (m.tpoint(uc, uj) - m.tpoint(uc, uj - 1)) * (0.2 - xa) / (xb - xa));
            EXPECT_NEAR(t, liquidus_02, 0.5);
            crossed = true;
        }
    EXPECT_TRUE(crossed);
    // The end on the bottom edge at the bct side of the tie-line.
    const auto last_curve = static_cast<std::size_t>(m.icurvemax);
    const auto last = static_cast<std::size_t>(m.jpointmax(last_curve));
    EXPECT_NEAR(m.xpoint(last_curve, last), 0.9868, 0.0005);
    EXPECT_NEAR(m.tpoint(last_curve, last), 0.001, 0.0015);
    // Every point of the horizontal curve lies on the eutectic; every point
    // of every curve is a boundary of FCC_A1.
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        EXPECT_EQ(m.zph(uc), fcc);
        for (int j = 1; j <= m.jpointmax(uc); ++j) {
            const double x = m.xpoint(uc, static_cast<std::size_t>(j)), y = m.tpoint(uc, static_cast<std::size_t>(j));
            SCOPED_TRACE(testing::Message() << "curve " << c << " point " << j << " x " << x << " T " << temperature_of(y));
            if (c == eutectic_curve) {
                EXPECT_NEAR(temperature_of(y), eutectic, 0.05);
            }
            const bool stepped_in_t = !is_true(m.x_stepped(uc));
            bool a = false, b = false;
            if (stepped_in_t) {
                a = present(fcc, x - 0.003, y), b = present(fcc, x + 0.003, y);
            } else {
                a = present(fcc, x, y - y_of(T_LOW + 0.3)), b = present(fcc, x, y + y_of(T_LOW + 0.3));
            }
            EXPECT_NE(a, b);
        }
    }
}

TEST_F(NextPoint, TheFccLineOfThePbSnIsopleth) {
    pbsn_isopleth();
    follow_the_fcc_line(2);
}

// The same on the data file that the bundled macro writes (FCC_A1 is phase
// 3 there), through every hook the shell registers.
TEST_F(NextPoint, TheFccLineOnTheBundledMacrosSystem) {
    install_layer_hooks();
    pbsn_isopleth(T_LOW, T_HIGH, binary::pbsn_datafile());
    ASSERT_EQ(INIT_PHASE_NAME(3).trimmed(), "FCC_A1");
    follow_the_fcc_line(3);
}

/// By hand: the BCT_A5 of BCT_A5 + LIQUID at 400 K on the line x + y = SUM
/// (x = x(Bi), y = x(Sn)), followed from the tie triangle's BCT_A5 and
/// LIQUID corners in small steps of the sum; its x.
double hand_bct_boundary_x(double sum) {
    using namespace pbsnbi;
    const auto corners = hand_tie_triangle(400.0, {0.2341, 0.4508, 0.9868, 0.0049, 0.1531, 0.3122});
    const double corner_sum = corners[1][S_BI] + corners[1][S_SN];
    // Unknowns: x(Bi) of BCT_A5, x(Sn) and x(Bi) of LIQUID.
    std::vector<double> v{corners[1][S_BI], corners[0][S_SN], corners[0][S_BI]};
    for (int k = 1; k <= 20; ++k) {
        const double r = corner_sum + (sum - corner_sum) * k / 20.0;
        v = hand_newton(v, [&](const std::vector<double>& u) {
            const Fractions bct{u[0], 1.0 - r, r - u[0]}, liquid{u[2], 1.0 - u[1] - u[2], u[1]};
            const Fractions a = hand_potentials(BCT_A5, 400.0, bct), b = hand_potentials(LIQUID, 400.0, liquid);
            return std::vector<double>{(a[0] - b[0]) / (R * 400.0), (a[1] - b[1]) / (R * 400.0), (a[2] - b[2]) / (R * 400.0)};
        });
    }
    return v[0];
}

// The LIQUID line of the Pb-Sn-Bi section at 400 K (x = x(Bi), y = x(Sn))
// from the Pb-Bi edge: up the fcc side of FCC_A1 + LIQUID to a node at the
// tie triangle, then along its FCC_A1 - BCT_A5 side, a straight line
// between the two corners of the hand solution, towards the bct corner;
// past it along the bct side of BCT_A5 + LIQUID to the Sn-Bi side x + y = 1,
// where it ends (with the steps DX of 0.05 and 0.02).
void NextPoint::follow_the_liquid_line(const std::string& text) {
    for (const double dx : {0.05, 0.02}) {
        SCOPED_TRACE(dx);
        follow_the_liquid_line(text, dx);
    }
}

void NextPoint::follow_the_liquid_line(const std::string& text, double dx) {
    pbsnbi_section(1, "Sn", "Bi", 1, text);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.dx = m.dt = m.dt_start = m.dr = dx;
    std::int32_t n = -1, ierr = -1;
    NEWISOEDGES3(n, 0.1, 2, ierr);
    int entry = 0, slot = 0;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) {
            const auto ui = static_cast<std::size_t>(i), uk = static_cast<std::size_t>(k);
            if (m.izst(ui) == 1 && std::fabs(m.xst(ui, uk) - 0.4117) < 0.002 && std::fabs(m.yst(ui, uk) - 0.001) < 0.002)
                entry = i, slot = k;
        }
    ASSERT_NE(entry, 0);
    std::int32_t status = -1, iz = 0;
    float x0 = 0.0f, y0 = 0.0f;
    NEWISOFIRSTPOINT3(entry, slot, 1, false, 0.1, status, x0, y0, iz);
    ASSERT_EQ(status, LINE_STARTED);
    const std::vector<Step> steps = follow(true);
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(steps.back().status == NEXT_LINE_ENDED || steps.back().status == NEXT_LINE_ENDED_INSIDE);
    // The corners of the tie triangle's FCC_A1 - BCT_A5 side.
    const double fx = 0.3122, fy = 0.1531, bx = 0.0049, by = 0.9868;
    const auto off_side = [&](double x, double y) {
        return std::fabs((bx - fx) * (y - fy) - (by - fy) * (x - fx)) / std::hypot(bx - fx, by - fy);
    };
    int on_side = 0;
    for (int c = 1; c <= m.icurvemax; ++c)
        for (int j = 1; j <= m.jpointmax(static_cast<std::size_t>(c)); ++j) {
            const double x = m.xpoint(static_cast<std::size_t>(c), static_cast<std::size_t>(j));
            const double y = m.tpoint(static_cast<std::size_t>(c), static_cast<std::size_t>(j));
            if (y < fy + 0.01 || y > by - 0.01) continue;
            EXPECT_LT(off_side(x, y), 0.002) << x << " " << y;
            ++on_side;
        }
    EXPECT_GT(on_side, 10);
    // The node at the fcc corner opens the curve of the straight side.
    bool node = false;
    for (const Step& s : steps)
        if (s.status == NEXT_POINT_IS_NODE && std::fabs(s.y - fy) < 0.06 && off_side(s.x, s.y) < 0.002) node = true;
    EXPECT_TRUE(node);
    // The end on the Sn-Bi side, at the bct side of BCT_A5 + LIQUID there.
    EXPECT_EQ(steps.back().status, NEXT_LINE_ENDED);
    const auto last_curve = static_cast<std::size_t>(m.icurvemax);
    const auto last = static_cast<std::size_t>(m.jpointmax(last_curve));
    const double ex = m.xpoint(last_curve, last), ey = m.tpoint(last_curve, last);
    EXPECT_GT(ex + ey, 1.0 - 1.01 * m.sprobmin);
    EXPECT_LE(ex + ey, 1.0);
    EXPECT_NEAR(ex, hand_bct_boundary_x(ex + ey), 0.0005);
}

TEST_F(NextPoint, TheLiquidLineOfThePbSnBiSection) { follow_the_liquid_line(""); }

// The same on the data file that "Access" writes from the bundled load file.
TEST_F(NextPoint, TheLiquidLineOnTheAccessedSystem) {
    install_layer_hooks();
    follow_the_liquid_line(pbsnbi_datafile());
}

// ------------------------------------------------------------ analytic lines

/// The scripted line: phase 2 (the line's phase) is present below the level
/// of the last boundary point; constrained point k gives SCRIPT[k - 1]
/// (none: it fails), then the point LINE gives, or its start.
struct ScriptedLine {
    std::vector<std::optional<std::pair<double, double>>> script;
    std::function<double(double x)> line;
    int calls = 0;
    double level = 0.5;
    /// The points the line gave, in order: phase 2 lies below the one
    /// nearest in x of a scripted line (below its function otherwise), so
    /// that an unconstrained point beside a chord of the line reads the
    /// side it lies on.
    std::vector<std::pair<double, double>> given = {};
};

ScriptedLine& scripted() {
    static ScriptedLine s;
    return s;
}

FakeDiagram scripted_diagram(ScriptedLine line) {
    scripted() = std::move(line);
    FakeDiagram d;
    d.phases = [](double x, double y) {
        const ScriptedLine& s = scripted();
        double level = s.level;
        if (s.line) {
            level = s.line(x);
        } else {
            double nearest = 1e9;
            for (const auto& [px, py] : s.given)
                if (std::fabs(px - x) <= nearest) nearest = std::fabs(px - x), level = py;
        }
        return y < level ? std::vector<int>{1, 2} : std::vector<int>{1};
    };
    d.boundary = [](const FakeCall& c) -> std::optional<std::pair<double, double>> {
        ScriptedLine& s = scripted();
        const int k = s.calls++;
        std::optional<std::pair<double, double>> p{std::pair{c.x, c.y}};
        if (k < static_cast<int>(s.script.size())) p = s.script[static_cast<std::size_t>(k)];
        else if (s.line) p = std::pair{c.x, s.line(c.x)};
        if (p) {
            s.level = p->second;
            s.given.push_back(*p);
        }
        return p;
    };
    return d;
}

class AnalyticLine : public NextPoint {
protected:
    /// A line of phase 2 begun at (X, Y) through the edge table, stepping x
    /// up by DX with y free (the steps given before the start stand for a
    /// point inside).
    void begin_line(double x, double y, double dx, ScriptedLine line) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.dx = dx;
        m.dxnew = dx;
        m.dtnew = 0.0;
        m.istmax = 1;
        m.izst(1) = 2;
        m.xst(1, 1) = x;
        m.yst(1, 1) = y;
        for (std::size_t k = 2; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.yst(1, k) = VOID_EDGE_POINT;
        line.level = y;
        line.given = {{x, y}};
        use_fake_diagram(scripted_diagram(std::move(line)));
        std::int32_t status = -1, iz = 0;
        float fx = 0.0f, fy = 0.0f;
        NEWISOFIRSTPOINT(1, 1, 1, status, fx, fy, iz);
        ASSERT_EQ(status, LINE_STARTED);
        ASSERT_FALSE(is_true(m.xfree));
        ASSERT_EQ(m.dxnew, dx);
        ASSERT_EQ(m.direction, 1.0);
    }
    static std::vector<FakeCall> constrained_calls() {
        std::vector<FakeCall> out;
        for (const FakeCall& c : fake_diagram().calls)
            if (c.constrained) out.push_back(c);
        return out;
    }
    static std::vector<int> statuses(const std::vector<Step>& steps) {
        std::vector<int> out;
        for (const Step& s : steps) out.push_back(s.status);
        return out;
    }
};

// A step across x = 1 is shortened onto the edge (kept sprobmin inside);
// the call after it ends the line: 2 when it began on the edge, 5 inside,
// 2 again for a restarted line.
TEST_F(AnalyticLine, AStepAcrossTheRightEdge) {
    struct Case {
        double x0;
        bool restarted;
        int end;
    };
    const Case cases[] = {{0.001, false, NEXT_LINE_ENDED}, {0.5, false, NEXT_LINE_ENDED_INSIDE}, {0.5, true, NEXT_LINE_ENDED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0 + c.restarted);
        pbsn_isopleth();
        begin_line(c.x0, 0.5, 0.02, {{}, [](double) { return 0.5; }});
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.restartline(static_cast<std::size_t>(m.kline)) = to_logical(c.restarted);
        const std::vector<Step> steps = follow(false);
        ASSERT_GE(steps.size(), 3u);
        EXPECT_EQ(steps.back().status, c.end);
        const Step& on_edge = steps[steps.size() - 2];
        EXPECT_EQ(on_edge.status, NEXT_POINT_STORED);
        EXPECT_NEAR(on_edge.x, 0.999, 1e-6);
        EXPECT_LT(steps[steps.size() - 3].x, 0.999 - 0.01);
        EXPECT_EQ(m.icurvemax, 1);
        EXPECT_NEAR(m.xpoint(1, static_cast<std::size_t>(m.jpointmax(1))), 0.999, 1e-12);
    }
}

// The slope limit: 1.5 (exact in binary) is taken on the full set, with one
// more call at its chord's middle; 1.5001 makes attempt 1 swap the roles:
// status 3, no point, a new empty curve.
TEST_F(AnalyticLine, TheSlopeLimit) {
    for (const double slope : {1.5, 1.5001}) {
        SCOPED_TRACE(slope);
        pbsn_isopleth();
        begin_line(0.25, 0.25, 0.25, {{}, [slope](double x) { return 0.25 + slope * (x - 0.25); }});
        std::int32_t status = -1, ierr = -1;
        float x = 0.0f, y = 0.0f;
        NEWISONEXTPOINT(0, 0, 1, status, x, y, ierr);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        if (slope == 1.5) {
            EXPECT_EQ(status, NEXT_POINT_STORED);
            EXPECT_EQ(x, 0.5f);
            EXPECT_EQ(y, 0.625f);
            EXPECT_EQ(m.jpoint, 2);
            EXPECT_EQ(m.icurvemax, 1);
        } else {
            EXPECT_EQ(status, NEXT_ROLES_SWAPPED);
            EXPECT_EQ(m.icurvemax, 2);
            EXPECT_EQ(m.jpointmax(1), 1);
            EXPECT_EQ(m.jpoint, 0);
            EXPECT_TRUE(is_true(m.xfree));
            EXPECT_EQ(m.dtnew, -m.dt);
            EXPECT_EQ(m.dxnew, 0.0);
        }
        EXPECT_EQ(constrained_calls().size(), slope == 1.5 ? 2u : 1u);
    }
}

// Four failed computes: the swap (3), then reversed, then the old roles
// reversed; then the four again from the same point at half the steps, a
// quarter and an eighth, and the line ends without the empty curve. At an
// eighth of the steps three points too steep and one failure: the nearest
// of those whose free coordinate moved at most twice the slope limit
// starts a new curve with its own steps; one farther away (a leap across
// the diagram, which used to be taken when nearest) is never taken.
TEST_F(AnalyticLine, WhenNoAttemptIsAccepted) {
    pbsn_isopleth();
    const std::optional<std::pair<double, double>> none;
    const std::vector<std::optional<std::pair<double, double>>> failures(16, none);
    begin_line(0.5, 0.5, 0.02, {failures, {}});
    std::vector<Step> steps = follow(false);
    EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_ROLES_SWAPPED, NEXT_LINE_ENDED_INSIDE}));
    std::vector<FakeCall> calls = constrained_calls();
    ASSERT_EQ(calls.size(), 16u);
    // Each round begins with the roles of attempt 1 (x stepped up) at its
    // share of the step (dx 0.02, dt 0.025).
    for (int round = 0; round < 4; ++round) {
        const double share = std::ldexp(1.0, -round);
        EXPECT_NEAR(calls[static_cast<std::size_t>(4 * round)].x, 0.5 + share * 0.02, 1e-12) << round;
        EXPECT_NEAR(calls[static_cast<std::size_t>(4 * round + 1)].y, 0.5 - share * 0.025, 1e-12) << round;
    }
    EXPECT_EQ(isopleth_mapping().icurvemax, 1);

    for (const bool leap : {false, true}) {
        SCOPED_TRACE(leap);
        pbsn_isopleth();
        std::vector<std::optional<std::pair<double, double>>> script(12, none);
        // x stepped by 0.0025: slope 2.4 (the leap: 160); y stepped by
        // 0.003125: slope 1.92 (the leap: 126); y stepped the other way:
        // slope 80.
        script.push_back(std::pair{0.5025, leap ? 0.9 : 0.506});
        // The leap of a point along its curve is computed once more from
        // the start without the offset, and lands there again.
        if (leap) script.push_back(std::pair{0.5025, 0.9});
        script.push_back(std::pair{leap ? 0.9 : 0.506, 0.496875});
        script.push_back(std::pair{0.75, 0.503125});
        script.push_back(none);
        begin_line(0.5, 0.5, 0.02, {script, {}});
        steps = follow(false, 2);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        if (leap) {
            EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_ROLES_SWAPPED, NEXT_LINE_ENDED_INSIDE}));
            EXPECT_EQ(m.icurvemax, 1);
            continue;
        }
        EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_ROLES_SWAPPED, NEXT_POINT_STORED}));
        EXPECT_EQ(steps.back().x, 0.5025f);
        EXPECT_EQ(steps.back().y, 0.506f);
        EXPECT_EQ(m.icurvemax, 2);
        EXPECT_EQ(m.jpoint, 1);
        EXPECT_FALSE(is_true(m.xfree));
        EXPECT_EQ(m.dxnew, m.dx);
        EXPECT_EQ(m.step_scale, 0.125);
        // The sixteen attempts, the middles of the chords to the two
        // candidates within reach, and the reduced recompute of the new
        // first point.
        EXPECT_EQ(constrained_calls().size(), 19u);
    }
}

// Over a turn tighter than the step: the point of attempt 2, on the line
// the other way (behind the current point in x and in y), is not taken;
// the line goes on from the same point at half the step and keeps it.
TEST_F(AnalyticLine, ATightTurnIsTakenAtHalfTheStepAndNeverBackwards) {
    pbsn_isopleth();
    const std::optional<std::pair<double, double>> none;
    // The points at x 0.52 and 0.54 (the second on the reduced set), each
    // followed by its chord's middle; at 0.56 the reduced and the full set
    // fail, then the swapped roles give the point behind, the other two
    // attempts fail.
    const std::vector<std::optional<std::pair<double, double>>> script = {
        std::pair{0.52, 0.504}, std::pair{0.51, 0.502}, std::pair{0.54, 0.508}, std::pair{0.53, 0.506},
        none, none, std::pair{0.53, 0.483}, none, none};
    begin_line(0.5, 0.5, 0.02, {script, [](double x) { return 0.5 + 0.2 * (x - 0.5); }});
    const std::vector<Step> steps = follow(false, 5);
    ASSERT_EQ(statuses(steps), (std::vector<int>{1, 1, NEXT_ROLES_SWAPPED, 1, 1}));
    EXPECT_NEAR(steps[3].x, 0.55, 1e-6);
    EXPECT_NEAR(steps[3].y, 0.51, 1e-6);
    EXPECT_NEAR(steps[4].x, 0.56, 1e-6);
    EXPECT_EQ(isopleth_mapping().step_scale, 0.5);
    // The halved steps go on along the line's one curve in its own roles:
    // the curve the swap opened took no point and is gone.
    EXPECT_EQ(isopleth_mapping().icurvemax, 1);
    EXPECT_EQ(isopleth_mapping().jpoint, 5);
}

// A curve back within one step of its first point after four points (each
// point followed by its chord's middle).
TEST_F(AnalyticLine, ACurveThatClosesOnItsFirstPoint) {
    pbsn_isopleth();
    begin_line(0.5, 0.5, 0.02,
               {{std::pair{0.51, 0.52}, std::pair{0.505, 0.51}, std::pair{0.52, 0.51}, std::pair{0.515, 0.515},
                 std::pair{0.505, 0.505}, std::pair{0.5125, 0.5075}},
                {}});
    const std::vector<Step> steps = follow(false);
    EXPECT_EQ(statuses(steps), (std::vector<int>{1, 1, 1, NEXT_LINE_ENDED_INSIDE}));
    EXPECT_EQ(isopleth_mapping().jpointmax(1), 4);
}

// The statistics of a traced line: every constrained call counted once,
// on the reduced set (two active phases here) or the full set.
TEST_F(AnalyticLine, TheCallsAreCounted) {
    pbsn_isopleth();
    begin_line(0.001, 0.5, 0.02, {{}, [](double x) { return 0.5 - 0.2 * x; }});
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    for (std::size_t k = 1; k <= 3; ++k) isopleth_mapping().calculation_count(k) = 0;
    fake_diagram().calls.clear();
    const std::vector<Step> steps = follow(false);
    EXPECT_EQ(steps.back().status, NEXT_LINE_ENDED);
    int reduced = 0, full = 0;
    for (const FakeCall& c : constrained_calls()) (c.active_phases == 2 ? reduced : full) += 1;
    EXPECT_GT(reduced, 0);
    EXPECT_GT(full, 0);
    EXPECT_EQ(m.calculation_count(REDUCED_CONSTRAINED), reduced);
    EXPECT_EQ(m.calculation_count(FULL_CONSTRAINED), full);
    EXPECT_GE(m.calculation_time(REDUCED_CONSTRAINED), 0.0);
    EXPECT_GE(m.calculation_time(FULL_CONSTRAINED), 0.0);
}

// A line ends after 300 passes (here 300 points of a line that would go on),
// the triangular-section step also after the run's 1000 calls.
TEST_F(AnalyticLine, ThePassAndCallLimits) {
    pbsn_isopleth();
    begin_line(0.001, 0.5, 0.001, {{}, [](double) { return 0.5; }});
    const std::vector<Step> steps = follow(false, 400);
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(MAX_LINE_PASSES) + 1);
    EXPECT_EQ(steps.back().status, NEXT_LINE_ENDED);
    EXPECT_EQ(isopleth_mapping().jpointmax(1), MAX_LINE_PASSES + 1);

    pbsn_isopleth();
    begin_line(0.5, 0.5, 0.02, {{}, [](double) { return 0.5; }});
    isopleth_mapping().next_point_calls = MAX_TRIANGLE_CALLS;
    EXPECT_EQ(statuses(follow(true, 1)), (std::vector<int>{NEXT_LINE_ENDED_INSIDE}));
    EXPECT_TRUE(constrained_calls().empty());
}

// Above 50 steps the pass limit of a line and the call limit of a section
// grow with the steps (times steps / 50): a line of a finer map has as many
// more points. At 100 steps the line that 300 passes ended at 50 goes on,
// and a section's call after its 1000th is made.
TEST_F(AnalyticLine, TheLimitsGrowWithTheSteps) {
    struct Case {
        int steps, passes, calls;
    };
    for (const Case& c : {Case{20, 300, 1000}, Case{50, 300, 1000}, Case{100, 600, 2000}, Case{150, 900, 3000}}) {
        pbsn_isopleth();
        calculation_conditions().NUMBER_OF_GROUP_STEPS = c.steps;
        EXPECT_EQ(line_pass_limit(), c.passes) << c.steps;
        EXPECT_EQ(section_call_limit(), c.calls) << c.steps;
    }
    pbsn_isopleth();
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 100;
    begin_line(0.001, 0.5, 0.001, {{}, [](double) { return 0.5; }});
    std::vector<Step> steps;
    captured([&] { steps = follow(false, 350); });
    ASSERT_EQ(steps.size(), 350u);
    EXPECT_EQ(steps.back().status, NEXT_POINT_STORED);

    pbsn_isopleth();
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 100;
    begin_line(0.3, 0.3, 0.02, {{}, [](double) { return 0.3; }});
    isopleth_mapping().next_point_calls = MAX_TRIANGLE_CALLS;
    fake_diagram().calls.clear();
    follow(true, 1);
    EXPECT_FALSE(constrained_calls().empty());
    isopleth_mapping().next_point_calls = 2000;
    fake_diagram().calls.clear();
    captured([&] { EXPECT_EQ(statuses(follow(true, 1)), (std::vector<int>{NEXT_LINE_ENDED_INSIDE})); });
    EXPECT_TRUE(constrained_calls().empty());
    EXPECT_NE(results_.find("A line was ended after its 2000 next-point calls of the section (the limit at 100 steps)"),
              std::string::npos)
        << results_;
}

// A full point or curve table ends the line (status 2) with one line on the
// results listing, and nothing is written past the table.
TEST_F(AnalyticLine, AFullTableEndsTheLine) {
    struct Case {
        bool points;
        const char* text;
    };
    for (const Case& c : {Case{true, "400 points"}, Case{false, "750 curves"}}) {
        SCOPED_TRACE(c.text);
        pbsn_isopleth();
        // A point far off, and again from the start without the offset:
        // the swap needs a curve the full table has no room for.
        begin_line(0.5, 0.5, 0.02, {{std::pair{0.52, 0.9}, std::pair{0.52, 0.9}}, {}});
        ISOPLETH_MAPPING& m = isopleth_mapping();
        if (c.points) {
            m.jpoint = m.jpointmax(1) = ISOPLETH_MAPPING::MAX_CURVE_POINTS;
        } else {
            const std::size_t last = ISOPLETH_MAPPING::MAX_CURVES;
            m.line(last) = m.line(1), m.zph(last) = m.zph(1), m.izhi(last) = m.izhi(1);
            m.xpoint(last, 1) = m.xpoint(1, 1), m.tpoint(last, 1) = m.tpoint(1, 1), m.jpointmax(last) = 1;
            m.icurve = m.icurvemax = ISOPLETH_MAPPING::MAX_CURVES;
        }
        std::vector<Step> steps;
        captured([&] { steps = follow(false, 3); });
        EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_LINE_ENDED}));
        EXPECT_EQ(m.icurvemax, c.points ? 1 : ISOPLETH_MAPPING::MAX_CURVES);
        EXPECT_NE(results_.find(c.text), std::string::npos) << results_;
        EXPECT_EQ(std::count(results_.begin(), results_.end(), '\n'), 1);
    }
}

// ------------------------------------------------------------ triangular sections

class TriangleLine : public AnalyticLine {
protected:
    /// A line of phase 2 on the Pb-Sn-Bi triangle begun at (X, Y), with the
    /// steps 0.01 and then the signed steps (DXNEW, DTNEW, DRNEW) in force.
    void begin_triangle(double x, double y, double dxnew, double dtnew, double drnew, ScriptedLine line) {
        pbsnbi_section(1);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.dx = m.dt = m.dr = 0.01;
        m.istmax = 1;
        m.izst(1) = 2;
        m.xst(1, 1) = x;
        m.yst(1, 1) = y;
        for (std::size_t k = 2; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.yst(1, k) = VOID_EDGE_POINT;
        line.level = y;
        line.given = {{x, y}};
        use_fake_diagram(scripted_diagram(std::move(line)));
        std::int32_t status = -1, iz = 0;
        float fx = 0.0f, fy = 0.0f;
        NEWISOFIRSTPOINT3(1, 1, 1, false, 0.1, status, fx, fy, iz);
        ASSERT_EQ(status, LINE_STARTED);
        m.dxnew = dxnew, m.dtnew = dtnew, m.drnew = drnew;
        m.xfree = to_logical(dtnew != 0.0);
        fake_diagram().calls.clear();
    }
};

// Towards the left side the step stops at 5 sprobmin, then jumps onto the
// side (kept sprobmin inside); the call after ends the line.
TEST_F(TriangleLine, SteppingXDownOntoTheLeftSide) {
    begin_triangle(0.0052, 0.3, -0.01, 0.0, 0.0, {});
    const std::vector<Step> steps = follow(true);
    EXPECT_EQ(statuses(steps), (std::vector<int>{1, 1, NEXT_LINE_ENDED_INSIDE}));
    const std::vector<FakeCall> calls = constrained_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NEAR(calls[0].x, 0.005, 1e-12);
    EXPECT_NEAR(calls[1].x, 0.001, 1e-12);
    EXPECT_NEAR(steps[1].x, 0.001, 1e-6);
}

// Ends before any calculation: the sum stepped up from x + y > 0.999; two
// points closer than 1e-4 (the next call).
TEST_F(TriangleLine, TheLineEndsAtTheHypotenuseAndAtARepeatedPoint) {
    begin_triangle(0.5, 0.4995, 0.0, 0.0, 0.01, {});
    std::vector<Step> steps = follow(true);
    EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_LINE_ENDED}));
    EXPECT_TRUE(constrained_calls().empty());

    begin_triangle(0.3, 0.3, -0.01, 0.0, 0.0, {{std::pair{0.30005, 0.30005}}, {}});
    steps = follow(true);
    EXPECT_EQ(statuses(steps), (std::vector<int>{1, NEXT_LINE_ENDED_INSIDE}));
    EXPECT_EQ(constrained_calls().size(), 1u);
}

// The sum stepped up across the third side is cut onto it (sprobmin
// inside), and the call after ends the line; a step that stays inside is
// taken whole.
TEST_F(TriangleLine, ASumSteppedAcrossTheHypotenuseIsCutOntoIt) {
    struct Case {
        double y, sum;
        std::vector<int> statuses;
    };
    const Case cases[] = {{0.49, 1.0 - 0.001, {1, NEXT_LINE_ENDED_INSIDE}}, {0.45, 0.97, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        begin_triangle(0.5, c.y, 0.0, 0.0, 0.02, {});
        ASSERT_EQ(isopleth_mapping().sprobmin, 0.001);
        const std::vector<Step> steps = follow(true, 2);
        EXPECT_EQ(statuses(steps), c.statuses);
        const std::vector<FakeCall> calls = constrained_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_NEAR(calls[0].intercept, c.sum, 1e-12);
        EXPECT_NEAR(calls[0].x + calls[0].y, c.sum, 1e-12);
        EXPECT_NEAR(steps[0].x + steps[0].y, c.sum, 1e-6);
    }
}

// The zigzag end: the 18th curve of a line after eleven curves of one or
// two stepped points; a longer curve among the last eleven stops the count.
TEST_F(TriangleLine, TheZigzagEnd) {
    for (const int short_curves : {11, 10}) {
        SCOPED_TRACE(short_curves);
        begin_triangle(0.3, 0.3, -0.01, 0.0, 0.0, {});
        ISOPLETH_MAPPING& m = isopleth_mapping();
        for (std::size_t c = 2; c <= 18; ++c) {
            m.line(c) = m.line(1);
            m.zph(c) = 2;
            m.jpointmin(c) = 1;
            m.jhimax(c) = m.jhimax(1), m.jlomax(c) = m.jlomax(1), m.izhi(c) = m.izhi(1);
            for (std::size_t k = 1; k <= 4; ++k) m.iphhi(c, k) = m.iphhi(1, k), m.iphlo(c, k) = m.iphlo(1, k);
            const int points = c == 18 ? 1 : 18 - static_cast<int>(c) <= short_curves ? 1 + static_cast<int>(c % 2) : 3;
            m.jpointmax(c) = points;
            for (int p = 1; p <= points; ++p) {
                // Each short curve in a place of its own: a curve that repeats
                // another ends the line by itself.
                m.xpoint(c, static_cast<std::size_t>(p)) = c == 18 ? 0.3 : 0.1 + 0.001 * static_cast<double>(c);
                m.tpoint(c, static_cast<std::size_t>(p)) = c == 18 ? 0.3 : 0.1 + 0.02 * p;
                m.pointtype(c, static_cast<std::size_t>(p)) = 20;
            }
        }
        // The line began away from where it is now: back on its first point
        // it would end by the closure, whatever its curves before.
        m.xpoint(1, 1) = 0.2;
        m.icurve = m.icurvemax = 18;
        m.jpoint = 1;
        const std::vector<Step> steps = follow(true, 1);
        if (short_curves == 11) {
            EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_LINE_ENDED_INSIDE}));
            EXPECT_EQ(m.icurvemax, 17);
            EXPECT_TRUE(constrained_calls().empty());
        } else {
            EXPECT_EQ(statuses(steps), (std::vector<int>{NEXT_POINT_STORED}));
            EXPECT_EQ(m.icurvemax, 18);
        }
    }
}

// Near the hypotenuse the point is computed with the sum held: x on the
// line y = -x + (x + y), y free; on an isopleth step with x stepped, and
// on the triangular-section step with the sum stepped.
TEST_F(TriangleLine, NearTheHypotenuseTheSumIsHeld) {
    struct Case {
        bool triangle_step;
        double dxnew, drnew, sum;
    };
    const Case cases[] = {{false, 0.01, 0.0, 0.96}, {true, 0.0, 0.01, 0.96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangle_step);
        begin_triangle(0.5, 0.45, c.dxnew, 0.0, c.drnew, {});
        std::int32_t status = -1, ierr = -1;
        float x = 0.0f, y = 0.0f;
        if (c.triangle_step) NEWISONEXTPOINT3(0, 0, 1, status, x, y, ierr);
        else NEWISONEXTPOINT(0, 0, 1, status, x, y, ierr);
        const std::vector<FakeCall> calls = constrained_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].jx, 2);
        EXPECT_EQ(calls[0].jy, -1);
        EXPECT_EQ(calls[0].slope, -1.0);
        EXPECT_NEAR(calls[0].intercept, c.sum, 1e-12);
        EXPECT_NEAR(calls[0].x + calls[0].y, c.sum, 1e-12);
    }
}

}  // namespace
}  // namespace kv::test
