/*
 * Turns typed lists into object numbers or selection marks. MULSUB cuts its text at commas and
 * splits an item at a dash; read_end tries each end as a number first and then, through
 * number_of_name, as a keyword among the names of the loaded system. MARK_EXPERIMENT_LIST scans
 * commas and dashes in one pass and writes straight into the experiment store, so marks set before
 * an error remain. Both detect a failed number through the shared ERROR_CODE, which has to be zero
 * before each conversion.
 */
#include "modules/calculation/list_input.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/module_state.h"

namespace kv {

namespace {

constexpr int TOO_MANY_ITEMS = 7014;
constexpr int BAD_ITEM = 7015;
constexpr int NUMBER_TOO_LARGE = 7016;

/// The number of the object named NAME (matched as a keyword against the
/// names of KIND): the number, 0 for an ambiguous name, or -1 when the
/// name does not match (its code shown and cleared).
std::int32_t number_of_name(std::string_view name, int kind) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    std::string token(trim_right(name));
    std::int32_t match = 0, bracketed = 0;
    std::string argument;
    const std::int32_t length = static_cast<std::int32_t>(token.size());
    if (kind == LIST_COMPONENTS) SGUMAT(token, length, KeywordList(s.COMPONENT_NAME), s.NUMBER_OF_COLUMNS, match, bracketed, argument);
    else if (kind == LIST_SPECIES) SGUMAT(token, length, KeywordList(s.SPECIES_NAME), s.NUMBER_OF_SPECIES, match, bracketed, argument);
    else SGUMAT(token, length, KeywordList(s.PHASE_NAME), s.NUMBER_OF_PHASES, match, bracketed, argument);
    if (cs.ERROR_CODE == 0) return match;
    // An ambiguous name is no failure here: read_end passes the 0 on as a good end. A single item
    // then stores 0 in the list, while a range with such an end is refused with 7015.
    if (cs.ERROR_CODE == AMBIGUOUS_KEYWORD) {
        cs.ERROR_CODE = 0;
        return 0;
    }
    show_message_line(cs.ERROR_CODE);
    cs.ERROR_CODE = 0;
    return -1;
}

/// One end of an item: a number (truncated) or a name. OK false when neither.
struct End {
    double value = 0.0;
    bool number = false;
    bool ok = false;
};

End read_end(std::string_view text, int kind) {
    COMMAND_STATE& cs = command_state();
    End e;
    cs.ERROR_CODE = 0;
    // The number is tried first, so a name that reads as a number is never looked up. The code is
    // cleared again before the name match, because number_of_name judges the match by it.
    const float v = SGUCTR(trim_right(text));
    if (cs.ERROR_CODE == 0) {
        e.value = v;
        e.number = e.ok = true;
        return e;
    }
    cs.ERROR_CODE = 0;
    const std::int32_t k = number_of_name(text, kind);
    e.ok = k >= 0;
    e.value = k > 0 ? k : 0;
    return e;
}

}  // namespace

