/*
 * Reads and writes the one shared record of calculation conditions: temperature, pressure or gas
 * volume, composition groups, ranges and timers. Setters keep the first list entry and the current
 * value in step, and setting a pressure displaces the gas volume and the reverse. A group must be
 * created before amounts can be stored in it, and group numbers are checked when amounts or names
 * are accessed.
 */
#include "interface/conditions.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "platform/clock.h"

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr CALCULATION_CONDITIONS& (*KEEP_CALCULATION_CONDITIONS)() = calculation_conditions;

// The record is destroyed and rebuilt at the same address, so its members return to their initial
// values and the accessor still refers to it. RESULTS_UNIT belongs to another record and has to be
// cleared separately.
void reset_calculation_conditions() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    std::destroy_at(&c);
    std::construct_at(&c);
    shared_units().RESULTS_UNIT = 0;
}

namespace {

CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }

// Groups count from 1, but column 0 is accepted alongside the components. Both the current counts
// and the array sizes limit the indices.
bool group_cell_in_range(int g, int c) {
    return g >= 1 && g <= cc().NUMBER_OF_GROUPS && g <= CALCULATION_CONDITIONS::MAX_GROUPS && c >= 0 &&
           c <= INIT_NO_OF_COMPONENTS() && c <= CALCULATION_CONDITIONS::MAX_GROUP_COMPONENTS;
}

// Processor time of the process in seconds, single precision.
float processor_seconds() { return static_cast<float>(cpu_seconds()); }

}  // namespace

void SET_TEMPERATURE(double t) {
    CALCULATION_CONDITIONS& c = cc();
    c.TEMPERATURE_GIVEN = 1;
    c.CALC_TEMPERATURE = t;
    // The list is cut to this single temperature, which replaces any longer list.
    c.TEMPERATURE_LIST(1) = t;
    c.NUMBER_OF_TEMPERATURES = 1;
}

bool temperature_within_data_or_recorded(double t, std::string_view who) {
    // A temperature exactly at the limit still passes.
    if (!(t > HIGHEST_TEMPERATURE_SET)) return true;
    char value[32];
    std::snprintf(value, sizeof value, "%.6g", t);
    SET_ERROR(TEMPERATURE_BEYOND_DATA_CODE,
              std::string(who) + ": the temperature " + value + " K is above 1e8 K, beyond the data - nothing set");
    return false;
}

double TEMPERATURE() { return cc().TEMPERATURE_LIST(1); }

double SYSTEM_PRESSURE() { return cc().PRESSURE_LIST(1); }

void SET_PRESSURE(double p) {
    CALCULATION_CONDITIONS& c = cc();
    c.NUMBER_OF_PRESSURES = 1;
    c.PRESSURE_LIST(1) = p;
    c.CALC_PRESSURE = p;
    // The volume is marked undefined so that no stale value stands beside the new pressure.
    // VOLUME_GIVEN is not cleared, so PRESSURE_VOLUME_SWITCH, not the two given flags, tells which
    // quantity holds now.
    c.GAS_VOLUME_LIST(1) = UNDEFINED_MARK;
    c.CALC_GAS_VOLUME = UNDEFINED_MARK;
    c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
    c.PRESSURE_GIVEN = 1;
}

void SET_VOLUME_OF_GAS(double v) {
    CALCULATION_CONDITIONS& c = cc();
    c.NUMBER_OF_VOLUMES = 1;
    c.GAS_VOLUME_LIST(1) = v;
    c.CALC_GAS_VOLUME = v;
    c.PRESSURE_LIST(1) = UNDEFINED_MARK;
    c.CALC_PRESSURE = UNDEFINED_MARK;
    c.PRESSURE_VOLUME_SWITCH = KV_FALSE;
    c.VOLUME_GIVEN = 1;
}

void SET_GROUP_COMPOSITION(int g, int c, double value) {
    // A value for a group or column out of range is dropped without a record; reading such a cell
    // gives the undefined value.
    if (group_cell_in_range(g, c)) cc().GROUP_AMOUNT(g)[c] = value;
}

