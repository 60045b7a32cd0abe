// The conditions and steps of the calculation modules (SGMC02): lists of
// temperatures, component amounts and the balance component, composition
// groups, equilibrium settings and the commit, application-variable
// arithmetic, and what a stepped calculation steps.
#include <cmath>
#include <string>
#include <vector>

#include "frame/user_variables.h"
#include "modules/calculation/calculation_test_support.h"

using namespace kv;

namespace {

class ConditionCommands : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
    }
    /// Runs the conditions after reading the Pb-Sn system again.
    std::vector<std::string> conditions(const std::string& commands) {
        return run(3, "Define Data 'def.mpi' !\n" + commands);
    }
    static const CALCULATION_CONDITIONS& c() { return calculation_conditions(); }
    static const SYSTEM_DEFINITION& s() { return system_definition(); }
};

TEST_F(ConditionCommands, TemperaturesAppendWithinAVisitAndCancelKeepsTheOldOnes) {
    conditions("Set Temperature 500 600 700 Temperature 800 !");
    ASSERT_EQ(c().NUMBER_OF_TEMPERATURES, 4);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(1), 500.0);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(4), 800.0);
    conditions("Set Temperature 900 !\nSet Temperature 1000 Cancel");
    EXPECT_EQ(c().NUMBER_OF_TEMPERATURES, 1);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(1), 900.0);
    // A text in the list is refused and the list goes on.
    const std::vector<std::string> lines = conditions("Set Temperature 400 'x' 450 !");
    EXPECT_TRUE(has(lines, message(7022)));
    EXPECT_EQ(c().NUMBER_OF_TEMPERATURES, 2);
}

// A temperature above 1e8 K is refused as the library's set_temperature and
// the stepping refuse it (a calculation there gives three phases of a
// binary at G = +2.9e22 J): the list keeps the others, 1e8 K is taken.
TEST_F(ConditionCommands, ATemperatureBeyondTheDataIsRefused) {
    const std::vector<std::string> lines = conditions("Set Temperature 1e10 500 1e8 1e30 !");
    std::string said;
    for (const std::string& l : lines) said += l + "\n";
    // The report, wrapped to its width: the message's line and the entry's text.
    EXPECT_EQ(count_of(lines, "Errors  : THE TEMPERATURE IS BEYOND THE DATA - Set Temperature: the"), 2) << said;
    EXPECT_NE(said.find("temperature 1e+10 K is above 1e8 K, beyond the data -"), std::string::npos) << said;
    EXPECT_NE(said.find("temperature 1e+30 K is above 1e8 K, beyond the data -"), std::string::npos) << said;
    ASSERT_EQ(c().NUMBER_OF_TEMPERATURES, 2);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(1), 500.0);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(2), 1e8);
    conditions("Set Temperature 600 !\nSet Temperature 1e10 !");
    EXPECT_EQ(c().NUMBER_OF_TEMPERATURES, 1);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(1), 600.0);
}

TEST_F(ConditionCommands, PressureOrVolumeTheLastValueDecides) {
    conditions("Set Pressure 2e5 !");
    EXPECT_DOUBLE_EQ(SYSTEM_PRESSURE(), 2e5);
    EXPECT_TRUE(is_true(c().PRESSURE_VOLUME_SWITCH));
    conditions("Set Pressure 1e5 Volume 0.5 !");
    EXPECT_DOUBLE_EQ(c().GAS_VOLUME_LIST(1), 0.5);
    EXPECT_DOUBLE_EQ(c().PRESSURE_LIST(1), UNDEFINED_MARK);
    EXPECT_FALSE(is_true(c().PRESSURE_VOLUME_SWITCH));
}

TEST_F(ConditionCommands, AmountsMassesAndTheBalanceComponent) {
    conditions("Set N(1) 0.7 W(2) 0.011871 !");
    EXPECT_DOUBLE_EQ(s().COMPONENT_AMOUNT[1], 0.7);
    EXPECT_NEAR(s().COMPONENT_MASS[1], 0.7 * 0.2072, 1e-12);
    EXPECT_NEAR(s().COMPONENT_AMOUNT[2], 0.1, 1e-12);  // 11.871 g of Sn
    // The system amount and one amount: the other component takes the rest.
    conditions("Set N 2 N(1) 0.5 !");
    EXPECT_EQ(s().COMPONENT_CLASS(2), 2);
    EXPECT_DOUBLE_EQ(s().COMPONENT_AMOUNT[2], 1.5);
    EXPECT_NEAR(s().COMPONENT_MASS[2], 1.5 * 0.11871, 1e-12);
    // An amount for component 0 or beyond the components is refused.
    const std::vector<std::string> lines = conditions("Set N(0) 1 N(3) 1 !");
    EXPECT_EQ(count_of(lines, message(7009)), 2);
}

