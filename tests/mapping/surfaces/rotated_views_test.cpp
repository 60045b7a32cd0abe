// The prism and box views of the surface diagrams: both projections at the
// points worked out by hand (corners, centroid, turns; the box's corners),
// ranges of no width, the tick rule on the ranges worked by hand, and the
// two frames as recorded: value ticks inside their bounds, the axis corner,
// the pressure axes in atm and log10(P/atm), the volume box without
// negative numbers, and the settings the frames leave.
#include "mapping/surfaces/rotated_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/system_state.h"
#include "plot/device_state.h"
#include "plot/plot_test_support.h"

namespace kv::test {
namespace {

struct Projected {
    double u = 0.0, v = 0.0;
};
Projected prism(double x1, double x2, double z, double zmin, double zmax, double angle) {
    Projected p;
    KALVOR_PRICONV(x1, x2, z, zmin, zmax, angle, p.u, p.v);
    return p;
}
Projected box(double x, double t, double tmin, double tmax, double value, double vmin, double vmax) {
    Projected p;
    KALVOR_XTGCONV(x, t, tmin, tmax, value, vmin, vmax, p.u, p.v);
    return p;
}

TEST(RotatedViews, ThePrismProjectionAtTheHandWorkedPoints) {
    struct Case {
        double x1, x2, angle, u, v, tol;
    };
    // Corners 1, 2, 3 and the centroid at angle 0; the corners at 90 degrees.
    const Case cases[] = {
        {1.0, 0.0, 0.0, -0.5288675, -0.2309401, 1e-7}, {0.0, 1.0, 0.0, 0.0577350, 0.4618802, 1e-7},
        {0.0, 0.0, 0.0, 0.4711325, -0.2309401, 1e-7},  {1.0 / 3.0, 1.0 / 3.0, 0.0, 0.0, 0.0, 1e-15},
        {1.0, 0.0, 90.0, 0.2387, -0.4, 1e-4},          {0.0, 1.0, 90.0, -0.5774, 0.0, 1e-4},
        {0.0, 0.0, 90.0, 0.3387, 0.4, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " at " << c.angle);
        const Projected floor = prism(c.x1, c.x2, 10.0, 10.0, 30.0, c.angle);
        EXPECT_NEAR(floor.u, c.u, c.tol);
        EXPECT_NEAR(floor.v, c.v, c.tol);
        // The roof stands 1.5 higher, straight above.
        const Projected roof = prism(c.x1, c.x2, 30.0, 10.0, 30.0, c.angle);
        EXPECT_NEAR(roof.u, floor.u, 1e-15);
        EXPECT_NEAR(roof.v, floor.v + 1.5, 1e-12);
    }
    // A full turn gives the same picture; a third of one takes corner 1 to
    // where corner 3 was, 2 to 1 and 3 to 2.
    for (const auto& [x1, x2] : {std::pair{0.2, 0.3}, std::pair{1.0, 0.0}, std::pair{0.0, 0.7}}) {
        const Projected a = prism(x1, x2, 5.0, 0.0, 10.0, 40.0), b = prism(x1, x2, 5.0, 0.0, 10.0, 400.0);
        EXPECT_NEAR(a.u, b.u, 1e-12);
        EXPECT_NEAR(a.v, b.v, 1e-12);
    }
    const double corners[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
    for (int c = 0; c < 3; ++c) {
        const int before = (c + 2) % 3;  // corner 1 -> 3, 2 -> 1, 3 -> 2
        const Projected turned = prism(corners[c][0], corners[c][1], 0.0, 0.0, 1.0, 120.0);
        const Projected was = prism(corners[before][0], corners[before][1], 0.0, 0.0, 1.0, 0.0);
        EXPECT_NEAR(turned.u, was.u, 1e-12) << c;
        EXPECT_NEAR(turned.v, was.v, 1e-12) << c;
    }
}

TEST(RotatedViews, TheBoxProjectionSpansItsBox) {
    // u = 0.965926 t + 0.866025 x, v = 0.258819 (1.4 - t) + 0.5 x + w, t = 1.4 (T - Tmin) / dT.
    struct Case {
        double x, t, value, u, v, tol;
    };
    const Case cases[] = {
        {0.0, 400.0, -50.0, 0.0, 0.3623466, 1e-7},
        {1.0, 650.0, 10.0, 2.2183214, 1.5, 1e-7},
        {1.0, 400.0, 10.0, 0.8660, 1.8623466, 1e-4},
        {0.5, 525.0, -20.0, 0.965926 * 0.7 + 0.866025 * 0.5, 0.258819 * 0.7 + 0.25 + 0.5, 1e-6},
    };
    for (const Case& c : cases) {
        const Projected p = box(c.x, c.t, 400.0, 650.0, c.value, -50.0, 10.0);
        EXPECT_NEAR(p.u, c.u, c.tol) << c.x << " " << c.t;
        EXPECT_NEAR(p.v, c.v, c.tol) << c.x << " " << c.t;
    }
    // The box's extent: u 0 .. 2.2183, v 0 .. 1.8623 (corner (1, Tmin, Vmax)).
    EXPECT_NEAR(box(1.0, 650.0, 400.0, 650.0, -50.0, -50.0, 10.0).v, 0.5, 1e-12);
}

TEST(RotatedViews, RangesOfNoWidthAddNothingForTheirAxis) {
    const Projected p = prism(1.0, 0.0, 7.0, 7.0, 7.0, 0.0);
    EXPECT_TRUE(std::isfinite(p.u) && std::isfinite(p.v));
    EXPECT_NEAR(p.v, -0.2309401, 1e-7);
    const Projected b = box(1.0, 500.0, 500.0, 500.0, 3.0, 3.0, 3.0);
    EXPECT_TRUE(std::isfinite(b.u) && std::isfinite(b.v));
    EXPECT_NEAR(b.u, 0.866025, 1e-12);
    EXPECT_NEAR(b.v, 0.258819 * 1.4 + 0.5, 1e-7);
    double low = 4.0, high = 4.0;
    widen_empty_range(low, high);
    EXPECT_EQ(low, 3.5);
    EXPECT_EQ(high, 4.5);
}

TEST(RotatedViews, TheTickRuleOnRangesWorkedByHand) {
    struct Case {
        double low, high;
        bool floor;
        double step, start;
    };
    const Case cases[] = {
        {0.0, 1000.0, false, 100.0, 0.0},
        {0.0, 400.0, false, 50.0, 0.0},
        {0.0, 250.0, false, 25.0, 0.0},
        {-123.4, 50.0, false, 25.0, -100.0},
        {1234.0, 1300.0, false, 10.0, 1000.0},
        // log10(P/atm) from 1e5 to 1e7 Pa: the start -0.005 goes onto the grid.
        {5.0 - LOG10_ATMOSPHERE, 7.0 - LOG10_ATMOSPHERE, false, 0.25, 0.0},
        // P/atm from 1e5 to 9e6 Pa: 0.9 goes onto the grid of 10 atm.
        {1e5 / 101325.0, 9e6 / 101325.0, false, 10.0, 0.0},
        // The value axis: a negative low end starts one below.
        {-1234.0, -734.0, true, 50.0, -2000.0},
        {-1234.0, -734.0, false, 50.0, -1000.0},
    };
    for (const Case& c : cases) {
        const TickSteps t = surface_tick_steps(c.high - c.low, c.low, c.floor);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(t.start, c.start) << c.low << " " << c.high;
    }
}

class RotatedFrames : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        reset_system_definition();
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 2;
        sd.COMPONENT_NAME(1) = "Pb";
        sd.COMPONENT_NAME(2) = "Sn";
        SURFACE_VIEW_TEXTS& t = surface_view_texts();
        t = SURFACE_VIEW_TEXTS{};
        t.CORNER_NAMES(1) = "Pb";
        t.CORNER_NAMES(2) = "Sn";
        t.CORNER_NAMES(3) = "Bi";
        t.VALUE_AXIS_TITLE = "|IG/kJmol|5-1|6";
        t.STAMP_LINES(1) = "|ICalculated  12:00:00  01-JAN-2026 and more than thirty-five";
        start_metafile();
    }
    void TearDown() override {
        surface_view_texts() = SURFACE_VIEW_TEXTS{};
        reset_system_definition();
        PlotTest::TearDown();
    }
    /// The LABEL records drawn so far; the recording goes on in a fresh file.
    std::vector<MetafileRecord> labels() {
        std::vector<MetafileRecord> r = metafile_records(metafile_lines(), "LABEL");
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
        return r;
    }
    /// The texts of LABELS that begin with PREFIX, in their order.
    static std::vector<std::string> texts_from(const std::vector<MetafileRecord>& labels, const std::string& prefix) {
        std::vector<std::string> found;
        for (const MetafileRecord& r : labels)
            if (r.text.starts_with(prefix)) found.push_back(r.text);
        return found;
    }
    static const MetafileRecord* label(const std::vector<MetafileRecord>& labels, const std::string& text) {
        for (const MetafileRecord& r : labels)
            if (r.text == text) return &r;
        return nullptr;
    }
};

TEST_F(RotatedFrames, ThePrismDrawsItsValueTicksInsideTheLowerNineTenths) {
    struct Case {
        double zmin, zmax, angle;
        std::vector<std::string> ticks;
        double corner_x1, corner_x2, end_x1, end_x2;  // the axis corner and its tick end
    };
    const Case cases[] = {
        {0.0, 1000.0, 0.0, {"|J100", "|J200", "|J300", "|J400", "|J500", "|J600", "|J700", "|J800"}, 1, 0, 1.05, 0},
        {-123.4, 50.0, 0.0, {"|J-100", "|J-75", "|J-50", "|J-25", "|J0", "|J25"}, 1, 0, 1.05, 0},
        {1234.0, 1300.0, 90.0, {"|J1240", "|J1250"}, 0, 1, -0.05, 1.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zmin);
        KALVOR_TRPRAX("|ITitle", "|ILine 2", c.zmin, c.zmax, c.angle);
        EXPECT_EQ(mod_graphics().LINE_STYLE, 1);
        EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.4f);
        EXPECT_EQ(mod_graphics().CLIP_MODE, 1);
        const std::vector<MetafileRecord> l = labels();
        EXPECT_EQ(texts_from(l, "|J"), c.ticks);
        // Each number at its tick end moved 0.02 to the left, at the axis corner.
        const double value = std::stod(c.ticks.front().substr(2));
        const Projected end = prism(c.end_x1, c.end_x2, value, c.zmin, c.zmax, c.angle);
        const MetafileRecord* first = label(l, c.ticks.front());
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->values[0], end.u - 0.02, 1e-5);
        EXPECT_NEAR(first->values[1], end.v, 1e-5);
        // The axis title half-way up the axis corner, 0.5 to its left.
        const Projected mid = prism(c.corner_x1, c.corner_x2, c.zmin + 0.45 * (c.zmax - c.zmin), c.zmin, c.zmax, c.angle);
        const MetafileRecord* title = label(l, "|IG/kJmol|5-1|6");
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->values[0], mid.u - 0.5, 1e-5);
        EXPECT_NEAR(title->values[1], mid.v, 1e-5);
        // Titles, the stamp (its first 35 characters), the corner names and fractions.
        ASSERT_NE(label(l, "|ITitle"), nullptr);
        EXPECT_NEAR(label(l, "|ITitle")->values[1], 2.35, 1e-6);
        EXPECT_NE(label(l, "|ICalculated  12:00:00  01-JAN-2026"), nullptr);
        for (const std::string name : {"|IPb", "|ISn", "|IBi"}) EXPECT_NE(label(l, name), nullptr) << name;
        EXPECT_EQ(texts_from(l, "|I.").size(), 12u);
    }
    // A range of no width is drawn one wide about its value.
    KALVOR_TRPRAX("|IT", "|IL", 5.0, 5.0, 0.0);
    EXPECT_EQ(texts_from(labels(), "|J"), (std::vector<std::string>{"|J4.75", "|J5", "|J5.25"}));
}

