// SGMTUS: the substances of the equation paired with the open databases,
// to read their data sets from, to save them into, or (deleting nothing)
// to list the pairs.
#include <algorithm>
#include <string>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/index_search.h"
#include "database/index_tree.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/module_menu.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/tables/data_set_commands.h"
#include "modules/tables/table_commands.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"

namespace kv {

namespace {

/// What the pairs are for, by the driver's entry.
enum class Mode { USE, SAVE, DELETE };
/// Keywords of the selection menu (23 for the use, 32 otherwise).
constexpr std::int32_t ALL_KEYWORD = 1;
constexpr std::int32_t BACK_TO_DEFAULT_KEYWORD = 2;
constexpr std::int32_t ALL_AS_DEFAULT_KEYWORD = 3;
/// The entry of menu 8 whose text begins the text of every database entry.
constexpr std::int32_t DATABASE_TEXT_ENTRY = 3;

using Assignment = Array1<std::int32_t, TABLES_MODULE::MAX_SUBSTANCES>;

/// Menu 8 with the open databases as its first keywords, then apply and
/// return; false (2630 shown) when it is not loaded. N (out): the databases.
bool database_menu(std::string_view prompt, ModuleMenu& menu, int& n) {
    ModuleMenu file;
    if (!fetch_menu(DATABASE_MENU, prompt, file)) {
        show_message(MENU_NOT_LOADED);
        return false;
    }
    const AVAILABLE_DATABASES& a = available_databases();
    n = std::clamp<int>(a.DATABASE_COUNT, 0, MENU_TABLES::MAX_MENU_ENTRIES - 2);
    menu = file;
    const std::string_view pattern = file.text(DATABASE_TEXT_ENTRY);
    const std::size_t equals = pattern.find('=');
    const std::string head(equals == std::string_view::npos ? trim_right(pattern) : pattern.substr(0, equals + 2));
    for (int j = 1; j <= n; ++j) {
        menu.keys(j) = a.DB(j).DB_NAME.view();
        menu.texts(j) = head + a.DB(j).DB_NAME.trimmed_str() + " ?";
    }
    for (int k = 1; k <= 2; ++k) {
        menu.keys(n + k) = file.keys(k);
        menu.texts(n + k) = file.texts(k);
    }
    menu.k = n + 2;
    menu.s = menu.m = 0;
    return true;
}

/// The selection of substances for database K at menu NUMBER.
void select_for(int k, std::int32_t number, std::string_view prompt, Assignment& list, int substances) {
    TABLES_MODULE& t = tables_module();
    SubstanceChoice c;
    if (!read_substance_choice(number, prompt, substances, 0.0001f, false, c)) return;
    if (c.substance != 0) {
        list(c.substance) = k;
        return;
    }
    for (int j = 1; j <= substances; ++j) {
        if (c.keyword == ALL_KEYWORD || c.keyword == ALL_AS_DEFAULT_KEYWORD) list(j) = k;
        if (c.keyword == BACK_TO_DEFAULT_KEYWORD && list(j) == k) list(j) = t.DEFAULT_DATABASE;
    }
    if (c.keyword == ALL_AS_DEFAULT_KEYWORD) t.DEFAULT_DATABASE = k;
}

/// COMPACT_DATASET from the H,S,Cp data set of substance J.
void fill_compact_dataset(int j) {
    const SUBSTANCE_DATASETS& d = tables_module().DATA;
    COMPACT_DATASET& c = compact_dataset();
    c.C1 = d.H1(j);
    c.C2 = d.H2(j);
    c.C3 = d.H3(j);
    c.N = std::clamp(d.RANGE_COUNT(j), 0, MAX_COMPACT_COLUMNS);
    for (int r = 1; r <= c.N; ++r) {
        const int row = d.RANGE_START(j) + r - 1;
        for (int i = 1; i <= 6; ++i)
            c.T(i, r) = row >= 1 && row <= SUBSTANCE_DATASETS::MAX_RANGE_ROWS ? d.RANGES(row, i) : 0.0f;
    }
}

/// Saves the data set of every substance with a database in LIST into it.
void save(const Assignment& list, int substances) {
    COMMAND_STATE& cs = command_state();
    const TABLES_MODULE& t = tables_module();
    for (int j = 1; j <= substances; ++j) {
        if (list(j) == 0) continue;
        if (t.DATA.FORMAT(j) == 0) {
            fill_compact_dataset(j);
        } else if (j != t.BUFFER_SUBSTANCE) {
            // The one data-set buffer holds another substance's data set.
            show_message(DATA_SET_NOT_HELD);
            continue;
        }
        INDEX_REQUESTS requests;
        requests.DATABASE(j) = list(j);
        requests.DATA_NUMBERS(2, j) = t.DATA.FORMAT(j);
        requests.THIRD_NUMBER(j) = t.DATA.TOP_TEMPERATURE(j);
        Array1<std::int32_t, MAX_REQUESTS> status{};
        cs.ERROR_CODE = 0;
        SAVE02(requests, status);
        if (cs.ERROR_CODE != 0) show_message(cs.ERROR_CODE);
    }
}

}  // namespace

void SGMTUS(std::int32_t ENTRY, std::string_view PROMPT, bool GUIDED) {
    TABLES_MODULE& t = tables_module();
    const EQUATION_STATE& eq = equation_state();
    const Mode mode = ENTRY == 13 ? Mode::SAVE : ENTRY == 14 ? Mode::DELETE : Mode::USE;
    const int substances = std::clamp<int>(eq.TERM_COUNT, 0, TABLES_MODULE::MAX_SUBSTANCES);
    Assignment list{};
    if (mode == Mode::USE) list = t.DATA.DATABASE;
    const std::int32_t selection = mode == Mode::USE ? USE_SELECTION_MENU : SUBSTANCE_SELECTION_MENU;
    const bool usable = is_true(eq.VALID) && !is_true(eq.ERROR_SHOWN) && is_true(eq.NUMBERS_VALID);

    ModuleMenu menu;
    int n = 0;
    if (!database_menu(PROMPT, menu, n)) return;
    if (GUIDED)
        for (int k = 1; k <= n; ++k) select_for(k, selection, menu.text(k), list, substances);
    for (;;) {
        const std::int32_t k = read_menu_keyword(menu);
        if (k < 1) continue;
        if (k == n + 2) return;
        if (k <= n) {
            select_for(k, selection, menu.text(k), list, substances);
            if (!database_menu(PROMPT, menu, n)) return;
            continue;
        }
        break;  // apply
    }
    switch (mode) {
        case Mode::USE:
            t.DATA.DATABASE = list;
            if (usable) read_data_sets();
            break;
        case Mode::SAVE:
            if (usable) save(list, substances);
            break;
        case Mode::DELETE: {
            const AVAILABLE_DATABASES& a = available_databases();
            for (int j = 1; j <= substances; ++j) {
                const std::int32_t d = list(j);
                if (d < 1 || d > a.DATABASE_COUNT) continue;
                unit_write_line(command_state().SCREEN_UNIT,
                                write_list({"SUBSTANCE", j, " FROM ", a.DB(d).DB_NAME.trimmed_str(), " - NOT DELETED"}));
            }
            break;
        }
    }
}

}  // namespace kv
