#include "database/utilities.h"

#include <cmath>
#include <string>
#include <vector>

#include "database/access_word.h"
#include "database/close_database.h"
#include "database/create_database.h"
#include "database/database_choice.h"
#include "database/database_files.h"
#include "database/database_list.h"
#include "database/dataset_listing.h"
#include "database/help_update.h"
#include "database/index_tree.h"
#include "database/load_settings.h"
#include "database/loader.h"
#include "database/plot_converter.h"
#include "database/record_editor.h"
#include "database/utility_conversion.h"
#include "database/utility_reports.h"
#include "frame/arrays.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/user_commands.h"
#include "frame/menus.h"
#include "frame/module_menu.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"
#include "plot/diagram_frame.h"
#include "plot/plot_file.h"
#include "plot/metafile.h"

namespace kv {

namespace {

/// Menu numbers of the module's menu file.
enum MenuNumber : int {
    MAIN_MENU = 2,
    CREATE_MENU = 3,
    ADD_TO_LIST_MENU = 4,
    LIST_MENU = 5,
    DESTINATION_MENU = 6,
    LOAD_MENU = 7,
    PRESENT_ACTION_MENU = 8,
    ACCESS_MENU = 9,
    HELP_MENU = 10,
    NEW_NAME_MENU = 11,
    ACCESS_WORD_MENU = 12,
    TITLE_MENU = 13,
    FILE_NAME_MENU = 14,
    SIZE_MENU = 15,
    SELECTION_MENU = 16,
    FORMAT_MENU = 17,
    MODE_MENU = 18,
    PLOT_MENU = 19,
    CHOICE_MENU = 20,
    OPEN_CLOSE_MENU = 21,
    OPEN_NAME_MENU = 22,
    PERCENT_MENU = 23,
};

/// Items of the utility main menu.
enum MainItem : int {
    CREATE_ITEM = 1,
    LIST_ITEM = 2,
    LOAD_ITEM = 3,
    ACCESS_ITEM = 4,
    STATUS_ITEM = 5,
    HELP_ITEM = 6,
    EDIT_ITEM = 7,
    LIMITS_ITEM = 8,
    PLOT_ITEM = 9,
    OPEN_ITEM = 10,
    CLOSE_ITEM = 11,
    NEW_PLOT_FILE_ITEM = 15,
    LEAVE_ITEM = 16,
};

/// Characters of a new database's name that must hold its first blank.
constexpr std::size_t NEW_NAME_SPAN = 120;

constexpr int MAX_KEYS = MENU_TABLES::MAX_MENU_ENTRIES;

COMMAND_STATE& cs() { return command_state(); }
UTILITY_PARAMETERS& committed() { return utility_module().PARAMETERS; }
UTILITY_PARAMETERS& working() { return utility_module().WORKING; }

/// Shows the message of a non-zero ERROR_CODE, skips the rest of the command and clears the code.
void show_error() {
    COMMAND_STATE& c = cs();
    if (c.ERROR_CODE == 0) return;
    SGUEMS();
    SGUEBF();
    unit_write_line(c.MESSAGE_UNIT, " " + c.MESSAGE_LINE.trimmed_str());
    c.ERROR_CODE = 0;
}

/// Reads a quoted text at value menu NUMBER (prompt PROMPT) into CELL; else 5004 and CELL unchanged.
bool take_text(std::int32_t number, std::string_view prompt, FText<260>& cell) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return false;
    const MenuAnswer a = read_menu_answer(menu);
    if (a.kind != READ_QUOTED_TEXT) {
        cs().ERROR_CODE = UTILITY_TEXT_EXPECTED;
        return false;
    }
    cell = a.text;
    return true;
}

/// A word that one pair of enclosing quotes may hold.
std::string unquoted(std::string word) {
    if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"') && word.back() == word.front())
        word = word.substr(1, word.size() - 2);
    return word;
}

/// Reads an access word into CELL, never echoed or logged: a quoted text
/// left on the command line, else a record of its own (read_secret: the
/// keyboard without echo, logged as '********'; in a macro the record, and
/// "********" or '********' asks at the keyboard). Enclosing quotes go.
bool take_secret(std::string_view prompt, FText<260>& cell) {
    COMMAND_STATE& c = cs();
    ModuleMenu menu;
    if (!fetch_menu(ACCESS_WORD_MENU, prompt, menu)) return false;
    std::string word;
    if (c.READ_POSITION <= c.LINE_END) {
        std::string token;
        std::int32_t length = 0, quoted = 0;
        SGURST(c.COMMAND_LINE.view(), c.READ_POSITION, c.LINE_END, READER_SEPARATORS, token, ACCESS_WORD_WIDTH,
               length, quoted);
        token.resize(static_cast<std::size_t>(std::max(length, 0)));
        if (c.ERROR_CODE != 0 || (quoted == 0 && token != SECRET_MARK)) {
            c.ERROR_CODE = UTILITY_TEXT_EXPECTED;
            return false;
        }
        word = token;
    } else {
        if (read_secret(menu.prompt.view(), word, ACCESS_WORD_WIDTH + 2, "'" + std::string(SECRET_MARK) + "'") != 0) {
            c.ERROR_CODE = UTILITY_TEXT_EXPECTED;
            return false;
        }
        word = unquoted(word);
    }
    if (word == SECRET_MARK && read_keyboard_secret(menu.prompt.view(), word, ACCESS_WORD_WIDTH) != 0) {
        c.ERROR_CODE = UTILITY_TEXT_EXPECTED;
        return false;
    }
    cell = word.substr(0, std::min<std::size_t>(word.size(), ACCESS_WORD_WIDTH));
    word.assign(word.size(), ' ');
    return true;
}

/// Menu 20 with the open databases' names as its keys and its own first
/// key last: a chosen name goes into CELL; the last key chooses none (CELL
/// blank, or NO_DATABASE_NAME when NONE_MARK). 5019 for a quoted text, 5002 otherwise.
void choose_database(std::string_view prompt, bool none_mark, FText<260>& cell) {
    ModuleMenu menu;
    if (!fetch_menu(CHOICE_MENU, prompt, menu)) return;
    const AVAILABLE_DATABASES& t = available_databases();
    const FText<20> none_key = menu.k + menu.s + menu.m >= 1 ? menu.keys(1) : FText<20>("None");
    const std::int32_t count = std::min(t.DATABASE_COUNT, static_cast<std::int32_t>(MAX_KEYS - 1));
    for (std::int32_t d = 1; d <= count; ++d) menu.keys(static_cast<std::size_t>(d)) = t.DB(d).DB_NAME.view();
    menu.keys(static_cast<std::size_t>(count + 1)) = none_key;
    menu.k = count + 1;
    menu.s = menu.m = 0;
    const MenuAnswer a = read_menu_answer(menu);
    if (a.kind == READ_KEYWORD && a.item >= 1 && a.item <= count) {
        cell = t.DB(a.item).DB_NAME.view();
    } else if (a.kind == READ_KEYWORD && a.item == count + 1) {
        if (none_mark)
            cell = NO_DATABASE_NAME;
        else
            cell.blank();
    } else {
        cs().ERROR_CODE = a.kind == READ_QUOTED_TEXT ? UTILITY_QUOTED_DATABASE : UTILITY_DATABASE_NOT_CHOSEN;
    }
}

void blank_access_words() {
    for (UTILITY_PARAMETERS* p : {&committed(), &working()}) {
        p->ACCESS_WORD.blank();
        p->NEW_ACCESS_WORD.blank();
    }
}

// ------------------------------------------------------------ the sub-menus

/// Every sub-menu: read a keyword of menu NUMBER (SGUKMT), run it with
/// HANDLE(item, text of the item), show a non-zero error and read again,
/// until HANDLE returns true (a go or a cancel: back to the main menu).
template <typename Handle>
void run_sub_menu(std::int32_t number, std::string_view prompt, Handle handle) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return;
    for (;;) {
        const std::int32_t item = read_menu_keyword(menu);
        if (handle(item, menu.text(item))) return;
        show_error();
    }
}

