// The data-set commands of the tables module: the listing of the data sets
// of chosen substances (SGMTLS), their amendment in memory (SGMTAM), and
// the pairing of substances with databases to read them from or save them
// into (SGMTUS). Each reads its own menus with PROMPT (the text of the
// main-menu entry that chose it); GUIDED starts with the choice of
// substances (the driver passes false).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/tables/tables_state.h"

namespace kv {

/// Menus of the data-set commands.
enum DataSetMenuNumber : std::int32_t {
    DATABASE_MENU = 8,
    AMENDMENT_MENU = 16,
    LISTING_MENU = 17,
    USE_SELECTION_MENU = 23,
    SUBSTANCE_SELECTION_MENU = 32,
    VALUE_MENU = 33,
    COEFFICIENT_MENU = 34,
    SUBSTITUTION_MENU = 35,
};

/// Codes of the data-set commands.
constexpr int COEFFICIENT_ARGUMENT_EXPECTED = 3028;
constexpr int NOT_A_RANGE = 3048;
constexpr int NOT_A_COLUMN = 3050;
constexpr int TEXT_NOT_IN_EQUATION = 3060;
constexpr int LISTING_FROM_MACRO = 3062;
constexpr int AMENDMENT_LIST_FULL = 3064;
/// A data set of another format than H,S,Cp that the data-set buffer no longer holds is not saved.
constexpr int DATA_SET_NOT_HELD = 3066;

/// The substance number of a number X typed as a real: the integer part of
/// X + OFFSET in single precision (0.0001 for the listing and the database
/// assignment, 0.0002 for the amendment).
std::int32_t typed_substance(double X, float OFFSET);

/// A choice of substance read at menu NUMBER with PROMPT: SUBSTANCE, a
/// number typed as a real (typed_substance with OFFSET) in 1..SUBSTANCES,
/// or KEYWORD, the keyword's entry (0 for an empty answer). Another number
/// shows 3026 and is asked again; so is a text, after 3022 when
/// TEXT_MESSAGE. False (2630 shown) when the menu is not loaded.
struct SubstanceChoice {
    std::int32_t substance = 0;
    std::int32_t keyword = 0;
};
bool read_substance_choice(std::int32_t NUMBER, std::string_view PROMPT, int SUBSTANCES, float OFFSET,
                           bool TEXT_MESSAGE, SubstanceChoice& CHOICE);

/// The data-set listing (main-menu entry 15): menu 17 chooses substances
/// (menu 32: a number, or the keyword of all; marks add up) and lists
/// them on every unit of UNITS(1..COUNT) that is not 0 and is open: a
/// heading with the name, the units, the time and date, then the data set
/// in the layout of its format, energies in the energy unit and
/// temperatures in the temperature unit. Nothing is listed while the
/// equation is not valid, or in a comparison when a substance has no data;
/// from a macro file ERROR_CODE becomes 3062 and nothing is listed. A menu
/// that is not loaded leaves 2630.
void SGMTLS(std::string_view PROMPT, bool GUIDED, const std::int32_t* UNITS, int COUNT);

/// The data-set amendment (main-menu entry 12): H298_H0, DFH298, S298,
/// range counts and heat-capacity coefficients typed in the user's units
/// are collected and take effect at "apply" (the substances' record
/// numbers become -1 or -2), and a substitution of a text of the equation
/// is made there and the equation read, balanced and searched again.
/// Changing DFH298 or S298 of a data set of another format makes it an
/// H,S,Cp set at once.
void SGMTAM(std::string_view PROMPT, bool GUIDED);

/// The database assignment (main-menu entries 7, 13, 14 as ENTRY): the
/// substances are paired with the open databases, chosen by name; at
/// "apply" entry 7 makes them the databases the substances are read from
/// and reads their data sets again, entry 13 saves their data sets into
/// them, entry 14 lists the pairs and deletes nothing.
void SGMTUS(std::int32_t ENTRY, std::string_view PROMPT, bool GUIDED);

}  // namespace kv
