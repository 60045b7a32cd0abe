/*
 * Checks how the program finds its folders and sets up its screen and plot devices, first through
 * the helper functions and then through OSINIT as a whole. The fixture clears the shared state,
 * removes KALVOR_PREFIX and records a program path; a test then plants its inputs, calls OSINIT
 * and reads the results back from the shared objects. Without a window system OSINIT takes the
 * console form. Installing a FakeWindow leads it through the windowed form, and the fake notes the
 * calls it gets.
 */
#include "shell/system_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "plot/device_state.h"

using namespace kv;

namespace {

// The split comes at the last "/", which stays with the folder; a bare name gives an empty folder.
// The default database folder replaces the last folder of the path: "/KV/bin/" loses "bin/" and
// gains "Databases/". With nothing above it, "Databases/" stands alone.
TEST(ProgramPath, FolderAndName) {
    struct Case {
        const char* arg0;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/KV/bin/kalvor_cmd", "/KV/bin/", "kalvor_cmd"},
        {"/KV/bin//kalvor_cmd", "/KV/bin/", "kalvor_cmd"},  // a doubled "/" counts once
        {"kalvor_cmd", "", "kalvor_cmd"},
        {"/kalvor", "/", "kalvor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg0);
        std::string folder, name;
        split_program_path(c.arg0, folder, name);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }
    EXPECT_EQ(default_database_folder("/KV/bin/"), "/KV/Databases/");
    EXPECT_EQ(default_database_folder("bin/"), "Databases/");
    EXPECT_EQ(default_database_folder(""), "Databases/");
}

// The tighter side decides. For 1920 x 1050 the height is kept and the width cut; for 1000 x 1000
// the width wanted would be 1333, more than there is, so the width is kept and the height cut.
TEST(PlotArea, FourToThreeInsideTheScreen) {
    // 1.3333 x 1050 = 1399.97, truncated; (1920 - 1399) / 2.5 = 208.4.
    const PlotArea wide = plot_area_of({1920, 1050});
    EXPECT_EQ(wide.width, 1399);
    EXPECT_EQ(wide.height, 1050);
    EXPECT_EQ(wide.left_margin, 208);
    // Narrower than 4:3: the full width, no margin; 1000 / 1.3333 = 750.02.
    const PlotArea narrow = plot_area_of({1000, 1000});
    EXPECT_EQ(narrow.width, 1000);
    EXPECT_EQ(narrow.height, 750);
    EXPECT_EQ(narrow.left_margin, 0);
}

/// A window system that records what the set-up asks of it.
class FakeWindow final : public WindowSystem {
public:
    // Handed out by install_keyboard_hook; 0 stands for a hook that could not be set.
    std::intptr_t hook = 0;
    int configure_calls = 0;
    std::string title;
    bool alt_enter = false, closes_quietly = false, placed = false;
    bool has_window() const override { return true; }
    void close_without_asking() override { closes_quietly = true; }
    std::intptr_t install_keyboard_hook(std::uint32_t) override { return hook; }
    ScreenSize screen_size() override { return {1920, 1050}; }
    bool configure_text_window(const TextWindowSetup& s) override {
        title = s.title;
        // The first call counts to 1 and returns false, the second counts to 2 and returns true.
        // The count is not reset, so a later OSINIT with the same fake is accepted at once.
        return ++configure_calls > 1;  // refused the first time
    }
    std::int32_t text_rows() override { return 40; }
    // True only when the size given by screen_size() arrives here unchanged.
    void place_frame_window(const ScreenSize& s) override { placed = s.width == 1920 && s.height == 1050; }
    void use_cross_hair_cursor() override {}
    bool ctrl_key_down() override { return false; }
    void send_alt_enter() override { alt_enter = true; }
};

class SystemSetup : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        reset_option_defaults();
        device_state() = DEVICE_STATE{};
        folder_settings() = FOLDER_SETTINGS{};
        startup_data() = STARTUP_DATA{};
        // The value is copied into old_prefix because the pointer from getenv may not survive a
        // change of the environment. had_prefix tells a variable that was not set from one set to
        // an empty text.
        const char* saved = std::getenv("KALVOR_PREFIX");
        had_prefix = saved != nullptr;
        if (saved) old_prefix = saved;
        unsetenv("KALVOR_PREFIX");
        const char* argv[] = {"/opt/kv/bin/kalvor_cmd"};
        record_command_line(1, argv);
    }
    void TearDown() override {
        // The fake is a local object of the test body, so its pointer must not stay installed for
        // later tests.
        install_window_system(nullptr);
        unit_test_hooks_clear();
        if (had_prefix) setenv("KALVOR_PREFIX", old_prefix.c_str(), 1);
        else unsetenv("KALVOR_PREFIX");
        record_command_line(0, nullptr);
        startup_data() = STARTUP_DATA{};
        device_state() = DEVICE_STATE{};
    }
    bool had_prefix = false;
    std::string old_prefix;
};

