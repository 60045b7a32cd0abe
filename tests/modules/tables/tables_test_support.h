// Shared set-up of the tables module tests: a database "tabtest" built from
// the fixture load file, the shipped menu files, and the module run on
// commands read from a macro file (so that no prompt mixes with its output).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/load_test_support.h"
#include "database/reaction_equation.h"
#include "frame/command_input.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/units_dates.h"
#include "modules/tables/tables_state.h"
#include "modules/tables_module.h"

namespace kv::test {

class TablesTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        reset_option_defaults();
        unit_settings() = UNIT_SETTINGS{};
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        std::ifstream in(std::string(KV_TEST_DATA) + "/tables.loa");
        std::stringstream text;
        text << in.rdbuf();
        database_ = new_database("tabtest");
        load(text.str(), "tabtest", "tables.loa");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        error_store().ENTRY_COUNT = 0;
        take(SCREEN);
    }
    void TearDown() override {
        while (command_state().MACRO_DEPTH > 0) close_macro_level();
        unit_settings() = UNIT_SETTINGS{};
        LoadTest::TearDown();
    }

    /// Runs the module on COMMANDS (lines of a macro; a final "return" is
    /// added); the screen lines written meanwhile.
    std::vector<std::string> run(const std::string& commands) {
        spit("commands.mac", commands + "\nreturn\n");
        int unit = 0;
        FILE_OPEN(unit, "commands.mac", "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        open_macro_level(unit);
        unit_feed_input(KEYBOARD, "return\n");
        take(SCREEN);
        SGMT00("Reactions and tables of properties of substances");
        while (command_state().MACRO_DEPTH > 0) close_macro_level();
        return lines_of(take(SCREEN));
    }

    /// The numbers of a table row, or nothing for a line that is no row.
    static std::vector<double> row_values(const std::string& line) {
        std::istringstream in(line);
        std::vector<double> values;
        std::string word;
        while (in >> word) {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            if (end == word.c_str() || *end != '\0') return {};
            values.push_back(v);
        }
        return values;
    }

    /// The rows of the tables in LINES whose first value is T (within 1e-3).
    static std::vector<std::vector<double>> rows_at(const std::vector<std::string>& lines, double t) {
        std::vector<std::vector<double>> rows;
        for (const std::string& l : lines) {
            const std::vector<double> v = row_values(l);
            if (!v.empty() && std::fabs(v[0] - t) < 1e-3) rows.push_back(v);
        }
        return rows;
    }

    /// All table rows (lines of numbers only) in LINES.
    static std::vector<std::vector<double>> all_rows(const std::vector<std::string>& lines) {
        std::vector<std::vector<double>> rows;
        for (const std::string& l : lines) {
            const std::vector<double> v = row_values(l);
            if (v.size() >= 2) rows.push_back(v);
        }
        return rows;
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

    /// The message line of CODE as the module shows it.
    static std::string message(int code) {
        const std::int32_t kept = command_state().ERROR_CODE;
        command_state().ERROR_CODE = code;
        SGUEMS();
        command_state().ERROR_CODE = kept;
        return " " + command_state().MESSAGE_LINE.trimmed_str();
    }

    int database_ = 0;
};

}  // namespace kv::test