TEST_F(ConditionCommands, AFreeComponentNeverBecomesTheBalanceComponent) {
    conditions("Classify Free Component(2) !\nSet N 2 N(1) 0.5 !");
    EXPECT_EQ(s().COMPONENT_CLASS(2), -1);
    EXPECT_DOUBLE_EQ(s().COMPONENT_AMOUNT[2], UNDEFINED_MARK);
}

TEST_F(ConditionCommands, AbsentComponentsTakeNoAmount) {
    const std::vector<std::string> lines = conditions("Classify Absent Component(2) !\nSet N(2) 1 W(2) 1 !");
    EXPECT_TRUE(has(lines, message(7069)));
    EXPECT_TRUE(has(lines, message(7071)));
}

TEST_F(ConditionCommands, CompositionGroupsAndTheirSteps) {
    std::vector<std::string> lines = conditions("Set 'alloy' 0.7 0.3 'pure' 1 0 !\nStep 'nothere' 'alloy' 'pure' 7.6 'alloy' 0.4 !");
    EXPECT_EQ(c().NUMBER_OF_GROUPS, 2);
    EXPECT_EQ(c().GROUP_NAME(1), "alloy");
    EXPECT_DOUBLE_EQ(c().GROUP_AMOUNT(1)[2], 0.3);
    EXPECT_TRUE(has(lines, " ERROR : UNKNOWN COMPOSITION GROUP NAME"));
    // The first name is the start group, the last the end group; 0.4 steps give 2.
    EXPECT_EQ(c().START_GROUP, 1);
    EXPECT_EQ(c().END_GROUP, 1);
    EXPECT_EQ(c().NUMBER_OF_GROUP_STEPS, 2);
    // A 51st group is refused.
    std::string many;
    for (int g = 1; g <= 51; ++g) many += " 'g" + std::to_string(g) + "' 1 1" + (g % 8 == 0 ? "\n" : "");
    lines = conditions("Set" + many + " !");
    EXPECT_EQ(c().NUMBER_OF_GROUPS, 50);
    EXPECT_TRUE(has(lines, message(7999)));
}

TEST_F(ConditionCommands, SettingsOnSpeciesAndTheirCommit) {
    const int sn_liquid = SPECIES_NUM("Sn<LIQUID>", 1);
    ASSERT_NE(sn_liquid, 0);
    // Two values for one target: the second replaces the first.
    conditions("Set N(1) 1 X(Sn<LIQUID>) 0.2 X(Sn<LIQUID>) 0.4 !");
    ASSERT_EQ(c().NUMBER_OF_EQUILIBRIUM_SETTINGS, 1);
    EXPECT_EQ(c().EQSET_TYPE(1), 4);
    EXPECT_EQ(c().EQSET_INDEX(1), sn_liquid);
    EXPECT_DOUBLE_EQ(c().EQSET_VALUE(1), 0.4);
    EXPECT_EQ(s().SPECIES_CLASS(static_cast<std::size_t>(sn_liquid)), 3 + 6);
    // The undefined value removes the setting and the species is normal again.
    conditions("Set X(Sn<LIQUID>) 0.2 !\nSet X(Sn<LIQUID>) Undefined !");
    EXPECT_EQ(c().NUMBER_OF_EQUILIBRIUM_SETTINGS, 0);
    EXPECT_EQ(s().SPECIES_CLASS(static_cast<std::size_t>(sn_liquid)), 1);
    // A species target needs its phase, and a number within the species.
    const std::vector<std::string> lines = conditions("Set X(Sn) 0.1 X(99) 0.1 !");
    EXPECT_TRUE(has(lines, message(7029)));
    EXPECT_TRUE(has(lines, message(7011)));
}

TEST_F(ConditionCommands, AConflictIsReportedOnlyWithAFixedTemperature) {
    // No component is free: every setting on a species conflicts.
    std::vector<std::string> lines = conditions("Set X(Sn<LIQUID>) 0.2 X(Pb<LIQUID>) 0.2 !");
    EXPECT_EQ(count_of(lines, "***WARNING: AMOUNT/CONSTRAINT CONFLICT FOR SUBSTANCE"), 2);
    lines = conditions("Classify Free Temperature !\nSet X(Sn<LIQUID>) 0.2 X(Pb<LIQUID>) 0.2 !");
    EXPECT_EQ(count_of(lines, "***WARNING: AMOUNT/CONSTRAINT CONFLICT FOR SUBSTANCE"), 1);
}

