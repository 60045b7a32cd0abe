// Horizontal sticks on curve tables written by hand: which curves give a
// candidate, the highest crossing below it, the ends of a stick, and the
// sticks themselves at the kink of the shared phase's amount. LIQUID is
// entered in two composition sets (active phases 1 and 2, copies 1 and 2);
// the shared phase 1 holds e^(3y) + 2 max(0, 0.437 - y) mol, whose kink the
// search finds at 0.438125 (see the stick searches).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/horizontal_sticks.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

constexpr double KINK_FOUND = 0.438125;

// Five points from (X0, Y) to (X1, Y).
std::vector<std::pair<double, double>> level(double x0, double x1, double y, int points = 5) {
    std::vector<std::pair<double, double>> p;
    for (int k = 0; k < points; ++k) p.emplace_back(x0 + (x1 - x0) * k / (points - 1), y);
    return p;
}

// The boundary of phase 3 at y = 0.8 between the fields 1 (above) and
// 1 + 3 (below).
CurveRow boundary(double x0, double x1, int line = 3, int points = 5) {
    return {line, 3, {1}, {1, 3}, true, level(x0, x1, 0.8, points)};
}
// Curves crossing y = KINK_FOUND left (first point x 0.20) and right (0.70)
// of x = 0.4.
const CurveRow LEFT{1, 1, {1}, {1, 3}, false, {{0.20, 0.30}, {0.21, 0.50}, {0.22, 0.70}}};
const CurveRow RIGHT{2, 1, {1}, {1, 3}, false, {{0.70, 0.70}, {0.72, 0.40}, {0.74, 0.10}}};

class HorizontalSticks : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// Phase 1 (LIQUID#1) everywhere, phase 3 below y = 0.8.
    void fake_gap() {
        pbsn_isopleth();
        SET_INIT_PHASE_CLASS(1, -1);
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        ASSERT_EQ(ierr, 0);
        FakeDiagram d;
        d.phases = [](double, double y) { return y < 0.8 ? std::vector<int>{1, 3} : std::vector<int>{1}; };
        d.amounts = [](double, double y) {
            return std::vector<double>{std::exp(3.0 * y) + 2.0 * std::max(0.0, 0.437 - y), 0.0, 0.1, 0.0};
        };
        use_fake_diagram(std::move(d));
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        ASSERT_EQ(active_system().MISC_COPY_NUMBER(1), 1);
        ASSERT_EQ(active_system().MISC_COPY_NUMBER(2), 2);
        ASSERT_EQ(active_system().MISC_COPY_NUMBER(3), 0);
    }
    struct Candidates {
        StickCandidateReals x{}, ystart{}, ylimit{};
        StickCandidatePhases shared{}, differing{};
        std::int32_t n = -1;
    };
    static Candidates candidates() {
        Candidates c;
        NEWISOHORSTICKPOSS(c.x, c.ystart, c.ylimit, c.shared, c.differing, c.n);
        return c;
    }
};

