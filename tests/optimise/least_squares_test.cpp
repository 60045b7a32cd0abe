// The least-squares minimiser on problems with known solutions: Rosenbrock's
// residuals, a straight line fitted to three points (its normal equations
// solved by hand), rank-deficient and partly unseen variables; its argument
// checks, its evaluation count against the calls the residual routine saw,
// the budget, the user's request to stop and a stop from the residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frame/command_state.h"
#include "optimise/least_squares_problem.h"
#include "optimise/problem_form.h"

namespace kv {
namespace {

using test::residuals;
using test::residuals_and_jacobian;
using Reals = std::vector<double>;

struct Result {
    Reals x, fvec;
    double fsumsq = -1.0;
    int niter = -1, nf = -1, ifail = -99, calls = 0, monitored = 0;
};

int monitor_calls = 0;
void count_monitor(const int&, const int&, const double*, const double*, const double*, const int&, const double*,
                   const int&, const int&, const int&, int*, const int&, double*, const int&) {
    ++monitor_calls;
}

class LeastSquares : public ::testing::Test {
protected:
    void SetUp() override { test::active = &fn_; }
    void TearDown() override {
        test::active = nullptr;
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
    /// NDMIN on the M residuals of R from X0; LW the required length plus SPARE.
    Result solve(int m, Reals x0, void (*r)(const double*, double*), int maxcal = 200, double xtol = 1e-8,
                 double stepmx = 10.0, int spare = 0, int iprint = 0) {
        fn_ = {};
        fn_.r = r;
        fn_.stop_at = stop_at_;
        fn_.stop_code = stop_code_;
        monitor_calls = 0;
        const int n = static_cast<int>(x0.size());
        Result out;
        out.x = std::move(x0);
        out.fvec.assign(static_cast<std::size_t>(m), 0.0);
        Reals fjac(static_cast<std::size_t>(m * n), 0.0);
        std::vector<int> iw(static_cast<std::size_t>(n), 0);
        const int lw = least_squares_work_length(m, n) + spare;
        Reals w(static_cast<std::size_t>(std::max(lw, 1)), 0.0);
        NDMIN(m, n, residuals_and_jacobian, residuals, count_monitor, iprint, maxcal, 0.5, xtol, stepmx, out.x.data(),
              out.fsumsq, out.fvec.data(), fjac.data(), m, out.niter, out.nf, out.ifail, iw.data(), n, w.data(), lw);
        out.calls = fn_.calls;
        out.monitored = monitor_calls;
        return out;
    }
    test::TestResiduals fn_;
    int stop_at_ = 0, stop_code_ = 0;
};

void rosenbrock(const double* x, double* f) {
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
}

void line_fit(const double* x, double* f) {
    // y = x1 + x2 t through (0, 1), (1, 2), (2, 2).
    f[0] = x[0] - 1.0;
    f[1] = x[0] + x[1] - 2.0;
    f[2] = x[0] + 2.0 * x[1] - 2.0;
}

void dependent(const double* x, double* f) {
    f[0] = x[0] + x[1] - 2.0;
    f[1] = 2.0 * x[0] + 2.0 * x[1] - 4.0;
    f[2] = x[0] + x[1] - 2.0;
}

void rosenbrock_and_unseen(const double* x, double* f) {
    rosenbrock(x, f);
    f[2] = 0.0 * x[2];
}

/// The set-up's Jacobian is counted as one evaluation; every other call counts.
void expect_counted(const Result& r, int n) {
    if (r.ifail == 0 || r.ifail == INFORM_NO_PROGRESS) {
        EXPECT_EQ(r.nf, r.calls - n);
    }
}

TEST_F(LeastSquares, RosenbrocksResidualsEndAtTheMinimum) {
    const Result r = solve(2, {-1.2, 1.0}, rosenbrock);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0], 1.0, 1e-6);
    EXPECT_NEAR(r.x[1], 1.0, 1e-6);
    EXPECT_LT(r.fsumsq, 1e-12);
    EXPECT_DOUBLE_EQ(r.fsumsq, r.fvec[0] * r.fvec[0] + r.fvec[1] * r.fvec[1]);
    expect_counted(r, 2);
}

TEST_F(LeastSquares, AStraightLineFitIsTheSolutionOfItsNormalEquations) {
    // The normal equations [[3, 3], [3, 5]] x = (5, 6) give (7/6, 1/2), the
    // residuals (1/6, -1/3, 1/6) and the sum 1/6.
    const Result r = solve(3, {0.0, 0.0}, line_fit, 100, 1e-8, 10.0);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0], 7.0 / 6.0, 1e-7);
    EXPECT_NEAR(r.x[1], 0.5, 1e-7);
    EXPECT_NEAR(r.fsumsq, 1.0 / 6.0, 1e-10);
    EXPECT_NEAR(r.fvec[0], 1.0 / 6.0, 1e-7);
    EXPECT_NEAR(r.fvec[1], -1.0 / 3.0, 1e-7);
    EXPECT_NEAR(r.fvec[2], 1.0 / 6.0, 1e-7);
    expect_counted(r, 2);
}