TEST_F(ConditionCommands, TheSystemIsOverdefinedBeyondItsComponents) {
    const std::vector<std::string> lines = conditions("Set N(1) 1 N(2) 1 Enthalpy 5 !");
    EXPECT_TRUE(has(lines, " *** WARNING: SYSTEM IS OVERDEFINED"));
}

TEST_F(ConditionCommands, ApplicationVariablesAndTheirArithmetic) {
    conditions(
        "Set User_Var(a) 2.5 User_Var(b) 'text' User_Var(q) Divide(1:0) User_Var(z) Divide(0:5)\n"
        "User_Var(l) Log10(0) User_Var(e) Exp(-1) User_Var(big) Exp(700) User_Var(r) Sqrt(16)\n"
        "User_Var(s) Add(a:4) Cancel");
    EXPECT_DOUBLE_EQ(GETNUM("a"), 2.5);
    EXPECT_EQ(GETCHR("b").trimmed(), "text");
    EXPECT_DOUBLE_EQ(GETNUM("q"), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(GETNUM("z"), 0.0);
    EXPECT_DOUBLE_EQ(GETNUM("l"), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(GETNUM("e"), std::exp(-1.0));
    EXPECT_DOUBLE_EQ(GETNUM("big"), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(GETNUM("r"), 4.0);
    // An operand that is no number is a quantity word; "a" is none.
    EXPECT_DOUBLE_EQ(GETNUM("s"), UNDEFINED_MARK);
    // A text longer than a variable holds is refused, never cut: 80
    // characters are taken, 81 are not.
    const std::string fits(80, 'f'), long_one = std::string(81, 'g');
    const std::vector<std::string> lines =
        conditions("Set User_Var(input_file) '" + fits + "'\nUser_Var(output_file) '" + long_one + "' !");
    EXPECT_EQ(GETCHR("input_file").trimmed(), fits);
    EXPECT_EQ(GETCHR("output_file").trimmed(), "undefined");
    EXPECT_TRUE(contains(lines, "ERROR: THE TEXT FOR APPLICATION VARIABLE output_file IS LONGER THAN 80 CHARACTERS - NOT TAKEN"));
}

TEST_F(ConditionCommands, SteppingTheTemperatureAndThePressureRestoresTheOther) {
    conditions("Set Temperature 500 Pressure 2e5 !\nStep Pressure 1e5 3e5 1e5 !");
    EXPECT_EQ(c().RANGE_VARIABLE, -2);
    EXPECT_EQ(c().RANGE_POINT_COUNT, 1);
    EXPECT_DOUBLE_EQ(c().PRESSURE_LIST(1), STEPPED_MARKER);
    conditions("Set Temperature 500 Pressure 2e5 !\nStep Pressure 1e5 3e5 1e5 !\nStep Temperature 300 400 10 !");
    EXPECT_EQ(c().RANGE_VARIABLE, -1);
    EXPECT_DOUBLE_EQ(c().TEMPERATURE_LIST(1), STEPPED_MARKER);
    EXPECT_DOUBLE_EQ(c().PRESSURE_LIST(1), 2e5);
    EXPECT_EQ(c().PRESSURE_GIVEN, 1);
    EXPECT_DOUBLE_EQ(c().RANGE_START, 300.0);
    EXPECT_DOUBLE_EQ(c().RANGE_END, 400.0);
    EXPECT_DOUBLE_EQ(c().RANGE_TOLERANCE, 10.0);
    // A pressure given with the conditions cancels a pressure range.
    conditions("Step Pressure 1e5 3e5 1e5 !\nSet Pressure 1.5e5 !");
    EXPECT_EQ(c().RANGE_POINT_COUNT, 0);
}

TEST_F(ConditionCommands, SteppingAComponentAmountOrAStepsSetting) {
    conditions("Set N 1 N(1) 0.5 !\nStep N(1) 0.1 0.9 0.1 !");
    EXPECT_EQ(c().RANGE_VARIABLE, 0);
    EXPECT_EQ(c().STEP_TARGET_1, -1);
    EXPECT_EQ(c().RANGE_POINT_COUNT, 1);
    // A stepped setting holds the marker.
    conditions("Step X(Sn<LIQUID>) 0.1 0.3 0.1 !");
    ASSERT_EQ(c().NUMBER_OF_EQUILIBRIUM_SETTINGS, 1);
    EXPECT_DOUBLE_EQ(c().EQSET_VALUE(1), STEPPED_MARKER);
    EXPECT_EQ(c().RANGE_VARIABLE, 4);
}

}  // namespace
