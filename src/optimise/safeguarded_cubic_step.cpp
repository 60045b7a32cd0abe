/*
 * Advances a one-dimensional search by one trial per call, resuming from ENTRY_STATE. State 2
 * folds the new value into the bracket, then either converges or sends an interpolated or default
 * step through propose, which sets the next TRIAL. Convergence leads to tail and decrease_test,
 * which accept the step, give up, or ask for another evaluation in state 3 or 4. Between calls the
 * caller may change only F_TRIAL and G_TRIAL.
 */
#include "optimise/safeguarded_cubic_step.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

/// Factor of the sufficient-decrease slope: 1e-4 times the starting derivative.
constexpr double DECREASE_FACTOR = 0.0001;
/// Extrapolation factor before a bracket is known.
constexpr double EXTRAPOLATION = 4.0;

}  // namespace

void NEWPTC(double& REL_TOL, double& ABS_TOL, double& ETA, double& MAX_STEP, double& TRIAL, double& F_TRIAL,
            double& G_TRIAL, double& BEST_STEP, double& F_BEST, double& G_BEST, double& OTHER_STEP, double& F_OTHER,
            double& G_OTHER, double& LOWER_END, double& UPPER_END, double& F_START, double& EXTRAP_LIMIT,
            double& BOUND_LEFT, double& PREV_STEP, double& STEP, double& BRACKETED, double& BACKTRACK_FACTOR,
            double& DECREASE_SLOPE, double& SLOPE_TEST, double& TOL, int& ENTRY_STATE, int& OUTCOME) {
    // Bound the step S by the room left and keep it at least TOL in size;
    // the caller evaluates there.
    auto propose = [&](double s) {
        if (s >= BOUND_LEFT) {
            STEP = BOUND_LEFT;
            // If this trial becomes the best point, subtracting TRIAL then leaves BOUND_LEFT just
            // below 0, which tail reads as the largest step having been tried.
            BOUND_LEFT -= (REL_TOL * std::fabs(MAX_STEP) + ABS_TOL) / (1.0 + REL_TOL);
        } else {
            STEP = s;
        }
        TRIAL = STEP;
        // A trial nearer than TOL is pushed out to TOL if there is room; STEP keeps the unpushed
        // value for the later step-size safeguard.
        if (std::fabs(STEP) < TOL) {
            if (STEP < 0.0)
                TRIAL = -TOL;
            else if (BOUND_LEFT > TOL)
                TRIAL = TOL;
        }
        OUTCOME = NEWPTC_EVALUATE;
    };
    // Sufficient decrease of the converged step, else the next back-off.
    auto decrease_test = [&] {
        // With a starting derivative of -2, DECREASE_SLOPE is 2e-4, so a step of 0.5 must lower F
        // by more than 1e-4.
        if (BEST_STEP * DECREASE_SLOPE < F_START - F_TRIAL) {
            F_BEST = F_TRIAL;
            G_BEST = G_TRIAL;
            OUTCOME = NEWPTC_DONE;
            return;
        }
        if (BEST_STEP == ABS_TOL) {
            OUTCOME = NEWPTC_NO_DECREASE;
            return;
        }
        // Each back-off is taken from the converged step held in BRACKETED, not from the last one:
        // 0.8 gives 0.4, 0.2, 0.05. TRIAL = 0 makes the caller evaluate at BEST_STEP itself.
        BEST_STEP = std::max(ABS_TOL, BACKTRACK_FACTOR * BRACKETED);
        BACKTRACK_FACTOR *= BACKTRACK_FACTOR;
        ENTRY_STATE = 4;
        TRIAL = 0.0;
        OUTCOME = NEWPTC_EVALUATE;
    };
    // A step at the largest step of a bracketed search is evaluated there first.
    auto tail = [&] {
        if (std::fabs(BEST_STEP - MAX_STEP) < TOL && BEST_STEP != ABS_TOL) {
            if (BOUND_LEFT < 0.0 && G_BEST < 0.0) BEST_STEP = MAX_STEP;
            if (STEP >= 0.0) {
                ENTRY_STATE = 3;
                TRIAL = 0.0;
                OUTCOME = NEWPTC_EVALUATE;
                return;
            }
        }
        decrease_test();
    };
    auto converge = [&] {
        // The flag must move to STEP before BRACKETED is overwritten, and F_TRIAL is loaded
        // because decrease_test reads it. If no trial improved on the start, BEST_STEP goes from 0
        // to ABS_TOL with no decrease in F, and the outcome is NEWPTC_NO_DECREASE.
        STEP = BRACKETED;
        BACKTRACK_FACTOR = 0.5;
        F_TRIAL = F_BEST;
        BRACKETED = BEST_STEP;
        G_TRIAL = G_BEST;
        if (BEST_STEP == 0.0) BEST_STEP = ABS_TOL;
        tail();
    };

    if (ENTRY_STATE == 3) return decrease_test();
    if (ENTRY_STATE == 4) return tail();
    if (ENTRY_STATE != 2) {
        TOL = ABS_TOL;
        if (TRIAL <= 0.0 || MAX_STEP <= 2.0 * TOL || G_TRIAL > 0.0) {
            OUTCOME = NEWPTC_BAD_START;
            return;
        }
        BEST_STEP = 0.0;
        F_BEST = F_OTHER = F_START = F_TRIAL;
        G_BEST = G_OTHER = G_TRIAL;
        OTHER_STEP = 0.0;
        LOWER_END = 0.0;
        UPPER_END = EXTRAP_LIMIT = PREV_STEP = MAX_STEP + TOL + REL_TOL * std::fabs(MAX_STEP);
        BOUND_LEFT = MAX_STEP;
        BRACKETED = -1.0;
        DECREASE_SLOPE = -DECREASE_FACTOR * G_TRIAL;
        SLOPE_TEST = -ETA * G_TRIAL;
        ENTRY_STATE = 2;
        return propose(TRIAL);
    }

    // State 2: a new trial value.
    if (F_TRIAL > F_BEST) {
        OTHER_STEP = TRIAL;
        F_OTHER = F_TRIAL;
        G_OTHER = G_TRIAL;
        if (TRIAL < 0.0) {
            LOWER_END = TRIAL;
        } else {
            UPPER_END = TRIAL;
            BRACKETED = 1.0;
        }
    } else {
        // The trial becomes the origin, so every relative quantity shifts by TRIAL. With the
        // bracket at 0..3, TRIAL = 2 and a negative derivative give OTHER_STEP = -2 and a bracket
        // of 0..1; a positive derivative gives -2..0. A tie in F also moves here.
        F_OTHER = F_BEST;
        G_OTHER = G_BEST;
        F_BEST = F_TRIAL;
        G_BEST = G_TRIAL;
        BEST_STEP += TRIAL;
        OTHER_STEP = -TRIAL;
        BOUND_LEFT -= TRIAL;
        if (G_TRIAL > 0.0) {
            LOWER_END -= TRIAL;
            UPPER_END = 0.0;
            BRACKETED = 1.0;
        } else {
            UPPER_END -= TRIAL;
            LOWER_END = 0.0;
        }
        TOL = REL_TOL * std::fabs(BEST_STEP) + ABS_TOL;
    }
    const double a = LOWER_END, b = UPPER_END, mid = 0.5 * (a + b);
    // Equivalent to the farther bracket end lying within 2 TOL of the best point.
    if (2.0 * TOL - 0.5 * (b - a) >= std::fabs(mid)) return converge();
    if (std::fabs(G_BEST) <= SLOPE_TEST && F_BEST < F_START &&
        !(std::fabs(BEST_STEP - MAX_STEP) <= TOL && BRACKETED >= 0.0))
        return converge();

    // Cubic interpolation through the best and the other point.
    double p = 0.0, q = 0.0, e = 0.0;
    // The minimiser of the cubic is p/q, with q made non-negative so that the window test below
    // needs no division. Values 0 and 0 with slopes -1 and 1 at distance 1 give z = 0, w = 1, p =
    // 2, q = 4, a step of 0.5. A negative d leaves p = q = 0, which forces the default step.
    if (std::fabs(PREV_STEP) > TOL) {
        const double z = G_BEST + 3.0 * (F_BEST - F_OTHER) / OTHER_STEP + G_OTHER;
        const double d = z * z - G_BEST * G_OTHER;
        if (d >= 0.0) {
            double w = std::sqrt(d);
            if (OTHER_STEP < 0.0) w = -w;
            p = OTHER_STEP * (G_BEST - z - w);
            q = G_OTHER - G_BEST + 2.0 * w;
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            e = PREV_STEP;
            if (!(STEP == EXTRAP_LIMIT && BRACKETED <= 0.0)) PREV_STEP = STEP;
        }
    }
    // The default step and the window an interpolated step must fall in.
    double s = 0.0, lo = 0.0, hi = 0.0;
    auto window = [&] {
        if (s > 0.0) {
            lo = a;
            hi = s;
            EXTRAP_LIMIT = s;
        } else {
            lo = s;
            hi = b;
            EXTRAP_LIMIT = b;
        }
    };
    if (BRACKETED <= 0.0) {
        s = std::min(-EXTRAPOLATION * OTHER_STEP, BOUND_LEFT);
        // The other point lies outside the bracket. Both formulas give half of end at r = 1, and
        // shorter steps as r moves away from 1: end = 4 with OTHER_STEP = -1 gives r = 0.25 and s
        // = 1.
        window();
    } else if ((a == 0.0 && OTHER_STEP < 0.0) || (b == 0.0 && OTHER_STEP > 0.0)) {
        const double end = a != 0.0 ? a : b;
        const double r = -OTHER_STEP / end;
        s = r < 1.0 ? 0.5 * end * std::sqrt(r) : 5.0 * end * (1.0 / r + 0.1) / 11.0;
        window();
    } else {
        s = mid;
        lo = a;
        hi = b;
        EXTRAP_LIMIT = b;
    }
    // The cubic step must fall inside the window and be shorter than half of e, an earlier step;
    // otherwise the default s stands and PREV_STEP restarts from the bracket width.
    if (std::fabs(p) < std::fabs(0.5 * q * e) && q * lo < p && p < q * hi) {
        s = p / q;
        if (s - a < 2.0 * TOL || b - s < 2.0 * TOL) s = mid > 0.0 ? TOL : -TOL;
    } else {
        PREV_STEP = b - a;
    }
    propose(s);
}

}  // namespace kv
