// The diagrams of the windowed console: every diagram the plot primitives
// begin on the window device gets a window of its own beside the text
// window (a graphics window of the window layer), and the graphics cursor
// reads a key pressed with the pointer over it. Lines are drawn in the
// screen colours of their pens (the white pen of a dark screen in black on
// the white diagram), polygons filled, texts lettered with the stroke font.
// The calls come from the program's thread, not the window thread.
#pragma once

#include "platform/window_layer.h"

namespace kv {

/// The window device draws through LAYER from now on (nullptr: nowhere).
void draw_diagrams_in_windows(WindowLayer* layer);

/// Pixel size of a diagram window on a screen of SCREEN: four by three,
/// 0.6 of the screen's height (of its width when that is narrower).
WinSize console_diagram_size(WinSize screen);

/// The region of the diagram drawn last; 0 before the first.
std::int32_t console_diagram_region();

}  // namespace kv
