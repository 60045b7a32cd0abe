#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "minimiser/preparation_fixture.h"
#include "platform/filesystem.h"

namespace kv {
namespace {

using test::set_stoichiometry;

class InitialPoint : public test::PreparationTest {
protected:
    static double y(int s) { return active_system().SPECIES_AMOUNT(s); }
};

// The option in force: 4 works as 2, 2 without a previous solution as 1,
// 3 with stage 2 alone as 1.
TEST_F(InitialPoint, TheOptionInForce) {
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    struct Case {
        int option, stages;
        bool previous;
        int intpt, initpt;
        bool start;
    };
    const Case cases[] = {{4, 0, true, 2, 0, true}, {4, 0, false, 1, 0, false}, {2, 0, true, 2, 0, true},
                          {3, 0, false, 3, 1, false}, {3, 8, false, 1, 0, false}, {3, 2, false, 1, 0, false},
                          {1, 0, true, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option * 10 + c.stages);
        system_definition().INIT_POINT_OPTION = c.option;
        SET_STAGES_REQUIRED(c.stages);
        calculation_state().PRVSOL = c.previous ? KV_TRUE : KV_FALSE;
        active_system().SPECIES_AMOUNT(1) = 7.0;
        ASSERT_TRUE(prepared());
        EXPECT_EQ(calculation_state().INTPT, c.intpt);
        EXPECT_EQ(stage1_data().INITPT, c.initpt);
        EXPECT_EQ(is_true(calculation_state().PREVIOUS_SOLUTION_START), c.start);
        // 2 keeps the amounts, 3 clears them, 1 sets them (all of A on
        // species 1) and clears PRVSOL.
        EXPECT_EQ(y(1), c.intpt == 2 ? 7.0 : c.intpt == 3 ? 0.0 : 1.0);
        if (c.intpt == 1) {
            EXPECT_FALSE(is_true(calculation_state().PRVSOL));
        }
    }
}

// The program's point: species of several components take a share of the
// smallest amount first, then the single-component species take the rest.
// A = 1 and B = 2 mol over the solution species A, B and AB (weights e/q
// with q = 5 - j): AB = 1 x (1/2) / (2 x max V1 = 2) = 0.25; A takes the
// remaining 0.75, B the remaining 1.75.
TEST_F(InitialPoint, TheProgramSharesTheAmountsOut) {
    simple_system({{3, 4, 1}}, {3}, {1.0, 2.0});
    set_stoichiometry(3, {1.0, 1.0});
    ASSERT_TRUE(prepared());
    EXPECT_DOUBLE_EQ(y(1), 0.75);
    EXPECT_DOUBLE_EQ(y(2), 1.75);
    EXPECT_DOUBLE_EQ(y(3), 0.25);
    // Pure condensed phases only: every amount stays 0.
    simple_system({{1, 1, 1}, {1, 1, 1, 2}}, {1, 1}, {1.0, 2.0});
    set_stoichiometry(2, {0.0, 1.0});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(y(1), 0.0);
    EXPECT_EQ(y(2), 0.0);
}

// An aqueous system: 0.01 per present species and the solvent 10 mol less
// the bulk water more; no sharing out.
TEST_F(InitialPoint, TheSolventOfAnAqueousPhase) {
    simple_system({{3, 3, 1}}, {6}, {1.0, 1.0});
    SYSTEM_DEFINITION& sd = system_definition();
    sd.AQUEOUS_ON = KV_TRUE;
    sd.AQUEOUS_OFFSET_AMOUNT = 55.508;
    ASSERT_TRUE(prepared());
    EXPECT_DOUBLE_EQ(y(1), 0.01 + 10.0 - 55.508);
    EXPECT_EQ(y(2), 0.01);
    EXPECT_EQ(y(3), 0.01);
    EXPECT_DOUBLE_EQ(calculation_state().SYSTEM_AMOUNT_SCALE, 2.0 + 3.0 * 55.508);
}

// The initial guess: read from "guess.ini" when it is there; without it
// the keyboard is read only where a person can answer.
TEST_F(InitialPoint, TheGuessFileAndTheKeyboard) {
    const test::FreshFolder fresh("kv_guess");
    ASSERT_TRUE(fresh.entered());
    const std::string folder = fresh.path().string();
    simple_system({{3, 4, 1}}, {3}, {1.0, 2.0});
    system_definition().INIT_POINT_OPTION = 5;
    std::ofstream(folder + "/guess.ini") << "0.5\n1.5, 2.5\n";
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(prepared());
    EXPECT_EQ(unit_capture_end(SCREEN), "");  // a library caller hears nothing
    EXPECT_EQ(y(1), 0.5);
    EXPECT_EQ(y(3), 2.5);
    // Too few values.
    std::ofstream(folder + "/guess.ini") << "0.5 1.5\n";
    EXPECT_TRUE(fails_with(INITIAL_GUESS_CODE));
    // No file: no keyboard for a library caller.
    std::filesystem::remove(folder + "/guess.ini");
    INIT_ERROR();
    EXPECT_TRUE(fails_with(INITIAL_GUESS_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " No initial guess file and no keyboard to type the values");
    // With the screen output on, typed values are taken.
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    calculation_conditions().PRINT_LEVEL = 0;
    unit_feed_input(KEYBOARD, "3 2 1\n");
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(prepared());
    EXPECT_EQ(unit_capture_end(SCREEN), " Type initial point values\n");
    EXPECT_EQ(y(1), 3.0);
    EXPECT_EQ(y(3), 1.0);
    unit_feed_end(KEYBOARD);
    // And from the file, with its line.
    std::ofstream(folder + "/guess.ini") << "0.1 0.2 0.3\n";
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(prepared());
    EXPECT_EQ(unit_capture_end(SCREEN),
              " Type initial point values\n Reading initial guess from file \"guess.ini\"\n");
    EXPECT_EQ(y(2), 0.2);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

}  // namespace
}  // namespace kv
