// Plot device state: the screen and hard-copy devices, the current plot
// file and the plot metafile (DEVICE_STATE, mostly set by the options and
// the start-up; the batch switch is COMMAND_STATE.BATCH_MODE), and the
// drawing state of the plot primitives (MOD_GRAPHICS: plot space, user ranges, pen, text settings,
// colour and the pending Tektronix text line).
//
// Device codes, for the screen and the hard copy alike: -1 none,
// 0 Tektronix, 1 HPGL, 2 screen of 635 x 350, 3 window, 4 PostScript,
// 5 encapsulated PostScript. The device area is 1.3 wide and 1.0 high
// ("device units").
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
    /// FRAME does not wait for the user on a screen device while true.
    LOGICAL NO_WAIT = KV_FALSE;
    /// Kept for the callers that set it; KV_AXIS never starts a frame itself.
    LOGICAL AXIS_SWITCH = KV_FALSE;
    /// Compositions of the triangular diagram in hand: 1 masses in kg, 0 amounts in mol.
    std::int32_t TRIANGLE_MASS_UNITS = 0;
    /// The point maps of a surface replot fill a coloured patch under each
    /// point (set by the dialog program's start-up).
    LOGICAL POINT_PATCHES = KV_FALSE;
    /// When true, points are drawn at (x + y/2, y).
    LOGICAL TRIANGULAR_COORDINATES = KV_FALSE;
    /// Pixel size of the selected graphics region of the window device; 0 when none.
    std::int32_t GRAPHICS_WIDTH = 0;
    std::int32_t GRAPHICS_HEIGHT = 0;
    LOGICAL GRAPHICS_REGION_SELECTED = KV_FALSE;
    /// The metafile that the windowed program replays, and the temporary
    /// metafile of the character interface's current diagram.
    FText<260> PLOT_METAFILE_NAME;
    FText<260> CURRENT_PLOT_METAFILE_NAME;
};

/// The one process-wide device state.
DEVICE_STATE& device_state();

/// The drawing state of the plot primitives (module MOD_GRAPHICS).
struct MOD_GRAPHICS {
    static constexpr int PENDING_WIDTH = 256;
    /// The pending Tektronix text line; filled with character code 22 when empty.
    FText<PENDING_WIDTH> PENDING_TEXT{std::string(PENDING_WIDTH, '\x16')};
    std::int32_t PENDING_LENGTH = 0;

    /// Plot space in device units (PSPACE).
    float XS0 = 0.0f, XS1 = 1.3f, YS0 = 0.0f, YS1 = 1.0f;
    /// User ranges mapped onto the plot space (MAP).
    float XMIN = 0.0f, XMAX = 1.3f, YMIN = 0.0f, YMAX = 1.0f;
    /// Pen position in user units (POSITN, JOIN).
    float PEN_X = 0.0f, PEN_Y = 0.0f;
    /// 0: lines are clipped to the plot space; 1: only at the device edges.
    std::int32_t CLIP_MODE = 0;
    /// Character size in device units before the plot-space scaling: the
    /// CTRSIZ factor times 0.05. CTRSIZ_FACTOR is the factor last given.
    float CHARACTER_SIZE = 0.05f;
    float CTRSIZ_FACTOR = 1.0f;
    /// Text angle in degrees (CTRORI); font number (only 0 exists).
    float TEXT_ANGLE = 0.0f;
    std::int32_t FONT = 0;
    /// Hardware-text switch: -1 sends PLOTCS text to the Tektronix
    /// terminal's text line, 0 letters it. FRAME sets 0.
    std::int32_t HARDWARE_TEXT = 0;
    /// Line style 1..6 (HRDLIN).
    std::int32_t LINE_STYLE = 1;
    /// The lines now drawn are those of a wire mesh: every style in its
    /// fine look (set_fine_lines; PAPER clears it).
    bool FINE_LINES = false;
    /// Current colour (COLSET), the grey text FILCOL wrote last, fill on.
    float COLOUR_R = 0.0f, COLOUR_G = 0.0f, COLOUR_B = 0.0f;
    FText<20> GREY_TEXT;
    LOGICAL FILL_ON = KV_FALSE;
    /// Something was drawn since the last wait for the user (FRAME, CURSOR).
    bool DRAWN_SINCE_WAIT = false;
    /// The texts now drawn annotate points of the diagram, and the diagram's
    /// lines may pass over them on purpose (set by plot_point_label).
    bool TEXT_UNDER_LINES = false;

    /// Diagram type of the ternary section, shared with the calculation: its
    /// integer part (toward zero) 3 or 5 selects the square of a reciprocal
    /// system for CNVRT and CNREV, any other value the triangle. Undefined
    /// at start and after every system load (reset_diagram_type).
    double DIAGRAM_TYPE = UNDEFINED_MARK;
    /// Reciprocal settings of the square, set by the ternary-section plot
    /// from the component names: the axis option (1 or 2; 0 until set) and
    /// the first and second reciprocal components (1..3; 0 until set).
    std::int32_t RECIPROCAL_AXIS_OPTION = 0;
    std::int32_t FIRST_RECIPROCAL_COMPONENT = 0;
    std::int32_t SECOND_RECIPROCAL_COMPONENT = 0;
    /// The fourth compound of the reciprocal system that PLOTRP found last
    /// (kept until it finds another).
    FText<80> FOURTH_COMPOUND;
    /// The pair SWAPCO returned last.
    float SWAPPED_X = 0.0f, SWAPPED_Y = 0.0f;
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
