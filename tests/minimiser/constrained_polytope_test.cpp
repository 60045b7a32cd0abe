#include "minimiser/constrained_polytope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "minimiser/polytope_minimiser.h"
#include "optimise/monitor_hooks.h"
#include "shell/layer_hooks.h"

namespace kv {
namespace {

constexpr int RESULTS = 31;

int evaluations = 0;
int fail_at = 0;  // the objective returns -1 at this evaluation

double squared_distance(const double* x, double a, double b) {
    return (x[0] - a) * (x[0] - a) + (x[1] - b) * (x[1] - b);
}
void towards_2_2(int& iflag, const int&, const double* x, double& g) {
    if (++evaluations == fail_at) {
        iflag = -1;
        g = 1e20;
        return;
    }
    g = squared_distance(x, 2.0, 2.0);
}
void towards_5_5(int&, const int&, const double* x, double& g) {
    ++evaluations;
    g = squared_distance(x, 5.0, 5.0);
}
void square(int&, const int&, const double* x, double& g) {
    ++evaluations;
    g = x[0] * x[0];
}
// sum (x(i) - 3)^2
void towards_3(int&, const int& n, const double* x, double& g) {
    ++evaluations;
    g = 0.0;
    for (int i = 0; i < n; ++i) g += (x[i] - 3.0) * (x[i] - 3.0);
}
void sum_of_variables(const int& n, const int& ncon, const double* x, double* c) {
    EXPECT_EQ(ncon, 1);
    c[0] = 0.0;
    for (int i = 0; i < n; ++i) c[0] += x[i];
}
// x1 - x2 = 0 and 1 - x1 - x2 >= 0.
void equal_and_below_one(const int&, const int& ncon, const double* x, double* c) {
    EXPECT_EQ(ncon, 2);
    c[0] = x[0] - x[1];
    c[1] = 1.0 - x[0] - x[1];
}

// Position of the least-violation record's largest violation.
int record_m(const struct Problem& p);

// A problem with its caller-owned arrays sized as CPOLYT asks.
struct Problem {
    int n = 2, neq = 0, nineq = 0, nrange = 1, ibound = 0, maxcal = 2000, iprint = 0;
    double tolf = 1e-6, tolc = 1e-4, rho = 1.0;
    std::vector<double> bl{0.0, 0.0}, bu{1.0, 1.0}, rnglo{-10.0}, rngup{10.0}, x{0.5, 0.5};
    ConstrainedObjective objective = towards_2_2;
    ConstraintValues constraints = sum_of_variables;
    int liw_short = 0, lw_short = 0;

    int ncon() const { return neq + nineq + nrange; }
    int liw() const { return n + 8 - liw_short; }
    int lw() const { return n * (n + 7) + 2 * nrange + 2 * ncon() + 10 - lw_short; }

    double fobj = -7.0;
    std::vector<double> cval;
    std::vector<int> iw;
    std::vector<double> w;
    int ifail = -99;

