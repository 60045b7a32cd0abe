#include "minimiser/stage1_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "minimiser/equilibrium_constraints.h"
#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

using test::fake_stage1;

// The constrained search of the tests: records an error of its trials and
// leaves the result code R and the detail code D.
struct FakeSearch {
    int calls = 0, r = 0, d = 0;
    int print_level_seen = 0;
};
FakeSearch& fake_search() {
    static FakeSearch f;
    return f;
}
void search(double*, const int&, int*, const int&, double*, const int&, int*, const int&) {
    FakeSearch& f = fake_search();
    ++f.calls;
    f.print_level_seen = calculation_conditions().PRINT_LEVEL;
    SET_ERROR(111, "a trial failed");
    calculation_conditions().REQUIRED_SUM = 5.0;  // changed by a trial
    calculation_conditions().S1STATUS = f.r;
    calculation_conditions().IERR = f.d;
}

class Stage1Entry : public test::PreparationTest {
protected:
    void SetUp() override {
        PreparationTest::SetUp();
        // The diagram point's conversions are hooks of the whole process:
        // start without any, whatever an earlier test installed.
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        fake_search() = FakeSearch{};
        set_stage1_iteration_for_tests(test::fake_iteration);
        simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
        ASSERT_TRUE(prepared());
        SET_ERROR(100, "before the stage");
    }
    void TearDown() override {
        set_constrained_search_for_tests(nullptr);
        PreparationTest::TearDown();
    }
    // Constraints in force: stage-1 method 2 and one constraint.
    static void constrained() {
        calculation_state().S1METHOD = 2;
        equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 1;
        set_constrained_search_for_tests(search);
    }
    static std::string entries() {
        std::string s;
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i) s += std::to_string(e.ENTRY_CODE(i)) + e.ENTRY_TEXT(i).trimmed_str() + "|";
        return s;
    }
};

// Without constraints in force (none set, method 1, or suspended) stage 1
// runs once, with no error-store traffic; the call count grows on every path.
TEST_F(Stage1Entry, WithoutConstraintsStageOneRunsOnce) {
    set_constrained_search_for_tests(search);
    struct Case {
        const char* name;
        int method, t;
        bool suspended;
    };
    const Case cases[] = {{"none set", 2, 0, false}, {"method 1", 1, 1, false}, {"suspended", 2, 1, true}};
    int calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calculation_state().S1METHOD = c.method;
        equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = c.t;
        equilib_constraints().IN_CONSTRAINT_EVAL = c.suspended ? KV_TRUE : KV_FALSE;
        phase_set_constraint_state().SUSPECT = KV_TRUE;
        stage1_data().NEVAL_TOTAL = 7;
        stage1_data().NEVAL_S1 = 0;
        run_stage1();
        EXPECT_EQ(fake_stage1().calls, ++calls);
        EXPECT_EQ(fake_search().calls, 0);
        EXPECT_EQ(calculation_state().STAGE1_CALL_COUNT, calls);
        EXPECT_EQ(entries(), "100before the stage|");
        EXPECT_FALSE(is_true(phase_set_constraint_state().SUSPECT));
        // The evaluation count comes from the last constrained search in method 2 only.
        EXPECT_EQ(stage1_data().NEVAL_S1, c.method == 2 && !c.suspended ? 7 : 0);
    }
    // A failed stage 1 sets the failure flag and adds nothing.
    fake_stage1().status = 2;
    run_stage1();
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(entries(), "100before the stage|");
}

// The constrained search runs silenced; its trials' entries are dropped and
// the caller's settings come back; its outcome is reported.
TEST_F(Stage1Entry, TheConstrainedSearchAndItsReport) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    calculation_conditions().PRINT_LEVEL = 3;
    stage1_data().TRACE_LEVEL = 0;
    active_system().SPECIES_AMOUNT(2) = 0.75;
    constrained();
    struct Case {
        int r, d;
        const char* entries;
        const char* lines;
        int gfail;
    };
    const Case cases[] = {
        {0, 0, "", "", 0},
        {2, 1, "124Failed to find sufficient accuracy in obeying   constraint|",
         " Error, Stage 1,\n Failed to find sufficient accuracy in obeying constraint\n", 1},
        {2, -2, "", "", 1},
        {6, 0, "-124May not be full accuracy in obeying   constraint|",
         " Warning, Stage 1,\n May not be full accuracy in obeying constraint\n", 0},
        {6, 3,
         "-124There is a discontinuity in the constraint at this point|-124May not be full accuracy in obeying   "
         "constraint|",
         " Warning, Stage 1,\n There is a discontinuity in the constraint at this point\n Warning, Stage 1,\n May not "
         "be full accuracy in obeying constraint\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r * 10 + c.d);
        INIT_ERROR();
        SET_ERROR(100, "before the stage");
        datafile_state().GFAIL = 0;
        fake_search().r = c.r;
        fake_search().d = c.d;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        unit_capture_begin(SCREEN);
        run_stage1();
        EXPECT_EQ(unit_capture_end(SCREEN), c.lines);
        EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT), c.lines);
        EXPECT_EQ(entries(), std::string("100before the stage|") + c.entries);
        EXPECT_EQ(datafile_state().GFAIL, c.gfail);
        EXPECT_EQ(fake_search().print_level_seen, -2);
        EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 3);
        EXPECT_EQ(calculation_conditions().REQUIRED_SUM, UNDEFINED_MARK);
        EXPECT_EQ(constrained_search().YOBEYSTORE(2), 0.75);
    }
    EXPECT_EQ(fake_stage1().calls, 0);  // the search runs the trials itself
    // The reduced print level -2: the entries without the lines.
    INIT_ERROR();
    stage1_data().TRACE_LEVEL = -2;
    fake_search().r = 2;
    fake_search().d = 1;
    unit_capture_begin(SCREEN);
    run_stage1();
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    EXPECT_TRUE(is_true(TEST_ERROR(CONSTRAINED_STAGE1_CODE)));
}

// The search itself: constraints in force with nothing set free is a failed
// search (error 124), never the previous result code; in isopleth mode two
// constraints fail with code 1, and one fails honestly while the mapper's
// conversions of the diagram point are not part of the build.
TEST_F(Stage1Entry, TheSearchFailsWithoutAFreeInputOrItsConversions) {
    constrained();
    set_constrained_search_for_tests(nullptr);
    calculation_conditions().S1STATUS = 0;
    run_stage1();
    EXPECT_EQ(entries(), "100before the stage|124Failed to find sufficient accuracy in obeying   constraint|");
    EXPECT_EQ(calculation_conditions().S1STATUS, 2);
    EXPECT_EQ(datafile_state().GFAIL, 1);

    constrained_search().DIAGRAM_POINT = KV_TRUE;
    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 2;
    const double t = calculation_conditions().CALC_TEMPERATURE;
    INIT_ERROR();
    run_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 1);
    EXPECT_EQ(entries(), "124Failed to find sufficient accuracy in obeying   constraint|");
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, t);

    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 1;
    INIT_ERROR();
    run_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 2);
    EXPECT_EQ(entries(), std::string("9100") + CONSTRAINED_SEARCH_NOT_BUILT_TEXT + "|");
    constrained_search().DIAGRAM_POINT = KV_FALSE;
}

}  // namespace
}  // namespace kv
