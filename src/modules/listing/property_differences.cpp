/*
 * Evaluates the Gibbs energy of the whole system at shifted temperatures or pressures and turns
 * the differences into volumes, enthalpies and heat capacities. The routines set the working
 * condition in the shared calculation conditions, call evaluate(), and read G/RT from its argument
 * and the phase values from the active system. Every evaluation replaces those shared values, so
 * anything needed later has to be copied first. From SAVE_BEFORE_FNOPT1 onwards each way out must
 * pass RESTORE_AFTER_FNOPT1. Static work arrays in two of the routines rule out overlapping calls.
 */
#include "modules/listing/property_differences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/model_state.h"

namespace kv {

namespace {

constexpr double R = GAS_CONSTANT_VALUE;

// Both counts are clamped so that a negative or oversized count cannot carry a loop out of the
// fixed arrays.
int species_count() { return std::clamp(active_system().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES); }
int phase_count() { return std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }

/// One evaluation of the whole system at its species amounts: G/RT, or
/// false when it failed (MODE -1). The gradient (the chemical potentials
/// over RT) goes where the evaluation state keeps it.
bool evaluate(double& g, int& mode) {
    mode = 0;
    const int n = species_count();
    WORK_ARRAYS& w = work_arrays();
    // Temperature and pressure are not arguments: the callers set CALC_TEMPERATURE or
    // CALC_PRESSURE beforehand.
    FNOPT1(mode, n, active_system().SPECIES_AMOUNT.data(), g, stage1_data().GRADIENT.data(), w.IWORK.data(),
           WORK_ARRAYS::LIWORK, w.WORK.data(), WORK_ARRAYS::LWORK);
    return mode != -1;
}
bool evaluate(double& g) {
    int mode = 0;
    return evaluate(g, mode);
}

/// Enthalpy and heat capacity from G/RT at T - dT (g1), T + dT (g2) and T
/// (g0); the undefined value where the differences give no number.
double defined_or_undefined(double v) { return std::isfinite(v) ? v : UNDEFINED_VALUE(); }
// This is the Gibbs-Helmholtz relation, H = -R T^2 d(G/RT)/dT, with the slope taken over the full
// width 2 dt. A zero step divides by zero and ends as the undefined value.
double enthalpy_of(double t, double dt, double g1, double g2) {
    return defined_or_undefined(-R * t * t * (g2 - g1) / (2.0 * dt));
}
// Two enthalpies are formed at the middle of the half intervals and then differenced over their
// distance dt. At T = 300 and dt = 0.01 they belong to 300.005 and 299.995.
double heat_capacity_of(double t, double dt, double g1, double g2, double g0) {
    const double upper = -R * (t + dt / 2.0) * (t + dt / 2.0) * (g2 - g0) / dt;
    const double lower = -R * (t - dt / 2.0) * (t - dt / 2.0) * (g0 - g1) / dt;
    return defined_or_undefined((upper - lower) / dt);
}
/// The temperature step of the differences at T: DT, but no more than a
/// thousandth of T, so that T - dT stays a temperature and the differences
/// of a term in 1/T stay accurate at a few kelvin and below.
double step_at(double t, double dt) { return std::min(dt, 1e-3 * t); }

/// The initial state: every active species at 1e-6 mol, the listed ones at
/// their amounts, and every usable species in play (the calculation may
/// have taken phases out).
void set_initial_amounts() {
    ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    for (int i = 1; i <= species_count(); ++i) {
        // The small amount goes to every species first, and the loop over the input list then
        // overwrites it for the listed ones, so the two loops cannot change places.
        a.SPECIES_AMOUNT(i) = 1.0e-6;
        a.SPECIES_IN_PLAY(i) = a.SPECIES_USABLE(i) == 1 ? 1 : 0;
    }
    for (int e = 1; e <= std::min(c.SUBSTANCE_INPUT_COUNT, CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS); ++e)
        if (const int i = SPECIES_INIT_TO_ACT(c.SUBSTANCE_INPUT_SPECIES(e)); i > 0)
            a.SPECIES_AMOUNT(i) = c.SUBSTANCE_INPUT_AMOUNT(e);
}

/// G/RT of the initial state: the listed species' chemical potentials (over
/// RT) from an evaluation, times their amounts. False when it failed.
bool evaluate_initial(double& g, int& mode) {
    // The total from the evaluation is dropped because it includes the 1e-6 mol given to the
    // unlisted species. G is summed from the gradient over the listed substances instead.
    double whole = 0.0;
    if (!evaluate(whole, mode)) return false;
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    g = 0.0;
    for (int e = 1; e <= std::min(c.SUBSTANCE_INPUT_COUNT, CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS); ++e)
        if (const int i = SPECIES_INIT_TO_ACT(c.SUBSTANCE_INPUT_SPECIES(e)); i > 0)
            g += stage1_data().GRADIENT(i) * c.SUBSTANCE_INPUT_AMOUNT(e);
    return true;
}

}  // namespace

// Each phase goes through the states 0 (waiting), 1 (lower value taken in this pass) and 2
// (finished). A finished phase keeps its difference and step while the others go on to wider
// steps.
void KV_VOLUME_BITS(double& SYSTEM_VOLUME, double* PHASE_VOLUMES) {
    const int np = phase_count();
    SET_TO_UNDEFINED(SYSTEM_VOLUME);
    for (int j = 0; j < np; ++j) SET_TO_UNDEFINED(PHASE_VOLUMES[j]);
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const double p0 = c.CALC_PRESSURE;
    // This return comes before the save, so there is nothing to restore.
    if (is_true(UNDEFINED(p0))) return;

    SAVE_BEFORE_FNOPT1();
    // Pressure has to be the given condition here, since it is the quantity being stepped.
    c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
    static Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> state;
    static Array1<double, ACTIVE_SYSTEM::MAX_PHASES> lower, upper, previous, step;
    for (int j = 1; j <= np; ++j) {
        state(j) = 0;
        previous(j) = 0.0;
    }
    model_state().TEMP_LAST = 0.0;
    const double rt = R * c.TEMPERATURE_LIST(1);
    const ACTIVE_SYSTEM& a = active_system();
    // The loop multiplies by ten before use, so the first step is 9e-7 of the pressure and the
    // seventh 0.9 of it. At 1e5 Pa the widest pass reaches down to 1e4 Pa, and the lower pressure
    // stays positive.
    double d = 9.0e-8 * p0, g = 0.0;
    for (int pass = 1; pass <= 7; ++pass) {
        d *= 10.0;
        c.CALC_PRESSURE = p0 - d;
        // A failed pass leaves PREVIOUS as it was. The next difference is then about a hundred
        // times that value instead of ten, the test below gives about 0.9, and the phase needs one
        // more pass to finish.
        if (!evaluate(g)) continue;
        for (int j = 1; j <= np; ++j)
            if (PHASE_STABLE(j) != 0 && state(j) == 0) {
                lower(j) = rt * a.PHASE_G(j);
                state(j) = 1;
            }
        c.CALC_PRESSURE = p0 + d;
        if (!evaluate(g)) {
            // The lower values of this pass have no partner, so the phases go back to waiting and
            // take a new one at the next, wider step.
            for (int j = 1; j <= np; ++j)
                if (state(j) == 1) state(j) = 0;
            continue;
        }
        for (int j = 1; j <= np; ++j) {
            // A phase takes part only if it was stable on both sides of the pressure, and a
            // finished one is left alone.
            if (PHASE_STABLE(j) == 0 || state(j) != 1) continue;
            upper(j) = rt * a.PHASE_G(j);
            const double diff = upper(j) - lower(j);
            if (diff != 0.0) {
                // With 0.5 before and 5.0 now q is 0 and the phase is finished; with 5.01 it is
                // 0.002 and the search goes on. In the first pass PREVIOUS is 0 and q is 1, so a
                // difference other than zero cannot finish there.
                const double q = (diff - 10.0 * previous(j)) / diff;
                state(j) = std::fabs(q) < 0.001 ? 2 : 0;
                if (state(j) == 2) step(j) = 2.0 * d;
                previous(j) = diff;
            } else {
                // No difference at all counts as finished with a volume of 0. It also avoids the
                // division by DIFF above.
                state(j) = 2;
                step(j) = 2.0 * d;
                previous(j) = 0.0;
            }
        }
    }
    double sum = 0.0;
    int stable = 0, finished = 0;
    for (int j = 1; j <= np; ++j) {
        if (PHASE_STABLE(j) == 0) continue;
        ++stable;
        if (state(j) != 2) continue;
        ++finished;
        // Joules over pascals give cubic metres. The step is the whole distance 2d between the two
        // pressures.
        PHASE_VOLUMES[j - 1] = (upper(j) - lower(j)) / step(j);
        sum += PHASE_VOLUMES[j - 1];
    }
    // One unfinished stable phase leaves the system volume undefined, although the finished phases
    // keep theirs.
    if (finished > 0 && finished == stable) SYSTEM_VOLUME = sum;
    c.CALC_PRESSURE = p0;
    // The last evaluation brings the phase results back to the original pressure before the
    // restore.
    evaluate(g);
    RESTORE_AFTER_FNOPT1();
}

// The outputs are overwritten at each temperature, so the last one remains. After a failure they
// may still hold values from an earlier temperature.
void HEAT3(int /*MODE*/, double& H, double& CP, double DT, int& STATUS) {
    STATUS = 0;
    SAVE_BEFORE_FNOPT1();
    model_state().TEMP_LAST = 0.0;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    COMMAND_STATE& cs = command_state();
    const int count = std::clamp(c.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES);
    for (int l = 1; l <= count; ++l) {
        const double tl = c.TEMPERATURE_LIST(l);
        const double dt = step_at(tl, DT);
        double g1 = 0.0, g2 = 0.0, g0 = 0.0;
        c.CALC_TEMPERATURE = tl - dt;
        // The test comes first so that a temperature of zero or below is not evaluated.
        bool ok = tl > 0.0 && evaluate(g1);
        if (ok) {
            c.CALC_TEMPERATURE += 2.0 * dt;
            cs.ERROR_CODE = 0;
            ok = evaluate(g2);
        }
        if (ok) {
            cs.ERROR_CODE = 0;
            c.CALC_TEMPERATURE -= dt;
            const double t = tl;
            // H is stored before the evaluation at T itself. If that one fails, H is already new
            // while CP keeps its former value.
            H = enthalpy_of(t, dt, g1, g2);
            ok = evaluate(g0);
            if (ok) CP = heat_capacity_of(t, dt, g1, g2, g0);
        }
        if (!ok) {
            cs.ERROR_CODE = -1;
            STATUS = -1;
            RESTORE_AFTER_FNOPT1();
            return;
        }
    }
    RESTORE_AFTER_FNOPT1();
}

void HEAT(int STATE, double& H, int& MODE) {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const bool initial = STATE == 0;
    SAVE_BEFORE_FNOPT1();
    // The species in play are the calculation's; the initial state changes them.
    ACTIVE_SYSTEM& a = active_system();
    // The initial state rewrites these flags, so they are copied here and put back by restore() on
    // both ways out, after the general restore.
    const std::vector<std::int32_t> in_play(a.SPECIES_IN_PLAY.data(), a.SPECIES_IN_PLAY.data() + species_count());
    auto restore = [&] {
        RESTORE_AFTER_FNOPT1();
        std::copy(in_play.begin(), in_play.end(), a.SPECIES_IN_PLAY.data());
    };
    auto g_over_rt = [&](double& g) { return initial ? evaluate_initial(g, MODE) : evaluate(g, MODE); };
    double h = 0.0;
    const int count = std::clamp(c.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES);
    for (int l = 1; l <= count; ++l) {
        c.CALC_PRESSURE = c.PRESSURE_LIST(1);
        c.CALC_GAS_VOLUME = c.GAS_VOLUME_LIST(1);
        // The pressure is the given condition when the list holds no gas volume.
        c.PRESSURE_VOLUME_SWITCH = UNDEFINED(c.GAS_VOLUME_LIST(1));
        const double t = c.TEMPERATURE_LIST(l);
        // At 300 K this is 0.15 K to either side, wider than the 0.01 K of KV_ENTHALPY_BITS.
        const double d = 0.0005 * t;
        c.CALC_TEMPERATURE = t - d;
        if (initial) set_initial_amounts();
        double below = 0.0, above = 0.0, at = 0.0;
        // Without a temperature or an active system there is nothing to evaluate.
        bool ok = t > 0.0 && species_count() > 0 && g_over_rt(below);
        if (ok) {
            cs.ERROR_CODE = 0;
            c.CALC_TEMPERATURE += 2.0 * d;
            ok = g_over_rt(above);
        }
        if (!ok) {
            restore();
            cs.ERROR_CODE = -1;
            return;
        }
        h = enthalpy_of(t, d, below, above);
        // The phase results belong to T again.
        c.CALC_TEMPERATURE = t;
        g_over_rt(at);
    }
    restore();
    // With an empty temperature list H keeps the caller's value.
    if (count > 0) H = h;
    cs.ERROR_CODE = 0;
}

void KV_ENTHALPY_BITS(double& SYSTEM_ENTHALPY, double* PHASE_ENTHALPIES, double& CP) {
    const int np = phase_count();
    SET_TO_UNDEFINED(SYSTEM_ENTHALPY);
    SET_TO_UNDEFINED(CP);
    for (int j = 0; j < np; ++j) SET_TO_UNDEFINED(PHASE_ENTHALPIES[j]);
    SAVE_BEFORE_FNOPT1();
    model_state().TEMP_LAST = 0.0;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const ACTIVE_SYSTEM& a = active_system();
    const double t = c.CALC_TEMPERATURE;
    // The step stays at 0.01 K from 10 K upwards and shrinks below that: at 5 K it is 0.005 K.
    const double dt = step_at(t, 0.01);
    static Array1<double, ACTIVE_SYSTEM::MAX_PHASES> below;
    double g1 = 0.0, g2 = 0.0, g0 = 0.0;
    auto fail = [] {
        RESTORE_AFTER_FNOPT1();
        command_state().ERROR_CODE = -1;
    };
    // Written as a negation so that a NaN temperature fails too.
    if (!(t > 0.0)) return fail();
    c.CALC_TEMPERATURE = t - dt;
    if (!evaluate(g1)) return fail();
    // The next evaluation overwrites PHASE_G, so the values below T are copied here.
    for (int j = 1; j <= np; ++j) below(j) = a.PHASE_G(j);
    c.CALC_TEMPERATURE = t + dt;
    if (!evaluate(g2)) return fail();
    c.CALC_TEMPERATURE = t;
    SYSTEM_ENTHALPY = enthalpy_of(t, dt, g1, g2);
    // This has to run before the evaluation at T, while PHASE_G still holds the values above T. If
    // that evaluation fails, the enthalpies stand and CP alone stays undefined.
    for (int j = 1; j <= np; ++j) PHASE_ENTHALPIES[j - 1] = enthalpy_of(t, dt, below(j), a.PHASE_G(j));
    if (!evaluate(g0)) return fail();
    CP = heat_capacity_of(t, dt, g1, g2, g0);
    RESTORE_AFTER_FNOPT1();
    command_state().ERROR_CODE = 0;
}

}  // namespace kv
