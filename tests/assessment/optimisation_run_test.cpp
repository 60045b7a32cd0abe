// The optimisation run on the Pb-Sn liquid's order-0 constant term, moved
// 1000 J/mol away: nothing to optimise, the polytope method refused and
// converged, the quasi-Newton method's title and result by the monitor
// mode, the least-squares method's fits, refusal and stop, and the screen
// given back.
#include "assessment/optimisation_run.h"

#include <tuple>

#include "assessment/assessment_graphs.h"
#include "assessment/assessment_state.h"
#include "assessment/assessment_test_support.h"
#include "frame/polling.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "modules/calculation/experiment_command.h"
#include "plot/device_state.h"

using namespace kv;

namespace {

class OptimisationRun : public test::AssessmentTest {
protected:
    void SetUp() override {
        AssessmentTest::SetUp();
        tag_liquid_term();
        MODULE_STATE& m = module_state();
        m.MONITOR_MODE = 0;
        m.MAX_ITERATIONS = 200;
        INIT_ERROR();
    }
    void TearDown() override {
        command_state().ABORT_FLAG.store(KV_FALSE);
        AssessmentTest::TearDown();
    }
    /// OPTDATA with METHOD and TOLERANCE: the screen lines and those of the results listing.
    std::pair<std::vector<std::string>, std::string> optimise(int method, double tolerance) {
        module_state().OPTIMISATION_METHOD = method;
        module_state().OPTIMISATION_TOLERANCE = tolerance;
        std::string keyboard;
        for (int k = 0; k < 100; ++k) keyboard += keyboard_;
        unit_feed_input(KEYBOARD, keyboard);
        take(SCREEN);
        OPTDATA();
        // The experiments' reads of def.mpi keep def.mpr as the results listing.
        unit_flush(RESULTS_FILE());
        return {lines_of(take(SCREEN)), test::read_file("def.mpr")};
    }
    static std::string mwse_line(double f) {
        return write_record("(A,1PE12.5)", {"Mean weighted square of errors (MWSE) = ", f});
    }
};

TEST_F(OptimisationRun, NothingToOptimiseReturnsAfterTheEmptyLine) {
    module_state().EXPERIMENT_FILE_NAME = "missing.mac";  // an evaluation would record 8064
    modified_parameters().SLOT(1).KIND = 1;
    modified_parameters().SLOT(1).OFFSET = 5.0;
    for (const int tags : {1, 0}) {
        SCOPED_TRACE(tags);
        modified_parameters().COMMITTED = tags;
        set_addition(test::LIQUID_L0_TAG, -1.0);
        const auto [screen, results] = optimise(2, 0.001);
        EXPECT_EQ(screen, std::vector<std::string>{""});
        EXPECT_FALSE(is_true(TEST_ERROR(8064)));
        EXPECT_EQ(addition(test::LIQUID_L0_TAG), tags == 1 ? 5.0 : 0.0);
    }
}

TEST_F(OptimisationRun, ThePolytopeMethodRefusesAToleranceAboveOneAndConvergesAtZero) {
    auto [screen, results] = optimise(2, 1.5);
    EXPECT_TRUE(has(screen, "      1 Errors  : RUN FAILED - Failed to converge"));
    // The final evaluation at the start vector of the scaling: the term where it was.
    EXPECT_TRUE(has(screen, "  Index Type  Start Value  Final Value  Difference"));
    EXPECT_TRUE(has(screen, "    48  Opt.  6.12500E+03  6.12500E+03  0.00000E+00"));
    EXPECT_TRUE(has(screen, mwse_line(test::experiments_mwse(1000.0)))) << mwse_line(test::experiments_mwse(1000.0));
    EXPECT_NE(results.find("    48  Opt.  6.12500E+03  6.12500E+03  0.00000E+00  1.00000E+03\n"), std::string::npos);
    EXPECT_EQ(assessment_state().INFORM, 1);
    EXPECT_EQ(slot(1).OFFSET, 1000.0);
    // The comparison rows of the final evaluation.
    EXPECT_TRUE(has(screen, experiment_comparison_row(3, false)));

    INIT_ERROR();
    std::tie(screen, results) = optimise(2, 0.0);
    EXPECT_EQ(assessment_state().INFORM, 0);
    EXPECT_FALSE(contains(screen, "RUN FAILED"));
    EXPECT_NEAR(slot(1).OFFSET, 0.0, 0.5);
    EXPECT_NEAR(addition(test::LIQUID_L0_TAG), slot(1).OFFSET, 1e-12);
    EXPECT_LT(experiment_store().SUM_OF_SQUARES / 5.0, 1e-3);
}

TEST_F(OptimisationRun, TheQuasiNewtonTitleAndResultByTheMonitorMode) {
    module_state().MAX_ITERATIONS = 30;
    for (const int mode : {1500, 20001}) {
        SCOPED_TRACE(mode);
        module_state().MONITOR_MODE = mode;
        modified_parameters().SLOT(1).OFFSET = 1000.0;
        modified_parameters().SLOT(1).SCALE = 0.0;
        test::write_file("def.mpr", "");
        progress_graph_state() = PROGRESS_GRAPH{};
        const auto [screen, results] = optimise(1, 0.001);
        // On the message unit (the screen); the results listing of the run is
        // opened again by every evaluation's read of def.mpi.
        const bool written = mode < 20000;
        EXPECT_EQ(has(screen, "       O R V A N E  Z A R N ----LCQNDF"), written);
        EXPECT_EQ(has(screen, " ***** END OF RUN"), written);
        EXPECT_EQ(progress_graph_state().TITLE == "LCQNDF - COMPLETED", !written);
        EXPECT_TRUE(contains(screen, "Mean weighted square of errors (MWSE) = "));
    }
}

TEST_F(OptimisationRun, TheLeastSquaresMethodFitsTheTermBack) {
    const auto [screen, results] = optimise(3, 0.001);
    EXPECT_EQ(assessment_state().INFORM, 0);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
    EXPECT_FALSE(contains(screen, "RUN FAILED"));
    // The database's 5125 J/mol again, the experiments' own values.
    EXPECT_NEAR(slot(1).OFFSET, 0.0, 0.01);
    EXPECT_NEAR(addition(test::LIQUID_L0_TAG), slot(1).OFFSET, 1e-12);
    EXPECT_LT(experiment_store().SUM_OF_SQUARES / 5.0, 1e-6);
    EXPECT_TRUE(has(screen, mwse_line(test::experiments_mwse(slot(1).OFFSET))));
}

TEST_F(OptimisationRun, TheLeastSquaresMethodTellsTwoTermsApart) {
    // The order-1 constant term of the liquid, 293.82 J/mol in the database.
    int l1 = 0;
    for (int k = 1; k <= tag_store().NUMBER_OF_TAGS; ++k)
        if (tag_store().TAG_VALUE(static_cast<std::size_t>(k)) == 293.82) l1 = k;
    ASSERT_GT(l1, 0);
    assessment("Modify Index 48 Type Optimise Offset 1000 !\nModify Index " + std::to_string(l1) +
               " Type Optimise Offset -200 !");
    ASSERT_EQ(modified_parameters().COMMITTED, 2);
    module_state().EXPERIMENT_FILE_NAME = "pbsn_experiments.mac";
    SET_UP_OBJECTIVE_FUNCTION("Optimise", chosen_databases(), ASSESSMENT_MODULE_17);
    const auto [screen, results] = optimise(3, 0.001);
    EXPECT_EQ(assessment_state().INFORM, 0);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
    EXPECT_NEAR(slot(1).OFFSET, 0.0, 0.05);
    EXPECT_NEAR(slot(2).OFFSET, 0.0, 0.05);
    EXPECT_NEAR(addition(l1), slot(2).OFFSET, 1e-12);
}

TEST_F(OptimisationRun, TheLeastSquaresMethodRefusesFewerExperimentsThanTags) {
    const std::string all = test::read_file("pbsn_experiments.mac");
    test::write_file("one.mac", all.substr(0, all.find("Set N(1) 0.7")));
    assessment("Modify Index 48 Type Optimise Offset 1000 !\nModify Index 49 Type Optimise Offset 0 !", "one.mac");
    ASSERT_EQ(modified_parameters().COMMITTED, 2);
    modified_parameters().SLOT(1).SCALE = 1000.0;
    modified_parameters().SLOT(2).SCALE = 1.0;
    module_state().EXPERIMENT_FILE_NAME = "one.mac";
    SET_UP_OBJECTIVE_FUNCTION("Optimise", chosen_databases(), ASSESSMENT_MODULE_17);
    const auto [screen, results] = optimise(3, 0.001);
    EXPECT_EQ(assessment_state().INFORM, 1);
    // The error report's lines are 80 characters wide, broken between words.
    EXPECT_TRUE(has(screen, "      1 Errors  : RUN FAILED - less experimental points than parameters to be"));
    EXPECT_TRUE(has(screen, "                  optimised"));
    // The final evaluation and the listing at the start point.
    EXPECT_TRUE(has(screen, "    48  Opt.  6.12500E+03  6.12500E+03  0.00000E+00"));
    EXPECT_TRUE(contains(screen, "Mean weighted square of errors (MWSE) = "));
    EXPECT_EQ(slot(1).OFFSET, 1000.0);
}

TEST_F(OptimisationRun, TheLeastSquaresMethodStopsOnTheUsersRequest) {
    // The request arrives at the solver's first poll, after the scaling.
    set_poll_action([] { command_state().ABORT_FLAG.store(KV_TRUE); });
    const auto [screen, results] = optimise(3, 0.001);
    set_poll_action(nullptr);
    EXPECT_EQ(assessment_state().INFORM, -2);
    EXPECT_TRUE(has(screen, "      1 Errors  : RUN STOPPED  Calculation interrupted by user**"));
    EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
    // Stopped at its start: the final evaluation at the start vector of the scaling.
    EXPECT_TRUE(has(screen, "    48  Opt.  6.12500E+03  6.12500E+03  0.00000E+00"));
}

TEST_F(OptimisationRun, TheScreenIsGivenBackAtEveryEnd) {
    module_state().MAX_ITERATIONS = 15;
    struct Case {
        int mode;
        bool stopped;
    };
    for (const Case c : {Case{0, false}, Case{20001, false}, Case{0, true}, Case{20001, true}}) {
        SCOPED_TRACE(c.mode + (c.stopped ? 1 : 0));
        DEVICE_STATE& d = device_state();
        d.SCREEN_DEVICE = 3;
        d.METAFILE_ON = KV_TRUE;
        module_state().MONITOR_MODE = c.mode;
        modified_parameters().SLOT(1).SCALE = 0.0;
        // A stop before the first evaluation of the scaling ends the run there, unlisted.
        command_state().ABORT_FLAG.store(to_logical(c.stopped));
        const auto [screen, results] = optimise(2, 0.001);
        EXPECT_EQ(d.SCREEN_DEVICE, 3);
        EXPECT_TRUE(is_true(d.METAFILE_ON));
        EXPECT_EQ(contains(screen, "Mean weighted square of errors"), !c.stopped);
        d.METAFILE_ON = KV_FALSE;
        d.SCREEN_DEVICE = 0;
    }
}

}  // namespace