void create_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(CREATE_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: {
                FText<260> name;
                if (!take_text(NEW_NAME_MENU, text, name)) break;
                const std::size_t blank = name.view().substr(0, NEW_NAME_SPAN).find(' ');
                if (blank == std::string_view::npos || blank == 0)
                    cs().ERROR_CODE = UTILITY_BAD_NAME;
                else
                    w.DATABASE_NAME = name;
                break;
            }
            case 2: take_secret(text, w.ACCESS_WORD); break;
            case 3: take_text(TITLE_MENU, text, w.TITLE); break;
            case 4: {
                ModuleMenu size;
                if (!fetch_menu(SIZE_MENU, text, size)) break;
                const MenuAnswer a = read_menu_answer(size);
                if (a.kind == READ_NUMBER && a.value >= 0.0 && a.value < 2147483647.0)
                    w.INITIAL_SIZE = static_cast<std::int32_t>(a.value);
                else
                    cs().ERROR_CODE = UTILITY_BAD_SIZE;
                break;
            }
            case 5: {
                ModuleMenu yes_no;
                if (fetch_menu(ADD_TO_LIST_MENU, text, yes_no)) w.ADD_TO_LIST = 2 - read_menu_keyword(yes_no);
                break;
            }
            case 8: {
                // The name of an open database (any letter case) is refused before anything is made.
                w.MATCH_TEXT = w.DATABASE_NAME;
                const std::int32_t match = open_database_named(w.MATCH_TEXT.view(), true);
                if (match != 0) {
                    cs().ERROR_CODE = UTILITY_NAME_OPEN;
                    break;
                }
                committed() = w;
                CREATE_DATABASE();
                if (cs().ERROR_CODE == 0 && committed().ADD_TO_LIST == 1) UTCONF();
                blank_access_words();
                return true;
            }
            case 9: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

void list_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(LIST_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: choose_database(text, false, w.DATABASE_NAME); break;
            case 2: take_secret(text, w.ACCESS_WORD); break;
            case 3: {
                ModuleMenu destination;
                if (!fetch_menu(DESTINATION_MENU, text, destination)) break;
                const MenuAnswer a = read_menu_answer(destination);
                if (a.kind == READ_KEYWORD && a.item == 1) {
                    w.OUTPUT_FILE_NAME.blank();
                    w.TO_FILE = 0;
                } else if (a.kind == READ_QUOTED_TEXT) {
                    w.OUTPUT_FILE_NAME = a.text;
                    w.TO_FILE = 1;
                } else {
                    cs().ERROR_CODE = UTILITY_BAD_DESTINATION;
                }
                break;
            }
            case 4: {
                ModuleMenu selection;
                if (!fetch_menu(SELECTION_MENU, text, selection)) break;
                std::int32_t bracketed = 0;
                FText<60> argument;
                const std::int32_t chosen = read_menu_keyword(selection, bracketed, argument);
                if (chosen == 2 && bracketed == 1) {
                    const double n = std::trunc(SGUCTD(argument.view(), static_cast<int>(argument.length())));
                    if (cs().ERROR_CODE != 0 || (n != 1.0 && n != 2.0)) {
                        cs().ERROR_CODE = UTILITY_BAD_SELECTION;
                        break;
                    }
                }
                w.NAMES_ONLY = chosen - 1;
                break;
            }
            case 6:
                committed() = w;
                LIST_DATABASE();
                blank_access_words();
                for (UTILITY_PARAMETERS* p : {&committed(), &working()}) {
                    p->OUTPUT_FILE_NAME.blank();
                    p->TO_FILE = 0;
                }
                return true;
            case 7: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

}  // namespace

void run_utility_load() {
    COMMAND_STATE& c = cs();
    const UTILITY_PARAMETERS& p = committed();
    AVAILABLE_DATABASES& t = available_databases();
    LOAD_SETTINGS& load = load_settings();
    const FText<260> saved_word = t.CURRENT_ACCESS_WORD;
    const LOGICAL saved_case = load.UPPER_CASE_FORMULA;
    // The loader checks the access word in force: for this load, the one given here.
    t.CURRENT_ACCESS_WORD = p.ACCESS_WORD;
    index_save_state().DUPLICATE_ANSWER = p.PRESENT_ACTION;
    load.TARGET_DATABASE = p.DATABASE_NAME;
    utility_module().LOADER_FILE_NAME = p.SOURCE_FILE_NAME;
    switch (p.SOURCE_FORMAT) {
        case 1:
            unit_write_line(c.SCREEN_UNIT, " WARNING : \"UPPERCASE FORMULA\" FORMAT SELECTED");
            [[fallthrough]];
        case 3:
            load.UPPER_CASE_FORMULA = KV_TRUE;
            LOAD_DATABASE();
            break;
        case 4:
            load.UPPER_CASE_FORMULA = KV_FALSE;
            load_exchange_syntax();
            break;
        default:
            load.UPPER_CASE_FORMULA = KV_FALSE;
            LOAD_DATABASE();
            break;
    }
    t.CURRENT_ACCESS_WORD = saved_word;
    load.UPPER_CASE_FORMULA = saved_case;
    index_save_state().DUPLICATE_ANSWER = 0;
}

namespace {

void load_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(LOAD_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: choose_database(text, false, w.DATABASE_NAME); break;
            case 2: take_secret(text, w.ACCESS_WORD); break;
            case 3: take_text(FILE_NAME_MENU, text, w.SOURCE_FILE_NAME); break;
            case 4: {
                ModuleMenu action;
                if (fetch_menu(PRESENT_ACTION_MENU, text, action)) w.PRESENT_ACTION = read_menu_keyword(action);
                break;
            }
            case 5: {
                ModuleMenu format;
                if (fetch_menu(FORMAT_MENU, text, format)) w.SOURCE_FORMAT = read_menu_keyword(format) - 1;
                break;
            }
            case 7:
                committed() = w;
                if (committed().DATABASE_NAME.is_blank()) {
                    cs().ERROR_CODE = UTILITY_LOAD_NO_NAME;
                    break;
                }
                run_utility_load();
                blank_access_words();
                committed().PRESENT_ACTION = working().PRESENT_ACTION = 0;
                return true;
            case 8: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

void access_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    UTILITY_PARAMETERS& p = committed();
    run_sub_menu(ACCESS_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: choose_database(text, false, w.DATABASE_NAME); break;
            case 2: take_secret(text, w.ACCESS_WORD); break;
            case 3: take_secret(text, w.NEW_ACCESS_WORD); break;
            case 4: take_text(TITLE_MENU, text, w.TITLE); break;
            case 5: w.REMOVE_ACCESS_WORD = 1; break;
            case 9:
                p.DATABASE_NAME = w.DATABASE_NAME;
                p.ACCESS_WORD = w.ACCESS_WORD;
                p.NEW_ACCESS_WORD = w.NEW_ACCESS_WORD;
                p.TITLE = w.TITLE;
                p.REMOVE_ACCESS_WORD = w.REMOVE_ACCESS_WORD;
                CHANGE_PASSWORD_AND_TITLE();
                blank_access_words();
                for (UTILITY_PARAMETERS* q : {&p, &w}) {
                    q->TITLE.blank();
                    q->REMOVE_ACCESS_WORD = 0;
                }
                return true;
            case 10:
                w.ACCESS_WORD = p.ACCESS_WORD;
                w.NEW_ACCESS_WORD = p.NEW_ACCESS_WORD;
                w.REMOVE_ACCESS_WORD = p.REMOVE_ACCESS_WORD;
                return true;
            default: break;
        }
        return false;
    });
}

