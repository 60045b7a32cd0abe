/*
 * Runs the module calculation once, or once for each step of a range or group stepping, as the
 * step counts in the conditions decide. A step writes its values straight into the shared
 * conditions and system definition, sets the status text and then calls the calculation through
 * one common helper, so the values must be in place before that call. Nothing puts temperatures,
 * pressures or compositions back afterwards: they keep the values of the last step. Stops are
 * reported in ERROR_CODE, except that a failed balance writes a screen line instead.
 */
#include "modules/calculation/stepped_calculation.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/module_state.h"
#include "plot/graph_state.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// The calculation entry's error number after a user interrupt.
constexpr int INTERRUPTED = -2;
// A step of this magnitude or less counts as no step.
constexpr double SMALLEST_STEP = 1e-35;
// A rest between this and 0 is taken as rounding and set to 0; anything lower is a real shortage.
constexpr double BALANCE_TOLERANCE = -1e-12;

SYSTEM_DEFINITION& sd() { return system_definition(); }
CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }
bool defined(double v) { return !is_true(UNDEFINED(v)); }
double molar(int j) { return sd().COMPONENT_MOLAR_MASS(static_cast<std::size_t>(j)); }

void bell() { screen_free("\a"); }

/// Stops with CODE; the bell first for an interrupted calculation.
void stop(int code) {
    if (code == STEP_INTERRUPTED) bell();
    command_state().ERROR_CODE = code;
}

// Polled between steps, so a request that does not interrupt the running calculation takes effect
// before the next one.
bool abort_requested() {
    return is_true(command_state().ABORT_FLAG.load(std::memory_order_relaxed));
}

/// One run of the calculation entry after the status of the step; false
/// (7065) after an interrupt. GRAPH_NAME: the run's graph file
/// (graph_file_base, which no calculation changes: taken once a stepping).
bool calculate(const FText<260>& graph_name) {
    MODULE_STATE& m = module_state();
    // Raised before the run, so the first step is number 1; both steppings set the counter to 0
    // before their loops.
    ++m.CALCULATION_COUNTER;
    // A run at graphics output writes calculation N as step N of the run's graph file.
    GRAPH_MODULE_STATE& g = graph_module_state();
    g.GRAPH_FILE_NAME = graph_name;
    g.GRAPH_STEP = m.CALCULATION_COUNTER;
    // Where the stepping is: one line per step on the screen, and the status line.
    unit_write_line(command_state().SCREEN_UNIT, trim_right(m.STATUS_TEXT.view()));
    OSLINE(m.STATUS_TEXT.view());
    SGMCC0();
    // Only an interrupt ends the stepping. After any other error number the next step is still
    // calculated.
    if (cc().IERR != INTERRUPTED) return true;
    stop(STEP_INTERRUPTED);
    return false;
}

/// The balance component takes the rest of the system amount (or mass).
/// False after the "NO BALANCE" line (the stepping stops).
bool balance(int b) {
    SYSTEM_DEFINITION& s = sd();
    // Index 0 holds the total of the system. When both totals are defined the amount decides, and
    // the mass is derived from it.
    const bool by_amount = defined(s.COMPONENT_AMOUNT[0]);
    if (b == 0 || (!by_amount && !defined(s.COMPONENT_MASS[0]))) return true;
    double rest = by_amount ? s.COMPONENT_AMOUNT[0] : s.COMPONENT_MASS[0];
    for (int j = 1; j <= s.NUMBER_OF_COMPONENTS; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        // Only components of class 1 are subtracted. With a total of 1 and others of 0.3 and 0.2
        // the balance component gets 0.5; with 0.7 and 0.4 the rest is -0.1 and the stepping
        // stops.
        if (j == b || s.COMPONENT_CLASS(k) != 1) continue;
        rest -= by_amount ? s.COMPONENT_AMOUNT[k] : s.COMPONENT_MASS[k];
    }
    if (rest < BALANCE_TOLERANCE) {
        screen_free("STEPPING ERROR : NO BALANCE, CHECK COMPONENT AMOUNT/MASS");
        return false;
    }
    const std::size_t k = static_cast<std::size_t>(b);
    if (by_amount) {
        // Removes the small negative rest that the tolerance lets through. Amount and mass are
        // then set together so that they describe the same quantity.
        s.COMPONENT_AMOUNT[k] = std::max(0.0, rest);
        s.COMPONENT_MASS[k] = s.COMPONENT_AMOUNT[k] * molar(b);
    } else {
        s.COMPONENT_MASS[k] = std::max(0.0, rest);
        s.COMPONENT_AMOUNT[k] = s.COMPONENT_MASS[k] / molar(b);
    }
    return true;
}

/// A mass is turned into an amount only by a molar mass.
bool has_molar_mass(int j) { return j >= 1 && j <= sd().NUMBER_OF_COMPONENTS && molar(j) > 0.0; }