double GROUP_COMPOSITION(int g, int c) {
    return group_cell_in_range(g, c) ? cc().GROUP_AMOUNT(g)[c] : UNDEFINED_VALUE();
}

double GROUP_COMPOSITION_START(int c) { return GROUP_COMPOSITION(cc().START_GROUP, c); }
double GROUP_COMPOSITION_END(int c) { return GROUP_COMPOSITION(cc().END_GROUP, c); }

namespace {
FText<20> group_name(int g) {
    const CALCULATION_CONDITIONS& c = cc();
    // An unset or unknown group number yields a blank name, so the start and end groups need no
    // check before the call.
    if (g < 1 || g > c.NUMBER_OF_GROUPS || g > CALCULATION_CONDITIONS::MAX_GROUPS) return FText<20>();
    return c.GROUP_NAME(static_cast<std::size_t>(g));
}
}  // namespace

FText<20> GROUP_NAME_START() { return group_name(cc().START_GROUP); }
FText<20> GROUP_NAME_END() { return group_name(cc().END_GROUP); }
int NO_OF_GROUP_STEPS() { return cc().NUMBER_OF_GROUP_STEPS; }

double GROUP_FRACTION_TO_COMPOSITION(double f, int g1, int g2, int c) {
    const double a = GROUP_COMPOSITION(g1, c);
    // Linear between the two groups: from 2 to 6 with f = 0.25 gives 3. f is not limited, so
    // values outside 0 to 1 extrapolate.
    return a + (GROUP_COMPOSITION(g2, c) - a) * f;
}

// Inverts GROUP_FRACTION_TO_COMPOSITION using the component that differs most between the groups,
// which keeps the divisor away from zero. With groups (1, 5) and (2, 1) the differences are 1 and
// 4, so component 2 is used, and a value of 3 gives (3 - 5) / (1 - 5) = 0.5. On a tie the lower
// number is kept.
double GROUP_COMPOSITION_TO_FRACTION(int g1, int g2, int n, const double* values) {
    int kept = 0;
    double widest = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = std::abs(GROUP_COMPOSITION(g2, i) - GROUP_COMPOSITION(g1, i));
        if (d > widest) {
            widest = d;
            kept = i;
        }
    }
    // No component differs, so no fraction can be told from the values.
    if (kept == 0) return UNDEFINED_VALUE();
    const double a = GROUP_COMPOSITION(g1, kept);
    // Components count from 1 while values is a plain array from 0.
    return (values[kept - 1] - a) / (GROUP_COMPOSITION(g2, kept) - a);
}

double PHASE_PRESENT_REL_TOL() { return tolerance_settings().PHASE_PRESENT_TOLERANCE; }
double DIAGRAM_BOUNDARY_REL_TOL() { return tolerance_settings().DIAGRAM_BOUNDARY_TOLERANCE; }

int COMPOSITION_GROUP_NO(std::string_view name) {
    const std::string_view wanted = trim_right(name);
    const int n = cc().NUMBER_OF_GROUPS;
    for (int g = 1; g <= n && g <= CALCULATION_CONDITIONS::MAX_GROUPS; ++g)
        if (cc().GROUP_NAME(g).trimmed() == wanted) return g;
    return 0;
}

int CREATE_COMPOSITION_GROUP(std::string_view name) {
    // The name is brought to its stored length first, so that the duplicate test compares what
    // would really be kept. A duplicate or a full table returns 0, which is never a group number.
    const FText<20> kept(name);
    CALCULATION_CONDITIONS& c = cc();
    if (COMPOSITION_GROUP_NO(kept.view()) != 0 || c.NUMBER_OF_GROUPS >= CALCULATION_CONDITIONS::MAX_GROUPS) return 0;
    const int g = ++c.NUMBER_OF_GROUPS;
    c.GROUP_NAME(static_cast<std::size_t>(g)) = kept;
    // Amounts not set later then read as undefined instead of as zero.
    c.GROUP_AMOUNT(static_cast<std::size_t>(g)).fill(UNDEFINED_MARK);
    return g;
}

