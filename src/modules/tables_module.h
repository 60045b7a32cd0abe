// Driver of the reaction and property tables module (main-menu choice 5,
// module number 5). Its state is TABLES_MODULE (modules/tables/tables_state.h),
// its equation REACTION_EQUATION (database/reaction_equation.h).
#pragma once

#include <string_view>

namespace kv {

/// Driver of the reaction and property tables module; ENTRY_TEXT is the
/// chosen main-menu entry's 80-character text, the prompt of the module's
/// main menu. Loads the menu file (language + 12), resets the module,
/// reads and runs its commands and returns at its return entry (18) or when
/// its menus cannot be read; the table file is closed either way and the
/// unit codes stay as last chosen.
void SGMT00(std::string_view ENTRY_TEXT);

}  // namespace kv
