/*
 * Runs the start-up of the program in an empty folder under a fixed clock and checks what it
 * leaves behind: the result code, the screen text, the global state and the files. Most tests
 * first write presets or input files, then call start(), which captures the screen around
 * INITIALISE_KALVOR_2 and closes the run log, and then compare. The state lives in shared objects
 * such as command_state(), startup_data() and mod_trace(), so the fixture clears it around each
 * test, and presets must be in place before start() is called. The macro name check stands apart
 * and needs no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "shell/startup.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
namespace fs = std::filesystem;

namespace {

// The table fixes the rule: the ending is compared in lower case, trailing blanks do not count,
// and the last ending decides. So "a.mac.mac" passes because "a.mac" stands before the final
// ".mac", while "run.mac.bak" fails, and ".mac" fails for want of anything in front.
TEST(StartupMacroName, OnlyANameEndingInLowerCaseMacWithSomethingBefore) {
    struct Case {
        const char* text;
        bool macro;
    };
    const Case cases[] = {
        {"run.mac", true},      {"x.mac", true},       {"KV-demo.mac   ", true}, {"a.mac.mac", true},
        {"RUN.MAC", false},     {".mac", false},       {"run.mac.bak", false},   {"run.macro", false},
        {"", false},            {"mac", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_startup_macro_name(c.text), c.macro);
    }
}

/// Runs the start-up in a fresh current folder with a preset prefix folder.
class Startup : public kv::test::InFreshFolder {
protected:
    fs::path prefix;

    Startup() : InFreshFolder("kv_startup_") {}

    void SetUp() override {
        InFreshFolder::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this test
        // the code below would go on with a folder that may not exist.
        if (HasFatalFailure()) return;
        prefix = dir / "prefix";
        fs::create_directories(prefix);
        reset_file_access_for_tests();
        // start() looks at LOG_UNIT to decide whether a log has to be closed, so no unit number of
        // an earlier test may be left here.
        mod_trace() = MOD_TRACE{};
        command_state().ERROR_CODE = 0;
        // Static, because only the address is handed over and the object must outlive SetUp. The
        // time 2024-03-07 09:05:03 gives the stamp 20240307090503 that tests look for in log names
        // and log lines.
        static const LocalDateTime when{2024, 3, 7, 9, 5, 3};
        fix_local_time_for_tests(&when);
        STARTUP_DATA& s = startup_data();
        s = STARTUP_DATA{};
        // string() gives the folder without a final separator; the "/" is added so that a file
        // name can follow directly.
        s.PRESET_PREFIX_FOLDER = prefix.string() + "/";
        s.PRESET_DATABASE_FOLDER = (dir / "db").string() + "/";
    }
    void TearDown() override {
        // The presets and the fixed time would otherwise reach later tests in the same process.
        // The base class comes last, the reverse of SetUp.
        reset_file_access_for_tests();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        fix_local_time_for_tests(nullptr);
        InFreshFolder::TearDown();
    }

    /// The start-up with the screen captured; gives what it showed.
    std::string start(std::int32_t code, std::int32_t* result = nullptr) {
        unit_capture_begin(SCREEN);
        const std::int32_t r = INITIALISE_KALVOR_2(code);
        if (result) *result = r;
        const std::string shown = unit_capture_end(SCREEN);
        // The log is closed before a test reads it or starts up again. LOG_UNIT is 0 when no log
        // could be opened, as when the counter is at its limit, and then there is nothing to
        // close.
        if (mod_trace().LOG_UNIT > 0) FILE_CLOSE(mod_trace().LOG_UNIT);
        return shown;
    }
};

// INITIALISE_KALVOR is the stricter entry: it turns away the two front end codes that
// INITIALISE_KALVOR_2 accepts in the next test. A refusal comes back as a result, with one message
// on the screen and the same text in the error store, and the caller keeps running.
TEST_F(Startup, OutsideCallersWithAFrontEndOrNegativeCodeAreRefusedAndGoOn) {
    for (const std::int32_t code : {-1, -1000, FRONT_END_CALLER_CODE, QUIET_FRONT_END_CALLER_CODE}) {
        SCOPED_TRACE(code);
        // Empties the error store, so that the count of 1 expected below belongs to this code and
        // not to an earlier pass of the loop.
        INIT_ERROR();
        command_state().INITIALISED_FLAG = KV_FALSE;
        // A value that start-up does not set itself (it sets 1 or 14 in these tests), so any
        // change would show.
        command_state().MODULE_NUMBER = 7;
        unit_capture_begin(SCREEN);
        EXPECT_EQ(INITIALISE_KALVOR(code), STARTUP_REFUSED);
        EXPECT_EQ(unit_capture_end(SCREEN), "Attempt to initialise KALVOR with invalid code\n");
        const ERROR_STORE& e = error_store();
        ASSERT_EQ(e.ENTRY_COUNT, 1);
        EXPECT_EQ(e.ENTRY_CODE(1), INVALID_CALLER_CODE_ERROR);
        EXPECT_EQ(e.ENTRY_TEXT(1).trimmed_str(), "Attempt to initialise KALVOR with invalid code");
        // Nothing was initialised: no flag, no module change, no run log.
        EXPECT_FALSE(is_true(command_state().INITIALISED_FLAG));
        EXPECT_EQ(command_state().MODULE_NUMBER, 7);
        EXPECT_FALSE(fs::exists(dir / "kv1.log"));
    }
    // Any other code runs the common start-up as a library caller.
    unit_capture_begin(SCREEN);
    EXPECT_EQ(INITIALISE_KALVOR(4), STARTUP_COMPLETED);
    unit_capture_end(SCREEN);
    // This call bypasses start(), so the log has to be closed here.
    if (mod_trace().LOG_UNIT > 0) FILE_CLOSE(mod_trace().LOG_UNIT);
    EXPECT_TRUE(is_true(command_state().INITIALISED_FLAG));
    EXPECT_EQ(command_state().MODULE_NUMBER, 14);
    EXPECT_EQ(startup_data().LIBRARY_CALLER_CODE, 4);
    EXPECT_TRUE(fs::exists(dir / "kv1.log"));
}

// Both front end codes give module 1 and library code -1; the other codes are kept as the library
// code and give module 14. Batch mode comes on for 2 and 3 but not for 0 or 4, so it does not
// follow from being a library caller.
TEST_F(Startup, CallerCodesChooseScreenModuleAndBatchMode) {
    struct Case {
        std::int32_t code;
        bool screen;
        std::int32_t library_code;
        std::int32_t module;
        bool batch;
        std::int32_t result;
    };
    const Case cases[] = {
        {FRONT_END_CALLER_CODE, true, -1, 1, false, FRONT_END_STARTUP_RESULT},
        {QUIET_FRONT_END_CALLER_CODE, false, -1, 1, false, STARTUP_COMPLETED},
        {2, false, 2, 14, true, STARTUP_COMPLETED},
        {3, false, 3, 14, true, STARTUP_COMPLETED},
        {4, false, 4, 14, false, STARTUP_COMPLETED},
        {0, false, 0, 14, false, STARTUP_COMPLETED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::int32_t result = 0;
        const std::string shown = start(c.code, &result);
        const COMMAND_STATE& cs = command_state();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(is_true(cs.SCREEN_OUTPUT_ON), c.screen);
        EXPECT_EQ(startup_data().LIBRARY_CALLER_CODE, c.library_code);
        EXPECT_EQ(cs.MODULE_NUMBER, c.module);
        EXPECT_EQ(command_state().CALC_MODULE_NUMBER, c.module);
        EXPECT_EQ(is_true(command_state().BATCH_MODE), c.batch);
        EXPECT_EQ(cs.ERROR_CODE, 0);
        EXPECT_TRUE(is_true(cs.INITIALISED_FLAG));
        EXPECT_EQ(mod_trace().TRACE_HISTORY.COUNT, 0);
        // Banner and database count only for the interactive front end.
        EXPECT_EQ(shown.find("Databases are available.") != std::string::npos, c.screen) << shown;
        EXPECT_EQ(shown.find("VERSION 7.2 (Released 2021-01-27)") != std::string::npos, c.screen);
    }
    // One log per start-up, numbered by the counter file.
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(fs::exists(dir / ("kv" + std::to_string(n) + ".log"))) << n;
}

TEST_F(Startup, SignOnOptionLinesGoIntoTheLog) {
    // One line of each kind: ";" for a comment, ":" for a display line, and an option. The option
    // alone may reach the log.
    std::ofstream(prefix / "kvsignon.txt") << "; a comment\n:a display line\nPAGE=40\n";
    start(2);
    const std::vector<std::string> log = lines_of(read_file(dir / "kv1.log"));
    // The option is logged as "[" and an 80-column field: 7 characters of text and 73 blanks, 81
    // in all.
    const std::string option = "[" + std::string("PAGE=40") + std::string(73, ' ');
    ASSERT_EQ(option.size(), 81u);
    bool found = false;
    // Written as i + 2 < size() because size() - 2 would wrap round to a huge number for a log of
    // fewer than two lines.
    for (std::size_t i = 0; i + 2 < log.size(); ++i) {
        if (log[i] == ";20240307090503 Option command: PAGE=40") {
            found = true;
            EXPECT_EQ(log[i + 1], option);
            EXPECT_EQ(log[i + 2], ";");
        }
        EXPECT_EQ(log[i].find("a comment"), std::string::npos);
        EXPECT_EQ(log[i].find("a display line"), std::string::npos);
    }
    EXPECT_TRUE(found);
    bool named = false;
    for (const std::string& line : log) named = named || line == "; Signon file : " + (prefix / "kvsignon.txt").string();
    EXPECT_TRUE(named);
}

TEST_F(Startup, NoSignOnFileAndNoPrefix) {
    // No program folder, no preset and a blank KALVOR_PREFIX: no prefix at all.
    record_command_line(0, nullptr);
    startup_data().PRESET_PREFIX_FOLDER.blank();
    // Must be set before the start-up reads the environment, and is removed straight after so that
    // later tests do not inherit it.
    setenv("KALVOR_PREFIX", "", 1);
    const std::string shown = start(FRONT_END_CALLER_CODE);
    unsetenv("KALVOR_PREFIX");
    EXPECT_NE(shown.find("* NO KALVOR PREFIX DEFINED *"), std::string::npos) << shown;
    EXPECT_NE(shown.find("* NO KVSIGNON FILE FOUND - USING DEFAULTS *"), std::string::npos) << shown;
    const std::string log = read_file(dir / "kv1.log");
    // The line breaks on both sides require the text to be a whole line of the log.
    EXPECT_NE(log.find("\n; No prefix defined and no kvsignon file found, using defaults\n"), std::string::npos) << log;
}

TEST_F(Startup, NoSignOnFileInTheCurrentOrPrefixFolder) {
    // SetUp made the prefix folder but put nothing in it, so a prefix is defined here and the
    // wording differs from the case without one.
    start(2);
    EXPECT_NE(read_file(dir / "kv1.log").find("\n; Signon file : not found, using defaults\n"), std::string::npos);
}

TEST_F(Startup, PresetLogFolderNamesTheLogByDateAndTime) {
    fs::create_directories(dir / "logs");
    startup_data().PRESET_LOG_FOLDER = (dir / "logs").string() + "/";
    start(2);
    EXPECT_TRUE(fs::exists(dir / "logs" / "kv20240307090503.log"));
    // A log named by date and time needs no number, so the counter file is not even created.
    EXPECT_FALSE(fs::exists(dir / "kalvor.count"));

    // Without the final "/" the name runs on from the folder's own name.
    startup_data().PRESET_LOG_FOLDER = (dir / "logs").string();
    start(2);
    EXPECT_TRUE(fs::exists(dir / "logskv20240307090503.log"));
}

TEST_F(Startup, CounterFileHoldsTenIntegers) {
    // The first integer is the last log number used: 41 becomes 42 and names kv42.log. Commas,
    // blanks and line breaks all separate the numbers. Ten are kept, so the eleventh is dropped
    // when the file is rewritten on one line.
    std::ofstream("kalvor.count") << "41, 2 3\n4 5 6 7 8 9 10 11\n";
    start(2);
    EXPECT_TRUE(fs::exists(dir / "kv42.log"));
    EXPECT_EQ(read_file(dir / "kalvor.count"), " 42 2 3 4 5 6 7 8 9 10\n");
}

TEST_F(Startup, CounterAtTheLargestIntegerGivesNoLog) {
    // One more than 2147483647 would wrap to -2147483648, the name checked below. Start-up reports
    // an error instead, opens no log and leaves the counter as it was; the eight numbers absent
    // from the file are written back as 0.
    std::ofstream("kalvor.count") << "2147483647 1\n";
    EXPECT_NE(start(2).find(" ERROR GETTING LOG FILE COUNTER\n"), std::string::npos);
    EXPECT_EQ(mod_trace().LOG_UNIT, 0);
    EXPECT_FALSE(fs::exists(dir / "kv-2147483648.log"));
    EXPECT_EQ(read_file(dir / "kalvor.count"), " 2147483647 1 0 0 0 0 0 0 0 0\n");
}

TEST_F(Startup, EmptyPlotFileIsDeletedAndAUsedOneKept) {
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used);
        const std::string name = used ? "used.out" : "empty.out";
        int unit = 0;
        FILE_OPEN(unit, name, "SU");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        // A single record is what separates the two cases: with it the file stays, without it the
        // file goes. The unit is disconnected in both.
        if (used) unit_write_line(unit, "a record");
        device_state().PLOT_UNIT = unit;
        unit_capture_begin(SCREEN);
        clean_up_plot_file();
        EXPECT_EQ(unit_capture_end(SCREEN), "");
        EXPECT_EQ(fs::exists(dir / name), used);
        EXPECT_FALSE(unit_is_connected(unit));
    }
    // Unit 0 means that no plot file is open, and the clean-up must then pass silently.
    device_state().PLOT_UNIT = 0;
    unit_capture_begin(SCREEN);
    clean_up_plot_file();
    EXPECT_EQ(unit_capture_end(SCREEN), "");
}

}  // namespace
