// Base of the drawing tests of every folder: a fresh current folder, the
// plot state as at start-up but with no device selected, the recorder
// attached, and helpers for a metafile and a plot file.
//
//   class MyDrawing : public kv::test::PlotTest {};
//   TEST_F(MyDrawing, Square) {
//       start_metafile();
//       PAPER(); POSITN(0.1f, 0.1f); JOIN(0.5f, 0.1f);
//       EXPECT_EQ(kv::plot_recorder_lines()[1], "LINE 0.1000 0.1000 0.5000 0.1000");
//       EXPECT_EQ(metafile_lines().back(), " JOIN 0.5 0.1");
//   }
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/text_file_test_support.h"
#include "frame/folder_test_support.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_devices.h"
#include "plot/plot_file.h"
#include "plot/plot_modes.h"
#include "plot/plot_recorder.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/window_device.h"

extern char** environ;

namespace kv::test {

/// Runs ARGS (argument 0 the program, found on PATH) without a shell; its
/// exit status, or -1 when it could not be run. The drawing tests run
/// Ghostscript ("gs") with it.
inline int run_program(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// The square of the drawing checks: (2,2)-(8,8) in user units 0..10 on
/// the plot space 0.2..1.2 x 0.1..0.9, and LABEL centred above it at (5, 9).
inline void draw_square(std::string_view label) {
    PAPER();
    PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    POSITN(2.0f, 2.0f);
    JOIN(8.0f, 2.0f);
    JOIN(8.0f, 8.0f);
    JOIN(2.0f, 8.0f);
    JOIN(2.0f, 2.0f);
    CTRSIZ(1.0f);
    PLOTCS(5.0f, 9.0f, label);
}

/// One record of the metafile as written: its keyword, its quoted text
/// (LABEL, SYMBOL, the axis titles; a doubled quote read as one) and the
/// numbers after them.
struct MetafileRecord {
    std::string keyword, text;
    std::vector<double> values;
};

inline MetafileRecord parse_metafile_record(std::string_view line) {
    MetafileRecord r;
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos || line[i] == ';') return r;  // a comment line
    const std::size_t end = line.find(' ', i);
    r.keyword = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    i = end == std::string_view::npos ? line.size() : end + 1;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"' && !(i + 1 < line.size() && line[i + 1] == '"')) {
                ++i;
                break;
            }
            if (line[i] == '"') ++i;
            r.text += line[i];
        }
    }
    std::string word;
    for (; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            char* end = nullptr;
            const double v = word.empty() ? 0.0 : std::strtod(word.c_str(), &end);
            if (!word.empty() && end == word.c_str() + word.size()) r.values.push_back(v);
            word.clear();
        } else {
            word += line[i];
        }
    }
    return r;
}

/// The records of LINES whose keyword is KEYWORD, in their order.
inline std::vector<MetafileRecord> metafile_records(const std::vector<std::string>& lines, std::string_view keyword) {
    std::vector<MetafileRecord> found;
    for (const std::string& line : lines) {
        MetafileRecord r = parse_metafile_record(line);
        if (r.keyword == keyword) found.push_back(std::move(r));
    }
    return found;
}

/// Every record of metafile LINES, comment lines left out.
inline std::vector<MetafileRecord> metafile_records(const std::vector<std::string>& lines) {
    std::vector<MetafileRecord> found;
    for (const std::string& line : lines) {
        MetafileRecord r = parse_metafile_record(line);
        if (!r.keyword.empty()) found.push_back(std::move(r));
    }
    return found;
}

/// The pen moves and lines of the curves among RECORDS: each POSITN and JOIN
/// after an axis box (AXIS) up to the logo (LOGO).
inline std::vector<MetafileRecord> curve_records(const std::vector<MetafileRecord>& records) {
    std::vector<MetafileRecord> points;
    bool inside = false;
    for (const MetafileRecord& r : records) {
        if (r.keyword == "AXIS") inside = true;
        if (r.keyword == "LOGO") inside = false;
        if (inside && (r.keyword == "POSITN" || r.keyword == "JOIN")) points.push_back(r);
    }
    return points;
}

class PlotTest : public InFreshFolder {
protected:
    PlotTest() : InFreshFolder("kv_plot_") {}

    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        INIT_ERROR();
        reset_plot_state();
        unit_capture_begin(SCREEN);
        plot_recorder_attach();
    }
    void TearDown() override {
        plot_recorder_detach();
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_plot_state();
        InFreshFolder::TearDown();
    }

    /// Every plot state fresh, no screen and no hard-copy device.
    static void reset_plot_state() {
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics() = MOD_GRAPHICS{};
        plot_output_state() = PLOT_OUTPUT_STATE{};
        window_drawing() = WINDOW_DRAWING{};
        graph_module_state() = GRAPH_MODULE_STATE{};
        set_keyboard_terminal_check(nullptr);
    }

    /// Records into "metafile.txt" of the fresh folder.
    void start_metafile() { KV_RECORD_TO_METAFILE("metafile.txt"); }
    /// Ends the recording and gives the metafile's lines.
    std::vector<std::string> metafile_lines() {
        KV_STOP_RECORD_TO_METAFILE();
        return lines_of(read_file(dir / "metafile.txt"));
    }

    /// Selects hard-copy device CODE and starts a plot file for it.
    void start_plot_file(int code) {
        device_state().HARDCOPY_DEVICE = code;
        OPEN_NEW_PLOT_FILE("PLOT.OUT#");
        plot_file = dir / device_state().PLOT_FILE_NAME.trimmed_str();
    }
    /// The plot file started last, as it stands on disk now.
    std::string plot_file_text() {
        unit_flush(-1);
        return read_file(plot_file);
    }

    /// What was written to the screen since the last call.
    std::string screen_output() {
        std::string s = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return s;
    }

    std::filesystem::path plot_file;
};

}  // namespace kv::test
