// Local date and time, the processor time of the process and timed waits:
// the one place that reads the system clocks.
#pragma once

#include <string>

namespace kv {

/// A local calendar date and clock time.
struct LocalDateTime {
    int year = 0;    // four digits
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

/// The local date and time now (or the fixed time set for tests).
LocalDateTime local_date_time();

/// The local date as "yyyymmdd".
std::string date_yyyymmdd();
/// The local time as "hhmmss".
std::string time_hhmmss();
/// The time stamp "yyyymmddhhmmss" of the moment.
std::string time_stamp_14();

/// Processor time used by the process so far, seconds.
double cpu_seconds();

/// Returns once SECONDS have passed on the monotonic clock (sleeping, not
/// spinning); at once for 0 or less, or for a value that is not finite.
void wait_seconds(double seconds);

/// Tests: make local_date_time() return WHEN until cleared with nullptr.
void fix_local_time_for_tests(const LocalDateTime* when);

}  // namespace kv