void help_menu(std::string_view prompt) {
    UTILITY_MODULE& u = utility_module();
    run_sub_menu(HELP_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: take_text(FILE_NAME_MENU, text, u.HELP_UPDATE_WORKING.CONTROL_FILE_NAME); break;
            case 2: {
                ModuleMenu mode;
                if (fetch_menu(MODE_MENU, text, mode)) u.HELP_UPDATE_WORKING.UPDATE_MODE = read_menu_keyword(mode) - 1;
                break;
            }
            case 5:
                u.HELP_UPDATE = u.HELP_UPDATE_WORKING;
                SGUHUP();
                return true;
            case 6: u.HELP_UPDATE_WORKING = u.HELP_UPDATE; return true;
            default: break;
        }
        return false;
    });
}

/// A quoted file name (menu 20) into CELL, item 1 blanks it; else 5004.
void take_plot_file(std::string_view prompt, FText<260>& cell) {
    ModuleMenu menu;
    if (!fetch_menu(CHOICE_MENU, prompt, menu)) return;
    const MenuAnswer a = read_menu_answer(menu);
    if (a.kind == READ_QUOTED_TEXT)
        cell = a.text;
    else if (a.kind == READ_KEYWORD && a.item == 1)
        cell.blank();
    else
        cs().ERROR_CODE = UTILITY_TEXT_EXPECTED;
}

