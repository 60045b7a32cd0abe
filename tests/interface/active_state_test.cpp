/*
 * Checks the lookups between three ways of counting phases: the initial list of the system
 * definition, the active list of a calculation, and the positions of the phases present at
 * equilibrium. Both underlying states are shared by the process, so the fixture resets them and
 * defines three initial phases before each test. The tests then fill the active state by hand and
 * read it back through the lookups. Numbers out of range give 0, -1 or an empty name instead of an
 * error.
 */
#include "interface/active_state.h"

#include <gtest/gtest.h>

#include "interface/system_state.h"

namespace kv {
namespace {

class ActiveStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_definition();
        reset_active_system();
        SYSTEM_DEFINITION& s = system_definition();
        // This count bounds the valid arguments of PHASE_INIT_TO_ACT to 1 through 3; 0 and 4 are
        // tested as the first values outside.
        s.NUMBER_OF_PHASES = 3;
        s.PHASE_NAME(1) = "A";
        s.PHASE_NAME(2) = "B";
        s.PHASE_NAME(3) = "C";
    }

    // Active phases A (2 species, present), B (3, not present), C (2, present).
    static void three_phases() {
        ACTIVE_SYSTEM& a = active_system();
        a.NUMBER_OF_PHASES = 3;
        a.NUMBER_OF_SPECIES = 7;
        const char* phases[] = {"A", "B", "C"};
        const int counts[] = {2, 3, 2};
        const int present[] = {1, 0, 1};
        for (int j = 1; j <= 3; ++j) {
            a.PHASE_NAME(j) = phases[j - 1];
            a.PHASE_SPECIES_COUNT(j) = counts[j - 1];
            a.PHASE_PRESENT(j) = present[j - 1];
            // Initial and active numbers agree here, so differences in the results come from the
            // absent phase B alone.
            a.PHASE_ACT_TO_INIT(j) = j;
        }
        const char* species[] = {"a1", "a2", "b1", "b2", "b3", "c1", "c2"};
        for (int s = 1; s <= 7; ++s) a.SPECIES_NAME(s) = species[s - 1];
    }
};

TEST_F(ActiveStateTest, PhaseMapBeforeAnyCalculationIsMissing) {
    // With no active phases even the valid numbers 1 to 3 give -1, not 0.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(PHASE_INIT_TO_ACT(i), -1);
    EXPECT_EQ(INIT_PHASE_NO_FROM_ACTIVE_NO(1), 0);
    EXPECT_EQ(EQUIL_NO_OF_PHASES(), 0);
    EXPECT_EQ(EQUIL_NO_OF_SPECIES(), 0);
    EXPECT_EQ(EQUIL_PHASE_NAME(1), "");
}

TEST_F(ActiveStateTest, MiscibilityCopiesMapToTheirInitialPhase) {
    // Initial phase 2 entered three times (misc code 2), phase 1 absent.
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_PHASES = 4;
    // Active phases 1 to 3 are copies of initial phase 2, and active phase 4 is initial phase 3.
    const int map[] = {2, 2, 2, 3};
    const char* names[] = {"B", "B", "B", "C"};
    for (int k = 1; k <= 4; ++k) {
        a.PHASE_ACT_TO_INIT(k) = map[k - 1];
        a.PHASE_NAME(k) = names[k - 1];
    }
    // Of several copies the first active number is returned.
    EXPECT_EQ(PHASE_INIT_TO_ACT(2), 1);
    EXPECT_EQ(PHASE_INIT_TO_ACT(3), 4);
    // 0 means a valid initial phase that is not active; -1 means that the number is out of range
    // or the map is missing.
    EXPECT_EQ(PHASE_INIT_TO_ACT(1), 0);
    EXPECT_EQ(PHASE_INIT_TO_ACT(0), -1);
    EXPECT_EQ(PHASE_INIT_TO_ACT(4), -1);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(INIT_PHASE_NO_FROM_ACTIVE_NO(k), 2);
    EXPECT_EQ(INIT_PHASE_NO_FROM_ACTIVE_NO(4), 3);
    EXPECT_EQ(INIT_PHASE_NO_FROM_ACTIVE_NO(0), 0);
    EXPECT_EQ(INIT_PHASE_NO_FROM_ACTIVE_NO(5), 0);
    a.PHASE_ACT_TO_INIT(1) = -1;  // stale
    // Entry 4 still maps to initial phase 3, yet the negative first entry makes the whole map
    // count as missing.
    EXPECT_EQ(PHASE_INIT_TO_ACT(3), -1);
}

