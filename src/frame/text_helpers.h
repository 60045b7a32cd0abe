// Text helpers on blank-padded texts: length, case, replacing and deleting
// characters, the "+" of charged species, printable species codes, short
// decimal texts of integers and the positions of a pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Length of TEXT without its trailing blanks (0 for a blank text).
std::int32_t LENGTH(std::string_view text);

/// TEXT with "a".."z" turned into "A".."Z"; same length, other characters kept.
std::string UPPER_CASE(std::string_view text);
/// TEXT with "A".."Z" turned into "a".."z"; same length, other characters kept.
std::string LOWER_CASE(std::string_view text);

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