/// Replays the plot file open on unit IN and ends its last diagram as a
/// drawing run ends it: the page goes out (a PostScript plot file gets its
/// showpage, without which it shows nothing).
void replay_and_end(int in, std::int32_t percent) {
    UTPLOT(in, percent);
    FRAME();
}

/// The go of the plot-files menu; false when it failed with 5018 (the menu stays).
bool replay_plot_files() {
    UTILITY_PARAMETERS& p = committed();
    UTILITY_PARAMETERS& w = working();
    p = w;
    p.PLOT_UNIT = w.PLOT_UNIT = 0;
    if (p.PLOT_INPUT_FILE_NAME.is_blank()) return true;
    int in = 0;
    if (KALVOR_FXOPEN(in, p.PLOT_INPUT_FILE_NAME.view(), "SOR")) {
        NOTE_INPUT_FILE_FAILURE();
        cs().ERROR_CODE = UTILITY_PLOT_FILE_FAILED;
        return false;
    }
    p.PLOT_UNIT = in;
    if (p.PLOT_OUTPUT_FILE_NAME.is_blank()) {
        replay_and_end(in, p.PLOT_SIZE_PERCENT);
        FILE_CLOSE(in);
        return true;
    }
    int out = 0;
    // Never over the plot file read, nor another file this run has open.
    if (!open_for_writing(out, p.PLOT_OUTPUT_FILE_NAME.view(), {{p.PLOT_INPUT_FILE_NAME.view(), "THE PLOT FILE READ"}})) {
        FILE_CLOSE(in);
        cs().ERROR_CODE = UTILITY_PLOT_FILE_FAILED;
        return false;
    }
    KALVOR_TRTOSQ(in, out);
    const std::int32_t converted = cs().ERROR_CODE;
    FILE_CLOSE(in);
    FILE_CLOSE(out);
    for (UTILITY_PARAMETERS* q : {&p, &w}) {
        q->PLOT_INPUT_FILE_NAME = p.PLOT_OUTPUT_FILE_NAME;
        q->PLOT_OUTPUT_FILE_NAME.blank();
    }
    if (converted != 0) {
        cs().ERROR_CODE = converted;
        return true;
    }
    if (KALVOR_FXOPEN(in, p.PLOT_INPUT_FILE_NAME.view(), "SOR")) {
        NOTE_INPUT_FILE_FAILURE();
        cs().ERROR_CODE = UTILITY_PLOT_FILE_FAILED;
        return false;
    }
    p.PLOT_UNIT = in;
    replay_and_end(in, p.PLOT_SIZE_PERCENT);
    FILE_CLOSE(in);
    return true;
}

