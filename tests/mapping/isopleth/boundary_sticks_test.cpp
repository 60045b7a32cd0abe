// Boundary sticks: the mass shares of a point, the segments that qualify,
// the scan beside a segment's top and the stick where a phase vanishes, on
// an analytic arch; the Pb-Sn isopleth, where no phase vanishes at a single
// composition.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "frame/command_state.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/system_state.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/trace_lines.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

// The arch: phase 1 (the segment's label) below y = 0.8 - 2 |x - 0.5|;
// phase 2 takes |x - 0.5| of the amount and vanishes at x = 0.5; phase 3
// the rest.
double arch(double x) { return 0.8 - 2.0 * std::abs(x - 0.5); }
bool under_arch(double x, double y) { return y < arch(x); }

std::vector<std::pair<double, double>> arch_points(double from, double to) {
    std::vector<std::pair<double, double>> p;
    for (int k = 0; from + 0.05 * k <= to + 1e-9; ++k) {
        const double x = from + 0.05 * k;
        p.emplace_back(x, arch(x));
    }
    return p;
}

class BoundarySticks : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// The Pb-Sn isopleth with the arch as its diagram (LABEL_SEEN false:
    /// phase 1 is nowhere present).
    void fake_arch(bool label_seen = true) {
        pbsn_isopleth();
        FakeDiagram d;
        d.phases = [label_seen](double x, double y) {
            std::vector<int> p{3};
            if (label_seen && under_arch(x, y)) p.push_back(1);
            if (std::abs(x - 0.5) > 0.0) p.push_back(2);
            return p;
        };
        d.amounts = [label_seen](double x, double y) {
            const double w2 = std::abs(x - 0.5);
            return std::vector<double>{label_seen && under_arch(x, y) ? 0.3 : 0.0, w2, 0.7 - w2};
        };
        use_fake_diagram(std::move(d));
    }
    static int calls() { return static_cast<int>(fake_diagram().calls.size()); }
};

// The shares of the mass of the present phases, 0 for an absent phase;
// before the start-up nothing is computed or read.
TEST_F(BoundarySticks, TheMassSharesOfAPoint) {
    fake_arch();
    std::int32_t n = 0;
    std::vector<std::int32_t> iph(500, 0);
    std::vector<double> frac(500, -1.0);
    ASSERT_TRUE(CHECK_PHASES_ACT(0.4, 0.1, n, iph.data(), frac.data(), 500));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(iph[0], 1);
    EXPECT_EQ(iph[1], 2);
    EXPECT_EQ(iph[2], 3);
    // Amounts 0.3, 0.1, 0.6 of the same species mass: shares 0.3, 0.1, 0.6.
    EXPECT_NEAR(frac[0], 0.3, 1e-12);
    EXPECT_NEAR(frac[1], 0.1, 1e-12);
    EXPECT_NEAR(frac[2], 0.6, 1e-12);
    // Above the arch at x = 0.5 only phase 3: share 1, the others 0.
    ASSERT_TRUE(CHECK_PHASES_ACT(0.5, 0.9, n, iph.data(), frac.data(), 500));
    EXPECT_EQ(frac[0], 0.0);
    EXPECT_EQ(frac[1], 0.0);
    EXPECT_NEAR(frac[2], 1.0, 1e-12);
    // No phase present: every share 0, nothing divided by zero.
    fake_diagram().phases = [](double, double) { return std::vector<int>{}; };
    ASSERT_TRUE(CHECK_PHASES_ACT(0.5, 0.9, n, iph.data(), frac.data(), 500));
    for (int q = 0; q < 3; ++q) EXPECT_EQ(frac[static_cast<std::size_t>(q)], 0.0);
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    const int before = calls();
    EXPECT_FALSE(CHECK_PHASES_ACT(0.4, 0.1, n, iph.data(), frac.data(), 500));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(calls(), before);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 1}}));
    command_state().INITIALISED_FLAG = KV_TRUE;
}

