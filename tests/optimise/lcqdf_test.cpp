#include "optimise/finite_difference_minimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"
#include "optimise/quasi_newton.h"

namespace kv {
namespace {

constexpr int REPORT_UNIT = 43;

// F = sum_j wt(j)*(x(j) - c(j))^2 (wt empty: all 1) from values only, with
// call counts and an optional abort request on the first call.
struct ValueQuadratic {
    std::vector<double> c, wt;
    int calls = 0;
    int nonzero_modes = 0;  // calls made with a mode other than 0
    bool abort_on_first_call = false;
    int stop_on_call = 0;   // that call returns mode -7
};
ValueQuadratic g_vq;

void value_quadratic(int& mode, const int& n, const double* x, double& f, double*, int*,
                     const int&, double*, const int&) {
    ++g_vq.calls;
    if (mode != 0) ++g_vq.nonzero_modes;
    if (g_vq.abort_on_first_call && g_vq.calls == 1)
        command_state().ABORT_FLAG.store(KV_TRUE, std::memory_order_relaxed);
    if (g_vq.stop_on_call == g_vq.calls) mode = -7;
    f = 0.0;
    for (int j = 0; j < n; ++j)
        f += (g_vq.wt.empty() ? 1.0 : g_vq.wt[j]) * (x[j] - g_vq.c[j]) * (x[j] - g_vq.c[j]);
}

// F = BASE + SCALE (x - C)^POWER in one variable, from values only.
struct OneVariable {
    double base = 0.0, scale = 1.0, c = 0.0;
    int power = 2;
};
OneVariable g_one;

void one_variable(int&, const int&, const double* x, double& f, double*, int*, const int&, double*,
                  const int&) {
    f = g_one.base + g_one.scale * std::pow(x[0] - g_one.c, g_one.power);
}

// F = FLOOR + SCALE (x - C)^2 with an error of up to NOISE that changes
// from one x to the next, as the rounding of a calculated objective does.
struct NoisyFloor {
    double floor = 0.0, scale = 1.0, c = 0.0, noise = 0.0;
};
NoisyFloor g_noisy;

void noisy_floor(int&, const int&, const double* x, double& f, double*, int*, const int&, double*, const int&) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, x, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    const double u = static_cast<double>(bits >> 11) / 9007199254740992.0;  // [0, 1)
    const double d = x[0] - g_noisy.c;
    f = g_noisy.floor + g_noisy.scale * d * d + g_noisy.noise * (2.0 * u - 1.0);
}

// Arrays of the sizes LCQDF asks for.
struct FdProblem : test::ConstraintArrays {
    std::vector<double> x, res, ztg, rt, qt, hl, hd, w, fdint;
    std::vector<int> iw;
    int ibound = 0, iac = 0, msglvl = 0, nout = REPORT_UNIT, maxit = 0, inform = -99;
    LOGICAL locsch = KV_FALSE;
    double eta = 0.5, xtol = 1e-10, stepmx = 100.0, fest = 0.0, f = -99.0, ztgnm = -1.0,
           alamin = 0.0;
    int lhl;

    FdProblem(int n_, int ngc_)
        : ConstraintArrays(n_, ngc_, std::max(ngc_, 1)), x(n_, 0.0), res(2 * (n_ + ngc_), 0.0),
          ztg(n_, 0.0), rt(n_ * (n_ + 1) / 2, 0.0), qt(n_ * n_, 0.0),
          hl(std::max(n_ * (n_ - 1) / 2, 1), 0.0), hd(n_, 0.0), w(25 * n_ + 9 * ngc_ + 1, 0.0),
          fdint(n_, 1e-6), iw(2 * n_ + ngc_ + 160, 0), maxit(200 * n_),
          lhl(static_cast<int>(hl.size())) {}