void MULSUB(std::string_view TEXT, std::int32_t& COUNT, std::vector<std::int32_t>& NUMBERS, int KIND) {
    COMMAND_STATE& cs = command_state();
    COUNT = 0;
    NUMBERS.clear();
    // Only the first 60 characters count; an item cut there is read as the part that is left.
    const std::string text(trim_right(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), 60))));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::string whole = text.substr(first);
    // Just these three spellings mean everything; "All" goes on to be read as a name. COUNT is
    // then -1 and NUMBERS stays empty.
    if (whole == "*" || whole == "ALL" || whole == "all") {
        COUNT = -1;
        return;
    }
    auto full = [&](bool single) {
        if (static_cast<int>(NUMBERS.size()) < MULSUB_CAPACITY) return false;
        show_message_line(TOO_MANY_ITEMS);
        if (single) screen_free("TOO MANY ITEMS - SUBSCRIPT LIST TRUNCATED");
        return true;
    };
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = whole.find(',', start);
        std::string item = whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For an item of blanks the search gives npos, and the minimum turns that into erasing the
        // whole item.
        item.erase(0, std::min(item.size(), item.find_first_not_of(' ')));
        item = std::string(trim_right(item));
        // The search starts at the second character, so a leading dash is no range sign. "3-7"
        // splits into "3" and "7".
        const std::size_t dash = item.find('-', 1);
        if (item.empty() || item.front() == '-') {
            show_message_line(BAD_ITEM);  // the code stays while the following items are read
        } else if (dash == std::string::npos) {
            const End e = read_end(item, KIND);
            // The limit is tested before the cast to an integer and only for typed numbers, not
            // for a matched name. The break keeps the numbers already collected.
            if (e.ok && e.number && e.value != 0.0 && e.value > MULSUB_CAPACITY) {
                show_message_line(NUMBER_TOO_LARGE);
                break;
            }
            if (e.ok) {
                if (full(true)) break;
                // The cast truncates, so 3.9 gives 3. Duplicates are kept: "2,2" stores 2 twice.
                NUMBERS.push_back(static_cast<std::int32_t>(e.value));
            }
            cs.ERROR_CODE = 0;
        } else {
            const End a = read_end(item.substr(0, dash), KIND);
            const End b = read_end(item.substr(dash + 1), KIND);
            if (a.value > MULSUB_CAPACITY || b.value > MULSUB_CAPACITY) {
                show_message_line(NUMBER_TOO_LARGE);
                break;
            }
            const std::int32_t from = static_cast<std::int32_t>(a.value), to = static_cast<std::int32_t>(b.value);
            // A failed or ambiguous start, or one below 1 such as 0.5, has become 0 by now.
            // Descending ranges like "7-3" are refused, not reversed.
            if (!a.ok || !b.ok || from == 0 || to < from) {
                show_message_line(BAD_ITEM);
                cs.ERROR_CODE = 0;
            } else {
                bool stopped = false;
                for (std::int32_t k = from; k <= to && !stopped; ++k) {
                    stopped = full(false);
                    if (!stopped) NUMBERS.push_back(k);
                }
                if (stopped) break;
                cs.ERROR_CODE = 0;
            }
        }
        // A trailing comma leaves an empty last item, so "1," stores 1 and then reports 7015.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // COUNT is 0 both for a blank text and for a list whose items were all refused.
    COUNT = static_cast<std::int32_t>(NUMBERS.size());
}

void MARK_EXPERIMENT_LIST(std::string_view TEXT) {
    COMMAND_STATE& cs = command_state();
    EXPERIMENT_STORE& e = experiment_store();
    const int n = std::min(e.COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    std::string text = UPPER_CASE(trim_right(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), 120))));
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (text.empty() || text == "*" || text == "ALL") {
        for (int k = 1; k <= n; ++k) e.SELECTED(static_cast<std::size_t>(k)) = 1;
        return;
    }
    // The added comma closes the last item, so the search below always finds a separator and
    // text[sep] is valid.
    text += ',';
    auto error = [&]() { unit_write_line(cs.SCREEN_UNIT, " ERROR IN LIST"); };
    int pending = 0;  // the range start, 0 when none
    std::size_t start = 0;
    char before = ',';
    while (start < text.size()) {
        const std::size_t sep = text.find_first_of(",-", start);
        const std::string item = std::string(trim_right(text.substr(start, sep - start)));
        const char after = text[sep];
        if (item.empty()) return error();
        cs.ERROR_CODE = 0;
        const float v = SGUCTR(item);
        if (cs.ERROR_CODE == 0) {
            // Rounded to the nearest integer, unlike the truncation in MULSUB: 2.6 means
            // experiment 3.
            const int m = static_cast<int>(std::lround(v));
            if (m < 1 || m > n) {
                cs.ERROR_CODE = 0;
                return error();
            }
            // For "3-5" the first pass marks 3 and leaves it pending, and the second marks 3 to 5.
            // A descending "5-3" marks just 5 and 3.
            if (before == '-' && pending > 0 && pending < m)
                for (int k = pending; k <= m; ++k) e.SELECTED(static_cast<std::size_t>(k)) = 1;
            else
                e.SELECTED(static_cast<std::size_t>(m)) = 1;
            pending = m;
        } else {
            cs.ERROR_CODE = 0;
            auto begins = [&](int k) {
                return UPPER_CASE(e.LABEL(static_cast<std::size_t>(k)).view()).rfind(item, 0) == 0;
            };
            // A label outside a range marks all experiments that begin with it and leaves the last
            // of them pending. With labels A1, A2, B1, B2, "A-B" marks 1 and 2, then only 3, the
            // first B from 2 on.
            if (pending == 0 || before != '-') {
                pending = 0;
                for (int k = 1; k <= n; ++k)
                    if (begins(k)) {
                        e.SELECTED(static_cast<std::size_t>(k)) = 1;
                        pending = k;
                    }
            } else {
                for (int k = pending; k <= n; ++k)
                    if (begins(k)) {
                        e.SELECTED(static_cast<std::size_t>(k)) = 1;
                        pending = k;
                        break;
                    }
            }
        }
        // The start survives only across a dash, so "1-3-5" chains into 1 to 3 and 3 to 5.
        if (after != '-') pending = 0;
        before = after;
        start = sep + 1;
    }
}

}  // namespace kv
