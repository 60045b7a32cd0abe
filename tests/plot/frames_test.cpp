// The axis box, the logo, the triangular frame and the small plot helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/axis_logo.h"
#include "plot/colour_fill.h"
#include "plot/plot_test_support.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

using namespace kv;
using Lines = std::vector<std::string>;

namespace {

// The tests look at two outputs of the same calls: the metafile's lines, matched whole by has(),
// and the recorder's TEXT events, listed by texts(). Their strings differ: the x title is XANNOT
// "x title" in the metafile but "|Ix title" in the recorder.
class Frames : public kv::test::PlotTest {
protected:
    static bool has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The order of drawing is kept, so texts().back() is the string drawn last; the triangle test
    // relies on that.
    static std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::TEXT)) t.push_back(e.text);
        return t;
    }
};

TEST(AxisScale, StepsAndRanges) {
    // A positive n lets the range widen to whole steps, a negative n keeps it. A step of 0 leaves
    // the choice to axis_scale; any other value is taken as given.
    struct Case {
        double min, max;
        int n;
        double step;
        double low, high, want_step, first;
        int decimals;
    };
    // The span over |n| gives the rough step, which becomes a round number: 97 / 5 = 19.4 gives
    // 20, 1450 / 5 = 290 gives 200. The first tick is the lowest multiple of the step inside the
    // range, so 300 to 1750 starts at 400. For 10 to 0 that is 0, the smaller end, although low
    // stays 10.
    const Case cases[] = {
        {0, 97, 5, 0, 0, 100, 20, 0, 0},          // widened to whole steps
        {0.13, 0.87, 4, 0, 0.0, 1.0, 0.2, 0, 1},  // about 4 intervals: 0.2
        {0, 97, -5, 0, 0, 97, 20, 0, 0},          // the range kept
        {3, 97, -5, 0, 3, 97, 20, 20, 0},         // first tick inside the range
        {300, 1750, -5, 0, 300, 1750, 200, 400, 0},
        {0, 1, 2, 0.25, 0, 1, 0.25, 0, 2},        // a step given
        {10, 0, 5, 0, 10, 0, 2, 0, 0},            // high to low stays so
        {5, 5, 5, 0, 4.4, 5.6, 0.2, 4.4, 1},      // no width: one unit about it, widened
        {5, 5, -5, 0, 4.5, 5.5, 0.2, 4.6, 1},     // no width, the automatic scaling
        {0, 4e-6, 4, 0, 0, 4e-6, 1e-6, 0, 6},     // small values keep decimals enough to tell ticks apart
        {-2e-5, 2e-5, 4, 0, -2e-5, 2e-5, 1e-5, -2e-5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max) + " " + std::to_string(c.n));
        const AxisScale s = axis_scale(c.min, c.max, c.n, c.step);
        EXPECT_NEAR(s.low, c.low, 1e-12);
        EXPECT_NEAR(s.high, c.high, 1e-12);
        EXPECT_NEAR(s.step, c.want_step, 1e-12);
        EXPECT_EQ(s.decimals, c.decimals);
        EXPECT_NEAR(s.first_tick, c.first, 1e-9);
    }
}

