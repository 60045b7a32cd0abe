/*
 * Exercises the table of file units behind FILE_OPEN and FILE_CLOSE with real files in a temporary
 * folder. A typical test makes a call, then compares the error code in the command state, the unit
 * number passed by reference, the table entry and what is on disk. These live in global state that
 * outlives a test object, so the fixture resets them on both sides of a test. Message text is
 * checked by wrapping the calls in unit_capture_begin and unit_capture_end for the unit that
 * receives it. Later tests cover replacement files, the refusal to write a file that is in use,
 * and the names shown for files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "platform/clock.h"
#include "platform/filesystem.h"

using namespace kv;
using kv::test::read_file;
using kv::test::write_file;
namespace fs = std::filesystem;

namespace {

class FileUnits : public ::testing::Test {
protected:
    std::optional<test::FreshFolder> fresh_;
    std::string dir;  // the current folder during each test

    // Puts the global state back to known values before the folder changes. A unit left open by an
    // earlier test would shift the numbers expected here, such as 8 for the first free unit, and a
    // debug switch left on would add lines to captured text.
    void SetUp() override {
        reset_file_access_for_tests();
        unit_test_hooks_clear();
        COMMAND_STATE& cs = command_state();
        cs.ERROR_CODE = 0;
        cs.DEBUG_SWITCH = KV_FALSE;
        cs.MESSAGE_UNIT = SCREEN;
        mod_trace().LOG_UNIT = 0;
        folder_settings() = FOLDER_SETTINGS{};
        fresh_.emplace("kvfileunits");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so without a fresh folder
        // no test writes into the folder the run was started from.
        ASSERT_TRUE(fresh_->entered());
        // The path is canonical, so it can be compared as text with names built from the current
        // folder even where the temporary folder is reached through a symbolic link.
        dir = fresh_->path().string();
    }
    // Runs after a failed assertion too. The units are reset before fresh_ goes, because its
    // destructor returns to the old folder and deletes the whole fresh one with the files in it.
    void TearDown() override {
        reset_file_access_for_tests();
        unit_test_hooks_clear();
        mod_trace().LOG_UNIT = 0;
        command_state().DEBUG_SWITCH = KV_FALSE;
        // Ends the fixed time that the debug line test sets; otherwise later tests in the same
        // process would still see it.
        fix_local_time_for_tests(nullptr);
        fresh_.reset();
    }
    // Gives the code as the last call left it. A successful FILE_OPEN sets it to 0, but a
    // successful FILE_CLOSE leaves it alone, so after a close it may still hold an older failure.
    int error() const { return command_state().ERROR_CODE; }
};

}  // namespace

TEST_F(FileUnits, FirstFreeUnitOfAFreshTableIsEightAndRelativeNamesAreRecordedInFull) {
    int unit = 0;
    // Unit 0 asks for the first free unit. The first open also reserves units 0 to 7, which is why
    // the search on a fresh table ends at 8.
    FILE_OPEN(unit, "a.txt", "SU");
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(unit, 8);
    const FILE_ACCESS& fa = file_access();
    EXPECT_EQ(fa.UNIT_STATE[8], UNIT_IN_USE);
    EXPECT_EQ(fa.UNIT_FILE_NAME[8], dir + "/a.txt");
    EXPECT_EQ(fa.WORKING_FOLDER, dir);
    EXPECT_EQ(fa.OPEN_ACTION, "READWRITE");
    for (int u = 0; u <= 7; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(fa.UNIT_STATE[u], UNIT_RESERVED);
        EXPECT_EQ(fa.UNIT_FILE_NAME[u], "SYSTEM I/O ?");
    }
    EXPECT_EQ(OSUNAM(8), dir + "/a.txt");
    int next = 0;
    FILE_OPEN(next, dir + "/b.txt");  // code left out: as "SU"
    EXPECT_EQ(next, 9);
    EXPECT_EQ(OSUNAM(9), dir + "/b.txt");
    EXPECT_TRUE(fs::exists(dir + "/b.txt"));
    EXPECT_EQ(OSUNAM(10), "Unit is not connected to a file");
}

// The second letter decides about existence: O needs a file that is there, N needs one that is
// not, and U takes either. Unknown or empty codes behave as "SU". A code that is refused must
// neither create a missing file nor remove an old one, which exists_after checks.
TEST_F(FileUnits, AccessCodesDecideExistenceAndAccess) {
    write_file("old.txt", "x\n");
    struct Case {
        const char* name;
        const char* code;
        int want_error;
        bool exists_after;
    };
    const Case cases[] = {
        {"missing1.txt", "SOR", 5, false}, {"missing2.txt", "SO", 5, false},
        {"missing3.txt", "DO", 5, false},  {"missing4.txt", "DOR", 5, false},
        {"old.txt", "SN", 5, true},        {"old.txt", "DN", 5, true},
        {"new1.txt", "SN", 0, true},       {"new2.txt", "so", 0, true},   // lower case: as "SU"
        {"new3.txt", "XYZ", 0, true},      {"new4.txt", "", 0, true},
        {"new5.txt", "SUR", 0, true},      {"old.txt", "SOR", 0, true},
        {"new6.dat", "DU", 0, true},       {"new7.dat", "DN", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.code);
        int unit = 30;
        // Length 16 is passed in every row because the D codes cannot open without one; the S
        // codes ignore it.
        FILE_OPEN(unit, c.name, c.code, 16);
        EXPECT_EQ(error(), c.want_error);
        EXPECT_EQ(unit, 30);  // explicit unit: the same either way
        EXPECT_EQ(fs::exists(c.name), c.exists_after);
        EXPECT_EQ(file_access().UNIT_STATE[30], c.want_error == 0 ? UNIT_IN_USE : UNIT_FREE);
        // Unit 30 serves the whole table, so it must be freed here, or the next row would be
        // refused for a unit in use instead of being judged by its code.
        if (c.want_error == 0) FILE_CLOSE(30);
    }
}

TEST_F(FileUnits, ReadOnlyMissingFileFailsAndLeavesTheUnitAsPassed) {
    int unit = 0;
    FILE_OPEN(unit, "nothere.txt", "SOR");
    EXPECT_EQ(error(), FILE_OPEN_FAILED);
    // The variable still holds 0 after the failure, so the same variable can be passed again and
    // still means "first free unit"; the next open here relies on that.
    EXPECT_EQ(unit, 0);
    EXPECT_FALSE(fs::exists("nothere.txt"));
    EXPECT_EQ(file_access().UNIT_STATE[8], UNIT_FREE);

    write_file("here.txt", "line\n");
    FILE_OPEN(unit, "here.txt", "SOR");
    ASSERT_EQ(error(), 0);
    EXPECT_NE(unit_write_line(unit, "no"), 0);  // read only
    std::string line;
    EXPECT_EQ(unit_read_line(unit, line), 0);
    EXPECT_EQ(line, "line");
    // KALVOR_FXOPEN returns true for failure. Here unit 8 is still in use and the file is missing;
    // the last call of this test succeeds and so returns false.
    EXPECT_TRUE(KALVOR_FXOPEN(unit, "nothere.txt", "SOR", 0));
    // The file unit 8 reads is not opened to be written; another file is, on unit 9.
    int other = 0;
    EXPECT_TRUE(KALVOR_FXOPEN(other, "here.txt", "SU", 0));
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(KALVOR_FXOPEN(other, "there.txt", "SU", 0));
    EXPECT_EQ(other, 9);
}

TEST_F(FileUnits, ReservedAndInUseUnitsAreRefused) {
    // An explicit number is taken as it stands or refused; FILE_OPEN does not move on to another
    // unit. 5 is reserved, 12 is free once and then in use, and MAX_UNIT + 1 lies past the end of
    // the table.
    int unit = 5;
    FILE_OPEN(unit, "x.txt", "SU");
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(unit, 5);
    unit = 12;
    FILE_OPEN(unit, "x.txt", "SU");
    ASSERT_EQ(error(), 0);
    FILE_OPEN(unit, "y.txt", "SU");
    EXPECT_EQ(error(), 5);
    // The unit is checked before the file is touched, so the refused open has not created y.txt.
    EXPECT_FALSE(fs::exists("y.txt"));
    unit = MAX_UNIT + 1;
    FILE_OPEN(unit, "y.txt", "SU");
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(unit, MAX_UNIT + 1);
}

TEST_F(FileUnits, ClosingTwiceGivesSixAndReservedUnitsAreLeftAlone) {
    FILE_CLOSE(3);  // fresh table: units 0..7 not yet reserved
    EXPECT_EQ(error(), FILE_CLOSE_FAILED);

    int unit = 0;
    FILE_OPEN(unit, "c.txt", "SU");
    ASSERT_EQ(unit, 8);
    // 77 is a marker that no call here sets. With 0 in its place, a close that cleared the code
    // could not be told from one that left it alone.
    command_state().ERROR_CODE = 77;
    FILE_CLOSE(3);
    EXPECT_EQ(error(), 77);  // reserved: untouched
    FILE_CLOSE(8);
    EXPECT_EQ(error(), 77);  // success leaves the code as it was
    EXPECT_EQ(file_access().UNIT_STATE[8], UNIT_FREE);
    EXPECT_EQ(file_access().UNIT_FILE_NAME[8], dir + "/c.txt");  // name stays
    // The table entry and the connection underneath are separate records, so both are checked
    // after the close.
    EXPECT_FALSE(unit_is_connected(8));
    FILE_CLOSE(8);
    EXPECT_EQ(error(), FILE_CLOSE_FAILED);
    FILE_CLOSE(-5);
    EXPECT_EQ(error(), FILE_CLOSE_FAILED);
}

TEST_F(FileUnits, DebugLinesGoToTheMessageUnitAndTheRunLog) {
    const LocalDateTime when{2026, 3, 4, 5, 6, 7};
    fix_local_time_for_tests(&when);
    int log = 0;
    FILE_OPEN(log, "run.log", "SU");
    ASSERT_EQ(log, 8);
    // The log unit and the switch are set only after run.log is open, so its own opening gives no
    // debug line and the first line logged is the one for d.txt.
    mod_trace().LOG_UNIT = log;
    command_state().DEBUG_SWITCH = KV_TRUE;
    command_state().MESSAGE_UNIT = 40;
    unit_capture_begin(40);

    int unit = 0;
    FILE_OPEN(unit, "d.txt", "SU");
    // The flag true deletes the file with the close. The second close then fails, but its message
    // can still name d.txt because the table keeps the name of a closed unit.
    FILE_CLOSE(unit, true);
    FILE_CLOSE(unit);
    int bad = 0;
    FILE_OPEN(bad, "missing.txt", "SO");
    unit = 15;
    // The opening message shows the name as passed, e.txt, while the closing message shows the
    // recorded name, SCRATCH FILE. For d.txt the same rule gives first the short name and then the
    // full path.
    FILE_OPEN(unit, "e.txt", "SS");
    FILE_CLOSE(unit);
    FILE_CLOSE(0);  // unit 0 is reserved: nothing
    FILE_CLOSE(44);

    const std::string d = dir + "/d.txt";
    EXPECT_EQ(unit_capture_end(40),
              " File opened; Unit:  9; File: d.txt\n"
              " File closed and deleted; Unit:  9; File: " + d + "\n"
              " File close *FAILED*; Unit:  9; File: " + d + "\n"
              " File open *FAILED*; Unit:  9; File: missing.txt\n"
              " File opened; Unit: 15; File: e.txt\n"
              " File closed; Unit: 15; File: SCRATCH FILE\n"
              " File close *FAILED*; Unit: 44; File:\n");  // trailing blanks cut
    EXPECT_FALSE(fs::exists(d));
    // Log and switch are turned off before the log is closed, so this close adds no eighth line.
    // The close comes before read_file so that buffered lines have reached the file.
    mod_trace().LOG_UNIT = 0;
    command_state().DEBUG_SWITCH = KV_FALSE;
    FILE_CLOSE(log);
    const std::string text = read_file("run.log");
    // A log line is the message with a semicolon and the time as 14 digits in front: 2026, 3, 4,
    // 5, 6, 7 becomes 20260304050607. The blank that starts the message separates the two.
    EXPECT_EQ(text.substr(0, text.find('\n')), ";20260304050607 File opened; Unit:  9; File: d.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
}

TEST_F(FileUnits, NegativeUnitListsTheOpenUnitsAndFails) {
    int a = 0, b = 0;
    FILE_OPEN(a, "a.txt", "SU");
    FILE_OPEN(b, "ignored", "SS");
    // Gives u the values 10 and 100, so the list holds unit numbers of one, two and three digits.
    // A number is printed after one blank in at least two places: 8 gives two blanks and 8, 10
    // gives one blank and 10, and 100 also follows a single blank.
    for (int u = 10; u <= 100; u += 90) {
        int x = u;
        FILE_OPEN(x, "n" + std::to_string(u), "SU");
    }
    unit_capture_begin(SCREEN);
    int unit = -1;
    FILE_OPEN(unit, "", "SU");
    // Listing opens nothing, so the call ends as a failed open and the unit stays -1. A caller
    // must not go on to use it as a unit.
    EXPECT_EQ(error(), FILE_OPEN_FAILED);
    EXPECT_EQ(unit, -1);
    EXPECT_EQ(unit_capture_end(SCREEN),
              "  8 " + dir + "/a.txt\n  9 SCRATCH FILE\n 10 " + dir + "/n10\n 100 " + dir + "/n100\n");
}

TEST_F(FileUnits, CloseAllFreesEveryUnitAndBlanksTheNames) {
    int a = 0, b = 0;
    FILE_OPEN(a, "a.txt", "SU");
    FILE_OPEN(b, "b.dat", "DU", 8);
    int all = CLOSE_ALL_UNITS;
    // The special unit value turns the open into a close of all units; the empty name and code
    // take no part. The value is handed back unchanged with error code 0.
    FILE_OPEN(all, "", "");
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(all, CLOSE_ALL_UNITS);
    for (int u : {a, b}) {
        SCOPED_TRACE(u);
        EXPECT_EQ(file_access().UNIT_STATE[u], UNIT_FREE);
        // Unlike a single FILE_CLOSE, which leaves the old name in the entry, closing all units
        // blanks the names as well.
        EXPECT_TRUE(file_access().UNIT_FILE_NAME[u].is_blank());
        EXPECT_FALSE(unit_is_connected(u));
    }
    EXPECT_EQ(file_access().UNIT_STATE[5], UNIT_RESERVED);
    EXPECT_TRUE(fs::exists("a.txt"));
    int again = 0;
    // "SO" needs an existing file, so this also shows that closing kept a.txt, and that unit 8 can
    // be given out again.
    FILE_OPEN(again, "a.txt", "SO");
    EXPECT_EQ(again, 8);
}

TEST_F(FileUnits, UnitConnectedBehindTheTableIsMarkedUnknown) {
    UnitOpenRequest req;
    req.scratch = true;
    // unit_open works below the table, so unit 8 is now connected while its table entry still says
    // free.
    ASSERT_EQ(unit_open(8, req), 0);
    int unit = 0;
    FILE_OPEN(unit, "f.txt", "SU");
    // The search picks 8 and the open fails there. The entry is then marked in use, so the next
    // call passes over 8 and gets 9; without the mark the search would stop at 8 each time.
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(file_access().UNIT_STATE[8], UNIT_IN_USE);
    EXPECT_EQ(file_access().UNIT_FILE_NAME[8], "UNKNOWN");
    FILE_OPEN(unit, "f.txt", "SU");
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(unit, 9);
    // Once marked, the unit can be closed through FILE_CLOSE like one that was opened through the
    // table.
    FILE_CLOSE(8);
    EXPECT_FALSE(unit_is_connected(8));
}

TEST_F(FileUnits, NoUnitLeftFailsWithoutADebugLine) {
    command_state().DEBUG_SWITCH = KV_TRUE;
    command_state().MESSAGE_UNIT = 0;  // standard error, captured
    // Fills the units from 8 up to MAX_UNIT and checks that they are given out in rising order
    // without gaps. The debug lines of these opens come before the capture begins, so they are not
    // part of the text compared below.
    for (int u = 8; u <= MAX_UNIT; ++u) {
        int x = 0;
        FILE_OPEN(x, "", "SS");
        ASSERT_EQ(x, u);
    }
    unit_capture_begin(0);
    int unit = 0;
    FILE_OPEN(unit, "g.txt", "SU");
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(unit_capture_end(0), "");
    EXPECT_FALSE(fs::exists("g.txt"));
}

TEST_F(FileUnits, PrefixesExpandToTheirFolders) {
    fs::create_directory("pre");
    fs::create_directory("db");
    // The three characters of the prefix are replaced by the folder's text: "KV-menu01" loses
    // "KV-" and becomes the prefix folder followed by "menu01". Trailing blanks are dropped.
    folder_settings().PREFIX_FOLDER = dir + "/pre/";
    folder_settings().DATABASE_FOLDER = dir + "/db/";
    EXPECT_EQ(FILE_TEST("KV-menu01"), dir + "/pre/menu01");
    EXPECT_EQ(FILE_TEST("kv-menu01   "), dir + "/pre/menu01");
    EXPECT_EQ(FILE_TEST("DB-steel.inxx"), dir + "/db/steel.inxx");
    EXPECT_EQ(FILE_TEST("db-steel"), dir + "/db/steel");
    // FILE_TEST expands a prefix when both letters have the same case, the hyphen follows and the
    // name starts with it. Other forms come back unchanged and are treated as plain file names.
    for (const char* kept : {"Kv-x", "kV-x", "Db-x", "KVx", " KV-x", "KV"}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(FILE_TEST(kept), kept);
    }

    int unit = 0;
    FILE_OPEN(unit, "KV-p.txt", "SU");
    ASSERT_EQ(error(), 0);
    EXPECT_TRUE(fs::exists("pre/p.txt"));
    EXPECT_EQ(OSUNAM(unit), dir + "/pre/p.txt");
    EXPECT_TRUE(OSFINQ("KV-p.txt"));
    EXPECT_TRUE(OSFINQ("kv-p.txt"));
    EXPECT_FALSE(OSFINQ("Kv-p.txt"));
    EXPECT_FALSE(OSFINQ("KV-"));  // the folder itself is not a file
    unit_write_line(unit, "12345");
    FILE_CLOSE(unit);
    // Five digits and the line end make 6 bytes. The unit is closed first so that buffered text is
    // counted.
    EXPECT_EQ(FILE_SIZE("KV-p.txt"), 6);
    EXPECT_EQ(FILE_SIZE("DB-none"), -1);

    int mixed = 0;
    FILE_OPEN(mixed, "Kv-q.txt", "SU");  // no expansion: a file of that name here
    EXPECT_TRUE(fs::exists("Kv-q.txt"));

    // With a blank folder the prefix is still cut off, so "KV-r.txt" becomes r.txt in the current
    // folder.
    folder_settings().PREFIX_FOLDER.blank();
    int bare = 0;
    FILE_OPEN(bare, "KV-r.txt", "SU");
    EXPECT_TRUE(fs::exists("r.txt"));
    EXPECT_EQ(file_access().UNIT_FILE_NAME[bare], dir + "/r.txt");
}

// FILE_SIZE also accepts "Kv-" and "dB-", which FILE_TEST and OSFINQ take as plain names. The same
// mixed-case name can therefore have a size here while OSFINQ finds no file.
TEST_F(FileUnits, FileSizeKnowsThePrefixesInAnyCase) {
    fs::create_directory("pre");
    fs::create_directory("db");
    folder_settings().PREFIX_FOLDER = dir + "/pre/";
    folder_settings().DATABASE_FOLDER = dir + "/db/";
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the sizes are asked for.
    std::ofstream("pre/x") << "12345\n";
    std::ofstream("pre/empty");
    std::ofstream("db/d.inxx") << "ab";
    struct Case { const char* name; std::int64_t size; };
    // An empty file gives 0 and a missing one -1, so the two must not be treated alike. "x" gives
    // -1 because without a prefix it is looked for in the current folder, not in pre.
    const Case cases[] = {{"KV-x", 6},     {"kv-x", 6},       {"Kv-x", 6},  {"kV-x  ", 6},
                          {"KV-empty", 0}, {"Kv-missing", -1}, {"dB-d.inxx", 2}, {"x", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FILE_SIZE(c.name), c.size);
    }
}

TEST_F(FileUnits, ScratchFilesAreRecordedAsSuchAndVanish) {
    // The number of entries is compared before and after, so a scratch file left behind under
    // whatever name would be noticed.
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    int unit = 0;
    FILE_OPEN(unit, "named-anyway.txt", "SS");
    ASSERT_EQ(error(), 0);
    EXPECT_EQ(file_access().UNIT_FILE_NAME[unit], "SCRATCH FILE");
    EXPECT_EQ(OSUNAM(unit), "SCRATCH FILE");
    EXPECT_FALSE(fs::exists("named-anyway.txt"));
    unit_write_line(unit, "tmp");
    FILE_CLOSE(unit);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before);
}

TEST_F(FileUnits, DirectCodesUseTheRecordLengthInBytes) {
    int unit = 0;
    FILE_OPEN(unit, "h.dbsx", "DU", 72);
    ASSERT_EQ(error(), 0);
    BinaryRecord rec(72);
    rec.put_int32(0, 3);
    rec.put_int32(4, 2);
    // Record numbers start at 1 while the offsets inside a record are bytes from 0. Writing only
    // record 2 still makes the file 2 * 72 = 144 bytes long, because the place of record 1 is
    // kept.
    ASSERT_EQ(rec.write(unit, 2), 0);
    FILE_CLOSE(unit);
    EXPECT_EQ(FILE_SIZE("h.dbsx"), 144);

    // The variable still holds its number from the first open, so this asks for that unit
    // explicitly; it works because the unit was closed. The R lets record 2 be read but makes the
    // write below fail.
    FILE_OPEN(unit, "h.dbsx", "DOR", 72);
    ASSERT_EQ(error(), 0);
    BinaryRecord back(72);
    ASSERT_EQ(back.read(unit, 2), 0);
    EXPECT_EQ(back.get_int32(4), 2);
    EXPECT_NE(back.write(unit, 1), 0);
    FILE_CLOSE(unit);

    int u2 = 0;
    FILE_OPEN(u2, "i.dbsx", "DU", 0);  // no record length
    EXPECT_EQ(error(), 5);
    FILE_OPEN(u2, "", "DS", 10);
    ASSERT_EQ(error(), 0);
    EXPECT_EQ(unit_record_length(u2), 10);
    EXPECT_EQ(OSUNAM(u2), "SCRATCH FILE");
    FILE_CLOSE(u2);

    int u3 = 0;
    FILE_OPEN(u3, "j.txt", "SU", 72);  // the length is for D codes only
    ASSERT_EQ(error(), 0);
    EXPECT_FALSE(unit_is_direct(u3));
}

TEST_F(FileUnits, FixedFileNamesAndExtensionsByCell) {
    const FILE_NAME_TABLES& t = file_name_tables();
    EXPECT_EQ(t.FILE_NAME(1), "kvsysmes.txt");
    EXPECT_EQ(t.FILE_NAME(3), "kvsignon.txt");
    EXPECT_EQ(t.FILE_NAME(9), "kalvor.hlp");
    EXPECT_EQ(t.FILE_NAME(16), "kvconfig.txt");
    EXPECT_EQ(t.FILE_NAME(21), "kvload.err");
    EXPECT_EQ(t.FILE_EXTENSION(1), ".inx");
    EXPECT_TRUE(t.FILE_EXTENSION(16).is_blank());
    EXPECT_EQ(t.FILE_EXTENSION(28), ".inxx");
    EXPECT_EQ(t.FILE_EXTENSION(29), ".dbsx");
    EXPECT_EQ(t.FILE_EXTENSION(32), ".alsx");
    // str() returns the cell with its padding, whereas the == comparisons above ignore trailing
    // blanks. Code that builds a file name from a cell has to trim it first.
    EXPECT_EQ(t.FILE_EXTENSION(31).str(), ".trf           ");
}

TEST_F(FileUnits, WorkingDirectoryAndFreeUnitName) {
    EXPECT_EQ(KALVOR_WORKING_DIRECTORY(), dir);
    EXPECT_EQ(OSUNAM(150), "Unit is not connected to a file");
    EXPECT_EQ(OSUNAM(-3), "Unit is not connected to a file");
}

TEST_F(FileUnits, DataLostAtTheCloseIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    int unit = 0;
    // /dev/full is a Linux device that can be opened but answers writes with "no space left".
    FILE_OPEN(unit, "/dev/full", "SO");
    ASSERT_EQ(error(), 0);
    // The line goes into a buffer, so the write reports success. The loss shows up when the close
    // tries to write the buffer out.
    EXPECT_EQ(unit_write_line(unit, "buffered"), 0);
    unit_capture_begin(ERROR_OUTPUT);
    FILE_CLOSE(unit);
    EXPECT_EQ(unit_capture_end(ERROR_OUTPUT), " Could not write all data to file: /dev/full\n");
    // The loss is told by the message alone: the error code stays 0 and the unit is freed, so a
    // caller that looks only at the code does not learn of it.
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(file_access().UNIT_STATE[unit], UNIT_FREE);
}

TEST_F(FileUnits, AReplacementFileTakesItsNameOnlyWhenKept) {
    kv::test::write_file(dir + "/data.mpi", "old\n");
    // Discarding has to come first: it leaves "old" in place for the second pass, which then
    // replaces it with "new".
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        int unit = 0;
        FILE_OPEN_REPLACEMENT(unit, "data.mpi");
        ASSERT_EQ(error(), 0);
        EXPECT_EQ(OSUNAM(unit), dir + "/data.mpi");  // the run log and file heads name the file being made
        EXPECT_TRUE(fs::exists(dir + "/data.mpi.kvnew"));
        unit_write_line(unit, "new");
        // Until it is kept, the old file stands as it was.
        EXPECT_EQ(kv::test::read_file(dir + "/data.mpi"), "old\n");
        EXPECT_TRUE(FILE_CLOSE_REPLACEMENT(unit, keep));
        EXPECT_FALSE(fs::exists(dir + "/data.mpi.kvnew"));
        EXPECT_EQ(kv::test::read_file(dir + "/data.mpi"), keep ? "new\n" : "old\n");
        EXPECT_EQ(file_access().UNIT_STATE[static_cast<std::size_t>(unit)], UNIT_FREE);
        // Unit numbers are given out again, so the replacement name must not stay with the unit
        // after either kind of close.
        EXPECT_TRUE(file_access().REPLACEMENT_FILE[static_cast<std::size_t>(unit)].is_blank());
    }
    // A name in a folder that does not exist cannot be opened.
    int unit = 0;
    FILE_OPEN_REPLACEMENT(unit, "no/such/folder/data.mpi");
    EXPECT_EQ(error(), FILE_OPEN_FAILED);
    EXPECT_EQ(unit, 0);
}

namespace {

// A file that a unit reads, or holds for direct access as a database's
// files are held, is not opened to be written by another, under any of its
// names: the open fails and the file keeps its bytes. Read again it may be;
// once its reader closes it, it is written as before.
TEST_F(FileUnits, AFileAnotherUnitReadsIsNotOpenedToBeWritten) {
    write_file("data.mpi", "the system data file\n");
    fs::create_symlink("data.mpi", "link.mpi");
    // A symbolic link can be followed to the file's path, but a hard link is an equal second name.
    // It is recognised only by comparing the files themselves, not their paths.
    fs::create_hard_link("data.mpi", "hard.mpi");
    int reader = 0;
    FILE_OPEN(reader, "data.mpi", "SOR");
    ASSERT_EQ(error(), 0);
    // The answer is the number of the unit that holds the file, or 0 for none. 0 is free for that
    // meaning because it is a reserved unit.
    EXPECT_EQ(held_for_reading_unit("data.mpi"), reader);
    EXPECT_EQ(held_for_reading_unit("missing.mpi"), 0);
    for (const std::string& name : {std::string("data.mpi"), std::string("./data.mpi"), dir + "/data.mpi",
                                     std::string("link.mpi"), std::string("hard.mpi")})
        for (const char* code : {"SU", "SO", "SN", "DU", "DO"}) {
            SCOPED_TRACE(name + " " + code);
            int unit = 0;
            // Length 16 is given so that the D codes do not fail merely for want of a record
            // length.
            FILE_OPEN(unit, name, code, 16);
            EXPECT_EQ(error(), FILE_OPEN_FAILED);
            EXPECT_EQ(unit, 0);
            EXPECT_EQ(held_for_reading_unit(name), reader);
        }
    int replacement = 0;
    // The replacement is refused at the open although its text would first go to another file,
    // since keeping it would put a new file in the place of the one being read.
    FILE_OPEN_REPLACEMENT(replacement, "link.mpi");
    EXPECT_EQ(error(), FILE_OPEN_FAILED);
    EXPECT_EQ(read_file("data.mpi"), "the system data file\n");
    int second = 0;
    FILE_OPEN(second, "hard.mpi", "SOR");
    EXPECT_EQ(error(), 0);
    FILE_CLOSE(second);
    FILE_CLOSE(reader);
    int writer = 0;
    FILE_OPEN(writer, "data.mpi", "SU");
    ASSERT_EQ(error(), 0);
    FILE_CLOSE(writer);
    // A database's file held for direct access, written through its own unit only.
    write_file("base.inxx", std::string(64, 'x'));
    int index = 0;
    // "DO" without R lets this unit write the file itself, yet the file still counts as held
    // against other units.
    FILE_OPEN(index, "base.inxx", "DO", 16);
    ASSERT_EQ(error(), 0);
    int listing = 0;
    FILE_OPEN(listing, "base.inxx", "SU");
    EXPECT_EQ(error(), FILE_OPEN_FAILED);
    EXPECT_EQ(fs::file_size("base.inxx"), 64u);
    FILE_CLOSE(index);
    // Two units writing one file, as before: not refused.
    int one = 0, two = 0;
    FILE_OPEN(one, "out.txt", "SU");
    FILE_OPEN(two, "out.txt", "SU");
    EXPECT_EQ(error(), 0);
}

// The check every writer makes first: a file any unit has open (read,
// written, held for direct access) or one of the writer's files in use is
// refused under every name of it, naming the file as typed; nothing is
// opened or changed. Any other file, and a device, may be written.
TEST_F(FileUnits, AWriterRefusesEveryNameOfAFileInUse) {
    fs::create_directory("sub");
    write_file("read.txt", "read\n");
    write_file("written.txt", "written\n");
    write_file("base.inxx", std::string(64, 'x'));
    write_file("input.una", "the module's input\n");
    write_file("free.txt", "anyone's\n");
    int reader = 0, writer = 0, index = 0;
    FILE_OPEN(reader, "read.txt", "SOR");
    FILE_OPEN(writer, "written.txt", "SU");
    FILE_OPEN(index, "base.inxx", "DO", 16);
    ASSERT_EQ(error(), 0);
    // An entry with a blank name stands for no file and must not match. The input file is open on
    // no unit, so this list is the only reason it is refused.
    const std::vector<FileInUse> in_use = {{"input.una", "THE INPUT FILE"}, {" ", "NOTHING"}};
    const struct {
        const char* file;
        const char* why;
    } held[] = {{"read.txt", "OPEN IN THIS RUN"},
                {"written.txt", "OPEN IN THIS RUN"},
                {"base.inxx", "OPEN IN THIS RUN"},
                {"input.una", "THE INPUT FILE"}};
    for (const auto& h : held) {
        const std::string file = h.file;
        fs::create_symlink(file, "link_" + file);
        fs::create_hard_link(file, "hard_" + file);
        const std::string before = read_file(file);
        // The first five spellings differ only in their path, the last two are links. All of them
        // must lead to the same file, while the message repeats the spelling that was passed.
        for (const std::string& name : {file, "./" + file, dir + "/" + file, "sub/../" + file, "../" +
                                        fs::path(dir).filename().string() + "/" + file, "link_" + file, "hard_" + file}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(write_refusal(name, in_use), " ERROR: THE FILE " + name + " IS " + h.why + " - NOTHING WRITTEN");
        }
        EXPECT_EQ(read_file(file), before);
    }
    EXPECT_EQ(write_refusal("free.txt", in_use), "");
    EXPECT_EQ(write_refusal("missing.txt", in_use), "");
    // Without the list the same file may be written, which shows that its refusal above came from
    // the list and not from a unit.
    EXPECT_EQ(write_refusal("input.una"), "");
    EXPECT_EQ(error(), 0);
    // A device is no file to lose: any number of units may write it.
    int null1 = 0;
    FILE_OPEN(null1, "/dev/null", "SU");
    ASSERT_EQ(error(), 0);
    EXPECT_EQ(write_refusal("/dev/null"), "");
    FILE_CLOSE(null1);
    // Once the units are closed the files are free again (the input apart).
    FILE_CLOSE(reader);
    FILE_CLOSE(writer);
    FILE_CLOSE(index);
    for (const char* file : {"read.txt", "written.txt", "base.inxx"}) EXPECT_EQ(write_refusal(file, in_use), "") << file;
}

TEST(FileNames, SimpleNamesOfPaths) {
    // The simple name is what follows the last separator, which may be a slash, a backslash or a
    // closing bracket. A path that ends in a slash gives an empty name, and a blank path gives
    // UNKNOWN.
    const struct {
        const char* path;
        const char* simple;
    } cases[] = {
        {"C:\\data\\run1.mpi", "run1.mpi"}, {"disk:[dir]file.dat", "file.dat"}, {"/tmp/dir/", ""},
        {"   ", "UNKNOWN"},                 {"plain.mpi", "plain.mpi"},        {"a/b/c.mpr", "c.mpr"},
    };
    for (const auto& c : cases) EXPECT_EQ(SIMFIL(c.path).trimmed(), c.simple) << c.path;
}

TEST_F(FileUnits, TheShownNameOfAFileKeepsTheLettersTyped) {
    write_file("Run1.MPI", "x\n");
    // A name without a folder: the folder from the system, the name as typed.
    EXPECT_EQ(OSFNAM("Run1.MPI").trimmed(), dir + "/Run1.MPI");
    // A name with a folder that is the full name is kept as typed; another form gives the full name.
    EXPECT_EQ(OSFNAM(dir + "/Run1.MPI").trimmed(), dir + "/Run1.MPI");
    EXPECT_EQ(OSFNAM("./Run1.MPI").trimmed(), dir + "/Run1.MPI");
    // For a missing file the result is a sentence and not a name, so it is fit for display but not
    // for opening.
    EXPECT_EQ(OSFNAM("none.mpi ").trimmed(), "none.mpi does not exist");
}

}  // namespace
