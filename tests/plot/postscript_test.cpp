// PostScript and EPS plot files, rendered with Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "plot/colour_fill.h"
#include "plot/diagram_frame.h"
#include "plot/metafile.h"
#include "plot/page_layout.h"
#include "plot/plot_test_support.h"
#include "plot/rendered_page.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::run_program;
using kv::test::RenderedPage;
using kv::test::read_ppm;

namespace {

class PostScript : public kv::test::PlotTest {
protected:
    /// The square with a label of every kind of markup, and a line from its
    /// upper right corner to far outside the device.
    void draw() {
        kv::test::draw_square("|IPb(Sn) \\ |72|8 x|5y|6 |2E|1");
        CLIPON(1);
        POSITN(8.0f, 8.0f);
        JOIN(1000.0f, 8.0f);
    }
};

constexpr double PT = kv::test::PS_POINTS_PER_UNIT, M = kv::test::EPS_MARGIN;

TEST_F(PostScript, EpsRendersWithInkOnTheSquareAndNoneOutsideItsBox) {
    start_plot_file(5);
    const std::string name = plot_file.string();
    draw();
    FRAME();
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    const std::string text = read_file(name);
    EXPECT_TRUE(text.starts_with("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 710 548\n"));
    EXPECT_NE(text.find("\nshowpage\n%%Trailer\n%%EOF\n"), std::string::npos);
    // The label's characters reach PostScript escaped.
    EXPECT_NE(text.find("(Pb\\(Sn\\) \\\\ )"), std::string::npos);

    ASSERT_EQ(kv::test::render_page(name, dir / "page.ppm", "ppmraw"), 0);
    const RenderedPage im = read_ppm(read_file(dir / "page.ppm"));
    ASSERT_EQ(im.width, 800);
    // The outline: x 0.4..1.0, y 0.26..0.74 device units.
    for (double f = 0.05; f < 1.0; f += 0.1) {
        SCOPED_TRACE(f);
        const double x = M + PT * (0.4 + 0.6 * f), y = M + PT * (0.26 + 0.48 * f);
        EXPECT_TRUE(im.ink_near(x, M + PT * 0.26));
        EXPECT_TRUE(im.ink_near(x, M + PT * 0.74));
        EXPECT_TRUE(im.ink_near(M + PT * 0.4, y));
        EXPECT_TRUE(im.ink_near(M + PT * 1.0, y));
    }
    EXPECT_FALSE(im.ink_near(M + PT * 0.7, M + PT * 0.5, 5));  // inside the square
    EXPECT_TRUE(im.ink_near(M + PT * 1.29, M + PT * 0.74));      // the line up to the device edge
    EXPECT_TRUE(im.ink_near(M + PT * 0.7, M + PT * 0.83, 8));    // the label
    // Nothing beyond the bounding box.
    for (int row = 0; row < im.height; ++row)
        for (int col = 0; col < im.width; ++col)
            if (col >= 710 || row < im.height - 548) {
                ASSERT_FALSE(im.ink(col, row)) << col << "," << row;
            }
}

TEST_F(PostScript, PostScriptPageRendersAndTheNextDiagramGetsItsOwnFile) {
    start_plot_file(4);
    const std::string first = plot_file.string();
    draw();
    FRAME();
    EXPECT_TRUE(read_file(first).starts_with("%!PS-Adobe-3.0\n"));
    EXPECT_NE(read_file(first).find("%%Orientation: Landscape"), std::string::npos);
    EXPECT_EQ(run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", first}), 0);
    // One diagram per file: FRAME started the next one.
    EXPECT_NE(device_state().PLOT_FILE_NAME.trimmed_str(), plot_file.filename().string());
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, 0);
    // PAPER and FRAME with nothing drawn make no page.
    PAPER();
    FRAME();
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, 0);
}

