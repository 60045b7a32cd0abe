/*
 * Checks the setters and getters of the calculation conditions, which share one store that SetUp
 * resets before each test. Values go in through a setter or straight into a field and come back
 * through the getters, which return UNDEFINED_MARK for unset cells and bad indices. Several
 * settings depend on each other: pressure and gas volume replace one another, and the temperature
 * and composition ranges use one tolerance. Group numbers and component indices are judged against
 * the counts in force at the time of the call, so those counts have to be set before compositions
 * are stored.
 */
#include "interface/conditions.h"

#include <gtest/gtest.h>

#include "frame/file_units.h"
#include "frame/run_log.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {
namespace {

class ConditionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_definition();
        reset_calculation_conditions();
        // With two components, index 3 is the first that the group cells must refuse.
        system_definition().NUMBER_OF_COMPONENTS = 2;
    }
};

TEST_F(ConditionsTest, TemperatureIsUndefinedUntilSet) {
    EXPECT_EQ(TEMPERATURE(), UNDEFINED_MARK);
    // One call fills the value, marks it as given and makes the list of temperatures one entry
    // long.
    SET_TEMPERATURE(1000.0);
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    EXPECT_EQ(c.CALC_TEMPERATURE, 1000.0);
    EXPECT_EQ(TEMPERATURE(), 1000.0);
    EXPECT_EQ(c.TEMPERATURE_GIVEN, 1);
    EXPECT_EQ(c.NUMBER_OF_TEMPERATURES, 1);
}

TEST_F(ConditionsTest, SystemPressureIsTheFirstPressure) {
    EXPECT_EQ(SYSTEM_PRESSURE(), UNDEFINED_MARK);
    // Writing slot 1 directly is enough: the getter does not wait for a pressure count or a given
    // mark.
    calculation_conditions().PRESSURE_LIST(1) = 101325.0;
    EXPECT_EQ(SYSTEM_PRESSURE(), 101325.0);
}

TEST_F(ConditionsTest, GroupCellsAreCheckedAgainstGroupsAndComponents) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 1;
    SET_GROUP_COMPOSITION(1, 0, 5.0);  // component index 0 is accepted
    SET_GROUP_COMPOSITION(1, 2, 0.3);
    SET_GROUP_COMPOSITION(2, 1, 7.0);  // no group 2 yet: not stored
    SET_GROUP_COMPOSITION(1, 3, 7.0);  // no component 3: not stored
    SET_GROUP_COMPOSITION(1, -1, 7.0);
    EXPECT_EQ(GROUP_COMPOSITION(1, 0), 5.0);
    EXPECT_EQ(GROUP_COMPOSITION(1, 2), 0.3);
    EXPECT_EQ(GROUP_COMPOSITION(1, 1), UNDEFINED_MARK);
    EXPECT_EQ(GROUP_COMPOSITION(0, 1), UNDEFINED_MARK);
    EXPECT_EQ(GROUP_COMPOSITION(2, 1), UNDEFINED_MARK);
    EXPECT_EQ(GROUP_COMPOSITION(51, 1), UNDEFINED_MARK);
    // Raising the count exposes the cell of group 2. Still finding the mark there proves that the
    // earlier 7.0 was dropped and not just hidden by the getter's range test.
    c.NUMBER_OF_GROUPS = 2;
    EXPECT_EQ(GROUP_COMPOSITION(2, 1), UNDEFINED_MARK);
    // The same proof for component 3, whose refused 7.0 would show now that the index is valid.
    system_definition().NUMBER_OF_COMPONENTS = 3;
    EXPECT_EQ(GROUP_COMPOSITION(1, 3), UNDEFINED_MARK);
    system_definition().NUMBER_OF_COMPONENTS = 60;  // beyond the table: never read
    EXPECT_EQ(GROUP_COMPOSITION(1, 51), UNDEFINED_MARK);
}

TEST_F(ConditionsTest, StartAndEndGroupsReadTheirSlots) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    EXPECT_EQ(GROUP_COMPOSITION_START(1), UNDEFINED_MARK);  // no start group chosen
    c.NUMBER_OF_GROUPS = 2;
    SET_GROUP_COMPOSITION(1, 1, 0.25);
    SET_GROUP_COMPOSITION(2, 1, 0.75);
    // Start and end hold group numbers and need not be in ascending order, so the start reads
    // group 2 and the end reads group 1.
    c.START_GROUP = 2;
    c.END_GROUP = 1;
    EXPECT_EQ(GROUP_COMPOSITION_START(1), 0.75);
    EXPECT_EQ(GROUP_COMPOSITION_END(1), 0.25);
    EXPECT_EQ(GROUP_COMPOSITION_END(3), UNDEFINED_MARK);
    // Group 9 lies beyond the two defined groups, so the lookup gives the mark and does not read
    // that slot.
    c.END_GROUP = 9;
    EXPECT_EQ(GROUP_COMPOSITION_END(1), UNDEFINED_MARK);
}

