// The key of a diagram: the narrow panel beside it that lists its numbered
// entries (curves of a results graph, species of a predominance diagram),
// the constraints it was calculated under, extra text lines, and the source
// and time stamps. Its callers fill DIAGRAM_KEY and call KEYLAB; SPRSUB
// turns a species name into plot text with subscripts and superscripts.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// The key record, filled by the caller before KEYLAB.
struct DIAGRAM_KEY {
    static constexpr int MAX_ENTRIES = 1500;
    static constexpr int MAX_CONSTRAINTS = 3500;
    static constexpr int MAX_EXTRA_LINES = 22;

    /// 1 for a predominance diagram; 0 or less writes every entry with a blank separator.
    std::int32_t KIND_WORD = 0;
    std::int32_t ENTRY_COUNT = 0;
    /// The undefined value: a constraint with this value shows its label only.
    float UNDEFINED_MARKER = -1234567.0f;
    Array1<FText<20>, MAX_ENTRIES> ENTRY_NAME{};
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_NUMBER{};
    /// 0 makes the separator "-" (when the kind word is above 0).
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_FLAG{};
    std::int32_t CONSTRAINT_COUNT = 0;
    Array1<FText<20>, MAX_CONSTRAINTS> CONSTRAINT_LABEL{};
    Array1<float, MAX_CONSTRAINTS> CONSTRAINT_VALUE{};
    std::int32_t EXTRA_COUNT = 0;
    Array1<FText<80>, MAX_EXTRA_LINES> EXTRA_LINE{};
    /// Shown on the "Data" and "Results" lines; a name with a leading blank
    /// is shown from its first non-blank character.
    FText<260> DATA_NAME;
    FText<260> RESULTS_NAME;
    /// The time and date of the calculation, shown on the "Calculated" line.
    FText<260> CALCULATION_STAMP;
};

/// The one process-wide key record.
DIAGRAM_KEY& diagram_key();

/// Draws the key of DIAGRAM_KEY in the plot space in force (user units 0 to
/// 7.142857 by 0 to 100). KIND 1 writes the entry names as stored, 2 and 3
/// through SPRSUB, 0 or above 3 first sets the entry count to 1 (no entries
/// are listed). INFO 0 sets the extra line count to 0; 1 adds the Data and
/// Results lines at the bottom. KIND + INFO = -1 draws the bottom lines
/// only. THIRD is not read.
void KEYLAB(std::int32_t& KIND, std::int32_t& INFO, std::int32_t& THIRD);

/// The plot text of the species NAME: digits after letters subscripted,
/// the charge after "/" superscripted ("SO4/2-<aq>" gives
/// "SO|74|8|52-|6<aq>"; the electron "/-<aq>" gives "e|5-|6<aq>").
FText<80> SPRSUB(std::string_view NAME);

/// Class of a character: 1 a digit, 2 "+" or "-", 3 "/", 0 anything else.
std::int32_t KV_CHTST(char C);

/// The size of a key of V lines (entries, constraints and extra lines):
/// the character factor H, the line width W in characters and the row height D.
struct KeySize {
    float h = 1.1f;
    int w = 10;
    float d = 2.53f;
};
KeySize key_size(int V);

}  // namespace kv
