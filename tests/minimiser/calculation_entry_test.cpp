#include "minimiser/calculation_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/options.h"
#include "frame/unit_io.h"
#include "interface/calculation_entry.h"
#include "frame/undefined.h"
#include "minimiser/preparation_fixture.h"
#include "minimiser/result_checks.h"
#include "minimiser/stage2.h"

namespace kv {
namespace {

using test::fake_stage1;

// What the registered listings were asked for.
struct Listings {
    int results = 0, settings = 0;
    std::vector<int> units, second, iprint;
};
Listings& listings() {
    static Listings l;
    return l;
}
void results_listing(double*, const int&, const int& unit1, const int& unit2, const int& second_on) {
    Listings& l = listings();
    ++l.results;
    l.units.push_back(unit1);
    l.units.push_back(unit2);
    l.second.push_back(second_on);
    l.iprint.push_back(stage1_data().TRACE_LEVEL);
}
void settings_listing(const int&) { ++listings().settings; }

// Stage 2 in these tests: counted, and failing (status 1) like a stage 2
// that cannot refine the fake stage-1 result.
int& fake_stage2_runs() {
    static int n = 0;
    return n;
}
/// What the failing stage 2 leaves in IERR; with EMPTIED, phase 1 present
/// without its amounts (an exit right after a substance was made present).
struct FakeStage2Failure {
    int ierr = 0;
    bool emptied = false;
};
FakeStage2Failure& fake_stage2_failure() {
    static FakeStage2Failure f;
    return f;
}
void fake_stage2() {
    ++fake_stage2_runs();
    calculation_conditions().IERR = fake_stage2_failure().ierr;
    if (!fake_stage2_failure().emptied) return;
    ACTIVE_SYSTEM& as = active_system();
    as.PHASE_PRESENT(1) = 1;
    for (int s = 1; s <= as.PHASE_SPECIES_COUNT(1); ++s) as.SPECIES_AMOUNT(s) = 0.0;
}

class CalculationEntry : public test::PreparationTest {
protected:
    void SetUp() override {
        PreparationTest::SetUp();
        listings() = Listings{};
        set_stage1_iteration_for_tests(test::fake_iteration);
        set_results_listing(results_listing);
        set_settings_listing(settings_listing);
        fake_stage2_runs() = 0;
        fake_stage2_failure() = FakeStage2Failure{};
        set_stage2_for_tests(fake_stage2);
        // The stand-in stages leave no amounts for the result checks to read.
        set_result_checks_for_tests(false);
        simple_system({{2, 4, 1}, {1, 1, 1}}, {3, 1}, {1.0, 1.0});
        calculation_conditions().PRINT_LEVEL = -2;
    }
    // The number of entries with CODE and TEXT.
    static int count(int code, std::string_view text) {
        const ERROR_STORE& e = error_store();
        int n = 0;
        for (int i = 1; i <= e.ENTRY_COUNT; ++i)
            if (e.ENTRY_CODE(i) == code && e.ENTRY_TEXT(i) == text) n += e.ENTRY_REPEATS(i);
        return n;
    }
    void TearDown() override {
        set_stage2_for_tests(nullptr);
        set_result_checks_for_tests(true);
        PreparationTest::TearDown();
    }
    static int stage2_runs() { return fake_stage2_runs(); }
};

// Relisting before any calculation: the two texts and error 110; after a
// good one the results are listed again with the print level split anew.
TEST_F(CalculationEntry, RelistingTheLastCalculation) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    SET_STAGES_REQUIRED(11);
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    unit_capture_begin(SCREEN);
    const LOGICAL started = command_state().INITIALISED_FLAG;
    command_state().INITIALISED_FLAG = KV_TRUE;
    COMPUTE_EQUILIBRIUM();  // the library's way in
    command_state().INITIALISED_FLAG = started;
    EXPECT_EQ(unit_capture_end(SCREEN), " *** VUVUZODEDI - Calculation not yet done\n");
    EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT), " *** VUVUZODEDI - Calculation not yet done\n");
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), CALCULATION_ENTRY_CODE);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Have not yet done a calculation");
    EXPECT_EQ(fake_stage1().calls, 0);

    // After a good stage-1 calculation.
    SET_STAGES_REQUIRED(1);
    SGMCC0();
    EXPECT_TRUE(is_true(calculation_state().CALC_DONE));
    INIT_ERROR();
    SET_STAGES_REQUIRED(11);
    calculation_conditions().PRINT_LEVEL = 12;
    calculation_conditions().S1STATUS = 0;
    SGMCC0();
    ASSERT_EQ(listings().results, 1);
    EXPECT_EQ(listings().iprint[0], 2);
    EXPECT_EQ(calculation_state().PRINT_STYLE, 1);
    EXPECT_EQ(stage1_data().ISTAGE, 11);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(fake_stage1().calls, 1);
}

