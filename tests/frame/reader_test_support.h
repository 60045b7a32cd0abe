// Shared set-up of the command-reader, keyword and menu tests: clean
// command state, unit table, options, tables and log; a temporary folder
// for macro and menu files; the screen, message and log units captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "shell/layer_hooks.h"

namespace kv::test {

/// The unit that stands for the run log in these tests.
constexpr int TEST_LOG_UNIT = 150;

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        install_layer_hooks();  // option lines reach the option processor
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        reset_option_defaults();
        menu_tables() = MENU_TABLES{};
        message_table() = MESSAGE_TABLE{};
        folder_settings().PREFIX_FOLDER.blank();
        command_state().BATCH_MODE = KV_FALSE;
        mod_trace().LOG_UNIT = 0;
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("kv_reader_" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        mod_trace().LOG_UNIT = 0;
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    /// Writes TEXT to the file NAME of the temporary folder; returns its path.
    std::string write_file(const std::string& name, std::string_view text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string folder() const { return dir_.string() + "/"; }

    /// Opens PATH read-only and makes it a new macro level.
    int open_macro(const std::string& path) {
        int unit = 0;
        FILE_OPEN(unit, path, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0) << path;
        open_macro_level(unit);
        return unit;
    }

    /// Captures the screen (6) and the test log; the message unit is the screen.
    void capture_screen_and_log() {
        unit_capture_begin(SCREEN);
        unit_capture_begin(TEST_LOG_UNIT);
        mod_trace().LOG_UNIT = TEST_LOG_UNIT;
    }
    std::string screen() { return unit_capture_end(SCREEN); }
    std::string log() { return unit_capture_end(TEST_LOG_UNIT); }

    void keyboard(std::string_view text) { unit_feed_input(KEYBOARD, text); }

    std::filesystem::path dir_;
};

}  // namespace kv::test
