// The events and the keyboard focus of the FLTK window layer: the road of
// every key (the key hook, F10, F1, Tab and Shift+Tab through a dialog,
// Escape), files dropped on the frame, and where the keyboard goes when a
// window is activated, a pick begins and a pick ends.
#pragma once

namespace kv::fltk {}  // the layer's members of this part are declared in window_fltk_layer.h
