// The vertical stick variants on an analytic arch: phase 1 (the group's
// phase) below y = 0.8 - 2 |x - 0.5|, phase 2 with the amount w(x) (a share
// of the mass of the present phases, all amounts in one species), phase 3
// the rest. The curve of phase 1 runs along the arch; its top is (0.5,
// 0.8), its start point (0.45, 0.7), where phase 1 lies in 0.45 < x < 0.55.
// The mass tables and the equilibrium of a point are checked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/system_state.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/vertical_stick_variants.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

double arch(double x) { return 0.8 - 2.0 * std::abs(x - 0.5); }

std::vector<std::pair<double, double>> arch_points(double from, double to, double step = 0.05) {
    std::vector<std::pair<double, double>> p;
    for (int k = 0; from + step * k <= to + 1e-9; ++k) p.emplace_back(from + step * k, arch(from + step * k));
    return p;
}

using Variant = void (*)(int, std::int32_t&);

class VerticalSticks : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// The arch with phase 2's amount W (present where W > 0) and phase 1
    /// below TOP(x) (the arch by default).
    void fake_arch(std::function<double(double, double)> w,
                   std::function<double(double)> top = arch) {
        pbsn_isopleth();
        FakeDiagram d;
        d.phases = [w, top](double x, double y) {
            std::vector<int> p{3};
            if (y < top(x)) p.push_back(1);
            if (w(x, y) > 0.0) p.push_back(2);
            return p;
        };
        d.amounts = [w, top](double x, double y) {
            return std::vector<double>{y < top(x) ? 0.3 : 0.0, w(x, y), 0.7 - w(x, y)};
        };
        use_fake_diagram(std::move(d));
    }
    static int calls() { return static_cast<int>(fake_diagram().calls.size()); }
    /// The sticks after curve FIRST: (x1, y1, x2, y2, phase).
    static std::vector<std::vector<double>> sticks(int first) {
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        std::vector<std::vector<double>> out;
        for (int c = first + 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            out.push_back({m.xpoint(uc, 1), m.tpoint(uc, 1), m.xpoint(uc, 2), m.tpoint(uc, 2),
                           static_cast<double>(-m.zph(uc))});
        }
        return out;
    }
};

// The present phases and their shares at a point, and the two mass tables
// over three points: a column added as a phase first appears (0 in the
// rows before) and a column for every active phase.
TEST_F(VerticalSticks, TheMassTables) {
    fake_arch([](double x, double) { return x > 0.6 ? 0.2 : 0.0; });
    std::int32_t n = -1;
    std::vector<std::int32_t> ph(10, 0);
    std::vector<double> fr(10, -1.0);
    ASSERT_TRUE(CHECK_PHASES(0.5, 0.5, n, ph.data(), fr.data(), 10));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ph[0], 1);
    EXPECT_EQ(ph[1], 3);
    EXPECT_NEAR(fr[0], 0.3, 1e-12);  // 0.3 of 0.3 + 0.7
    EXPECT_NEAR(fr[1], 0.7, 1e-12);
    EXPECT_FALSE(CHECK_PHASES(0.5, 0.5, n, ph.data(), fr.data(), 1));
    EXPECT_EQ(n, 0);

    // Rows at (0.5, 0.9): 3 alone; (0.5, 0.5): 1 and 3; (0.7, 0.5): 3 and
    // 2 (the arch is 0.4 there).
    const double xs[3] = {0.5, 0.5, 0.7}, ys[3] = {0.9, 0.5, 0.5};
    constexpr int LD = 4;
    for (const bool act : {false, true}) {
        SCOPED_TRACE(act ? "all active phases" : "phases as they appear");
        std::vector<double> table(LD * LD, -1.0), xrow(LD, -1.0);
        std::vector<std::int32_t> phases(LD, 0);
        std::int32_t nrow = 0, ncol = 0, found = -1;
        for (int r = 0; r < 3; ++r) {
            const auto store = act ? STORE_MASSES_ACT : STORE_MASSES;
            ASSERT_EQ(store(r == 0 ? 1 : 0, 1, xs[r], ys[r], found, nrow, ncol, table.data(), LD, LD, xrow.data(),
                            phases.data(), 0),
                      MASS_ROW_STORED);
            EXPECT_EQ(found, r == 1 ? 1 : 0);
        }
        EXPECT_EQ(nrow, 3);
        EXPECT_EQ(xrow[2], 0.7);
        const auto at = [&](int col, int row) { return table[static_cast<std::size_t>((row - 1) * LD + col - 1)]; };
        // The share of 2 at (0.7, 0.5): 0.2 of 0.2 + 0.5.
        const std::vector<std::vector<double>> want =
            act ? std::vector<std::vector<double>>{{0.0, 0.0, 1.0}, {0.3, 0.0, 0.7}, {0.0, 0.2 / 0.7, 0.5 / 0.7}}
                : std::vector<std::vector<double>>{{1.0, 0.0, 0.0}, {0.7, 0.3, 0.0}, {0.5 / 0.7, 0.0, 0.2 / 0.7}};
        const std::vector<int> want_phases = act ? std::vector<int>{1, 2, 3} : std::vector<int>{3, 1, 2};
        ASSERT_EQ(ncol, 3);
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(phases[static_cast<std::size_t>(col - 1)], want_phases[static_cast<std::size_t>(col - 1)]);
            for (int row = 1; row <= 3; ++row)
                EXPECT_NEAR(at(col, row), want[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)], 1e-12)
                    << col << ", " << row;
        }
        // A fifth row or column does not fit: nothing written.
        nrow = LD;
        EXPECT_EQ((act ? STORE_MASSES_ACT : STORE_MASSES)(0, 1, 0.5, 0.5, found, nrow, ncol, table.data(), LD, LD,
                                                          xrow.data(), phases.data(), 0),
                  MASS_TABLE_FULL);
        EXPECT_EQ(nrow, LD);
    }
}

