// The windowed program's shell: its main program PAVON (the common start-up,
// the front-end state, the frame with its menus and toolbar, the settings
// of the last run, the output window), the settings it hands the common
// code, and the call-backs that manage the frame and its child windows.
// All further work runs in call-backs of the window layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"
#include "platform/window_layer.h"

namespace kv {

/// The run-time menu Window.
constexpr std::string_view WINDOW_MENU = "window";

/// The main program: builds the program's windows and returns; the caller
/// then runs the window layer's loop until the frame closes. Needs an
/// installed window layer and the recorded command line (argument 1: a
/// file to open at once, first 120 characters).
void PAVON();

/// The common code's settings for the windowed program: no graphics window
/// selected, screen device 3 (window), the foreground colours 0, 9, 2, 12,
/// 1, 13, the options MODE=INTERACTIVE, MISSING_DATA=CONTINUE,
/// MAX_CHAR=32000 and PAGE=none, print device -1 in place of 0 (Tektronix).
void INITIALISE_PAVON();

/// Sets the accepted flag (OS_ACCEPTED) for the families 9x (2) and NT (4).
void GET_OS_INFO();

/// Close call-back of every child window; H is the window closing.
/// Refuses (2) while a plot is built, while the character interface runs
/// (box), for the calculation's window (box) and for the output window;
/// otherwise frees its slot, deletes its temporary file, closes it,
/// rebuilds the Window and Recently Opened Files menus (the window's name
/// enters the recent files unless it begins with "[" or the window was a
/// diagram), sets the menu flags (Close stays enabled while a window
/// other than the output window is left) and returns 1. An unknown window: 1.
int CC_FUNC(WinHandle H);
/// The focus moved to window H: the Window-menu ticks and the Save As and
/// Print flags follow it, and Close is enabled for a window of the window
/// table other than the output window. Returns 1.
int FOCUS_MONITOR(WinHandle H);
/// A Window menu item: shows, restores and raises its window. Returns 1.
int WIN_MENU_CALLBACK();
/// File > Close: closes the active child window through its call-back. Returns 1.
int WIN_CLOSE_FUNC();
/// Close call-back of the frame: refuses (2) while a calculation or the
/// character interface runs; asks once when diagram windows are open
/// (No: 2); otherwise deletes their temporary files, closes the help
/// viewer, writes the closing log lines, cleans up the plot file, stores
/// the recent lists and the page margins and returns 0.
int CLOSE_MAIN_WINDOW();
/// A close call-back that lets its window close: 0.
int MPI_CLOSE_FUNC();

// Helpers of the commands that open child windows.

/// FLAG (a menu flag, a tick, a keep-open control) set to VALUE and shown.
void set_and_show(std::int32_t& FLAG, std::int32_t VALUE);
/// The first slot in use of window kind KIND; 0 when none.
std::int32_t first_slot_of_kind(std::int32_t KIND);
/// True when a window in use keeps NAME (not blank) as its temporary file.
bool window_keeps_file(const FText<260>& NAME);
/// The first free slot of the window table (1 to 80); 0 when none.
std::int32_t first_free_slot();
/// The close call-back of the window opened into SLOT: CC_FUNC with the
/// window's handle.
WinCallback close_callback_of_slot(std::int32_t SLOT);
/// What every child window of SLOT has: no border, no maximise box, the
/// caption bound to the slot's caption text, the close call-back CC_FUNC,
/// the icon, the shell's cursors and the slot's keep-open control (set 1).
ChildLayout child_window_of_slot(std::int32_t SLOT);
/// The graphics child window of SLOT (child_window_of_slot) at the
/// diagram window geometry, one white region of the slot's number.
ChildLayout diagram_window_of_slot(std::int32_t SLOT);
/// Opens CONTROLS as the modeless dialog of SLOT in the frame: the slot's
/// caption CAPTION, the icon, the shell's cursors, the slot's keep-open
/// control (set 1), closed through CC_FUNC, F1 HELP. The handle goes into
/// the slot and is returned.
WinHandle open_slot_dialog(std::int32_t SLOT, const std::string& CAPTION, std::vector<DialogControl> CONTROLS,
                           WinCallback HELP);
/// Adds the Window menu item of SLOT: the Window menu count plus 1 becomes
/// its position; "&" + the position left-aligned in three characters + the
/// slot's name, cut to WIDTH characters; this item ticked, every other not.
void add_window_menu_item(std::int32_t SLOT, std::size_t WIDTH = 264);
/// Clears every Window-menu tick.
void clear_window_menu_ticks();

}  // namespace kv
