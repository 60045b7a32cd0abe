// The liquidus family: the liquidus projection's valleys (application 16) and the surface file ".liq".
//
// Liquidus valleys of a ternary system for the liquidus projection: the
// phase-set keys that name valleys and invariant points, the stack of
// valleys still to be traced, the geometry of the composition triangle, and
// EXTEND, which follows one valley (the liquid with two solids) in
// temperature to its end: a temperature limit, an edge, a saddle point (which
// it crosses), a miscibility gap, a polymorphic change (which it passes) or
// an invariant point, where it pushes the valleys that leave it.
//
// Compositions are the mole fractions (x, y) of active components 1 and 2;
// the third is 1 - x - y. Phase numbers in keys are initial-state numbers.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

// ------------------------------------------------------------ module data

/// The liquidus projection's module data: the tracer's settings, the saddle
/// and invariant points found in a run, the branch stack and the current
/// branch record. The application sets the settings and clears the tables
/// at the start of a run (reset_mod_itr16); EXTEND reads the settings and
/// fills the tables.
struct MOD_ITR16 {
    static constexpr int MAX_SADDLES = 50;
    static constexpr int MAX_INVARIANTS = 50;
    static constexpr int MAX_BRANCHES = 150;
    /// Values of a branch record (see MHRSTACK).
    static constexpr int BRANCH_VALUES = 11;

    /// A fraction below it counts as on an edge of the triangle.
    float EDGE_TOLERANCE = 0.0005f;
    /// Relative tolerance of the comparison with the saddle points found.
    float SADDLE_TOLERANCE = 0.02f;
    /// Branch-stack duplicate test; a tenth of it for the invariant points.
    float COINCIDENCE_TOLERANCE = 0.01f;
    /// K: a change of the phase set counts as located at this step ("DELTSTEP").
    double SMALLEST_STEP = 1e-6;
    /// The step is divided by it to bracket a change, multiplied by it
    /// while a saddle is crossed (the square root of 10).
    double STEP_FACTOR = 3.1622776601683795;
    /// Largest number of passes of one trace ("NREPT").
    std::int32_t PASS_LIMIT = 50;
    /// Not 0: one listing line per accepted point ("DEBUG").
    std::int32_t DEBUG = 0;
    /// Not 0: polymorphic changes are recognised ("POLYMORPHS").
    std::int32_t POLYMORPHS = 1;

    /// Saddle points: (1, k) temperature (K), (2, k) liquid x, (3, k) liquid y.
    std::int32_t SADDLE_COUNT = 0;
    Array2<float, 3, MAX_SADDLES> SADDLE{};
    /// Invariant points: (1, k) temperature (K), (2, k) the key of the four
    /// phases, (3, k) liquid x, (4, k) liquid y.
    std::int32_t INVARIANT_COUNT = 0;
    Array2<double, 4, MAX_INVARIANTS> INVARIANT{};

    /// The current branch record, written before a push and read after a pop.
    Array1<float, BRANCH_VALUES> BRANCH{};
    /// Stack slots: flag 1.0 live, 0.0 taken, and a copy of the record.
    Array1<float, MAX_BRANCHES> STACK_FLAG{};
    Array2<float, BRANCH_VALUES, MAX_BRANCHES> STACK_RECORD{};
    /// Slots filled since the start of the run (it only grows), and live slots.
    std::int32_t STACK_TOTAL = 0;
    std::int32_t STACK_LIVE = 0;
};

/// The one process-wide module data.
MOD_ITR16& mod_itr16();

/// The start of a liquidus projection run: every setting at its default
/// (edge 0.0005, saddle 0.02, coincidence 0.01, smallest step 1e-6 K, step
/// factor the square root of 10, pass limit 50, debug 0, polymorphs 1), the
/// saddle and invariant tables and the branch stack empty, the branch
/// record zero.
void reset_mod_itr16();

// ------------------------------------------------------------ phase-set keys

