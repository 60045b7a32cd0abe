// The offset edge scan: its sides and their points on a square, a cut
// square and a triangle (worked by hand), the crossing rules and the
// liquidus-misc sides on an analytic diagram, the band of a triangular
// section (its runs, the lines towards the centroid, the hidden phases, a
// failed border point), a scan before the start-up, and the Pb-Sn
// isopleth against the border scan and the hand common tangent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "interface/calculation_seams.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/edge_scan2.h"
#include "mapping/isopleth/edge_scan_engine.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/label_records.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/problem_preparation.h"

namespace kv::test {
namespace {

using Points = std::vector<std::pair<double, double>>;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

Points entry_points(int ist) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    Points out;
    for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k)
        if (m.yst(u(ist), u(k)) != VOID_EDGE_POINT) out.emplace_back(m.xst(u(ist), u(k)), m.yst(u(ist), u(k)));
    return out;
}

/// A diagram with the phases PHASES and boundaries wherever the classes
/// leave a coordinate free: the start point itself.
FakeDiagram phases_only(std::function<std::vector<int>(double, double)> phases) {
    FakeDiagram d;
    d.phases = std::move(phases);
    d.boundary = [](const FakeCall& c) -> std::optional<std::pair<double, double>> { return std::pair{c.x, c.y}; };
    return d;
}

std::vector<FakeCall> constrained_calls() {
    std::vector<FakeCall> out;
    for (const FakeCall& c : fake_diagram().calls)
        if (c.constrained) out.push_back(c);
    return out;
}

class OffsetEdgeScan : public IsoplethTest {
public:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// A square section of the Pb-Sn-Bi system with the cuts XC, YC (CUT:
    /// the corner beyond them is outside).
    void square(double xc, double yc, bool cut) {
        pbsnbi_section(0);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.x_cut = xc;
        m.y_cut = yc;
        m.corner_cut = to_logical(cut);
    }
    /// NEWISOEDGES2 on SIDE at the offset D, the results listing captured.
    void scan(int side, std::int32_t& n, double d = 0.01) {
        std::int32_t ierr = -1;
        captured([&] { NEWISOEDGES2(n, d, side, ierr); });
    }
};