    void solve(MONFUN monit = LCIMON, OBJFUN objfun = value_quadratic) {
        LCQDF(n, ngc, std::max(ngc, 1), 2 * (n + ngc), agc.data(), n, ibound, bl.data(),
              bu.data(), n + ngc, istate.data(), iac, objfun, locsch, LCIMON, monit,
              msglvl, nout, maxit, eta, xtol, stepmx, fdint.data(), fest, x.data(), f, ztgnm,
              nactiv, alamin, res.data(), ztg.data(), clamda.data(), kactiv.data(), rt.data(),
              n * (n + 1) / 2, qt.data(), n, hl.data(), lhl, hd.data(), inform, iw.data(),
              static_cast<int>(iw.size()), w.data(), static_cast<int>(w.size()));
    }
};

// The monitor calls of a run: iteration, evaluation count, F, final flag.
struct MonitorCall {
    int iter, nfun;
    double f;
    bool multtest, final_call;
};
std::vector<MonitorCall> g_calls;

void recording_monitor(const int&, const int&, const int*, const int*, const int*, const int*,
                       const int&, const int&, const int&, const int&, const int&, const int&,
                       const int&, const LOGICAL& feas, const int&, const int& iter,
                       const int& nfun, const double& f, const double*, const double&,
                       const double&, const double&, const int&, const double*, const double*,
                       const double*, const int&, const int*, const int*, const int&,
                       const LOGICAL& multtest, const double&, const LOGICAL&,
                       const LOGICAL& final_call, int*, const int&, double*, const int&) {
    if (!is_true(feas)) return;
    g_calls.push_back({iter, nfun, f, is_true(multtest), is_true(final_call)});
}

class Lcqdf : public test::ResultsUnitTest {
protected:
    void SetUp() override {
        ResultsUnitTest::SetUp();
        INIT_ERROR();
        command_state().ABORT_FLAG.store(KV_FALSE);
        g_vq = ValueQuadratic{};
        g_calls.clear();
    }
};

// min (x1-3)^2 + (x2+1)^2 in [0,2]^2: the corner (2, 0), F = 1 + 1 = 2, with
// the gradient (-2, 2) balanced by the upper bound of x1 (normal -e1,
// constraint 3) and the lower bound of x2 (normal e2, constraint 2):
// multipliers 2 and 2.
TEST_F(Lcqdf, BoundsOnlyQuadraticEndsAtTheCorner) {
    FdProblem p(2, 0);
    p.variables(0.0, 2.0);
    p.x = {0.5, 0.5};
    p.msglvl = 1;  // every iteration
    g_vq.c = {3.0, -1.0};
    p.solve(recording_monitor);
    EXPECT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], 2.0, 1e-12);
    EXPECT_NEAR(p.x[1], 0.0, 1e-12);
    EXPECT_NEAR(p.f, 2.0, 1e-12);
    ASSERT_EQ(p.nactiv, 2);
    EXPECT_NEAR(p.multiplier_of(3), 2.0, 1e-3);
    EXPECT_NEAR(p.multiplier_of(2), 2.0, 1e-3);
    EXPECT_NEAR(p.alamin, 2.0, 1e-3);
    // Residuals by constraint number: x1-0, x2-0, 2-x1, 2-x2.
    const double want_res[] = {2.0, 0.0, 0.0, 2.0};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.res[k], want_res[k], 1e-12) << k;
    EXPECT_EQ(g_vq.nonzero_modes, 0);
    // The first counted iteration sees F at the start and its two forward
    // differences; the final call reports every evaluation.
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front().iter, 1);
    EXPECT_EQ(g_calls.front().nfun, 3);
    EXPECT_DOUBLE_EQ(g_calls.front().f, 6.25 + 2.25);
    EXPECT_TRUE(g_calls.back().final_call);
    EXPECT_EQ(g_calls.back().nfun, g_vq.calls);
}

// From (1, 1) the differenced direction (4 - h, -(4 + h)), h = fdint = 1e-6,
// meets x2 = 0 at the step 1/(4 + h), just before x1 = 2: x1 = 2 - 2h/(4+h).
// The remaining distance 2h/(4+h) to x1 = 2 lies below the smallest useful
// step h^0.6666 of forward differences, so that bound counts as reached: the
// run ends at the corner (2, 0) of the test above, F = 2, with multipliers 2
// and 2.
TEST_F(Lcqdf, ConstraintNearerThanTheSmallestStepIsReached) {
    FdProblem p(2, 0);
    p.variables(0.0, 2.0);
    p.x = {1.0, 1.0};
    g_vq.c = {3.0, -1.0};
    p.solve();
    EXPECT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], 2.0, 1e-12);
    EXPECT_NEAR(p.x[1], 0.0, 1e-12);
    EXPECT_NEAR(p.f, 2.0, 1e-12);
    ASSERT_EQ(p.nactiv, 2);
    EXPECT_NEAR(p.multiplier_of(3), 2.0, 1e-3);  // x1 <= 2
    EXPECT_NEAR(p.multiplier_of(2), 2.0, 1e-3);  // x2 >= 0
}

