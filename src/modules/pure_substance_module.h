// Driver of the pure-substance module (main-menu choice 12, module number 15).
#pragma once

#include <string_view>

namespace kv {

/// Driver of the pure-substance module (main-menu choice 12, module number 15);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves the module. Until the module is built: says it is
/// not available yet and returns.
void UNARY(std::string_view ENTRY_TEXT);

}  // namespace kv
