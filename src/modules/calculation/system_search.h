// The search of a defined system: the save of the Define command and the
// library's search for a system run the same steps. The alias files of the
// chosen databases are applied to the system text, the text is parsed into
// components (any independent formulas, not only elements), the component
// masses are worked out, the chosen databases are searched, and every
// substance found is re-expressed in the components (the basis transform);
// with the option IMPLICIT_COMPONENT=AUTOMATIC a charged component is added
// where charged substances need one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// ERROR_CODE of the search: the system text does not parse into components.
constexpr int SYSTEM_TEXT_NOT_PARSED = 3002;
/// ERROR_CODE of the search: the components are not independent.
constexpr int COMPONENTS_NOT_INDEPENDENT = 7053;

/// What a search left besides the system definition.
struct SYSTEM_SEARCH {
    /// The system text as searched (aliases expanded, an implicit component added).
    FText<260> WORKING_TEXT;
    /// The system text as given, with an implicit component appended when one was chosen.
    FText<160> SYSTEM_TEXT;
    /// False when the parse failed on a number of a formula (ERROR_CODE 3002).
    bool NUMBERS_VALID = true;
};

/// The last search.
SYSTEM_SEARCH& system_search();

/// Searches the chosen databases (chosen_databases()) for the system of
/// SYSTEM_TEXT (components separated by ","), writing OUTPUT_NAME into the
/// searched system's reference (not read by the search). Shows
/// "SEARCHING FOR SYSTEM " and the search's own lines on the screen.
/// On success (0) the system definition holds the components (names as
/// given, classes 1, molar masses in kg/mol or -1), the species and phases
/// found with their stoichiometry in the components (a species that the
/// components cannot express has class 3 and a screen warning), and the
/// search references for the system data file writer.
/// Returns ERROR_CODE: 0; 3020 (an alias file refused); 3002 (the text does
/// not parse); 7053 (dependent components); or the search's own code
/// (7047 no database open, 7048 a full table, 2600/2602 an index number).
int SEARCH_DEFINED_SYSTEM(std::string_view SYSTEM_TEXT, std::string_view OUTPUT_NAME);

/// The molar mass (kg/mol) of a component of ELEMENT_COUNT elements with
/// SYMBOLS(j) and COEFFICIENT(j): relative atomic masses / 1000, and for an
/// element that has none the mass of the alias element list; -1 when the
/// sum is not above 0.
double component_molar_mass(int ELEMENT_COUNT, const std::string* SYMBOLS, const double* COEFFICIENTS);

}  // namespace kv