TEST_F(PostScript, TieTriangleFillComesInItsOrder) {
    start_plot_file(4);
    start_metafile();
    PAPER();
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    const float xs[3] = {20.0f, 60.0f, 40.0f}, ys[3] = {20.0f, 20.0f, 50.0f};
    auto outline = [&] {
        POSITN(xs[0], ys[0]);
        JOIN(xs[1], ys[1]);
        JOIN(xs[2], ys[2]);
        JOIN(xs[0], ys[0]);
    };
    // The steps of a tie-triangle fill on PostScript.
    COLSET(0.1f, 0.1f, 0.1f, 10);
    FILCOL(10);
    outline();
    KV_POLYGON(xs, ys, 3);
    FILCOL(0);
    outline();
    FILCOL(0);
    FRAME();
    std::vector<std::string> ps;
    bool in_page = false;
    for (const std::string& line : lines_of(read_file(plot_file))) {
        if (line == "S1") in_page = true;
        if (in_page && line != "grestore end" && line.find(" l") == std::string::npos) ps.push_back(line);
        if (line == "grestore end") break;
    }
    EXPECT_EQ(ps, (std::vector<std::string>{"S1", "stroke", "0.9 setgray", "108.00 108.00 m", "s",
                                            "newpath 108.00 108.00 m", "closepath fill", "stroke", "0 setgray",
                                            "108.00 108.00 m", "stroke", "0 setgray"}));
    EXPECT_EQ(metafile_lines(),
              (std::vector<std::string>{";=============================================================",
                                        "; NEW DIAGRAM STARTS",
                                        ";=============================================================",
                                        " MAP 0.0 130.0 0.0 100.0", " CLIPON", " COLSET 0.1 0.1 0.1 10",
                                        " FILCOL 10", " POSITN 20.0 20.0", " JOIN 60.0 20.0", " JOIN 40.0 50.0",
                                        " JOIN 20.0 20.0", " POLYGON 3", " 20.0 20.0", " 60.0 20.0", " 40.0 50.0",
                                        " FILCOL 0", " POSITN 20.0 20.0", " JOIN 60.0 20.0", " JOIN 40.0 50.0",
                                        " JOIN 20.0 20.0", " FILCOL 0"}));
    EXPECT_EQ(mod_graphics().GREY_TEXT.trimmed(), "0");
}

TEST_F(PostScript, FillColourGreysAndModes) {
    start_plot_file(5);
    PAPER();
    struct Case {
        float r, g, b;
        int n;
        const char* grey;
    };
    const Case cases[] = {{1, 1, 1, 1, "0 setgray"}, {0, 0, 0, 1, "1 setgray"}, {0.5f, 0.5f, 0.5f, 0, "0 setgray"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        COLSET(c.r, c.g, c.b, 1);
        plot_recorder_attach();
        FILCOL(c.n);
        EXPECT_EQ(plot_recorder_lines(), (std::vector<std::string>{"POSTSCRIPT \"stroke\"",
                                                                   std::string("POSTSCRIPT \"") + c.grey + "\""}));
    }
    // Neither mode PostScript: no PostScript lines at all.
    device_state().HARDCOPY_DEVICE = 0;
    plot_recorder_attach();
    FILCOL(1);
    EXPECT_TRUE(plot_recorder_lines().empty());
    // Screen mode 4 with a Tektronix hard copy: the lines are made but no
    // PostScript output is open to take them.
    device_state().SCREEN_DEVICE = 4;
    FILCOL(1);
    EXPECT_EQ(plot_recorder_lines().size(), 2u);
    FRAME();
    std::size_t greys = 0;
    for (const std::string& line : lines_of(plot_file_text())) greys += line.ends_with("setgray") ? 1 : 0;
    EXPECT_EQ(greys, 3u);  // those of the three cases only
}

// Whatever reaches the device, the file holds only numbers PostScript reads:
// an element with a point that is not finite or lies far off the page is
// left out, and the page still renders.
TEST_F(PostScript, NoPointThatIsNotFiniteReachesTheFile) {
    start_plot_file(4);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    PAPER();
    PSPACE(0.0f, 1.0f, 0.0f, 1.0f);
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    POSITN(0.1f, 0.1f);
    JOIN(0.5f, 0.5f);
    JOIN(nan, 0.5f);
    JOIN(0.6f, inf);
    POSITN(1e30f, 0.2f);
    JOIN(0.7f, 0.7f);
    PLOTCS(nan, 0.3f, "label");
    const float xs[3] = {0.1f, nan, 0.3f}, ys[3] = {0.1f, 0.2f, 0.3f};
    KV_POLYGON(xs, ys, 3);
    JOIN(0.8f, 0.2f);
    FRAME();
    std::string text = plot_file_text();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_NE(text.find(" l\n"), std::string::npos) << "the finite lines are drawn";
    EXPECT_EQ(run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", plot_file.string()}), 0);
}

TEST_F(PostScript, AFailedWriteIsReported) {
    device_state().HARDCOPY_DEVICE = 4;
    int unit = 0;
    FILE_OPEN(unit, "/dev/full", "SU");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    device_state().PLOT_UNIT = unit;
    device_state().PLOT_FILE_NAME = "/dev/full";
    PAPER();
    POSITN(0.1f, 0.1f);
    JOIN(0.5f, 0.5f);
    FRAME();
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), PLOT_OUTPUT_FAILED);
    EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed(), "Plot output could not be written to: /dev/full");
    FILE_CLOSE(unit);
}

}  // namespace

