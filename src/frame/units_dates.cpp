/*
 * Conversions between internal K and Pa and the user's units, clock-based date stamps and a few
 * numeric helpers. Each conversion looks up its code in the shared settings object when called, so
 * a changed code takes effect at the next call without any refresh. The stamp functions read the
 * local clock on every call and keep nothing between calls. INTVL narrows a table to a small
 * bracket and leaves the last step to BNSCH; KV_CPCONV works through its ranges in order, since
 * each one starts from the range before it.
 */
#include "frame/units_dates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "platform/clock.h"

namespace kv {

namespace {

// Keeps the last two decimal digits of a non-negative N, so 7 gives "07" and 123 gives "23".
std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + (n / 10) % 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

UNIT_SETTINGS& unit_settings() {
    static UNIT_SETTINGS settings;
    return settings;
}

// Code 1 (K) falls under the default and passes through. With code 4, 298.15 K gives 536.67 -
// 459.67 = 77.
double USRT_DBLE(double t) {
    switch (unit_settings().TEMPERATURE_UNIT) {
        case 2: return t - CELSIUS_ZERO;
        case 3: return 1.8 * t;
        case 4: return 1.8 * t - 459.67;
        default: return t;
    }
}

double USRP_DBLE(double p) {
    switch (unit_settings().PRESSURE_UNIT) {
        case 2: return p / BAR;
        case 3: return p / STANDARD_PRESSURE;
        case 4: return p * 0.0075006168;
        case 5: return p * 0.00014503774;
        // The atmosphere comes off in Pa before scaling, so 101325 Pa reads as 0.
        case 6: return (p - STANDARD_PRESSURE) * 0.00014503774;
        default: return p;
    }
}

float USRT(float t) {
    switch (unit_settings().TEMPERATURE_UNIT) {
        case 1: return t;
        case 2: return t - 273.15f;
        case 3: return 1.8f * t;
        case 4: return 1.8f * t - 459.67f;
        default: return 0.0f;
    }
}

float USRP(float p) {
    switch (unit_settings().PRESSURE_UNIT) {
        case 1: return p;
        case 2: return p / 1e5f;
        case 3: return p / 101325.0f;
        case 4: return p * 0.007500617f;
        case 5: return p * 0.00014503775f;
        case 6: return (p - 101325.0f) * 0.00014503775f;
        default: return 0.0f;
    }
}

float CTRT(float t) {
    switch (unit_settings().TEMPERATURE_UNIT) {
        case 1: return t;
        case 2: return t + 273.15f;
        case 3: return t / 1.8f;
        // Undoes USRT in reverse order, offset first and then scale: (77 + 459.67) / 1.8 = 298.15.
        case 4: return (t + 459.67f) / 1.8f;
        default: return 0.0f;
    }
}

float CTRP(float p) {
    switch (unit_settings().PRESSURE_UNIT) {
        case 1: return p;
        case 2: return p * 1e5f;
        case 3: return p * 101325.0f;
        case 4: return p * 133.32237f;
        case 5: return p * 6894.7334f;
        case 6: return p * 6894.7334f + 101325.0f;
        default: return 0.0f;
    }
}

void USER_TEMPERATURE_CHAR(char& LETTER) {
    switch (unit_settings().TEMPERATURE_UNIT) {
        case 1: LETTER = 'K'; break;
        case 2: LETTER = 'C'; break;
        case 3: LETTER = 'R'; break;
        case 4: LETTER = 'F'; break;
        default: break;
    }
}

// Starting the year in March puts the leap day last, so the month term (306 m + 5) / 10 needs no
// leap-year case. 1 January 2010 has m = 10, y = 2009 and gives 734078; 1 March 2010 has m = 0, y
// = 2010 and gives 734137, which is 59 days later.
std::int32_t DAY_NUMBER(std::int32_t day, std::int32_t month, std::int32_t year) {
    const std::int32_t m = (month + 9) % 12;  // March 0 ... February 11
    const std::int32_t y = year - m / 10;     // January and February count to the year before
    return 365 * y + y / 4 - y / 100 + y / 400 + (306 * m + 5) / 10 + (day - 1);
}

void DATE_VALUES(std::int32_t& day, std::int32_t& month, std::int32_t& year) {
    const LocalDateTime now = local_date_time();
    day = now.day;
    month = now.month;
    year = now.year;
}

FText<8> TIME_STAMP_SHORT() {
    const LocalDateTime now = local_date_time();
    const std::int64_t days = DAY_NUMBER(now.day, now.month, now.year) - DAY_NUMBER(1, 1, 2010);
    // DAYS is 64-bit, which widens the whole sum. Ten seconds into 2 January 2010 is 86410
    // seconds, or tick 43205.
    const std::int64_t seconds = days * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
    return FText<8>(CONVERT_TO_BASE(seconds / 2, 36, 8));
}

FText<16> tdate_ex_text() {
    // One reading of the clock for the time and the date.
    const LocalDateTime now = local_date_time();
    std::string stamp = write_record("(I2,A,I2,1X,I2,A,I2,A,I4)",
                                     {now.hour, ":", now.minute, now.day, "/", now.month, "/", now.year});
    stamp.resize(16, ' ');
    // I2 pads with blanks, so 9:05 on 7 March 2024 arrives as " 9: 5  7/ 3/2024". Index 5 is the
    // separator between time and date and has to stay blank; the result is "09:05 07/03/2024".
    for (std::size_t k = 0; k < stamp.size(); ++k)
        if (stamp[k] == ' ' && k != 5) stamp[k] = '0';
    return FText<16>(stamp);
}

void PAUSE_PROGRAM(float seconds) { wait_seconds(seconds); }

FText<11> OSDAT_EX() {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const LocalDateTime now = local_date_time();
    // A month outside 1..12 falls back to JAN, which keeps the table index in range.
    const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
    const std::string year = std::to_string(now.year);
    return FText<11>(two_digits(now.day) + "-" + kMonths[month - 1] + "-" +
                     std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year);
}

FText<8> TIME_STRING() {
    const LocalDateTime now = local_date_time();
    return FText<8>(two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second));
}

void OSTIM(FText<8>& TEXT) { TEXT = TIME_STRING(); }

FText<20> datime_ex_text() { return FText<20>(TIME_STRING().str() + " " + OSDAT_EX().str()); }

void INTVL(std::int32_t n, const double* t, std::int32_t /*unused*/, double x, std::int32_t& i) {
    auto T = [t](std::int32_t k) { return t[k - 1]; };
    if (n <= 0 || x < T(1)) {
        i = 0;
        return;
    }
    if (x >= T(n)) {
        i = n;
        return;
    }
    // Here n >= 2 and T(1) <= x < T(n): find lo with T(lo) <= x < T(lo+1).
    std::int32_t start = i;
    // The previous result may be 0 or N, or an index from a longer table. Clamping to 1..N-1
    // guarantees that T(start + 1) exists.
    if (start >= n) start = n - 1;
    if (start < 1) start = 1;
    std::int32_t lo, hi;
    if (x >= T(start)) {
        if (x < T(start + 1)) {
            i = start;
            return;
        }
        // Hunts upward with doubling steps, keeping T(lo) <= x. Stopping at hi = N needs no
        // comparison because x < T(N) is already known. For T = 10, 20, ..., 100, x = 75 and start
        // 1, the brackets are 2..3, 3..5, then 5..9.
        lo = start + 1;
        std::int32_t step = 1;
        hi = lo + step;
        while (true) {
            if (hi >= n) {
                hi = n;
                break;
            }
            if (x < T(hi)) break;
            lo = hi;
            step *= 2;
            hi = lo + step;
        }
    } else {
        // The mirror image downward, keeping x < T(hi); lo = 1 is a valid end because x >= T(1)
        // was settled above.
        hi = start;
        std::int32_t step = 1;
        lo = hi - step;
        while (true) {
            if (lo <= 1) {
                lo = 1;
                break;
            }
            if (x >= T(lo)) break;
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
    }
    std::int32_t j = 1;
    // BNSCH sees the bracket as a table of its own, so its 1-based J is shifted back by lo - 1. In
    // the 5..9 example it returns 3, giving i = 7 (70 <= 75 < 80).
    BNSCH(hi - lo + 1, t + (lo - 1), x, j);
    i = lo + j - 1;
}

// The end entries are never compared: for N >= 2, an x below the table gives 1 and one at or above
// T(N) gives N - 1. An x equal to T(e) moves b, so it belongs to the interval that starts there.
void BNSCH(std::int32_t n, const double* t, double x, std::int32_t& j) {
    std::int32_t b = 1, c = n;
    while (c - b >= 2) {
        const std::int32_t e = (b + c) / 2;
        if (t[e - 1] > x) c = e;
        else b = e;
    }
    j = b;
}

void KV_CPCONV(double h298, double s298, std::int32_t n, const double* cp, const double* tupper,
               const double* dh, double* g) {
    if (n <= 0) return;
    for (std::int32_t k = 0; k < 6 * n; ++k) g[k] = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        const double* c = cp + 4 * k;
        double* out = g + 6 * k;
        // From Cp = -T G'' = -C - 2 D T - 6 E T^2 - 2 F / T^2, matched term by term with a + b T +
        // c T^2 + d / T^2.
        out[2] = -c[0];
        out[3] = -c[1] / 2.0;
        out[4] = -c[2] / 6.0;
        out[5] = -c[3] / 2.0;
    }
    // A and B of range k from H and S at temperature T.
    auto fit = [](double* out, double h, double s, double temp) {
        const double C = out[2], D = out[3], E = out[4], F = out[5];
        out[0] = h + C * temp + D * temp * temp + 2.0 * E * temp * temp * temp - 2.0 * F / temp;
        out[1] = -s - C * (std::log(temp) + 1.0) - 2.0 * D * temp - 3.0 * E * temp * temp + F / (temp * temp);
    };
    fit(g, h298, s298, REFERENCE_TEMPERATURE);
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        const double* prev = g + 6 * k;
        const double A = prev[0], B = prev[1], C = prev[2], D = prev[3], E = prev[4], F = prev[5];
        const double temp = tupper[k];
        // H and S of the finished range at its upper temperature, the inverse of the fit; A and B
        // of range k must therefore be set before range k+1 is reached.
        double h = A - C * temp - D * temp * temp - 2.0 * E * temp * temp * temp + 2.0 * F / temp;
        double s = -(B + C * (std::log(temp) + 1.0) + 2.0 * D * temp + 3.0 * E * temp * temp - F / (temp * temp));
        // Adding DH to H and DH / T to S leaves G = H - T S unchanged, so G stays continuous
        // across the transition. A DH of 1000 J/mol at 500 K adds 2 J/(mol K).
        if (dh[k] != 0.0) {
            h += dh[k];
            s += dh[k] / temp;
        }
        fit(g + 6 * (k + 1), h, s, temp);
    }
}

std::int32_t GET_SEG_TYPE(char c) {
    switch (c) {
        case '5': return 3;
        case '7': return 2;
        case 'G': return 4;
        default: return 1;
    }
}

std::int32_t LARGEST_VARYING_COMPONENT(std::span<const double> x, std::span<const double> y, std::int32_t n) {
    // A negative N counts as 0 before the unsigned conversion, which would otherwise turn it into
    // a huge count.
    const std::size_t count = std::min({x.size(), y.size(), n > 0 ? static_cast<std::size_t>(n) : 0});
    std::size_t best = 0;
    // Differences are signed: a component that rises by 0.1 wins over one that falls by 0.5.
    for (std::size_t k = 1; k < count; ++k)
        if (y[k] - x[k] > y[best] - x[best]) best = k;
    return static_cast<std::int32_t>(best + 1);
}

}  // namespace kv
