// The listings of the state of the defined system: the state listing
// (LISTOU), its short form for repeated calculations (LISTOUDIFF), the
// listing of a system being defined (LSTOUT), and the value lines of four
// reals with the undefined and stepped markers spelled out (WRTOUT).
// Headings are message-table texts (the global error code is left at the
// code of the last heading written); class, model and setting labels are the
// keys of menus 44, 46, 47 and 49 of the loaded menu file. Lines to the
// screen unit are paged (LCOUNT).
#pragma once

#include <cstdint>

#include "database/search.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Heading codes of the state listings.
constexpr int COMPONENTS_HEADING = 7031;
constexpr int PHASES_HEADING = 7033;
constexpr int SPECIES_HEADING = 7035;
constexpr int UNARY_HEADING = 7036;
constexpr int TOO_MANY_ELEMENTS_HEADING = 7051;
constexpr int INPUT_AMOUNTS_HEADING = 7055;
constexpr int SETTINGS_HEADING = 7061;
constexpr int GROUPS_HEADING = 7062;
constexpr int STEPPED_HEADING = 7063;
constexpr int VARIABLES_HEADING = 7081;
/// Menus whose keys label the listings: classes, settings, stepped
/// quantities, phase models.
constexpr int CLASS_MENU = 44;
constexpr int SETTING_MENU = 46;
constexpr int STEPPED_MENU = 47;
constexpr int MODEL_MENU = 49;

/// The six section switches (true -1): elements, components, phases,
/// species, unary parameters, conditions.
using SectionSwitches = LOGICAL[6];

/// Writes the selected sections of the state of the system to UNIT.
void LISTOU(const std::int32_t& UNIT, const SectionSwitches& SWITCHES);

/// As LISTOU, with the components, phases and species whose settings
/// changed since the last full listing only (CALCULATION_RESULTS' previous
/// values) and the conditions in full; when no previous values were saved,
/// the one line "Cannot print VUVUZODEDI option differences as previous
/// values not saved" to the results file and nothing else.
void LISTOUDIFF(const std::int32_t& UNIT, const SectionSwitches& SWITCHES);

/// The system being defined (sections 1 to 5 of SWITCHES): elements,
/// components, phases, species with the database each was found in
/// (RECORDS: the search record of species 1, 2, ...), conditions.
void LSTOUT(const std::int32_t& UNIT, const SectionSwitches& SWITCHES, const SPECIES_REF* RECORDS);

/// Writes VALUES(FIRST..LAST) (at most four; VALUES(LOWER) is the first
/// element of the array) into LINE with "(4(1X,G14.7))": an undefined value
/// reads "  undefined  ", and a row holding the stepped marker is replaced
/// as a whole by "    stepped". SIZE is not used.
void WRTOUT(const double* VALUES, int LOWER, int SIZE, int FIRST, int LAST, FText<72>& LINE);

}  // namespace kv