namespace {

/// What a horizontal line of the page rendered at 100 dpi shows: along the
/// columns FROM to TO, in the rows of the band about ROW, the runs of inked
/// columns and the ink per column of the line's length.
struct RenderedLine {
    std::vector<int> runs;
    double ink_per_column = 0.0;
    /// Solid (one run), dots (every run of at most 4 pixels), dashes (every run
    /// longer) or dash-dots (both).
    std::string kind() const {
        if (runs.size() <= 1) return "solid";
        const bool shorts = std::any_of(runs.begin(), runs.end(), [](int r) { return r <= 4; });
        const bool longs = std::any_of(runs.begin(), runs.end(), [](int r) { return r > 4; });
        return shorts && longs ? "dash-dots" : shorts ? "dots" : "dashes";
    }
};

RenderedLine rendered_line(const RenderedPage& im, int row, int from, int to) {
    RenderedLine line;
    long ink = 0;
    int run = 0;
    for (int col = from; col < to; ++col) {
        int n = 0;
        for (int r = row - 6; r <= row + 6; ++r) n += im.ink(col, r) ? 1 : 0;
        ink += n;
        if (n > 0) {
            ++run;
        } else if (run > 0) {
            line.runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) line.runs.push_back(run);
    // Runs cut by the ends of the stretch measure nothing.
    if (line.runs.size() > 2) line.runs = std::vector<int>(line.runs.begin() + 1, line.runs.end() - 1);
    line.ink_per_column = static_cast<double>(ink) / (to - from);
    return line;
}

}  // namespace

// The six line styles drawn side by side and rendered at 100 dpi, the
// resolution of a page on screen, in their own looks and in the fine looks
// of a mesh's lines: every two of them differ in what the picture shows,
// by the kind of their pattern (the runs of ink along the line) or by a
// quarter of their ink (their weight). The plot file's procedures pass the
// layout rule of the series, and they set no colour until the colour
// setting is on; then each style is a colour. A page without fine lines
// defines no fine procedures.
TEST_F(PostScript, TheSixLineStylesAreToldApartAt100DpiAndColouredOnlyWithTheColourSetting) {
    for (const bool colour : {false, true})
    for (const bool fine : {false, true}) {
        SCOPED_TRACE(std::string(colour ? "colour on" : "colour off") + (fine ? ", fine" : ""));
        device_state().PS_COLOUR_ON = colour ? KV_TRUE : KV_FALSE;
        start_plot_file(5);
        plot_recorder_attach();
        PAPER();
        set_fine_lines(fine);
        PSPACE(0.0f, 1.3f, 0.0f, 1.0f);
        MAP(0.0f, 1.3f, 0.0f, 1.0f);
        for (int style = 1; style <= 6; ++style) {
            HRDLIN(style);
            POSITN(0.1f, 0.12f * style);
            JOIN(1.2f, 0.12f * style);
        }
        HRDLIN(1);
        const std::vector<kv::test::RecordedPage> pages = kv::test::record_pages(plot_recorder().EVENTS);
        FRAME();
        const std::string text = plot_file_text();
        const std::map<int, kv::test::LineLook> own = kv::test::postscript_line_styles(text),
                                                fine_looks = kv::test::postscript_line_styles(text, 'F');
        const std::map<int, kv::test::LineLook>& styles = fine ? fine_looks : own;
        ASSERT_EQ(own.size(), 6u);
        ASSERT_EQ(fine_looks.size(), fine ? 6u : 0u);
        ASSERT_EQ(pages.size(), 1u);
        for (const auto& [style, look] : styles) EXPECT_EQ(look.colour, colour) << style;
        for (const auto& [style, look] : fine_looks) EXPECT_LE(look.width, own.at(1).width) << style;
        EXPECT_EQ(kv::test::series_faults(pages[0], own, colour, fine_looks), std::vector<std::string>{});
        if (colour) {
            EXPECT_FALSE(kv::test::series_faults(pages[0], own, false, fine_looks).empty());
            continue;
        }
        constexpr double DPI = 100.0, PX = DPI / 72.0;
        const int width = static_cast<int>(std::lround(710 * PX)), height = static_cast<int>(std::lround(548 * PX));
        ASSERT_EQ(run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r100",
                               "-g" + std::to_string(width) + "x" + std::to_string(height),
                               "-sOutputFile=" + (dir / "styles.ppm").string(), plot_file.string()}),
                  0);
        const RenderedPage im = read_ppm(read_file(dir / "styles.ppm"));
        ASSERT_EQ(im.width, width);
        std::vector<RenderedLine> lines;
        for (int style = 1; style <= 6; ++style) {
            const int row = height - 1 - static_cast<int>(std::lround((M + PT * 0.12 * style) * PX));
            lines.push_back(rendered_line(im, row, static_cast<int>((M + PT * 0.2) * PX), static_cast<int>((M + PT * 1.1) * PX)));
            EXPECT_GT(lines.back().ink_per_column, 0.0) << style;
        }
        const std::vector<std::string> kinds = {"solid", "dashes", "dots", "dash-dots", "dashes", "dash-dots"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(lines[i].kind(), kinds[i]) << "S" << i + 1;
            for (int j = i + 1; j < 6; ++j) {
                const double a = lines[i].ink_per_column, b = lines[j].ink_per_column;
                const bool weight = std::fabs(a - b) >= 0.25 * std::max(a, b);
                EXPECT_TRUE(lines[i].kind() != lines[j].kind() || weight)
                    << "S" << i + 1 << " and S" << j + 1 << " look alike: " << lines[i].kind() << ", ink " << a << " and "
                    << b;
            }
        }
    }
    device_state().PS_COLOUR_ON = KV_FALSE;
}

