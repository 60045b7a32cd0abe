// User equilibrium constraints: the table of the constraints in force, the
// data of the constrained search that sets the conditions of a trial, and
// the trial functions of the one-dimensional zero search (UNIZERO_FUN) and of
// the polytope search (CPOLYT_FUN2), which set the conditions from the trial
// values, run stage 1 and evaluate every constrained quantity
// (KV_EQUILIB_CONSTRAINTS) into relative residuals.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/system_state.h"

namespace kv {

/// The active equilibrium constraints (built by the problem preparation).
struct EQUILIB_CONSTRAINTS {
    static constexpr int MAX_CONSTRAINTS = 64;
    /// t: the constraints in force (0 while IN_CONSTRAINT_EVAL is true).
    std::int32_t NO_OF_EQUILIB_CONSTRAINTS = 0;
    /// Per constraint: its active phase, the species position in it (or the
    /// component, or the miscibility-gap portion), its type, its mode
    /// (negative: the phase as a whole, species position 1; type 13: minus
    /// the component), the same three for the second phase of the two-phase
    /// types, the required value, and for types 10 and 15 -(k + (n-1) P)
    /// (k the initial phase, n the portion, P the initial phase count).
    Array1<std::int32_t, MAX_CONSTRAINTS> EQC_PHASE{}, EQC_INDEX{}, EQC_TYPE{}, EQC_MODE{};
    Array1<std::int32_t, MAX_CONSTRAINTS> EQC_PHASE2{}, EQC_INDEX2{}, EQC_MODE2{};
    Array1<double, MAX_CONSTRAINTS> EQC_TARGET{};
    Array1<std::int32_t, MAX_CONSTRAINTS> EQC_INIT_REF{};
    /// True (-1) while a constraint is evaluated: the stage-1 runs made then
    /// are unconstrained (also CONSTRAINTS_SUSPENDED).
    LOGICAL IN_CONSTRAINT_EVAL = KV_FALSE;
};
EQUILIB_CONSTRAINTS& equilib_constraints();

/// The data of the constrained search that the trial functions read and
/// write (the search fills them before it starts).
struct CONSTRAINED_SEARCH {
    static constexpr int MAX_FREE_VALUES = 64;
    static constexpr int MAX_SPECIES = 1500;
    /// True (-1): the free value is a point on a line of an isopleth-type
    /// diagram (also xy_constraint_mode).
    LOGICAL DIAGRAM_POINT = KV_FALSE;
    /// The classes of the diagram's x and y (-1 the free coordinate, 2 the
    /// coordinate on the line), the line's slope and intercept, and the
    /// diagram point of the last trial (a coordinate not set keeps its value).
    std::int32_t JXCLAS = 1, JYCLAS = 1;
    double SLOPE = 0.0, INTERCEPT = 0.0;
    double XP = 0.0, YP = 0.0;
    /// Free value k = SCALE(k) x trial(k) + OFFSET(k), in the order: the free
    /// component amounts, the temperature, the pressure.
    Array1<double, MAX_FREE_VALUES> SCALE{}, OFFSET{};
    LOGICAL TEMPERATURE_FREE = KV_FALSE;
    LOGICAL PRESSURE_FREE = KV_FALSE;
    /// Classes of the components of the system as loaded: 0 absent, -1 free
    /// amount, 2 the balance component, other values fixed.
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS> COMPONENT_CLASS{};
    std::int32_t PRINT_LEVEL = 0;
    /// The mapper's portion mode (1: a type-10 constraint gives 100 x mass - 0.01).
    std::int32_t PORTION_MODE = 0;
    /// Species amounts and mole fractions of the last accepted stage-1
    /// result: the starting state of every trial.
    Array1<double, MAX_SPECIES> YOBEYSTORE{}, XOBEYSTORE{};

