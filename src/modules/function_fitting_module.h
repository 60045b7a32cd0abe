// Driver of the function-fitting module (main-menu choice 8, module number 11).
#pragma once

#include <string_view>

namespace kv {

/// Driver of the function-fitting module (main-menu choice 8, module number 11);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves the module (item 12 of menu 61, or a missing menu
/// 61). Loads menu file 31; saves the screen and plot-file devices on entry
/// and restores them on leaving. Module data: FUNCTION_FITTING
/// (modules/fitting/fitting_state.h).
void SGMFAP(std::string_view ENTRY_TEXT);

}  // namespace kv
