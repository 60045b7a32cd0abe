#include "optimise/lp_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"

namespace kv {
namespace {

using test::LpProblem;
using test::textbook_lp;

class LpKernel : public test::ResultsUnitTest {};

TEST_F(LpKernel, TextbookVertexWithItsMultipliers) {
    for (LOGICAL vertex : {KV_FALSE, KV_TRUE}) {
        SCOPED_TRACE(vertex);
        LpProblem lp = textbook_lp();
        lp.vertex = vertex;
        lp.solve();
        ASSERT_EQ(lp.inform, 0);
        EXPECT_NEAR(lp.x[0], 1.6, 1e-12);
        EXPECT_NEAR(lp.x[1], 1.2, 1e-12);
        EXPECT_NEAR(lp.fobj, -2.8, 1e-12);
        EXPECT_EQ(lp.nactiv, 2);
        if (!is_true(vertex)) {
            EXPECT_EQ(lp.kactiv[0], 7);
            EXPECT_EQ(lp.kactiv[1], 8);
            EXPECT_NEAR(lp.clamda[0], 0.4, 1e-12);
            EXPECT_NEAR(lp.clamda[1], 0.2, 1e-12);
        }
        EXPECT_TRUE(is_true(lp.feas));
        // Bounds filled by ibound 2, general data back in the caller's units.
        EXPECT_EQ(lp.bl[2], 0.0);
        EXPECT_EQ(lp.bu[3], 1e6);
        EXPECT_NEAR(lp.bu[0], 4.0, 1e-14);
        EXPECT_NEAR(lp.a(2, 1), 2.0, 1e-14);
        // Residuals by constraint number; the missing lower sides are 0.
        EXPECT_NEAR(lp.res[0], 1.6, 1e-12);
        EXPECT_NEAR(lp.res[3], 1e6 - 1.2, 1e-9);
        EXPECT_EQ(lp.res[4], 0.0);
        EXPECT_EQ(lp.res[5], 0.0);
        EXPECT_NEAR(lp.res[6], 0.0, 1e-12);
        EXPECT_NEAR(lp.res[7], 0.0, 1e-12);
    }
}

TEST_F(LpKernel, TwoSidedConstraintAndUpperBound) {
    // maximise 3x+2y: 1 <= x+y <= 4, x+3y <= 7, 0 <= x <= 3: optimum (3, 1), value 11.
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 1;
    lp.a(1, 2) = 1; lp.a(2, 2) = 3;
    lp.general(1, 3, 1.0, 4.0);
    lp.general(2, 2, 0.0, 7.0);
    lp.variable(1, 0.0, 3.0);
    lp.variable(2, 0.0, 1e6);
    lp.cvec = {-3.0, -2.0};
    lp.solve();
    ASSERT_EQ(lp.inform, 0);
    EXPECT_NEAR(lp.x[0], 3.0, 1e-12);
    EXPECT_NEAR(lp.x[1], 1.0, 1e-12);
    EXPECT_NEAR(lp.fobj, -11.0, 1e-12);
    // Active: the upper bound of x (3) and the upper side of x+y (2n+ngc+1 = 7)
    // with multipliers 1 and 2 (c = -l1*e1 - l2*(1,1)).
    ASSERT_EQ(lp.nactiv, 2);
    for (int k = 0; k < 2; ++k) {
        if (lp.kactiv[k] == 3) EXPECT_NEAR(lp.clamda[k], 1.0, 1e-12);
        else if (lp.kactiv[k] == 7) EXPECT_NEAR(lp.clamda[k], 2.0, 1e-12);
        else ADD_FAILURE() << "unexpected active constraint " << lp.kactiv[k];
    }
    EXPECT_NEAR(lp.res[4], 3.0, 1e-12);  // x+y-1
    EXPECT_NEAR(lp.res[6], 0.0, 1e-12);  // 4-(x+y)
}

TEST_F(LpKernel, IterationLimit) {
    LpProblem lp = textbook_lp();
    lp.maxit = 1;
    lp.solve();
    EXPECT_EQ(lp.inform, 2);
    EXPECT_NEAR(lp.x[0], 4.0 / 3.0, 1e-12);  // one step, to x1+2x2 = 4 along (1, 1)
    EXPECT_NEAR(lp.x[1], 4.0 / 3.0, 1e-12);
}

TEST_F(LpKernel, UnboundedCostGivesNoFiniteSolution) {
    LpProblem lp(1, 0);
    lp.variable(1, 0.0, 1e20);
    lp.cvec = {-1.0};
    lp.solve();
    EXPECT_EQ(lp.inform, 6);
}

TEST_F(LpKernel, InconsistentEqualitiesReportTheirConstraintNumber) {
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 1;
    lp.a(1, 2) = 1; lp.a(2, 2) = 1;
    lp.general(1, 0, 1.0, 1.0);
    lp.general(2, 0, 2.0, 2.0);
    lp.ibound = 2;
    lp.cvec = {1.0, 1.0};
    lp.solve();
    EXPECT_EQ(lp.inform, 105);
    EXPECT_EQ(lp.bl[0], 1.0);  // unscaled on the way out
    EXPECT_NEAR(lp.a(1, 2), 1.0, 1e-15);

    unit_capture_begin(40);
    RESULT(lp.inform, 40, 40, 37, KV_TRUE);
    EXPECT_EQ(unit_capture_end(40),
              " ***** END OF RUN\n INFORM =  105\n     5TH CONSTRAINT IS INCONSISTENT EQUALITY.\n");
}

TEST_F(LpKernel, EqualitiesThatFixThePointNeedNoIteration) {
    // x1+x2 = 3, x1-x2 = 1: x = (2, 1).
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 1;
    lp.a(1, 2) = 1; lp.a(2, 2) = -1;
    lp.general(1, 0, 3.0, 3.0);
    lp.general(2, 0, 1.0, 1.0);
    lp.ibound = 1;
    lp.cvec = {2.0, 5.0};
    lp.solve();
    ASSERT_EQ(lp.inform, 0);
    EXPECT_NEAR(lp.x[0], 2.0, 1e-12);
    EXPECT_NEAR(lp.x[1], 1.0, 1e-12);
    EXPECT_NEAR(lp.fobj, 9.0, 1e-12);
    EXPECT_EQ(lp.nactiv, 2);
    EXPECT_EQ(lp.res[6], 0.0);  // the upper side of an equality has no residual
}

// With a vertex asked for, x2 and x3 (negative costs) ask for their upper
// bounds, but the equality and the bounds x1 >= 0, x2 <= 10 already make n
// constraints: the build stops before x3, at (0, 10, -9). x3's lower bound
// must still take part, so the search repairs x3 >= 0 and the programme
// ends at its optimum: minimise -2x2 - x3 with x1+x2+x3 = 1 puts all of
// the sum on x2: x = (0, 1, 0), cost -2. The equality's multiplier is -2
// (the cost of x2), the lower bounds of x1 and x3 get 0 - (-2) = 2 and
// -1 - (-2) = 1.
TEST_F(LpKernel, VertexBuildStoppedBeforeAVariableKeepsItsLowerBound) {
    LpProblem lp(3, 1);
    for (int j = 1; j <= 3; ++j) {
        lp.a(j, 1) = 1.0;
        lp.variable(j, 0.0, 10.0);
    }
    lp.general(1, 0, 1.0, 1.0);
    lp.cvec = {0.0, -2.0, -1.0};
    lp.vertex = KV_TRUE;
    lp.solve();
    ASSERT_EQ(lp.inform, 0);
    EXPECT_NEAR(lp.x[0], 0.0, 1e-12);
    EXPECT_NEAR(lp.x[1], 1.0, 1e-12);
    EXPECT_NEAR(lp.x[2], 0.0, 1e-12);
    EXPECT_NEAR(lp.fobj, -2.0, 1e-12);
    ASSERT_EQ(lp.nactiv, 3);
    // Equality (lower side 2n+1 = 7), lower bounds of x1 and x3.
    const std::array<int, 3> want_k = {7, 1, 3};
    const std::array<double, 3> want_lambda = {-2.0, 2.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (int k = 0; k < lp.nactiv; ++k)
            if (lp.kactiv[k] == want_k[i]) {
                found = true;
                EXPECT_NEAR(lp.clamda[k], want_lambda[i], 1e-12) << want_k[i];
            }
        EXPECT_TRUE(found) << want_k[i];
    }
    for (int k = 0; k < 8; ++k) EXPECT_GE(lp.res[k], -1e-12) << k + 1;
}

TEST_F(LpKernel, InfeasibleConstraintsAndRejectedInput) {
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 1;
    lp.a(1, 2) = 1; lp.a(2, 2) = 1;
    lp.general(1, 1, 3.0, 0.0);
    lp.general(2, 2, 0.0, 1.0);
    lp.ibound = 2;
    lp.solve();
    EXPECT_EQ(lp.inform, 4);

    LpProblem bad = textbook_lp();
    bad.istate[0] = 4;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    bad.solve();
    const std::string dump = unit_capture_end(test::TEST_RESULTS_UNIT);
    EXPECT_EQ(bad.inform, 1);
    EXPECT_EQ(dump.rfind(" Fails CHLPIN\n", 0), 0u) << dump;
}

// The minimum of c'x over the vertices of {x : normal_k'x >= value_k}, by
// enumerating every set of three constraints (n = 3).
double vertex_minimum(const std::vector<std::array<double, 4>>& rows, const std::vector<double>& c) {
    double best = 1e300;
    const size_t m = rows.size();
    for (size_t a = 0; a < m; ++a)
        for (size_t b = a + 1; b < m; ++b)
            for (size_t d = b + 1; d < m; ++d) {
                const auto &r1 = rows[a], &r2 = rows[b], &r3 = rows[d];
                auto det3 = [](double a1, double a2, double a3, double b1, double b2, double b3,
                               double c1, double c2, double c3) {
                    return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1);
                };
                const double D = det3(r1[0], r1[1], r1[2], r2[0], r2[1], r2[2], r3[0], r3[1], r3[2]);
                if (std::fabs(D) < 1e-9) continue;
                const double x[3] = {
                    det3(r1[3], r1[1], r1[2], r2[3], r2[1], r2[2], r3[3], r3[1], r3[2]) / D,
                    det3(r1[0], r1[3], r1[2], r2[0], r2[3], r2[2], r3[0], r3[3], r3[2]) / D,
                    det3(r1[0], r1[1], r1[3], r2[0], r2[1], r2[3], r3[0], r3[1], r3[3]) / D};
                bool ok = true;
                for (const auto& r : rows)
                    if (r[0] * x[0] + r[1] * x[1] + r[2] * x[2] < r[3] - 1e-9) ok = false;
                if (ok) best = std::min(best, c[0] * x[0] + c[1] * x[1] + c[2] * x[2]);
            }
    return best;
}

TEST_F(LpKernel, RandomBoxedProblemsReachTheBestVertex) {
    unsigned seed = 12345u;
    auto uniform = [&](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<double>((seed >> 8) % 100001) / 100000.0;
    };
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        LpProblem lp(3, 3);
        std::vector<std::array<double, 4>> rows;
        const double xs[3] = {uniform(0, 2), uniform(0, 2), uniform(0, 2)};
        for (int j = 1; j <= 3; ++j) {
            lp.variable(j, 0.0, 2.0);
            std::array<double, 4> lo{0, 0, 0, 0.0}, up{0, 0, 0, -2.0};
            lo[j - 1] = 1.0;
            up[j - 1] = -1.0;
            rows.push_back(lo);
            rows.push_back(up);
        }
        for (int i = 1; i <= 3; ++i) {
            double v = 0.0;
            for (int j = 1; j <= 3; ++j) {
                lp.a(j, i) = uniform(-1, 1);
                v += lp.a(j, i) * xs[j - 1];
            }
            const int kind = 1 + (i + trial) % 3;  // lower only, upper only, both
            const double lo = v - uniform(0.05, 0.5), up = v + uniform(0.05, 0.5);
            lp.general(i, kind, lo, up);
            if (kind != 2) rows.push_back({lp.a(1, i), lp.a(2, i), lp.a(3, i), lo});
            if (kind != 1) rows.push_back({-lp.a(1, i), -lp.a(2, i), -lp.a(3, i), -up});
        }
        lp.cvec = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        lp.x = {uniform(-1, 3), uniform(-1, 3), uniform(-1, 3)};
        lp.vertex = to_logical(trial % 2 == 1);
        lp.solve();
        ASSERT_EQ(lp.inform, 0);
        EXPECT_NEAR(lp.fobj, vertex_minimum(rows, lp.cvec), 1e-9);
        for (int k = 0; k < 12; ++k) EXPECT_GE(lp.res[k], -1e-8) << k + 1;
        for (int k = 0; k < lp.nactiv; ++k) EXPECT_GE(lp.clamda[k], -1e-8);
    }
}

}  // namespace
}  // namespace kv
