/*
 * Turns a reading of the local calendar clock into fixed-width text, and measures processor time
 * and waits on clocks of their own. The stamp functions take their fields from local_date_time(),
 * so a time fixed for tests reaches them too, while cpu_seconds() and wait_seconds() ignore it.
 * The fixed time is process-wide and has no lock: set it while no other thread asks for the time.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <thread>

namespace kv {

namespace {

std::optional<LocalDateTime>& fixed_time() {
    static std::optional<LocalDateTime> when;
    return when;
}

// n as exactly WIDTH decimal digits with leading zeros (n >= 0).
std::string digits(int n, int width) {
    // Filled from the right, so 7 in width 2 gives "07"; digits beyond the width are lost on the
    // left.
    std::string s(static_cast<std::size_t>(width), '0');
    for (int k = width - 1; k >= 0 && n > 0; --k) {
        s[static_cast<std::size_t>(k)] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return s;
}

}  // namespace

LocalDateTime local_date_time() {
    if (fixed_time()) return *fixed_time();
    LocalDateTime now;
    const std::time_t t = std::time(nullptr);
    std::tm parts{};
    if (localtime_r(&t, &parts) == nullptr) return now;
    now.year = parts.tm_year + 1900;
    now.month = parts.tm_mon + 1;
    now.day = parts.tm_mday;
    now.hour = parts.tm_hour;
    now.minute = parts.tm_min;
    now.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // leap second
    return now;
}

std::string date_yyyymmdd() {
    const LocalDateTime now = local_date_time();
    return digits(now.year, 4) + digits(now.month, 2) + digits(now.day, 2);
}

std::string time_hhmmss() {
    const LocalDateTime now = local_date_time();
    return digits(now.hour, 2) + digits(now.minute, 2) + digits(now.second, 2);
}

std::string time_stamp_14() {
    // One reading for all six fields: joining date_yyyymmdd() and time_hhmmss() would take two,
    // which could fall on either side of midnight.
    const LocalDateTime now = local_date_time();
    return digits(now.year, 4) + digits(now.month, 2) + digits(now.day, 2) + digits(now.hour, 2) +
           digits(now.minute, 2) + digits(now.second, 2);
}

double cpu_seconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) {
        return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    }
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

void wait_seconds(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    using clock = std::chrono::steady_clock;
    // The end is fixed once, so repeated sleeps do not lengthen the wait.
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    // A sleep may end early on a signal: sleep again for what is left.
    while (clock::now() < end) std::this_thread::sleep_until(end);
}

void fix_local_time_for_tests(const LocalDateTime* when) {
    if (when) {
        fixed_time() = *when;
    } else {
        fixed_time().reset();
    }
}

}  // namespace kv