void plot_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(PLOT_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1:
                w.PLOT_OUTPUT_FILE_NAME.blank();
                take_plot_file(text, w.PLOT_INPUT_FILE_NAME);
                break;
            case 2: {
                ModuleMenu percent;
                if (!fetch_menu(PERCENT_MENU, text, percent)) break;
                const MenuAnswer a = read_menu_answer(percent);
                if (a.kind == READ_KEYWORD && a.item == 1) {
                    w.PLOT_SIZE_PERCENT = 100;
                } else if (a.kind == READ_NUMBER && std::fabs(a.value) < 1.0e9 && std::lround(a.value) >= 1 &&
                           std::lround(a.value) <= 100) {
                    w.PLOT_SIZE_PERCENT = static_cast<std::int32_t>(std::lround(a.value));  // halves away from 0
                } else {
                    cs().ERROR_CODE = UTILITY_BAD_PERCENT;
                }
                break;
            }
            case 3: take_plot_file(text, w.PLOT_OUTPUT_FILE_NAME); break;
            case 5:
                if (replay_plot_files()) return true;
                break;
            case 6: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

void open_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(OPEN_CLOSE_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: {
                ModuleMenu name;
                if (!fetch_menu(OPEN_NAME_MENU, text, name)) break;
                const MenuAnswer a = read_menu_answer(name);
                if (a.kind == READ_QUOTED_TEXT)
                    w.DATABASE_NAME = a.text;
                else if (a.kind == READ_KEYWORD && a.item == 1)
                    w.DATABASE_NAME = NO_DATABASE_NAME;
                else
                    cs().ERROR_CODE = UTILITY_TEXT_EXPECTED;
                break;
            }
            case 3: {
                committed() = w;
                if (committed().DATABASE_NAME.is_blank()) {
                    cs().ERROR_CODE = UTILITY_OPEN_NO_NAME;
                    break;
                }
                if (committed().DATABASE_NAME != NO_DATABASE_NAME) {
                    std::int32_t failed = 0;
                    OPEN_DATABASE(committed().DATABASE_NAME.view(), failed, cs().SCREEN_UNIT);
                }
                committed().DATABASE_NAME.blank();
                w.DATABASE_NAME.blank();
                return true;
            }
            case 4: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

void close_menu(std::string_view prompt) {
    UTILITY_PARAMETERS& w = working();
    run_sub_menu(OPEN_CLOSE_MENU, prompt, [&](std::int32_t item, std::string_view text) {
        switch (item) {
            case 1: choose_database(text, true, w.DATABASE_NAME); break;
            case 3: {
                committed() = w;
                const std::string_view name = committed().DATABASE_NAME.view();
                const AVAILABLE_DATABASES& t = available_databases();
                std::int32_t found = 0;
                for (std::int32_t d = 1; d <= t.DATABASE_COUNT && found == 0; ++d) {
                    const std::string_view listed = t.DB(d).DB_NAME.trimmed();
                    if (!listed.empty() && name.substr(0, listed.size()) == listed) found = d;
                }
                if (found != 0)
                    CLOSE_DATABASE(found);
                else if (committed().DATABASE_NAME != NO_DATABASE_NAME)
                    cs().ERROR_CODE = UTILITY_BAD_NAME;
                committed().DATABASE_NAME.blank();
                w.DATABASE_NAME.blank();
                return true;
            }
            case 4: w = committed(); return true;
            default: break;
        }
        return false;
    });
}

}  // namespace

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit UTILITY_MODULE g_utility_module;
}  // namespace

