// The mappers' result files written as the system data file is: the name
// keeps the earlier file until the run ends its file, which then takes the
// name whole; a run that ends it unkept, or never ends it, leaves the
// earlier file as it was; a file that cannot take its name is said.
#include "mapping/stored_results/result_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

using test::read_file;
using test::write_file;

class ResultFiles : public test::InFreshFolder {
protected:
    ResultFiles() : InFreshFolder("kv_result_files_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        reset_file_access_for_tests();
        command_state().ERROR_CODE = 0;
    }
    void TearDown() override {
        reset_file_access_for_tests();
        InFreshFolder::TearDown();
    }
    /// The regular files of the folder.
    static std::size_t files() {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(".")) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
};

TEST_F(ResultFiles, TheNameKeepsTheEarlierFileUntilTheRunEndsItsOwn) {
    write_file("run1.nbr", "the earlier run\n");
    std::int32_t unit = open_result_file_to_write("run1.nbr");
    ASSERT_GT(unit, 0);
    EXPECT_EQ(OSUNAM(unit).trimmed(), std::filesystem::current_path().string() + "/run1.nbr");
    ASSERT_EQ(unit_write_line(unit, "Log file  x.log"), UNIT_OK);
    ASSERT_EQ(unit_write_line(unit, " 500.0 0.5 LIQUID 0.6 FCC_A1 0.0 0.0 "), UNIT_OK);
    unit_flush(unit);
    // Half written, and so as a killed run would leave it: the name holds the earlier file.
    EXPECT_EQ(read_file("run1.nbr"), "the earlier run\n");
    EXPECT_TRUE(close_result_file(unit));
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(read_file("run1.nbr"), "Log file  x.log\n 500.0 0.5 LIQUID 0.6 FCC_A1 0.0 0.0 \n");
    EXPECT_EQ(files(), 1u);
    // A run that ends its file unkept: the new file goes, the earlier stays.
    unit = open_result_file_to_write("run1.nbr");
    ASSERT_GT(unit, 0);
    unit_write_line(unit, "a run that failed");
    EXPECT_TRUE(close_result_file(unit, false));
    EXPECT_EQ(read_file("run1.nbr"), "Log file  x.log\n 500.0 0.5 LIQUID 0.6 FCC_A1 0.0 0.0 \n");
    EXPECT_EQ(files(), 1u);
    // A new name is made at the end only.
    unit = open_result_file_to_write("run2.iso");
    ASSERT_GT(unit, 0);
    EXPECT_FALSE(std::filesystem::exists("run2.iso"));
    EXPECT_TRUE(close_result_file(unit));
    EXPECT_TRUE(std::filesystem::exists("run2.iso"));
    // Unit 0 is nothing to end.
    std::int32_t none = 0;
    EXPECT_TRUE(close_result_file(none));
}

TEST_F(ResultFiles, AFileThatCannotTakeItsNameIsSaidAndTheEarlierKept) {
    // A name that is a folder is refused at once.
    std::filesystem::create_directory("run0.tnr");
    EXPECT_EQ(open_result_file_to_write("run0.tnr"), 0);
    EXPECT_EQ(command_state().ERROR_CODE, FILE_OPEN_FAILED);
    std::filesystem::remove("run0.tnr");
    command_state().ERROR_CODE = 0;
    // One that becomes a folder while the run writes: the rename fails at the end.
    std::int32_t unit = open_result_file_to_write("run1.tnr");
    ASSERT_GT(unit, 0);
    unit_write_line(unit, "a section");
    std::filesystem::create_directory("run1.tnr");
    unit_capture_begin(command_state().SCREEN_UNIT);
    EXPECT_FALSE(close_result_file(unit));
    const std::string said = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_NE(said.find("The result file "), std::string::npos) << said;
    EXPECT_NE(said.find("run1.tnr could not be written; the earlier file is kept"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_directory("run1.tnr"));
    EXPECT_EQ(files(), 0u);
}

}  // namespace
}  // namespace kv
