/*
 * Turns a diagram position into component amounts, a temperature or a pressure, and recovers the
 * position from them with the inverse arithmetic. Both directions take the corner compositions,
 * axis ranges and units from the shared mapping state, so a position reads back correctly only
 * while that state is unchanged since it was set. The other two functions prepare a constrained
 * equilibrium: one records which of x and y is fixed, free or linked, the other puts a condition
 * on a phase in the list of equilibrium settings. No equilibrium is solved here.
 */
#include "mapping/isopleth/diagram_points.h"

#include <algorithm>
#include <cmath>

#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

namespace {

bool defined(double v) { return !is_true(UNDEFINED(v)); }
// The clamp keeps the component loops below within the corner arrays, which are read for 1 to
// MAX_COMPONENTS.
int components() { return std::clamp(INIT_NO_OF_COMPONENTS(), 0, ISOPLETH_MAPPING::MAX_COMPONENTS); }
double resize_factor() { return calculation_state().RESIZE_FACTOR; }

// The value of a temperature or pressure axis at fraction F, into the conditions.
void set_axis_value(int kind, double low, double high, double f) {
    // F is not clamped, so a fraction outside 0 to 1 extrapolates past the axis range. On a
    // log-pressure axis from 0 to 5, F = 0.4 gives v = 2 and a pressure of 100. A kind that is
    // none of the three sets nothing.
    const double v = low + (high - low) * f;
    if (kind == AXIS_TEMPERATURE) SET_TEMPERATURE(v);
    else if (kind == AXIS_PRESSURE) SET_PRESSURE(v);
    else if (kind == AXIS_LOG_PRESSURE) SET_PRESSURE(std::pow(10.0, v));
}

// The fraction of a temperature or pressure axis at the current conditions.
double axis_fraction(int kind, double low, double high) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    // The value stays undefined for an unknown kind, and for a log axis when the pressure is
    // undefined or not positive, so that no logarithm of such a number is taken.
    double v = UNDEFINED_VALUE();
    if (kind == AXIS_TEMPERATURE) v = c.CALC_TEMPERATURE;
    else if (kind == AXIS_PRESSURE) v = c.CALC_PRESSURE;
    else if (kind == AXIS_LOG_PRESSURE && defined(c.CALC_PRESSURE) && c.CALC_PRESSURE > 0.0) v = std::log10(c.CALC_PRESSURE);
    // A range of no width places no point.
    if (!defined(v) || high == low) return UNDEFINED_VALUE();
    return (v - low) / (high - low);
}

// The amount (or mass) of component I as the corners measure it.
double corner_measure(int i) {
    // Undoes the unit steps of set_diagram_point_conditions: that one divides by the molar mass
    // and multiplies by the resize factor, this one does the reverse. A change to either must be
    // matched in the other, or points no longer read back where they were set.
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    double a = INIT_COMPONENT_MOLES(i);
    if (!defined(a)) return a;
    if (is_true(m.mass_units)) a *= COMPONENT_MOLAR_MASS(i);
    if (defined(resize_factor())) a /= resize_factor();
    return a;
}

}  // namespace

