// PostScript and EPS plot files, rendered with Ghostscript.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "plot/colour_fill.h"
#include "plot/diagram_frame.h"
#include "plot/metafile.h"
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
