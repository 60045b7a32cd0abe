// The ternary result file ".tnr": its head, the region, closed-region,
// triangle and label records, the start-composition tail, and the writing
// and drawing of a finished two-phase region (GENFIT, CIRFIT). Free-format
// records are list-directed lines, one record a line; compositions are the
// fractions of the section's units (mole or mass fractions).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

/// The section's head as lines 2 to 10 of the file give it.
struct TernaryFileHead {
    std::array<FText<260>, 3> TITLES{};
    float TEMPERATURE = 0.0f;
    float PRESSURE = 0.0f;
    std::array<FText<40>, 3> NAMES{};
    std::array<double, 3> MOLAR_MASSES{};
    std::int32_t MASS_FRACTION_SWITCH = 0;
    double DIAGRAM_TYPE = 0.0;
};

/// The ten head lines: "5", the three titles (A80), "Temperature " T " K"
/// and "Pressure " P " Pa" (1PE24.14E3), a line per component (its name
/// trimmed, one blank, the molar mass in 1PE24.14E3), and the settings
/// 1, T, the mass-fraction switch, P, the diagram type as an integer.
void write_ternary_head(int UNIT, const TernaryFileHead& HEAD);

/// A region record: N, the NPH phases IPH, then side A and side B as the
/// pairs x, y of rows 1..N.
void write_region_record(int UNIT, std::int32_t N, const Array1<std::int32_t, 3>& IPH, std::int32_t NPH,
                         const BoundaryArray& A, const BoundaryArray& B);
/// A triangle record: 0, the corner phases, the fractions of component 1 in
/// corners 1..3, then of component 2, then of component 3 (X(k, j)).
void write_triangle_record(int UNIT, const Array1<std::int32_t, 3>& IPH, const PhaseFractions& X);
/// A label record: -NPH, the phase names (each trimmed + one blank), the
/// fractions x, y of the label's position.
void write_label_record(int UNIT, const Array1<std::int32_t, 3>& IPH, std::int32_t NPH, float X, float Y);
/// A tail line: "Starting compositions  " and the three fractions in F12.10, each + 3 blanks.
void write_start_composition(int UNIT, const std::array<double, 3>& FRACTIONS);

/// Writes the region of N tie-lines (sides A and B, phases IA and IB) on
/// TERNARY_COMMONS.RESULT_UNIT and, in state
/// 'F', draws its two boundaries (a one-species phase's is not drawn).
/// N 1 in state 'F' gives mapping error 12; below 2 or with SKIP not 0
/// nothing is written. In state 'F' a region of three tie-lines first gets
/// an extra one at the centre of the pair record (EXTIE). JOIN 1 draws the
/// two boundaries as one line (MISFIT; JOIN 0 afterwards); a join that does
/// not fit the arrays reports " ERROR14 - BOUNDARY ARRAYS FULL" and draws
/// both. N is 0 afterwards when written. IPH, NPH and X are the point
/// calculation's outputs, which the extra tie-line overwrites.
void GENFIT(std::int32_t& N, const std::int32_t& SKIP, Array1<std::int32_t, 3>& IPH, const char& STATE,
            const TieLinePair& PAIR, BoundaryArray& A, BoundaryArray& B, PhaseFractions& X, std::int32_t& NPH,
            const std::int32_t& IA, const std::int32_t& IB, std::int32_t& JOIN);

/// Closes the ring of N tie-lines (row 1 again as row N + 1; a ring that
/// does not fit reports " ERROR14 - BOUNDARY ARRAYS FULL" and is written
/// open), writes it and in state 'F' draws it. N is left as written.
void CIRFIT(std::int32_t& N, BoundaryArray& A, BoundaryArray& B, const Array1<std::int32_t, 3>& IPH,
            const std::int32_t& NPH, const char& STATE, const std::int32_t& IA, const std::int32_t& IB);

}  // namespace kv
