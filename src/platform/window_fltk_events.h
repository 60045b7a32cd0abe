// The events and the keyboard focus of the FLTK window layer: the road of
// every key (the key hook, the window a key is for, F10, F1, Tab and
// Shift+Tab through a dialog, Escape), files dropped on the frame, and
// where the keyboard goes when a window is activated, a pick begins and a
// pick ends. The layer's own members of this part are declared with the
// layer (window_fltk_layer.h: dispatch, keyboard_to, dialog_with_keyboard,
// tab_from, tab_stops, focus_dialog, escape_pressed, note_keyboard_owner,
// give_back_keyboard).
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/window_layer.h"

namespace kv::fltk {

/// True when control C, shown by W, is a stop of Tab and Shift+Tab: a
/// field, button, radio, check box, drop-down, list or tab row that is
/// shown (on the sheet shown) and enabled. Tab goes through a dialog's
/// stops in the order of its controls and round again.
bool is_tab_stop(const DialogControl& c, const Fl_Widget* w);

}  // namespace kv::fltk
