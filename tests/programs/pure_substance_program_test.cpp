// The pure-substance module runs end to end from a macro in the console
// program: a pure-substance data file is read and its table calculated.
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
const std::string MODULE_DATA = std::string(KV_TEST_DATA) + "/../../modules/data/";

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
    const std::string name = (fs::canonical(cwd.path()) / "x.mpi").string();
    EXPECT_NE(log.find("Module 15 reads MPI file: " + name), std::string::npos) << log;
}
