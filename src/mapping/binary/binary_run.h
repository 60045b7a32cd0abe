// The state of one binary mapping run: the units and names of its files,
// the record counter of the tie-line file and the column of transformation
// temperatures, the composition unit with the two molar masses, the list of
// the stoichiometric compounds, the temperature limits and base step, the
// lists of one mapping pass (pending boundaries, markers and segments at
// the temperature limits, pure-component starts, closing points), the
// flags of the run and the state of the boundary being traced. The phase
// pairs and composition pairs are the types its routines share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_files.h"

namespace kv {

/// Composition units of a diagram, as the ".nbr" file codes them.
constexpr int MOLE_FRACTION_UNIT = 2;
constexpr int MASS_FRACTION_UNIT = 3;

/// Two phases of a tie line: their positions in the result phase list.
using PhasePair = Array1<std::int32_t, 2>;
/// Their compositions (fraction of component 2), parallel to the phases.
using CompositionPair = Array1<float, 2>;

/// A boundary that leaves an invariant, or the mark of the one that arrived
/// there: its phases and their compositions at T (K), the direction in
/// which it is still to be traced (+1 rising, -1 falling; 0 traced,
/// consumed or only a mark; -2 only consumed by a trace passing it), and
/// the chemical potentials of the invariant's equilibrium.
struct PendingBoundary {
    PhasePair phases{};
    CompositionPair x{};
    float t = 0.0f;
    std::int32_t status = 0;
    double mu1 = UNDEFINED_POTENTIAL;
    double mu2 = UNDEFINED_POTENTIAL;
};

/// Flags of a start marker at a temperature limit.
constexpr double MARKER_USED = 0.0;
constexpr double MARKER_AT_LOW = 1.0;
constexpr double MARKER_AT_HIGH = 2.0;

/// A start point at a temperature limit: the overall composition and the
/// flag (MARKER_AT_LOW: trace upwards from T low, MARKER_AT_HIGH: downwards
/// from T high, MARKER_USED: taken or covered).
struct StartMarker {
    double x = 0.0;
    double flag = MARKER_USED;
};

/// A two-phase tie line met at T low: its lower and higher composition.
struct LowSegment {
    double low = 0.0;
    double high = 0.0;
};

/// A two-phase band near a pure component found by the edge search: where
/// it is calculated first (K), its step (K), its phases and the side (1
/// near component 1, 2 near component 2, 0 taken or not to be used).
struct PureComponentStart {
    float t = 0.0f;
    float step = 0.0f;
    PhasePair phases{};
    std::int32_t side = 0;
};

/// A closing point of compound kind: the phases A and B of the boundary
/// (result list positions), their compositions and the temperature (K).
struct ClosingPoint {
    std::int32_t phase_a = 0;
    std::int32_t phase_b = 0;
    float xa = 0.0f;
    float xb = 0.0f;
    float t = 0.0f;
};

/// The state of the boundary being traced (the last accepted point B, the
/// one before it P, the first point S, the step and its controls).
struct BoundaryTrace {
    /// Base step and current step (K); direction +1 rising, -1 falling.
    float s0 = 0.0f;
    float s = 0.0f;
    std::int32_t d = 1;
    float tb = 0.0f;
    CompositionPair xb{};
    PhasePair pb{};
    float tp = 0.0f;
    CompositionPair xp{};
    float ts = 0.0f;
    CompositionPair xs{};
    PhasePair ps{};
    /// Temperature (K) of the next calculation.
    double t = 0.0;
    /// Steps along the boundary: allowed (no compound in the pair), on.
    bool along_allowed = true;
    bool along_on = false;
    /// Both phases are compounds: the trace steps 5 s0.
    bool compound_pair = false;
    /// The composition offset of temperature steps after a tie-line search:
    /// its direction (-1, 0 off, +1) and size.
    std::int32_t dx = 0;
    float sx = 0.0f;
    /// The outcome of the last tie-line search (1 found, 0 none, -1 the
    /// range left or given up).
    std::int32_t xstep_result = 0;
    /// Single-phase results since the last reset; results in which no
    /// phase of B's pair survived since the last accepted point.
    std::int32_t m1 = 0;
    std::int32_t m2 = 0;
    /// The step was cut to the tie-line width.
    bool width_limited = false;
    /// The step was halved because it ran into a pending boundary, and the
    /// step at the first single-phase result after that.
    bool halved_for_pending = false;
    float saved_step = 0.0f;
    /// The direction d = -1 from S is still to be traced; the current
    /// direction goes on.
    bool second_direction = false;
    bool go_on = false;
    /// The trace began at a pure-component start.
    bool pure_start = false;
    /// The last record of the first direction from a start point, once the
    /// second direction begins (0 before).
    std::int32_t first_direction_end = 0;
    /// The species amounts kept under initial-point option 4.
    std::vector<double> guess;
    /// Calculations in the current direction.
    std::int32_t calculations = 0;
};

struct BINARY_RUN {
    /// Room for every phase of the system to be a compound.
    static constexpr int MAX_COMPOUNDS = SYSTEM_DEFINITION::MAX_PHASES;
    static constexpr int MAX_PENDING = 100;
    static constexpr int MAX_MARKERS = 50;
    static constexpr int MAX_SEGMENTS = 50;
    static constexpr int MAX_CLOSING_POINTS = 50;
    /// Two temperature searches of at most 8 bands each.
    static constexpr int MAX_PURE_STARTS = 16;

