// The edge table kept in a text file beside the results file (".str"), so
// that the border points of a section need not be computed again: the
// number of entries, then per entry its zero-fraction phase and six
// records of the x and y of its first six slots, all list-directed, one
// record a line.
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"

namespace kv {

/// The slots of an entry that the file keeps.
constexpr int STORED_EDGE_SLOTS = 6;
/// The error-store code of a storage file that cannot be read.
constexpr int EDGE_FILE_UNREADABLE = 9103;

/// The results file's root before ".mpr" (empty when it has none) + ".str";
/// "def.str" without a results file.
FText<260> STORAGE_FILE_NAME();

/// Reads the stored table into the edge entries and COUNT (istmax is not
/// set) and closes the file. A file that cannot be opened writes " ***FAILED
/// TO OPEN FILE *.str" on the results unit and the screen, COUNT untouched.
/// Every record is checked (the record check): a count outside 0..750, a
/// key that is no phase number or -999, a slot neither free (-1000, -1000)
/// nor a point of the border (fractions of the axes), a record that does
/// not read, or one after the last entry refuses the file at that record on the results unit and the
/// screen and in the error store (EDGE_FILE_UNREADABLE); COUNT then holds
/// the entries before it.
void NEWISOEDGES_READ_FILE(std::int32_t& COUNT);

/// Writes the edge table (istmax entries) in the layout the reader reads
/// and closes the file; a failed open is reported as by the reader, and
/// points in slots beyond the sixth (which the file does not keep) by their
/// number on the results unit and the screen.
void NEWISOEDGES_STORE_FILE();

}  // namespace kv
