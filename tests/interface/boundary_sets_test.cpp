/*
 * Checks the store of phase sets and boundary values that a boundary search fills: its getters,
 * the comparison with the previous search, the numbered save slots, the initialisers and the
 * search entry points. N boundaries separate N + 1 phase sets, and a set with count 0 ends the
 * list. A save compares the current sets with the previous ones before replacing them, and shifts
 * the history so that level 4 holds the newest values and level 3 of the flags the newest
 * comparison. The store is shared by the process and is emptied before each test.
 */
#include "interface/boundary_sets.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "interface/conditions.h"

namespace kv {
namespace {

// Writes phase set S of an array: its count and phases.
void put_set(PHASE_SETS& sets, int s, std::initializer_list<int> phases) {
    // Row 1 of a column holds the count and phase j sits in row j + 1. Rows past the new count
    // keep their old content, so readers must respect the count.
    sets(1, s) = static_cast<int>(phases.size());
    int j = 1;
    for (int p : phases) sets(1 + j++, s) = p;
}

class BoundarySetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        boundary_set_store() = BOUNDARY_SET_STORE{};
        // Empties the error store, so that the entry and repeat counts checked later start from
        // zero.
        INIT_ERROR();
        command_state().INITIALISED_FLAG = KV_FALSE;
    }
    // Bound once to the shared store; the assignment in SetUp replaces the contents, so the
    // reference stays valid.
    BOUNDARY_SET_STORE& b = boundary_set_store();
};

TEST_F(BoundarySetsTest, PhaseFieldsEndAtTheFirstEmptySet) {
    put_set(b.CURRENT_SETS, 1, {4, 7});
    put_set(b.CURRENT_SETS, 2, {4, 7, 9});
    b.CURRENT_VALUES(1) = 1250.0;
    b.CURRENT_VALUES(2) = 1400.0;
    b.PRESSURE_LOW_END = 1.0e5;
    b.PRESSURE_HIGH_END = 2.0e5;
    // Sets 1 and 2 are filled and set 3 has count 0, which ends the count at 2.
    EXPECT_EQ(number_of_phase_fields(), 2);
    EXPECT_DOUBLE_EQ(PHASE_BOUNDARY_TEMPERATURE(1), 1250.0);
    EXPECT_DOUBLE_EQ(PHASE_BOUNDARY_COMPOSITION(1), 0.75);
    // Agrees with the composition above as a weight on the low end: 0.75 * 1.0e5 + 0.25 * 2.0e5 =
    // 1.25e5.
    EXPECT_DOUBLE_EQ(PHASE_BOUNDARY_PRESSURE(1), 1.25e5);
    // Two fields share a single boundary, so index 2 is refused even though CURRENT_VALUES(2)
    // holds 1400.
    for (int k : {0, 2, 3}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PHASE_BOUNDARY_TEMPERATURE(k), UNDEFINED_MARK);
        EXPECT_EQ(PHASE_BOUNDARY_PRESSURE(k), UNDEFINED_MARK);
        EXPECT_EQ(PHASE_BOUNDARY_COMPOSITION(k), 1.0);
    }
}

TEST_F(BoundarySetsTest, PhaseGetters) {
    put_set(b.CURRENT_SETS, 2, {4, 7, 9});
    put_set(b.HIGH_SIDE_SETS, 1, {5});
    put_set(b.LOW_SIDE_SETS, 1, {2, 6});
    EXPECT_EQ(BOUNDARY_NO_OF_PHASES(2), 3);
    // Index 0 returns the count of the set, here 3; index 4 lies past that count and gives 0.
    EXPECT_EQ(BOUNDARY_PHASE_NO(0, 2), 3);
    EXPECT_EQ(BOUNDARY_PHASE_NO(2, 2), 7);
    EXPECT_EQ(BOUNDARY_PHASE_NO(4, 2), 0);
    EXPECT_EQ(HIGH_BOUNDARY_NO_OF_PHASES(1), 1);
    EXPECT_EQ(HIGH_BOUNDARY_PHASE_NO(1, 1), 5);
    EXPECT_EQ(HIGH_BOUNDARY_PHASE_NO(2, 1), 0);
    EXPECT_EQ(LOW_BOUNDARY_NO_OF_PHASES(1), 2);
    EXPECT_EQ(LOW_BOUNDARY_PHASE_NO(2, 1), 6);
    EXPECT_EQ(LOW_BOUNDARY_PHASE_NO(3, 1), 0);
    // Outside the store: nothing is read.
    EXPECT_EQ(BOUNDARY_NO_OF_PHASES(0), 0);
    // The arrays hold 101 sets, so 102 is the first number past the end.
    EXPECT_EQ(BOUNDARY_NO_OF_PHASES(102), 0);
    EXPECT_EQ(BOUNDARY_PHASE_NO(1, -3), 0);
    EXPECT_EQ(BOUNDARY_PHASE_NO(-1, 2), 0);
}

