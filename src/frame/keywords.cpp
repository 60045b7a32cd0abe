#include "frame/keywords.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

constexpr std::size_t KEY_WIDTH = 20;
constexpr std::size_t MESSAGE_WIDTH = 72;
constexpr std::string_view KEYBOARD_VALUE_MARK = "********";

/// The "_" part of TEXT that begins at AT; AT moves past it and its "_"
/// (to npos after the last part).
std::string_view next_part(std::string_view text, std::size_t& at) {
    const std::size_t bar = text.find('_', at);
    const std::string_view part = text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
    at = bar == std::string_view::npos ? std::string_view::npos : bar + 1;
    return part;
}

char upper_of(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// TEXT in upper case begins with UPPER (a text in upper case).
bool begins_in_upper_case(std::string_view text, std::string_view upper) {
    if (text.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (upper_of(text[i]) != upper[i]) return false;
    return true;
}

/// same_text of UPPER (a text in upper case) and TEXT in upper case.
bool same_text_in_upper_case(std::string_view upper, std::string_view text) {
    const std::size_t n = std::min(upper.size(), text.size());
    if (!begins_in_upper_case(text.substr(0, n), upper.substr(0, n))) return false;
    return trimmed_length(upper.substr(n)) == 0 && trimmed_length(text.substr(n)) == 0;
}

/// Every "_" part of KEY (in upper case) abbreviates the same part of
/// KEYWORD in upper case (an empty key part stands for any keyword part);
/// the keyword may have more parts.
bool parts_match(std::string_view key, std::string_view keyword) {
    std::size_t k = 0, w = 0;
    while (k != std::string_view::npos) {
        if (w == std::string_view::npos) return false;
        const std::string_view kp = next_part(key, k);
        if (!begins_in_upper_case(next_part(keyword, w), kp)) return false;
    }
    return true;
}

/// One blank and the first 72 characters of TEXT without trailing blanks.
std::string message_width_line(std::string_view text) {
    return " " + std::string(trim_right(text.substr(0, std::min(text.size(), MESSAGE_WIDTH))));
}

void write_message_line() {
    COMMAND_STATE& cs = command_state();
    unit_write_line(cs.MESSAGE_UNIT, " " + std::string(cs.MESSAGE_LINE.trimmed()));
}

/// The token's characters followed at once by the message text.
void write_token_message_line(std::string_view token, std::int32_t length) {
    COMMAND_STATE& cs = command_state();
    const std::string line =
        std::string(token.substr(0, std::min<std::size_t>(token.size(), static_cast<std::size_t>(std::max(length, 0))))) +
        cs.MESSAGE_LINE.str();
    unit_write_line(cs.MESSAGE_UNIT, message_width_line(line));
}

void write_listed_keyword(std::string_view keyword) {
    if (!keyword.empty() && keyword.front() == '#') return;
    unit_write_line(command_state().MESSAGE_UNIT, " " + std::string(trim_right(keyword)));
}

/// A token read by the prompted readers.
struct ReaderToken {
    std::string text;
    std::int32_t length = 0;
    std::int32_t quoted = 0;
    /// Taken from the keyboard in place of a macro's "********".
    bool from_keyboard = false;
};

/// The next token of the command line, new lines read with PROMPT while it
/// is used up; tokeniser failures are reported and the next line is read.
/// No token (length 0) once the input has ended (input_ended).
void take_token(std::string_view prompt, std::size_t width, ReaderToken& t) {
    COMMAND_STATE& cs = command_state();
    for (;;) {
        while (input_ended() || cs.READ_POSITION > cs.LINE_END) {
            if (input_ended()) {
                count_read_past_floor();
                t.text.assign(width, ' ');
                t.length = 0;
                t.quoted = 0;
                return;
            }
            SGUINP(prompt);
        }
        SGURST(cs.COMMAND_LINE.view(), cs.READ_POSITION, cs.LINE_END, READER_SEPARATORS, t.text, width, t.length,
               t.quoted);
        if (cs.ERROR_CODE == 0) return;
        SGUEMS();
        SGUEBF();
        write_message_line();
    }
}

/// Steps 1 to 3 of the readers: the next token; in a macro, "********"
/// takes the token from the keyboard (from the rest of the command that
/// opened the macro first), with help answered there.
void next_reader_token(std::string_view prompt, std::size_t width, std::int32_t menu_number,
                       const KeywordList& keywords, std::int32_t k, std::int32_t s, std::int32_t m,
                       ReaderToken& t) {
    COMMAND_STATE& cs = command_state();
    t.from_keyboard = false;
    take_token(prompt, width, t);
    if (cs.MACRO_UNIT <= 0 || t.quoted != 0 || trim_right(t.text) != KEYBOARD_VALUE_MARK) return;

    const std::int32_t macro_unit = cs.MACRO_UNIT;
    SGURSB();
    cs.MACRO_UNIT = 0;
    for (;;) {
        take_token(prompt, width, t);
        if (t.quoted == 0 && t.length > 0 && t.text[0] == '?') {
            SGUHLP(t.text, t.length, menu_number, keywords, k, s, m);
            continue;
        }
        break;
    }
    SGUSTB();
    cs.MACRO_UNIT = macro_unit;
    cs.READ_POSITION = cs.LINE_END + 1;
    t.from_keyboard = true;
}

/// Opens the macro file of a macro entry typed at keyboard level: the
/// prefix folder followed by the (upper-cased) token. 2619 when 20 levels
/// are open or the file cannot be opened.
void open_entry_macro(std::string_view token) {
    COMMAND_STATE& cs = command_state();
    const std::string name = std::string(folder_settings().PREFIX_FOLDER.trimmed()) + std::string(trim_right(token));
    int unit = 0;
    if (cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) FILE_OPEN(unit, name, "SOR");
    if (cs.MACRO_DEPTH >= COMMAND_STATE::MAX_MACRO_DEPTH || cs.ERROR_CODE != 0) {
        if (cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) NOTE_INPUT_FILE_FAILURE();
        cs.ERROR_CODE = MACRO_CANNOT_BE_OPENED;
        SGUEMS();
        SGUEBF();
        write_message_line();
        return;
    }
    open_macro_level(unit);
}

/// A macro entry equal to the token, at keyboard level: its macro is opened.
bool try_macro_entry(const ReaderToken& t, const KeywordList& keywords, std::int32_t k, std::int32_t s,
                     std::int32_t m) {
    COMMAND_STATE& cs = command_state();
    if (cs.MACRO_UNIT != 0 || m <= 0) return false;
    const std::string_view token = std::string_view(t.text).substr(0, std::min(t.text.size(), KEY_WIDTH));
    if (SGUMAC(token, keywords, k, s, m) == 0) return false;
    cs.ERROR_CODE = 0;
    open_entry_macro(token);
    return true;
}

/// After a failed keyword in a macro: the level closes, unless MACRO=CONTINUE
/// holds and it is the only one.
void after_failure_in_macro() {
    COMMAND_STATE& cs = command_state();
    if (cs.MACRO_UNIT <= 0) return;
    if (is_true(option_switches().MACRO_CONTINUE) && cs.MACRO_DEPTH == 1) return;
    close_macro_level();
}

/// Steps 4 to 8 of SGUSND and SGUSNM; CONVERT turns the first 20 characters
/// of the token into the value (ERROR_CODE 0 on success).
template <typename Value, typename Convert>
void read_keyword_number_or_text(std::string_view prompt, std::int32_t menu_number, const KeywordList& keywords,
                                 std::int32_t k, std::int32_t s, std::int32_t m, std::int32_t& match,
                                 std::int32_t& kind, std::string& text, Value& value, std::int32_t& bracketed,
                                 FText<60>& argument, Convert convert) {
    COMMAND_STATE& cs = command_state();
    constexpr std::size_t TOKEN_WIDTH = 160;
    ReaderToken t;
    for (;;) {
        next_reader_token(prompt, TOKEN_WIDTH, menu_number, keywords, k, s, m, t);
        if (input_ended() && t.length == 0) {
            // Nothing more to read: no answer.
            kind = READ_KEYWORD;
            match = 0;
            bracketed = 0;
            argument.blank();
            return;
        }
        if (t.quoted != 0) {
            kind = READ_QUOTED_TEXT;
            match = 0;
            text = t.text.substr(0, static_cast<std::size_t>(t.length));
            cs.ERROR_CODE = 0;
            return;
        }
        if (t.length > 0 && t.text[0] == '?') {
            SGUHLP(t.text, t.length, menu_number, keywords, k, s, m);
            continue;
        }
        std::string arg;
        SGUMAT(t.text, t.length, keywords, k, match, bracketed, arg);
        argument = arg;
        const int code = cs.ERROR_CODE;
        if (code == 0) {
            kind = READ_KEYWORD;
            return;
        }
        if (code == AMBIGUOUS_KEYWORD || code == BAD_BRACKETED_ARGUMENT) continue;
        if (code == NO_KEYWORD_MATCHES && try_macro_entry(t, keywords, k, s, m)) continue;

        cs.ERROR_CODE = 0;
        const Value v = convert(std::string_view(t.text).substr(0, std::min<std::size_t>(t.text.size(), KEY_WIDTH)));
        if (cs.ERROR_CODE == 0) {
            kind = READ_NUMBER;
            match = 0;
            value = v;
            return;
        }
        // Neither keyword nor number: left for the caller to read again.
        if (t.from_keyboard) {
            SGURSB();
            SGURPT(t.length);
            SGUSTB();
        } else {
            SGURPT(t.length);
        }
        match = 0;
        kind = READ_KEYWORD;
        cs.ERROR_CODE = 0;
        return;
    }
}

}  // namespace

void SGUMAT(std::string& TOKEN, std::int32_t TOKEN_LENGTH, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t& MATCH, std::int32_t& BRACKETED, std::string& ARGUMENT) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    BRACKETED = 0;
    MATCH = 0;
    K = std::min<std::int32_t>(K, static_cast<std::int32_t>(KEYWORDS.size()));
    const std::size_t tl = static_cast<std::size_t>(std::max(TOKEN_LENGTH, 0));
    if (TOKEN.size() < tl) TOKEN.resize(tl, ' ');

    const std::size_t bracket = std::string_view(TOKEN).substr(0, tl).find('(');
    std::string key;
    if (bracket != std::string_view::npos) {
        const std::size_t c = bracket + 1;  // 1-based
        BRACKETED = 1;
        if (c == 1) {
            cs.ERROR_CODE = TOKEN_BEGINS_WITH_BRACKET;
            return;
        }
        if (TOKEN[tl - 1] != ')' || c + 1 >= tl) {
            cs.ERROR_CODE = BAD_BRACKETED_ARGUMENT;
            return;
        }
        if (c > KEY_WIDTH + 1) {
            cs.ERROR_CODE = KEY_TOO_LONG;
            return;
        }
        const std::string upper = UPPER_CASE(std::string_view(TOKEN).substr(0, c - 1));
        TOKEN.replace(0, c - 1, upper);
        key = upper;
        ARGUMENT = TOKEN.substr(c, tl - 1 - c);
    } else {
        if (tl > KEY_WIDTH) {
            cs.ERROR_CODE = KEY_TOO_LONG;
            return;
        }
        const std::string upper = UPPER_CASE(std::string_view(TOKEN).substr(0, tl));
        TOKEN.replace(0, tl, upper);
        key = upper;
    }
    const std::string_view key_view = trim_right(key);

    // An exact match wins at once. The token is in upper case now; each
    // keyword is compared as in upper case where it stands.
    const std::string_view token_view = std::string_view(TOKEN).substr(0, tl);
    for (std::int32_t i = 1; i <= K; ++i) {
        if (same_text_in_upper_case(token_view, KEYWORDS(static_cast<std::size_t>(i)))) {
            MATCH = i;
            return;
        }
    }

    std::int32_t first = 0;
    for (std::int32_t i = 1; i <= K; ++i) {
        const std::string_view listed = KEYWORDS(static_cast<std::size_t>(i));
        std::string_view keyword = listed;
        if (!keyword.empty() && keyword.front() == '#') keyword.remove_prefix(1);
        if (BRACKETED == 1) {
            const std::size_t star = keyword.find("*)");
            if (star == std::string_view::npos) continue;
            const std::size_t open = keyword.find("(*)");
            keyword = keyword.substr(0, open != std::string_view::npos ? open : star);
        }
        keyword = trim_right(keyword);
        bool matches;
        if (!keyword.empty() && keyword.back() == '!')
            matches = keyword.size() - 1 == key_view.size() && begins_in_upper_case(keyword, key_view);
        else
            matches = parts_match(key_view, keyword);
        if (!matches) continue;

        if (first == 0) {
            first = i;
            continue;
        }
        if (cs.ERROR_CODE == 0) {
            cs.ERROR_CODE = AMBIGUOUS_KEYWORD;
            SGUEMS();
            SGUEBF();
            write_token_message_line(TOKEN, TOKEN_LENGTH);
            write_listed_keyword(KEYWORDS(static_cast<std::size_t>(first)));
        }
        write_listed_keyword(listed);
    }
    if (first == 0) {
        cs.ERROR_CODE = NO_KEYWORD_MATCHES;
        return;
    }
    if (cs.ERROR_CODE == AMBIGUOUS_KEYWORD) unit_write_line(cs.MESSAGE_UNIT, "");
    MATCH = first;
}

