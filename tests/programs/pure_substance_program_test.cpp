// The pure-substance module runs end to end from a macro in the console
// program: a pure-substance data file is read and its table calculated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "plot/rendered_page.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const std::string MODULE_DATA = std::string(KV_TEST_DATA) + "/../../modules/data/";
const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";

RunResult run_macro(const TempFolder& cwd, const std::string& macro) {
    write_file(cwd.path() / "run.mac", macro);
    return run_program(KALVOR_CMD, {"run.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
}

std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> lines = lines_of(text);
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return lines;
}

}  // namespace

// The row: G = -1000 + 10 T - 25 T ln T at 298.15 K, worked out by hand in
// tests/modules/pure_substance_evaluators_test.cpp (-40486.9615, 6453.75,
// 157.4399179, 25).
TEST(PureSubstanceProgram, ReadAUnaFileAndCalculateFromAMacro) {
    TempFolder cwd;
    fs::copy_file(MODULE_DATA + "solid.una", cwd.path() / "solid.una");
    const RunResult r = run_macro(cwd,
                                  "Pure_Substance\n"
                                  "File Input_File 'solid' Kind Una Read\n"
                                  "Computation Cancel\n"
                                  "Calculate\n"
                                  "Return\n"
                                  "Exit\n");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = trimmed_lines(r.out);
    const std::vector<std::string> table = {
        " SOLID",
        "",
        "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP",
        "  298.1500  1.01325000E+05 -0.40486962E+05 0.64537500E+04  157.43992    25.0000",
    };
    EXPECT_NE(std::search(out.begin(), out.end(), table.begin(), table.end()), out.end()) << r.out;
    EXPECT_EQ(r.out.find("MODULE NOT AVAILABLE"), std::string::npos) << r.out;
}

TEST(PureSubstanceProgram, TheRunLogNamesTheSystemDataFileRead) {
    TempFolder cwd;
    fs::copy_file(MODULE_DATA + "one_component.mpi", cwd.path() / "x.mpi");
    const RunResult r = run_macro(cwd, "Pure_Substance\nFile Input_File 'x' Read\nReturn\nExit\n");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string log = read_file(cwd.path() / "kv1.log");
    // The log names the file in its first 80 characters.
    const std::string name = (fs::canonical(cwd.path()) / "x.mpi").string().substr(0, 80);
    EXPECT_NE(log.find("Module 15 reads MPI file: " + name), std::string::npos) << log;
}

namespace {

/// The numbers of the table row that follows the heading of entry NAME.
std::vector<double> row_of(const std::vector<std::string>& lines, const std::string& name) {
    for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i] != " " + name || lines[i + 2].find("GIBBS ENERGY") == std::string::npos) continue;
        std::istringstream in(lines[i + 3]);
        std::vector<double> values;
        for (double v; in >> v;) values.push_back(v);
        return values;
    }
    return {};
}

}  // namespace

// The bundled heat-capacity example: Cp 25 J/(mol K) up to the melting at
// 1000 K (10000 J/mol), then 30. At 1000 K: H(SOLID) = 25 (1000 - 298.15) =
// 17546.25 J/mol and S(SOLID) = 30 + 25 ln(1000 / 298.15) = 60.25396 J/(mol
// K); the liquid has the same G, H higher by 10000 and S by 10.
TEST(PureSubstanceProgram, TheBundledHeatCapacityFileMeltsAt1000K) {
    TempFolder cwd;
    for (const char* name : {"melting.cp", "melting.mac"}) fs::copy_file(EXAMPLES / name, cwd.path() / name);
    const RunResult r = run_program(KALVOR_CMD, {"melting.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = trimmed_lines(r.out);
    const std::vector<double> solid = row_of(out, "SOLID"), liquid = row_of(out, "LIQUID");
    ASSERT_EQ(solid.size(), 6u) << r.out;
    ASSERT_EQ(liquid.size(), 6u) << r.out;
    EXPECT_EQ(solid[0], 1000.0);
    EXPECT_NEAR(solid[3], 17546.25, 1e-3);
    EXPECT_NEAR(solid[4], 30.0 + 25.0 * std::log(1000.0 / 298.15), 1e-5);
    EXPECT_NEAR(solid[2], solid[3] - 1000.0 * solid[4], 1e-2);
    EXPECT_NEAR(liquid[2], solid[2], 1e-6 * std::fabs(solid[2]));
    EXPECT_NEAR(liquid[3] - solid[3], 10000.0, 1e-3);
    EXPECT_NEAR(liquid[4] - solid[4], 10.0, 1e-5);
    EXPECT_NEAR(liquid[5], 30.0, 1e-4);
    // The phase table and the functions were listed; the dump file holds both phases.
    EXPECT_NE(std::find(out.begin(), out.end(), "    2      LIQUID            NORMAL"), out.end()) << r.out;
    EXPECT_NE(std::find(out.begin(), out.end(), " .................... 1000 < T < 1999"), out.end()) << r.out;
    EXPECT_NE(read_file(cwd.path() / "dump.una").find("LIQUID"), std::string::npos);
}

// The bundled heat-capacity plot: Cp = 25 J/(mol K) of SOLID from 300 to
// 1000 K on the fixed y axis 0 to 50, drawn as PostScript. Rendered by
// Ghostscript, the curve is one horizontal line at the height of 25 from
// its first point to the right edge of the axis box (the box itself starts
// at 200 K, the axis widened to whole steps of 200 K), with nothing above
// or below it; the run log notes the plot.
TEST(PureSubstanceProgram, TheBundledHeatCapacityPlotIsOneLineAt25) {
    TempFolder cwd;
    for (const char* name : {"solid.una", "cp_plot.mac"}) fs::copy_file(EXAMPLES / name, cwd.path() / name);
    const RunResult r = run_program(KALVOR_CMD, {"cp_plot.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file(cwd.path() / "kv1.log").find(" Plot at: "), std::string::npos);
    const std::vector<std::string> metafile = lines_of(read_file(cwd.path() / "cp_plot.plt"));
    const kv::test::AxisBox box = kv::test::axis_box(metafile);
    ASSERT_TRUE(box.found) << read_file(cwd.path() / "cp_plot.plt");
    EXPECT_EQ(box.ymin, 0.0);
    EXPECT_EQ(box.ymax, 50.0);
    EXPECT_EQ(box.xmax, 1000.0);

    const fs::path ps = kv::test::postscript_plot_file(cwd.path());
    ASSERT_FALSE(ps.empty());
    ASSERT_EQ(kv::test::render_page(ps.string(), cwd.path() / "plot.png", "png16m", kv::test::A4_PAGE_WIDTH,
                                     kv::test::A4_PAGE_HEIGHT), 0);
    const kv::test::RenderedPage im =
        kv::test::render_plot_file(ps, cwd.path() / "plot.ppm", kv::test::A4_PAGE_WIDTH, kv::test::A4_PAGE_HEIGHT);
    ASSERT_TRUE(im.any_ink());
    const auto ink = [&](double t, double y, int radius) {
        const auto [x, yd] = box.device(t, y);
        return im.ink_at_landscape_device(x, yd, radius);
    };
    for (double t = 300.0; t <= 1000.0; t += 50.0) EXPECT_TRUE(ink(t, 25.0, 2)) << t;
    for (const double t : {600.0, 800.0, 950.0}) {
        EXPECT_FALSE(ink(t, 30.0, 4)) << t;
        EXPECT_FALSE(ink(t, 20.0, 4)) << t;
    }
}