void set_diagram_point_conditions(double x, double y) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const double s = m.sprobmin;
    const auto clamp = [s](double v) { return std::min(1.0 - s, std::max(s, v)); };
    const bool x_composition = m.axis_type(1) == AXIS_COMPOSITION, y_composition = m.axis_type(2) == AXIS_COMPOSITION;
    // 1.
    double xc = x, yc = y;
    if (x_composition) xc = clamp(x);
    if (y_composition) yc = clamp(y);
    // 2. The tests read the given point; the cut line overrides the hypotenuse.
    if (x_composition && y_composition) {
        // xfree decides which coordinate gives way. With s = 0.001 the point (0.7, 0.5) exceeds 1
        // - 0.7 - 0.001 = 0.299; with xfree it keeps y and becomes (0.499, 0.5), otherwise it
        // keeps x and becomes (0.7, 0.299).
        if (m.triangle_shape == 1 && y > 1.0 - x - s) {
            if (is_true(m.xfree)) xc = clamp(1.0 - y - s), yc = clamp(y);
            else xc = clamp(x), yc = clamp(1.0 - x - s);
        }
        // A cut line with x_cut = 1 stands at x = 1, beyond every clamped point.
        if (is_true(m.corner_cut) && m.x_cut < 1.0) {
            // The height at x of the line through (x_cut, 1) and (1, y_cut), lowered by s. With
            // both cuts at 0.5 it is 1.5 - x - s. The division is why x_cut = 1 is excluded above.
            const double beyond = (1.0 - m.x_cut * m.y_cut) / (1.0 - m.x_cut) - x * (1.0 - m.y_cut) / (1.0 - m.x_cut) - s;
            if (y > beyond) xc = clamp(x - s), yc = clamp(y - s);
        }
    }
    // 3.
    if (x_composition || y_composition) {
        SYSTEM_DEFINITION& sd = system_definition();
        ACTIVE_SYSTEM& as = active_system();
        for (int i = 1; i <= components(); ++i) {
            const auto ui = static_cast<std::size_t>(i);
            const double ll = m.corner_lower_left(ui);
            // Starts at the lower left corner and adds the share of the way towards each other
            // corner. With corner values 0.2 at lower left and 0.6 at lower right, xc = 0.25 alone
            // gives 0.2 + 0.4 * 0.25 = 0.3.
            double v = ll;
            if (x_composition) v += (m.corner_lower_right(ui) - ll) * xc;
            if (y_composition) v += (m.corner_top(ui) - ll) * yc;
            if (is_true(m.mass_units)) v /= COMPONENT_MOLAR_MASS(i);
            if (defined(resize_factor())) v *= resize_factor();
            SET_INIT_COMPONENT_AMOUNT(i, v);
            // The active rows keep every component in its place.
            if (sd.COMPONENT_CLASS(ui) != 0 && i <= ACTIVE_SYSTEM::MAX_ROWS) as.ROW_AMOUNT(ui) = v;
        }
    }
    // 4.
    if (!x_composition) set_axis_value(m.axis_type(1), m.x_low, m.x_high, x);
    if (!y_composition) set_axis_value(m.axis_type(2), m.y_low, m.y_high, y);
}

void read_diagram_point(double& x, double& y, double& xcut, double& ycut) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    xcut = m.x_cut;
    ycut = m.y_cut;
    x = y = UNDEFINED_VALUE();
    const bool x_composition = m.axis_type(1) == AXIS_COMPOSITION, y_composition = m.axis_type(2) == AXIS_COMPOSITION;
    const int n = components();
    const auto ll = [&](int i) { return m.corner_lower_left(static_cast<std::size_t>(i)); };
    const auto lr = [&](int i) { return m.corner_lower_right(static_cast<std::size_t>(i)) - ll(i); };
    const auto top = [&](int i) { return m.corner_top(static_cast<std::size_t>(i)) - ll(i); };
    if (x_composition && y_composition) {
        // 1. Cramer's rule on the pair of components that best resolves the point.
        int b = 0, a = 0;
        double widest = 0.0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                // The determinant of the two equations amount - corner = lr * x + top * y for
                // components i and j. The largest one in size divides best; if all are zero,
                // because the corners lie on one line, b stays 0 and both coordinates remain
                // undefined.
                const double d = lr(j) * top(i) - lr(i) * top(j);
                if (std::fabs(d) > widest) widest = std::fabs(d), b = i, a = j;
            }
        if (b == 0) return;
        const double d = lr(a) * top(b) - lr(b) * top(a);
        const double w = corner_measure(b) - ll(b), l = corner_measure(a) - ll(a);
        // With pure components 1, 2 and 3 at lower left, lower right and top, the search settles
        // on b = 1, a = 2 and d = -1. Amounts 0.5, 0.3, 0.2 give w = -0.5 and l = 0.3, hence x =
        // 0.3 and y = 0.2.
        x = (l * top(b) - top(a) * w) / d;
        y = (lr(a) * w - l * lr(b)) / d;
        return;
    }
    // 2, 3. The component that changes most along the composition axis.
    const auto along = [&](auto&& span) {
        int g = 0;
        double widest = 0.0;
        for (int i = 1; i <= n; ++i)
            if (std::fabs(span(i)) > widest) widest = std::fabs(span(i)), g = i;
        // A zero span for each component means the corners coincide along this axis, so no
        // position can be told and the division is avoided.
        return g == 0 ? UNDEFINED_VALUE() : (corner_measure(g) - ll(g)) / span(g);
    };
    if (x_composition) x = along(lr);
    if (y_composition) y = along(top);
    // 4.
    if (!x_composition) x = axis_fraction(m.axis_type(1), m.x_low, m.x_high);
    if (!y_composition) y = axis_fraction(m.axis_type(2), m.y_low, m.y_high);
}

