/*
 * Checks compositions, amounts and partial pressures computed from the shared active system
 * against values worked out by hand. The fixture loads a two-component system whose phases are
 * LIQUID, two copies of BCC and GAS, and sets one pressure of 100000 Pa. Tests then change single
 * fields of that shared state and call again, reading both the returned value and the status word.
 * The mode argument selects the numbering: 2 uses the active phases, while 1 and 3 go through the
 * initial definition, which has to be loaded first.
 */
#include "interface/composition_quantities.h"

#include <gtest/gtest.h>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/small_system.h"

namespace kv {
namespace {

// Reads what the last quantity call left in the status word, so it has to be checked before
// another call overwrites it.
int status() { return command_state().ERROR_CODE; }

class CompositionQuantitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all();
        test::set_two_component_active();
        calculation_conditions().PRESSURE_LIST(1) = 100000.0;
        calculation_conditions().NUMBER_OF_PRESSURES = 1;
    }
};

TEST_F(CompositionQuantitiesTest, FractionsOfAPresentPhase) {
    // LIQUID: 4 mol A and 6 mol B in 10; masses 0.04 and 0.12 of 0.16 kg.
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(1, 1, 2), 0.4);
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(2, 1, 2), 0.6);
    EXPECT_EQ(status(), 0);
    EXPECT_DOUBLE_EQ(COMPONENT_W_OF_PHASE(1, 1, 2), 0.25);
    EXPECT_DOUBLE_EQ(COMPONENT_W_OF_PHASE(2, 1, 2), 0.75);
    // Counts atoms and not species: 1 mol of A with one atom plus 3 mol of AB2 with three gives 1
    // + 9 = 10.
    EXPECT_DOUBLE_EQ(MOLES_OF_COMPONENTS_IN_PHASE(1, 2), 10.0);
}

