/*
 * Checks the local clock in its real and pinned forms, and that CPU time advances under load. A
 * pinned time outlasts the call that sets it, so passing nullptr goes back to the real clock.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace kv;

TEST(Clock, LocalTimeIsAPlausibleCalendarDate) {
    fix_local_time_for_tests(nullptr);
    const LocalDateTime now = local_date_time();
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
    EXPECT_EQ(date_yyyymmdd().size(), 8u);
    EXPECT_EQ(time_hhmmss().size(), 6u);
}

TEST(Clock, FixedTimeForTests) {
    const LocalDateTime when{2026, 1, 2, 3, 4, 5};
    fix_local_time_for_tests(&when);
    EXPECT_EQ(date_yyyymmdd(), "20260102");
    EXPECT_EQ(time_hhmmss(), "030405");
    EXPECT_EQ(time_stamp_14(), "20260102030405");
    fix_local_time_for_tests(nullptr);
}

TEST(Clock, CpuSecondsGrowWithWork) {
    const double start = cpu_seconds();
    EXPECT_GE(start, 0.0);
    volatile double sink = 0.0;
    double later = start;
    // The clock is sampled at every millionth step and the loop ends at the first rise, so a
    // coarse CPU clock gets up to 200 samples.
    for (long k = 0; later <= start && k < 200000000L; ++k) {
        sink = sink + 1e-9 * static_cast<double>(k);
        if (k % 1000000 == 0) later = cpu_seconds();
    }
    EXPECT_GT(later, start);
}
