#include "optimise/zero_multipliers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optimise/active_set_factor.h"
#include "optimise/problem_form.h"

namespace kv {
namespace {

// F = (x1-1)^2 + s*x2^2; the stop code is returned instead when set.
struct Objective {
    double s = 1.0;
    int stop_code = 0;
    int calls = 0;
};
Objective g_obj;

void objective(int& mode, const int&, const double* x, double& f, double* g, int*, const int&,
               double*, const int&) {
    ++g_obj.calls;
    EXPECT_EQ(mode, 2);
    if (g_obj.stop_code != 0) {
        mode = g_obj.stop_code;
        return;
    }
    f = (x[0] - 1.0) * (x[0] - 1.0) + g_obj.s * x[1] * x[1];
    g[0] = 2.0 * (x[0] - 1.0);
    g[1] = 2.0 * g_obj.s * x[1];
}

// x = (1, 0) in the box [0,10]^2 with the lower bound of x2 (constraint 2)
// active; with_general adds x1 - x2 >= 1 (constraint 5), at its bound too.
struct ZmulProblem {
    static constexpr int n = 2;
    int ngc;
    std::vector<double> agc, rtol, rt, qt, hl, hd, ztg, r, x, g, rate, w, clamda, cs, sn;
    std::vector<int> kactiv, iw;
    int nactiv = 1, nai, nequal = 0, nfun = 0, jblk = -1, inform = -99;
    double f, ztgnm = 0.0, cbound = 0.0, cond = 0.0, step = -1.0, alfmax = -1.0, tolm = 1e-8;

    explicit ZmulProblem(bool with_general)
        : ngc(with_general ? 1 : 0), agc({1.0, -1.0}), rtol(8, 1e-10), rt(3, 0.0),
          qt({1.0, 0.0, 0.0, 1.0}), hl(1, 0.0), hd(2, 1.0), ztg(2, 0.0), r(8, 0.0),
          x({1.0, 0.0}), g(2, 0.0), rate(8, 0.0), w(100, 0.0), clamda(2, 0.0), cs(2, 0.0),
          sn(2, 0.0), iw(10, 0) {
        double znorm = 0.0;
        ADDCON(n, 1, ngc, 2, KV_FALSE, agc.data(), n, 1, rt.data(), 3, qt.data(), n, cs.data(),
               sn.data(), znorm);
        kactiv = {2, 1, 3, 4};
        r = {1.0, 9.0, 10.0};
        if (with_general) {
            kactiv.push_back(5);
            r.push_back(0.0);
        }
        nai = static_cast<int>(kactiv.size());
        int mode = 2;
        objective(mode, n, x.data(), f, g.data(), nullptr, 0, nullptr, 0);
        g_obj.calls = 0;
        ztg[0] = qt[2] * g[0] + qt[3] * g[1];
        ztgnm = std::fabs(ztg[0]);
    }
    void run() {
        ZMULQ(n, nactiv, nequal, ngc, nai, 0, rtol.data(), tolm, 100.0, objective, clamda.data(),
              agc.data(), n, rt.data(), 3, qt.data(), n, kactiv.data(), hl.data(), 1, hd.data(),
              ztg.data(), ztgnm, r.data(), nfun, f, cbound, cond, x.data(), g.data(), jblk, step,
              alfmax, rate.data(), inform, iw.data(), 10, w.data(), 100);
    }
};

class ZeroMultipliers : public ::testing::Test {
protected:
    void SetUp() override { g_obj = Objective{}; }
};

TEST_F(ZeroMultipliers, NothingToTest) {
    struct Case { const char* name; double lambda; int nequal; };
    const Case cases[] = {{"multiplier above tolm", 1.0, 0}, {"only equalities", 0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_obj = Objective{};
        ZmulProblem z(false);
        z.clamda[0] = c.lambda;
        z.nequal = c.nequal;
        z.run();
        EXPECT_EQ(z.inform, 0);
        EXPECT_EQ(g_obj.calls, 0);
        EXPECT_EQ(z.nactiv, 1);
    }
}

// Moving x2 up by tolm changes its multiplier by 2*s*tolm.
TEST_F(ZeroMultipliers, PerturbationTest) {
    struct Case { double s; int inform; };
    const Case cases[] = {{1.0, 0}, {0.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        g_obj = Objective{};
        g_obj.s = c.s;
        ZmulProblem z(false);
        z.run();
        EXPECT_EQ(z.inform, c.inform);
        EXPECT_EQ(g_obj.calls, 1);
        EXPECT_EQ(z.nactiv, 1);
        EXPECT_EQ(z.x[1], 0.0);
    }
}

// With F falling as -x2^2 the bound is released and the step grows from
// 6.13e-6 by doubling until it reaches the upper bound 10: x = (1, 10),
// F = -100, blocked by the upper bound of x2 (third non-active entry).
TEST_F(ZeroMultipliers, ReleaseAndStepToTheNextBound) {
    g_obj.s = -1.0;
    ZmulProblem z(false);
    z.run();
    EXPECT_EQ(z.inform, 1);
    EXPECT_EQ(z.nactiv, 0);
    EXPECT_EQ(z.kactiv[3], 2);  // the released bound is last in the list
    EXPECT_NEAR(z.alfmax, 10.0, 1e-12);
    EXPECT_EQ(z.step, z.alfmax);
    EXPECT_EQ(z.jblk, 3);
    EXPECT_NEAR(z.x[1], 10.0, 1e-12);
    EXPECT_EQ(z.x[0], 1.0);
    EXPECT_NEAR(z.f, -100.0, 1e-10);
    EXPECT_NEAR(z.g[1], -20.0, 1e-10);
    EXPECT_EQ(z.nfun, g_obj.calls - 1);  // the perturbation is not counted
    EXPECT_EQ(z.hd[1], 1.0);
}

// The freed direction e2 leaves x1 - x2 >= 1, which is at its bound.
TEST_F(ZeroMultipliers, ReleasedDirectionBlockedAtOnce) {
    g_obj.s = -1.0;
    ZmulProblem z(true);
    z.run();
    EXPECT_EQ(z.inform, 1);
    EXPECT_EQ(z.nactiv, 0);
    EXPECT_EQ(z.step, 0.0);
    EXPECT_EQ(z.alfmax, 0.0);
    EXPECT_EQ(z.jblk, 4);
    EXPECT_EQ(z.x[1], 0.0);
    EXPECT_EQ(g_obj.calls, 1);
}

TEST_F(ZeroMultipliers, StopDuringPerturbation) {
    g_obj.stop_code = -7;
    ZmulProblem z(false);
    z.run();
    EXPECT_EQ(z.inform, -7);
    EXPECT_EQ(z.nactiv, 1);
}

}  // namespace
}  // namespace kv
