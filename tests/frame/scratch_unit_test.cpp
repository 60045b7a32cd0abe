// A scratch unit makes its file at its first use: a unit that is opened and
// closed unused creates nothing in the temporary folder, and a used one
// answers every first operation as an empty file made at the open would.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "frame/unit_replace.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

constexpr int SCRATCH = 22;
constexpr int REFERENCE = 23;

// Points TMPDIR at a private folder watched by inotify, so a test can count the files a unit
// creates even when they are unlinked at once and a listing would show none.
class ScratchUnit : public ::testing::Test {
protected:
    fs::path dir;
    std::optional<std::string> old_tmpdir;
    // -1 means that no watch was opened; TearDown then has nothing to close.
    int watch = -1;

    void SetUp() override {
        unit_test_hooks_clear();
        std::string tmpl = (fs::temp_directory_path() / "kvscratchtestXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Copied before TMPDIR is changed, as the pointer from getenv may not outlast the setenv.
        // An empty optional records that the variable was not set.
        if (const char* t = std::getenv("TMPDIR")) old_tmpdir = t;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        // The folder must exist before the watch can be added, and the watch must be in place
        // before a unit is opened. Files made directly in dir are not counted.
        fs::create_directory(dir / "tmp");
        // Non-blocking, so that the read in created() returns at once when no event is waiting
        // instead of hanging the test.
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, (dir / "tmp").c_str(), IN_CREATE), 0);
    }
    void TearDown() override {
        unit_close(SCRATCH, false);
        unit_close(REFERENCE, false);
        if (watch >= 0) ::close(watch);
        if (old_tmpdir) ::setenv("TMPDIR", old_tmpdir->c_str(), 1);
        else ::unsetenv("TMPDIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// Files created in the temporary folder since the last call.
    int created() const {
        int count = 0;
        // The events are read in place through a cast, which needs the buffer aligned for
        // inotify_event.
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
            // Events vary in length: a fixed head followed by len bytes of name. Stepping by the
            // head alone would land inside a name.
            for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++count;
        }
        return count;
    }
    static UnitOpenRequest request(bool direct) {
        UnitOpenRequest r;
        r.scratch = true;
        r.direct = direct;
        // Direct units use records of 8 bytes, the length of the texts the tests write; text units
        // have no record length.
        r.record_length = direct ? 8 : 0;
        return r;
    }
};

TEST_F(ScratchUnit, AnUnusedUnitCreatesNothing) {
    for (const bool direct : {false, true}) {
        ASSERT_EQ(unit_open(SCRATCH, request(direct)), UNIT_OK);
        EXPECT_TRUE(unit_is_connected(SCRATCH));
        EXPECT_EQ(unit_is_direct(SCRATCH), direct);
        EXPECT_EQ(unit_record_length(SCRATCH), direct ? 8 : 0);
        // Flush and sync do not count as a use: with nothing written they succeed and still make
        // no file.
        EXPECT_EQ(unit_flush(SCRATCH), UNIT_OK);
        EXPECT_EQ(unit_sync(SCRATCH), UNIT_OK);
        EXPECT_EQ(unit_close(SCRATCH, true), UNIT_OK);
        EXPECT_FALSE(unit_is_connected(SCRATCH));
        EXPECT_EQ(created(), 0) << (direct ? "direct" : "text");
    }
}

TEST_F(ScratchUnit, TheFirstUseAnswersAsAnEmptyFileMadeAtTheOpen) {
    // Each first operation on a scratch unit against the same operation on
    // an empty named file, then a written line or record read back.
    struct Case {
        const char* name;
        bool direct;
        std::function<int(int)> first;
    };
    // Each operation returns one number so that the two units can be compared. "read the rest"
    // packs two results into it, the code plus ten times the size read.
    const std::vector<Case> cases = {
        {"write a line", false, [](int u) { return unit_write_line(u, "first"); }},
        {"write a text", false, [](int u) { return unit_write_text(u, "part"); }},
        {"replace with a line", false, [](int u) { return unit_replace_with_line(u, "whole"); }},
        {"read a line", false, [](int u) { std::string l; return unit_read_line(u, l); }},
        {"read the rest", false, [](int u) { UnitText t; return unit_read_rest(u, t) + 10 * static_cast<int>(t.size); }},
        {"rewind", false, [](int u) { return unit_rewind(u); }},
        {"backspace", false, [](int u) { return unit_backspace(u); }},
        {"write a record", true, [](int u) { return unit_write_direct(u, 3, "abcdefgh", 8); }},
        {"read a record", true, [](int u) { char b[8]; return unit_read_direct(u, 2, b, 8); }},
    };
    const std::string reference_path = (dir / "reference").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitOpenRequest reference = request(c.direct);
        reference.scratch = false;
        reference.name = reference_path;
        // Every case starts from an empty reference; the file of the case before would otherwise
        // change the answers. Removing a file that is not there is no error.
        fs::remove(reference_path);
        ASSERT_EQ(unit_open(REFERENCE, reference), UNIT_OK);
        ASSERT_EQ(unit_open(SCRATCH, request(c.direct)), UNIT_OK);
        EXPECT_EQ(created(), 0);
        EXPECT_EQ(c.first(SCRATCH), c.first(REFERENCE));
        // One file, made by the first operation, be it a write, a read or a rewind. The reference
        // lies outside the watched folder and adds nothing.
        EXPECT_EQ(created(), 1);
        EXPECT_EQ(unit_met_end(SCRATCH), unit_met_end(REFERENCE));
        if (c.direct) {
            for (int u : {SCRATCH, REFERENCE}) ASSERT_EQ(unit_write_direct(u, 1, "12345678", 8), UNIT_OK);
            char got[8];
            ASSERT_EQ(unit_read_direct(SCRATCH, 1, got, 8), UNIT_OK);
            EXPECT_EQ(std::string(got, 8), "12345678");
        } else {
            std::vector<std::string> read(2);
            for (int i : {0, 1}) {
                const int u = i == 0 ? SCRATCH : REFERENCE;
                ASSERT_EQ(unit_write_line(u, "later"), UNIT_OK);
                ASSERT_EQ(unit_rewind(u), UNIT_OK);
                // The bar marks each line end, so the comparison also sees where lines are split.
                // Text from the first operation may stand before "later", hence the search for
                // "later|" instead of a whole line.
                for (std::string line; unit_read_line(u, line) == UNIT_OK;) read[i] += line + "|";
            }
            EXPECT_EQ(read[0], read[1]);
            EXPECT_NE(read[0].find("later|"), std::string::npos);
        }
        EXPECT_EQ(unit_close(SCRATCH, false), UNIT_OK);
        EXPECT_EQ(unit_close(REFERENCE, false), UNIT_OK);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));  // unlinked once made
    }
}

TEST_F(ScratchUnit, AFolderThatCannotTakeTheFileRefusesTheOpen) {
    ::setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_EQ(unit_open(SCRATCH, request(false)), UNIT_OPEN_FAILED);
    EXPECT_FALSE(unit_is_connected(SCRATCH));
    if (::geteuid() == 0) return;  // root writes in a folder without write permission
    // The folder now exists and can be listed, but no file can be created in it: a second way to
    // fail, tried with a direct unit.
    fs::permissions(dir / "tmp", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(unit_open(SCRATCH, request(true)), UNIT_OPEN_FAILED);
    fs::permissions(dir / "tmp", fs::perms::owner_all);
}

}  // namespace