TEST_F(CompositionQuantitiesTest, NotPresentAndOutOfRange) {
    // The 9 is a planted value: reading 0 afterwards proves that the call itself cleared the
    // status. An absent phase is no error, but its fraction is undefined while its amount is a
    // plain 0.0.
    command_state().ERROR_CODE = 9;
    EXPECT_EQ(COMPONENT_X_OF_PHASE(1, 2, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 0);
    command_state().ERROR_CODE = 9;
    EXPECT_EQ(MOLES_OF_COMPONENTS_IN_PHASE(2, 2), 0.0);
    EXPECT_EQ(status(), 0);
    struct Case { int c, p, code; };
    // Phases run from 1 to 4 and give 7204 outside that range; components run from 1 to 2 and give
    // 7206.
    const Case cases[] = {{1, 0, 7204}, {1, 5, 7204}, {0, 1, 7206}, {3, 1, 7206}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.c << "," << k.p);
        EXPECT_EQ(COMPONENT_X_OF_PHASE(k.c, k.p, 2), UNDEFINED_MARK);
        EXPECT_EQ(status(), k.code);
    }
    // Asking for component 1 still fails when component 2 has no usable molar mass, because the
    // total mass in the denominator needs both.
    active_system().COMPONENT_MOLAR_MASS(2) = -1.0;
    EXPECT_EQ(COMPONENT_W_OF_PHASE(1, 1, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7204);
}

TEST_F(CompositionQuantitiesTest, OtherModesUseTheInitialNumbering) {
    test::set_initial({{"A", 0.01}, {"B", 0.02}},
                      {{"LIQUID", {{"A", {1, 0}}, {"AB2", {1, 2}}}},
                       {"BCC", {{"B_BCC", {0, 1}}}},
                       {"BCC", {{"AB_BCC", {1, 1}}}},
                       {"GAS", {{"A<G>", {1, 0}}, {"B<Gas>", {0, 1}}}}});
    // Mode 3 gives the same value as the active numbering but leaves 7101 in the status here,
    // whereas the fraction call below ends with 0 for the same phase.
    EXPECT_DOUBLE_EQ(MOLES_OF_COMPONENTS_IN_PHASE(1, 3), 10.0);
    EXPECT_EQ(status(), 7101);
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(1, 1, 3), 0.4);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(COMPONENT_X_OF_PHASE(1, 2, 3), UNDEFINED_MARK);  // not present
    EXPECT_EQ(status(), 7101);
    // Mode 1 treats the same absent phase as no error, so the status is 0 where mode 3 left 7101.
    EXPECT_EQ(COMPONENT_X_OF_PHASE(1, 2, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 0);
    // Class 0 takes the phase out of the calculation, which is reported as 7203 and not as merely
    // absent.
    system_definition().PHASE_CLASS(2) = 0;
    EXPECT_EQ(COMPONENT_X_OF_PHASE(1, 2, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7203);
}

TEST_F(CompositionQuantitiesTest, APresentPhaseThatHoldsNothing) {
    // The second BCC (AB_BCC, (1, 1)) present without amount: its
    // stoichiometry, 1/2 each, and by mass 0.01 / 0.03 and 0.02 / 0.03.
    ACTIVE_SYSTEM& as = active_system();
    // The phase keeps its present flag and loses just its amount, which separates having nothing
    // in it from not being present.
    as.SPECIES_AMOUNT(4) = 0.0;
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(1, 3, 2), 0.5);
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(2, 3, 2), 0.5);
    EXPECT_DOUBLE_EQ(COMPONENT_W_OF_PHASE(1, 3, 2), 1.0 / 3.0);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(MOLES_OF_COMPONENTS_IN_PHASE(3, 2), 0.0);
    // LIQUID without amount counts its species by their mole fractions:
    // 1/4 of A (1, 0) and 3/4 of AB2 (1, 2) hold 1 A in 2.5 atoms.
    as.SPECIES_AMOUNT(1) = as.SPECIES_AMOUNT(2) = 0.0;
    as.SPECIES_MOLE_FRACTION(1) = 0.25;
    as.SPECIES_MOLE_FRACTION(2) = 0.75;
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(1, 1, 2), 0.4);
    EXPECT_DOUBLE_EQ(COMPONENT_X_OF_PHASE(2, 1, 2), 0.6);
    // By mass the same fractions give 0.01 x 1 for A and 0.02 x 1.5 for B, so B holds 0.03 / 0.04
    // = 0.75.
    EXPECT_DOUBLE_EQ(COMPONENT_W_OF_PHASE(2, 1, 2), 0.75);
    // With no fractions either it has no composition.
    as.SPECIES_MOLE_FRACTION(1) = as.SPECIES_MOLE_FRACTION(2) = 0.0;
    command_state().ERROR_CODE = 9;
    EXPECT_EQ(COMPONENT_X_OF_PHASE(1, 1, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(COMPONENT_W_OF_PHASE(1, 1, 2), UNDEFINED_MARK);
}

TEST_F(CompositionQuantitiesTest, SpeciesAmountsAndMasses) {
    EXPECT_DOUBLE_EQ(SPECIES_MOLES_IN_SYSTEM(2, 2), 3.0);
    // One mole of AB2 weighs 0.01 + 2 x 0.02 = 0.05 kg.
    EXPECT_NEAR(SPECIES_MASS_IN_SYSTEM(2, 2), 3.0 * 0.05, 1e-15);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(SPECIES_MOLES_IN_SYSTEM(3, 2), 0.0);  // BCC#1 not present
    EXPECT_EQ(SPECIES_MOLES_IN_SYSTEM(0, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7205);
    // The active system has six species over its four phases, so 7 is the first index past the
    // end.
    EXPECT_EQ(SPECIES_MOLES_IN_SYSTEM(7, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7205);
    active_system().COMPONENT_MOLAR_MASS(2) = -1.0;
    EXPECT_EQ(SPECIES_MASS_IN_SYSTEM(1, 2), UNDEFINED_MARK);  // A holds no B, still fails
    EXPECT_EQ(status(), 7202);
    EXPECT_EQ(SPECIES_MASS_IN_SYSTEM(3, 2), 0.0);  // phase not present: no test
    EXPECT_EQ(status(), 0);
}

TEST_F(CompositionQuantitiesTest, FractionByText) {
    EXPECT_DOUBLE_EQ(MOLE_FRACTION("A<LIQUID>"), 0.4);
    EXPECT_EQ(status(), 0);
    EXPECT_DOUBLE_EQ(WEIGHT_FRACTION("B<LIQUID>"), 0.75);
    // The number after the comma picks among phases of the same name, counted in phase order; AB
    // holds one B in two atoms.
    EXPECT_DOUBLE_EQ(MOLE_FRACTION("B<BCC,2>"), 0.5);  // second BCC: AB, 2 mol
    // "BCC, 2": the number is unreadable, so the first BCC, which holds nothing.
    EXPECT_EQ(MOLE_FRACTION("B<BCC, 2>"), UNDEFINED_MARK);
    EXPECT_EQ(status(), 8035);
    // The two text functions share their status codes but not their failure value: the mole
    // fraction returns the mark, the weight fraction 0.0.
    EXPECT_EQ(WEIGHT_FRACTION("B<BCC, 2>"), 0.0);
    EXPECT_EQ(status(), 8035);
    EXPECT_EQ(MOLE_FRACTION("B<BCC,3>"), UNDEFINED_MARK);
    EXPECT_EQ(status(), 8033);
}

TEST_F(CompositionQuantitiesTest, FractionByTextFailures) {
    struct Case { const char* text; int code; };
    // A phase part that cannot be matched gives 8033; once the phase is found, an unmatched
    // component gives 8036. Names are compared exactly, so case and leading blanks make a
    // difference.
    const Case cases[] = {
        {"C<LIQUID>", 8036},  // no such active component
        {"AB2<LIQUID>", 8036},  // species names never match
        {"a<LIQUID>", 8036},  // case counts
        {"A LIQUID", 8033},   // no angle brackets
        {"A<>", 8033},
        {"A<liquid>", 8033},
        {"A< LIQUID>", 8033},  // leading blanks count
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(MOLE_FRACTION(k.text), UNDEFINED_MARK);
        EXPECT_EQ(status(), k.code);
        EXPECT_EQ(WEIGHT_FRACTION(k.text), 0.0);
        EXPECT_EQ(status(), k.code);
    }
}

TEST_F(CompositionQuantitiesTest, PartialPressure) {
    // 0.25 mol of A<G> in a GAS phase of 1 mol at 100000 Pa.
    EXPECT_DOUBLE_EQ(PARTIAL_PRESSURE("A<G>"), 25000.0);
    EXPECT_EQ(status(), 0);
    struct Case { const char* text; int code; };
    // 8031 goes with text that matches no species, trailing characters included. 8032 goes with
    // species that exist but are not accepted as gas species, and B<Gas> shows that a bracketed
    // ending alone is not enough.
    const Case cases[] = {{"B<Gas>", 8032}, {"C<G>", 8031}, {"A<G> x", 8031}, {"AB2", 8032}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(PARTIAL_PRESSURE(k.text), UNDEFINED_MARK);
        EXPECT_EQ(status(), k.code);
    }
    active_system().PHASE_PRESENT(4) = 0;
    EXPECT_EQ(PARTIAL_PRESSURE("A<G>"), UNDEFINED_MARK);
    EXPECT_EQ(status(), 8034);
    // Phase 4 is still not present, yet the code changes from 8034 to 8033: the gas phase is
    // looked up by name before its presence is tested.
    active_system().PHASE_NAME(4) = "GAS_PHASE";
    EXPECT_EQ(PARTIAL_PRESSURE("A<G>"), UNDEFINED_MARK);
    EXPECT_EQ(status(), 8033);
}

TEST_F(CompositionQuantitiesTest, AmountOfOneComponentInAPhase) {
    // A present phase of A2B (0.5 mol) and AB (1.0 mol): 2.0 mol of A, 1.5 of B.
    test::set_active({{"A", 0.01}, {"B", 0.02}},
                     {{"SOLID", {{"A2B", {2, 1}, 0.5}, {"AB", {1, 1}, 1.0}}}, {"BCC", {{"B_BCC", {0, 1}, 0.0}}, 0}});
    command_state().ERROR_CODE = 9;
    EXPECT_DOUBLE_EQ(COMPONENT_MOLES_IN_PHASE(1, 1, 2), 2.0);
    EXPECT_EQ(status(), 0);
    EXPECT_DOUBLE_EQ(COMPONENT_MOLES_IN_PHASE(2, 1, 2), 1.5);
    command_state().ERROR_CODE = 9;
    EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(2, 2, 2), 0.0);  // not present
    EXPECT_EQ(status(), 0);
    struct Case { int i, j, code; };
    // This system has two phases, so index 3, which the fixture's system would accept, is now out
    // of range.
    const Case cases[] = {{0, 1, 7206}, {3, 1, 7206}, {1, 0, 7204}, {1, 3, 7204}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.i << "," << k.j);
        EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(k.i, k.j, 2), UNDEFINED_MARK);
        EXPECT_EQ(status(), k.code);
    }
}

