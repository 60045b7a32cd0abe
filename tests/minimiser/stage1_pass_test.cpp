#include "minimiser/stage1_pass.h"

#include <gtest/gtest.h>

#include "minimiser/stage1_system_support.h"

namespace kv {
namespace {

using test::Reals;

class Stage1Pass : public test::Stage1SystemTest {};

// The Pb-Sn assessment: liquid, fcc and bct, one mole.
TEST_F(Stage1Pass, LeadTinBetweenTheLiquidusAndTheSolidusIsLiquidAndFcc) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    run_stage1_part();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_TRUE(present("LIQUID"));
    EXPECT_TRUE(present("FCC_A1"));
    EXPECT_FALSE(present("BCT_A5"));
    expect_equilibrium();
    // The common tangent of the assessment's liquid and fcc at 500 K, solved
    // apart from the same functions: x(Sn) 0.2069770 in fcc, 0.5589514 in
    // the liquid.
    const ACTIVE_SYSTEM& as = active_system();
    EXPECT_NEAR(as.SPECIES_MOLE_FRACTION(4), 0.2069770, 1e-6);
    EXPECT_NEAR(as.SPECIES_MOLE_FRACTION(2), 0.5589514, 1e-6);
    EXPECT_NEAR(y(1) + y(2), (0.3 - 0.2069770) / (0.5589514 - 0.2069770), 1e-5);
}

TEST_F(Stage1Pass, LeadTinAboveTheLiquidusIsLiquid) {
    prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {0.5, 0.5});
    run_stage1_part();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_TRUE(present("LIQUID"));
    EXPECT_FALSE(present("FCC_A1"));
    EXPECT_FALSE(present("BCT_A5"));
    expect_equilibrium();
}

}  // namespace
}  // namespace kv
