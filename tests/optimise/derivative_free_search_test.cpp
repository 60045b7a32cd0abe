#include "optimise/derivative_free_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "frame/command_state.h"

namespace kv {
namespace {

// F = sum (x(i) - c(i))^2, or s * x(1) when slope is set (increasing along
// +x1); counts calls, can raise the abort flag on a given call.
struct Bowl {
    std::vector<double> c;
    bool slope = false;
    int calls = 0;
    int abort_on_call = 0;
};
Bowl g_bowl;

void bowl(int& mode, const int& n, const double* x, double& f, double*, int*, const int&,
          double*, const int&) {
    ++g_bowl.calls;
    if (g_bowl.abort_on_call == g_bowl.calls)
        command_state().ABORT_FLAG.store(KV_TRUE, std::memory_order_relaxed);
    mode = 0;
    if (g_bowl.slope) {
        f = x[0];
        return;
    }
    f = 0.0;
    for (int i = 0; i < n; ++i) f += (x[i] - g_bowl.c[i]) * (x[i] - g_bowl.c[i]);
}

class DerivativeFreeSearch : public ::testing::Test {
protected:
    void SetUp() override {
        g_bowl = Bowl{};
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
};

struct NewptqState {
    double xtry = 0.0, ftry = 0.0, xbest = 0.0, fbest = 0.0, xw = 0.0, fw = 0.0, xv = 0.0,
           fv = 0.0, xa = 0.0, fa = 0.0, xb = 0.0, oldf = 0.0, xb1 = 0.0, scxbnd = 0.0,
           dlast = 0.0, xstep = 0.0, brakt = 0.0, rfac = 0.0, rmu = 0.0, reta = 0.0, tolx = 0.0;
    int ientry = 1, inform = -1;
    void call(double tolabs, double xmax, double gtp, double alfmin = 0.0) {
        NEWPTQ(1.5e-8, tolabs, 0.5, alfmin, xmax, xtry, ftry, gtp, xbest, fbest, xw, fw, xv, fv,
               xa, fa, xb, oldf, xb1, scxbnd, dlast, xstep, brakt, rfac, rmu, reta, tolx, ientry,
               inform);
    }
};

TEST_F(DerivativeFreeSearch, NewptqFirstCallChecks) {
    struct Case { const char* name; double xtry, tolabs, xmax, gtp; int inform; };
    const Case cases[] = {
        {"gtp 0 accepted", 1.0, 1e-8, 1.0, 0.0, NEWPTQ_EVALUATE},
        {"gtp > 0", 1.0, 1e-8, 1.0, 1e-12, NEWPTQ_BAD_INPUT},
        {"xmax = 2 tolabs", 1.0, 0.25, 0.5, -1.0, NEWPTQ_BAD_INPUT},
        {"xtry 0", 0.0, 1e-8, 1.0, -1.0, NEWPTQ_BAD_INPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewptqState s;
        s.xtry = c.xtry;
        s.ftry = 3.0;
        s.call(c.tolabs, c.xmax, c.gtp);
        EXPECT_EQ(s.inform, c.inform);
        if (c.inform == NEWPTQ_EVALUATE) {
            EXPECT_EQ(s.xtry, c.xtry);
            EXPECT_EQ(s.ientry, 2);
        }
    }
}

// Start F = 0, gtp = -1, first trial 1 with F = -1e-5: the search stops at
// the trial (the decrease condition with eta 0.5 holds), but the decrease
// 1e-5 is below 1e-4 * 1: it backtracks to 0.5, 0.25, 0.0625 of the step
// (the factor squares each time). With F = -1e-5 everywhere the step
// 0.0625 is the first with 1e-5 > 1e-4 * step.
TEST_F(DerivativeFreeSearch, NewptqBacktracksBySquaredFactors) {
    NewptqState s;
    s.xtry = 1.0;
    s.ftry = 0.0;
    s.call(1e-3, 10.0, -1.0);
    ASSERT_EQ(s.inform, NEWPTQ_EVALUATE);
    std::vector<double> steps;
    for (int k = 0; k < 10 && s.inform == NEWPTQ_EVALUATE; ++k) {
        steps.push_back(s.xbest + s.xtry);
        s.ftry = -1e-5;
        s.call(1e-3, 10.0, -1.0);
    }
    EXPECT_EQ(s.inform, NEWPTQ_DONE);
    const std::vector<double> want = {1.0, 0.5, 0.25, 0.0625};
    EXPECT_EQ(steps, want);
    EXPECT_EQ(s.xbest, 0.0625);
    EXPECT_EQ(s.fbest, -1e-5);

    // No decrease at all: down to tolabs, then no acceptable step.
    NewptqState t;
    t.xtry = 1.0;
    t.ftry = 0.0;
    t.call(1e-3, 10.0, -1.0);
    t.ftry = -1e-5;  // the first trial is the best point
    t.call(1e-3, 10.0, -1.0);
    std::vector<double> back;
    for (int k = 0; k < 10 && t.inform == NEWPTQ_EVALUATE; ++k) {
        back.push_back(t.xbest + t.xtry);
        t.ftry = 0.0;
        t.call(1e-3, 10.0, -1.0);
    }
    EXPECT_EQ(t.inform, NEWPTQ_NO_STEP);
    const std::vector<double> want_back = {0.5, 0.25, 0.0625, 0.00390625, 1e-3};
    EXPECT_EQ(back, want_back);
}

// F = (t - 1)^2 along p = 1 from t = 0 (gtp = -2), first trial 0.25: the
// interpolation through F(0), F'(0) and F(0.25) gives the minimiser 1 at
// the second trial; an exact search (eta 0) ends there.
TEST_F(DerivativeFreeSearch, LindifFindsTheMinimumOfAQuadratic) {
    g_bowl.c = {1.0};
    double x[1] = {0.0};
    double f = 1.0, alpha = 0.25;
    double p[1] = {1.0};
    std::vector<double> w(2, 0.0);
    int iw[1] = {0};
    int nfls = 0, ifls = 0;
    LINDIF(100, 0, 1, bowl, 1.5e-8, 1e-10, 0.0, 0.0, 10.0, p, -2.0, x, f, alpha, nullptr, nfls,
           ifls, iw, 1, w.data(), 2);
    EXPECT_EQ(ifls, LINDIF_STEP_TAKEN);
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_NEAR(alpha, x[0], 1e-15);
    EXPECT_NEAR(f, 0.0, 1e-12);
    EXPECT_EQ(nfls, g_bowl.calls);
}

TEST_F(DerivativeFreeSearch, LindifOutcomes) {
    double p[1] = {1.0};
    std::vector<double> w(2, 0.0);
    int iw[1] = {0};
    {
        SCOPED_TRACE("maxit = nfun: one evaluation, then the limit");
        g_bowl = Bowl{};
        g_bowl.c = {1.0};
        double x[1] = {0.0}, f = 1.0, alpha = 0.25;
        int nfls = 0, ifls = 0;
        LINDIF(5, 5, 1, bowl, 1.5e-8, 1e-10, 0.5, 0.0, 10.0, p, -2.0, x, f, alpha, nullptr, nfls,
               ifls, iw, 1, w.data(), 2);
        EXPECT_EQ(ifls, LINDIF_LIMIT);
        EXPECT_EQ(nfls, 1);
        EXPECT_EQ(g_bowl.calls, 1);
    }
    {
        SCOPED_TRACE("abort flag raised by the second evaluation");
        g_bowl = Bowl{};
        g_bowl.c = {1.0};
        g_bowl.abort_on_call = 2;
        double x[1] = {0.0}, f = 1.0, alpha = 0.25;
        int nfls = 0, ifls = 0;
        LINDIF(100, 0, 1, bowl, 1.5e-8, 1e-10, 0.0, 0.0, 10.0, p, -2.0, x, f, alpha, nullptr,
               nfls, ifls, iw, 1, w.data(), 2);
        EXPECT_EQ(ifls, -2);
        EXPECT_EQ(nfls, 2);
        EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);
        EXPECT_EQ(x[0], 0.0);
    }
    {
        SCOPED_TRACE("F rises along p although gtp < 0: no acceptable step");
        g_bowl = Bowl{};
        g_bowl.slope = true;
        double x[1] = {0.0}, f = 0.0, alpha = 1.0;
        int nfls = 0, ifls = 0;
        LINDIF(1000, 0, 1, bowl, 1.5e-8, 1e-6, 0.5, 0.0, 10.0, p, -1.0, x, f, alpha, nullptr,
               nfls, ifls, iw, 1, w.data(), 2);
        EXPECT_EQ(ifls, LINDIF_NO_STEP);
        EXPECT_EQ(x[0], 0.0);
        EXPECT_EQ(f, 0.0);
        EXPECT_EQ(alpha, 1.0);
        EXPECT_GT(nfls, 1);
    }
}

// Q = I of order 3, nothing active: z(1) = e3, z(2) = e2, z(3) = e1.
TEST_F(DerivativeFreeSearch, ProbeDirections) {
    const double qt[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double probe[3], pnorm = 0.0;
    LOCP(3, 0, qt, 3, 0, probe, pnorm);
    EXPECT_EQ(probe[0], 1.0);
    EXPECT_EQ(probe[1], 1.0);
    EXPECT_EQ(probe[2], 1.0);
    EXPECT_DOUBLE_EQ(pnorm, std::sqrt(3.0) + 2.3e-16);
    LOCP(3, 0, qt, 3, 1, probe, pnorm);  // z1 - z2, z3 dropped
    EXPECT_EQ(probe[0], 0.0);
    EXPECT_EQ(probe[1], -1.0);
    EXPECT_EQ(probe[2], 1.0);
    LOCP(3, 1, qt, 3, 1, probe, pnorm);  // nz = 2: z1 - z2 = e3 - e2
    EXPECT_EQ(probe[1], -1.0);
    EXPECT_EQ(probe[2], 1.0);
}

struct LocalSearch {
    int n;
    std::vector<double> qt, x, res, rate, w, rtol, agc;
    std::vector<int> kactiv, iw;
    int nfun = 0, jadd = -1, inform = -9;
    double f = 0.0, alpha = 0.0, alfmax = 0.0;
    explicit LocalSearch(int n_)
        : n(n_), qt(n_ * n_, 0.0), x(n_, 0.0), res(2 * n_, 0.0), rate(2 * n_, 0.0),
          w(11 * n_ + 1, 0.0), rtol(2 * n_, 1e-14), agc(n_, 0.0), kactiv(2 * n_, 0), iw(1, 0) {
        for (int i = 0; i < n; ++i) qt[i * n + i] = 1.0;
    }
    void run(int nactiv, int nai) {
        LCFLOC(n, nactiv, 0, 1, nai, agc.data(), n, kactiv.data(), bowl, 100.0, 0.0, rtol.data(),
               qt.data(), n, x.data(), f, res.data(), nfun, jadd, alpha, alfmax, rate.data(),
               inform, iw.data(), 1, w.data(), static_cast<int>(w.size()));
    }
};

TEST_F(DerivativeFreeSearch, LocalSearchWithEveryVariableActiveDoesNothing) {
    LocalSearch ls(2);
    ls.run(2, 2);
    EXPECT_EQ(ls.inform, 0);
    EXPECT_EQ(g_bowl.calls, 0);
}

// One free variable, F = (x - 1)^2 from x = 0: the first probe grows the
// step 5-fold from 1.5e-8 while F falls and takes back the first step after
// which it rose: 1.51657508881031e-8 * 5^11 = 0.7405..., a lower point.
TEST_F(DerivativeFreeSearch, OneDimensionalProbeFindsALowerPoint) {
    LocalSearch ls(1);
    g_bowl.c = {1.0};
    ls.f = 1.0;
    ls.run(0, 0);
    const double step = 1.51657508881031e-08 * std::pow(5.0, 11);
    EXPECT_EQ(ls.inform, 1);
    EXPECT_NEAR(ls.x[0], step, 1e-12);
    EXPECT_NEAR(ls.f, (step - 1.0) * (step - 1.0), 1e-12);
    EXPECT_EQ(ls.nfun, 13);
}

// Two free variables at the minimum of F: no probe finds anything lower.
TEST_F(DerivativeFreeSearch, ProbesAtAMinimumFindNothingLower) {
    LocalSearch ls(2);
    g_bowl.c = {0.5, -0.25};
    ls.x = {0.5, -0.25};
    ls.f = 0.0;
    ls.run(0, 0);
    EXPECT_TRUE(ls.inform == 0 || ls.inform == 2) << ls.inform;
    EXPECT_EQ(ls.x[0], 0.5);
    EXPECT_EQ(ls.x[1], -0.25);
    EXPECT_EQ(ls.f, 0.0);
}

}  // namespace
}  // namespace kv
