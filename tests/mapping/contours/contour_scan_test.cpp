// The scan of one contour level with a stub boundary finder on the ideal
// A-B-C system (corners pure A, B, C): the lines searched and their order
// under the refinement rules, the resolution per line, and the gathering of
// boundary points into curves by their side lists.
#include "mapping/contours/contour_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "mapping/applications/section_test_support.h"

namespace kv::test {
namespace {

struct Search {
    int sweep;
    double position;
    double step;
};
std::vector<Search> g_searches;
// Sweep-1 position where the phase set changes (none when negative).
double g_change = -1.0;
bool g_no_boundary = false;
// Sweep-1 position beyond which the boundary is gone (none when negative).
double g_end = -1.0;
int g_lines = 6;
int g_sweep = 1;

void put_set(PHASE_SETS& s, int field, const std::vector<int>& phases) {
    s(1, static_cast<std::size_t>(field)) = static_cast<int>(phases.size());
    for (std::size_t j = 0; j < phases.size(); ++j) s(j + 2, static_cast<std::size_t>(field)) = phases[j];
}

// One boundary at parameter 1500 between {1} and {1, 2}, or {1, 3} beyond the change.
void stub_finder(int, int, double, double, double step, int, int, double, double&, double&, int& ifail, int& ierr) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const double t3 = GROUP_COMPOSITION(c.START_GROUP, 3), t2 = GROUP_COMPOSITION(c.START_GROUP, 2);
    // Sweep 1 moves C into the start group, sweep 2 B (and no C).
    const bool sweep1 = t3 > 1e-9 || (t2 > 0.999999);
    if (g_searches.empty()) g_sweep = 1;
    else if (!sweep1 && g_sweep == 1) g_sweep = 2;
    const double t = g_sweep == 1 ? t3 : t2;
    const double p = 16.0 + 16.0 * g_lines * t;
    g_searches.push_back({g_sweep, p, step});
    BOUNDARY_SET_STORE& b = boundary_set_store();
    for (int f = 1; f <= 3; ++f)
        for (PHASE_SETS* s : {&b.CURRENT_SETS, &b.LOW_SIDE_SETS, &b.HIGH_SIDE_SETS}) put_set(*s, f, {});
    put_set(b.CURRENT_SETS, 1, {1});
    put_set(b.LOW_SIDE_SETS, 1, {1});
    if (!g_no_boundary && !(g_sweep == 1 && g_end > 0.0 && p > g_end)) {
        const std::vector<int> beyond = g_sweep == 1 && g_change > 0.0 && p > g_change ? std::vector<int>{1, 3}
                                                                                         : std::vector<int>{1, 2};
        put_set(b.CURRENT_SETS, 2, beyond);
        put_set(b.HIGH_SIDE_SETS, 2, beyond);
        b.CURRENT_VALUES(1) = 1500.0;
    }
    ifail = 0;
    ierr = 0;
}

class ContourScan : public SectionTest {
protected:
    ContourLevelScan scan_;
    void SetUp() override {
        SectionTest::SetUp();
        load_ideal_abc_corners();
        g_searches.clear();
        g_change = -1.0;
        g_no_boundary = false;
        g_end = -1.0;
        g_lines = 6;
        contour_curves() = CONTOUR_CURVES{};
        set_boundary_finder(stub_finder);
        scan_.LINES = 6;
        scan_.GROUPS = {1, 2, 3};
        for (std::size_t k = 1; k <= 3; ++k) scan_.CORNERS(k, k) = 1.0;
        KV_RECORD_TO_METAFILE("metafile.txt");
        PAPER();
        triangle_plot_map();
    }
    void TearDown() override {
        set_boundary_finder(nullptr);
        contour_curves() = CONTOUR_CURVES{};
        SectionTest::TearDown();
    }
    std::vector<double> positions(int sweep) const {
        std::vector<double> out;
        for (const Search& s : g_searches)
            if (s.sweep == sweep) out.push_back(std::round(s.position * 1000.0) / 1000.0);
        return out;
    }
};

TEST_F(ContourScan, LinesSearchedUnderTheRefinementRules) {
    struct Case {
        const char* name;
        double change;
        bool no_boundary;
        bool refine;
        int state;
        std::vector<double> sweep1, sweep2;
        double end = -1.0;
    };
    const std::vector<double> coarse{16, 32, 48, 64, 80, 96};
    const Case cases[] = {
        {"a change at 53.5", 53.5, false, true, 16, {16, 32, 48, 64, 56, 52, 54, 53, 80, 96}, coarse},
        {"refinement off", 53.5, false, false, 16, coarse, coarse},
        {"no boundary anywhere", 53.5, true, true, 16, coarse, coarse},
        // The boundary ends between the coarse lines 48 and 64: the lines
        // with and without it differ, so the block is refined to 59, a
        // sixteenth of the spacing from its end.
        {"a boundary ending at 59.5", -1.0, false, true, 16, {16, 32, 48, 64, 56, 60, 58, 59, 80, 96}, coarse, 59.5},
        {"after a zoom", 53.5, false, true, 48, {16, 64}, {16, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_searches.clear();
        g_change = c.change;
        g_end = c.end;
        g_no_boundary = c.no_boundary;
        scan_.REFINE = c.refine;
        scan_.START_STATE = c.state;
        ASSERT_TRUE(contour_level_scan(scan_));
        EXPECT_EQ(positions(1), c.sweep1);
        EXPECT_EQ(positions(2), c.sweep2);
    }
    // With 24 lines the zoomed scan goes on 16, 64, 112, ...
    g_searches.clear();
    g_lines = scan_.LINES = 24;
    ASSERT_TRUE(contour_level_scan(scan_));
    const std::vector<double> zoomed = positions(1);
    ASSERT_GE(zoomed.size(), 3u);
    EXPECT_EQ(zoomed[2], 112.0);
    EXPECT_NEAR(calculation_conditions().RANGE_TOLERANCE, 0.1, 1e-12);
}

TEST_F(ContourScan, ResolutionFallsAlongTheSweep) {
    scan_.REFINE = false;
    ASSERT_TRUE(contour_level_scan(scan_));
    ASSERT_EQ(g_searches.size(), 12u);
    EXPECT_NEAR(g_searches.front().step, 0.1, 1e-9);
    EXPECT_NEAR(g_searches[5].step, 0.1 / 6.0, 1e-9);
}

TEST_F(ContourScan, PointsGatherIntoCurvesBySidesAndLevel) {
    add_contour_point({1}, {1, 2}, 0.5f, 1050.0f);
    add_contour_point({1, 2}, {1}, 0.6f, 1060.0f);
    ASSERT_EQ(contour_curves().CURVES.size(), 1u);
    EXPECT_EQ(contour_curves().CURVES[0].POINTS.size(), 2u);
    contour_curves() = CONTOUR_CURVES{};
    // Level 0 and level 2 of the same boundary: two curves, the second from 2001.
    scan_.REFINE = false;
    ASSERT_TRUE(contour_level_scan(scan_));
    scan_.LEVEL_OFFSET = 2000;
    ASSERT_TRUE(contour_level_scan(scan_));
    const auto& curves = contour_curves().CURVES;
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].SIDE1, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(curves[1].SIDE1, (std::vector<std::int32_t>{2001}));
    EXPECT_EQ(curves[1].SIDE2, (std::vector<std::int32_t>{2001, 2002}));
    EXPECT_EQ(curves[0].POINTS.size(), 12u);
    // Sweep 1, line 1 (t = 0): the boundary at f = 0.5 of the top--lower-left
    // edge, a = c = 0.5: plot (112 - 100 (0.5 + 0.25), 12 + 86.60254 / 2).
    EXPECT_NEAR(curves[0].POINTS[0][0], 0.37f, 1e-5);
    EXPECT_NEAR(curves[0].POINTS[0][1], 1012.0f + 43.30127f, 1e-3);
}

TEST_F(ContourScan, TheCurveTableDropsBeyondItsCapacity) {
    for (int k = 0; k < CONTOUR_CURVES::MAX_POINTS + 3; ++k) add_contour_point({1}, {2}, 0.5f, 1050.0f);
    EXPECT_EQ(contour_curves().CURVES[0].POINTS.size(), static_cast<std::size_t>(CONTOUR_CURVES::MAX_POINTS));
    std::vector<std::int32_t> wide(51, 1);
    add_contour_point(wide, {2}, 0.5f, 1050.0f);
    EXPECT_EQ(contour_curves().CURVES.size(), 1u);
    EXPECT_TRUE(contour_curves().FULL_WARNED);
}

}  // namespace
}  // namespace kv::test
