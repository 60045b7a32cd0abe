// The keyword matcher and the prompted readers of menu-driven modules: a
// token matched against a caller's keyword list with abbreviation by parts,
// keywords, numbers and quoted texts read from the command line (a new line
// read with a prompt when it is used up), help requests, values from the
// keyboard for a macro ("********"), and the macro files a menu names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Codes set here.
constexpr int AMBIGUOUS_KEYWORD = 2603;     // abbreviation matches more than one keyword
constexpr int NO_KEYWORD_MATCHES = 2604;
constexpr int BAD_BRACKETED_ARGUMENT = 2606; // no ")" at the end, or nothing between the brackets
constexpr int TOKEN_BEGINS_WITH_BRACKET = 2612;
constexpr int KEY_TOO_LONG = 2620;          // key part longer than 20 characters
constexpr int MACRO_CANNOT_BE_OPENED = 2619; // 20 levels open, or the file cannot be opened

/// Result kinds of SGUSND and SGUSNM.
constexpr int READ_QUOTED_TEXT = -1;
constexpr int READ_KEYWORD = 0;  // a keyword, or nothing recognised (match 0)
constexpr int READ_NUMBER = 1;

/// A caller's list of fixed-length keywords, read by 1-based index. It only
/// refers to the caller's storage, which must outlive it.
class KeywordList {
public:
    template <std::size_t W, std::size_t N>
    KeywordList(const Array1<FText<W>, N>& keys) : base_(keys.data()), count_(N), get_(&get_ftext<W>) {}
    template <std::size_t W>
    KeywordList(const FText<W>* keys, std::size_t count) : base_(keys), count_(count), get_(&get_ftext<W>) {}
    template <std::size_t W, std::size_t N>
    KeywordList(const GrowArray1<FText<W>, N>& keys) : base_(&keys), count_(N), get_(&get_grown<W, N>) {}
    KeywordList(const std::vector<std::string>& keys)
        : base_(keys.data()), count_(keys.size()), get_(&get_string) {}

    /// Keyword I (1-based), with its trailing blanks.
    std::string_view operator()(std::size_t i) const { return get_(base_, i - 1); }
    std::size_t size() const { return count_; }

private:
    template <std::size_t W>
    static std::string_view get_ftext(const void* base, std::size_t i) {
        return static_cast<const FText<W>*>(base)[i].view();
    }
    template <std::size_t W, std::size_t N>
    static std::string_view get_grown(const void* base, std::size_t i) {
        return (*static_cast<const GrowArray1<FText<W>, N>*>(base))(i + 1).view();
    }
    static std::string_view get_string(const void* base, std::size_t i) {
        return static_cast<const std::string*>(base)[i];
    }
    const void* base_;
    std::size_t count_;
    std::string_view (*get_)(const void*, std::size_t);
};

/// Matches TOKEN (its first TOKEN_LENGTH characters) against keywords 1..K.
/// TOKEN (in/out): its key part is upper-cased in place. A token "key(arg)"
/// matches only keywords ending "(*)" (BRACKETED = 1, ARGUMENT = arg, case
/// kept). An exact match wins; otherwise each "_" part of the key
/// abbreviates the same part of the keyword; a keyword ending "!" is not
/// abbreviated; a leading "#" hides a keyword from the lists of matches.
/// MATCH (out): the 1-based index of the (first) matching keyword, 0 when none.
/// ERROR_CODE 0, 2603 (ambiguous: the token, message and matches written to
/// MESSAGE_UNIT, the rest of the command skipped), 2604, 2606, 2612, 2620.
void SGUMAT(std::string& TOKEN, std::int32_t TOKEN_LENGTH, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t& MATCH, std::int32_t& BRACKETED, std::string& ARGUMENT);

/// Index (K+S+1 .. K+S+M) of the macro entry whose first 20 characters equal
/// TOKEN's exactly; 0 when none.
std::int32_t SGUMAC(std::string_view TOKEN, const KeywordList& KEYWORDS, std::int32_t K, std::int32_t S,
                    std::int32_t M);

/// Reads a keyword of the list (K keywords, S entries of the second kind, M
/// macro entries) from the command line, reading new lines with PROMPT.
/// MENU_NUMBER: the menu of the entries, for help ("?" and "?keyword").
/// Loops until a keyword matches: reports failures from the message table,
/// opens the macro files of macro entries typed at keyboard level, takes a
/// "********" token of a macro from the keyboard, and closes the current
/// macro level after a failure in a macro (unless MACRO=CONTINUE holds and
/// only one level is open). Returns with ERROR_CODE 0 and MATCH set.
void SGUKMT(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& BRACKETED, FText<60>& ARGUMENT);

/// Reads a keyword, a number or a quoted text: KIND (out) -1 with TEXT the
/// quoted text; 0 with MATCH the keyword (MATCH 0: the token is neither a
/// keyword nor a number, and is left to be read again); 1 with VALUE the
/// number (plain, "a/b" or "a*b"). Otherwise as SGUKMT. ERROR_CODE 0 on return.
void SGUSND(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& KIND, std::string& TEXT,
            double& VALUE, std::int32_t& BRACKETED, FText<60>& ARGUMENT);

/// Reads one keyword of the list (keywords 1..K) from the command line,
/// reading new lines with PROMPT while it is used up (separators blank, ","
/// and "="; at most 60 characters): the reader for an answer that chose
/// neither an entry nor a number. A match returns MATCH, BRACKETED and
/// ARGUMENT with ERROR_CODE 0. Otherwise the rest of the command is skipped
/// and the word reported on MESSAGE_UNIT (2604: the word followed by its
/// message; 2603: the matcher's own lines; others: the message), MATCH is
/// 0, and in a macro the level closes (unless MACRO=CONTINUE holds and only
/// one is open), ERROR_CODE staying set; outside a macro ERROR_CODE is 0.
/// MENU_NUMBER, S and M are not read (help stays with SGUSND and SGUKMT).
void SGKMTX(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& BRACKETED, FText<60>& ARGUMENT);

/// SGUSND with a single-precision VALUE and 20-character keywords.
void SGUSNM(std::string_view PROMPT, std::int32_t MENU_NUMBER, const KeywordList& KEYWORDS, std::int32_t K,
            std::int32_t S, std::int32_t M, std::int32_t& MATCH, std::int32_t& KIND, std::string& TEXT,
            float& VALUE, std::int32_t& BRACKETED, FText<60>& ARGUMENT);

}  // namespace kv
