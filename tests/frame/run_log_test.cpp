/*
 * Trace events are sent through KV_TRACE and compared with the lines that reach the log unit and
 * with the history kept in mod_trace(). The fixture gives each test a fresh trace state, a fixed
 * clock and a capture on unit 60, so the expected text can be written out in full. Reading the log
 * through logged() ends that capture, so a test that logs in several rounds begins a new one each
 * time. The later tests fill the history from the head of a text file and write it out to another
 * captured unit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "platform/clock.h"

using namespace kv;
using kv::test::lines_of;
namespace fs = std::filesystem;

namespace {

constexpr int LOG = 60;  // a unit whose output the tests capture
// The same moment as the fixed clock in SetUp, 2024-03-07 09:05:03, written as 14 digits without
// separators; change both together.
const std::string STAMP = "20240307090503";
// Stamped log lines start with a semicolon, the stamp and one blank. The history lines use STAMP
// without the semicolon.
const std::string P = ";" + STAMP + " ";
// Stands where a file name would be. LOG is captured and never opened on a file, and no test opens
// unit 61, so events about their files show this text.
const std::string NOT_CONNECTED = "Unit is not connected to a file";

class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        reset_file_access_for_tests();
        mod_trace() = MOD_TRACE{};
        mod_trace().LOG_UNIT = LOG;
        command_state().CALC_MODULE_NUMBER = 1;
        command_state().ERROR_CODE = 0;
        // Static, so the address handed over stays valid after SetUp returns, while the test body
        // runs and until TearDown passes null.
        static const LocalDateTime when{2024, 3, 7, 9, 5, 3};
        fix_local_time_for_tests(&when);
        STARTUP_DATA& s = startup_data();
        s.WINDOW_TITLE = "KALVOR Console - Version 7.2";
        s.PLATFORM_TEXT = "Linux";
        s.PROGRAM_FILE_NAME = "kalvor_cmd";
        folder_settings().PREFIX_FOLDER = "/opt/kv/";
        folder_settings().DATABASE_FOLDER = "/opt/Databases/";
        unit_capture_begin(LOG);
    }
    void TearDown() override {
        // Closes the capture of a test that never called logged(); the text is dropped.
        unit_capture_end(LOG);
        fix_local_time_for_tests(nullptr);
        reset_file_access_for_tests();
        mod_trace() = MOD_TRACE{};
    }
    // Ends the capture as well as returning its lines, so a second call without a new
    // unit_capture_begin does not see later events.
    std::vector<std::string> logged() { return lines_of(unit_capture_end(LOG)); }

    /// A text file in a fresh temporary folder, opened read-only.
    int open_fixture(const std::string& text) {
        // The process number keeps test processes that run side by side apart. Calls within one
        // test share the folder, and each overwrites history.txt.
        dir_ = fs::temp_directory_path() / ("kv_run_log_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path p = dir_ / "history.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the text is on disk before FILE_OPEN.
        std::ofstream(p) << text;
        int unit = 0;
        FILE_OPEN(unit, p.string(), "SOR");
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void. The caller closes the unit.
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        return unit;
    }
    fs::path dir_;
};

TEST_F(RunLog, EachLineIsInTheFileWhileTheLogIsOpen) {
    // A run that ends by a signal never closes its log: what it wrote so far
    // must already be in the file.
    const fs::path p = fs::temp_directory_path() / ("kv_run_log_flush_" + std::to_string(::getpid()) + ".log");
    int unit = 0;
    FILE_OPEN(unit, p.string(), "SU");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    mod_trace().LOG_UNIT = unit;
    write_log_line("; first   ");
    KV_TRACE(TRACE_OS_COMMAND, 0, "ls");
    // Read before FILE_CLOSE on purpose: text still held in a buffer of the process would be
    // missing here. The blanks after "first" are dropped on the way.
    EXPECT_EQ(kv::test::read_file(p), "; first\n" + P + "Operating system command: ls\n");
    FILE_CLOSE(unit);
    mod_trace().LOG_UNIT = LOG;
    fs::remove(p);
}

TEST_F(RunLog, HeadIsAVersionBoxAndStartsTheHistory) {
    KV_TRACE(TRACE_LOG_HEAD, LOG, " ");
    KV_TRACE(TRACE_USER_LINES, 0, " ");
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(lines.size(), 13u);
    // The frame is as wide as the line it encloses: "KALVOR VERSION 7.2" has 18 characters, and "#
    // " and " #" add 4, which gives 22.
    EXPECT_EQ(lines[0], "; " + std::string(22, '#'));
    EXPECT_EQ(lines[1], "; # KALVOR VERSION 7.2 #");
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], ";");
    EXPECT_EQ(lines[4], "; KALVOR Console - Version 7.2");
    EXPECT_EQ(lines[5], "; Platform : Linux (kalvor_cmd)");
    EXPECT_EQ(lines[7], "; Run started : 2024-03-07 09:05:03");
    EXPECT_EQ(lines[8], "; Log file : " + NOT_CONNECTED);
    // The user depends on the machine that runs the test, so just the start and the end of this
    // line are compared.
    EXPECT_EQ(lines[9].rfind("; User : ", 0), 0u);
    EXPECT_EQ(lines[9].substr(lines[9].size() - 3), " ()");
    EXPECT_EQ(lines[10], "; KALVOR prefix : /opt/kv/");
    EXPECT_EQ(lines[11], "; Databases folder : /opt/Databases/");
    EXPECT_EQ(lines[12], ";");

    const MOD_TRACE& t = mod_trace();
    EXPECT_EQ(t.TRACE_HISTORY.COUNT, 2);
    EXPECT_EQ(t.TRACE_HISTORY.LINES(1).trimmed_str(), STAMP + " KALVOR 7.2 2021-01-27, LOG " + NOT_CONNECTED);
    // 15 characters are the 14 digits of the stamp and the blank after them; the user text that
    // follows varies.
    EXPECT_EQ(t.TRACE_HISTORY.LINES(2).trimmed_str().substr(0, 15), STAMP + " ");
    EXPECT_NE(t.TRACE_HISTORY.LINES(2).trimmed_str().find(" on Linux using kalvor_cmd"), std::string::npos);
    // The two head lines are also saved apart from the history, since reset_trace_history starts a
    // new history from them.
    EXPECT_TRUE(t.SAVED_HEAD_LINES(1) == t.TRACE_HISTORY.LINES(1));
    EXPECT_TRUE(t.SAVED_HEAD_LINES(2) == t.TRACE_HISTORY.LINES(2));
    EXPECT_EQ(file_name_tables().LOG_FILE_NAME.trimmed_str(), NOT_CONNECTED);
}

TEST_F(RunLog, EventLinesBeginWithTheirTimeStamp) {
    struct Case {
        int event;
        std::string text;
        std::vector<std::string> want;
    };
    const std::string long_text(100, 'x');
    // Among the cases: trailing blanks of a text are cut, a command of 100 characters is logged
    // with its first 80, a normal end writes five lines of which the last alone is stamped, and
    // the unknown event 99 writes nothing.
    const std::vector<Case> cases = {
        {TRACE_OS_COMMAND, "dir *.gph   ", {P + "Operating system command: dir *.gph"}},
        {TRACE_OS_COMMAND, long_text, {P + "Operating system command: " + std::string(80, 'x')}},
        {TRACE_MACRO_START, " ", {P + "Macro executing: " + NOT_CONNECTED}},
        {TRACE_MACRO_END, " ", {P + "Macro finishing: " + NOT_CONNECTED}},
        {TRACE_OPTION, "PAGE=40", {P + "Option command: PAGE=40"}},
        {TRACE_END_OF_FILE, " ", {P + "KALVOR terminates at end of file"}},
        {TRACE_EDITING, "notes.txt", {P + "Editing a file: notes.txt"}},
        {TRACE_PLOT, "Fe", {P + "Plot at: Fe"}},
        {TRACE_ASSESSMENT, " ", {P + "MACRO EXECUTE/TERMINATE LOG SUPPRESSED FOR ASSESSMENT MODULE"}},
        {TRACE_NORMAL_END,
         " ",
         {";", "; Reset the default mode of macro execution", "[macro=fail_on_error", ";",
          P + "KALVOR terminates normally"}},
        {99, "anything", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // logged() ended the capture of the round before, so each round needs its own.
        unit_capture_begin(LOG);
        KV_TRACE(c.event, 61, c.text);
        EXPECT_EQ(logged(), c.want);
    }
}

TEST_F(RunLog, ModuleEventsWriteTheModuleAndKeepTheHistory) {
    mod_trace().SAVED_HEAD_LINES(1) = "head one";
    mod_trace().SAVED_HEAD_LINES(2) = "head two";
    // Must follow the two assignments, as the reset takes the saved head lines as they are now.
    reset_trace_history();
    command_state().CALC_MODULE_NUMBER = 3;

    KV_TRACE(TRACE_READS_MPI, 61, " ");
    KV_TRACE(TRACE_CREATES_TNR, 61, " ");
    KV_TRACE(TRACE_CREATES_MPI, 61, " ");
    KV_TRACE(TRACE_CREATES_GPH, 61, " ");
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(lines.size(), 4u);
    // The log sets the module number right-aligned in two columns, "Module  3"; the history below
    // has "Module 3" with blanks after it, directly behind the stamp.
    EXPECT_EQ(lines[0], P + "Module  3 reads MPI file: " + NOT_CONNECTED);
    EXPECT_EQ(lines[1], P + "Module  3 creates TNR file: " + NOT_CONNECTED);
    EXPECT_EQ(lines[2], P + "Module  3 creates MPI file: " + NOT_CONNECTED);
    EXPECT_EQ(lines[3], P + "Module  3 creates GPH file: " + NOT_CONNECTED);

    // The system data file restarted the history at the head lines.
    const TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    ASSERT_EQ(h.COUNT, 4);
    EXPECT_EQ(h.LINES(1).trimmed_str(), "head one");
    EXPECT_EQ(h.LINES(2).trimmed_str(), "head two");
    EXPECT_EQ(h.LINES(3).trimmed_str(), STAMP + "Module 3     creates MPI file: " + NOT_CONNECTED);
    EXPECT_EQ(h.LINES(4).trimmed_str(), STAMP + "Module 3     creates GPH file: " + NOT_CONNECTED);
}

TEST_F(RunLog, AssessmentModuleLogsNoMacroEvents) {
    command_state().CALC_MODULE_NUMBER = ASSESSMENT_MODULE_NUMBER;
    KV_TRACE(TRACE_MACRO_START, 0, " ");
    KV_TRACE(TRACE_MACRO_END, 0, " ");
    EXPECT_TRUE(logged().empty());
}

TEST_F(RunLog, NothingIsWrittenWhileNoLogIsOpen) {
    mod_trace().LOG_UNIT = 0;
    // With LOG_UNIT 0 an event could still end up on unit 0 itself, so that unit is captured to
    // show that it stays empty.
    unit_capture_begin(0);
    KV_TRACE(TRACE_OS_COMMAND, 0, "ls");
    KV_TRACE(TRACE_NORMAL_END, 0, " ");
    EXPECT_EQ(unit_capture_end(0), "");
}

TEST_F(RunLog, HistoryModuleLinesStopAtTwentyLines) {
    reset_trace_history();
    // 30 events are more than the history can take, so the count must stop at MAX_LINES and the
    // surplus lines are dropped.
    for (int i = 0; i < 30; ++i) KV_TRACE(TRACE_CREATES_GPH, 0, " ");
    EXPECT_EQ(mod_trace().TRACE_HISTORY.COUNT, TRACE_HISTORY_LINES::MAX_LINES);
}

TEST_F(RunLog, HistoryIsReadBackFromAFileHead) {
    MOD_TRACE& t = mod_trace();
    t.SAVED_HEAD_LINES(1) = "this run";
    t.SAVED_HEAD_LINES(2) = "this user";
    {
        SCOPED_TRACE("other run's lines, then this run's head");
        const int unit = open_fixture("> first\nnot history\n>second\n> third\nbeyond the count\n> beyond\n");
        // Five records are looked at, so "> beyond", the sixth, is not reached. Of the five, those
        // starting with "> " are kept: ">second" lacks the blank. Two kept lines and the two head
        // lines make 4.
        GET_TRACE_HISTORY(unit, 5);
        ASSERT_EQ(t.TRACE_HISTORY.COUNT, 4);
        EXPECT_EQ(t.TRACE_HISTORY.LINES(1).trimmed_str(), "> first");
        EXPECT_EQ(t.TRACE_HISTORY.LINES(2).trimmed_str(), "> third");
        EXPECT_EQ(t.TRACE_HISTORY.LINES(3).trimmed_str(), "this run");
        EXPECT_EQ(t.TRACE_HISTORY.LINES(4).trimmed_str(), "this user");
        // Rewound: the file reads again from its first record.
        std::string record;
        ASSERT_EQ(unit_read_line(unit, record), 0);
        EXPECT_EQ(record, "> first");
        FILE_CLOSE(unit);
    }
    {
        SCOPED_TRACE("a file of this run: its lines alone; a short file ends the read");
        // The saved head now equals a line of the file, which marks the file as one of this run:
        // the head lines are not added again and the count stays at 2, not 4.
        t.SAVED_HEAD_LINES(1) = "> this run";
        const int unit = open_fixture("> older\n> this run\n");
        GET_TRACE_HISTORY(unit, 10);
        ASSERT_EQ(t.TRACE_HISTORY.COUNT, 2);
        EXPECT_EQ(t.TRACE_HISTORY.LINES(2).trimmed_str(), "> this run");
        FILE_CLOSE(unit);
    }
    {
        SCOPED_TRACE("too many lines: the head lines still fit");
        t.SAVED_HEAD_LINES(1) = "this run";
        std::string text;
        for (int i = 1; i <= 25; ++i) text += "> line " + std::to_string(i) + "\n";
        const int unit = open_fixture(text);
        GET_TRACE_HISTORY(unit, 25);
        // 18 of the 25 lines are kept, which leaves places 19 and 20 for the two head lines.
        ASSERT_EQ(t.TRACE_HISTORY.COUNT, 20);
        EXPECT_EQ(t.TRACE_HISTORY.LINES(18).trimmed_str(), "> line 18");
        EXPECT_EQ(t.TRACE_HISTORY.LINES(19).trimmed_str(), "this run");
        FILE_CLOSE(unit);
    }
    fs::remove_all(dir_);
}

TEST_F(RunLog, HistoryIsWrittenLineByLine) {
    unit_capture_begin(70);
    // The history is still empty after SetUp, so nothing is written, not even a blank line.
    WRITE_TRACE_HISTORY(70);
    EXPECT_EQ(unit_capture_end(70), "");
    mod_trace().SAVED_HEAD_LINES(1) = "one";
    mod_trace().SAVED_HEAD_LINES(2) = "two";
    reset_trace_history();
    unit_capture_begin(70);
    WRITE_TRACE_HISTORY(70);
    EXPECT_EQ(unit_capture_end(70), "one\ntwo\n");
}

}  // namespace
