#include "plot/primitives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_test_support.h"
#include "plot/plot_text.h"
#include "plot/text_markup.h"

using namespace kv;

namespace {

class Primitives : public kv::test::PlotTest {};

using Lines = std::vector<std::string>;

TEST_F(Primitives, ASquareIsRecordedInOrderAndDrawnInDeviceUnits) {
    start_metafile();
    kv::test::draw_square("|IH|7x|8");
    EXPECT_EQ(metafile_lines(), (Lines{";=============================================================",
                                       "; NEW DIAGRAM STARTS",
                                       ";=============================================================",
                                       " PSPACE 0.2 1.2 0.1 0.9",
                                       " MAP 0.0 10.0 0.0 10.0",
                                       " CLIPON",
                                       " POSITN 2.0 2.0",
                                       " JOIN 8.0 2.0",
                                       " JOIN 8.0 8.0",
                                       " JOIN 2.0 8.0",
                                       " JOIN 2.0 2.0",
                                       " LABEL \"|IH|7x|8\" 5.0 9.0 1.0 0.0"}));
    // x = 0.2 + u / 10, y = 0.1 + 0.08 v; text height 0.05 x 0.8.
    EXPECT_EQ(plot_recorder_lines(), (Lines{"MOVE 0.4000 0.2600", "LINE 0.4000 0.2600 1.0000 0.2600",
                                            "LINE 1.0000 0.2600 1.0000 0.7400", "LINE 1.0000 0.7400 0.4000 0.7400",
                                            "LINE 0.4000 0.7400 0.4000 0.2600", "FONT 0.0400",
                                            "TEXT 0.7000 0.8200 0.0400 0.0000 CENTRE \"|IH|7x|8\""}));
}

TEST_F(Primitives, LinesEndAtTheClipWindow) {
    struct Case {
        int clip;
        float x0, y0, x1, y1;
        const char* want;  // "" for nothing drawn
    };
    const Case cases[] = {
        {0, 5, 5, 100, 5, "LINE 0.7000 0.5000 1.2000 0.5000"},    // to the plot space's right edge
        {1, 5, 5, 100, 5, "LINE 0.7000 0.5000 1.3000 0.5000"},    // to the device edge
        {0, 5, 5, 5, -50, "LINE 0.7000 0.5000 0.7000 0.1000"},    // below
        {0, -5, 5, 15, 5, "LINE 0.2000 0.5000 1.2000 0.5000"},    // through, both ends cut
        {0, 12, 0, 20, 5, ""},                                    // wholly outside
        {1, 10.5f, 5, 20, 5, "LINE 1.2500 0.5000 1.3000 0.5000"},    // outside the plot space, inside the device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        PAPER();
        PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
        MAP(0.0f, 10.0f, 0.0f, 10.0f);
        CLIPON(c.clip);
        POSITN(c.x0, c.y0);
        plot_recorder_attach();
        JOIN(c.x1, c.y1);
        const auto lines = plot_recorder_events(PlotEvent::Kind::LINE);
        if (*c.want == 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(plot_recorder_lines().size(), 1u);
            EXPECT_EQ(plot_recorder_lines()[0], c.want);
        }
        // The pen is the point given, not the clipped end.
        EXPECT_FLOAT_EQ(mod_graphics().PEN_X, c.x1);
    }
}

TEST_F(Primitives, TextOutsideTheClipWindowIsRecordedButNotDrawn) {
    start_metafile();
    PAPER();
    PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    plot_recorder_attach();
    PLOTCS(10.5f, 5.0f, "outside");
    EXPECT_TRUE(plot_recorder_events(PlotEvent::Kind::TEXT).empty());
    CLIPON(1);
    PLOTCS(10.5f, 5.0f, "outside   ");
    ASSERT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT).size(), 1u);
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT)[0].text, "outside");
    PLOTCS(5.0f, 5.0f, "abcdef", 3);
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT)[1].text, "abc");
    const Lines meta = metafile_lines();
    EXPECT_EQ(meta[meta.size() - 4], " LABEL \"outside\" 10.5 5.0 1.0 0.0");
    EXPECT_EQ(meta.back(), " LABEL \"abc\" 5.0 5.0 1.0 0.0");
}

