// Plot device state: the screen and hard-copy devices, the current plot
// file and the pending Tektronix text line with its flush EMTBUF. Only the
// fields that the frame sets or reads are here so far; the batch switch is
// the command reader's (COMMAND_STATE.BATCH_MODE).
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct DEVICE_STATE {
    /// Screen device: 3 the program's graphics window, 0 Tektronix terminal, -1 none.
    std::int32_t SCREEN_DEVICE = 0;
    /// Hard-copy device: 4 PostScript, 5 encapsulated PostScript, 0 Tektronix, -1 none.
    std::int32_t HARDCOPY_DEVICE = 4;
    /// Screen drawing mode.
    std::int32_t SCREEN_DRAWING_MODE = 2;
    /// Plot area in pixels.
    std::int32_t PLOT_AREA_WIDTH = 0;
    std::int32_t PLOT_AREA_HEIGHT = 0;
    std::int32_t PLOT_AREA_LEFT_MARGIN = 0;
    /// File unit of the current plot file; 0 when none is open.
    std::int32_t PLOT_UNIT = 0;
    /// Name of the current plot file; "?????" after a failed start.
    FText<260> PLOT_FILE_NAME;
    /// Records written to the current plot file.
    std::int32_t PLOT_RECORD_COUNT = 0;
    LOGICAL METAFILE_ON = KV_FALSE;
    std::int32_t METAFILE_UNIT = 0;
    LOGICAL PS_COLOUR_ON = KV_FALSE;
    double PS_LINE_THICKNESS = 2.0;
    std::int32_t PS_X_OFFSET = 0;
    std::int32_t PS_Y_OFFSET = 0;
    /// Second strings of devices 1 (screen) and 2 (hard copy), then their first strings.
    Array1<FText<32>, 4> DEVICE_CODE_STRINGS{};
    /// The plotter selections kept by GRINIT (0 = none).
    std::int32_t TERMINAL_SELECTION = 0;
    std::int32_t HARDCOPY_SELECTION = 0;
    /// Counter shared by the plot-file replay and the assessment graphs.
    std::int32_t PLOT_REPLAY_COUNTER = 0;
};

/// The one process-wide device state.
DEVICE_STATE& device_state();

/// The pending Tektronix text line of the plot primitives (module MOD_GRAPHICS).
struct MOD_GRAPHICS {
    static constexpr int PENDING_WIDTH = 256;
    /// Filled with character code 22 when empty.
    FText<PENDING_WIDTH> PENDING_TEXT{std::string(PENDING_WIDTH, '\x16')};
    std::int32_t PENDING_LENGTH = 0;
};

/// The one process-wide graphics module state.
MOD_GRAPHICS& mod_graphics();

/// Keeps the plotter selections: TERMINAL when below 4, else 0; HARD_COPY
/// when below 2, else 0. The plotter start texts come with the plot devices.
/// Writes DEVICE_STATE.TERMINAL_SELECTION and HARDCOPY_SELECTION.
void GRINIT(const std::int32_t& TERMINAL, const std::int32_t& HARD_COPY);

/// Flushes the pending Tektronix text line (MOD_GRAPHICS): to the screen
/// through OSCRLF when SCREEN_DEVICE is 0, to PLOT_UNIT (after one blank)
/// when HARDCOPY_DEVICE is 0; then empties it (character code 22).
void EMTBUF();

}  // namespace kv
