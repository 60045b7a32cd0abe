#include "optimise/quasi_newton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/qn_problem.h"
#include "optimise/monitors.h"
#include "optimise/zero_setting_fallback.h"

namespace kv {
namespace {

using test::DEBUG_UNIT;
using test::g_quad;
using test::QnProblem;
using test::Quadratic;
using test::exact_quadratic_search;
using test::quadratic;
constexpr int REPORT_UNIT = 43;

std::vector<std::string> report_lines(int inform) {
    unit_capture_begin(REPORT_UNIT);
    RESULT(inform, REPORT_UNIT, REPORT_UNIT, 37, KV_TRUE);
    return test::lines_of(unit_capture_end(REPORT_UNIT));
}

class Lcqdr : public test::QuasiNewtonTest {};

// min (x1-1)^2+(x2-2)^2+(x3-3)^2, x1+x2+x3 = 3: x = c - t(1,1,1) with
// 6 - 3t = 3, so x = (0,1,2), f = 3 and g = 2(x-c) = -2(1,1,1) = lambda*a.
QnProblem sum_equality_problem() {
    QnProblem q(3, 1);
    g_quad.c = {1.0, 2.0, 3.0};
    for (int j = 1; j <= 3; ++j) q.a(j, 1) = 1.0;
    q.general(1, 0, 3.0, 3.0);
    q.ibound = 1;
    return q;
}

TEST_F(Lcqdr, EqualityConstrainedQuadratic) {
    QnProblem q = sum_equality_problem();
    optimiser_settings().OBJECTIVE_ORIGIN = 5.0;  // reset by the run
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 0.0, 1e-8);
    EXPECT_NEAR(q.x[1], 1.0, 1e-8);
    EXPECT_NEAR(q.x[2], 2.0, 1e-8);
    EXPECT_NEAR(q.f, 3.0, 1e-12);
    EXPECT_EQ(optimiser_settings().OBJECTIVE_ORIGIN, 0.0);
    ASSERT_EQ(q.nactiv, 1);
    EXPECT_EQ(q.kactiv[0], 7);
    EXPECT_NEAR(q.clamda[0], -2.0, 1e-10);
    // The constraint comes back in the caller's scaling; residuals by number.
    EXPECT_EQ(q.agc[0], 1.0);
    EXPECT_EQ(q.bl[0], 3.0);
    EXPECT_NEAR(q.res[6], 0.0, 1e-10);
    EXPECT_NEAR(q.res[0], q.x[0] + 1e6, 1e-6);
    EXPECT_LE(q.ztgnm, 1e-8);

    const std::vector<std::string> want = {" ***** END OF RUN", " INFORM =    0",
                                           " PROGRAM RAN SUCCESSFULLY.", ""};
    EXPECT_EQ(report_lines(q.inform), want);
}

// min (x1-2)^2+(x2-1)^2, x1+x2 <= 2, x >= 0: the projection of (2,1) onto
// x1+x2 = 2 is (1.5,0.5), f = 0.5, g = (-1,-1) = lambda*(-a) with lambda 1.
QnProblem projection_problem() {
    QnProblem q(2, 1);
    g_quad.c = {2.0, 1.0};
    q.a(1, 1) = 1.0;
    q.a(2, 1) = 1.0;
    q.general(1, 2, -1e6, 2.0);
    q.ibound = 2;
    return q;
}

TEST_F(Lcqdr, InequalityBecomesActive) {
    QnProblem q = projection_problem();
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 1.5, 1e-8);
    EXPECT_NEAR(q.x[1], 0.5, 1e-8);
    EXPECT_NEAR(q.f, 0.5, 1e-10);
    ASSERT_EQ(q.nactiv, 1);
    EXPECT_EQ(q.kactiv[0], 6);  // upper side of general constraint 1
    EXPECT_NEAR(q.clamda[0], 1.0, 1e-8);
    EXPECT_NEAR(q.res[5], 0.0, 1e-8);
}

