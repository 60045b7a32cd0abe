/*
 * Runs the dialogs that set up equation, table, plot and output, shows the status, and starts
 * tables and plots. A dialog collects answers in local copies and stores them when its accept
 * entry is chosen; the cancel entry returns and drops them. define_equation has the text parsed
 * and calls read_data_sets, which looks the substances up and then reads their data; make_tables
 * relies on the resulting validity flag. The settings live in tables_module(), the equation text
 * in reaction_equation() and its parsed form in equation_state(), and other modules read them
 * there.
 */
#include "modules/tables/table_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/dataset_reading.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "modules/tables/function_plot.h"
#include "modules/tables/property_tables.h"
#include "modules/tables/substance_search.h"
#include "frame/module_menu.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"
#include "modules/tables/unit_format.h"

namespace kv {

namespace {

/// Listed pressures must lie strictly between these, in the user's unit.
constexpr double LOWEST_PRESSURE = 1e-30;
constexpr double HIGHEST_PRESSURE = 1e30;
/// Characters of a constituent definition.
constexpr std::size_t CONSTITUENTS_WIDTH = 24;
/// Amounts of the constituent lines of the status listing per line.
constexpr int AMOUNTS_PER_LINE = 12;

COMMAND_STATE& cs() { return command_state(); }
TABLES_MODULE& tm() { return tables_module(); }

void screen(std::string_view line) { unit_write_line(cs().SCREEN_UNIT, line); }

/// Fetches menu NUMBER with PROMPT; shows 2630 when it is not loaded.
bool open_menu(std::int32_t number, std::string_view prompt, ModuleMenu& menu) {
    // On false the message has already been shown, and the callers return with their values
    // unchanged.
    if (fetch_menu(number, prompt, menu)) return true;
    show_message(MENU_NOT_LOADED);
    return false;
}

/// True when the command line is used up.
bool line_used_up() { return cs().READ_POSITION > cs().LINE_END; }

/// Yes or no (menu 13) into SWITCH; another answer than an entry shows 3020 and asks again.
void ask_yes_no(std::string_view prompt, LOGICAL& value) {
    ModuleMenu m;
    if (!open_menu(YES_NO_MENU, prompt, m)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.kind == READ_KEYWORD) {
            if (a.item == 1) value = KV_TRUE;
            if (a.item == 2) value = KV_FALSE;
            // An entry other than 1 and 2 also ends the question and leaves the value as it was.
            return;
        }
        show_message(ITEM_EXPECTED);
    }
}

/// A file name (menu 29): a typed name (NAME set, ON true), an entry (ON
/// false); a number shows 3024 and asks again. A name longer than the
/// table file's field is refused with its limit, both kept as they were:
/// a name cut to the field would be taken for another file.
void ask_file(std::string_view prompt, LOGICAL& on, std::string* name) {
    ModuleMenu m;
    if (!open_menu(FILE_NAME_MENU, prompt, m)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.kind == READ_QUOTED_TEXT) {
            constexpr std::size_t WIDTH = TABLES_MODULE::FORMAT_WIDTH;
            // The refusal comes before both assignments, so neither the name nor the switch
            // changes.
            if (name != nullptr && !file_name_fits(a.text, WIDTH))
                return;
            // The plot dialog passes no name: a typed text then just turns the switch on.
            if (name != nullptr) *name = a.text;
            on = KV_TRUE;
            return;
        }
        if (a.kind == READ_KEYWORD) {
            // Item 0 ends the question without touching the switch.
            if (a.item != 0) on = KV_FALSE;
            return;
        }
        show_message(TEXT_EXPECTED);
    }
}

/// A title (menu 30): entry 1 none, entry 2 the equation, another entry
/// keeps the title, a typed text becomes it; a number shows 3024.
void ask_title(std::string_view prompt, LOGICAL& given, FText<80>& title) {
    ModuleMenu m;
    if (!open_menu(TITLE_MENU, prompt, m)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.kind == READ_QUOTED_TEXT) {
            title = a.text;
            given = KV_TRUE;
            return;
        }
        if (a.kind == READ_KEYWORD) {
            if (a.item == 1) {
                given = KV_FALSE;
                title.blank();
            } else if (a.item >= 2) {
                // The equation text is longer than a title can be, so its first 80 characters are
                // taken. Entries above 2 merely turn the title on again with the text it has.
                if (a.item == 2) title = reaction_equation().EQUATION_TEXT.view().substr(0, 80);
                given = KV_TRUE;
            }
            return;
        }
        show_message(TEXT_EXPECTED);
    }
}

/// A plot axis: a quantity of menu 28 with an optional argument in
/// brackets (a whole number with a sign, or "*" for -1); another argument
/// shows 2600, 2606 and 3038 and stores nothing; a text asks again, a
/// number too (after 3020).
void ask_axis(std::string_view prompt, std::int32_t& quantity, std::int32_t& argument) {
    ModuleMenu m;
    if (!open_menu(QUANTITY_MENU, prompt, m)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.kind == READ_QUOTED_TEXT) continue;
        if (a.kind == READ_NUMBER) {
            show_message(ITEM_EXPECTED);
            continue;
        }
        if (a.item == 0) return;
        // Without brackets the argument is stored as 0, which replaces the one set before.
        std::int32_t value = 0;
        // A plot has no comparison: "?" is refused with the bad arguments.
        if (a.bracketed != 0) {
            const ColumnArgument kind = read_column_argument(a.argument.view(), value);
            if (kind == ColumnArgument::BAD || kind == ColumnArgument::COMPARISON) {
                for (int code : {BAD_INTEGER_TEXT, BAD_BRACKETED_ARGUMENT, UNKNOWN_QUANTITY}) show_message(code);
                // Returns before either value is stored, so quantity and argument stay a matching
                // pair.
                return;
            }
        }
        quantity = a.item;
        argument = value;
        return;
    }
}

