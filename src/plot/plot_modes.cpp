/*
 * Reads and sets a few fields of the shared device state and builds relative moves and a box on
 * POSITN and JOIN, so nothing here draws by itself. The metafile is governed by two separate
 * fields, a switch and a unit: METAON changes only the switch, while starting and stopping a
 * recording set both together.
 */
#include "plot/plot_modes.h"

#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"

namespace kv {

void SET_SCREEN_MODE(const std::int32_t& MODE) { device_state().SCREEN_DEVICE = MODE; }
std::int32_t GET_SCREEN_MODE() { return device_state().SCREEN_DEVICE; }
void SET_PRINT_MODE(const std::int32_t& MODE) { device_state().HARDCOPY_DEVICE = MODE; }
std::int32_t GET_PRINT_MODE() { return device_state().HARDCOPY_DEVICE; }

LOGICAL IS_OUTPUT_MODE(const std::int32_t& MODE) {
    const DEVICE_STATE& d = device_state();
    return to_logical(MODE == d.HARDCOPY_DEVICE || MODE == d.SCREEN_DEVICE);
}

// The target is worked out from the current pen in user coordinates before POSITN is entered, so
// successive calls add up: from pen (2, 3), two calls with (1, 0) aim at (4, 3).
void MOVE(const float& DX, const float& DY) {
    const MOD_GRAPHICS& g = mod_graphics();
    POSITN(g.PEN_X + DX, g.PEN_Y + DY);
}

void JOIN_RELATIVE(const float& DX, const float& DY) {
    const MOD_GRAPHICS& g = mod_graphics();
    JOIN(g.PEN_X + DX, g.PEN_Y + DY);
}

void DRAW_BOX(const float& X1, const float& Y1, const float& X2, const float& Y2) {
    POSITN(X1, Y1);
    JOIN(X1, Y2);
    JOIN(X2, Y2);
    JOIN(X2, Y1);
    JOIN(X1, Y1);
}

void METAON(const std::int32_t& FLAG) { device_state().METAFILE_ON = to_logical(FLAG == 1); }

// Switching off with METAON hides the unit here but does not close it, so METAON(1) makes the same
// open file visible again.
void METAQ(std::int32_t& UNIT) {
    const DEVICE_STATE& d = device_state();
    UNIT = is_true(d.METAFILE_ON) ? d.METAFILE_UNIT : 0;
}

void KV_RECORD_TO_METAFILE(std::string_view NAME, const std::vector<FileInUse>& IN_USE) {
    DEVICE_STATE& d = device_state();
    d.METAFILE_ON = KV_TRUE;
    // The old metafile is closed before the new name is checked, so a refused or failed start
    // still ends the earlier recording.
    if (d.METAFILE_UNIT != 0) {
        FILE_CLOSE(d.METAFILE_UNIT);
        d.METAFILE_UNIT = 0;
    }
    COMMAND_STATE& cs = command_state();
    const std::string name(FText<260>(NAME).trimmed());
    // Never a file this run has open (a macro being read, a database's
    // file), nor one the modules still read from.
    const std::string refused = write_refusal(name, IN_USE);
    int unit = 0;
    if (refused.empty()) FILE_OPEN(unit, name, "SU");
    else cs.ERROR_CODE = FILE_OPEN_FAILED;
    if (cs.ERROR_CODE != 0) {
        unit_write_line(cs.SCREEN_UNIT, !refused.empty() ? refused : " ERROR: THE METAFILE " + name + " CANNOT BE OPENED");
        d.METAFILE_ON = KV_FALSE;
        return;
    }
    d.METAFILE_UNIT = unit;
    // Reset only once the new file is open; a failed start returns before this and leaves the flag
    // as it was.
    plot_output_state().metafile_pen_lost = false;
}

void KV_STOP_RECORD_TO_METAFILE() {
    DEVICE_STATE& d = device_state();
    if (d.METAFILE_UNIT != 0) FILE_CLOSE(d.METAFILE_UNIT);
    d.METAFILE_UNIT = 0;
    d.METAFILE_ON = KV_FALSE;
}

}  // namespace kv
