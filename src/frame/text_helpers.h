// Text helpers on blank-padded texts: length, case, replacing and deleting
// characters, the "+" of charged species, printable species codes, short
// texts of integers and reals, digits in any base, comparison, plot labels
// of formulas, the positions of a pattern and the clearing of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Length of TEXT without its trailing blanks (0 for a blank text).
std::int32_t LENGTH(std::string_view text);

/// TEXT with "a".."z" turned into "A".."Z"; same length, other characters kept.
std::string UPPER_CASE(std::string_view text);
/// TEXT with "A".."Z" turned into "a".."z"; same length, other characters kept.
std::string LOWER_CASE(std::string_view text);

/// The parts of TEXT between the characters SEPARATOR (one part more than
/// there are separators; empty parts kept).
std::vector<std::string> split_at(std::string_view text, char separator);

/// Replaces the Q characters of TEXT (in/out, its declared length is its
/// size) at 1-based position P by NEW_TEXT without trailing blanks (one
/// blank when NEW_TEXT is blank); Q = 0 inserts. Nothing changes when P is
/// outside 1..min(declared length, length + 1), when Q < 0, or when the
/// result would be empty or longer than the declared length.
void REPLACE_STRING(std::span<char> text, std::string_view new_text, int p, int q);
template <std::size_t N>
void REPLACE_STRING(FText<N>& text, std::string_view new_text, int p, int q) {
    REPLACE_STRING(std::span<char>(text.data(), N), new_text, p, q);
}

/// Deletes the character at 1-based position P of TEXT (in/out): the rest
/// moves one place left and a blank ends the text. P outside 1..declared
/// length: nothing changes.
void DELCHR(std::span<char> text, int p);
template <std::size_t N>
void DELCHR(FText<N>& text, int p) { DELCHR(std::span<char>(text.data(), N), p); }

/// Inserts "+" after the character at 1-based position P of the species
/// TEXT (in/out) unless the next character is "+" or "-"; COUNT (in/out) is
/// raised by 1 when the "+" was inserted (not when the text had no room).
void ADPLS2(std::span<char> text, std::int32_t& count, int p);
template <std::size_t N>
void ADPLS2(FText<N>& text, std::int32_t& count, int p) {
    ADPLS2(std::span<char>(text.data(), N), count, p);
}

/// Replaces the internal species codes "Zy", "Zx", "Zz" of TEXT (in/out) by
/// their printable forms "/-", "/+", "Va".
void RPCPLS(std::span<char> text);
template <std::size_t N>
void RPCPLS(FText<N>& text) { RPCPLS(std::span<char>(text.data(), N)); }

/// N in decimal without blanks, left-aligned in 10 characters; ten
/// asterisks for the values that need 11 (below -999999999).
FText<10> INT2CHAR_10(std::int32_t n);

/// N in decimal with the fewest characters (a "-" first when negative),
/// left-aligned and blank-padded to WIDTH; WIDTH asterisks when it needs
/// more than WIDTH characters.
std::string INT2CHAR_SIZE(std::int32_t n, std::size_t width);

/// X written into a work text of 30 characters and left-adjusted, cut or
/// blank-padded to WIDTH: in the list-directed form of a double when FORMAT
/// is empty, else by the edit descriptor FORMAT ("F12.4", "1PE14.6"), which
/// is used as the field list "(" + FORMAT + ")". A descriptor that does not
/// parse gives WIDTH blanks.
std::string DBL2CHAR(double x, std::size_t width, std::string_view format = {});

/// VALUE in base BASE (digits "0".."9", then "a".."z"), left-aligned in
/// WIDTH characters and blank-padded: all blanks for VALUE <= 0, WIDTH "?"
/// when it needs more than WIDTH digits or BASE lies outside 2..36.
std::string CONVERT_TO_BASE(std::int64_t value, std::int32_t base, std::size_t width);

/// Characters of the decimal form of I: its digits, one more for the sign
/// of a negative I; 1 for 0.
std::int32_t NUMBER_LENGTH(std::int32_t i);

/// Order of A and B by character codes (0..255), the shorter counted as
/// blank-padded to the longer: -1 (A first), 0 (equal) or 1 (A after).
std::int32_t COMPARE_STRINGS(std::string_view a, std::string_view b);

/// The plot label of the formula NAME (trailing blanks dropped): every digit
/// d becomes the subscript "|7" d "|8"; cut or blank-padded to 80 characters.
/// "Al2O3" gives "Al|72|8O|73|8".
FText<80> FORMAT_COMPONENT_NAME(std::string_view name);

/// Every character of LINE (in/out) becomes a blank; N (out) := 0.
void BLINE(std::span<char> line, std::int32_t& n);
template <std::size_t W>
void BLINE(FText<W>& line, std::int32_t& n) { BLINE(std::span<char>(line.data(), W), n); }

/// The 1-based positions of the successive (also overlapping) occurrences
/// of the trimmed PATTERN (at least its first character) in the trimmed
/// TEXT. COUNT (out) is the number found; POSITIONS (out) gets them in
/// order, as many as it holds: the search stops when it is full.
void MINDEX(std::string_view text, std::string_view pattern, std::int32_t& count,
            std::span<std::int32_t> positions);
template <std::size_t N>
void MINDEX(std::string_view text, std::string_view pattern, std::int32_t& count,
            Array1<std::int32_t, N>& positions) {
    MINDEX(text, pattern, count, std::span<std::int32_t>(positions.data(), N));
}

}  // namespace kv