TEST_F(Primitives, AnInvalidViewportOrAnEmptyRangeChangesNothing) {
    unit_capture_begin(command_state().MESSAGE_UNIT);
    start_metafile();
    PAPER();
    PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    PSPACE(0.0f, 1.4f, 0.0f, 1.0f);
    PSPACE(0.5f, 0.5f, 0.0f, 1.0f);
    PSPACE(0.0f, 1.3f, -0.1f, 1.0f);
    MAP(3.0f, 3.0f, 0.0f, 1.0f);
    EXPECT_EQ(unit_capture_end(command_state().MESSAGE_UNIT),
              "INVALID VIEWPORT\nINVALID VIEWPORT\nINVALID VIEWPORT\n");
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XS1, 1.2f);
    EXPECT_FLOAT_EQ(g.XMAX, 10.0f);
    EXPECT_EQ(metafile_lines().size(), 6u);  // the block, PSPACE, MAP, CLIPON
    // The whole device, as single-precision callers give it, is valid.
    PSPACE(0.0f, 1.3f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(g.XS1, 1.3f);
}

TEST_F(Primitives, PaperResetsTheSpaceAndLineStyleIsKeptInRange) {
    start_metafile();
    PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    CLIPON(1);
    PAPER();
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XS0, 0.0f);
    EXPECT_FLOAT_EQ(g.YS1, 1.0f);
    EXPECT_FLOAT_EQ(g.XMAX, 1.3f);
    EXPECT_EQ(g.CLIP_MODE, 0);
    HRDLIN(4);
    HRDLIN(9);
    EXPECT_EQ(g.LINE_STYLE, 1);
    CTRFNT(3);
    EXPECT_EQ(g.FONT, 0);
    const Lines meta = metafile_lines();
    EXPECT_EQ(meta[meta.size() - 2], " HRDLIN 4");
    EXPECT_EQ(meta.back(), " HRDLIN 1");
}

TEST_F(Primitives, CharacterHeightFollowsThePlotSpace) {
    // CTRSIZ 4.5 in a plot space 0.04 high: 4.5 x 0.05 x 0.04 = 0.009.
    PSPACE(0.05f, 0.25f, 0.02f, 0.06f);
    CTRSIZ(4.5f);
    EXPECT_NEAR(character_height(), 0.009, 1e-7);
}

TEST_F(Primitives, TriangularCoordinatesShiftX) {
    device_state().TRIANGULAR_COORDINATES = KV_TRUE;
    PAPER();
    MAP(0.0f, 1.3f, 0.0f, 1.0f);
    POSITN(0.2f, 0.4f);
    EXPECT_EQ(plot_recorder_lines().back(), "MOVE 0.4000 0.4000");
}

TEST(TextMarkup, SegmentsAndAlignment) {
    ParsedText t = parse_plot_text("|IAl|72|8O|73|8");
    EXPECT_EQ(t.align, TextAlign::CENTRE);
    ASSERT_EQ(t.segments.size(), 4u);
    EXPECT_EQ(t.segments[0].text, "Al");
    EXPECT_EQ(t.segments[1].text, "2");
    EXPECT_EQ(t.segments[1].level, -1);
    EXPECT_EQ(t.segments[2].level, 0);
    EXPECT_EQ(plain_plot_text("|IAl|72|8O|73|8"), "Al2O3");

    t = parse_plot_text("|2E|1 liquid|5+|6|9u|D|Ga|H|4b");
    EXPECT_TRUE(t.marker_first);
    EXPECT_EQ(t.align, TextAlign::START);
    ASSERT_EQ(t.segments.size(), 6u);
    EXPECT_TRUE(t.segments[0].is_symbol);
    EXPECT_EQ(t.segments[0].text, "E");
    EXPECT_EQ(t.segments[2].level, 1);
    EXPECT_TRUE(t.segments[3].underline);
    EXPECT_TRUE(t.segments[4].italic);
    EXPECT_FALSE(t.segments[4].underline);
    EXPECT_EQ(t.segments[5].font, TextFont::SYMBOL);

    // A second superscript start changes nothing; a trailing bar is dropped;
    // "|J" only counts at the start; an unknown symbol letter is text.
    EXPECT_EQ(parse_plot_text("|5|5x|6").segments.size(), 1u);
    EXPECT_EQ(plain_plot_text("ab|"), "ab");
    EXPECT_EQ(parse_plot_text("a|Jb").align, TextAlign::START);
    EXPECT_EQ(plain_plot_text("|2Z|1"), "Z");
    EXPECT_TRUE(parse_plot_text("|2@|1").segments[0].is_symbol);
}

