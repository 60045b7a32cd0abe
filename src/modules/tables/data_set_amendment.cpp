// SGMTAM: the amendment of the data sets of the equation's substances and
// the substitution of a text of the equation.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "database/database_records.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/tables/data_set_commands.h"
#include "modules/tables/table_commands.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"

namespace kv {

namespace {

/// Items of the amendment menu (menu 16).
enum AmendItem : std::int32_t {
    // The values are the menu's entry numbers: read_menu_keyword() returns them and menu_.text()
    // takes them to build the prompts.
    CHOOSE_ITEM = 1,
    H298_H0_ITEM = 2,
    DFH298_ITEM = 3,
    S298_ITEM = 4,
    RANGE_COUNT_ITEM = 5,
    COEFFICIENT_ITEM = 6,
    SUBSTITUTION_ITEM = 7,
    APPLY_ITEM = 8,
    RETURN_ITEM = 9,
};

/// Entries of the amendment list in one call.
constexpr std::size_t MAX_AMENDMENTS = 100;
/// The value of an entry that was answered by a keyword.
constexpr float EMPTY_MARKER = -12345600.0f;
/// Columns of a range: a, b, c, d, the upper temperature, the transition enthalpy.
constexpr int RANGE_COLUMNS = 6;
// Values of this column are converted as temperatures; the other five are scaled by the energy
// factor.
constexpr int UPPER_TEMPERATURE_COLUMN = 5;
/// The data-set format that takes no H298_H0, DFH298 or S298.
constexpr std::int32_t INTERACTION_FORMAT = 2;
// For this format a new H298_H0 is also written to the data-set buffer, and the chain goes from it
// straight to the range count.
constexpr std::int32_t GHSER_FORMAT = 1;

// One typed coefficient with its place, kept until apply() writes it into the range table. The
// place numbers are held as floats and rounded back there.
struct Amendment {
    float substance = EMPTY_MARKER, range = EMPTY_MARKER, column = EMPTY_MARKER, value = EMPTY_MARKER;
};

COMMAND_STATE& cs() { return command_state(); }

void screen(std::string_view line) { unit_write_line(cs().SCREEN_UNIT, " " + std::string(line)); }

/// N left-justified in two characters.
std::string field2(int n) {
    // 7 becomes "7 " and 12 stays "12"; a longer number is kept whole rather than cut.
    std::string text = std::to_string(n);
    if (text.size() < 2) text.resize(2, ' ');
    return text;
}

/// The record number of an amended data set: -1 without database data, -2 with it.
std::int32_t amended(std::int32_t record) { return record == 0 || record == -1 ? -1 : -2; }

/// TEXT without its leading and trailing blanks.
std::string_view stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : trim_right(text.substr(first));
}

/// One integer of a bracket argument: digits with an optional sign, blanks around them.
bool whole_number(std::string_view text, int& value) {
    text = stripped(text);
    if (text.empty()) return false;
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // The end test rejects trailing characters: "12" is accepted, "12x" and "1.5" are not. A
    // number too large for an int fails through ec.
    return ec == std::errc() && end == text.data() + text.size();
}

// Holds one amendment session. The constructor copies H298_H0, DFH298, S298 and the range counts
// of the substances; the questions change these copies and collect coefficients in amendments_;
// apply() compares the copies with the tables and writes them back. Two changes reach the shared
// data as soon as they are typed: the format code and H2 of the data-set buffer, both set in
// chain().
class Amending {
public:
    // The energy factor is read once, so the energies typed in a session are all converted alike.
    // A menu that fails to load is noted in menu_ok_ and reported by run().
    explicit Amending(std::string_view prompt) : f_(energy_factor()) {
        const TABLES_MODULE& t = tables_module();
        // The clamp keeps substance numbers within the arrays whatever TERM_COUNT holds.
        substances_ = std::clamp<int>(equation_state().TERM_COUNT, 0, TABLES_MODULE::MAX_SUBSTANCES);
        h0_ = t.DATA.H1;
        dfh_ = t.DATA.H2;
        s298_ = t.DATA.H3;
        ranges_ = t.DATA.RANGE_COUNT;
        menu_ok_ = fetch_menu(AMENDMENT_MENU, prompt, menu_);
    }

