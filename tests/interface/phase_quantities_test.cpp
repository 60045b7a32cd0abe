/*
 * Checks amounts, masses, volumes, enthalpies and activities of single phases, taken from the
 * shared active system. The first fixture loads the two-component system used with mode 2; the
 * second also loads an initial definition, so that mode 1 has to translate a phase number before
 * it can read amounts. Most tests plant a value in the status word first, because some refusals
 * set a code and others leave the word as it was. Volumes and enthalpies go through evaluators
 * that report to the error store, while the Gibbs energy is read from a stored field.
 */
#include "interface/phase_quantities.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/small_system.h"

namespace kv {
namespace {

using test::Phase;
using test::Species;

int status() { return command_state().ERROR_CODE; }

class PhaseQuantitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all();
        test::set_two_component_active();
    }
};

TEST_F(PhaseQuantitiesTest, ActivePhaseAmountsAndMasses) {
    struct Case { int p, c; double amount, mass; };
    // LIQUID: 1 mol (1,0) + 3 mol (1,2): 1 + 3*3 = 10 mol; A 4 mol, B 6 mol;
    // mass 0.01*4 + 0.02*6 = 0.16 kg.
    const Case cases[] = {{1, 0, 10.0, 0.16}, {1, 1, 4.0, 0.04}, {1, 2, 6.0, 0.12}, {3, 0, 4.0, 0.06}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << k.p << " component " << k.c);
        command_state().ERROR_CODE = 99;
        EXPECT_DOUBLE_EQ(PHASE_AMOUNT(k.p, k.c, 2), k.amount);
        EXPECT_EQ(status(), 0);
        EXPECT_NEAR(PHASE_MASS(k.p, k.c, 2), k.mass, 1e-15);
        EXPECT_EQ(status(), 0);
    }
}

TEST_F(PhaseQuantitiesTest, BadModeAndIndicesLeaveTheStatusWord) {
    struct Case { int p, c, mode; };
    // Mode 3 is refused here, as are phases outside 1 to 4 and components outside 0 to 2. The
    // planted 7204 must survive both calls, so a caller cannot detect these refusals from the
    // status.
    const Case cases[] = {{1, 0, 3}, {0, 0, 2}, {5, 0, 2}, {1, -1, 2}, {1, 3, 2}, {0, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p << "," << k.c << "," << k.mode);
        command_state().ERROR_CODE = 7204;
        EXPECT_EQ(PHASE_AMOUNT(k.p, k.c, k.mode), UNDEFINED_MARK);
        EXPECT_EQ(PHASE_MASS(k.p, k.c, k.mode), UNDEFINED_MARK);
        EXPECT_EQ(status(), 7204);
    }
}

