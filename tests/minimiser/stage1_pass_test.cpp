#include "minimiser/stage1_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minimiser/calculation_state.h"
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

// Only bct, classified with a miscibility gap (two copies): at 500 K its
// interaction 17117.78 - 11.8066 T makes two bct phases of one mole.
TEST_F(Stage1Pass, AMiscibilityGapIsFoundWithTwoCopies) {
    ASSERT_TRUE(load(test::test_file("minimiser/data/pbsn.mpi")));
    SYSTEM_DEFINITION& sd = system_definition();
    sd.PHASE_CLASS(1) = 0;
    sd.PHASE_CLASS(2) = 0;
    sd.PHASE_CLASS(3) = -1;
    set_conditions(500.0, 1e5);
    fill_active_system({0.5, 0.5});
    ASSERT_EQ(active_system().NUMBER_OF_PHASES, 2);
    run_stage1_part();
    EXPECT_TRUE(present("BCT_A5"));
    EXPECT_EQ(active_system().PHASE_PRESENT(2), 1);
    const ACTIVE_SYSTEM& as = active_system();
    // The common tangent of the bct curve at 500 K, solved apart: x(Sn)
    // 0.1072904 and 0.8927096 (a regular solution: the unaries do not move it).
    const double x1 = as.SPECIES_MOLE_FRACTION(2), x2 = as.SPECIES_MOLE_FRACTION(4);
    EXPECT_NEAR(std::min(x1, x2), 0.1072904, 1e-5);
    EXPECT_NEAR(std::max(x1, x2), 0.8927096, 1e-5);
    expect_equilibrium();
}

TEST_F(Stage1Pass, NoFeasiblePointAfterTheToleranceRestarts) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {-0.5, 0.3});
    run_stage1_part();
    EXPECT_EQ(calculation_conditions().S1STATUS, 1);
    EXPECT_EQ(calculation_conditions().IERR, 4);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    const ERROR_STORE& e = error_store();
    ASSERT_GE(e.ENTRY_COUNT, 1);
    EXPECT_EQ(e.ENTRY_CODE(e.ENTRY_COUNT), S1_FEASIBILITY_CODE);
    EXPECT_NE(e.ENTRY_TEXT(e.ENTRY_COUNT).trimmed_str().find("the infeasibility was large"), std::string::npos);
    EXPECT_GE(stage1_pass_flags().MAX_INFEASIBILITY, 0.5);
}

TEST_F(Stage1Pass, AStageOneOnlyResultIsScaledToTheRequiredSum) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    ACTIVE_SYSTEM& as = active_system();
    calculation_state().REQUIRED_SUM_ON = KV_TRUE;
    calculation_state().REQUIRED_SUM_IN_FORCE = 2.0;
    run_stage1_part();
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_NEAR(as.S1SCALE, 2.0, 1e-9);
    EXPECT_NEAR(as.ROW_AMOUNT_FOUND(1), 1.4, 1e-6);
    EXPECT_NEAR(as.ROW_AMOUNT_FOUND(2), 0.6, 1e-6);
    EXPECT_NEAR(y(1) + y(2), 2.0 * (0.3 - 0.2069770) / (0.5589514 - 0.2069770), 1e-5);
    // Another stage code leaves the amounts as they are.
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    calculation_state().REQUIRED_SUM_ON = KV_TRUE;
    calculation_state().REQUIRED_SUM_IN_FORCE = 2.0;
    stage1_data().ISTAGE = 0;
    run_stage1_part();
    EXPECT_EQ(active_system().S1SCALE, 1.0);
}

TEST_F(Stage1Pass, TheOlderFormFindsTheSameEquilibrium) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    option_switches().STAGE_1_NEW = KV_FALSE;
    run_stage1_part();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_TRUE(present("LIQUID"));
    EXPECT_TRUE(present("FCC_A1"));
    EXPECT_FALSE(present("BCT_A5"));
    expect_equilibrium(2e-4);
    EXPECT_NEAR(active_system().SPECIES_MOLE_FRACTION(4), 0.2069770, 1e-4);
}

TEST_F(Stage1Pass, StageOneMinusEndsWithTheFirstCycle) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    option_switches().STAGE_1_MINUS = KV_TRUE;
    run_stage1_part();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_TRUE(present("LIQUID"));
    EXPECT_TRUE(present("FCC_A1"));
    expect_equilibrium();
}

TEST_F(Stage1Pass, FurtherPassesKeepTheBestAndPutTheCallersSetBack) {
    for (const bool more : {true, false}) {
        SCOPED_TRACE(more ? "MORE_MISC_GAP" : "TIDY_COMPUTE");
        SetUp();
        ASSERT_TRUE(load(test::test_file("minimiser/data/pbsn.mpi")));
        system_definition().PHASE_CLASS(2) = -1;  // fcc with two copies
        set_conditions(500.0, 1e5);
        fill_active_system({0.7, 0.3});
        (more ? option_switches().MORE_MISC_GAP_ON : option_switches().TIDY_COMPUTE_ON) = KV_TRUE;
        run_stage1_part();
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_TRUE(present("LIQUID"));
        EXPECT_TRUE(present("FCC_A1"));
        EXPECT_EQ(calculation_state().NO_MISC_GAP_RESTART, KV_FALSE);
        for (int s = 1; s <= nsp(); ++s) EXPECT_EQ(active_system().SPECIES_IN_PLAY(s), 1) << s;
        expect_equilibrium();
    }
}

TEST_F(Stage1Pass, TheTraceFollowsTheTraceLevel) {
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    stage1_data().TRACE_LEVEL = 2;
    unit_capture_begin(test::LISTING);
    run_stage1_part();
    const std::string trace = unit_capture_end(test::LISTING);
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    for (const char* heading : {" i,ystart,bl", "After LCQNDR ", " On exit from LCQNDR",
                                " After misc gap adjustments", " Spurious phase restart, times",
                                "Adjusted sets of species amounts", " Errabs =", " Errrel ="})
        EXPECT_NE(trace.find(heading), std::string::npos) << heading;
    EXPECT_EQ(trace.find(" On entry to LCQNDR"), std::string::npos);  // level 3 and above
    // Nothing at level 0.
    prepare("minimiser/data/pbsn.mpi", 500.0, 1e5, {0.7, 0.3});
    stage1_data().TRACE_LEVEL = 0;
    unit_capture_begin(test::LISTING);
    run_stage1_part();
    EXPECT_EQ(unit_capture_end(test::LISTING), "");
}

}  // namespace
}  // namespace kv