TEST_F(LeastSquares, RankDeficientAndUnseenVariables) {
    // Only x1 + x2 is seen: the fit puts it at 2.
    Result r = solve(3, {0.0, 0.0}, dependent);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0] + r.x[1], 2.0, 1e-8);
    EXPECT_LT(r.fsumsq, 1e-15);
    expect_counted(r, 2);
    // A variable that no residual sees keeps its start value.
    r = solve(3, {-1.2, 1.0, 0.37}, rosenbrock_and_unseen);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0], 1.0, 1e-6);
    EXPECT_NEAR(r.x[1], 1.0, 1e-6);
    EXPECT_NEAR(r.x[2], 0.37, 1e-10);
    expect_counted(r, 3);
}

TEST_F(LeastSquares, AZeroResidualAtTheStartEndsBeforeTheFirstIteration) {
    const Result r = solve(3, {1.0, 1.0}, dependent, 200, 1e-8, 10.0, 0, 1);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_EQ(r.niter, 0);
    EXPECT_EQ(r.nf, 1);
    EXPECT_EQ(r.calls, 1 + 2);
    // The monitor at iteration 0 only: the end does not repeat it.
    EXPECT_EQ(r.monitored, 1);
}

TEST_F(LeastSquares, ArgumentsAreCheckedBeforeAnyEvaluation) {
    struct Case {
        int m;
        Reals x0;
        double xtol, stepmx;
        int maxcal, spare, ifail;
    };
    const Case cases[] = {
        {1, {0.0, 0.0}, 1e-8, 10.0, 100, 0, INFORM_INPUT_ERROR},     // m < n
        {3, {0.0, 0.0}, 1e-8, 10.0, 0, 0, INFORM_INPUT_ERROR},       // no budget
        {3, {0.0, 0.0}, -1e-8, 10.0, 100, 0, INFORM_INPUT_ERROR},    // xtol below 0
        {3, {0.0, 0.0}, 1e-8, 1e-9, 100, 0, INFORM_INPUT_ERROR},     // stepmx below xtol
        {3, {0.0, 0.0}, 1e-8, 10.0, 100, -1, INFORM_INPUT_ERROR},    // the work area one short
        // xtol 0 runs with 1.51657508881031e-7, which STEPMX may not be below.
        {3, {0.0, 0.0}, 0.0, 1.5165e-7, 100, 0, INFORM_INPUT_ERROR},
        {3, {0.0, 0.0}, 0.0, 1.51657508881031e-7, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m * 1000 + c.maxcal + c.spare);
        const Result r = solve(c.m, c.x0, line_fit, c.maxcal, c.xtol, c.stepmx, c.spare, 1);
        if (c.ifail == INFORM_INPUT_ERROR) {
            EXPECT_EQ(r.ifail, INFORM_INPUT_ERROR);
            EXPECT_EQ(r.calls, 0);
            EXPECT_EQ(r.nf, 0);
            EXPECT_EQ(r.monitored, 0);
            EXPECT_EQ(r.x, c.x0);
        } else {
            EXPECT_NE(r.ifail, INFORM_INPUT_ERROR);
            EXPECT_GT(r.calls, 0);
        }
    }
}