// An interval that does not change its variable is found after the
// feasible point: x has been moved into its bounds, the objective was never
// called and f is not written.
TEST_F(Lcqdf, IntervalThatChangesNothingIsAnInputError) {
    FdProblem p(2, 0);
    p.variables(0.0, 2.0);
    p.x = {5.0, 1.0};
    p.fdint = {1e-3, 0.0};
    g_vq.c = {3.0, -1.0};
    p.solve();
    EXPECT_EQ(p.inform, 1);
    EXPECT_EQ(p.f, -99.0);
    EXPECT_EQ(g_vq.calls, 0);
    EXPECT_LE(p.x[0], 2.0);
    unit_capture_begin(REPORT_UNIT);
    RESULT(p.inform, REPORT_UNIT, REPORT_UNIT, 38, KV_TRUE);
    const std::vector<std::string> lines = test::lines_of(unit_capture_end(REPORT_UNIT));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], " ERROR IN INPUT PARAMETERS.");
}

TEST_F(Lcqdf, EntryChecks) {
    g_vq.c = {3.0, -1.0};
    {
        SCOPED_TRACE("xtol 0 is replaced, then a smaller stepmx is rejected");
        FdProblem p(2, 0);
        p.variables(0.0, 2.0);
        p.xtol = 0.0;
        p.stepmx = 1e-7;
        p.solve();
        EXPECT_EQ(p.xtol, 1.51657508881031e-07);
        EXPECT_EQ(p.inform, 1);
        EXPECT_EQ(p.ztgnm, 0.0);
        EXPECT_EQ(p.alamin, 1e6);
    }
    {
        SCOPED_TRACE("lhl 0");
        FdProblem p(2, 0);
        p.variables(0.0, 2.0);
        p.lhl = 0;
        p.solve();
        EXPECT_EQ(p.inform, 1);
    }
    {
        SCOPED_TRACE("real workspace one short of 25n+9ngc+1");
        FdProblem p(2, 0);
        p.variables(0.0, 2.0);
        p.w.pop_back();
        p.solve();
        EXPECT_EQ(p.inform, 1);
    }
    EXPECT_EQ(g_vq.calls, 0);
}

// Forward differences of interval h carry the error h F''/2, which does not
// shrink near the optimum. F = 1 + 1000 (x - 2)^2 from x = 2 - h/2 with h =
// 0.001: the forward quotient there is 0 (F(x + h) = F(x)), the true slope
// -1. Convergence claimed on it is tested again on central differences,
// which find the slope and go on to the optimum.
TEST_F(Lcqdf, AConvergenceClaimOfForwardDifferencesIsTestedOnCentralOnes) {
    FdProblem p(1, 0);
    p.variables(-1e6, 1e6);
    p.fdint = {1e-3};
    p.xtol = 1e-3;
    p.x = {2.0 - 0.5e-3};
    g_one = {1.0, 1000.0, 2.0, 2};
    p.msglvl = 1;
    p.solve(recording_monitor, one_variable);
    EXPECT_NEAR(p.x[0], 2.0, 1e-6);
    EXPECT_NEAR(p.f, 1.0, 1e-9);
    // One step reaches the optimum; its decrease is too large for the test
    // of small steps, and the search from the optimum finds no lower point:
    // the run says so (6) rather than claim convergence.
    EXPECT_EQ(p.inform, 6);
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].iter, 2);
}

// A minimum of 0 ends the run where F falls below the accuracy wanted in F,
// xtol^2, as the change of F is held: F = 1000 (x - 2)^4 from 0 with xtol
// 0.001 ends with F below 1e-6, |x - 2| below (1e-9)^(1/4) = 0.0056 (F
// below xtol itself would allow 0.032).
TEST_F(Lcqdf, AMinimumOf0IsHeldToTheAccuracyWantedInF) {
    FdProblem p(1, 0);
    p.variables(-1e6, 1e6);
    p.fdint = {1e-3};
    p.xtol = 1e-3;
    p.x = {0.0};
    g_one = {0.0, 1000.0, 2.0, 4};
    p.solve(LCIMON, one_variable);
    EXPECT_EQ(p.inform, 0);
    EXPECT_LT(p.f, 1e-6 + 2.3e-16);
    EXPECT_NEAR(p.x[0], 2.0, 0.0056);
}