    void run(bool guided) {
        if (!menu_ok_) return show_message(MENU_NOT_LOADED);
        // A guided call enters the first pass with an item already set, so the choice of a
        // substance comes before the menu is read.
        std::int32_t item = guided ? CHOOSE_ITEM : 0;
        for (;;) {
            std::int32_t bracketed = 0;
            FText<60> argument;
            if (item == 0) item = read_menu_keyword(menu_, bracketed, argument);
            // An entry number past the last item is taken as the choice of a substance.
            if (item > RETURN_ITEM) item = CHOOSE_ITEM;
            switch (item) {
                case 0: break;
                case CHOOSE_ITEM:
                    // An interaction data set starts at the range count, because chain() would
                    // refuse the three items before it.
                    if (choose_substance())
                        chain(format(current_) == INTERACTION_FORMAT ? RANGE_COUNT_ITEM : H298_H0_ITEM);
                    break;
                case H298_H0_ITEM:
                case DFH298_ITEM:
                case S298_ITEM:
                case RANGE_COUNT_ITEM:
                    if (bracketed_substance(bracketed, argument)) chain(item);
                    break;
                case COEFFICIENT_ITEM:
                    if (coefficient_argument(bracketed, argument)) {
                        // The place given in brackets is asked for first and chain() then moves on
                        // from it: after 2,1,5 comes 2,1,6.
                        if (ask_coefficient()) chain(COEFFICIENT_ITEM);
                    }
                    break;
                case SUBSTITUTION_ITEM: substitution(); break;
                case APPLY_ITEM: apply(); return;
                default: return;  // RETURN_ITEM: nothing applied
            }
            // Cleared so that the next pass reads the menu instead of repeating this item.
            item = 0;
        }
    }

private:
    // Read from the tables at each call, not from a working copy, because chain() can change the
    // code during the session.
    static std::int32_t format(int j) { return tables_module().DATA.FORMAT(j); }

    /// The prompt of ITEM for the current substance (and, for a coefficient, its range and column).
    std::string prompt(std::int32_t item) const {
        // For substance 2, range 1 and column 5 the menu text is followed by "2 ,1 ,5  :", each
        // number filling two characters.
        std::string text = std::string(trim_right(menu_.text(item))) + " " + field2(current_);
        if (item == COEFFICIENT_ITEM) text += "," + field2(range_) + "," + field2(column_);
        return text + " :";
    }

    /// A number at menu NUMBER with PROMPT: true with VALUE, false for a keyword (a text asks again).
    bool ask(std::int32_t number, const std::string& prompt_text, float& value) {
        ModuleMenu m;
        // A menu that does not load also gives false, so callers stop as they do for a keyword.
        if (!fetch_menu(number, prompt_text, m)) {
            show_message(MENU_NOT_LOADED);
            return false;
        }
        for (;;) {
            const MenuAnswer a = read_menu_answer_single(m);
            if (a.is_number()) {
                value = static_cast<float>(a.value);
                return true;
            }
            if (!a.is_text()) return false;
            show_message(NUMBER_EXPECTED);
        }
    }

    bool choose_substance() {
        SubstanceChoice c;
        // The reader returns either a substance within range or a keyword, so substance 0 after a
        // successful read means a keyword.
        if (!read_substance_choice(SPECIES_ANSWER_MENU, menu_.text(CHOOSE_ITEM), substances_, 0.0002f, true, c) ||
            c.substance == 0)
            return false;
        start_substance(c.substance);
        return true;
    }

    void start_substance(int j) {
        current_ = j;
        // chain() advances the column before it asks, so 0 here makes range 1, column 1 the first
        // question.
        column_ = 0;
        range_ = 1;
    }

