// Lines begun inside the diagram: the rules of the interior starts on an
// analytic diagram (internal loops, phases on both sides, the second half
// of a line, the restart candidates, the start-up), and the Pb-Sn isopleth
// mapped from its edges until no line is left.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/interior_starts.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/trace_lines.h"
#include "minimiser/calculation_entry.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

class InteriorStarts : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }

    /// The Pb-Sn isopleth with the fake calculation: a constrained point
    /// is found OFFSET above its start in y.
    void fake_isopleth(double offset = 0.01) {
        reset_isopleth_mapping();
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        constrained_search() = CONSTRAINED_SEARCH{};
        set_calculation_entry(run_calculation_entry);
        pbsn_isopleth();
        FakeDiagram d;
        d.phases = [](double, double) { return std::vector<int>{1}; };
        d.boundary = [offset](const FakeCall& c) -> std::optional<std::pair<double, double>> {
            return std::pair{c.x, c.y + offset};
        };
        use_fake_diagram(std::move(d));
        isopleth_mapping().missed_phase_passes = 20;
    }
    /// Five points along x at height Y from X0 by 0.02.
    static std::vector<std::pair<double, double>> row(double x0, double y) {
        std::vector<std::pair<double, double>> p;
        for (int j = 0; j < 5; ++j) p.emplace_back(x0 + 0.02 * j, y);
        return p;
    }
    struct Result {
        std::int32_t status = -1, ist = -1, j = -1;
    };
    static Result part6(bool triangular = false) {
        Result r;
        if (triangular) NEWNEWISOPART63(0, 0, r.status, r.ist, r.j);
        else NEWNEWISOPART6(0, r.status, r.ist, r.j);
        return r;
    }
    /// Maps the Pb-Sn isopleth (the data file TEXT, the fixture when empty)
    /// from its edges until no interior start is left, and checks it.
    void map_to_the_end(const std::string& text);
    static std::vector<FakeCall> constrained_calls() {
        std::vector<FakeCall> out;
        for (const FakeCall& c : fake_diagram().calls)
            if (c.constrained) out.push_back(c);
        return out;
    }
};

// No curve, or a liquidus mode: both routines find nothing at once.
TEST_F(InteriorStarts, NothingToStartFrom) {
    fake_isopleth();
    for (const bool triangular : {false, true}) {
        EXPECT_EQ(part6(triangular).status, NO_FURTHER_LINE);
    }
    add_curves({{1, 1, {1, 3}, {1}, true, row(0.2, 0.5)}});
    liquidus_phase_sets().L = KV_TRUE;
    for (const bool triangular : {false, true}) {
        EXPECT_EQ(part6(triangular).status, NO_FURTHER_LINE);
        EXPECT_EQ(isopleth_mapping().direction, 0.0);
    }
    EXPECT_TRUE(fake_diagram().calls.empty());
    EXPECT_EQ(isopleth_mapping().istmax, 0);
}

