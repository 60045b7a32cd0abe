// The FLTK backend of the window layer (Debian libfltk1.3-dev). The frame is
// a top-level window with a menu bar, a toolbar and a grey client area in
// which the child windows live as subwindows with a caption bar of their
// own (moved by dragging it, minimised to a bar at the bottom, maximised to
// the whole area). Dialogs, boxes and choosers are top-level windows; the
// help viewer shows an HTML help file whose topics are anchors named by
// their context numbers. Needs a display: make it only where one is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window_layer.h"

namespace kv {

/// True when an X display can be opened (DISPLAY names a live server).
bool fltk_display_available();

/// A new FLTK layer on the calling thread, which becomes the window thread.
std::unique_ptr<WindowLayer> make_fltk_window_layer();

/// Tests: the pixels of window H as the screen shows them (child windows
/// inside it included); empty when H is not shown or LAYER is not FLTK's.
WinImage fltk_window_pixels(WindowLayer& layer, WinHandle h);
/// Tests: LINE typed into text window H and Enter pressed.
void fltk_type_line(WindowLayer& layer, WinHandle h, std::string_view line);
/// Tests: the text text window H shows.
std::string fltk_text_of(WindowLayer& layer, WinHandle h);
/// Tests: the message line of dialog H ("" when empty or none).
std::string fltk_message_line(WindowLayer& layer, WinHandle h);
/// Tests: true while another thread waits for a line typed into text
/// window H and none is typed ahead.
bool fltk_waits_for_line(WindowLayer& layer, WinHandle h);
/// Tests: the topmost open dialog of LAYER; 0 when none.
WinHandle fltk_top_dialog(WindowLayer& layer);
/// Tests: the button labelled LABEL of dialog H pressed.
void fltk_press_button(WindowLayer& layer, WinHandle h, std::string_view label);

/// Tests: a rectangle of the screen (root-window pixels).
struct ScreenBox {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};
/// Tests: window H on the screen, its caption bar included; zeros when it
/// is not shown.
ScreenBox fltk_window_box(WindowLayer& layer, WinHandle h);
/// Tests: control N (1-based, counted among the controls of KIND) of dialog
/// H on the screen; zeros when there is none.
ScreenBox fltk_control_box(WindowLayer& layer, WinHandle h, ControlKind kind, int n);
/// Tests: the button labelled LABEL of dialog H on the screen.
ScreenBox fltk_button_box(WindowLayer& layer, WinHandle h, std::string_view label);
/// Tests: the input line of text window H on the screen.
ScreenBox fltk_input_box(WindowLayer& layer, WinHandle h);
/// Tests: graphics region REGION on the screen.
ScreenBox fltk_region_box(WindowLayer& layer, std::int32_t region);
/// Tests: the widget that has the keyboard, on the screen; zeros when none.
ScreenBox fltk_focus_box(WindowLayer& layer);
/// Tests: the X window of window H (a top-level window takes the keyboard);
/// 0 when it is not shown.
unsigned long fltk_x_window(WindowLayer& layer, WinHandle h);

}  // namespace kv
