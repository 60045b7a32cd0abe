// Drawing into the windowed program's graphics windows: the plot primitives
// on the window device compute pixel positions and hand the lines, filled
// polygons and texts to these routines, which draw them on the current
// drawing region (or, during a print, on the printer surface shifted by the
// margin offsets). Also the mouse input of interactive diagrams, the
// resolution the primitives map onto, the graphics window of a character
// interface plot and the replay of a metafile.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"
#include "platform/window_layer.h"

namespace kv {

/// The drawing state of the program.
struct DRAWING_STATE {
    /// The graphics region drawn on: its window's slot number.
    std::int32_t CURRENT_REGION = 0;
    /// The printer's drawing surface (a region of the layer) while a print
    /// is made, else 0.
    std::int32_t PRINTER_SURFACE = 0;
    /// Added to every pixel position drawn on the printer surface.
    std::int32_t MARGIN_X = 0, MARGIN_Y = 0;
    FText<50> PLOT_FONT = FText<50>("Arial");
    /// Counter and last caption of the character interface's diagrams.
    std::int32_t DIAGRAM_COUNTER = 1;
    FText<50> DIAGRAM_CAPTION;
    /// The mouse at the last poll of KV_WIN_GIN.
    MouseState LAST_MOUSE;
};

/// The one drawing state of the program.
DRAWING_STATE& drawing_state();

/// The RGB colour of palette entry INDEX (the 16 colours of the screen).
WinColour palette_colour(std::int32_t INDEX);

/// One line segment between pixel positions in palette colour COLOUR.
void KV_WIN_DRAW_LINE(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t COLOUR);
/// A filled polygon of N pixel corners: on the screen always red 119,
/// green 143, blue 255; on the printer in palette colour COLOUR.
void KV_WIN_DRAW_POLYGON(const std::int16_t* X, const std::int16_t* Y, std::int32_t N, std::int16_t COLOUR);
/// A plot text with its markup at (X, Y) in user units, black.
void KV_WIN_DRAW_TEXT(float X, float Y, std::string_view TEXT);
/// While one lives, the end of a diagram (FRAME) waits for no line typed
/// into the output window: the diagrams of the dialogs are shown in windows
/// of their own and nobody is asked to press Enter (the plot would stay
/// "being built" until someone did). The character interface keeps its waits.
class NoWaitAtDiagramEnd {
public:
    NoWaitAtDiagramEnd();
    ~NoWaitAtDiagramEnd();
    NoWaitAtDiagramEnd(const NoWaitAtDiagramEnd&) = delete;
    NoWaitAtDiagramEnd& operator=(const NoWaitAtDiagramEnd&) = delete;

private:
    std::int32_t kept_;
};

/// Waits for a mouse button pressed in the interactive diagram window (the
/// pointer shows a cross-hair there; moving it is no input): KEY "f"
/// (left), "l" (right, and once more at the next call), "c" (Ctrl and right
/// in a binary run), "a" (Ctrl and left), "e" (left in the expansion
/// applications of the character interface), "s" (the binary dialog's
/// automatic start); any other button combination leaves KEY as it was.
/// X, Y the position in user units. Returns with KEY unchanged once no
/// user is left.
void KV_WIN_GIN(float& X, float& Y, char& KEY);
/// Shows what was drawn in the current region.
void KV_WIN_UPDATE_GRAPHICS();
/// The pixel size the primitives map onto (DEVICE_STATE.GRAPHICS_WIDTH and HEIGHT).
void KV_SET_GRAPHICS_RESOLUTION(std::int32_t WIDTH, std::int32_t HEIGHT);
/// Opens the graphics window of a character interface plot; FLAG 0, or 1
/// when no slot was free (the current graphics are cleared and reused).
void CREATE_CHAR_GRAPHICS_WINDOW(std::int32_t& FLAG);
/// Replays the metafile NAME (whole; one longer than the primitives' 260
/// characters is not opened) into the current region alone: nothing goes
/// to the plot file or to a metafile being recorded. ERROR 1 when it
/// cannot be opened, else 0.
void KV_PLOT_METAFILE(std::string_view NAME, std::int32_t& ERROR);
/// Clears the current graphics window and starts recording into the
/// current plot metafile name again.
void KV_CLEAR_SCREEN();

/// Registers the routines above as the plot primitives' window device.
void register_window_drawing();

}  // namespace kv