// A phase on one side of a curve with no line of its own starts at the
// curve's middle point (jpointmax / 2 = 2 of 5) with the curve's stepped
// variable; a phase on both lists of a curve is never started from it.
TEST_F(InteriorStarts, AnInternalLoopStartsAtTheMiddleOfItsCurve) {
    struct Case {
        bool x_stepped;
        int jx, jy;
        double dxnew, dtnew;
    };
    for (const Case& k : {Case{true, 1, -1, 0.02, 0.0}, Case{false, -1, 1, 0.0, 0.025}}) {
        SCOPED_TRACE(k.x_stepped);
        fake_isopleth();
        ISOPLETH_MAPPING& m = isopleth_mapping();
        ASSERT_DOUBLE_EQ(m.dx, 0.02);
        ASSERT_DOUBLE_EQ(m.dt, 0.025);
        // Phase 2 is on both lists of curve 1 and on one list of curve 2.
        add_curves({{1, 1, {1, 2}, {2}, k.x_stepped, row(0.2, 0.5)}, {2, 1, {1, 2}, {3}, k.x_stepped, row(0.6, 0.3)}});
        const Result r = part6();
        ASSERT_EQ(r.status, NEW_START_ENTRY);
        EXPECT_EQ(r.ist, 1);
        EXPECT_EQ(r.j, 1);
        EXPECT_EQ(m.ist2, 1);
        EXPECT_EQ(m.istmax, 1);
        // Phase 3 (the last missing phase) from curve 2: point 2 is (0.62, 0.3).
        EXPECT_EQ(m.izst(1), 3);
        const std::vector<FakeCall> calls = constrained_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NEAR(calls[0].x, 0.62, 1e-12);
        EXPECT_NEAR(calls[0].y, 0.3, 1e-12);
        EXPECT_EQ(calls[0].jx, k.jx);
        EXPECT_EQ(calls[0].jy, k.jy);
        EXPECT_EQ(calls[0].direction, 0.0);
        EXPECT_NEAR(m.xst(1, 1), 0.62, 1e-12);
        EXPECT_NEAR(m.yst(1, 1), 0.31, 1e-12);
        for (std::size_t s = 2; s <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++s) EXPECT_EQ(m.yst(1, s), VOID_EDGE_POINT);
        EXPECT_EQ(m.dxnew, k.dxnew);
        EXPECT_EQ(m.dtnew, k.dtnew);
        EXPECT_EQ(m.icurve, 2);
        // The settings are gone and the classes back at (1, 1).
        EXPECT_EQ(calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS, 0);
        EXPECT_EQ(constrained_search().JXCLAS, 1);
        EXPECT_EQ(constrained_search().JYCLAS, 1);
    }
}

// Phase 2 on both lists of the only curve, no line of its own: no start is
// ever made from that curve.
TEST_F(InteriorStarts, APhaseOnBothSidesIsNotStarted) {
    fake_isopleth();
    add_curves({{1, 1, {1, 2}, {1, 2}, true, row(0.2, 0.5)}});
    EXPECT_EQ(part6().status, NO_FURTHER_LINE);
    // No start was computed (the grid check's single equilibria are all).
    for (const FakeCall& c : fake_diagram().calls) EXPECT_FALSE(c.constrained);
    EXPECT_EQ(isopleth_mapping().istmax, 0);
}

// A phase on a side of a curve whose own line runs far away: a stage-2
// start at the curve's middle; the next call gives, with no equilibrium,
// the same point with both steps negated and the other-way flag set.
TEST_F(InteriorStarts, TheSecondHalfOfALineBegunInside) {
    fake_isopleth();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    add_curves({{1, 1, {1}, {2}, false, row(0.2, 0.5)}, {2, 2, {2}, {1}, false, row(0.8, 0.1)}});
    const Result first = part6();
    ASSERT_EQ(first.status, NEW_START_ENTRY);
    EXPECT_EQ(m.izst(1), 2);
    EXPECT_EQ(m.iz, 1);
    EXPECT_NEAR(m.xst(1, 1), 0.22, 1e-12);
    EXPECT_NEAR(m.yst(1, 1), 0.51, 1e-12);
    EXPECT_EQ(m.dxnew, 0.0);
    EXPECT_EQ(m.dtnew, 0.025);
    EXPECT_TRUE(is_true(m.tried(2, 1)));
    EXPECT_EQ(m.missed_phase_passes, 19);
    const std::size_t calls = fake_diagram().calls.size();
    m.other_way = KV_FALSE;
    const Result second = part6();
    ASSERT_EQ(second.status, NEW_START_ENTRY);
    EXPECT_EQ(second.ist, 2);
    EXPECT_EQ(fake_diagram().calls.size(), calls);
    EXPECT_EQ(m.izst(2), 2);
    EXPECT_EQ(m.xst(2, 1), m.xst(1, 1));
    EXPECT_EQ(m.yst(2, 1), m.yst(1, 1));
    EXPECT_EQ(m.dxnew, -0.0);
    EXPECT_EQ(m.dtnew, -0.025);
    EXPECT_TRUE(is_true(m.other_way));
    EXPECT_FALSE(is_true(m.one_way));
    // Then phase 1 is missing near curve 2 (its line is curve 1).
    const Result third = part6();
    ASSERT_EQ(third.status, NEW_START_ENTRY);
    EXPECT_EQ(m.izst(3), 1);
    EXPECT_NEAR(m.xst(3, 1), 0.82, 1e-12);
}

