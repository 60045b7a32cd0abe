/*
 * Callers read and change the process-wide system definition, active system and conditions through
 * these thin functions. The index-checked getters report through the shared command status word,
 * which a success sets back to 0, so it has to be read before the next such call. The temperature
 * stepping reports its refusals to the error store instead, after a test that a caller can also
 * run alone beforehand.
 */
#include "interface/library_accessors.h"

#include <cmath>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv {

namespace {

SYSTEM_DEFINITION& sd() { return system_definition(); }
CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }

/// Leaves STATUS in the status word when BAD, else 0; returns !BAD.
bool checked(bool bad, int status) {
    command_state().ERROR_CODE = bad ? status : 0;
    return !bad;
}

/// The points of a stepping from START to END by STEP.
double stepping_points(double start, double end, double step) { return std::trunc((end - start) / step + 1.0000001); }

}  // namespace

int NUM_COMPONENTS() { return sd().NUMBER_OF_COMPONENTS; }

int NUM_PHASES(int mode) {
    switch (mode) {
        case 1: return sd().NUMBER_OF_PHASES;
        case 2: return ACT_NO_OF_PHASES();
        case 3: return EQUIL_NO_OF_PHASES();
        default: return -1;
    }
}

FText<80> PHASE_NAME(int i, int mode) {
    const bool active = mode == 2;
    const int n = active ? ACT_NO_OF_PHASES() : sd().NUMBER_OF_PHASES;
    if (i < 1 || i > n) return FText<80>("Error, bad phase num");
    return active ? ACT_PHASE_NAME(i) : INIT_PHASE_NAME(i);
}

int ACT_PHASE_NO(std::string_view name) {
    const FText<80> wanted(name);
    for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k)
        if (ACT_PHASE_NAME(k) == wanted) return k;
    return 0;
}

double ACT_COMPONENT_MOLES(int i) {
    const ACTIVE_SYSTEM& as = active_system();
    // The table size is tested besides the stored count, so the index stays inside the array even
    // if the count were larger.
    if (!checked(i < 1 || i > as.NUMBER_OF_COMPONENTS || i > ACTIVE_SYSTEM::MAX_COMPONENTS,
                 BAD_COMPONENT_INDEX_STATUS))
        return UNDEFINED_VALUE();
    return as.ROW_AMOUNT(static_cast<std::size_t>(i));
}

int ACT_NO_OF_SPECIES_IN_PHASE(int i) {
    const ACTIVE_SYSTEM& as = active_system();
    if (!checked(i < 1 || i > as.NUMBER_OF_PHASES || i > ACTIVE_SYSTEM::MAX_PHASES, BAD_PHASE_INDEX_STATUS)) return 0;
    return as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(i));
}

int COMPONENT_REFERENCE(int c) {
    if (!checked(c < 1 || c > sd().NUMBER_OF_COMPONENTS || c >= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS,
                 BAD_COMPONENT_INDEX_STATUS))
        return 0;
    return sd().REFERENCE_CODE(static_cast<std::size_t>(c));
}

void SET_SPECIES_CLASS(int i, int cls) {
    if (cls == 0 || cls == 1) SET_INIT_SPECIES_CLASS(i, cls);
}

void SET_COMP_TYPE(int type) {
    // Slot 0 stands for the whole system. Each accepted type writes both slots, so a basis chosen
    // earlier does not remain beside the new one.
    double& amount = sd().COMPONENT_AMOUNT[0];
    double& mass = sd().COMPONENT_MASS[0];
    switch (type) {
        case 0: amount = UNDEFINED_MARK; mass = UNDEFINED_MARK; break;
        case 1: amount = 1.0; mass = UNDEFINED_MARK; break;
        case 2: amount = UNDEFINED_MARK; mass = 1.0; break;
        default: break;
    }
}

int PRINT_LEVEL() { return cc().PRINT_LEVEL; }
void SET_MESSAGE_LEVEL(int n) { cc().MESSAGE_LEVEL = n; }
void SET_INIT_POINT_OPTION(int n) { sd().INIT_POINT_OPTION = n; }

void SET_TEMPERATURE_CLASS(int cls) {
    if (cls == -1 || cls == 1) cc().TEMPERATURE_CLASS = cls;
}
void SET_PRESSURE_CLASS(int cls) {
    if (cls == -1 || cls == 1) cc().PRESSURE_CLASS = cls;
}

double PRESSURE() {
    const CALCULATION_CONDITIONS& c = cc();
    return is_true(c.PRESSURE_VOLUME_SWITCH) ? c.PRESSURE_LIST(1) : UNDEFINED_VALUE();
}

int temperature_stepping_refusal(double start, double end, double step) {
    // The values are kelvin: a limit at or below 0 K, or a step that leads
    // away from the end, is no stepping.
    const auto limit_ok = [](double t) { return std::isfinite(t) && t > 0.0 && t <= HIGHEST_TEMPERATURE_SET; };
    const double size = std::fabs(step);
    // Equal limits pass with a step of either sign and give one point. Otherwise both factors need
    // the same sign, as for 400 to 300 K by -10: -100 x -10 = 1000.
    const bool towards_end = end == start || (end - start) * step > 0.0;
    // The size test is a negated acceptance, so a NaN step, for which the comparisons are false,
    // is refused. A zero step fails here too, before stepping_points divides by it.
    if (!limit_ok(start) || !limit_ok(end) || !(size >= SMALLEST_TEMPERATURE_STEP && size <= LARGEST_TEMPERATURE_STEP) || !towards_end)
        return BAD_STEP_LIMITS_CODE;
    // 300 to 400 K by 30 gives trunc(3.33 + 1.0000001) = 4 points, the last at 390 K; the extra
    // 1e-7 keeps a whole quotient that rounds slightly low from losing its last point. The count
    // is compared as a double, before the cast, because tiny steps over a wide range would not fit
    // 32 bits.
    if (stepping_points(start, end, step) > MAX_TEMPERATURE_STEPS) return TOO_MANY_STEPS_CODE;
    return 0;
}

void STEP_TEMPERATURE(double start, double end, double step) {
    if (const int refusal = temperature_stepping_refusal(start, end, step); refusal != 0) {
        SET_ERROR(refusal, "- APPLICATION INTERFACE");
        return;
    }
    CALCULATION_CONDITIONS& c = cc();
    // All stepped quantities share one stored range, so this replaces a pressure or other
    // stepping. An accepted count is at least 1, which makes TEMPERATURE_RANGE true.
    c.RANGE_VARIABLE = -1;
    c.RANGE_START = start;
    c.RANGE_END = end;
    c.RANGE_TOLERANCE = step;
    c.RANGE_POINT_COUNT = static_cast<std::int32_t>(stepping_points(start, end, step));
}

}  // namespace kv
