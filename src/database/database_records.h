// Records of the data file of a database: record 1 (substance count and last
// record in use), value-stream datasets (nine 64-bit reals per 72-byte
// record) read by GGET and written by DATSAV through DATASET_BUFFER, and
// compact (format 0) datasets of eighteen 32-bit reals per record through
// COMPACT_DATASET.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

/// Values of a value-stream record.
constexpr int VALUES_PER_RECORD = 9;
/// 32-bit words of a compact record.
constexpr int WORDS_PER_COMPACT_RECORD = 18;

/// Record 1 is the header: the first dataset of a data file starts here.
constexpr int FIRST_DATASET_RECORD = 2;

/// Capacities of one dataset; a dataset beyond them is refused (never cut).
constexpr int MAX_DATASET_RANGES = 50;
/// Term slots (terms plus one limit slot per range, then the E < 0 list).
constexpr int MAX_DATASET_SLOTS = 600;
constexpr int MAX_GROUP_VALUES = 600;
constexpr int MAX_SUBGROUPS = 50;
constexpr int MAX_SUBGROUP_VALUES = 600;
/// Columns (temperature ranges) of a compact dataset.
constexpr int MAX_COMPACT_COLUMNS = 200;

/// Results of GGET, KV_GREAD, DATSAV and the record-1 helpers.
constexpr int DATASET_OK = 0;
/// A record could not be read (also one past the end of the file): the
/// dataset is not to be used.
constexpr int DATASET_READ_FAILED = 5041;
/// A record could not be written: the dataset is refused, record 1 unchanged.
constexpr int DATASET_WRITE_FAILED = 5042;
/// Counts beyond the capacities above (or negative): refused, nothing written.
constexpr int DATASET_TOO_LARGE = 5043;
/// The database number is not that of an open database.
constexpr int DATASET_NO_DATABASE = 5044;

/// The in-memory image of one value-stream dataset (all formats but 0).
struct DATASET_BUFFER {
    std::int32_t NRANGE = 0;
    /// Lower temperature limit (K) and reference energy (J; 0 for an interaction).
    double H1 = 0.0;
    double H2 = 0.0;
    /// Terms of range r.
    Array1<std::int32_t, MAX_DATASET_RANGES> NTERM{};
    /// Slot of the first term of range r; RANGE_START(r+1) = RANGE_START(r) + NTERM(r) + 1.
    Array1<std::int32_t, MAX_DATASET_RANGES + 1> RANGE_START{};
    /// SLOT(1, s) power code, SLOT(2, s) coefficient. After the NTERM(r) term
    /// slots of range r, one slot holds the range's upper limit in SLOT(1, s).
    /// The E < 0 list follows the last limit slot, one value per slot in SLOT(2, s).
    Array2<double, 2, MAX_DATASET_SLOTS> SLOT{};
    /// E: 1 three EXTRA values; < 0, -(10 b + a): a + b values in the slots; else none.
    std::int32_t EXTRA_CODE = 0;
    Array1<double, 3> EXTRA{};
    /// Formats 5, 10, 15: the nine counts; formats 4, 6, 14: GROUP_COUNT(1) = n.
    /// GROUP_COUNT(2) = -1 asks DATSAV for a count and a list (4, 6, 14),
    /// -2 for nine empty groups (5, 10, 15 without values).
    Array1<std::int32_t, 9> GROUP_COUNT{};
    Array1<double, MAX_GROUP_VALUES> GROUP_VALUES{};
    /// Format 6: m groups of (code, count) with their values one after another.
    std::int32_t SUBGROUP_COUNT = 0;
    Array2<std::int32_t, 2, MAX_SUBGROUPS> SUBGROUP{};
    Array1<double, MAX_SUBGROUP_VALUES> SUBGROUP_VALUES{};
};

/// The one process-wide dataset image.
DATASET_BUFFER& dataset_buffer();

/// The image of one compact (format 0) dataset: header values and a table T
/// of six rows (rows 1-4 heat-capacity coefficients, 5 upper limit K, 6 an
/// energy) and N columns, one per temperature range.
struct COMPACT_DATASET {
    float C1 = 0.0f;
    float C2 = 0.0f;
    float C3 = 0.0f;
    std::int32_t N = 0;
    Array2<float, 6, MAX_COMPACT_COLUMNS> T{};
};