// A minimum whose F the noise of its calculation holds near 1e-11 (a fit to
// data of 8 digits): at xtol 1e-6 the test of F against xtol^2 cannot pass,
// and near the minimum no step search finds a lower point. The method's own
// end test, F below xtol, holds there: the run ends converged at the
// minimum, without spending its evaluations on new directions.
TEST_F(Lcqdf, ANoisyFloorBelowXtolEndsConvergedWhereNoStepIsFound) {
    for (const double xtol : {1e-6, 1e-3}) {
        SCOPED_TRACE(xtol);
        FdProblem p(1, 0);
        p.variables(-1e6, 1e6);
        p.fdint = {1e-3};
        p.xtol = xtol;
        p.x = {1.0};
        p.maxit = 60;
        g_noisy = {1e-11, 1e3, 2.0, 5e-12};
        p.solve(LCIMON, noisy_floor);
        EXPECT_EQ(p.inform, 0);
        EXPECT_NEAR(p.x[0], 2.0, 1e-6);
        EXPECT_LT(p.f, 2e-11);
    }
}

// x1 + x2 <= 2 with min (x1-2)^2 + (x2-1)^2: x = (1.5, 0.5), F = 0.5; the
// gradient (-1, -1) is 1 times the normal of the upper side, -(1, 1).
// The constraint is scaled by sqrt(2) inside; the multiplier comes back
// in the caller's units and agc, bl, bu unchanged.
TEST_F(Lcqdf, GeneralInequalityMultiplierInCallerUnits) {
    FdProblem p(2, 1);
    p.a(1, 1) = 1.0;
    p.a(2, 1) = 1.0;
    p.general(1, 2, -1e6, 2.0);
    p.ibound = 2;
    g_vq.c = {2.0, 1.0};
    p.solve();
    EXPECT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], 1.5, 1e-6);
    EXPECT_NEAR(p.x[1], 0.5, 1e-6);
    EXPECT_NEAR(p.f, 0.5, 1e-10);
    EXPECT_NEAR(p.multiplier_of(2 * 2 + 1 + 1), 1.0, 1e-3);
    EXPECT_EQ(p.a(1, 1), 1.0);
    EXPECT_EQ(p.bu[0], 2.0);
    // Upper-side residual 2 - (x1 + x2) = 0.
    EXPECT_NEAR(p.res[5], 0.0, 1e-9);
}

// min 3(x1+6)^2 + 3(x2-5)^2 + 2(x3-5)^2 with x1 >= -2, -0.5 <= x1+x2+x3 <= 2
// and x1 + 0.5 x3 <= 10. At x1 = -2 on the upper side of the sum, the
// remaining direction (0, 1, -1) balances 6(x2-5) = 4(x3-5) with
// x2 + x3 = 4: x = (-2, 2.6, 1.4), F = 48 + 17.28 + 25.92 = 91.2, and the
// gradient (24, -14.4, -14.4) = 14.4 (-1,-1,-1) (upper side) + 38.4 e1 (bound).
// The run steps from one side of the two-sided sum to the other: that step
// has no part in the null space and must leave the factor alone.
TEST_F(Lcqdf, StepFromOneSideToTheOtherLeavesTheFactorAlone) {
    FdProblem p(3, 2);
    g_vq.c = {-6.0, 5.0, 5.0};
    g_vq.wt = {3.0, 3.0, 2.0};
    for (int j = 1; j <= 3; ++j) p.a(j, 1) = 1.0;
    p.general(1, 3, -0.5, 2.0);
    p.a(1, 2) = 1.0;
    p.a(3, 2) = 0.5;
    p.general(2, 2, -1e6, 10.0);
    p.variable(1, -2.0, 1e6);
    p.variable(2, -1e6, 1e6);
    p.variable(3, -1e6, 1e6);
    p.solve();
    EXPECT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], -2.0, 1e-5);
    EXPECT_NEAR(p.x[1], 2.6, 1e-5);
    EXPECT_NEAR(p.x[2], 1.4, 1e-5);
    EXPECT_NEAR(p.f, 91.2, 1e-5);
    ASSERT_EQ(p.nactiv, 2);
    EXPECT_NEAR(p.multiplier_of(1), 38.4, 1e-3);              // x1 >= -2
    EXPECT_NEAR(p.multiplier_of(2 * 3 + 2 + 1), 14.4, 1e-3);  // sum <= 2
    EXPECT_LT(p.hd[0], 1e3);  // the one-entry factor stays of the curvature's size
}

