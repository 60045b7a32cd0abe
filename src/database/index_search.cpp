/*
 * Finds a substance in a database index, either to read its data numbers or to show a save where a
 * new entry belongs. COMPCT drives the work: it loads the master text, picks the daughter record
 * covering the key and walks that record's items from key to stoichiometry to label. STMTCH and
 * PHMTCH judge one item at a time and raise LEVEL on a match; a result above 0 ends the walk,
 * since items stand in ascending order. INDEX_LOOKUP carries the loaded texts and the stopping
 * position from call to call, and the request itself comes from EQUATION_STATE.
 */
#include "database/index_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Amounts closer than this are equal.
constexpr double STOICHIOMETRY_TOLERANCE = 0.001;

/// Item delimiters by level 0..4.
constexpr char kDelimiter[5] = {'#', '/', ')', '<', ' '};

void screen_list_line(std::string_view text) {
    unit_write_line(command_state().SCREEN_UNIT, write_list({std::string(text)}));
}

/// 1-based position of the first of CHARS in TEXT after position FROM
/// (1-based) and before position LIMIT; 0 when none.
int find_after(std::string_view text, int from, int limit, std::string_view chars) {
    const int last = std::min<int>(limit - 1, static_cast<int>(text.size()));
    // FROM itself is excluded, so FROM 0 starts at the first character. In "/AB)1" a search for
    // ")" with FROM 1 and LIMIT 6 looks at positions 2 to 5 and returns 4.
    const int first = std::max(from + 1, 1);
    if (first > last) return 0;
    const char* const begin = text.data();
    const auto span = static_cast<std::size_t>(last - first + 1);
    if (chars.size() == 1) {
        const void* hit = std::memchr(begin + first - 1, chars[0], span);
        return hit == nullptr ? 0 : static_cast<int>(static_cast<const char*>(hit) - begin) + 1;
    }
    // Several delimiters are marked in a table over the byte values, so a character costs one test
    // however many are wanted. The cast to unsigned char keeps the index from going negative.
    bool wanted[256] = {};
    for (const char c : chars) wanted[static_cast<unsigned char>(c)] = true;
    for (int p = first; p <= last; ++p)
        if (wanted[static_cast<unsigned char>(begin[p - 1])]) return p;
    return 0;
}

/// Comparison of two keys as 32-character blank-padded texts.
int compare_keys(std::string_view a, std::string_view b) {
    // The padding makes a shorter key sort below a longer one that begins with it: "AB" against
    // "ABC" compares a blank with "C" and gives -1.
    const FText<INDEX_KEY_WIDTH> ka = a, kb = b;
    const int c = ka.view().compare(kb.view());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

/// Splits TEXT at SEPARATOR.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // The pieces are views into TEXT, and empty ones are kept: "1,,2" gives three pieces and an
    // empty text gives one. STMTCH relies on this, because the number of pieces takes part in its
    // comparison.
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        out.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

/// The blank-separated words of TEXT.
std::vector<std::string_view> words(std::string_view text) {
    // A run of blanks counts as one separator, so no empty word is returned. The words are views
    // into TEXT, which must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

/// Puts TEXT into LOOKUP.MASTER_TEXT: past MASTER_LENGTH the text is blank
/// already, so only the tail the new text leaves is blanked.
void set_master(INDEX_LOOKUP& lookup, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), MASTER_TEXT_WIDTH);
    // MASTER_LENGTH must still describe the old text here, as it bounds what is blanked. Replacing
    // 500 characters by 300 copies 300 and blanks the 200 behind them.
    const auto held = static_cast<std::size_t>(std::clamp(lookup.MASTER_LENGTH, 0, MASTER_TEXT_WIDTH));
    char* const to = lookup.MASTER_TEXT.data();
    if (n > 0) std::memcpy(to, text.data(), n);
    if (held > n) std::memset(to + n, ' ', held - n);
    lookup.MASTER_LENGTH = static_cast<std::int32_t>(trimmed_length(std::string_view(to, n)));
}