// The sides and their points, worked by hand. With the cuts 0.5, 0.5 the
// cut line is y = 1.5 - x; moved 0.01 inward it is x + y = 1.5 - 0.01 sqrt 2
// and meets x = 0.99 at y = 0.4958579 and y = 0.99 at x = 0.4958579
// (100 (0.4958579 - 0.01) = 48.6 points). With the cuts 0, 0 it is
// x + y = 1 - 0.01 sqrt 2, which passes below the right line and left of
// the top line and meets x = 0.01 and y = 0.01 at 0.9758579: the right and
// top sides have no points. With the cuts 0.995 it is x + y = 1.995 -
// 0.01 sqrt 2, meeting x = 0.99 at y = 0.9908579 (98.1 points).
TEST_F(OffsetEdgeScan, TheSidesAndTheirPoints) {
    const double r = 0.01 * std::sqrt(2.0), p = 1.5 - 0.99 - r, q = 1.0 - 0.01 - r;
    struct End {
        double x0, y0, x1, y1;
    };
    struct Case {
        int triangle;
        double xc, yc;
        bool cut;
        int side;
        int points[5];
        End ends[5];
    };
    const End none{0, 0, 0, 0};
    const Case cases[] = {
        {1, 1.0, 1.0, false, 0, {21, 21, 21, 0, 0}, {{0.01, 0.01, 0.01, 0.98}, {0.01, 0.01, 0.98, 0.01}, {0.01, 0.98, 0.98, 0.01}, none, none}},
        {0, 1.0, 1.0, false, 0, {21, 21, 100, 100, 0},
         {{0.01, 0.01, 0.01, 0.99}, {0.01, 0.01, 0.99, 0.01}, {0.99, 0.01, 0.99, 0.99}, {0.01, 0.99, 0.99, 0.99}, none}},
        {0, 0.5, 0.5, true, 0, {21, 21, 48, 48, 25},
         {{0.01, 0.01, 0.01, 0.99}, {0.01, 0.01, 0.99, 0.01}, {0.99, 0.01, 0.99, p}, {0.01, 0.99, p, 0.99}, {p, 0.99, 0.99, p}}},
        {0, 0.0, 0.0, true, 0, {21, 21, 0, 0, 100},
         {{0.01, 0.01, 0.01, q}, {0.01, 0.01, q, 0.01}, none, none, {0.01, q, q, 0.01}}},
        // Side 5 of 50 (2 * 0.005^2) = 0.0025 points is skipped.
        {0, 0.995, 0.995, true, 0, {21, 21, 98, 98, 0}, {}},
        // Side 2 alone, whatever the form.
        {0, 0.5, 0.5, true, 2, {0, 21, 0, 0, 0}, {none, {0.01, 0.01, 0.99, 0.01}, none, none, none}},
        {1, 1.0, 1.0, false, 2, {0, 21, 0, 0, 0}, {none, {0.01, 0.01, 0.98, 0.01}, none, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.triangle << " " << c.xc << " " << c.yc << " side " << c.side);
        if (c.triangle != 0) pbsnbi_section(1);
        else square(c.xc, c.yc, c.cut);
        use_fake_diagram(phases_only([](double, double) { return std::vector<int>{1}; }));
        std::int32_t n = -1;
        scan(c.side, n);
        EXPECT_EQ(n, 0);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        int total = 0;
        for (int s = 1; s <= 5; ++s) {
            const int count = m.edge_point_count(u(s));
            EXPECT_EQ(count, c.points[s - 1]) << s;
            total += count;
            if (count == 0 || (c.ends[s - 1].x0 == 0.0 && c.ends[s - 1].x1 == 0.0)) continue;
            const End& e = c.ends[s - 1];
            EXPECT_NEAR(m.edge_x(1, u(s)), e.x0, 1e-12) << s;
            EXPECT_NEAR(m.edge_y(1, u(s)), e.y0, 1e-12) << s;
            EXPECT_NEAR(m.edge_x(u(count), u(s)), e.x1, 1e-12) << s;
            EXPECT_NEAR(m.edge_y(u(count), u(s)), e.y1, 1e-12) << s;
        }
        // One unconstrained calculation a point (and a triangle's border
        // point), nothing constrained.
        expect_summary(c.triangle != 0 ? 2 * total : total, 0);
    }
}

// The cut side runs along the cut line y = b + c x moved inward by
// 0.01 sqrt(1 + c^2), from its top end to its right end, the other way when
// y_cut > x_cut; a crossing on it (phase 2 left of x 0.75) is solved on the
// cut line itself, with y tied to x, or x to y when x_cut > y_cut.
TEST_F(OffsetEdgeScan, TheCutSideFollowsTheOffsetCutLine) {
    struct Case {
        double xc, yc, c, b;
        int points;
        bool from_right;
        int jx, jy;
    };
    const Case cases[] = {
        {0.5, 0.5, -1.0, 1.5, 25, false, -1, 2},    // 50 (0.25 + 0.25)
        {0.5, 0.6, -0.8, 1.4, 20, true, -1, 2},     // 50 (0.25 + 0.16) = 20.5
        {0.6, 0.5, -1.25, 1.75, 20, false, 2, -1},  // 50 (0.16 + 0.25) = 20.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xc << " " << c.yc);
        square(c.xc, c.yc, true);
        use_fake_diagram(phases_only([](double x, double) { return x < 0.75 ? std::vector<int>{1, 2} : std::vector<int>{1}; }));
        std::int32_t n = -1;
        scan(5, n);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        const double b = c.b - 0.01 * std::sqrt(1.0 + c.c * c.c);
        const std::pair<double, double> top{(0.99 - b) / c.c, 0.99}, right{0.99, b + 0.99 * c.c};
        const auto first = c.from_right ? right : top, last = c.from_right ? top : right;
        const int count = m.edge_point_count(5);
        ASSERT_EQ(count, c.points);
        EXPECT_NEAR(m.edge_x(1, 5), first.first, 1e-12);
        EXPECT_NEAR(m.edge_y(1, 5), first.second, 1e-12);
        EXPECT_NEAR(m.edge_x(u(count), 5), last.first, 1e-12);
        EXPECT_NEAR(m.edge_y(u(count), 5), last.second, 1e-12);
        for (int k = 1; k <= count; ++k) EXPECT_NEAR(m.edge_y(u(k), 5), b + c.c * m.edge_x(u(k), 5), 1e-12);
        const std::vector<FakeCall> calls = constrained_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].jx, c.jx);
        EXPECT_EQ(calls[0].jy, c.jy);
        EXPECT_DOUBLE_EQ(calls[0].slope, c.c);
        EXPECT_DOUBLE_EQ(calls[0].intercept, c.b);
        // Started where phase 2 is present: the point before x 0.75, or after.
        EXPECT_LT(calls[0].x, 0.75);
        EXPECT_EQ(calls[0].direction, c.from_right ? -1.0 : 1.0);
        EXPECT_EQ(n, 1);
    }
}