// The update step both quasi-Newton minimisers take: Q = I in three
// variables with one active constraint, so the null space is columns 3 and 2
// (reverse order). A step along the active normal (column 1) has no part in
// the null space and gives 0; a step with a part there keeps its length.
TEST(NullSpaceStep, ANormalStepGivesNoUpdate) {
    const double qt[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double pz[2] = {-1.0, -1.0};
    const double normal[3] = {28.85, 1e-15, -1e-15};
    EXPECT_EQ(null_space_step(3, 2, qt, 3, normal, pz, 0.06, 1.51657508881031e-8), 0.0);
    EXPECT_DOUBLE_EQ(pz[0], -1e-15);
    EXPECT_DOUBLE_EQ(pz[1], 1e-15);
    const double inside[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(null_space_step(3, 2, qt, 3, inside, pz, 0.06, 1.51657508881031e-8), 0.06);
    EXPECT_DOUBLE_EQ(pz[0], 3.0);
    EXPECT_DOUBLE_EQ(pz[1], 2.0);
}

// Three variables with x1 + x2 + x3 = 3 and the bound option IBOUND.
FdProblem sum_equality_problem(int ibound) {
    FdProblem p(3, 1);
    for (int j = 1; j <= 3; ++j) p.a(j, 1) = 1.0;
    p.general(1, 0, 3.0, 3.0);
    p.ibound = ibound;
    return p;
}

// x1 + x2 + x3 = 3, min sum (xj - j)^2: x = (1,2,3) - 1 = (0, 1, 2), F = 3.
// Only an equality is active, so the run ends without a multiplier test.
TEST_F(Lcqdf, EqualityConstrainedQuadratic) {
    FdProblem p = sum_equality_problem(1);
    g_vq.c = {1.0, 2.0, 3.0};
    p.solve(recording_monitor);
    EXPECT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], 0.0, 1e-6);
    EXPECT_NEAR(p.x[1], 1.0, 1e-6);
    EXPECT_NEAR(p.x[2], 2.0, 1e-6);
    EXPECT_NEAR(p.f, 3.0, 1e-10);
    ASSERT_EQ(p.nactiv, 1);
    EXPECT_EQ(p.kactiv[0], 7);
    for (const MonitorCall& c : g_calls) EXPECT_FALSE(c.multtest);
    // g = 2(x - c) = -2(1,1,1): the multiplier -2, formed at the exit.
    EXPECT_NEAR(p.clamda[0], -2.0, 1e-4);
}

// min (x1-1)^2 + (x2-1)^2 + 10(x3-1)^2, x1+x2+x3 = 3, x >= 0, from
// (2.5, 0.1, 0.4): the first direction -(g - mean(g)) = (-6.6, -1.8, 8.4)
// meets x2 = 0 at the step 0.056, before the line's minimum at 0.078. On
// x2 = 0 the minimum (21/11, 0, 12/11) has g = (20/11, -2, 20/11) = 20/11 a
// - 42/11 e2, so the bound is released and the run ends at (1, 1, 1) with
// only the equality active; there g = 0 and its multiplier is 0.
TEST_F(Lcqdf, MultiplierOfTheEqualityAfterABoundWasReleased) {
    FdProblem p = sum_equality_problem(2);
    p.x = {2.5, 0.1, 0.4};
    p.msglvl = 1;  // every iteration and every multiplier test
    g_vq.c = {1.0, 1.0, 1.0};
    g_vq.wt = {1.0, 1.0, 10.0};
    p.solve(recording_monitor);
    EXPECT_EQ(p.inform, 0);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.x[j], 1.0, 1e-5) << j;
    ASSERT_EQ(p.nactiv, 1);
    EXPECT_EQ(p.kactiv[0], 2 * 3 + 1);
    EXPECT_TRUE(std::any_of(g_calls.begin(), g_calls.end(),
                            [](const MonitorCall& c) { return c.multtest; }));
    EXPECT_NEAR(p.clamda[0], 0.0, 1e-4);
}

