/*
 * Runs the monitors LCMONDF, LSQMON and UPOLYTMON and checks the text they write and their calls
 * of the progress graph. The fixture directs the results and screen units to captured ones, puts a
 * counter in the graph hook and resets the shared assessment state, whose ASSMSG level steers
 * LSQMON and UPOLYTMON; LCMONDF takes its mode as an argument. A test calls a monitor, then
 * collect(), and compares whole lines, so blanks and digit counts matter. Since collect() ends
 * both captures, a test that goes on to another monitor call begins them anew.
 */
#include "optimise/assessment_monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitor_hooks.h"
#include "shell/layer_hooks.h"

namespace kv {
namespace {

constexpr int SCREEN = 46;
constexpr int RESULTS = test::TEST_RESULTS_UNIT;

// One value as written: a blank and a 22-column 1P,D22.14 field.
const std::string V2 = "   2.00000000000000D+00";
const std::string V0 = "   0.00000000000000D+00";
// The minus sign takes the place of one blank, so this field is also 23 characters wide and a
// record can be built by plain concatenation.
const std::string VM = "  -2.50000000000000D+00";

// The progress-graph calls of a test: the monitors reach the graph only
// through its hook, which the tests replace by this counter.
int g_graph_calls = 0;
void count_graph_call(const int&, const int&, const int&, const double&, const double*) { ++g_graph_calls; }

class AssessmentMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        install_layer_hooks();  // level and offsets are the assessment's
        set_progress_graph(count_graph_call);
        g_graph_calls = 0;
        unit_test_hooks_clear();
        INIT_ERROR();
        shared_units().RESULTS_UNIT = RESULTS;
        saved_screen_ = command_state().SCREEN_UNIT;
        // The screen unit is shared state: it differs from RESULTS here so that the two outputs
        // are captured apart, and TearDown puts the saved number back.
        command_state().SCREEN_UNIT = SCREEN;
        // A fresh state keeps an ASSMSG level set by one test from reaching the next.
        assessment_state() = ASSESSMENT_STATE{};
        unit_capture_begin(RESULTS);
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        command_state().SCREEN_UNIT = saved_screen_;
        install_layer_hooks();
    }
    // Ends the captures: the lines written on the results and screen units.
    void collect() {
        results_ = test::lines_of(unit_capture_end(RESULTS));
        screen_ = test::lines_of(unit_capture_end(SCREEN));
    }
    // The defaults give the header values 1, 2.0, 0.0 and 5 for Itern, F, Prjgrdnrm and Evals.
    void lcmondf(int mode, bool feas, int n, const double* x, int iter = 1, int nfun = 5,
                 double f = 2.0, double ztgnm = 0.0) {
        LCMONDF(mode, 0, nullptr, nullptr, nullptr, nullptr, n, 0, 0, 0, 0, 0, 0,
                to_logical(feas), 0, iter, nfun, f, x, ztgnm, 0.0, 0.0, 0, nullptr, nullptr,
                nullptr, 1, nullptr, nullptr, 3, KV_FALSE, 1.0, KV_TRUE, KV_FALSE, nullptr, 0,
                nullptr, 0);
    }
    int saved_screen_ = 6;
    std::vector<std::string> results_, screen_;
};

TEST_F(AssessmentMonitors, LcmondfLineOnBothUnits) {
    const double x[2] = {2.0, 0.0};
    lcmondf(1, true, 2, x);
    collect();
    const std::vector<std::string> want = {
        "",
        "Itern  1  F =  2.00000000000000D+00  Prjgrdnrm =  0.0000D+00  Evals.=   5",
        "  x" + V2 + V0,
    };
    EXPECT_EQ(results_, want);
    EXPECT_EQ(screen_, want);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
}

TEST_F(AssessmentMonitors, SevenVariablesTakeTwoRecords) {
    const double x[7] = {2.0, 0.0, -2.5, 2.0, 0.0, -2.5, 2.0};
    lcmondf(3, true, 7, x);
    collect();
    // A blank line, the header and two records, as 7 values split into 5 + 2. ASSERT stops the
    // test here because the indexing below needs all four lines.
    ASSERT_EQ(results_.size(), 4u);
    EXPECT_EQ(results_[2], "  x" + V2 + V0 + VM + V2 + V0);
    // A continuation record has no "  x" label and starts directly with its first field.
    EXPECT_EQ(results_[3], VM + V2);
}

