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

#include <array>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "mapping/ternary/section_probes.h"
#include "minimiser/warm_step.h"

namespace kv {

/// Rows of a boundary array (one tie-line end a row) and of the potential history.
constexpr int TERNARY_BOUNDARY_ROWS = 1000;
/// Entries of the held-triangle list, of the known-triangle list and of the
/// pending-edge list of a start composition.
constexpr int TERNARY_HELD_TRIANGLES = 40;
constexpr int TERNARY_KNOWN_TRIANGLES = 40;
constexpr int TERNARY_PENDING_EDGES = 40;
/// Entries of the start tie-line table and of the start record list of a run.
constexpr int TERNARY_START_TIE_LINES = 20;
constexpr int TERNARY_START_RECORDS = 20;
/// Species-amount slots that pending edges refer to.
constexpr int TERNARY_AMOUNT_SLOTS = 4;

/// The retry counters (TERNARY_COMMONS.RETRIES).
enum TernaryRetry : std::size_t {
    RETRY_SINGLE_PHASE = 1,
    RETRY_WRONG_REGION = 2,
    RETRY_UNRELATED_TRIANGLE = 3,
    RETRY_OVERSHOOT = 4,
    RETRY_TRIANGLE_ENTRY = 5,
    RETRY_NEW_TRIANGLE = 6,
};

/// One side of a two-phase region: row i holds (x, y) of the i-th tie-line end.
using BoundaryArray = Array2<float, TERNARY_BOUNDARY_ROWS, 2>;
/// X(k, j): the fraction of component j in the k-th reported phase.
using PhaseFractions = Array2<float, 3, 3>;
/// The held-triangle list: entry i holds X1 Y1 P1 X2 Y2 P2 X3 Y3 P3.
using HeldTriangles = Array2<float, 9, TERNARY_HELD_TRIANGLES>;
/// The last two tie-lines in plot units: 1 xA1, 2 xA2, 3 yA1, 4 yA2, 5 xB1,
/// 6 xB2, 7 yB1, 8 yB2 (tie-line 1 the latest).
using TieLinePair = Array1<float, 8>;
/// A triangle: x of corners 1..3, then y of corners 1..3.
using TriangleCorners = Array1<float, 6>;
/// Edge tie-lines: (i, 1..4) the fractions x, y of components 1 and 2 at
/// end A, then at end B.
using EdgeTieLines = Array2<float, TERNARY_START_TIE_LINES, 4>;

/// A tie-line from which mapping has still to continue: the two ends and
/// the opposite corner of its tie-triangle (plot units), the phases of the
/// two ends, pending (1) or not, and the species-amount slot (0: none).
struct PendingEdge {
    float X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f, XC = 0.0f, YC = 0.0f;
    std::int32_t PHASE1 = 0, PHASE2 = 0;
    std::int32_t PENDING = 0;
    std::int32_t SLOT = 0;
    /// Without a slot: the entry of TERNARY_RUN.EDGE_AMOUNTS (from 1; 0
    /// none) that holds the species amounts of the tie-triangle's result
    /// (initial-point option 4), which the region along the edge starts from.
    std::int32_t KEPT = 0;
};

/// The state of one mapping run (TERNRY): settings, start data, the region
/// being mapped, its tie-triangles and pending edges, and the stepping.
struct TERNARY_RUN {
    // --- run settings
    float FULL_STEP = 0.0f;
    float STEP = 0.0f;
    float TEMPERATURE = 0.0f;
    float PRESSURE = 0.0f;
    char KEY = 'F';
    bool AUTOMATIC = false;
    std::int32_t FINISHED_STARTS = 0;
    // --- start data
    Array2<double, TERNARY_START_RECORDS, 3> START_RECORDS{};
    std::int32_t START_RECORD_COUNT = 0;
    EdgeTieLines START_ENDS{};
    /// (i, 1) phase a, (i, 2) phase b, (i, 3) pending.
    Array2<std::int32_t, TERNARY_START_TIE_LINES, 3> START_PHASES{};
    std::int32_t START_TIE_LINE_COUNT = 0;
    // --- the region
    BoundaryArray SIDE_A{};
    BoundaryArray SIDE_B{};
    std::int32_t TIE_LINES = 0;
    /// The region's phases (side A, side B) as an IPH list of two.
    Array1<std::int32_t, 3> REGION_PHASES{};
    TieLinePair PAIR{};
    TieLinePair RING{};
    bool RING_ARMED = false;
    float ANGLE_SUM = 0.0f;
    float PREVIOUS_ANGLE = 0.0f;
    /// 0 a one-sided region, 1 the first side of two, 2 the second side.
    std::int32_t SIDE = 0;
    std::int32_t FIRST_DIRECTION = 1;
    std::int32_t DIRECTION = 1;
    bool CRITICAL_END = false;
    /// The critical closure wrote the region under "F".
    bool WRITTEN = false;
    bool RESTART = false;
    bool SIDE_ACTIVE = true;
    /// Results accepted since the start composition; the first was a tie-line.
    std::int32_t ACCEPTED = 0;
    bool FIRST_WAS_TIE_LINE = false;
    /// The tie-line count at the last wrong-region or unrelated-triangle retry.
    std::int32_t RETRY_COUNT_MARK = -1;
    // --- tie-triangles and edges of the start composition
    HeldTriangles KNOWN{};
    std::int32_t KNOWN_COUNT = 0;
    std::array<PendingEdge, TERNARY_PENDING_EDGES> EDGES{};
    std::int32_t EDGE_COUNT = 0;
    // --- the probe
    float PX = 0.0f, PY = 0.0f;
    std::array<double, 3> PREVIOUS_PROBE{};
    std::int32_t UNCHANGED = 0;
    /// The last result of TMCALC.
    std::int32_t NPH = 0;
    Array1<std::int32_t, 3> IPH{};
    PhaseFractions X{};
    Array1<double, 3> MU{};
    // --- the pending label of command "L"
    bool LABEL_PENDING = false;
    std::int32_t LABEL_NPH = 0;
    Array1<std::int32_t, 3> LABEL_PHASES{};
    // --- species amounts (initial-point option 4)
    std::vector<double> LAST_POINT;
    std::array<std::vector<double>, TERNARY_AMOUNT_SLOTS> SLOTS{};
    /// The species amounts of each tie-triangle whose pending edges have no
    /// slot (PendingEdge.KEPT), since the start composition.
    std::vector<std::vector<double>> EDGE_AMOUNTS;
    std::array<std::int32_t, TERNARY_AMOUNT_SLOTS> SLOT_USERS{};
    // --- the probe lattice (section_probes.h)
    /// The strips of the regions are tested against the lattice.
    bool PROBING = false;
    std::vector<SectionProbe> PROBES;
    /// Beside each probe: the species amounts of its result and the warm
    /// step's copy of it (empty unless its stage 2 ended clean), which the
    /// probes beside it start from.
    struct ProbeStart {
        std::vector<double> amounts;
        WarmStartPoint warm;
        /// The result is a warm trial's (kept without stage 1).
        bool from_trial = false;
    };
    std::vector<ProbeStart> PROBE_STARTS;
    /// The calculation of a tie-line the region stored or may store: its
    /// phases (their numbers), its ends as stored (RESULT's fractions) and
    /// its start (empty when it gave no two-phase result or its stage 2 did
    /// not end clean). A lattice probe inside the strip between the last
    /// stored tie-line and the next starts from the two.
    struct TieLineCalculation {
        std::array<std::int32_t, 2> phases{};
        std::array<float, 4> ends{};
        ProbeStart start;
    };
    /// The mapper's last own point, the one of the tie-line stored last, and
    /// the one of the tie-line stored before it (the mapper's next point,
    /// stepped on past the two, starts from them where they are the
    /// region's last two).
    TieLineCalculation NEW_TIE_LINE, LAST_TIE_LINE, TIE_LINE_BEFORE;
    /// Every tie-line stored in the run from a calculation with a start,
    /// for the probes of the final pass that lie in a strip between two.
    std::vector<TieLineCalculation> TIE_LINE_CALCULATIONS;
    /// The start of a probe of the strip between the two (work space), and
    /// whether the next probe computed starts from it.
    ProbeStart STRIP_START;
    bool STRIP_START_SET = false;
    /// A probe's start with the phases not expected at the next point
    /// taken out (work space, its capacity kept from one to the next).
    ProbeStart NARROWED_START;
    /// The probes computed at some time, in the order of their abscissae:
    /// the search for the nearest start reads these alone, outwards from
    /// the point's abscissa.
    std::vector<std::uint32_t> STARTED_PROBES;
    /// The regions and tie-triangles mapped in the run.
    MappedSection MAPPED;
    /// Work space: the species amounts a calculation between the mapping's
    /// points keeps and puts back (its capacity is kept from one to the next).
    std::vector<double> KEPT_AMOUNTS;
};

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
    /// The mapping run.
    TERNARY_RUN RUN;
};

/// The triangle of the corners (X1, Y1), (X2, Y2), (X3, Y3).
TriangleCorners triangle_corners(float X1, float Y1, float X2, float Y2, float X3, float Y3);

/// The one process-wide ternary mapper state.
TERNARY_COMMONS& ternary_commons();
/// Puts every field back to its initial value, the tie-line drawing
/// counter too (tests; the mapper keeps the counter over the run).
void reset_ternary_commons();

/// Keeps the species amounts of the calculation in KEPT.
void keep_species_amounts(std::vector<double>& KEPT);
/// Puts KEPT into the calculation's species amounts and makes the next
/// calculation start from them. Nothing when KEPT is empty or does not fit
/// the active system.
void restore_species_amounts(const std::vector<double>& KEPT);
/// Keeps the species amounts of the last calculation as the start point.
void keep_ternary_start_point();
/// Puts the kept start point into the calculation's species amounts and
/// makes the next calculation start from them. Nothing when none is kept or
/// it does not fit the active system.
void restore_ternary_start_point();

}  // namespace kv
