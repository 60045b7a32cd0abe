/*
 * Checks the hash line that FILE_ENCODE puts at the top of a file and that FILE_CHECK_HASH_CODE
 * compares with the lines below it. Each test places a file under the folder dir, runs it through
 * the encode and check wrappers, and compares the status and often the exact text left on disk.
 * Encoding rewrites the file with its lines padded to 150 columns, while checking only reads it. A
 * file therefore has to be encoded before its check can succeed, and the edits are made on string
 * copies of the encoded text and written back.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "database/database_test_support.h"
#include "database/file_hash.h"

using namespace kv;

namespace {

class FileHash : public kvdbtest::DatabaseFolder {
protected:
    /// Copies fixture NAME into the current folder; returns its path there.
    std::string fixture(const std::string& name) {
        const std::string to = dir + "/" + name;
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/" + name, to);
        return to;
    }
    static std::int32_t encode(const std::string& file) {
        std::int32_t status = 99;
        FILE_ENCODE(file, status);
        return status;
    }
    static std::int32_t check(const std::string& file) {
        std::int32_t status = 99;
        FILE_CHECK_HASH_CODE(file, status);
        return status;
    }
    // LINE must have at most 150 characters: the subtraction is unsigned, so a longer one would
    // ask for a huge count of blanks.
    static std::string padded(const std::string& line) { return line + std::string(150 - line.size(), ' '); }
};

}  // namespace

TEST_F(FileHash, OneBlankLineGetsTheValueOne) {
    const std::string file = fixture("one_blank_line.txt");
    EXPECT_EQ(encode(file), HASH_OK);
    // The number is right-aligned in 20 columns: 18 blanks and "1." here, 6 blanks and the 14
    // characters of "1029426003936." in the next test.
    EXPECT_EQ(slurp(file), "FILE_HASH_CODE=" + std::string(18, ' ') + "1.\n" + std::string(150, ' ') + "\n");
    EXPECT_EQ(check(file), HASH_OK);
}

TEST_F(FileHash, ValueIsTheSumOverTheLinesAndEncodingTwiceKeepsOneLine) {
    // The sum of the four line hashes, from exact integer arithmetic.
    const std::string file = fixture("aliases.alsx");
    ASSERT_EQ(encode(file), HASH_OK);
    const std::string once = slurp(file);
    EXPECT_EQ(once, "FILE_HASH_CODE=" + std::string(6, ' ') + "1029426003936.\n" + padded("ALIAS Fe FE") + "\n" +
                        padded("ALIAS Cu COPPER") + "\n" + std::string(150, ' ') + "\n" + padded("ELEMENT Xx") + "\n");
    // The second encoding must replace the present hash line and leave it out of the sum, or the
    // text would gain a line or a different value.
    ASSERT_EQ(encode(file), HASH_OK);
    EXPECT_EQ(slurp(file), once);
    EXPECT_EQ(check(file), HASH_OK);
    // The new file replaced the old one: nothing is left beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(FileHash, HandEditsFailTheCheckAndTrailingBlanksDoNot) {
    const std::string file = fixture("aliases.alsx");
    ASSERT_EQ(encode(file), HASH_OK);
    const std::string good = slurp(file);
    struct Case {
        const char* what;
        std::string text;
        std::int32_t status;
    };
    const std::size_t second = good.find('\n') + 1;
    std::string changed = good;
    changed[second + 6] = 'G';  // "ALIAS Ge FE"
    std::string deleted = good;
    // 151 is the 150 padded columns and the newline, so the whole line goes while the hash line
    // keeps its old sum.
    deleted.erase(second, 151);
    std::string trimmed = good;
    trimmed.replace(second, 150, "ALIAS Fe FE   ");
    std::string long_line = good;
    long_line.replace(second, 150, padded("ALIAS Fe FE") + "X");
    const Case cases[] = {
        {"one changed character", changed, HASH_READ_FAILED},
        {"a deleted line", deleted, HASH_READ_FAILED},
        {"trailing blanks removed", trimmed, HASH_OK},
        {"text beyond the written width", long_line, HASH_READ_FAILED},
        {"no hash line", good.substr(good.find('\n') + 1), HASH_READ_FAILED},
        {"a hash line without a number", "FILE_HASH_CODE=\nALIAS A B\n", HASH_READ_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(file, c.text);
        EXPECT_EQ(check(file), c.status);
        EXPECT_EQ(slurp(file), c.text);  // the check never changes the file
    }
}

TEST_F(FileHash, EmptyMissingAndLongFiles) {
    spit(dir + "/empty.alsx", "");
    EXPECT_EQ(encode(dir + "/empty.alsx"), HASH_OK);
    EXPECT_EQ(slurp(dir + "/empty.alsx"), "");
    EXPECT_EQ(encode(dir + "/missing.alsx"), HASH_OPEN_FAILED);
    EXPECT_EQ(check(dir + "/missing.alsx"), HASH_OPEN_FAILED);
    EXPECT_FALSE(file_exists(dir + "/missing.alsx"));

    // A line longer than the written width is cut by the encoder, so the
    // check reads what the encoder wrote and passes.
    spit(dir + "/long.alsx", std::string(200, 'x') + "\n");
    ASSERT_EQ(encode(dir + "/long.alsx"), HASH_OK);
    EXPECT_EQ(check(dir + "/long.alsx"), HASH_OK);
    // The failed opens above are reported through the status alone; the global error code stays 0.
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(FileHash, PrefixedNamesAreExpanded) {
    std::filesystem::create_directory(dir + "/pre");
    // The "KV-" of a name is replaced by this folder, so KV-x.alsx is found as pre/x.alsx.
    folder_settings().PREFIX_FOLDER = dir + "/pre/";
    spit(dir + "/pre/x.alsx", "ALIAS A B\n");
    EXPECT_EQ(encode("KV-x.alsx"), HASH_OK);
    EXPECT_EQ(check("KV-x.alsx"), HASH_OK);
    EXPECT_EQ(slurp(dir + "/pre/x.alsx").substr(0, 15), "FILE_HASH_CODE=");
}
