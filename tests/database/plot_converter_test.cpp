/*
 * Checks the conversion of a plotted equilateral triangle into a right-angled one, working on
 * metafiles, the text lines of plot commands. Each test writes or records a metafile, runs it
 * through convert() and compares the resulting lines. Plots that are not triangular must come out
 * unchanged. The last test goes further and replays a converted diagram into a PostScript file,
 * which Ghostscript must accept.
 */
#include "database/plot_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/diagram_frame.h"
#include "plot/metafile.h"
#include "plot/plot_test_support.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::write_file;
using Lines = std::vector<std::string>;

namespace {

class PlotConverter : public kv::test::PlotTest {
protected:
    /// Converts the file IN into the file OUT; OUT's lines.
    Lines convert(const std::string& in, const std::string& out = "converted.txt") {
        // FILE_OPEN sets both units. The files are opened by bare name but read back from dir, so
        // the working directory has to be dir.
        int input = 0, output = 0;
        FILE_OPEN(input, in, "SOR");
        FILE_OPEN(output, out, "SU");
        KALVOR_TRTOSQ(input, output);
        FILE_CLOSE(input);
        FILE_CLOSE(output);
        return lines_of(read_file(dir / out));
    }
};

TEST_F(PlotConverter, APlotThatIsNotTriangularIsCopied) {
    start_metafile();
    PAPER();
    PSPACE(0.15f, 1.15f, 0.15f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    POSITN(1.0f, 1.0f);
    JOIN(2.0f, 3.0f);
    PLOTCS(5.0f, 5.0f, "text");
    const Lines original = metafile_lines();
    EXPECT_EQ(convert("metafile.txt"), original);
}

// With t = (y - 12) / 86.60254 and u = (x - 12) / 100, the new x is (u - t / 2) 86.60254 + 22.4,
// and y stays. The apex (62, 98.60254) has u = 0.5 and t = 1, so it lands at x 22.4, straight
// above the left corner. The empty polygon leaves no line, and TITLE with the blank line after it
// gives one notice.
TEST_F(PlotConverter, TheTriangleBecomesRightAngled) {
    write_file(dir / "tri.txt",
               " PSPACE 0.0 1.2 0.0 0.93\n MAP 0 130 0 100\n CLIPON\n POSITN 12 12\n JOIN 112 12\n"
               " JOIN 62 98.60254\n LABEL \"|JFe\" 12 91 0.5 0.0\n SYMBOL \"E\" 62 40.8675 0.4\n"
               " POLYGON 0\n POLYGON 1\n 112 12\n HRDLIN 2\n TITLE \"x\"\n\n");
    // xo = 130 x 0.08 = 10.4: (112, 12) goes to 86.60254 + 22.4; the
    // centroid (62, 40.8675) to 28.8675 + 22.4; the label at x 12, y 91 to 106.
    EXPECT_EQ(convert("tri.txt"), (Lines{" PSPACE 0.0 1.2 0.0 0.93", " MAP 0 130 0 100", " CLIPON",
                                        " POSITN   22.400000  12.000000", " JOIN  109.002541  12.000000",
                                        " JOIN   22.400000  98.602539", "LABEL \"|JFe\" 106.000000  91.000000   0.500    0.00",
                                        "SYMBOL \"E\"  51.267517  40.867500   0.400", " POLYGON 1",
                                        " 109.002541  12.000000", " HRDLIN 2", "***** LINE NOT DEALT WITH *****"}));
}

// Here x is stored divided by 100 and y raised by 1000, so (0.62, 1098.60254) is the same apex
// (62, 98.60254). After the second PSPACE, which has other limits, the same JOIN is copied as it
// stands.
TEST_F(PlotConverter, ShiftedCoordinatesOfTheSecondMapType) {
    write_file(dir / "shift.txt", " PSPACE 0 1.2 0 0.93\n MAP 0 1.3 1000 1100\n JOIN 0.62 1098.60254\n"
                                  " PSPACE 0 1.3 0 1\n JOIN 0.62 1098.60254\n");
    EXPECT_EQ(convert("shift.txt"), (Lines{" PSPACE 0 1.2 0 0.93", " MAP   0.0 130.0   0.0 100.0",
                                          " JOIN   22.400000  98.602539", " PSPACE 0 1.3 0 1",
                                          " JOIN 0.62 1098.60254"}));
}

TEST_F(PlotConverter, AConvertedTriangularDiagramReplaysToPostScript) {
    start_metafile();
    KV_TRIANG({"Fe", "Cr", "Ni"});
    POSITN(40.0f, 30.0f);
    JOIN(70.0f, 50.0f);
    KV_TRIANG_END();
    metafile_lines();
    const Lines converted = convert("metafile.txt");
    ASSERT_FALSE(converted.empty());
    // The curve's start (40, 30): t = 18 / 86.60254, u = -0.28, so
    // X = (0.28 - t / 2) 86.60254 + 22.4 = 37.6487, Y = 30.
    bool found = false;
    for (const std::string& line : converted) {
        // The conversion keeps y, so the ending 30.000000 finds the curve's start. The x value
        // follows the eight characters of " POSITN " in a field 11 wide.
        if (!line.starts_with(" POSITN ") || !line.ends_with(" 30.000000")) continue;
        found = true;
        EXPECT_NEAR(std::stod(line.substr(8, 11)), 37.6487, 1e-4);
    }
    EXPECT_TRUE(found);

    start_plot_file(5);
    const std::string eps = plot_file.string();
    int unit = 0;
    FILE_OPEN(unit, "converted.txt", "SOR");
    // Attached before the replay, since the line events counted below come from UTPLOT.
    plot_recorder_attach();
    UTPLOT(unit);
    FILE_CLOSE(unit);
    FRAME();
    EXPECT_GT(plot_recorder_events(PlotEvent::Kind::LINE).size(), 30u);
    // Needs gs on the search path. The nullpage device draws nothing, so the exit code 0 only says
    // that the file ran through without an error.
    EXPECT_EQ(kv::test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps}), 0);
}

}  // namespace