// Modes 0 and feas false write and plot nothing; mode 20 plots only; 21
// also writes the results-file line.
TEST_F(AssessmentMonitors, LcmondfModes) {
    const double x[2] = {2.0, 0.0};
    lcmondf(0, true, 2, x);
    lcmondf(1, false, 2, x);
    lcmondf(21, false, 2, x);
    // The count is still 0 here, so the single graph call expected below belongs to mode 20 alone.
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
    lcmondf(20, true, 2, x);
    collect();
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(screen_.empty());
    EXPECT_EQ(g_graph_calls, 1);

    unit_capture_begin(RESULTS);
    unit_capture_begin(SCREEN);
    lcmondf(21, true, 2, x);
    collect();
    EXPECT_EQ(results_.size(), 3u);
    EXPECT_TRUE(screen_.empty());
}

// r = (1, 2), J = (1, 1)': S = 1 + 4 = 5, G = 2 |1 + 2| = 6.
TEST_F(AssessmentMonitors, LsqmonSumAndGradientNorm) {
    const double r[2] = {1.0, 2.0};
    const double jac[2] = {1.0, 1.0};
    const double x[1] = {-2.5};
    // The highest level below 20000, where LSQMON still writes on both units; from 20000 on the
    // screen stays empty.
    assessment_state().ASSMSG = 19999;
    LSQMON(2, 1, x, r, jac, 2, nullptr, 0, 3, 12, nullptr, 0, nullptr, 0);
    collect();
    const std::vector<std::string> want = {
        "",
        "Itern  3  F =  5.00000000000000D+00  Grdnrm =  6.0000D+00  Evals.=  12",
        "  x" + VM,
    };
    EXPECT_EQ(results_, want);
    EXPECT_EQ(screen_, want);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
}

TEST_F(AssessmentMonitors, LsqmonRecordsAndLevels) {
    const double r[1] = {1.0};
    const double jac[7] = {1, 1, 1, 1, 1, 1, 1};
    const double x[7] = {2.0, 2.0, 2.0, 0.0, 0.0, 0.0, 2.0};
    assessment_state().ASSMSG = 0;
    LSQMON(1, 7, x, r, jac, 1, nullptr, 0, 1, 1, nullptr, 0, nullptr, 0);
    collect();
    // LSQMON puts 3 values on a record, not 5: 7 values give 3 + 3 + 1, and with the blank line
    // and header that makes 5 lines.
    ASSERT_EQ(results_.size(), 5u);
    EXPECT_EQ(results_[2], "  x" + V2 + V2 + V2);
    EXPECT_EQ(results_[3], V0 + V0 + V0);
    EXPECT_EQ(results_[4], V2);

    struct Case { int level; size_t results; bool graph; };
    // Both ends of the range 20000 to 20999 plot without writing; 21000 adds the results lines.
    const Case cases[] = {{20000, 0, true}, {20999, 0, true}, {21000, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Reset for each level, since the counter would otherwise add up over the loop.
        g_graph_calls = 0;
        assessment_state().ASSMSG = c.level;
        unit_capture_begin(RESULTS);
        unit_capture_begin(SCREEN);
        LSQMON(1, 7, x, r, jac, 1, nullptr, 0, 1, 1, nullptr, 0, nullptr, 0);
        collect();
        EXPECT_EQ(results_.size(), c.results);
        EXPECT_TRUE(screen_.empty());
        EXPECT_EQ(g_graph_calls, c.graph ? 1 : 0);
    }
}

TEST_F(AssessmentMonitors, PolytopeBlock) {
    const double x[2] = {2.0, -2.5};
    UPOLYTMON(2, 3, 1.5, 2.25, 1, 17, x, nullptr, 0, nullptr, 0);
    collect();
    const std::vector<std::string> want = {
        "",
        "Polytope    3    F =  1.50000000000000D+00    F(high vertex) =  2.25000000000000D+00",
        "  Restarts = 1   Evals.=   17",
        "  x" + V2 + VM,
    };
    EXPECT_EQ(results_, want);
    EXPECT_EQ(screen_, want);

    assessment_state().ASSMSG = 21000;
    unit_capture_begin(RESULTS);
    unit_capture_begin(SCREEN);
    UPOLYTMON(2, 3, 1.5, 2.25, 1, 17, x, nullptr, 0, nullptr, 0);
    collect();
    EXPECT_EQ(results_, want);
    EXPECT_TRUE(screen_.empty());
    // The counter was not reset between the two calls, so a total of 1 also shows that the first
    // call, at the reset level, plotted nothing.
    EXPECT_EQ(g_graph_calls, 1);
}

}  // namespace
}  // namespace kv
