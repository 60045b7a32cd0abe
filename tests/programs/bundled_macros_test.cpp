// The bundled macros the README names, run by the console program in a
// fresh folder with the example database: the Pb-Sn equilibrium at 500 K,
// the temperature step at x(Sn) = 0.2, its graph plotted and tabulated, the
// Scheil solidification and the experiment compared with its calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "plot/graph_data.h"
#include "plot/graph_reader.h"
#include "plot/rendered_page.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string LOADER = std::string(KV_BIN_DIR) + "/kv_load_database";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Runs the macro NAME (a bundled one unless CWD holds it) in CWD, as the start-up macro or (TYPED)
/// its lines at the keyboard; the program's output.
std::string run_macro(const TempFolder& cwd, const std::string& name, bool typed = false) {
    const RunResult loaded =
        run_program(LOADER, {(EXAMPLES / "pbsn.loa").string(), "pbsn", "Pb-Sn example"}, cwd.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", (fs::canonical(cwd.path()) / "pbsn").string() + "\n");
    if (!fs::exists(cwd.path() / name)) fs::copy_file(EXAMPLES / name, cwd.path() / name);
    const std::vector<std::string> arguments = typed ? std::vector<std::string>{} : std::vector<std::string>{name};
    const std::string keyboard = typed ? read_file(cwd.path() / name) : std::string();
    const RunResult run = run_program(KALVOR_CMD, arguments, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, keyboard);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(contains(run.out, "GOOD DATAFILE CREATED")) << run.out;
    EXPECT_FALSE(contains(run.out, "READM2: the")) << run.out;
    EXPECT_FALSE(contains(run.out, "SGMCC0: the")) << run.out;
    return run.out;
}

}  // namespace

TEST(BundledMacros, TheEquilibriumAt500KIsComputedAndListed) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn.mac");
    ASSERT_TRUE(fs::exists(cwd.path() / "def.mpi"));
    const std::string log = read_file(cwd.path() / "kv1.log");
    EXPECT_TRUE(contains(log, " Macro executing: ")) << log;
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_FALSE(contains(out, "PRNTNEW: the")) << out;
    // LIQUID and FCC_A1 with their amounts and compositions.
    EXPECT_TRUE(contains(listing, "Phase LIQUID")) << listing;
    EXPECT_TRUE(contains(listing, "Phase FCC_A1")) << listing;
    EXPECT_TRUE(contains(listing, " Sn<LIQUID> ")) << listing;
    EXPECT_TRUE(contains(listing, " Pb<FCC_A1> ")) << listing;
    EXPECT_TRUE(contains(listing, "Mole fraction of component within phase")) << listing;
}

/// The results of the listing LISTING: from the stage-2 heading on.
std::string results_of(const std::string& listing) {
    const std::size_t at = listing.find("*** VUVUZODEDI - Stage 2 Results ***");
    return at == std::string::npos ? std::string() : listing.substr(at);
}

TEST(BundledMacros, TheMacroTypedAtTheKeyboardLogsARunThatReplaysItsListing) {
    TempFolder first, second;
    run_macro(first, "pbsn.mac", true);
    const std::string log = read_file(first.path() / "kv1.log");
    EXPECT_TRUE(contains(log, "\nSet Temperature 500 Pressure 1e5 N(1) 0.7 N(2) 0.3 !\n")) << log;
    fs::copy_file(first.path() / "kv1.log", second.path() / "replay.mac");
    run_macro(second, "replay.mac");
    const std::string listing = results_of(read_file(first.path() / "def.mpr"));
    EXPECT_TRUE(contains(listing, "Phase LIQUID")) << listing;
    EXPECT_EQ(listing, results_of(read_file(second.path() / "def.mpr")));
}

TEST(BundledMacros, TheTemperatureStepRunsItsFortyOneSteps) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_step.mac");
    EXPECT_TRUE(contains(out, "NUMBER OF STEPS =  41")) << out;
    for (const char* t : {"300.000", "450.000", "540.000", "700.000"}) EXPECT_TRUE(contains(out, t)) << t;
    ASSERT_TRUE(fs::exists(cwd.path() / "step.mpi"));
    // Each step's results are listed with its phases.
    const std::string listing = read_file(cwd.path() / "step.mpr");
    std::size_t steps = 0;
    for (std::size_t at = listing.find("Temperature = "); at != std::string::npos; at = listing.find("Temperature = ", at + 1))
        ++steps;
    EXPECT_EQ(steps, 41u);
    EXPECT_TRUE(contains(listing, "Temperature =   540.0000 K")) << listing;
    EXPECT_TRUE(contains(listing, "Phase total is")) << listing;
}