// The arch as one curve of line 3: phase 2 vanishes at x = 0.5 below its
// top; the scan at the point nearest 0.01 below the top (0.45, 0.7) and the
// refinement find it, and one stick runs from there to the bottom.
TEST_F(BoundarySticks, AStickWhereAPhaseVanishes) {
    fake_arch();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)}});
    std::int32_t found = -1;
    NEWISOSTICKS7(0, found);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(m.icurvemax, 2);
    EXPECT_EQ(m.zph(2), -2);
    EXPECT_EQ(m.line(2), 4);
    EXPECT_EQ(m.jpointmin(2), 1);
    EXPECT_EQ(m.jpointmax(2), 2);
    EXPECT_NEAR(m.xpoint(2, 1), 0.5, 1e-5);
    EXPECT_EQ(m.xpoint(2, 2), m.xpoint(2, 1));
    EXPECT_NEAR(m.tpoint(2, 1), 0.7, 1e-12);
    EXPECT_EQ(m.tpoint(2, 2), 0.0);
    // Both lists: the vanishing phase, then those above the share 0.0005.
    ASSERT_EQ(m.jlomax(2), 3);
    ASSERT_EQ(m.jhimax(2), 3);
    EXPECT_EQ(m.iphlo(2, 1), 2);
    EXPECT_EQ(m.iphlo(2, 2), 1);
    EXPECT_EQ(m.iphlo(2, 3), 3);
    EXPECT_EQ(m.iphhi(2, 1), 2);
}

// Which segments qualify: the top inside, or above 0.999 with distinct top
// and bottom x; two curves of one line and phase with swapped lists form
// one segment, with other phases two (each with its top at an end).
TEST_F(BoundarySticks, WhichSegmentsAreScanned) {
    struct Case {
        const char* what;
        std::vector<CurveRow> curves;
        bool scanned;
    };
    const std::vector<std::pair<double, double>> rising{{0.3, 0.2}, {0.4, 0.5}, {0.5, 0.8}};
    const std::vector<std::pair<double, double>> to_top{{0.3, 0.2}, {0.4, 0.6}, {0.5, 0.9995}};
    const std::vector<std::pair<double, double>> flat_top{{0.5, 0.2}, {0.5, 0.6}, {0.5, 0.9995}};
    const std::vector<Case> cases = {
        {"top at an end", {{1, 1, {3}, {1, 3}, true, rising}}, false},
        {"top above 0.999", {{1, 1, {3}, {1, 3}, true, to_top}}, true},
        {"top above 0.999, one x", {{1, 1, {3}, {1, 3}, true, flat_top}}, false},
        {"swapped lists",
         {{1, 1, {3}, {1, 3}, true, arch_points(0.2, 0.5)}, {1, 1, {1, 3}, {3}, true, arch_points(0.55, 0.8)}},
         true},
        {"other phases",
         {{1, 1, {3}, {1, 3}, true, arch_points(0.2, 0.5)}, {1, 1, {1, 2}, {2}, true, arch_points(0.55, 0.8)}},
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        reset_isopleth_mapping();
        set_calculation_entry(run_calculation_entry);
        fake_arch();
        add_curves(k.curves);
        std::int32_t found = -1;
        NEWISOSTICKS7(0, found);
        EXPECT_EQ(calls() > 1, k.scanned);
    }
}

// The label phase absent at xstore +- 0.01, +- 0.005 and +- 0.0025: the
// segment is given up after those six probes and the centre.
TEST_F(BoundarySticks, ALabelNeverFoundBesideTheTop) {
    fake_arch(false);
    add_curves({{1, 1, {3}, {1, 3}, true, arch_points(0.2, 0.8)}});
    const int before = calls();
    std::int32_t found = -1;
    NEWISOSTICKS7(0, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(calls() - before, 7);
    std::vector<double> xs;
    for (int k = before; k < calls(); ++k) xs.push_back(fake_diagram().calls[static_cast<std::size_t>(k)].x);
    const std::vector<double> offsets{-0.01, 0.0, 0.01, -0.005, 0.005, -0.0025, 0.0025};
    ASSERT_EQ(xs.size(), offsets.size());
    EXPECT_NEAR(xs[1], 0.45, 1e-9);
    for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k] - xs[1], offsets[k], 1e-9);
    EXPECT_EQ(isopleth_mapping().icurvemax, 1);
}