UTILITY_MODULE& utility_module() { return g_utility_module; }

void UTILS(std::string_view ENTRY_TEXT) {
    COMMAND_STATE& c = cs();
    UTILITY_MODULE& u = utility_module();
    u.PARAMETERS = u.WORKING = UTILITY_PARAMETERS{};
    u.HELP_UPDATE = u.HELP_UPDATE_WORKING = HELP_UPDATE_PARAMETERS{};

    SGUMEN(menu_file_number(UTILITY_MODULE_NUMBER));
    show_error();
    ModuleMenu main;
    if (!fetch_menu(MAIN_MENU, ENTRY_TEXT, main)) {
        // Without its main menu the module cannot be used: say so and leave.
        show_error();
        return;
    }
    for (;;) {
        std::int32_t item = 0;
        for (;;) {
            const MenuAnswer a = read_menu_answer(main);
            if (a.kind == READ_QUOTED_TEXT) {
                MYMAC(a.text, item);
                show_error();
                continue;
            }
            if (a.kind == READ_NUMBER) {
                c.ERROR_CODE = UTILITY_NUMBER_GIVEN;
                show_error();
                continue;
            }
            if (a.item == 0) {
                reject_unknown_word(main);
                continue;
            }
            item = a.item;
            break;
        }
        const std::string_view text = main.text(item);
        switch (item) {
            case CREATE_ITEM: create_menu(text); break;
            case LIST_ITEM: list_menu(text); break;
            case LOAD_ITEM: load_menu(text); break;
            case ACCESS_ITEM: access_menu(text); break;
            case STATUS_ITEM: WRITE_DATABASE_STATUS(); break;
            case HELP_ITEM: help_menu(text); break;
            case EDIT_ITEM: EDBASE(); break;
            case LIMITS_ITEM: UTILIM(); break;
            case PLOT_ITEM: plot_menu(text); break;
            case OPEN_ITEM: open_menu(text); break;
            case CLOSE_ITEM: close_menu(text); break;
            case NEW_PLOT_FILE_ITEM: OPEN_NEW_PLOT_FILE("PLOT.OUT"); break;
            case LEAVE_ITEM:
                blank_access_words();
                return;
            default: break;
        }
        show_error();
    }
}

}  // namespace kv
