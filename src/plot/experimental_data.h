// Measured points drawn over a diagram in its user coordinates: the plot
// symbols and their codes, the key-text lines and the ".LUK" records of
// binary diagrams, and the free-format experimental-data files (points, key,
// labels, lines) of the pure-substance, assessment and binary plots.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"

namespace kv {

/// The symbol letter (A..R) of the symbol code C of a data line: C itself
/// for A..R, else the letter 65 + ((C - 65) mod 18) with the remainder
/// taken from 0 to 17 ("S" gives A, "@" gives R, "0" B, "3" E, a blank D,
/// "a" O).
char fold_symbol_code(char c);

/// Draws the symbol or symbols of CODE at (X, Y) in the current character
/// size: N as B then F, Q as E then B, R as E then F, any other code as its
/// own letter. Each symbol is recorded once, as a "SYMBOL" record.
void draw_symbol_code(char code, float x, float y);

/// Draws the lines of the text file FILE_NAME that hold the trimmed KEY
/// (a blank key lets every line through): the lines, read as 80
/// characters, are split at blanks into at most 20 tokens; a line is skipped
/// when any of the tokens up to the largest column is blank. The point is
/// (SGUCTR of the token at X_COLUMN, SGUCTR of the token at T_COLUMN) in the
/// diagram's user coordinates, its symbol the first character of the token
/// at SYMBOL_COLUMN folded into A..R (a column of 0 reads a blank token).
/// Clears ERROR_CODE, sets the character size 0.4 and opens the file
/// ("SO"); when it cannot be opened ERROR_CODE stays 5 and nothing is drawn.
/// Closes the file at its end or at a read error.
void KV_GENEXP(std::string_view FILE_NAME, std::string_view KEY, const std::int32_t& X_COLUMN,
               const std::int32_t& T_COLUMN, const std::int32_t& SYMBOL_COLUMN);

/// The layout of the ".LUK" records: the record type is the fifth integer,
/// the temperature (K) the third real and, under the scale factor 8, the
/// composition the seventh.
constexpr std::string_view LUK_RECORD_LAYOUT = "(A2,6I2,F9.1,F7.1,2(F7.2,F5.2),8P,6F9.0)";

/// Reads the ".LUK" records of the file open on UNIT to its end or to a
/// record that does not read, and draws symbol A at (composition,
/// temperature) for every record of type 6 in the current size. UNIT stays
/// open for the caller.
void EXPLUK(const std::int32_t& UNIT);

/// Draws the experimental-data file open on UNIT (positioned at its start)
/// over the diagram in its user coordinates: the point section (records
/// "x y code" up to one whose columns 1 to 4 are "XXXX"; blank records
/// skipped; codes folded into A..R), the key (a free-form head x0 y0 size,
/// then entries "code text" up to "YYYY", each H/40 x size/0.4 below the
/// one before, H and W the current user ranges; an entry below the diagram
/// ends everything), the labels (free-form x y size angle text, up to a
/// record with x < 0 and y < 0) and the lines (free-form x1 y1 x2 y2 to the
/// end of the file). With MIRROR true every x of the file is taken as
/// 1 - x. Points and key symbols are recorded as "SYMBOL" records. Writes
/// no message and leaves the unit open, the character size and the angle
/// as the file set them last.
void EXPLOT(const std::int32_t& UNIT, const LOGICAL& MIRROR);

}  // namespace kv
