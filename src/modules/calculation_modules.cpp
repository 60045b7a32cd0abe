#include "modules/calculation_modules.h"

#include "frame/command_state.h"
#include "frame/user_commands.h"
#include "interface/conditions.h"

namespace kv {

CALCULATION_MODULE_STATE& calculation_module_state() {
    static CALCULATION_MODULE_STATE state;
    return state;
}

void SGMC00(std::string_view ENTRY_TEXT) {
    command_state().CALC_MODULE_NUMBER = command_state().MODULE_NUMBER;
    calculation_conditions().PRINT_LEVEL = is_true(command_state().SCREEN_OUTPUT_ON) ? 0 : -2;
    report_module_not_available(ENTRY_TEXT);
}

}  // namespace kv
