/*
 * Checks how USER_V_NO turns a solid's name into a number by way of the character variables "NAME
 * SOLID n". The caller's counter tells how many names are stored: a known name leaves it alone, a
 * new one raises it and is stored under the new number, up to nine. The fixture empties the
 * variables and captures screen and listing, so a test can require silence as well as the warning.
 */
#include "mapping/stored_results/solid_names.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"

namespace kv {
namespace {

constexpr int LISTING = 41;

class SolidNames : public ::testing::Test {
protected:
    void SetUp() override {
        user_variables() = USER_VARIABLES{};
        shared_units().RESULTS_UNIT = LISTING;
        unit_capture_begin(SCREEN);
        unit_capture_begin(LISTING);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        shared_units().RESULTS_UNIT = 0;
    }
};

TEST_F(SolidNames, KnownNamesKeepTheirNumberNewOnesTakeTheNext) {
    PUTCHR("NAME SOLID 1", "FCC_A1");
    PUTCHR("NAME SOLID 2", "BCC_A2");
    // Has to agree with the two names stored by hand above, so that the next new name gets 3.
    std::int32_t counter = 2;
    EXPECT_EQ(USER_V_NO("BCC_A2              ", counter), 2);  // trailing blanks ignored
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(USER_V_NO("fcc_a1", counter), 3);  // case kept: a new name
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(GETCHR("NAME SOLID 3"), "fcc_a1");
    // Only the first 20 characters count.
    EXPECT_EQ(USER_V_NO("ABCDEFGHIJKLMNOPQRSTUVW", counter), 4);
    // Differs from the name before only from character 21 on, so it finds number 4 again.
    EXPECT_EQ(USER_V_NO("ABCDEFGHIJKLMNOPQRSTXYZ", counter), 4);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    EXPECT_EQ(unit_capture_end(LISTING), "");
}

TEST_F(SolidNames, ATenthSolidIsWarnedAndNotStored) {
    std::int32_t counter = 0;
    for (int k = 1; k <= 9; ++k) ASSERT_EQ(USER_V_NO("S" + std::to_string(k), counter), k);
    const int variables = user_variables().COUNT;
    // The result is one past the counter, 9 + 1 = 10, while the counter stays at 9: a number above
    // 9 tells the caller that the solid has no variable.
    EXPECT_EQ(USER_V_NO("LAVES_C15   ", counter), 10);
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(user_variables().COUNT, variables);
    EXPECT_EQ(GETCHR("NAME SOLID 10"), "undefined");
    const std::string warning =
        " *************** Warning  ******************\n"
        "  More than  9  solids have appeared;\n"
        "  Mass of LAVES_C15 will not be stored\n";
    EXPECT_EQ(unit_capture_end(LISTING), warning);
    EXPECT_EQ(unit_capture_end(SCREEN), warning);
    // A named solid is still found.
    EXPECT_EQ(USER_V_NO("S9", counter), 9);
}

}  // namespace
}  // namespace kv