TEST_F(PhaseQuantitiesTest, ComponentAboveTheActiveComponents) {
    system_definition().NUMBER_OF_COMPONENTS = 3;  // one more initial than active
    // Component 3 passes the first test, made against the initial count of 3, and then fails
    // against the two active components with 7206. Component 4 fails the first test, which leaves
    // the status alone.
    EXPECT_EQ(PHASE_AMOUNT(1, 3, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7206);
    command_state().ERROR_CODE = 0;
    EXPECT_EQ(PHASE_AMOUNT(1, 4, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 0);
}

TEST_F(PhaseQuantitiesTest, NotPresentPhaseGivesZero) {
    command_state().ERROR_CODE = 5;
    EXPECT_EQ(PHASE_AMOUNT(2, 0, 2), 0.0);
    EXPECT_EQ(status(), 0);
    active_system().COMPONENT_MOLAR_MASS(2) = -1.0;
    command_state().ERROR_CODE = 5;
    EXPECT_EQ(PHASE_MASS(2, 0, 2), 0.0);  // not present: no molar-mass test
    EXPECT_EQ(status(), 0);
}

TEST_F(PhaseQuantitiesTest, MissingMolarMassInActiveMode) {
    active_system().COMPONENT_MOLAR_MASS(2) = -1.0;
    // The whole phase needs both molar masses and fails with 7204. A single component needs just
    // its own, so component 2 gives 7206 while component 1 still yields 4 x 0.01 = 0.04.
    EXPECT_EQ(PHASE_MASS(1, 0, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7204);
    EXPECT_EQ(PHASE_MASS(1, 2, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7206);
    EXPECT_NEAR(PHASE_MASS(1, 1, 2), 0.04, 1e-15);
    EXPECT_EQ(status(), 0);
}

// Initial phases 1 (class 1, 2 species), 2 (class 0, 3 species), 3 (class 1,
// 1 species): phase 3 is active phase 2, initial species 6, active species 3.
class InitialModeTest : public ::testing::Test {
protected:
    // The order of the two loads gives the mapping: FCC has class 0 and no active counterpart, so
    // BCC moves from initial phase 3 to active phase 2 and SIGMA from 4 to 3.
    void SetUp() override {
        test::reset_all();
        test::set_initial({{"A", 0.01}, {"B", 0.02}},
                          {{"LIQUID", {{"A", {1, 0}}, {"AB2", {1, 2}}}, 1, 1},
                           {"FCC", {{"x", {1, 0}}, {"y", {0, 1}}, {"z", {1, 1}}}, 1, 0},
                           {"BCC", {{"AB3", {1, 3}}}, 1, 1},
                           {"SIGMA", {{"AB", {1, 1}}}, 1, -1}});
        // The active stoichiometry differs on purpose: mode 1 reads the initial one.
        test::set_active({{"A", 0.01}, {"B", 0.02}},
                         {{"LIQUID", {{"A", {1, 0}, 1.0}, {"AB2", {1, 2}, 3.0}}},
                          {"BCC", {{"AB3", {9, 9}, 2.0}}},
                          {"SIGMA", {{"AB", {1, 1}, 1.0}}}});
    }
};

TEST_F(InitialModeTest, PhaseTakenToItsActivePhase) {
    // The amount of 2 mol comes from the active system but the formula (1, 3) from the initial
    // one. Reading the active (9, 9) instead would give 36.
    EXPECT_DOUBLE_EQ(PHASE_AMOUNT(3, 0, 1), 8.0);  // 2 mol x (1 + 3)
    EXPECT_DOUBLE_EQ(PHASE_AMOUNT(3, 2, 1), 6.0);
    EXPECT_NEAR(PHASE_MASS(3, 0, 1), 2.0 * (0.01 + 3 * 0.02), 1e-15);
    EXPECT_EQ(status(), 0);
    EXPECT_DOUBLE_EQ(PHASE_AMOUNT(1, 0, 1), 10.0);
}

TEST_F(InitialModeTest, AbsentMiscibilityAndNotPresent) {
    EXPECT_EQ(PHASE_AMOUNT(2, 0, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7203);
    EXPECT_EQ(PHASE_AMOUNT(4, 0, 1), UNDEFINED_MARK);  // class -1, active phase 3 present
    EXPECT_EQ(status(), 7201);
    // With class -1 the outcome depends on the active phase: present gives the mark and 7201, not
    // present gives a plain zero and status 0.
    active_system().PHASE_PRESENT(3) = 0;
    EXPECT_EQ(PHASE_AMOUNT(4, 0, 1), 0.0);
    EXPECT_EQ(status(), 0);
}

TEST_F(PhaseQuantitiesTest, VolumeAndEnthalpyOutOfRangeDoNotEvaluate) {
    INIT_ERROR();
    EXPECT_EQ(PHASE_VOLUME(0), UNDEFINED_MARK);
    EXPECT_EQ(PHASE_VOLUME(5), UNDEFINED_MARK);
    EXPECT_EQ(PHASE_ENTHALPY(0), UNDEFINED_MARK);
    // An empty store shows that the bad indices were turned away before an evaluator could record
    // its failure.
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(PHASE_GIBBS_ENERGY(0), UNDEFINED_MARK);
    // Phase 2 is not present, yet its stored Gibbs energy is returned: the index is tested, the
    // presence is not.
    active_system().PHASE_G(2) = -3.5;
    EXPECT_EQ(PHASE_GIBBS_ENERGY(2), -3.5);
}

TEST_F(PhaseQuantitiesTest, FailedEvaluatorsGiveTheUndefinedValue) {
    // This build has no volume or enthalpy evaluation: the evaluators record
    // their failure and the quantities read as undefined.
    INIT_ERROR();
    EXPECT_EQ(PHASE_VOLUME(1), UNDEFINED_MARK);
    EXPECT_EQ(PHASE_ENTHALPY(1), UNDEFINED_MARK);
    // One record from the volume call and one from the enthalpy call.
    EXPECT_EQ(error_store().ENTRY_COUNT, 2);
}

TEST_F(PhaseQuantitiesTest, NotionalActivity) {
    ACTIVE_SYSTEM& a = active_system();
    a.PHASE_TYPE_CODE(1) = 1;
    struct Case { double driving, want; };
    // For a single species the activity is exp(-driving). Negative values give 0, and so does 170,
    // although exp(-170) is still representable, so a cutoff applies there.
    const Case single[] = {{0.5, std::exp(-0.5)}, {-0.5, 0.0}, {170.0, 0.0}, {-4.59, 0.0}, {0.0, 1.0}};
    for (const Case& k : single) {
        SCOPED_TRACE(k.driving);
        a.SPECIES_DRIVING_VALUE(1) = k.driving;
        double act = -1.0;
        PHASE_NOTIONAL_ACTIVITY(1, 1, 2, act);
        EXPECT_DOUBLE_EQ(act, k.want);
    }
    // Three species, driving values 2, 999 (not set), -1, amounts 1, 5, 2:
    // e = 2*1 + 1*2 = 4, w = 2 (the last weight), a = exp(-2).
    a.PHASE_TYPE_CODE(1) = 3;
    a.MISC_COPY_NUMBER(1) = 1;
    // The 999 removes species 2 from the sums, and the -1 enters with its size, contributing 1 x
    // 2. The result is exp(-4 / 2).
    const double dv[] = {2.0, 999.0, -1.0}, n[] = {1.0, 5.0, 2.0};
    for (int k = 1; k <= 3; ++k) {
        a.SPECIES_DRIVING_VALUE(k) = dv[k - 1];
        a.SPECIES_AMOUNT(k) = n[k - 1];
        a.SPECIES_STAGE_STATUS(k) = 1;
    }
    double act = -1.0;
    PHASE_NOTIONAL_ACTIVITY(1, 1, 3, act);
    EXPECT_DOUBLE_EQ(act, std::exp(-2.0));
    // The sums are unchanged from the call above; the copy number 3 alone turns the result into 0.
    a.MISC_COPY_NUMBER(1) = 3;
    PHASE_NOTIONAL_ACTIVITY(1, 1, 3, act);
    EXPECT_EQ(act, 0.0);
    // Stage status 0 skips a species.
    a.MISC_COPY_NUMBER(1) = 0;
    // Species 1 is now the only one counted, so 2 / 1 gives the same exponent as before by a
    // different route.
    a.SPECIES_STAGE_STATUS(3) = 0;
    PHASE_NOTIONAL_ACTIVITY(1, 1, 3, act);
    EXPECT_DOUBLE_EQ(act, std::exp(-2.0));  // e = 2, w = 1
    // Type 6: the aqueous offset adds to the first weight.
    a.PHASE_TYPE_CODE(1) = 6;
    // The first weight becomes 1 + 1 = 2, which enters both the sum and the divisor, so the
    // quotient stays at 2.
    system_definition().AQUEOUS_OFFSET_AMOUNT = 1.0;
    PHASE_NOTIONAL_ACTIVITY(1, 1, 3, act);
    EXPECT_DOUBLE_EQ(act, std::exp(-2.0));  // e = 2*2, w = 2
    // Species 1 and 3 are skipped by status and species 2 by its 999. An empty sum gives 0, not
    // the exp(0) = 1 that a single species with driving value 0 gets.
    a.SPECIES_STAGE_STATUS(1) = 0;
    PHASE_NOTIONAL_ACTIVITY(1, 1, 3, act);  // nothing taken: e = 0
    EXPECT_EQ(act, 0.0);
}

TEST_F(PhaseQuantitiesTest, MassAndMolesOfSpeciesInPhase) {
    // Counts moles of species, 1 + 3 = 4, not the 10 mol of atoms that PHASE_AMOUNT gives for the
    // same phase.
    EXPECT_DOUBLE_EQ(MOLES_OF_SPECIES_IN_PHASE(1, 2), 4.0);
    EXPECT_NEAR(MASS_IN_PHASE(1, 2), 0.16, 1e-15);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(MOLES_OF_SPECIES_IN_PHASE(2, 2), 0.0);
    EXPECT_EQ(MOLES_OF_SPECIES_IN_PHASE(9, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7204);
    // Mode 1 goes through the active-to-initial map: stale gives 7204.
    active_system().PHASE_ACT_TO_INIT(1) = -1;
    system_definition().NUMBER_OF_PHASES = 4;
    EXPECT_EQ(MOLES_OF_SPECIES_IN_PHASE(1, 1), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7204);
    active_system().PHASE_ACT_TO_INIT(1) = 1;
    active_system().PHASE_ACT_TO_INIT(2) = 3;
    // Active phases 2 and 3 both point to initial phase 3. The lookup takes the first, which is
    // not present, so the result is 0.0 although the second copy holds 2 mol.
    active_system().PHASE_ACT_TO_INIT(3) = 3;
    active_system().PHASE_ACT_TO_INIT(4) = 4;
    EXPECT_DOUBLE_EQ(MOLES_OF_SPECIES_IN_PHASE(3, 1), 0.0);  // first copy, not present
    EXPECT_EQ(status(), 0);
    // No active phase points to initial phase 2, so the result is 7203, unlike the 7204 from the
    // stale entry above.
    EXPECT_EQ(MOLES_OF_SPECIES_IN_PHASE(2, 1), UNDEFINED_MARK);  // not active
    EXPECT_EQ(status(), 7203);
    active_system().COMPONENT_MOLAR_MASS(1) = -1.0;
    EXPECT_EQ(MASS_IN_PHASE(1, 2), UNDEFINED_MARK);
    EXPECT_EQ(status(), 7204);
}

}  // namespace
}  // namespace kv
