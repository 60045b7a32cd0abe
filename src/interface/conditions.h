// The conditions of a calculation: temperature, pressure and gas volume,
// composition groups and the stored range, print levels, the results
// listing unit and the accessors of these; the processor-time stopwatch.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

struct CALCULATION_CONDITIONS {
    static constexpr int MAX_TEMPERATURES = 20;
    static constexpr int MAX_PRESSURES = 20;
    static constexpr int MAX_GROUPS = 50;
    /// Group amounts are kept for component indices 0..MAX_GROUP_COMPONENTS.
    static constexpr int MAX_GROUP_COMPONENTS = SYSTEM_DEFINITION::MAX_COLUMNS;
    static constexpr int MAX_COMPONENT_SLOTS = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;

    // constexpr, so that the process-wide instance is constant-initialised:
    // no constructor runs at its first use, and its pages are touched only
    // where a run uses them.
    constexpr CALCULATION_CONDITIONS() {
        TEMPERATURE_LIST.fill(UNDEFINED_MARK);
        PRESSURE_LIST.fill(UNDEFINED_MARK);
        GAS_VOLUME_LIST.fill(UNDEFINED_MARK);
        for (auto& group : GROUP_AMOUNT) group.fill(UNDEFINED_MARK);
    }

    // --- temperature ------------------------------------------------------
    /// K; the value the calculation uses.
    double CALC_TEMPERATURE = UNDEFINED_MARK;
    /// K; TEMPERATURE_LIST(1) is the condition temperature (the second copy).
    Array1<double, MAX_TEMPERATURES> TEMPERATURE_LIST{};
    std::int32_t NUMBER_OF_TEMPERATURES = 0;
    /// 1 once a temperature has been set.
    std::int32_t TEMPERATURE_GIVEN = 0;

    // --- pressure and gas volume (set by the pressure and volume setters) ---
    /// Pa; the value the calculation uses.
    double CALC_PRESSURE = UNDEFINED_MARK;
    /// Pa; PRESSURE_LIST(1) is the system pressure.
    Array1<double, MAX_PRESSURES> PRESSURE_LIST{};
    std::int32_t NUMBER_OF_PRESSURES = 0;
    std::int32_t PRESSURE_GIVEN = 0;
    /// m3.
    double CALC_GAS_VOLUME = UNDEFINED_MARK;
    Array1<double, MAX_PRESSURES> GAS_VOLUME_LIST{};
    std::int32_t NUMBER_OF_VOLUMES = 0;
    /// -1 the pressure is given (the gas volume follows), 0 the gas volume is given.
    LOGICAL PRESSURE_VOLUME_SWITCH = KV_TRUE;
    /// Classes of the temperature and the pressure: -1 free (an equilibrium
    /// setting balances it), 1 fixed.
    std::int32_t TEMPERATURE_CLASS = 1;
    std::int32_t PRESSURE_CLASS = 1;

    /// 1 once a gas volume has been set.
    std::int32_t VOLUME_GIVEN = 0;
    /// The temperature and pressure kept for restoring a stepped value (K, Pa).
    double SAVED_TEMPERATURE = UNDEFINED_MARK;
    double SAVED_PRESSURE = UNDEFINED_MARK;

    // --- amounts ----------------------------------------------------------
    static constexpr int MAX_SUBSTANCE_INPUTS = 50;
    /// Entries of the substance-amount input list; every component amount or mass setter sets 0.
    std::int32_t SUBSTANCE_INPUT_COUNT = 0;
    /// The list: initial species and its amount (mol), 1..SUBSTANCE_INPUT_COUNT.
    Array1<std::int32_t, MAX_SUBSTANCE_INPUTS> SUBSTANCE_INPUT_SPECIES{};
    Array1<double, MAX_SUBSTANCE_INPUTS> SUBSTANCE_INPUT_AMOUNT{};
    // The requested reference code of each component is
    // SYSTEM_DEFINITION.REFERENCE_CODE, the prepared one
    // ACTIVE_SYSTEM.COMPONENT_REFERENCE_PHASE: one copy each.

    /// The required sum of the component values (also the optional stage-1
    /// value setting); undefined when none is asked for.
    double REQUIRED_SUM = UNDEFINED_MARK;

    // --- equilibrium settings (NEQSET entries, numbering as loaded; the user's
    // constraint list, the stepped marker on a stepped setting) -------------
    static constexpr int MAX_EQUILIBRIUM_SETTINGS = 50;
    /// NEQSET: the settings in force (a stepped setting holds the stepped
    /// marker as its value until the step puts the value in; the system as a
    /// target is 0).
    std::int32_t NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
    /// Per setting: its type code; what it applies to (> 0 a species; < 0
    /// minus a phase, a component, a phase-component pair (p - 1) x components
    /// + k, or a phase copy p + (n - 1) x phases, read by the type); the second
    /// target of the types 41, 53 (a species), 61 and 71 (minus a pair); and
    /// the value (RFIXIN; m3 for type 16).
    Array1<std::int32_t, MAX_EQUILIBRIUM_SETTINGS> EQSET_TYPE{};
    Array1<std::int32_t, MAX_EQUILIBRIUM_SETTINGS> EQSET_INDEX{};
    Array1<std::int32_t, MAX_EQUILIBRIUM_SETTINGS> EQSET_INDEX2{};
    Array1<double, MAX_EQUILIBRIUM_SETTINGS> EQSET_VALUE{};