// A phase present at one point of side 2 only gives two items, one from
// each neighbour, both started at that point; further crossings within
// 0.01 of a stored one, and a seventh, are dropped; the label counts are
// emptied.
TEST_F(OffsetEdgeScan, TheCrossingsOfASideAndTheirStore) {
    square(1.0, 1.0, false);
    // Side 2: x = 0.01 + 0.049 (k - 1). Phase 2 at point 6 (x 0.255) and
    // at point 18 (x 0.843), whose two crossings lie 0.008 apart; phase 3
    // at points 9, 11, 13, 15 (8 items, 0.04 apart and more).
    FakeDiagram d;
    const auto at = [](double x, int k) { return std::fabs(x - (0.01 + 0.049 * (k - 1))) < 1e-6; };
    d.phases = [at](double x, double y) {
        std::vector<int> out{1};
        if (y > 0.02) return out;
        if (at(x, 6) || at(x, 18)) out.push_back(2);
        if (at(x, 9) || at(x, 11) || at(x, 13) || at(x, 15)) out.push_back(3);
        return out;
    };
    d.boundary = [at](const FakeCall& c) -> std::optional<std::pair<double, double>> {
        const double shift = at(c.x, 18) ? 0.004 : 0.02;
        return std::pair{c.x + c.direction * shift, c.y};
    };
    use_fake_diagram(d);
    label_records().labelcount(5) = 3;
    label_records().labelcount(750) = 1;
    std::int32_t n = -1;
    scan(2, n);
    ASSERT_EQ(n, 2);
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    EXPECT_EQ(m.istmax, 2);
    EXPECT_EQ(m.izst(1), 2);
    EXPECT_EQ(m.izst(2), 3);
    // Phase 2: from point 6 both times, -1 towards point 5, +1 towards 7.
    const std::vector<FakeCall> calls = constrained_calls();
    ASSERT_EQ(calls.size(), 2u + 8u + 2u);
    EXPECT_NEAR(calls[10].x, 0.843, 1e-9);
    EXPECT_NEAR(calls[11].x, 0.843, 1e-9);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(calls[k].x, 0.255, 1e-9);
        EXPECT_NEAR(calls[k].y, 0.01, 1e-9);
        EXPECT_EQ(calls[k].jx, -1);
        EXPECT_EQ(calls[k].jy, 1);
        // The reduced set: the phases of the interval's two points.
        EXPECT_LT(calls[k].active_phases, active_system().NUMBER_OF_PHASES);
    }
    EXPECT_EQ(calls[0].direction, -1.0);
    EXPECT_EQ(calls[1].direction, 1.0);
    // Its crossings at point 18: 0.839 is kept, 0.847 (0.008 away) dropped.
    const Points two = entry_points(1);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_NEAR(two[0].first, 0.235, 1e-9);
    EXPECT_NEAR(two[1].first, 0.275, 1e-9);
    EXPECT_NEAR(two[2].first, 0.843 - 0.004, 1e-9);
    // Phase 3: the first six of eight crossings.
    const Points three = entry_points(2);
    ASSERT_EQ(three.size(), 6u);
    const double expected[6] = {0.402 - 0.02, 0.402 + 0.02, 0.5 - 0.02, 0.5 + 0.02, 0.598 - 0.02, 0.598 + 0.02};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(three[k].first, expected[k], 1e-9) << k;
    for (int g = 1; g <= LABEL_RECORDS::MAX_GROUPS; ++g) EXPECT_EQ(label_records().labelcount(u(g)), 0) << g;
    expect_summary(21, 12);
    // The scan leaves the classes free and no setting.
    EXPECT_EQ(constrained_search().JXCLAS, 1);
    EXPECT_EQ(constrained_search().JYCLAS, 1);
    EXPECT_EQ(calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS, 0);
}

