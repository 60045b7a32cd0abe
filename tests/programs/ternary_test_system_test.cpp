// The Pb-Sn-Bi test system as a user builds it with the programs: the tdb
// file converted by kv_tdb (the load file is the bundled example
// data/examples/pbsnbi.loa), loaded by kv_load_database, and "Access" with
// 'Pb,Sn,Bi' writes a good data file of 3 phases and 9 species: the fixture
// of the minimiser's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const fs::path TESTS = fs::path(KV_TEST_DATA) / "../..";
const fs::path EXAMPLES = TESTS / "../data/examples";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The lines of TEXT from line FROM (1-based) on.
std::vector<std::string> lines_from(const std::string& text, std::size_t from) {
    const std::vector<std::string> all = lines_of(text);
    return from - 1 < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from - 1), all.end())
                                 : std::vector<std::string>{};
}

}  // namespace

TEST(TernaryTestSystem, ConvertsLoadsAndWritesTheDataFileOfTheFixture) {
    TempFolder cwd;
    const RunResult converted = run_program(std::string(KV_BIN_DIR) + "/kv_tdb",
                                            {"to-load", (TESTS / "minimiser/data/pbsnbi.tdb").string(), "pbsnbi.loa"},
                                            cwd.path(), {}, "");
    ASSERT_EQ(converted.status, 0) << converted.out;
    EXPECT_EQ(read_file(cwd.path() / "pbsnbi.loa"), read_file(EXAMPLES / "pbsnbi.loa"));

    const RunResult loaded = run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                         {"pbsnbi.loa", "pbsnbi", "Pb-Sn-Bi test system"}, cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_TRUE(contains(loaded.out, "datasets loaded: 18, refused: 0")) << loaded.out;

    write_file(cwd.path() / "kvconfig.txt", (fs::canonical(cwd.path()) / "pbsnbi").string() + "\n");
    write_file(cwd.path() / "access.mac",
               "Access\nDefine System 'Pb,Sn,Bi' Source PBSNBI Output_Data_File 'pbsnbi.mpi' Save\n"
               "Write_Data_File\nReturn\nExit\n");
    const RunResult run = run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"access.mac"}, cwd.path(),
                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(contains(run.out, "GOOD DATAFILE CREATED")) << run.out;
    EXPECT_FALSE(contains(run.out, "MISSING")) << run.out;
    const std::string written = read_file(cwd.path() / "pbsnbi.mpi");
    EXPECT_TRUE(contains(written, "\n NUMBER OF PHASES  =    3\n NUMBER OF SPECIES =    9\n")) << written;
    // Below its head (the run's date and folders) the file is the fixture.
    EXPECT_EQ(lines_from(written, 6), lines_from(read_file(TESTS / "minimiser/data/pbsnbi.mpi"), 6));
}
