// The modified Pitzer model with pressure-dependent parameters (model 22)
// on the fixture its reader's test reads: the parameters X(T) + (P - P0)
// X'(T) and the water's volume integrated over the pressure.
#include <gtest/gtest.h>

#include <cmath>

#include "loaded_system_support.h"

using namespace kv;

namespace {

using test::Evaluation;

constexpr double R = 8.31451;

class PressurePitzer : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/pressure_pitzer.mpi")));
        only_phase(1);
    }
};

TEST_F(PressurePitzer, ParametersFollowThePressure) {
    set_conditions(320.0, 1e7);
    const Evaluation e = evaluate(0, {10.0, 0.4, 0.6});
    ASSERT_EQ(e.gfail, 0);
    const MODEL22_DATA& d = model_data_store().MODEL22;
    // R2: the three species' energies, then beta0, beta1, beta2, Cphi.
    EXPECT_DOUBLE_EQ(d.R2(1), -237129.0);
    EXPECT_NEAR(d.R2(4), 0.0765 + (1e7 - 101325.0) * 1e-9, 1e-15);
    EXPECT_DOUBLE_EQ(d.R2(5), 0.2664);
    EXPECT_DOUBLE_EQ(d.R2(7), 0.00127);
    EXPECT_EQ(d.L1(4, 1), 7);
}

TEST_F(PressurePitzer, WaterAloneTakesItsVolumeTimesThePressureDifference) {
    // One species present: the ideal part, no excess, and A (P - P0) of the water.
    for (double p : {101325.0, 2e7}) {
        SCOPED_TRACE(p);
        set_conditions(298.15, p);
        const Evaluation e = evaluate(0, {2.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
        ASSERT_EQ(e.gfail, 0);
        const double rt = R * 298.15;
        EXPECT_NEAR(e.g, 2.0 * (-237129.0 / rt + 1.8e-5 * (p - 101325.0) / rt), 1e-10);
        EXPECT_NEAR(e.mu[0], -237129.0 / rt + 1.8e-5 * (p - 101325.0) / rt, 1e-12);
    }
}

}  // namespace
