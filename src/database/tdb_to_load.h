// Conversion of a checked text database in the exchange syntax (tdb file)
// into the datasets of a load file: a function pass decodes every FUNCTION
// statement into memory, a phase pass compiles the phase list, and a
// parameter pass turns the PARAMETER statements into load-file datasets.
#pragma once

#include <cstdint>
#include <vector>

#include "database/tdb_checker.h"

namespace kv {

/// Converts the tdb file open on INPUT_UNIT (sequential, at its start; read
/// three times, left at its end) into load-file lines on OUTPUT_UNIT; neither
/// unit is opened or closed here. Progress and findings go to SCREEN_UNIT.
/// ERROR_FLAG (out, a variable of the caller's own): 0, or 1 when a dataset
/// was written with a mark for the user to check (constituent order), or
/// when data of the tdb file have no place in the load file (then named on
/// the screen). The decoded functions are kept in memory for the call only;
/// no file is created. Sets the global error code around its conversions.
/// A phase that a TYPE_DEFINITION gives a disordered part (DIS_PART) has no
/// form in a load file: each is named on the screen with its statement's
/// line and nothing is written (ERROR_FLAG PARTITIONED_PHASES_REFUSED), or,
/// with LEAVE_OUT_PARTITIONED, each is left out (its parameters too) with
/// one warning and the rest converted. FAULTS (optional): each of these
/// refusals, warnings and errors appended as a finding (the line of its
/// statement, or 0 for one the conversion cannot tie to a line).
void KV_FUNDEC1(int INPUT_UNIT, int OUTPUT_UNIT, std::int32_t& ERROR_FLAG, bool LEAVE_OUT_PARTITIONED = false,
                std::vector<TdbFault>* FAULTS = nullptr);

/// ERROR_FLAG of KV_FUNDEC1 when a phase with a disordered part refused the file.
constexpr std::int32_t PARTITIONED_PHASES_REFUSED = 2;

}  // namespace kv
