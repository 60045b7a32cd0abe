/*
 * Drives the life of a plot file through real files in a temporary folder: how it is named,
 * written to, printed, renamed, deleted when empty and replaced by the next one. The calls work on
 * shared program state (the device state, the command state, the startup data), so the fixture
 * resets it around each test. A test usually opens a file, notes its name from the device state,
 * triggers the change of file and then reads back what is on disk and on the captured screen. The
 * last tests cover the device code strings and the places where they are sent.
 */
#include "plot/plot_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "plot/diagram_frame.h"
#include "frame/text_file_test_support.h"

using namespace kv;
using kv::test::read_file;
namespace fs = std::filesystem;

namespace {

/// A current folder whose name holds a blank and a ";", a prefix folder,
/// the clock fixed, the screen captured.
class PlotFiles : public ::testing::Test {
protected:
    fs::path dir, prefix;
    std::string old_folder;
    static constexpr const char* STAMP = "20240307090503";

    void SetUp() override {
        old_folder = current_folder();
        std::string tmpl = (fs::temp_directory_path() / "kv_plot_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // Links in the temporary path are resolved because the print test compares full path names
        // built from this folder.
        dir = fs::canonical(tmpl) / "my plots;x";
        prefix = fs::path(tmpl) / "prefix";
        fs::create_directories(dir);
        fs::create_directories(prefix);
        ASSERT_TRUE(change_folder(dir.string()));
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        device_state() = DEVICE_STATE{};
        folder_settings() = FOLDER_SETTINGS{};
        folder_settings().PREFIX_FOLDER = prefix.string() + "/";
        startup_data() = STARTUP_DATA{};
        // Static, because its address is handed over and the clock stays fixed after SetUp has
        // returned.
        static const LocalDateTime when{2024, 3, 7, 9, 5, 3};
        fix_local_time_for_tests(&when);
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        device_state() = DEVICE_STATE{};
        startup_data() = STARTUP_DATA{};
        fix_local_time_for_tests(nullptr);
        // The old folder is restored before the temporary tree, which holds the current folder, is
        // removed. The error code keeps a failed removal from throwing.
        change_folder(old_folder);
        std::error_code ec;
        fs::remove_all(dir.parent_path(), ec);
    }
    std::string shown() {
        // The capture is ended and begun again, so each call returns only the text written since
        // the previous one.
        std::string s = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return s;
    }
    /// An lp.bat that records its argument count and arguments in "printed.txt".
    void install_print_program(bool executable) {
        const fs::path lp = prefix / "lp.bat";
        // Without the #! line and the execute bit the file cannot be started directly as a
        // program, yet the print test expects the same record from both forms. The argument count
        // shows whether a path with a blank and a ";" arrived whole, and appending makes a second
        // start visible as a second line.
        std::ofstream(lp) << (executable ? "#!/bin/sh\n" : "")
                          << "printf '%s|%s\\n' \"$#\" \"$1\" >> \"" << (prefix / "printed.txt").string() << "\"\n";
        ::chmod(lp.c_str(), executable ? 0755 : 0644);
    }
    std::string printed() { return read_file(prefix / "printed.txt"); }
};

TEST_F(PlotFiles, NamesCarryTheTimeStampAndNeverRepeat) {
    // Blanks in the stamp become zeros: "09 5 3" gives 090503. Number 1 adds no suffix, number 3
    // adds "_3".
    EXPECT_EQ(plot_file_name("2024030709 5 3", 1), "plot20240307090503.out");
    EXPECT_EQ(plot_file_name(STAMP, 3), "plot20240307090503_3.out");

    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const int first = device_state().PLOT_UNIT;
    ASSERT_GT(first, 0);
    EXPECT_EQ(device_state().PLOT_FILE_NAME, "plot20240307090503.out");
    write_plot_record("first plot");
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, 1);

