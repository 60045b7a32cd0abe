/*
 * Plans the entry of saved data in a database index and carries it out. SAVE02 goes through the
 * request positions; for each one INXSAV checks headers and access and has COMPCT find the place,
 * and NEWINX builds the changed record, handing it to NEWREC when it has grown too long. These
 * steps only collect record texts in an INDEX_UPDATE. The data are saved next, and
 * apply_index_update then writes the collected records under a journal, so an entry does not
 * appear before its data. Failures come back through STOP and STATUS, and SAVE02 leaves the last
 * one in ERROR_CODE.
 */
#include "database/index_tree.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/index_journal.h"
#include "database/text_parser.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/keywords.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// A record is split when its used length would exceed RECORD_LENGTH minus this.
constexpr int SPLIT_MARGIN = 5;
/// Width of the typed secondary phase name.
constexpr std::size_t SECONDARY_PHASE_WIDTH = 32;

constexpr std::string_view READ_ERROR_LINE = "DATABASE INDEX FILE READ ERROR: RECORD LOCKED ?";
constexpr std::string_view READ_WRITE_ERROR_LINE = "DATABASE INDEX FILE READ/WRITE ERROR: RECORD LOCKED ?";

void list_line(int unit, std::string_view text) { unit_write_line(unit, write_list({std::string(text)})); }

void trace(std::string_view text) {
    const COMMAND_STATE& cs = command_state();
    if (is_true(cs.DEBUG_SWITCH)) list_line(cs.SCREEN_UNIT, text);
}

/// The master entries of a master text "/k1/k2/.../".
std::vector<std::string> master_keys(std::string_view master) {
    std::vector<std::string> keys;
    // Master entry g becomes element g - 1 of the result. Empty entries are skipped, and text
    // after the last "/" is ignored.
    const std::string_view m = trim_right(master);
    std::size_t at = 0;
    while (at < m.size()) {
        const std::size_t next = m.find('/', at + 1);
        if (next == std::string_view::npos) break;
        if (next > at + 1) keys.emplace_back(m.substr(at + 1, next - at - 1));
        at = next;
    }
    return keys;
}

/// The first key of a record text ("/" key ")" ...).
std::string first_key(std::string_view text) {
    // A text that does not open with "/" has no key; one without ")" gives all that follows the
    // "/".
    if (text.empty() || text[0] != '/') return std::string();
    const std::size_t close = text.find(')');
    return std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

/// 0-based positions of C in TEXT.
std::vector<std::size_t> positions_of(std::string_view text, char c) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == c) out.push_back(i);
    return out;
}

/// Splits TEXT into daughters of at most RECORD_LENGTH characters; false
/// when a piece has no split point.
bool split_text(const std::string& text, std::size_t record_length, std::vector<std::string>& out) {
    const std::vector<std::size_t> slashes = positions_of(text, '/');
    std::string d1, d2;
    // Counting the closing one, three slashes mean at least two keys, so the record can be divided
    // between keys. The "/" at the cut goes to both halves, ending the first and opening the
    // second. With four slashes, "/A)../B)../C)../" is cut before C.
    if (slashes.size() >= 3) {
        const std::size_t s = slashes[slashes.size() / 2];
        trace("SPLIT AT ELEMENT COMBINATION");
        d1 = text.substr(0, s + 1);
        d2 = text.substr(s);
    } else {
        const std::vector<std::size_t> closes = positions_of(text, ')');
        // The labels of one stoichiometry set stay together, so a record that holds a single set
        // has no split point.
        if (closes.size() < 2) {
            list_line(command_state().SCREEN_UNIT, "RECORD CANNOT BE SPLIT");
            return false;
        }
        // A single key is divided between two of its sets. The first half is closed with "/%" and
        // the second repeats the key, as COMPCT expects when it follows a "%": "/AB)1 1<..)1
        // 2<../" becomes "/AB)1 1<../%" and "/AB)1 2<../".
        const std::size_t s = closes[closes.size() / 2];
        trace("SPLIT AT STOICHIOMETRY SET");
        d1 = text.substr(0, s) + "/%";
        d2 = "/" + first_key(text) + text.substr(s);
    }
    trace("A(1)=" + d1);
    trace("A(2)=" + d2);
    // The halves are taken in text order, and one that is too long is replaced on the spot by its
    // own pieces. OUT therefore stays sorted, and NEWREC can give the pieces consecutive record
    // numbers.
    for (const std::string* d : {&d1, &d2}) {
        if (d->size() <= record_length) {
            out.push_back(*d);
            continue;
        }
        const std::string which = d == &d1 ? "(1)" : "(2)";
        trace("DAUGHTER " + which + " : RE-SPLIT REQUIRED");
        trace("BECAUSE " + std::to_string(d->size()) + " > " + std::to_string(record_length));
        trace("RE-SPLITTING DAUGHTER " + which);
        // A piece no shorter than its parent would never end.
        if (d->size() >= text.size()) {
            list_line(command_state().SCREEN_UNIT, "RECORD CANNOT BE SPLIT");
            return false;
        }
        std::vector<std::string> more;
        if (!split_text(*d, record_length, more)) return false;
        out.insert(out.end(), more.begin(), more.end());
    }
    return true;
}

