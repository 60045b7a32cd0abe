#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    const Case cases[] = {{1, 300.0}, {2, 26.85}, {3, 540.0}, {4, 80.33}, {7, 300.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().TEMPERATURE_UNIT = c.code;
        EXPECT_NEAR(USRT_DBLE(300.0), c.user, 1e-9);
        if (c.code >= 1 && c.code <= 4) {
            EXPECT_NEAR(USRT(300.0f), static_cast<float>(c.user), 1e-4);
            EXPECT_NEAR(CTRT(static_cast<float>(c.user)), 300.0f, 1e-4);
        } else {
            EXPECT_EQ(USRT(300.0f), 0.0f);
            EXPECT_EQ(CTRT(300.0f), 0.0f);
        }
    }
}

TEST_F(UnitsDates, PressureConversions) {
    struct Case { int code; double user; };
    const Case cases[] = {{1, 101325.0},   {2, 1.01325},   {3, 1.0},       {4, 759.99999726},
                          {5, 14.695949},  {6, 0.0},       {0, 101325.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().PRESSURE_UNIT = c.code;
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
    const Case cases[] = {{1, 1.0f},         {2, 100000.0f},     {3, 101325.0f}, {4, 133.32237f},
                          {5, 6894.7334f},   {6, 108219.7334f},  {7, 0.0f},      {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unit_settings().PRESSURE_UNIT = c.code;
        EXPECT_FLOAT_EQ(CTRP(1.0f), c.pascal);
        // CTRP undoes USRP wherever both are defined (their factors agree to 1e-5).
        if (c.code >= 1 && c.code <= 6) {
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
    FText<12> cut;
    DATIME_EX(cut);
    EXPECT_EQ(cut.str(), "09:05:03 07-");
    FText<24> padded;
    DATIME_EX(padded);
    EXPECT_EQ(padded.str(), "09:05:03 07-MAR-2024    ");
    const LocalDateTime december{1999, 12, 31, 23, 59, 58};
    fix_local_time_for_tests(&december);
    EXPECT_EQ(OSDAT_EX().str(), "31-DEC-1999");
    EXPECT_EQ(time_stamp_14(), "19991231235958");
    FText<8> time;
    OSTIM(time);
    EXPECT_EQ(time.str(), "23:59:58");
}

TEST_F(UnitsDates, IntvlFindsTheIntervalFromAnyStart) {
    const double t[] = {1.0, 2.0, 2.0, 3.0};
    struct Case { double x; int want; };
    const Case cases[] = {{2.0, 3}, {2.5, 3}, {0.5, 0}, {3.0, 4}, {1.0, 1}, {1.5, 1}, {7.0, 4}};
    for (const Case& c : cases) {
        for (int start = -2; start <= 6; ++start) {
            SCOPED_TRACE("x=" + std::to_string(c.x) + " start=" + std::to_string(start));
            std::int32_t i = start;
            INTVL(4, t, 0, c.x, i);
            EXPECT_EQ(i, c.want);
        }
    }
    std::int32_t i = 3;
    INTVL(0, t, 0, 2.0, i);
    EXPECT_EQ(i, 0);
}

TEST_F(UnitsDates, BnschBisectsTheTable) {
    // b = 1, c = N; halving while c - b >= 2: T(e) > X moves c, else b.
    const double t[] = {0.0, 1.0, 1.0, 2.0, 5.0};
    struct Case { double x; int want; };
    const Case cases[] = {{0.5, 1}, {1.0, 3}, {1.5, 3}, {4.0, 4}, {5.0, 4}, {9.0, 4}, {-1.0, 1}};
    for (const Case& c : cases) {
        std::int32_t j = 0;
        BNSCH(5, t, c.x, j);
        EXPECT_EQ(j, c.want) << c.x;
    }
    std::int32_t j = 0;
    BNSCH(1, t, 3.0, j);
    EXPECT_EQ(j, 1);
}

TEST_F(UnitsDates, IntvlHuntsAcrossALongTable) {
    double t[100];
    for (int k = 0; k < 100; ++k) t[k] = 0.5 * k * k;  // ascending, uneven steps
    for (int start : {1, 17, 50, 99, 100}) {
        for (double x = -1.0; x < 5000.0; x += 37.3) {
            std::int32_t want = 0;
            for (int k = 1; k <= 100; ++k)
                if (t[k - 1] <= x) want = k;
            std::int32_t i = start;
            INTVL(100, t, 0, x, i);
            ASSERT_EQ(i, want) << "x=" << x << " start=" << start;
        }
    }
}

namespace {

double gibbs(const double* g, double T) {
    return g[0] + g[1] * T + g[2] * T * std::log(T) + g[3] * T * T + g[4] * T * T * T + g[5] / T;
}
double enthalpy(const double* g, double T) {
    const double h = 1e-3;
    const double dgdt = (gibbs(g, T + h) - gibbs(g, T - h)) / (2 * h);
    return gibbs(g, T) - T * dgdt;
}
double entropy(const double* g, double T) {
    const double h = 1e-3;
    return -(gibbs(g, T + h) - gibbs(g, T - h)) / (2 * h);
}
double heat_capacity(const double* g, double T) {
    const double h = 1e-2;
    return -T * (gibbs(g, T + h) - 2 * gibbs(g, T) + gibbs(g, T - h)) / (h * h);
}

}  // namespace

TEST_F(UnitsDates, CpconvOneRangeMeetsTheReferenceValues) {
    const double cp[4] = {24.0, 0.0, 0.0, 0.0};
    double g[6];
    KV_CPCONV(-1000.0, 30.0, 1, cp, nullptr, nullptr, g);
    EXPECT_DOUBLE_EQ(g[2], -24.0);
    EXPECT_NEAR(enthalpy(g, 298.15), -1000.0, 1e-4);
    EXPECT_NEAR(entropy(g, 298.15), 30.0, 1e-6);
    EXPECT_NEAR(heat_capacity(g, 500.0), 24.0, 1e-3);
}

TEST_F(UnitsDates, CpconvRangesJoinWithTheTransition) {
    // Cp = a + bT + cT^2 + d/T^2 in two ranges, a transition of 2000 J/mol at 700 K.
    const double cp[8] = {20.0, 0.01, -2e-6, 1.5e5, 30.0, 0.002, 0.0, -1e5};
    const double tupper[1] = {700.0};
    const double dh[1] = {2000.0};
    double g[12];
    KV_CPCONV(500.0, 40.0, 2, cp, tupper, dh, g);
    EXPECT_NEAR(enthalpy(g, 298.15), 500.0, 1e-3);
    EXPECT_NEAR(entropy(g, 298.15), 40.0, 1e-5);
    const double T = 700.0, cp1 = 20.0 + 0.01 * T - 2e-6 * T * T + 1.5e5 / (T * T);
    EXPECT_NEAR(heat_capacity(g, T), cp1, 1e-3);
    EXPECT_NEAR(heat_capacity(g + 6, T), 30.0 + 0.002 * T - 1e5 / (T * T), 1e-3);
    EXPECT_NEAR(enthalpy(g + 6, T) - enthalpy(g, T), 2000.0, 1e-3);
    EXPECT_NEAR(entropy(g + 6, T) - entropy(g, T), 2000.0 / T, 1e-5);
    // G itself is continuous: the transition adds H and T*S alike.
    EXPECT_NEAR(gibbs(g + 6, T), gibbs(g, T), 1e-6);
}

TEST_F(UnitsDates, SegmentKinds) {
    EXPECT_EQ(GET_SEG_TYPE('5'), 3);
    EXPECT_EQ(GET_SEG_TYPE('7'), 2);
    EXPECT_EQ(GET_SEG_TYPE('G'), 4);
    EXPECT_EQ(GET_SEG_TYPE('g'), 1);
    EXPECT_EQ(GET_SEG_TYPE('6'), 1);
}