// Where each variant puts its stick, from the group's top down to y = 0
// (no neighbour curve): a phase vanishing at 0.503 (both), a phase present
// only right of 0.503 and a phase absent wherever phase 1 is present
// (variant 5 at the first such row, x = 0.46, without refinement; variant 6
// none: no confirming share 0.001 to the left, or set aside).
TEST_F(VerticalSticks, WhereThePhaseVanishes) {
    struct Case {
        const char* what;
        std::function<double(double, double)> w;
        Variant variant;
        int group_steps;
        bool stick;
        double x, tol;
    };
    const auto v = [](double x, double) { return std::abs(x - 0.503); };
    const auto right = [](double x, double) { return std::max(0.0, x - 0.503); };
    const auto outside = [](double x, double y) { return y < arch(x) ? 0.0 : 0.2; };
    const std::vector<Case> cases = {
        {"V, variant 5", v, NEWISOSTICKS5, 50, true, 0.503, 0.0005},
        {"V, variant 6", v, NEWISOSTICKS6, 50, true, 0.503, 0.0005},
        {"right only, variant 5", right, NEWISOSTICKS5, 10, true, 0.46, 1e-12},
        {"right only, variant 6", right, NEWISOSTICKS6, 10, false, 0.0, 0.0},
        {"outside only, variant 5", outside, NEWISOSTICKS5, 10, true, 0.46, 1e-12},
        {"outside only, variant 6", outside, NEWISOSTICKS6, 10, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_arch(c.w);
        calculation_conditions().NUMBER_OF_GROUP_STEPS = c.group_steps;
        ISOPLETH_MAPPING& m = isopleth_mapping();
        add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)}});
        m.kline = 3;
        std::int32_t added = -1;
        c.variant(0, added);
        EXPECT_EQ(added, c.stick ? 1 : 0);
        const auto s = sticks(1);
        ASSERT_EQ(s.size(), c.stick ? 1u : 0u);
        EXPECT_EQ(m.kline, 3);
        if (!c.stick) continue;
        EXPECT_NEAR(s[0][0], c.x, c.tol);
        EXPECT_EQ(s[0][2], s[0][0]);
        EXPECT_NEAR(s[0][1], 0.8, 1e-12);
        EXPECT_EQ(s[0][3], 0.0);
        EXPECT_EQ(s[0][4], 2.0);
        EXPECT_EQ(m.line(2), 4);
        EXPECT_EQ(m.jhimax(2), 1);
        EXPECT_EQ(m.iphhi(2, 1), 0);
        EXPECT_EQ(m.jlomax(2), 1);
        EXPECT_EQ(m.iphlo(2, 1), 0);
        EXPECT_EQ(m.jpointmin(2), 1);
        EXPECT_EQ(m.jpointmax(2), 2);
    }
}