TEST_F(Frames, AxisBoxDrawsNumbersAndTitlesAndMapsItsRanges) {
    start_metafile();
    PAPER();
    PSPACE(0.15f, 1.15f, 0.15f, 0.9f);
    CTRSIZ(4.5f);
    // The x range may widen (n = 5, so 97 becomes 100); the y range is kept (n = -4, step 2 / 4 =
    // 0.5). The last argument cuts "y title" to its first 3 characters, while -1 leaves the x
    // title whole apart from its trailing blanks.
    KV_AXIS(0.0f, 97.0f, -1.0f, 1.0f, 5, 0.0f, -4, 0.0f, "x title   ", "y title", "The title", -1, 3);
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XMAX, 100.0f);  // widened
    EXPECT_FLOAT_EQ(g.YMIN, -1.0f);
    // Mode 0 is clipping on, matching the CLIPON that ends the metafile; KV_TRIANG leaves mode 1.
    EXPECT_EQ(g.CLIP_MODE, 0);
    EXPECT_FLOAT_EQ(g.CTRSIZ_FACTOR, 4.5f);  // the caller's size kept
    const auto t = texts();
    for (const char* want : {"|I0.", "|I20.", "|I100.", "|J-1.0", "|J-0.5", "|J1.0", "|Ix title", "|Iy t", "|IThe title"})
        EXPECT_TRUE(std::find(t.begin(), t.end(), want) != t.end()) << want;
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT).back().angle, 90.0);
    const Lines meta = metafile_lines();
    EXPECT_TRUE(has(meta, " XANNOT \"x title\""));
    EXPECT_TRUE(has(meta, " YANNOT \"y t\""));
    // The MAP after AXIS carries the widened range, so whatever is replayed from the metafile
    // after it uses 0 to 100 and not the 0 to 97 that was asked for.
    EXPECT_EQ(meta[meta.size() - 3], " AXIS");
    EXPECT_EQ(meta[meta.size() - 2], " MAP 0.0 100.0 -1.0 1.0");
    EXPECT_EQ(meta.back(), " CLIPON");
}

TEST_F(Frames, LogoRecordsItselfAndLeavesTheStateAsItWas) {
    start_metafile();
    PAPER();
    PSPACE(0.35f, 1.15f, 0.15f, 0.9f);
    MAP(0.0f, 10.0f, 5.0f, 6.0f);
    HRDLIN(3);
    CTRSIZ(0.7f);
    CTRORI(30.0f);
    KVLOGO(KV_TRUE, 0.15f, 0.1f, 0.054f);
    KVLOGO(KV_FALSE, 0.15f, 0.1f, 0.054f);
    KVLOGO(KV_TRUE, 0.1f, 0.1f, 0.04f, "Fitting run 1 extra", 14);
    const MOD_GRAPHICS& g = mod_graphics();
    // Window, map, line style, size and angle were given distinctive values above, so a setting
    // the logo changed for itself and did not put back shows up here.
    EXPECT_FLOAT_EQ(g.XS0, 0.35f);
    EXPECT_FLOAT_EQ(g.YMAX, 6.0f);
    EXPECT_EQ(g.LINE_STYLE, 3);
    EXPECT_FLOAT_EQ(g.CTRSIZ_FACTOR, 0.7f);
    EXPECT_FLOAT_EQ(g.TEXT_ANGLE, 30.0f);
    // Three calls give four texts: each call with KV_TRUE draws two, the one with KV_FALSE none.
    const auto t = texts();
    EXPECT_EQ(t, (std::vector<std::string>{"|IKALVOR", "|IVERSION 7.2", "|IKALVOR", "|IFitting run"}));
    const Lines meta = metafile_lines();
    // Numbers below 0.1 are written with an exponent, so 0.054 appears as 5.4E-02 while 0.1 stays
    // plain.
    EXPECT_EQ(meta[meta.size() - 2], " LOGO 0.15 0.1 5.4E-02");
    EXPECT_EQ(meta.back(), " LOGO 0.1 0.1 4.0E-02");
}

TEST_F(Frames, TriangularFrame) {
    start_metafile();
    KV_TRIANG({"Fe  ", "Cr  ", "Ni  "});
    // The triangle has side 100 with its lower left corner at (12, 12), which puts the top at x =
    // 12 + 50 = 62 and y = 12 + 86.6026 = 98.6026.
    const Lines meta = metafile_lines();
    // The frame marks at the places the plot-file converter knows.
    for (const char* want : {" POSITN 29.0 64.229485", " JOIN 27.500044 65.095505", " JOIN 98.500046 54.167305",
                             " JOIN 100.0 55.03333", " JOIN 55.499954 5.866026", " JOIN 55.499954 4.133974",
                             " JOIN 112.0 12.0", " JOIN 62.0 98.602554"})
        EXPECT_TRUE(has(meta, want)) << want;
    // The corner label keeps the name's trailing blanks; the axis title x(Cr) is trimmed.
    EXPECT_TRUE(has(meta, " LABEL \"|JFe  \" 12.0 8.5 0.5 0.0"));
    EXPECT_TRUE(has(meta, " LABEL \"0.8\" 34.5 7.5 0.5 0.0"));
    EXPECT_TRUE(has(meta, " LABEL \"0.2\" 74.0 81.78204 0.5 0.0"));
    EXPECT_TRUE(has(meta, " LABEL \"x(Cr)\" 22.0 55.301277 0.5 0.0"));
    EXPECT_EQ(meta.back(), " LABEL \"x(Fe)\" 65.0 4.0 0.5 0.0");
    EXPECT_EQ(mod_graphics().CLIP_MODE, 1);

    device_state().TRIANGLE_MASS_UNITS = 1;
    // Attaching again empties the recorder, so the texts below belong to the second frame.
    plot_recorder_attach();
    KV_TRIANG({"Fe", "Cr", "Ni"});
    EXPECT_EQ(texts().back(), "w(Fe)");
    KV_TRIANG_END();
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.YS1, 0.93f);
    EXPECT_FLOAT_EQ(g.XMAX, 130.0f);
    EXPECT_EQ(g.CLIP_MODE, 0);
    EXPECT_EQ(texts().back(), "|IVERSION 7.2");
}

