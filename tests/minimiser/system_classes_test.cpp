/*
 * Checks that saved phase, species and component classes return after later changes, and how the
 * class of an active phase is read. The save and restore calls share one stored copy, so each test
 * saves before it restores. The active-phase test builds its active system first, then edits the
 * arrays directly.
 */
#include "minimiser/system_classes.h"

#include <gtest/gtest.h>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using test::define_system;

class SystemClasses : public test::Stage1Test {};

TEST_F(SystemClasses, RestoreGivesEveryPhaseItsClassAndMiscibilityCode) {
    define_system({{1, 1, 1, 1}, {2, 4, 1, 1}, {2, 4, 0, 2}}, {1.0, 1.0});
    SET_PHASE_MISC(3, 2);  // absent when saved, with a miscibility code of 2
    KALVOR_SAVE_SYSTEM_CLASS();
    SET_INIT_PHASE_CLASS(1, 0);
    SET_PHASE_MISC(2, 2);
    SET_INIT_PHASE_CLASS(3, 1);
    // A present phase with miscibility code 2 reads as class -2, whichever of the two was set
    // last.
    EXPECT_EQ(INIT_PHASE_CLASS(2), -2);
    EXPECT_EQ(INIT_PHASE_CLASS(3), -2);
    KALVOR_RESTORE_SYSTEM_CLASS();
    EXPECT_EQ(INIT_PHASE_CLASS(1), 1);
    EXPECT_EQ(INIT_PHASE_MISC(1), 0);
    EXPECT_EQ(INIT_PHASE_CLASS(2), 1);
    EXPECT_EQ(INIT_PHASE_MISC(2), 0);
    // Class 0 hides the code: the phase reads 0, not -2, though its code is still 2.
    EXPECT_EQ(INIT_PHASE_CLASS(3), 0);
    EXPECT_EQ(INIT_PHASE_MISC(3), 2);
}

TEST_F(SystemClasses, ComponentsAndSpeciesComeBackButClassThreeStays) {
    define_system({{3, 4, 1, 1}}, {1.0, 1.0});
    SET_INIT_SPECIES_CLASS(2, 0);
    KALVOR_SAVE_SYSTEM_CLASS();
    // The changes run both ways, 1 to -1 and 0 to 1, so restoring must also switch a species off.
    SET_INIT_SPECIES_CLASS(1, -1);
    SET_INIT_SPECIES_CLASS(2, 1);
    SET_INIT_COMPONENT_CLASS(2, -1);
    system_definition().SPECIES_CLASS(3) = 3;  // saved as 1; class 3 is never set
    KALVOR_RESTORE_SYSTEM_CLASS();
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 1);
    EXPECT_EQ(INIT_SPECIES_CLASS(2), 0);
    EXPECT_EQ(INIT_SPECIES_CLASS(3), 3);
    EXPECT_EQ(INIT_COMPONENT_CLASS(2), 1);

    // One save area: a second save overwrites the first.
    SET_INIT_COMPONENT_CLASS(1, 0);
    KALVOR_SAVE_SYSTEM_CLASS();
    SET_INIT_COMPONENT_CLASS(1, 1);
    KALVOR_RESTORE_SYSTEM_CLASS();
    EXPECT_EQ(INIT_COMPONENT_CLASS(1), 0);
}

TEST_F(SystemClasses, ActivePhaseClassIsTheCopyNumberWhenThereIsOne) {
    define_system({{1, 1, 1, 1}, {2, 4, -1, 1}});
    test::prepare_active_system();
    EXPECT_EQ(ACT_PHASE_CLASS(1), 1);
    EXPECT_EQ(ACT_PHASE_CLASS(2), 1);
    // The second phase fills active places 2 and 3 as copies 1 and 2.
    EXPECT_EQ(ACT_PHASE_CLASS(3), 2);
    active_system().MISC_COPY_NUMBER(1) = 11;
    EXPECT_EQ(ACT_PHASE_CLASS(1), 11);
    active_system().MISC_COPY_NUMBER(1) = 0;
    active_system().PHASE_CLASS(1) = 0;
    EXPECT_EQ(ACT_PHASE_CLASS(1), 0);
    // Numbers outside 1 to 3 give -1, distinct from the 0 of an absent phase.
    EXPECT_EQ(ACT_PHASE_CLASS(0), -1);
    EXPECT_EQ(ACT_PHASE_CLASS(4), -1);
}

}  // namespace
}  // namespace kv