    // --- the files ------------------------------------------------------
    /// Units of the results file (".nbr"), the invariants file (".inv"),
    /// the tie-line scratch file ("SCRT1") and the label scratch file
    /// ("SCRT2"); 0 while not open.
    std::int32_t NBR_UNIT = 0;
    std::int32_t INV_UNIT = 0;
    std::int32_t SCRT1_UNIT = 0;
    std::int32_t SCRT2_UNIT = 0;
    /// The full name of the results file (the "Results file" of the
    /// caption) and the name of the invariants file.
    FText<260> NBR_FILE_NAME;
    FText<260> INV_FILE_NAME;
    /// The number of the last "SCRT1" record written: 1 at the start of a
    /// run (record 1 is never written), raised by one before every record.
    std::int32_t RECORD_COUNTER = 1;
    /// The temperature axis of the diagram in the user's unit, as handed to
    /// the frame, and the count of the temperature column: 4 once the
    /// frame is drawn, one more for every labelled event.
    float AXIS_LOW = 0.0f;
    float AXIS_HIGH = 0.0f;
    std::int32_t TEMPERATURE_COLUMN_COUNTER = 4;

    // --- the diagram ----------------------------------------------------
    /// MOLE_FRACTION_UNIT or MASS_FRACTION_UNIT: the unit of every composition
    /// of the diagram (the fraction of component 2).
    std::int32_t COMPOSITION_UNIT = MOLE_FRACTION_UNIT;
    /// kg/mol of components 1 and 2.
    double MOLAR_MASS_1 = 0.0;
    double MOLAR_MASS_2 = 0.0;
    /// The stoichiometric compounds: phase number (system numbering) and
    /// composition (fraction of component 2 in the diagram's unit), 1..count;
    /// held as far as the compounds of the system, so that a run touches
    /// no room for the compounds it does not have.
    std::int32_t COMPOUND_COUNT = 0;
    GrowArray1<std::int32_t, MAX_COMPOUNDS> COMPOUND_PHASE{};
    GrowArray1<double, MAX_COMPOUNDS> COMPOUND_COMPOSITION{};
    /// The temperature limits (K) and the base step of the trace (K).
    double T_LOW = 0.0;
    double T_HIGH = 0.0;
    float BASE_STEP = 0.0f;

    // --- the lists of one pass (emptied when a pass starts) --------------
    std::vector<PendingBoundary> PENDING;
    std::vector<StartMarker> MARKERS;
    std::vector<LowSegment> SEGMENTS;
    std::vector<PureComponentStart> PURE_STARTS;
    std::vector<ClosingPoint> CLOSING_POINTS;
    /// A list was full in this pass and its warning has been given.
    bool LIST_FULL_WARNED = false;

    // --- the run --------------------------------------------------------
    /// A pass is to start from the calculation temperature and amounts;
    /// a pass with the automatic search has run; a phase-field label point
    /// has been calculated (cursor mode).
    bool START_POINT_SET = false;
    bool SEARCHED = false;
    bool LABEL_PENDING = false;
    /// The temperature (K) a pass starts from when the start point is set.
    float START_TEMPERATURE = 0.0f;
    /// The first record of the current pass in "SCRT1".
    std::int32_t FIRST_PASS_RECORD = 2;
    /// The pending boundary taken last (1-based; 0 none).
    std::int32_t TAKEN_PENDING = 0;
    /// The phases named by the warning of an unclassified miscibility gap.
    std::vector<std::string> GAP_WARNED;
    /// The state (temperature, K, and own fractions) at which each present
    /// phase was last checked for such a gap, by phase name.
    struct GapChecked {
        std::string NAME;
        double T = 0.0;
        std::vector<double> FRACTIONS;
    };
    std::vector<GapChecked> GAP_CHECKED;
    /// The last start point of a pass: its temperature (K), composition (x
    /// of component 2) and the names of its phases (" + " between them).
    float START_POINT_T = 0.0f;
    double START_POINT_X = 0.0;
    std::string START_PHASES;

    BoundaryTrace TRACE;
};

/// The one process-wide run state.
BINARY_RUN& binary_run();
/// Rebuilds it in place with its initial values.
void reset_binary_run();

/// Moments of a run at which a test may look at or change the run state:
/// a pass has emptied its lists, a step of the trace begins (before its
/// trial point is chosen), a pending boundary has been taken
/// (TAKEN_PENDING).
enum class BinaryRunEvent { PASS_STARTED, TRACE_STEP, PENDING_TAKEN };
using BinaryRunHook = void (*)(BinaryRunEvent, BINARY_RUN&);
/// Registers HOOK (null: none, the default).
void set_binary_run_hook(BinaryRunHook hook);
/// Calls the registered hook, if any.
void binary_run_event(BinaryRunEvent event);

/// True while the user's abort request stands (it ends the current pass).
bool abort_requested();

/// True when the diagram is mapped in mass fractions.
bool mass_fraction_diagram();
/// The fraction of component 2 in the diagram's unit X as a mole fraction,
/// and the mole fraction X in the diagram's unit (X itself in a
/// mole-fraction diagram).
double mole_fraction_of(double x);
double diagram_fraction_of(double x);

/// The compositions of the compounds, as the run keeps them.
using CompoundCompositions = GrowArray1<double, BINARY_RUN::MAX_COMPOUNDS>;
using CompoundPhases = GrowArray1<std::int32_t, BINARY_RUN::MAX_COMPOUNDS>;

}  // namespace kv