// Groups that get no stick and no probe: the top at y >= 0.99, a
// horizontal, vertical or few-points representative; for variant 6 also a
// top x below 0.005.
TEST_F(VerticalSticks, GroupsPassedOver) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool only_6;
    };
    const std::vector<Case> cases = {
        {"top at 0.99", {{0.3, 0.5}, {0.4, 0.7}, {0.5, 0.99}, {0.6, 0.7}}, false},
        {"horizontal", {{0.3, 0.5}, {0.4, 0.505}, {0.5, 0.509}, {0.6, 0.5}}, false},
        {"vertical", {{0.5, 0.1}, {0.505, 0.4}, {0.509, 0.7}, {0.5, 0.8}}, false},
        {"two points", {{0.3, 0.1}, {0.5, 0.8}}, false},
        {"top at x 0.004", {{0.004, 0.8}, {0.1, 0.6}, {0.2, 0.4}}, true},
    };
    for (const Case& c : cases)
        for (const Variant v : {NEWISOSTICKS5, NEWISOSTICKS6}) {
            SCOPED_TRACE(c.what);
            fake_arch([](double x, double) { return std::abs(x - 0.503); });
            add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, c.points}});
            std::int32_t added = -1;
            v(0, added);
            const bool passed = !c.only_6 || v == NEWISOSTICKS6;
            if (passed) {
                EXPECT_EQ(added, 0);
                EXPECT_EQ(isopleth_mapping().icurvemax, 1);
                EXPECT_EQ(calls(), 0);
            } else {
                EXPECT_GT(calls(), 0);
            }
        }
}

// A curve of another phase with points within 0.01 of the top's x sets
// the stick's foot to the highest of them (that curve, of two points, is
// passed over as a group).
TEST_F(VerticalSticks, TheFootOnANeighbour) {
    fake_arch([](double x, double) { return std::abs(x - 0.503); });
    add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)},
                {4, 2, {3}, {3, 2}, true, {{0.492, 0.35}, {0.495, 0.3}}}});
    std::int32_t added = -1;
    NEWISOSTICKS5(0, added);
    ASSERT_EQ(added, 1);
    const auto s = sticks(2);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0][0], 0.503, 0.0005);
    EXPECT_EQ(s[0][3], 0.35);
    EXPECT_EQ(isopleth_mapping().line(3), 5);
}

// The march stops at x = 1 exactly and probes it (held at 0.999 by the
// diagram's least distance from the edge): phase 1 fills 0.9 < x <= 1 at
// y = 0.7, the march steps 0.01 from 0.92.
TEST_F(VerticalSticks, TheMarchEndsAtTheEdge) {
    const auto top = [](double x) { return 0.8 - 2.0 * std::max(0.0, 0.95 - x); };
    fake_arch([](double x, double) { return std::abs(x - 0.955); }, top);
    std::vector<std::pair<double, double>> p;
    for (int k = 0; k <= 7; ++k) p.emplace_back(0.6 + 0.05 * k, top(0.6 + 0.05 * k));
    add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, p}});
    std::int32_t added = -1;
    NEWISOSTICKS5(0, added);
    const std::vector<FakeCall>& calls = fake_diagram().calls;
    ASSERT_GE(calls.size(), 12u);
    const double probes[3] = {0.89, 0.90, 0.91};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(calls[k].x, probes[k], 1e-9);
    for (std::size_t k = 3; k < 11; ++k) EXPECT_NEAR(calls[k].x, 0.92 + 0.01 * static_cast<double>(k - 3), 1e-9);
    EXPECT_NEAR(calls[11].x, 0.999, 1e-12);
    EXPECT_EQ(added, 1);
    EXPECT_NEAR(isopleth_mapping().xpoint(2, 1), 0.955, 0.0005);
}

