// The windowed deliverable with the dialog front end: PAVON builds the
// windows, then the window layer's loop runs the program's call-backs
// until the frame closes.
#include <cstdio>

#include "frame/startup_data.h"
#include "platform/window_fltk.h"
#include "windowed32/windowed_shell.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    if (!kv::fltk_display_available()) {
        std::fputs("pavon: no display can be opened (DISPLAY)\n", stderr);
        return 1;
    }
    std::unique_ptr<kv::WindowLayer> layer = kv::make_fltk_window_layer();
    kv::install_window_layer(layer.get());
    kv::PAVON();
    layer->run();
    kv::install_window_layer(nullptr);
    return 0;
}