// The lines of a mesh: set_fine_lines switches the style in force to its
// fine look at once (the page defines F1..F6 once, before the first), the
// record marks the fine styles, the metafile keeps its HRDLIN records only,
// and a new diagram starts in the styles' own looks.
TEST_F(PostScript, FineLinesSwitchTheStyleInForceAndEndWithTheDiagram) {
    start_plot_file(5);
    start_metafile();
    PAPER();
    HRDLIN(3);
    POSITN(0.1f, 0.1f);
    JOIN(0.5f, 0.1f);
    set_fine_lines(true);
    JOIN(0.5f, 0.5f);
    HRDLIN(4);
    JOIN(0.1f, 0.5f);
    set_fine_lines(false);
    JOIN(0.1f, 0.1f);
    set_fine_lines(true);
    JOIN(0.3f, 0.3f);
    PAPER();
    EXPECT_FALSE(mod_graphics().FINE_LINES);
    JOIN(0.4f, 0.3f);
    FRAME();
    std::vector<std::string> styles;
    for (const std::string& line : plot_recorder_lines())
        if (line.starts_with("STYLE")) styles.push_back(line);
    EXPECT_EQ(styles, (std::vector<std::string>{"STYLE 3", "STYLE 3 FINE", "STYLE 4 FINE", "STYLE 4", "STYLE 4 FINE",
                                                "STYLE 4"}));
    std::vector<std::string> selected;
    int definitions = 0;
    for (const std::string& line : lines_of(plot_file_text())) {
        if (line.starts_with("/F1 ")) ++definitions;
        if (line.size() == 2 && (line[0] == 'S' || line[0] == 'F') && std::isdigit(static_cast<unsigned char>(line[1])))
            selected.push_back(line);
        if (line == "F3") {
            EXPECT_EQ(definitions, 1) << "F3 selected before its definition";
        }
    }
    EXPECT_EQ(definitions, 1);
    EXPECT_EQ(selected, (std::vector<std::string>{"S3", "F3", "F4", "S4", "F4", "S4"}));  // the page opens in S3
    std::vector<std::string> hrdlin;
    for (const std::string& line : metafile_lines())
        if (line.find("HRDLIN") != std::string::npos) hrdlin.push_back(line);
    EXPECT_EQ(hrdlin, (std::vector<std::string>{" HRDLIN 3", " HRDLIN 4"}));
}