/// Numbers typed one after another at MENU, appended to VALUES until an
/// entry is given or the command line is used up; a text shows 3022 and is
/// skipped; a 101st value shows 3054 and is dropped. ACCEPT tells whether a
/// number is kept (after its own message when not).
template <typename Accept>
void read_list(const ModuleMenu& menu, std::vector<double>& values, Accept accept) {
    for (;;) {
        std::int32_t item = 0, kind = 0, bracketed = 0;
        std::string text;
        double value = 0.0;
        FText<60> argument;
        SGUSND(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, item, kind, text,
               value, bracketed, argument);
        if (kind == READ_KEYWORD) return;
        if (kind == READ_QUOTED_TEXT) {
            show_message(NUMBER_EXPECTED);
        } else if (values.size() >= static_cast<std::size_t>(TABLES_MODULE::MAX_LIST)) {
            // Fullness is tested before ACCEPT is called, so a surplus value gets this message and
            // not also the one for an unacceptable number.
            show_message(LIST_FULL);
        } else if (accept(value)) {
            values.push_back(value);
        }
        // Tested after a value has been handled, so at least one is asked for. "300 400 500" typed
        // ahead on the command line gives three values and returns without a further prompt.
        if (line_used_up()) return;
    }
}

/// Start, end and step read at MENU: up to three numbers, the second asked
/// for with the message of 3030 and the third with that of 3032; an entry
/// ends the input, a text shows 3022 and asks again.
void read_range(std::int32_t number, std::string_view prompt, float range[3]) {
    const std::string prompts[3] = {std::string(prompt), message_text(RANGE_END_PROMPT),
                                    message_text(RANGE_STEP_PROMPT)};
    // Clearing first makes an input that is broken off leave a step of 0, which
    // temperature_pressure_ranges takes as no range given. Entering the range again therefore
    // discards the former numbers.
    for (int i = 0; i < 3; ++i) range[i] = 0.0f;
    for (int i = 0; i < 3;) {
        ModuleMenu m;
        if (!open_menu(number, prompts[i], m)) return;
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.kind == READ_KEYWORD) return;
        if (a.kind == READ_QUOTED_TEXT) {
            show_message(NUMBER_EXPECTED);
            continue;
        }
        // The index moves on only with a number, so a refused text repeats the same prompt.
        range[i++] = static_cast<float>(a.value);
    }
}

/// Whether START, END and the step S agree in direction (error 3034 when not).
bool range_fits(float start, float end, float s) {
    // Equal start and end are refused for either sign of the step. The conversion of the step
    // divides by end - start and depends on this.
    if ((s > 0.0f && start < end) || (s < 0.0f && start > end)) return true;
    show_message(RANGE_AGAINST_STEP);
    return false;
}

