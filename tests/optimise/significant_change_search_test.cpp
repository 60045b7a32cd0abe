/*
 * Checks SIGDIF, which doubles a step along p from x0 until the objective changes significantly or
 * the step limit is reached. The objective is a plain callback that picks its behaviour from the
 * global g_kind, which keeps its value between tests, so each test sets it before running.
 */
#include "optimise/significant_change_search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

int g_kind = 0;  // 0: (x-1)^2, 1: flat, 2: stop
void one_dimensional(int& mode, const int&, const double* x, double& f, double* g, int*,
                     const int&, double*, const int&) {
    if (g_kind == 2) {
        // f and g stay unwritten here; the negative mode comes back as inform and the call is not
        // counted in nfun.
        mode = -3;
        return;
    }
    f = g_kind == 1 ? 4.0 : (x[0] - 1.0) * (x[0] - 1.0);
    g[0] = g_kind == 1 ? 0.0 : 2.0 * (x[0] - 1.0);
}

struct Search {
    // The -9 values cannot pass for results, so an output left unwritten shows up in the checks.
    double x0 = 0.0, p = 1.0, xnew = -9.0, fnew = -9.0, gscr = -9.0, alpha = 0.1;
    int nfun = 0, inform = 2;
    // f1 has to be the objective at x0, for example (0 - 1)^2 = 1, since nfun shows no evaluation
    // there.
    void run(double f1, double alfmax) {
        SIGDIF(inform, 1, 2.0, 2.3e-14, alfmax, one_dimensional, &x0, f1, &p, alpha, &xnew, fnew,
               &gscr, nfun, nullptr, 0, nullptr, 0);
    }
};

// (x-1)^2 from 0 with steps 0.1, 0.2, 0.4, 0.8, 1.6: the value rises at 1.6,
// so 0.8 is taken back, with its value 0.04 and gradient -0.4.
TEST(SignificantChangeSearch, TakesBackTheStepAfterTheMinimum) {
    g_kind = 0;
    Search s;
    s.run(1.0, 100.0);
    EXPECT_EQ(s.inform, 0);
    EXPECT_DOUBLE_EQ(s.alpha, 0.8);
    EXPECT_DOUBLE_EQ(s.xnew, 0.8);
    EXPECT_NEAR(s.fnew, 0.04, 1e-15);
    EXPECT_NEAR(s.gscr, -0.4, 1e-15);
    // The fifth evaluation is the rejected step 1.6, with value 0.36; going back to 0.8 costs no
    // further call.
    EXPECT_EQ(s.nfun, 5);
}

TEST(SignificantChangeSearch, FlatUpToTheLimit) {
    g_kind = 1;
    Search s;
    s.run(4.0, 1.0);
    // Doubling 0.8 would give 1.6, so the last step is cut to alfmax = 1.
    EXPECT_EQ(s.inform, 1);
    EXPECT_EQ(s.alpha, 1.0);
    EXPECT_EQ(s.nfun, 5);  // 0.1, 0.2, 0.4, 0.8, 1.0
}

// From x0 = 2 along +1 the first significant change is an increase.
TEST(SignificantChangeSearch, FirstChangeAnIncrease) {
    g_kind = 0;
    Search s;
    s.x0 = 2.0;
    s.run(1.0, 100.0);
    EXPECT_EQ(s.inform, 0);
    // The first step already gives (2.1 - 1)^2 = 1.21, and with no earlier step to go back to,
    // that higher point is returned.
    EXPECT_GT(s.fnew, 1.0);
    EXPECT_EQ(s.alpha, 0.1);
    EXPECT_EQ(s.nfun, 1);
}

TEST(SignificantChangeSearch, StopCodeOfTheObjective) {
    g_kind = 2;
    Search s;
    s.run(1.0, 100.0);
    EXPECT_EQ(s.inform, -3);
    EXPECT_EQ(s.nfun, 0);
}

}  // namespace
}  // namespace kv