/// Phase numbers of a key: 1 to 99, at most four of them.
constexpr std::int32_t MAX_KEY_PHASE = 99;
constexpr std::int32_t MAX_KEY_PHASES = 4;
/// CALCSET statuses.
constexpr int KEY_FORMED = 0;
constexpr int KEY_NOT_FORMED = 1;

/// Sorts VALUES(1..N) ascending in place, equal values in their old order,
/// and sets INDEX(i) to the old position of the value now at i. N = 1: the
/// value stays, INDEX(1) = 1. N below 1: three empty lines and, after 20
/// blanks, " ***KB07AI***NO NUMBERS TO BE SORTED ** " on the screen unit;
/// nothing changes. Segments of more than 12 values are split around their
/// middle value (the pairs of value and old position compared), shorter
/// ones sorted by straight insertion.
void KB07AI(std::int32_t* VALUES, const std::int32_t& N, std::int32_t* INDEX);

/// The key of the N phase numbers LIST(1..N): LIST sorted ascending in place
/// (KB07AI), KEY = sum of LIST(j) x 100^(N - j) (12, 3, 5 give 30512). N
/// below 1: KB07AI's message, KEY 0.
/// Returns KEY_NOT_FORMED, with KEY 0 and LIST as given, when a number lies
/// outside 1..99 or N is above 4 (the key would not fit its integer).
int CALCSET(std::int32_t& KEY, std::int32_t* LIST, const std::int32_t& N);

/// The number of phases of KEY: the integer part of 1 + ln(KEY) / ln(100),
/// in single precision; 0 for a key below 1.
int key_phase_count(std::int32_t KEY);

/// The N phase numbers of KEY, most significant group first: PHASES(j) =
/// the j-th of the N two-digit groups (0 for a missing leading group).
void key_phases(std::int32_t KEY, int N, std::int32_t* PHASES);

/// The key array of a valley trace: element 1 the valley traced, element 2
/// the set at the latest point, elements 3 to 8 the sets SETS finds.
using ValleyKeys = Array1<std::int32_t, 8>;

/// At an invariant point: the three-phase sets that meet there, from
/// KEYS(1) (the valley traced: the liquid LIQUID and the old solids O1, O2)
/// and KEYS(2) (the set found past the point; its solids N1..Nc). For each
/// pair (Oa, Nb), a = 1, 2, Nb not Oa, the set (Oa, Nb, liquid) is written
/// as KEYS(n), n from 3, unless it is KEYS(1). At the first new set
/// INVARIANT_KEY = the key of (Oa, Nb, liquid, the other old solid). LAST =
/// the last element written (2 when none); OTHER = the old solid that the
/// last new set leaves out. Sets past element 8 are not written.
void SETS(const std::int32_t& LIQUID, ValleyKeys& KEYS, std::int32_t& INVARIANT_KEY, std::int32_t& LAST,
          std::int32_t& OTHER);

// ------------------------------------------------------------ branch stack

/// DIRECTION +1: pushes the branch record of MOD_ITR16 into a new live
/// slot, unless a slot (live or taken) matches it: every value j within the
/// coincidence tolerance relative to the record's value, or within a tenth
/// of it absolutely where the record's value is 0. A push onto a full stack
/// stores nothing and writes " Branch stack full: the valley is not
/// stored" on the screen unit. DIRECTION -1: pops the last live slot into
/// the branch record and marks it taken; nothing when none is live. Any
/// other direction writes " Error in call to Stack, abs(irw).ne.1" on the
/// screen unit and changes nothing.
void MHRSTACK(const std::int32_t& DIRECTION);

/// True when a slot (live or taken) matches the branch record (the push's
/// duplicate test).
bool branch_record_stored();

// ------------------------------------------------------------ triangle geometry

/// The plot position (X, Y) of the composition (x, y): CNVRT of it, or, for
/// MASS_FLAG 1, of its mass fractions with the molar masses of components 1
/// to 3 (COMPONENT_MOLAR_MASS).
void MCNVRT(const std::int32_t& MASS_FLAG, const float& x, const float& y, float& X, float& Y);