TEST_F(ActiveStateTest, EquilibriumPositionsCountOnlyPresentPhases) {
    three_phases();
    EXPECT_EQ(EQUIL_NO_OF_PHASES(), 2);
    // A and C give 2 + 2 species; the 3 species of B are left out.
    EXPECT_EQ(EQUIL_NO_OF_SPECIES(), 4);
    // Positions 1 and 2 belong to A. Position 3 is the first species of C, found at 2 + 3 + 1 = 6
    // because the species of B still take up places in the active list.
    EXPECT_EQ(EQUIL_SPECIES_NAME(3), "c1");  // active species 6
    EXPECT_EQ(EQUIL_SPECIES_NAME(2), "a2");
    EXPECT_EQ(EQUIL_SPECIES_NAME(4), "c2");
    EXPECT_EQ(EQUIL_SPECIES_NAME(5), "");
    EXPECT_EQ(EQUIL_SPECIES_NAME(0), "");
    EXPECT_EQ(EQUIL_PHASE_NAME(2), "C");
    EXPECT_EQ(EQUIL_PHASE_NAME(0), "");
    EXPECT_EQ(EQUIL_PHASE_NAME(3), "");
    // C is active phase 3 but second among the phases present.
    EXPECT_EQ(EQUIL_PHASE_NO("C"), 2);
    EXPECT_EQ(EQUIL_PHASE_NO("A  "), 1);
    EXPECT_EQ(EQUIL_PHASE_NO("B"), 0);  // active but not present
    EXPECT_EQ(PHASE_PRESENT_AT_EQUILIBRIUM(1), 1);
    // Goes from equilibrium position to active number: position 2 is active phase 3.
    EXPECT_EQ(PHASE_PRESENT_AT_EQUILIBRIUM(2), 3);
    EXPECT_EQ(PHASE_PRESENT_AT_EQUILIBRIUM(3), 0);
    EXPECT_EQ(PHASE_PRESENT_AT_EQUILIBRIUM(0), 0);
    EXPECT_EQ(PHASE_STABLE(1), 1);
    EXPECT_EQ(PHASE_STABLE(2), 0);  // active but not present
    EXPECT_EQ(PHASE_STABLE(3), 1);
    EXPECT_EQ(PHASE_STABLE(0), 0);
    EXPECT_EQ(PHASE_STABLE(99), 0);
}

TEST_F(ActiveStateTest, SpeciesBeyondTheActiveCountGiveBlanks) {
    three_phases();
    active_system().NUMBER_OF_SPECIES = 5;  // counts claim 7: species 6 and 7 are not there
    // Position 3 leads to active species 6, above the count of 5, so the name must not be read.
    EXPECT_EQ(EQUIL_SPECIES_NAME(3), "");
    EXPECT_EQ(EQUIL_SPECIES_NAME(2), "a2");
}

TEST_F(ActiveStateTest, ActiveNamesAndCounts) {
    three_phases();
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 2;
    a.COMPONENT_NAME(1) = "Fe";
    // The name is entered twice on purpose: the search below must return the first match.
    a.COMPONENT_NAME(2) = "Fe";
    EXPECT_EQ(ACT_NO_OF_PHASES(), 3);
    EXPECT_EQ(ACT_NO_OF_SPECIES(), 7);
    EXPECT_EQ(ACT_NO_OF_COMPONENTS(), 2);
    EXPECT_EQ(ACT_PHASE_NAME(2), "B");
    EXPECT_EQ(ACT_PHASE_NAME(0), "");
    EXPECT_EQ(ACT_PHASE_NAME(4), "");
    EXPECT_EQ(ACT_COMPONENT_NAME(3), "");
    EXPECT_EQ(ACT_COMPONENT_NO("Fe"), 1);
    EXPECT_EQ(ACT_COMPONENT_NO("C"), 0);
}

}  // namespace
}  // namespace kv
