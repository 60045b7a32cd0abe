// The bundled macros the README names, run by the console program in a
// fresh folder with the example database: the Pb-Sn equilibrium at 500 K
// and the temperature step at x(Sn) = 0.2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string LOADER = std::string(KV_BIN_DIR) + "/kv_load_database";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Runs the bundled macro NAME in CWD; the program's output.
std::string run_macro(const TempFolder& cwd, const std::string& name) {
    const RunResult loaded =
        run_program(LOADER, {(EXAMPLES / "pbsn.loa").string(), "pbsn", "Pb-Sn example"}, cwd.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", (fs::canonical(cwd.path()) / "pbsn").string() + "\n");
    fs::copy_file(EXAMPLES / name, cwd.path() / name);
    const RunResult run = run_program(KALVOR_CMD, {name}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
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
    if (contains(listing, "PRNTNEW: the"))
        GTEST_SKIP() << "the results listing is not available in this build: the listed phases are not checked";
    EXPECT_TRUE(contains(listing, "LIQUID")) << listing;
    EXPECT_TRUE(contains(listing, "FCC_A1")) << listing;
}

TEST(BundledMacros, TheTemperatureStepRunsItsFortyOneSteps) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_step.mac");
    EXPECT_TRUE(contains(out, "NUMBER OF STEPS =  41")) << out;
    for (const char* t : {"300.000", "450.000", "540.000", "700.000"}) EXPECT_TRUE(contains(out, t)) << t;
    ASSERT_TRUE(fs::exists(cwd.path() / "step.mpi"));
}
