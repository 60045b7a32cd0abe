#include "optimise/feasible_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "optimise/lp_problem.h"
#include "optimise/monitors.h"
#include "optimise/problem_form.h"

namespace kv {
namespace {

struct MonitorCall { int mode, iter; LOGICAL final_call; };
std::vector<MonitorCall> g_calls;
void recording_monitor(const int& mode, const int&, const int*, const int*, const int*,
                       const int*, const int&, const int&, const int&, const int&, const int&,
                       const int&, const int&, const LOGICAL&, const int&, const int& iter,
                       const int&, const double&, const double*, const double&, const double&,
                       const double&, const int&, const double*, const double*, const double*,
                       const int&, const int*, const int*, const int& style, const LOGICAL&,
                       const double&, const LOGICAL&, const LOGICAL& final_call, int*, const int&,
                       double*, const int&) {
    EXPECT_EQ(style, 2);
    g_calls.push_back({mode, iter, final_call});
}

// A feasible-point problem with unscaled general constraints (scale 1).
struct Phase1Problem : test::ConstraintArrays {
    std::vector<double> x, g, r, scale, rtol, qt, rt, w;
    std::vector<int> ibnd, iw, monbuf;
    int ndep = 0, iac = 0, monmode = 0, msgfrq = 0, maxit = 100, ninact = 0, nz = 0, nai = 0,
        nequal = 0, ninf = 0, inform = -99;
    LOGICAL vertex = KV_FALSE, feas = KV_FALSE;
    double featol = 2.3e-10;

    Phase1Problem(int n_, int ngc_)
        : ConstraintArrays(n_, ngc_, n_ + ngc_), x(n_, 0.0), g(n_, 0.0), r(2 * (n_ + ngc_), 0.0),
          scale(std::max(ngc_, 1), 1.0), rtol(2 * (n_ + ngc_), 0.0), qt(n_ * n_, 0.0),
          rt(n_ * (n_ + 1) / 2, 0.0), w(6 * n_ + 4 * ngc_, 0.0), ibnd(n_, 0), iw(4, 0),
          monbuf(160, 0) {}

    double Q(int i, int j) const { return qt[(j - 1) * n + (i - 1)]; }