// Every temperature of the list is one point; the settings are listed once.
TEST_F(CalculationEntry, EachTemperatureIsOnePoint) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    calculation_conditions().PRINT_LEVEL = 0;
    SET_STAGES_REQUIRED(1);
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.NUMBER_OF_TEMPERATURES = 3;
    cc.TEMPERATURE_LIST(2) = 1100.0;
    cc.TEMPERATURE_LIST(3) = 1200.0;
    std::vector<double> seen;
    fake_stage1().result = [&] { seen.push_back(calculation_conditions().CALC_TEMPERATURE); };
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    SGMCC0();
    unit_capture_end(test::TEST_RESULTS_UNIT);
    EXPECT_EQ(seen, (std::vector<double>{1000.0, 1100.0, 1200.0}));
    EXPECT_EQ(listings().settings, 1);
    EXPECT_EQ(listings().results, 3);  // stage 1 only: listed after stage 1
    EXPECT_EQ(listings().units[0], test::TEST_RESULTS_UNIT);
    EXPECT_EQ(listings().second[0], 1);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(calculation_state().LAST_STAGE, 1);
    EXPECT_TRUE(is_true(calculation_state().PRVSOL));
    EXPECT_EQ(stage1_data().SYSTEM_CHANGED, KV_FALSE);  // the classes did not change between points

    // An empty list computes nothing; at the reduced print level -1 one blank line.
    cc.NUMBER_OF_TEMPERATURES = 0;
    stage1_data().TRACE_LEVEL = -1;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    SGMCC0();
    EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT), " \n");
    EXPECT_EQ(fake_stage1().calls, 3);
}

// The stage codes: stage 2 after stage 1, the refusal of stage 3, and the
// model check that stage 1 plus leaves out.
TEST_F(CalculationEntry, StageCodes) {
    struct Case {
        int stages;
        int model;      // of the first phase
        int stage1;     // runs of stage 1
        int stage2;     // runs of stage 2
        const char* refusal;
        bool kept;      // the failed stage 2 hands back the stage-1 result
    };
    const Case cases[] = {
        {0, 4, 2, 1, nullptr, true},
        {1, 4, 1, 0, nullptr, false},
        {2, 4, 0, 1, nullptr, false},
        {5, 4, 1, 1, nullptr, false},
        {7, 4, 1, 0, " Stage 3 option not available", false},
        {8, 4, 0, 0, " Stage 3 option not available", false},
        {9, 4, 1, 0, " Stage 3 option not available", false},
        {10, 4, 1, 0, " Stage 3 option not available", false},
        {0, 6, 1, 0, " Cannot do Stage 2 with at least one of the phase model types", false},
        {5, 6, 1, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages * 100 + c.model);
        INIT_ERROR();
        fake_stage1() = test::FakeStage1{};
        fake_stage2_runs() = 0;
        calculation_state().PRVSOL = KV_FALSE;
        system_definition().PHASE_MODEL_NUMBER(1) = c.model;
        SET_STAGES_REQUIRED(c.stages);
        SGMCC0();
        EXPECT_EQ(fake_stage1().calls, c.stage1);
        EXPECT_EQ(stage2_runs(), c.stage2);
        if (c.refusal != nullptr) {
            EXPECT_EQ(count(CALCULATION_ENTRY_CODE, c.refusal), 1);
        }
        // Stage 2 fails and so does every refusal: the global error code 1;
        // a stage-1 result kept for a failed stage 2 is usable with a warning.
        const bool fails = !c.kept && (c.stage2 > 0 || c.refusal != nullptr);
        EXPECT_EQ(command_state().ERROR_CODE, fails ? 1 : 0);
        EXPECT_EQ(calculation_conditions().S1STATUS, fails ? 1 : c.kept ? 6 : 0);
        EXPECT_EQ(count(-169, " Stage 2 failed to converge, the results are those of stage 1"), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(calculation_state().LAST_STAGE, 1);
            EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
        }
    }
}