// min 3(x1+6)^2 + 3(x2-5)^2 + 2(x3-5)^2, -0.5 <= x1+x2+x3 <= 2, x1 >= -2,
// x1 + 0.5 x3 <= 10, from the artificial vertex of x1 >= -2 and the lower
// sides of the two general constraints: (-2, -22.5, 24), g = (24, -165, 76)
// = -293 e1 - 165 a + 482 (1,0,0.5), so the third constraint (scaled
// multiplier -482 sqrt(1.25)) is released first. The exact step along
// (0,1,-1) ends at the face's minimum (-2, 1.6, -0.1), where g = (24, -20.4,
// -20.4) = 44.4 e1 - 20.4 a releases the sum's lower side. The step along
// (0,1,1) then ends on its upper side at (-2, 2.85, 1.15) (the minimum along
// the line lies at x2 = 5.68): it has no part in the null space (0,1,-1) of
// x1 = -2 and x1+x2+x3 = 2, and must not update the factor there. On that
// face 6(x2-5) = 4(x3-5) = -mu with x2+x3 = 4: mu = 14.4, x = (-2, 2.6, 1.4),
// F = 48 + 17.28 + 25.92 = 91.2, g = (24, -14.4, -14.4) = 38.4 e1 + 14.4 (-a)
// with both multipliers positive, and x1 + 0.5 x3 = -1.3 < 10.
TEST_F(Lcqdr, StepFromOneSideToTheOtherLeavesTheFactorAlone) {
    QnProblem q(3, 2);
    g_quad.c = {-6.0, 5.0, 5.0};
    g_quad.wt = {3.0, 3.0, 2.0};
    for (int j = 1; j <= 3; ++j) q.a(j, 1) = 1.0;
    q.general(1, 3, -0.5, 2.0);
    q.a(1, 2) = 1.0;
    q.a(3, 2) = 0.5;
    q.general(2, 2, -1e6, 10.0);
    q.variable(1, -2.0, 1e6);
    q.variable(2, -1e6, 1e6);
    q.variable(3, -1e6, 1e6);
    q.vertex = KV_TRUE;
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], -2.0, 1e-8);
    EXPECT_NEAR(q.x[1], 2.6, 1e-8);
    EXPECT_NEAR(q.x[2], 1.4, 1e-8);
    EXPECT_NEAR(q.f, 91.2, 1e-8);
    ASSERT_EQ(q.nactiv, 2);
    EXPECT_NEAR(q.multiplier_of(1), 38.4, 1e-6);                  // x1 >= -2
    EXPECT_NEAR(q.multiplier_of(2 * 3 + 2 + 1), 14.4, 1e-6);      // sum <= 2
    EXPECT_LT(q.hd[0], 1e3);  // the one-entry factor stays of the curvature's size
}

// min (x1-3)^2+(x2+1)^2 in [0,2]^2 from (1,1): x = (2,0), f = 1+1 = 2;
// g = (-2, 2): lambda 2 for the upper bound of x1 (normal -e1) and for the
// lower bound of x2 (normal e2).
TEST_F(Lcqdr, BoundsOnly) {
    QnProblem q(2, 0);
    g_quad.c = {3.0, -1.0};
    q.variables(0.0, 2.0);
    q.x = {1.0, 1.0};
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 2.0, 1e-10);
    EXPECT_NEAR(q.x[1], 0.0, 1e-10);
    EXPECT_NEAR(q.f, 2.0, 1e-10);
    ASSERT_EQ(q.nactiv, 2);
    EXPECT_NEAR(q.multiplier_of(3), 2.0, 1e-8);
    EXPECT_NEAR(q.multiplier_of(2), 2.0, 1e-8);
    EXPECT_NEAR(q.res[2], 0.0, 1e-10);  // 2n residuals only
    EXPECT_NEAR(q.res[0], 2.0, 1e-10);
}

