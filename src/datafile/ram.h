// Relative atomic masses of the chemical elements, by symbol.
#pragma once

#include <string_view>

namespace kv {

/// Relative atomic mass (g/mol) of the element whose symbol is the first two
/// characters of SYMBOL (a shorter text is padded with blanks; a one-letter
/// symbol must be followed by a blank or end the text). Symbols compare with
/// case ("Fe" is found, "FE" is not); "Zy" is the electron (0.00054858026).
/// -1.0 when the symbol is not in the table. Only whole symbols match: two
/// characters that straddle two neighbouring symbols ("eL") are not found.
double RAM(std::string_view SYMBOL);

}  // namespace kv
