// The one parser of substance, constituent, sublattice and reaction texts:
// CHEKEQ checks and normalises a text, PROCES splits it into parts with their
// labels, coefficients and stoichiometry. Results stay in EQUATION_STATE.
//
// Internal codes: "/-" is held as "Zy" (the electron pseudo-element), "/+"
// as "Zx" (entered and counted as minus one "Zy"), "Va" as "Zz".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "datafile/component_mass.h"
#include "frame/fixed_text.h"

namespace kv {

/// ERROR_CODE of CHEKEQ: unbalanced "(" ")" or "<" ">" (its message is shown,
/// the check then ends with BAD_EQUATION_TEXT).
constexpr int UNBALANCED_EQUATION_TEXT = 3008;
/// ERROR_CODE of CHEKEQ: the text breaks the rules (text and pointer line shown).
constexpr int BAD_EQUATION_TEXT = 3010;

/// Label type codes of a part.
constexpr int LABEL_CONDENSED = 1;
constexpr int LABEL_GAS = 2;
constexpr int LABEL_AQUEOUS = 3;
constexpr int LABEL_SOLUTION = 4;

struct EQUATION_STATE {
    static constexpr int MAX_ELEMENTS = 50;
    static constexpr int MAX_CONSTITUENTS = 50;
    static constexpr int MAX_PARTS = 20;
    static constexpr int INPUT_WIDTH = 120;
    static constexpr int TEXT_WIDTH = 122;
    static constexpr int LABEL_WIDTH = 120;

    /// The text as the caller gave it; used only to show errors.
    FText<INPUT_WIDTH> INPUT_TEXT;
    /// The normalised text (room for the two inserted signs).
    FText<TEXT_WIDTH> WORKING_TEXT;
    /// "^" under each offending position of WORKING_TEXT.
    FText<TEXT_WIDTH> POINTER_LINE;
    /// Distinct element symbols without separators, ascending by (first
    /// letter, second letter or blank) character codes.
    FText<101> ELEMENT_LIST;
    std::int32_t ELEMENT_COUNT = 0;
    /// Entry j: position of symbol j in ELEMENT_LIST; entry count+1: length + 1.
    Array1<std::int32_t, MAX_ELEMENTS + 1> ELEMENT_START{};
    /// Number of signed terms.
    std::int32_t TERM_COUNT = 0;
    /// 1 + the number of ":" separators.
    std::int32_t SUBLATTICE_COUNT = 1;
    LOGICAL SUBLATTICE_FORM = KV_FALSE;
    LOGICAL CONSTITUENT_FORM = KV_FALSE;
    /// Position of the first "=" in WORKING_TEXT, 0 when none.
    std::int32_t EQUALS_POSITION = 0;

    /// Per part k (a term, or a sublattice in sublattice form).
    /// Sign times leading number, or the sites of a sublattice.
    Array1<double, MAX_PARTS> COEFFICIENT{};
    Array1<std::int32_t, MAX_PARTS> CONSTITUENT_COUNT{};
    /// 1.0; 0 for the first part when ":" follows a part of one constituent.
    Array1<float, MAX_PARTS> WEIGHT{};
    Array1<std::int32_t, MAX_PARTS> LABEL_TYPE{};
    /// Position of part k's label in COMBINED_LABEL; entry count+1: end + 1.
    Array1<std::int32_t, MAX_PARTS + 1> LABEL_START{};
    /// (1, k): position of the sign or ":" opening part k; (t, k), t > 1: the
    /// "," opening constituent t; (1, count+1): end of the text + 1.
    Array2<std::int32_t, MAX_CONSTITUENTS, MAX_PARTS + 1> START_POSITION{};
    /// The normalised labels of all parts, with the site numbers in sublattice form.
    FText<LABEL_WIDTH> COMBINED_LABEL;

    LOGICAL VALID = KV_FALSE;
    LOGICAL NUMBERS_VALID = KV_FALSE;
    LOGICAL ERROR_SHOWN = KV_FALSE;