/// Loads the master index of database DB into LOOKUP.MASTER_TEXT.
void load_master(int db, INDEX_LOOKUP& lookup) {
    set_master(lookup, {});
    if (db < 1) return;
    const DATABASE_ENTRY& e = available_databases().DB(db);
    std::string master;
    for (int r = 0; r < e.MASTER_RECORD_COUNT; ++r) {
        std::string text;
        // LOADED_DATABASE is set only once the whole master has been joined; a failed read returns
        // before that, with the part read so far in MASTER_TEXT.
        if (read_index_record(db, e.FIRST_MASTER_RECORD + r, text) != UNIT_OK) {
            screen_list_line("DATABASE INDEX ERROR: LOCKED RECORD ?");
            set_master(lookup, master);
            lookup.INDEX_BUFFER.blank();
            return;
        }
        // The master is one text spread over several records. A piece ends at its first blank and
        // the next is joined directly, so a key divided between two records becomes whole again.
        master += text.substr(0, std::min(text.find(' '), text.size()));
    }
    set_master(lookup, master);
    lookup.LOADED_DATABASE = db;
    // The buffered daughter was chosen with the former master text. Blanking it makes COMPCT miss
    // the key there and choose the record anew.
    lookup.INDEX_BUFFER.blank();
}

/// Reads daughter record G + 1 of database DB into the buffer, cut.
bool read_daughter(int db, int g, INDEX_LOOKUP& lookup) {
    std::string text;
    // Record 1 of the index file is the header, which is why master entry G belongs to record G +
    // 1. When the read fails the buffer keeps its former text.
    if (read_index_record(db, g + 1, text) != UNIT_OK) {
        screen_list_line("DATABASE INDEX FILE ERROR : RECORD LOCKED ?");
        return false;
    }
    lookup.INDEX_BUFFER = cut_index_record(text);
    return true;
}

/// Reads a number of a stored item with the single-precision reader.
float item_number(std::string_view word) { return SGUCTR(word); }

}  // namespace

std::string cut_index_record(std::string_view RECORD_TEXT) {
    std::string t(RECORD_TEXT);
    // The "/%" mark is kept in the cut text, because COMPCT looks for its "%" when the
    // stoichiometry sets of a key run out.
    const std::size_t more = t.find("/%");
    if (more != std::string::npos && t.find('%') != std::string::npos) return t.substr(0, more + 2) + "#";
    // The added blank lets a "/" in the last column count as an end. "/AB)1 2<C0 5 1 900/"
    // followed by blanks keeps its final "/" and gets "#" behind it; a text without such an end is
    // trimmed and gets the "#" as well.
    t += ' ';
    const std::size_t end = t.find("/ ");
    if (end == std::string::npos) return std::string(trim_right(RECORD_TEXT)) + "#";
    return t.substr(0, end + 1) + "#";
}

bool substance_key(int N, std::string& KEY, int& KEY_ELEMENT_COUNT, STOICHIOMETRY_TARGETS& TARGETS) {
    const EQUATION_STATE& eq = equation_state();
    KEY.clear();
    KEY_ELEMENT_COUNT = 0;
    TARGETS.fill(0.0f);
    if (N < 1 || N > EQUATION_STATE::MAX_PARTS) return false;
    // TARGETS stays zero in sublattice form, as STMTCH then takes the amounts from EQUATION_STATE.
    if (is_true(eq.SUBLATTICE_FORM)) {
        KEY = eq.ELEMENT_LIST.trimmed_str();
        KEY_ELEMENT_COUNT = eq.ELEMENT_COUNT;
    } else {
        const int constituents = std::min<int>(eq.CONSTITUENT_COUNT(static_cast<std::size_t>(N)), MAX_TARGET_CONSTITUENTS);
        for (int j = 1; j <= eq.ELEMENT_COUNT; ++j) {
            bool present = false;
            for (int t = 1; t <= constituents; ++t) present = present || eq.STOICHIOMETRY(j, t, N) != 0.0;
            if (!present) continue;
            // Rows of TARGETS follow the slots of the key and not the element numbers: with
            // elements 1 and 3 present, element 3 fills row 2. The count is tested before the row
            // is written, so row 21 is never touched.
            if (++KEY_ELEMENT_COUNT > MAX_KEY_ELEMENTS) return false;
            KEY += eq.ELEMENT_LIST.sub(static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j))),
                                       static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j) + 1) - 1));
            for (int t = 1; t <= constituents; ++t)
                TARGETS(static_cast<std::size_t>(KEY_ELEMENT_COUNT), static_cast<std::size_t>(t)) =
                    static_cast<float>(eq.STOICHIOMETRY(j, t, N));
        }
    }
    // COMPCT holds and compares keys in a field of INDEX_KEY_WIDTH characters, so a longer key is
    // refused here.
    return !KEY.empty() && KEY.size() <= static_cast<std::size_t>(INDEX_KEY_WIDTH);
}