// x1+x2 >= 3 with x in [0,1]^2 has no solution.
TEST_F(Lcqdr, InfeasibleConstraints) {
    QnProblem q(2, 1);
    g_quad.c = {0.0, 0.0};
    q.a(1, 1) = 1.0;
    q.a(2, 1) = 1.0;
    q.general(1, 1, 3.0, 1e6);
    q.variables(0.0, 1.0);
    q.solve();
    EXPECT_EQ(q.inform, 4);
    EXPECT_EQ(g_quad.calls, 0);
    EXPECT_EQ(q.agc[0], 1.0);
    EXPECT_EQ(q.bl[0], 3.0);
    const std::vector<std::string> want = {" ***** END OF RUN", " INFORM =    4",
                                           " NO FEASIBLE POINT."};
    EXPECT_EQ(report_lines(q.inform), want);
}

// x1+x3 = 1, x2+x3 = 0, x >= 1e-6: infeasible unless x2 = x3 = 0, which
// the zero pre-pass concludes from the second row; then x1 = 1 and
// F = sum (xj-0.5)^2 = 3 * 0.25.
TEST_F(Lcqdr, ZeroPrePass) {
    for (const bool lzero : {false, true}) {
        SCOPED_TRACE(lzero ? "lzero" : "no lzero");
        g_quad = Quadratic{};
        g_quad.c = {0.5, 0.5, 0.5};
        QnProblem q(3, 2);
        q.a(1, 1) = 1.0;
        q.a(3, 1) = 1.0;
        q.a(2, 2) = 1.0;
        q.a(3, 2) = 1.0;
        q.general(1, 0, 1.0, 1.0);
        q.general(2, 0, 0.0, 0.0);
        q.variables(1e-6, 1e6);
        q.x = {0.5, 0.5, 0.5};
        q.lzero = to_logical(lzero);
        q.solve();
        if (!lzero) {
            EXPECT_EQ(q.inform, 4);
            EXPECT_EQ(g_quad.calls, 0);
            continue;
        }
        EXPECT_EQ(q.inform, 0);
        EXPECT_NEAR(q.x[0], 1.0, 1e-10);
        EXPECT_EQ(q.x[1], 0.0);
        EXPECT_EQ(q.x[2], 0.0);
        EXPECT_NEAR(q.f, 0.75, 1e-10);
        EXPECT_EQ(q.bl[3], 0.0);  // x2 and x3 stay fixed at zero
        EXPECT_EQ(q.bu[3], 0.0);
        EXPECT_EQ(q.bu[4], 0.0);
        EXPECT_EQ(q.bl[2], 1e-6);
    }
}

TEST_F(Lcqdr, AbortFlagSetByObjective) {
    QnProblem q = sum_equality_problem();
    g_quad.abort_on_first_call = true;
    q.solve();
    EXPECT_EQ(q.inform, -2);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);
    EXPECT_EQ(q.f, -99.0);  // not written on a stop request
    EXPECT_EQ(q.agc[0], 1.0);
    const std::vector<std::string> want = {" ***** END OF RUN", " INFORM IS NEGATIVE",
                                           " TERMINATION FROM USER-SUPPLIED ROUTINE."};
    EXPECT_EQ(report_lines(q.inform), want);

    // A later call runs normally.
    QnProblem again = sum_equality_problem();
    g_quad.abort_on_first_call = false;
    again.solve();
    EXPECT_EQ(again.inform, 0);
}

TEST_F(Lcqdr, EvaluationLimit) {
    QnProblem q = sum_equality_problem();
    q.maxit = 1;
    q.solve();
    EXPECT_EQ(q.inform, 2);
    const std::vector<std::string> want = {
        " ***** END OF RUN", " INFORM =    2", " THERE HAVE BEEN MAXFUN ITERATIONS IN PHASE 1",
        "                 OR MAXFUN FUNCTION EVALUATIONS IN PHASE 2."};
    EXPECT_EQ(report_lines(q.inform), want);
}

