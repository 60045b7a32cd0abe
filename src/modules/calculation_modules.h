// The calculation-module command processor: its driver and the state of
// the calculation modules that the start-up uses (the print level lives in
// CALCULATION_CONDITIONS, the results listing unit in the frame's unit
// table, the calculation module number, which the run log writes, in
// COMMAND_STATE).
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

struct CALCULATION_MODULE_STATE {
    /// Counter shared by the amount commands and the graph writer.
    std::int32_t AMOUNT_GRAPH_COUNTER = 0;
};

/// The one process-wide calculation-module state.
CALCULATION_MODULE_STATE& calculation_module_state();

/// Driver of the calculation modules (main-menu choices 1-4, 6, 7, 9-11
/// and 14, with MODULE_NUMBER already set); ENTRY_TEXT is the chosen
/// main-menu entry's 80-character text, the title of the module menu.
/// Resets the module state, opens a scratch file, loads the module's menu
/// file and reads module items until the user leaves (item 17), the module
/// menu is missing, or its menu file cannot be loaded (9997 shown).
void SGMC00(std::string_view ENTRY_TEXT);

}  // namespace kv