TEST(BundledMacros, TheScheilRunSolidifiesToTheEutectic) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_scheil.mac");
    EXPECT_TRUE(contains(out, "Scheil, Version E March 13 1995")) << out;
    EXPECT_TRUE(contains(out, "Liquidus Temperature is c.")) << out;
    EXPECT_FALSE(contains(out, "***Fail")) << out;
    // The last step with liquid left: near the published Pb-Sn eutectic
    // (183 C = 456.15 K, 61.9 wt% Sn in the liquid).
    const std::size_t last = out.rfind(" Wt fractions in liquid:");
    ASSERT_NE(last, std::string::npos) << out;
    const std::size_t step = out.rfind(" Temperature ", last);
    ASSERT_NE(step, std::string::npos);
    const double t = std::stod(out.substr(step + 13, 20));
    EXPECT_NEAR(t, 456.15, 3.0);
    const std::size_t sn = out.find(" Sn ", last);
    ASSERT_NE(sn, std::string::npos);
    EXPECT_NEAR(std::stod(out.substr(sn + 4, 20)), 0.619, 0.01);
    const std::string table = read_file(cwd.path() / "solidfcn.txt");
    EXPECT_TRUE(contains(table, "BCT_A5")) << table;
    // Graph_End completes the graph file: it reads back with one point for
    // each of the five liquid-region points and each step.
    std::size_t steps = 0;
    for (std::size_t at = out.find("Step No."); at != std::string::npos; at = out.find("Step No.", at + 1)) ++steps;
    kv::KVGPH1((cwd.path() / "def1.gph").string());
    ASSERT_EQ(kv::command_state().ERROR_CODE, 0);
    EXPECT_EQ(kv::graph_data().GD_NPOINT, static_cast<int>(steps) + 5);
}

/// The plot space of a full-page results graph (device units) and the axis
/// ranges of the Pb-Sn step: 300 to 700 K, and the amounts 0 to 0.8 mol
/// widened by a sixtieth of their range at each end.
struct PlotSpace {
    double x0 = 0.2, x1 = 0.95, y0 = 0.1, y1 = 0.931;
    double t0 = 300.0, t1 = 700.0, n0 = -0.8 / 60.0, n1 = 0.8 + 0.8 / 60.0;
    /// Points from the lower left of the EPS box.
    double x(double t) const {
        return kv::test::EPS_MARGIN + kv::test::PS_POINTS_PER_UNIT * (x0 + (x1 - x0) * (t - t0) / (t1 - t0));
    }
    double y(double n) const {
        return kv::test::EPS_MARGIN + kv::test::PS_POINTS_PER_UNIT * (y0 + (y1 - y0) * (n - n0) / (n1 - n0));
    }
};

