// The edge scans: the boundaries that meet the border of the Pb-Sn isopleth
// against the boundary finder and the hand common tangent, the summary
// records, a scan before the start-up, the refusals; the sides of a square with a cut
// corner and the liquidus modes on an analytic diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "mapping/binary/binary_calculation_support.h"
#include "interface/active_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "shell/layer_hooks.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/phase_set_constraints.h"

namespace kv::test {
namespace {

using binary::BCT_PHASE;
using binary::common_tangent;
using binary::FCC_PHASE;

constexpr double T_LOW = 400.0, T_HIGH = 650.0;
double temperature_of(double y) { return T_LOW + (T_HIGH - T_LOW) * y; }
double y_of(double t) { return (t - T_LOW) / (T_HIGH - T_LOW); }

/// The points of edge entry IST.
std::vector<std::pair<double, double>> entry_points(int ist) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    std::vector<std::pair<double, double>> out;
    for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) {
        const auto uk = static_cast<std::size_t>(k), ui = static_cast<std::size_t>(ist);
        if (m.yst(ui, uk) == VOID_EDGE_POINT) continue;
        out.emplace_back(m.xst(ui, uk), m.yst(ui, uk));
    }
    return out;
}

class EdgeScan : public IsoplethTest {
public:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// The Pb-Sn-Bi triangle of the checks: Pb, Sn (top), Bi (lower right),
    /// on stage 1, from the fixture or the data file TEXT.
    void section(const std::string& text) { pbsnbi_section(1, "Sn", "Bi", 1, text); }
    /// Runs F with the results listing captured.
    void scan(const std::function<void()>& f) { captured(f); }

    /// The solidus (LIQUID at zero) at composition X by the boundary finder.
    double solidus(double x) {
        double upper = 700.0, lower = 300.0, accuracy = 1e-4, pcent = 0.0, a7 = 0.0, a8 = 0.0;
        int wanted = 3, kliq = 0, status = -1, error = -1;
        EXPECT_TRUE(XY_TO_QUANTITIES(x, y_of(upper)));
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, kliq, pcent, a7, a8, status, error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(number_of_phase_fields(), 3);
        return PHASE_BOUNDARY_TEMPERATURE(2);
    }

};

/// The phases as the system data file numbers them.
struct PbSnPhases {
    int liquid, fcc, bct;
};

// The whole border of x(Sn) 0 -> 1, 400 -> 650 K: the solidus on both pure
// ends, the liquidus of fcc on the left, the fcc + bct tie-line at 400 K on
// the bottom, the liquidus of bct on the right; nothing on the top.
void expect_the_pbsn_border(EdgeScan& test, const PbSnPhases& p) {
    std::int32_t n = -1, side = 0;
    test.scan([&] { NEWISOEDGES(n, side); });
    ASSERT_EQ(n, 3);
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    EXPECT_EQ(m.istmax, 3);
    // One entry a phase, two points each, in the order the left side (fcc
    // lost, then liquid gained in one interval) and the bottom find them.
    EXPECT_EQ(m.izst(1), p.fcc);
    EXPECT_EQ(m.izst(2), p.liquid);
    EXPECT_EQ(m.izst(3), p.bct);
    for (int ist = 1; ist <= 3; ++ist) EXPECT_EQ(entry_points(ist).size(), 2u) << ist;
    test.expect_summary(400, 6);
    // LIQUID: the solidus at both ends of the axis.
    const auto liquid = entry_points(2);
    ASSERT_EQ(liquid.size(), 2u);
    EXPECT_NEAR(liquid[0].first, 0.001, 1e-12);
    EXPECT_NEAR(liquid[1].first, 0.999, 1e-12);
    const double left = temperature_of(liquid[0].second), right = temperature_of(liquid[1].second);
    EXPECT_NEAR(left, test.solidus(0.001), 0.05);
    EXPECT_NEAR(right, test.solidus(0.999), 0.05);
    // The bottom edge: the two ends of the fcc + bct tie-line by hand.
    const auto [fcc_end, bct_end] = common_tangent(FCC_PHASE, BCT_PHASE, T_LOW, 0.1, 0.99);
    EXPECT_NEAR(fcc_end, 0.1531, 0.0005);
    EXPECT_NEAR(bct_end, 0.9868, 0.0005);
    const auto fcc = entry_points(1), bct = entry_points(3);
    ASSERT_EQ(fcc.size(), 2u);
    ASSERT_EQ(bct.size(), 2u);
    EXPECT_NEAR(bct[0].first, fcc_end, 0.0005);
    EXPECT_NEAR(bct[0].second, 0.0, 1e-12);
    EXPECT_NEAR(fcc[1].first, bct_end, 0.0005);
    EXPECT_NEAR(fcc[1].second, 0.0, 1e-12);
    // The liquidus points lie above the solidus of their edge.
    EXPECT_NEAR(fcc[0].first, 0.001, 1e-12);
    EXPECT_GT(temperature_of(fcc[0].second), left);
    EXPECT_NEAR(bct[1].first, 0.999, 1e-12);
    EXPECT_GT(temperature_of(bct[1].second), right);
    // The scan leaves the classes unconstrained and the reduced set on.
    EXPECT_EQ(constrained_search().JXCLAS, 1);
    EXPECT_EQ(constrained_search().JYCLAS, 1);
    EXPECT_EQ(calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS, 0);
    EXPECT_TRUE(is_true(m.reduced_phases));
}