TEST_F(LeastSquares, OneResidualOfOneVariableNeedsThirteenCells) {
    // 2MN + M + N^2 + N(N-1)/2 + 8N and the one cell of the packed triangle.
    EXPECT_EQ(least_squares_work_length(1, 1), 13);
    EXPECT_EQ(least_squares_work_length(3, 2), 12 + 3 + 4 + 1 + 16);
    auto shifted = [](const double* x, double* f) { f[0] = x[0] - 2.5; };
    Result r = solve(1, {0.0}, shifted, 100, 1e-8, 10.0, -1);
    EXPECT_EQ(r.ifail, INFORM_INPUT_ERROR);
    EXPECT_EQ(r.calls, 0);
    r = solve(1, {0.0}, shifted);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0], 2.5, 1e-8);
    expect_counted(r, 1);
}

TEST_F(LeastSquares, ABudgetOfOneEndsAtTheFirstTrialWithTheStartRestored) {
    const Result r = solve(2, {-1.2, 1.0}, rosenbrock, 1);
    EXPECT_EQ(r.ifail, INFORM_LIMIT);
    EXPECT_EQ(r.x, (Reals{-1.2, 1.0}));
    Reals f(2);
    rosenbrock(r.x.data(), f.data());
    EXPECT_EQ(r.fvec, f);
    EXPECT_DOUBLE_EQ(r.fsumsq, f[0] * f[0] + f[1] * f[1]);
    // 1 + N calls in the set-up, one trial, one at the restored point.
    EXPECT_EQ(r.calls, 1 + 2 + 1 + 1);
    EXPECT_EQ(r.niter, 1);
}

TEST_F(LeastSquares, TheUsersRequestAndAStopFromTheResiduals) {
    command_state().ABORT_FLAG.store(KV_TRUE);
    Result r = solve(2, {-1.2, 1.0}, rosenbrock);
    EXPECT_EQ(r.ifail, INFORM_USER_ABORT);
    EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
    EXPECT_EQ(r.x, (Reals{-1.2, 1.0}));
    EXPECT_EQ(r.niter, 0);
    // The third call (the second of the set-up's Jacobian) returns -7.
    stop_at_ = 3;
    stop_code_ = -7;
    r = solve(2, {-1.2, 1.0}, rosenbrock);
    EXPECT_EQ(r.ifail, -7);
    EXPECT_EQ(r.x, (Reals{-1.2, 1.0}));
    // A stop inside the iteration: the point of the last iteration's start is given back.
    stop_at_ = 9;
    r = solve(2, {-1.2, 1.0}, rosenbrock);
    EXPECT_EQ(r.ifail, -7);
    Reals f(2);
    rosenbrock(r.x.data(), f.data());
    EXPECT_EQ(r.fvec, f);
    EXPECT_DOUBLE_EQ(r.fsumsq, f[0] * f[0] + f[1] * f[1]);
}

TEST_F(LeastSquares, AJacobianThatIsNotFiniteEndsWithItsOwnCode) {
    auto undefined_beyond = [](const double* x, double* f) {
        f[0] = x[0] > 0.5 ? std::numeric_limits<double>::quiet_NaN() : x[0] - 3.0;
    };
    const Result r = solve(1, {0.5}, undefined_beyond);
    EXPECT_EQ(r.ifail, LSQ_DECOMPOSITION_FAILED);
    EXPECT_EQ(r.x[0], 0.5);
    EXPECT_EQ(r.fsumsq, 6.25);
}