std::string requested_label(int N) {
    const EQUATION_STATE& eq = equation_state();
    const int part = is_true(eq.SUBLATTICE_FORM) ? eq.SUBLATTICE_COUNT : N;
    if (part < 1 || part > EQUATION_STATE::MAX_PARTS) return std::string();
    std::string label(eq.COMBINED_LABEL.sub(eq.LABEL_START(part), eq.LABEL_START(part + 1) - 1));
    if (!label.empty() && label.front() == '<') label.erase(0, 1);
    const std::size_t gt = label.find('>');
    if (gt != std::string::npos) label.erase(gt);
    return label;
}

// Items are ordered by sublattice count, then for each sublattice by constituent count and by the
// amounts in key order; the first difference decides. For a request with amounts 2 and 3, the item
// "1 5" gives 1 - 2 = -1 and sorts below, although 5 is above 3. stoichiometry_text writes amounts
// in the same order, so the two must change together.
void STMTCH(std::string_view ITEM, const STOICHIOMETRY_TARGETS& TARGETS, int KEY_ELEMENT_COUNT, int N,
            std::int32_t& LEVEL, std::int32_t& RESULT) {
    const EQUATION_STATE& eq = equation_state();
    const bool sublattices = is_true(eq.SUBLATTICE_FORM);
    const int requested_sublattices = sublattices ? eq.SUBLATTICE_COUNT : 1;
    const int elements = sublattices ? eq.ELEMENT_COUNT : KEY_ELEMENT_COUNT;
    const std::vector<std::string_view> pieces = split(ITEM, ':');
    const int n_pieces = static_cast<int>(pieces.size());
    if (n_pieces != requested_sublattices) {
        RESULT = n_pieces < requested_sublattices ? -1 : 1;
        return;
    }
    int position = 0;  // constituent position of the targets outside sublattice form
    for (int s = 1; s <= n_pieces; ++s) {
        const std::vector<std::string_view> constituents = split(pieces[static_cast<std::size_t>(s - 1)], ',');
        const int requested =
            sublattices ? eq.CONSTITUENT_COUNT(s) : eq.CONSTITUENT_COUNT(std::clamp(N, 1, EQUATION_STATE::MAX_PARTS));
        const int n_constituents = static_cast<int>(constituents.size());
        if (n_constituents != requested) {
            RESULT = n_constituents < requested ? -1 : 1;
            return;
        }
        for (int t = 1; t <= n_constituents; ++t) {
            ++position;
            const std::vector<std::string_view> numbers = words(constituents[static_cast<std::size_t>(t - 1)]);
            for (int e = 1; e <= elements; ++e) {
                // An amount missing at the end of the item counts as 0, and numbers beyond the
                // elements of the request are not looked at.
                const double stored =
                    e <= static_cast<int>(numbers.size()) ? item_number(numbers[static_cast<std::size_t>(e - 1)]) : 0.0;
                double target = 0.0;
                if (sublattices) {
                    if (e <= EQUATION_STATE::MAX_ELEMENTS && t <= EQUATION_STATE::MAX_CONSTITUENTS &&
                        s <= EQUATION_STATE::MAX_PARTS)
                        target = eq.STOICHIOMETRY(e, t, s);
                } else if (e <= MAX_KEY_ELEMENTS && position <= MAX_TARGET_CONSTITUENTS) {
                    target = TARGETS(static_cast<std::size_t>(e), static_cast<std::size_t>(position));
                }
                // The tolerance absorbs what an amount loses when it is written as decimal text
                // and read back in single precision.
                const double diff = stored - target;
                if (diff > STOICHIOMETRY_TOLERANCE) {
                    RESULT = 1;
                    return;
                }
                if (diff < -STOICHIOMETRY_TOLERANCE) {
                    RESULT = -1;
                    return;
                }
            }
        }
    }
    // LEVEL is raised only when all amounts agree, which sends COMPCT on to the labels of this
    // set. On the other returns it keeps its value and the walk stays among the sets.
    RESULT = 0;
    LEVEL = LEVEL_PHASE;
}

