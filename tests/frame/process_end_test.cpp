// The end of a process: what a run wrote through the unit table and left
// open is whole on the disk, and only the runtime's end runs the static
// destructors.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/folder_test_support.h"
#include "frame/process_end.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::read_file;

constexpr int TEXT_UNIT = 41;
constexpr int DIRECT_UNIT = 42;
constexpr int SCRATCH_UNIT = 43;
constexpr int RECORD_LENGTH = 8;

/// A static object whose destructor leaves a file: the trace of a teardown.
struct TeardownMark {
    std::string path;
    ~TeardownMark() {
        if (path.empty()) return;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::close(fd);
    }
};

TeardownMark& teardown_mark() {
    static TeardownMark mark;
    return mark;
}

int open_unit(int unit, const std::string& name, bool direct, bool scratch) {
    UnitOpenRequest r;
    r.name = name;
    r.direct = direct;
    r.scratch = scratch;
    r.record_length = direct ? RECORD_LENGTH : 0;
    return unit_open(unit, r);
}

/// In the child: files written and left open, the standard output sent to
/// a file and written a line without its flush, then the end.
[[noreturn]] void write_and_end(const fs::path& folder, ProcessEnd way, int status) {
    teardown_mark().path = (folder / "teardown").string();
    if (!std::freopen((folder / "screen.txt").c_str(), "w", stdout)) std::_Exit(90);
    if (open_unit(TEXT_UNIT, (folder / "text.txt").string(), false, false) != UNIT_OK) std::_Exit(91);
    if (open_unit(DIRECT_UNIT, (folder / "direct.dat").string(), true, false) != UNIT_OK) std::_Exit(92);
    if (open_unit(SCRATCH_UNIT, "", false, true) != UNIT_OK) std::_Exit(93);
    unit_write_line(TEXT_UNIT, "first");
    unit_write_text(TEXT_UNIT, "second, no line end");
    unit_write_direct(DIRECT_UNIT, 2, "RECORD2", 7);
    unit_write_line(SCRATCH_UNIT, "scratch");
    unit_write_line(SCREEN, "on the screen");
    choose_process_end(way);
    end_process(status);
}

struct EndCase {
    const char* name;
    ProcessEnd way;
    int status;
    bool teardown;  // the static destructors ran
};

TEST(ProcessEnd, OpenUnitsAreWholeOnTheDiskAfterEitherEnd) {
    const EndCase cases[] = {
        {"direct", ProcessEnd::DIRECT, 3, false},
        {"runtime", ProcessEnd::RUNTIME, 4, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshFolder folder("kv_process_end_");
        ASSERT_TRUE(folder.entered());
        const fs::path at = folder.path();
        EXPECT_EXIT(write_and_end(at, c.way, c.status), ::testing::ExitedWithCode(c.status), "");
        EXPECT_EQ(read_file(at / "text.txt"), "first\nsecond, no line end");
        const std::string direct = read_file(at / "direct.dat");
        EXPECT_EQ(direct, std::string(RECORD_LENGTH, '\0') + std::string("RECORD2") + '\0');
        EXPECT_EQ(read_file(at / "screen.txt"), "on the screen\n");
        EXPECT_EQ(fs::exists(at / "teardown"), c.teardown);
        // The scratch file was never in the folder, and nothing else was left.
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(at)) ++files;
        EXPECT_EQ(files, c.teardown ? 4 : 3);
    }
}

TEST(ProcessEnd, EveryFileUnitIsClosedAndTheTableTakesNewOnes) {
    test::FreshFolder folder("kv_process_end_");
    ASSERT_TRUE(folder.entered());
    const fs::path at = folder.path();
    ASSERT_EQ(open_unit(TEXT_UNIT, (at / "a.txt").string(), false, false), UNIT_OK);
    ASSERT_EQ(open_unit(DIRECT_UNIT, (at / "b.dat").string(), true, false), UNIT_OK);
    ASSERT_EQ(unit_write_line(TEXT_UNIT, "kept"), UNIT_OK);
    finish_process_files();
    EXPECT_FALSE(unit_is_connected(TEXT_UNIT));
    EXPECT_FALSE(unit_is_connected(DIRECT_UNIT));
    EXPECT_TRUE(unit_is_connected(SCREEN));
    EXPECT_EQ(read_file(at / "a.txt"), "kept\n");
    // A second call finds nothing to close; a unit opens again on its number.
    finish_process_files();
    EXPECT_EQ(open_unit(TEXT_UNIT, (at / "a.txt").string(), false, false), UNIT_OK);
    EXPECT_EQ(unit_close(TEXT_UNIT, false), UNIT_OK);
}

}  // namespace
}  // namespace kv
