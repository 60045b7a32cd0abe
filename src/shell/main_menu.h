// The main menu loop of the character interface: it loads the main menu,
// runs the start-up macro and dispatches main-menu choices to the modules.
// The user commands typed at a menu are the frame's (frame/user_commands.h).
#pragma once

namespace kv {

/// Error codes set here (9998 for an entry whose text begins with "#" is
/// ITEM_NOT_AVAILABLE, frame/user_commands.h).
constexpr int MAIN_MENU_NUMBER_TYPED = 2612; // a number typed at the main menu
constexpr int MAIN_MENU_NOT_LOADED = 9999;   // the main menu file cannot be loaded

/// The main menu: loads menu file 1, runs the start-up macro, then reads and
/// dispatches main-menu choices until exit (returns), or returns after an
/// unloadable main menu. Reads and writes COMMAND_STATE, MENU_TABLES,
/// TRACE_HISTORY, ERROR_STORE and the start-up macro name (blanked).
void INITIALISE_CHARACTER_INTERFACE();

}  // namespace kv
