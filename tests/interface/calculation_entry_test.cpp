/*
 * Follows control from COMPUTE_EQUILIBRIUM through the preparation to the evaluator and boundary
 * seams, checking the errors recorded on the way. The fixture clears the error store, the active
 * system and the conditions and switches the initialised flag off, so a test that needs the later
 * stages turns it on itself. Results are read back from the shared command state, error store and
 * conditions as well as from output arguments.
 */
#include "interface/calculation_entry.h"

#include <gtest/gtest.h>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"

namespace kv {
namespace {

class CalculationEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        INIT_ERROR();
        reset_active_system();
        reset_calculation_conditions();
        command_state().ERROR_CODE = 0;
        saved_flag_ = command_state().INITIALISED_FLAG;
        command_state().INITIALISED_FLAG = KV_FALSE;
    }
    // The flag lives in shared command state, so the value saved in SetUp is put back for whatever
    // runs next.
    void TearDown() override { command_state().INITIALISED_FLAG = saved_flag_; }
    LOGICAL saved_flag_ = KV_FALSE;
};

TEST_F(CalculationEntryTest, ComputeBeforeStartUpRecordsOnlyError9000) {
    // Planted so that the last check can show that the refused call left the active system alone.
    active_system().NUMBER_OF_PHASES = 2;
    active_system().PHASE_PRESENT(1) = 1;
    COMPUTE_EQUILIBRIUM();
    ASSERT_EQ(NUMBER_OF_ERRORS(), 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), NOT_INITIALISED_CODE);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "KALVOR has not been successfully initialised");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(calculation_conditions().PROBLEM_FAILED, 0);  // no preparation ran
    EXPECT_EQ(active_system().PHASE_PRESENT(1), 1);
}

TEST_F(CalculationEntryTest, ComputeAfterStartUpRunsTheCalculation) {
    command_state().INITIALISED_FLAG = KV_TRUE;
    COMPUTE_EQUILIBRIUM();
    EXPECT_EQ(TEST_ERROR(NOT_INITIALISED_CODE), KV_FALSE);
    // The calculation is not part of this build: it says so.
    EXPECT_EQ(TEST_ERROR(CALCULATION_NOT_BUILT_CODE), KV_TRUE);
    EXPECT_EQ(calculation_conditions().PROBLEM_FAILED, 1);
}

TEST_F(CalculationEntryTest, FailedPreparationLeaves7999WithoutTheInitialisedTest) {
    // The flag is still off here: error 9000 comes from the test in COMPUTE_EQUILIBRIUM, which
    // this direct call bypasses.
    INITIALISE_VUVUZODEDI();
    EXPECT_EQ(command_state().ERROR_CODE, PREPARATION_FAILED_STATUS);
    EXPECT_EQ(TEST_ERROR(NOT_INITIALISED_CODE), KV_FALSE);
    EXPECT_EQ(TEST_ERROR(CALCULATION_NOT_BUILT_CODE), KV_TRUE);
}

TEST_F(CalculationEntryTest, EvaluatorSeamsFailWithTheirOwnFailureResults) {
    // While no evaluator is registered each stand-in fails honestly.
    set_property_evaluators(nullptr, nullptr, nullptr);
    double volume = 1.0;
    static double phases[ACTIVE_SYSTEM::MAX_PHASES];
    // Static storage starts at zero, so finding the mark in the last element shows that the fill
    // reaches the end.
    phases[0] = 2.0;
    evaluate_volumes(volume, phases);
    EXPECT_EQ(volume, UNDEFINED_MARK);
    EXPECT_EQ(phases[0], UNDEFINED_MARK);
    EXPECT_EQ(phases[ACTIVE_SYSTEM::MAX_PHASES - 1], UNDEFINED_MARK);

    double h = 1.0, second = 1.0;
    evaluate_enthalpies(h, phases, second);
    EXPECT_EQ(h, UNDEFINED_MARK);
    EXPECT_EQ(command_state().ERROR_CODE, -1);

    int status = 0;
    h = 5.0;
    // This seam reports through status and h keeps its 5.0, while the two above overwrite their
    // outputs with the mark.
    evaluate_heat(1, h, second, 0.01, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(h, 5.0);

    // No boundary finder registered: the search says so.
    INIT_ERROR();
    double a1 = 2000.0, a2 = 300.0, a3 = 1.0, a6 = 0.0, a7 = 0.0, a8 = 0.0;
    int a4 = 1, a5 = 0, ifail = 0, ierr = 0;
    // The store was cleared just above, so the not-built error checked below comes from the search
    // and not from the evaluators.
    command_state().INITIALISED_FLAG = KV_TRUE;
    COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, a4, a5, a6, a7, a8, ifail, ierr);
    EXPECT_EQ(ifail, 4);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(TEST_ERROR(CALCULATION_NOT_BUILT_CODE), KV_TRUE);
}

}  // namespace
}  // namespace kv
