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
#include "database/text_parser.h"
#include "frame/command_input.h"
#include "frame/error_store.h"
#include "frame/text_file_test_support.h"
#include "frame/options.h"
#include "frame/units_dates.h"
#include "modules/tables/tables_state.h"
#include "modules/tables_module.h"

namespace kv::test {

/// The numbers of a table row, or nothing for a line that is no row.
inline std::vector<double> row_values(const std::string& line) {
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
inline std::vector<std::vector<double>> rows_at(const std::vector<std::string>& lines, double t) {
    std::vector<std::vector<double>> rows;
    for (const std::string& l : lines) {
        const std::vector<double> v = row_values(l);
        if (!v.empty() && std::fabs(v[0] - t) < 1e-3) rows.push_back(v);
    }
    return rows;
}

/// All table rows (lines of numbers only) in LINES.
inline std::vector<std::vector<double>> all_rows(const std::vector<std::string>& lines) {
    std::vector<std::vector<double>> rows;
    for (const std::string& l : lines) {
        const std::vector<double> v = row_values(l);
        if (v.size() >= 2) rows.push_back(v);
    }
    return rows;
}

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

/// One heat-capacity range of a hand-made data set.
struct Range {
    float a, b, c, d, tmax, dh;
};

/// The module state set by hand, without databases: the shipped base menu
/// and a small module menu file whose quantity words take arguments in
/// brackets, an equation without substances that is valid.
inline void set_up_tables_by_hand() {
    unit_test_hooks_clear();
    reset_command_state();
    unit_settings() = UNIT_SETTINGS{};
    load_menu_file(1, std::string(KV_BIN_DIR) + "/");
    load_menu_file(13, std::string(KV_TEST_DATA) + "/menus/");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    reset_tables_module();  // the unit menus are not in the small file
    command_state().ERROR_CODE = 0;
    EQUATION_STATE& eq = equation_state();
    eq.VALID = eq.NUMBERS_VALID = KV_TRUE;
    eq.ERROR_SHOWN = KV_FALSE;
    eq.SUBLATTICE_COUNT = 1;
    tables_module().DATA.RANGE_START(1) = 1;
}

inline void tear_down_tables_by_hand() {
    unit_test_hooks_clear();
    unit_settings() = UNIT_SETTINGS{};
    menu_tables() = MENU_TABLES{};
    message_table() = MESSAGE_TABLE{};
}

/// Appends substance (coefficient NU, state STATE: 1 condensed, 2 gas)
/// with H298_H0 H0, DFH298 DFH, S298 and its RANGES.
inline void add_substance(double nu, int state, float h0, float dfh, float s298, const std::vector<Range>& ranges) {
    EQUATION_STATE& eq = equation_state();
    SUBSTANCE_DATASETS& d = tables_module().DATA;
    const int j = ++eq.TERM_COUNT;
    eq.COEFFICIENT(j) = nu;
    eq.LABEL_TYPE(j) = state;
    eq.CONSTITUENT_COUNT(j) = 1;
    d.COUNT = j;
    d.RECORD(j) = 1;
    d.FORMAT(j) = 0;
    d.H1(j) = h0;
    d.H2(j) = dfh;
    d.H3(j) = s298;
    d.RANGE_COUNT(j) = static_cast<std::int32_t>(ranges.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const int row = d.RANGE_START(j) + static_cast<int>(r);
        const Range& g = ranges[r];
        const float values[6] = {g.a, g.b, g.c, g.d, g.tmax, g.dh};
        for (int c = 1; c <= 6; ++c) d.RANGES(row, c) = values[c - 1];
    }
    d.TOP_TEMPERATURE(j) = ranges.back().tmax;
    d.RANGE_START(j + 1) = d.RANGE_START(j) + d.RANGE_COUNT(j);
}

class TablesByHand : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_tables_by_hand();
        unit_capture_begin(SCREEN);
    }
    void TearDown() override { tear_down_tables_by_hand(); }

    static void substance(double nu, int state, float h0, float dfh, float s298, const std::vector<Range>& ranges) {
        add_substance(nu, state, h0, dfh, s298, ranges);
    }

    /// The table columns QUANTITIES.
    static void columns(const std::vector<int>& quantities) {
        TABLES_MODULE& t = tables_module();
        t.TABLE_COLUMN_COUNT = static_cast<std::int32_t>(quantities.size());
        for (std::size_t c = 0; c < quantities.size(); ++c)
            t.TABLE_COLUMNS(static_cast<int>(c) + 1) = TABLE_COLUMN{quantities[c], 0};
    }

    static std::vector<std::string> screen_lines() { return lines_of(unit_capture_end(SCREEN)); }
};

}  // namespace kv::test
