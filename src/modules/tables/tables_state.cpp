/*
 * Holds the module's single state object, puts it and the equation, unit and loader states it
 * depends on back to their entry values, and supplies unit factors. The reset reads unit names out
 * of the loaded menus, so those must be loaded first. The factor functions look up the current
 * unit codes at each call, so a changed unit takes effect at once.
 */
#include "modules/tables/tables_state.h"

#include <memory>

#include "database/index_tree.h"
#include "database/load_settings.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/units_dates.h"

namespace kv {

namespace {

/// The first 20 characters of the text of entry CODE of menu NUMBER; blank
/// (ERROR_CODE 2630) when the menu is not loaded.
FText<20> unit_name(int number, int code) {
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys;
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts;
    std::int32_t k = 0, s = 0, m = 0;
    SGUGMN(number, keys, k, s, m, texts);
    // The counts are used only after the error check; a code outside 1 to k + s + m also gives a
    // blank name.
    if (command_state().ERROR_CODE != 0 || code < 1 || code > k + s + m) return FText<20>();
    return FText<20>(texts(static_cast<std::size_t>(code)).view().substr(0, 20));
}

}  // namespace

TABLES_MODULE& tables_module() {
    static TABLES_MODULE instance;
    return instance;
}

void reset_tables_module() {
    TABLES_MODULE& t = tables_module();
    {
        // In place: the state is too large to build on the stack twice.
        auto fresh = std::make_unique<TABLES_MODULE>();
        // Carried over before the assignment below, which would otherwise wipe the fetched texts.
        fresh->QUANTITY_TEXTS = t.QUANTITY_TEXTS;
        fresh->QUANTITY_TEXT_COUNT = t.QUANTITY_TEXT_COUNT;
        t = *fresh;
    }
    // The default pressure step is 0 with a count of 1, so the list needs this one entry, 1 atm in
    // Pa.
    t.PRESSURE_LIST(1) = 101325.0f;
    // DEFAULT_DATABASE is already back at its initial 1 here, so each substance starts with
    // database 1.
    for (int j = 1; j <= TABLES_MODULE::MAX_SUBSTANCES; ++j) t.DATA.DATABASE(j) = t.DEFAULT_DATABASE;

    UNIT_SETTINGS& u = unit_settings();
    // The codes are set before the names, which are looked up by them.
    u.ENERGY_UNIT = u.TEMPERATURE_UNIT = u.PRESSURE_UNIT = u.AMOUNT_UNIT = 1;
    t.ENERGY_UNIT_NAME = unit_name(ENERGY_UNITS_MENU, u.ENERGY_UNIT);
    t.TEMPERATURE_UNIT_NAME = unit_name(TEMPERATURE_UNITS_MENU, u.TEMPERATURE_UNIT);
    t.PRESSURE_UNIT_NAME = unit_name(PRESSURE_UNITS_MENU, u.PRESSURE_UNIT);
    t.AMOUNT_UNIT_NAME = unit_name(AMOUNT_UNITS_MENU, u.AMOUNT_UNIT);

    REACTION_EQUATION& re = reaction_equation();
    re = REACTION_EQUATION{};
    reset_equation_state();
    EQUATION_STATE& eq = equation_state();
    // Set after reset_equation_state so that these values are the ones that remain.
    eq.ERROR_SHOWN = KV_TRUE;
    eq.SUBLATTICE_COUNT = 0;
    load_settings().UPPER_CASE_FORMULA = KV_FALSE;
    index_save_state().DUPLICATE_ANSWER = DUPLICATE_ASK;
}

float energy_factor() {
    switch (unit_settings().ENERGY_UNIT) {
        case 2: return 4.184f;
        case 3: return 8.31451f;
        default: return 1.0f;
    }
}

float temperature_step_factor() {
    switch (unit_settings().TEMPERATURE_UNIT) {
        case 1:
        case 2: return 1.0f;
        // A step of 10 K becomes 18 degrees; being a difference, it needs no zero-point offset.
        case 3:
        case 4: return 1.8f;
        default: return 0.0f;
    }
}

float pressure_step_factor() {
    switch (unit_settings().PRESSURE_UNIT) {
        case 1: return 1.0f;
        case 2: return 1e-5f;
        case 3: return 1.0f / 101325.0f;
        // For example, 101325 Pa times this factor gives about 760, and with the psi factor below
        // about 14.7.
        case 4: return 0.007500617f;
        case 5:
        case 6: return 0.00014503775f;
        default: return 0.0f;
    }
}

}  // namespace kv
