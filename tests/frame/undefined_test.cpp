/*
 * Checks that a number counts as undefined only when it equals -1234567.0 exactly, both as a
 * double and as a float.
 */
#include <gtest/gtest.h>

#include "frame/undefined.h"

using namespace kv;

TEST(Undefined, ExactEqualityOnly) {
    reset_undefined_value();
    EXPECT_EQ(UNDEFINED_VALUE(), -1234567.0);
    EXPECT_EQ(UNDEFINED(-1234567.0), KV_TRUE);
    EXPECT_EQ(UNDEFINED(-1234567.0000001), KV_FALSE);
    EXPECT_EQ(UNDEFINED(0.0), KV_FALSE);
    double d = 1.0;
    SET_TO_UNDEFINED(d);
    EXPECT_EQ(UNDEFINED(d), KV_TRUE);
    // The magnitude is below 2^24, so a float holds the marker without rounding.
    float f = 2.0f;
    SET_TO_UNDEFINED(f);
    EXPECT_EQ(UNDEFINED(f), KV_TRUE);
}