std::int32_t SGUMAC(std::string_view TOKEN, const KeywordList& KEYWORDS, std::int32_t K, std::int32_t S,
                    std::int32_t M) {
    const FText<KEY_WIDTH> token(TOKEN.substr(0, std::min(TOKEN.size(), KEY_WIDTH)));
    const std::int32_t last = std::min<std::int32_t>(K + S + M, static_cast<std::int32_t>(KEYWORDS.size()));
    for (std::int32_t i = std::max(K + S, 0) + 1; i <= last; ++i) {
        const std::string_view entry = KEYWORDS(static_cast<std::size_t>(i));
        if (token == FText<KEY_WIDTH>(entry.substr(0, std::min(entry.size(), KEY_WIDTH)))) return i;
    }
    return 0;
}

void SGUKMT(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& BRACKETED, FText<60>& ARGUMENT) {
    COMMAND_STATE& cs = command_state();
    ReaderToken t;
    for (;;) {
        next_reader_token(PROMPT, 60, MENU_NUMBER, KEYWORDS, K, S, M, t);
        if (input_ended() && t.length == 0) {
            MATCH = 0;
            BRACKETED = 0;
            ARGUMENT.blank();
            return;
        }
        if (t.length > 0 && t.text[0] == '?') {
            SGUHLP(t.text, t.length, MENU_NUMBER, KEYWORDS, K, S, M);
            continue;
        }
        std::string arg;
        SGUMAT(t.text, t.length, KEYWORDS, K, MATCH, BRACKETED, arg);
        ARGUMENT = arg;
        const int code = cs.ERROR_CODE;
        if (code == 0) return;
        if (code == NO_KEYWORD_MATCHES && try_macro_entry(t, KEYWORDS, K, S, M)) continue;

        SGUEBF();
        if (code == NO_KEYWORD_MATCHES) {
            SGUEMS();
            write_token_message_line(t.text, t.length);
        } else if (code != AMBIGUOUS_KEYWORD) {
            SGUEMS();
            write_message_line();
        }
        note_refused_word();
        after_failure_in_macro();
    }
}

