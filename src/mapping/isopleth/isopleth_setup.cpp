/*
 * Prepares the shared mapping state for a diagram and, for the two isopleths, puts the calculation
 * at its starting corner. Each entry point tests its input before it writes to the mapping state,
 * so a refusal leaves that state as it was. The isopleth set-ups share set_up for axes, units and
 * end compositions, then set their own starting temperature or pressure and initialise last.
 */
#include "mapping/isopleth/isopleth_setup.h"

#include <algorithm>
#include <cmath>

#include "frame/undefined.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

bool refused() {
    report_setup_failure();
    return false;
}

// Each group holds a positive amount of some component: a group of nothing
// leaves the line between the groups without an end.
bool groups_hold_something() {
    const int n = std::clamp(INIT_NO_OF_COMPONENTS(), 0, ISOPLETH_MAPPING::MAX_COMPONENTS);
    bool start = false, end = false;
    for (int i = 1; i <= n; ++i) {
        const double a = GROUP_COMPOSITION_START(i), b = GROUP_COMPOSITION_END(i);
        // An undefined amount counts as nothing, and the two groups may hold different components:
        // (0, 1) to (1, 0) passes, while a start group of (0, 0) is refused.
        start = start || (!is_true(UNDEFINED(a)) && a > 0.0);
        end = end || (!is_true(UNDEFINED(b)) && b > 0.0);
    }
    return start && end;
}

// Steps 1 to 10 with the vertical kind KIND and range (LOW, HIGH).
void set_up(int kind, double low, double high) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.triangle_shape = 0;
    m.start_group_name = GROUP_NAME_START();
    m.end_group_name = GROUP_NAME_END();
    m.time_stamp = TIME_STRING();
    m.date_stamp = OSDAT_EX();
    m.axis_type(1) = AXIS_COMPOSITION;
    m.axis_type(2) = kind;
    m.mass_units = m.plot_mass_units = to_logical(!is_true(UNDEFINED(MASS_OF_SYSTEM())));
    m.corner_cut = KV_FALSE;
    m.x_low = 0.0, m.x_high = 1.0;
    m.boundary_t_high = 1.0, m.boundary_t_low = 0.0;
    // The callers have already refused a step count of 0 or less, so the division is sound; 50
    // steps give 0.02.
    m.dx = 1.0 / static_cast<double>(NO_OF_GROUP_STEPS());
    m.y_low = low, m.y_high = high;
    const int n = std::clamp(INIT_NO_OF_COMPONENTS(), 0, ISOPLETH_MAPPING::MAX_COMPONENTS);
    for (int i = 1; i <= n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        m.corner_lower_left(ui) = GROUP_COMPOSITION_START(i);
        m.corner_lower_right(ui) = GROUP_COMPOSITION_END(i);
        // The calculation takes the start group's composition, which is x = 0 on the diagram.
        if (is_true(m.mass_units)) SET_COMPONENT_MASS(i, m.corner_lower_left(ui));
        else SET_COMPONENT_AMOUNT(i, m.corner_lower_left(ui));
    }
}

}  // namespace

bool NEWISOSETUP_X_T() {
    if (NO_OF_GROUP_STEPS() <= 0 || !groups_hold_something()) return refused();
    set_up(AXIS_TEMPERATURE, TEMPERATURE_RANGE_START(), TEMPERATURE_RANGE_END());
    SET_TEMPERATURE(TEMPERATURE_RANGE_START());
    INITIALISE_VUVUZODEDI();
    return true;
}

bool NEWISOSETUP_X_P() {
    if (NO_OF_GROUP_STEPS() <= 0 || !groups_hold_something()) return refused();
    const FText<80> log = GETCHR("LOG PRESSURE");
    const std::string_view first = log.sub(1, 20);
    // An unset variable means a log axis, as do "Yes" and "y"; "No" gives a linear one.
    const bool log_axis = trim_right(first) == "undefined" || first.front() == 'Y' || first.front() == 'y';
    const double start = PRESSURE_RANGE_START(), end = PRESSURE_RANGE_END();
    const double start_pressure = log_axis ? std::pow(10.0, start) : start;
    // On a log axis the range holds exponents, and one such as 400 overflows to infinity. This
    // must be tested before set_up changes anything.
    if (log_axis && !(std::isfinite(start_pressure) && std::isfinite(std::pow(10.0, end)))) return refused();
    // The axis is ordered but the start is kept: a log range of 7 to 5 gives y from 5 to 7, with
    // the calculation beginning at 10^7 Pa.
    set_up(log_axis ? AXIS_LOG_PRESSURE : AXIS_PRESSURE, std::min(start, end), std::max(start, end));
    SET_PRESSURE(start_pressure);
    INITIALISE_VUVUZODEDI();
    return true;
}

bool NEWTRISECT_SETUP() {
    // Only the step count is tested, since no group composition is read here.
    if (NO_OF_GROUP_STEPS() <= 0) return refused();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
    m.triangle_shape = 1;
    m.dr = 0.0;
    m.dx = 1.0 / static_cast<double>(NO_OF_GROUP_STEPS());
    return true;
}

}  // namespace kv
