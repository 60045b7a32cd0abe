// Stage 2 on active systems filled by hand: from a point near the
// equilibrium it refines to the equilibrium conditions (checked
// independently), and its work-space, screening and phase-choice rules.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/equilibrium_support.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"

namespace kv::test {
namespace {

using Stage2Test = EquilibriumTest;

/// Start amounts: phase P holds A of Pb and B of Sn.
Reals amounts(std::initializer_list<std::tuple<int, double, double>> phases) {
    Reals n(6, 0.0);
    for (const auto& [p, a, b] : phases) {
        n[static_cast<std::size_t>(2 * p - 2)] = a;
        n[static_cast<std::size_t>(2 * p - 1)] = b;
    }
    return n;
}

TEST_F(Stage2Test, TheLiquidAt600KelvinRefinesToItsComposition) {
    set_pbsn_conditions(600.0, 0.5);
    fill_active_system(amounts({{LIQUID, 0.49, 0.51}, {FCC_A1, 1e-6, 1e-6}}));
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    expect_equilibrium({LIQUID});
    EXPECT_NEAR(active_system().SPECIES_AMOUNT(2), 0.5, 1e-12);
}

TEST_F(Stage2Test, FccAloneAt450KelvinAndTenPercentTin) {
    set_pbsn_conditions(450.0, 0.1);
    fill_active_system(amounts({{FCC_A1, 0.899, 0.101}, {LIQUID, 1e-5, 1e-5}}));
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    expect_equilibrium({FCC_A1});
}

TEST_F(Stage2Test, FccAndBctAt400KelvinFromNearTheCommonTangent) {
    set_pbsn_conditions(400.0, 0.5);
    fill_active_system(amounts({}));
    double xf = 0.05, xb = 0.99;
    ASSERT_TRUE(common_tangent(FCC_A1, BCT_A5, xf, xb));
    for (const bool one_step : {true, false}) {
        SCOPED_TRACE(one_step ? "one non-ideality step" : "iterated");
        system_definition().S2_ONE_STEP = one_step ? KV_TRUE : KV_FALSE;
        // The lever rule at the tangent, moved off it as a stage-1 result may
        // be: the one step freezes the excess terms at the start, the iterated
        // form converges them linearly within its five iterations.
        const double d = one_step ? 5e-8 : 1e-4;
        const double xf0 = xf * (1.0 + d), xb0 = xb - d;
        const double nf = (xb0 - 0.5) / (xb0 - xf0), nb = 1.0 - nf;
        fill_active_system(amounts({{FCC_A1, nf * (1.0 - xf0), nf * xf0}, {BCT_A5, nb * (1.0 - xb0), nb * xb0}}));
        run_stage2_after_stage1();
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        expect_equilibrium({FCC_A1, BCT_A5});
        EXPECT_NEAR(active_system().SPECIES_MOLE_FRACTION(4), xf, 1e-7);
        EXPECT_NEAR(active_system().SPECIES_MOLE_FRACTION(6), xb, 1e-7);
    }
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

double ghserpb(double t) {
    const double l = std::log(t);
    if (t < 600.65) return -7650.085 + 101.715188 * t - 24.5242231 * t * l - 3.65895e-3 * t * t - 0.24395e-6 * t * t * t;
    if (t < 1200.0) return -10531.115 + 154.258155 * t - 32.4913959 * t * l + 1.54613e-3 * t * t + 805.644e23 * std::pow(t, -9);
    return 4157.596 + 53.154045 * t - 18.9640637 * t * l - 2.882943e-3 * t * t + 0.098144e-6 * t * t * t - 2696755 / t +
           805.644e23 * std::pow(t, -9);
}

double ghsersn(double t) {
    const double l = std::log(t);
    if (t < 250.0)
        return -7958.517 + 122.750027 * t - 25.858 * t * l + 5.1185e-4 * t * t - 3.192767e-6 * t * t * t + 18440 / t;
    if (t < 505.08)
        return -5855.135 + 65.427891 * t - 15.961 * t * l - 0.0188702 * t * t + 3.121167e-6 * t * t * t - 61960 / t;
    if (t < 800.0)
        return 2524.724 + 3.989845 * t - 8.2590486 * t * l - 0.016814429 * t * t + 2.623131e-6 * t * t * t -
               1081244 / t - 1.2307e25 * std::pow(t, -9);
    return -8256.959 + 138.981456 * t - 28.4512 * t * l - 1.2307e25 * std::pow(t, -9);
}

TEST_F(Stage2Test, TheFixtureHoldsTheAssessment) {
    fill_active_system(Reals(6, 0.0));
    for (const double t : {400.0, 550.0, 900.0}) {
        SET_TEMPERATURE(t);
        const double x = 0.3, r = GAS_CONSTANT_VALUE * t;
        const double ideal = r * (x * std::log(x) + (1 - x) * std::log(1 - x));
        const double fcc = (1 - x) * ghserpb(t) + x * (4150 - 5.2 * t + ghsersn(t)) + ideal +
                           x * (1 - x) * (5132.41 + 1.56312 * t);
        const double bct = (1 - x) * (489 + 3.52 * t + ghserpb(t)) + x * ghsersn(t) + ideal +
                           x * (1 - x) * (17117.78 - 11.8066 * t);
        for (const auto& [phase, g] : {std::pair{FCC_A1, fcc}, std::pair{BCT_A5, bct}}) {
            SCOPED_TRACE(t);
            const Reals mu = phase_potentials(phase, x);
            EXPECT_NEAR(((1 - x) * mu[0] + x * mu[1]) * r, g, 1e-6 * std::fabs(g)) << "phase " << phase;
        }
    }
}

}  // namespace
}  // namespace kv::test
