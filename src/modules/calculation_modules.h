// The calculation-module command processor: its driver and the state of
// the calculation modules that the start-up and the run log use (the print
// level and the results listing unit live in CALCULATION_CONDITIONS).
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

struct CALCULATION_MODULE_STATE {
    /// Module number of the running calculation module: 1 for the front
    /// ends, 14 for library callers at start-up; the run log writes it and
    /// suppresses macro events while it is 17 (assessment).
    std::int32_t CALC_MODULE_NUMBER = 1;
    /// Counter shared by the amount commands and the graph writer.
    std::int32_t AMOUNT_GRAPH_COUNTER = 0;
};

/// The one process-wide calculation-module state.
CALCULATION_MODULE_STATE& calculation_module_state();

/// Driver of the calculation modules (main-menu choices 1-4, 6, 7, 9-11
/// and 14, with MODULE_NUMBER already set); ENTRY_TEXT is the chosen
/// main-menu entry's 80-character text. Returns when the user leaves it.
/// Until the modules are built: takes the module number and print level,
/// says the module is not available yet and returns.
void SGMC00(std::string_view ENTRY_TEXT);

}  // namespace kv
