// The database search for a chemical system: SEARCH walks every combination
// of the system's elements (plus the vacancy "Zz") through the index of each
// chosen database, decodes the entries found (DCODE, record_decoding.h) into
// species, phases and interaction records, post-processes the lists, and
// leaves the initial state of SYSTEM_DEFINITION with a reference to the
// dataset of every species and interaction, for the system data file writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "database/chosen_databases.h"
#include "database/index_search.h"
#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/unit_io.h"

namespace kv {

/// ERROR_CODE of SEARCH: no database is open; nothing searched.
constexpr int NO_DATABASE_OPEN = 7047;
/// Message code of a full species list (30000): the walk stops, the lists
/// found so far are post-processed, ERROR_CODE is left at 0 and a warning of
/// this code is recorded in the error store.
constexpr int SPECIES_LIST_FULL = 7049;
/// ERROR_CODE of SEARCH: a phase, interaction or unary-name table would
/// overflow; the walk stops there, nothing is written past a table.
constexpr int SEARCH_TABLE_FULL = 7048;

/// Capacities of the search lists.
constexpr int SEARCH_MAX_SPECIES = 30000;
constexpr int SEARCH_MAX_PHASES = 15000;
constexpr int SEARCH_MAX_UNARY_NAMES = 30000;
constexpr int SEARCH_MAX_BINARIES = 30000;
constexpr int SEARCH_MAX_TERNARIES = 10000;
constexpr int SEARCH_MAX_QUATERNARIES = 5000;
/// Width of a species search name.
constexpr int SEARCH_NAME_WIDTH = 120;
/// Width of a phase search name.
constexpr int PHASE_SEARCH_NAME_WIDTH = 50;
/// At most this many elements in one element combination.
constexpr int MAX_COMBINATION = 9;

/// A data code: DATA_CODE_FACTOR x dataset format + INDEX_UNIT of the
/// database that holds the dataset, negative when the phase label carried a
/// miscibility count. The factor exceeds every unit number, so that a unit
/// above 99 (more than 46 open databases) still reads back as itself.
constexpr int DATA_CODE_FACTOR = 1000;
static_assert(MAX_UNIT < DATA_CODE_FACTOR);
/// The data code of a dataset of FORMAT in the database on INDEX_UNIT.
constexpr std::int32_t make_data_code(int FORMAT, int INDEX_UNIT, bool MISCIBILITY) {
    const std::int32_t code = DATA_CODE_FACTOR * FORMAT + INDEX_UNIT;
    return MISCIBILITY ? -code : code;
}
/// The dataset format of a data code.
constexpr int data_code_format(std::int32_t CODE) { return (CODE < 0 ? -CODE : CODE) / DATA_CODE_FACTOR; }
/// The index unit of the database of a data code.
constexpr int data_code_unit(std::int32_t CODE) { return (CODE < 0 ? -CODE : CODE) % DATA_CODE_FACTOR; }

/// Where the dataset of a species lies: its phase, the data code (above)
/// and its first data record.
struct SPECIES_REF {
    std::int32_t PHASE = 0;
    std::int32_t DATA_CODE = 0;
    std::int32_t FIRST_RECORD = 0;
};

/// An interaction dataset: phase (binary: negative for the reciprocal form),
/// data code, first data record and its 2, 3 or 4 species. A species
/// reference > 0 is a species number; -k names entry k of UNARY_NAME_LIST
/// not (yet) matched to a species.
struct INTERACTION_REF {
    std::int32_t PHASE = 0;
    std::int32_t DATA_CODE = 0;
    std::int32_t FIRST_RECORD = 0;
    Array1<std::int32_t, 4> SPECIES{};
};

/// The reference records a search fills (SPECIES_DATA_REF, BINARY_DATA_REF,
/// TERNARY_DATA_REF, QUATERNARY_DATA_REF) with the interaction counts.
struct SEARCH_REFERENCES {
    Array1<SPECIES_REF, SEARCH_MAX_SPECIES> SPECIES_DATA_REF{};
    Array1<INTERACTION_REF, SEARCH_MAX_BINARIES> BINARY_DATA_REF{};
    Array1<INTERACTION_REF, SEARCH_MAX_TERNARIES> TERNARY_DATA_REF{};
    Array1<INTERACTION_REF, SEARCH_MAX_QUATERNARIES> QUATERNARY_DATA_REF{};
    std::int32_t BINARY_COUNT = 0;
    std::int32_t TERNARY_COUNT = 0;
    std::int32_t QUATERNARY_COUNT = 0;
};

/// The reference records of the library's searches (one process-wide set).
SEARCH_REFERENCES& search_references();

/// The search state (MOD_SEARCH); lives until the next search. The system
/// data file writer and the load-file writer read it. Its tables by species,
/// phase and unary name hold what the search found (GrowArray1).
struct MOD_SEARCH {
    /// Per species: the constituent text with its phase label, e.g. "Cu<FCC_A1>".
    GrowArray1<FText<SEARCH_NAME_WIDTH>, SEARCH_MAX_SPECIES> SPECIES_SEARCH_NAME{};
    /// Per phase: its name as built from the labels; may carry site numbers
    /// after ":" and the markers "*" (wildcard first sublattice) and "~"
    /// (supplementary phase).
    GrowArray1<FText<PHASE_SEARCH_NAME_WIDTH>, SEARCH_MAX_PHASES> PHASE_SEARCH_NAME{};
    /// Species names that interactions refer to and that were not in the
    /// species list when the interaction was decoded.
    GrowArray1<FText<SEARCH_NAME_WIDTH>, SEARCH_MAX_UNARY_NAMES> UNARY_NAME_LIST{};
    std::int32_t UNARY_NAME_COUNT = 0;
    /// Per species: 1 when its phase label carried "?".
    GrowArray1<std::int32_t, SEARCH_MAX_SPECIES> METASTABLE_MARK{};
    /// Master text, index buffer and walk results of the index step.
    INDEX_LOOKUP LOOKUP;
    INDEX_REQUESTS REQUESTS;
    /// The current element-combination key and the next key the index holds.
    FText<INDEX_KEY_WIDTH> KEY;
    FText<40> NEXT_KEY;
    /// Stoichiometry targets handed to the index step (first value of each slot cleared).
    STOICHIOMETRY_TARGETS TARGETS{};
    /// Databases actually searched.
    std::int32_t DATABASES_SEARCHED = 0;
};

/// The one process-wide search state.
MOD_SEARCH& mod_search();

/// Searches the databases of CHOSEN (positions 1..DATABASE_COUNT, in that
/// order; 0 = none) for every dataset of the system whose elements the last
/// parse left in EQUATION_STATE (its element list; component count = the
/// constituent count of the first part).
/// SYSTEM_TEXT, OUTPUT_NAME: not read. DATABASE_COUNT: open databases.
/// Writes SYSTEM_DEFINITION (component count and names, species and phases
/// with their classes, names, stoichiometry and per-phase codes), MOD_SEARCH
/// and REFS. Screen lines on SCREEN_UNIT, warnings on MESSAGE_UNIT.
/// ERROR_CODE: cleared first; 7047 no database open; 7048 a table would
/// overflow (also recorded in the error store); otherwise what the number
/// readers of the last decoded entry left (2600, 2602 or 0). A full species
/// list leaves a 7049 warning in the error store.
/// Reads OPTION_SWITCHES.METASTABLE_PHASES_ABSENT_ON, AVAILABLE_DATABASES.
void SEARCH(std::string_view SYSTEM_TEXT, std::string_view OUTPUT_NAME, const CHOSEN_DATABASES& CHOSEN,
            int DATABASE_COUNT, SEARCH_REFERENCES& REFS);

}  // namespace kv
