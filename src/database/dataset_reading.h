// Reading the datasets of the substances of one text for listing or
// amending: heat-capacity datasets (format 0) into a shared range table,
// datasets of the other formats into the one dataset image of GGET.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

/// The datasets of the substances of one text, as REDATA reads them.
struct SUBSTANCE_DATASETS {
    static constexpr int MAX_DATASETS = 20;
    /// Rows of the range table; a dataset whose ranges would pass row
    /// LAST_RANGE_ROW is not readable.
    static constexpr int MAX_RANGE_ROWS = 200;
    static constexpr int LAST_RANGE_ROW = 181;

    /// Datasets 1..COUNT are read.
    std::int32_t COUNT = 0;
    /// Per dataset: its first data record (below 1: no data), its dataset
    /// format (0 the heat-capacity format) and its database (1-based).
    Array1<std::int32_t, MAX_DATASETS> RECORD{};
    Array1<std::int32_t, MAX_DATASETS> FORMAT{};
    Array1<std::int32_t, MAX_DATASETS> DATABASE{};
    /// Format 0: the three header values, the number of ranges and the upper
    /// temperature of the last range [K].
    Array1<float, MAX_DATASETS> H1{}, H2{}, H3{};
    Array1<std::int32_t, MAX_DATASETS> RANGE_COUNT{};
    Array1<float, MAX_DATASETS> TOP_TEMPERATURE{};
    /// Row of the dataset's first range; RANGE_START(c + 1) follows its ranges
    /// (one row later for a dataset of another format).
    Array1<std::int32_t, MAX_DATASETS + 1> RANGE_START{};
    /// Range table: row = range, column i = value ci (c1..c4 heat-capacity
    /// coefficients, c5 the upper temperature [K], c6 the transition enthalpy).
    Array2<float, MAX_RANGE_ROWS, 6> RANGES{};
};

/// Reads datasets 1..COUNT of S (nothing when COUNT < 1), the ranges of
/// format-0 datasets into S.RANGES from row 1 on, one dataset after another.
/// A dataset without data (RECORD below 1) gets the empty dataset: format 0
/// one range of zeros up to 298.0 K and header values 0; other formats the
/// GGET image of T0 = 298.15, H0 = 0 and one zero term up to 298.0; its
/// format is then taken from the text of the last parse: part c (or the last
/// part) gives 0 unless its text has "C," at its second position, then 2 when
/// it has more than one constituent, else 1 without ",0" and 0 with it.
/// A format-0 dataset whose ranges would pass row 181 gets RECORD and FORMAT
/// 0 and the empty dataset. A dataset of another format is read with GGET
/// on its database's data unit; only the last one stays in DATASET_BUFFER.
/// A record that cannot be read writes the data reader's message on the
/// screen and stops that dataset with what was stored. Reads
/// AVAILABLE_DATABASES and EQUATION_STATE; writes S, DATASET_BUFFER and
/// COMPACT_DATASET.
void REDATA(SUBSTANCE_DATASETS& S);

}  // namespace kv