TEST_F(RotatedFrames, TheBoxAxesByModeAndValueKind) {
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    MAP(0.0f, 2.22f, 0.0f, 1.87f);
    // Composition: the component names at the ends, x(Sn) as the title;
    // Gibbs energies below zero carry their numbers.
    KALVOR_XTGAXIS(0.0, 400.0, 650.0, 0.0, -30000.0, 5000.0, 0.0, 0.0, BOX_COMPOSITION, 0);
    EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.5f);
    std::vector<MetafileRecord> l = labels();
    for (const std::string t : {" Pb", " .2 ", " .4 ", " .6 ", " .8 ", " Sn", "x|7Sn|8", "|JG/kJmol|5-1|6", "T/K"})
        EXPECT_NE(label(l, t), nullptr) << t;
    // -25000 .. -5000 J/mol in steps of 5000, written in the title's kJ/mol.
    EXPECT_EQ(texts_from(l, "|J-"), (std::vector<std::string>{"|J-25", "|J-20", "|J-15", "|J-10", "|J-5"}));
    EXPECT_NE(label(l, "|J450"), nullptr);
    EXPECT_NE(label(l, "|J600"), nullptr);
    // The end label at x = 0 sits 0.02 below its tick end.
    const Projected end = box(0.0, 650.0 + 250.0 / 40.0, 400.0, 650.0, -30000.0, -30000.0, 5000.0);
    EXPECT_NEAR(label(l, " Pb")->values[1], end.v - 0.02, 1e-5);

    // Volumes: no negative number, and no tick for one.
    KALVOR_XTGAXIS(0.0, 400.0, 650.0, 0.0, -6e-6, 1.2e-5, 1e5, 9e6, BOX_LINEAR_PRESSURE, 1);
    l = labels();
    EXPECT_TRUE(texts_from(l, "|J-").empty());
    EXPECT_NE(label(l, "|JV/m|53|6"), nullptr);
    EXPECT_NE(label(l, "P/atm"), nullptr);
    // The linear pressure axis in atm: 10 .. 80 atm lie inside 1e5 .. 9e6 Pa.
    std::vector<std::string> atm;
    for (const MetafileRecord& r : l)
        if (r.text.find_first_not_of("0123456789.") == std::string::npos) atm.push_back(r.text);
    EXPECT_EQ(atm, (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80"}));

    // The log axis of 1e5 .. 1e7 Pa: log10(P/atm) from 0 in quarters, 0
    // standing for 101325 Pa.
    KALVOR_XTGAXIS(0.0, 400.0, 650.0, 0.0, 0.0, 1.0, 5.0, 7.0, BOX_LOG_PRESSURE, 0);
    l = labels();
    EXPECT_NE(label(l, "log|710|8 P/atm"), nullptr);
    std::vector<std::string> logs;
    for (const MetafileRecord& r : l)
        if (!r.text.empty() && r.text.find_first_not_of("0123456789.") == std::string::npos) logs.push_back(r.text);
    EXPECT_EQ(logs, (std::vector<std::string>{"0", "0.25", "0.5", "0.75", "1", "1.25", "1.5", "1.75"}));
    const double x0 = (LOG10_ATMOSPHERE - 5.0) / 2.0;
    const Projected at0 = box(x0 - 0.02, 650.0 + 250.0 / 20.0, 400.0, 650.0, 0.0, 0.0, 1.0);
    EXPECT_NEAR(label(l, "0")->values[0], at0.u, 1e-5);
    EXPECT_NEAR(label(l, "0")->values[1], at0.v, 1e-5);
}

}  // namespace
}  // namespace kv::test