FText<20> COMPOSITION_GROUP_NAME(int g) { return group_name(g); }

int NO_OF_COMPOSITION_GROUPS() { return cc().NUMBER_OF_GROUPS; }

void RANGE_COMPOSITION(int start, int end, double tolerance) {
    CALCULATION_CONDITIONS& c = cc();
    c.START_GROUP = start;
    c.END_GROUP = end;
    // The temperature and pressure ranges use this same tolerance cell, so whichever is set last
    // applies to all of them.
    c.RANGE_TOLERANCE = tolerance;
}

void SET_NUMBER_OF_GROUP_STEPS(int n) { cc().NUMBER_OF_GROUP_STEPS = n; }

LOGICAL COMPOSITION_RANGE() { return to_logical(cc().NUMBER_OF_GROUP_STEPS != 0); }

namespace {
double range_amount(int g, int c) {
    // Without steps there is no composition range, whatever the groups hold. Column 0, which
    // GROUP_COMPOSITION accepts, is refused here.
    if (cc().NUMBER_OF_GROUP_STEPS == 0 || c < 1 || c > INIT_NO_OF_COMPONENTS()) return UNDEFINED_VALUE();
    return GROUP_COMPOSITION(g, c);
}
}  // namespace

double COMPOSITION_RANGE_START(int c) { return range_amount(cc().START_GROUP, c); }
double COMPOSITION_RANGE_END(int c) { return range_amount(cc().END_GROUP, c); }

LOGICAL TEMPERATURE_RANGE() {
    // RANGE_VARIABLE is -1 for a temperature range and -2 for a pressure range, so the two cannot
    // both be true.
    return to_logical(cc().RANGE_VARIABLE == -1 && cc().RANGE_POINT_COUNT != 0);
}
LOGICAL PRESSURE_RANGE() {
    return to_logical(cc().RANGE_VARIABLE == -2 && cc().RANGE_POINT_COUNT != 0);
}
double TEMPERATURE_RANGE_START() { return cc().RANGE_START; }
double TEMPERATURE_RANGE_END() { return cc().RANGE_END; }
double TEMPERATURE_RANGE_TOLERANCE() { return cc().RANGE_TOLERANCE; }
// Both ranges share the same cells, so these values are pressures only while PRESSURE_RANGE is
// true.
double PRESSURE_RANGE_START() { return TEMPERATURE_RANGE_START(); }
double PRESSURE_RANGE_END() { return TEMPERATURE_RANGE_END(); }
double PRESSURE_RANGE_TOLERANCE() { return TEMPERATURE_RANGE_TOLERANCE(); }

// Stores the limits only; RANGE_VARIABLE and RANGE_POINT_COUNT decide whether a range is in force
// and are not touched.
void SET_TEMPERATURE_RANGE(double start, double end, double tolerance) {
    CALCULATION_CONDITIONS& c = cc();
    c.RANGE_START = start;
    c.RANGE_END = end;
    c.RANGE_TOLERANCE = tolerance;
}

void SET_PRINT_LEVEL(int level) { cc().PRINT_LEVEL = level; }

void OSCPUT(double& t) {
    const float now = processor_seconds();
    // A negative t restarts the clock and comes back as 0; any other input is replaced by the
    // seconds since the last restart.
    if (t < 0.0) cc().OSCPUT_START = now;
    const float elapsed = now - cc().OSCPUT_START;
    t = static_cast<double>(elapsed);
}

// This origin is separate from OSCPUT_START, so neither timer disturbs the other.
void RESET_CPU_TIME() { cc().CPU_TIME_ORIGIN = processor_seconds(); }

float GET_CPU_TIME() { return processor_seconds() - cc().CPU_TIME_ORIGIN; }

FText<260> LOG_FILE_NAME() {
    const int unit = mod_trace().LOG_UNIT;
    // The unit must be positive and connected before its name is asked for; otherwise the result
    // is blank.
    if (unit < 1 || !unit_is_connected(unit)) return FText<260>();
    return FText<260>(unit_connected_name(unit));
}

}  // namespace kv