    void run(MONFUN monit = LCIMON) {
        PHASE1(ndep, iac, n, ngc, n + ngc, 2 * (n + ngc), bl.data(), bu.data(), agc.data(), n,
               std::max(ngc, 1), istate.data(), msgfrq, monmode, 6, monbuf.data(), 160, LCIMON,
               monit, maxit, 2.3e-16, featol, vertex, ibnd.data(), x.data(), feas, ninf, nactiv,
               ninact, nz, g.data(), clamda.data(), r.data(), scale.data(), rtol.data(),
               qt.data(), n, rt.data(), n * (n + 1) / 2, kactiv.data(), nai, nequal, inform,
               iw.data(), static_cast<int>(iw.size()), w.data(), static_cast<int>(w.size()));
    }
};

TEST(FeasiblePoint, InfeasiblePairReportsAllResiduals) {
    // x1+x2 >= 3 and x1+x2 <= 1 in [0,10]^2: the sum of infeasibilities is 2
    // wherever 1 <= x1+x2 <= 3, and cannot be decreased further.
    Phase1Problem p(2, 2);
    p.a(1, 1) = 1; p.a(2, 1) = 1;
    p.a(1, 2) = 1; p.a(2, 2) = 1;
    p.general(1, 1, 3.0, 0.0);
    p.general(2, 2, 0.0, 1.0);
    p.variable(1, 0.0, 10.0);
    p.variable(2, 0.0, 10.0);
    p.monmode = 4;
    p.msgfrq = 1;
    g_calls.clear();
    p.run(recording_monitor);
    EXPECT_EQ(p.inform, 4);
    EXPECT_FALSE(is_true(p.feas));
    EXPECT_GE(p.ninf, 1);
    const double s = p.x[0] + p.x[1];
    EXPECT_NEAR((s < 3 ? 3 - s : 0) + (s > 1 ? s - 1 : 0), 2.0, 1e-9);
    // Residuals of all eight constraints by constraint number.
    const std::vector<double> want = {p.x[0], p.x[1], 10 - p.x[0], 10 - p.x[1], s - 3.0, 0.0, 0.0,
                                      1.0 - s};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(p.r[k], want[k], 1e-12) << k + 1;
    EXPECT_LT(std::min(p.r[4], p.r[7]), 0.0);
    // Mode 4 is 0 during the iteration; the failure's final call has mode 4.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].mode, 4);
    EXPECT_TRUE(is_true(g_calls[0].final_call));
}

// x1+x2 >= 3, x1-x2 <= 0, 0 <= x <= 10, start at 0.
Phase1Problem sum_and_difference_problem() {
    Phase1Problem p(2, 2);
    p.a(1, 1) = 1; p.a(2, 1) = 1;
    p.a(1, 2) = 1; p.a(2, 2) = -1;
    p.general(1, 1, 3.0, 0.0);
    p.general(2, 2, 0.0, 0.0);
    p.variable(1, 0.0, 10.0);
    p.variable(2, 0.0, 10.0);
    return p;
}

TEST(FeasiblePoint, FindsAPointFromAnInfeasibleStart) {
    Phase1Problem p = sum_and_difference_problem();
    p.run();
    ASSERT_EQ(p.inform, 0);
    EXPECT_TRUE(is_true(p.feas));
    EXPECT_EQ(p.ninf, 0);
    EXPECT_GE(p.x[0] + p.x[1], 3.0 - 1e-9);
    EXPECT_LE(p.x[0] - p.x[1], 1e-9);
    EXPECT_EQ(p.nai, 6);  // 2 + 2 bounds, one side of each general constraint
    EXPECT_EQ(p.ninact, p.nai - p.nactiv);
    EXPECT_EQ(p.g, (std::vector<double>{0.0, 0.0}));
    // r holds the inactive residuals in list order.
    for (int k = 1; k <= p.ninact; ++k) {
        const int c = p.kactiv[p.nactiv + k - 1];
        double want;
        if (c <= 2) want = p.x[c - 1];
        else if (c <= 4) want = 10.0 - p.x[c - 3];
        else if (c == 5) want = p.x[0] + p.x[1] - 3.0;
        else want = 0.0 - (p.x[0] - p.x[1]);
        EXPECT_NEAR(p.r[k - 1], want, 1e-9) << c;
    }
}

TEST(FeasiblePoint, WarmStartFromAnEarlierWorkingSet) {
    Phase1Problem p = sum_and_difference_problem();
    p.run();
    ASSERT_EQ(p.inform, 0);
    ASSERT_GT(p.nactiv, 0);
    const std::vector<double> x = p.x;
    const std::vector<int> active(p.kactiv.begin(), p.kactiv.begin() + p.nactiv);
    const int nai = p.nai;

    // Warm start: the same working set, the inactive sides listed constraint
    // by constraint (lower, then upper).
    p.iac = 4;
    p.istate[0] = 1;
    p.istate[1] = 2;
    p.x = {x[0] + 0.5, x[1] + 0.5};
    p.run();
    ASSERT_EQ(p.inform, 0);
    EXPECT_EQ(p.nai, nai);
    EXPECT_EQ(std::vector<int>(p.kactiv.begin(), p.kactiv.begin() + p.nactiv), active);
    EXPECT_NEAR(p.x[0], x[0], 1e-12);  // projected back onto the working set
    EXPECT_NEAR(p.x[1], x[1], 1e-12);
    std::vector<int> want;
    for (int k : {1, 3, 2, 4, 5, 8})  // x1 lower, upper; x2 lower, upper; gc1 lower; gc2 upper
        if (std::find(active.begin(), active.end(), k) == active.end()) want.push_back(k);
    EXPECT_EQ(std::vector<int>(p.kactiv.begin() + p.nactiv, p.kactiv.begin() + p.nai), want);
}

TEST(FeasiblePoint, FeasibleStartNeedsNoIteration) {
    Phase1Problem p(2, 1);
    p.a(1, 1) = 1; p.a(2, 1) = 1;
    p.general(1, 3, 0.0, 5.0);
    p.variable(1, 0.0, 10.0);
    p.variable(2, 0.0, 10.0);
    p.x = {1.0, 1.0};
    p.monmode = 1;
    g_calls.clear();
    p.run(recording_monitor);
    EXPECT_EQ(p.inform, 0);
    EXPECT_EQ(p.nactiv, 0);
    EXPECT_EQ(p.x, (std::vector<double>{1.0, 1.0}));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].iter, 1);
    EXPECT_FALSE(is_true(g_calls[0].final_call));
    // Mode 4 is lowered to 0 during the iteration: no call on success.
    p.monmode = 4;
    g_calls.clear();
    p.run(recording_monitor);
    EXPECT_TRUE(g_calls.empty());
}

