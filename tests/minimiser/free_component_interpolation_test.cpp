#include "minimiser/free_component_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

// The caller's side of the protocol: the minimisation is a function from the
// free amounts (X1, X2) to the species amounts.
class Interpolation : public test::Stage1Test {
protected:
    void SetUp() override {
        test::Stage1Test::SetUp();
        test::define_system({{2, 4, 1, 1}}, {1.0, 1.0});
        test::prepare_active_system();
    }
    // Setting I: the amount of species S (type 0) with target T.
    static void amount_setting(int i, int s, double t) {
        EQUILIB_CONSTRAINTS& e = equilib_constraints();
        e.NO_OF_EQUILIB_CONSTRAINTS = i;
        e.EQC_TYPE(i) = 0;
        e.EQC_PHASE(i) = 1;
        e.EQC_INDEX(i) = s;
        e.EQC_MODE(i) = s;
        e.EQC_TARGET(i) = t;
    }
    int ifree[2] = {1, 2};
    Reals bl = Reals(4, 0.0), bu = Reals(4, 0.0), y = Reals(2, 0.0), step = Reals(2, 0.1);
    double x1 = 0.0, x2 = 0.0, xs1 = 0.0, xs2 = 0.0;
    int istep = 0, initpt = 0, iresult = 0;
    LOGICAL have2 = KV_FALSE, have3 = KV_FALSE;
    INTERPOLATION_MEMORY memory{};
    int l1[1] = {1}, l2[1] = {1};
    void call(int icall, int inform = 0) {
        KV_S1INTERP(icall, iresult, 0, 0, 0, 0, istep, ifree, bl.data(), bu.data(), 0, x1, x2, inform, initpt,
                    y.data(), step.data(), have2, have3, l1, l2, 0.0, xs1, xs2, memory);
    }
    // Runs the interpolation to its end; the trials are recorded.
    std::vector<double> run(const std::function<void(double, double)>& minimise, int inform = 0) {
        std::vector<double> trials;
        call(INTERP_START);
        while (iresult == INTERP_MINIMISE) {
            trials.push_back(x1);
            EXPECT_EQ(bl[0], x1);
            EXPECT_EQ(bu[0], x1);
            minimise(x1, x2);
            call(INTERP_EVALUATE, inform);
            if (iresult == INTERP_TRIAL_READY) call(INTERP_NEXT_TRIAL);
        }
        return trials;
    }
};

TEST_F(Interpolation, ALinearValueIsHitAtTheThirdTrial) {
    amount_setting(1, 1, 1.0);
    bl[0] = 0.2;  // the start amount of the free component
    const std::vector<double> trials = run([&](double a, double) { y[0] = 2.0 * a + 0.1; });
    EXPECT_EQ(iresult, INTERP_CONVERGED);
    ASSERT_EQ(trials.size(), 3u);
    EXPECT_EQ(trials[0], 0.2);
    EXPECT_DOUBLE_EQ(trials[1], 0.3);  // the start plus the step
    EXPECT_NEAR(trials[2], 0.45, 1e-12);
    EXPECT_NEAR(active_system().ROW_AMOUNT(1), 0.45, 1e-12);
    EXPECT_EQ(initpt, 4);
}

TEST_F(Interpolation, TheFirstStepKeepsTheSignOfTheStart) {
    amount_setting(1, 1, 1.0);
    struct Case {
        double start, step, second;
    };
    for (const Case c : {Case{0.0, -0.4, -0.4}, Case{0.0, 0.4, 0.4}, Case{0.1, -0.4, 0.05}}) {
        SCOPED_TRACE(c.start);
        bl[0] = c.start;
        step[0] = c.step;
        call(INTERP_START);
        y[0] = 0.3;
        call(INTERP_EVALUATE);
        EXPECT_DOUBLE_EQ(x1, c.second);
    }
}

TEST_F(Interpolation, SecantTrialsStayWithinReachAndOnTheSideOfTheBestAmount) {
    amount_setting(1, 1, 1.0);
    struct Case {
        double a1, a2, trial, step;
    };
    const Case cases[] = {
        // Rising slowly: the secant's 2.7 is cut to 0.3 + 8 steps, the step doubles.
        {0.5, 0.52, 1.1, 0.2},
        // Falling: the secant crosses zero at -0.8; half of the better amount 0.2.
        {0.5, 0.45, 0.1, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a2);
        bl[0] = 0.2;
        step[0] = 0.1;
        call(INTERP_START);
        y[0] = c.a1;  // at 0.2
        call(INTERP_EVALUATE);
        call(INTERP_NEXT_TRIAL);
        y[0] = c.a2;  // at 0.3
        call(INTERP_EVALUATE);
        EXPECT_EQ(iresult, INTERP_TRIAL_READY);
        EXPECT_DOUBLE_EQ(x1, c.trial);
        EXPECT_DOUBLE_EQ(step[0], c.step);
    }
}

TEST_F(Interpolation, FailuresAndWarningsOfTheMinimisation) {
    amount_setting(1, 1, 1.0);
    const double row_before = active_system().ROW_AMOUNT(1);
    bl[0] = 0.2;
    call(INTERP_START);
    call(INTERP_EVALUATE, 6);
    EXPECT_EQ(iresult, INTERP_TRIAL_READY);
    call(INTERP_START);
    call(INTERP_EVALUATE, 1);
    EXPECT_EQ(iresult, INTERP_FAILED);
    // A value that never moves: 20 trials, then too many.
    const std::vector<double> trials = run([&](double, double) { y[0] = 0.5; });
    EXPECT_EQ(iresult, INTERP_TOO_MANY_TRIALS);
    EXPECT_EQ(trials.size(), static_cast<std::size_t>(INTERP_MAX_TRIALS));
    EXPECT_EQ(active_system().ROW_AMOUNT(1), row_before);  // changed only on success
}

TEST_F(Interpolation, TwoLinearValuesAreHitAtTheFourthTrial) {
    amount_setting(1, 1, 1.0);
    amount_setting(2, 2, 0.5);
    bl[0] = 0.2;
    bl[1] = 0.3;
    int trials = 0;
    call(INTERP_START);
    while (iresult == INTERP_MINIMISE) {
        ++trials;
        y[0] = 2.0 * x1 + 0.5 * x2;
        y[1] = x1 - x2 + 0.2;
        call(INTERP_EVALUATE);
        if (iresult == INTERP_TRIAL_READY) call(INTERP_NEXT_TRIAL);
    }
    EXPECT_EQ(iresult, INTERP_CONVERGED);
    EXPECT_EQ(trials, 4);
    // 2 a + 0.5 b = 1 and a - b = 0.3.
    EXPECT_NEAR(active_system().ROW_AMOUNT(1), 0.46, 1e-9);
    EXPECT_NEAR(active_system().ROW_AMOUNT(2), 0.16, 1e-9);
}

}  // namespace
}  // namespace kv
