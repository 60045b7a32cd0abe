// The bundled macros the README names, run by the console program in a
// fresh folder with the example database: the Pb-Sn equilibrium at 500 K,
// the temperature step at x(Sn) = 0.2, the Scheil solidification and the
// experiment compared with its calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "plot/graph_data.h"
#include "plot/graph_reader.h"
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

/// The number at the start of TEXT read as a double (a D exponent as E).
double number_at(std::string text) {
    for (char& c : text)
        if (c == 'D') c = 'E';
    return std::stod(text);
}

TEST(BundledMacros, TheAssessmentFitsTheLiquidsTermBackWithBothMethods) {
    TempFolder cwd;
    fs::copy_file(EXAMPLES / "pbsn_experiments.mac", cwd.path() / "pbsn_experiments.mac");
    const std::string out = run_macro(cwd, "pbsn_assess.mac");
    // Each run starts 1000 J/mol away: the MWSE of its first evaluation.
    for (const char* first : {"Polytope    1    F = ", "Itern  1  F = "}) {
        const std::size_t at = out.find(first);
        ASSERT_NE(at, std::string::npos) << first << out;
        EXPECT_NEAR(number_at(out.substr(at + std::string(first).size(), 22)), 835.0, 1.0) << first;
    }
    EXPECT_TRUE(contains(out, "       O R V A N E  Z A R N ----LCQNDF")) << out;
    // Both runs end at 5125 J/mol with an MWSE below 1e-3.
    std::size_t runs = 0;
    for (std::size_t at = out.find("    48  Opt.  6.12500E+03  "); at != std::string::npos;
         at = out.find("    48  Opt.  6.12500E+03  ", at + 1)) {
        ++runs;
        EXPECT_NEAR(number_at(out.substr(at + 27, 11)), 5125.0, 0.5) << out.substr(at, 60);
        const std::size_t mwse = out.find("Mean weighted square of errors (MWSE) = ", at);
        ASSERT_NE(mwse, std::string::npos);
        EXPECT_LT(number_at(out.substr(mwse + 40, 12)), 1e-3);
    }
    EXPECT_EQ(runs, 2u) << out;
    EXPECT_FALSE(contains(out, "RUN FAILED")) << out;
    // The set-up macro of the last run, replayed in a fresh module 17 of
    // another folder (it names its files by their whole names): the tag
    // starts from its fitted value.
    const std::string setup = read_file(cwd.path() / "def.mac");
    EXPECT_TRUE(contains(setup, "\nMODIFY INDEX    48 TYPE OPT !\n")) << setup;
    const std::size_t value = setup.find("MODIFY INDEX    48 VALUE ");
    ASSERT_NE(value, std::string::npos) << setup;
    EXPECT_NEAR(number_at(setup.substr(value + 25, 13)), 5125.0, 0.5);
    TempFolder fresh;
    fs::copy_file(cwd.path() / "def.mac", fresh.path() / "def.mac");
    write_file(fresh.path() / "replay.mac",
               "Access\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\nAssessment\n'def.mac'\n"
               "Optimise Method Polytope Monitor None Evaluations 12 Go\nReturn\nExit\n");
    const std::string again = run_macro(fresh, "replay.mac");
    const std::size_t listed = again.find("    48  Opt.  ");
    ASSERT_NE(listed, std::string::npos) << again;
    EXPECT_NEAR(number_at(again.substr(listed + 14, 11)), 5125.0, 0.5) << again.substr(listed, 60);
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