// A phase whose line passes within two steps of a curve's ends and middle
// is not started near it; one step more in x and it is.
TEST_F(InteriorStarts, ALineNearTheCurveIsNotMissed) {
    for (const double shift : {0.039, 0.04}) {
        SCOPED_TRACE(shift);
        fake_isopleth();
        add_curves({{1, 1, {1}, {2}, false, row(0.2, 0.5)}, {2, 2, {2}, {2}, false, row(0.2 + shift, 0.5)}});
        const Result r = part6();
        EXPECT_EQ(r.status, shift < 0.04 ? NO_FURTHER_LINE : NEW_START_ENTRY);
    }
}

// A restart candidate: on an isopleth a start 0.2 step beside its point
// (its side first, mirrored when the point found is more than two steps
// away); a triangular section never uses one.
TEST_F(InteriorStarts, TheRestartCandidates) {
    struct Case {
        int triangle;
        bool triangular_routine;
        double offset;
        int status;
        double y0, dtnew;
    };
    const double dt = 0.025;
    for (const Case& k : {Case{0, false, 0.01, NEW_START_ENTRY, 0.4 + 0.2 * dt, dt},
                          Case{0, false, 0.06, NO_FURTHER_LINE, 0.0, 0.0}, Case{1, false, 0.01, NO_FURTHER_LINE, 0.0, 0.0},
                          Case{0, true, 0.01, NO_FURTHER_LINE, 0.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << k.triangle << " " << k.triangular_routine << " " << k.offset);
        fake_isopleth(k.offset);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.triangle_shape = k.triangle;
        add_curves({{1, 1, {1, 3}, {1, 3}, true, row(0.2, 0.5)}});
        m.nminpts = 1;
        m.minicurve(1) = 1;
        m.minphsno(1) = 3;
        m.minjstart(1) = m.minjend(1) = KV_FALSE;
        m.lminfreet(1) = KV_TRUE;
        m.lminhi(1) = KV_TRUE;
        m.dminxpoint(1) = 0.3;
        m.dmintpoint(1) = 0.4;
        m.tried(3, 1) = KV_TRUE;
        const Result r = part6(k.triangular_routine);
        EXPECT_EQ(r.status, k.status);
        const std::vector<FakeCall> calls = constrained_calls();
        if (k.triangle == 1 || k.triangular_routine) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(m.minphsno(1), 3);
        } else if (k.status == NEW_START_ENTRY) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NEAR(calls[0].y, k.y0, 1e-12);
            EXPECT_EQ(calls[0].jx, -1);
            EXPECT_EQ(calls[0].jy, 1);
            EXPECT_EQ(m.dtnew, k.dtnew);
            EXPECT_EQ(m.dxnew, 0.0);
            EXPECT_EQ(m.izpftype, 2);
            EXPECT_EQ(m.sigma_loop_curves, 1);
            EXPECT_EQ(m.minphsno(1), 0);
        } else {
            // Both sides tried, 0.4 +- 0.2 dt, then withdrawn.
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_NEAR(calls[0].y, 0.4 + 0.2 * dt, 1e-12);
            EXPECT_NEAR(calls[1].y, 0.4 - 0.2 * dt, 1e-12);
            EXPECT_EQ(m.istmax, 0);
            EXPECT_EQ(m.icurve, 1);
        }
    }
}

