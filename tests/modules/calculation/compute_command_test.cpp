// The compute item and the stepped calculations of module 3: the settings
// of the compute sub-menu, the refusal without a system, range and group
// stepping with the number of calculation-entry calls, the balance
// component, the step limits, and the error report after a calculation.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "database/load_settings.h"
#include "frame/user_variables.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/module_hooks.h"
#include "plot/device_state.h"

using namespace kv;

namespace {

/// The values of the stepped quantity at each call of the calculation entry.
std::vector<double>& temperatures_seen() {
    // The hook and the tests share this one vector. It grows over all the runs of a test until
    // SetUp clears it for the next one.
    static std::vector<double> t;
    return t;
}
std::vector<double>& amounts_seen() {
    static std::vector<double> a;
    return a;
}
// Stands in as the problem preparation and notes the conditions of each step at the moment of the
// call. Component 2 is Sn, so when N(1) is stepped its amount shows what the balance component
// received. The 0 returned by count_preparation() tells preparation_only_entry that nothing
// failed.
int watching_preparation() {
    temperatures_seen().push_back(calculation_conditions().TEMPERATURE_LIST(1));
    amounts_seen().push_back(system_definition().COMPONENT_AMOUNT[2]);
    return test::count_preparation();
}

// Fixture that writes def.mpi once and then watches each calculation call. The watching hook goes
// in after define_pbsn(), and the records are emptied first, so a test sees only the calls of its
// own commands.
class ComputeCommand : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        temperatures_seen().clear();
        amounts_seen().clear();
        preparations() = 0;
        set_problem_preparation(watching_preparation);
    }
    // Each call reads def.mpi again, so conditions and steps set by an earlier call in the same
    // test do not mix with the new ones. The call counter and the recorded values are not reset
    // here.
    std::vector<std::string> compute(const std::string& commands) {
        return run(3, "Define Data 'def.mpi' !\n" + commands);
    }
    // Gives the tests the counter of kv::test without its qualifier. It is a reference, so a test
    // can set it back to 0 between two runs.
    static int& preparations() { return test::preparations(); }
};

TEST_F(ComputeCommand, ComputeBeforeDefineIsRefusedWith7005) {
    // Uses run() and not compute(), which would read def.mpi first and so supply the system whose
    // absence is tested.
    const std::vector<std::string> lines = run(3, "Compute !");
    EXPECT_TRUE(has(lines, message(7005))) << lines.size();
    EXPECT_EQ(preparations(), 0);
}