// The liquidus modes on the 0.5, 0.5 cut square, phase 2 of solid kind
// present below y 0.3 left of x 0.6, above y 0.9 left of x 0.2, and in
// x 0.8..0.9358 above y 0.55 (on the cut side only): the liquidus mode
// finds the six changes on sides 1, 2, 4 and 5; the liquidus-misc mode
// searches sides 1 and 3 only, and there only where the lower point is the
// one with the solid: once.
TEST_F(OffsetEdgeScan, TheLiquidusModesSearchTheirSides) {
    struct Case {
        bool misc;
        int calls;
    };
    for (const Case c : {Case{false, 6}, Case{true, 1}}) {
        SCOPED_TRACE(c.misc);
        square(0.5, 0.5, true);
        LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
        s.L = to_logical(!c.misc);
        s.LM = to_logical(c.misc);
        for (std::size_t j = 1; j <= 3; ++j) s.KIND_INIT(j) = s.KIND_ACT(j) = j == 2 ? 2 : 0;
        use_fake_diagram(phases_only([](double x, double y) {
            const bool solid = (y < 0.3 && x < 0.6) || (y > 0.9 && x < 0.2) || (x > 0.8 && x < 0.9358 && y > 0.55);
            return solid ? std::vector<int>{1, 2} : std::vector<int>{1};
        }));
        std::int32_t n = -1;
        scan(0, n);
        const std::vector<FakeCall> calls = constrained_calls();
        EXPECT_EQ(static_cast<int>(calls.size()), c.calls);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(isopleth_mapping().izst(1), LIQUIDUS_BOUNDARY_PHASE);
        if (c.misc) {
            ASSERT_EQ(calls.size(), 1u);
            // Side 1 from the point below y 0.3 (x fixed, y free).
            EXPECT_EQ(calls[0].jx, 1);
            EXPECT_EQ(calls[0].jy, -1);
            EXPECT_EQ(calls[0].direction, 1.0);
            EXPECT_NEAR(calls[0].y, 0.01 + 0.049 * 5, 1e-9);
        }
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
    }
}

// Before the start-up every point fails: nothing is found, one 9000 entry
// for the 242 points of the square, and the records say so.
TEST_F(OffsetEdgeScan, AScanBeforeTheStartUpFindsNothing) {
    pbsn_isopleth();
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    std::int32_t n = -1;
    scan(0, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 242}}));
    expect_summary(242, 0);
    for (int s = 1; s <= 4; ++s) {
        const int count = isopleth_mapping().edge_point_count(u(s));
        for (int k = 1; k <= count; ++k) EXPECT_EQ(isopleth_mapping().edge_phase_count(u(k), u(s)), 0);
    }
}