TEST_F(LeastSquares, ALineSearchCountsTheCallsItMakes) {
    // f = x - 3 from 0 along the Gauss-Newton step 3: a step, then the
    // Jacobian there (N calls); f undefined away from 0: no step, then the
    // residuals at 0 again (one call). Either way NF rises by the calls made.
    struct Case {
        void (*r)(const double*, double*);
        int q;
    };
    const Case cases[] = {
        {[](const double* x, double* f) { f[0] = x[0] - 3.0; }, LSQDIF_STEP_TAKEN},
        {[](const double* x, double* f) { f[0] = x[0] == 0.0 ? -3.0 : std::numeric_limits<double>::quiet_NaN(); },
         LSQDIF_NO_STEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        fn_ = {};
        fn_.r = c.r;
        Reals x{0.0}, f{-3.0}, jac{1.0}, sv{1.0}, g{-6.0}, p{3.0}, w(3, 0.0);
        double fsumsq = 9.0;
        int niter = 4, nf = 7, q = 0, code = -99, iw = 0;
        LeastSquaresRun run;
        run.rank = 1;
        run.svdold = 1;
        GETALP(1, 1, residuals_and_jacobian, nullptr, 0, 100, 0.5, 10.0, x.data(), fsumsq, f.data(), jac.data(), 1,
               sv.data(), g.data(), p.data(), niter, nf, run, q, code, &iw, 1, w.data(), 3);
        EXPECT_EQ(q, c.q);
        EXPECT_EQ(code, INFORM_SUCCESS);
        EXPECT_EQ(niter, 5);
        EXPECT_EQ(nf, 7 + fn_.calls);
        EXPECT_EQ(run.svdold, 0);
        EXPECT_EQ(run.fprev, 9.0);
        EXPECT_EQ(run.pnorm, 3.0);
        if (c.q == LSQDIF_STEP_TAKEN) {
            EXPECT_LT(fsumsq, 9.0);
            EXPECT_DOUBLE_EQ(run.progress, (9.0 - fsumsq) / 9.0);
            EXPECT_DOUBLE_EQ(g[0], 2.0 * jac[0] * f[0]);
            EXPECT_NEAR(jac[0], 1.0, 1e-9);
        } else {
            EXPECT_EQ(x[0], 0.0);
            EXPECT_EQ(fsumsq, 9.0);
            EXPECT_EQ(f[0], -3.0);
            EXPECT_EQ(run.progress, 0.0);
            EXPECT_EQ(run.alpha, 0.0);
        }
    }
}

// The residuals of an assessment whose calculations fail in part of the
// range: each failed one adds its penalty, 1e12, to the sum of squares.
constexpr double PENALTY_RESIDUAL = 1.0e6;
/// The accuracy in x that the assessment hands on at its default tolerance.
const double ASSESSMENT_XTOL = std::sqrt(1e-3);

TEST_F(LeastSquares, AStepIntoThePenaltyShortensTheSearchToAStepThatCounts) {
    // f = sqrt(x) - 1 (zero at 1), failing below 0. From 9 the Gauss-Newton
    // step, -f/f' = -12, ends at -3: its sum, 1e12 against 4 at the start,
    // must not put the next trial where the fall of F is lost in its rounding.
    const Result r = solve(1, {9.0}, [](const double* x, double* f) {
        f[0] = x[0] >= 0.0 ? std::sqrt(x[0]) - 1.0 : PENALTY_RESIDUAL;
    }, 200, ASSESSMENT_XTOL, 100.0);
    EXPECT_EQ(r.ifail, 0);
    EXPECT_NEAR(r.x[0], 1.0, 1e-6);
    EXPECT_LT(r.fsumsq, 1e-12);
    EXPECT_LT(r.nf, 40);
    expect_counted(r, 1);
}

TEST_F(LeastSquares, APointNoStepImprovesWhileItsGradientPromisesAFallHasStalled) {
    // f = 10 x, failing below 1, from 1: F = 100 and F' = 200, so the
    // directions promise a fall far above the accuracy wanted in F (0.1),
    // yet every step down fails: the run has stalled (3), not converged.
    const Result r = solve(1, {1.0}, [](const double* x, double* f) {
        f[0] = x[0] >= 1.0 ? 10.0 * x[0] : PENALTY_RESIDUAL;
    }, 200, ASSESSMENT_XTOL, 100.0);
    EXPECT_EQ(r.ifail, INFORM_NO_PROGRESS);
    EXPECT_EQ(r.x[0], 1.0);
    EXPECT_DOUBLE_EQ(r.fsumsq, 100.0);
    expect_counted(r, 1);
}

}  // namespace
}  // namespace kv
