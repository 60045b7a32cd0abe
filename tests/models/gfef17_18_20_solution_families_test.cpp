// The polymer (17), dilute-solution (18) and real-gas (20) routines on the
// fixture the readers' tests read, against hand values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "loaded_system_support.h"

using namespace kv;

namespace {

using test::Evaluation;
using test::Reals;
using test::replaced;

// Each test calls prepare before evaluate: prepare leaves the loaded system, the one active phase
// and the conditions in shared state, where evaluate finds them. Variants of the data are made by
// replacing text, so a passage to be replaced has to match the spacing and line breaks of the data
// file.
class SolutionFamilyModels : public test::LoadedSystemTest {
protected:
    /// Loads TEXT with only phase NAME taking part at T and P.
    void prepare(const std::string& text, const std::string& name, double t, double p = 101325.0) {
        ASSERT_TRUE(load(text));
        const int k = phase_named(name);
        ASSERT_GT(k, 0);
        only_phase(k);
        set_conditions(t, p);
        // Values kept from the last evaluated temperature could otherwise be taken for current
        // ones when another phase or text is used at that same temperature.
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    static std::string families() { return test::test_file("datafile/data/solution_families.mpi"); }
};

constexpr double R = 8.31451;

TEST_F(SolutionFamilyModels, PolymerIdealTermOverTheSizeFactors) {
    // No interaction: r = (1, 2), n = x = (0.5, 0.5).
    prepare(replaced(families(), " -3.00000000000E+03  1.00000000000E+00", " 0.0  0.0"), "POLYMER", 1000.0);
    const Evaluation e = evaluate(0, {0.5, 0.5});
    ASSERT_EQ(e.gfail, 0);
    // G is the sum of (n/r) ln x, here 0.5 ln 0.5 + 0.25 ln 0.5 = 0.75 ln 0.5. A potential is (ln
    // x + 1)/r less the sum of x/r, which is 0.75: ln 0.5 + 0.25 for the first species and 0.5 ln
    // 0.5 - 0.25 for the second.
    EXPECT_NEAR(e.g, -0.5198604, 5e-8);
    EXPECT_NEAR(e.mu[0], -0.4431472, 5e-8);
    EXPECT_NEAR(e.mu[1], -0.5965736, 5e-8);
    EXPECT_DOUBLE_EQ(e.xlogco[0], 1.0);
    // The factor of ln x is 1/r, so MU0, the potential without its logarithm, leaves out only half
    // of ln x for the second species.
    EXPECT_DOUBLE_EQ(e.xlogco[1], 0.5);
    EXPECT_NEAR(e.mu0[1], e.mu[1] - 0.5 * std::log(0.5), 1e-14);
    // IOPT 5: the size factors themselves; IOPT 3 and 4 write nothing.
    const Evaluation u = evaluate(5, {0.5, 0.5});
    EXPECT_DOUBLE_EQ(u.mu[0], 1.0);
    EXPECT_DOUBLE_EQ(u.mu[1], 2.0);
    const Evaluation none = evaluate(4, {0.5, 0.5});
    EXPECT_EQ(none.mu[0], 0.0);
    EXPECT_EQ(none.g, 0.0);
}

TEST_F(SolutionFamilyModels, PolymerExcessIsNotDividedByRT) {
    // L0 = -3000 + T: at 1000 K, x = (0.25, 0.75): G = N x1 x2 L0 + sum (n/r) ln x.
    prepare(families(), "POLYMER", 1000.0);
    const Evaluation e = evaluate(0, {0.5, 1.5});
    ASSERT_EQ(e.gfail, 0);
    const double l0 = -2000.0;
    // The interaction part is 0.375 * -2000 = -750 and enters as it is; over RT it would be only
    // about -0.09. The ideal part adds about -0.909.
    const double want = 2.0 * 0.25 * 0.75 * l0 + 0.5 * std::log(0.25) + 1.5 * std::log(0.75) / 2.0;
    EXPECT_NEAR(e.g, want, 1e-9);
}

TEST_F(SolutionFamilyModels, AnOlderLayoutCodeHasNoPolymerData) {
    std::string t = replaced(families(), "     2   17    1\n     5\n    18\n", "     2   17    1\n     5\n     8\n");
    prepare(t, "POLYMER", 1000.0);
    // The failure text is looked for on the screen unit, so output is switched on and the capture
    // opened before the evaluation.
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    unit_capture_begin(command_state().SCREEN_UNIT);
    const Evaluation e = evaluate(0, {0.5, 0.5});
    const std::string out = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_EQ(e.gfail, 1);
    EXPECT_NE(out.find(" ***FAIL IN GFEF17, layout code below 18"), std::string::npos) << out;
}

TEST_F(SolutionFamilyModels, AZeroSizeFactorFails) {
    prepare(replaced(families(), " 1.00000000000E+00\n  6000.000\n", " 0.0\n  6000.000\n"), "POLYMER", 1000.0);
    const Evaluation e = evaluate(0, {0.5, 0.5});
    EXPECT_EQ(e.gfail, 1);
    // n/r has no value at r = 0, so besides the failure flag g itself has to stay finite.
    EXPECT_TRUE(std::isfinite(e.g));
}

TEST_F(SolutionFamilyModels, DiluteSolutionPolynomial) {
    prepare(families(), "DILUTE", 1000.0);
    const Reals n = {0.6, 0.3, 0.1};
    const Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0);
    // G_i = -1000, -2000 + T, -3000; L22 = -4000, L23 = 1500 - T, L223 = 5000.
    const double x1 = 0.6, x2 = 0.3, x3 = 0.1, rt = R * 1000.0;
    const double l22 = -4000.0, l23 = 500.0, l223 = 5000.0;
    // gm = -600 - 300 - 300 - 360 + 15 + 45 = -1500 J/mol. Species 1 enters through its linear
    // term only.
    const double gm = -1000.0 * x1 - 1000.0 * x2 - 3000.0 * x3 + l22 * x2 * x2 + l23 * x2 * x3 + l223 * x2 * x2 * x3;
    EXPECT_NEAR(e.g, x1 * std::log(x1) + x2 * std::log(x2) + x3 * std::log(x3) + gm / rt, 1e-12);
    // mu_2 = G_m + dG_m/dx_2 - sum x_l dG_m/dx_l, with the solvent's d = -1000.
    const double d1 = -1000.0, d2 = -1000.0 + 2 * l22 * x2 + l23 * x3 + 2 * l223 * x2 * x3,
                 d3 = -3000.0 + l23 * x2 + l223 * x2 * x2;
    // The derivatives are -1000, -3050 and -2400, so mean = -600 - 915 - 240 = -1755. Without the
    // logarithm the second potential is (-1500 - 3050 + 1755)/RT = -2795/RT and the third
    // -2145/RT.
    const double mean = x1 * d1 + x2 * d2 + x3 * d3;
    EXPECT_NEAR(e.mu[1], (gm + d2 - mean) / rt + std::log(x2), 1e-12);
    EXPECT_NEAR(e.mu0[2], (gm + d3 - mean) / rt, 1e-12);
    // IOPT 5: the end members' energies in J/mol.
    EXPECT_NEAR(evaluate(5, n).mu[1], -1000.0, 1e-9);
}

TEST_F(SolutionFamilyModels, RealGasRedlichKisterAndPressure) {
    // G_i = 0, L0 = -20000, L1 = 5000, T = 1000 K, n = (0.3, 0.7).
    prepare(families(), "GAS", 1000.0);
    Evaluation e = evaluate(0, {0.3, 0.7});
    ASSERT_EQ(e.gfail, 0);
    // The excess G is x1 x2 (L0 + L1 (x1 - x2)) = 0.21 * -22000 = -4620 J/mol, about -0.5557 over
    // RT, beside an ideal part of -0.6109. The potentials' excess parts are 0.49 * -19000 = -9310
    // and 0.09 * -29000 = -2610 J/mol.
    EXPECT_NEAR(e.mu[0], -2.3237020, 5e-8);
    EXPECT_NEAR(e.mu[1], -0.6705840, 5e-8);
    EXPECT_NEAR(e.g, -1.1665194, 5e-8);
    EXPECT_DOUBLE_EQ(e.xlogco[0], 1.0);
    EXPECT_NEAR(e.mu0[0], e.mu[0] - std::log(0.3), 1e-14);
    // P = 10 P0: the potentials, G and MU0 carry ln 10 alike.
    set_conditions(1000.0, 1013250.0);
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    e = evaluate(0, {0.3, 0.7});
    EXPECT_NEAR(e.mu[0], -2.3237020 + std::log(10.0), 5e-8);
    // The amounts add up to 1, so G gains ln 10 once, as each potential does.
    EXPECT_NEAR(e.g, -1.1665194 + std::log(10.0), 5e-8);
    EXPECT_NEAR(e.mu0[0], e.mu[0] - std::log(0.3), 1e-12);
}

TEST_F(SolutionFamilyModels, AVolumeDependentGasNeedsTheVolumeFixed) {
    // Pressure switch 2, no pressure-volume terms.
    std::string t = replaced(
        families(), "    0 = MAGNETIC TERMS\n    0 = PRESSURE\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1",
        "    0 = MAGNETIC TERMS\n    2 = PRESSURE\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1");
    // With the switch at 2 a count line follows each of the two end members and the interaction
    // group, and its 0 announces no terms. The switch and these three lines belong together, or
    // the reader gets out of step with the text.
    t = replaced(t, " 0.00000000000E+00\n  6000.000\n 'SGTE'", " 0.00000000000E+00\n  6000.000\n    0\n 'SGTE'");
    t = replaced(t, " 0.00000000000E+00\n  6000.000\n    1    2", " 0.00000000000E+00\n  6000.000\n    0\n    1    2");
    t = replaced(t, "  5.00000000000E+03\n  6000.000\n    0    0 = NO MORE",
                 "  5.00000000000E+03\n  6000.000\n    0\n    0    0 = NO MORE");
    prepare(t, "GAS", 1000.0, 1013250.0);
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    unit_capture_begin(command_state().SCREEN_UNIT);
    Evaluation e = evaluate(0, {0.3, 0.7});
    const std::string out = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_EQ(e.gfail, 1);
    EXPECT_NE(out.find(" ***FAIL IN GFEF20, Cannot set volume for nonideal gas"), std::string::npos) << out;
    // The phase is refused while this switch is on and evaluated once it is off. The second result
    // also shows that the earlier failure does not carry over into gfail.
    calculation_conditions().PRESSURE_VOLUME_SWITCH = KV_FALSE;
    e = evaluate(0, {0.3, 0.7});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.mu[0], -2.3237020 + std::log(10.0), 5e-8);
    EXPECT_NEAR(e.g, -1.1665194 + std::log(10.0), 5e-8);
}

