// What the graph file writer and reader agree on: the field forms, the
// shapes of the condition (setting) records, and which phase and species
// lines a calculation record carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv::graph_records {

/// Field forms of the fixed-column records.
inline constexpr const char* R24 = "1PE24.14E3";
inline constexpr const char* R15 = "1PE15.6";
inline constexpr const char* R13 = "E13.6";
inline constexpr const char* D18 = "D18.12";

/// "(n(1PE24.14E3))": N R24 values on one line (the stoichiometry records).
inline std::string r24_layout(int n) { return "(" + std::to_string(n < 1 ? 1 : n) + "(1PE24.14E3))"; }
/// R24 values of one statement, eight to a line.
inline constexpr const char* R24_LINES = "(8(1PE24.14E3))";

/// At most this many application variables stand in the head and per record.
inline constexpr int MAX_LISTED_VARIABLES = 50;

/// Condition record: the first integer. GIVEN is followed by one value;
/// a negative count (minus the steps) by first, last and increment; 0 0 is
/// the application-module shape with nothing after it.
inline constexpr int GIVEN = 1;
inline constexpr int NOT_SET = 0;
/// Second integer of a composition step: the record is -steps, -1.
inline constexpr int COMPOSITION_STEP_FLAG = -1;

/// Record codes.
inline constexpr const char* RECORD_CODE = "NEW6 EQUILIBRIUM CALCULATION";
inline constexpr const char* END_CODE = "END OF EQUILIBRIUM CALCULATIONS";
inline constexpr int CODE_COLUMN = 37;  // blanks before a record code

/// A phase writes lines only when its inclusion flag is not 0; within it a
/// species line stands for each species whose state is not 0.
inline bool phase_has_lines(std::int32_t phase_flag) { return phase_flag != 0; }
inline bool species_has_line(std::int32_t phase_flag, std::int32_t species_state) {
    return phase_flag != 0 && species_state != 0;
}

/// A name without its leading and trailing blanks.
inline std::string trimmed(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(trim_right(s.substr(b)));
}

/// A stability value at or above this would read back as "present".
inline constexpr float MAX_STABILITY = 0.999999f;

}  // namespace kv::graph_records
