/*
 * Exercises the numbered units through which text and direct-access files, the screen and the
 * keyboard are read and written. The unit table and its test hooks outlive a test, so the fixture
 * closes the file units and clears the hooks on both sides of each one, and supplies a temporary
 * directory. A typical test opens a unit, moves its position by reads, writes, back-spaces and
 * rewinds, and compares the bytes left on disk. Calls report by return code, and the tests write
 * success as either 0 or UNIT_OK. Captures, fed input and an installed window replace the real
 * streams, while file faults are injected by counting changes.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "platform/standard_streams.h"
#include "frame/text_file_test_support.h"
#include "platform/file_faults.h"
#include "platform/filesystem.h"

using namespace kv;
using kv::test::read_file;
using kv::test::write_file;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory and a table without open file units. The loops begin at 8
// because the standard streams are not to be closed.
class UnitIo : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        unit_test_hooks_clear();
        for (int u = 8; u <= MAX_UNIT; ++u) unit_close(u, false);
        std::string tmpl = (fs::temp_directory_path() / "kvunitioXXXXXX").string();
        // mkdtemp writes the name it chose over the X characters in the buffer, so tmpl must be
        // writable and dir can be set only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The units are closed before their directory is removed, so pending text still has its
        // file to go to.
        for (int u = 8; u <= MAX_UNIT; ++u) unit_close(u, false);
        unit_test_hooks_clear();
        std::error_code ec;
        // With an error code passed in, a failed removal does not throw out of the teardown.
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Sets the name alone. The defaults left in the request give a sequential, writable text file
    // that is opened if it exists and created if not.
    static UnitOpenRequest text_file(const std::string& name) {
        UnitOpenRequest r;
        r.name = name;
        return r;
    }
};

}  // namespace

TEST_F(UnitIo, StandardUnitsAreConnectedFromTheStart) {
    EXPECT_TRUE(unit_is_connected(KEYBOARD));
    EXPECT_TRUE(unit_is_connected(SCREEN));
    EXPECT_TRUE(unit_is_connected(ERROR_OUTPUT));
    EXPECT_FALSE(unit_is_connected(8));
    // Numbers outside the table simply count as not connected.
    EXPECT_FALSE(unit_is_connected(-1));
    EXPECT_FALSE(unit_is_connected(MAX_UNIT + 1));
    EXPECT_EQ(unit_close(SCREEN, false), UNIT_STANDARD_STREAM);
    EXPECT_EQ(unit_open(SCREEN, text_file(path("x"))), UNIT_ALREADY_CONNECTED);
    EXPECT_EQ(unit_write_line(KEYBOARD, "x"), UNIT_WRONG_ACCESS);
    // A number outside the table and a valid number with no file behind it have different codes.
    EXPECT_EQ(unit_write_line(MAX_UNIT + 1, "x"), UNIT_BAD_NUMBER);
    EXPECT_EQ(unit_write_line(30, "x"), UNIT_NOT_CONNECTED);
}

TEST_F(UnitIo, TheCallsOverEveryUnitReachTheLowestAndHighestFileUnits) {
    // Units of the table's two ends, written and not yet flushed, and one
    // between them that was only asked about: the calls over every unit find,
    // flush and close the two files and leave the standard streams connected.
    const std::string low = path("low.txt"), high = path("high.txt");
    EXPECT_FALSE(unit_is_connected(100));
    ASSERT_EQ(unit_open(8, text_file(low)), UNIT_OK);
    ASSERT_EQ(unit_open(MAX_UNIT, text_file(high)), UNIT_OK);
    ASSERT_EQ(unit_write_line(8, "first"), UNIT_OK);
    ASSERT_EQ(unit_write_line(MAX_UNIT, "last"), UNIT_OK);
    EXPECT_EQ(unit_with_file_open(low), 8);
    EXPECT_EQ(unit_with_file_open(high), MAX_UNIT);
    // A unit number of -1 means every unit. Both files are read back while still open, so the text
    // must have reached them through this flush and not through a close.
    EXPECT_EQ(unit_flush(-1), UNIT_OK);
    EXPECT_EQ(read_file(low), "first\n");
    EXPECT_EQ(read_file(high), "last\n");
    ASSERT_EQ(unit_write_line(MAX_UNIT, "after"), UNIT_OK);
    // Closing must also write out "after", which has not been flushed since it was written.
    EXPECT_EQ(unit_close_all(), UNIT_OK);
    EXPECT_EQ(read_file(high), "last\nafter\n");
    EXPECT_FALSE(unit_is_connected(8));
    EXPECT_FALSE(unit_is_connected(MAX_UNIT));
    EXPECT_FALSE(unit_is_connected(100));
    EXPECT_EQ(unit_with_file_open(high), -1);
    EXPECT_TRUE(unit_is_connected(SCREEN));
    EXPECT_TRUE(unit_is_connected(KEYBOARD));
    EXPECT_TRUE(unit_is_connected(ERROR_OUTPUT));
}

TEST_F(UnitIo, CaptureAndFeedStandInForTheScreenAndKeyboard) {
    unit_capture_begin(SCREEN);
    EXPECT_EQ(unit_write_text(SCREEN, " Prompt: "), 0);
    // write_text leaves the line open and write_line ends it, so prompt and answer form one line
    // and the empty write adds a blank one.
    EXPECT_EQ(unit_write_line(SCREEN, "answer"), 0);
    EXPECT_EQ(unit_write_line(SCREEN, ""), 0);
    EXPECT_EQ(unit_capture_end(SCREEN), " Prompt: answer\n\n");
    // The first call handed over the text and ended the capture, so nothing is left for a second.
    EXPECT_EQ(unit_capture_end(SCREEN), "");

    // The carriage return before a line feed is dropped, the empty line is kept as a record, and
    // the last line counts although no line end follows it.
    unit_feed_input(KEYBOARD, "one\r\ntwo\n\nlast");
    std::string line;
    std::vector<std::string> got;
    while (unit_read_line(KEYBOARD, line) == 0) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "", "last"}));
    EXPECT_EQ(unit_read_line(KEYBOARD, line), UNIT_END_OF_FILE);
    // Back over the end, then over "last".
    EXPECT_EQ(unit_backspace(KEYBOARD), 0);
    EXPECT_EQ(unit_backspace(KEYBOARD), 0);
    ASSERT_EQ(unit_read_line(KEYBOARD, line), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(unit_rewind(KEYBOARD), 0);
    ASSERT_EQ(unit_read_line(KEYBOARD, line), 0);
    EXPECT_EQ(line, "one");
    unit_feed_end(KEYBOARD);
}

TEST_F(UnitIo, SequentialWriteReadRewindAndEndOfFile) {
    const std::string p = path("a.txt");
    ASSERT_EQ(unit_open(10, text_file(p)), 0);
    EXPECT_TRUE(unit_is_connected(10));
    EXPECT_EQ(unit_connected_name(10), p);
    EXPECT_EQ(unit_open(10, text_file(p)), UNIT_ALREADY_CONNECTED);
    EXPECT_EQ(unit_write_line(10, "first"), 0);
    EXPECT_EQ(unit_write_text(10, "sec"), 0);
    EXPECT_EQ(unit_write_line(10, "ond"), 0);
    // Text written just before must be visible to the reads after the rewind, without a close in
    // between.
    EXPECT_EQ(unit_rewind(10), 0);
    std::string line;
    ASSERT_EQ(unit_read_line(10, line), 0);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(unit_read_line(10, line), 0);
    EXPECT_EQ(line, "second");
    EXPECT_EQ(unit_read_line(10, line), UNIT_END_OF_FILE);
    // Reading again at the end gives the same code; it neither fails differently nor starts over.
    EXPECT_EQ(unit_read_line(10, line), UNIT_END_OF_FILE);
    EXPECT_EQ(unit_close(10, false), 0);
    EXPECT_EQ(unit_close(10, false), UNIT_NOT_CONNECTED);
    EXPECT_EQ(read_file(p), "first\nsecond\n");
}

TEST_F(UnitIo, WriteAfterReadEndsTheFileThere) {
    const std::string p = path("b.txt");
    write_file(p, "l1\nl2\nl3\n");
    ASSERT_EQ(unit_open(11, text_file(p)), 0);
    std::string line;
    ASSERT_EQ(unit_read_line(11, line), 0);
    // The unit stands after l1, so the write puts "new" there and the file ends with it: l2 and l3
    // are gone.
    EXPECT_EQ(unit_write_line(11, "new"), 0);
    unit_close(11, false);
    EXPECT_EQ(read_file(p), "l1\nnew\n");

    // Rewind and write replaces the whole file.
    ASSERT_EQ(unit_open(11, text_file(p)), 0);
    // Opening puts the unit at the start of the file, so this first write discards both old lines
    // without an explicit rewind.
    EXPECT_EQ(unit_write_line(11, "only"), 0);
    unit_close(11, false);
    EXPECT_EQ(read_file(p), "only\n");
}

TEST_F(UnitIo, BackspaceStepsBackOneRecord) {
    const std::string p = path("c.txt");
    write_file(p, "l1\nl2\nl3");  // last line without a line end
    ASSERT_EQ(unit_open(12, text_file(p)), 0);
    std::string line;
    EXPECT_EQ(unit_backspace(12), 0);  // at the start nothing moves
    ASSERT_EQ(unit_read_line(12, line), 0);
    ASSERT_EQ(unit_read_line(12, line), 0);
    EXPECT_EQ(line, "l2");
    EXPECT_EQ(unit_backspace(12), 0);
    ASSERT_EQ(unit_read_line(12, line), 0);
    EXPECT_EQ(line, "l2");
    // The unit stands after l2, so the first step goes back to the start of l2 and the second to
    // the start of l1.
    EXPECT_EQ(unit_backspace(12), 0);
    EXPECT_EQ(unit_backspace(12), 0);
    ASSERT_EQ(unit_read_line(12, line), 0);
    EXPECT_EQ(line, "l1");
    ASSERT_EQ(unit_read_line(12, line), 0);
    ASSERT_EQ(unit_read_line(12, line), 0);
    EXPECT_EQ(line, "l3");
    // The end of the file has not been met here: reading l3 stopped after its last character, so
    // one step reaches the start of l3.
    EXPECT_EQ(unit_backspace(12), 0);
    ASSERT_EQ(unit_read_line(12, line), 0);
    EXPECT_EQ(line, "l3");
    unit_close(12, false);
}

TEST_F(UnitIo, ReadToEndBackspaceAndWriteAppends) {
    const std::string p = path("d.txt");
    write_file(p, "a\nb\n");
    ASSERT_EQ(unit_open(13, text_file(p)), 0);
    std::string line;
    while (unit_read_line(13, line) == 0) {
    }
    // The loop's last read met the end, and this step only takes that back. The unit still stands
    // after "b", which is why "c" is appended and does not replace it.
    EXPECT_EQ(unit_backspace(13), 0);
    EXPECT_EQ(unit_write_line(13, "c"), 0);
    // Writing over the last record after a back-space replaces it.
    EXPECT_EQ(unit_backspace(13), 0);
    EXPECT_EQ(unit_write_line(13, "C"), 0);
    unit_close(13, false);
    EXPECT_EQ(read_file(p), "a\nb\nC\n");
}

TEST_F(UnitIo, ExistenceRulesReadOnlyScratchAndDelete) {
    const std::string p = path("e.txt");
    UnitOpenRequest must = text_file(p);
    must.must_exist = true;
    // A failed open must leave no trace: the unit stays free and no empty file is created.
    EXPECT_EQ(unit_open(14, must), UNIT_FILE_MISSING);
    EXPECT_FALSE(unit_is_connected(14));
    EXPECT_FALSE(fs::exists(p));

    UnitOpenRequest create = text_file(p);
    create.must_not_exist = true;
    ASSERT_EQ(unit_open(14, create), 0);
    unit_close(14, false);
    EXPECT_TRUE(fs::exists(p));
    // The same request succeeded before; now the file it created stands in its way.
    EXPECT_EQ(unit_open(14, create), UNIT_FILE_EXISTS);

    UnitOpenRequest ro = must;
    ro.read_only = true;
    ASSERT_EQ(unit_open(14, ro), 0);
    EXPECT_EQ(unit_write_line(14, "x"), UNIT_READ_ONLY);
    // Closing with true deletes the file, even though the unit was opened for reading only.
    EXPECT_EQ(unit_close(14, true), 0);
    EXPECT_FALSE(fs::exists(p));

    // A directory, a path through missing folders and an empty name all fail as opens; none of
    // them reports a missing file.
    EXPECT_EQ(unit_open(14, text_file(dir.string())), UNIT_OPEN_FAILED);
    EXPECT_EQ(unit_open(14, text_file(path("no/such/folder.txt"))), UNIT_OPEN_FAILED);
    EXPECT_EQ(unit_open(14, text_file("")), UNIT_OPEN_FAILED);

    UnitOpenRequest scratch;
    scratch.scratch = true;
    scratch.name = p;  // ignored
    ASSERT_EQ(unit_open(15, scratch), 0);
    EXPECT_EQ(unit_connected_name(15), "");
    EXPECT_EQ(unit_write_line(15, "tmp"), 0);
    EXPECT_EQ(unit_rewind(15), 0);
    std::string line;
    ASSERT_EQ(unit_read_line(15, line), 0);
    EXPECT_EQ(line, "tmp");
    EXPECT_EQ(unit_close(15, false), 0);
    // The request carried this name, so its absence shows that the scratch file was made
    // elsewhere.
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(UnitIo, CaptureOfAFileUnitKeepsTheFileUntouched) {
    const std::string p = path("f.txt");
    ASSERT_EQ(unit_open(16, text_file(p)), 0);
    // While a capture is on, writes go to memory only. Ending it sends them to the file again, at
    // the position the unit had before, so the file receives just the second line.
    unit_capture_begin(16);
    unit_write_line(16, "into memory");
    EXPECT_EQ(unit_capture_end(16), "into memory\n");
    unit_write_line(16, "into file");
    unit_close(16, false);
    EXPECT_EQ(read_file(p), "into file\n");
}

TEST_F(UnitIo, LongLinesReadWhole) {
    const std::string p = path("g.txt");
    std::string longline(100000, 'x');
    write_file(p, longline + "\nshort\n");
    ASSERT_EQ(unit_open(17, text_file(p)), 0);
    std::string line;
    ASSERT_EQ(unit_read_line(17, line), 0);
    EXPECT_EQ(line, longline);
    ASSERT_EQ(unit_read_line(17, line), 0);
    EXPECT_EQ(line, "short");
    // A back-space over a record longer than the read-back window.
    EXPECT_EQ(unit_backspace(17), 0);
    EXPECT_EQ(unit_backspace(17), 0);
    // From the end of "short" the two steps must reach the start of the file, 100000 characters
    // and two line ends back.
    ASSERT_EQ(unit_read_line(17, line), 0);
    EXPECT_EQ(line.size(), longline.size());
    unit_close(17, false);
}

TEST_F(UnitIo, DirectRecordsAreAddressedFromOne) {
    const std::string p = path("h.dat");
    UnitOpenRequest r;
    r.name = p;
    r.direct = true;
    r.record_length = 8;
    ASSERT_EQ(unit_open(20, r), 0);
    EXPECT_TRUE(unit_is_direct(20));
    EXPECT_EQ(unit_record_length(20), 8);
    const char a[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Records can be written in any order; writing number 2 first puts its bytes at offset 8 and
    // leaves record 1 to be filled afterwards.
    EXPECT_EQ(unit_write_direct(20, 2, a, 8), 0);
    EXPECT_EQ(unit_write_direct(20, 1, "xy", 2), 0);  // rest of the record is zero
    EXPECT_EQ(unit_write_direct(20, 0, a, 8), UNIT_BAD_RECORD);
    // Nine bytes do not fit a record of eight and are refused whole, not cut.
    EXPECT_EQ(unit_write_direct(20, 1, a, 9), UNIT_BAD_RECORD);
    EXPECT_EQ(unit_write_line(20, "text"), UNIT_WRONG_ACCESS);
    std::string line;
    EXPECT_EQ(unit_read_line(20, line), UNIT_WRONG_ACCESS);
    char b[8];
    ASSERT_EQ(unit_read_direct(20, 2, b, 8), 0);
    EXPECT_EQ(std::string(b, 8), "abcdefgh");
    // A read may ask for less than the record and gets its first bytes.
    ASSERT_EQ(unit_read_direct(20, 2, b, 3), 0);
    EXPECT_EQ(std::string(b, 3), "abc");
    // The file ends after record 2. The read reports the end and also clears the buffer, so the
    // bytes of the earlier reads do not remain in it.
    EXPECT_EQ(unit_read_direct(20, 3, b, 8), UNIT_END_OF_FILE);
    EXPECT_EQ(std::string(b, 8), std::string(8, '\0'));
    unit_close(20, false);
    // The explicit length of 16 is needed because the literal contains zero bytes, at which the
    // string would otherwise stop.
    EXPECT_EQ(read_file(p), std::string("xy\0\0\0\0\0\0abcdefgh", 16));

    UnitOpenRequest ro = r;
    ro.must_exist = true;
    ro.read_only = true;
    ASSERT_EQ(unit_open(20, ro), 0);
    EXPECT_EQ(unit_write_direct(20, 1, a, 8), UNIT_READ_ONLY);
    ASSERT_EQ(unit_read_direct(20, 1, b, 2), 0);
    EXPECT_EQ(std::string(b, 2), "xy");
    unit_close(20, false);

    UnitOpenRequest zero = r;
    zero.record_length = 0;
    EXPECT_EQ(unit_open(21, zero), UNIT_BAD_RECORD);

    UnitOpenRequest scratch = r;
    scratch.scratch = true;
    ASSERT_EQ(unit_open(21, scratch), 0);
    // A record far beyond the end of an empty file can be written and read back without writing
    // records 1 to 4.
    EXPECT_EQ(unit_write_direct(21, 5, a, 8), 0);
    ASSERT_EQ(unit_read_direct(21, 5, b, 8), 0);
    EXPECT_EQ(std::string(b, 8), "abcdefgh");
    unit_close(21, false);
}

// The test seam of the file layer: the N-th change of a file fails, or the
// process stops before it (kill) or in the middle of it (a torn write).
TEST_F(UnitIo, TheNthFileChangeFailsAndTheOthersGoThrough) {
    std::vector<std::string> events;
    // The recorder keeps filling this local vector until it is switched off, which has to happen
    // before the test returns.
    record_file_events(&events);
    set_file_fault(FileFaultMode::Fail, 3);
    const std::string p = path("seam.bin");
    UnitOpenRequest r;
    r.name = p;
    r.direct = true;
    r.record_length = 4;
    ASSERT_EQ(unit_open(20, r), UNIT_OK);               // change 1: the file is made
    EXPECT_EQ(unit_write_direct(20, 1, "aaaa", 4), UNIT_OK);       // 2
    EXPECT_EQ(unit_sync(20), UNIT_OK);                  // syncs are not counted
    // The failed write leaves record 2 empty, and only this one change fails: the next write to
    // the same record succeeds.
    EXPECT_EQ(unit_write_direct(20, 2, "bbbb", 4), UNIT_IO_ERROR); // 3 fails
    EXPECT_EQ(unit_write_direct(20, 2, "cccc", 4), UNIT_OK);       // 4
    unit_close(20, false);
    // Setting a fault starts the count again, so the very next change, the rename, is number 1.
    set_file_fault(FileFaultMode::Fail, 1);  // the platform's changes too
    EXPECT_FALSE(rename_file(p, p + ".x"));
    set_file_fault(FileFaultMode::None, 0);
    record_file_events(nullptr);
    EXPECT_EQ(read_file(p), "aaaacccc");
    const std::vector<std::string> want = {"create " + p, "write " + p, "sync " + p, "write " + p, "write " + p,
                                           "rename " + p + " -> " + p + ".x"};
    // Failed changes are recorded as well: the list has three writes although two reached the
    // file, and it has the rename. The sync appears too, although it does not count towards the
    // fault.
    EXPECT_EQ(events, want);
}

TEST_F(UnitIo, AStopKillsTheProcessBeforeTheNthChangeAndATearInItsMiddle) {
    struct Case {
        FileFaultMode mode;
        const char* left;  // what the file holds after the kill
    };
    const Case cases[] = {{FileFaultMode::Stop, "aaaa"}, {FileFaultMode::Tear, "aaaabb"}};
    for (const Case& c : cases) {
        const std::string p = path("killed.bin");
        // Both cases use the same name, so the bytes left by the first must be gone before the
        // second starts.
        fs::remove(p);
        // The fault kills the process it occurs in, so the file work is done in a child and the
        // parent survives to examine the result.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Creating the file is change 1 and writing record 1 is change 2. Change 3 is record
            // 2: Stop kills before any of it is written, Tear after half of it, "bb".
            set_file_fault(c.mode, 3);
            UnitOpenRequest r;
            r.name = p;
            r.direct = true;
            r.record_length = 4;
            unit_open(20, r);
            unit_write_direct(20, 1, "aaaa", 4);
            unit_write_direct(20, 2, "bbbb", 4);  // change 3
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // If the fault did not strike, the child would reach its normal exit and this check would
        // fail.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(read_file(p), c.left);
    }
}

namespace {

/// A text window as the standard streams: keeps what is written, gives the
/// lines it was handed, then the end of the input.
class FakeWindow final : public StandardStreams {
public:
    std::string out, err;
    std::vector<std::string> typed;
    // Index of the next line to hand out; once it equals the number of lines, each further read
    // reports the end.
    std::size_t next = 0;
    void write_text(std::string_view text, bool error_stream) override { (error_stream ? err : out).append(text); }
    bool read_line(std::string& line) override {
        // False is the window's way to say that the input is over; the unit layer reports it as
        // UNIT_END_OF_FILE.
        if (next >= typed.size()) return false;
        line = typed[next++];
        return true;
    }
    void set_echo(bool) override {}
};

}  // namespace

TEST_F(UnitIo, AWindowHoldingTheStandardStreamsTakesTheScreenAndTheKeyboard) {
    FakeWindow window;
    window.typed = {"first", "second"};
    // The window is a local object, so it must be taken out again with a null pointer before the
    // test ends.
    install_standard_streams(&window);
    EXPECT_EQ(unit_write_text(SCREEN, " Which Module ? "), UNIT_OK);
    EXPECT_EQ(unit_write_line(SCREEN, "line"), UNIT_OK);
    EXPECT_EQ(unit_write_line(ERROR_OUTPUT, "oops"), UNIT_OK);
    std::string line;
    EXPECT_EQ(unit_read_line(KEYBOARD, line), UNIT_OK);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(unit_read_line(KEYBOARD, line), UNIT_OK);
    EXPECT_EQ(line, "second");
    EXPECT_EQ(unit_read_line(KEYBOARD, line), UNIT_END_OF_FILE);
    // At the end the line comes back empty and does not still hold "second".
    EXPECT_EQ(line, "");
    // A capture (tests) still comes first.
    unit_capture_begin(SCREEN);
    unit_write_line(SCREEN, "captured");
    EXPECT_EQ(unit_capture_end(SCREEN), "captured\n");
    install_standard_streams(nullptr);
    // "captured" is missing here because the capture kept it away from the window.
    EXPECT_EQ(window.out, " Which Module ? line\n");
    EXPECT_EQ(window.err, "oops\n");
}

// The rest of a unit read at once holds the lines a line-by-line read would
// give from there on, and counts them as read.
TEST_F(UnitIo, TheRestOfAUnitReadAtOnce) {
    const std::string p = path("rest.txt");
    write_file(p, "l1\r\nl2\n\nl4\r\nl5");  // the last line without a line end
    ASSERT_EQ(unit_open(14, text_file(p)), 0);
    std::string line;
    UnitText rest;
    ASSERT_EQ(unit_read_line(14, line), 0);
    EXPECT_EQ(line, "l1");
    ASSERT_EQ(unit_read_rest(14, rest), 0);
    // The text is given raw: the carriage return after l4 is still there, whereas a read by lines
    // removes it.
    EXPECT_EQ(rest.view(), "l2\n\nl4\r\nl5");
    // One line read singly plus four in the rest: l2, the empty line, l4 and the unterminated l5.
    EXPECT_EQ(unit_records_read(14), 5);
    EXPECT_TRUE(unit_met_end(14));
    EXPECT_EQ(unit_read_line(14, line), UNIT_END_OF_FILE);
    // At the end this call still succeeds and gives an empty text, unlike unit_read_line, and the
    // count stays at 5.
    ASSERT_EQ(unit_read_rest(14, rest), 0);  // nothing is left
    EXPECT_EQ(rest.view(), "");
    EXPECT_EQ(unit_records_read(14), 5);
    unit_close(14, false);

    // Fed text, as the keyboard's; the keyboard itself cannot be read whole.
    unit_feed_input(KEYBOARD, "a\nb\n");
    ASSERT_EQ(unit_read_rest(KEYBOARD, rest), 0);
    EXPECT_EQ(rest.view(), "a\nb\n");
    // The final line end closes the second record and does not begin a third.
    EXPECT_EQ(unit_records_read(KEYBOARD), 2);
    unit_feed_end(KEYBOARD);
    EXPECT_EQ(unit_read_rest(SCREEN, rest), UNIT_WRONG_ACCESS);
    EXPECT_EQ(unit_read_rest(15, rest), UNIT_NOT_CONNECTED);
}