TEST_F(Lcqdr, InputRejected) {
    struct Case { const char* name; int lhl; double eta; };
    const Case cases[] = {{"lhl 0", 0, 0.5}, {"lhl below n(n-1)/2", 2, 0.5}, {"eta 1", 3, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QnProblem q = sum_equality_problem();
        q.hl.assign(std::max(c.lhl, 1), 0.0);
        q.eta = c.eta;
        q.xtol = 0.0;
        const int lhl = c.lhl;
        LCQDR(q.lzero, q.ndep, q.vertex, q.n, q.ngc, 1, 8, q.agc.data(), q.n, q.ibound,
              q.bl.data(), q.bu.data(), 4, q.istate.data(), q.iac, quadratic,
              exact_quadratic_search, 0, LCIMON, LCIMON, 0, DEBUG_UNIT, q.maxit, q.eta, q.xtol,
              q.stepmx, q.fest, q.x.data(), q.f, q.ztgnm, q.nactiv, q.alamin, q.res.data(),
              q.ztg.data(), q.clamda.data(), q.kactiv.data(), q.rt.data(), 6, q.qt.data(), 3,
              q.hl.data(), lhl, q.hd.data(), q.inform, q.iw.data(),
              static_cast<int>(q.iw.size()), q.w.data(), static_cast<int>(q.w.size()));
        EXPECT_EQ(q.inform, 1);
        EXPECT_EQ(q.ztgnm, 0.0);
        EXPECT_EQ(q.xtol, 1.51657508881031e-07);
        EXPECT_EQ(g_quad.calls, 0);
        EXPECT_EQ(q.agc[0], 1.0);  // never scaled
    }
}

// min (x1-1)^2 + x2^2 with x >= 0 from (0, 0.5): the exact step ends at
// (1,0) on the bound x2 >= 0, whose multiplier is 0. The perturbation test
// finds a positive change of it (2*tolm), so the run ends converged.
TEST_F(Lcqdr, ZeroMultiplierResolvedAsConverged) {
    QnProblem q(2, 0);
    g_quad.c = {1.0, 0.0};
    q.ibound = 2;
    q.x = {0.0, 0.5};
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 1.0, 1e-12);
    EXPECT_EQ(q.x[1], 0.0);
    EXPECT_NEAR(q.f, 0.0, 1e-20);
    ASSERT_EQ(q.nactiv, 1);
    EXPECT_EQ(q.kactiv[0], 2);
    EXPECT_NEAR(q.clamda[0], 0.0, 1e-12);
}

// The settings of the stage-1 callers: an early stop below a target ends
// the run at its first iteration with F at the feasible start.
TEST_F(Lcqdr, EarlyStopAtTarget) {
    QnProblem q = sum_equality_problem();
    optimiser_settings().STOP_AT_TARGET = KV_TRUE;
    optimiser_settings().STOP_TARGET = 100.0;
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_EQ(g_quad.calls, 1);
    double fstart = 0.0;
    for (int j = 0; j < 3; ++j) fstart += (q.x[j] - g_quad.c[j]) * (q.x[j] - g_quad.c[j]);
    EXPECT_EQ(q.f, fstart);
    EXPECT_NEAR(q.x[0] + q.x[1] + q.x[2], 3.0, 1e-12);
}

// Tests relative to 1 instead of 1 + |F| reach the same minimum.
TEST_F(Lcqdr, AbsoluteConvergenceTests) {
    QnProblem q = sum_equality_problem();
    optimiser_settings().RELATIVE_TESTS = KV_FALSE;
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.f, 3.0, 1e-12);
}