    /// The substance of items 2 to 5: the number in brackets, 1 without one.
    bool bracketed_substance(std::int32_t bracketed, const FText<60>& argument) {
        int j = 1;
        if (bracketed != 0) {
            const std::string_view text = stripped(argument.view());
            // whole_number() would accept a sign, so this test refuses "+2" and "-2" beforehand;
            // whole_number() still catches a number too large for an int.
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
            if (!digits || !whole_number(text, j)) {
                show_message(BAD_INTEGER_TEXT);
                show_message(COEFFICIENT_ARGUMENT_EXPECTED);
                return false;
            }
        }
        // The default of 1 passes through this test too, so it is refused when the equation has no
        // substances.
        if (j < 1 || j > substances_) {
            show_message(NOT_A_SUBSTANCE_OF_THE_EQUATION);
            show_message(COEFFICIENT_ARGUMENT_EXPECTED);
            return false;
        }
        start_substance(j);
        return true;
    }

    /// The argument (substance, range, column) of item 6.
    bool coefficient_argument(std::int32_t bracketed, const FText<60>& argument) {
        int values[3] = {0, 0, 0};
        std::string_view text = argument.view();
        bool good = bracketed != 0;
        // The first two numbers end at a comma and the third takes the rest. "2,1,5" gives 2, 1
        // and 5; "2,1" lacks the second comma and "2,1,5,3" leaves "5,3" for the third number, so
        // both are refused.
        for (int k = 0; k < 3 && good; ++k) {
            const std::size_t comma = k < 2 ? text.find(',') : text.size();
            good = comma != std::string_view::npos && whole_number(text.substr(0, comma), values[k]);
            if (good) text = k < 2 ? text.substr(comma + 1) : std::string_view();
        }
        if (!good) {
            show_message(COEFFICIENT_ARGUMENT_EXPECTED);
            return false;
        }
        const int j = values[0], r = values[1], c = values[2];
        int code = 0;
        // The substance is tested first because it indexes ranges_. That is the working count, so
        // a range added in this session can be addressed before apply() has made its row.
        if (j < 1 || j > substances_)
            code = NOT_A_SUBSTANCE_OF_THE_EQUATION;
        else if (r < 1 || r > ranges_(j))
            code = NOT_A_RANGE;
        else if (c < 1 || c > RANGE_COLUMNS)
            code = NOT_A_COLUMN;
        if (code != 0) {
            show_message(code);
            show_message(COEFFICIENT_ARGUMENT_EXPECTED);
            return false;
        }
        current_ = j;
        range_ = r;
        column_ = c;
        return true;
    }