// The rule of the series: two styles are told apart at 100 dpi by the
// kind of their pattern with round caps (a gap narrower than a pixel
// closes; a dash no longer than the width is a dot) or by weights half a
// pixel apart; with the colour setting on, colours tell them apart.
TEST(PageLayoutRules, SeriesAreToldApartByTheKindOfTheirDashesOrTheirWeight) {
    struct Case {
        kv::test::LineLook a, b;
        bool alike;
    };
    const Case cases[] = {
        {{{6, 4}, 1.0}, {{12, 6}, 1.0}, true},            // two dash lengths at one weight
        {{{2, 3}, 1.0}, {{12, 6}, 1.0}, true},            // a short dash is no dot at width 1
        {{{8, 3, 2, 3}, 1.0}, {{2, 2, 6, 2}, 1.0}, true},  // two dash-dot patterns
        {{{6, 4}, 1.0}, {{6, 4}, 1.4}, false},            // 0.4 pt: 0.56 pixel heavier
        {{{6, 4}, 1.0}, {{6, 4}, 1.3}, true},             // 0.3 pt: under half a pixel
        {{{}, 1.0}, {{6, 1.5}, 1.0}, true},               // a gap of 0.5 pt closes: solid too
        {{{}, 1.0}, {{6, 2}, 1.0}, false},                // a gap of 1 pt shows
        {{{0, 4.5}, 1.0}, {{6, 3}, 1.0}, false},          // dots against dashes
        {{{6, 3}, 1.0}, {{9, 3, 0, 3}, 1.0}, false},      // dashes against dash-dots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::test::layout_detail::look_text(2, c.a) + " / " + kv::test::layout_detail::look_text(3, c.b));
        kv::test::RecordedPage page;
        for (int style : {2, 3}) {
            PlotEvent s;
            s.kind = PlotEvent::Kind::STYLE;
            s.style = style;
            PlotEvent l;
            l.kind = PlotEvent::Kind::LINE;
            l.points = {{0.1, 0.1 * style}, {1.0, 0.1 * style}};
            page.events.push_back(s);
            page.events.push_back(l);
        }
        const std::vector<std::string> faults = kv::test::series_faults(page, {{2, c.a}, {3, c.b}});
        EXPECT_EQ(faults.size(), c.alike ? 1u : 0u);
        if (c.alike && !faults.empty()) {
            EXPECT_NE(faults[0].find("look alike at 100 dpi"), std::string::npos) << faults[0];
        }
    }
    // A colour with the colour setting off is a fault; with it on, none.
    kv::test::RecordedPage page;
    PlotEvent l;
    l.kind = PlotEvent::Kind::LINE;
    l.points = {{0.1, 0.1}, {1.0, 0.1}};
    page.events.push_back(l);
    const kv::test::LineLook red{{}, 1.0, true};
    EXPECT_EQ(kv::test::series_faults(page, {{1, red}}, false).size(), 1u);
    EXPECT_TRUE(kv::test::series_faults(page, {{1, red}}, true).empty());
}

