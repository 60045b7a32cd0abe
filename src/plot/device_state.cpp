/*
 * Keeps the two process-wide plot state records, each built on first use, and writes the pending
 * Tektronix line to the devices that take it.
 */
#include "plot/device_state.h"

#include <algorithm>
#include <string>

#include "frame/command_input.h"
#include "frame/unit_io.h"

namespace kv {

DEVICE_STATE& device_state() {
    static DEVICE_STATE state;
    return state;
}

MOD_GRAPHICS& mod_graphics() {
    static MOD_GRAPHICS state;
    return state;
}

void GRINIT(const std::int32_t& TERMINAL, const std::int32_t& HARD_COPY) {
    DEVICE_STATE& d = device_state();
    d.TERMINAL_SELECTION = TERMINAL < 4 ? TERMINAL : 0;
    d.HARDCOPY_SELECTION = HARD_COPY < 2 ? HARD_COPY : 0;
}

void EMTBUF() {
    DEVICE_STATE& d = device_state();
    MOD_GRAPHICS& g = mod_graphics();
    // A length outside 0 to 256 is pulled into that range before the text is cut.
    const std::size_t n = static_cast<std::size_t>(std::clamp(g.PENDING_LENGTH, 0, MOD_GRAPHICS::PENDING_WIDTH));
    if (n > 0) {
        const std::string_view pending = g.PENDING_TEXT.view().substr(0, n);
        if (d.SCREEN_DEVICE == 0) OSCRLF(pending);
        // Only a successful write is counted; FRAME starts a new plot file only when this count is
        // above 0.
        if (d.HARDCOPY_DEVICE == 0 && d.PLOT_UNIT >= 1 && unit_write_line(d.PLOT_UNIT, " " + std::string(pending)) == UNIT_OK)
            ++d.PLOT_RECORD_COUNT;
    }
    g.PENDING_LENGTH = 0;
    g.PENDING_TEXT = std::string(MOD_GRAPHICS::PENDING_WIDTH, '\x16');
}

}  // namespace kv
