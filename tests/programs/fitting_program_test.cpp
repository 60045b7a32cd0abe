// The console program runs the function-fitting module from a macro: the
// main menu's Fitting entry, a FAP file read, fitted and saved.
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

// Matches WANT against the end of a line, so text may stand before it but none after it.
bool shows(const std::vector<std::string>& lines, const std::string& want) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        // The size test must come first: on a line shorter than WANT the unsigned subtraction
        // would wrap and compare would throw.
        return l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0;
    });
}

TEST(FittingProgram, AMacroReadsFitsAndSavesAFunction) {
    TempFolder cwd;
    // The five points lie exactly on 5 + 0.05T (300 gives 20, 700 gives 40), so the fitted T**2
    // and T**-2 terms must vanish.
    write_file(cwd.path() / "t.fap",
               "CODE1\nCu\ntest\nnone\n0 0 33.15\n1\n5 0 0 0 0\n300 20\n400 25\n500 30\n600 35\n700 40\n700 0\n");
    // File names carry no extension here: "t" reads t.fap and "out" writes out.fap. The closing
    // back and Exit end the run, as the keyboard input is empty.
    write_file(cwd.path() / "fit.mac", "Fitting\ninput file_name \"t\" read\nfit report yes plot screen_off run\n"
                                       "save_function save\nsave_data file_name \"out\" save\nback\nExit\n");
    const RunResult r = run_program(KALVOR_CMD, {"fit.mac"}, cwd.path(), {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = lines_of(r.out);
    EXPECT_TRUE(shows(out, " = 5 + 0.05T + 0.0T**2 + 0.0T**-2")) << r.out;
    EXPECT_TRUE(shows(out, " DATA SENT TO FILE t.fit")) << r.out;
    EXPECT_TRUE(shows(out, " DATA SENT TO FILE out.fap")) << r.out;
    EXPECT_EQ(r.out.find("MODULE NOT AVAILABLE YET"), std::string::npos);

    const std::vector<std::string> fit = lines_of(read_file(cwd.path() / "t.fit"));
    // Stops the test on a wrong count, since fit[2] and fit[4] are indexed below.
    ASSERT_EQ(fit.size(), 5u) << r.out;
    EXPECT_EQ(fit[2], "  0.00000E+00   0.00000E+00   3.31500E+01   1             FIT&PLOT");
    EXPECT_EQ(fit[4], "  5.00000E+00   5.00000E-02   0.00000E+00   0.00000E+00    700.000   0.00000E+00");
    const std::vector<std::string> data = lines_of(read_file(cwd.path() / "out.fap"));
    // As many lines as t.fap: seven ahead of the points, the five points and the "700 0" line, so
    // data[7] is the first point.
    ASSERT_EQ(data.size(), 13u);
    EXPECT_EQ(data[7], "   300.00  20.000");

    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find(" KALVOR terminates normally") != std::string::npos;
    }));
}

}  // namespace
