/*
 * Feeds NEWPTC function values and slopes by hand and checks the steps it asks for. NEWPTC
 * receives no function: each call hands back an outcome, and while that is NEWPTC_EVALUATE the
 * caller evaluates at best + trial and calls again with the result. All progress lives in the
 * caller's variables, so the tests either run a whole search from state 1 or fill in those
 * variables to enter it midway at state 2 or 3.
 */
#include "optimise/safeguarded_cubic_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {
namespace {

/// One search: the caller's variables of NEWPTC.
struct Search {
    double rel = 1e-6, abs = 1e-8, eta = 0.0, max = 5.0;
    double trial = 0.25, f_trial = 0.0, g_trial = 0.0, best = 0.0, f_best = 0.0, g_best = 0.0, other = 0.0,
           f_other = 0.0, g_other = 0.0, lower = 0.0, upper = 0.0, f_start = 0.0, extrap = 0.0, bound = 0.0,
           prev = 0.0, step = 0.0, bracketed = 0.0, factor = 0.0, decrease = 0.0, slope = 0.0, tol = 0.0;
    int state = 1, outcome = -1;
    std::vector<double> trials;

    void call() {
        NEWPTC(rel, abs, eta, max, trial, f_trial, g_trial, best, f_best, g_best, other, f_other, g_other, lower,
               upper, f_start, extrap, bound, prev, step, bracketed, factor, decrease, slope, tol, state, outcome);
        // The recorded values are offsets from best at the time of the request, not distances from
        // the start.
        if (outcome == NEWPTC_EVALUATE) trials.push_back(trial);
    }
    /// Runs the protocol on F (value and slope at a step from the start).
    void run(const std::function<std::pair<double, double>(double)>& f) {
        // The first call takes the value and slope at step 0 through the trial fields; later calls
        // use the same fields for the requested point.
        std::tie(f_trial, g_trial) = f(0.0);
        state = 1;
        call();
        // The cap of 200 ends a search that never converges; outcome is then still
        // NEWPTC_EVALUATE, so the tests' check for NEWPTC_DONE fails instead of hanging.
        for (int calls = 0; outcome == NEWPTC_EVALUATE && calls < 200; ++calls) {
            std::tie(f_trial, g_trial) = f(best + trial);
            call();
        }
    }
};

// The slope a^2 - 1 is -1 at the start and 0 at a = 1, the minimum, where the value is -2/3.
std::pair<double, double> cubic(double a) { return {a * a * a / 3.0 - a, a * a - 1.0}; }

TEST(SafeguardedCubicStep, FindsTheMinimumOfACubicInsideTheBracket) {
    Search s;
    s.run(cubic);
    EXPECT_EQ(s.outcome, NEWPTC_DONE);
    EXPECT_NEAR(s.best, 1.0, 1e-5);
    EXPECT_DOUBLE_EQ(s.f_best, cubic(s.best).first);
    EXPECT_LT(s.trials.size(), 20u);
    // With a derivative test the search stops once the slope is small enough.
    Search loose;
    // A slope of at most 0.5 in size means a^2 between 0.5 and 1.5, so any step from about 0.71 to
    // 1.22 may be returned.
    loose.eta = 0.5;
    loose.run(cubic);
    EXPECT_EQ(loose.outcome, NEWPTC_DONE);
    EXPECT_LE(std::fabs(loose.g_best), 0.5);
    EXPECT_LT(loose.f_best, 0.0);
}

TEST(SafeguardedCubicStep, ExtrapolatesByFourAndStopsAtTheLargestStep) {
    Search s;
    s.trial = 0.1;
    s.max = 2.0;
    // A falling line has no minimum to bracket, so only max = 2 can end the search.
    s.run([](double a) { return std::make_pair(-a, -1.0); });
    ASSERT_GE(s.trials.size(), 3u);
    EXPECT_DOUBLE_EQ(s.trials[0], 0.1);
    EXPECT_NEAR(s.trials[1], 0.4, 1e-12);
    EXPECT_EQ(s.outcome, NEWPTC_DONE);
    EXPECT_NEAR(s.best, 2.0, 1e-6);
}

TEST(SafeguardedCubicStep, BadStartsAndTheFirstStepBound) {
    // Refused are a zero step, a largest step barely above abs, and a function that rises at the
    // start.
    for (auto [trial, max, g] : {std::tuple{0.0, 5.0, -1.0}, std::tuple{1.0, 1.5e-8, -1.0}, std::tuple{1.0, 5.0, 0.5}}) {
        Search s;
        s.trial = trial;
        s.max = max;
        s.g_trial = g;
        s.call();
        EXPECT_EQ(s.outcome, NEWPTC_BAD_START);
        EXPECT_DOUBLE_EQ(s.tol, s.abs);
    }
    Search s;
    s.trial = 1.0;
    s.max = 0.5;
    s.g_trial = -1.0;
    s.call();
    EXPECT_EQ(s.outcome, NEWPTC_EVALUATE);
    EXPECT_DOUBLE_EQ(s.trial, 0.5);
    // The trial is cut to max itself, while bound stays short of it by about 5.1e-7, roughly
    // 0.49999949.
    EXPECT_DOUBLE_EQ(s.bound, 0.5 - (s.rel * 0.5 + s.abs) / (1.0 + s.rel));
    EXPECT_EQ(s.state, 2);
}

TEST(SafeguardedCubicStep, StepsBackIntoTheBracketFromItsUpperEnd) {
    // Bracketed, best at 1 with the bracket (-0.8, 0.2); the trial -0.16 improves with a positive slope.
    Search s;
    s.state = 2;
    s.best = 1.0;
    s.f_best = -1.0;
    s.g_best = -0.5;
    s.lower = -0.8;
    s.upper = 0.2;
    s.bracketed = 1.0;
    s.bound = 4.0;
    s.prev = 0.0;  // no interpolation
    s.tol = s.rel + s.abs;
    s.f_start = 0.0;
    s.trial = -0.16;
    s.f_trial = -1.1;
    s.g_trial = 0.3;
    s.call();
    EXPECT_EQ(s.outcome, NEWPTC_EVALUATE);
    // Offsets are measured from best, so moving it from 1 to 0.84 shifts them all by 0.16: the old
    // best lies at +0.16 and the lower end at -0.8 + 0.16 = -0.64. The positive slope puts the
    // minimum to the left, which makes the new best the upper end, 0.
    EXPECT_DOUBLE_EQ(s.best, 0.84);
    EXPECT_DOUBLE_EQ(s.other, 0.16);
    EXPECT_NEAR(s.lower, -0.64, 1e-15);
    EXPECT_DOUBLE_EQ(s.upper, 0.0);
    // r = 0.16 / 0.64 = 0.25: the step is 0.5 a sqrt(r) = 0.25 a.
    EXPECT_NEAR(s.trial, 0.25 * -0.64, 1e-15);
    EXPECT_DOUBLE_EQ(s.extrap, 0.0);
    // A tie counts as an improvement.
    Search t = s;
    // The copy carries on from the state just checked, with its own trial in place of the
    // suggested one: 0.84 + 0.01 = 0.85.
    t.trial = 0.01;
    t.f_trial = t.f_best;
    t.g_trial = 0.1;
    t.call();
    EXPECT_DOUBLE_EQ(t.best, 0.85);
}

TEST(SafeguardedCubicStep, BacksOffWithoutSufficientDecrease) {
    Search s;
    s.state = 3;
    s.best = 1.0;
    s.bracketed = 1.0;  // the converged step
    s.factor = 0.5;
    s.f_start = 0.0;
    s.decrease = 1e-4;
    s.f_trial = 0.5;
    s.g_trial = 1.0;
    s.call();
    EXPECT_EQ(s.outcome, NEWPTC_EVALUATE);
    // The value 0.5 is above f_start = 0, so the step shrinks to 0.5 * 1.0 and the factor halves
    // for a further cut. With trial 0, best + trial is the shortened step itself.
    EXPECT_DOUBLE_EQ(s.best, 0.5);
    EXPECT_DOUBLE_EQ(s.factor, 0.25);
    EXPECT_EQ(s.state, 4);
    EXPECT_DOUBLE_EQ(s.trial, 0.0);
    // The caller evaluated at 0.5 and found a decrease.
    s.f_trial = -0.2;
    s.g_trial = -0.1;
    s.step = -1.0;
    s.tol = 1e-6;
    s.call();
    EXPECT_EQ(s.outcome, NEWPTC_DONE);
    EXPECT_DOUBLE_EQ(s.f_best, -0.2);
    // A step at the smallest size that does not decrease: no acceptable step.
    Search none;
    none.state = 3;
    none.best = none.abs;
    none.decrease = 1e-4;
    none.f_trial = 1.0;
    none.call();
    EXPECT_EQ(none.outcome, NEWPTC_NO_DECREASE);
}

}  // namespace
}  // namespace kv