TEST_F(EdgeScan, TheBorderOfThePbSnIsopleth) {
    pbsn_isopleth();
    expect_the_pbsn_border(*this, {1, 2, 3});
}

// The same on the data file that the bundled macro writes (BCT_A5 is
// phase 2 there), through every hook the shell registers.
TEST_F(EdgeScan, TheBorderOnTheBundledMacrosSystem) {
    install_layer_hooks();
    pbsn_isopleth(T_LOW, T_HIGH, binary::pbsn_datafile());
    ASSERT_EQ(INIT_PHASE_NAME(3).trimmed(), "FCC_A1");
    expect_the_pbsn_border(*this, {1, 3, 2});
}

// Side 2 alone finds its two entries; before the start-up nothing is
// computed (one 9000 entry for the 400 points), nothing is found, and the
// records still say so.
TEST_F(EdgeScan, OneSideAndAScanBeforeTheStartUp) {
    pbsn_isopleth();
    std::int32_t n = -1, side = 2;
    captured([&] { NEWISOEDGES(n, side); });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(side, 0);
    expect_summary(100, 2);
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    side = 0;
    captured([&] { NEWISOEDGES(n, side); });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 400}}));
    expect_summary(400, 0);
}

/// Phase 2 present where x < 0.5, phase 1 everywhere; the boundary x = 0.5
/// wherever the classes leave x free.
FakeDiagram vertical_boundary() {
    FakeDiagram d;
    d.phases = [](double x, double) { return x < 0.5 ? std::vector<int>{1, 2} : std::vector<int>{1}; };
    d.boundary = [](const FakeCall& c) -> std::optional<std::pair<double, double>> {
        if (c.jx == -1) return std::pair{0.5, c.jy == 2 ? c.slope * 0.5 + c.intercept : c.y};
        if (c.jx == 2) return std::pair{0.5, c.y};
        return std::nullopt;
    };
    return d;
}

