// Driver of the reaction and property tables module (main-menu choice 5, module number 5).
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// State words of the table module's equation balancing: 1 and 3 when the
/// module starts; the database loader sets them to 1 and 0.
struct TABLES_MODULE_STATE {
    std::int32_t BALANCE_WORD_1 = 1;
    std::int32_t BALANCE_WORD_2 = 3;
};
TABLES_MODULE_STATE& tables_module_state();

/// Driver of the reaction and property tables module (main-menu choice 5, module number 5);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves the module. Until the module is built: says it is
/// not available yet and returns.
void SGMT00(std::string_view ENTRY_TEXT);

}  // namespace kv
