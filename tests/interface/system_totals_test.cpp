/*
 * Tests the totals over the initial components, the mass of one active component, and results that
 * are stored and handed back. Inputs are written straight into the shared structures, so amounts
 * and masses can be made to disagree in ways the converting setters would not allow. One undefined
 * term makes a whole sum undefined.
 */
#include "interface/system_totals.h"

#include <gtest/gtest.h>

#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/small_system.h"
#include "interface/system_state.h"

namespace kv {
namespace {

class SystemTotalsTest : public ::testing::Test {
protected:
    // The reference below is bound before this runs, so the reset has to keep the same object.
    void SetUp() override { test::reset_all(); }
    SYSTEM_DEFINITION& d = system_definition();
    // The class must be set too: after a reset it is 0, which counts as absent.
    void components(int n) {
        d.NUMBER_OF_COMPONENTS = n;
        for (int j = 1; j <= n; ++j) d.COMPONENT_CLASS(j) = 1;
    }
};

TEST_F(SystemTotalsTest, NoComponentsGiveZero) {
    // An empty sum is a true zero, not an undefined value.
    EXPECT_EQ(SYSTEM_MASS(), 0.0);
    EXPECT_EQ(TOTAL_INITIAL_MOLES(), 0.0);
    EXPECT_EQ(TOTAL_INITIAL_MASS(), 0.0);
}

TEST_F(SystemTotalsTest, SumsAndUndefinedTerms) {
    components(3);
    const double amount[] = {1.0, 2.0, 3.0}, mass[] = {0.1, 0.2, 0.05};
    for (int j = 1; j <= 3; ++j) {
        d.COMPONENT_AMOUNT[j] = amount[j - 1];
        d.COMPONENT_MASS[j] = mass[j - 1];
    }
    EXPECT_DOUBLE_EQ(TOTAL_INITIAL_MOLES(), 6.0);
    EXPECT_DOUBLE_EQ(TOTAL_INITIAL_MASS(), 0.35);
    EXPECT_DOUBLE_EQ(SYSTEM_MASS(), 0.35);
    d.COMPONENT_AMOUNT[2] = UNDEFINED_MARK;
    EXPECT_EQ(TOTAL_INITIAL_MOLES(), UNDEFINED_MARK);
    // SYSTEM_MASS needs the amounts as well as the masses, whereas TOTAL_INITIAL_MASS looks at the
    // masses alone and still gives 0.1 + 0.2 + 0.05 = 0.35.
    EXPECT_EQ(SYSTEM_MASS(), UNDEFINED_MARK);  // amount undefined, mass still set
    EXPECT_DOUBLE_EQ(TOTAL_INITIAL_MASS(), 0.35);
    d.COMPONENT_MASS[3] = UNDEFINED_MARK;
    EXPECT_EQ(TOTAL_INITIAL_MASS(), UNDEFINED_MARK);
}

TEST_F(SystemTotalsTest, ActiveComponentMassSkipsAbsentComponents) {
    components(3);
    d.COMPONENT_CLASS(2) = 0;
    d.COMPONENT_MOLAR_MASS(1) = 0.01;
    d.COMPONENT_MOLAR_MASS(2) = 0.02;
    d.COMPONENT_MOLAR_MASS(3) = 0.03;
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 2;
    a.ROW_AMOUNT(1) = 1.0;
    a.ROW_AMOUNT(2) = 2.0;
    // Active components are numbered without the absent ones. With component 2 absent, active 2 is
    // initial component 3, so its 2 mol are weighed with 0.03 kg/mol, not 0.02.
    EXPECT_DOUBLE_EQ(ACT_COMPONENT_MASS(2), 2.0 * 0.03);
    EXPECT_DOUBLE_EQ(ACT_COMPONENT_MASS(1), 0.01);
    EXPECT_EQ(ACT_COMPONENT_MASS(0), UNDEFINED_MARK);
    EXPECT_EQ(ACT_COMPONENT_MASS(3), UNDEFINED_MARK);
    d.COMPONENT_CLASS(3) = 0;  // the walk passes the last component first
    // Component 1 is now the only one present, so active component 2 has no counterpart.
    EXPECT_EQ(ACT_COMPONENT_MASS(2), UNDEFINED_MARK);
}

TEST_F(SystemTotalsTest, EnthalpyPutsTheReferenceCodesBack) {
    components(2);
    SYSTEM_DEFINITION& s = system_definition();
    ACTIVE_SYSTEM& a = active_system();
    // The four codes all differ, so a code that is lost, overwritten or put back in the wrong
    // place shows below.
    s.REFERENCE_CODE(1) = 3;
    s.REFERENCE_CODE(2) = -1500;
    a.COMPONENT_REFERENCE_PHASE(1) = 7;
    a.COMPONENT_REFERENCE_PHASE(2) = -2;
    // No enthalpy evaluation in this build: both give the undefined value.
    EXPECT_EQ(SYSTEM_ENTHALPY(), UNDEFINED_MARK);
    EXPECT_EQ(SYSTEM_CP(), UNDEFINED_MARK);
    EXPECT_EQ(s.REFERENCE_CODE(1), 3);
    EXPECT_EQ(s.REFERENCE_CODE(2), -1500);
    EXPECT_EQ(a.COMPONENT_REFERENCE_PHASE(1), 7);
    EXPECT_EQ(a.COMPONENT_REFERENCE_PHASE(2), -2);
}

TEST_F(SystemTotalsTest, StoredResults) {
    components(2);
    EXPECT_EQ(PH_ACTIVITY(), UNDEFINED_MARK);
    active_system().PH_RESULT = 7.0;
    EXPECT_EQ(PH_ACTIVITY(), 7.0);
    active_system().REFERENCE_PARTIAL_GIBBS(2) = -12345.0;
    EXPECT_EQ(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2), -12345.0);
    EXPECT_EQ(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(3), UNDEFINED_MARK);
    // This reads the stored total in slot 0 and does not add up the components, as the next two
    // lines show.
    EXPECT_EQ(MASS_OF_SYSTEM(), UNDEFINED_MARK);
    d.COMPONENT_MASS[0] = 1.0;
    EXPECT_EQ(MASS_OF_SYSTEM(), 1.0);
}

}  // namespace
}  // namespace kv