    /// The chained entry from ITEM on, until a keyword answers or the substances end.
    void chain(std::int32_t item) {
        for (;;) {
            // Fetched anew on each pass, since the previous step may have changed the format or
            // moved to another substance.
            const std::int32_t fmt = format(current_);
            switch (item) {
                case H298_H0_ITEM: {
                    if (fmt == INTERACTION_FORMAT) {
                        screen("ILLEGAL PARAMETER FOR INTERACTION DATASET");
                        item = RANGE_COUNT_ITEM;
                        break;
                    }
                    float x = 0.0f;
                    // A keyword ends the whole chain; values stored in the copies before it stay
                    // there for apply().
                    if (!ask(VALUE_MENU, prompt(item), x)) return;
                    h0_(current_) = x * f_;
                    // The listing prints H2 of this format from the data-set buffer, so the buffer
                    // gets the new value as well as the copy.
                    if (fmt == GHSER_FORMAT) dataset_buffer().H2 = static_cast<double>(x) * f_;
                    // Format 0 goes on through DFH298 and S298; the other formats skip to the
                    // range count.
                    item = fmt == 0 ? DFH298_ITEM : RANGE_COUNT_ITEM;
                    break;
                }
                case DFH298_ITEM:
                case S298_ITEM: {
                    const std::int32_t next = item == DFH298_ITEM ? S298_ITEM : RANGE_COUNT_ITEM;
                    if (fmt == INTERACTION_FORMAT) {
                        screen("ILLEGAL PARAMETER FOR INTERACTION DATASET");
                        item = RANGE_COUNT_ITEM;
                        break;
                    }
                    if (fmt == GHSER_FORMAT) screen("WARNING : CHANGING TO H,S,Cp DATASET ???");
                    float x = 0.0f;
                    if (!ask(VALUE_MENU, prompt(item), x)) return;
                    (item == DFH298_ITEM ? dfh_ : s298_)(current_) = x * f_;
                    // The code changes here and not in apply(). When DFH298 has turned the set
                    // into format 0, the S298 question that follows shows no warning.
                    if (fmt != 0) {
                        screen("WARNING : DATASET TYPE HAS CHANGED TO H,S,Cp");
                        tables_module().DATA.FORMAT(current_) = 0;
                    }
                    item = next;
                    break;
                }
                case RANGE_COUNT_ITEM: {
                    float x = 0.0f;
                    if (!ask(VALUE_MENU, prompt(item), x)) return;
                    // The offset lets 2.9999 count as 3. The lower limit turns zero, a negative
                    // number or one out of reach into a single range.
                    ranges_(current_) = std::max(typed_substance(x, 0.0002f), 1);
                    item = COEFFICIENT_ITEM;
                    break;
                }
                default:
                    // The next coefficient: the column within the range, then the
                    // range, then item 2 of the next substance.
                    if (++column_ > RANGE_COLUMNS) {
                        column_ = 1;
                        ++range_;
                    }
                    // With 2 ranges, the step after range 2, column 6 gives range 3, column 1,
                    // which is past the count, so the next substance begins. After the last
                    // substance the chain ends.
                    if (range_ > ranges_(current_)) {
                        if (current_ >= substances_) return;
                        start_substance(current_ + 1);
                        item = H298_H0_ITEM;
                        break;
                    }
                    if (!ask_coefficient()) return;
                    break;
            }
        }
    }

    /// The coefficient at the chain position; false for a keyword or a full list.
    bool ask_coefficient() {
        if (amendments_.size() == MAX_AMENDMENTS) {
            show_message(AMENDMENT_LIST_FULL);
            return false;
        }
        // The entry is added before the question. An answer by keyword leaves it at EMPTY_MARKER,
        // which apply() skips, though it still counts towards MAX_AMENDMENTS.
        Amendment& a = amendments_.emplace_back();
        float x = 0.0f;
        if (!ask(COEFFICIENT_MENU, prompt(COEFFICIENT_ITEM), x)) return false;
        a.substance = static_cast<float>(current_);
        a.range = static_cast<float>(range_);
        a.column = static_cast<float>(column_);
        // Stored in the units of the range table, so apply() can compare and copy it without
        // conversion.
        a.value = column_ == UPPER_TEMPERATURE_COLUMN ? CTRT(x) : x * f_;
        return true;
    }

    void substitution() {
        unit_write_line(cs().SCREEN_UNIT, " " + std::string(at_least_one(reaction_equation().EQUATION_TEXT.view())));
        // Each visit to this item discards the texts of an earlier one. An old text of "#" stands
        // for no substitution, and apply() tests for it.
        old_text_ = "#";
        new_text_.clear();
        ModuleMenu m;
        if (!fetch_menu(SUBSTITUTION_MENU, menu_.text(SUBSTITUTION_ITEM), m)) return show_message(MENU_NOT_LOADED);
        for (int texts = 0; texts < 2;) {
            const MenuAnswer a = read_menu_answer_single(m);
            if (a.is_number()) {
                show_message(TEXT_EXPECTED);
                continue;
            }
            // A keyword after the first text leaves new_text_ empty, and substitute() then puts
            // one blank in place of the old text.
            if (!a.is_text()) return;
            (texts++ == 0 ? old_text_ : new_text_) = a.text;
        }
    }