/// The label item of position N: stored label, first data record, format, TMAX.
std::string label_item(std::string_view stored, const INDEX_REQUESTS& r, int n) {
    const std::size_t i = static_cast<std::size_t>(n);
    // The result looks like "<C0 57 1 900", the form from which COMPCT reads the numbers back. The
    // first data record must be in DATA_NUMBERS by now; INXSAV sets it before the look-up.
    return std::string(trim_right(stored)) + " " + std::to_string(r.DATA_NUMBERS(1, i)) + " " +
           std::to_string(r.DATA_NUMBERS(2, i)) + " " + std::string(SGURTC(r.THIRD_NUMBER(i)).trimmed());
}

/// Reads a whole number 1..3 with the prompted reader.
int read_option() {
    static const std::vector<std::string> kNoKeywords;
    const KeywordList none(kNoKeywords);
    for (;;) {
        std::int32_t match = 0, kind = 0, bracketed = 0;
        std::string text;
        double value = 0.0;
        FText<60> argument;
        SGUSND("OPTION =", 0, none, 0, 0, 0, match, kind, text, value, bracketed, argument);
        // The loop ends only with 1, 2 or 3, the numbers of the menu that NEWINX prints; any other
        // input brings the question again.
        if (kind == READ_NUMBER && (value == 1.0 || value == 2.0 || value == 3.0)) return static_cast<int>(value);
        if (kind != READ_NUMBER) SGUEBF();
    }
}

/// The rest of the command line, or a new line read after PROMPT.
std::string read_answer_text(std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    // Text still unread on the command line answers the question without a prompt.
    if (cs.READ_POSITION > cs.LINE_END) SGUINP(prompt);
    std::string text(cs.COMMAND_LINE.sub(static_cast<std::size_t>(std::max(cs.READ_POSITION, 1)),
                                         static_cast<std::size_t>(std::max(cs.LINE_END, 0))));
    SGUEBF();
    const std::size_t first = text.find_first_not_of(' ');
    // Leading blanks go before the cut to SECONDARY_PHASE_WIDTH, so they do not use up room for
    // the name.
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (text.size() > SECONDARY_PHASE_WIDTH) text.resize(SECONDARY_PHASE_WIDTH);
    return text;
}

/// True when every character up to the first blank is a capital, a digit, "," or "_".
bool secondary_phase_ok(std::string_view text) {
    // An empty text passes too, as no character contradicts the rule.
    for (char c : text) {
        if (c == ' ') return true;
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == '_')) return false;
    }
    return true;
}

