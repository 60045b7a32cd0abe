// Base of the fitting module's tests: a fresh folder, no plot device with
// the recorder attached (PlotTest), the module data at their start values,
// the shipped menu files (main menu and module 11) from beside the
// programs, and helpers that run the module on typed input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/unit_io.h"
#include "modules/fitting/fitting_state.h"
#include "modules/function_fitting_module.h"
#include "plot/plot_test_support.h"

namespace kv::test {

/// The data set of the module's checks: one block of five points.
inline const char* const T_FAP =
    "CODE1\nCu\ntest\nnone\n0 0 33.15\n1\n5 0 0 0 0\n300 20\n400 25\n500 30\n600 35\n700 40\n700 0\n";

class FittingTest : public PlotTest {
protected:
    void SetUp() override {
        reset_function_fitting();
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        SGUMEN(1);
        ASSERT_EQ(command_state().ERROR_CODE, 0) << "menu01 beside the programs";
    }
    void TearDown() override {
        reset_function_fitting();
        unit_feed_end(KEYBOARD);
        PlotTest::TearDown();
    }

    /// Runs the module on INPUT (lines of commands; "back" is added to
    /// leave it) and gives what it wrote on the screen.
    std::string run_module(const std::string& input) {
        unit_feed_input(KEYBOARD, input + "\nback\n");
        SGMFAP("Fitting");
        unit_feed_end(KEYBOARD);
        return screen_output();
    }
    std::vector<std::string> run_lines(const std::string& input) { return lines_of(run_module(input)); }

    void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
    std::vector<std::string> file_lines(const std::string& name) { return lines_of(read_file(dir / name)); }

    /// The module's menu file 31 as well (SGMFAP loads it itself).
    static void load_module_menus() {
        SGUMEN(31);
        ASSERT_EQ(command_state().ERROR_CODE, 0) << "menu31 beside the programs";
    }
    /// Lines of TEXT without their trailing blanks (message lines are 72 wide).
    static std::vector<std::string> trimmed_lines(const std::string& text) {
        std::vector<std::string> out = lines_of(text);
        for (std::string& l : out) l.erase(l.find_last_not_of(' ') + 1);
        return out;
    }

    /// True when a screen line ends with WANT (a prompt may stand before it).
    static bool shows(const std::vector<std::string>& lines, const std::string& want) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0;
        });
    }
    static int count_containing(const std::vector<std::string>& lines, const std::string& part) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    /// The lines from the one ending with FIRST, COUNT of them.
    static std::vector<std::string> lines_from(const std::vector<std::string>& lines, const std::string& first,
                                               std::size_t count) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() >= first.size() &&
                lines[i].compare(lines[i].size() - first.size(), first.size(), first) == 0) {
                std::vector<std::string> out(lines.begin() + static_cast<long>(i),
                                             lines.begin() + static_cast<long>(std::min(lines.size(), i + count)));
                out[0] = first;
                return out;
            }
        return {};
    }
};

}  // namespace kv::test