TEST_F(SolutionFamilyModels, RealGasViscosity) {
    // Data form 19, switch 1, B = 1, A = 1 and 3, E = 0, equal amounts: 10^2.
    std::string t = replaced(families(), "     5\n    18\n    0 = NUMBER OF CHARGED SPECIES\n",
                             "     5\n    19\n    0 = NUMBER OF CHARGED SPECIES\n");
    t = replaced(t, "    0 = PRESSURE\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1",
                 "    0 = PRESSURE\n    1 = VISCOSITY\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1");
    // The three added numbers are A, E and B. With E = 0 and B = 1 the exponent is the mean of A,
    // 0.5 * 1 + 0.5 * 3 = 2.
    t = replaced(t, " 0.00000000000E+00\n  6000.000\n 'SGTE'",
                 " 0.00000000000E+00\n  6000.000\n 1.0\n 0.0\n 1.0\n 'SGTE'");
    t = replaced(t, " 0.00000000000E+00\n  6000.000\n    1    2",
                 " 0.00000000000E+00\n  6000.000\n 3.0\n 0.0\n 1.0\n    1    2");
    prepare(t, "GAS", 1000.0);
    model_state().VISC_ON = KV_TRUE;
    const Evaluation e = evaluate(0, {0.5, 0.5});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(model_state().PHASE_VISC(1), 100.0, 1e-9);
    // The flag is shared model state, so it is set back after use.
    model_state().VISC_ON = KV_FALSE;
}

}  // namespace