// A failed stage 2 hands back the stage-1 result whatever its IERR, but for
// a user interrupt (-2); a failed stage 2 that stands leaves no phase
// present that holds nothing.
TEST_F(CalculationEntry, AFailedStageTwoHandsBackStageOneUnlessInterrupted) {
    struct Case {
        int ierr;
        bool kept;
    };
    for (const Case& c : {Case{1, true}, Case{-1, true}, Case{-2, false}}) {
        SCOPED_TRACE(c.ierr);
        INIT_ERROR();
        fake_stage1() = test::FakeStage1{};
        fake_stage2_runs() = 0;
        fake_stage2_failure() = FakeStage2Failure{c.ierr, true};
        SET_STAGES_REQUIRED(0);
        SGMCC0();
        EXPECT_EQ(fake_stage1().calls, c.kept ? 2 : 1);
        EXPECT_EQ(calculation_conditions().S1STATUS, c.kept ? 6 : 1);
        EXPECT_EQ(calculation_state().LAST_STAGE, c.kept ? 1 : 2);
        if (!c.kept) {
            EXPECT_EQ(active_system().PHASE_PRESENT(1), 0);
        }
    }
}

// Robust stage 2 (code 4) with the previous solution as initial point:
// after a good calculation stage 2 alone; when it fails, the point once
// more with stage 1; a previous result without its gas phase runs stage 1
// at once. (With the program's initial point there is no previous solution.)
TEST_F(CalculationEntry, RobustStageTwoRetriesOnceWithStageOne) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    system_definition().INIT_POINT_OPTION = 2;
    calculation_conditions().PRINT_LEVEL = 0;
    SET_STAGES_REQUIRED(4);
    calculation_state().PRVSOL = KV_TRUE;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    SGMCC0();
    const std::string listing = unit_capture_end(test::TEST_RESULTS_UNIT);
    EXPECT_NE(listing.find(" Stage 2 failed, try Stage 1 first\n"), std::string::npos);
    EXPECT_EQ(listing.find(" Stage 2 failed, try Stage 1 first\n", listing.find("first") + 1), std::string::npos);
    EXPECT_EQ(fake_stage1().calls, 1);
    EXPECT_EQ(stage2_runs(), 2);

    // The previous result had no gas: stage 1 first.
    INIT_ERROR();
    fake_stage1() = test::FakeStage1{};
    fake_stage2_runs() = 0;
    system_definition().PHASE_MODEL_NUMBER(1) = 2;
    calculation_state().PRVSOL = KV_TRUE;
    active_system().PHASE_PRESENT(1) = 0;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    SGMCC0();
    EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT).find("try Stage 1"), std::string::npos);
    EXPECT_EQ(fake_stage1().calls, 1);
    EXPECT_EQ(stage2_runs(), 1);
}