void range_stepping(int b) {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = cc();
    MODULE_STATE& m = module_state();
    const double step = c.RANGE_TOLERANCE;
    const RangeSteps range = range_steps(c.RANGE_START, c.RANGE_END, step, MAX_POINTS);
    // Stored before the code is tested, so a range refused for having 2000 points still leaves
    // that count in the conditions.
    if (range.count >= 0) c.RANGE_POINT_COUNT = range.count;
    if (range.code != 0) return stop(range.code);
    const int n = range.count;

    // The code selects the stepped quantity: -1 temperature, -2 pressure, -3 gas volume, 0 an
    // amount, 1 with a negative STEP_TARGET_1 a mass, and anything else the equilibrium setting
    // that holds the marker. The component is the absolute value of the target, so code 1 with
    // target -3 steps the mass of component 3.
    const int code = c.RANGE_VARIABLE;
    const int k = std::abs(c.STEP_TARGET_1);
    const bool amount_step = code == 0;
    const bool mass_step = code == 1 && c.STEP_TARGET_1 < 0;
    const bool by_mass = !defined(sd().COMPONENT_AMOUNT[0]) && defined(sd().COMPONENT_MASS[0]);
    // Masses become amounts through the molar masses: without one a mass step is refused.
    if ((mass_step && !has_molar_mass(k)) || ((amount_step || mass_step) && b != 0 && by_mass && !has_molar_mass(b)))
        return stop(NO_MOLAR_MASS);

    unit_write_line(cs.SCREEN_UNIT, write_record("(1X,A,I3)", {"NUMBER OF STEPS = ", n}));
    screen_free("");
    m.CALCULATION_COUNTER = 0;
    // Drops a request left from earlier, which would otherwise stop this stepping at its first
    // step.
    cs.ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed);
    SYSTEM_DEFINITION& s = sd();
    // The status line's values, in lists made once for the whole step.
    RecordItems one{0.0}, two{0.0, 0.0};
    const FText<260>& graph_name = graph_file_base();
    for (int i = 0; i < n; ++i) {
        // Computed from the index and not by repeated addition, so rounding does not build up:
        // from 300 with step 10 the third value is 300 + 2 * 10 = 320.
        const double value = c.RANGE_START + i * step;
        if (abort_requested()) return stop(STEP_INTERRUPTED);
        int stepped_setting = 0;
        if (code == -1) {
            SET_TEMPERATURE(value);
        } else if (code == -2) {
            SET_PRESSURE(value);
        } else if (code == -3) {
            SET_VOLUME_OF_GAS(value);
        } else if (amount_step || mass_step) {
            const std::size_t j = static_cast<std::size_t>(k);
            if (k >= 1 && k <= s.NUMBER_OF_COMPONENTS) {
                if (amount_step) {
                    s.COMPONENT_AMOUNT[j] = value;
                    s.COMPONENT_MASS[j] = value * molar(k);
                } else {
                    s.COMPONENT_MASS[j] = value;
                    s.COMPONENT_AMOUNT[j] = value / molar(k);
                }
            }
            // Must follow the assignment above, because the rest is formed from the new value of
            // the stepped component.
            if (!balance(b)) return;
        } else {
            // The marker shows which setting is stepped. The step's value replaces it for the
            // calculation, and its index is kept so that the marker can be put back.
            for (int e = 1; e <= c.NUMBER_OF_EQUILIBRIUM_SETTINGS && e <= CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS; ++e)
                if (c.EQSET_VALUE(static_cast<std::size_t>(e)) == STEPPED_MARKER) {
                    c.EQSET_VALUE(static_cast<std::size_t>(e)) = value;
                    stepped_setting = e;
                }
        }
        // With a balance component in use the status line shows two values, the stepped one and
        // the one the balance has just received.
        const bool with_balance = (amount_step || mass_step) && b != 0 &&
                                  (defined(s.COMPONENT_AMOUNT[0]) || defined(s.COMPONENT_MASS[0]));
        if (with_balance) {
            const double other = defined(s.COMPONENT_AMOUNT[0]) ? s.COMPONENT_AMOUNT[static_cast<std::size_t>(b)]
                                                               : s.COMPONENT_MASS[static_cast<std::size_t>(b)];
            two[0].r = value;
            two[1].r = other;
            m.STATUS_TEXT = write_record("(1X,G14.6,3X,G14.6)", two);
        } else {
            one[0].r = value;
            m.STATUS_TEXT = write_record("(1X,G14.6)", one);
        }
        c.CURRENT_STEP_VALUE = value;
        const bool going = calculate(graph_name);
        // Restored before the interrupt is acted on, so the marker survives a stopped stepping
        // too; without it the next step would find no setting to change.
        if (stepped_setting != 0) c.EQSET_VALUE(static_cast<std::size_t>(stepped_setting)) = STEPPED_MARKER;
        if (!going) return;
    }
    screen_free("");
}