/// The barycentric coordinates L of point 4 in the triangle of points 1, 2,
/// 3: the weights of points 1, 2, 3 that give point 4, all positive exactly
/// inside. A degenerate triangle gives (0.8, 0.8, -0.6).
void PROP3(const Array1<float, 4>& X, const Array1<float, 4>& Y, Array1<float, 3>& L);

/// Across the tie-line of two solids at a saddle point: P(1..3) the x and
/// P(6..8) the y of three points, LIQUID (1..3) the liquid's; the liquid is
/// mirrored in the line through the other two and P(5), P(10) receive the
/// centroid of the mirrored liquid and the two solids. P(4), P(9) unused;
/// a LIQUID outside 1..3 changes nothing.
void ACROSS(Array1<double, 10>& P, const std::int32_t& LIQUID);

/// A composition picked with the graphics cursor (CURSOR) on the triangular
/// diagram, whose map must be in force: the key pressed and the composition
/// (x, y, 1 - x - y) of the position (CNREV); one fraction is negative
/// outside the triangle.
void GETCOM(char& KEY, Array1<float, 3>& COMPOSITION);

/// The kind of an invariant point from the barycentric coordinates L of
/// the liquid in the triangle of the three solids: 1 eutectic (none
/// negative), 2 transition reaction (one), 3 peritectic (two). DIRECTIONS
/// (1..3) of the valleys of the liquid with the solids (1, 2), (1, 3) and
/// (2, 3): +1 toward higher temperatures, -1 toward lower.
int invariant_kind(const Array1<float, 3>& L, Array1<int, 3>& DIRECTIONS);

// ------------------------------------------------------------ valley tracing

/// EXTEND statuses.
constexpr std::int32_t VALLEY_AT_LIMIT = 0;       // a temperature limit or the pass limit
constexpr std::int32_t VALLEY_AT_INVARIANT = 10;
constexpr std::int32_t VALLEY_AT_EDGE = 100;
constexpr std::int32_t VALLEY_LOST = 999;         // a set that no rule handles, a full table

/// Follows the valley KEYS(1) from START (K) by STEP (K; positive: rising)
/// within LOWER..UPPER: at each point the equilibrium is computed, a point
/// of the valley is accepted (a "v" record on DATA_UNIT, the liquid's path
/// drawn through MCNVRT) and the overall composition moved to the middle of
/// its three-phase triangle; a change of the phase set is bracketed until
/// the step is at most MOD_ITR16.SMALLEST_STEP and then handled as an edge
/// ("b", status 100), a saddle point (crossed; "s"), a miscibility gap
/// ("m"), a polymorphic change (passed) or an invariant point ("e", "t",
/// "p", status 10; the new valleys pushed on the branch stack). K_LIQUID
/// and LIQUID_ACTIVE: the liquid in initial and in active numbering.
/// STATUS is left as it was on a user abort, a start point that is not in
/// the valley, a saddle found before and a miscibility gap; it is 999 where a
/// set cannot be keyed, SETS finds no new set, a table of MOD_ITR16 is full
/// or no three phases are found beyond a saddle (with one listing line).
/// A saddle is crossed again, further from it, while the trace has not got
/// past it: the saddle just crossed is not one found before. After a
/// polymorphic change the requested step goes on in the direction of
/// travel. FIRST_BRANCH: 0 until the first invariant point of a run, then
/// 1. MASS_FLAG 1: plotted and listed in mass fractions. Messages go to
/// LISTING_UNIT; nothing to the error store. A present phase whose
/// fractions are not finite is not counted.
void EXTEND(const double& START, const double& LOWER, const double& UPPER, const double& STEP,
            const std::int32_t& K_LIQUID, const std::int32_t& LIQUID_ACTIVE, ValleyKeys& KEYS, std::int32_t& STATUS,
            const std::int32_t& DATA_UNIT, const std::int32_t& LISTING_UNIT, std::int32_t& FIRST_BRANCH,
            const std::int32_t& MASS_FLAG);

}  // namespace kv