// Phase 1 nowhere at y = 0.7: delx halves from 0.01 until below the floor
// (4e-5: 7 retries; 0.002: 2), each retry probing xs - delx and xs + delx.
TEST_F(VerticalSticks, TheRetryHalvesTheOffset) {
    for (const Variant v : {NEWISOSTICKS5, NEWISOSTICKS6}) {
        const int retries = v == NEWISOSTICKS5 ? 7 : 2;
        SCOPED_TRACE(retries);
        fake_arch([](double x, double) { return std::abs(x - 0.503); }, [](double) { return 0.0; });
        add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)}});
        std::int32_t added = -1;
        v(0, added);
        EXPECT_EQ(added, 0);
        const std::vector<FakeCall>& calls = fake_diagram().calls;
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(3 + 2 * retries));
        EXPECT_NEAR(calls[0].x, 0.44, 1e-12);
        EXPECT_NEAR(calls[1].x, 0.45, 1e-12);
        EXPECT_NEAR(calls[2].x, 0.46, 1e-12);
        double delx = 0.01;
        for (int r = 0; r < retries; ++r) {
            delx *= 0.5;
            EXPECT_NEAR(calls[static_cast<std::size_t>(3 + 2 * r)].x, 0.45 - delx, 1e-12);
            EXPECT_NEAR(calls[static_cast<std::size_t>(4 + 2 * r)].x, 0.45 + delx, 1e-12);
        }
        for (const FakeCall& c : calls) EXPECT_NEAR(c.y, 0.7, 1e-12);
    }
}

// A group whose probes would need a 501st row of its mass table is given
// up with one results-listing line and no equilibrium for that row: phase 1
// appears only at the seventh retry (delx 0.01 / 128), and the march at that
// step would run to x = 1. More than 500 curves: one line, the first 500
// looked at.
TEST_F(VerticalSticks, TheTablesLimits) {
    fake_arch([](double x, double) { return std::abs(x - 0.503); },
              [](double x) { return fake_diagram().calls.size() >= 16 && x > 0.45 ? 1.0 : 0.0; });
    add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)}});
    std::int32_t added = -1;
    captured([&] { NEWISOSTICKS5(0, added); });
    EXPECT_EQ(added, 0);
    // 3 probes, 7 retries of 2, then rows 3 to 500 of the march.
    EXPECT_EQ(calls(), 3 + 14 + 498);
    const std::string line = " ***Vertical sticks: the mass table of a group is full, the group is given up";
    EXPECT_EQ(results_, line + "\n");

    fake_arch([](double x, double) { return std::abs(x - 0.503); });
    std::vector<CurveRow> curves;
    for (int c = 1; c <= 501; ++c) curves.push_back({c, 1 + c % 2, {1}, {2}, true, {{0.5, 0.5}}});
    add_curves(curves);
    captured([&] { NEWISOSTICKS6(0, added); });
    EXPECT_EQ(added, 0);
    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(results_, " ***Vertical sticks: more than 500 curves, the curves beyond are not looked at\n");
}

// Both variants put back the classes kept at set-up at entry (the first
// probe sees all three phases) and at exit (a class changed during the
// probes is back).
void absent_phase_3_calculation() {
    fake_calculation();
    SET_INIT_PHASE_CLASS(3, 0);
}
TEST_F(VerticalSticks, TheClassesAreRestored) {
    for (const Variant v : {NEWISOSTICKS5, NEWISOSTICKS6}) {
        fake_arch([](double x, double) { return std::abs(x - 0.503); });
        add_curves({{3, 1, {3, 2}, {1, 3, 2}, true, arch_points(0.2, 0.8)}});
        SET_INIT_PHASE_CLASS(2, 0);
        set_calculation_entry(absent_phase_3_calculation);
        std::int32_t added = -1;
        v(0, added);
        ASSERT_FALSE(fake_diagram().calls.empty());
        EXPECT_EQ(fake_diagram().calls.front().active_phases, 3);
        EXPECT_EQ(INIT_PHASE_CLASS(2), 1);
        EXPECT_EQ(INIT_PHASE_CLASS(3), 1);
    }
}

}  // namespace
}  // namespace kv::test