TEST_F(ConditionsTest, GroupNamesMatchWithoutTrailingBlanksOnly) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 3;
    c.GROUP_NAME(1) = " A";
    c.GROUP_NAME(2) = "A";
    c.GROUP_NAME(3) = "A";
    // Groups 2 and 3 have the same name and the lower number wins. Group 1 does not match because
    // its leading blank counts.
    EXPECT_EQ(COMPOSITION_GROUP_NO("A"), 2);
    EXPECT_EQ(COMPOSITION_GROUP_NO("A      "), 2);
    EXPECT_EQ(COMPOSITION_GROUP_NO(" A"), 1);
    EXPECT_EQ(COMPOSITION_GROUP_NO("a"), 0);
    EXPECT_EQ(COMPOSITION_GROUP_NO("AB"), 0);
    // The search stops at the group count, so the names still stored in slots 2 and 3 are no
    // longer found.
    c.NUMBER_OF_GROUPS = 1;
    EXPECT_EQ(COMPOSITION_GROUP_NO("A"), 0);
}

// Groups are numbered in the order made; a name is known by its 20-character
// form, case counts, and the 51st group is refused.
TEST_F(ConditionsTest, CreatedGroupsAreNumberedOnceByTheirStoredName) {
    EXPECT_EQ(NO_OF_COMPOSITION_GROUPS(), 0);
    EXPECT_EQ(COMPOSITION_GROUP_NAME(1).str(), std::string(20, ' '));
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("A"), 1);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("A  "), 0);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("a"), 2);
    const std::string long_name = "ABCDEFGHIJKLMNOPQRST";
    // The name is cut to its first 20 characters before it is compared and stored. The added 1 and
    // 2 both fall off, so the second call meets an existing name and returns 0.
    EXPECT_EQ(CREATE_COMPOSITION_GROUP(long_name + "1"), 3);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP(long_name + "2"), 0);  // the same stored name
    EXPECT_EQ(COMPOSITION_GROUP_NAME(3).str(), long_name);
    EXPECT_EQ(COMPOSITION_GROUP_NAME(2).trimmed(), "a");
    EXPECT_EQ(COMPOSITION_GROUP_NAME(4).str(), std::string(20, ' '));
    EXPECT_EQ(COMPOSITION_GROUP_NAME(0).str(), std::string(20, ' '));
    for (int c = 0; c <= 2; ++c) EXPECT_EQ(GROUP_COMPOSITION(3, c), UNDEFINED_MARK);
    // Fills the table to exactly 50 groups. An assertion is used because a wrong number here would
    // make the checks on the full table meaningless.
    for (int g = 4; g <= 50; ++g) ASSERT_EQ(CREATE_COMPOSITION_GROUP("G" + std::to_string(g)), g);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("G51"), 0);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("A"), 0);  // the name test comes first; both refuse
    EXPECT_EQ(NO_OF_COMPOSITION_GROUPS(), 50);
}

// One stored range: its third value is the tolerance of every setter and getter.
TEST_F(ConditionsTest, TheRangeAndTheCompositionRangeShareTheirStore) {
    SET_TEMPERATURE_RANGE(300.0, 1800.0, 0.5);
    EXPECT_EQ(PRESSURE_RANGE_START(), 300.0);
    EXPECT_EQ(PRESSURE_RANGE_END(), 1800.0);
    EXPECT_EQ(PRESSURE_RANGE_TOLERANCE(), 0.5);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("LOW"), 1);
    EXPECT_EQ(CREATE_COMPOSITION_GROUP("HIGH"), 2);
    SET_GROUP_COMPOSITION(1, 2, 0.25);
    SET_GROUP_COMPOSITION(2, 2, 0.75);
    // The first two arguments are the start and end groups. The tolerance replaces the 0.5 stored
    // above, while the range limits 300 and 1800 stay as they were.
    RANGE_COMPOSITION(1, 2, 0.01);
    EXPECT_EQ(TEMPERATURE_RANGE_TOLERANCE(), 0.01);
    EXPECT_EQ(TEMPERATURE_RANGE_START(), 300.0);
    SET_NUMBER_OF_GROUP_STEPS(10);
    EXPECT_EQ(COMPOSITION_RANGE(), KV_TRUE);
    EXPECT_EQ(COMPOSITION_RANGE_START(2), 0.25);
    EXPECT_EQ(COMPOSITION_RANGE_END(2), 0.75);
    EXPECT_EQ(COMPOSITION_RANGE_START(1), UNDEFINED_MARK);  // never set
    EXPECT_EQ(COMPOSITION_RANGE_START(3), UNDEFINED_MARK);  // past the components
    EXPECT_EQ(COMPOSITION_RANGE_END(0), UNDEFINED_MARK);
    // Zero steps switches the composition range off, and its getters then return the mark although
    // the groups and their cells are unchanged.
    SET_NUMBER_OF_GROUP_STEPS(0);
    EXPECT_EQ(COMPOSITION_RANGE(), KV_FALSE);
    EXPECT_EQ(COMPOSITION_RANGE_START(2), UNDEFINED_MARK);
    EXPECT_EQ(GROUP_COMPOSITION_START(2), 0.25);  // the group getters answer regardless
    EXPECT_EQ(GROUP_NAME_END().trimmed(), "HIGH");
}

