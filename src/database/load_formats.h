// Dataset formats of a load file: the format number that a dataset's format
// line selects, and the reader of the data lines of every format (0 to 16)
// into COMPACT_DATASET (format 0) or DATASET_BUFFER (all others).
//
// Data lines are read as free-format values (blanks, commas and line ends
// separate them); the values of one read may run over several lines and
// blank lines are passed over. Each read starts on a new line; what stands
// on its last line after the values it needs is skipped; a read of no value
// still takes one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/record_format.h"

namespace kv {

/// Codes of a refused dataset.
constexpr int DATASET_TERMS_EXCEED_FIRST = 5025;  // a later interaction range has more terms than the first
constexpr int DATASET_VALUE_UNREADABLE = 5026;    // a value cannot be read, the file ends, or a count is out of range
constexpr int DATASET_NAMES_NO_FORMAT = 5027;     // interaction format line with no keyword and no number

/// Capacity of a pressure-coefficient list (formats 4, 6, 14).
constexpr int MAX_PRESSURE_COEFFICIENTS = 10;

/// Format number of a unary dataset from its format line: 0 for a blank line
/// or one holding "H-S-CP"; else the first keyword found, in order:
/// "(T,P) NEW ORDERED MODEL" 14, "G-HSER(T,P)" 4, "G-HSER(T,P,Z)" 6,
/// "G-HSER(ORDERED)" 8, "NEW ORDERED MODEL" 13; none of these 1.
int unary_dataset_format(std::string_view FORMAT_LINE);

/// Format number of an interaction dataset from its format line: 0 for a
/// blank line or "H-S-CP"; else the first keyword found, in order:
/// "(T,P) NEW ORDERED MODEL" 15, "REDLICH-KISTER(T,P)" 5,
/// "REDLICH-KISTER(ORDERED)" 8, "NEW ORDERED MODEL" 13, "REDLICH-KISTER" 2,
/// "FLORY-HUGGINS(T,P)" 10, "FLORY-HUGGINS" 9, "DILUTE SOLUTION" 11,
/// "MODIFIED PITZER" 12, "PITZER" 2, "QUASI-CHEM" 6 (7 with "ASYMMETRIC"),
/// "QC ALLOY" 16, "IRSID-SLAG" 3; else the integer in columns 1 and 2.
/// Empty when those columns hold no integer (the dataset is refused, 5027).
std::optional<int> interaction_dataset_format(std::string_view FORMAT_LINE);

/// The data lines of one dataset, taken one by one from a line source; the
/// line at which a read failed can be handed back, so that the loader
/// examines it again (it may be the name line of the next dataset).
class DatasetLines {
public:
    explicit DatasetLines(LineSource source) : source_(std::move(source)) {}
    /// The next line: READ_OK with LINE set, READ_END, or a positive error.
    int next(std::string& line);
    /// Makes the last line given the next one to be given again.
    void give_back() { given_back_ = have_last_; }

private:
    LineSource source_;
    std::string last_;
    bool have_last_ = false;
    bool given_back_ = false;
};

/// Reads the data lines of a dataset of FORMAT (0..16) from LINES: format 0
/// into COMPACT_DATASET (header values and 1..200 ranges of six values),
/// other formats into DATASET_BUFFER (cleared first), in the unary layout
/// (limits H1, reference energy H2, a limit per range, magnetic terms when
/// E = 1) or the interaction layout (INTERACTION: H1 only, H2 = 0, one upper
/// limit after the last range held for every range, extra counts a b stored
/// as E = -(10 b + a) with 0 <= a, b <= 9), then the tail of the format
/// (4, 6, 14: pressure coefficients; 6 also value groups; 5, 10, 15: nine
/// value groups). Counts beyond the capacities of the dataset records, a
/// negative count, NRANGE below 1 and a unary E below 0 are refused.
/// TMAX (out): the upper limit of the last range, K.
/// Returns 0, DATASET_TERMS_EXCEED_FIRST or DATASET_VALUE_UNREADABLE; on a
/// read that met a value it cannot read, that line is handed back to LINES.
int read_dataset_lines(int FORMAT, bool INTERACTION, DatasetLines& LINES, float& TMAX);

}  // namespace kv
