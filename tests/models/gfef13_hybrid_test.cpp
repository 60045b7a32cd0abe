// Model 13, the hybrid phase of associates on two charged sublattices,
// against hand values: one associate alone, two associates with one
// interaction of the first sublattice (scaled by the mean charge), and two
// phases whose values keep to their own regions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "loaded_system_support.h"

using namespace kv;

namespace {

using test::Reals;

constexpr double R = 8.31451;
constexpr double T = 1500.0;

class HybridModel : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        set_conditions(T, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    /// OXIDE, (Ca+2, Na+1) : (O-2), at CaO N1 and Na2O N2, G / RT by hand.
    static double oxide(double n1, double n2) {
        const double g1 = -600000.0 + 90.0 * T, g2 = -400000.0 + 110.0 * T, l = -20000.0;
        const double zca = n1, zna = 2.0 * n2, s = zca + zna;
        const double yca = zca / s, yna = zna / s;
        const double ratio = (2.0 * zca + zna) / s;
        return (n1 * g1 + n2 * g2) / (R * T) + (n1 + n2) * yca * yna * l / (R * T * ratio) + zca * std::log(yca) +
               zna * std::log(yna);
    }
};

TEST_F(HybridModel, OneAssociateIsItsOwnEnergy) {
    const std::string block = "AX\n" + phase_counts_line(1, 13, 1) + "\n" + phase_value_line(1) + "\n" +
                              phase_value_line(2) +
                              "\n 2\n 1\n 1\n 2.0\n 2.0\n 1.0\n 1.0\n 1\n 298.15\n 2\n -50000.0 10.0\n 6000.0\n 0\n";
    ASSERT_TRUE(load(test::mpi_text({{"A", 0.01}}, {{"AX", {1}}}, 1, block)));
    only_phase(1);
    const test::Evaluation e = evaluate(0, {0.4});
    ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    const double g = -50000.0 + 10.0 * T;
    EXPECT_NEAR(e.g, 0.4 * g / (R * T), 1e-12);
    EXPECT_NEAR(e.mu[0], g / (R * T), 1e-12);
}

TEST_F(HybridModel, TwoAssociatesWithTheMeanChargeOfTheFirstSublattice) {
    ASSERT_TRUE(load(test::test_file("models/data/hybrid.mpi")));
    only_phase(phase_named("OXIDE"));
    const test::Evaluation e = evaluate(0, {0.3, 0.5});
    ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    EXPECT_NEAR(e.g, oxide(0.3, 0.5), 1e-10);
    const double h = 1e-6;
    EXPECT_NEAR(e.mu[0], (oxide(0.3 + h, 0.5) - oxide(0.3 - h, 0.5)) / (2 * h), 1e-6);
    EXPECT_NEAR(e.mu[1], (oxide(0.3, 0.5 + h) - oxide(0.3, 0.5 - h)) / (2 * h), 1e-6);
    EXPECT_NEAR(e.mu0[0], e.mu[0] - std::log(0.3 / 0.8), 1e-12);
}

TEST_F(HybridModel, EveryPhaseKeepsItsMatrixAndItsValues) {
    // SLAG first, then OXIDE: OXIDE's matrix follows SLAG's values.
    ASSERT_TRUE(load(test::test_file("models/data/hybrid.mpi")));
    for (int k = 1; k <= system_definition().NUMBER_OF_PHASES; ++k) system_definition().PHASE_CLASS(k) = 1;
    build_active_system();
    const test::Evaluation both = evaluate(0, {0.1, 0.2, 0.3, 0.4, 0.3, 0.5});
    ASSERT_EQ(both.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    EXPECT_NEAR(active_system().PHASE_G(2), oxide(0.3, 0.5), 1e-10);
    // SLAG's region: its matrix (16), four species and eight coefficients.
    const MODEL13_DATA& d = model_data_store().MODEL13;
    EXPECT_EQ(d.L1(4, 1), 16 + 4 + 8);
    EXPECT_EQ(d.R2(29), 1.0);  // OXIDE's matrix is intact
    EXPECT_EQ(d.R2(30), 0.0);
}

}  // namespace