// Step searches that fail, stop, or leave the gradient to the minimiser.
int g_search_calls = 0;
void failing_search(const int&, OBJFUN, const double&, const double&, const double&,
                    const double&, const double&, const double*, const double&, double*, double&,
                    double&, double*, int& nfls, int& ifls, int*, const int&, double*,
                    const int&) {
    ++g_search_calls;
    nfls = 1;
    ifls = 1;
}
void stopping_search(const int&, OBJFUN, const double&, const double&, const double&,
                     const double&, const double&, const double*, const double&, double*,
                     double&, double&, double*, int& nfls, int& ifls, int*, const int&, double*,
                     const int&) {
    nfls = 1;
    ifls = -5;
}
void search_without_gradient(const int& n, OBJFUN objfun, const double& tolrel,
                             const double& tolabs, const double& eta, const double& zero,
                             const double& alfmax, const double* p, const double& gtp, double* x,
                             double& f, double& alpha, double* g, int& nfls, int& ifls, int* iw,
                             const int& liw, double* w, const int& lw) {
    exact_quadratic_search(n, objfun, tolrel, tolabs, eta, zero, alfmax, p, gtp, x, f, alpha, g,
                           nfls, ifls, iw, liw, w, lw);
    if (ifls != 0) return;
    for (int i = 0; i < n; ++i) g[i] = 1e30;
    ifls = 2;
}

// The failed step search is retried with the condition bound lowered to its
// square root (about 3.07e13, 5.5e6, 2.4e3, 48.6) until it is below 100;
// with only the equality active the run then ends with inform 6.
TEST_F(Lcqdr, StepSearchFailsWithOnlyEqualities) {
    QnProblem q = sum_equality_problem();
    g_search_calls = 0;
    q.solve(LCIMON, failing_search);
    EXPECT_EQ(q.inform, 6);
    EXPECT_EQ(g_search_calls, 4);
    EXPECT_NEAR(q.x[0] + q.x[1] + q.x[2], 3.0, 1e-12);
    const std::vector<std::string> want = {" ***** END OF RUN", " INFORM =    6",
                                           " REQUIRED DEGREE OF ACCURACY NOT ATTAINABLE.", ""};
    EXPECT_EQ(report_lines(q.inform), want);
}

TEST_F(Lcqdr, StopRequestFromTheStepSearch) {
    QnProblem q = sum_equality_problem();
    q.solve(LCIMON, stopping_search);
    EXPECT_EQ(q.inform, -5);
    EXPECT_EQ(q.f, -99.0);
    EXPECT_EQ(q.agc[0], 1.0);
}

TEST_F(Lcqdr, GradientAfterAStepWithoutOne) {
    QnProblem q = sum_equality_problem();
    q.solve(LCIMON, search_without_gradient);
    EXPECT_EQ(q.inform, 0);
    EXPECT_GE(g_quad.gradient_only_calls, 1);
    EXPECT_NEAR(q.x[2], 2.0, 1e-8);
    EXPECT_NEAR(q.f, 3.0, 1e-12);
}

struct MonitorCall { int mode, style, iter; bool multtest, final_call; };
std::vector<MonitorCall> g_monitor_calls;
void recording_monitor(const int& mode, const int&, const int*, const int*, const int*,
                       const int*, const int&, const int&, const int&, const int&, const int&,
                       const int&, const int&, const LOGICAL&, const int&, const int& iter,
                       const int&, const double&, const double*, const double&, const double&,
                       const double&, const int&, const double*, const double*, const double*,
                       const int&, const int*, const int*, const int& style,
                       const LOGICAL& multtest, const double&, const LOGICAL&,
                       const LOGICAL& final_call, int*, const int&, double*, const int&) {
    g_monitor_calls.push_back({mode, style, iter, is_true(multtest), is_true(final_call)});
}

