/*
 * Tests the getters and setters over the shared initial state, and the places where they touch the
 * active state and the calculation conditions. Each test starts from the same small system,
 * changes it through a setter or by writing a field directly, and reads it back through the
 * getters. Much of what is pinned down is behaviour at the edges: which value stands for
 * "outside", whether a range is the current count or the table's capacity, and which side effects
 * happen even when nothing is stored.
 */
#include "interface/system_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"

namespace kv {
namespace {

// Two components (molar masses 0.025 and 0.040 kg/mol), three phases of
// 2, 1 and 2 species.
class SystemStateTest : public ::testing::Test {
protected:
    // The three structures are shared by all tests of the program, so they are reset before being
    // filled. Species are numbered straight through the phases: 1 and 2 belong to LIQUID, 3 to
    // GRAPHITE, 4 and 5 to FCC_A1. The species total must stay the sum of the phase counts, 2 + 1
    // + 2 = 5.
    void SetUp() override {
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        SYSTEM_DEFINITION& s = system_definition();
        s.NUMBER_OF_COMPONENTS = 2;
        s.COMPONENT_NAME(1) = "Fe";
        s.COMPONENT_NAME(2) = "C";
        s.COMPONENT_MOLAR_MASS(1) = 0.025;
        s.COMPONENT_MOLAR_MASS(2) = 0.040;
        s.NUMBER_OF_PHASES = 3;
        s.PHASE_NAME(1) = "LIQUID";
        s.PHASE_NAME(2) = "GRAPHITE";
        s.PHASE_NAME(3) = "FCC_A1";
        s.PHASE_SPECIES_COUNT(1) = 2;
        s.PHASE_SPECIES_COUNT(2) = 1;
        s.PHASE_SPECIES_COUNT(3) = 2;
        s.NUMBER_OF_SPECIES = 5;
        const char* names[] = {"Fe", "C", "C", "Fe:Va", "Fe:C"};
        for (int i = 1; i <= 5; ++i) {
            s.SPECIES_NAME(i) = names[i - 1];
            s.SPECIES_CLASS(i) = 1;
        }
        for (int j = 1; j <= 3; ++j) s.PHASE_CLASS(j) = 1;
        s.COMPONENT_CLASS(1) = s.COMPONENT_CLASS(2) = 1;
    }
};

TEST_F(SystemStateTest, ComponentGettersGiveUndefinedOutsideTheComponents) {
    // 0 is the slot of the system total, 3 is one past the two components, and -5 must not be used
    // as an index.
    for (int i : {0, 3, -5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(COMPONENT_AMOUNT(i), UNDEFINED_MARK);
        EXPECT_EQ(COMPONENT_MASS(i), UNDEFINED_MARK);
        EXPECT_EQ(COMPONENT_MOLAR_MASS(i), UNDEFINED_MARK);
        EXPECT_EQ(INIT_COMPONENT_MOLES(i), UNDEFINED_MARK);
        EXPECT_EQ(COMPONENT_NAME(i), "");
        EXPECT_EQ(INIT_COMPONENT_NAME(i), "");
    }
    EXPECT_DOUBLE_EQ(COMPONENT_MOLAR_MASS(2), 0.040);
    EXPECT_EQ(COMPONENT_AMOUNT(1), UNDEFINED_MARK);  // never set
}

TEST_F(SystemStateTest, AmountAndMassSettersConvertByTheMolarMass) {
    SET_INIT_COMPONENT_MASS(1, 0.5);
    // Mass to amount divides by the molar mass: 0.5 kg / 0.025 kg/mol = 20 mol. The other way
    // multiplies: 3 mol * 0.040 kg/mol = 0.12 kg.
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 20.0);
    SET_COMPONENT_AMOUNT(2, 3.0);
    EXPECT_DOUBLE_EQ(COMPONENT_MASS(2), 0.12);
    SET_INIT_COMPONENT_AMOUNT(1, 4.0);
    EXPECT_DOUBLE_EQ(COMPONENT_MASS(1), 0.1);
    SET_COMPONENT_MASS(2, 0.08);
    EXPECT_DOUBLE_EQ(INIT_COMPONENT_MOLES(2), 2.0);
}

TEST_F(SystemStateTest, UndefinedAmountMakesBothUndefined) {
    SET_COMPONENT_AMOUNT(1, 2.0);
    // The mark has to reach both fields unchanged; scaled by the molar mass it would no longer be
    // recognised as undefined.
    SET_COMPONENT_AMOUNT(1, UNDEFINED_MARK);
    EXPECT_EQ(COMPONENT_AMOUNT(1), UNDEFINED_MARK);
    EXPECT_EQ(COMPONENT_MASS(1), UNDEFINED_MARK);
    SET_COMPONENT_MASS(2, 1.0);
    SET_INIT_COMPONENT_MASS(2, UNDEFINED_MARK);
    EXPECT_EQ(COMPONENT_AMOUNT(2), UNDEFINED_MARK);
    EXPECT_EQ(COMPONENT_MASS(2), UNDEFINED_MARK);
}

TEST_F(SystemStateTest, EveryAmountSetterEmptiesTheSubstanceInputsEvenOutOfRange) {
    using Setter = void (*)(int, double);
    // The four setters share one signature, so one loop can hold them all to the same rule.
    const Setter setters[] = {SET_COMPONENT_AMOUNT, SET_COMPONENT_MASS, SET_INIT_COMPONENT_AMOUNT,
                              SET_INIT_COMPONENT_MASS};
    for (Setter set : setters) {
        // Set again for each setter, since the one before has just brought the count to 0.
        calculation_conditions().SUBSTANCE_INPUT_COUNT = 4;
        set(3, 1.0);  // out of range: nothing stored
        EXPECT_EQ(calculation_conditions().SUBSTANCE_INPUT_COUNT, 0);
        EXPECT_EQ(system_definition().COMPONENT_AMOUNT[3], UNDEFINED_MARK);
        EXPECT_EQ(system_definition().COMPONENT_MASS[3], UNDEFINED_MARK);
    }
    SET_COMPONENT_AMOUNT(0, 1.0);  // the system total slot is not a component
    EXPECT_EQ(system_definition().COMPONENT_AMOUNT[0], UNDEFINED_MARK);
}

TEST_F(SystemStateTest, MiscCodeGettersUseCountAndCapacity) {
    // PHASE_MISC answers -1 outside the current phase count, while INIT_PHASE_MISC answers 0 and
    // looks at the table's capacity. Index 100 below shows the difference: the first gives -1, the
    // second the stored 2.
    EXPECT_EQ(PHASE_MISC(0), -1);
    EXPECT_EQ(PHASE_MISC(4), -1);
    EXPECT_EQ(INIT_PHASE_MISC(0), 0);
    EXPECT_EQ(INIT_PHASE_MISC(15001), 0);
    SET_PHASE_MISC(100, 2);  // beyond the phase count, within the capacity
    EXPECT_EQ(INIT_PHASE_MISC(100), 2);
    EXPECT_EQ(INIT_PHASE_MISC(101), 0);
    EXPECT_EQ(PHASE_MISC(100), -1);
}

TEST_F(SystemStateTest, PhaseClassTellsIncludedFromAbsent) {
    system_definition().PHASE_CLASS(1) = -2;
    system_definition().PHASE_CLASS(2) = 0;
    // PHASE_CLASS reduces the stored class to present or absent, so -2 reads as 1;
    // INIT_PHASE_CLASS returns the -2 itself. Outside the range both phase getters give -1, but
    // the species and component getters give 0.
    EXPECT_EQ(PHASE_CLASS(1), 1);
    EXPECT_EQ(PHASE_CLASS(2), 0);
    EXPECT_EQ(PHASE_CLASS(3), 1);
    EXPECT_EQ(PHASE_CLASS(0), -1);
    EXPECT_EQ(PHASE_CLASS(4), -1);
    EXPECT_EQ(INIT_PHASE_CLASS(1), -2);
    EXPECT_EQ(INIT_PHASE_CLASS(4), -1);
    EXPECT_EQ(INIT_SPECIES_CLASS(6), 0);
    EXPECT_EQ(INIT_COMPONENT_CLASS(3), 0);
}

TEST_F(SystemStateTest, SpeciesClassThreeIsNeverChanged) {
    system_definition().SPECIES_CLASS(2) = 3;
    SET_INIT_SPECIES_CLASS(2, 0);
    EXPECT_EQ(INIT_SPECIES_CLASS(2), 3);
    SET_INIT_SPECIES_CLASS(1, -1);
    EXPECT_EQ(INIT_SPECIES_CLASS(1), -1);
    // No check follows this call or the last one of the test: they pass if the setter returns
    // without writing outside its table.
    SET_INIT_SPECIES_CLASS(30001, 0);  // beyond the capacity: nothing
    SET_INIT_COMPONENT_CLASS(2, -1);
    EXPECT_EQ(INIT_COMPONENT_CLASS(2), -1);
    SET_INIT_COMPONENT_CLASS(1001, 0);
}

TEST_F(SystemStateTest, SetInitPhaseClassCases) {
    struct Case {
        const char* what;
        int misc_before, c, want_class, want_misc;
    };
    // Class 1 on a phase with misc code m > 0 is stored as -m, so misc 11 gives -11. A negative
    // class -m sets the misc code to m as well, so -4 gives class -4 and misc 4. The value 99
    // gives class 1 and clears the misc code, while 5 and 0 are stored as given and leave it
    // alone.
    const Case cases[] = {
        {"1 with misc 11", 11, 1, -11, 11}, {"1 with misc 0", 0, 1, 1, 0},  {"99", 2, 99, 1, 0},
        {"-1", 0, -1, -1, 1},               {"5 keeps misc", 2, 5, 5, 2}, {"0 keeps misc", 1, 0, 0, 1},
        {"-4, the search's largest count", 0, -4, -4, 4}, {"-12, the largest misc code", 0, -12, -12, 12},
        // Below every misc code: refused, nothing changes (and nothing overflows).
        {"-13", 2, -13, 1, 2}, {"INT_MIN", 2, std::numeric_limits<int>::min(), 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both fields are put back for each case. Class 1 is the starting value, so in the refused
        // cases a wanted class of 1 means unchanged.
        system_definition().PHASE_MISC(2) = k.misc_before;
        system_definition().PHASE_CLASS(2) = 1;
        SET_INIT_PHASE_CLASS(2, k.c);
        EXPECT_EQ(INIT_PHASE_CLASS(2), k.want_class);
        EXPECT_EQ(INIT_PHASE_MISC(2), k.want_misc);
    }
}

TEST_F(SystemStateTest, SetPhaseMiscAcceptsOnlyItsCodesAndKeepsAbsentPhasesAbsent) {
    // 3 is not an accepted code, so neither the misc code nor the class moves. Code 12 is accepted
    // and turns the class into -12, and code 0 turns it back into 1.
    SET_PHASE_MISC(1, 3);
    EXPECT_EQ(INIT_PHASE_MISC(1), 0);
    EXPECT_EQ(INIT_PHASE_CLASS(1), 1);
    SET_PHASE_MISC(1, 12);
    EXPECT_EQ(INIT_PHASE_CLASS(1), -12);
    SET_PHASE_MISC(1, 0);
    EXPECT_EQ(INIT_PHASE_CLASS(1), 1);

    SET_PHASE_CLASS(2, 0);
    // On an absent phase the code is remembered but the class stays 0. Including the phase again
    // then picks the code up, giving class -2.
    SET_PHASE_MISC(2, 2);
    EXPECT_EQ(INIT_PHASE_MISC(2), 2);
    EXPECT_EQ(INIT_PHASE_CLASS(2), 0);
    SET_PHASE_CLASS(2, 1);
    EXPECT_EQ(INIT_PHASE_CLASS(2), -2);
    SET_PHASE_MISC(0, 1);      // nothing
    SET_PHASE_MISC(15001, 1);  // nothing
    SET_PHASE_CLASS(15001, 0);
}

TEST_F(SystemStateTest, ClassAndMiscChangesMarkThePhaseMapStale) {
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_PHASES = 1;
    // Writing this entry is enough to make the lookup work again, so the test repeats it before
    // each setter it tries.
    a.PHASE_ACT_TO_INIT(1) = 1;
    EXPECT_EQ(PHASE_INIT_TO_ACT(1), 1);
    SET_PHASE_CLASS(1, 5);  // class unchanged, map stale all the same
    EXPECT_EQ(INIT_PHASE_CLASS(1), 1);
    EXPECT_EQ(PHASE_INIT_TO_ACT(1), -1);

    a.PHASE_ACT_TO_INIT(1) = 1;
    // Changing phase 2 also invalidates the entry of phase 1: the whole map goes stale, not just
    // the phase that was touched.
    SET_PHASE_MISC(2, 1);
    EXPECT_EQ(PHASE_INIT_TO_ACT(1), -1);

    a.PHASE_ACT_TO_INIT(1) = 1;
    SET_INIT_PHASE_CLASS(1, 0);  // the initial-state setter leaves the map alone
    EXPECT_EQ(PHASE_INIT_TO_ACT(1), 1);
}

TEST_F(SystemStateTest, SpeciesCountsAndNamesByMode) {
    ACTIVE_SYSTEM& a = active_system();
    // The active state gets one phase with two species against three phases with five in the
    // initial state, so an answer from the wrong state shows.
    a.NUMBER_OF_PHASES = 1;
    a.PHASE_SPECIES_COUNT(1) = 2;
    a.NUMBER_OF_SPECIES = 2;
    a.SPECIES_NAME(1) = "Fe:Va";
    a.SPECIES_NAME(2) = "Fe:C";
    // The first argument is the phase, with 0 for the whole system; the second is the mode, 1 for
    // the initial and 2 for the active state. A phase out of range or an unknown mode gives -1.
    EXPECT_EQ(NUM_SPECIES(0, 1), 5);
    EXPECT_EQ(NUM_SPECIES(3, 1), 2);
    EXPECT_EQ(NUM_SPECIES(0, 2), 2);
    EXPECT_EQ(NUM_SPECIES(1, 2), 2);
    EXPECT_EQ(NUM_SPECIES(2, 2), -1);
    EXPECT_EQ(NUM_SPECIES(4, 1), -1);
    EXPECT_EQ(NUM_SPECIES(0, 3), -1);
    EXPECT_EQ(NUM_SPECIES(-1, 1), -1);
    // The number runs through all phases, so 4 is the first species of phase 3.
    EXPECT_EQ(SPECIES_NAME(4, 1), "Fe:Va");
    EXPECT_EQ(SPECIES_NAME(2, 2), "Fe:C");
    EXPECT_EQ(SPECIES_NAME(1, 3), "");
    EXPECT_EQ(SPECIES_NAME(3, 2), "");
    EXPECT_EQ(SPECIES_NAME(0, 1), "");
    EXPECT_EQ(SPECIES_NUM("C", 1), 2);  // the first of two equal names
    EXPECT_EQ(SPECIES_NUM("Fe:C", 2), 2);
    EXPECT_EQ(SPECIES_NUM("Fe:C", 3), 0);
    EXPECT_EQ(SPECIES_NUM("Cr", 1), 0);
}

TEST_F(SystemStateTest, NameSearchesIgnoreOnlyTrailingBlanks) {
    EXPECT_EQ(INIT_PHASE_NO("GRAPHITE   "), 2);
    EXPECT_EQ(INIT_PHASE_NO(" GRAPHITE"), 0);
    EXPECT_EQ(INIT_PHASE_NO("graphite"), 0);
    EXPECT_EQ(INIT_PHASE_NAME(3), "FCC_A1");
    EXPECT_EQ(INIT_PHASE_NAME(4), "");
    // The returned name keeps its full width of 80 characters, although it compares equal to the
    // six characters of "FCC_A1".
    EXPECT_EQ(INIT_PHASE_NAME(3).size(), 80u);
    // Gives both components one name: the search must return the first, and "C" is no longer
    // found.
    system_definition().COMPONENT_NAME(2) = "Fe";
    EXPECT_EQ(COMPONENT_NUM("Fe"), 1);
    EXPECT_EQ(INIT_COMPONENT_NO("Fe "), 1);
    EXPECT_EQ(COMPONENT_NUM("fe"), 0);
    EXPECT_EQ(INIT_COMPONENT_NO("C"), 0);
}

}  // namespace
}  // namespace kv