    // The order matters. Range counts are settled before the coefficients, which may belong to
    // rows that grow() has yet to make. The substitution comes last, because the collected
    // substance numbers refer to the equation as it stood when they were typed.
    void apply() {
        TABLES_MODULE& t = tables_module();
        SUBSTANCE_DATASETS& d = t.DATA;
        for (int j = 1; j <= substances_; ++j) {
            // The comparison must come before the copies are written back, or no difference would
            // be left to mark the record as amended.
            if (h0_(j) != d.H1(j) || dfh_(j) != d.H2(j) || s298_(j) != d.H3(j) || ranges_(j) != d.RANGE_COUNT(j))
                d.RECORD(j) = amended(d.RECORD(j));
            d.H1(j) = h0_(j);
            d.H2(j) = dfh_(j);
            d.H3(j) = s298_(j);
            const int change = ranges_(j) - d.RANGE_COUNT(j);
            if (change > 0) grow(j, change);
            if (change < 0) shrink(j, -change);
        }
        // Entries are written in the order they were typed, so the later of two for the same place
        // wins.
        for (const Amendment& a : amendments_) {
            // Exact comparison works here because the marker is assigned and not computed.
            if (a.value == EMPTY_MARKER) continue;
            const int j = static_cast<int>(a.substance + 0.5f), r = static_cast<int>(a.range + 0.5f),
                      c = static_cast<int>(a.column + 0.5f);
            // A place may no longer exist: the count can have been lowered after the coefficient
            // was typed, or grow() may have had room for fewer rows than asked.
            if (j < 1 || j > substances_ || c < 1 || c > RANGE_COLUMNS || r < 1 || r > d.RANGE_COUNT(j)) continue;
            // RANGE_START 3 and range 2 give row 4.
            const int row = d.RANGE_START(j) + r - 1;
            if (row < 1 || row > SUBSTANCE_DATASETS::MAX_RANGE_ROWS) continue;
            if (d.RANGES(row, c) != a.value) d.RECORD(j) = amended(d.RECORD(j));
            d.RANGES(row, c) = a.value;
            // TOP_TEMPERATURE repeats the last range's upper temperature, so the two are changed
            // together.
            if (c == UPPER_TEMPERATURE_COLUMN && r == d.RANGE_COUNT(j)) d.TOP_TEMPERATURE(j) = a.value;
        }
        if (old_text_ != "#") substitute();
    }

    /// Range rows FROM..TO (inclusive) moved by BY rows, in the order that keeps them.
    static void move_rows(int from, int to, int by) {
        SUBSTANCE_DATASETS& d = tables_module().DATA;
        auto move = [&](int row) {
            const int target = row + by;
            if (row < 1 || row > SUBSTANCE_DATASETS::MAX_RANGE_ROWS || target < 1 ||
                target > SUBSTANCE_DATASETS::MAX_RANGE_ROWS)
                return;
            for (int c = 1; c <= RANGE_COLUMNS; ++c) d.RANGES(target, c) = d.RANGES(row, c);
        };
        // Moving up starts at the last row: shifting rows 5 and 6 by 1 copies 6 to 7 before 5
        // overwrites 6. Moving down starts at the first row for the same reason. With FROM above
        // TO nothing moves.
        if (by > 0)
            for (int row = to; row >= from; --row) move(row);
        else
            for (int row = from; row <= to; ++row) move(row);
    }

    /// The first free row of the range table.
    int first_free_row() const { return tables_module().DATA.RANGE_START(substances_ + 1); }

