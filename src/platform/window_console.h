// The windowed console: a program of one text window on the window layer.
// The frame is the text window; it holds the standard streams. The program
// runs on a worker thread while the calling thread (the window thread) runs
// the message loop; the start-up's window system (window_hooks.h) is the
// layer's while it runs, so that the start-up names the window, installs
// the Ctrl+C hook on the window thread and reads the window's size.
#pragma once

#include <functional>

#include "platform/window_layer.h"

namespace kv {

/// Text cells of the windowed console's window.
constexpr WinSize CONSOLE_CELLS{90, 28};

/// Runs PROGRAM in a windowed console of LAYER; returns when PROGRAM has
/// ended and the window is closed (it closes by itself when the start-up
/// asked for that), or when the user closed the window: the input of the
/// program then ends and this waits for PROGRAM to finish. Called on the
/// thread that made LAYER.
void run_console_window(WindowLayer& layer, const std::function<void()>& program);

}  // namespace kv
