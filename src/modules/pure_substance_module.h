// Driver of the pure-substance module (main-menu choice 12, module number 15).
#pragma once

#include <string_view>

namespace kv {

/// Driver of the pure-substance module: loads the module's menu file
/// (language + 42), sets the visit's settings (PURE_SUBSTANCE_SETTINGS) and
/// runs the module's main menu (menu 2, prompt ENTRY_TEXT, the chosen
/// main-menu entry's 80-character text) until its entry 11 leaves; every
/// failure is shown as its message and the loop goes on. Sets the second
/// module number (CALC_MODULE_NUMBER) to 15. When its menu file does not
/// load, or lacks its main menu, the module says so and returns at once.
void UNARY(std::string_view ENTRY_TEXT);

}  // namespace kv
