// The window device (screen codes 2 and 3): the windowed program registers
// the routines that put lines, filled polygons and text into its graphics
// region and read the mouse. Without them nothing is drawn there and the
// first drawing of each diagram records error 9100.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_layer.h"

namespace kv {

struct WINDOW_DRAWING {
    /// A line between two pixel positions in line style STYLE (1..6).
    void (*DRAW_LINE)(int x1, int y1, int x2, int y2, int style) = nullptr;
    /// A filled polygon of N pixel corners (the first repeated at the end).
    void (*DRAW_POLYGON)(const std::int16_t* x, const std::int16_t* y, int n, std::int16_t colour) = nullptr;
    /// A plot text with its markup at a point in user units.
    void (*DRAW_TEXT)(float x, float y, std::string_view text) = nullptr;
    /// Waits for a mouse action: the key and the position in user units.
    void (*GIN)(float& x, float& y, char& key) = nullptr;
    /// Shows what was drawn (the end of a diagram).
    void (*UPDATE)() = nullptr;
    /// A diagram begins (PAPER): the windowed program may open a window for it.
    void (*DIAGRAM_START)() = nullptr;
    /// Shows a one-line status text (OSLINE).
    void (*SHOW_STATUS)(std::string_view text) = nullptr;
};

/// The routines registered by the windowed program (none in the console forms).
WINDOW_DRAWING& window_drawing();

/// Fill colour index of polygons on the window device.
constexpr std::int16_t WINDOW_FILL_COLOUR = 9;
/// The fill of polygons in a diagram on the screen.
constexpr WinColour SCREEN_FILL{119, 143, 255};

/// The RGB colour of palette entry INDEX (the 16 colours of the screen).
WinColour window_palette_colour(std::int32_t INDEX);

}  // namespace kv
