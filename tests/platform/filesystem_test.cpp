/*
 * Runs the file and folder functions against a real folder made afresh for each test. The fixture
 * creates it, the tests build their paths under it, and tear-down removes whatever is left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/filesystem.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

class FileSystem : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string.
        std::string tmpl = (fs::temp_directory_path() / "kvfsXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is closed at the end of the statement, so the size can be checked
    // straight afterwards.
    void write(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

}  // namespace

TEST_F(FileSystem, ExistsSizeRenameDelete) {
    const std::string a = dir + "/a.txt", b = dir + "/b.txt";
    EXPECT_FALSE(file_exists(a));
    // Size -1 means there is no such file, which keeps it apart from the 0 of an empty one.
    EXPECT_EQ(file_size(a), -1);
    write(a, "12345");
    EXPECT_TRUE(file_exists(a));
    EXPECT_EQ(file_size(a), 5);
    write(b, "old");
    EXPECT_TRUE(rename_file(a, b));  // replaces b
    EXPECT_FALSE(file_exists(a));
    EXPECT_EQ(file_size(b), 5);
    EXPECT_FALSE(rename_file(a, b));
    EXPECT_TRUE(delete_file(b));
    EXPECT_FALSE(delete_file(b));
    write(a, "");
    EXPECT_EQ(file_size(a), 0);
}

TEST_F(FileSystem, FoldersAndBadNames) {
    EXPECT_TRUE(file_exists(dir));
    EXPECT_TRUE(folder_exists(dir));
    EXPECT_EQ(file_size(dir), -1);  // a folder has no file size
    EXPECT_FALSE(delete_file(dir));
    EXPECT_FALSE(file_exists(""));
    // The explicit length keeps the embedded null; a plain literal would be cut to "a".
    EXPECT_FALSE(file_exists(std::string("a\0b", 3)));
    EXPECT_EQ(folder_of("/x/y/z.txt"), "/x/y");
    EXPECT_EQ(folder_of("z.txt"), "");
}

TEST_F(FileSystem, CurrentFolderFollowsChangeFolder) {
    const std::string before = current_folder();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(change_folder(dir));
    // The system reports the working folder with symbolic links resolved, so dir is made canonical
    // before comparing.
    EXPECT_EQ(fs::path(current_folder()), fs::canonical(dir));
    EXPECT_NE(current_folder().back(), '/');
    EXPECT_FALSE(change_folder(dir + "/missing"));
    // The working folder belongs to the whole process, so it is put back before tear-down deletes
    // dir.
    ASSERT_TRUE(change_folder(before));
    EXPECT_EQ(current_folder(), before);
}

TEST_F(FileSystem, TemporaryFilesAreNewEmptyAndDistinct) {
    const std::string a = make_temporary_file(dir, "kv_"), b = make_temporary_file(dir, "kv_");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const std::string& p : {a, b}) {
        EXPECT_EQ(folder_of(p), dir);
        EXPECT_EQ(fs::path(p).filename().string().substr(0, 3), "kv_");
        EXPECT_EQ(file_size(p), 0);
    }
    EXPECT_TRUE(make_temporary_file(dir + "/missing", "kv_").empty());
}

TEST_F(FileSystem, FoldersAreMadeWithTheirParents) {
    EXPECT_TRUE(make_folders(dir + "/a/b/c"));
    EXPECT_TRUE(folder_exists(dir + "/a/b/c"));
    EXPECT_TRUE(make_folders(dir + "/a/b"));  // already there
    write(dir + "/f", "x");
    EXPECT_FALSE(make_folders(dir + "/f/g"));  // a file is in the way
}