TEST_F(BoundarySetsTest, SaveComparesWithThePreviousSearch) {
    // Sets 1 and 2 are the same in each call; the argument fills set 3.
    auto search = [&](std::initializer_list<int> s3_phases) {
        put_set(b.CURRENT_SETS, 1, {1});
        put_set(b.CURRENT_SETS, 2, {1, 2});
        put_set(b.CURRENT_SETS, 3, s3_phases);
    };
    search({2});
    b.CURRENT_VALUES(1) = 900.0;
    // The first save only provides something to compare with; the flags are checked after the
    // second.
    SAVE_BOUNDARY_SET(2);
    search({2});
    b.CURRENT_VALUES(1) = 950.0;
    SAVE_BOUNDARY_SET(2);
    // Flag i covers the sets on both sides of boundary i, that is sets i and i + 1.
    EXPECT_EQ(b.UNCHANGED(3)(1), KV_TRUE);
    EXPECT_EQ(b.UNCHANGED(3)(2), KV_TRUE);
    EXPECT_EQ(b.ALL_UNCHANGED, KV_TRUE);
    // The second save moved 900 from level 4 to level 3 and put 950 in its place.
    EXPECT_DOUBLE_EQ(b.HISTORY(3)(1), 900.0);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(1), 950.0);

    // Set 2 gains a phase: both boundaries next to it change.
    put_set(b.CURRENT_SETS, 2, {1, 2, 3});
    SAVE_BOUNDARY_SET(2);
    EXPECT_EQ(b.UNCHANGED(3)(1), KV_FALSE);
    EXPECT_EQ(b.UNCHANGED(3)(2), KV_FALSE);
    EXPECT_EQ(b.UNCHANGED(2)(1), KV_TRUE);  // shifted down one level
    EXPECT_EQ(b.ALL_UNCHANGED, KV_FALSE);
    // The save has also replaced the previous sets, so the next comparison is against {1, 2, 3}.
    EXPECT_EQ(b.PREVIOUS_SETS(1, 2), 3);

    // Same counts, one phase differs.
    put_set(b.CURRENT_SETS, 2, {1, 2, 4});
    SAVE_BOUNDARY_SET(2);
    EXPECT_EQ(b.UNCHANGED(3)(1), KV_FALSE);
    EXPECT_EQ(b.ALL_UNCHANGED, KV_FALSE);
}

TEST_F(BoundarySetsTest, EmptyPreviousSetGivesFalseFlagOnly) {
    put_set(b.CURRENT_SETS, 1, {1});
    put_set(b.CURRENT_SETS, 2, {1, 2});
    b.CURRENT_SETS(1, 3) = 0;
    SAVE_BOUNDARY_SET(1);  // previous sets 1 and 2 now filled, 3 empty
    // Compares sets 1 to 3, of which the first save stored just sets 1 and 2.
    SAVE_BOUNDARY_SET(2);
    EXPECT_EQ(b.UNCHANGED(3)(1), KV_TRUE);
    EXPECT_EQ(b.UNCHANGED(3)(2), KV_FALSE);
    // An empty previous set makes its own flag false but does not lower the overall flag, so the
    // two can disagree.
    EXPECT_EQ(b.ALL_UNCHANGED, KV_TRUE);
}

TEST_F(BoundarySetsTest, SaveWithZeroOrNegativeCount) {
    b.CURRENT_VALUES(1) = 5.0;
    b.CURRENT_VALUES(2) = 6.0;
    put_set(b.CURRENT_SETS, 1, {3});
    // Count 0 still stores one value and one set: 5.0 is kept, while 6.0 in place 2 is not.
    SAVE_BOUNDARY_SET(0);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(1), 5.0);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(2), 0.0);
    EXPECT_EQ(b.PREVIOUS_SETS(1, 1), 1);
    b.ALL_UNCHANGED = KV_FALSE;
    b.CURRENT_VALUES(1) = 7.0;
    // A negative count stores nothing, so the history keeps 5.0 and not 7.0, but the overall flag
    // is still set to true.
    SAVE_BOUNDARY_SET(-1);
    EXPECT_EQ(b.ALL_UNCHANGED, KV_TRUE);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(1), 5.0);
}

