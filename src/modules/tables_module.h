// Driver of the reaction and property tables module (main-menu choice 5, module number 5).
// Its state words sit with the load settings (database/load_settings.h),
// because the database loader sets them.
#pragma once

#include <cstdint>
#include <string_view>

#include "database/load_settings.h"

namespace kv {

/// Driver of the reaction and property tables module (main-menu choice 5, module number 5);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves the module. Until the module is built: says it is
/// not available yet and returns.
void SGMT00(std::string_view ENTRY_TEXT);

}  // namespace kv