TEST_F(ConditionsTest, TemperatureRangeNeedsTheTemperatureAndPoints) {
    struct Case {
        int variable, points;
        LOGICAL want;
    };
    // Variable -1 stands for temperature and -2 for pressure. A temperature range needs both the
    // -1 and a point count above zero.
    const Case cases[] = {{-1, 10, KV_TRUE}, {-2, 10, KV_FALSE}, {-1, 0, KV_FALSE}, {0, 5, KV_FALSE}};
    CALCULATION_CONDITIONS& c = calculation_conditions();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.variable << " " << k.points);
        c.RANGE_VARIABLE = k.variable;
        c.RANGE_POINT_COUNT = k.points;
        EXPECT_EQ(TEMPERATURE_RANGE(), k.want);
    }
    // The last case left variable 0, so no temperature range is in force, yet the three getters
    // still return the stored numbers.
    c.RANGE_START = 300.0;
    c.RANGE_END = 1500.0;
    c.RANGE_TOLERANCE = 5.0;
    EXPECT_EQ(TEMPERATURE_RANGE_START(), 300.0);
    EXPECT_EQ(TEMPERATURE_RANGE_END(), 1500.0);
    EXPECT_EQ(TEMPERATURE_RANGE_TOLERANCE(), 5.0);
}

TEST_F(ConditionsTest, StopwatchStartsAtZeroAndRuns) {
    double t = -1.0;
    OSCPUT(t);
    EXPECT_EQ(t, 0.0);
    // The volatile variable keeps the compiler from removing the loop, which exists just to use
    // processor time.
    volatile double sink = 0.0;
    for (int i = 0; i < 2000000; ++i) sink = sink + 1.0 / (i + 1);
    t = 0.0;
    OSCPUT(t);
    // Zero is allowed because a coarse clock may not have advanced during the loop.
    EXPECT_GE(t, 0.0);
    RESET_CPU_TIME();
    EXPECT_GE(GET_CPU_TIME(), 0.0f);
    EXPECT_LT(GET_CPU_TIME(), 10.0f);
}

TEST_F(ConditionsTest, PrintLevelResultsUnitAndLogName) {
    SET_PRINT_LEVEL(-3);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, -3);
    EXPECT_EQ(RESULTS_FILE(), 0);
    shared_units().RESULTS_UNIT = 21;
    EXPECT_EQ(RESULTS_FILE(), 21);
    // The log unit is shared with the rest of the program, so it is put back once the name for
    // unit 0 has been read as empty.
    const int saved = mod_trace().LOG_UNIT;
    mod_trace().LOG_UNIT = 0;
    EXPECT_EQ(LOG_FILE_NAME(), "");
    mod_trace().LOG_UNIT = saved;
}