TEST_F(CompositionQuantitiesTest, AmountOfOneComponentInAPhaseOfTheInitialNumbering) {
    test::set_initial({{"A", 0.01}, {"B", 0.02}},
                      {{"LIQUID", {{"A", {1, 0}}, {"AB2", {1, 2}}}},
                       {"BCC", {{"B_BCC", {0, 1}}}},
                       {"BCC", {{"AB_BCC", {1, 1}}}},
                       {"GAS", {{"A<G>", {1, 0}}, {"B<Gas>", {0, 1}}}}});
    // LIQUID: A 1 mol and AB2 3 mol.
    EXPECT_DOUBLE_EQ(COMPONENT_MOLES_IN_PHASE(2, 1, 1), 6.0);
    EXPECT_EQ(status(), 0);
    // A comes to 1 x 1 + 3 x 1 = 4 mol. As with the phase total, mode 3 returns the amount
    // together with status 7101.
    EXPECT_DOUBLE_EQ(COMPONENT_MOLES_IN_PHASE(1, 1, 3), 4.0);
    EXPECT_EQ(status(), 7101);
    system_definition().PHASE_CLASS(2) = 0;
    EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(1, 2, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7203);
    // A negative class gives 7201 even though LIQUID is present with an amount.
    system_definition().PHASE_CLASS(1) = -1;
    EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(1, 1, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7201);
    // Phase 1 still has class -1, so getting 7206 shows that the component index is tested before
    // the class.
    EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(0, 1, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7206);
}

}  // namespace
}  // namespace kv
