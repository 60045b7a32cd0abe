// The tables module run end to end from a macro in the console program:
// a database made and loaded with the utilities, then a substance and a
// reaction defined, balanced and tabulated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/rendered_page.h"
#include "programs/program_runner.h"
#include "tables_test_support.h"

using namespace kvtest;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
/// The fixture load file, copied into the run's folder and named there as
/// typed: a command line holds 80 characters wherever the checkout lies.
const std::string FIXTURE_LOAD_FILE = "tables.loa";
void copy_fixture(const TempFolder& cwd) {
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/tables.loa", cwd.path() / FIXTURE_LOAD_FILE);
}
/// The commands that make the database TABTEST from the fixture and enter the tables module.
const std::string TABTEST_AND_TABLES = "Utilities\n"
                                       "Create_Database Name 'tabtest' Title 'Tables test' !\n"
                                       "Load_Database Database TABTEST Source_File '" + FIXTURE_LOAD_FILE + "' !\n"
                                       "Return\n"
                                       "Tables\n";

bool shows(const std::vector<std::string>& lines, const std::string& want) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(want) != std::string::npos; });
}

TEST(TablesProgram, DefineBalanceAndTabulateFromAMacro) {
    TempFolder cwd;
    copy_fixture(cwd);
    write_file(cwd.path() / "run.mac",
               "Utilities\n"
               "Create_Database Name 'tabtest' Title 'Tables test' !\n"
               "Load_Database Database TABTEST Source_File '" + FIXTURE_LOAD_FILE + "' !\n"
               "Return\n"
               "Tables\n"
               "def equ 'X<G> = X' !\n"
               "set press 1013250 format 'T G S LogK' !\n"
               "tabulate file 'reaction.tab' !\n"
               "go\n"
               "balance option integer !\n"
               "def equ 'H2 + O2 = H2O' !\n"
               "return\n"
               "Exit\n");
    const RunResult r = run_program(KALVOR_CMD, {"run.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = lines_of(r.out);
    EXPECT_TRUE(shows(out, " FILE reaction.tab OPEN")) << r.out;
    EXPECT_TRUE(shows(out, "  2 H2 + O2 = 2 H2O")) << r.out;
    EXPECT_TRUE(shows(out, " H2O                             NOT FOUND ON TABTEST")) << r.out;

    // The condensation of X at 10 atm: Delta G = -T R ln 10 and log K = 1 at every temperature.
    const std::vector<std::string> table = lines_of(read_file(cwd.path() / "reaction.tab"));
    const std::vector<std::vector<double>> rows = kv::test::all_rows(table);
    ASSERT_EQ(rows.size(), 9u) << read_file(cwd.path() / "reaction.tab");
    const double r_ln10 = 8.31451 * std::log(10.0);
    for (const std::vector<double>& row : rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_NEAR(row[1], -row[0] * r_ln10, 1e-5 * row[0] * r_ln10);
        EXPECT_NEAR(row[2], r_ln10, 1e-4);
        EXPECT_NEAR(row[3], 1.0, 1e-5);
    }
    EXPECT_TRUE(shows(table, " Pressure / Pa =   1.013250E+06 "));
    EXPECT_TRUE(shows(table, "Delta G"));
}

// The column arguments typed at the console reach the table through the
// shipped menus: "*" on a substance, 1 and "?" on a reaction.
TEST(TablesProgram, ColumnArgumentsTypedAtTheConsole) {
    TempFolder cwd;
    copy_fixture(cwd);
    const std::string typed = TABTEST_AND_TABLES +
                              "Def Equ 'X' !\n"
                              "Set Format 'T Cp(*)' !\n"
                              "Tabulate File 'cp.tab' !\n"
                              "Go\n"
                              "Def Equ 'X<G> = X' !\n"
                              "Set Press 1013250 Format 'T G(1)' !\n"
                              "Tabulate File 'g.tab' !\n"
                              "Go\n"
                              "Set Format 'T G(?)' !\n"
                              "Tabulate File 'comparison.tab' !\n"
                              "Go\n"
                              "Return\n"
                              "Exit\n";
    const RunResult r = run_program(KALVOR_CMD, {}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, typed);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(shows(lines_of(r.out), "UNKNOWN QUANTITY OR BAD ARGUMENT")) << r.out;
    EXPECT_FALSE(shows(lines_of(r.out), "DO NOT FIT")) << r.out;

    const std::vector<std::vector<double>> cp = kv::test::all_rows(lines_of(read_file(cwd.path() / "cp.tab")));
    ASSERT_EQ(cp.size(), 9u) << read_file(cwd.path() / "cp.tab");
    for (const std::vector<double>& row : cp) EXPECT_EQ(row[1], 40.0) << row[0];
    const std::vector<std::vector<double>> g = kv::test::all_rows(lines_of(read_file(cwd.path() / "g.tab")));
    ASSERT_EQ(g.size(), 9u) << read_file(cwd.path() / "g.tab");
    const double r_ln10 = 8.31451 * std::log(10.0);
    for (const std::vector<double>& row : g) EXPECT_NEAR(row[1], -row[0] * r_ln10, 1e-5 * row[0] * r_ln10);
    EXPECT_TRUE(shows(lines_of(read_file(cwd.path() / "comparison.tab")), "COMPARISON TABLE FOR:"));
}

}  // namespace

namespace {

// The data-set commands typed at the keyboard (a listing is refused from a
// macro): the listing of X, the amendment of its enthalpy of formation by
// -1000 J/mol, and the table that follows it: Delta G = -T R ln 10 - 1000.
TEST(TablesProgram, ListAndAmendADataSetTypedAtTheKeyboard) {
    TempFolder cwd;
    copy_fixture(cwd);
    const std::string typed = TABTEST_AND_TABLES +
                              "def equ 'X<G> = X' !\n"
                              "set press 1013250 format 'T G' !\n"
                              "list_data select 2 list\n"
                              "amend dfh298(2) -101000 end !\n"
                              "tabulate file 'amended.tab' !\n"
                              "go\n"
                              "list_data select 2 list\n"
                              "return\n"
                              "Exit\n";
    const RunResult r = run_program(KALVOR_CMD, {}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, typed);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = lines_of(r.out);
    const std::string label = "   1            TABTEST";
    EXPECT_TRUE(shows(out, "  0.000000E+00 -1.000000E+05  4.000000E+01" + label)) << r.out;
    EXPECT_TRUE(shows(out, "  4.000000E+01  0.000000E+00  0.000000E+00  0.000000E+00  2000.000  0.000000E+00"));
    EXPECT_TRUE(shows(out, "  0.000000E+00 -1.010000E+05  4.000000E+01" + label + "    AMENDED")) << r.out;
    // The table file also received the second listing: its rows are those of two numbers.
    std::vector<std::vector<double>> rows = kv::test::all_rows(lines_of(read_file(cwd.path() / "amended.tab")));
    std::erase_if(rows, [](const std::vector<double>& row) { return row.size() != 2; });
    ASSERT_EQ(rows.size(), 9u);
    const double r_ln10 = 8.31451 * std::log(10.0);
    for (const std::vector<double>& row : rows) {
        const double want = -row[0] * r_ln10 - 1000.0;
        EXPECT_NEAR(row[1], want, 1e-5 * std::fabs(want)) << row[0];
    }
}

}  // namespace

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(KV_TEST_DATA) / "../../../data/examples";

// The bundled plot macro: Delta G of X<G> = X at 10 atm against T, drawn as
// PostScript. The curve's records hold -T R ln 10 (R ln 10 = 19.1448668);
// the page rendered by Ghostscript shows the straight line at its ends and
// its middle, and nothing beside it.
TEST(TablesProgram, TheBundledPlotOfDeltaGIsAStraightLine) {
    TempFolder cwd;
    for (const char* name : {"tables.loa", "tables_plot.mac"})
        std::filesystem::copy_file(EXAMPLES / name, cwd.path() / name);
    const RunResult r =
        run_program(KALVOR_CMD, {"tables_plot.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> metafile = lines_of(read_file(cwd.path() / "tables_plot.plt"));
    const double r_ln10 = 8.31451 * std::log(10.0);
    const auto g = [&](double t) { return -t * r_ln10; };
    const std::vector<kv::test::MetafileRecord> curve = kv::test::curve_records(kv::test::metafile_records(metafile));
    ASSERT_EQ(curve.size(), 9u) << read_file(cwd.path() / "tables_plot.plt");
    EXPECT_EQ(curve.front().values[0], 298.15);
    EXPECT_NEAR(curve.front().values[1], -5708.042, 1e-5 * 5708.042);
    EXPECT_NEAR(curve.front().values[1], g(298.15), 1e-5 * 5708.042);
    EXPECT_EQ(curve.back().keyword, "JOIN");
    EXPECT_NEAR(curve.back().values[1], -19144.867, 1e-5 * 19144.867);
    EXPECT_NEAR(curve.back().values[1], g(1000.0), 1e-5 * 19144.867);

    const std::filesystem::path ps = kv::test::postscript_plot_file(cwd.path());
    ASSERT_FALSE(ps.empty());
    ASSERT_EQ(kv::test::render_page(ps.string(), cwd.path() / "plot.png", "png16m", kv::test::A4_PAGE_WIDTH,
                                     kv::test::A4_PAGE_HEIGHT), 0);
    ASSERT_TRUE(std::filesystem::exists(cwd.path() / "plot.png"));
    const kv::test::RenderedPage im =
        kv::test::render_plot_file(ps, cwd.path() / "plot.ppm", kv::test::A4_PAGE_WIDTH, kv::test::A4_PAGE_HEIGHT);
    ASSERT_TRUE(im.any_ink());
    const kv::test::AxisBox box = kv::test::axis_box(metafile);
    ASSERT_TRUE(box.found);
    const auto ink = [&](double t, double y, int radius) {
        const auto [x, yd] = box.device(t, y);
        return im.ink_at_landscape_device(x, yd, radius);
    };
    for (const double t : {298.15, 450.0, 649.075, 800.0, 1000.0}) EXPECT_TRUE(ink(t, g(t), 2)) << t;
    EXPECT_TRUE(ink(649.075, -12426.454, 2));
    EXPECT_FALSE(ink(649.075, -12426.454 + 3000.0, 4));  // beside the line
    EXPECT_FALSE(ink(649.075, -12426.454 - 3000.0, 4));
}

}  // namespace