    void solve(int ncon_given = -1) {
        const int ncon_arg = ncon_given >= 0 ? ncon_given : ncon();
        cval.assign(std::max(ncon(), 1), -7.0);
        iw.assign(std::max(liw(), 1), -5);
        w.assign(std::max(lw(), 1), -5.0);
        const int ldrng = std::max(nrange, 1);
        rnglo.resize(ldrng);
        rngup.resize(ldrng);
        CPOLYT(n, neq, nineq, nrange, ncon_arg, ldrng, iprint, maxcal, tolf, tolc, rnglo.data(),
               rngup.data(), ibound, bl.data(), bu.data(), rho, x.data(), fobj, cval.data(), ifail,
               iw.data(), liw(), w.data(), lw(), objective, constraints);
    }
};

int record_m(const Problem& p) { return SPLITN(p.n, p.ncon(), p.nrange).least_m; }

class ConstrainedPolytope : public ::testing::Test {
protected:
    void SetUp() override {
        evaluations = 0;
        fail_at = 0;
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
};

// Solutions found by hand (g the objective, rho the weight of the last run):
// - the box point nearest (2, 2): the bound multipliers are 2, so the run
//   at rho = 1 ends at (1.5, 1.5) and the next weight is clipped to 0.1;
// - the range x1 + x2 <= 2 nearest (5, 5): multiplier 8, so rho = 1 stops
//   at (4.5, 4.5), q = 7/49.5 is clipped to 0.1, below 1/8; along the
//   line x1 + x2 = 2 the penalty rises only by 0.2 e^2, so x is found to
//   about 1e-3 while g is found to 1e-4;
// - the equality and inequality nearest (2, 2): (0.5, 0.5), g = 4.5,
//   multiplier 3; rho = 1 stops at (1.5, 1.5), q = 2/7.5 is clipped to 0.1.
TEST_F(ConstrainedPolytope, PenalisedRunsReachTheConstrainedMinimum) {
    struct Case {
        const char* name;
        ConstrainedObjective objective;
        ConstraintValues constraints;
        int neq, nineq, nrange, ibound;
        double rnglo, rngup;
        std::vector<double> start, want;
        double fobj, xtol;
    };
    const Case cases[] = {
        {"bounded quadratic", towards_2_2, sum_of_variables, 0, 0, 1, 0, -10.0, 10.0,
         {0.5, 0.5}, {1.0, 1.0}, 2.0, 1e-4},
        {"range from above", towards_5_5, sum_of_variables, 0, 0, 1, 1, 0.0, 2.0,
         {0.0, 0.0}, {1.0, 1.0}, 32.0, 1e-3},
        {"equality and inequality", towards_2_2, equal_and_below_one, 1, 1, 0, 1, 0.0, 0.0,
         {0.0, 0.0}, {0.5, 0.5}, 4.5, 1e-4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Problem p;
        p.objective = k.objective;
        p.constraints = k.constraints;
        p.neq = k.neq;
        p.nineq = k.nineq;
        p.nrange = k.nrange;
        p.ibound = k.ibound;
        p.rnglo = {k.rnglo};
        p.rngup = {k.rngup};
        p.x = k.start;
        p.solve();
        EXPECT_EQ(p.ifail, POLYTOPE_CONVERGED);
        EXPECT_NEAR(p.x[0], k.want[0], k.xtol);
        EXPECT_NEAR(p.x[1], k.want[1], k.xtol);
        EXPECT_NEAR(p.fobj, k.fobj, 1e-4);
        EXPECT_DOUBLE_EQ(p.rho, 0.1);
        EXPECT_LE(evaluations, 2000);
        if (k.neq == 1) {
            EXPECT_LT(std::fabs(p.cval[0]), p.tolc);
            EXPECT_LT(std::fabs(p.cval[1]), p.tolc);
        } else {
            EXPECT_NEAR(p.cval[0], k.want[0] + k.want[1], 1e-4);
        }
    }
}

// Bad arguments: code 1, no evaluation, nothing written (IBOUND 3 would
// change BL and BU, and the work arrays keep their fill).
TEST_F(ConstrainedPolytope, ArgumentChecksEvaluateNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Problem&);
    };
    const Case cases[] = {
        {"N = 0", [](Problem& p) { p.n = 0; }},
        {"NCON not the sum", nullptr},
        {"RHO = 0", [](Problem& p) { p.rho = 0.0; }},
        {"LIW = N + 7", [](Problem& p) { p.liw_short = 1; }},
        {"LW one short", [](Problem& p) { p.lw_short = 1; }},
        {"TOLC = 1.5", [](Problem& p) { p.tolc = 1.5; }},
        {"no objective", [](Problem& p) { p.objective = nullptr; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        evaluations = 0;
        Problem p;
        p.ibound = 3;
        p.bl = {0.0, 4.0};
        p.bu = {1.0, 5.0};
        if (k.spoil) {
            k.spoil(p);
            p.solve();
        } else {
            p.solve(2);
        }
        EXPECT_EQ(p.ifail, POLYTOPE_BAD_INPUT);
        EXPECT_EQ(evaluations, 0);
        EXPECT_EQ(p.bl[1], 4.0);
        EXPECT_EQ(p.bu[1], 5.0);
        EXPECT_EQ(p.fobj, -7.0);
        for (int v : p.iw) EXPECT_EQ(v, -5);
        for (double v : p.w) EXPECT_EQ(v, -5.0);
    }
}

// IBOUND 3 gives every variable the bounds of the first, in the caller's
// arrays; the minimum of sum (x - 3)^2 is then the corner (2, 2, 2).
TEST_F(ConstrainedPolytope, BoundsOfTheFirstVariableForAll) {
    Problem p;
    p.n = 3;
    p.ibound = 3;
    p.bl = {-1.0, 5.0, 6.0};
    p.bu = {2.0, 7.0, 8.0};
    p.x = {0.0, 0.0, 0.0};
    p.rnglo = {-100.0};
    p.rngup = {100.0};
    p.objective = towards_3;
    p.solve();
    EXPECT_EQ(p.bl, (std::vector<double>{-1.0, -1.0, -1.0}));
    EXPECT_EQ(p.bu, (std::vector<double>{2.0, 2.0, 2.0}));
    EXPECT_EQ(p.ifail, POLYTOPE_CONVERGED);
    for (double v : p.x) EXPECT_NEAR(v, 2.0, 1e-4);
}

// A failure at the very first evaluation: its code, the "very large" g of
// the empty best record and constraint values 0.
TEST_F(ConstrainedPolytope, FailureAtTheFirstEvaluation) {
    fail_at = 1;
    Problem p;
    p.solve();
    EXPECT_EQ(p.ifail, -1);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(p.fobj, 1e20);
    EXPECT_EQ(p.cval[0], 0.0);
    EXPECT_EQ(p.x, (std::vector<double>{0.5, 0.5}));

    // A failure later in the search: the code, with the best record so far.
    evaluations = 0;
    fail_at = 40;
    Problem q;
    q.solve();
    EXPECT_EQ(q.ifail, -1);
    EXPECT_LT(q.fobj, 4.5);
}

// No point meets 100 <= x <= 200 and 0 <= x <= 1: every largest violation
// is at least 49.5 >= T/2 = 5, so the feasibility run converges (on the
// plateau v = 99) and the search ends with code 3 before a penalised run.
TEST_F(ConstrainedPolytope, NoFeasiblePointEndsAfterTheFeasibilityRun) {
    Problem p;
    p.n = 1;
    p.bl = {0.0};
    p.bu = {1.0};
    p.rnglo = {100.0};
    p.rngup = {200.0};
    p.x = {0.0};
    p.objective = square;
    p.solve();
    EXPECT_EQ(p.ifail, POLYTOPE_NO_ACCEPTABLE_POINT);
    EXPECT_EQ(p.iw[p.n + 6 - 1], 0);    // no penalised run started
    EXPECT_EQ(p.rho, 1.0);
    EXPECT_GE(p.w[record_m(p) - 1], 49.5);  // the least largest violation seen
}

// The user's abort request reaches the search through POLTOP: the start
// ends the feasibility run at its first evaluation, so the request is seen
// at the first iteration of the first penalised run.
TEST_F(ConstrainedPolytope, AbortRequestIsReturned) {
    command_state().ABORT_FLAG.store(KV_TRUE);
    Problem p;
    p.solve();
    EXPECT_EQ(p.ifail, POLYTOPE_USER_ABORT);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);
    EXPECT_EQ(p.iw[p.n + 6 - 1], 1);
    EXPECT_EQ(evaluations, 1 + 3 + 1);
}

// A budget too small for the penalised runs.
TEST_F(ConstrainedPolytope, BudgetIsSharedByAllRuns) {
    Problem p;
    p.maxcal = 30;
    p.solve();
    EXPECT_EQ(p.ifail, POLYTOPE_BUDGET_SPENT);
    EXPECT_EQ(p.iw[p.n + 8 - 1], evaluations);
    EXPECT_GE(evaluations, 30);
}

struct GraphPoint {
    int calls = 0, iter = 0, n = 0, nfun = 0;
    double f = 0.0, x1 = 0.0;
};
GraphPoint graph;
void record_graph(const int& iter, const int& n, const int& nfun, const double& f,
                  const double* x) {
    ++graph.calls;
    graph = GraphPoint{graph.calls, iter, n, nfun, f, x[0]};
}

class Moncon : public ::testing::Test {
protected:
    void SetUp() override {
        install_layer_hooks();
        set_progress_graph(record_graph);
        graph = GraphPoint{};
        unit_test_hooks_clear();
        shared_units().RESULTS_UNIT = RESULTS;
        assessment_state() = ASSESSMENT_STATE{};
        // N = 2, one range constraint: R = 4 + 12 + 2 + 2 = 20.
        iw.assign(10, 0);
        w.assign(2 * 9 + 2 + 2 + 10, 0.0);
        iw[n + 2 - 1] = 1;     // NCON
        iw[n + 3 - 1] = 1;     // NRANGE
        iw[n + 8 - 1] = 42;    // evaluations of the search
        w[20 - 1] = 0.1;       // rho
        w[20 + n + 6 - 1] = 123.4568;  // g of the best penalised record
    }
    void TearDown() override {
        unit_test_hooks_clear();
        install_layer_hooks();
        shared_units().RESULTS_UNIT = 0;
    }
    std::vector<std::string> block() {
        unit_capture_begin(RESULTS);
        MONCON(n, 3, 0.5, 2.0, 1, 17, x, iw.data(), 10, w.data(), static_cast<int>(w.size()));
        return test::lines_of(unit_capture_end(RESULTS));
    }
    const int n = 2;
    const double x[2] = {1.0, -2.0};
    std::vector<int> iw;
    std::vector<double> w;
};

TEST_F(Moncon, WritesTheProgressBlock) {
    const std::vector<std::string> want = {
        "",
        "CPolytope    3  F =  1.234568E+02  PF =  5.000000E-01  pF(high vertex) =  2.000000E+00  ",
        "R =  1.000000E-01  Restarts = 1   Evals.=   42",
        "  x   1.000000E+00  -2.000000E+00",
    };
    EXPECT_EQ(block(), want);
    EXPECT_EQ(graph.calls, 0);
}

// From level 20000 on the point also goes to the progress graph, with the
// offsets of earlier runs; the block is written either way.
TEST_F(Moncon, FeedsTheProgressGraphFromLevel20000) {
    assessment_state().ASSIT0 = 10;
    assessment_state().ASSNF0 = 100;
    assessment_state().ASSMSG = 19999;
    EXPECT_EQ(block().size(), 4u);
    EXPECT_EQ(graph.calls, 0);
    assessment_state().ASSMSG = 20000;
    EXPECT_EQ(block().size(), 4u);
    EXPECT_EQ(graph.calls, 1);
    EXPECT_EQ(graph.iter, 13);
    EXPECT_EQ(graph.n, 2);
    EXPECT_EQ(graph.nfun, 142);
    EXPECT_EQ(graph.f, 123.4568);
    EXPECT_EQ(graph.x1, 1.0);
}

// Seven variables take two lines of five and two.
TEST_F(Moncon, FiveVariablesToALine) {
    const double x7[7] = {1, 2, 3, 4, 5, 6, 7};
    iw.assign(15, 0);
    w.assign(7 * 14 + 2 + 2 + 10, 0.0);
    iw[7 + 2 - 1] = 1;
    iw[7 + 3 - 1] = 1;
    unit_capture_begin(RESULTS);
    MONCON(7, 1, 0.0, 0.0, 0, 0, x7, iw.data(), 15, w.data(), static_cast<int>(w.size()));
    const std::vector<std::string> lines = test::lines_of(unit_capture_end(RESULTS));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "   6.000000E+00   7.000000E+00");
}

}  // namespace
}  // namespace kv
