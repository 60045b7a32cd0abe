// The database utilities run end to end from a macro in the console program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
/// The bundled load file, copied into the run's folder and named there: a
/// command line holds 80 characters wherever the checkout lies.
const std::string PBSN_LOAD_FILE = "pbsn.loa";

// Each call overwrites run.mac but keeps the rest of the folder, so a second run in the same
// folder finds the databases, the list and the files the first one left.
RunResult run_macro(const TempFolder& cwd, const std::string& macro) {
    write_file(cwd.path() / "run.mac", macro);
    return run_program(KALVOR_CMD, {"run.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
}

// A part of a line is enough, but blanks inside WANT count: a leading blank must be in the output
// too.
bool shows(const std::vector<std::string>& lines, const std::string& want) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(want) != std::string::npos; });
}

}  // namespace

// One folder serves two runs. The first creates, loads, lists, retitles, closes and reopens a
// database; the second tries to change what the first left and must fail to.
TEST(UtilitiesProgram, CreateLoadListRetitleAndReopenFromAMacro) {
    TempFolder cwd;
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa", cwd.path() / PBSN_LOAD_FILE);
    // The list starts with a count of 1 and a name for which the folder holds no database.
    write_file(cwd.path() / "kvconfig.txt", "1\nnothere\n");
    const RunResult first = run_macro(cwd,
                                      "Utilities\n"
                                      "Create_Database Name 'testdb' Access_Word 'secret' Title 'First title'\n"
                                      "Add_To_List Yes\n"
                                      "!\n"
                                      "Load_Database Database TESTDB Access_Word 'secret'\n"
                                      "Source_File '" + PBSN_LOAD_FILE + "'\n"
                                      "!\n"
                                      "List_Database Database TESTDB Access_Word 'secret' Selection Names !\n"
                                      "Access_And_Title Database TESTDB Access_Word 'secret'\n"
                                      "New_Title 'Pb-Sn checked' !\n"
                                      "Close_Database Database TESTDB !\n"
                                      "Open_Database Database 'testdb' !\n"
                                      "Status\n"
                                      "Return\n"
                                      "Exit\n");
    ASSERT_FALSE(first.timed_out);
    EXPECT_EQ(first.status, 0) << first.out;
    const std::vector<std::string> out = lines_of(first.out);
    // The listing names the loaded datasets, so this line shows that the load, and not just the
    // creation, took effect.
    EXPECT_TRUE(shows(out, "Pb,Sn:Va<FCC_A1:1:1>")) << first.out;
    EXPECT_TRUE(shows(out, "FILE CONTAINS DATASETS FOR      6 UNARIES")) << first.out;
    // Reopened with its new title: the title's hash passes the check of the open.
    EXPECT_TRUE(shows(out, " Database opened : TESTDB=Pb-Sn checked")) << first.out;
    EXPECT_TRUE(shows(out, " TESTDB         Pb-Sn checked ")) << first.out;
    // Add_To_List raised the count from 1 to 2 and put the new name last. The entry that has no
    // database stays in its place.
    EXPECT_EQ(read_file(cwd.path() / "kvconfig.txt"), "   2\nnothere\ntestdb\n");
    // The macro gives the access word in several commands, and none may reach the run log. Going
    // line by line makes a failure print just the line concerned.
    for (const std::string& line : lines_of(read_file(cwd.path() / "kv1.log")))
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;

    // The next run opens it from the list; a change without the access word is refused.
    const std::string index = read_file(cwd.path() / "testdb.inxx");
    // Both files are read between the two runs. Taken any later, the copies would already hold
    // whatever the second run wrote and the comparison at the end would prove nothing.
    const std::string data = read_file(cwd.path() / "testdb.dbsx");
    const RunResult second = run_macro(cwd,
                                       "Utilities\n"
                                       "Access_And_Title Database TESTDB New_Title 'Stolen' !\n"
                                       "Return\n"
                                       "Exit\n");
    ASSERT_FALSE(second.timed_out);
    // A refused command does not fail the program: the macro goes on to Exit and the status is
    // still 0, so the refusal has to be looked for in the output.
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_TRUE(shows(lines_of(second.out), " THE ACCESS WORD DOES NOT OPEN THE DATABASE")) << second.out;
    // The message alone would not show that nothing was written; the equal contents do.
    EXPECT_EQ(read_file(cwd.path() / "testdb.inxx"), index);
    EXPECT_EQ(read_file(cwd.path() / "testdb.dbsx"), data);
}
