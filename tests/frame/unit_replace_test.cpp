// A text file's whole text replaced by one line: the file holds the line
// alone wherever the unit stood, and the unit goes on from its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/unit_replace.h"

using namespace kv;
using kv::test::read_file;
using kv::test::write_file;
namespace fs = std::filesystem;

namespace {

constexpr int U = 21;

class UnitReplace : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        unit_test_hooks_clear();
        unit_close(U, false);
        std::string tmpl = (fs::temp_directory_path() / "kvreplaceXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        unit_close(U, false);
        unit_test_hooks_clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string open_with(const std::string& text, bool read_only = false) {
        const std::string p = (dir / "f.txt").string();
        write_file(p, text);
        UnitOpenRequest r;
        r.name = p;
        r.read_only = read_only;
        EXPECT_EQ(unit_open(U, r), UNIT_OK);
        return p;
    }
};

std::vector<std::string> lines_left(int unit) {
    std::vector<std::string> got;
    std::string line;
    while (unit_read_line(unit, line) == UNIT_OK) got.push_back(line);
    return got;
}

TEST_F(UnitReplace, TheFileHoldsTheLineAloneWhereverTheUnitStood) {
    struct Case {
        const char* what;
        const char* old_text;
        std::function<void()> before;  // what the unit did first
    };
    const auto read_one = [] {
        std::string line;
        EXPECT_EQ(unit_read_line(U, line), UNIT_OK);
    };
    const auto read_all = [] { lines_left(U); };
    const auto write_one = [] { EXPECT_EQ(unit_write_line(U, "written"), UNIT_OK); };
    const std::vector<Case> cases = {
        {"longer old text, just opened", " 273 0 0 0 0 0 0 0 0 0\nmore\n", [] {}},
        {"shorter old text", "1\n", [] {}},
        {"empty file", "", [] {}},
        {"after a line read", "a\nb\nc\n", read_one},
        {"after the end was read", "a\nb\nc\n", read_all},
        {"after a write", "a\nb\nc\n", write_one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = open_with(c.old_text);
        c.before();
        EXPECT_EQ(unit_replace_with_line(U, " 274 0 0"), UNIT_OK);
        EXPECT_EQ(read_file(p), " 274 0 0\n");  // on disk with the unit still open
        EXPECT_TRUE(lines_left(U).empty());      // the unit stands at the end
        EXPECT_EQ(unit_write_line(U, "next"), UNIT_OK);
        EXPECT_EQ(unit_rewind(U), UNIT_OK);
        EXPECT_EQ(lines_left(U), (std::vector<std::string>{" 274 0 0", "next"}));
        EXPECT_EQ(unit_close(U, false), UNIT_OK);
        EXPECT_EQ(read_file(p), " 274 0 0\nnext\n");
    }
}

TEST_F(UnitReplace, OtherUnitsTakeTheLineAsAWriteOrRefuseIt) {
    // A read-only file stays as it was; an unconnected unit is refused.
    const std::string p = open_with("kept\n", true);
    EXPECT_EQ(unit_replace_with_line(U, "x"), UNIT_READ_ONLY);
    EXPECT_EQ(read_file(p), "kept\n");
    EXPECT_EQ(unit_close(U, false), UNIT_OK);
    EXPECT_EQ(unit_replace_with_line(U, "x"), UNIT_NOT_CONNECTED);
    // A capture takes the line as any write.
    unit_capture_begin(U);
    EXPECT_EQ(unit_replace_with_line(U, "one"), UNIT_OK);
    EXPECT_EQ(unit_replace_with_line(U, "two"), UNIT_OK);
    EXPECT_EQ(unit_capture_end(U), "one\ntwo\n");
}

}  // namespace
