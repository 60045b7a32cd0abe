#include "optimise/lp_kernel.h"

#include <gtest/gtest.h>

#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"

namespace kv {
namespace {

using test::LpProblem;

class LpKernel : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        calculation_conditions().RESULTS_UNIT = test::TEST_RESULTS_UNIT;
    }
    void TearDown() override { unit_test_hooks_clear(); }
};

// minimise -x1-x2, x1+2x2 <= 4, 3x1+x2 <= 6, x >= 0: the vertex (1.6, 1.2)
// with multipliers solving a1*l1 + a2*l2 = (1, 1).
LpProblem textbook_lp() {
    LpProblem lp(2, 2);
    lp.a(1, 1) = 1; lp.a(2, 1) = 2;
    lp.a(1, 2) = 3; lp.a(2, 2) = 1;
    lp.general(1, 2, 0.0, 4.0);
    lp.general(2, 2, 0.0, 6.0);
    lp.cvec = {-1.0, -1.0};
    lp.ibound = 2;
    return lp;
}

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

}  // namespace
}  // namespace kv