void group_stepping() {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = cc();
    MODULE_STATE& m = module_state();
    SYSTEM_DEFINITION& s = sd();
    const int n = c.NUMBER_OF_GROUP_STEPS;
    if (n > MAX_POINTS) return stop(STEP_COUNT_REFUSED);
    // Here a defined system mass decides, even when the system amount is defined as well; the
    // balance of a range stepping prefers the amount.
    const bool by_mass = defined(s.COMPONENT_MASS[0]);
    // Checked for the whole system before any composition is written, since each mass step divides
    // by the molar mass.
    if (by_mass)
        for (int j = 1; j <= s.NUMBER_OF_COMPONENTS; ++j)
            if (s.COMPONENT_CLASS(static_cast<std::size_t>(j)) != 0 && !has_molar_mass(j)) return stop(NO_MOLAR_MASS);
    const std::string start = GROUP_NAME_START().trimmed_str(), end = GROUP_NAME_END().trimmed_str();
    for (const std::string& line :
         write_record_lines(by_mass ? "(2X,I3,1X,'MASS STEPS JOINING ',A,' TO ',A,/)" : "(2X,I3,1X,'MOLE STEPS JOINING ',A,' TO ',A,/)",
                            {n, start, end}))
        unit_write_line(cs.SCREEN_UNIT, line);
    m.CALCULATION_COUNTER = 0;
    cs.ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed);
    const FText<260>& graph_name = graph_file_base();
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= s.NUMBER_OF_COMPONENTS; ++j) {
            const std::size_t k = static_cast<std::size_t>(j);
            // Components of class 0 take no part and keep their amounts.
            if (s.COMPONENT_CLASS(k) == 0) continue;
            const double a = GROUP_COMPOSITION_START(j), bv = GROUP_COMPOSITION_END(j);
            // Linear between the two groups, both ends included: from 0.2 to 0.8 in 4 steps gives
            // 0.2, 0.4, 0.6 and 0.8. A single step takes the start group, which also avoids
            // dividing by n - 1 = 0.
            const double x = n > 1 ? a + (i - 1) * (bv - a) / (n - 1) : a;
            if (by_mass) {
                s.COMPONENT_MASS[k] = x;
                s.COMPONENT_AMOUNT[k] = x / molar(j);
            } else {
                s.COMPONENT_AMOUNT[k] = x;
                s.COMPONENT_MASS[k] = x * molar(j);
            }
        }
        // The counter is raised only inside calculate, so the number of the coming step is one
        // more.
        m.STATUS_TEXT = write_record("(1X,I3)", {m.CALCULATION_COUNTER + 1});
        if (abort_requested()) return stop(STEP_INTERRUPTED);
        if (!calculate(graph_name)) return;
    }
}

}  // namespace

// Counts the points of a range with both ends included. The count is filled in even when the code
// refuses it, and a MOST of 0 or less sets no upper limit.
RangeSteps range_steps(double START, double END, double STEP, int MOST) {
    RangeSteps r;
    // A NaN step is no step: the comparisons are written so that it is refused.
    if (!(std::fabs(STEP) > SMALLEST_STEP)) {
        r.code = STEP_IS_ZERO;
        return r;
    }
    // The extra step counts the start point, and its additional millionth keeps rounding from
    // losing the end point: 0 to 1 by 0.1 gives 11.000001, cut to 11.
    const double count = std::trunc((END - START + 1.000001 * STEP) / STEP);
    // The negated comparison also turns a NaN into 0, and the cap comes before the cast because
    // converting a double too large for int is undefined behaviour.
    r.count = !(count >= 0.0) ? 0 : count > 1.0e9 ? 1000000000 : static_cast<int>(count);
    // A step that points away from the end is refused like a zero step: 300 to 400 by -10 gives a
    // product of -1000.
    if ((END - START) * STEP < 0.0) r.code = STEP_IS_ZERO;
    else if (r.count < 2 || (MOST > 0 && r.count > MOST)) r.code = STEP_COUNT_REFUSED;
    return r;
}

void run_module_calculation(std::int32_t BALANCE) {
    command_state().ERROR_CODE = 0;
    const CALCULATION_CONDITIONS& c = cc();
    // A range takes precedence when both counts are set. With neither, the calculation runs once
    // as the conditions stand, leaving the calculation counter and the graph step unchanged.
    if (c.RANGE_POINT_COUNT != 0) return range_stepping(BALANCE);
    if (c.NUMBER_OF_GROUP_STEPS != 0) return group_stepping();
    SGMCC0();
    if (c.IERR == INTERRUPTED) stop(STEP_INTERRUPTED);
}

}  // namespace kv