// The Pb-Sn isopleth traced from its edges: no phase vanishes at a single
// composition, so no stick; no curve is a level piece of a second
// composition set either.
TEST_F(BoundarySticks, NoneOnThePbSnIsopleth) {
    pbsn_isopleth();
    ASSERT_GT(trace_edge_lines(false), 0);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int traced = m.icurvemax;
    ASSERT_GT(traced, 0);
    std::int32_t found = -1;
    NEWISOSTICKS7(0, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(m.icurvemax, traced);
    found = -1;
    NEWISOSTICKS3(0, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(m.icurvemax, traced);
}


// ------------------------------------------------------------ level sticks

class LevelSticks : public BoundarySticks {
protected:
    /// The Pb-Sn isopleth with LIQUID in two composition sets (active 1
    /// and 2, the second of copy number 2), step 1/16, phase 3 present
    /// everywhere; the edge point (0.999, 0.51) with phase 3.
    void fake_levels() {
        pbsn_isopleth();
        SET_INIT_PHASE_CLASS(1, -1);
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        ASSERT_EQ(ierr, 0);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.dx = 0.0625;
        FakeDiagram d;
        d.phases = [](double, double) { return std::vector<int>{3}; };
        use_fake_diagram(std::move(d));
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        ASSERT_EQ(active_system().MISC_COPY_NUMBER(2), 2);
        m.edge_point_count(1) = 1;
        m.edge_x(1, 1) = 0.999;
        m.edge_y(1, 1) = 0.51;
        m.edge_phase_count(1, 1) = 1;
        m.edge_phases(1, 1, 1) = 3;
    }
    /// A level curve of LIQUID#2 from X0 to X1 at Y (five points).
    static CurveRow level(int line, double x0, double x1, double y) {
        std::vector<std::pair<double, double>> p;
        for (int k = 0; k <= 4; ++k) p.emplace_back(x0 + (x1 - x0) * k / 4.0, y);
        return {line, 2, {2}, {3}, true, p};
    }
    /// The sticks added after curve FIRST: (x1, y1, x2, y2) each.
    static std::vector<std::vector<double>> added(int first) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        std::vector<std::vector<double>> out;
        for (int c = first + 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            EXPECT_EQ(m.zph(uc), -2);
            EXPECT_EQ(m.jlomax(uc), 1);
            EXPECT_EQ(m.jhimax(uc), 1);
            EXPECT_EQ(m.iphlo(uc, 1), 0);
            EXPECT_EQ(m.iphhi(uc, 1), 0);
            EXPECT_EQ(m.line(uc), m.line(uc - 1) + 1);
            out.push_back({m.xpoint(uc, 1), m.tpoint(uc, 1), m.xpoint(uc, 2), m.tpoint(uc, 2)});
        }
        return out;
    }
};

// Exactly 3 steps wide (0.1875): no candidate; wider: extended to the edge
// point's side, ending at exactly x = 1; an end within 0.005 of the edge
// is not extended.
TEST_F(LevelSticks, ToTheEdge) {
    struct Case {
        double x0, x1;
        std::vector<std::vector<double>> sticks;
    };
    for (const Case& k : {Case{0.5, 0.6875, {}}, Case{0.5, 0.75, {{0.75, 0.5, 1.0, 0.5}}}, Case{0.75, 0.9961, {}}}) {
        SCOPED_TRACE(k.x1);
        reset_isopleth_mapping();
        set_calculation_entry(run_calculation_entry);
        fake_levels();
        add_curves({level(1, k.x0, k.x1, 0.5)});
        std::int32_t found = -1;
        NEWISOSTICKS3(0, found);
        EXPECT_EQ(found, k.sticks.empty() ? 0 : 1);
        EXPECT_EQ(added(1), k.sticks);
    }
}

// Two pieces at one level (0.5 and 0.502) of one label: extended from the
// outer ends of their joint range only, to the vertical sticks beside them.
TEST_F(LevelSticks, TwoPiecesAtOneLevel) {
    fake_levels();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.edge_point_count(1) = 0;
    add_curves({level(1, 0.2, 0.45, 0.5), level(2, 0.55, 0.8, 0.502), {3, -3, {3}, {3}, true, {{0.9, 0.6}, {0.9, 0.4}}},
                {4, -3, {3}, {3}, true, {{0.1, 0.6}, {0.1, 0.4}}}});
    std::int32_t found = -1;
    NEWISOSTICKS3(0, found);
    EXPECT_EQ(found, 1);
    const std::vector<std::vector<double>> expected{{0.8, 0.502, 0.9, 0.502}, {0.2, 0.5, 0.1, 0.5}};
    const auto got = added(4);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t s = 0; s < got.size(); ++s)
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[s][k], expected[s][k], 1e-12);
}

}  // namespace
}  // namespace kv::test
