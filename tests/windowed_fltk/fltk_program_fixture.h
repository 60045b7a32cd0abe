// The fixture of the FLTK backend's tests: a fresh current folder with a
// settings folder of its own, the command line of pavon beside the prefix
// files, every shared state of the program reset afterwards, and the loop
// served for a while; skipped where no X display can be opened. And the
// colour of a pixel of a picture read back from the screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "library/library_start.h"
#include "platform/environment.h"
#include "platform/window_fltk.h"
#include "windowed32/front_end_state.h"
#include "windowed32/output_window.h"

namespace kv::test {

class FltkProgram : public InFreshFolder {
protected:
    explicit FltkProgram(std::string stem) : InFreshFolder(std::move(stem)) {}
    void SetUp() override {
        if (!fltk_display_available()) GTEST_SKIP() << "no X display can be opened: the FLTK backend is not tried";
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        old_xdg = environment_variable("XDG_CONFIG_HOME");
        set_environment_variable("XDG_CONFIG_HOME", (dir / "config").string());
        unset_environment_variable("KALVOR_PREFIX");
        program = std::string(KV_BIN_DIR) + "/pavon";
        const char* argv[] = {program.c_str()};
        record_command_line(1, argv);
    }
    void TearDown() override {
        if (!fltk_display_available()) return;
        DEINITIALISE_KALVOR();
        unbind_standard_streams();
        install_window_layer(nullptr);
        reset_file_access_for_tests();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        reset_front_end_state();
        if (old_xdg) set_environment_variable("XDG_CONFIG_HOME", *old_xdg);
        else unset_environment_variable("XDG_CONFIG_HOME");
        InFreshFolder::TearDown();
    }
    /// Lets the loop of LAYER serve events and draw for SECONDS.
    static void pump(WindowLayer& layer, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            layer.yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string program;
    std::optional<std::string> old_xdg;
};

struct Rgb {
    int r, g, b;
};
/// The colour of pixel (X, Y) of IMG.
inline Rgb at(const WinImage& img, int x, int y) {
    const std::size_t i = static_cast<std::size_t>((y * img.width + x) * 4);
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

}  // namespace kv::test