TEST(PlotNumbers, FieldWidthFromTheNumber) {
    struct Case {
        float v;
        int d;
        const char* want;
    };
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {-0.5f, 2, "-0.50"},     {123.456f, 1, "123.5"}, {0.0f, 0, "0."},
        {0.8f, 1, "0.8"},      {-1234.5f, 3, "-1234.500"}, {9.999f, 2, "10.00"},  // rounds up a digit
        {2.5f, 12, "2.500000000"},                                               // decimals taken to 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(fixed_number_text(c.v, c.d), c.want);
    }
}

TEST_F(Primitives, NumberRoutinesDrawThroughPlotcs) {
    PAPER();
    PLTNFC(0.5f, 0.5f, -3.25f, 2);
    PLTNFL(0.5f, 0.5f, 3.14159f, 2);
    PLOTNF(0.5f, 0.5f, 0.25f, 1);
    for (const std::int32_t n : {7, -12, 0, 2147483647}) PLOTNI(0.5f, 0.5f, n);
    const auto texts = plot_recorder_events(PlotEvent::Kind::TEXT);
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].text, "|I-3.25");
    EXPECT_EQ(texts[0].align, TextAlign::CENTRE);
    EXPECT_EQ(texts[1].text, "3.14");
    EXPECT_EQ(texts[2].text, "0.2");  // 0.25 rounds to even
    // Integers in their shortest form: no blanks, a sign only when negative.
    EXPECT_EQ(texts[3].text, "7");
    EXPECT_EQ(texts[4].text, "-12");
    EXPECT_EQ(texts[5].text, "0");
    EXPECT_EQ(texts[6].text, "2147483647");
}

TEST(StrokeFont, EveryCharacterAndSymbolHasStrokes) {
    for (char c = '!'; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_FALSE(glyph_strokes(c).empty());
    }
    EXPECT_TRUE(glyph_strokes(' ').empty());
    for (const char c : std::string("@ABCDEFGHIJKLMNOPQR")) {
        SCOPED_TRACE(std::string(1, c));
        const auto s = symbol_strokes(c);
        ASSERT_FALSE(s.empty());
        for (const Polyline& line : s)
            for (const PlotPoint& p : line) EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 0.5);
    }
    EXPECT_TRUE(symbol_strokes('S').empty());
}