void SGUSND(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& KIND, std::string& TEXT,
            double& VALUE, std::int32_t& BRACKETED, FText<60>& ARGUMENT) {
    read_keyword_number_or_text(PROMPT, MENU_NUMBER, KEYWORDS, K, S, M, MATCH, KIND, TEXT, VALUE, BRACKETED,
                                ARGUMENT, [](std::string_view t) { return SGUCTD(t, static_cast<int>(t.size())); });
}

void SGKMTX(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& BRACKETED, FText<60>& ARGUMENT) {
    (void)MENU_NUMBER;
    (void)S;
    (void)M;
    COMMAND_STATE& cs = command_state();
    MATCH = 0;
    BRACKETED = 0;
    while (input_ended() || cs.READ_POSITION > cs.LINE_END) {
        if (input_ended()) return count_read_past_floor();
        SGUINP(PROMPT);
    }
    FText<60> token;
    std::int32_t length = 0, quoted = 0;
    SGURST(cs.COMMAND_LINE.view(), cs.READ_POSITION, cs.LINE_END, READER_SEPARATORS, token, length, quoted);
    if (cs.ERROR_CODE != 0) {
        SGUEMS();
        write_message_line();
        SGUEBF();
        return;
    }
    std::string word(token.view().substr(0, static_cast<std::size_t>(length)));
    std::string argument;
    SGUMAT(word, length, KEYWORDS, K, MATCH, BRACKETED, argument);
    if (cs.ERROR_CODE == 0) {
        ARGUMENT = argument;
        return;
    }
    MATCH = 0;
    SGUEBF();
    if (cs.ERROR_CODE == NO_KEYWORD_MATCHES) {
        SGUEMS();
        write_token_message_line(word, length);
    } else if (cs.ERROR_CODE != AMBIGUOUS_KEYWORD) {
        SGUEMS();
        write_message_line();
    }
    if (cs.MACRO_UNIT <= 0) {
        cs.ERROR_CODE = 0;
        return;
    }
    note_refused_word();
    after_failure_in_macro();
}

void SGUSNM(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& KIND, std::string& TEXT,
            float& VALUE, std::int32_t& BRACKETED, FText<60>& ARGUMENT) {
    read_keyword_number_or_text(PROMPT, MENU_NUMBER, KEYWORDS, K, S, M, MATCH, KIND, TEXT, VALUE, BRACKETED,
                                ARGUMENT, [](std::string_view t) { return SGUCTR(t); });
}

}  // namespace kv