/// Position of the end of the label item starting at P (1-based): the next
/// "<", "/" or ")" after it.
int label_item_end(std::string_view text, int p) {
    // The search starts behind the "<" at P, so an item does not end on its own delimiter. For
    // "<C0 5 1 900/" and P 1 the result is 12, and 12 - 1 = 11 is the length of the item.
    for (std::size_t i = static_cast<std::size_t>(p); i < text.size(); ++i)
        if (text[i] == '<' || text[i] == '/' || text[i] == ')' || text[i] == '#') return static_cast<int>(i) + 1;
    return static_cast<int>(text.size()) + 1;
}

/// Position (1-based) before which the label item of LABEL ("<" + code
/// letter + text) belongs among the label items of the stoichiometry set that
/// holds the item at P: before the first item that sorts above it in the
/// order of the look-up (code letters by code; within one code letter a text
/// beginning "0" below every other, the rest by text), else at the set's end.
int label_insert_position(std::string_view text, int p, std::string_view label) {
    const char code = label.size() > 1 ? label[1] : ' ';
    const std::string_view own = label.size() > 2 ? label.substr(2) : std::string_view();
    // Going back to the ")" that opens the set makes the comparison begin at its first label, even
    // when P stands at a later one.
    const std::size_t open = text.rfind(')', static_cast<std::size_t>(p - 1));
    std::size_t i = text.find('<', open == std::string_view::npos ? 0 : open);
    while (i != std::string_view::npos && i < text.size() && text[i] == '<') {
        const int end = label_item_end(text, static_cast<int>(i) + 1);  // 1-based delimiter after the item
        std::string_view item = text.substr(i + 1, static_cast<std::size_t>(end - 1) - (i + 1));
        item = item.substr(0, std::min(item.find(' '), item.size()));
        const char first = item.empty() ? ' ' : item[0];
        const std::string_view entry = item.empty() ? item : item.substr(1);
        bool above;
        // This repeats the order of PHMTCH; with another order a look-up could stop before it
        // reached the item. Between "<C0 .." and "<CRED ..", the label "<CLIQUID" passes "0" and
        // stops at "RED", so it is placed before "<CRED".
        if (first != code) above = static_cast<unsigned char>(first) > static_cast<unsigned char>(code);
        else above = !(!entry.empty() && entry[0] == '0') && entry.compare(own) > 0;
        if (above) return static_cast<int>(i) + 1;
        // The step leads to the delimiter behind the item. Anything but "<" there ends the set and
        // the loop, and its position is the answer.
        i = static_cast<std::size_t>(end - 1);
    }
    return i == std::string_view::npos ? static_cast<int>(text.size()) + 1 : static_cast<int>(i) + 1;
}

/// Index search state of the save path, kept between saves.
INDEX_LOOKUP& save_lookup() {
    static INDEX_LOOKUP instance;
    return instance;
}

}  // namespace

INDEX_SAVE_STATE& index_save_state() {
    // One state serves the whole run: a DUPLICATE_ANSWER placed here applies to later saves until
    // it is changed.
    static INDEX_SAVE_STATE instance;
    return instance;
}

// "<AQ,0>" becomes "<W0" and "<C,LIQUID>" becomes "<CLIQUID". The "<" stays because it opens a
// label item in the record. PHMTCH reduces the request in the same way, so a change here alone
// would leave stored entries that a look-up does not find.
std::string stored_label(std::string_view LABEL) {
    std::string label(LABEL);
    if (!label.empty() && label.front() == '<') label.erase(0, 1);
    const std::size_t gt = label.find('>');
    if (gt != std::string::npos) label.erase(gt);
    const std::size_t comma = label.find(',');
    std::string code = UPPER_CASE(label.substr(0, comma));
    const std::string rest = comma == std::string::npos ? std::string() : UPPER_CASE(label.substr(comma + 1));
    if (code == "AQ") code = "W";
    return "<" + code.substr(0, 1) + rest;
}