    // --- the stored range -------------------------------------------------
    /// Stepped quantity: -1 the temperature, -2 the pressure, -3 the gas
    /// volume, 0 a component amount, 1 a component mass, 2 and above the
    /// type code of a stepped equilibrium setting.
    std::int32_t RANGE_VARIABLE = 0;
    /// Steps of the stored range; 0 = no range (module 7: the number of axes).
    std::int32_t RANGE_POINT_COUNT = 0;
    double RANGE_START = UNDEFINED_MARK;
    /// The third value of the range: tolerance or step.
    double RANGE_TOLERANCE = UNDEFINED_MARK;
    double RANGE_END = UNDEFINED_MARK;
    /// First and second step targets (encoded as the setting targets; a
    /// stepped component amount or mass as minus the component).
    std::int32_t STEP_TARGET_1 = 0;
    std::int32_t STEP_TARGET_2 = 0;
    /// Module 7: start and end of the second axis, and the pH and redox axis flags.
    double SECOND_AXIS_START = UNDEFINED_MARK;
    double SECOND_AXIS_END = UNDEFINED_MARK;
    std::int32_t PH_AXIS = 0;
    std::int32_t REDOX_AXIS = 0;
    /// The value of the step being calculated.
    double CURRENT_STEP_VALUE = UNDEFINED_MARK;

    // --- composition groups -----------------------------------------------
    std::int32_t NUMBER_OF_GROUPS = 0;
    Array1<FText<20>, MAX_GROUPS> GROUP_NAME{};
    /// GROUP_AMOUNT(g)[c]: amount of component c (0..MAX_GROUP_COMPONENTS) in group g.
    Array1<std::array<double, MAX_GROUP_COMPONENTS + 1>, MAX_GROUPS> GROUP_AMOUNT{};
    /// Start and end group of the composition range, stored without a test.
    std::int32_t START_GROUP = 0;
    std::int32_t END_GROUP = 0;
    /// 0 = no composition range.
    std::int32_t NUMBER_OF_GROUP_STEPS = 0;

    // --- output and status ------------------------------------------------
    /// Unit of the calculation's screen lines; the system set-up makes it SCREEN_UNIT.
    std::int32_t CALC_SCREEN_UNIT = 6;
    FText<260> RESULTS_FILE_NAME{};
    /// Print level of the calculation's output (-2 quiet; -3 graphics output of stepped runs).
    std::int32_t PRINT_LEVEL = -2;
    std::int32_t MESSAGE_LEVEL = 0;
    /// 1 when the last problem preparation failed, 0 when it succeeded.
    std::int32_t PROBLEM_FAILED = 0;
    /// Status of the last stage run (also STAGE1_IFAIL): 0 clean, 6 usable
    /// with a warning, other values failures; 1 after a failed preparation.
    std::int32_t S1STATUS = 0;
    /// Error number of the preparation and the stages (also CALC_STATUS):
    /// 0 none, -2 user interrupt; 1 after a failed preparation.
    std::int32_t IERR = 0;

    /// Processor time of the process (s) at the last OSCPUT start.
    float OSCPUT_START = 0.0f;
    /// Processor time of the process (s) at the last RESET_CPU_TIME.
    float CPU_TIME_ORIGIN = 0.0f;
};

/// The one process-wide set of conditions.
inline CALCULATION_CONDITIONS& calculation_conditions() {
    constinit static CALCULATION_CONDITIONS instance;
    return instance;
}
/// Rebuilds the conditions in place with their static initial values, and
/// puts the results listing unit (SHARED_UNITS.RESULTS_UNIT, frame/file_units.h) back to 0.
void reset_calculation_conditions();

/// Sets the temperature (K): given flag 1, calculation temperature and condition
/// temperature (one-entry temperature list) = T.
void SET_TEMPERATURE(double t);