TEST_F(BoundarySetsTest, CompareTwoArraysOfSets) {
    PHASE_SETS one{}, two{};
    put_set(one, 1, {1});
    put_set(one, 2, {1, 2});
    put_set(one, 3, {2});
    two = one;
    two(3, 3) = 5;  // beyond the count of set 3: not compared
    two(2, 3) = 5;  // the one phase of set 3 differs
    std::vector<LOGICAL> flags(2, 7);
    LOGICAL all = KV_FALSE;
    COMPARE_BOUNDARY_SETS(2, one.data(), two.data(), PHASE_SET_RECORD, 101, flags.data(), 101, all);
    // Sets 1 and 2 are equal in both arrays, so boundary 1 is unchanged; boundary 2 touches set 3,
    // where phase 2 meets phase 5.
    EXPECT_EQ(flags[0], KV_TRUE);
    EXPECT_EQ(flags[1], KV_FALSE);
    EXPECT_EQ(all, KV_FALSE);
    all = KV_FALSE;
    // With no boundaries no flag can turn false, so the result is true although set 3 still
    // differs.
    COMPARE_BOUNDARY_SETS(0, one.data(), two.data(), PHASE_SET_RECORD, 101, flags.data(), 101, all);
    EXPECT_EQ(all, KV_TRUE);
}

TEST_F(BoundarySetsTest, SpecialSlots) {
    put_set(b.CURRENT_SETS, 1, {1});
    put_set(b.CURRENT_SETS, 2, {1, 2});
    b.CURRENT_VALUES(1) = 800.0;
    SAVE_SPECIAL_BOUNDARY_SET(1, 16);
    put_set(b.CURRENT_SETS, 1, {3});
    b.CURRENT_VALUES(1) = 810.0;
    // A second save to slot 16 first moves the old content, value 800 and set {1}, to the separate
    // previous copy.
    SAVE_SPECIAL_BOUNDARY_SET(1, 16);
    EXPECT_DOUBLE_EQ(b.PREVIOUS_SLOT16_VALUES(1), 800.0);
    EXPECT_EQ(b.PREVIOUS_SLOT16_SETS(2, 1), 1);

    // Slot 0 restores that previous copy of slot 16; slot 16 itself restores the latest save. Both
    // write to history level 4 and the previous sets, where the next comparison looks.
    RESTORE_SPECIAL_BOUNDARY_SET(1, 0);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(1), 800.0);
    EXPECT_EQ(b.PREVIOUS_SETS(2, 1), 1);
    // One boundary brings back two sets, so set 2 returns with its 2 phases.
    EXPECT_EQ(b.PREVIOUS_SETS(1, 2), 2);
    RESTORE_SPECIAL_BOUNDARY_SET(1, 16);
    EXPECT_DOUBLE_EQ(b.HISTORY(4)(1), 810.0);
    EXPECT_EQ(b.PREVIOUS_SETS(2, 1), 3);

    SAVE_SPECIAL_BOUNDARY_SET(1, 4);
    // Slot number and storage index differ: slot 4 is kept at index 2.
    EXPECT_DOUBLE_EQ(b.SLOT_VALUES(2)(1), 810.0);

    // A full copy to compare with, since the unsupported numbers 3 and 17 must leave the slots and
    // the history as they are.
    const BOUNDARY_SET_STORE before = b;
    SAVE_SPECIAL_BOUNDARY_SET(1, 3);
    RESTORE_SPECIAL_BOUNDARY_SET(1, 17);
    for (int slot = 1; slot <= BOUNDARY_SLOTS; ++slot)
        EXPECT_EQ(b.SLOT_VALUES(slot)(1), before.SLOT_VALUES(slot)(1));
    EXPECT_EQ(b.HISTORY(4)(1), before.HISTORY(4)(1));
}