/// Text of part K of the parsed text (sublattice or substance), up to the
/// start of the next part.
std::string part_text(int k) {
    const EQUATION_STATE& eq = equation_state();
    // The stored position is the one before the first character of the part. With starts 0 and 5
    // for two parts, the first is made of characters 1 to 4.
    const int from = eq.START_POSITION(1, k) + 1;
    int to = eq.START_POSITION(1, k + 1) - 1;
    // The equals sign stands between two parts and belongs to neither.
    if (eq.EQUALS_POSITION != 0 && to == eq.EQUALS_POSITION) --to;
    to = std::min(to, EQUATION_STATE::TEXT_WIDTH);
    if (to < from) return std::string();
    return std::string(eq.WORKING_TEXT.sub(static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
}

/// Name of constituent T of part N in the status listing.
std::string constituent_name(int n, int t) {
    const EQUATION_STATE& eq = equation_state();
    // A part without a list of constituents counts as one constituent, its whole text.
    const int count = std::max(eq.CONSTITUENT_COUNT(n), 1);
    const int from = eq.START_POSITION(t, n) + 1;
    const int part_from = eq.START_POSITION(1, n) + 1;
    const std::string part = part_text(n);
    // A constituent ends before the next one starts; the last one ends with its part.
    int to = t < count ? eq.START_POSITION(t + 1, n) - 1 : part_from + static_cast<int>(part.size()) - 1;
    std::string text;
    if (to >= from && from >= 1)
        text = std::string(eq.WORKING_TEXT.sub(static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
    // The last constituent may be followed by a mark in angle brackets, which is cut off. Without
    // one, find gives the largest value and the minimum keeps the full length.
    if (t == count) text = text.substr(0, std::min(text.find('<'), text.size()));
    // Starting at the first capital or bracket drops an amount written before the name. If none is
    // found within the first 24 characters, the whole text is shown.
    const std::size_t start = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ(");
    if (start != std::string::npos && start < CONSTITUENTS_WIDTH) return text.substr(start);
    FText<122> printable = text;
    RPCPLS(printable);
    return printable.str();
}

/// Name (15 characters) of open database D; blanks for another number.
std::string database_name(int d) {
    const AVAILABLE_DATABASES& a = available_databases();
    return d >= 1 && d <= a.DATABASE_COUNT ? a.DB(d).DB_NAME.str() : std::string(15, ' ');
}

/// A labelled status line: LABEL as it stands (from its leading blank on),
/// then VALUES in list-directed form.
void status_line(std::string_view label, RecordItems values) {
    // The label loses its first blank because list-directed output begins a record with a blank of
    // its own.
    values.insert(values.begin(), RecordItem(label.substr(1)));
    screen(write_list(values));
}

/// A text of at least one character for a status line.
std::string at_least_one(std::string_view text) {
    const std::string_view t = trim_right(text);
    return t.empty() ? std::string(" ") : std::string(t);
}

}  // namespace

void balancing_options(std::string_view PROMPT) {
    REACTION_EQUATION& re = reaction_equation();
    // Both values are changed in these copies and reach the equation with entry 3; entry 4 leaves
    // the stored ones alone.
    std::int32_t option = re.BALANCE_OPTION;
    std::int32_t species = re.AUTO_BALANCE_SPECIES;
    ModuleMenu m;
    if (!open_menu(BALANCING_MENU, PROMPT, m)) return;
    auto pick_option = [&] {
        ModuleMenu v;
        if (!open_menu(BALANCING_VALUE_MENU, m.text(1), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_KEYWORD) {
                // Entries count from 1 and options from 0, so entry 3 stores option 2.
                if (a.item >= 1) option = a.item - 1;
                return;
            }
            show_message(ITEM_EXPECTED);
        }
    };
    auto pick_species = [&] {
        ModuleMenu v;
        if (!open_menu(SPECIES_ANSWER_MENU, m.text(2), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_NUMBER) {
                // A substance of an equation: 1 to its most substances.
                std::int32_t n = 0;
                // The small addition makes up for a value just short of a whole number: 2.9999
                // becomes 3.0001 and counts as 3.
                if (!integer_in_range(static_cast<float>(a.value) + 0.0002f, 1, TABLES_MODULE::MAX_SUBSTANCES, n)) {
                    show_message(NOT_A_SUBSTANCE_OF_THE_EQUATION);
                    // A number outside the range ends the question with the former species kept,
                    // whereas a text is asked for again.
                    return;
                }
                species = n;
            }
            if (a.kind != READ_QUOTED_TEXT) return;
            show_message(NUMBER_EXPECTED);
        }
    };
    for (;;) {
        const std::int32_t item = read_menu_keyword(m);
        switch (item) {
            case 0: break;
            case 1: pick_option(); break;
            case 2: pick_species(); break;
            case 3:
                re.BALANCE_OPTION = option;
                re.AUTO_BALANCE_SPECIES = species;
                return;
            case 4: return;
            // An entry beyond the cancel entry asks for both values in turn and then returns to
            // the menu.
            default:
                pick_option();
                pick_species();
                break;
        }
    }
}

void define_equation(std::string_view PROMPT) {
    TABLES_MODULE& t = tm();
    REACTION_EQUATION& re = reaction_equation();
    EQUATION_STATE& eq = equation_state();
    FText<REACTION_EQUATION::TEXT_WIDTH> text = re.EQUATION_TEXT;
    Array1<FText<24>, TABLES_MODULE::MAX_SUBSTANCES> definitions{};
    // Tells a definition entered in this dialog from a slot that was left alone, so that stored
    // definitions are replaced only where something was typed.
    Array1<bool, TABLES_MODULE::MAX_SUBSTANCES> typed{};
    ModuleMenu m;
    if (!open_menu(EQUATION_MENU, PROMPT, m)) return;

    auto ask_text = [&] {
        ModuleMenu v;
        if (!open_menu(EQUATION_ANSWER_MENU, m.text(1), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_QUOTED_TEXT) text = a.text;
            // A text and an entry both end the question; only a number is asked for again.
            if (a.kind != READ_NUMBER) return;
            show_message(TEXT_EXPECTED);
        }
    };
    auto ask_constituents = [&](std::int32_t bracketed, const FText<60>& argument) {
        // Without brackets the definition belongs to substance 1.
        std::int32_t n = 1;
        bool usable = true;
        if (bracketed != 0) {
            // SGUINT reports failure through ERROR_CODE, so the code is cleared before the call
            // for a clear answer and after it so that nothing is left over. An empty argument is
            // tested separately.
            cs().ERROR_CODE = 0;
            n = SGUINT(argument.trimmed());
            const bool bad = cs().ERROR_CODE != 0 || argument.trimmed().empty();
            cs().ERROR_CODE = 0;
            // Only substances 1 to 20 have a definition; the text is read and dropped.
            if (bad || n < 1 || n > TABLES_MODULE::MAX_SUBSTANCES) {
                show_message(BAD_INTEGER_TEXT);
                usable = false;
            }
        }
        ModuleMenu v;
        if (!open_menu(CONSTITUENT_ANSWER_MENU, m.text(2), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_QUOTED_TEXT && usable) {
                definitions(n) = std::string_view(a.text).substr(0, std::min(a.text.size(), CONSTITUENTS_WIDTH));
                typed(n) = true;
            }
            if (a.kind != READ_NUMBER) return;
            show_message(TEXT_EXPECTED);
        }
    };

    for (;;) {
        std::int32_t bracketed = 0;
        FText<60> argument;
        const std::int32_t item = read_menu_keyword(m, bracketed, argument);
        if (item == 0) continue;
        if (item == 2) {
            ask_constituents(bracketed, argument);
            continue;
        }
        // Entry 3 is the one way to the accept part below. Entry 4 leaves the stored equation and
        // its data sets as they are.
        if (item == 4) return;
        if (item != 3) {
            ask_text();
            continue;
        }
        break;
    }

    // Accept.
    if (text != re.EQUATION_TEXT)
        for (int j = 1; j <= TABLES_MODULE::MAX_SUBSTANCES; ++j) t.SUBSTANCE_CONSTITUENTS(j).blank();
    // The comparison above needs the former text, so this assignment has to follow it. Accepting
    // an unchanged text keeps the stored constituent definitions.
    re.EQUATION_TEXT = text;
    // The data sets belong to the former text from here on. read_data_sets sets the flag again
    // once it has read those of the new one.
    t.DATA_SETS_CURRENT = KV_FALSE;
    if (is_true(t.COMPARISON_SWITCH)) screen("\f");
    // Parses the text just stored. TERM_COUNT, VALID and the other parts of equation_state() used
    // below are those of the new equation only after this call.
    EQTION();
    if (!is_true(re.BALANCE_FAILED)) t.EQUATION_USABLE = 1;
    const int substances = std::min<int>(eq.TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES);
    if (is_true(eq.VALID)) {
        // The solution flags are settled for all terms first, because the next loop decides by
        // them whether a definition is allowed or required.
        for (int j = 1; j <= substances; ++j)
            t.SUBSTANCE_IS_SOLUTION(j) =
                to_logical(UPPER_CASE(substance_term_text(j)).find("<SLN") != std::string::npos);
        for (int j = 1; j <= substances; ++j) {
            if (typed(j)) {
                // A definition for a substance that is not a solution is reported and dropped; the
                // equation stays valid.
                if (is_true(t.SUBSTANCE_IS_SOLUTION(j)))
                    t.SUBSTANCE_CONSTITUENTS(j) = definitions(j);
                else
                    screen(write_list({"CONSTITUENT DEFINITION ILLEGAL FOR SUBSTANCE", j}));
            }
            // A solution needs a definition, typed now or kept from before. Without one the
            // equation becomes invalid, and read_data_sets below then returns without reading.
            if (is_true(t.SUBSTANCE_IS_SOLUTION(j)) && t.SUBSTANCE_CONSTITUENTS(j).is_blank()) {
                screen(write_list({"CONSTITUENT DEFINITION MISSING FOR SUBSTANCE", j}));
                eq.VALID = KV_FALSE;
            }
        }
    }
    // Has to come before read_data_sets, which searches each substance in the database noted here.
    // A new equation thus starts with the default database throughout.
    for (int j = 1; j <= TABLES_MODULE::MAX_SUBSTANCES; ++j) t.DATA.DATABASE(j) = t.DEFAULT_DATABASE;
    read_data_sets();
    t.TABLE_TITLE = re.EQUATION_TEXT.view().substr(0, 80);
    t.PLOT_TITLE = re.EQUATION_TEXT.view().substr(0, 80);
}

bool read_data_sets() {
    TABLES_MODULE& t = tm();
    const EQUATION_STATE& eq = equation_state();
    // Nothing is changed on this return, so DATA_SETS_CURRENT keeps the value the caller gave it.
    if (!is_true(eq.VALID) || is_true(eq.ERROR_SHOWN) || !is_true(eq.NUMBERS_VALID)) return false;
    t.DATA.COUNT = std::min<int>(eq.TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES);
    // The search must come first: it stores the record and format that REDATA goes by.
    SBMTCH(t.DATA);
    REDATA(t.DATA);
    t.DATA_SETS_CURRENT = KV_TRUE;
    // The reader puts every data set of another format, and the empty set of
    // a substance without data, into the one buffer: the last one stays.
    t.BUFFER_SUBSTANCE = 0;
    // Takes the highest such substance. With valid records and formats 0, 1 and 1 for three
    // substances the result is 3; if every one has a record and format 0 it stays 0.
    for (int j = 1; j <= t.DATA.COUNT; ++j)
        if (t.DATA.RECORD(j) < 1 || t.DATA.FORMAT(j) != 0) t.BUFFER_SUBSTANCE = j;
    return true;
}

void table_variables(std::string_view PROMPT) {
    TABLES_MODULE& t = tm();
    EQUATION_STATE& eq = equation_state();
    // Left empty when nothing is typed; the accept part then keeps the stored list or range.
    std::vector<double> temperatures, pressures;
    FText<TABLES_MODULE::FORMAT_WIDTH> format = t.TABLE_FORMAT_TEXT;
    std::int32_t format_number = t.TABLE_FORMAT_NUMBER;
    ModuleMenu m;
    if (!open_menu(TABLE_VARIABLES_MENU, PROMPT, m)) return;

    auto ask_temperatures = [&] {
        ModuleMenu v;
        const std::string prompt = std::string(trim_right(m.text(1))) + " / " + t.TEMPERATURE_UNIT_NAME.trimmed_str();
        if (open_menu(TEMPERATURE_LIST_MENU, prompt, v)) read_list(v, temperatures, [](double) { return true; });
    };
    auto ask_pressures = [&] {
        ModuleMenu v;
        const std::string prompt = std::string(trim_right(m.text(2))) + " / " + t.PRESSURE_UNIT_NAME.trimmed_str();
        if (!open_menu(PRESSURE_LIST_MENU, prompt, v)) return;
        read_list(v, pressures, [](double p) {
            // Both bounds are themselves accepted. Zero and negative pressures fail the test, and
            // the number is dropped after the message while the input goes on.
            if (p >= LOWEST_PRESSURE && p <= HIGHEST_PRESSURE) return true;
            show_message(NUMBER_EXPECTED);
            return false;
        });
    };
    auto ask_format = [&] {
        ModuleMenu v;
        if (!open_menu(TABLE_FORMATS_MENU, m.text(4), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_QUOTED_TEXT) {
                format = a.text;
                return;
            }
            if (a.kind == READ_KEYWORD) {
                if (a.item >= 1) {
                    // An entry copies the text of its menu line, which TABFOR later parses like a
                    // typed format.
                    format = v.text(a.item);
                    format_number = a.item;
                }
                return;
            }
            show_message(ITEM_EXPECTED);
        }
    };
    for (;;) {
        // Entries 3, 5 and 6 have no branch below, so the menu is simply asked again.
        const std::int32_t item = read_menu_keyword(m);
        if (item == 1) ask_temperatures();
        else if (item == 2) ask_pressures();
        else if (item == 4) ask_format();
        else if (item == 7) break;
        else if (item == 8) return;
        else if (item > 8) {
            ask_temperatures();
            ask_pressures();
            ask_format();
        }
    }

    // Accept.
    if (!temperatures.empty()) {
        t.TEMPERATURE_COUNT = static_cast<std::int32_t>(temperatures.size());
        // A step of 0 switches the tables from a range to the list, here and for the pressures.
        // The typed values are in the user's unit and are converted as they are stored.
        t.TEMPERATURE_STEP = 0.0f;
        for (int i = 1; i <= t.TEMPERATURE_COUNT; ++i)
            t.TEMPERATURE_LIST(i) = CTRT(static_cast<float>(temperatures[static_cast<std::size_t>(i - 1)]));
    }
    if (!pressures.empty()) {
        t.PRESSURE_COUNT = static_cast<std::int32_t>(pressures.size());
        t.PRESSURE_STEP = 0.0f;
        for (int i = 1; i <= t.PRESSURE_COUNT; ++i)
            t.PRESSURE_LIST(i) = CTRP(static_cast<float>(pressures[static_cast<std::size_t>(i - 1)]));
    }
    if (!is_true(eq.ERROR_SHOWN) && is_true(eq.NUMBERS_VALID)) {
        // The balance is checked afresh when the table variables are accepted, and the validity
        // and usability flags follow its result.
        const bool failed = CHKBAL();
        // Data sets read for another text never make this one usable.
        eq.VALID = to_logical(is_true(eq.NUMBERS_VALID) && !failed && is_true(t.DATA_SETS_CURRENT));
        t.EQUATION_USABLE = failed ? 0 : 1;
    }
    std::int32_t count = 0;
    Array1<TABLE_COLUMN, TABLES_MODULE::MAX_COLUMNS> columns{};
    LOGICAL comparison = KV_FALSE;
    // Parsed into local variables first, so that a format without columns does not disturb the
    // stored one.
    TABFOR(format.view(), count, columns, comparison);
    if (count >= 1) {
        t.TABLE_FORMAT_TEXT = format;
        t.TABLE_FORMAT_NUMBER = format_number;
    } else {
        // The new format gave no column, so the stored text is parsed again and the three fields
        // below are set from it. Text and columns therefore stay in agreement.
        TABFOR(t.TABLE_FORMAT_TEXT.view(), count, columns, comparison);
    }
    t.TABLE_COLUMN_COUNT = count;
    t.TABLE_COLUMNS = columns;
    t.COMPARISON_SWITCH = comparison;
}

void temperature_pressure_ranges(std::string_view PROMPT) {
    TABLES_MODULE& t = tm();
    // A third number of 0 means that no complete range was entered; the accept part then leaves
    // that quantity alone.
    float temperature[3] = {0.0f, 0.0f, 0.0f};
    float pressure[3] = {0.0f, 0.0f, 0.0f};
    ModuleMenu m;
    if (!open_menu(RANGES_MENU, PROMPT, m)) return;
    for (;;) {
        const std::int32_t item = read_menu_keyword(m);
        if (item == 1) read_range(TEMPERATURE_LIST_MENU, m.text(1), temperature);
        else if (item == 2) read_range(PRESSURE_LIST_MENU, m.text(2), pressure);
        else if (item == 4) break;
        else if (item == 5) return;
        else if (item > 5) {
            read_range(TEMPERATURE_LIST_MENU, m.text(1), temperature);
            read_range(PRESSURE_LIST_MENU, m.text(2), pressure);
        }
    }
    // Accept: the step is converted as a difference.
    if (temperature[2] != 0.0f && range_fits(temperature[0], temperature[1], temperature[2])) {
        // The two quantities are handled independently: a temperature range refused for its
        // direction does not keep the pressure range from being stored.
        t.TEMPERATURE_MIN = CTRT(temperature[0]);
        t.TEMPERATURE_MAX = CTRT(temperature[1]);
        // A step is a difference, so a unit's zero offset must not enter it. It is scaled by the
        // ratio of converted to typed span: if 100 typed units span 55.6 K, a step of 10 becomes
        // 5.56 K. range_fits has ruled out a divisor of 0.
        t.TEMPERATURE_STEP =
            temperature[2] * (t.TEMPERATURE_MAX - t.TEMPERATURE_MIN) / (temperature[1] - temperature[0]);
        // Empties the list, so that the range alone is in force.
        t.TEMPERATURE_COUNT = 0;
    }
    if (pressure[2] != 0.0f && range_fits(pressure[0], pressure[1], pressure[2])) {
        t.PRESSURE_MIN = CTRP(pressure[0]);
        t.PRESSURE_MAX = CTRP(pressure[1]);
        t.PRESSURE_STEP = pressure[2] * (t.PRESSURE_MAX - t.PRESSURE_MIN) / (pressure[1] - pressure[0]);
        t.PRESSURE_COUNT = 0;
    }
}

void plot_settings(std::string_view PROMPT) {
    TABLES_MODULE& t = tm();
    TABLES_MODULE w = t;  // the work copy: only the plot items are stored
    ModuleMenu m;
    if (!open_menu(PLOT_SETTINGS_MENU, PROMPT, m)) return;
    auto ask_y_range = [&] {
        ModuleMenu v;
        if (!open_menu(Y_RANGE_MENU, m.text(8), v)) return;
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(v);
            if (a.kind == READ_KEYWORD) {
                if (a.item == 1) {
                    w.PLOT_AUTO_Y = KV_TRUE;
                    w.PLOT_FIXED_Y = KV_FALSE;
                } else if (a.item >= 2) {
                    // The second and later entries turn both modes off, so the range is neither
                    // automatic nor fixed by typed limits.
                    w.PLOT_AUTO_Y = w.PLOT_FIXED_Y = KV_FALSE;
                }
                return;
            }
            if (a.kind == READ_QUOTED_TEXT) {
                show_message(NUMBER_EXPECTED);
                continue;
            }
            // The upper limit is read at the same menu right after the lower one. An entry or a
            // text in its place gives up the whole range, and the lower limit is dropped.
            const MenuAnswer b = read_menu_answer_single(v);
            if (b.kind != READ_NUMBER) {
                if (b.kind == READ_QUOTED_TEXT) show_message(NUMBER_EXPECTED);
                return;
            }
            // Equal limits are refused too, since they would leave an axis of no length. The copy
            // is changed only after this test.
            if (!(a.value < b.value)) return show_message(Y_RANGE_REVERSED);
            w.PLOT_FIXED_Y = KV_TRUE;
            w.PLOT_AUTO_Y = KV_FALSE;
            w.PLOT_Y_MIN = static_cast<float>(a.value);
            w.PLOT_Y_MAX = static_cast<float>(b.value);
            return;
        }
    };
    auto ask = [&](int item) {
        switch (item) {
            case 1: ask_yes_no(m.text(1), w.PLOT_TO_SCREEN); break;
            case 2: ask_yes_no(m.text(2), w.PLOT_TO_UNIT); break;
            // No name is taken over here; the dialog changes just the switch.
            case 3: ask_file(m.text(3), w.PLOT_TO_FILE, nullptr); break;
            case 4: ask_axis(m.text(4), w.PLOT_X_QUANTITY, w.PLOT_X_ARGUMENT); break;
            case 5: ask_axis(m.text(5), w.PLOT_Y_QUANTITY, w.PLOT_Y_ARGUMENT); break;
            case 6: ask_title(m.text(6), w.PLOT_TITLE_GIVEN, w.PLOT_TITLE); break;
            case 7: ask_yes_no(m.text(7), w.PLOT_NEW_DIAGRAM); break;
            case 8: ask_y_range(); break;
            default: break;
        }
    };
    for (;;) {
        const std::int32_t item = read_menu_keyword(m);
        if (item >= 1 && item <= 8) ask(item);
        else if (item == 9) break;
        else if (item == 10) return;
        else if (item > 10)
            for (int i = 1; i <= 8; ++i) ask(i);
    }
    // The items are copied one by one rather than the whole module, so nothing but plot settings
    // can change through this dialog.
    t.PLOT_TO_SCREEN = w.PLOT_TO_SCREEN;
    t.PLOT_TO_UNIT = w.PLOT_TO_UNIT;
    t.PLOT_TO_FILE = w.PLOT_TO_FILE;
    t.PLOT_TITLE_GIVEN = w.PLOT_TITLE_GIVEN;
    t.PLOT_NEW_DIAGRAM = w.PLOT_NEW_DIAGRAM;
    t.PLOT_FIXED_Y = w.PLOT_FIXED_Y;
    t.PLOT_AUTO_Y = w.PLOT_AUTO_Y;
    t.PLOT_TITLE = w.PLOT_TITLE;
    t.PLOT_X_QUANTITY = w.PLOT_X_QUANTITY;
    t.PLOT_X_ARGUMENT = w.PLOT_X_ARGUMENT;
    t.PLOT_Y_QUANTITY = w.PLOT_Y_QUANTITY;
    t.PLOT_Y_ARGUMENT = w.PLOT_Y_ARGUMENT;
    // The limits are taken over only with a fixed range, so those stored earlier remain when
    // another mode is chosen.
    if (is_true(w.PLOT_FIXED_Y)) {
        t.PLOT_Y_MIN = w.PLOT_Y_MIN;
        t.PLOT_Y_MAX = w.PLOT_Y_MAX;
    }
}

void table_output_settings(std::string_view PROMPT) {
    TABLES_MODULE& t = tm();
    LOGICAL to_screen = t.TABLE_TO_SCREEN, to_unit = t.TABLE_TO_UNIT, to_file = t.TABLE_TO_FILE;
    LOGICAL title_given = t.TABLE_TITLE_GIVEN;
    // A copy without trailing blanks; the stored name stays available for the comparison in the
    // accept part.
    std::string name(t.TABLE_FILE_NAME.trimmed());
    FText<80> title = t.TABLE_TITLE;
    ModuleMenu m;
    if (!open_menu(TABLE_OUTPUT_MENU, PROMPT, m)) return;
    auto ask = [&](int item) {
        switch (item) {
            case 1: ask_yes_no(m.text(1), to_screen); break;
            case 2: ask_yes_no(m.text(2), to_unit); break;
            case 3: ask_file(m.text(3), to_file, &name); break;
            case 4: ask_title(m.text(4), title_given, title); break;
            default: break;
        }
    };
    for (;;) {
        const std::int32_t item = read_menu_keyword(m);
        if (item >= 1 && item <= 4) ask(item);
        else if (item == 5) break;
        else if (item == 6) return;
        else if (item > 6)
            for (int i = 1; i <= 4; ++i) ask(i);
    }

    // Accept.
    if (!is_true(to_file) && is_true(t.TABLE_TO_FILE)) {
        // Switching the file off closes it. Clearing the name as well makes the opening step below
        // pass by and blanks the stored name.
        close_table_file();
        name.clear();
    }
    // Stored before the file is opened, so these settings hold even when the opening fails.
    t.TABLE_TO_SCREEN = to_screen;
    t.TABLE_TO_UNIT = to_unit;
    t.TABLE_TO_FILE = to_file;
    t.TABLE_TITLE_GIVEN = title_given;
    // The file is opened only for a name that differs from the stored one. With the same name the
    // open unit stays in use and the output continues there.
    if (!trim_right(name).empty() && !same_text(name, t.TABLE_FILE_NAME.view())) {
        // The former file is closed first because there is one unit field for the table file; a
        // new unit number would overwrite the old one and leave that file open.
        close_table_file();
        int unit = 0;
        // Never a file this run has open: a database's file, the macro being read.
        if (!open_for_writing(unit, name)) {
            // The failure has been shown by its own line, so the code is cleared. The blank name
            // lets the same name be tried again, and the switch goes off because no unit is behind
            // it.
            cs().ERROR_CODE = 0;
            screen(" ERROR IN FILE OPENING : ALREADY EXISTS ?");
            t.TABLE_FILE_NAME.blank();
            t.TABLE_TITLE = title;
            t.TABLE_TO_FILE = KV_FALSE;
            return;
        }
        t.TABLE_FILE_UNIT = unit;
        screen(" FILE " + std::string(trim_right(name)) + " OPEN");
    }
    t.TABLE_FILE_NAME = name;
    t.TABLE_TITLE = title;
}

void write_tables_status() {
    const TABLES_MODULE& t = tm();
    const REACTION_EQUATION& re = reaction_equation();
    const EQUATION_STATE& eq = equation_state();
    screen("");
    screen("  THERMOTAB MODULE STATUS:");
    screen("");
    status_line(" CURRENT EQUATION IS.......", {at_least_one(re.EQUATION_TEXT.view())});
    // RPCPLS works on its argument, so the list is copied and the parsed equation is not altered
    // by showing it.
    FText<101> elements = eq.ELEMENT_LIST;
    RPCPLS(elements);
    status_line(" ELEMENTS ARE..............", {at_least_one(elements.view())});
    status_line(" NUMBER OF ELEMENTS........", {eq.ELEMENT_COUNT});
    status_line(" NUMBER OF SUBLATTICES.....", {eq.SUBLATTICE_COUNT});
    RecordItems counts;
    for (int n = 1; n <= std::min<int>(eq.SUBLATTICE_COUNT, EQUATION_STATE::MAX_PARTS); ++n)
        counts.emplace_back(eq.CONSTITUENT_COUNT(n));
    status_line(" NUMBER OF CONSTITUENTS....", counts);

    // Sublattices and constituents are listed just for these two forms, and only when the text was
    // parsed without an error.
    const bool forms = is_true(eq.SUBLATTICE_FORM) || is_true(eq.CONSTITUENT_FORM);
    if (!is_true(eq.ERROR_SHOWN) && is_true(eq.NUMBERS_VALID) && forms) {
        // The phase name is read from the last sublattice, or from part 1 for a constituent list.
        // The same number tells how many site ratios follow.
        const int k = is_true(eq.SUBLATTICE_FORM) ? std::min<int>(eq.SUBLATTICE_COUNT, EQUATION_STATE::MAX_PARTS) : 1;
        const std::string phase = part_text(k);
        status_line(" PHASE..................... ", {at_least_one(phase.substr(0, std::min(phase.find('>'), phase.size())))});
        RecordItems sites;
        for (int n = 1; n <= k; ++n) sites.emplace_back(eq.COEFFICIENT(n));
        status_line(" SITE RATIOS...............", sites);
        for (int n = 1; n <= std::min<int>(eq.SUBLATTICE_COUNT, EQUATION_STATE::MAX_PARTS); ++n) {
            screen("");
            screen(" " + write_record("(' SUBLATTICE ',2X,I2)", {n}));
            for (int c = 1; c <= eq.CONSTITUENT_COUNT(n); ++c) {
                std::string line = "  " + FText<24>(constituent_name(n, c)).str();
                for (int i = 1; i <= eq.ELEMENT_COUNT; ++i) {
                    // With more than twelve elements the amounts go on in further lines that carry
                    // no constituent name. The line is broken before the 13th and the 25th amount.
                    if (i > 1 && (i - 1) % AMOUNTS_PER_LINE == 0) {
                        screen(line);
                        line.clear();
                    }
                    line += "  " + write_record("(F8.5)", {eq.STOICHIOMETRY(i, c, n)});
                }
                screen(line);
            }
        }
    }

    screen("");
    screen("");
    status_line(" DEFAULT DATABASE IS.......", {database_name(t.DEFAULT_DATABASE)});
    RecordItems used;
    for (int j = 1; j <= std::min<int>(eq.TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES); ++j)
        used.emplace_back(database_name(t.DATA.DATABASE(j)));
    status_line(" DATABASES USED ARE........", used);

    screen("");
    screen("");
    screen(" CURRENT UNITS ARE.........");
    status_line("                           ENERGY / ", {at_least_one(t.ENERGY_UNIT_NAME.view())});
    status_line("                           TEMPERATURE / ", {at_least_one(t.TEMPERATURE_UNIT_NAME.view())});
    status_line("                           PRESSURE / ", {at_least_one(t.PRESSURE_UNIT_NAME.view())});

    screen("");
    screen("");
    // Start and end are converted as temperatures, the step by a factor alone: a unit with a
    // shifted zero would otherwise add its offset to a difference. The pressures below follow the
    // same pattern.
    if (t.TEMPERATURE_STEP != 0.0f) {
        status_line(" STEPPED TEMPERATURES ARE..", {USRT(t.TEMPERATURE_MIN), USRT(t.TEMPERATURE_MAX),
                                                   t.TEMPERATURE_STEP * temperature_step_factor()});
    } else {
        RecordItems list;
        for (int i = 1; i <= t.TEMPERATURE_COUNT; ++i) list.emplace_back(USRT(t.TEMPERATURE_LIST(i)));
        status_line(" TEMPERATURE LIST..........", list);
    }
    if (t.PRESSURE_STEP != 0.0f) {
        status_line(" STEPPED PRESSURES ARE.....", {USRP(t.PRESSURE_MIN), USRP(t.PRESSURE_MAX),
                                                   t.PRESSURE_STEP * pressure_step_factor()});
    } else {
        RecordItems list;
        for (int i = 1; i <= t.PRESSURE_COUNT; ++i) list.emplace_back(USRP(t.PRESSURE_LIST(i)));
        status_line(" PRESSURE LIST.............", list);
    }
    screen("");
    screen("");
}

void make_tables() {
    TABLES_MODULE& t = tm();
    const EQUATION_STATE& eq = equation_state();
    if (!is_true(eq.VALID)) {
        show_message(BAD_EQUATION_TEXT);
        // The causes are tested from the earliest stage on: text, numbers, balance, then anything
        // else, such as a missing constituent definition. A later cause means little while an
        // earlier one stands.
        if (is_true(eq.ERROR_SHOWN)) {
            unit_write_line(cs().MESSAGE_UNIT, " " + reaction_equation().EQUATION_TEXT.trimmed_str());
            // The pointer line gets the same leading blank as the equation above it, so its mark
            // stays under the character it refers to.
            unit_write_line(cs().MESSAGE_UNIT, " " + eq.POINTER_LINE.trimmed_str());
            show_message(0);
        } else if (!is_true(eq.NUMBERS_VALID)) {
            show_message(FORMULA_NUMBER_INVALID);
        } else if (is_true(reaction_equation().BALANCE_FAILED)) {
            show_message(EQUATION_NOT_BALANCED);
        } else {
            show_message(EQUATION_NOT_USABLE);
        }
        return;
    }
    // A format that does not fit ends the table alone; the plot is still tried afterwards.
    if (FORMOK()) {
        std::int32_t units[3] = {0, 0, 0};
        const int n = table_output_units(units);
        TABOUT(units, n);
    } else {
        show_message(COLUMNS_DO_NOT_FIT);
    }
    // The plot evaluates the same properties as the table: data sets that
    // give none would draw zeros, so they draw nothing (the table's 3044,
    // which names the data, has been shown).
    if (!data_sets_give_properties()) return;
    // The plot has its own check and its own units. As for the table, screen, unit and file are
    // each added when switched on, so the array never needs more than three places.
    if (PLTOK()) {
        std::int32_t units[3] = {0, 0, 0};
        int n = 0;
        if (is_true(t.PLOT_TO_SCREEN)) units[n++] = cs().SCREEN_UNIT;
        if (is_true(t.PLOT_TO_UNIT)) units[n++] = t.PLOT_UNIT;
        if (is_true(t.PLOT_TO_FILE)) units[n++] = t.PLOT_FILE_UNIT;
        PLTOUT(units, n);
    } else {
        show_message(AXES_DO_NOT_FIT);
    }
}

int table_output_units(std::int32_t units[3]) {
    const TABLES_MODULE& t = tm();
    // The switched-on units are packed to the front and counted. Entries beyond the count are not
    // written, so the caller presets them or reads no further than the count.
    int n = 0;
    if (is_true(t.TABLE_TO_SCREEN)) units[n++] = cs().SCREEN_UNIT;
    if (is_true(t.TABLE_TO_UNIT)) units[n++] = t.TABLE_UNIT;
    if (is_true(t.TABLE_TO_FILE)) units[n++] = t.TABLE_FILE_UNIT;
    return n;
}

void set_initial_table_format() {
    TABLES_MODULE& t = tm();
    ModuleMenu formats;
    // If the menu cannot be fetched, the text in place is kept and parsed below.
    if (fetch_menu(TABLE_FORMATS_MENU, "", formats)) t.TABLE_FORMAT_TEXT = formats.text(1);
    t.TABLE_FORMAT_NUMBER = 1;
    // Columns and comparison switch are derived from the text, so they have to be set again
    // whenever it changes.
    TABFOR(t.TABLE_FORMAT_TEXT.view(), t.TABLE_COLUMN_COUNT, t.TABLE_COLUMNS, t.COMPARISON_SWITCH);
    if (t.TABLE_COLUMN_COUNT == 0) show_message(FORMAT_WITHOUT_COLUMNS);
}

void close_table_file() {
    TABLES_MODULE& t = tm();
    // Unit 0 means that no table file is open, so the function can be called at any time, also
    // twice in a row.
    if (t.TABLE_FILE_UNIT != 0) FILE_CLOSE(t.TABLE_FILE_UNIT);
    // Clears whatever the closing left behind, so a failure there does not show up as an error of
    // the next command.
    cs().ERROR_CODE = 0;
    t.TABLE_FILE_UNIT = 0;
}

}  // namespace kv
