// The automatic scaling: the classification of a trial, the first steps by
// term text, and the scaling of the Pb-Sn liquid's order-0 constant term,
// whose trials are judged by hand from the mean square of errors written
// out for the bundled database; an objective no trial moves, a tag that
// needs no scale, and the stops.
#include "assessment/automatic_scaling.h"

#include "assessment/assessment_state.h"
#include "assessment/assessment_test_support.h"
#include "frame/user_variables.h"
#include "optimise/monitor_hooks.h"
#include "plot/device_state.h"

using namespace kv;

namespace {

TEST(ScalingComparison, CodesAndKeptPoints) {
    struct Case {
        const char* what;
        int nref;
        double fref;
        int ntr;
        double ftr;
        int keep3_bad;
        int code;
        int kept;  // 0 none, 1 keep 1, 2 keeps 1 and 2, 3 keep 2, 4 keep 3, 5 keeps 2 and 3
    };
    const Case cases[] = {
        {"clearly higher", 0, 100.0, 0, 120.0, 0, 5, 1},
        {"clearly lower", 0, 100.0, 0, 80.0, 0, 6, 2},
        {"slightly lower", 0, 100.0, 0, 95.0, 0, 7, 3},
        {"slightly higher, keep 1 untouched", 0, 100.0, 0, 105.0, 0, 13, 0},
        {"equal: the code stays", 0, 100.0, 0, 100.0, 0, 99, 0},
        {"same bad points as keep 3", 2, 100.0, 2, 50.0, 2, 2, 0},
        {"more bad points", 1, 100.0, 2, 50.0, 1, 3, 0},
        {"fewer, more than keep 3", 3, 100.0, 2, 50.0, 1, 3, 0},
        {"fewer, as many as keep 3, lower", 3, 100.0, 1, 50.0, 1, 11, 4},
        {"fewer, none left", 3, 100.0, 0, 500.0, 1, 7, 5},
        {"fewer, some left", 3, 100.0, 1, 500.0, 2, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScalingPoint k1{c.fref, c.nref, 0.0}, k2 = k1, k3{c.fref, c.keep3_bad, 0.0};
        const ScalingPoint before1 = k1, before2 = k2, before3 = k3;
        int code = 99;
        TAGCOMPARE(0.1, c.nref, c.fref, 2.5, c.ntr, c.ftr, k1, k2, k3, code);
        EXPECT_EQ(code, c.code);
        const bool one = c.kept == 1 || c.kept == 2, two = c.kept == 2 || c.kept == 3 || c.kept == 5,
                   three = c.kept == 4 || c.kept == 5;
        EXPECT_EQ(k1.step, one ? 2.5 : before1.step);
        EXPECT_EQ(k1.f, one ? c.ftr : before1.f);
        EXPECT_EQ(k2.step, two ? 2.5 : before2.step);
        EXPECT_EQ(k3.step, three ? 2.5 : before3.step);
        if (three) {
            EXPECT_EQ(k3.bad, c.ntr);
        }
    }
    // A slightly higher trial once keep 1 holds a clearly higher point.
    ScalingPoint k1{150.0, 0, 9.0}, k2{100.0, 0, 0.0}, k3 = k2;
    int code = 0;
    TAGCOMPARE(0.1, 0, 100.0, 1.0, 0, 105.0, k1, k2, k3, code);
    EXPECT_EQ(code, 14);
}

TEST(ScalingFirstStep, ByTermTextAndValue) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    t.NUMBER_OF_TAGS = 1;
    struct Case {
        const char* name;
        const char* term;
        double value, step;
    };
    const Case cases[] = {
        {"Pb,Sn<LIQUID>", "*1", 5125.0, 100.0},  {"Pb,Sn<LIQUID>", "*T", 1.5, 0.1},
        {"Pb,Sn<LIQUID>", "*T**2", 1.0, 1e-4},   {"Pb,Sn<LIQUID>", "*T**3", 1.0, 1e-7},
        {"Pb,Sn<LIQUID>", "/T", 1.0, 1e5},       {"Pb,Sn<LIQUID>", "*T*ln(T)", 1.0, 0.1},
        {"Na/+,Cl/-<AQ>", "*T**2", 1.0, 1e-8},  {"Na/+,Cl/-<aq>", "*1", 1.0, 0.001},
        {"Na/+<AQ>", "*T**2", 1.0, 1e-4},        {"H2O<AQ>", "K2", 1.0, 1e-14},
        {"Pb<LIQUID>", "Mag crit temp", 0.0, 0.1}, {"Pb<LIQUID>", "Mag crit temp", 50.0, 5.0},
        {"Pb<LIQUID>", "Mag crit temp", -5e-11, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.term);
        t.TAG_NAME(1) = c.name;
        t.TAG_TERM(1) = c.term;
        EXPECT_DOUBLE_EQ(scaling_first_step(1, c.value), c.step);
    }
    t.NUMBER_OF_TAGS = 0;
}

/// Calls of the progress graph.
int& graph_calls() {
    static int calls = 0;
    return calls;
}
void counting_graph(const int&, const int&, const int&, const double&, const double*) { ++graph_calls(); }

class Scaling : public test::AssessmentTest {
protected:
    void SetUp() override {
        AssessmentTest::SetUp();
        tag_liquid_term();
        module_state().MONITOR_MODE = 0;
        module_state().OPTIMISATION_METHOD = 1;
        graph_calls() = 0;
        set_progress_graph(counting_graph);
    }
    void TearDown() override {
        set_progress_graph(nullptr);
        command_state().ABORT_FLAG.store(KV_FALSE);
        AssessmentTest::TearDown();
    }
    int scale(double& x) {
        unit_feed_input(KEYBOARD, keyboard_ + keyboard_ + keyboard_);
        int status = 99;
        TAGAUTOSCALE(&x, 1, status);
        return status;
    }
};

TEST_F(Scaling, TheOrderZeroTermOfTheLiquid) {
    // From 1000 J/mol away, with the first step 100 (an "*1" term): +100 is
    // clearly higher, -100 and -1000 clearly lower, -10000 clearly higher,
    // so the search ends after its first cycle with the scale 1000 of the
    // lowest point, where the tag is not moved.
    const double f = test::experiments_mwse(1000.0);
    EXPECT_GT(test::experiments_mwse(1100.0), 1.1 * f);
    EXPECT_LT(test::experiments_mwse(900.0), 0.9 * f);
    EXPECT_LT(test::experiments_mwse(0.0), test::experiments_mwse(900.0));
    EXPECT_GT(test::experiments_mwse(-9000.0), 1.1 * f);
    module_state().MONITOR_MODE = 20001;
    double x = -1.0;
    EXPECT_EQ(scale(x), 0);
    EXPECT_DOUBLE_EQ(slot(1).SCALE, 1000.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(slot(1).OFFSET, 1000.0);
    // The first evaluation, the reference, four trials (up 100, down 100,
    // 1000 and 10000) and the last evaluation; the graph at the first and the last.
    const ASSESSMENT_STATE& a = assessment_state();
    EXPECT_EQ(a.ASSNF0, 8);
    EXPECT_EQ(a.ASSIT0, 2);
    EXPECT_EQ(graph_calls(), 2);
}

TEST_F(Scaling, AnObjectiveNoTrialMovesAndATagWithAScale) {
    PUTNUM("C", 2.0);
    test::write_file("still.mac", "List Property User_Var(C) Value 1 Evaluate\n");
    module_state().EXPERIMENT_FILE_NAME = "still.mac";
    double x = -1.0;
    EXPECT_EQ(scale(x), 0);
    // Ten trials, none different: the first step of cycle 0.
    EXPECT_DOUBLE_EQ(slot(1).SCALE, 100.0);
    EXPECT_EQ(assessment_state().ASSNF0, 14);
    // With its scale the tag is left alone: two evaluations, X 0.
    x = -1.0;
    EXPECT_EQ(scale(x), 0);
    EXPECT_DOUBLE_EQ(slot(1).SCALE, 100.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(assessment_state().ASSNF0, 3);
    EXPECT_EQ(assessment_state().ASSIT0, 2);
}

/// A calculation entry whose call number CALL is interrupted by the user.
int& entry_calls() {
    static int calls = 0;
    return calls;
}
int& interrupted_call() {
    static int call = 0;
    return call;
}
void interrupted_calculation() {
    if (++entry_calls() == interrupted_call()) command_state().ABORT_FLAG.store(KV_TRUE);
    run_calculation_entry();
}

TEST_F(Scaling, StopsGiveTheTagsBackAndTakeTheTrialBack) {
    module_state().MONITOR_MODE = 20001;
    // An interrupt before the first evaluation: -3, no graph, nothing changed.
    command_state().ABORT_FLAG.store(KV_TRUE);
    double x = -1.0;
    take(SCREEN);
    EXPECT_EQ(scale(x), -3);
    EXPECT_EQ(graph_calls(), 0);
    EXPECT_EQ(assessment_state().INFORM, -2);
    const std::vector<std::string> shown = lines_of(take(SCREEN));
    EXPECT_TRUE(has(shown, "      1 Errors  : RUN STOPPED  Calculation interrupted by user**"));
    EXPECT_EQ(slot(1).SCALE, 0.0);
    // The first trial's calculation interrupted (calls 1-10 are the first
    // evaluation and the reference): the trial's increment is taken back.
    entry_calls() = 0;
    interrupted_call() = 12;
    set_calculation_entry(interrupted_calculation);
    EXPECT_LT(scale(x), 0);
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 1000.0);
    EXPECT_EQ(slot(1).OFFSET, 1000.0);
    EXPECT_EQ(slot(1).SCALE, 0.0);
    // The graph is closed after the stop.
    EXPECT_EQ(graph_calls(), 2);
}

}  // namespace
