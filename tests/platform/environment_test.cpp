/*
 * Checks environment variables, the user name and the processor's flush-to-zero mode, all of them
 * process or thread state that outlives a single call.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/fpmode.h"

using namespace kv;

TEST(Environment, SetReadAndRemoveVariables) {
    ASSERT_TRUE(set_environment_variable("KV_TEST_VARIABLE", "a b=c"));
    EXPECT_EQ(environment_variable("KV_TEST_VARIABLE").value_or("?"), "a b=c");
    // An empty value still counts as set; the fallback "?" would show if it were taken for a
    // missing variable.
    ASSERT_TRUE(set_environment_variable("KV_TEST_VARIABLE", ""));
    EXPECT_EQ(environment_variable("KV_TEST_VARIABLE").value_or("?"), "");
    EXPECT_TRUE(unset_environment_variable("KV_TEST_VARIABLE"));
    EXPECT_FALSE(environment_variable("KV_TEST_VARIABLE").has_value());
    EXPECT_FALSE(set_environment_variable("A=B", "x"));
    EXPECT_FALSE(set_environment_variable("", "x"));
    EXPECT_FALSE(environment_variable("").has_value());
}

TEST(Environment, UserNameIsTheOwnerOfTheProcess) {
    const passwd* pw = getpwuid(getuid());
    if (pw) EXPECT_EQ(user_name(), pw->pw_name);
    else SUCCEED() << "no password entry for this user";
}

TEST(FpMode, FlushToZeroMakesDenormalsVanish) {
    // Volatile operands make the products be computed at run time, under the mode then in force,
    // instead of being folded by the compiler.
    volatile double tiny = 1e-300;
    volatile double scale = 1e-20;
    set_flush_to_zero(false);
    EXPECT_FALSE(flush_to_zero_is_on());
    EXPECT_GT(tiny * scale, 0.0);  // 1e-320 is a denormal
    set_flush_to_zero(true);
    if (flush_to_zero_supported()) {
        EXPECT_TRUE(flush_to_zero_is_on());
        EXPECT_EQ(tiny * scale, 0.0);
        volatile double denormal_bits = 0;
        {
            // A denormal operand reads as zero.
            set_flush_to_zero(false);
            denormal_bits = tiny * scale;
            set_flush_to_zero(true);
            // With denormals honoured this would be about 1e-20, so zero proves that the operand
            // itself was flushed.
            EXPECT_EQ(denormal_bits * 1e300, 0.0);
        }
    }
    set_flush_to_zero(false);
}