    /// N more ranges for substance J, as far as the table has room: zeros up to J's upper temperature.
    void grow(int j, int n) {
        SUBSTANCE_DATASETS& d = tables_module().DATA;
        // RANGE_START has an entry after the last substance, which marks the end of the used rows.
        // The limit keeps that entry at or below MAX_RANGE_ROWS.
        n = std::min(n, SUBSTANCE_DATASETS::MAX_RANGE_ROWS - first_free_row());
        if (n <= 0) return;
        const int end = d.RANGE_START(j) + d.RANGE_COUNT(j);  // the row after J's last range
        const float top = d.RANGE_COUNT(j) >= 1 && end - 1 >= 1 ? d.RANGES(end - 1, UPPER_TEMPERATURE_COLUMN) : 0.0f;
        // With starts 1, 3 and 5 for two substances, one more range for the first moves rows 3 and
        // 4 to 4 and 5, frees row 3, and leaves the starts at 1, 4 and 6.
        move_rows(end, first_free_row() - 1, n);
        for (int row = end; row < end + n && row <= SUBSTANCE_DATASETS::MAX_RANGE_ROWS; ++row) {
            for (int c = 1; c <= RANGE_COLUMNS; ++c) d.RANGES(row, c) = 0.0f;
            d.RANGES(row, UPPER_TEMPERATURE_COLUMN) = top;
        }
        // Done after the move, because first_free_row() reads the last of these entries.
        for (int k = j + 1; k <= substances_ + 1; ++k) d.RANGE_START(k) += n;
        d.RANGE_COUNT(j) += n;
    }

    /// The last N ranges of substance J dropped.
    void shrink(int j, int n) {
        SUBSTANCE_DATASETS& d = tables_module().DATA;
        const int end = d.RANGE_START(j) + d.RANGE_COUNT(j);
        // The rows behind J slide over its last N. With starts 1, 3 and 5, dropping one range of
        // the first substance moves rows 3 and 4 to 2 and 3, and the starts become 1, 2 and 4.
        move_rows(end, first_free_row() - 1, -n);
        for (int k = j + 1; k <= substances_ + 1; ++k) d.RANGE_START(k) -= n;
        d.RANGE_COUNT(j) -= n;
    }

    void substitute() {
        TABLES_MODULE& t = tables_module();
        REACTION_EQUATION& re = reaction_equation();
        const std::string old_text = at_least_one(old_text_), new_text = at_least_one(new_text_);
        // The first occurrence is the one replaced; without any, the equation and its data sets
        // stay as they are.
        const std::size_t at = re.EQUATION_TEXT.view().find(old_text);
        if (at == std::string_view::npos) return show_message(TEXT_NOT_IN_EQUATION);
        // find() counts from 0 and REPLACE_STRING from 1, hence the added 1.
        REPLACE_STRING(re.EQUATION_TEXT, new_text, static_cast<int>(at) + 1, static_cast<int>(old_text.size()));
        t.DATA_SETS_CURRENT = KV_FALSE;
        EQTION();
        // An equation that fails to balance leaves the flag at its earlier value.
        if (!is_true(re.BALANCE_FAILED)) t.EQUATION_USABLE = 1;
        t.TABLE_TITLE = re.EQUATION_TEXT.view().substr(0, 80);
        t.PLOT_TITLE = re.EQUATION_TEXT.view().substr(0, 80);
        read_data_sets();
    }

    /// TEXT trimmed, at least one character.
    static std::string at_least_one(std::string_view text) {
        // A blank text becomes a single blank, so neither the search nor the replacement works
        // with an empty string.
        const std::string_view t = trim_right(text);
        return t.empty() ? std::string(" ") : std::string(t);
    }

    ModuleMenu menu_;
    bool menu_ok_ = false;
    float f_;
    int substances_ = 0;
    // Working copies in the units of the tables: typed values are multiplied by f_ before they are
    // stored.
    Array1<float, TABLES_MODULE::MAX_SUBSTANCES> h0_{}, dfh_{}, s298_{};
    Array1<std::int32_t, TABLES_MODULE::MAX_SUBSTANCES> ranges_{};
    std::vector<Amendment> amendments_;
    std::string old_text_ = "#", new_text_;
    // The chain position: substance, column and range. prompt() shows it and ask_coefficient()
    // stores it.
    int current_ = 1;
    int column_ = 0, range_ = 1;
};

}  // namespace

// The copies and the coefficient list live in this local object, so they are lost at the end of
// the call unless apply() has written them.
void SGMTAM(std::string_view PROMPT, bool GUIDED) {
    Amending amending(PROMPT);
    amending.run(GUIDED);
}

}  // namespace kv