// A side asked for more than 101 points takes 101 and says so once: the
// cut side of cuts -0.1, -0.1 would have 50 (2 * 1.1^2) = 121.
TEST_F(OffsetEdgeScan, ASideTakesAtMost101Points) {
    square(-0.1, -0.1, true);
    use_fake_diagram(phases_only([](double, double) { return std::vector<int>{1}; }));
    std::int32_t n = -1;
    scan(0, n);
    EXPECT_EQ(isopleth_mapping().edge_point_count(5), MAX_OFFSET_SIDE_POINTS);
    std::size_t said = 0;
    for (const std::string& line : lines_of(results_))
        if (line.find("121 points a side asked, 101 taken") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
}

// The runs of the band, by hand on 21 steps: a run of one step is not
// searched; a run whose inner end meets a change of its phase along the
// offset side is left to that side's crossing search; the first and the
// last step never are; a fifth run is not recorded.
TEST_F(OffsetEdgeScan, TheRunsOfTheBand) {
    using edge_engine::BandRuns;
    using edge_engine::Pass;
    using edge_engine::Phases;
    struct Case {
        const char* what;
        std::vector<int> steps;  // where phase 2 stands in the band
        int up = 0, down = 0;    // phase 2 lost up from / gained down at this step of the offset side
        std::vector<std::pair<int, int>> searched;
    };
    const Case cases[] = {
        {"step 1 alone", {1}, 0, 0, {}},
        {"step 21 alone", {21}, 0, 0, {}},
        {"a middle step alone", {7}, 0, 0, {}},
        {"the whole side, changing at both ends", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 1, 21, {{1, 21}}},
        {"from step 1, changing at 1..2", {1, 2, 3, 4, 5}, 1, 0, {{1, 5}}},
        {"to step 21, changing at 20..21", {17, 18, 19, 20, 21}, 0, 21, {{17, 21}}},
        {"3..8, changing at 2..3 (down)", {3, 4, 5, 6, 7, 8}, 0, 3, {}},
        {"3..8, changing at 2..3 (up)", {3, 4, 5, 6, 7, 8}, 2, 0, {}},
        {"3..8, changing at 8..9 (up)", {3, 4, 5, 6, 7, 8}, 8, 0, {}},
        {"3..8, changing at 8..9 (down)", {3, 4, 5, 6, 7, 8}, 0, 9, {}},
        {"3..8, changing elsewhere", {3, 4, 5, 6, 7, 8}, 12, 0, {{3, 8}}},
        {"five runs", {2, 3, 5, 6, 8, 9, 11, 12, 14, 15}, 0, 0, {{2, 3}, {5, 6}, {8, 9}, {11, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pass prim;
        for (int k = 1; k <= 21; ++k) prim.add(0.0, 0.0);
        prim.up.assign(21, {});
        prim.down.assign(21, {});
        if (c.up != 0) prim.up[u(c.up - 1)] = {2};
        if (c.down != 0) prim.down[u(c.down - 1)] = {2};
        std::vector<Phases> band(21, Phases{3});
        for (const int k : c.steps) band[u(k - 1)].push_back(2);
        const std::vector<BandRuns> runs = edge_engine::band_runs(prim, band, 3);
        ASSERT_EQ(runs.size(), 4u);
        std::vector<std::pair<int, int>> searched;
        for (const auto& r : runs[2])
            if (r.searched()) searched.emplace_back(r.start, r.end);
        EXPECT_EQ(searched, c.searched);
        // Phase 3 in the band at every step: one run, first to last step.
        EXPECT_EQ(runs[3][0].start, 1);
        EXPECT_EQ(runs[3][0].end, 21);
        EXPECT_TRUE(runs[3][0].searched());
    }
}

/// The classes, link and start of a constrained call across the band.
struct BandCall {
    double slope, intercept, x, y, direction;
    bool counted;
};

// The band of side 1 (x 0.01 offset, x 0 border) on a triangle: phase 2
// stands on the border at steps 8..12 (y 0.35..0.55), phase 3 only inside
// the band above y 0.7, in x 0.004..0.006. The run's two ends are searched
// on the lines from (0, f) to the centroid, from 0.005 inside the border;
// phase 3 is listed once, where the probe of step 16 first met it, and
// searched from there with +1 and then -1 on the line of f 0.75.
TEST_F(OffsetEdgeScan, TheBandOfATriangleSide) {
    for (const bool second_fails : {false, true}) {
        SCOPED_TRACE(second_fails);
        pbsnbi_section(1);
        FakeDiagram d;
        d.phases = [](double x, double y) {
            std::vector<int> out{1};
            if (x < 0.0015 && y > 0.32 && y < 0.57) out.push_back(2);
            if (x > 0.004 && x < 0.006 && y > 0.7) out.push_back(3);
            return out;
        };
        d.boundary = [second_fails](const FakeCall& c) -> std::optional<std::pair<double, double>> {
            if (c.jx != -1 || c.jy != 2) return std::nullopt;
            // Phase 3's line: +1 finds a point near the border, -1 one
            // far inside (or fails first).
            if (std::fabs(c.intercept - 0.75) < 1e-12) {
                if (second_fails && c.direction > 0.0) return std::nullopt;
                const double x = c.direction > 0.0 ? 0.003 : 0.2;
                return std::pair{x, c.slope * x + c.intercept};
            }
            return std::pair{0.0025, c.slope * 0.0025 + c.intercept};
        };
        use_fake_diagram(d);
        std::int32_t n = -1;
        scan(1, n);
        const std::vector<FakeCall> calls = constrained_calls();
        std::vector<BandCall> got;
        for (const FakeCall& c : calls) got.push_back({c.slope, c.intercept, c.x, c.y, c.direction, false});
        // The run 8..12: f 0.35 and 0.55, slope 1 - 3 f, start (0.005, f + (1 - 3 f) 0.005).
        const std::vector<BandCall> want = {
            {-0.05, 0.35, 0.005, 0.35 - 0.05 * 0.005, 0.0, true},
            {-0.65, 0.55, 0.005, 0.55 - 0.65 * 0.005, 0.0, true},
            // Phase 3 from the probe's fifth sub-point of step 16: between
            // (0.01, 0.7375) and (0, 0.75), 4/9 of the way.
            {-1.25, 0.75, 0.01 * 5.0 / 9.0, 0.7375 + 0.0125 * 4.0 / 9.0, 1.0, false},
            {-1.25, 0.75, 0.01 * 5.0 / 9.0, 0.7375 + 0.0125 * 4.0 / 9.0, -1.0, false},
        };
        ASSERT_EQ(got.size(), second_fails ? 3u : 4u);
        for (std::size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(got[k].slope, want[k].slope, 1e-12);
            EXPECT_NEAR(got[k].intercept, want[k].intercept, 1e-12);
            EXPECT_NEAR(got[k].x, want[k].x, 1e-9);
            EXPECT_NEAR(got[k].y, want[k].y, 1e-9);
            EXPECT_EQ(got[k].direction, want[k].direction);
        }
        for (const FakeCall& c : calls) {
            EXPECT_EQ(c.jx, -1);
            EXPECT_EQ(c.jy, 2);
            // The whole system: no reduced set across the band.
            EXPECT_EQ(c.active_phases, active_system().NUMBER_OF_PHASES);
        }
        // A phase whose search found nothing holds no entry.
        ASSERT_EQ(n, second_fails ? 1 : 2);
        EXPECT_EQ(isopleth_mapping().izst(1), 2);
        EXPECT_EQ(entry_points(1).size(), 2u);
        if (!second_fails) {
            EXPECT_EQ(isopleth_mapping().izst(2), 3);
            EXPECT_EQ(entry_points(2).size(), 2u);
        }
        // 21 offset and 21 border points; the run's ends count, the probe
        // and the hidden phase do not.
        expect_summary(42, 2);
    }
}

// A failed border point has no phases, so every phase of its offset point
// stands in the band there. Border points failing in five pairs of steps
// on sides 2 and 3 make five runs of phase 1: the first four have both
// ends searched (the fifth is not recorded), on lines through the border
// point (f, 0) or (f, 1 - f) and the centroid; with 21 steps f is never
// 1/3, so every slope is finite. A failure at a run's first end does not
// stop the search at its last.
TEST_F(OffsetEdgeScan, FailedBorderPointsOnSidesTwoAndThree) {
    const auto in_pairs = [](double f) {
        for (const double a : {0.05, 0.2, 0.35, 0.5, 0.65})
            if (f > a - 0.01 && f < a + 0.06) return true;
        return false;
    };
    for (const int side : {2, 3}) {
        SCOPED_TRACE(side);
        pbsnbi_section(1);
        FakeDiagram d = phases_only([](double, double) { return std::vector<int>{1}; });
        d.fails = [side, in_pairs](double x, double y) {
            const bool border = side == 2 ? y < 0.005 : x + y > 0.995;
            return border && in_pairs(x);
        };
        d.boundary = [](const FakeCall&) -> std::optional<std::pair<double, double>> { return std::nullopt; };
        use_fake_diagram(d);
        std::int32_t n = -1;
        scan(side, n);
        EXPECT_EQ(n, 0);
        const std::vector<FakeCall> calls = constrained_calls();
        std::multiset<double> found;
        for (const FakeCall& c : calls) {
            ASSERT_TRUE(std::isfinite(c.slope) && std::isfinite(c.intercept));
            EXPECT_EQ(c.jx, -1);
            EXPECT_EQ(c.jy, 2);
            // Through the centroid, and the start on the line.
            EXPECT_NEAR(c.slope / 3.0 + c.intercept, 1.0 / 3.0, 1e-12);
            EXPECT_NEAR(c.slope * c.x + c.intercept, c.y, 1e-9);
            // The border point: y = 0 at x = f, or y = 1 - f.
            const double f = side == 2 ? -c.intercept / c.slope : (1.0 - c.intercept) / (1.0 + c.slope);
            found.insert(std::round(f * 100.0) / 100.0);
            // Half the offset inside the border.
            EXPECT_NEAR(side == 2 ? c.y : 1.0 - c.x - c.y, 0.005, 1e-9);
        }
        EXPECT_EQ(found, (std::multiset<double>{0.05, 0.1, 0.2, 0.25, 0.35, 0.4, 0.5, 0.55}));
        expect_summary(42, 8);
    }
}

// More than 99 phases hidden in one side's band: the first 99 are listed
// and searched, the rest dropped with one line. The probe of side 1 meets
// two phases of their own at each of its 56 inner sub-points (8 at each of
// steps 1, 4, ..., 19), in a system made to hold 130 active phases.
TEST_F(OffsetEdgeScan, AtMost99HiddenPhasesASide) {
    pbsnbi_section(1);
    set_problem_preparation([] {
        const int status = prepare_problem();
        active_system().NUMBER_OF_PHASES = 130;
        return status;
    });
    FakeDiagram d;
    d.phases = [](double x, double y) {
        std::vector<int> out{1};
        if (x > 0.00105 && x < 0.0099) {
            const long k = std::lround(9.0 * (1.0 - x / 0.01)), step = std::lround(20.0 * y) + 1;
            const int at = static_cast<int>((step - 1) / 3 * 8 + k - 1);
            out.push_back(10 + 2 * at);
            out.push_back(11 + 2 * at);
        }
        return out;
    };
    d.boundary = [](const FakeCall& c) -> std::optional<std::pair<double, double>> { return std::pair{c.x, c.y}; };
    use_fake_diagram(d);
    std::int32_t n = -1;
    scan(1, n);
    set_problem_preparation(prepare_problem);
    std::set<double> lines;
    int across = 0;
    for (const FakeCall& c : fake_diagram().calls)
        if (c.jx == -1 && c.jy == 2) ++across, lines.insert(c.intercept);
    // Each listed phase tried +1 and -1 from where it was met; both
    // reach the same point, which its entry holds once.
    EXPECT_EQ(across, 2 * 99);
    EXPECT_EQ(n, 99);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(entry_points(i).size(), 1u);
    std::size_t said = 0;
    for (const std::string& line : lines_of(results_))
        if (line.find("99 hidden phases") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
    // The 16 phases of each of steps 1 to 16, and 3 of step 19.
    EXPECT_EQ(lines.size(), 7u);
}

// The Pb-Sn isopleth (x(Sn), 400 to 650 K) 0.001 inside its border finds
// the entries of the border scan: LIQUID, FCC_A1 and BCT_A5 with two points
// each, each within 0.002 of the border scan's; the fcc + bct tie-line at
// 400.25 K matches the hand common tangent.
TEST_F(OffsetEdgeScan, ThePbSnIsoplethAgainstTheBorderScan) {
    constexpr int LIQUID = 1, FCC = 2, BCT = 3;
    pbsn_isopleth();
    ASSERT_EQ(INIT_PHASE_NAME(LIQUID).trimmed(), "LIQUID");
    ASSERT_EQ(INIT_PHASE_NAME(FCC).trimmed(), "FCC_A1");
    ASSERT_EQ(INIT_PHASE_NAME(BCT).trimmed(), "BCT_A5");
    std::int32_t n = -1, side = 0;
    captured([&] { NEWISOEDGES(n, side); });
    ASSERT_EQ(n, 3);
    std::vector<int> phases;
    std::vector<Points> border;
    for (int i = 1; i <= 3; ++i) {
        phases.push_back(isopleth_mapping().izst(u(i)));
        border.push_back(entry_points(i));
    }
    pbsn_isopleth();
    std::int32_t ierr = 0;
    captured([&] { NEWISOEDGES2(n, 0.001, 0, ierr); });
    ASSERT_EQ(n, 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const int phase = isopleth_mapping().izst(u(i));
        const auto at = std::find(phases.begin(), phases.end(), phase);
        ASSERT_NE(at, phases.end());
        const Points& theirs = border[u(static_cast<int>(at - phases.begin()))];
        const Points ours = entry_points(i);
        ASSERT_EQ(ours.size(), 2u);
        ASSERT_EQ(theirs.size(), 2u);
        // Each point near one of the other scan's, both ways round.
        const auto near_one = [](const std::pair<double, double>& p, const Points& others) {
            for (const auto& [ox, oy] : others)
                if (std::fabs(p.first - ox) < 0.002 && std::fabs(p.second - oy) < 0.002) return true;
            return false;
        };
        for (const auto& p : ours) EXPECT_TRUE(near_one(p, theirs)) << p.first << " " << p.second;
        for (const auto& p : theirs) EXPECT_TRUE(near_one(p, ours)) << p.first << " " << p.second;
    }
    // 21 + 21 + 100 + 100 points, six crossings.
    expect_summary(242, 6);
    // The bottom side at 400 + 250 * 0.001 K: BCT_A5 appears at the fcc end
    // of the tie-line, FCC_A1 vanishes at its bct end.
    const auto [fcc_end, bct_end] = binary::common_tangent(binary::FCC_PHASE, binary::BCT_PHASE, 400.25, 0.1, 0.99);
    bool fcc_found = false, bct_found = false;
    for (int i = 1; i <= 3; ++i)
        for (const auto& [x, y] : entry_points(i)) {
            if (std::fabs(y - 0.001) > 1e-9) continue;
            if (isopleth_mapping().izst(u(i)) == BCT) bct_found = bct_found || std::fabs(x - fcc_end) < 0.0005;
            if (isopleth_mapping().izst(u(i)) == FCC) fcc_found = fcc_found || std::fabs(x - bct_end) < 0.0005;
        }
    EXPECT_TRUE(bct_found);
    EXPECT_TRUE(fcc_found);
}

}  // namespace
}  // namespace kv::test
