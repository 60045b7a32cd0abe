#include "shell/main_menu.h"

#include <string>

#include "database/utilities.h"
#include "frame/arrays.h"
#include "frame/banner.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "frame/user_commands.h"
#include "modules/calculation_modules.h"
#include "modules/function_fitting_module.h"
#include "modules/pure_substance_module.h"
#include "modules/tables_module.h"

namespace kv {
namespace {

constexpr int MAIN_MENU = 1;
constexpr int MAX_MENU_ENTRIES = 100;
constexpr std::string_view ABNORMAL_END = " KALVOR ENDS ABNORMALLY, PLEASE CHECK KALVOR PREFIX";

/// The loop's copy of the main menu.
struct MainMenuCopy {
    FText<80> title;
    Array1<FText<20>, MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MAX_MENU_ENTRIES> texts{};
    std::int32_t k = 0, s = 0, m = 0;
};

/// Main-menu choices.
enum Choice : int {
    CHOICE_ASSESSMENT = 14,
    CHOICE_VERSION = 15,
    CHOICE_EXIT = 16,
};

/// Module number and driver of each main-menu choice 1 to 14.
struct Dispatch {
    std::int32_t module;
    void (*driver)(std::string_view);
};
constexpr Dispatch DISPATCH[] = {
    {2, SGMC00},  {3, SGMC00},  {4, SGMC00},   {6, SGMC00},  {5, SGMT00},  {7, SGMC00},  {8, SGMC00},
    {11, SGMFAP}, {12, SGMC00}, {13, SGMC00},  {14, SGMC00}, {15, UNARY},  {16, UTILS},  {17, SGMC00},
};

/// Writes the message line of ERROR_CODE after one blank on MESSAGE_UNIT.
void write_message() {
    COMMAND_STATE& cs = command_state();
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
}

/// Copies menu number 1 into COPY; false (ERROR_CODE 2630) when it is not loaded.
bool copy_main_menu(MainMenuCopy& copy) {
    SGUGMN(MAIN_MENU, copy.keys, copy.k, copy.s, copy.m, copy.texts);
    return command_state().ERROR_CODE == 0;
}

/// Exit: the closing log lines, and the innermost macro level closed
/// without a macro-end event.
void exit_main_menu() {
    COMMAND_STATE& cs = command_state();
    KV_TRACE(TRACE_NORMAL_END, 0, " ");
    if (cs.MACRO_DEPTH >= 1) {
        FILE_CLOSE(cs.MACRO_STACK(cs.MACRO_DEPTH));
        cs.MACRO_DEPTH -= 1;
        cs.MACRO_UNIT = cs.MACRO_DEPTH >= 1 ? cs.MACRO_STACK(cs.MACRO_DEPTH) : 0;
    }
}

/// The start-up macro of the command line; one that cannot be opened is
/// named with the macro readers' message and the run reads its input.
void run_startup_macro() {
    STARTUP_DATA& s = startup_data();
    if (s.STARTUP_MACRO_NAME.length() > 4) {
        std::int32_t choice = 0;
        MYMAC(s.STARTUP_MACRO_NAME.view(), choice);
        command_state().ERROR_CODE = 0;
    }
    s.STARTUP_MACRO_NAME.blank();
}

}  // namespace

void INITIALISE_CHARACTER_INTERFACE() {
    COMMAND_STATE& cs = command_state();
    error_store().ENTRY_COUNT = 0;
    cs.ERROR_CODE = 0;
    cs.MODULE_NUMBER = 1;

    MainMenuCopy menu;
    SGUMEN(MAIN_MENU);
    if (cs.ERROR_CODE == 0) copy_main_menu(menu);
    if (cs.ERROR_CODE != 0) {
        write_message();
        cs.ERROR_CODE = MAIN_MENU_NOT_LOADED;
        write_message();
        unit_write_line(cs.MESSAGE_UNIT, ABNORMAL_END);
        // A run that could not read its main menu ran nothing: it ends as a
        // run whose input file was refused.
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    menu.title = menu_tables().TITLE;
    cs.ERROR_CODE = 0;
    run_startup_macro();

    for (;;) {
        // A module may have loaded other menu files: take menu 1 again, or
        // keep the last copy when it is gone.
        MainMenuCopy fresh = menu;
        if (copy_main_menu(fresh)) menu = fresh;
        else cs.ERROR_CODE = 2630;

        std::int32_t choice = 0, kind = 0, bracketed = 0;
        for (;;) {
            reset_trace_history();
            std::string text;
            double value = 0.0;
            FText<60> argument;
            SGUSND(menu.title.view(), MAIN_MENU, KeywordList(menu.keys), menu.k, menu.s, menu.m, choice, kind,
                   text, value, bracketed, argument);
            if (kind == READ_QUOTED_TEXT) {
                MYMAC(text, choice);
                continue;
            }
            if (kind == READ_KEYWORD && choice == 0) {
                std::int32_t unused = 0;
                SGKMTX(menu.title.view(), MAIN_MENU, KeywordList(menu.keys), menu.k, menu.s, menu.m, unused,
                       bracketed, argument);
                continue;
            }
            break;
        }

        if (kind == READ_NUMBER) {
            cs.ERROR_CODE = MAIN_MENU_NUMBER_TYPED;
        } else if (menu.texts(choice).at(1) == '#') {
            cs.ERROR_CODE = ITEM_NOT_AVAILABLE;
        } else if (choice >= 1 && choice <= CHOICE_ASSESSMENT) {
            const Dispatch& d = DISPATCH[choice - 1];
            cs.MODULE_NUMBER = d.module;
            if (choice == CHOICE_ASSESSMENT) KV_TRACE(TRACE_ASSESSMENT, mod_trace().LOG_UNIT, " ");
            d.driver(menu.texts(choice).view());
            continue;
        } else if (choice == CHOICE_VERSION) {
            VERWRT();
            continue;
        } else if (choice == CHOICE_EXIT) {
            exit_main_menu();
            return;
        } else {
            continue;  // 17 or more: nothing
        }
        SGUEBF();
        write_message();
    }
}

}  // namespace kv