// Amounts are written as STMTCH reads them: elements parted by blanks, constituents by "," and
// sublattices by ":". Two constituents with the amounts 1, 2 and 0, 3 give "1 2,0 3". The zero is
// written out because the reader knows an element only by its place.
std::string stoichiometry_text(int N, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS) {
    const EQUATION_STATE& eq = equation_state();
    const bool sublattices = is_true(eq.SUBLATTICE_FORM);
    const int n_sub = sublattices ? eq.SUBLATTICE_COUNT : 1;
    auto number = [](double v) {
        std::string s(SGURTC(static_cast<float>(v)).trimmed());
        // A leading blank becomes "0" and the text ends at the next blank, since a blank within a
        // number would be read as the start of the next element's amount.
        if (!s.empty() && s[0] == ' ') s[0] = '0';
        return s.substr(0, std::min(s.find(' '), s.size()));
    };
    std::string out;
    int position = 0;
    for (int s = 1; s <= n_sub; ++s) {
        if (s > 1) out += ':';
        const int n_con = sublattices ? eq.CONSTITUENT_COUNT(s) : eq.CONSTITUENT_COUNT(std::clamp(N, 1, MAX_REQUESTS));
        for (int t = 1; t <= n_con; ++t) {
            ++position;
            if (t > 1) out += ',';
            for (int e = 1; e <= KEY_ELEMENT_COUNT; ++e) {
                if (e > 1) out += ' ';
                double v = 0.0;
                if (sublattices)
                    v = eq.STOICHIOMETRY(e, t, s);
                else if (e <= MAX_KEY_ELEMENTS && position <= MAX_TARGET_CONSTITUENTS)
                    v = TARGETS(static_cast<std::size_t>(e), static_cast<std::size_t>(position));
                out += number(v);
            }
        }
    }
    return out;
}

