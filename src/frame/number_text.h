// Numbers to short texts and texts to numbers. The readers report a bad
// text only through COMMAND_STATE.ERROR_CODE and then return 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// ERROR_CODE of SGUINT: a character that is no digit, or a value above 2147483647.
constexpr int BAD_INTEGER_TEXT = 2600;
/// ERROR_CODE of the real readers: the text is no number of their form, or a division by 0.
constexpr int BAD_NUMBER_TEXT = 2602;

/// Short text of X (single precision), left-aligned: "0" for 0; fixed form
/// with at most 7 characters of digits and sign and no trailing zeros for
/// 0.001 < |X| < 10000; otherwise the squeezed exponent form ("1.2345E4",
/// "-2.5E-5"). A fixed form that would round up to one more integer digit
/// (-9.9999995) takes the exponent form.
FText<20> SGURTC(float x);
/// The same rules for a double X, exponents of up to three digits ("1E100"),
/// except that a fixed form whose rounding carries into one more integer
/// digit takes one column more: 9.9999999 gives "10", 9999.9999 "10000".
FText<20> SGUDTC(double x);

/// One plain number (sign, digits, point, digits, exponent letter e/E/d/D
/// with signed digits) of at most 40 characters, each part a 32-bit
/// integer. Sets ERROR_CODE to 0, or to 2602 with result 0 (also for a
/// value beyond single precision).
float SGUCRF(std::string_view text);

/// One number read as a numeric field of the text's length (blanks
/// ignored; exponent by E, D or a sign). Sets ERROR_CODE to 0, or to 2602
/// with result 0 (also for a value beyond double precision).
double SGUCDF(std::string_view text);

/// A number of SGUCRF's form, or a quotient "a/b" or a product "a*b" of two
/// of them. ERROR_CODE 0, or 2602 with result 0 (also for b = 0).
float SGUCTR(std::string_view text);

/// The double twin of SGUCTR over the first LENGTH characters of TEXT, read
/// with SGUCDF. ERROR_CODE 0, or 2602 with result 0.
double SGUCTD(std::string_view text, int length);

/// The value of a text of decimal digits (trimmed; a blank text gives 0).
/// ERROR_CODE 0, or 2600 with result 0 for any other character (a sign, a
/// leading blank) or a value above 2147483647.
std::int32_t SGUINT(std::string_view text);

/// A typed real X as an integer of [LO, HI]: true with N := X truncated
/// toward zero when X is a number of that range; false, N unchanged, for any
/// other X (beyond the range, infinite or not a number). Every number a
/// command or a macro gives for an integer passes here before its cast.
bool integer_in_range(double X, std::int32_t LO, std::int32_t HI, std::int32_t& N);

}  // namespace kv