// All variables fixed: nothing to difference, both tests pass at once and
// the run ends after the evaluation at the feasible point and one forward
// difference per fixed variable for its multiplier, g = 2(x - c) = (-4, 3).
TEST_F(Lcqdf, FixedVariablesNeedOnlyTheirMultipliers) {
    FdProblem p(2, 0);
    p.bl = {1.0, 0.5};
    p.bu = {1.0, 0.5};
    g_vq.c = {3.0, -1.0};
    p.solve();
    EXPECT_EQ(p.inform, 0);
    EXPECT_EQ(g_vq.calls, 1 + 2);
    EXPECT_EQ(p.ztgnm, 0.0);
    EXPECT_DOUBLE_EQ(p.f, 4.0 + 2.25);
    ASSERT_EQ(p.nactiv, 2);
    EXPECT_NEAR(p.multiplier_of(1), -4.0, 1e-4);
    EXPECT_NEAR(p.multiplier_of(2), 3.0, 1e-4);
}

// The abort flag raised by the first evaluation is found at the first
// counted iteration: inform -2, flag cleared, x back at the last iteration's
// start (the feasible point) with F evaluated there once more.
TEST_F(Lcqdf, AbortRequestRestoresTheLastIterationStart) {
    FdProblem p(2, 0);
    p.variables(0.0, 2.0);
    p.x = {1.0, 1.0};
    g_vq.c = {3.0, -1.0};
    g_vq.abort_on_first_call = true;
    p.solve();
    EXPECT_EQ(p.inform, -2);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);
    EXPECT_EQ(p.x[0], 1.0);
    EXPECT_EQ(p.x[1], 1.0);
    EXPECT_DOUBLE_EQ(p.f, 8.0);
    // F, two differences, and the evaluation at the restored point.
    EXPECT_EQ(g_vq.calls, 4);
}

TEST_F(Lcqdf, StopRequestAndEvaluationLimit) {
    {
        SCOPED_TRACE("the objective stops on its second call (a difference)");
        FdProblem p(2, 0);
        p.variables(0.0, 2.0);
        p.x = {1.0, 1.0};
        g_vq = ValueQuadratic{};
        g_vq.c = {3.0, -1.0};
        g_vq.stop_on_call = 2;
        p.solve();
        EXPECT_EQ(p.inform, -7);
        EXPECT_DOUBLE_EQ(p.f, 8.0);
    }
    {
        SCOPED_TRACE("maxit 4: the step search passes the limit");
        FdProblem p(2, 0);
        p.variables(0.0, 2.0);
        p.x = {1.0, 1.0};
        p.maxit = 4;
        g_vq = ValueQuadratic{};
        g_vq.c = {3.0, -1.0};
        p.solve();
        EXPECT_EQ(p.inform, 2);
        EXPECT_EQ(p.x[0], 1.0);
        EXPECT_EQ(p.x[1], 1.0);
        EXPECT_DOUBLE_EQ(p.f, 8.0);
        // 1 + 2 differences + 2 trials (the second passes maxit) + restore.
        EXPECT_EQ(g_vq.calls, 6);
    }
}

// With the local search the interior minimum (1, 1) of (x1-1)^2 + (x2-1)^2
// in [0, 2]^2 is still found; the probes find nothing significantly lower.
TEST_F(Lcqdf, LocalSearchAtAnInteriorMinimum) {
    FdProblem p(2, 0);
    p.variables(0.0, 2.0);
    p.x = {0.2, 1.7};
    p.locsch = KV_TRUE;
    g_vq.c = {1.0, 1.0};
    p.solve();
    EXPECT_TRUE(p.inform == 0 || p.inform == 7) << p.inform;
    EXPECT_NEAR(p.x[0], 1.0, 1e-4);
    EXPECT_NEAR(p.x[1], 1.0, 1e-4);
    EXPECT_LT(p.f, 1e-8);
    EXPECT_EQ(p.nactiv, 0);
}

}  // namespace
}  // namespace kv
