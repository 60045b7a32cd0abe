// A small linear programme with caller-owned arrays sized as the LP kernel
// asks, and the fixture that sets the results unit, for the optimisation
// tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "optimise/lp_kernel.h"
#include "optimise/monitors.h"
#include "shell/layer_hooks.h"

namespace kv::test {

/// Unit that the tests use as the results unit.
constexpr int TEST_RESULTS_UNIT = 31;

// No unit hooks before and after each test, and the test results unit.
class ResultsUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        install_layer_hooks();  // the monitors read the caller's settings
        unit_test_hooks_clear();
        shared_units().RESULTS_UNIT = TEST_RESULTS_UNIT;
    }
    void TearDown() override { unit_test_hooks_clear(); }
};

// The arrays every constrained problem here shares: n variables, ngc general
// constraints with their coefficients by constraint, bounds (general
// constraints first, then the variables), kinds, and the active list with its
// multipliers.
struct ConstraintArrays {
    int n, ngc;
    std::vector<double> agc, bl, bu, clamda;
    std::vector<int> istate, kactiv;
    int nactiv = 0;

    ConstraintArrays(int n_, int ngc_, int istate_size)
        : n(n_), ngc(ngc_), agc(static_cast<size_t>(n_ * std::max(ngc_, 1)), 0.0),
          bl(n_ + ngc_, 0.0), bu(n_ + ngc_, 0.0), clamda(n_, 0.0), istate(istate_size, 0),
          kactiv(2 * (n_ + ngc_), 0) {}

    /// Coefficient j of general constraint i.
    double& a(int j, int i) { return agc[(i - 1) * n + (j - 1)]; }
    /// General constraint i: kind s, bounds lo and up.
    void general(int i, int s, double lo, double up) {
        istate[i - 1] = s;
        bl[i - 1] = lo;
        bu[i - 1] = up;
    }
    /// Bounds of variable j.
    void variable(int j, double lo, double up) {
        bl[ngc + j - 1] = lo;
        bu[ngc + j - 1] = up;
    }
    /// The same bounds for every variable.
    void variables(double lo, double up) {
        for (int j = 1; j <= n; ++j) variable(j, lo, up);
    }
    /// Multiplier of active constraint k, or a mark when k is not active.
    double multiplier_of(int k) const {
        for (int i = 0; i < nactiv; ++i)
            if (kactiv[i] == k) return clamda[i];
        return UNDEFINED_MARK;
    }
};

struct LpProblem : ConstraintArrays {
    std::vector<double> cvec, x, res, rt, qt, w;
    std::vector<int> iw;
    int ndep = 0, ibound = 0, iac = 0, msglvl = 0, nout = 32, maxit = 100, inform = -99;
    LOGICAL vertex = KV_FALSE, feas = KV_FALSE;
    double fobj = 0.0, ztgnm = 0.0, alamin = 0.0;

    LpProblem(int n_, int ngc_)
        : ConstraintArrays(n_, ngc_, std::max(ngc_, 1)), cvec(n_, 0.0), x(n_, 0.0),
          res(2 * (n_ + ngc_), 0.0), rt(n_ * (n_ + 1) / 2, 0.0), qt(n_ * n_, 0.0),
          w(9 * n_ + 7 * ngc_, 0.0), iw(2 * n_ + ngc_ + 160, 0) {}

    void solve(MONFUN monit = LCIMON) {
        LPKERN(ndep, n, ngc, std::max(ngc, 1), 2 * (n + ngc), agc.data(), n, ibound, bl.data(),
               bu.data(), n + ngc, istate.data(), iac, msglvl, nout, LCIMON, monit, maxit,
               cvec.data(), vertex, x.data(), fobj, ztgnm, nactiv, alamin, res.data(),
               clamda.data(), kactiv.data(), rt.data(), n * (n + 1) / 2, qt.data(), n, feas,
               inform, iw.data(), static_cast<int>(iw.size()), w.data(),
               static_cast<int>(w.size()));
    }
};

// minimise -x1-x2, x1+2x2 <= 4, 3x1+x2 <= 6, x >= 0: the vertex (1.6, 1.2)
// with multipliers solving a1*l1 + a2*l2 = (1, 1).
inline LpProblem textbook_lp() {
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 2;
    lp.a(1, 2) = 3; lp.a(2, 2) = 1;
    lp.general(1, 2, 0.0, 4.0);
    lp.general(2, 2, 0.0, 6.0);
    lp.cvec = {-1.0, -1.0};
    lp.ibound = 2;
    return lp;
}

/// Splits captured output into lines.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace kv::test
