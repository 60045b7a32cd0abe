// The objective and residual functions of the minimisers: residuals of
// experiments whose calculated values are user variables, worked out by
// hand (sqrt(W/S)(C - E)/U); the penalty; the sum of the squared residuals
// against the objective on the Pb-Sn experiments; the mapping of the trial
// vector and the undefined evaluation.
#include "assessment/residuals.h"

#include <cmath>

#include "assessment/assessment_test_support.h"
#include "frame/user_variables.h"

using namespace kv;

namespace {

class Residuals : public test::AssessmentTest {
protected:
    void SetUp() override {
        AssessmentTest::SetUp();
        tag_liquid_term();
    }
    /// GETFVC at X on the experiment file NAME; M residuals (sentinels beyond what is written).
    std::vector<double> residuals(const std::string& name, int m, double x, int& mode) {
        module_state().EXPERIMENT_FILE_NAME = name;
        unit_feed_input(KEYBOARD, keyboard_);
        std::vector<double> f(static_cast<std::size_t>(m) + 1, -7.0);
        int iw = 0;
        double w = 0.0;
        GETFVC(mode, m, 1, &x, f.data(), &iw, 1, &w, 1);
        return f;
    }
};

TEST_F(Residuals, WeightedResidualsOfTheComparedExperiments) {
    PUTNUM("C", 2.0);
    test::write_file("hand.mac",
                     "List Property User_Var(C) Value 1 Uncertainty 0.5 Weight 1 Evaluate\n"
                     "List Property User_Var(C) Uncertainty 0.5 Weight 5 Evaluate\n"
                     "List Property User_Var(C) Value 1 Uncertainty 0.5 Weight 3 Evaluate\n"
                     "List Property User_Var(NONE) Value 1 Weight 2 Evaluate\n");
    int mode = 0;
    std::vector<double> f = residuals("hand.mac", 4, 0.0, mode);
    // S = 1 + 3 + 2: the experiment without a value has no residual and no weight in S.
    EXPECT_EQ(mode, 0);
    EXPECT_NEAR(f[0], std::sqrt(1.0 / 6.0) * 2.0, 1e-15);
    EXPECT_EQ(f[1], 0.0);
    EXPECT_NEAR(f[2], std::sqrt(3.0 / 6.0) * 2.0, 1e-15);
    // The undefined experiment gives the square root of the penalty, 1e12.
    EXPECT_DOUBLE_EQ(f[3], 1.0e6);
    EXPECT_EQ(f[4], -7.0);
    // Weights 1 and 3 alone, S = 4: the residuals 1 and sqrt(3).
    test::write_file("two.mac",
                     "List Property User_Var(C) Value 1 Uncertainty 0.5 Weight 1 Evaluate\n"
                     "List Property User_Var(C) Value 1 Uncertainty 0.5 Weight 3 Evaluate\n");
    f = residuals("two.mac", 2, 0.0, mode);
    EXPECT_NEAR(f[0], 1.0, 1e-15);
    EXPECT_NEAR(f[1], 1.7320508075688772, 1e-15);
    EXPECT_NEAR(f[0] * f[0] + f[1] * f[1], evaluate("two.mac"), 1e-14);
    // A residual the evaluation did not reach counts as a failed experiment.
    f = residuals("two.mac", 3, 0.0, mode);
    EXPECT_DOUBLE_EQ(f[2], 1.0e6);
}

TEST_F(Residuals, NoResidualsAWeightlessSetAndAnUndefinedEvaluation) {
    PUTNUM("C", 2.0);
    test::write_file("weightless.mac", "List Property User_Var(C) Value 1 Weight 0 Evaluate\n");
    int mode = 0;
    std::vector<double> f = residuals("weightless.mac", 1, 0.0, mode);
    EXPECT_EQ(mode, -2);
    EXPECT_EQ(f[0], 0.0);
    // M = 0: nothing written, the mode still follows the evaluation.
    mode = 0;
    f = residuals("missing.mac", 0, 0.0, mode);
    EXPECT_EQ(mode, -2);
    EXPECT_EQ(f[0], -7.0);
    // The objective adapters on the undefined evaluation.
    double v = 0.0;
    int iw = 0;
    double w = 0.0;
    const double x = 0.0;
    mode = 0;
    SFUNTAG(mode, 1, &x, v, &w, &iw, 1, &w, 1);
    EXPECT_EQ(mode, -2);
    EXPECT_EQ(v, UNDEFINED_MARK);
    mode = 0;
    SFUNTAGUPOLYT(mode, 1, &x, v, &iw, 1, &w, 1);
    EXPECT_EQ(mode, -2);
}

TEST_F(Residuals, TheSquaredResidualsOfTheExperimentsAreTheObjective) {
    // The tag at offset 1000 with the scale 100: X = -7.5 moves it to 250.
    modified_parameters().SLOT(1).SCALE = 100.0;
    int mode = 0;
    const std::vector<double> f = residuals("pbsn_experiments.mac", 5, -7.5, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(tag_store().TAG_SHIFT(test::LIQUID_L0_TAG), 250.0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) sum += f[static_cast<std::size_t>(i)] * f[static_cast<std::size_t>(i)];
    const double x = -7.5;
    double objective = 0.0;
    int iw = 0;
    double w = 0.0;
    SFUNTAGUPOLYT(mode, 1, &x, objective, &iw, 1, &w, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_NEAR(sum, objective, 1e-12 * objective);
    EXPECT_NEAR(objective, test::experiments_mwse(250.0), 1e-6 * objective);
    // Residual i is sqrt(1/5) (C - E)/U of experiment i.
    EXPECT_NEAR(f[2], std::sqrt(0.2) * (test::tin_activity(0.5, 700.0, 250.0) - 0.643006) / 0.001, 1e-6);
}

}  // namespace
