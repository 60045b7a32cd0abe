// Aliases of the databases in the system text of the Define command: short
// names that stand for longer texts (the alias table, ALIAS_TABLE of the
// database loader: ALIAS the name, TARGET its expansion), expanded before
// the text is parsed and put back for display; and the element masses that
// the alias files give for made-up elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Element masses of the alias files ("ELEMENT" records): symbol and mass (kg/mol).
struct ALIAS_ELEMENTS {
    static constexpr int MAX_ELEMENTS = 750;
    std::int32_t COUNT = 0;
    Array1<FText<2>, MAX_ELEMENTS> SYMBOL{};
    Array1<double, MAX_ELEMENTS> MASS{};
};

/// The one process-wide alias element list.
ALIAS_ELEMENTS& alias_elements();

/// Index of the alias whose name equals TEXT (upper-cased, over the length
/// of the trimmed text); 0 when none, for a text of fewer than 3 non-blank
/// characters and without aliases; -1 when more than one name equals it.
std::int32_t FIND_ALIAS(std::string_view TEXT);

/// TEXT with its bracketed alias names ("[name]") replaced by their
/// expansions (an unknown name stays bracketed; ill-formed brackets leave
/// the text unchanged); a text without brackets is looked up whole.
/// The result is cut to OUT_WIDTH characters.
std::string EXPAND_ALIASES(std::string_view TEXT, std::size_t OUT_WIDTH);

/// TEXT (120 characters) with expansions put back as "[name]": a text that
/// is an expansion becomes its name; otherwise each shorter expansion found
/// in it, in alias order, has its first occurrence replaced.
FText<120> CONTRACT_ALIASES(std::string_view TEXT);

/// Code of an alias file that cannot be opened or read, or fails its check value.
constexpr int ALIAS_FILE_FAULT = 3020;

/// Reads the alias file FILE (as the database loader writes it: the hash
/// line, then "ALIAS target name", "ELEMENT symbol mass" and "END"
/// records): checks its hash line, empties the alias table and the alias
/// element list and fills them from the file. False, with ERROR_CODE 3020,
/// when it cannot be opened or read or its check value differs. An element
/// mass that is not a number stores 0 and leaves ERROR_CODE 2602.
bool read_alias_file(std::string_view FILE);

}  // namespace kv
