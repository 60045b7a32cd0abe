/*
 * Runs the command loop of the tables module. SGMT00 loads the menu file, resets the module state,
 * then on each turn fetches the main menu, reads one answer and either handles it as a special
 * case or hands it to a command function. Commands share their results through the module state
 * and faults through ERROR_CODE, which the loop tests before it dispatches. Both ways out, the
 * return entry and the failure exit, close the table file.
 */
#include "modules/tables_module.h"

#include <string>

#include "database/index_tree.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/unit_io.h"
#include "frame/user_commands.h"
#include "database/load_settings.h"
#include "modules/tables/data_set_commands.h"
#include "modules/tables/table_commands.h"
#include "frame/module_menu.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"
#include "modules/tables/unit_format.h"
#include "plot/plot_file.h"

namespace kv {

namespace {

/// Items of the module's main menu.
enum MainItem : int {
    // The values are the entry positions in the main menu and are compared directly with the item
    // read, so they must follow the order of that menu.
    BALANCING_ITEM = 1,
    EQUATION_ITEM = 2,
    MIXED_CASE_ITEM = 3,
    CAPITALS_ITEM = 4,
    STATUS_ITEM = 5,
    NEW_PLOT_FILE_ITEM = 6,
    USE_DATABASE_ITEM = 7,
    TABLE_VARIABLES_ITEM = 8,
    RANGES_ITEM = 9,
    PLOT_ITEM = 10,
    TABLE_OUTPUT_ITEM = 11,
    AMEND_ITEM = 12,
    SAVE_ITEM = 13,
    DELETE_ITEM = 14,
    LIST_ITEM = 15,
    UNITS_ITEM = 16,
    GO_ITEM = 17,
    RETURN_ITEM = 18,
};

/// Shows the message of a set ERROR_CODE and clears it.
void show_set_error() {
    const std::int32_t code = command_state().ERROR_CODE;
    if (code != 0) show_message(code);
}

/// The failure exit: the rest of the line dropped, the message of
/// ERROR_CODE shown, the table file closed.
void failure_exit() {
    // The rest of the line goes first, so commands typed ahead are not taken up after the failure.
    SGUEBF();
    show_set_error();
    close_table_file();
}

}  // namespace

void SGMT00(std::string_view ENTRY_TEXT) {
    COMMAND_STATE& c = command_state();
    // Cleared so that the test after SGUMEN sees only a fault from loading the menus.
    c.ERROR_CODE = 0;
    index_save_state().DUPLICATE_ANSWER = DUPLICATE_ASK;
    SGUMEN(menu_file_number(TABLES_MODULE_NUMBER));
    if (c.ERROR_CODE != 0) return failure_exit();
    // The reset comes after the menu test, so a failed load leaves before the module state is
    // touched. The initial format is set last, on the fresh state.
    reset_tables_module();
    set_initial_table_format();

    for (;;) {
        ModuleMenu main;
        if (!fetch_menu(TABLES_MAIN_MENU, ENTRY_TEXT, main)) return failure_exit();
        std::int32_t item = 0, kind = 0, bracketed = 0;
        std::string text;
        double value = 0.0;
        FText<60> argument;
        SGUSND(main.prompt.view(), main.number, KeywordList(main.keys), main.k, main.s, main.m, item, kind, text, value,
               bracketed, argument);
        // A quoted text is not a menu entry: it goes to MYMAC, and the loop reads on without
        // reaching the dispatch.
        if (kind == READ_QUOTED_TEXT) {
            MYMAC(text, item);
            show_set_error();
            continue;
        }
        // A keyword answer without a matched item is passed on to SGKMTX with the same menu.
        // ERROR_CODE is then cleared so that it does not count against the next command.
        if (kind == READ_KEYWORD && item == 0) {
            std::int32_t unused = 0;
            SGKMTX(main.prompt.view(), main.number, KeywordList(main.keys), main.k, main.s, main.m, unused, bracketed,
                   argument);
            c.ERROR_CODE = 0;
            continue;
        }
        if (kind == READ_NUMBER) c.ERROR_CODE = NUMBER_FOR_ITEM;
        // An entry whose text begins with "#" is refused. The text is looked up only when no error
        // is set, so a number answer never gets that far.
        if (c.ERROR_CODE == 0 && main.text(item).substr(0, 1) == "#") c.ERROR_CODE = ITEM_MARKED_UNAVAILABLE;
        if (c.ERROR_CODE != 0) {
            show_set_error();
            // Dropping the rest of the line keeps later words, perhaps meant for the refused
            // command, from being read as new commands.
            SGUEBF();
            continue;
        }
        const std::string_view prompt = main.text(item);
        switch (item) {
            case EQUATION_ITEM: define_equation(prompt); break;
            case MIXED_CASE_ITEM: load_settings().UPPER_CASE_FORMULA = KV_FALSE; break;
            case CAPITALS_ITEM: load_settings().UPPER_CASE_FORMULA = KV_TRUE; break;
            case STATUS_ITEM: write_tables_status(); break;
            case NEW_PLOT_FILE_ITEM: OPEN_NEW_PLOT_FILE(" "); break;
            // These three entries share one function, which tells them apart by the item.
            case USE_DATABASE_ITEM:
            case SAVE_ITEM:
            case DELETE_ITEM: SGMTUS(item, prompt, false); break;
            case TABLE_VARIABLES_ITEM: table_variables(prompt); break;
            case RANGES_ITEM: temperature_pressure_ranges(prompt); break;
            case PLOT_ITEM: plot_settings(prompt); break;
            case TABLE_OUTPUT_ITEM: table_output_settings(prompt); break;
            case AMEND_ITEM: SGMTAM(prompt, false); break;
            case LIST_ITEM: {
                // The unit list is filled afresh for each listing, with n telling SGMTLS how many
                // of the three places are in use.
                std::int32_t units[3] = {0, 0, 0};
                const int n = table_output_units(units);
                SGMTLS(prompt, false, units, n);
                show_set_error();
                break;
            }
            case UNITS_ITEM: SGMTQU(prompt); break;
            case GO_ITEM: make_tables(); break;
            case RETURN_ITEM:
                // The table file stays open across commands and is closed here, on leaving.
                close_table_file();
                return;
            case 0: break;
            // BALANCING_ITEM has no case of its own, so 1 arrives here, as does for instance 19.
            // Item 0 is caught above and does nothing.
            default: balancing_options(prompt); break;  // entry 1 and any above 18
        }
    }
}

}  // namespace kv