void PHMTCH(std::int32_t& LEVEL, std::string_view ITEM, int N, int MODE, std::int32_t& RESULT) {
    const std::string label = UPPER_CASE(requested_label(N));
    const std::size_t comma = label.find(',');
    // The index stores a single code letter, so the request is reduced to one too: "AQ,0" becomes
    // W with isomer "0", and "C,LIQUID" becomes C with "LIQUID". A label without a comma has an
    // empty isomer.
    std::string code = label.substr(0, std::min<std::size_t>(comma, 2));
    if (code == "AQ") code = "W";
    const char code_letter = code.empty() ? ' ' : code[0];
    std::string isomer = comma == std::string::npos ? std::string() : label.substr(comma + 1);

    const char first = ITEM.empty() ? ' ' : ITEM[0];
    if (first != code_letter) {
        // Label items are ordered by code letter first, compared as unsigned bytes.
        // label_insert_position uses the same order and has to change along with this one.
        RESULT = static_cast<unsigned char>(first) > static_cast<unsigned char>(code_letter) ? 1 : -1;
        return;
    }
    // The letters agree from here on. COMPCT scans levels 3 and 4 as one, so the next label item
    // is still examined when only the isomer differs.
    LEVEL = LEVEL_ISOMER;
    RESULT = 0;
    std::string entry(ITEM.substr(1));
    entry = entry.substr(0, std::min(entry.find(' '), entry.size()));
    const bool entry_zero = !entry.empty() && entry[0] == '0';

    // Mode 0 with isomer "0": any isomer of the phase code matches; one
    // other than "0" is noted.
    if (isomer == "0" && MODE == LOOKUP_READ_NUMBERS) {
        if (entry != "0" && !trim_right(ITEM.substr(0, std::min<std::size_t>(3, ITEM.size()))).empty()) {
            unit_write_line(command_state().SCREEN_UNIT,
                            write_record("(1X,A,2X,I2,2X,A,1X,A)",
                                         {"PHASE/ISOMER LABEL OF SUBSTANCE", N, "IS", std::string(ITEM)}));
        }
        LEVEL = LEVEL_MATCHED;
        return;
    }
    if (entry == isomer) {
        LEVEL = LEVEL_MATCHED;
        return;
    }
    // An isomer text beginning with "0" counts as below the request, so the walk goes on past it.
    // For the request "LIQUID", the entry "0" gives -1 and the walk continues, while "RED" gives 1
    // and ends it.
    RESULT = entry_zero ? -1 : (entry.compare(isomer) > 0 ? 1 : -1);
    if (MODE != LOOKUP_FOR_SAVE) {
        unit_write_line(command_state().SCREEN_UNIT,
                        write_record("(1X,2A,I2,5A)", {"ADDITIONAL POSSIBLE PHASES", " FOR SUBSTANCE ", N, "   <",
                                                       std::string(1, first), ",", entry, ">"}));
    }
}