/// The one process-wide compact dataset image.
COMPACT_DATASET& compact_dataset();

/// The record buffer that KV_GREAD steps through (the last record read).
struct DATA_RECORD_BUFFER {
    Array1<double, VALUES_PER_RECORD> VALUE{};
};
DATA_RECORD_BUFFER& data_record_buffer();

/// Reads record 1 of the data file on DATA_UNIT. DATASET_OK or DATASET_READ_FAILED.
int read_data_header(int DATA_UNIT, std::int32_t& SUBSTANCE_COUNT, std::int32_t& LAST_DATA_RECORD);
/// True when the counts of record 1 can be those of a data file: a last
/// record in use of 1 or more, and no more substances than the records after
/// record 1 (each dataset takes one record at least). A header that fails is
/// a damaged database: it is neither used nor written back.
bool data_header_sound(std::int32_t SUBSTANCE_COUNT, std::int32_t LAST_DATA_RECORD);
/// Writes record 1 of the data file on DATA_UNIT. DATASET_OK or DATASET_WRITE_FAILED.
int write_data_header(int DATA_UNIT, std::int32_t SUBSTANCE_COUNT, std::int32_t LAST_DATA_RECORD);

/// The next value of a dataset. POSITION (in/out, 1..9): at 9 the record
/// RECORD (in/out) is read into DATA_RECORD_BUFFER, RECORD is raised by one
/// and POSITION set to 1; otherwise POSITION is raised by one. Start a read
/// with POSITION 9. A record that cannot be read writes the list-directed
/// line "DATABASE DATA FILE READ ERROR: RECORD LOCKED ?" on SCREEN_UNIT,
/// leaves RECORD and POSITION, sets VALUE to UNDEFINED_MARK and returns
/// DATASET_READ_FAILED.
int KV_GREAD(double& VALUE, std::int32_t& POSITION, int DATA_UNIT, std::int32_t& RECORD);

/// Reads the value-stream dataset of FORMAT (1..16) that starts at RECORD
/// (in: first record; out: the record after the last one read) of DATA_UNIT
/// into DATASET_BUFFER. Returns DATASET_OK, DATASET_READ_FAILED (the first
/// unreadable record stops the read) or DATASET_TOO_LARGE (a count beyond the
/// capacities, or negative); on a failure the buffer is not to be used.
int GGET(int DATA_UNIT, std::int32_t& RECORD, int FORMAT);

/// Reads the compact dataset that starts at RECORD of DATA_UNIT into
/// COMPACT_DATASET (the first record and floor(N/3) continuation records).
/// Returns DATASET_OK, DATASET_READ_FAILED or DATASET_TOO_LARGE.
int read_compact_dataset(int DATA_UNIT, std::int32_t RECORD);

/// Appends one dataset to the data file of open database DB (1..DATABASE_COUNT):
/// COMPACT_DATASET for FORMAT 0, else DATASET_BUFFER. The records are written
/// from LAST_DATA_RECORD + 1 on, then record 1 gets SUBSTANCE_COUNT + 1 and
/// the new last record; the data records are synced before record 1 is
/// written and record 1 after, so the dataset is on the disk before the index
/// points at it. FIRST_RECORD (out) is the dataset's first record;
/// the caller enters it in the index only when DATSAV returns DATASET_OK.
/// Failures (nothing is referenced and record 1 is unchanged unless stated):
/// DATASET_NO_DATABASE; DATASET_TOO_LARGE (nothing written); DATASET_READ_FAILED
/// (record 1 unreadable, not data_header_sound, or counts that this dataset
/// would carry past the largest record number: "DATABASE DATA FILE READ/WRITE ERROR: RECORD LOCKED ?"
/// on MESSAGE_UNIT); DATASET_WRITE_FAILED (a data record: "DATABASE DATA FILE
/// WRITE ERROR: RECORD LOCKED ?" on SCREEN_UNIT; record 1: the READ/WRITE line
/// on MESSAGE_UNIT). Reads AVAILABLE_DATABASES and COMMAND_STATE units.
int DATSAV(int DB, int FORMAT, std::int32_t& FIRST_RECORD);

}  // namespace kv