    // A second start in the same second: a new file beside the first.
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    EXPECT_EQ(device_state().PLOT_FILE_NAME, "plot20240307090503_2.out");
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, 0);
    EXPECT_NE(device_state().PLOT_UNIT, first);
    EXPECT_TRUE(unit_is_connected(first));  // "#": the old file is left alone
    // The "#" start left this unit open, so the test closes it to have the record on disk before
    // reading.
    FILE_CLOSE(first);
    EXPECT_EQ(read_file(dir / "plot20240307090503.out"), "first plot\n");
    EXPECT_TRUE(fs::exists(dir / "plot20240307090503_2.out"));
}

TEST_F(PlotFiles, FinishedFileGoesToThePrintProgramAsOneArgument) {
    for (const bool executable : {true, false}) {
        SCOPED_TRACE(executable);
        install_print_program(executable);
        fs::remove(prefix / "printed.txt");
        OPEN_NEW_PLOT_FILE("PLOT.OUT#");
        // The name is taken now because the next start overwrites it in the device state.
        const std::string old_name = (dir / device_state().PLOT_FILE_NAME.trimmed_str()).string();
        OPEN_NEW_PLOT_FILE("PLOT.OUT");
        EXPECT_EQ(printed(), "1|" + old_name + "\n");
    }
    // A library caller never starts it.
    fs::remove(prefix / "printed.txt");
    startup_data().LIBRARY_CALLER_CODE = 2;
    OPEN_NEW_PLOT_FILE("PLOT.OUT");
    EXPECT_FALSE(fs::exists(prefix / "printed.txt"));
    startup_data().LIBRARY_CALLER_CODE = -1;
    // Nor is anything started without the program in the prefix folder.
    fs::remove(prefix / "lp.bat");
    OPEN_NEW_PLOT_FILE("PLOT.OUT");
    EXPECT_FALSE(fs::exists(prefix / "printed.txt"));
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(PlotFiles, FailedStartLeavesNoPlotFile) {
    const fs::path gone = dir / "gone";
    fs::create_directories(gone);
    ASSERT_TRUE(change_folder(gone.string()));
    // With the current folder removed, no file can be created in it, which forces the failure.
    fs::remove(gone);
    unit_capture_begin(command_state().MESSAGE_UNIT);
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const std::string message = unit_capture_end(command_state().MESSAGE_UNIT);
    EXPECT_EQ(command_state().ERROR_CODE, PLOT_FILE_NOT_CREATED);
    EXPECT_EQ(device_state().PLOT_UNIT, 0);
    EXPECT_EQ(device_state().PLOT_FILE_NAME, "?????");
    EXPECT_EQ(message, " ERROR : A NEW PLOT FILE CANNOT BE CREATED\n");
    ASSERT_TRUE(change_folder(dir.string()));
}

TEST_F(PlotFiles, NewPlotFileOptionRenamesTheOldFile) {
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    write_plot_record("diagram 1");
    // The new name is given in mixed case and ends up in lower case, both in the message and on
    // disk.
    KVOPTN("NEW_PLOT_FILE=OldPlot.OUT");
    EXPECT_EQ(shown(), " New plot file started.\n Old file renamed to: oldplot.out\n");
    EXPECT_EQ(read_file(dir / "oldplot.out"), "diagram 1\n");
    // Started in the same second as the old file: its own name, so the
    // renaming moves the old file and not the new one.
    EXPECT_EQ(device_state().PLOT_FILE_NAME, "plot20240307090503_2.out");
    EXPECT_TRUE(unit_is_connected(device_state().PLOT_UNIT));

    // An existing file of the new name is never replaced: no message.
    write_plot_record("diagram 2");
    KVOPTN("NEW_PLOT_FILE=oldplot.out");
    EXPECT_EQ(shown(), " New plot file started.\n");
    EXPECT_EQ(read_file(dir / "oldplot.out"), "diagram 1\n");
    // The rename did not happen, so the second file keeps its stamped name and its contents.
    EXPECT_EQ(read_file(dir / "plot20240307090503_2.out"), "diagram 2\n");

    KVOPTN("NEW_PLOT_FILE");
    EXPECT_EQ(shown(), " New plot file started.\n");
}

TEST_F(PlotFiles, EmptyPlotFileIsDeletedAtTheEndOfTheRunAndAUsedOneKept) {
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const fs::path empty = dir / device_state().PLOT_FILE_NAME.trimmed_str();
    clean_up_plot_file();
    EXPECT_FALSE(fs::exists(empty));

    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const fs::path used = dir / device_state().PLOT_FILE_NAME.trimmed_str();
    write_plot_record("a record");
    clean_up_plot_file();
    EXPECT_TRUE(fs::exists(used));
    EXPECT_EQ(shown(), "");
}

TEST_F(PlotFiles, DeviceCodeStrings) {
    struct Case {
        const char* line;
        int device;
        std::string first, second;
        int code;
    };
    // A number is stored as one byte modulo 256, so 300 gives 44, the comma. The ";" divides the
    // first string from the second. An item such as AB is stored as its letters but sets 2600. The
    // last literal is split because A and B would otherwise be read as digits of the hex escape.
    const Case cases[] = {
        {"TER=TEK(27,12)", 1, "\x1b\x0c", "", 0},
        {"HCPY=POST(1;2)", 2, "\x01", "\x02", 0},
        {"HCPY=TEK(300)", 2, ",", "", 0},
        {"TER=TEK(;1,2)", 1, "\x01\x02", "", 0},
        {"TER=TEK(27,AB)", 1, "\x1b" "AB", "", 2600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        command_state().ERROR_CODE = 0;
        KVOPTN(c.line);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        const DEVICE_STATE& d = device_state();
        // First strings are at 3 (terminal) and 4 (hardcopy), second strings at 1 and 2.
        EXPECT_EQ(d.DEVICE_CODE_STRINGS(2 + c.device).trimmed(), c.first);
        EXPECT_EQ(d.DEVICE_CODE_STRINGS(c.device).trimmed(), c.second);
        EXPECT_EQ(command_state().READ_POSITION, 1);
        EXPECT_EQ(command_state().LINE_END, 0);
    }
    EXPECT_EQ(device_state().SCREEN_DEVICE, 0);
    EXPECT_EQ(device_state().HARDCOPY_DEVICE, 0);

    // The console terminal's codes: ESC [?38h, then ESC [?38l ESC 3.
    PLTDEC(1, "27,[?38h;27,[?38l,27,3)                 ", 40);
    // The 3 becomes the byte 3 and not the digit, while "[?38h" is kept as text.
    EXPECT_EQ(device_state().DEVICE_CODE_STRINGS(3).trimmed(), "\x1b[?38h");
    EXPECT_EQ(device_state().DEVICE_CODE_STRINGS(1).trimmed(), "\x1b[?38l\x1b\x03");

    // At most 32 bytes in a string.
    std::string many;
    // Of these 40 codes for "A", the last 8 are dropped.
    for (int i = 0; i < 40; ++i) many += "65,";
    PLTDEC(2, many, static_cast<int>(many.size()));
    EXPECT_EQ(device_state().DEVICE_CODE_STRINGS(4).view(), std::string(32, 'A'));
}

TEST_F(PlotFiles, FrameSendsTheCodesAndStartsTheNextPlotFile) {
    KVOPTN("HCPY=POST(72;69)");
    KVOPTN("TER=TEK(83;84)");
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const fs::path first = dir / device_state().PLOT_FILE_NAME.trimmed_str();
    write_plot_record("drawing");
    // Discards what the set-up calls showed, so that the next check sees only the output of FRAME.
    shown();
    FRAME();
    // The second strings close and the first ones open: the terminal gets T (84), then S (83). In
    // the same way E (69) ends the old plot file and H (72) begins the next.
    EXPECT_EQ(shown(), "T\nS\n");
    const fs::path next = dir / device_state().PLOT_FILE_NAME.trimmed_str();
    EXPECT_NE(first, next);
    EXPECT_EQ(read_file(first), "drawing\nE\n");
    FILE_CLOSE(device_state().PLOT_UNIT);
    EXPECT_EQ(read_file(next), "H\n");
}

}  // namespace
