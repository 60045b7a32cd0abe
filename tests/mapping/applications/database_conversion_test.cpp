// Application 3, the database conversion utilities: the utility and the
// files from the application variables or from questions; utilities 3 and
// 4 give the files that the tdb tool gives; a missing input file, a utility
// that does not exist and a file name longer than its variable holds are
// refused and write nothing. The runs stand in their temporary folder and
// name their files relative to it: a variable holds 80 characters, which
// the absolute name of a file of the checkout may exceed.
#include "mapping/applications/database_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"

namespace kv::test {
namespace {

class DatabaseConversion : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("kv_itr3_" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
        for (const std::string& f : {TDB, LOAD_FILE, FAULTY_TDB})
            std::filesystem::copy_file(f, root_ / std::filesystem::path(f).filename());
        old_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        user_variables() = USER_VARIABLES{};
    }
    void TearDown() override {
        reset_file_access_for_tests();
        user_variables() = USER_VARIABLES{};
        std::filesystem::current_path(old_folder_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    /// The name of a file of the run's folder, as the runs name it: relative.
    static std::string path(const std::string& name) { return name; }
    static std::string slurp(const std::string& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    /// The lines of file P without the tdb header's date and time.
    static std::vector<std::string> lines_without_stamps(const std::string& p) {
        std::vector<std::string> lines;
        std::istringstream in(slurp(p));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("$ Date:", 0) != 0 && l.rfind("$ Time:", 0) != 0) lines.push_back(l);
        return lines;
    }
    /// Application 3 with the variables set; the screen lines.
    std::string run(double utility, const std::string& input, const std::string& output, const std::string& typed = "") {
        if (!std::isnan(utility)) PUTNUM("UTILITY_NUMBER", utility);
        if (!input.empty()) PUTCHR("INPUT_FILE", input);
        if (!output.empty()) PUTCHR("OUTPUT_FILE", output);
        unit_feed_input(KEYBOARD, typed);
        unit_capture_begin(SCREEN);
        ITR3();
        const std::string out = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
        return out;
    }
    /// Runs the tdb tool with ARGS.
    static int tool(const std::string& args) {
        const std::string command = "'" + std::string(KV_BIN_DIR) + "/kv_tdb' " + args + " > /dev/null 2>&1";
        return std::system(command.c_str());
    }
    static const std::string TDB, LOAD_FILE, FAULTY_TDB;
    std::filesystem::path root_, old_folder_;
};

// The fixtures, copied into the run's folder.
const std::string DatabaseConversion::TDB = std::string(KV_TEST_DATA) + "/../../database/data/tdb/pbsn.tdb";
const std::string DatabaseConversion::LOAD_FILE = std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa";
const std::string DatabaseConversion::FAULTY_TDB = std::string(KV_TEST_DATA) + "/../../database/data/tdb/alzn_mey.tdb";

TEST_F(DatabaseConversion, UtilitiesThreeAndFourGiveTheFilesOfTheTdbTool) {
    run(3, "pbsn.tdb", path("app.loa"));
    ASSERT_EQ(tool("to-load pbsn.tdb " + path("tool.loa")), 0);
    const std::string converted = slurp(path("app.loa"));
    EXPECT_GT(converted.size(), 1000u);
    EXPECT_EQ(converted, slurp(path("tool.loa")));

    run(4, "pbsn.loa", path("app.tdb"));
    ASSERT_EQ(tool("to-tdb pbsn.loa " + path("tool.tdb")), 0);
    const std::vector<std::string> tdb = lines_without_stamps(path("app.tdb"));
    EXPECT_GT(tdb.size(), 20u);
    EXPECT_EQ(tdb, lines_without_stamps(path("tool.tdb")));
}

TEST_F(DatabaseConversion, TheNumberIsRoundedAndTheFilesAreAskedForOnce) {
    std::ofstream(path("cp.dat")) << "X<C> E/J\n not used\n 0 -1000 30 1\n not used\n 30 0 0 0 2000 0\n";
    // 0.6 rounds to 1: the files are asked for, then kept in the variables.
    const std::string out = run(0.6, "", "", path("cp.dat") + "\n  " + path("g.loa") + "\n");
    EXPECT_EQ(out, "Enter name of input file ? Enter name of output file ?");
    EXPECT_EQ(GETCHR("INPUT_FILE").trimmed(), path("cp.dat"));
    EXPECT_EQ(GETCHR("OUTPUT_FILE").trimmed(), path("g.loa"));
    EXPECT_EQ(slurp(path("g.loa")).substr(0, 39), "X<C> E/J\n*** G-HSER DATASET FORMAT ***\n");
    // No number: the menu, and the question again until a number comes.
    user_variables() = USER_VARIABLES{};
    const std::string asked = run(std::nan(""), path("cp.dat"), path("h.loa"), "one\n1\n");
    EXPECT_EQ(asked,
              "The following utilities are available\n1  Conversion of cp data to g format\n"
              "2  Substance Database conversion\n3  Solution Database conversion\n"
              "4  Load file to tdb file conversion\n\nWhich utility do you require ?\n\n"
              "Which utility do you require ?\n");
    EXPECT_EQ(GETNUM("UTILITY_NUMBER"), 1.0);
    EXPECT_TRUE(std::filesystem::exists(path("h.loa")));
}

TEST_F(DatabaseConversion, AMissingInputOrAnUnknownUtilityWritesNothing) {
    for (const double utility : {1.0, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(utility);
        EXPECT_EQ(run(utility, path("missing.txt"), path("out.txt")), "Input file cannot be opened\n");
        EXPECT_FALSE(std::filesystem::exists(path("out.txt")));
    }
    user_variables() = USER_VARIABLES{};
    EXPECT_EQ(run(7.0, "", ""), " There is no utility 7\n");
    EXPECT_EQ(GETCHR("INPUT_FILE").trimmed(), "undefined");  // nothing asked
    // Checking faults: nothing converted.
    const std::string out = run(3.0, "alzn_mey.tdb", path("alzn.loa"));
    EXPECT_NE(out.find("Errors were detected during checking"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(path("alzn.loa")));
    // A load file cut inside a dataset, or a tdb file given as one: nothing converted.
    const std::string whole = slurp(path("pbsn.loa"));
    std::ofstream(path("cut.loa"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    for (const char* input : {"cut.loa", "pbsn.tdb"}) {
        SCOPED_TRACE(input);
        const std::string said = run(4.0, input, path("out.tdb"));
        EXPECT_NE(said.find("Errors were detected during checking"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(path("out.tdb")));
    }
}

// A name typed for a variable that holds 80 characters is refused whole,
// naming the variable: cut to 80 it would name another file.
TEST_F(DatabaseConversion, ANameLongerThanItsVariableIsRefusedNotCut) {
    const std::string folder(70, 'f');
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file("pbsn.tdb", folder + "/pbsn.tdb");
    const std::string input = folder + "/pbsn.tdb";  // 79 characters: taken
    const std::string output = folder + "/converted.loa";  // 84 characters: refused
    ASSERT_EQ(input.size(), 79u);
    const std::string out = run(3.0, "", "", input + "\n" + output + "\n");
    EXPECT_NE(out.find("APPLICATION VARIABLE OUTPUT_FILE IS LONGER THAN 80 CHARACTERS"), std::string::npos) << out;
    EXPECT_EQ(GETCHR("INPUT_FILE").trimmed(), input);
    EXPECT_EQ(GETCHR("OUTPUT_FILE").trimmed(), "undefined");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(output.substr(0, 80)));
    // The input name refused as well: nothing is asked after it.
    user_variables() = USER_VARIABLES{};
    const std::string refused = run(3.0, "", "", folder + "/../" + input + "\nout.loa\n");
    EXPECT_NE(refused.find("APPLICATION VARIABLE INPUT_FILE IS LONGER"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("output file"), std::string::npos) << refused;
    EXPECT_FALSE(std::filesystem::exists("out.loa"));
}

}  // namespace
}  // namespace kv::test