TEST_F(ComputeCommand, ATemperatureRangeOfElevenSteps) {
    const std::vector<std::string> lines =
        compute("Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 300 400 10 !\nCompute !");
    EXPECT_TRUE(has(lines, " NUMBER OF STEPS =  11")) << lines.size();
    // Both ends count as steps: (400 - 300) / 10 + 1 = 11.
    ASSERT_EQ(preparations(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(temperatures_seen()[static_cast<std::size_t>(i)], 300.0 + 10.0 * i);
    EXPECT_EQ(calculation_conditions().RANGE_POINT_COUNT, 11);
    EXPECT_EQ(module_state().CALCULATION_COUNTER, 11);
    // One line per step shows where the stepping is.
    EXPECT_TRUE(has(lines, "    300.000")) << lines.size();
    EXPECT_TRUE(has(lines, "    400.000"));
}

// A range may have 2 to 1125 points, both ends included. From 0 to 1124 by 1 gives 1125 and runs,
// while 0 to 1125 gives 1126 and is refused before the first calculation. The sign of the step
// must lead from the start towards the end.
TEST_F(ComputeCommand, StepLimits) {
    const struct {
        const char* range;
        int code;
        int calls;
    } cases[] = {
        {"300 300 10", 7073, 0},   // one step
        {"300 400 0", 7075, 0},    // no step
        {"400 300 50", 7075, 0},   // a step away from the end
        {"0 1124 1", 0, 1125},     // the most
        {"0 1125 1", 7073, 0},     // one too many
        {"400 300 -50", 0, 3},     // downwards
    };
    for (const auto& c : cases) {
        preparations() = 0;
        const std::vector<std::string> lines =
            compute(std::string("Set N(1) 0.7 N(2) 0.3 !\nStep Temperature ") + c.range + " !\nCompute !");
        EXPECT_EQ(preparations(), c.calls) << c.range;
        if (c.code != 0) {
            EXPECT_TRUE(has(lines, message(c.code))) << c.range;
        }
    }
    // The recorded temperatures are not cleared between cases, so the last entry belongs to the
    // last case: 400, 350, 300.
    EXPECT_DOUBLE_EQ(temperatures_seen().back(), 300.0);
}

TEST_F(ComputeCommand, AStepOfTheAmountKeepsTheSystemAmountThroughTheBalanceComponent) {
    const std::vector<std::string> lines = compute("Set N 1 N(1) 0.5 !\nStep N(1) 0.2 0.8 0.2 !\nCompute !");
    ASSERT_EQ(preparations(), 4);
    // The system amount stays 1, so component 2 takes 1 - N(1): N(1) = 0.2 leaves 0.8, and N(1) =
    // 0.8 leaves 0.2.
    const double expected[] = {0.8, 0.6, 0.4, 0.2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(amounts_seen()[static_cast<std::size_t>(i)], expected[i], 1e-12);
    // A rest below zero stops the stepping with its line.
    preparations() = 0;
    // N(1) = 0.8 leaves 0.2 and N(1) = 1.0 leaves 0, which is still calculated. N(1) = 1.2 would
    // leave -0.2, so the stepping ends after two calls.
    const std::vector<std::string> stopped = compute("Set N 1 N(1) 0.5 !\nStep N(1) 0.8 1.2 0.2 !\nCompute !");
    EXPECT_EQ(preparations(), 2);
    EXPECT_TRUE(has(stopped, " STEPPING ERROR : NO BALANCE, CHECK COMPONENT AMOUNT/MASS"));
    (void)lines;
}

TEST_F(ComputeCommand, AMassStepNeedsAMolarMass) {
    compute("Set N(1) 0.5 N(2) 0.5 !\nStep W(1) 0.1 0.3 0.1 !\nCompute !");
    EXPECT_EQ(preparations(), 3);
    // A component without a molar mass in the data file: every mass is refused.
    std::string file = slurp("def.mpi");
    // The molar mass of Sn in kg/mol, found by its exact text in the file. The assertion must come
    // before the replacement, since replace() throws when given npos as its position.
    const std::size_t sn = file.find("1.18710000000000E-001");
    ASSERT_NE(sn, std::string::npos);
    // The new number is also 21 characters long, so everything after it in the file keeps its
    // column.
    file.replace(sn, 21, "-1.0000000000000E+000");
    spit("nomass.mpi", file);
    preparations() = 0;
    const std::vector<std::string> lines =
        run(3, "Define Data 'nomass.mpi' !\nSet N(1) 0.5 N(2) 0.5 !\nStep W(1) 0.1 0.3 0.1 !\nCompute !");
    EXPECT_TRUE(contains(lines, "ERROR: Component mass is undefined, mass based calculations are not allowed"));
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_MOLAR_MASS(1), -1.0);
    EXPECT_EQ(preparations(), 0);
    EXPECT_TRUE(has(lines, message(7206)));
}

TEST_F(ComputeCommand, GroupSteppingJoinsTheStartAndTheEndGroup) {
    const std::vector<std::string> lines =
        compute("Set 'lead' 1 0 'tin' 0 1 !\nStep 'lead' 'tin' 3 !\nCompute !");
    EXPECT_TRUE(has(lines, "    3 MOLE STEPS JOINING lead TO tin")) << lines.size();
    ASSERT_EQ(preparations(), 3);
    // Three steps include both groups, so the amount of component 2 goes from 0 in 'lead' through
    // the midpoint 0.5 to 1 in 'tin'.
    EXPECT_DOUBLE_EQ(amounts_seen()[0], 0.0);
    EXPECT_DOUBLE_EQ(amounts_seen()[1], 0.5);
    EXPECT_DOUBLE_EQ(amounts_seen()[2], 1.0);
}

TEST_F(ComputeCommand, ASingleCalculationAndItsSettings) {
    compute("Set Temperature 500 N(1) 0.7 N(2) 0.3 !\nCompute Stages_Required Stage_1 Print_Level Brief !");
    EXPECT_EQ(preparations(), 1);
    EXPECT_DOUBLE_EQ(temperatures_seen()[0], 500.0);
    EXPECT_EQ(STAGES_REQUIRED(), 1);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, -1);
    // Return leaves the settings as they were; a number where an entry is asked is refused.
    const std::vector<std::string> lines = compute("Compute Print_Level 5 Print_Level Tables_2 Return");
    EXPECT_TRUE(has(lines, message(7007)));
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 0);
    // The counter was not reset after the first run, so 1 means that leaving with Return started
    // no calculation.
    EXPECT_EQ(preparations(), 1);
}

