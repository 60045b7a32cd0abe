// pavon on a real X server for the tests that drive it as a user does:
// X test events from xdotool move the pointer, click and press keys; the
// fixture starts the program on an FLTK layer of its own and serves its
// loop. Skipped where no display can be opened or xdotool is missing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/window_fltk.h"
#include "plot/window_device.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"
#include "windowed_fltk/fltk_program_fixture.h"

namespace kv::test {

/// Runs xdotool with ARGS; false when it failed.
inline bool xdo(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

/// A click of the left button at (X, Y) of the screen, with KEYS ("ctrl") held.
inline void click_at(int x, int y, const std::string& keys = "") {
    if (keys.empty()) xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    else xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " keydown " + keys + " click 1 keyup " + keys);
}

inline void click_in(const ScreenBox& b, int dx, int dy) { click_at(b.x + dx, b.y + dy); }

inline bool inside(const ScreenBox& b, int x, int y) {
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

/// True when box IN lies whole inside box OUT.
inline bool whole_inside(const ScreenBox& in, const ScreenBox& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
           in.y + in.height <= out.y + out.height;
}

class PavonOnScreen : public FltkProgram {
protected:
    explicit PavonOnScreen(std::string stem) : FltkProgram(std::move(stem)) {}
    void SetUp() override {
        FltkProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!xdo("version")) GTEST_SKIP() << "xdotool is not installed: no X test events";
        before_start();
        layer = make_fltk_window_layer();
        install_window_layer(layer.get());
        PAVON();
        pump(0.5);
    }
    void TearDown() override {
        if (layer && layer->window_exists(front_end_state().FRAME_HANDLE))
            layer->close_window(front_end_state().FRAME_HANDLE);
        window_drawing() = WINDOW_DRAWING{};
        FltkProgram::TearDown();
        layer.reset();
    }
    /// What the current folder holds before the program starts (its database list).
    virtual void before_start() {}
    void pump(double seconds) { FltkProgram::pump(*layer, seconds); }
    /// Serves the loop until DONE holds, at most SECONDS; DONE's last answer.
    bool pump_until(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) pump(0.05);
        return done();
    }
    /// The Pb-Sn data file opened in the data-file dialog.
    void open_pbsn() {
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/pbsn.mpi", dir / "pbsn.mpi");
        front_end_state().START_FILE = "pbsn.mpi";
        FILE_OPEN_FUNC();
        ASSERT_GT(front_end_state().DATAFILE_WINDOW_HANDLE, 0);
        pump(0.3);
    }
    /// The data-file window's Vuvuzodedi sheet shown, with a range FROM, TO, STEP.
    void show_range(double from, double to, double step) {
        DIALOG_SETTINGS& d = front_end_state().DIALOGS;
        d.STEP_FROM = from, d.STEP_TO = to, d.STEP_SIZE = step;
        datafile_dialog_state().CURRENT_SHEET = 2;  // Vuvuzodedi
        layer->refresh(&datafile_dialog_state().CURRENT_SHEET);
        for (double* v : {&d.STEP_FROM, &d.STEP_TO, &d.STEP_SIZE}) layer->refresh(v);
        pump(0.2);
    }
    std::unique_ptr<WindowLayer> layer;
};

}  // namespace kv::test
