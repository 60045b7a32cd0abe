#include "minimiser/polytope_minimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"

namespace kv {
namespace {

constexpr double TOL = POLYTOPE_TOL_FLOOR;

// What the objectives saw: the number of calls, the last point, and a call
// at which to leave a stop code.
struct Seen {
    int calls = 0;
    std::array<double, 4> last{};
    int stop_at = 0;
    int stop_code = 0;
    int* iuser = nullptr;
    double* user = nullptr;
};
Seen seen;

void note(int& iflag, int n, const double* xc, int* iuser, double* user) {
    ++seen.calls;
    for (int i = 0; i < n; ++i) seen.last[i] = xc[i];
    if (seen.calls == seen.stop_at) iflag = seen.stop_code;
    EXPECT_EQ(iuser, seen.iuser);
    EXPECT_EQ(user, seen.user);
}

// (x1 - u1)^2 + 10 (x2 - u2)^2, the centre (u1, u2) taken from the caller's
// real work array.
void shifted_quadratic(int& iflag, const int& n, const double* x, double& f, int* iuser,
                       const int&, double* user, const int&) {
    note(iflag, n, x, iuser, user);
    f = (x[0] - user[0]) * (x[0] - user[0]) + 10.0 * (x[1] - user[1]) * (x[1] - user[1]);
}

void rosenbrock(int& iflag, const int& n, const double* x, double& f, int* iuser, const int&,
                double* user, const int&) {
    note(iflag, n, x, iuser, user);
    f = 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
}

void parabola_at_3(int& iflag, const int& n, const double* x, double& f, int* iuser,
                   const int&, double* user, const int&) {
    note(iflag, n, x, iuser, user);
    f = (x[0] - 3.0) * (x[0] - 3.0);
}

void constant(int& iflag, const int& n, const double* x, double& f, int* iuser, const int&,
              double* user, const int&) {
    note(iflag, n, x, iuser, user);
    f = 7.5;
}

// The monitor's last report.
struct Report {
    int reports = 0, niter = 0, nrestart = 0, ncall = 0;
    double fbest = 0.0;
};
Report report;

void record_monitor(const int&, const int& niter, const double& fbest, const double&,
                    const int& nrestart, const int& ncall, const double*, int*, const int&,
                    double*, const int&) {
    ++report.reports;
    report.niter = niter;
    report.fbest = fbest;
    report.nrestart = nrestart;
    report.ncall = ncall;
}

// Caller-owned work arrays for n variables, and the caller's own arrays.
struct Work {
    explicit Work(int n)
        : n(n), iord(n + 1), sim(n * (n + 1)), fv(n + 1), c(n), d(n) {}
    void run(PolytopeObjective f, int maxcal, double* x, double& fbest, int& ifail,
             double& step, int iprint = 0) {
        seen.iuser = iuser.data();
        seen.user = user.data();
        ifail = 0;
        POLTOP(n, n + 1, maxcal, TOL, iprint, f, record_monitor, step, x, fbest, ifail,
               iord.data(), sim.data(), fv.data(), c.data(), d.data(), iuser.data(),
               static_cast<int>(iuser.size()), user.data(), static_cast<int>(user.size()));
    }
    int n;
    std::vector<int> iord;
    std::vector<double> sim, fv, c, d;
    std::vector<int> iuser{11, 12};
    std::vector<double> user{1.0, -2.0};
};

class Polytope : public ::testing::Test {
protected:
    void SetUp() override {
        seen = Seen{};
        report = Report{};
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
};

// The minima of smooth functions, found from function values alone.
TEST_F(Polytope, FindsTheMinimaOfSmoothFunctions) {
    struct Case {
        const char* name;
        PolytopeObjective f;
        int n, maxcal;
        std::array<double, 2> start, want;
        double fmax;
    };
    const Case cases[] = {
        {"quadratic centred at (1,-2)", shifted_quadratic, 2, 500, {0.0, 0.0}, {1.0, -2.0}, 1e-6},
        {"Rosenbrock", rosenbrock, 2, 2000, {-1.2, 1.0}, {1.0, 1.0}, 1e-6},
        {"(x-3)^2", parabola_at_3, 1, 500, {0.0, 0.0}, {3.0, 0.0}, 1e-6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        seen = Seen{};
        Work w(k.n);
        std::array<double, 2> x = k.start;
        double fbest = -1.0, step = 0.1;
        int ifail = -99;
        w.run(k.f, k.maxcal, x.data(), fbest, ifail, step);
        EXPECT_EQ(ifail, POLYTOPE_CONVERGED);
        for (int i = 0; i < k.n; ++i) EXPECT_NEAR(x[i], k.want[i], 1e-3);
        EXPECT_LT(fbest, k.fmax);
        // The last call is the final evaluation at X, which gives FBEST.
        int flag = 0;
        double fx = 0.0;
        k.f(flag, k.n, x.data(), fx, w.iuser.data(), 2, w.user.data(), 2);
        EXPECT_EQ(fbest, fx);
        for (int i = 0; i < k.n; ++i) EXPECT_EQ(seen.last[i], x[i]);
    }
}

// An abort request before the call: the starting simplex, then at once the
// final evaluation at the unchanged start; the request is used up.
TEST_F(Polytope, AbortRequestStopsAtTheFirstIteration) {
    command_state().ABORT_FLAG.store(KV_TRUE);
    Work w(2);
    std::array<double, 2> x = {0.25, -0.5};
    double fbest = 0.0, step = 0.1;
    int ifail = 0;
    w.run(shifted_quadratic, 500, x.data(), fbest, ifail, step, 1);
    EXPECT_EQ(ifail, POLYTOPE_USER_ABORT);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);
    EXPECT_EQ(seen.calls, 2 + 2);
    EXPECT_EQ(report.ncall, 2 + 1);
    EXPECT_EQ(x[0], 0.25);
    EXPECT_EQ(x[1], -0.5);
    EXPECT_DOUBLE_EQ(fbest, 0.75 * 0.75 + 10.0 * 1.5 * 1.5);
}

// All vertex values equal: the first iteration restarts, the second one has
// gained nothing since and stops, after 2(N+1) counted evaluations. STEP
// then holds the distance of the first simplex's vertices, its edge.
TEST_F(Polytope, ConstantFunctionConvergesAfterOneRestart) {
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        seen = Seen{};
        report = Report{};
        Work w(n);
        std::array<double, 3> x = {0.5, 1.5, -2.0};
        double fbest = 0.0, step = 0.1;
        int ifail = -99;
        w.run(constant, 100, x.data(), fbest, ifail, step, 1);
        EXPECT_EQ(ifail, POLYTOPE_CONVERGED);
        EXPECT_EQ(report.ncall, 2 * (n + 1));
        EXPECT_EQ(seen.calls, 2 * (n + 1) + 1);
        EXPECT_EQ(report.nrestart, 1);
        EXPECT_NEAR(step, 0.1, 1e-14);
        EXPECT_EQ(fbest, 7.5);
        EXPECT_EQ(x[0], 0.5);
    }
}

// A budget below the simplex: the whole simplex, its lowest vertex taken
// as X by the first iteration, the final call, code 2.
TEST_F(Polytope, BudgetBelowTheSimplexEvaluatesItWhole) {
    Work w(2);
    std::array<double, 2> x = {0.0, 0.0};
    double fbest = 0.0, step = 0.1;
    int ifail = 0;
    w.run(shifted_quadratic, 2, x.data(), fbest, ifail, step);
    EXPECT_EQ(ifail, POLYTOPE_BUDGET_SPENT);
    EXPECT_EQ(seen.calls, 3 + 1);
    EXPECT_LE(fbest, 1.0 + 40.0);
    EXPECT_DOUBLE_EQ(fbest, (x[0] - 1) * (x[0] - 1) + 10 * (x[1] + 2) * (x[1] + 2));
    EXPECT_NEAR(std::hypot(x[0], x[1]), 0.1, 1e-14);
}

// A stop code left at the sixth call ends the search with that code; the
// objective is called once more, at the returned X.
TEST_F(Polytope, ObjectiveStopCodeIsReturned) {
    seen.stop_at = 6;
    seen.stop_code = 5;
    Work w(2);
    std::array<double, 2> x = {0.0, 0.0};
    double fbest = 0.0, step = 0.1;
    int ifail = 0;
    w.run(shifted_quadratic, 500, x.data(), fbest, ifail, step);
    EXPECT_EQ(ifail, 5);
    EXPECT_EQ(seen.calls, 7);
    EXPECT_EQ(seen.last[0], x[0]);
    EXPECT_EQ(seen.last[1], x[1]);
    EXPECT_DOUBLE_EQ(fbest, (x[0] - 1) * (x[0] - 1) + 10 * (x[1] + 2) * (x[1] + 2));

    // A stop code within the starting simplex returns at once: X unchanged,
    // no further call.
    seen = Seen{};
    seen.stop_at = 2;
    seen.stop_code = -1;
    x = {0.0, 0.0};
    fbest = 123.0;
    w.run(shifted_quadratic, 500, x.data(), fbest, ifail, step);
    EXPECT_EQ(ifail, -1);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(fbest, 123.0);
}

// The starting simplex is regular with edge STEP and its first vertex on X;
// for N = 1 it is the segment from X to X + STEP.
TEST_F(Polytope, StartingSimplexIsRegularFromX) {
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        seen = Seen{};
        Work w(n);
        const std::array<double, 4> x = {1.0, 2.0, 3.0, 4.0};
        int ncall = 5, ifail = 0;
        seen.iuser = w.iuser.data();
        seen.user = w.user.data();
        INIPOL(n, n + 1, 0.1, x.data(), constant, ncall, w.sim.data(), w.fv.data(), ifail,
               w.iuser.data(), 2, w.user.data(), 2);
        EXPECT_EQ(ncall, 5 + n + 1);
        EXPECT_EQ(ifail, 0);
        auto v = [&](int j) { return &w.sim[(j - 1) * n]; };
        for (int i = 0; i < n; ++i) EXPECT_NEAR(v(1)[i], x[i], 1e-15);
        for (int j = 1; j <= n + 1; ++j) {
            for (int k = j + 1; k <= n + 1; ++k) {
                double s = 0.0;
                for (int i = 0; i < n; ++i) s += (v(j)[i] - v(k)[i]) * (v(j)[i] - v(k)[i]);
                EXPECT_NEAR(std::sqrt(s), 0.1, 1e-14);
            }
        }
        if (n == 1) {
            EXPECT_NEAR(v(2)[0], 1.1, 1e-15);
        }
    }
}

// (x1 - 1)^2 + 10 (x2 + 2)^2: the minimum (1, -2).
void fixed_quadratic(int& iflag, const int& n, const double* x, double& f, int* iuser, const int&,
                     double* user, const int&) {
    note(iflag, n, x, iuser, user);
    f = (x[0] - 1.0) * (x[0] - 1.0) + 10.0 * (x[1] + 2.0) * (x[1] + 2.0);
}

// The driver's workspace, with the sizes it asks for.
struct DriverWork {
    explicit DriverWork(int n) : n(n), iw(n + 1, 0), w(n * (n + 4) + 1, 0.0) {}
    int upolyt(PolytopeObjective f, int maxfun, double& tol, double* x, double& fbest,
               int iprint = 0) {
        seen.iuser = iw.data();
        seen.user = w.data();
        int ifail = -99;
        UPOLYT(n, maxfun, tol, iprint, f, record_monitor, x, fbest, ifail, iw.data(), liw, w.data(), lw);
        return ifail;
    }
    int n;
    std::vector<int> iw;
    std::vector<double> w;
    int liw = static_cast<int>(iw.size()), lw = static_cast<int>(w.size());
};

TEST_F(Polytope, DriverMinimisesWithItsOwnWorkspace) {
    DriverWork work(2);
    double x[2] = {0.0, 0.0}, fbest = -1.0, tol = 0.0;
    EXPECT_EQ(work.upolyt(fixed_quadratic, 500, tol, x, fbest, 10), POLYTOPE_CONVERGED);
    EXPECT_EQ(tol, POLYTOPE_TOL_FLOOR);
    EXPECT_NEAR(x[0], 1.0, 1e-3);
    EXPECT_NEAR(x[1], -2.0, 1e-3);
    EXPECT_DOUBLE_EQ(fbest, (x[0] - 1.0) * (x[0] - 1.0) + 10.0 * (x[1] + 2.0) * (x[1] + 2.0));
    EXPECT_GT(report.reports, 0);
    // The order list heads the integer workspace: a permutation of 1..3.
    std::vector<int> order = work.iw;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // A tolerance above the floor is kept.
    DriverWork again(2);
    double y[2] = {0.0, 0.0};
    tol = 1e-4;
    EXPECT_EQ(again.upolyt(fixed_quadratic, 500, tol, y, fbest), POLYTOPE_CONVERGED);
    EXPECT_EQ(tol, 1e-4);
}

TEST_F(Polytope, DriverRefusesBadArgumentsBeforeAnyEvaluation) {
    struct Case {
        const char* what;
        int n, maxfun;
        double tol;
        int liw_delta, lw_delta;
        bool null_objective;
    };
    const Case cases[] = {
        {"tolerance above 1", 2, 500, 1.0000001, 0, 0, false},
        {"negative tolerance", 2, 500, -1e-9, 0, 0, false},
        {"real workspace n(n+4)", 2, 500, 1e-6, 0, -1, false},
        {"integer workspace n", 2, 500, 1e-6, -1, 0, false},
        {"no variable", 0, 500, 1e-6, 0, 0, false},
        {"no evaluation", 2, 0, 1e-6, 0, 0, false},
        {"no objective", 2, 500, 1e-6, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen{};
        DriverWork work(std::max(c.n, 1));
        work.n = c.n;
        work.liw += c.liw_delta;
        work.lw += c.lw_delta;
        double x[2] = {0.25, 0.5}, fbest = -1.0, tol = c.tol;
        const int ifail = work.upolyt(c.null_objective ? nullptr : fixed_quadratic, c.maxfun, tol, x, fbest);
        EXPECT_EQ(ifail, POLYTOPE_BAD_INPUT);
        EXPECT_EQ(seen.calls, 0);
        EXPECT_EQ(x[0], 0.25);
        EXPECT_EQ(x[1], 0.5);
        EXPECT_EQ(fbest, -1.0);
        EXPECT_EQ(tol, c.tol);
    }
    // The bounds themselves are accepted.
    DriverWork work(1);
    double x[1] = {0.0}, fbest = 0.0, tol = 1.0;
    EXPECT_EQ(work.upolyt(parabola_at_3, 200, tol, x, fbest), POLYTOPE_CONVERGED);
}

}  // namespace
}  // namespace kv
