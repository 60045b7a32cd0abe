// Shared set-up of the calculation-module tests: the bundled Pb-Sn database
// "pbsn" loaded into a fresh folder (the current folder of the test), the
// shipped menu files, and a module run on commands read from a macro file,
// so that no prompt mixes with its output.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/load_test_support.h"
#include "frame/command_input.h"
#include "frame/error_store.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/text_file_test_support.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "modules/calculation/module_state.h"
#include "modules/calculation_modules.h"
#include "shell/layer_hooks.h"

namespace kv::test {

/// Calls of the calculation entry, counted through its problem preparation.
inline int& preparations() {
    static int count = 0;
    return count;
}
inline int count_preparation() {
    ++preparations();
    return 0;
}
/// A calculation entry that only runs the problem preparation, so that the
/// tests of the commands see each call without an equilibrium behind it.
inline void preparation_only_entry() {
    if (READM2() != 0) command_state().ERROR_CODE = 1;
}

class CalculationModuleTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        reset_option_defaults();
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        user_variables().COUNT = 0;
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        std::ifstream in(std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        new_database("pbsn");
        load(text.str(), "pbsn", "pbsn.loa");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        INIT_ERROR();
        preparations() = 0;
        set_calculation_entry(preparation_only_entry);
        take(SCREEN);
    }
    void TearDown() override {
        while (command_state().MACRO_DEPTH > 0) close_macro_level();
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        LoadTest::TearDown();
    }

    /// Real equilibria from here on: the layer hooks, the minimiser's
    /// preparation and calculation entry, a fresh calculation state.
    static void use_real_calculations() {
        install_layer_hooks();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        reset_calculation_state();
    }

    /// Runs module MODULE on COMMANDS (lines of a macro; a final "Return"
    /// leaves the module); the screen lines written meanwhile.
    std::vector<std::string> run(int module, const std::string& commands) {
        spit("commands.mac", commands + "\nReturn\n");
        int unit = 0;
        FILE_OPEN(unit, "commands.mac", "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        open_macro_level(unit);
        std::string keyboard;
        for (int i = 0; i < 4; ++i) keyboard += "Cancel\nReturn\n";
        unit_feed_input(KEYBOARD, keyboard);
        take(SCREEN);
        command_state().MODULE_NUMBER = module;
        SGMC00("Read a system data file and compute equilibria");
        while (command_state().MACRO_DEPTH > 0) close_macro_level();
        return lines_of(take(SCREEN));
    }

    /// The Pb-Sn system written by module 3's Define and read back.
    std::vector<std::string> define_pbsn(const std::string& more = "") {
        return run(3, "Define System 'Pb,Sn' Source PBSN !\n" + more);
    }

    static bool has(const std::vector<std::string>& lines, const std::string& want) {
        for (const std::string& l : lines)
            if (l == want) return true;
        return false;
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    static int count_of(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    /// The message line of CODE as the modules show it, with the module's menu file loaded.
    static std::string message(int code, int module = 3) {
        load_menu_file(1 + 3 * (module - 1), std::string(KV_BIN_DIR) + "/");
        const std::int32_t kept = command_state().ERROR_CODE;
        command_state().ERROR_CODE = code;
        SGUEMS();
        command_state().ERROR_CODE = kept;
        return " " + command_state().MESSAGE_LINE.trimmed_str();
    }
};

}  // namespace kv::test