TEST_F(HorizontalSticks, WhichCurvesGiveACandidate) {
    struct Case {
        const char* what;
        std::vector<CurveRow> curves;
        int n;
        double ylimit;
    };
    CurveRow two_differ = boundary(0.3, 0.5);
    two_differ.lo = {1, 3, 4};
    CurveRow no_shared = boundary(0.3, 0.5);
    no_shared.lo = {4, 3};
    CurveRow no_gap = boundary(0.3, 0.5);
    no_gap.hi = {4};
    no_gap.lo = {4, 3};
    CurveRow second_copy_differs = boundary(0.3, 0.5);
    second_copy_differs.lo = {1, 2};
    const CurveRow below_up{4, 1, {1}, {1}, false, {{0.35, 0.30}, {0.45, 0.40}}};
    const CurveRow below_down{4, 1, {1}, {1}, false, {{0.45, 0.40}, {0.35, 0.30}}};
    const CurveRow above_up{4, 1, {1}, {1}, false, {{0.35, 0.85}, {0.45, 0.95}}};
    const std::vector<Case> cases = {
        {"five points, extent 0.2", {boundary(0.3, 0.5)}, 1, 0.0},
        {"four points", {boundary(0.3, 0.5, 3, 4)}, 0, 0.0},
        {"x extent 0.0029", {boundary(0.4, 0.4029)}, 0, 0.0},
        {"shared phase of no gap copy", {no_gap}, 0, 0.0},
        {"no shared phase", {no_shared}, 0, 0.0},
        {"two phases differ", {two_differ}, 0, 0.0},
        {"the differing phase a second copy", {second_copy_differs}, 0, 0.0},
        {"a crossing below, x increasing", {boundary(0.3, 0.5), below_up}, 1, 0.35},
        {"the same segment with x decreasing", {boundary(0.3, 0.5), below_down}, 1, 0.0},
        {"a crossing above the start", {boundary(0.3, 0.5), above_up}, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_gap();
        add_curves(c.curves);
        const Candidates k = candidates();
        ASSERT_EQ(k.n, c.n);
        if (c.n == 0) continue;
        EXPECT_NEAR(k.x(1), 0.4, 1e-12);
        EXPECT_EQ(k.ystart(1), 0.8);
        EXPECT_NEAR(k.ylimit(1), c.ylimit, 1e-12);
        EXPECT_EQ(k.shared(1), 1);
        EXPECT_EQ(k.differing(1), 3);
        // The above and below tests at the middle point.
        const std::vector<FakeCall>& calls = fake_diagram().calls;
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_NEAR(calls[0].y, 0.81, 1e-12);
        EXPECT_NEAR(calls[1].y, 0.79, 1e-12);
    }
}

TEST_F(HorizontalSticks, TheEndsOfAStick) {
    struct Case {
        const char* what;
        std::vector<CurveRow> curves;
        double xend1, xend2;
    };
    const CurveRow level_over{5, 1, {1}, {3}, false, level(0.3, 0.6, 0.5)};
    const CurveRow level_right{5, 1, {1}, {3}, false, level(0.8, 0.6, 0.5)};
    const std::vector<Case> cases = {
        {"no crossing", {}, 0.0, 1.0},
        {"a horizontal curve at y containing x", {level_over}, 0.6, 1.0},
        {"a horizontal curve at y to the right", {level_right}, 0.0, 0.6},
        {"crossings on both sides", {LEFT, RIGHT}, 0.2, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_isopleth_mapping();
        add_curves(c.curves);
        double xend1 = -5.0, xend2 = -5.0;
        const double y = c.curves.size() == 2 ? KINK_FOUND : 0.5;
        NEWISOHORSTICKXENDS(0.4, y, xend1, xend2);
        EXPECT_EQ(xend1, c.xend1);
        EXPECT_EQ(xend2, c.xend2);
    }
}

// Two candidates: two sticks at the kink, spanning from the right end to
// the left, with consecutive line numbers while the line counter stays.
TEST_F(HorizontalSticks, SticksAtTheKink) {
    fake_gap();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    add_curves({LEFT, RIGHT, boundary(0.3, 0.5, 3), boundary(0.75, 0.95, 4)});
    m.kline = 4;
    std::int32_t added = -1;
    NEWISOHORSTICKS(added);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(m.icurvemax, 6);
    EXPECT_EQ(m.kline, 4);
    const double ends[2][2] = {{0.7, 0.2}, {1.0, 0.7}};
    for (int s = 0; s < 2; ++s) {
        const auto c = static_cast<std::size_t>(5 + s);
        SCOPED_TRACE(c);
        EXPECT_EQ(m.line(c), 5 + s);
        EXPECT_EQ(m.zph(c), -3);
        EXPECT_EQ(m.jpointmin(c), 1);
        EXPECT_EQ(m.jpointmax(c), 2);
        EXPECT_EQ(m.xpoint(c, 1), ends[s][0]);
        EXPECT_EQ(m.xpoint(c, 2), ends[s][1]);
        EXPECT_NEAR(m.tpoint(c, 1), KINK_FOUND, 1e-9);
        EXPECT_EQ(m.tpoint(c, 2), m.tpoint(c, 1));
        EXPECT_EQ(m.jhimax(c), 1);
        EXPECT_EQ(m.iphhi(c, 1), 0);
        EXPECT_EQ(m.jlomax(c), 1);
        EXPECT_EQ(m.iphlo(c, 1), 0);
    }
}

// On a triangular section both ends of a stick carry point type 70; a full
// curve table takes no stick and says so once.
TEST_F(HorizontalSticks, TriangleTypesAndAFullTable) {
    fake_gap();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.triangle_shape = 1;
    add_curves({boundary(0.3, 0.5)});
    std::int32_t added = -1;
    NEWISOHORSTICKS(added);
    ASSERT_EQ(added, 1);
    EXPECT_EQ(m.pointtype(2, 1), 70);
    EXPECT_EQ(m.pointtype(2, 2), 70);

    fake_gap();
    add_curves({boundary(0.3, 0.5)});
    m.icurvemax = ISOPLETH_MAPPING::MAX_CURVES;
    captured([&] { NEWISOHORSTICKS(added); });
    EXPECT_EQ(added, 0);
    EXPECT_EQ(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    EXPECT_NE(results_.find("750 curves"), std::string::npos);
    EXPECT_EQ(results_.find("750 curves"), results_.rfind("750 curves"));
}

// A 101st candidate is dropped with one results-listing line.
TEST_F(HorizontalSticks, AtMostAHundredCandidates) {
    fake_gap();
    std::vector<CurveRow> curves;
    for (int c = 1; c <= 101; ++c) curves.push_back(boundary(0.3, 0.5, c));
    add_curves(curves);
    Candidates k;
    captured([&] { k = candidates(); });
    EXPECT_EQ(k.n, MAX_HORIZONTAL_STICK_CANDIDATES);
    EXPECT_EQ(results_, " ***Horizontal sticks: more than 100 candidates, the rest are dropped\n");
}

// The two composition sets of LIQUID share a name but hold their own
// masses: each set's share is its own, not the first set's counted twice.
TEST_F(HorizontalSticks, EachCompositionSetHasItsOwnMassShare) {
    fake_gap();
    fake_diagram().phases = [](double, double) { return std::vector<int>{1, 2, 3}; };
    fake_diagram().amounts = [](double, double) { return std::vector<double>{0.3, 0.6, 0.1, 0.0}; };
    std::int32_t n = 0;
    std::vector<std::int32_t> iph(500, 0);
    std::vector<double> frac(500, -1.0);
    ASSERT_TRUE(CHECK_PHASES_ACT(0.4, 0.5, n, iph.data(), frac.data(), 500));
    ASSERT_GE(n, 3);
    EXPECT_EQ(iph[0], 1);
    EXPECT_EQ(iph[1], 2);
    EXPECT_EQ(iph[2], 3);
    // The sets hold the same species, so their masses stand as their amounts, 1 : 2.
    EXPECT_NEAR(frac[1], 2.0 * frac[0], 1e-12);
    double sum = 0.0;
    for (int q = 0; q < n; ++q) sum += frac[static_cast<std::size_t>(q)];
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_GT(frac[2], 0.0);
}

}  // namespace
}  // namespace kv::test
