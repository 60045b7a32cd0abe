// The state of the ternary isothermal-section mapper (module TERNARY_COMMONS)
// that its point calculation, geometry, drawing and record routines share:
// the section's units, the mapping error texts, the result-file unit, the
// held tie-triangles, the last tie-triangle drawn, the tie-line drawing
// counter, the retry counters and the stored start point of the calculation.
//
// Positions are plot positions in plot units (CNVRT); compositions are the
// fractions of components 1 and 2, the third being one minus both. Single
// precision, as the section's geometry is.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Rows of a boundary array (one tie-line end a row) and of the potential history.
constexpr int TERNARY_BOUNDARY_ROWS = 1000;
/// Entries of the held-triangle list.
constexpr int TERNARY_HELD_TRIANGLES = 40;

/// One side of a two-phase region: row i holds (x, y) of the i-th tie-line end.
using BoundaryArray = Array2<float, TERNARY_BOUNDARY_ROWS, 2>;
/// The component Gibbs energies (1..3) at each tie-line of a region.
using PotentialHistory = Array2<double, TERNARY_BOUNDARY_ROWS, 3>;
/// X(k, j): the fraction of component j in the k-th reported phase.
using PhaseFractions = Array2<float, 3, 3>;
/// The held-triangle list: entry i holds X1 Y1 P1 X2 Y2 P2 X3 Y3 P3.
using HeldTriangles = Array2<float, 9, TERNARY_HELD_TRIANGLES>;
/// The last two tie-lines in plot units: 1 xA1, 2 xA2, 3 yA1, 4 yA2, 5 xB1,
/// 6 xB2, 7 yB1, 8 yB2 (tie-line 1 the latest).
using TieLinePair = Array1<float, 8>;
/// A triangle: x of corners 1..3, then y of corners 1..3.
using TriangleCorners = Array1<float, 6>;

struct TERNARY_COMMONS {
    /// 1 when the section is drawn in mass fractions, else 0.
    std::int32_t MASS_FRACTION_SWITCH = 0;
    /// The molar masses of components 1..3 of a mass-fraction section.
    Array1<double, 3> WEIGHT_FACTORS{};
    /// The mapping error texts (FERROR).
    FText<80> EXPECTED_TWO_PHASE;
    FText<80> EXPECTED_THREE_PHASE;
    FText<80> MAPPING_ERROR;
    /// The unit of the open result file (0: none).
    std::int32_t RESULT_UNIT = 0;
    /// The held tie-triangles (HOLD) and their count.
    HeldTriangles HELD{};
    std::int32_t HELD_COUNT = 0;
    /// The six plot coordinates of the tie-triangle PLTRES drew last.
    TriangleCorners LAST_TRIANGLE{};
    /// PLTRES draws a tie-line when this is 1; it runs 1, 2, 3, 1, ... over the run.
    std::int32_t TIE_LINE_COUNTER = 1;
    /// The six retry counters of a start composition.
    Array1<std::int32_t, 6> RETRIES{};
    /// The species amounts of the calculation at the start of the region
    /// (used when the initial-point option is 4); empty while none is kept.
    std::vector<double> START_POINT;
};

/// The triangle of the corners (X1, Y1), (X2, Y2), (X3, Y3).
TriangleCorners triangle_corners(float X1, float Y1, float X2, float Y2, float X3, float Y3);

/// The one process-wide ternary mapper state.
TERNARY_COMMONS& ternary_commons();
/// Puts every field back to its initial value, the tie-line drawing
/// counter too (tests; the mapper keeps the counter over the run).
void reset_ternary_commons();

/// Keeps the species amounts of the last calculation as the start point.
void keep_ternary_start_point();
/// Puts the kept start point into the calculation's species amounts and
/// makes the next calculation start from them. Nothing when none is kept or
/// it does not fit the active system.
void restore_ternary_start_point();

}  // namespace kv
