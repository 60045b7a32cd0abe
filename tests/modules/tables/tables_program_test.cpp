// The tables module run end to end from a macro in the console program:
// a database made and loaded with the utilities, then a substance and a
// reaction defined, balanced and tabulated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "programs/program_runner.h"
#include "tables_test_support.h"

using namespace kvtest;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const std::string FIXTURE_LOAD_FILE = std::string(KV_TEST_DATA) + "/tables.loa";

bool shows(const std::vector<std::string>& lines, const std::string& want) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(want) != std::string::npos; });
}

TEST(TablesProgram, DefineBalanceAndTabulateFromAMacro) {
    TempFolder cwd;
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

}  // namespace

namespace {

// The data-set commands typed at the keyboard (a listing is refused from a
// macro): the listing of X, the amendment of its enthalpy of formation by
// -1000 J/mol, and the table that follows it: Delta G = -T R ln 10 - 1000.
TEST(TablesProgram, ListAndAmendADataSetTypedAtTheKeyboard) {
    TempFolder cwd;
    const std::string typed = "Utilities\n"
                              "Create_Database Name 'tabtest' Title 'Tables test' !\n"
                              "Load_Database Database TABTEST Source_File '" + FIXTURE_LOAD_FILE + "' !\n"
                              "Return\n"
                              "Tables\n"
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
