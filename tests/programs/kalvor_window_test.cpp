// The 64-bit windowed program: the console programs' main program in the
// windowed console, driven through the headless window layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "library/library_start.h"
#include "platform/environment.h"
#include "platform/window_console.h"
#include "platform/window_headless.h"
#include "platform/window_hooks.h"
#include "shell/startup.h"

using namespace kv;

namespace {

class KalvorWindow : public kv::test::InFreshFolder {
protected:
    KalvorWindow() : InFreshFolder("kv_kalvor_window_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        old_prefix = environment_variable("KALVOR_PREFIX");
        unset_environment_variable("KALVOR_PREFIX");
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        program = std::string(KV_BIN_DIR) + "/kalvor";
        const char* argv[] = {program.c_str()};
        record_command_line(1, argv);
        window_thread_data().KEYBOARD_HOOK_HANDLE = 0;
    }
    void TearDown() override {
        DEINITIALISE_KALVOR();
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        if (old_prefix) set_environment_variable("KALVOR_PREFIX", *old_prefix);
        InFreshFolder::TearDown();
    }
    std::string program;
    std::optional<std::string> old_prefix;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(KalvorWindow, TheMainMenuRunsInTheWindowAndExitEndsTheProgram) {
    HeadlessWindowLayer ui;
    ui.type("version");
    // Once the start-up has installed its hook: Ctrl+C released, the user's abort request.
    ui.wait_for([&ui] { return ui.has_key_hook(); });
    ui.key('C', true, true);
    ui.type("exit");
    run_console_window(ui, [] { KV_MAIN(); });

    const std::string shown = ui.text_of(ui.frame());
    EXPECT_TRUE(contains(shown, "VERSION 7.2")) << shown;                 // the banner
    EXPECT_TRUE(contains(shown, "0 Databases are available.")) << shown;  // the database count line
    EXPECT_TRUE(contains(shown, " Version : ")) << shown;                 // "version" ran as at the console
    EXPECT_EQ(ui.window(ui.frame()).caption, "KALVOR - Version 7.2");
    const std::string log = kv::test::read_file(dir / "kv1.log");
    EXPECT_TRUE(contains(log, "\nversion\n")) << log;
    EXPECT_TRUE(contains(log, "KALVOR terminates normally")) << log;
    EXPECT_TRUE(contains(log, "Platform : Linux (kalvor)")) << log;
    // The start-up installed the Ctrl+C hook on the window thread.
    EXPECT_NE(window_thread_data().KEYBOARD_HOOK_HANDLE, 0);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_TRUE);
    command_state().ABORT_FLAG.store(KV_FALSE);
    window_thread_data().KEYBOARD_HOOK_HANDLE = 0;
}