/// K: the highest temperature a calculation is set to (as a stepping's
/// limit too): no data reach beyond it, and above it a calculation gives a
/// result that only looks like one (three phases of a binary at 1e10 K).
constexpr double HIGHEST_TEMPERATURE_SET = 1e8;
/// Error-store code of a temperature refused above it.
constexpr int TEMPERATURE_BEYOND_DATA_CODE = 7076;
/// True when the temperature T (K) may be set: not above
/// HIGHEST_TEMPERATURE_SET. Otherwise TEMPERATURE_BEYOND_DATA_CODE is
/// recorded, "WHO: the temperature T K is above 1e8 K, beyond the data -
/// nothing set", and false returned. The undefined value passes.
bool temperature_within_data_or_recorded(double t, std::string_view who);
/// K: the first entry of the temperature list; the undefined value before any is set.
double TEMPERATURE();
/// Pa: the system pressure.
double SYSTEM_PRESSURE();
/// Pa: the one pressure condition: pressure list of one entry, calculation
/// pressure P, gas volume (list and calculation value) undefined, pressure
/// switch true, pressure given.
void SET_PRESSURE(double p);
/// m3: the one gas-volume condition: volume list of one entry, calculation
/// volume V, pressure (list and calculation value) undefined, pressure switch
/// false, volume given.
void SET_VOLUME_OF_GAS(double v);

/// Stores VALUE as the amount of component c (0..number of components) in group g
/// (1..number of groups); otherwise nothing.
void SET_GROUP_COMPOSITION(int g, int c, double value);
/// The stored amount under the same test; the undefined value otherwise.
double GROUP_COMPOSITION(int g, int c);
/// GROUP_COMPOSITION of the start group / end group of the composition range.
double GROUP_COMPOSITION_START(int c);
double GROUP_COMPOSITION_END(int c);
/// The names of the start and end group of the composition range; 20
/// blanks when the group is not one of the groups.
FText<20> GROUP_NAME_START();
FText<20> GROUP_NAME_END();
/// The number of steps between the start and end group.
int NO_OF_GROUP_STEPS();
/// Amount of component c at fraction f of the line from group g1 to g2:
/// a + (b - a) f with a, b its amounts in the two groups.
double GROUP_FRACTION_TO_COMPOSITION(double f, int g1, int g2, int c);
/// Fraction along the line from group g1 to g2 at which VALUES(1..n) lie,
/// taken on the component whose amounts differ most between the groups (the
/// first of equal differences); the undefined value when none differs.
double GROUP_COMPOSITION_TO_FRACTION(int g1, int g2, int n, const double* values);
/// The stored relative tolerances of phase presence and of diagram
/// boundaries; the undefined value until set (the calculation then uses its own).
double PHASE_PRESENT_REL_TOL();
double DIAGRAM_BOUNDARY_REL_TOL();
/// First group whose name equals NAME without trailing blanks; 0 when none.
int COMPOSITION_GROUP_NO(std::string_view name);
/// Adds the group NAME (kept as its first 20 characters) with every amount
/// undefined and gives its number; 0, and nothing added, when a group of that
/// 20-character name exists or the 50 groups are taken.
int CREATE_COMPOSITION_GROUP(std::string_view name);
/// The name of group g; 20 blanks unless 1 <= g <= number of groups.
FText<20> COMPOSITION_GROUP_NAME(int g);
int NO_OF_COMPOSITION_GROUPS();
/// The composition range from group START to group END (stored without a
/// test); TOLERANCE becomes the third value of the stored range.
void RANGE_COMPOSITION(int start, int end, double tolerance);
/// Stores N as the number of group steps (0: no composition range).
void SET_NUMBER_OF_GROUP_STEPS(int n);
/// True (-1) while the number of group steps is not 0.
LOGICAL COMPOSITION_RANGE();
/// Amount of component c in the start / end group while a composition range
/// is set and 1 <= c <= number of components; the undefined value otherwise.
double COMPOSITION_RANGE_START(int c);
double COMPOSITION_RANGE_END(int c);

/// True (-1) when the temperature is stepped (range variable -1) and the point count is not 0.
LOGICAL TEMPERATURE_RANGE();
/// True (-1) when the pressure is stepped (range variable -2) and the point count is not 0.
LOGICAL PRESSURE_RANGE();
double TEMPERATURE_RANGE_START();
double TEMPERATURE_RANGE_END();
double TEMPERATURE_RANGE_TOLERANCE();
/// The same stored range read as the pressure range (Pa, or log10 Pa for a
/// log-pressure axis): the start and end of TEMPERATURE_RANGE_START/_END.
double PRESSURE_RANGE_START();
double PRESSURE_RANGE_END();
double PRESSURE_RANGE_TOLERANCE();
/// Stores the start, end and third value (tolerance or step) of the range.
void SET_TEMPERATURE_RANGE(double start, double end, double tolerance);

/// Sets the print level of the calculation.
void SET_PRINT_LEVEL(int level);

/// Stopwatch (s): T < 0 starts it and gives 0; otherwise T becomes the seconds since the start.
void OSCPUT(double& t);
/// Sets the origin of GET_CPU_TIME to the present processor time.
void RESET_CPU_TIME();
/// Processor seconds since the origin RESET_CPU_TIME set (since the process started before).
float GET_CPU_TIME();

/// The 260-character name of the run log; blanks when no log is open.
FText<260> LOG_FILE_NAME();

}  // namespace kv
