// Units and table formats of the tables module: the unit choice (SGMTQU),
// the parse of a table format into its columns (TABFOR), and the checks
// that the columns and the plot axes fit the current equation (FORMOK, PLTOK).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "modules/tables/tables_state.h"

namespace kv {

/// The unit choice, read at the quantities menu (menu 18) with PROMPT: its
/// entries 1 to 4 choose the energy, temperature, pressure and fourth unit
/// from menus 21, 20, 19 and 22 (another answer than an entry shows 3020 and
/// asks again), entry 5 stores the four codes in UNIT_SETTINGS with their
/// names, entry 6 leaves them; an entry above 6 asks the four in turn. A
/// menu that is not loaded leaves ERROR_CODE 2630.
void SGMTQU(std::string_view PROMPT);

/// The columns of the table format FORMAT (words separated by blanks, each a
/// keyword of the quantity menu, menu 28, with an optional argument in
/// brackets: a whole number with an optional sign, "*" for -1, or "?", which
/// turns COMPARISON on). COUNT (out) 0 on any fault, after the message of
/// 3038 (an unknown word) or of 2600, 2606 and 3038 (a bad argument).
void TABFOR(std::string_view FORMAT, std::int32_t& COUNT,
            Array1<TABLE_COLUMN, TABLES_MODULE::MAX_COLUMNS>& COLUMNS, LOGICAL& COMPARISON);

/// Kinds of a column or axis argument (the text in brackets after a quantity word).
enum class ColumnArgument { NUMBER, ALL, COMPARISON, BAD };

/// Reads the argument ARG: a whole number of at most 20 digits after an
/// optional "+" or "-" (NUMBER, VALUE set), "*" (ALL, VALUE -1), "?"
/// (COMPARISON, VALUE 0), anything else BAD.
ColumnArgument read_column_argument(std::string_view ARG, std::int32_t& VALUE);

/// True when the table may be made: columns are set, no column argument
/// other than 0 and 1 for a reaction nor above the constituents of part 1,
/// and every substance's data set is of the H,S,Cp format.
bool FORMOK();

/// True when the plot axes' arguments pass the argument test of FORMOK.
bool PLTOK();

/// True when every data set of the current item is of the enthalpy,
/// entropy and heat-capacity form the property evaluation reads; data of a
/// Gibbs-energy form (G-HSER, excess terms) give no properties here.
bool data_sets_give_properties();

}  // namespace kv