    // What the constrained search (OBEY_EQUILIB_CONSTRAINTS) sets up before
    // it starts, beside OFFSET (start) and SCALE: per free value the molar
    // mass of its component (0 for T and P), the scaled point V handed to
    // the solver, its bounds, and the row A of the one linear constraint on
    // the free amounts with its limits (read by CPOLYT_CON1).
    std::int32_t NUMBER_OF_FREE_VALUES = 0;
    Array1<double, MAX_FREE_VALUES> MOLAR_MASS{}, V{}, V_LOWER{}, V_UPPER{}, ROW{};
    double ROW_LOWER = 0.0, ROW_UPPER = 0.0;
    /// The steering values the isopleth mapper sets before a calculation:
    /// the preferred direction of the zero search (1, -1 or 0), its two
    /// marks, and its search mode for the boundary searches (0, 1 or 2);
    /// neutral by default. The section-limit mode word and the section-cut
    /// flag choose the search interval of the free diagram coordinate.
    double DIRECTION = 0.0;
    LOGICAL WASNARROWNEG = KV_FALSE, POS = KV_FALSE;
    std::int32_t ISOPLETH_SEARCH_MODE = 0;
    std::int32_t SECTION_LIMIT_MODE = 0;
    LOGICAL SECTION_CUT = KV_FALSE;
    /// Set by the trial functions when the stage 1 of a trial ended with the
    /// inform value -2 (a user interrupt): the search ends at once.
    LOGICAL TRIAL_INTERRUPTED = KV_FALSE;
    /// True (-1) while the stage 1 of every trial also runs the
    /// tangent-plane check of the phases it leaves out: set by a boundary
    /// search whose first result failed its check (a trial had missed a
    /// stable phase).
    LOGICAL CHECK_TRIAL_PHASES = KV_FALSE;
};
CONSTRAINED_SEARCH& constrained_search();

/// The conversion of a diagram point (fractions of the axes) into the
/// conditions of the calculation, registered by the mapping layer.
using DiagramPointConversion = void (*)(double x, double y);
void set_xy_to_quantities(DiagramPointConversion conversion);
/// Converts (X, Y); false (error 9100 recorded) while none is registered.
bool XY_TO_QUANTITIES(double x, double y);

/// The diagram point of the current conditions and the two axis limits of
/// the section, registered by the mapping layer.
using DiagramPointReader = void (*)(double& x, double& y, double& xcut, double& ycut);
void set_quantities_to_xy(DiagramPointReader reader);
/// Reads (X, Y, XCUT, YCUT); false (error 9100 recorded) while none is registered.
bool QUANTITIES_TO_XY(double& x, double& y, double& xcut, double& ycut);
/// True when both diagram-point conversions are registered.
bool diagram_point_conversions_registered();

/// Puts the free values of the scaled point XV into the conditions: each
/// free component amount OFFSET + SCALE x XV (initial and active amounts,
/// and its mass when the total mass is given), the balance components the
/// rest of the total amount or mass, then a free temperature and a free
/// pressure. Reads CONSTRAINED_SEARCH (classes, OFFSET, SCALE, the free
/// switches). PRINTING writes the free values to the results listing.
/// False when an amount is negative, or T or a free P not above 0.
bool set_free_values(const double* XV, bool PRINTING);

/// A trial value F of a failed or refused trial.
constexpr double FAILED_TRIAL = 1.0e20;

/// The zero search's function: CPOLYT_FUN2 with the one trial value X; RES
/// the residual of constraint 1, or the undefined value when INFORM is not
/// 0; IFLAG that INFORM; PRESENT(1..p) the present flags.
void UNIZERO_FUN(const double& X, double& RES, const int& ITYPE, int* PRESENT, int& IFLAG);

/// Sets the conditions from the trial values XV, runs stage 1 from the
/// stored starting state and gives the relative residual of each constraint
/// in RES(1..t) and their sum of squares in F. INFORM 0 valid; -1 a
/// constraint's phase or portion is absent; -2 stage 1 or a run inside the
/// evaluation failed (F = 1.0e20 whenever INFORM is not 0, and for a trial
/// with a negative component amount, a temperature or a free pressure not
/// above 0, which comes back with INFORM 0 and without a stage-1 run).
/// PRESENT(1..p): the present flags of the stage-1 result. N, M and ITYPE
/// are not read. Writes the trial lines to the results listing when printing.
void CPOLYT_FUN2(int& INFORM, const int& N, const double* XV, double& F, const int& M, double* RES, const int& ITYPE,
                 int* PRESENT);

/// Evaluates every constraint for the stage-1 result Y: VALUE(1..t) the
/// current and TARGET(1..t) the required value. INFORM 0 all evaluated with
/// their phases present; 1 a constraint's phase is absent (S1STATUS 1); 2 a
/// run inside the evaluation failed, or a constraint names an active phase
/// or species outside the active system (7204 or 7205 in
/// COMMAND_STATE.ERROR_CODE). Saves the classes on entry and restores them
/// on every path that changed them.
void KV_EQUILIB_CONSTRAINTS(const double* Y, double* VALUE, double* TARGET, int& INFORM);

}  // namespace kv