TEST(StrokeFont, AlignmentPlacesTheTextAgainstItsPoint) {
    auto extent = [](std::string_view text, double angle) {
        double lo = 1e9, hi = -1e9;
        for (const Polyline& line : layout_stroke_text(parse_plot_text(text), 1.0, 0.5, 0.1, angle))
            for (const PlotPoint& p : line) {
                const double v = angle == 0.0 ? p.x : p.y;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        return std::pair{lo, hi};
    };
    // "HH": two cells of Helvetica's 0.722 h = 0.0722, each glyph 0.05 wide
    // in the middle of its cell (0.0111 in from its sides).
    auto [s0, s1] = extent("HH", 0.0);
    EXPECT_NEAR(s0, 1.0111, 1e-12);
    EXPECT_NEAR(s1, 1.1333, 1e-12);
    auto [c0, c1] = extent("|IHH", 0.0);
    EXPECT_NEAR(c0, 1.0 - 0.0722 + 0.0111, 1e-12);
    auto [e0, e1] = extent("|JHH", 0.0);
    EXPECT_NEAR(e0, 1.0 - 0.1444 + 0.0111, 1e-12);
    // Upright: the text runs upwards from the point.
    auto [u0, u1] = extent("HH", 90.0);
    EXPECT_NEAR(u0, 0.5111, 1e-12);
    EXPECT_NEAR(u1, 0.6333, 1e-12);
    // A glyph wider than its cell is narrowed to fill 0.8 of it: "r"
    // (0.5 h wide) in its cell of 0.333 h.
    auto [r0, r1] = extent("r", 0.0);
    EXPECT_NEAR(r1 - r0, 0.8 * 0.0333, 1e-12);
    EXPECT_NEAR((r0 + r1) / 2.0, 1.0 + 0.0333 / 2.0, 1e-12);
    // A symbol alone is centred on its point.
    auto [m0, m1] = extent("|2A|1", 0.0);
    EXPECT_NEAR((m0 + m1) / 2.0, 1.0, 1e-12);
    EXPECT_NEAR(m1 - m0, 0.08, 1e-12);
}

TEST_F(Primitives, AFileNameGivesUpItsLeadingFoldersToFitItsBox) {
    // Character height 1 user unit: the widths are Helvetica's advances,
    // "File  " 2.167, "..." 0.834, "/pbsn.nbr" 4.169, "/runs" 2.223,
    // "/user" 2.223, "/home" 2.779; the whole text 13.561.
    PSPACE(0.0f, 1.0f, 0.0f, 1.0f);
    MAP(0.0f, 20.0f, 0.0f, 20.0f);
    CTRSIZ(1.0f);
    const std::string name = "/home/user/runs/pbsn.nbr";
    const struct {
        double width;
        const char* want;
    } cases[] = {
        {13.6, "File  /home/user/runs/pbsn.nbr"},
        {13.5, "File  .../user/runs/pbsn.nbr"},  // 11.616
        {11.6, "File  .../runs/pbsn.nbr"},       // 9.393
        {9.3, "File  .../pbsn.nbr"},             // 7.170
        {7.2, "File  .../pbsn.nbr"},
    };
    for (const auto& c : cases) EXPECT_EQ(fitted_file_text("File  ", name, c.width), c.want) << c.width;
    EXPECT_EQ(fitted_file_text("File  ", "pbsn.nbr", 7.0), "File  pbsn.nbr");
    EXPECT_EQ(fitted_file_text("File  ", "runs/pbsn.nbr", 8.0), "File  .../pbsn.nbr");
    // Where even the file's own name does not fit (a name cut short where it
    // was kept ends in a folder's fragment), its leading characters give way:
    // the line keeps within its box, with the end of the name.
    for (const std::string& n : {name, std::string("pbsn.nbr"), "/home/" + std::string(60, 'q')}) {
        const std::string fitted = fitted_file_text("File  ", n, 5.0);
        EXPECT_LE(user_text_width(fitted), 5.0) << fitted;
        EXPECT_EQ(fitted.rfind("File  ...", 0), 0u) << fitted;
        const std::string tail = fitted.substr(9);
        EXPECT_FALSE(tail.empty());
        EXPECT_EQ(n.substr(n.size() - tail.size()), tail);
        // The fewest give way: one more of the name's characters would not fit.
        EXPECT_GT(user_text_width("File  ..." + n.substr(n.size() - tail.size() - 1)), 5.0);
    }
    // A line splits at its two blanks; one without them is whole.
    EXPECT_EQ(fitted_file_line("File  " + name, 9.5), "File  .../runs/pbsn.nbr");
    EXPECT_EQ(fitted_file_line("File " + name, 9.5), "File " + name);
}

}  // namespace