TEST_F(BoundarySetsTest, Initialisers) {
    auto fill = [&] {
        put_set(b.CURRENT_SETS, 1, {1});
        put_set(b.PREVIOUS_SETS, 1, {1});
        b.CURRENT_VALUES(1) = 1.0;
        // Each level gets its own number as value, so a later check can tell a cleared or kept
        // level from a shifted one.
        for (int level = 1; level <= 4; ++level) b.HISTORY(level)(1) = level;
        b.UNCHANGED(3)(1) = KV_TRUE;
        b.ALL_UNCHANGED = KV_TRUE;
        b.STORE_BOUNDARY_COMPOSITIONS = KV_TRUE;
        // Count 0 is enough to put value 1 and set 1 into the last slot.
        SAVE_SPECIAL_BOUNDARY_SET(0, 16);
    };
    fill();
    // Clears the working data but leaves the last slot, which the full initialiser further down
    // clears too.
    INITIALISE_BOUNDARY_SET_BUT16();
    EXPECT_EQ(b.CURRENT_SETS(1, 1), 0);
    EXPECT_EQ(b.PREVIOUS_SETS(1, 1), 0);
    EXPECT_EQ(b.HISTORY(4)(1), 0.0);
    EXPECT_EQ(b.STORE_BOUNDARY_COMPOSITIONS, KV_FALSE);
    EXPECT_EQ(b.SLOT_SETS(BOUNDARY_SLOTS)(1, 1), 1);
    EXPECT_DOUBLE_EQ(b.SLOT_VALUES(BOUNDARY_SLOTS)(1), 1.0);
    INITIALISE_BOUNDARY_SET();
    EXPECT_EQ(b.SLOT_SETS(BOUNDARY_SLOTS)(1, 1), 0);
    EXPECT_EQ(b.SLOT_VALUES(BOUNDARY_SLOTS)(1), 0.0);

    // The initialisers above emptied the store, so it is filled again for the third one.
    fill();
    INIT_BOUNDARY_SET_EXCEPT_LAST();
    EXPECT_EQ(b.HISTORY(3)(1), 0.0);
    // The newest history level and the current sets and values survive; level 3, the flags and the
    // composition switch are reset.
    EXPECT_EQ(b.HISTORY(4)(1), 4.0);
    EXPECT_DOUBLE_EQ(b.CURRENT_VALUES(1), 1.0);
    EXPECT_EQ(b.CURRENT_SETS(1, 1), 1);
    EXPECT_EQ(b.UNCHANGED(3)(1), KV_FALSE);
    EXPECT_EQ(b.ALL_UNCHANGED, KV_FALSE);
    EXPECT_EQ(b.STORE_BOUNDARY_COMPOSITIONS, KV_FALSE);
}

TEST_F(BoundarySetsTest, SearchesBeforeStartUpRecord9000AndTouchNothing) {
    // 55 and 66 are markers: finding them unchanged shows that a refused search returns without
    // writing its outputs.
    double a1 = 300, a2 = 2000, a3 = 1, a6 = 0, a7 = 0, a8 = 0;
    int a4 = 10, a5 = 0, a9 = 55, a10 = 66;
    COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    COMPUTE_BOUNDARY_PRESSURE(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    EXPECT_EQ(a9, 55);
    EXPECT_EQ(a10, 66);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9000);
    // Both searches were refused for the same reason, so they share one entry with a repeat count
    // of 2.
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 2);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "KALVOR has not been successfully initialised");
}

TEST_F(BoundarySetsTest, SearchesRunTheFinderAfterStartUp) {
    command_state().INITIALISED_FLAG = KV_TRUE;
    reset_calculation_conditions();
    // Differs from the list entry below, so the later check can see the search copy 1200 over 900.
    calculation_conditions().CALC_TEMPERATURE = 1200.0;
    calculation_conditions().TEMPERATURE_LIST(1) = 900.0;
    b.STORE_BOUNDARY_COMPOSITIONS = KV_TRUE;
    double a1 = 0.2, a2 = 0.6, a3 = 0.001, a6 = 0, a7 = 0, a8 = 0;
    int a4 = 20, a5 = 0, a9 = 55, a10 = 66;
    COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    // The search switches this off itself, so a caller has to set it again before each search that
    // needs it.
    EXPECT_EQ(b.STORE_BOUNDARY_COMPOSITIONS, KV_FALSE);
    EXPECT_EQ(calculation_conditions().TEMPERATURE_LIST(1), 1200.0);
    EXPECT_DOUBLE_EQ(a1, 0.2);  // the finder gets copies of the converted ends
    // Without a finder in this build the problem preparation fails: status 4.
    EXPECT_EQ(a9, 4);
    EXPECT_NE(a10, 0);
    // Put back to the marker so that the 4 below must come from the second search.
    a9 = 55;
    COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    EXPECT_EQ(a9, 4);
    // The searches got past the start-up check: their failure is not the one recorded as 9000.
    EXPECT_FALSE(is_true(TEST_ERROR(9000)));
    // The flag is shared by the process and would otherwise stay set for tests outside this
    // fixture.
    command_state().INITIALISED_FLAG = KV_FALSE;
}

}  // namespace
}  // namespace kv