TEST(BundledMacros, TheTemperatureStepIsPlottedAndTabulated) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_plot.mac");
    EXPECT_FALSE(contains(out, "NEGATIVE Cp")) << out;
    EXPECT_FALSE(contains(out, "not available in this build")) << out;

    // One plot file holds the graph, as one EPS page.
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(cwd.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("plot") && read_file(entry.path()).starts_with("%!PS-Adobe-3.0 EPSF-3.0"))
            pages.push_back(entry.path());
    }
    ASSERT_EQ(pages.size(), 1u) << out;
    const std::string eps = read_file(pages[0]);
    std::size_t pages_shown = 0;
    for (std::size_t at = eps.find("\nshowpage\n"); at != std::string::npos; at = eps.find("\nshowpage\n", at + 1))
        ++pages_shown;
    EXPECT_EQ(pages_shown, 1u);
    const fs::path png = cwd.path() / "graph.png", ppm = cwd.path() / "graph.ppm";
    ASSERT_EQ(kv::test::render_page(pages[0].string(), png, "png16m"), 0);
    EXPECT_GT(fs::file_size(png), 0u);
    const kv::test::RenderedPage im = kv::test::render_plot_file(pages[0], ppm, 710, 548);
    ASSERT_EQ(im.width, 710);
    EXPECT_GT(im.ink_count(), 5000);
    // Above 560 K only the liquid is left: Pb<LIQUID> at 0.8 mol and Sn<LIQUID> at 0.2 mol.
    const PlotSpace space;
    EXPECT_NEAR(space.x(600.0), 415.75, 1e-9);
    EXPECT_NEAR(space.y(0.8), 499.5, 0.05);
    EXPECT_NEAR(space.y(0.2), 173.8, 0.05);
    for (const double t : {600.0, 650.0, 690.0, 700.0}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(im.ink_near(space.x(t), space.y(0.8), 2));
        EXPECT_TRUE(im.ink_near(space.x(t), space.y(0.2), 2));
        if (t < 700.0) {
            EXPECT_FALSE(im.ink_near(space.x(t), space.y(0.5), 3));  // no curve between them
        }
    }

    // The table: 41 rows of the stepped temperatures, the amounts of each row adding up to 1 mol.
    const std::vector<std::string> count = lines_of(read_file(cwd.path() / "count.lis"));
    ASSERT_EQ(count.size(), 2u);
    EXPECT_EQ(count[0], " 1");
    EXPECT_EQ(count[1], " 1");
    const std::vector<std::string> table = lines_of(read_file(cwd.path() / "step1.gtb"));
    std::vector<std::vector<double>> rows;
    bool heading = false;
    for (const std::string& line : table) {
        if (line.starts_with(" \"T/K\"")) {
            heading = true;
            EXPECT_NE(line.find("\"Pb<LIQUID>\""), std::string::npos) << line;
            continue;
        }
        if (!heading || line.empty()) continue;
        std::istringstream in(line);
        std::vector<double> row;
        for (double v = 0.0; in >> v;) row.push_back(v);
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 41u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].size(), 7u);
        EXPECT_DOUBLE_EQ(rows[i][0], 300.0 + 10.0 * static_cast<double>(i));
        double total = 0.0;
        for (std::size_t k = 1; k < 7; ++k) total += rows[i][k];
        EXPECT_NEAR(total, 1.0, 1e-5);
    }
    EXPECT_NEAR(rows.back()[1], 0.8, 1e-5);
    EXPECT_NEAR(rows.back()[2], 0.2, 1e-5);
    EXPECT_TRUE(contains(out, " Table file saved to:")) << out;
}

TEST(BundledMacros, TheActivityOfTinComparedWithItsExperiment) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_experiment.mac");
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_TRUE(contains(listing, "  No.    Label      Calculated  Experimental Uncertainty    Error     Weight\n"
                                  "                     value (C)    value (E)      (U)       (C-E)/U\n"))
        << listing;
    // The database's x gamma against pure liquid Sn at x(Sn) = 0.5 and 700 K:
    // ln gamma = x(Pb)^2 (L0 + L1 (x(Pb) - 3 x(Sn))) / RT with L0 = 5125 +
    // 1.46424 T and L1 = 293.82, so a = 0.5 exp(0.251546) = 0.643006.
    const double ln_gamma = 0.25 * (5125.0 + 1.46424 * 700.0 - 293.82) / (8.31451 * 700.0);
    EXPECT_NEAR(0.5 * std::exp(ln_gamma), 0.643006, 5e-7);
    const std::size_t row = listing.find("\n    1 a(Sn) 700 K  ");
    ASSERT_NE(row, std::string::npos) << listing;
    const std::string line = listing.substr(row + 1, listing.find('\n', row + 1) - row - 1);
    // Columns 20-31 C, 57-68 the error (C - E)/U, 70-78 the weight.
    EXPECT_EQ(line.substr(19, 12), " 6.43006E-01") << line;
    EXPECT_LT(std::fabs(std::stod(line.substr(56, 12))), 0.01) << line;
    EXPECT_EQ(line.substr(69), "1.000E+00") << line;
    // The enthalpies: only the equilibrium state (no substance amounts were
    // given), 0.5 H(Pb, liquid) + 0.5 H(Sn, liquid) + 0.25 x 5125 J = 18749.006 J
    // from the functions of pbsn.loa at 700 K.
    EXPECT_TRUE(contains(out, " INITIAL  STATE  ENTHALPY   = undefined\n")) << out;
    EXPECT_TRUE(contains(out, " EQUILIBRIUM STATE ENTHALPY =       18749.00")) << out;
}
