/*
 * Checks temperature and pressure conversions, date and time stamps, table searches, the step from
 * heat capacity to Gibbs energy coefficients, and several small helpers. The conversions depend on
 * the shared unit_settings() and the stamps on a local time that a test can fix, so the fixture
 * restores both after a test. Many expected values are literals; others come from a second route,
 * such as a linear scan for a search, numerical derivatives for the energies, and the standard
 * library's calendar and base-36 digits for the stamps.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "frame/units_dates.h"
#include "platform/clock.h"

using namespace kv;

class UnitsDates : public ::testing::Test {
protected:
    void SetUp() override { unit_settings() = UNIT_SETTINGS{}; }
    void TearDown() override {
        unit_settings() = UNIT_SETTINGS{};
        fix_local_time_for_tests(nullptr);
    }
};

TEST_F(UnitsDates, DefaultsAreKelvinAndAtmospheres) {
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 1);
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 1);
    EXPECT_EQ(unit_settings().PRESSURE_UNIT, 3);
    EXPECT_EQ(unit_settings().AMOUNT_UNIT, 1);
}

TEST_F(UnitsDates, TemperatureConversions) {
    struct Case { int code; double user; };
    // From 300 K: 300 - 273.15 = 26.85, 300 x 1.8 = 540 and 540 - 459.67 = 80.33. For the unknown
    // code 7 the double version returns the kelvin value unchanged, while the single-precision
    // functions return 0; the two must not be merged without keeping that difference.
    const Case cases[] = {{1, 300.0}, {2, 26.85}, {3, 540.0}, {4, 80.33}, {7, 300.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().TEMPERATURE_UNIT = c.code;
        EXPECT_NEAR(USRT_DBLE(300.0), c.user, 1e-9);
        if (c.code >= 1 && c.code <= 4) {
            EXPECT_NEAR(USRT(300.0f), static_cast<float>(c.user), 1e-4);
            // CTRT goes the other way, from the user's unit back to kelvin.
            EXPECT_NEAR(CTRT(static_cast<float>(c.user)), 300.0f, 1e-4);
        } else {
            EXPECT_EQ(USRT(300.0f), 0.0f);
            EXPECT_EQ(CTRT(300.0f), 0.0f);
        }
    }
}

TEST_F(UnitsDates, PressureConversions) {
    struct Case { int code; double user; };
    // Code 6 is a gauge pressure, so one atmosphere reads as 0. Code 0 is unknown: the double
    // version passes the pascals through and the single-precision one gives 0.
    const Case cases[] = {{1, 101325.0},   {2, 1.01325},   {3, 1.0},       {4, 759.99999726},
                          {5, 14.695949},  {6, 0.0},       {0, 101325.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().PRESSURE_UNIT = c.code;
        // The tolerance is relative, but its floor of 1.0 keeps it above zero where the expected
        // value is 0.
        EXPECT_NEAR(USRP_DBLE(101325.0), c.user, 1e-6 * std::max(1.0, c.user));
        if (c.code >= 1 && c.code <= 6) {
            EXPECT_NEAR(USRP(101325.0f), c.user, 1e-5 * std::max(1.0, c.user));
        } else {
            EXPECT_EQ(USRP(101325.0f), 0.0f);
        }
    }
}

TEST_F(UnitsDates, PressuresTypedInTheUsersUnitInPascal) {
    // One unit of each code in Pa: the factors of the pressure units, and
    // psig as a gauge pressure over one standard atmosphere.
    struct Case { int code; float pascal; };
    // For code 6 one unit is 6894.7334 Pa on top of 101325 Pa, hence 108219.7334. Codes outside 1
    // to 6 give 0.
    const Case cases[] = {{1, 1.0f},         {2, 100000.0f},     {3, 101325.0f}, {4, 133.32237f},
                          {5, 6894.7334f},   {6, 108219.7334f},  {7, 0.0f},      {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().PRESSURE_UNIT = c.code;
        EXPECT_FLOAT_EQ(CTRP(1.0f), c.pascal);
        // CTRP undoes USRP wherever both are defined (their factors agree to 1e-5).
        if (c.code >= 1 && c.code <= 6) {
            // The allowance of 2.5 Pa is 1e-5 of the 250000 Pa sent through both conversions.
            EXPECT_NEAR(CTRP(USRP(250000.0f)), 250000.0f, 2.5f);
        }
    }
}

TEST_F(UnitsDates, DateAndTimeStamps) {
    const LocalDateTime when{2024, 3, 7, 9, 5, 3};
    fix_local_time_for_tests(&when);
    EXPECT_EQ(OSDAT_EX().str(), "07-MAR-2024");
    FText<20> full;
    DATIME_EX(full);
    EXPECT_EQ(full.str(), "09:05:03 07-MAR-2024");
    // The stamp has 20 characters; a shorter target cuts it at its own width and a longer one is
    // filled with blanks.
    FText<12> cut;
    DATIME_EX(cut);
    EXPECT_EQ(cut.str(), "09:05:03 07-");
    FText<24> padded;
    DATIME_EX(padded);
    EXPECT_EQ(padded.str(), "09:05:03 07-MAR-2024    ");
    const LocalDateTime december{1999, 12, 31, 23, 59, 58};
    fix_local_time_for_tests(&december);
    EXPECT_EQ(OSDAT_EX().str(), "31-DEC-1999");
    // Year, month, day, hour, minute and second run together, largest first, so these stamps sort
    // by time as plain text.
    EXPECT_EQ(time_stamp_14(), "19991231235958");
    FText<8> time;
    OSTIM(time);
    EXPECT_EQ(time.str(), "23:59:58");
}

TEST_F(UnitsDates, IntvlFindsTheIntervalFromAnyStart) {
    const double t[] = {1.0, 2.0, 2.0, 3.0};
    struct Case { double x; int want; };
    // The result is the 1-based index of the last entry not above x: 2.0 occurs twice and gives 3,
    // a value below the table gives 0, and one at or beyond the last entry gives 4.
    const Case cases[] = {{2.0, 3}, {2.5, 3}, {0.5, 0}, {3.0, 4}, {1.0, 1}, {1.5, 1}, {7.0, 4}};
    for (const Case& c : cases) {
        // i carries the starting guess in and the result out. Guesses outside the table, here -2
        // to 0 and 5 to 6, must lead to the same answer.
        for (int start = -2; start <= 6; ++start) {
            SCOPED_TRACE("x=" + std::to_string(c.x) + " start=" + std::to_string(start));
            std::int32_t i = start;
            INTVL(4, t, 0, c.x, i);
            EXPECT_EQ(i, c.want);
        }
    }
    std::int32_t i = 3;
    // An empty table gives 0 whatever the guess was.
    INTVL(0, t, 0, 2.0, i);
    EXPECT_EQ(i, 0);
}

TEST_F(UnitsDates, BnschBisectsTheTable) {
    // b = 1, c = N; halving while c - b >= 2: T(e) > X moves c, else b.
    const double t[] = {0.0, 1.0, 1.0, 2.0, 5.0};
    struct Case { double x; int want; };
    // For 1.0: e = 3 holds 1.0, not above X, so b = 3; e = 4 holds 2.0, so c = 4 and the search
    // stops with 3. Since b stays below c, 9.0 gives 4 and not 5, and -1.0 gives 1 and not 0,
    // unlike INTVL.
    const Case cases[] = {{0.5, 1}, {1.0, 3}, {1.5, 3}, {4.0, 4}, {5.0, 4}, {9.0, 4}, {-1.0, 1}};
    for (const Case& c : cases) {
        std::int32_t j = 0;
        BNSCH(5, t, c.x, j);
        EXPECT_EQ(j, c.want) << c.x;
    }
    std::int32_t j = 0;
    // With one entry b and c are equal, so no halving takes place and the result is 1.
    BNSCH(1, t, 3.0, j);
    EXPECT_EQ(j, 1);
}

TEST_F(UnitsDates, IntvlHuntsAcrossALongTable) {
    double t[100];
    for (int k = 0; k < 100; ++k) t[k] = 0.5 * k * k;  // ascending, uneven steps
    for (int start : {1, 17, 50, 99, 100}) {
        // The range starts below the first entry, 0, and runs past the last, 0.5 x 99 x 99 =
        // 4900.5, so both ends are covered.
        for (double x = -1.0; x < 5000.0; x += 37.3) {
            std::int32_t want = 0;
            // The linear scan keeps the last index whose entry is not above x, the same rule INTVL
            // follows.
            for (int k = 1; k <= 100; ++k)
                if (t[k - 1] <= x) want = k;
            std::int32_t i = start;
            INTVL(100, t, 0, x, i);
            ASSERT_EQ(i, want) << "x=" << x << " start=" << start;
        }
    }
}

namespace {

// Evaluates one range of the KV_CPCONV result. The order of the six coefficients is fixed:
// constant, T, T ln T, T squared, T cubed and 1/T.
double gibbs(const double* g, double T) {
    return g[0] + g[1] * T + g[2] * T * std::log(T) + g[3] * T * T + g[4] * T * T * T + g[5] / T;
}
// H = G - T dG/dT, with the slope taken as a central difference, so the result is checked without
// repeating the algebra of the conversion.
double enthalpy(const double* g, double T) {
    const double h = 1e-3;
    const double dgdt = (gibbs(g, T + h) - gibbs(g, T - h)) / (2 * h);
    return gibbs(g, T) - T * dgdt;
}
// S = -dG/dT, from the same central difference.
double entropy(const double* g, double T) {
    const double h = 1e-3;
    return -(gibbs(g, T + h) - gibbs(g, T - h)) / (2 * h);
}
// Cp = -T times the second derivative of G. The step is wider than for the slopes because dividing
// by its square magnifies the rounding error of G.
double heat_capacity(const double* g, double T) {
    const double h = 1e-2;
    return -T * (gibbs(g, T + h) - 2 * gibbs(g, T) + gibbs(g, T - h)) / (h * h);
}

}  // namespace

TEST_F(UnitsDates, CpconvOneRangeMeetsTheReferenceValues) {
    const double cp[4] = {24.0, 0.0, 0.0, 0.0};
    double g[6];
    // The first two arguments are the enthalpy and entropy at 298.15 K. A single range has no
    // join, so the upper temperatures and transition heats may be null.
    KV_CPCONV(-1000.0, 30.0, 1, cp, nullptr, nullptr, g);
    // A constant Cp of 24 integrates to -24 T ln T in G.
    EXPECT_DOUBLE_EQ(g[2], -24.0);
    EXPECT_NEAR(enthalpy(g, 298.15), -1000.0, 1e-4);
    EXPECT_NEAR(entropy(g, 298.15), 30.0, 1e-6);
    EXPECT_NEAR(heat_capacity(g, 500.0), 24.0, 1e-3);
}

TEST_F(UnitsDates, CpconvRangesJoinWithTheTransition) {
    // Cp = a + bT + cT^2 + d/T^2 in two ranges, a transition of 2000 J/mol at 700 K.
    const double cp[8] = {20.0, 0.01, -2e-6, 1.5e5, 30.0, 0.002, 0.0, -1e5};
    // Two ranges have one join, hence one temperature and one transition heat. The result takes
    // six coefficients per range, so the second range starts at g + 6.
    const double tupper[1] = {700.0};
    const double dh[1] = {2000.0};
    double g[12];
    KV_CPCONV(500.0, 40.0, 2, cp, tupper, dh, g);
    EXPECT_NEAR(enthalpy(g, 298.15), 500.0, 1e-3);
    EXPECT_NEAR(entropy(g, 298.15), 40.0, 1e-5);
    const double T = 700.0, cp1 = 20.0 + 0.01 * T - 2e-6 * T * T + 1.5e5 / (T * T);
    EXPECT_NEAR(heat_capacity(g, T), cp1, 1e-3);
    EXPECT_NEAR(heat_capacity(g + 6, T), 30.0 + 0.002 * T - 1e5 / (T * T), 1e-3);
    // At 700 K the enthalpy rises by 2000 and the entropy by 2000 / 700, about 2.857. In G = H -
    // TS the two steps cancel.
    EXPECT_NEAR(enthalpy(g + 6, T) - enthalpy(g, T), 2000.0, 1e-3);
    EXPECT_NEAR(entropy(g + 6, T) - entropy(g, T), 2000.0 / T, 1e-5);
    // G itself is continuous: the transition adds H and T*S alike.
    EXPECT_NEAR(gibbs(g + 6, T), gibbs(g, T), 1e-6);
}

TEST_F(UnitsDates, SegmentKinds) {
    EXPECT_EQ(GET_SEG_TYPE('5'), 3);
    EXPECT_EQ(GET_SEG_TYPE('7'), 2);
    // Case matters: "G" has a kind of its own, while "g" gets the same value as the digit 6.
    EXPECT_EQ(GET_SEG_TYPE('G'), 4);
    EXPECT_EQ(GET_SEG_TYPE('g'), 1);
    EXPECT_EQ(GET_SEG_TYPE('6'), 1);
}

TEST_F(UnitsDates, UserTemperatureCharNamesTheUnitOfTheConversions) {
    struct Case { int code; char letter; };
    const Case cases[] = {{1, 'K'}, {2, 'C'}, {3, 'R'}, {4, 'F'}, {5, '?'}, {0, '?'}, {-1, '?'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().TEMPERATURE_UNIT = c.code;
        // The letter starts as "?", so for codes outside 1 to 4 the check holds whether the
        // routine writes that sign or leaves the letter alone.
        char letter = '?';
        USER_TEMPERATURE_CHAR(letter);
        EXPECT_EQ(letter, c.letter);
    }
    // The letters name what USRT_DBLE gives: 300 K is 540 degrees Rankine
    // (x 9/5) and 80.33 degrees Fahrenheit (x 9/5 - 459.67).
    unit_settings().TEMPERATURE_UNIT = 3;
    EXPECT_NEAR(USRT_DBLE(300.0), 300.0 * 9.0 / 5.0, 1e-9);
    unit_settings().TEMPERATURE_UNIT = 4;
    EXPECT_NEAR(USRT_DBLE(300.0), 80.33, 1e-9);
}

namespace {

// Days between two dates by the standard library's calendar.
long calendar_days(int d1, int m1, int y1, int d0, int m0, int y0) {
    using namespace std::chrono;
    // Counts from the second date to the first, so the result is negative when the first is the
    // earlier one.
    const sys_days a = year{y1} / month{static_cast<unsigned>(m1)} / day{static_cast<unsigned>(d1)};
    const sys_days b = year{y0} / month{static_cast<unsigned>(m0)} / day{static_cast<unsigned>(d0)};
    return (a - b).count();
}

// The base-36 digits of N by the standard library, "" for 0.
std::string base36(long long n) {
    // to_chars would write "0" for zero, but the stamps are blank there.
    if (n <= 0) return "";
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, n, 36).ptr);
}

}  // namespace

TEST_F(UnitsDates, DayNumbersDifferAsCalendarDays) {
    // 2000 is divisible by 400 and so a leap year; 1900 is divisible by 100 only and is not.
    EXPECT_EQ(DAY_NUMBER(1, 3, 2000) - DAY_NUMBER(28, 2, 2000), 2);  // 29 February 2000
    EXPECT_EQ(DAY_NUMBER(1, 3, 1900) - DAY_NUMBER(28, 2, 1900), 1);  // no 29 February 1900
    EXPECT_EQ(DAY_NUMBER(1, 1, 2011) - DAY_NUMBER(1, 1, 2010), 365);
    // Every day of 1899 to 2101 follows the day before.
    const int base = DAY_NUMBER(1, 1, 2010);
    for (int y = 1899; y <= 2101; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d : {1, 15, 28}) {
                SCOPED_TRACE(std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y));
                // Only differences are compared, so the test does not depend on which day
                // DAY_NUMBER counts from.
                ASSERT_EQ(DAY_NUMBER(d, m, y) - base, calendar_days(d, m, y, 1, 1, 2010));
            }
}

TEST_F(UnitsDates, ShortTimeStampCountsTwoSecondTicksSince2010) {
    struct Case { LocalDateTime when; const char* stamp; };
    // Seconds are halved and the remainder dropped, so one second after the epoch is still tick 0
    // and blank. 72 s make 36 ticks, which is "10" in base 36.
    const Case cases[] = {
        {{2010, 1, 1, 0, 0, 0}, ""},      {{2010, 1, 1, 0, 0, 1}, ""},
        {{2010, 1, 1, 0, 0, 2}, "1"},     {{2010, 1, 1, 0, 1, 12}, "10"},  // 72 s, 36 ticks
        {{2009, 12, 31, 23, 59, 59}, ""},  // before the epoch: blank
    };
    for (const Case& c : cases) {
        fix_local_time_for_tests(&c.when);
        EXPECT_EQ(TIME_STAMP_SHORT().str(), padded_text(c.stamp, 8)) << c.stamp;
    }
    // Later stamps against the calendar, also past 2078, where the seconds
    // no longer fit 32 bits.
    for (const LocalDateTime& when : {LocalDateTime{2021, 3, 5, 9, 5, 30}, LocalDateTime{2079, 6, 1, 12, 0, 0},
                                      LocalDateTime{2200, 12, 31, 23, 59, 59}}) {
        fix_local_time_for_tests(&when);
        // The LL suffix makes the product 64 bits wide; the day counts for 2079 and 2200 would
        // overflow a 32-bit number of seconds.
        const long long seconds = calendar_days(when.day, when.month, when.year, 1, 1, 2010) * 86400LL +
                                  when.hour * 3600 + when.minute * 60 + when.second;
        const std::string digits = base36(seconds / 2);
        EXPECT_EQ(TIME_STAMP_SHORT().str(), padded_text(digits, 8)) << when.year;
        if (when.year == 2021) {
            // About 1.76e8 ticks lie between 36^5 and 36^6, hence six digits; the field of eight
            // leaves room for the later years.
            EXPECT_EQ(digits.size(), 6u);
        } else {
            EXPECT_GT(seconds, 2147483647LL);
        }
    }
}

TEST_F(UnitsDates, TodaysValuesAndTheTableStamp) {
    const LocalDateTime when{2021, 3, 5, 9, 5, 30};
    fix_local_time_for_tests(&when);
    std::int32_t d = 0, m = 0, y = 0;
    DATE_VALUES(d, m, y);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2021);
    FText<16> stamp;
    TDATE_EX(stamp);
    // This stamp has no seconds, puts the day before the month and fills its 16 places exactly.
    EXPECT_EQ(stamp.str(), "09:05 05/03/2021");
    const LocalDateTime late{1999, 12, 31, 23, 59, 0};
    fix_local_time_for_tests(&late);
    FText<20> wide;
    TDATE_EX(wide);
    EXPECT_EQ(wide.str(), "23:59 31/12/1999    ");
}

TEST_F(UnitsDates, PauseWaitsAtLeastTheTimeAsked) {
    using clock = std::chrono::steady_clock;
    // The steady clock does not jump when the system time is set, so the measured waits stay
    // valid.
    const auto t0 = clock::now();
    PAUSE_PROGRAM(0.0f);
    PAUSE_PROGRAM(-3.0f);
    const auto t1 = clock::now();
    EXPECT_LT(std::chrono::duration<double>(t1 - t0).count(), 1.0);  // no wait for 0 or less
    PAUSE_PROGRAM(0.05f);
    EXPECT_GE(std::chrono::duration<double>(clock::now() - t1).count(), 0.05 - 1e-9);
}

TEST_F(UnitsDates, LargestVaryingComponentTakesTheFirstLargestRise) {
    struct Case { std::vector<double> x, y; int n; int index; };
    // The rise is y - x. In the first case these fractions are exact in binary, so the tie is real
    // and the earlier index wins. In the second the changes are -0.5, -0.1 and -0.8, and the
    // largest of them is the second. An n of 0 still gives 1, and an n beyond the data stops at
    // its end.
    const Case cases[] = {
        {{0.5, 0.25, 0.5}, {0.25, 0.75, 1.0}, 3, 2},  // 2 and 3 both rise by 0.5
        {{1.0, 1.0, 1.0}, {0.5, 0.9, 0.2}, 3, 2},     // all fall: the least fall
        {{0.0, 0.0}, {0.1, 0.9}, 1, 1},               // n = 1
        {{0.0, 0.0}, {0.1, 0.9}, 0, 1},               // n = 0
        {{0.0, 0.0}, {0.1, 0.9}, 5, 2},               // n beyond the arrays
    };
    for (const Case& c : cases) EXPECT_EQ(LARGEST_VARYING_COMPONENT(c.x, c.y, c.n), c.index);
}
