// Decoding of one database index entry ("/" key ")" stoichiometry sets with
// their label items) into species, phases and interaction records of the
// search lists.
#pragma once

#include <cstdint>
#include <string_view>

#include "database/search.h"
#include "frame/arrays.h"

namespace kv {

/// Results of DCODE.
constexpr int DECODE_OK = 0;
/// The species list reached 30000: the 7049 message was written; stop.
constexpr int DECODE_SPECIES_FULL = 1;
/// A phase, interaction or unary-name table is full: nothing of the data set
/// was written; the caller stops with SEARCH_TABLE_FULL.
constexpr int DECODE_TABLE_FULL = 2;

/// Decodes ENTRY (from its "/" to the "/" that ends it) of the database
/// whose index unit is INDEX_UNIT. KEY_LENGTH (1..9) elements form its key:
/// KEY_ELEMENTS(i) is the component number of key element i (1..number of
/// components + 1, the last being "Zz").
/// For every data set and label group: species search name, class (0 for a
/// name met before, so the database searched first keeps its data),
/// stoichiometry row, metastable mark and SPECIES_DATA_REF; the phase found
/// or created (class, miscibility code, species count, model number, type,
/// second and fourth codes by name and dataset format); interaction records
/// (BINARY/TERNARY/QUATERNARY_DATA_REF) with their species references.
/// A label group whose first data record is below FIRST_DATASET_RECORD (the
/// dummy entry of a new index) holds no data and is skipped.
/// "H2O<aq>" moves to species 1, a solvent ("@") to 1 or 2; either one met
/// again (a later database) gets class 0 and stays where it was decoded.
/// Writes SYSTEM_DEFINITION, MOD_SEARCH, REFS; sets the component name of
/// the charge pseudo-element to "/-".
/// ERROR_CODE: what the last number read left (0, 2600 record or format,
/// 2602 amount); 7049 is shown and cleared. Messages on MESSAGE_UNIT: the
/// three lines of a sublattice mismatch (the label group is skipped), the
/// 7049 text, and the line of a full table.
int DCODE(std::string_view ENTRY, SEARCH_REFERENCES& REFS, int KEY_LENGTH,
          const Array1<std::int32_t, MAX_COMBINATION>& KEY_ELEMENTS, int INDEX_UNIT);

}  // namespace kv