TEST_F(Lcqdr, MonitorCalls) {
    {
        SCOPED_TRACE("msglvl 0: the final call only");
        g_monitor_calls.clear();
        QnProblem q = sum_equality_problem();
        q.solve(recording_monitor);
        ASSERT_EQ(g_monitor_calls.size(), 1u);
        EXPECT_EQ(g_monitor_calls[0].mode, 0);
        EXPECT_EQ(g_monitor_calls[0].style, 3);
        EXPECT_TRUE(g_monitor_calls[0].final_call);
    }
    {
        SCOPED_TRACE("msglvl 1001: every iteration and the end");
        g_monitor_calls.clear();
        QnProblem q = sum_equality_problem();
        q.msglvl = 1001;
        q.solve(recording_monitor);
        std::vector<int> iters;
        for (const MonitorCall& c : g_monitor_calls)
            if (c.style == 3 && !c.final_call) iters.push_back(c.iter);
        EXPECT_EQ(iters, (std::vector<int>{1, 2}));
        ASSERT_FALSE(g_monitor_calls.empty());
        EXPECT_TRUE(g_monitor_calls.back().final_call);
        EXPECT_EQ(g_monitor_calls.back().mode, 1);
    }
    {
        SCOPED_TRACE("abort: no final call");
        g_monitor_calls.clear();
        g_quad = Quadratic{};
        QnProblem q = sum_equality_problem();
        g_quad.abort_on_first_call = true;
        q.solve(recording_monitor);
        EXPECT_EQ(q.inform, -2);
        for (const MonitorCall& c : g_monitor_calls) EXPECT_FALSE(c.final_call);
    }
}


// F = (x1-1)^2 + (1+s2)*x2^2 + x2^4 with x >= 0, started from the artificial
// vertex (0,0).
QnProblem zero_multiplier_problem(double s2) {
    QnProblem q(2, 0);
    g_quad.c = {1.0, 0.0};
    g_quad.s = {0.0, s2};
    g_quad.q = {0.0, 1.0};
    q.ibound = 2;
    q.vertex = KV_TRUE;
    return q;
}

// From the artificial vertex (0,0) of x >= 0 the bound of x1 is released
// (multiplier g1 = -2) and x1 goes to 1. The bound x2 >= 0 then has the
// multiplier g2 = 0; F = (x1-1)^2 + x2^4 changes it by 4*tolm^3 under the
// perturbation, well inside tolm^2: no progress, inform 7.
TEST_F(Lcqdr, ZeroMultiplierWithoutProgress) {
    QnProblem q = zero_multiplier_problem(-1.0);
    q.solve();
    EXPECT_EQ(q.inform, 7);
    EXPECT_NEAR(q.x[0], 1.0, 1e-10);
    EXPECT_EQ(q.x[1], 0.0);
    ASSERT_EQ(q.nactiv, 1);
    EXPECT_EQ(q.kactiv[0], 2);
    const std::vector<std::string> want = {" ***** END OF RUN", " INFORM =    7",
                                           " THE SUBROUTINE HAS FOUND A STATIONARY POINT."};
    EXPECT_EQ(report_lines(q.inform), want);
}

// As above with F = (x1-1)^2 - x2^2 + x2^4: the multiplier of x2 >= 0 is 0
// but falls by 2*tolm under the perturbation, so the bound is released and
// x2 moves to the minimum of x2^4 - x2^2 at 1/sqrt(2), F = -1/4.
TEST_F(Lcqdr, ZeroMultiplierReleasedByNegativeCurvature) {
    QnProblem q = zero_multiplier_problem(-2.0);
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 1.0, 1e-6);
    EXPECT_NEAR(q.x[1], std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(q.f, -0.25, 1e-9);
    EXPECT_EQ(q.nactiv, 0);
}


// A warm start (iac 4) from the working set of a finished run keeps it and
// ends at the same minimum.
TEST_F(Lcqdr, WarmStartFromTheLastWorkingSet) {
    QnProblem q = projection_problem();
    q.solve();
    ASSERT_EQ(q.inform, 0);
    q.iac = 4;
    q.x = {1.0, 1.0};
    q.solve();
    EXPECT_EQ(q.inform, 0);
    EXPECT_NEAR(q.x[0], 1.5, 1e-8);
    EXPECT_NEAR(q.x[1], 0.5, 1e-8);
    ASSERT_EQ(q.nactiv, 1);
    EXPECT_EQ(q.kactiv[0], 6);
    EXPECT_NEAR(q.clamda[0], 1.0, 1e-8);
}

}  // namespace
}  // namespace kv