// The sides of a square two-composition section by its cut.
TEST_F(EdgeScan, TheSidesOfASquareByItsCut) {
    pbsnbi_section(0);
    struct Case {
        double x_cut, y_cut;
        bool cut;
        int points[5];
    };
    const Case cases[] = {
        {1.0, 1.0, false, {100, 100, 100, 100, 0}},
        {0.0, 0.0, true, {100, 100, 0, 0, 100}},
        {1.0, 0.015, true, {100, 100, 0, 100, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x_cut + 10 * c.y_cut);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.x_cut = c.x_cut;
        m.y_cut = c.y_cut;
        m.corner_cut = to_logical(c.cut);
        use_fake_diagram(vertical_boundary());
        std::int32_t n = -1, side = 0;
        NEWISOEDGES(n, side);
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(m.edge_point_count(static_cast<std::size_t>(s)), c.points[s - 1]) << s;
    }
    // The cut line x + y = 1, walked from (1, 0) to (0, 1), solved with x
    // free and y = 1 - x; its boundary at (0.5, 0.5) is its entry's point.
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.x_cut = m.y_cut = 0.0;
    m.corner_cut = KV_TRUE;
    use_fake_diagram(vertical_boundary());
    std::int32_t n = -1, side = 5;
    NEWISOEDGES(n, side);
    EXPECT_DOUBLE_EQ(m.edge_x(1, 5), 1.0);
    EXPECT_DOUBLE_EQ(m.edge_y(1, 5), 0.0);
    EXPECT_DOUBLE_EQ(m.edge_x(100, 5), 0.0);
    EXPECT_DOUBLE_EQ(m.edge_y(100, 5), 1.0);
    for (std::size_t k = 1; k <= 100; ++k) EXPECT_NEAR(m.edge_x(k, 5) + m.edge_y(k, 5), 1.0, 1e-12);
    int constrained = 0;
    for (const FakeCall& c : fake_diagram().calls) {
        if (!c.constrained) continue;
        ++constrained;
        EXPECT_EQ(c.jx, -1);
        EXPECT_EQ(c.jy, 2);
        EXPECT_DOUBLE_EQ(c.slope, -1.0);
        EXPECT_DOUBLE_EQ(c.intercept, 1.0);
        EXPECT_EQ(c.direction, -1.0);  // phase 2 appears towards (0, 1)
    }
    EXPECT_EQ(constrained, 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(m.izst(1), 2);
    const auto points = entry_points(1);
    ASSERT_EQ(points.size(), 1u);
    // Kept sprobmin inside the cut line.
    EXPECT_NEAR(points[0].first, 0.499, 1e-12);
    EXPECT_NEAR(points[0].second, 0.499, 1e-12);
}

// The bottom side of the square (100 points, steps of 1/99) crosses the
// boundary x = 0.5 between x 0.4949 and 0.5051. A constrained answer is kept
// on that step or within one step's length of it; one farther off (a
// success where the phase is on no boundary) starts no line.
TEST_F(EdgeScan, ACrossingIsKeptOnlyOnItsStep) {
    pbsnbi_section(0);
    struct Case {
        double answer;
        bool kept;
    };
    for (const Case& c : {Case{0.5, true}, Case{0.514, true}, Case{0.487, true}, Case{0.53, false}, Case{0.3, false}}) {
        SCOPED_TRACE(c.answer);
        FakeDiagram d = vertical_boundary();
        d.boundary = [&c](const FakeCall& call) -> std::optional<std::pair<double, double>> {
            if (call.jx == -1) return std::pair{c.answer, call.y};
            return std::nullopt;
        };
        use_fake_diagram(d);
        std::int32_t n = -1, side = 2;
        NEWISOEDGES(n, side);
        ASSERT_EQ(n, c.kept ? 1 : 0);
        if (!c.kept) continue;
        const auto points = entry_points(1);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_NEAR(points[0].first, c.answer, 1e-12);
    }
}

// The liquidus modes: every boundary of the special phase (phase 2 here)
// goes to the one entry -999. With the liquidus-misc mode NEWISOEDGES
// tests sides 1 and 3 only, NEWISOEDGES4 all three; a triangle whose
// boundary x = 0.5 crosses the bottom side and the hypotenuse.
TEST_F(EdgeScan, TheLiquidusModesOnATriangle) {
    pbsnbi_section(1);
    user_variables() = USER_VARIABLES{};
    struct Case {
        bool misc;
        bool inset;
        int points;
    };
    const Case cases[] = {{false, false, 2}, {true, false, 1}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misc + 2 * c.inset);
        LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
        s.L = to_logical(!c.misc);
        s.LM = to_logical(c.misc);
        for (std::size_t j = 1; j <= 3; ++j) s.KIND_INIT(j) = s.KIND_ACT(j) = j == 2 ? 2 : 0;
        use_fake_diagram(vertical_boundary());
        std::int32_t n = -1, side = 0, ierr = -1;
        if (c.inset) NEWISOEDGES4(true, n, 0.1, 0.01, 0, ierr);
        else NEWISOEDGES(n, side);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(isopleth_mapping().izst(1), LIQUIDUS_BOUNDARY_PHASE);
        EXPECT_EQ(entry_points(1).size(), static_cast<std::size_t>(c.points));
        // A point on the hypotenuse is kept sprobmin inside it.
        for (const auto& [x, y] : entry_points(1)) EXPECT_NEAR(x, 0.5, 0.0011);
    }
}

// The Pb-Sn-Bi section at 400 K (x = x(Bi), y = x(Sn)) by the band scan:
// on the outer line of the Pb-Bi side the two ends of the FCC_A1 + LIQUID
// tie-line at 0.1 % Sn; no entry holds two points within 0.01; the inset
// scans at 2 a and 3 a add to the same entries.
void expect_the_band_scan(EdgeScan& test, const std::string& text) {
    test.section(text);
    constexpr int LIQUID = 1, FCC = 3;
    ASSERT_EQ(INIT_PHASE_NAME(LIQUID).trimmed(), "LIQUID");
    ASSERT_EQ(INIT_PHASE_NAME(FCC).trimmed(), "FCC_A1");
    std::int32_t n = -1, ierr = -1;
    NEWISOEDGES3(n, 0.1, 2, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_GE(n, 2);
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto near = [&](int phase, double x, double y) {
        for (int i = 1; i <= n; ++i) {
            if (m.izst(static_cast<std::size_t>(i)) != phase) continue;
            for (const auto& [px, py] : entry_points(i))
                if (std::fabs(px - x) < 0.002 && std::fabs(py - y) < 0.002) return true;
        }
        return false;
    };
    EXPECT_TRUE(near(LIQUID, 0.4117, 0.001));
    EXPECT_TRUE(near(FCC, 0.6327, 0.001));
    const auto apart = [&](int i) {
        const auto points = entry_points(i);
        EXPECT_LE(points.size(), 15u);
        for (std::size_t a = 0; a < points.size(); ++a)
            for (std::size_t b = 0; b < a; ++b)
                EXPECT_GT(std::fabs(points[a].first - points[b].first) + std::fabs(points[a].second - points[b].second), 0.01);
        return points.size();
    };
    std::vector<std::size_t> held;
    std::vector<int> phases;
    for (int i = 1; i <= n; ++i) {
        held.push_back(apart(i));
        phases.push_back(m.izst(static_cast<std::size_t>(i)));
    }
    std::int32_t total = n;
    for (const double times : {2.0, 3.0}) {
        NEWISOEDGES4(false, total, 0.1, times, 2, ierr);
        ASSERT_GE(total, n);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(m.izst(static_cast<std::size_t>(i)), phases[static_cast<std::size_t>(i - 1)]);
            EXPECT_GE(entry_points(i).size(), held[static_cast<std::size_t>(i - 1)]);
        }
    }
    EXPECT_EQ(m.istmax, total);
}

TEST_F(EdgeScan, TheBandScanOfThePbSnBiSection) { expect_the_band_scan(*this, ""); }

// The same on the data file that "Access" writes from the bundled load file.
TEST_F(EdgeScan, TheBandScanOnTheAccessedSystem) {
    install_layer_hooks();
    expect_the_band_scan(*this, pbsnbi_datafile());
}

// The outer line of the Fe-Nb side of Cr-Fe-Nb at 1473 K (x = x(Nb), y =
// x(Fe)): BCC_A2 vanishes at x(Nb) 0.277 (BCC_A2 + LAVES_C14 to LAVES_C14)
// and FCC_A1 at 0.0148 (BCC_A2 + FCC_A1 to BCC_A2), neither present at the
// inset points beside them. Their calculations kept the inset points'
// phases alone and failed, so the BCC_A2 line that runs from the edge
// round the FCC_A1 field and back to it was never started.
TEST_F(EdgeScan, TheOuterSweepFindsBoundariesOfPhasesAbsentAtTheInset) {
    load_system("minimiser/data/crfenb.mpi", 1473.0, {0.4, 0.3, 0.3}, 1);
    define_groups({{"Cr", {1.0, 0.0, 0.0}}, {"Fe", {0.0, 1.0, 0.0}}, {"Nb", {0.0, 0.0, 1.0}}});
    PUTCHR("GROUP_LOWER_LEFT", "Cr");
    PUTCHR("GROUP_TOP", "Fe");
    PUTCHR("GROUP_LOWER_RIGHT", "Nb");
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
    m.triangle_shape = 1;
    m.dx = 0.01;
    std::int32_t ierr = -1, n = -1;
    NEWISOSETUP(ierr);
    ASSERT_EQ(ierr, 0);
    INIT_ERROR();
    scan([&] { NEWISOEDGES3(n, 0.1, 3, ierr); });
    ASSERT_GE(n, 2);
    const auto phase_number = [](const char* name) {
        for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k)
            if (ACT_PHASE_NAME(k).trimmed() == name) return k;
        return 0;
    };
    // Is PHASE present at (X, Y), by a single equilibrium?
    const auto present = [](int phase, double x, double y) {
        EXPECT_TRUE(unconstrained_point(x, y));
        return PHASE_STABLE(phase) == 1;
    };
    for (const char* name : {"BCC_A2", "FCC_A1"}) {
        const int phase = phase_number(name);
        ASSERT_GT(phase, 0) << name;
        // The entry's point on the outer line of the Fe-Nb side (x(Cr) 0.001),
        // between 0.01 and 0.3 of Nb.
        std::vector<std::pair<double, double>> edge;
        for (int i = 1; i <= n; ++i)
            if (m.izst(static_cast<std::size_t>(i)) == phase)
                for (const auto& [x, y] : entry_points(i))
                    if (std::fabs(x + y - 0.999) < 1e-4 && x > 0.01 && x < 0.3) edge.emplace_back(x, y);
        ASSERT_EQ(edge.size(), 1u) << name;
        const auto [x, y] = edge[0];
        EXPECT_TRUE(present(phase, x - 0.001, y + 0.001)) << name << " at x(Nb) " << x;
        EXPECT_FALSE(present(phase, x + 0.001, y - 0.001)) << name << " at x(Nb) " << x;
        EXPECT_NEAR(x, std::string(name) == "BCC_A2" ? 0.2775 : 0.0148, 0.002) << name;
    }
}