// In module 3 at print level -3 every point ends with a graph record and
// nothing is listed; a failed preparation ends with one too.
TEST_F(CalculationEntry, GraphRecordsInsteadOfListings) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    calculation_conditions().PRINT_LEVEL = -3;
    graph_module_state().GPH_LOADED = KV_TRUE;
    SET_STAGES_REQUIRED(1);
    // Nothing is stepped here: each graph record call says so on the screen.
    auto graph_calls = [](const auto& run) {
        unit_capture_begin(command_state().SCREEN_UNIT);
        run();
        const std::string out = unit_capture_end(command_state().SCREEN_UNIT);
        int n = 0;
        for (std::size_t p = out.find("NO QUANTITY IS BEING STEPPED"); p != std::string::npos;
             p = out.find("NO QUANTITY IS BEING STEPPED", p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(graph_calls([] { SGMCC0(); }), 1);
    EXPECT_EQ(listings().results, 0);
    EXPECT_FALSE(is_true(graph_module_state().GPH_LOADED));
    INIT_ERROR();
    calculation_conditions().TEMPERATURE_LIST(1) = 0.0;
    EXPECT_EQ(graph_calls([] { SGMCC0(); }), 1);
    EXPECT_EQ(count(TEMPERATURE_UNDEFINED_CODE, " Temperature undefined"), 1);
    EXPECT_EQ(command_state().ERROR_CODE, 1);
    // Outside module 3 no record.
    INIT_ERROR();
    command_state().MODULE_NUMBER = 4;
    EXPECT_EQ(graph_calls([] { SGMCC0(); }), 0);
}

// After a point with equilibrium settings the free components keep the
// amounts found for them; every component's mass follows its amount and
// its free step is cleared.
TEST_F(CalculationEntry, FreeComponentsKeepTheAmountsFound) {
    SYSTEM_DEFINITION& sd = system_definition();
    sd.COMPONENT_CLASS(1) = -1;
    sd.COMPONENT_MOLAR_MASS(1) = 0.01;
    sd.COMPONENT_MOLAR_MASS(2) = -1.0;
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
    cc.EQSET_TYPE(1) = 3;
    cc.EQSET_INDEX(1) = 2;
    cc.EQSET_VALUE(1) = 0.2;
    SET_STAGES_REQUIRED(1);
    fake_stage1().result = [] { active_system().ROW_AMOUNT_FOUND(1) = 0.4; };
    SGMCC0();
    EXPECT_EQ(sd.COMPONENT_AMOUNT[1], 0.4);
    EXPECT_DOUBLE_EQ(sd.COMPONENT_MASS[1], 0.004);
    EXPECT_EQ(sd.COMPONENT_MASS[2], UNDEFINED_MARK);
    EXPECT_EQ(sd.COMPONENT_FREE_STEP(1), UNDEFINED_MARK);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // A failed stage 1 keeps the amounts.
    sd.COMPONENT_AMOUNT[1] = 1.0;
    fake_stage1().status = 1;
    SGMCC0();
    EXPECT_EQ(sd.COMPONENT_AMOUNT[1], 1.0);
    EXPECT_EQ(command_state().ERROR_CODE, 1);
    EXPECT_FALSE(is_true(calculation_state().CALC_DONE));
    EXPECT_EQ(datafile_state().GFAIL, 1);
}

// A resize asked for is in force while the point is calculated and undone
// after it: the component amounts, 1 and 1 mol, are worked on as 50 and 50.
TEST_F(CalculationEntry, TheResizeIsInForceDuringThePointOnly) {
    tolerance_settings().RESIZE_FACTOR = 100.0;
    SET_STAGES_REQUIRED(1);
    double during1 = 0.0, during2 = 0.0, factor = 0.0;
    fake_stage1().result = [&] {
        during1 = system_definition().COMPONENT_AMOUNT[1];
        during2 = system_definition().COMPONENT_AMOUNT[2];
        factor = calculation_state().RESIZE_FACTOR;
    };
    SGMCC0();
    tolerance_settings().RESIZE_FACTOR = UNDEFINED_MARK;
    EXPECT_EQ(fake_stage1().calls, 1);
    EXPECT_NEAR(factor, 50.0, 1e-12);
    EXPECT_NEAR(during1, 50.0, 1e-12);
    EXPECT_NEAR(during2, 50.0, 1e-12);
    EXPECT_NEAR(system_definition().COMPONENT_AMOUNT[1], 1.0, 1e-15);
    EXPECT_NEAR(system_definition().COMPONENT_AMOUNT[2], 1.0, 1e-15);
    EXPECT_TRUE(is_true(UNDEFINED(calculation_state().RESIZE_FACTOR)));
}

}  // namespace
}  // namespace kv
