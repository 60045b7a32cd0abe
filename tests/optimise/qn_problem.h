// A quasi-Newton problem with caller-owned arrays of the sizes LCQDR asks
// for, a quadratic objective with a call count, an exact step search for
// quadratics and a fixture that resets the optimiser state, for the
// optimisation tests.
#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"
#include "optimise/quasi_newton.h"
#include "optimise/zero_setting_fallback.h"

namespace kv::test {

constexpr int DEBUG_UNIT = 44;

// The objective F = sum_j wt(j)*(x(j) - c(j))^2 + s(j)*x(j)^2 + q(j)*x(j)^4
// (wt empty: all 1; s and q empty: none), with a call count and an optional
// abort request on its first call.
struct Quadratic {
    std::vector<double> c, s, q, wt;
    int calls = 0;
    int gradient_only_calls = 0;  // calls with mode 1
    bool abort_on_first_call = false;
};
inline Quadratic g_quad;

inline void quadratic(int& mode, const int& n, const double* x, double& f, double* g, int*, const int&,
               double*, const int&) {
    ++g_quad.calls;
    if (mode == 1) ++g_quad.gradient_only_calls;
    if (g_quad.abort_on_first_call && g_quad.calls == 1)
        command_state().ABORT_FLAG.store(KV_TRUE, std::memory_order_relaxed);
    f = 0.0;
    for (int j = 0; j < n; ++j) {
        const double d = x[j] - g_quad.c[j];
        const double wt = g_quad.wt.empty() ? 1.0 : g_quad.wt[j];
        f += wt * d * d;
        g[j] = 2.0 * wt * d;
        if (!g_quad.s.empty()) {
            f += g_quad.s[j] * x[j] * x[j];
            g[j] += 2.0 * g_quad.s[j] * x[j];
        }
        if (!g_quad.q.empty()) {
            f += g_quad.q[j] * x[j] * x[j] * x[j] * x[j];
            g[j] += 4.0 * g_quad.q[j] * x[j] * x[j] * x[j];
        }
    }
}

// Exact step search for a quadratic objective: one trial at the first step
// gives the curvature along p, the second evaluation is at the minimiser
// along p (at most alfmax).
inline void exact_quadratic_search(const int& n, OBJFUN objfun, const double&, const double&,
                            const double&, const double&, const double& alfmax, const double* p,
                            const double& gtp, double* x, double& f, double& alpha, double* g,
                            int& nfls, int& ifls, int* iw, const int& liw, double* w,
                            const int& lw) {
    std::vector<double> xt(n), gt(n);
    auto evaluate = [&](double a, double& ft) {
        for (int i = 0; i < n; ++i) xt[i] = x[i] + a * p[i];
        int mode = 2;
        objfun(mode, n, xt.data(), ft, gt.data(), iw, liw, w, lw);
        return mode;
    };
    double f1 = 0.0;
    const double a1 = std::min(alpha, alfmax);
    nfls = 1;
    int mode = evaluate(a1, f1);
    if (mode < 0) {
        ifls = mode;
        return;
    }
    const double curvature = 2.0 * (f1 - f - a1 * gtp) / (a1 * a1);
    double astar = curvature > 0.0 ? std::min(-gtp / curvature, alfmax) : alfmax;
    double fstar = f1;
    if (astar != a1) {
        nfls = 2;
        mode = evaluate(astar, fstar);
        if (mode < 0) {
            ifls = mode;
            return;
        }
    }
    std::copy(xt.begin(), xt.end(), x);
    std::copy(gt.begin(), gt.end(), g);
    f = fstar;
    alpha = astar;
    ifls = 0;
}

// A problem with caller-owned arrays of the sizes LCQDR asks for.
struct QnProblem : ConstraintArrays {
    int big_n;
    std::vector<double> x, res, ztg, rt, qt, hl, hd, w;
    std::vector<int> iw;
    LOGICAL lzero = KV_FALSE, vertex = KV_FALSE;
    int ndep = 0, ibound = 0, iac = 0, msglvl = 0, nout = DEBUG_UNIT, maxit = 0, inform = -99;
    double eta = 0.5, xtol = 1.51657508881031e-8, stepmx = 100.0, fest = 0.0, f = -99.0,
           ztgnm = -1.0, alamin = 0.0;

    QnProblem(int n_, int ngc_)
        : ConstraintArrays(n_, ngc_, std::max(ngc_, 1)), big_n(std::max(n_, ngc_)), x(n_, 0.0),
          res(2 * (n_ + ngc_), 0.0), ztg(n_, 0.0), rt(n_ * (n_ + 1) / 2, 0.0), qt(n_ * n_, 0.0),
          hl(std::max(n_ * (n_ - 1) / 2, 1), 0.0), hd(n_, 0.0),
          w(24 * big_n + 9 * ngc_, 0.0), iw(2 * big_n + ngc_ + 160, 0), maxit(100 * n_) {}

    void solve(MONFUN monit = LCIMON, LSRCH lsrch = exact_quadratic_search) {
        const int lhl = static_cast<int>(hl.size());
        LCQDR(lzero, ndep, vertex, n, ngc, std::max(ngc, 1), 2 * (n + ngc), agc.data(), n, ibound,
              bl.data(), bu.data(), n + ngc, istate.data(), iac, quadratic, lsrch,
              0, LCIMON, monit, msglvl, nout, maxit, eta, xtol, stepmx, fest, x.data(), f, ztgnm,
              nactiv, alamin, res.data(), ztg.data(), clamda.data(), kactiv.data(), rt.data(),
              n * (n + 1) / 2, qt.data(), n, hl.data(), lhl, hd.data(), inform, iw.data(),
              static_cast<int>(iw.size()), w.data(), static_cast<int>(w.size()));
    }
};

// Fresh optimiser state for each quasi-Newton test: no unit hooks, no
// errors, the test results unit, no abort request, default settings and
// constraint codes, and a cleared objective.
class QuasiNewtonTest : public ResultsUnitTest {
protected:
    void SetUp() override {
        ResultsUnitTest::SetUp();
        INIT_ERROR();
        command_state().ABORT_FLAG.store(KV_FALSE);
        optimiser_settings() = OPTIMISER_SETTINGS{};
        g_quad = Quadratic{};
    }
};

}  // namespace kv::test