// NEWISOEDGES4 takes at least 21 points a side and at most 100, saying so.
TEST_F(EdgeScan, ThePointsOfAnInsetSide) {
    pbsnbi_section(1);
    for (const int steps : {5, 40, 150}) {
        SCOPED_TRACE(steps);
        PUTNUM("NUMBER_OF_STEPS", static_cast<double>(steps));
        use_fake_diagram(vertical_boundary());
        std::int32_t n = -1, ierr = -1;
        captured([&] { NEWISOEDGES4(true, n, 0.1, 1.0, 1, ierr); });
        EXPECT_EQ(isopleth_mapping().edge_point_count(1), std::clamp(steps, 21, 100));
        EXPECT_EQ(results_.find("100 taken") != std::string::npos, steps > 100) << results_;
    }
}

// The band of a side is sampled at its points 1, 4, ..., 79, thirty
// sub-points from the inset line to the true edge, neither timed nor
// counted: side 2 on the analytic diagram.
TEST_F(EdgeScan, TheBandIsSampledAtEveryThirdPoint) {
    pbsnbi_section(1);
    use_fake_diagram(vertical_boundary());
    std::int32_t n = -1, ierr = -1;
    captured([&] { NEWISOEDGES3(n, 0.1, 2, ierr); });
    // The boundary x = 0.5 crosses the inset line and the true edge.
    expect_summary(162, 2);
    const double a = 0.1;
    for (int p = 1; p <= 81; ++p) {
        const double t = (p - 1) / 80.0;
        const double u = p == 1 ? 0.01 : p == 81 ? 0.99 : 0.01 + 0.98 * t;
        const double px = a + (1.0 - 3.0 * a) * t, f = 1.0 / 29.0;
        const double x = px + f * (u - px), y = a - f * a;
        int found = 0;
        for (const FakeCall& c : fake_diagram().calls)
            if (!c.constrained && std::fabs(c.x - x) < 1e-9 && std::fabs(c.y - y) < 1e-9) ++found;
        EXPECT_EQ(found, (p - 1) % 3 == 0 ? 1 : 0) << p;
    }
}