// The values lie above and below the 32-bit range; 2147483648 is just one more than the largest
// integer. The valid 20 given before must survive the refusal.
TEST_F(ComputeCommand, AMessageLevelBeyondTheIntegersIsRefused) {
    for (const char* level : {"1e300", "-3e9", "2147483648"}) {
        SCOPED_TRACE(level);
        const std::vector<std::string> lines = compute(
            std::string("Set Temperature 500 N(1) 0.7 N(2) 0.3 !\nCompute Message_Level 20 Message_Level ") + level + " !");
        EXPECT_TRUE(has(lines, message(7007)));
        EXPECT_EQ(calculation_conditions().MESSAGE_LEVEL, 20);
    }
}

TEST_F(ComputeCommand, AStoppedCalculationGives7065) {
    // The hook returns 0, so the stop comes from IERR alone and not from a failed preparation.
    // Only the first of the eleven steps is reached.
    set_problem_preparation([] {
        ++test::preparations();
        calculation_conditions().IERR = -2;
        return 0;
    });
    const std::vector<std::string> lines = compute("Set N(1) 1 N(2) 1 !\nStep Temperature 300 400 10 !\nCompute !");
    EXPECT_EQ(preparations(), 1);
    EXPECT_TRUE(has(lines, message(7065)));
}

TEST_F(ComputeCommand, TheUpperCaseSwitchToggles) {
    run(3, "Upper_Case");
    EXPECT_TRUE(is_true(load_settings().UPPER_CASE_FORMULA));
    // Two toggles end at false only if the run starts with the switch off, so the true left by the
    // first run must not carry over.
    run(3, "Upper_Case\nUpper_Case");
    EXPECT_FALSE(is_true(load_settings().UPPER_CASE_FORMULA));
}

TEST_F(ComputeCommand, ModulesWithoutACalculationReportTheErrorStore) {
    // Module 14 computes without a system when APPLICATION_CODE is 3.
    const std::vector<std::string> lines = run(14, "Set User_Var(APPLICATION_CODE) 3 !\nCompute !");
    EXPECT_FALSE(has(lines, message(7005, 14)));
    EXPECT_TRUE(contains(lines, "BUILD APPLIC: the")) << lines.size();
}

/// What the ternary section was started with: its step and the diagram type.
std::vector<std::pair<double, double>>& sections_seen() {
    static std::vector<std::pair<double, double>> s;
    return s;
}

TEST_F(ComputeCommand, TheTernaryModulesSecondSettingIsTheDiagramType) {
    MODULE_CALCULATIONS calculations;
    // Replaces the ternary calculation, so no section is computed. The diagram type is copied at
    // the call because the next Compute changes it.
    calculations.TERNRY = [](double& step) { sections_seen().emplace_back(step, mod_graphics().DIAGRAM_TYPE); };
    set_module_calculations(calculations);
    sections_seen().clear();
    // The module starts with the type undefined; the load leaves it so.
    const double kept = module_state().SECOND_COMPUTE_REAL;
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/../../minimiser/data/pbsnbi.mpi", "pbsnbi.mpi");
    const std::vector<std::string> lines = run(4, "Define Data 'pbsnbi.mpi' !\nCompute First_Setting 0.05 Second_Setting Five !\n"
           "Compute Second_Setting 3.5 !\nCompute Second_Setting Undefined !");
    // Put back before the assertion below, which leaves the test when it fails and would otherwise
    // keep the recording function installed.
    set_module_calculations(MODULE_CALCULATIONS{});
    ASSERT_EQ(sections_seen().size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(module_state().SECOND_COMPUTE_REAL, kept);
    EXPECT_EQ(sections_seen()[0], std::make_pair(0.05, 5.0));
    // Only the second setting was given this time; the step 0.05 is kept from the Compute before
    // it in the same run.
    EXPECT_EQ(sections_seen()[1], std::make_pair(0.05, 3.5));
    EXPECT_EQ(sections_seen()[2].second, UNDEFINED_MARK);
    mod_graphics().DIAGRAM_TYPE = UNDEFINED_MARK;
}

}  // namespace
