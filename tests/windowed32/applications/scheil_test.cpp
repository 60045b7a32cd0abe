/*
 * Adds masses through SETMASS and reads the totals back from the shared user variables.
 */
#include "windowed32/applications/scheil.h"

#include <gtest/gtest.h>

#include "frame/user_variables.h"

namespace kv {
namespace {

TEST(ScheilTest, SolidMassesAccumulateOnlyForSolidsOneToNine) {
    user_variables() = USER_VARIABLES{};
    for (int k = 1; k <= 9; ++k) PUTNUM("MASS SOLID " + std::to_string(k), 0.0);
    SETMASS(3, 0.25);
    SETMASS(3, 0.5);
    SETMASS(9, 1.0);
    // 0.25 + 0.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(GETNUM("MASS SOLID 3"), 0.75);
    EXPECT_EQ(GETNUM("MASS SOLID 9"), 1.0);
    // A variable created for solid 0 would show only in this count.
    const int count = user_variables().COUNT;
    SETMASS(0, 1.0);
    SETMASS(10, 1.0);
    EXPECT_EQ(user_variables().COUNT, count);
    EXPECT_EQ(GETNUM("MASS SOLID 10"), -1234567.0);
}

}  // namespace
}  // namespace kv