// The rule of the meshes: a look that draws a grid (points joined to four
// others) must leave its cells open, its lines no wider than an eighth of
// a cell, and show its pattern on each cell, no longer than a cell; a
// curve of short pieces is no mesh, and with the colour setting on only
// the weight counts.
TEST(PageLayoutRules, AMeshKeepsItsCellsOpenAndItsPatternOnEveryCell) {
    constexpr double CELL = 10.0 / kv::test::POINTS_PER_DEVICE_UNIT;  // 10 points
    // A grid of 10 x 10 cells drawn as polylines, or a curve of as many pieces.
    const auto page_of = [](bool grid, bool fine) {
        kv::test::RecordedPage page;
        PlotEvent style;
        style.kind = PlotEvent::Kind::STYLE;
        style.style = 3;
        style.fine = fine;
        page.events.push_back(style);
        const auto line = [&](PlotPoint a, PlotPoint b) {
            PlotEvent l;
            l.kind = PlotEvent::Kind::LINE;
            l.points = {a, b};
            page.events.push_back(l);
        };
        const PlotPoint o{0.3, 0.3};
        for (int k = 0; k <= 10; ++k)
            for (int m = 0; m < 10; ++m) {
                if (grid) {
                    line({o.x + k * CELL, o.y + m * CELL}, {o.x + k * CELL, o.y + (m + 1) * CELL});
                    line({o.x + m * CELL, o.y + k * CELL}, {o.x + (m + 1) * CELL, o.y + k * CELL});
                } else {
                    const int n = 10 * k + m;
                    line({o.x + n * CELL / 4, o.y + std::sin(n * 0.1) * CELL}, {o.x + (n + 1) * CELL / 4, o.y + std::sin((n + 1) * 0.1) * CELL});
                }
            }
        return page;
    };
    struct Case {
        kv::test::LineLook look;
        bool grid, colour;
        int faults;
    };
    const Case cases[] = {
        {{{14, 6}, 2.0}, true, false, 2},       // heavy, and a pattern two cells long
        {{{0, 4.5}, 1.8}, true, false, 1},      // heavy dots
        {{{9, 3, 0, 3}, 1.0}, true, false, 1},  // a pattern of 15 points on cells of 10
        {{{5.5, 2}, 0.4}, true, false, 0},      // thin, a pattern of 7.5 points
        {{{}, 1.2}, true, false, 0},            // solid, under an eighth of a cell
        {{{}, 2.0, true}, true, true, 1},       // a heavy colour
        {{{}, 0.6, true}, true, true, 0},
        {{{14, 6}, 2.0}, false, false, 0},      // a curve of short pieces is no mesh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::test::layout_detail::look_text(3, c.look) + (c.grid ? " grid" : " curve"));
        EXPECT_EQ(kv::test::mesh_faults(page_of(c.grid, false), {{3, c.look}}, {}, c.colour).size(),
                  static_cast<std::size_t>(c.faults));
        // The same lines in the fine look are judged by the fine procedure.
        EXPECT_EQ(kv::test::mesh_faults(page_of(c.grid, true), {}, {{3, c.look}}, c.colour).size(),
                  static_cast<std::size_t>(c.faults));
    }
}

// A text in a box must end clear of the side it runs towards: the layout
// check finds one whose end comes within a quarter of its height of it.
TEST(PageLayout, ATextEndingAtTheSideOfItsBoxTouchesIt) {
    const double h = 0.02;
    const ParsedText word = parse_plot_text("Temperature 500 K");
    const double width = text_extent(word).right * h;
    for (const double gap : {0.1, 0.3, 1.0}) {
        SCOPED_TRACE(gap);
        kv::test::RecordedPage page;
        const PlotPoint corner[] = {{0.5, 0.5}, {0.5, 0.7}, {0.8, 0.7}, {0.8, 0.5}};
        for (int k = 0; k < 4; ++k) {
            PlotEvent side;
            side.kind = PlotEvent::Kind::LINE;
            side.points = {corner[k], corner[(k + 1) % 4]};
            page.events.push_back(side);
        }
        PlotEvent text;
        text.kind = PlotEvent::Kind::TEXT;
        text.text = "Temperature 500 K";
        text.height = h;
        text.points = {{0.8 - gap * h - width, 0.6}};
        page.events.push_back(text);
        const std::vector<std::string> faults = kv::test::layout_faults(page);
        ASSERT_EQ(faults.size(), gap < 0.25 ? 1u : 0u);
        if (!faults.empty()) {
            EXPECT_NE(faults[0].find("touches its box"), std::string::npos) << faults[0];
        }
    }
}

// A PostScript page is a landscape drawing on an upright A4 sheet; an EPS
// page stands upright; both as the devices write them.
TEST_F(PostScript, APostScriptPageIsLandscapeOnA4AndAnEpsPageUpright) {
    for (const int code : {4, 5}) {
        SCOPED_TRACE(code);
        start_plot_file(code);
        draw();
        FRAME();
        EXPECT_EQ(kv::test::orientation_faults(plot_file_text()), std::vector<std::string>{});
    }
    struct Case {
        const char* head;
        std::size_t faults;
    };
    const Case cases[] = {
        {"%!PS-Adobe-3.0\n%%BoundingBox: 24 66 572 776\n%%Orientation: Landscape\n", 0},
        {"%!PS-Adobe-3.0\n%%BoundingBox: 24 66 572 776\n", 1},                           // not marked
        {"%!PS-Adobe-3.0\n%%BoundingBox: 66 24 776 572\n%%Orientation: Landscape\n", 2},  // drawn sideways, off the sheet
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 710 548\n", 0},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 548 710\n%%Orientation: Landscape\n", 2},
        {"%!PS-Adobe-3.0\n", 1},  // no box
    };
    for (const Case& c : cases) EXPECT_EQ(kv::test::orientation_faults(c.head).size(), c.faults) << c.head;
}
