/*
 * Replaces a text file in a fresh folder and checks that success leaves just the new contents,
 * while failure returns false, keeps the target and leaves no .kvnew file beside it.
 */
#include "frame/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"

namespace kv {
namespace {

class FileReplace : public test::InFreshFolder {
protected:
    FileReplace() : InFreshFolder("kv_replace_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        reset_file_access_for_tests();
        // A nonzero mark, compared at the end of the test: neither success nor failure may change
        // ERROR_CODE.
        command_state().ERROR_CODE = 3;
    }
    void TearDown() override {
        reset_file_access_for_tests();
        InFreshFolder::TearDown();
    }
};

TEST_F(FileReplace, NewContentsOrTheOldFileUntouched) {
    test::write_file(dir / "list.txt", "old\n");
    // Each string is written with its own newline, so the empty last one becomes a blank line.
    EXPECT_TRUE(replace_text_file("list.txt", {"  2", "a b", ""}));
    EXPECT_EQ(test::read_file(dir / "list.txt"), "  2\na b\n\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "list.txt.kvnew"));

    // A target that cannot be replaced (a folder) and a folder that does not exist.
    std::filesystem::create_directory(dir / "taken");
    // The file inside keeps the folder from being removed as an empty one could be.
    test::write_file(dir / "taken" / "inside", "x");
    EXPECT_FALSE(replace_text_file("taken", {"new"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.kvnew"));
    EXPECT_FALSE(replace_text_file("nofolder/list.txt", {"new"}));
    EXPECT_EQ(command_state().ERROR_CODE, 3);
}

}  // namespace
}  // namespace kv