void SET_XY_CLASS(int JXCLAS, int JYCLAS, double A, double B, std::int32_t& IERR) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    const bool accepted = (JXCLAS == 1 && (JYCLAS == 1 || JYCLAS == -1)) || (JXCLAS == -1 && (JYCLAS == 1 || JYCLAS == 2)) ||
                          (JXCLAS == 2 && JYCLAS == -1);
    if (!accepted) {
        cs.SLOPE = 0.0;
        cs.INTERCEPT = 1.0;
        IERR = 1;
        return;
    }
    IERR = 0;
    cs.JXCLAS = JXCLAS;
    cs.JYCLAS = JYCLAS;
    const bool linked = JXCLAS == 2 || JYCLAS == 2;
    cs.SLOPE = linked ? A : 0.0;
    cs.INTERCEPT = linked ? B : 1.0;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const auto pass_on = [&](int kind, int cls, std::int32_t& composition_class) {
        // A composition axis receives the class as given, 2 included. Temperature and pressure
        // classes know only free or not free here, so a linked axis counts as 1: (-1, 2) with
        // temperature on y gives TEMPERATURE_CLASS 1.
        if (kind == AXIS_COMPOSITION) composition_class = cls;
        else if (kind == AXIS_TEMPERATURE) c.TEMPERATURE_CLASS = cls == -1 ? -1 : 1;
        else if (kind == AXIS_PRESSURE || kind == AXIS_LOG_PRESSURE) c.PRESSURE_CLASS = cls == -1 ? -1 : 1;
    };
    pass_on(m.axis_type(1), JXCLAS, m.x_composition_class);
    pass_on(m.axis_type(2), JYCLAS, m.y_composition_class);
}

void SET_ZERO_PH_FRACTION(int /*MODE*/, int IPH, int /*SET*/, double /*DIRECTION*/, std::int32_t& IERR) {
    IERR = 0;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    if (IPH == 0) {
        c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
        return;
    }
    const LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    int index = 0, type = 0;
    double value = 0.0;
    int n = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    if (is_true(sets.L) || is_true(sets.LM)) {
        // Starting again from zero makes this setting replace those already listed, and IPH is not
        // looked up, so this branch cannot fail.
        n = 0;
        type = 15;
    } else {
        int set = 0;
        const int e = initial_phase_of_active(IPH, set);
        if (e == 0 || n == CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS) {
            IERR = 1;
            return;
        }
        // Phase and composition set are packed into one negative number: with 40 initial phases,
        // phase 7 gives -7 for set 1 and -47 for set 2.
        index = -e - INIT_NO_OF_PHASES() * (set - 1);
        value = 1.0;
        type = 10;
    }
    ++n;
    c.EQSET_TYPE(n) = type;
    c.EQSET_INDEX(n) = index;
    c.EQSET_INDEX2(n) = 0;
    c.EQSET_VALUE(n) = value;
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = n;
}

}  // namespace kv