// Before the start-up every start compute is a failure (9000): the start
// is withdrawn, and the search ends with status 1.
TEST_F(InteriorStarts, BeforeTheStartUpEveryStartIsWithdrawn) {
    fake_isopleth();
    add_curves({{1, 1, {1, 2}, {3}, true, row(0.2, 0.5)}, {2, 1, {1}, {3}, true, row(0.6, 0.3)}});
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    const Result r = part6();
    EXPECT_EQ(r.status, NO_FURTHER_LINE);
    EXPECT_EQ(isopleth_mapping().istmax, 0);
    EXPECT_TRUE(fake_diagram().calls.empty());
    const auto e = entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].first, 9000);
    EXPECT_GE(e[0].second, 2);
    command_state().INITIALISED_FLAG = KV_TRUE;
}

// --------------------------------------------------------------- Pb-Sn

// The Pb-Sn isopleth mapped from its edge entries, then from the interior
// starts until none is left: no spurious line, every curve a line of one of
// the three phases and every point a boundary of it.
void InteriorStarts::map_to_the_end(const std::string& text) {
    pbsn_isopleth(400.0, 650.0, text);
    ASSERT_GT(trace_edge_lines(true), 0);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int edge_curves = m.icurvemax;
    ASSERT_GT(edge_curves, 0);
    Result r;
    int starts = 0;
    for (; starts < 30; ++starts) {
        r = part6();
        if (r.status != NEW_START_ENTRY) break;
        std::int32_t status = -1, iz = 0;
        float x = 0.0f, y = 0.0f;
        NEWISOFIRSTPOINT(r.ist, 1, 1, status, x, y, iz);
        if (status == LINE_STARTED) follow_isopleth_line();
    }
    EXPECT_EQ(r.status, NO_FURTHER_LINE);
    EXPECT_LT(starts, 30);
    // The Parts' interior starts all lie on lines traced already; the
    // grid's find the corner beside the eutectic's BCT_A5 end, which the
    // edge lines traced without the node refinement leave open (the
    // driver's run with it starts none there), and trace its boundaries.
    for (int c = edge_curves + 1; c <= m.icurvemax; ++c)
        for (int j = m.jpointmin(u(c)); j <= m.jpointmax(u(c)); ++j) {
            EXPECT_NEAR(m.xpoint(u(c), u(j)), 0.73, 0.03) << "curve " << c;
            EXPECT_NEAR(m.tpoint(u(c), u(j)), 0.23, 0.04) << "curve " << c;
        }
    const double dy = 0.3 / 250.0;
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = u(c);
        const int ph = m.zph(uc);
        ASSERT_TRUE(ph >= 1 && ph <= 3) << "curve " << c;
        for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j) {
            const double x = m.xpoint(uc, u(j)), y = m.tpoint(uc, u(j));
            SCOPED_TRACE(testing::Message() << "curve " << c << " point " << j << " x " << x << " y " << y);
            bool a = false, b = false;
            if (!is_true(m.x_stepped(uc))) {
                ASSERT_TRUE(unconstrained_point(x - 0.003, y));
                a = PHASE_STABLE(ph) == 1;
                ASSERT_TRUE(unconstrained_point(x + 0.003, y));
                b = PHASE_STABLE(ph) == 1;
            } else {
                ASSERT_TRUE(unconstrained_point(x, y - dy));
                a = PHASE_STABLE(ph) == 1;
                ASSERT_TRUE(unconstrained_point(x, y + dy));
                b = PHASE_STABLE(ph) == 1;
            }
            if (x > 0.004 && x < 0.996 && y > 0.002 && y < 0.998) {
                EXPECT_NE(a, b);
            }
        }
    }
}

TEST_F(InteriorStarts, ThePbSnIsoplethToTheEnd) { map_to_the_end(""); }
// The same on the data file that the bundled macro writes.
TEST_F(InteriorStarts, ThePbSnIsoplethOfTheBundledMacro) {
    install_layer_hooks();
    map_to_the_end(binary::pbsn_datafile());
}

}  // namespace
}  // namespace kv::test
