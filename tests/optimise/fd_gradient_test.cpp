#include "optimise/fd_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kv {
namespace {

// F = a'x + b (linear: forward differences are exact up to rounding) or a
// constant; counts its calls and can stop on a given call.
struct Linear {
    std::vector<double> a;
    double b = 0.0;
    int calls = 0;
    int stop_on_call = 0;
};
Linear g_lin;

void linear(int& mode, const int& n, const double* x, double& f, double*, int*, const int&,
            double*, const int&) {
    ++g_lin.calls;
    if (g_lin.stop_on_call == g_lin.calls) mode = -3;
    f = g_lin.b;
    for (int i = 0; i < n; ++i) f += g_lin.a[i] * x[i];
}

// Identity Q of order n.
std::vector<double> identity(int n) {
    std::vector<double> q(n * n, 0.0);
    for (int i = 0; i < n; ++i) q[i * n + i] = 1.0;
    return q;
}

struct Fixture {
    int n;
    std::vector<double> qt, x, fdint, fstore, ztg, w;
    std::vector<int> iw;
    explicit Fixture(int n_)
        : n(n_), qt(identity(n_)), x(n_, 1.0), fdint(n_, 1e-4), fstore(n_, 0.0),
          ztg(n_, -99.0), w(4 * n_, 0.0), iw(1, 0) {}
    double f() {
        double v = g_lin.b;
        for (int i = 0; i < n; ++i) v += g_lin.a[i] * x[i];
        return v;
    }
    int appztg(int& idiff, int nz, int& nfun) {
        int mode = 99;
        const double fx = f();
        APPZTG(idiff, n, nz, linear, fdint.data(), qt.data(), n, x.data(), fx, fstore.data(),
               nfun, ztg.data(), mode, iw.data(), 1, w.data(), static_cast<int>(w.size()));
        return mode;
    }
};

class FdGradient : public ::testing::Test {
protected:
    void SetUp() override { g_lin = Linear{}; }
};

// ztg(k) is the derivative along column n+1-k: for Q = I and F = 3x1 - 2x2
// + 0.5x3, ztg = (0.5, -2, 3) by forward differences, one evaluation each.
TEST_F(FdGradient, ForwardQuotientsInReverseColumnOrder) {
    Fixture fx(3);
    g_lin.a = {3.0, -2.0, 0.5};
    int idiff = FD_FORWARD, nfun = 0;
    EXPECT_EQ(fx.appztg(idiff, 3, nfun), 0);
    EXPECT_EQ(idiff, FD_FORWARD);
    EXPECT_EQ(nfun, 3);
    EXPECT_NEAR(fx.ztg[0], 0.5, 1e-9);
    EXPECT_NEAR(fx.ztg[1], -2.0, 1e-9);
    EXPECT_NEAR(fx.ztg[2], 3.0, 1e-9);
}

// A constant F gives quotients at rounding level: the pass turns central
// at once (2 nz evaluations, idiff 1). Mode 2 then needs only the backward
// values; mode 3 differences the last column alone.
TEST_F(FdGradient, CentralPassesAndTheirCosts) {
    Fixture fx(2);
    g_lin.a = {0.0, 0.0};
    g_lin.b = 7.0;
    int idiff = FD_FORWARD, nfun = 0;
    fx.appztg(idiff, 2, nfun);
    EXPECT_EQ(idiff, FD_CENTRAL);
    EXPECT_EQ(nfun, 4);
    EXPECT_EQ(fx.ztg[0], 0.0);

    g_lin = Linear{};
    g_lin.a = {1.0, 4.0};
    idiff = FD_FORWARD;
    nfun = 0;
    fx.appztg(idiff, 2, nfun);  // forward: fstore holds F(x + h e_j)
    idiff = FD_STORED_CENTRAL;
    fx.appztg(idiff, 2, nfun);
    EXPECT_EQ(idiff, FD_CENTRAL);
    EXPECT_EQ(nfun, 4);
    EXPECT_NEAR(fx.ztg[0], 4.0, 1e-9);
    EXPECT_NEAR(fx.ztg[1], 1.0, 1e-9);

    fx.ztg = {-99.0, -99.0};
    idiff = FD_LAST_COLUMN;
    nfun = 0;
    fx.appztg(idiff, 2, nfun);
    EXPECT_EQ(nfun, 1);
    EXPECT_EQ(idiff, FD_FORWARD);
    EXPECT_EQ(fx.ztg[0], -99.0);
    EXPECT_NEAR(fx.ztg[1], 1.0, 1e-9);
}

// The step along a general column is sum c(i)^2 fdint(i); the quotient is
// the derivative along c. A stop request ends the pass without counting it.
TEST_F(FdGradient, GeneralColumnAndStopRequest) {
    Fixture fx(2);
    const double s = std::sqrt(0.5);
    fx.qt = {s, s, -s, s};  // columns (s, s) and (-s, s)
    fx.fdint = {1e-4, 3e-4};
    g_lin.a = {2.0, 6.0};
    int idiff = FD_FORWARD, nfun = 0;
    fx.appztg(idiff, 2, nfun);
    EXPECT_NEAR(fx.ztg[0], s * (-2.0 + 6.0), 1e-8);  // column 2
    EXPECT_NEAR(fx.ztg[1], s * (2.0 + 6.0), 1e-8);   // column 1

    g_lin.calls = 0;
    g_lin.stop_on_call = 2;
    nfun = 0;
    EXPECT_EQ(fx.appztg(idiff, 2, nfun), -3);
    EXPECT_EQ(nfun, 1);
}

TEST_F(FdGradient, GtaztgAfterADeletionDifferencesOneColumn) {
    Fixture fx(2);
    g_lin.a = {3.0, 4.0};
    fx.ztg = {4.0, -99.0};
    double ztgnm = 4.0;
    int job = 2, idiff = FD_CENTRAL, nfun = 0;
    const double f = fx.f();
    GTAZTG(job, 2, 0, idiff, linear, fx.fdint.data(), fx.x.data(), f, fx.fstore.data(), nfun,
           fx.qt.data(), 2, nullptr, nullptr, fx.ztg.data(), ztgnm, fx.iw.data(), 1, fx.w.data(),
           8);
    EXPECT_EQ(nfun, 1);
    EXPECT_NEAR(fx.ztg[1], 3.0, 1e-9);
    EXPECT_NEAR(ztgnm, 5.0, 1e-9);
}

// Active x1 >= 0 (normal e1, T = (1)) with Q = I: the multiplier is dF/dx1.
// With nothing active nothing is evaluated and clamda stays.
TEST_F(FdGradient, MultipliersFromDifferencedRangeSpace) {
    Fixture fx(2);
    g_lin.a = {2.5, -1.0};
    std::vector<double> rt = {1.0, 0.0, 0.0};
    std::vector<double> clamda = {-7.0, -7.0};
    int nfun = 0, mode = 0;
    const double f = fx.f();
    APPLGM(2, 0, f, fx.fdint.data(), fx.qt.data(), 2, rt.data(), 3, linear, fx.x.data(), nfun,
           clamda.data(), mode, fx.iw.data(), 1, fx.w.data(), 8);
    EXPECT_EQ(nfun, 0);
    EXPECT_EQ(g_lin.calls, 0);
    EXPECT_EQ(clamda[0], -7.0);
    APPLGM(2, 1, f, fx.fdint.data(), fx.qt.data(), 2, rt.data(), 3, linear, fx.x.data(), nfun,
           clamda.data(), mode, fx.iw.data(), 1, fx.w.data(), 8);
    EXPECT_EQ(nfun, 1);
    EXPECT_NEAR(clamda[0], 2.5, 1e-9);
    EXPECT_EQ(clamda[1], -7.0);
}

TEST_F(FdGradient, IntervalCheck) {
    struct Case { const char* name; double x, h; int inform; double hmin; };
    const Case cases[] = {
        {"too small to change 1.0", 1.0, 1e-20, 1, 0.0},
        {"changes 0.0", 0.0, 1e-20, 0, 1e-20},
        {"zero", 0.0, 0.0, 1, 0.0},
        {"negative", 2.0, -1e-3, 1, 0.0},
        {"ordinary", 2.0, 1e-3, 0, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x[2] = {0.0, c.x};
        double fdint[2] = {0.5, c.h};
        double hmin = -1.0;
        int inform = -1;
        CHKDEL(2, x, fdint, hmin, inform);
        EXPECT_EQ(inform, c.inform);
        if (c.inform == 0) {
            EXPECT_EQ(hmin, c.hmin);
        }
    }
}

}  // namespace
}  // namespace kv