TEST(FeasiblePoint, FixedVariablesComeFirstInTheWorkingSet) {
    Phase1Problem p(5, 0);
    for (int j = 1; j <= 5; ++j) p.variable(j, 0.0, 1.0);
    p.variable(2, 0.5, 0.5);
    p.variable(4, 0.0, 2.3e-10);  // bounds exactly featol apart: fixed
    p.x = {0.1, 0.1, 0.1, 0.1, 0.1};
    p.run();
    ASSERT_EQ(p.inform, 0);
    EXPECT_EQ(p.nequal, 2);
    EXPECT_EQ(p.nactiv, 2);
    EXPECT_EQ(p.kactiv[0], 2);
    EXPECT_EQ(p.kactiv[1], 4);
    EXPECT_EQ(p.istate[1], 0);
    EXPECT_EQ(p.istate[3], 0);
    EXPECT_EQ(p.istate[0], 3);
    const int cols[5] = {2, 4, 1, 3, 5};
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(p.Q(r, c), r == cols[c - 1] ? 1.0 : 0.0);
    EXPECT_EQ(p.x[1], 0.5);
    EXPECT_EQ(p.x[3], 0.0);
    EXPECT_EQ(p.nai, 2 + 3 * 2);
}

TEST(FeasiblePoint, DependentEqualitiesAreTestedForConsistency) {
    // x1 fixed at 1 and the general equality x1 = b.
    for (double b : {1.0, 2.0}) {
        SCOPED_TRACE(b);
        Phase1Problem p(2, 1);
        p.a(1, 1) = 1.0;
        p.general(1, 0, b, b);
        p.variable(1, 1.0, 1.0);
        p.variable(2, 0.0, 4.0);
        p.run();
        EXPECT_EQ(p.istate[0], -(2 * 2 + 1));
        if (b == 1.0) {
            EXPECT_EQ(p.inform, 0);
            EXPECT_EQ(p.ndep, 1);
            EXPECT_EQ(p.nai, 1 + 2);  // the dependent equality takes no part
        } else {
            EXPECT_EQ(p.inform, 100 + 2 * 2 + 1);
            EXPECT_EQ(p.ndep, -(100 + 2 * 2 + 1));
        }
    }
}

TEST(FeasiblePoint, VertexBuildAndItsFailure) {
    // Bounds below 1000 and one general inequality: a full vertex.
    Phase1Problem p(2, 1);
    p.a(1, 1) = 1; p.a(2, 1) = 1;
    p.general(1, 3, 1.0, 9.0);
    p.variable(1, 0.0, 10.0);
    p.variable(2, -2e6, 8.0);
    p.vertex = KV_TRUE;
    p.ibnd = {0, 0};
    p.run();
    ASSERT_EQ(p.inform, 0);
    EXPECT_EQ(p.nactiv, 2);
    EXPECT_EQ(p.kactiv[0], 1);        // lower bound of x1
    EXPECT_EQ(p.kactiv[1], 2 + 2);    // upper bound of x2 (its lower one is too large)
    EXPECT_EQ(p.istate[0], 3);        // the +5 mark is gone
    EXPECT_EQ(p.x, (std::vector<double>{0.0, 8.0}));
    EXPECT_EQ(p.ibnd, (std::vector<int>{0, 0}));

    // Every bound at 1e6 and no general inequality: no vertex.
    Phase1Problem q(2, 0);
    q.variable(1, -1e6, 1e6);
    q.variable(2, -1e6, 1e6);
    q.x = {3.0, 4.0};
    q.vertex = KV_TRUE;
    q.run();
    EXPECT_EQ(q.inform, 7);
    EXPECT_EQ(q.x, (std::vector<double>{0.0, 0.0}));

    // A general inequality of kind 1 enters the partial vertex (marked 6):
    // undoing the scaling (factor 2) leaves its unused upper bound alone.
    Phase1Problem m(2, 1);
    m.a(1, 1) = 0.5; m.a(2, 1) = 0.5;
    m.general(1, 1, 1.5, 5.0);
    m.scale = {2.0};
    m.variable(1, -1e6, 1e6);
    m.variable(2, -1e6, 1e6);
    m.vertex = KV_TRUE;
    m.run();
    EXPECT_EQ(m.inform, 7);
    EXPECT_EQ(m.istate[0], 6);
    EXPECT_EQ(m.bl[0], 3.0);
    EXPECT_EQ(m.bu[0], 5.0);
    EXPECT_EQ(m.a(1, 1), 1.0);
}

}  // namespace
}  // namespace kv
