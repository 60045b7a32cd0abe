// The load-file writer: the datasets that a database search selected,
// written back as the body of a load file (datasets only, no header lines)
// that the loader reads again: every substance, then every binary, ternary
// and quaternary interaction, each read from the database that holds it.
#pragma once

#include <string_view>

#include "database/search.h"

namespace kv {

/// Writes on OUTPUT_UNIT one dataset for every species of class 1 whose
/// phase's class is not 0, then for every interaction of REFS whose phase's
/// class is not 0 and whose species are all of class 1 (interactions naming
/// an unmatched name are left out). Reads SYSTEM_DEFINITION (classes),
/// MOD_SEARCH (species and phase search names) and AVAILABLE_DATABASES (the
/// database of each data code (search.h); a code whose unit
/// is no open database's is left out). Name lines: "CO2<g>", "C2H4<g,2>",
/// "Na/+<aq>", "Fe<BCC*>" for a phase "BCC*:1:1", "Cu<C>" for a substance
/// without a phase label, "H2O(SOLVENT)<AQ>" for the solvent the search
/// named "SOLVENT_H2O<AQ>", "Cu,Zn<LIQUID>" (MKNAM) for interactions. When a
/// written dataset's phase had a miscibility class (negative), ends with
/// "WARNING: MISCIBILITY GAP CLASSIFICATIONS HAVE BEEN LOST" centred on
/// MESSAGE_UNIT.
void KV_WRTLOA(const SEARCH_REFERENCES& REFS, int OUTPUT_UNIT);

/// Writes one unary dataset: a line of one blank, " " + NAME_LINE + " E/J",
/// the format line of FORMAT and the dataset read from DATA_UNIT at
/// FIRST_RECORD (format 0 compact, else GGET) in the layouts of the loader.
/// SOURCE_NAME (15 characters) ends the first data line; it is not read back.
void KV_WRTLDU(std::string_view NAME_LINE, std::string_view SOURCE_NAME, int DATA_UNIT, int FIRST_RECORD,
               int FORMAT, int OUTPUT_UNIT);

/// Writes one interaction dataset, as KV_WRTLDU does for a unary.
void KV_WRTLDI(std::string_view NAME_LINE, std::string_view SOURCE_NAME, int DATA_UNIT, int FIRST_RECORD,
               int FORMAT, int OUTPUT_UNIT);

}  // namespace kv