void COMPCT(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS, int MODE,
            int INDEX_UNIT, int NAME_OFFSET, INDEX_REQUESTS& REQUESTS, INDEX_LOOKUP& LOOKUP) {
    const int n = std::clamp(N, 1, MAX_REQUESTS);
    const std::int32_t db = NUMDB(INDEX_UNIT);
    const FText<INDEX_KEY_WIDTH> key = KEY;
    const std::string_view key_text = key.view().substr(0, std::min(key.view().find(' '), key.view().size()));
    // These are cleared so that an early return reports no position. LEVEL is set only when the
    // walk begins; until then it keeps the value of an earlier call.
    LOOKUP.CURRENT_POSITION = 0;
    LOOKUP.ITEM_END = 0;
    LOOKUP.RESULT = 0;

    // The master index.
    if (REQUESTS.DATABASE(static_cast<std::size_t>(n)) != LOOKUP.LOADED_DATABASE || MODE == LOOKUP_FOR_SAVE ||
        db != LOOKUP.LOADED_DATABASE) {
        if (db >= 1) LOOKUP.RECORD_LENGTH = available_databases().DB(db).RECORD_LENGTH;
        load_master(db, LOOKUP);
        LOOKUP.RECORD_ORDINAL = 0;
    }
    if (db < 1) return;

    // The covering daughter record.
    const std::string head = "/" + std::string(key_text) + ")";
    // A buffered record that holds the key is used again. A save reads it afresh, because an
    // earlier save may have changed or moved it.
    if (MODE == LOOKUP_FOR_SAVE || LOOKUP.INDEX_BUFFER.view().find(head) == std::string_view::npos) {
        const std::string_view master =
            LOOKUP.MASTER_TEXT.view().substr(0, static_cast<std::size_t>(std::max(LOOKUP.MASTER_LENGTH, 0)));
        // Master entries ascend, and g becomes the number of the last one not above the key. With
        // "/AB/CD/EF/" the key "CE" passes AB and CD and stops at EF, so g is 2 and record 3 is
        // read. A key below the first entry leaves g at 0 and has no covering record.
        int g = 0;
        std::size_t at = 0;
        while (at < master.size() && master[at] == '/') {
            const std::size_t next = master.find('/', at + 1);
            if (next == std::string_view::npos) break;
            const std::string_view entry = master.substr(at + 1, next - at - 1);
            if (entry.empty()) break;
            const int c = compare_keys(entry, key.view());
            if (c > 0) break;
            ++g;
            // A key continued over several records stands in the master once for each of them.
            // Stopping at the first equal entry makes the walk start in the first of these
            // records.
            if (c == 0) break;
            at = next;
        }
        LOOKUP.RECORD_ORDINAL = g;
        if (g == 0) {
            LOOKUP.INDEX_BUFFER.blank();
            return;
        }
        if (!read_daughter(db, g, LOOKUP)) return;
    }
    if (MODE < 0 || LOOKUP.RECORD_ORDINAL == 0) return;

    // Matching.
    const EQUATION_STATE& eq = equation_state();
    LOOKUP.LEVEL = LEVEL_KEY;
    if (MODE == LOOKUP_FOR_SAVE) {
        if (is_true(eq.SUBLATTICE_FORM)) {
            LOOKUP.TARGET_NAME = eq.INPUT_TEXT.view();
        } else {
            const int from = eq.START_POSITION(1, static_cast<std::size_t>(n)) + 1;
            const int to = eq.START_POSITION(1, static_cast<std::size_t>(n) + 1) - NAME_OFFSET;
            LOOKUP.TARGET_NAME = eq.WORKING_TEXT.sub(static_cast<std::size_t>(std::max(from, 1)),
                                                     static_cast<std::size_t>(std::max(to, 0)));
        }
    }
    int pos = 0;
    {
        // The walk starts at the requested key and passes over the entries before it. When the key
        // is absent, a save starts at the first entry to find the place for it, and the other
        // modes end here with position 0.
        const std::size_t at = LOOKUP.INDEX_BUFFER.view().find(head);
        if (at == std::string_view::npos) {
            if (MODE != LOOKUP_FOR_SAVE) return;
        } else {
            pos = static_cast<int>(at);  // just before the "/" (1-based position at)
        }
    }
    // The buffer's used length, found again only when another record is read.
    int used = -1;
    // Each turn examines one item. At level L an item opens with kDelimiter[L] and closes with
    // kDelimiter[L + 1], and the delimiters of lower levels bound the search. In "/AB)1 2<C0 5 1
    // 900/#" the turns find "AB" between positions 1 and 4, "1 2" between 4 and 8 and "C0" between
    // 8 and 11; what closes one item opens the next level.
    for (;;) {
        const std::string_view buf = LOOKUP.INDEX_BUFFER.view();
        // Phase and isomer labels are items of one level ("<" to " ").
        const int L = std::min<int>(LOOKUP.LEVEL, LEVEL_PHASE);
        if (used < 0) used = static_cast<int>(trimmed_length(buf));
        int scope = find_after(buf, pos, used + 1, std::string_view(kDelimiter, static_cast<std::size_t>(std::min(L, 4))));
        if (scope == 0) scope = used;
        LOOKUP.SCOPE_END = scope;
        const int item = find_after(buf, pos, scope, std::string_view(&kDelimiter[L], 1));
        if (item == 0) {
            // The sets of this record are used up, but "%" says that the key goes on in the next
            // one. That record repeats the key at its start, so the walk begins there at key level
            // again. RECORD_ORDINAL moves along, so that a save changes the record in the buffer.
            if (L == LEVEL_STOICHIOMETRY && buf.find('%') != std::string_view::npos) {
                const int g = LOOKUP.RECORD_ORDINAL + 1;
                if (!read_daughter(db, g, LOOKUP)) return;
                LOOKUP.RECORD_ORDINAL = g;
                LOOKUP.LEVEL = LEVEL_KEY;
                pos = 0;
                used = -1;
                continue;
            }
            LOOKUP.CURRENT_POSITION = 0;
            return;
        }
        const int item_end = find_after(buf, item, scope + 1, std::string_view(&kDelimiter[L + 1], 1));
        // The "/" that ends a record opens an item with no ")" behind it. Its position is
        // returned, so that a key sorting after all others is inserted in front of it.
        if (item_end == 0) {
            LOOKUP.ITEM_END = 0;
            LOOKUP.CURRENT_POSITION = item;
            return;
        }
        LOOKUP.ITEM_END = item_end;
        const std::string_view text = buf.substr(static_cast<std::size_t>(item), static_cast<std::size_t>(item_end - item - 1));
        LOOKUP.ITEM_TEXT = text;
        std::int32_t result = 0;
        if (L == LEVEL_KEY) {
            result = compare_keys(text, key.view());
            if (result == 0) LOOKUP.LEVEL = LEVEL_STOICHIOMETRY;
        } else if (L == LEVEL_STOICHIOMETRY) {
            STMTCH(text, TARGETS, KEY_ELEMENT_COUNT, n, LOOKUP.LEVEL, result);
        } else {
            PHMTCH(LOOKUP.LEVEL, text, n, MODE, result);
        }
        LOOKUP.RESULT = result;
        if (result > 0) {
            LOOKUP.CURRENT_POSITION = item;
            return;
        }
        if (LOOKUP.LEVEL == LEVEL_MATCHED) {
            LOOKUP.CURRENT_POSITION = item;
            // The scope of the label item: up to the next label, set or key.
            int end = find_after(buf, item_end, used + 1, "#/)<");
            if (end == 0) end = used + 1;
            LOOKUP.SCOPE_END = end;
            if (MODE == LOOKUP_READ_NUMBERS) {
                // The numbers lie between the label and the next delimiter: "<C0 5 1 900/" leaves
                // " 5 1 900", which gives 5 and 1 as DATA_NUMBERS and 900 as THIRD_NUMBER.
                std::string numbers(buf.substr(static_cast<std::size_t>(item_end - 1),
                                               static_cast<std::size_t>(std::max(end - item_end, 0))));
                if (numbers.size() > 240) numbers.resize(240);
                if (numbers.size() >= 19) numbers[18] = ' ';
                const std::vector<std::string_view> w = words(numbers);
                float value[3] = {0.0f, 0.0f, 0.0f};
                for (std::size_t k = 0; k < 3 && k < w.size(); ++k) {
                    // Only the leading digits and points of a word are converted, and a number
                    // missing from the item stays 0.
                    std::size_t run = 0;
                    while (run < w[k].size() && (w[k][run] == '.' || (w[k][run] >= '0' && w[k][run] <= '9'))) ++run;
                    value[k] = SGUCTR(w[k].substr(0, run));
                }
                REQUESTS.DATA_NUMBERS(1, static_cast<std::size_t>(n)) = static_cast<std::int32_t>(std::lround(value[0]));
                REQUESTS.DATA_NUMBERS(2, static_cast<std::size_t>(n)) = static_cast<std::int32_t>(std::lround(value[1]));
                REQUESTS.THIRD_NUMBER(static_cast<std::size_t>(n)) = value[2];
            }
            return;
        }
        // Next item: of the same level after a -1, of the next level after a match.
        pos = item_end - 1;
    }
}

}  // namespace kv
