// The 64-bit windowed deliverable: the main program of the console programs
// in one text window (the windowed console on FLTK), with a window of its
// own for each diagram; the program runs on a worker thread while this
// thread runs the windows' message loop.
#include <cstdio>

#include "frame/command_state.h"
#include "frame/startup_data.h"
#include "platform/window_console.h"
#include "platform/window_fltk.h"
#include "plot/console_diagrams.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    if (!kv::fltk_display_available()) {
        std::fputs("kalvor: no display can be opened (DISPLAY); kalvor_cmd runs without one\n", stderr);
        return 1;
    }
    std::unique_ptr<kv::WindowLayer> layer = kv::make_fltk_window_layer();
    kv::install_window_layer(layer.get());
    kv::draw_diagrams_in_windows(layer.get());
    kv::run_console_window(*layer, [] { kv::KV_MAIN(); });
    kv::draw_diagrams_in_windows(nullptr);
    kv::install_window_layer(nullptr);
    return kv::command_state().RUN_EXIT_STATUS;
}
