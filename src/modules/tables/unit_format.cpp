/*
 * Handles three inputs to a table: the units, the column list and the test that both suit the
 * current equation. SGMTQU works on local copies of the unit codes and stores them only at the
 * accepting menu entry. TABFOR splits a format into words, matches each against a menu and passes
 * a bracketed argument to read_column_argument; it fills its out parameters, not the module state.
 * FORMOK and PLTOK later judge the columns and axes held in TABLES_MODULE against the equation at
 * that moment, so a format that parsed well can still be refused.
 */
#include "modules/tables/unit_format.h"

#include <string>

#include "database/text_parser.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/number_text.h"
#include "frame/units_dates.h"
#include "frame/module_menu.h"
#include "modules/tables/tables_messages.h"

namespace kv {

namespace {

/// Digits of a column argument after its sign.
constexpr std::size_t ARGUMENT_DIGITS = 20;

/// The argument test of a column or an axis: 0 and 1 always, other values
/// (-1 among them) only for a single substance, nothing above the
/// constituents of part 1.
bool argument_fits(std::int32_t a) {
    // With one term and three constituents in part 1, the arguments -1, 0 and 3 pass and 4 fails.
    // With two terms, -1, 2 and 3 fail at the first test.
    const EQUATION_STATE& eq = equation_state();
    if (a != 0 && a != 1 && eq.TERM_COUNT > 1) return false;
    return a <= eq.CONSTITUENT_COUNT(1);
}

}  // namespace

ColumnArgument read_column_argument(std::string_view ARG, std::int32_t& VALUE) {
    // On BAD, VALUE keeps what the caller had in it, since it is set only on the paths that
    // succeed.
    std::string_view text = trim_right(ARG);
    if (text == "*") {
        VALUE = -1;
        return ColumnArgument::ALL;
    }
    if (text == "?") {
        VALUE = 0;
        return ColumnArgument::COMPARISON;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The size is tested after the sign is gone, so a lone "-" or an empty argument is BAD, and
    // "-" followed by 20 digits still passes to SGUINT.
    if (text.empty() || text.size() > ARGUMENT_DIGITS) return ColumnArgument::BAD;
    COMMAND_STATE& cs = command_state();
    // SGUINT reports a fault through the shared ERROR_CODE. It is cleared to make a fault of this
    // call visible, then put back so that the caller's own code survives.
    const std::int32_t kept = cs.ERROR_CODE;
    cs.ERROR_CODE = 0;
    const std::int32_t v = SGUINT(text);
    const bool ok = cs.ERROR_CODE == 0;
    cs.ERROR_CODE = kept;
    if (!ok) return ColumnArgument::BAD;
    VALUE = negative ? -v : v;
    return ColumnArgument::NUMBER;
}

void SGMTQU(std::string_view PROMPT) {
    UNIT_SETTINGS& u = unit_settings();
    // The array order is the order of the menu entries 1 to 4; unit_menus and names below must
    // keep it, because choice c uses index c - 1 in each.
    std::int32_t codes[4] = {u.ENERGY_UNIT, u.TEMPERATURE_UNIT, u.PRESSURE_UNIT, u.AMOUNT_UNIT};
    constexpr int unit_menus[4] = {ENERGY_UNITS_MENU, TEMPERATURE_UNITS_MENU, PRESSURE_UNITS_MENU, AMOUNT_UNITS_MENU};
    ModuleMenu quantities;
    if (!fetch_menu(QUANTITIES_MENU, PROMPT, quantities)) return;

    auto choose = [&](int c) {
        ModuleMenu units;
        if (!fetch_menu(unit_menus[c - 1], quantities.text(c), units)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(units);
            if (a.kind == READ_KEYWORD) {
                // Item 0 leaves the present code as it was; either way the choice for this
                // quantity ends.
                if (a.item != 0) codes[c - 1] = a.item;
                return;
            }
            show_message(ITEM_EXPECTED);
        }
    };
    for (;;) {
        const std::int32_t item = read_menu_keyword(quantities);
        if (item >= 1 && item <= 4) {
            choose(item);
        } else if (item == 5) {
            u.ENERGY_UNIT = codes[0];
            u.TEMPERATURE_UNIT = codes[1];
            u.PRESSURE_UNIT = codes[2];
            u.AMOUNT_UNIT = codes[3];
            TABLES_MODULE& t = tables_module();
            FText<20>* names[4] = {&t.ENERGY_UNIT_NAME, &t.TEMPERATURE_UNIT_NAME, &t.PRESSURE_UNIT_NAME,
                                   &t.AMOUNT_UNIT_NAME};
            for (int c = 0; c < 4; ++c) {
                ModuleMenu units;
                // When a unit menu cannot be fetched, the code stored above stands and the name
                // keeps its earlier text.
                if (!fetch_menu(unit_menus[c], PROMPT, units)) continue;
                *names[c] = FText<20>(units.text(codes[c]).substr(0, 20));
                if (codes[c] < 1 || codes[c] > (units.k + units.s + units.m)) names[c]->blank();
            }
            return;
        } else if (item == 6) {
            return;
        } else if (item > 6) {
            // After the four questions the loop returns to the quantities menu. Nothing is stored
            // until entry 5 is given, and entry 6 still drops the new codes.
            for (int c = 1; c <= 4; ++c) choose(c);
        }
    }
}

void TABFOR(std::string_view FORMAT, std::int32_t& COUNT,
            Array1<TABLE_COLUMN, TABLES_MODULE::MAX_COLUMNS>& COLUMNS, LOGICAL& COMPARISON) {
    COMMAND_STATE& cs = command_state();
    COUNT = 0;
    COMPARISON = KV_FALSE;
    ModuleMenu catalogue;
    fetch_menu(QUANTITY_MENU, "", catalogue);
    cs.ERROR_CODE = 0;
    const std::string text(trim_right(FORMAT));
    std::int32_t position = 1;
    const std::int32_t end = static_cast<std::int32_t>(text.size());
    // Only COUNT is reset on a refusal. COLUMNS and COMPARISON may still hold values from the
    // words before the fault, so a caller must go by COUNT.
    auto refuse = [&](std::initializer_list<int> codes) {
        for (int code : codes) show_message(code);
        COUNT = 0;
    };
    // Positions count from 1. An empty or blank format gives end 0, so the loop is skipped and
    // COUNT stays 0 without a message.
    while (position <= end) {
        std::string word;
        std::int32_t length = 0, quoted = 0;
        SGURST(text, position, end, " ", word, 60, length, quoted);
        // Running out of words is the normal end, so the code is cleared and the columns found so
        // far are kept.
        if (cs.ERROR_CODE == NO_TOKEN_LEFT) {
            cs.ERROR_CODE = 0;
            return;
        }
        std::int32_t match = 0, bracketed = 0;
        std::string argument;
        if (cs.ERROR_CODE == 0 && length > 0) {
            word.resize(static_cast<std::size_t>(length));
            SGUMAT(word, length, KeywordList(catalogue.keys), catalogue.k, match, bracketed, argument);
        }
        // One test covers a failed read, an unmatched word and a full table. A word beyond
        // MAX_COLUMNS therefore gives the unknown-word message and discards the earlier columns
        // too.
        if (cs.ERROR_CODE != 0 || match == 0 || COUNT >= TABLES_MODULE::MAX_COLUMNS) {
            cs.ERROR_CODE = 0;
            return refuse({UNKNOWN_QUANTITY});
        }
        ++COUNT;
        // The argument starts as 0, which stands for a word without brackets; "?" also stores 0
        // and differs only by turning COMPARISON on.
        COLUMNS(COUNT) = TABLE_COLUMN{match, 0};
        if (bracketed == 0) continue;
        std::int32_t value = 0;
        const ColumnArgument kind = read_column_argument(argument, value);
        if (kind == ColumnArgument::BAD) return refuse({BAD_INTEGER_TEXT, BAD_BRACKETED_ARGUMENT, UNKNOWN_QUANTITY});
        COLUMNS(COUNT).ARGUMENT = value;
        if (kind == ColumnArgument::COMPARISON) COMPARISON = KV_TRUE;
    }
}

bool FORMOK() {
    const TABLES_MODULE& t = tables_module();
    // An empty column list fails here, before the loop could pass it. A "*" column holds -1, so it
    // fails as soon as the equation has more than one term.
    if (t.TABLE_COLUMN_COUNT <= 0) return false;
    for (int c = 1; c <= t.TABLE_COLUMN_COUNT; ++c)
        if (!argument_fits(t.TABLE_COLUMNS(c).ARGUMENT)) return false;
    return data_sets_give_properties();
}

bool data_sets_give_properties() {
    const TABLES_MODULE& t = tables_module();
    // With no terms the loop does not run and the result is true.
    for (int j = 1; j <= equation_state().TERM_COUNT; ++j)
        if (t.DATA.FORMAT(j) != 0) return false;
    return true;
}

bool PLTOK() {
    const TABLES_MODULE& t = tables_module();
    // The data sets are not tested here, unlike in FORMOK.
    return argument_fits(t.PLOT_X_ARGUMENT) && argument_fits(t.PLOT_Y_ARGUMENT);
}

}  // namespace kv
