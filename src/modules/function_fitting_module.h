// Driver of the function-fitting module (main-menu choice 8, module number 11).
#pragma once

#include <string_view>

namespace kv {

/// Driver of the function-fitting module (main-menu choice 8, module number 11);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves the module. Until the module is built: says it is
/// not available yet and returns.
void SGMFAP(std::string_view ENTRY_TEXT);

}  // namespace kv
