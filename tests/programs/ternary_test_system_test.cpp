// The Pb-Sn-Bi test system as a user builds it with the programs: the tdb
// file passes the checker with pbsn.tdb's one warning, is converted by
// kv_tdb (the load file is the bundled example data/examples/pbsnbi.loa),
// loaded by kv_load_database, and "Access" with 'Pb,Sn,Bi' writes a good
// data file of 3 phases and 9 species: the fixture of the minimiser's tests.
// The two example databases as scripts/run.sh lays them out beside its
// prefix folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

// KV_TEST_DATA is a path built into the test. Two levels above it lies the folder that holds the
// minimiser and database test data, and the example databases are reached from there.
const fs::path TESTS = fs::path(KV_TEST_DATA) / "../..";
const fs::path EXAMPLES = TESTS / "../data/examples";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The lines of TEXT from line FROM (1-based) on.
std::vector<std::string> lines_from(const std::string& text, std::size_t from) {
    const std::vector<std::string> all = lines_of(text);
    // FROM counts from 1, so from - 1 lines are skipped: 6 drops the first five. A text with no
    // line at that place gives an empty vector instead of an iterator past the end, and so does
    // FROM 0, because the unsigned subtraction wraps to the largest value.
    return from - 1 < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from - 1), all.end())
                                 : std::vector<std::string>{};
}

/// The lines the checker lists under its faults.
std::vector<std::string> checker_faults(const fs::path& tdb) {
    // The checker runs with the temporary folder as its current folder, so the path passed in must
    // hold from there too.
    TempFolder cwd;
    const RunResult r = run_program(std::string(KV_BIN_DIR) + "/kv_tdb", {"check", tdb.string()}, cwd.path(), {}, "");
    // EXPECT, not ASSERT: the fatal macros return without a value and do not compile in a function
    // that returns a vector.
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> faults;
    bool in = false;
    // Lines before the heading are passed over, the heading itself only sets the flag, and blank
    // lines after it are dropped. Output without the heading gives an empty list.
    for (const std::string& line : lines_of(r.out)) {
        if (contains(line, "FAULTS WITH THEIR LINES")) in = true;
        else if (in && !line.empty()) faults.push_back(line);
    }
    return faults;
}

}  // namespace

TEST(TernaryTestSystem, TheCheckerFindsOnlyTheWarningOfTheBinarysFile) {
    const std::vector<std::string> faults = checker_faults(TESTS / "minimiser/data/pbsnbi.tdb");
    // This must be fatal, because faults[0] is read next.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(contains(faults[0], "WARNING: Site numbers should be integer:  PHASE LIQUID:L %  1  1.0  !")) << faults[0];
    // The lists are compared whole, so the binary's file must give the same single line and the
    // third element may add none.
    EXPECT_EQ(faults, checker_faults(TESTS / "database/data/tdb/pbsn.tdb"));
}

TEST(TernaryTestSystem, TheRunScriptsLayoutOffersBothExampleDatabases) {
    TempFolder top;
    const std::string bin = KV_BIN_DIR;
    // Both databases are written into the top folder, one level above the prefix and run folders
    // made below.
    for (const auto& [name, title] : {std::pair{"pbsn", "Pb-Sn example"}, std::pair{"pbsnbi", "Pb-Sn-Bi test system"}}) {
        const RunResult loaded = run_program(bin + "/kv_load_database",
                                             {(EXAMPLES / (std::string(name) + ".loa")).string(), name, title},
                                             top.path(), {}, "");
        ASSERT_EQ(loaded.status, 0) << loaded.out;
    }
    const fs::path prefix = top.path() / "example", run = top.path() / "run";
    fs::create_directories(prefix);
    fs::create_directories(run);
    // Takes the menus whose fifth character is a digit, the two text files and the help files, so
    // menu1.txt is copied and menu.txt is not. The length test guards f[4], and the cast keeps
    // isdigit away from negative values. No configuration is copied; the next step writes the
    // test's own.
    for (const fs::directory_entry& e : fs::directory_iterator(bin)) {
        const std::string f = e.path().filename().string();
        const bool menu = f.rfind("menu", 0) == 0 && f.size() > 4 && std::isdigit(static_cast<unsigned char>(f[4]));
        if (menu || f == "kvbanner.txt" || f == "kvsignon.txt" || e.path().extension() == ".hlp")
            fs::copy_file(e.path(), prefix / f);
    }
    // The prefix and run folders are siblings, so ../ leads from either to the folder where the
    // databases were loaded.
    write_file(prefix / "kvconfig.txt", "KV-../pbsn\nKV-../pbsnbi\n");
    // A single session defines one system from each database, which needs both entries of the
    // configuration to open.
    write_file(run / "access.mac",
               "Access\nDefine System 'Pb,Sn,Bi' Source PBSNBI Output_Data_File 'pbsnbi.mpi' Save\n"
               "Write_Data_File\nDefine System 'Pb,Sn' Source PBSN Output_Data_File 'pbsn.mpi' Save\n"
               "Write_Data_File\nReturn\nExit\n");
    const RunResult r = run_program(bin + "/kalvor_cmd", {"access.mac"}, run, {{"KALVOR_PREFIX", prefix.string() + "/"}}, "");
    ASSERT_EQ(r.status, 0) << r.out;
    // The counts fit one species per component in each phase: 3 x 3 = 9 here and 3 x 2 = 6 for
    // Pb-Sn.
    EXPECT_TRUE(contains(read_file(run / "pbsnbi.mpi"), "\n NUMBER OF PHASES  =    3\n NUMBER OF SPECIES =    9\n"));
    EXPECT_TRUE(contains(read_file(run / "pbsn.mpi"), "\n NUMBER OF PHASES  =    3\n NUMBER OF SPECIES =    6\n"));
}

TEST(TernaryTestSystem, ConvertsLoadsAndWritesTheDataFileOfTheFixture) {
    TempFolder cwd;
    const RunResult converted = run_program(std::string(KV_BIN_DIR) + "/kv_tdb",
                                            {"to-load", (TESTS / "minimiser/data/pbsnbi.tdb").string(), "pbsnbi.loa"},
                                            cwd.path(), {}, "");
    ASSERT_EQ(converted.status, 0) << converted.out;
    // The texts are compared byte for byte, so a change in the converter's layout, even of blanks,
    // needs the bundled example renewed with it.
    EXPECT_EQ(read_file(cwd.path() / "pbsnbi.loa"), read_file(EXAMPLES / "pbsnbi.loa"));

    const RunResult loaded = run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                         {"pbsnbi.loa", "pbsnbi", "Pb-Sn-Bi test system"}, cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_TRUE(contains(loaded.out, "datasets loaded: 18, refused: 0")) << loaded.out;

    // Here the database lies in the run's own folder, so the entry is its plain name.
    write_file(cwd.path() / "kvconfig.txt", "pbsnbi\n");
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
