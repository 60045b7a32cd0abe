// The Units command: the temperature and pressure units of the listings of
// modules 3, 13 and 14, chosen on working values and stored by its commit word.
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/module_menu.h"
#include "frame/units_dates.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"

namespace kv {

namespace {

constexpr int UNITS_MENU = 45;
constexpr int TEMPERATURE_UNITS_MENU = 130;
constexpr int PRESSURE_UNITS_MENU = 142;
enum UnitsItem : int { TEMPERATURE = 1, PRESSURE = 2, COMMIT = 6 };

/// The entry chosen on menu NUMBER (0 for anything else).
int chosen_entry(int number, std::string_view prompt) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return 0;
    const MenuAnswer a = read_menu_answer(menu);
    return a.is_keyword() ? a.item : 0;
}

}  // namespace

void units_command(std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    const int module = cs.MODULE_NUMBER;
    if (module != EQUILIBRIUM_MODULE && module != BINARY_MODULE && module != APPLICATIONS_MODULE) return;
    int temperature = 0, pressure = 0;
    for (;;) {
        // Nothing is left to read once the assessment's experiment file has ended.
        if (input_ended()) return;
        ModuleMenu menu;
        if (!fetch_menu(UNITS_MENU, prompt, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item == TEMPERATURE) {
            const int e = chosen_entry(TEMPERATURE_UNITS_MENU, menu.text(item));
            if (e >= 1 && e <= 4) temperature = e;
        } else if (item == PRESSURE) {
            const int e = chosen_entry(PRESSURE_UNITS_MENU, menu.text(item));
            if (e == 1 || e == 3) pressure = e;
        } else if (item == COMMIT) {
            // The module's listings and the binary diagram read one unit.
            if (temperature > 0) module_state().TEMPERATURE_UNIT = unit_settings().TEMPERATURE_UNIT = temperature;
            if (pressure > 0) module_state().PRESSURE_UNIT = pressure;
            return;
        } else if (item > COMMIT) {
            return;
        }
        if (cs.ERROR_CODE != 0) {
            show_message_line(cs.ERROR_CODE);
            cs.ERROR_CODE = 0;
        }
    }
}

}  // namespace kv