void NEWREC(std::string_view TEXT, int G, int DB, std::string_view MASTER_TEXT, INDEX_UPDATE& UPDATE, bool& STOP,
            std::int32_t& STATUS) {
    if (DB < 1 || DB > available_databases().DATABASE_COUNT) {
        STOP = true;
        STATUS = INDEX_NOT_OPEN;
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(DB);
    const std::size_t record_length = static_cast<std::size_t>(e.RECORD_LENGTH);
    trace("*** RECORD SPLIT REQUIRED");
    trace("IN S/R NEWREC");
    std::string text(TEXT);
    // The "#" is a mark of the buffer alone, added by cut_index_record after a read, and must not
    // get into the stored text.
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    text.resize(trimmed_length(text));
    trace("BEFORE INSERT: II=" + text);

    std::vector<std::string> daughters;
    if (!split_text(text, record_length, daughters) || daughters.size() < 2) {
        STOP = true;
        STATUS = INDEX_CANNOT_SPLIT;
        return;
    }
    const int added = static_cast<int>(daughters.size()) - 1;

    // The master text with the first keys of the new daughters after entry g.
    std::vector<std::string> keys = master_keys(MASTER_TEXT);
    const std::size_t g = static_cast<std::size_t>(std::clamp<int>(G, 0, static_cast<int>(keys.size())));
    std::vector<std::string> new_keys;
    // Entry g stays with the first daughter, so only the others bring new keys. With G 2 and the
    // master "/AB/CD/EF/", a second daughter beginning with DE gives "/AB/CD/DE/EF/". A split
    // between sets puts the same key into the master twice, which COMPCT allows for.
    for (std::size_t d = 1; d < daughters.size(); ++d) new_keys.push_back(first_key(daughters[d]));
    keys.insert(keys.begin() + static_cast<long>(g), new_keys.begin(), new_keys.end());
    std::string master = "/";
    for (const std::string& k : keys) master += k + "/";
    // The length is tested before anything is added to UPDATE, because MASTER_TEXT could not hold
    // a longer master when it is loaded again.
    if (master.size() > static_cast<std::size_t>(MASTER_TEXT_WIDTH)) {
        STOP = true;
        STATUS = INDEX_CAPACITY_EXCEEDED;
        return;
    }

    // Make room: daughters g+2 .. FIRST_MASTER_RECORD-1 move up, the highest first.
    for (int r = e.FIRST_MASTER_RECORD - 1; r >= G + 2; --r) {
        // The text is taken while the record still holds it, as the writing comes later. With G 2
        // and one record added, record 4 moves to 5 and the two daughters take records 3 and 4.
        std::string moved;
        if (read_index_record(DB, r, moved) != UNIT_OK) {
            list_line(command_state().MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
            STOP = true;
            STATUS = INDEX_READ_FAILED;
            return;
        }
        trace("CREATING SPACE FOR NEW RECORD");
        UPDATE.WRITES.emplace_back(r + added, moved);
    }
    for (std::size_t d = 0; d < daughters.size(); ++d)
        UPDATE.WRITES.emplace_back(G + 1 + static_cast<int>(d), daughters[d]);
    // The master follows the last daughter and so moves up by the same number of records. It is
    // cut at the record length: 170 characters with a length of 80 make pieces of 80, 80 and 10.
    const int first_master = e.FIRST_MASTER_RECORD + added;
    int pieces = 0;
    for (std::size_t at = 0; at < master.size(); at += record_length, ++pieces) {
        const std::string piece = master.substr(at, record_length);
        trace("NEW MASTER : " + piece);
        UPDATE.WRITES.emplace_back(first_master + pieces, piece);
    }
    // The header says where the master starts and how many records it has. Both can change with a
    // split, so the header has to be written with it.
    UPDATE.REWRITE_HEADER = true;
    UPDATE.FIRST_MASTER_RECORD = first_master;
    UPDATE.MASTER_RECORD_COUNT = pieces;
}

void NEWINX(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS,
            const INDEX_REQUESTS& REQUESTS, INDEX_LOOKUP& LOOKUP, INDEX_UPDATE& UPDATE, bool& STOP,
            std::int32_t& STATUS) {
    const COMMAND_STATE& cs = command_state();
    const int db = UPDATE.DB;
    if (N < 1 || N > MAX_REQUESTS || db < 1 || db > available_databases().DATABASE_COUNT) {
        STOP = true;
        STATUS = INDEX_NOT_OPEN;
        return;
    }
    std::string label = stored_label(requested_label(N));
    std::string item = label_item(label, REQUESTS, N);
    std::string buffer(LOOKUP.INDEX_BUFFER.trimmed());

    // This comes before LEVEL and the positions are used: a look-up that ended without a record
    // has not set LEVEL, which may still stem from an earlier save.
    if (buffer.empty()) {
        // No daughter record covers the key (only an index without its dummy key).
        list_line(cs.MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
        STOP = true;
        STATUS = INDEX_NO_DAUGHTER;
        return;
    }

    int at = LOOKUP.CURRENT_POSITION != 0 ? LOOKUP.CURRENT_POSITION : LOOKUP.SCOPE_END;
    int replaced = 0;
    std::string insertion;
    if (LOOKUP.LEVEL == LEVEL_MATCHED) {
        INDEX_SAVE_STATE& state = index_save_state();
        bool ask_again = false;  // a secondary name already present: the question is asked
        for (;;) {
            int answer = state.DUPLICATE_ANSWER;
            if (answer < DUPLICATE_ASK || answer > DUPLICATE_REFUSE) state.DUPLICATE_ANSWER = answer = DUPLICATE_ASK;
            // A preset refusal is tested before the question can be asked, so it needs no answer
            // from the user.
            if (answer == DUPLICATE_REFUSE) {
                STOP = true;
                STATUS = INDEX_DUPLICATE_REFUSED;
                return;
            }
            if (ask_again) answer = DUPLICATE_ASK;
            if (answer == DUPLICATE_ASK) {
                const int screen = cs.SCREEN_UNIT;
                unit_write_line(screen, "");
                unit_write_line(screen, write_list({"SUBSTANCE ", N, "  IS ALREADY PRESENT"}));
                unit_write_line(screen, "");
                list_line(screen, "1     APPEND");
                list_line(screen, "2     STOP");
                list_line(screen, "3     OVERWRITE");
                unit_write_line(screen, "");
                answer = read_option();
            }
            if (answer == DUPLICATE_STOP) {
                STOP = true;
                STATUS = INDEX_SAVE_STOPPED;
                return;
            }
            if (answer == DUPLICATE_OVERWRITE) {
                // The exchange covers the label item from its "<" up to the next delimiter and
                // leaves its neighbours alone. After a typed name that was already present, LABEL
                // equals the present label, so ITEM still fits here.
                replaced = label_item_end(buffer, at) - at;
                insertion = item;
                break;
            }
            // APPEND under a secondary phase name.
            std::string typed;
            do {
                list_line(cs.SCREEN_UNIT, "INPUT SECONDARY PHASE IN UPPERCASE LETTERS, NUMBERS");
                typed = read_answer_text("AND COMMAS ONLY :");
            } while (!secondary_phase_ok(typed));
            // The name ends at its first blank, because a blank in the stored label would be taken
            // for the end of the label.
            typed = typed.substr(0, std::min(typed.find(' '), typed.size()));
            FText<80> relabel = label;
            // Starting at position 3 keeps the "<" and the code letter: with "LIQUID" typed, "<C0"
            // becomes "<CLIQUID".
            REPLACE_STRING(relabel, typed, 3, static_cast<int>(relabel.length()) - 2);
            label = relabel.trimmed_str();
            item = label_item(label, REQUESTS, N);
            const int end = label_item_end(buffer, at);
            const std::string existing = buffer.substr(static_cast<std::size_t>(at - 1),
                                                       static_cast<std::size_t>(end - at));
            const std::string existing_label = existing.substr(0, std::min(existing.find(' '), existing.size()));
            if (existing_label == label) {
                // Asked again (a preset APPEND would never end); the preset
                // itself stays for the substances that follow.
                ask_again = true;
                continue;
            }
            // The new label goes where a look-up of it would stop, so the
            // present item (a "0" isomer sorts first) is still found first.
            at = label_insert_position(buffer, at, label);
            insertion = item;
            break;
        }
    } else {
        insertion = item;
        // The insertion carries only what the index lacks. A known set needs just the label item,
        // a known key also needs ")" and the set, and an unknown key needs "/" and the key as
        // well, as in "/CD)1 1<C0 57 1 900".
        if (LOOKUP.LEVEL < LEVEL_PHASE) insertion = ")" + stoichiometry_text(N, KEY_ELEMENT_COUNT, TARGETS) + insertion;
        if (LOOKUP.LEVEL < LEVEL_STOICHIOMETRY) {
            const FText<INDEX_KEY_WIDTH> key = KEY;
            insertion = "/" + key.trimmed_str() + insertion;
        }
    }

    // The record with the insertion, up to its end.
    std::string text = buffer;
    // With REPLACED 0 this inserts before position AT. In "/AB)1 2<C0 5 1 900/" a new key CD goes
    // to position 19, in front of the final "/", which then closes the new entry.
    text.replace(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(replaced), insertion);
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    text.resize(trimmed_length(text));

    const int record_length = available_databases().DB(db).RECORD_LENGTH;
    // The split begins a little before the record is full: with a record length of 80, a text of
    // 75 characters is written in place and one of 76 goes to NEWREC.
    if (static_cast<int>(text.size()) > record_length - SPLIT_MARGIN) {
        NEWREC(text, LOOKUP.RECORD_ORDINAL, db, LOOKUP.MASTER_TEXT.view(), UPDATE, STOP, STATUS);
        return;
    }
    UPDATE.WRITES.emplace_back(LOOKUP.RECORD_ORDINAL + 1, text);
}

void INXSAV(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS,
            INDEX_REQUESTS& REQUESTS, INDEX_UPDATE& UPDATE, bool& STOP, std::int32_t& STATUS) {
    const COMMAND_STATE& cs = command_state();
    const std::size_t n = static_cast<std::size_t>(N);
    // The plan starts empty, so nothing from an earlier position can be written with this one.
    UPDATE = INDEX_UPDATE{};
    const int db = N >= 1 && N <= MAX_REQUESTS ? REQUESTS.DATABASE(n) : 0;
    if (db < 1 || db > available_databases().DATABASE_COUNT) {
        STOP = true;
        STATUS = INDEX_NOT_OPEN;
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(db);
    UPDATE.DB = db;

    std::int32_t first_master = 0, master_count = 0, header_status = 0, substances = 0, last = 0;
    double access_hash = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    READ_INDEX_HEADER(e.INDEX_UNIT, first_master, master_count, access_hash, title, title_hash, header_status);
    // A damaged data header is refused here too: the dataset's first record
    // (LAST_DATA_RECORD + 1) must be a record number.
    if (header_status != HEADER_OK || read_data_header(e.DATA_UNIT, substances, last) != DATASET_OK ||
        !data_header_sound(substances, last) || last == std::numeric_limits<std::int32_t>::max()) {
        list_line(cs.SCREEN_UNIT, READ_ERROR_LINE);
        STOP = true;
        STATUS = INDEX_READ_FAILED;
        return;
    }
    // These are carried along so that a header rewritten after a split keeps its access hash and
    // title.
    UPDATE.ACCESS_HASH = access_hash;
    UPDATE.TITLE = title;
    UPDATE.TITLE_HASH = title_hash;

    // Access: the word of this run, the default word, or one typed now.
    const FText<260>& current = available_databases().CURRENT_ACCESS_WORD;
    bool granted;
    // An access word set for this run decides alone; the default word and the prompt are tried
    // only when it is blank.
    if (!current.is_blank()) {
        granted = access_word_hash(current.view()) == access_hash;
    } else if (access_word_hash(default_access_word()) == access_hash) {
        granted = true;
    } else {
        std::string typed;
        granted = read_secret("PASSWORD =", typed, ACCESS_WORD_WIDTH) == 0 && access_word_hash(typed) == access_hash;
        typed.assign(typed.size(), ' ');
    }
    if (!granted) {
        STOP = true;
        STATUS = INDEX_ACCESS_REFUSED;
        return;
    }

    // The dataset is expected to begin right after the last data record in use. This is a
    // forecast, which SAVE02 compares with the place DATSAV reports before the entry is written.
    REQUESTS.DATA_NUMBERS(1, n) = last + 1;
    INDEX_LOOKUP& lookup = save_lookup();
    // load_master sets this number only on success, so after a failed read it stays 0 and does not
    // name the database of an earlier save.
    lookup.LOADED_DATABASE = 0;
    COMPCT(N, KEY, KEY_ELEMENT_COUNT, TARGETS, LOOKUP_FOR_SAVE, e.INDEX_UNIT, 0, REQUESTS, lookup);
    NEWINX(N, KEY, KEY_ELEMENT_COUNT, TARGETS, REQUESTS, lookup, UPDATE, STOP, STATUS);
}

int apply_index_update(const INDEX_UPDATE& UPDATE) {
    // One change, whole or not at all: the records it rewrites are saved in
    // the journal first, and a failed write puts them back.
    std::vector<std::int32_t> records;
    // A record missing from this list would not be in the journal and could not be put back.
    // Record 1 is the header.
    for (const auto& write : UPDATE.WRITES) records.push_back(write.first);
    if (UPDATE.REWRITE_HEADER) records.push_back(1);
    INDEX_CHANGE change;
    if (!begin_index_change(UPDATE.DB, records, change)) {
        list_line(command_state().MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
        return INDEX_WRITE_FAILED;
    }
    bool written = true;
    for (const auto& [record, text] : UPDATE.WRITES) {
        written = write_index_record(UPDATE.DB, record, text) == UNIT_OK;
        if (!written) break;
    }
    // The header comes last, when the daughters and the master it points to are in place.
    if (written && UPDATE.REWRITE_HEADER) {
        std::int32_t status = 0;
        WRITE_INDEX_HEADER(available_databases().DB(UPDATE.DB).INDEX_UNIT, UPDATE.FIRST_MASTER_RECORD,
                           UPDATE.MASTER_RECORD_COUNT, UPDATE.ACCESS_HASH, UPDATE.TITLE, UPDATE.TITLE_HASH, status);
        written = status == HEADER_OK;
    }
    if (!written) roll_back_index_change(change);
    // After a roll back the first condition already decides, so the commit is not called. A commit
    // that fails is reported like a failed write.
    if (!written || !commit_index_change(change)) {
        list_line(command_state().MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
        return INDEX_WRITE_FAILED;
    }
    return INDEX_SAVE_OK;
}

void SAVE02(INDEX_REQUESTS& REQUESTS, Array1<std::int32_t, MAX_REQUESTS>& STATUS) {
    COMMAND_STATE& cs = command_state();
    const EQUATION_STATE& eq = equation_state();
    const AVAILABLE_DATABASES& table = available_databases();
    const bool sublattices = is_true(eq.SUBLATTICE_FORM);
    // In sublattice form all parts describe one substance, so a single position is saved.
    const int positions = sublattices ? 1 : std::min(eq.TERM_COUNT, MAX_REQUESTS);
    STATUS.fill(INDEX_SAVE_SKIPPED);
    int failure = 0;

    // Positions are handled one by one, and a failure does not keep the later ones from being
    // saved. INXSAV reads the index again each time, so a position sees the entries made before
    // it.
    for (int i = 1; i <= positions; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        std::int32_t& status = STATUS(ii);

        std::string key;
        int count = 0;
        STOICHIOMETRY_TARGETS targets{};
        const bool fits = substance_key(i, key, count, targets);

        const int db = REQUESTS.DATABASE(ii);
        // A position without a usable database keeps INDEX_SAVE_SKIPPED and is no failure. This is
        // tested before FITS, so its key brings no message.
        if (db <= 0 || db > table.DATABASE_COUNT) continue;
        if (table.DB(db).OPEN_STATE == DATABASE_OPENING) {
            list_line(cs.MESSAGE_UNIT, "INDEX NOT FOUND");
            status = failure = INDEX_NOT_OPEN;
            continue;
        }
        if (!fits) {
            list_line(cs.SCREEN_UNIT, "SUBSTANCE KEY EXCEEDS THE INDEX CAPACITY");
            status = failure = INDEX_CAPACITY_EXCEEDED;
            continue;
        }

        bool stop = false;
        INDEX_UPDATE update;
        std::int32_t why = INDEX_SAVE_OK;
        INXSAV(i, key, count, targets, REQUESTS, update, stop, why);
        if (stop) {
            status = why;
            // Stopping at the duplicate question is the user's choice; it shows in STATUS but does
            // not become the ERROR_CODE.
            if (why != INDEX_SAVE_STOPPED) failure = why;
            continue;
        }
        const int predicted = REQUESTS.DATA_NUMBERS(1, ii);
        std::int32_t first = 0;
        // The data are written between the planning and the change of the index. If this fails the
        // plan is dropped and the index stays as it was.
        const int saved = DATSAV(db, REQUESTS.DATA_NUMBERS(2, ii), first);
        if (saved != DATASET_OK) {
            status = failure = saved;
            continue;
        }
        if (first != predicted) {
            // The data went elsewhere than the entry says: never enter it.
            list_line(cs.MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
            status = failure = INDEX_WRITE_FAILED;
            continue;
        }
        status = apply_index_update(update);
        if (status != INDEX_SAVE_OK) failure = status;
    }
    // This is the last failure among the positions, or 0 when there was none; a later success does
    // not clear an earlier failure.
    cs.ERROR_CODE = failure;
}

}  // namespace kv