TEST_F(ConditionsTest, PressureAndGasVolumeAreEachTheOtherOnesAlternative) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    SET_VOLUME_OF_GAS(0.5);
    // Setting the pressure wipes the gas volume given just before, both in the list and in the
    // current value, and turns the switch to pressure. The later volume call does the reverse.
    SET_PRESSURE(2.0e5);
    EXPECT_EQ(c.NUMBER_OF_PRESSURES, 1);
    EXPECT_DOUBLE_EQ(c.PRESSURE_LIST(1), 2.0e5);
    EXPECT_DOUBLE_EQ(c.CALC_PRESSURE, 2.0e5);
    EXPECT_DOUBLE_EQ(c.GAS_VOLUME_LIST(1), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(c.CALC_GAS_VOLUME, UNDEFINED_MARK);
    EXPECT_TRUE(is_true(c.PRESSURE_VOLUME_SWITCH));
    EXPECT_EQ(c.PRESSURE_GIVEN, 1);
    SET_VOLUME_OF_GAS(0.25);
    EXPECT_DOUBLE_EQ(c.GAS_VOLUME_LIST(1), 0.25);
    EXPECT_DOUBLE_EQ(c.CALC_GAS_VOLUME, 0.25);
    EXPECT_DOUBLE_EQ(c.PRESSURE_LIST(1), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(c.CALC_PRESSURE, UNDEFINED_MARK);
    EXPECT_FALSE(is_true(c.PRESSURE_VOLUME_SWITCH));
    EXPECT_EQ(c.VOLUME_GIVEN, 1);
    // The ranges of the two: the range variable decides.
    c.RANGE_POINT_COUNT = 3;
    // Only the variable and the point count decide; the volume set last does not stop this from
    // being a pressure range.
    c.RANGE_VARIABLE = -2;
    EXPECT_TRUE(is_true(PRESSURE_RANGE()));
    EXPECT_FALSE(is_true(TEMPERATURE_RANGE()));
    c.RANGE_POINT_COUNT = 0;
    EXPECT_FALSE(is_true(PRESSURE_RANGE()));
}

TEST_F(ConditionsTest, GroupLineConversionsGoBothWays) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 3;
    const double g1[] = {0.7, 0.3}, g2[] = {0.2, 0.8};
    for (int i = 1; i <= 2; ++i) {
        SET_GROUP_COMPOSITION(1, i, g1[i - 1]);
        SET_GROUP_COMPOSITION(2, i, g2[i - 1]);
        // Group 3 repeats group 1, so the line between them has no length and no position on it
        // can be computed.
        SET_GROUP_COMPOSITION(3, i, g1[i - 1]);
    }
    // Component 2 runs from 0.3 in group 1 to 0.8 in group 2, so 0.4 of the way gives 0.5.
    EXPECT_DOUBLE_EQ(GROUP_FRACTION_TO_COMPOSITION(0.4, 1, 2, 2), 0.3 + 0.5 * 0.4);
    EXPECT_DOUBLE_EQ(GROUP_COMPOSITION_TO_FRACTION(1, 2, 2, g2), 1.0);
    EXPECT_DOUBLE_EQ(GROUP_COMPOSITION_TO_FRACTION(1, 2, 2, g1), 0.0);
    // Halfway between the groups: 0.7 - 0.25 = 0.45 and 0.3 + 0.25 = 0.55. The arrays count
    // components from 0, the groups' cells from 1.
    const double mid[] = {0.45, 0.55};
    EXPECT_NEAR(GROUP_COMPOSITION_TO_FRACTION(1, 2, 2, mid), 0.5, 1e-12);
    EXPECT_EQ(GROUP_COMPOSITION_TO_FRACTION(1, 3, 2, mid), UNDEFINED_MARK);
}

TEST_F(ConditionsTest, ResultFileNamesFollowTheResultsListing) {
    const struct {
        const char* results;
        const char* iso;
    } cases[] = {{"", "def.iso"}, {"run1.mpr", "run1.iso"}, {"a.mpr.mpr", "a.iso"}, {"RUN.MPR", ".iso"}};
    // The stem ends at the first lower-case .mpr, so a.mpr.mpr gives a. An empty name gives def,
    // and RUN.MPR, where that text does not occur, leaves no stem at all.
    for (const auto& k : cases) EXPECT_EQ(DEFAULT_RESULT_FILE_NAME(k.results, ".iso"), k.iso) << k.results;
    // With unit 0 there is no listing to take a stem from, so the contour file gets the default
    // one.
    shared_units().RESULTS_UNIT = 0;
    FText<260> name;
    CONTOUR_FILE_NAME(name);
    EXPECT_EQ(name, "def.con");
}

TEST_F(ConditionsTest, GivenQuantityIsMassOnlyWhenMassesAreGiven) {
    SYSTEM_DEFINITION& s = system_definition();
    s.COMPONENT_AMOUNT[1] = 2.0;
    s.COMPONENT_MASS[1] = 0.5;
    s.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    s.COMPONENT_MASS[0] = UNDEFINED_MARK;
    EXPECT_EQ(COMPONENT_QUANTITY_IN_SYSTEM(1), 2.0);
    // Element 0 decides which table is read: once its mass is defined the result is the mass 0.5,
    // otherwise it is the amount 2.0. Whether the amount's own element 0 is set makes no
    // difference.
    s.COMPONENT_MASS[0] = 1.0;
    EXPECT_EQ(COMPONENT_QUANTITY_IN_SYSTEM(1), 0.5);
    s.COMPONENT_MASS[0] = UNDEFINED_MARK;
    s.COMPONENT_AMOUNT[0] = 1.0;
    EXPECT_EQ(COMPONENT_QUANTITY_IN_SYSTEM(1), 2.0);
}

}  // namespace
}  // namespace kv
