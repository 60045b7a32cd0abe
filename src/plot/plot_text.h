// Plot texts: PLOTCS draws a text with its markup (text_markup.h), the
// number routines write a value in fixed notation through it, and
// STROKE_TEXT letters a text with pen moves and lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// Draws TEXT at (X, Y) in user units in the current character size, angle
/// and font: its first N characters when N >= 0 (at most the text), else the
/// text up to its last non-blank character. DECLARED_LENGTH is the caller's
/// declared text length and changes nothing. Records "LABEL" with the text,
/// X, Y, the CTRSIZ factor and the angle. The text is dropped (still
/// recorded) when its point lies outside the clip window. With the
/// hardware-text switch -1 a Tektronix device gets the text on its own
/// text line at the point; the other devices letter it as usual.
void PLOTCS(const float& X, const float& Y, std::string_view TEXT, std::int32_t N = -1,
            std::int32_t DECLARED_LENGTH = 0);

/// The text PLTNFL draws for VALUE with DECIMALS (0..9; others are taken
/// to the nearer end): fixed notation in the narrowest field, k integer
/// digits (the least of 1..10 with |rounded value| < 10^k, else 11), one
/// for a minus sign, the point and the decimals; cut to 15 characters.
std::string fixed_number_text(double value, std::int32_t decimals);

/// Draws VALUE with DECIMALS decimals at (X, Y) through PLOTCS.
void PLTNFL(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS);
/// The same rule as PLTNFL.
void PLOTNF(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS);
/// Draws the integer N at (X, Y) through PLOTCS in its shortest form (its
/// digits, with a minus sign before a negative one).
void PLOTNI(const float& X, const float& Y, const std::int32_t& N);
/// As PLTNFL, the text prefixed with the centring code "|I" and cut to 15.
void PLTNFC(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS);

/// The height of a character at the current size, in user units across.
double user_character_height();
/// The width of TEXT (markup included) at the current size, in user units across.
double user_text_width(std::string_view TEXT);

/// PREFIX followed by the file name NAME, shortened to fit WIDTH (user
/// units across, drawn at the current character size): the name's leading
/// folders give way to "..." until the text fits, the fewest that make it
/// fit, so that the file's own name is shown; when even "..." and it alone
/// do not fit, its leading characters give way as well. A text that fits is
/// returned whole.
std::string fitted_file_text(std::string_view PREFIX, std::string_view NAME, double WIDTH);

/// LINE, a heading, two blanks and a file name, fitted to WIDTH as
/// fitted_file_text fits its name; a line without two blanks is whole.
std::string fitted_file_line(std::string_view LINE, double WIDTH);

/// Letters TEXT (markup included) at (X, Y) in user units with pen moves
/// and lines, SIZE being a character size as CTRSIZ keeps it (factor x
/// 0.05), at the current angle. Recording is off while it draws.
void STROKE_TEXT(const float& X, const float& Y, const float& SIZE, std::string_view TEXT);

}  // namespace kv
