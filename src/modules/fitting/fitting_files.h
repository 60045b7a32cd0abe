// Readers of the fitting module's data files. Each reads the file named by
// FUNCTION_FITTING.INPUT_FILE (opened "SOR" on the first free unit and
// closed again in every case) into the data set: points, blocks, titles and
// the three substance values. Weights, split marks and the tolerance are
// set afterwards by the input command.
//
// DATA_READ (out): 1 a data set was read; 0 the file opened but holds no
// usable data set (a read error, the end of the file, more than 500 points
// or 10 blocks; what was read so far stays); -1 the file cannot be opened
// (message 2224 through ERRR). INPUT_FORMAT (out): the reader's format on
// success, unchanged otherwise.
#pragma once

#include <cstdint>

namespace kv {

/// The module's own FAP layout: four title records, H298-H0, DFH298, S298,
/// the number of blocks, and per block its five counts, its points (T and
/// value, one read each) and its closing pair (upper T and jump), all read
/// list-directed. A file with fewer than one block reads as no points.
void FAPIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT);

/// A table of one substance written by the reaction and property tables
/// module: the substance on line 3, the column head on line 5 (blanks in
/// columns 2 to 7, "T" in column 8), from line 8 lines of T, value and
/// three more numbers up to the first T <= 0. A line at 298.15 K gives the
/// three substance values; two lines at one temperature with different
/// third numbers split the data into blocks (the difference is the jump).
void TTABIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT);

/// A FUNCTION file: titles, substance values, 1 to 10 terms (factor and
/// power), 1 to 10 ranges (the coefficients, then upper T and jump);
/// points are made from the function from 300 K in 75 / ranges steps of
/// each range, a block closing at every range with a jump and at the last.
void FCRIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT);

}  // namespace kv