    /// Atoms of element j (1..50) in constituent t (1..50) of part k (1..20).
    double& STOICHIOMETRY(int j, int t, int k) {
        const std::size_t at = index(j, t, k);
        written_from_ = std::min(written_from_, at);
        written_to_ = std::max(written_to_, at + 1);
        return stoichiometry_.data()[at];
    }
    double STOICHIOMETRY(int j, int t, int k) const { return stoichiometry_.data()[index(j, t, k)]; }
    /// Every entry reads zero again; only the span written since the last
    /// clear is cleared (the table is 400 KB, a text uses a corner of it).
    void clear_stoichiometry() {
        for (std::size_t at = written_from_; at < written_to_; ++at) stoichiometry_.data()[at] = 0.0;
        written_from_ = STOICHIOMETRY_SIZE;
        written_to_ = 0;
    }

private:
    static constexpr std::size_t STOICHIOMETRY_SIZE =
        static_cast<std::size_t>(MAX_ELEMENTS) * MAX_CONSTITUENTS * MAX_PARTS;
    static std::size_t index(int j, int t, int k) {
        return static_cast<std::size_t>(j - 1) +
               MAX_ELEMENTS * (static_cast<std::size_t>(t - 1) + MAX_CONSTITUENTS * static_cast<std::size_t>(k - 1));
    }
    /// Zero pages until written: a new record touches none of them.
    PagedArray2<double, MAX_ELEMENTS, STOICHIOMETRY_SIZE / MAX_ELEMENTS> stoichiometry_;
    /// The entries written since the last clear lie in [written_from_, written_to_).
    std::size_t written_from_ = STOICHIOMETRY_SIZE, written_to_ = 0;
};

/// The one process-wide parser record.
EQUATION_STATE& equation_state();

/// Puts the parser record back to its start-up contents, in place.
void reset_equation_state();

/// Writes TEXT into the input text (120 characters) and the working text
/// (122 characters) of EQUATION_STATE, as CHEKEQ expects.
void set_equation_text(std::string_view text);

/// Checks and normalises the working text of EQUATION_STATE and fills its
/// element list and table, counts, forms, per-part signs and start positions.
/// Reads LOAD_SETTINGS.UPPER_CASE_FORMULA. ERROR_CODE 0, or 3010 (after the
/// text and its pointer line are written to SCREEN_UNIT; unbalanced brackets
/// or labels first write the message of 3008); VALID tells the outcome.
void CHEKEQ();

/// Per part of the text left by a valid CHEKEQ: normalised label and type,
/// coefficient and stoichiometry. Writes EQUATION_STATE; a combined label over
/// 120 characters writes "LABEL LENGTH EXCEEDS PRESET LIMIT" and sets VALID false.
void PROCES();

/// Adds up, for every element of the element list, the atoms in the formula
/// TEXT (its first LENGTH characters, trimmed) into STOICHIOMETRY(j, T, K)
/// (cleared first); each "Zx" counts as minus one "Zy".
void SPECPR(std::string_view TEXT, int K, int T, int LENGTH);

/// Expands the bracketed groups of the formula TEXT (in/out; its first LENGTH
/// characters): (A(B)2)3 becomes A3B6. A count outside 0.001..999.9 sets
/// NUMBERS_VALID false.
void MPBRAK(std::string& TEXT, int LENGTH);

/// Reads one positive coefficient, a number or a fraction a/b, from the first
/// LENGTH characters of TEXT into VALUE. An unreadable value or one outside
/// 0.001 < |v| < 999.9 gives 1 and NUMBERS_VALID false. ERROR_CODE is cleared
/// first (the number reader may leave 2602).
void FRAC(std::string_view TEXT, double& VALUE, int LENGTH);

/// FRAC over the whole of TEXT without its trailing blanks.
void FRAC(std::string_view TEXT, double& VALUE);

/// Number of characters of TEXT before its first blank; the whole length
/// when it has none (0 when it starts with a blank).
std::int32_t LENXSP(std::string_view TEXT);

/// Position (1-based) of the first occurrence of the whole PATTERN, trailing
/// blanks included, in TEXT at or after START; 0 when there is none, when
/// PATTERN without trailing blanks is longer than TEXT without them, when
/// START lies outside 1..that length, or when fewer characters than the
/// trimmed PATTERN remain from START to it.
std::int32_t IPOS(std::string_view TEXT, std::string_view PATTERN, std::int32_t START);

/// Writes VALUE as a fraction: the first D of 2..98 with |VALUE| x D (single
/// precision) within 0.0002 of its whole number K gives DENOMINATOR (out)
/// := D and TEXT (out) := K "/" D (SGURTC digits, the sign not written).
/// When no D fits both are left as they were.
void GTFRAC(std::int32_t& DENOMINATOR, double VALUE, FText<120>& TEXT);

/// Removes the first "+" at or after START (IPOS) from TEXT (in/out)
/// together with the character after it; the rest moves left and the end is
/// blank-filled. Nothing changes when there is none.
void RMVPLS(std::span<char> TEXT, std::int32_t START);
template <std::size_t N>
void RMVPLS(FText<N>& TEXT, std::int32_t START) { RMVPLS(std::span<char>(TEXT.data(), N), START); }

/// The normalisation alone: replaces the marks "/-", "/+", "Va" of TEXT
/// (in/out) by their codes and drops blanks and "_" outside labels;
/// NEW_LENGTH (out) is the length kept (a text of nothing is one blank, length 0).
void RPLCEQ(FText<EQUATION_STATE::TEXT_WIDTH>& TEXT, std::int32_t& NEW_LENGTH);

/// The formula parser that the system data file reader is handed
/// (set_formula_parser): FORMULA through CHEKEQ and PROCES with the
/// upper-case switch set to UPPER_CASE for the call; TERMS (out) are the
/// element symbols (two characters) and their atoms in the first part.
/// False when the text is not a formula. ERROR_CODE and the switch are
/// left as they were.
bool split_formula(std::string_view formula, bool upper_case, std::vector<FormulaTerm>& terms);

}  // namespace kv