TEST_F(Frames, SmallPieces) {
    start_metafile();
    PAPER();
    POSITN(0.2f, 0.3f);
    MOVE(0.0f, 0.0f);
    JOIN_RELATIVE(0.1f, 0.0f);
    // The last two arguments are the opposite corner, not a width and height: the box runs from
    // (0.1, 0.1) to (0.2, 0.3).
    DRAW_BOX(0.1f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(metafile_lines(),
              (Lines{";=============================================================", "; NEW DIAGRAM STARTS",
                     ";=============================================================", " POSITN 0.2 0.3",
                     " POSITN 0.2 0.3", " JOIN 0.3 0.3", " POSITN 0.1 0.1", " JOIN 0.1 0.3", " JOIN 0.2 0.3",
                     " JOIN 0.2 0.1", " JOIN 0.1 0.1"}));

    SET_SCREEN_MODE(3);
    SET_PRINT_MODE(4);
    EXPECT_EQ(GET_SCREEN_MODE(), 3);
    EXPECT_EQ(GET_PRINT_MODE(), 4);
    // Either of the two modes set above counts as an output mode.
    EXPECT_TRUE(is_true(IS_OUTPUT_MODE(4)));
    EXPECT_TRUE(is_true(IS_OUTPUT_MODE(3)));
    EXPECT_FALSE(is_true(IS_OUTPUT_MODE(5)));

    std::int32_t unit = -1;
    start_metafile();
    METAQ(unit);
    EXPECT_EQ(unit, device_state().METAFILE_UNIT);
    METAON(2);
    // While recording is switched off by METAON(2), METAQ answers 0 instead of the file's unit.
    METAQ(unit);
    EXPECT_EQ(unit, 0);
    METAON(1);
    EXPECT_TRUE(is_true(device_state().METAFILE_ON));
    // A metafile that cannot be opened leaves recording off.
    KV_RECORD_TO_METAFILE("no/such/folder/meta.txt");
    EXPECT_FALSE(is_true(device_state().METAFILE_ON));
    EXPECT_NE(command_state().ERROR_CODE, 0);
}

TEST_F(Frames, PolygonsAreClippedToTheClipWindow) {
    PAPER();
    // The left half lies outside the window, which begins at x = 0, so the corners at -0.5 move to
    // 0 and four points remain.
    const float xs[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, ys[4] = {0.2f, 0.2f, 0.4f, 0.4f};
    KV_POLYGON(xs, ys, 4);
    EXPECT_EQ(plot_recorder_lines(),
              (Lines{"POLYGON 4 0.0000 0.2000 0.5000 0.2000 0.5000 0.4000 0.0000 0.4000"}));
    const float far_x[3] = {2.0f, 3.0f, 2.5f}, far_y[3] = {0.2f, 0.2f, 0.4f};
    plot_recorder_attach();
    KV_POLYGON(far_x, far_y, 3);
    // No points at all, like a polygon wholly outside, must leave no POLYGON line rather than an
    // empty one.
    KV_POLYGON(far_x, far_y, 0);
    EXPECT_TRUE(plot_recorder_lines().empty());
}

}  // namespace
