// What the interaction data writers of the system data file share: the
// phase being written, an interaction dataset as the writers read it, the
// line layouts of the interaction blocks (source, coefficient, zero-fill,
// pair and block lines), the "REMOVE THIS LINE" convention, the names of
// interactions, the screen messages and the load file of missing binary
// interactions ("misbin.loa").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "database/search.h"

namespace kv {

/// The phase whose interaction block is being written.
struct INTERACTION_PHASE {
    SEARCH_REFERENCES* REFS = nullptr;
    int PHASE = 0;
    int UNIT = 0;
    /// Species number at position 1..N (entry 0 unused).
    std::vector<std::int32_t> SPECIES;
    int N = 0;
    bool MAGNETIC = false;
    bool PRESSURE = false;
    /// The interaction type of the phase (IDTYPH) and its property variant.
    int TYPE = 0;
    int VARIANT = 0;
};

/// One interaction dataset as the writers use it (read from DATASET_BUFFER).
struct INTERACTION_DATA {
    int SETS = 0;
    double TLOW = 0.0;
    /// Per set (0-based) its terms (power, coefficient).
    std::vector<std::vector<std::pair<double, double>>> TERMS;
    /// The upper limit after the last set.
    double TUP = 0.0;
    int MAGNETIC_CODE = 0;
    /// Critical-temperature and magnetic-moment terms, in that order.
    int KC = 0;
    int KM = 0;
    std::vector<double> MAGNETIC_VALUES;
    /// First pressure-term count and its values; the sum of the eight further counts.
    int P = 0;
    std::vector<double> PRESSURE_VALUES;
    int S = 0;
    std::int32_t DATA_CODE = 0;
};

/// Reads the dataset of REF (GGET) into an INTERACTION_DATA.
INTERACTION_DATA read_interaction(const INTERACTION_REF& REF);
/// A binary with one set of one term of exactly 0.0, no magnetic and no
/// first pressure terms and a non-negative data code: ideal, never written.
bool zero_binary(const INTERACTION_DATA& D);

/// Line layouts of the interaction blocks.
std::string interaction_source_line(std::int32_t CODE, std::string_view KIND, std::string_view NAME);
/// " " then E16.9 and a blank per coefficient (the coefficients given).
std::string interaction_coefficient_line(const std::vector<double>& VALUES);
/// Appends to LINE the N numbers at V as FORMAT writes them, PER_WRITE of
/// them to one record write: FORMAT is a group of fields each ended by a
/// blank, as "(1P,6(E16.9,' '))", whose count is PER_WRITE items. The text
/// is that of one write a field (each write sets its own scale factor).
void append_fields(std::string& LINE, const double* V, std::size_t N, std::size_t PER_WRITE, std::string_view FORMAT);
/// The coefficient line of terms FIRST..LAST (1-based) of a set.
std::string set_coefficient_line(const std::vector<std::pair<double, double>>& TERMS, int FIRST, int LAST);
/// The zero-fill lines of COUNT zeros, five to a line ("  0" each); none for 0.
std::vector<std::string> zero_fill_lines(int COUNT);
/// The pair lines of terms FROM.. (1-based) of a set: F9.3, two blanks, E16.9, a blank; 20 to a line.
std::vector<std::string> pair_lines(const std::vector<std::pair<double, double>>& TERMS, int FROM);
/// A block line: " " then each number as I4 separated by a blank, then " " and TEXT.
std::string block_line(std::initializer_list<int> NUMBERS, std::string_view TEXT);
/// A value line " " E22.14 (magnetic terms).
std::string magnetic_value_line(double V);
/// A pressure value line: five blanks, E16.9, two blanks.
std::string pressure_value_line(double V);
/// A count line " " I4 " " I4.
std::string two_counts_line(int A, int B);
/// The line b1 "REMOVE THIS LINE TO TREAT THE " b1 I4 b1 " MISSING BINARY INTERACTIONS AS IDEAL.".
std::string missing_binaries_line(int COUNT);
/// The placeholder record of a missing binary: 1, the NODATA source line, 1, 0.0.
std::vector<std::string> placeholder_record(std::string_view NAME);

/// Writes LINE(S) to the phase's unit.
void put_line(const INTERACTION_PHASE& PH, std::string_view LINE);
void put_lines(const INTERACTION_PHASE& PH, const std::vector<std::string>& LINES);
/// Under MISSING_DATA=FAIL: the line " " TEXT into the file.
void remove_line(const INTERACTION_PHASE& PH, std::string_view TEXT);

/// A ternary record found in a phase of Cp-H-S unaries: the message, the
/// fault (3) and, under MISSING_DATA=FAIL, the line that accepts zero data.
void refuse_cp_ternary(const INTERACTION_PHASE& PH);
/// The end of a binary pass with MISSING binaries: the fault (2), when
/// FAULT, and, under MISSING_DATA=FAIL, the line that treats them as ideal.
void report_missing_binaries(const INTERACTION_PHASE& PH, int MISSING, bool FAULT = true);
/// A ternary or quaternary record of one coefficient set: the positions
/// (I4 then I5 each), the set count 1 as FORM_FIELD ("(1X,I4)" or
/// "(1X,I2)"), the term count as TERMS_FIELD, the source line of KIND, the
/// lower limit, the set's coefficient and pair lines and the upper limit.
void write_one_set_record(const INTERACTION_PHASE& PH, const std::vector<int>& POSITIONS, std::string_view FORM_FIELD,
                          std::string_view TERMS_FIELD, std::string_view KIND, std::string_view NAME, const INTERACTION_DATA& D);

/// What a writer checks after a record: the dataset and the interaction name.
using AfterRecord = std::function<void(const INTERACTION_DATA&, const std::string&)>;

/// The ternary pass of the writers that take one coefficient set per
/// ternary: positions from FIRST, strictly increasing (STRICT) or not; the
/// first ternary of a Cp-H-S phase (CP) refused and the pass ended; a
/// dataset of another set count passed over with its message. Ends with the
/// block line "= NO MORE TERNARY INTERACTIONS" or "= NO TERNARY INTERACTIONS".
void one_set_ternary_pass(const INTERACTION_PHASE& PH, int FIRST, bool STRICT, bool CP, const AfterRecord& AFTER);
/// The quaternary pass of one coefficient set per record, as above (names
/// joined by ","), ending with its block line.
void one_set_quaternary_pass(const INTERACTION_PHASE& PH, int FIRST, bool STRICT, const AfterRecord& AFTER);

/// The interaction name of up to four species (0 in the places not needed)
/// with the phase's label (MKNAM).
std::string interaction_name(int PHASE, std::initializer_list<int> SPECIES);
/// The quaternary name of the Redlich-Kister and dilute-solution writers:
/// the four own names joined by ",", then "<" label ">".
std::string joined_quaternary_name(int PHASE, std::initializer_list<int> SPECIES);

/// Screen messages: one line; two texts then, on the next line, NAME after BLANKS blanks.
void message(std::string_view TEXT);
void message_then(std::string_view TEXT, int BLANKS, std::string_view NEXT);

/// The first binary reference of PHASE (phase index equal, sign included)
/// whose species 1 and 2 are A and B; 0 when none. Format 16 references are
/// passed over when SKIP_BONDS.
int find_binary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, bool SKIP_BONDS = false);
int find_ternary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, int C);
int find_quaternary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, int C, int D);

/// Sets the magnetic report flag for magnetic data in a phase that takes
/// none: 0 for one critical-temperature and one moment term both below
/// 1e-6, else 100 (returned true: the data are not negligible).
bool report_magnetic_data(const INTERACTION_DATA& D);

/// The misbin.loa entry of a missing binary: NAME (" E/J" appended), the
/// dataset format BANNER and the ZERO_DATA lines. Opens the file at the
/// build's first entry (its head first); an open failure is shown and the
/// entry is left out.
void write_missing_binary(std::string_view NAME, std::string_view BANNER, const std::vector<std::string>& ZERO_DATA);
/// The zero data of the Redlich-Kister and dilute-solution entries; with
/// the nine pressure counts when PRESSURE_FORM.
std::vector<std::string> redlich_kister_zero_data(bool PRESSURE_FORM);
/// The entry name of the writers that name it anew: the species names as
/// the search found them with the phase's label (without a suffix "_k")
/// and data name; the file's name NAME for a phase the builder did not simplify.
std::string misbin_entry_name(int PHASE, int A, int B, std::string_view NAME);

}  // namespace kv
