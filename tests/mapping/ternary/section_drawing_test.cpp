// Drawing a ternary section: the result at a point (one tie-line in three),
// the shaded tie-triangle (PostScript fill and its metafile order, rendered
// by Ghostscript; the hatching of other devices), the reciprocal frame with
// its fourth compound, the stamp lines and the phase labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/active_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/ternary/section_frame.h"
#include "mapping/ternary/tie_lines.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_devices.h"
#include "plot/plot_test_support.h"
#include "plot/primitives.h"
#include "plot/triangle_fill.h"
#include "plot/triangle_frame.h"

namespace kv::test {
namespace {

// Runs each ternary drawing routine for real and checks what it recorded. A test calls PLTRES,
// TRIFIL, PLOTRP, TIMDAT or PHSLAB, takes the new metafile records, narrows them by keyword, and
// compares their order, coordinates and texts; two tests also look at the PostScript text or the
// rendered page. The routines share state through the ternary commons, the graphics settings and
// the active system. The commons are therefore reset before and after every test and the active
// system after it, while DIAGRAM_TYPE is set by the test that needs it.
class SectionDrawing : public ContourStoreTest {
protected:
    void SetUp() override {
        ContourStoreTest::SetUp();
        reset_ternary_commons();
    }
    void TearDown() override {
        reset_ternary_commons();
        reset_active_system();
        ContourStoreTest::TearDown();
    }
    static std::vector<std::string> keywords(const std::vector<MetafileRecord>& r) {
        std::vector<std::string> k;
        for (const MetafileRecord& m : r) k.push_back(m.keyword);
        return k;
    }
};

TEST_F(SectionDrawing, OneTieLineInThreeIsDrawn) {
    PhaseFractions x{};
    std::vector<float> drawn_from;
    // Ten two-phase results go in, differing only in the first coordinate, so the start of a drawn
    // line tells which call drew it.
    for (int k = 1; k <= 10; ++k) {
        x(1, 1) = 0.05f * static_cast<float>(k);
        x(1, 2) = 0.1f;
        x(2, 1) = 0.05f * static_cast<float>(k);
        x(2, 2) = 0.6f;
        // The third corner starts at -1, a value to recognise: a two-phase result has to leave it
        // alone. The other ends start at 0 and must be filled in.
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = -1, y3 = -1;
        PLTRES(2, x, x1, y1, x2, y2, x3, y3);
        float ex = 0, ey = 0;
        CNVRT(x(2, 1), x(2, 2), ex, ey);
        // Checked for all ten calls, so the converted end point must come back even when the
        // tie-line itself is skipped. Exact equality holds because the expected value comes from
        // CNVRT with the same floats.
        EXPECT_EQ(x2, ex);
        EXPECT_EQ(y2, ey);
        EXPECT_EQ(x3, -1.0f);
    }
    // Each drawn line has one POSITN, at the phase 1 end. The expected list therefore converts
    // (0.05 k, 0.1) for k = 1, 4, 7 and 10; the second of them starts from (0.2, 0.1).
    for (const MetafileRecord& m : only(records(), {"POSITN"})) drawn_from.push_back(static_cast<float>(m.values[0]));
    std::vector<float> expected;
    for (const int k : {1, 4, 7, 10}) {
        float ex = 0, ey = 0;
        CNVRT(0.05f * static_cast<float>(k), 0.1f, ex, ey);
        expected.push_back(ex);
    }
    ASSERT_EQ(drawn_from.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(drawn_from[i], expected[i], 1e-4);

    // One phase: a dot; three: the triangle is kept as the last drawn.
    x(1, 1) = 0.2f, x(1, 2) = 0.2f;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    PLTRES(1, x, x1, y1, x2, y2, x3, y3);
    const std::vector<MetafileRecord> dot = only(records(), {"POSITN", "JOIN"});
    // Just the dot's two records are expected although four tie-lines were recorded earlier, so
    // this relies on records() giving only what was drawn since its last call.
    ASSERT_EQ(dot.size(), 2u);
    // The dot is a line of no length: the pen moves to the point and joins to the same point.
    EXPECT_EQ(dot[0].values, dot[1].values);
    x(2, 1) = 0.6f, x(2, 2) = 0.2f, x(3, 1) = 0.3f, x(3, 2) = 0.6f;
    PLTRES(3, x, x1, y1, x2, y2, x3, y3);
    const TriangleCorners& last = ternary_commons().LAST_TRIANGLE;
    // Elements 3 and 6 hold the third corner's x and y, so the kept triangle has its x and y
    // values three places apart.
    EXPECT_EQ(last(3), x3);
    EXPECT_EQ(last(6), y3);
    // The hatched triangle and its three sides.
    EXPECT_EQ(only(records(), {"HRDLIN"}).size(), 2u);
}

TEST_F(SectionDrawing, APostScriptTriangleIsFilledGreyAndOutlinedBlack) {
    start_plot_file(DEVICE_POSTSCRIPT);
    TRIFIL(triangle_corners(30, 20, 90, 20, 60, 70));
    const std::vector<MetafileRecord> r =
        only(records(), {"COLSET", "FILCOL", "POSITN", "JOIN", "POLYGON", "HRDLIN"});
    // The order matters, since later paint covers earlier: path, POLYGON fill, and only then the
    // outline, which would otherwise lose part of its width under the grey. HRDLIN is among the
    // keywords filtered for but not expected, which shows that no hatching is drawn here.
    const std::vector<std::string> expected = {"COLSET", "FILCOL", "POSITN", "JOIN",   "JOIN", "JOIN",
                                               "POLYGON", "FILCOL", "POSITN", "JOIN", "JOIN", "JOIN", "FILCOL"};
    EXPECT_EQ(keywords(r), expected);
    ASSERT_EQ(r.size(), expected.size());
    // Colour 10 is defined with 0.1 in each component, which counts ink and not light: it appears
    // in the PostScript as 1 - 0.1 = 0.9 setgray.
    EXPECT_EQ(r[0].values, (std::vector<double>{0.1, 0.1, 0.1, 10}));
    EXPECT_EQ(r[1].values, std::vector<double>{10});
    EXPECT_EQ(r[6].values, std::vector<double>{3});
    EXPECT_EQ(r[7].values, std::vector<double>{0});
    EXPECT_EQ(r[12].values, std::vector<double>{0});
    const std::string ps = plot_file_text();
    const std::size_t grey = ps.find("stroke\n0.9 setgray");
    ASSERT_NE(grey, std::string::npos) << ps;
    // The search starts at the grey setting, so a black setting written before the fill does not
    // satisfy it.
    EXPECT_NE(ps.find("stroke\n0 setgray", grey), std::string::npos);
}

TEST_F(SectionDrawing, TheFilledTriangleRenders) {
    start_plot_file(DEVICE_EPS);
    PAPER();
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    // The pixel checks below use these map units, 130 wide and 100 high, not page lengths.
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    TRIFIL(triangle_corners(30, 20, 90, 20, 60, 70));
    FRAME();
    const DiagramRender page(plot_file, dir / "tri.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    // The centroid (60, 36.67) is light grey: 0.9 of white, no ink.
    EXPECT_TRUE(page.light_grey_at(60.0, 110.0 / 3.0));
    EXPECT_FALSE(page.ink_at(60.0, 110.0 / 3.0, 2));
    // The three sides are black.
    EXPECT_GT(page.ink_along(30, 20, 90, 20), 0.95);
    EXPECT_GT(page.ink_along(90, 20, 60, 70), 0.95);
    EXPECT_GT(page.ink_along(60, 70, 30, 20), 0.95);
    // Outside the triangle the page stays white.
    EXPECT_FALSE(page.ink_at(100, 60, 3));
}

TEST_F(SectionDrawing, OtherDevicesHatchTheTriangle) {
    // Corners (20, 20), (60, 20), (40, 40): scan lines y = 40 .. 20.5 cut
    // side 2 at x = 60 - (y - 20) and side 3 at 20 + (y - 20) (at the apex
    // both at 40); y = 20 cuts all three sides and draws nothing.
    TRIFIL(triangle_corners(20, 20, 60, 20, 40, 40));
    const std::vector<MetafileRecord> r = only(records(), {"POSITN", "JOIN", "HRDLIN", "FILCOL"});
    // The first four records are the outline's POSITN and three JOINs. The size check stops the
    // test before the fixed indexes and the last three records are read from too short a list.
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[4].keyword, "HRDLIN");
    EXPECT_EQ(r[4].values, std::vector<double>{2});
    int segments = 0;
    for (std::size_t i = 5; i + 1 < r.size(); ++i) {
        // Only a POSITN followed directly by a JOIN is a scan line. Hatch lines start at x from 40
        // to 59.5, so leaving out x = 12, where the pen is parked at the end, loses none of them.
        if (r[i].keyword != "POSITN" || r[i + 1].keyword != "JOIN" || r[i].values[0] == 12.0) continue;
        const double y = r[i].values[1];
        EXPECT_EQ(r[i + 1].values[1], y);
        // Each line runs from the right side to the left one: at y = 30 it goes from x = 50 to x =
        // 30.
        EXPECT_NEAR(r[i].values[0], 60 - (y - 20), 1e-3) << y;
        EXPECT_NEAR(r[i + 1].values[0], 20 + (y - 20), 1e-3) << y;
        ++segments;
    }
    // Steps of 0.5 from 40 down to 20.5 give 19.5 / 0.5 + 1 = 40 lines, counting the one of no
    // length at the apex.
    EXPECT_EQ(segments, 40);
    const std::vector<std::string> tail = {"POSITN", "HRDLIN", "FILCOL"};
    EXPECT_EQ(keywords({r.end() - 3, r.end()}), tail);
    EXPECT_EQ(r[r.size() - 3].values, (std::vector<double>{12, 12}));
    EXPECT_EQ(r[r.size() - 2].values, std::vector<double>{1});

    // A triangle wholly above y = 117 is outlined only.
    TRIFIL(triangle_corners(20, 120, 60, 120, 40, 140));
    const std::vector<std::string> outline = {"POSITN", "JOIN", "JOIN", "JOIN", "HRDLIN", "POSITN", "HRDLIN", "FILCOL"};
    EXPECT_EQ(keywords(only(records(), {"POSITN", "JOIN", "HRDLIN", "FILCOL"})), outline);
}

TEST_F(SectionDrawing, TheReciprocalFrameFindsTheFourthCompound) {
    struct Case {
        std::array<FText<40>, 3> names;
        std::string fourth;
        int option, first, second;
        std::string title, lower_left, lower_right;
    };
    // Two names share their first character and the remaining one supplies the other ion. In the
    // first row NaCl and NaBr pair up, and KCl lacks the Br, so the fourth is KBr. Option 2 goes
    // with a remaining compound that has the anion of the pair's first member, which puts the
    // fourth at the lower right; option 1 puts it at the lower left. Digits in the labels are
    // wrapped in |7 and |8.
    const std::vector<Case> cases = {
        {{FText<40>("NaCl"), FText<40>("NaBr"), FText<40>("KCl")}, "KBr", 2, 1, 2, "NaCl-NaBr-KCl-KBr", "KCl", "KBr"},
        {{FText<40>("NaCl"), FText<40>("NaBr"), FText<40>("KBr")}, "KCl", 1, 1, 2, "NaCl-NaBr-KBr-KCl", "KCl", "KBr"},
        {{FText<40>("KCl"), FText<40>("NaCl"), FText<40>("NaBr")}, "KBr", 2, 2, 3, "KCl-NaCl-NaBr-KBr", "KCl", "KBr"},
        {{FText<40>("Na2SO4"), FText<40>("NaCl"), FText<40>("K2SO4")}, "KCl", 2, 1, 2,
         "Na|72|8SO|74|8-NaCl-K|72|8SO|74|8-KCl", "K|72|8SO|74|8", "KCl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The limits start the wrong way round, so the checks after the call pass only if PLOTRP
        // sets both.
        float y1 = 1, y2 = 0;
        PLOTRP(0, 1, y1, y2, c.names, 1273.15f, 1e5f);
        EXPECT_EQ(y1, 0.0f);
        EXPECT_EQ(y2, 1.0f);
        const MOD_GRAPHICS& g = mod_graphics();
        EXPECT_EQ(g.FOURTH_COMPOUND.trimmed(), c.fourth);
        EXPECT_EQ(g.RECIPROCAL_AXIS_OPTION, c.option);
        EXPECT_EQ(g.FIRST_RECIPROCAL_COMPONENT, c.first);
        EXPECT_EQ(g.SECOND_RECIPROCAL_COMPONENT, c.second);
        EXPECT_EQ(g.XMIN, 0.0f);
        EXPECT_EQ(g.XMAX, 100.0f);
        const std::vector<MetafileRecord> r = records();
        ASSERT_EQ(labels_with_text(r, c.title).size(), 1u);
        EXPECT_NEAR(labels_with_text(r, c.title)[0].values[0], 1.1, 1e-6);
        EXPECT_EQ(labels_with_text(r, c.title)[0].values[1], 1.0);
        const std::vector<MetafileRecord> ll = labels_with_text(r, "|I" + c.lower_left);
        const std::vector<MetafileRecord> lr = labels_with_text(r, "|I" + c.lower_right);
        ASSERT_EQ(ll.size(), 1u);
        ASSERT_EQ(lr.size(), 1u);
        EXPECT_NEAR(ll[0].values[0], 0.0, 1e-6);
        // Labels are placed in a unit square, with the lower ones 1/12 below its base, although
        // XMIN and XMAX are left at 0 and 100.
        EXPECT_NEAR(ll[0].values[1], -1.0 / 12, 1e-6);
        EXPECT_NEAR(lr[0].values[0], 1.0, 1e-6);
        EXPECT_EQ(labels_with_text(r, "1273.15 K").size(), 1u);
    }
    // No two names sharing a first character: the settings stay, only the
    // two top labels are written, the title ends in the last fourth compound.
    float y1 = 0, y2 = 1;
    PLOTRP(0, 1, y1, y2, {FText<40>("Cu"), FText<40>("Ag"), FText<40>("Zn")}, 1000.0f, 1e5f);
    // KCl and component 1 are left over from the last row of the table above, so reordering or
    // adding rows changes what is expected here.
    EXPECT_EQ(mod_graphics().FOURTH_COMPOUND.trimmed(), "KCl");
    EXPECT_EQ(mod_graphics().FIRST_RECIPROCAL_COMPONENT, 1);
    const std::vector<MetafileRecord> r = records();
    EXPECT_EQ(labels_with_text(r, "Cu-Ag-Zn-KCl").size(), 1u);
    int corner_labels = 0;
    // rfind with position 0 can match only at the start of the text, so this counts labels that
    // begin with |I.
    for (const MetafileRecord& m : r) corner_labels += m.keyword == "LABEL" && m.text.rfind("|I", 0) == 0 ? 1 : 0;
    EXPECT_EQ(corner_labels, 2);
}

TEST_F(SectionDrawing, StampLinesAndPhaseLabels) {
    std::array<FText<260>, 3> titles{};
    mod_graphics().DIAGRAM_TYPE = 2.0;
    TIMDAT(titles, 2.0, "work7.tnr");
    std::vector<MetafileRecord> r = only(records(), {"LABEL"});
    ASSERT_EQ(r.size(), 4u);
    // In the triangle's units the four lines stand 2 apart at x = 12.
    const double heights[4] = {91, 89, 87, 85};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(r[k].values[0], 12.0);
        EXPECT_EQ(r[k].values[1], heights[k]);
    }
    EXPECT_EQ(r[0].text.rfind("Plotted ", 0), 0u);
    // The 8 characters of "Plotted " leave 20 for the time and date; the 31 of the "Calculated "
    // title below, less its 11, leave the same 20.
    EXPECT_EQ(r[0].text.size(), 28u);
    EXPECT_EQ(r[2].text, "Results work7.tnr");
    EXPECT_EQ(titles[0].trimmed().substr(0, 11), "Calculated ");
    EXPECT_EQ(titles[0].trimmed().size(), 31u);
    EXPECT_EQ(titles[1].trimmed().rfind("from TERNARY input data file ", 0), 0u);
    EXPECT_EQ(titles[2].trimmed().rfind("Log file", 0), 0u);

    mod_graphics().DIAGRAM_TYPE = 5.0;
    TIMDAT(titles, 5.0, "work7.tnr");
    r = only(records(), {"LABEL"});
    ASSERT_EQ(r.size(), 4u);
    // For type 5 the stamp moves to the right of the unit square, in steps of 1/24: 18/24, 17/24,
    // 16/24 and 15/24.
    const double square[4] = {0.75, 0.7083334, 0.6666666, 0.625};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(r[k].values[0], 1.1, 1e-6);
        EXPECT_NEAR(r[k].values[1], square[k], 1e-6);
    }
    EXPECT_EQ(mod_graphics().XMAX, 100.0f);
    EXPECT_EQ(mod_graphics().YMAX, 100.0f);

    ACTIVE_SYSTEM& a = active_system();
    // Phase 2 gets no name on purpose: the list holds phase numbers 1 and 3, so the labels come
    // out right only if names are looked up by number and not by position in the list.
    a.NUMBER_OF_PHASES = 3;
    a.PHASE_NAME(1) = "LIQUID";
    a.PHASE_NAME(3) = "FCC_A1";
    Array1<std::int32_t, 3> iph{};
    iph(1) = 1;
    iph(2) = 3;
    Array1<float, 2> point{};
    point(1) = 0.2f;
    point(2) = 0.3f;
    // The stamp check above left the type at 5, and the expected positions below are those of the
    // triangle given by CNVRT.
    mod_graphics().DIAGRAM_TYPE = 2.0;
    PHSLAB(iph, 2, point);
    float x = 0, y = 0;
    CNVRT(0.2f, 0.3f, x, y);
    r = only(records(), {"LABEL"});
    ASSERT_EQ(r.size(), 2u);
    // Every name but the last carries " +", and the lines are stacked about the point: the first
    // 0.7 above it and the second 1.2 below, 1.9 apart.
    EXPECT_EQ(r[0].text, "|ILIQUID +");
    EXPECT_NEAR(r[0].values[1], y + 0.7, 1e-4);
    EXPECT_EQ(r[1].text, "|IFCC_A1");
    EXPECT_NEAR(r[1].values[0], x, 1e-4);
    EXPECT_NEAR(r[1].values[1], y - 1.2, 1e-4);
}

}  // namespace
}  // namespace kv::test
