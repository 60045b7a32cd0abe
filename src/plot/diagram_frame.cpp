#include "plot/diagram_frame.h"

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_devices.h"
#include "plot/plot_file.h"

namespace kv {
namespace {

/// Positions in DEVICE_CODE_STRINGS: the second strings of devices 1 and 2,
/// then their first strings.
constexpr int SECOND_OF_SCREEN = 1;
constexpr int SECOND_OF_HARDCOPY = 2;
constexpr int FIRST_OF_SCREEN = 3;
constexpr int FIRST_OF_HARDCOPY = 4;

void send_codes(int screen_string, int hardcopy_string) {
    DEVICE_STATE& d = device_state();
    const std::string_view on_screen = d.DEVICE_CODE_STRINGS(screen_string).trimmed();
    const std::string_view on_plot = d.DEVICE_CODE_STRINGS(hardcopy_string).trimmed();
    // The screen's codes switch a Tektronix terminal in and out of its
    // graphics mode: they are sent only while the screen is that terminal,
    // never with another screen device (a window, whose text they would join).
    if (d.SCREEN_DEVICE == DEVICE_TEKTRONIX && !on_screen.empty())
        unit_write_line(command_state().SCREEN_UNIT, on_screen);
    if (d.HARDCOPY_DEVICE >= 0 && !on_plot.empty()) write_plot_record(on_plot);
}

}  // namespace

void FRAME() {
    MOD_GRAPHICS& g = mod_graphics();
    const bool drawn = g.DRAWN_SINCE_WAIT;
    device_end_page();
    EMTBUF();
    flush_plot_outputs();
    send_codes(SECOND_OF_SCREEN, SECOND_OF_HARDCOPY);
    const DEVICE_STATE& d = device_state();
    if (drawn && d.SCREEN_DEVICE >= 0 && !is_true(d.NO_WAIT) && graphics_input_interactive()) wait_for_user_line();
    g.DRAWN_SINCE_WAIT = false;
    if (d.HARDCOPY_DEVICE >= 0 && d.PLOT_UNIT > 0 && d.PLOT_RECORD_COUNT > 0) OPEN_NEW_PLOT_FILE("PLOT.OUT");
    send_codes(FIRST_OF_SCREEN, FIRST_OF_HARDCOPY);
    g.HARDWARE_TEXT = 0;
}

}  // namespace kv