// A side outside 0..5 or a cut extent outside 0..1 is refused with one
// error entry before any calculation: no entry, the side as given.
TEST_F(EdgeScan, RefusedSidesAndExtents) {
    pbsnbi_section(0);
    struct Case {
        int side;
        double x_cut, y_cut;
    };
    const Case cases[] = {{6, 1.0, 1.0}, {-1, 1.0, 1.0}, {0, 1.2, 1.0}, {3, 1.0, -0.1}, {0, 1.0, std::nan("")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.side << " " << k.x_cut << " " << k.y_cut);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.x_cut = k.x_cut;
        m.y_cut = k.y_cut;
        m.istmax = 3;
        use_fake_diagram(vertical_boundary());
        INIT_ERROR();
        std::int32_t n = -1, side = k.side;
        NEWISOEDGES(n, side);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(m.istmax, 0);
        EXPECT_EQ(side, k.side);
        EXPECT_TRUE(fake_diagram().calls.empty());
        EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{EDGE_SCAN_REFUSED, 1}}));
    }
}

// A boundary point that would open a 751st entry is dropped with one
// listing line and one error entry; the 750 held stay as they were.
TEST_F(EdgeScan, TheSevenHundredAndFiftyFirstEntry) {
    pbsnbi_section(1);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int i = 1; i <= ISOPLETH_MAPPING::MAX_EDGE_ENTRIES; ++i) m.izst(static_cast<std::size_t>(i)) = 100 + i;
    m.istmax = ISOPLETH_MAPPING::MAX_EDGE_ENTRIES;
    use_fake_diagram(vertical_boundary());
    std::int32_t n = -1, ierr = -1;
    scan([&] { NEWISOEDGES4(false, n, 0.1, 0.01, 2, ierr); });
    EXPECT_EQ(n, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES);
    EXPECT_NE(results_.find(" ***Mapping table full: 750 edge entries"), std::string::npos) << results_;
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{EDGE_SCAN_REFUSED, 1}}));
    for (int i = 1; i <= ISOPLETH_MAPPING::MAX_EDGE_ENTRIES; ++i) EXPECT_EQ(m.izst(static_cast<std::size_t>(i)), 100 + i);
}

}  // namespace
}  // namespace kv::test