TEST_F(SystemSetup, ConsoleForm) {
    // The values planted here differ from those expected later, so a match can only come from
    // OSINIT. SCREEN_UNIT is the exception: it is left at 7 and passed on to CALC_SCREEN_UNIT.
    option_switches().MISSING_DATA_FAIL = KV_TRUE;
    command_state().READ_POSITION = 9;
    command_state().SCREEN_UNIT = 7;
    shared_units().RESULTS_UNIT = 12;
    OSINIT();
    const STARTUP_DATA& s = startup_data();
    EXPECT_EQ(s.PROGRAM_FOLDER, "/opt/kv/bin/");
    EXPECT_EQ(s.PROGRAM_FILE_NAME, "kalvor_cmd");
    EXPECT_EQ(s.WINDOW_TITLE, "KALVOR Console - Version 7.2");
    EXPECT_EQ(folder_settings().PREFIX_FOLDER, "/opt/kv/bin/");
    EXPECT_EQ(folder_settings().DATABASE_FOLDER, "/opt/kv/Databases/");
    EXPECT_EQ(command_state().READ_POSITION, 1);
    EXPECT_EQ(command_state().LINE_END, 0);
    EXPECT_EQ(shared_units().RESULTS_UNIT, 0);
    EXPECT_EQ(calculation_conditions().CALC_SCREEN_UNIT, 7);
    const DEVICE_STATE& d = device_state();
    EXPECT_EQ(d.SCREEN_DEVICE, 0);
    EXPECT_EQ(d.HARDCOPY_DEVICE, 4);
    EXPECT_EQ(d.DEVICE_CODE_STRINGS(3).trimmed(), "\x1b[?38h");
    EXPECT_EQ(d.DEVICE_CODE_STRINGS(1).trimmed(), "\x1b[?38l\x1b\x03");
    EXPECT_EQ(d.PLOT_AREA_WIDTH, 0);
    EXPECT_EQ(s.SCREEN_WIDTH, 0);
    EXPECT_FALSE(is_true(option_switches().MISSING_DATA_FAIL));  // MISSING_DATA=CONTINUE applied
    // TearDown does not reset the command state, so the planted unit 7 is undone by hand.
    command_state().SCREEN_UNIT = 6;
}

// Shows the order of choice: the preset first, then the environment, then the program folder.
// OSINIT works the folders out anew at each call, so one test can step through all three.
TEST_F(SystemSetup, PrefixFromThePresetThenTheEnvironment) {
    setenv("KALVOR_PREFIX", "/etc/kv", 1);  // used as it stands, without a "/" added
    OSINIT();
    EXPECT_EQ(folder_settings().PREFIX_FOLDER, "/etc/kv");
    // KALVOR_PREFIX still holds "/etc/kv" here, which proves that the preset goes before it.
    startup_data().PRESET_PREFIX_FOLDER = "/lib/kv/";
    startup_data().PRESET_DATABASE_FOLDER = "/data/";
    OSINIT();
    EXPECT_EQ(folder_settings().PREFIX_FOLDER, "/lib/kv/");
    EXPECT_EQ(folder_settings().DATABASE_FOLDER, "/data/");
    setenv("KALVOR_PREFIX", "  ", 1);  // blank: the program folder
    startup_data().PRESET_PREFIX_FOLDER.blank();
    OSINIT();
    EXPECT_EQ(folder_settings().PREFIX_FOLDER, "/opt/kv/bin/");
}

TEST_F(SystemSetup, WindowedForm) {
    FakeWindow window;
    install_window_system(&window);
    option_settings().FOREGROUND_COLOURS(1) = 3;
    unit_capture_begin(SCREEN);
    OSINIT();
    const std::string shown = unit_capture_end(SCREEN);
    // The hook is still 0, so the failure is reported, yet the set-up carries on: the window is
    // configured and placed all the same.
    EXPECT_EQ(shown, "ERROR: could not set hook\n");
    EXPECT_TRUE(window.closes_quietly);
    EXPECT_TRUE(window.placed);
    EXPECT_TRUE(window.alt_enter);
    // The first configuration was refused, so OSINIT tried once more.
    EXPECT_EQ(window.configure_calls, 2);
    // The title passed to the window ends in three blanks and a zero character. The zero is
    // appended separately because a std::string built from a literal stops at the first one.
    EXPECT_EQ(window.title, std::string("KALVOR Console - Version 7.2   ") + '\0');
    // Two fewer than the 40 text rows that the fake reports.
    EXPECT_EQ(command_state().PAGE_LENGTH, 38);
    EXPECT_EQ(option_settings().FOREGROUND_COLOURS(1), 15);
    const DEVICE_STATE& d = device_state();
    EXPECT_EQ(d.SCREEN_DEVICE, 3);
    EXPECT_EQ(d.HARDCOPY_DEVICE, 4);
    EXPECT_EQ(d.PLOT_AREA_WIDTH, 1399);
    EXPECT_EQ(d.PLOT_AREA_HEIGHT, 1050);
    EXPECT_EQ(d.PLOT_AREA_LEFT_MARGIN, 208);
    EXPECT_TRUE(d.DEVICE_CODE_STRINGS(3).is_blank());

    // With a handle other than 0 the message disappears and the handle is kept for the window
    // thread.
    window.hook = 77;
    unit_capture_begin(SCREEN);
    OSINIT();
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    EXPECT_EQ(window_thread_data().KEYBOARD_HOOK_HANDLE, 77);
}

}  // namespace
