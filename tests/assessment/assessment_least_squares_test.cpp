// The residual function with Jacobian over the optimised tags, on the Pb-Sn
// experiments: what each flag computes, the step at a zero variable, and
// the Jacobian column of the liquid's order-0 term against the derivative
// of the activity, d a(Sn)/d L0 = a(Sn) x(Pb)^2 / RT.
#include "assessment/assessment_least_squares.h"

#include <cmath>
#include <vector>

#include "assessment/assessment_test_support.h"
#include "assessment/residuals.h"

using namespace kv;

namespace {

using Reals = std::vector<double>;

class AssessmentLeastSquares : public test::AssessmentTest {
protected:
    void SetUp() override {
        AssessmentTest::SetUp();
        tag_liquid_term();
        // Scale 100 at X = -10 takes the offset of 1000 back: the database's 5125 J/mol.
        modified_parameters().SLOT(1).SCALE = 100.0;
        module_state().EXPERIMENT_FILE_NAME = "pbsn_experiments.mac";
    }
    /// TAGTEST with FLAG at X over the five experiments.
    void tagtest(int& flag, double x, Reals& f, Reals& jac) {
        std::string keyboard;
        for (int k = 0; k < 4; ++k) keyboard += keyboard_;
        unit_feed_input(KEYBOARD, keyboard);
        Reals w(5, 0.0);
        int iw = 0;
        TAGTEST(flag, 5, 1, &x, f.data(), jac.data(), 5, &iw, 1, w.data(), 5);
    }
    Reals residuals_at(double x) {
        unit_feed_input(KEYBOARD, keyboard_);
        Reals f(5, 0.0), w(1);
        int mode = 0, iw = 0;
        GETFVC(mode, 5, 1, &x, f.data(), &iw, 1, w.data(), 1);
        EXPECT_EQ(mode, 0);
        return f;
    }
};

TEST_F(AssessmentLeastSquares, EachFlagComputesItsPart) {
    const Reals at_start = residuals_at(-10.0);
    // Flag 0: the residuals only.
    int flag = 0;
    Reals f(5, -7.0), jac(5, -7.0);
    tagtest(flag, -10.0, f, jac);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(f, at_start);
    EXPECT_EQ(jac, Reals(5, -7.0));
    // Flag 1: the Jacobian only, from the residuals given: with each given
    // residual 1 lower, each column entry rises by 1/h.
    const double h = 1.51657508881031e-4 * 11.0;
    const Reals moved = residuals_at(-10.0 + h);
    Reals given = at_start;
    for (double& r : given) r -= 1.0;
    flag = 1;
    tagtest(flag, -10.0, given, jac);
    EXPECT_EQ(flag, 1);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(given[i], at_start[i] - 1.0);
        EXPECT_NEAR(jac[i], (moved[i] - at_start[i] + 1.0) / h, 1e-9 / h) << i;
    }
    // Flag 2: both.
    flag = 2;
    f.assign(5, -7.0);
    tagtest(flag, -10.0, f, jac);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(f, at_start);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(jac[i], (moved[i] - at_start[i]) / h, 1e-9 / h) << i;
}

TEST_F(AssessmentLeastSquares, AZeroVariableStepsByTheRelativeStepItself) {
    modified_parameters().SLOT(1).OFFSET = 0.0;
    const Reals at_zero = residuals_at(0.0);
    const Reals moved = residuals_at(1.51657508881031e-4);
    int flag = 1;
    Reals f = at_zero, jac(5, 0.0);
    tagtest(flag, 0.0, f, jac);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(jac[i], (moved[i] - at_zero[i]) / 1.51657508881031e-4) << i;
}

TEST_F(AssessmentLeastSquares, TheColumnOfTheOrderZeroTermIsTheDerivativeOfTheActivities) {
    int flag = 2;
    Reals f(5), jac(5);
    tagtest(flag, -10.0, f, jac);
    ASSERT_EQ(flag, 2);
    const double rt = 8.31451 * 700.0;
    for (std::size_t i = 0; i < 5; ++i) {
        const double x_sn = test::EXPERIMENT_X[i], x_pb = 1.0 - x_sn;
        // Scale 100 times sqrt(W/S) a(Sn) x(Pb)^2 / (RT U), W 1, S 5, U 0.001.
        const double expected =
            100.0 * std::sqrt(1.0 / 5.0) * test::tin_activity(x_sn, 700.0) * x_pb * x_pb / (rt * 0.001);
        EXPECT_NEAR(jac[i], expected, 1e-3 * expected) << x_sn;
    }
    // At x(Sn) 0.5: 0.012352 per J/mol.
    EXPECT_NEAR(jac[2] / 100.0, 0.012352, 1e-3 * 0.012352);
}

}  // namespace
