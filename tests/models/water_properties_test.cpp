// The water properties against published values of the volume (IAPWS:
// 1.00296e-3 m3/kg at 25 C and 1 atm; the 1967 equation gives 1.0028477e-3),
// the Bradley-Pitzer permittivity (78.38 at 25 C) and the Debye-Hueckel
// slope (0.3915 kg^1/2 mol^-1/2 at 25 C, Pitzer 1991).
#include "models/water_properties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv::test {
namespace {

using WaterProperties = ModelTest;

TEST_F(WaterProperties, RoomTemperatureValues) {
    EXPECT_NEAR(SPVH2O(298.15, 101325.0), 1.0028477e-3, 5e-11);
    EXPECT_NEAR(ERBRPI(298.15, 101325.0), 78.38442, 5e-5);
    EXPECT_NEAR(DEBYE_HUCKEL_APHI(298.15, 101325.0), 0.3914703, 5e-8);
    // Density 997.16 kg/m3 within 0.5 kg/m3 of the published 997.05.
    EXPECT_NEAR(1.0 / SPVH2O(298.15, 101325.0), 997.05, 0.5);
    // At 1 bar the pressure term is ln((B + 1)/(B + 1000)), not 0.
    const double t = 298.15;
    const double b = 4214200.0 / t - 8032.5 + 2.1417 * t;
    const double c = 3115.9 / (t - 182.89) - 2.0525;
    const double e1000 = 342.79 * std::exp(t * (9.469e-7 * t - 0.0050866));
    EXPECT_NEAR(ERBRPI(t, 100000.0), e1000 + c * std::log((b + 1.0) / (b + 1000.0)), 1e-10);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(WaterProperties, TheVolumeIsContinuousWhereTheTenthPowerTermIsFloored) {
    // theta = 0.65371543 - 2e-8 at T = 423.15 K: the floored term changes nothing visible.
    const double t0 = 647.3 * (0.65371543 - 2e-8);
    const double below = SPVH2O(t0 - 1e-6, 1e6), above = SPVH2O(t0 + 1e-6, 1e6);
    EXPECT_NEAR(below, above, 1e-10);
    EXPECT_GT(SPVH2O(450.0, 1e6), SPVH2O(400.0, 1e6));  // water expands
}

TEST_F(WaterProperties, TooHotForThePressureWarnsAndStaysFinite) {
    unit_capture_begin(command_state().SCREEN_UNIT);
    const double v = SPVH2O(600.0, 101325.0);
    const std::string screen = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NE(screen.find("*** ERROR *** T IS TOO LARGE FOR GIVEN P"), std::string::npos);
    EXPECT_EQ(warning_count(WATER_VOLUME_WARNING_CODE, "*** ERROR *** T IS TOO LARGE FOR GIVEN P"), 1);
    // The boundary lies near 597.5 K at 101325 Pa.
    INIT_ERROR();
    SPVH2O(597.0, 101325.0);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

// The derivative of the volume against central differences of SPVH2O, and
// at 25 C against the published expansivity 2.572e-4 1/K (IAPWS) times the
// volume: 2.58e-7 m3/(kg K); the 1967 equation gives 2.5936e-7.
TEST_F(WaterProperties, TheVolumeDerivativeIsTheSlopeOfTheVolume) {
    struct Case {
        double t, p;
    };
    for (const Case k : {Case{298.15, 101325.0}, Case{280.0, 5e6}, Case{350.0, 1e7}, Case{450.0, 1e6},
                         Case{550.0, 2e7}}) {
        const double h = 1e-3;
        const double slope = (SPVH2O(k.t + h, k.p) - SPVH2O(k.t - h, k.p)) / (2.0 * h);
        EXPECT_NEAR(DSPVDT(k.t, k.p), slope, 1e-4 * std::fabs(slope)) << k.t << " K, " << k.p << " Pa";
    }
    EXPECT_NEAR(DSPVDT(298.15, 101325.0), 2.5936e-7, 5e-11);
    EXPECT_NEAR(DSPVDT(298.15, 101325.0), 2.572e-4 * 1.00296e-3, 0.01 * 2.58e-7);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(WaterProperties, TheVolumeDerivativeTooHotForThePressureWarnsOncePerCall) {
    unit_capture_begin(command_state().SCREEN_UNIT);
    const double d = DSPVDT(600.0, 101325.0);
    const std::string screen = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_TRUE(std::isfinite(d));
    const std::string line = "*** ERROR *** T IS TOO LARGE FOR GIVEN P";
    const std::size_t at = screen.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(screen.find(line, at + 1), std::string::npos);
    EXPECT_EQ(warning_count(WATER_VOLUME_WARNING_CODE, line), 1);
    // The radicand turns negative near 597.458 K at 101325 Pa.
    INIT_ERROR();
    DSPVDT(597.45, 101325.0);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    DSPVDT(597.47, 101325.0);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
}

TEST_F(WaterProperties, ThePermittivityIsUndefinedAtAndBelowItsPole) {
    EXPECT_TRUE(std::isnan(ERBRPI(182.89, 101325.0)));
    EXPECT_TRUE(std::isnan(ERBRPI(150.0, 101325.0)));
    EXPECT_TRUE(std::isnan(DEBYE_HUCKEL_APHI(100.0, 101325.0)));
    EXPECT_TRUE(std::isfinite(ERBRPI(183.0, 101325.0)));
}

}  // namespace
}  // namespace kv::test

namespace kv {
namespace {

// The temperature derivative of the Bradley-Pitzer form against its own
// central difference, at room temperature and away from it; NaN at the pole.
TEST(WaterPermittivity, TheDerivativeIsTheSlopeOfTheBradleyPitzerForm) {
    EXPECT_NEAR(DERDT(298.15, 1e5), -0.3592987, 5e-7);
    for (const double t : {298.15, 350.0, 450.0}) {
        for (const double p : {1e5, 5e7}) {
            const double h = 1e-3;
            const double slope = (ERBRPI(t + h, p) - ERBRPI(t - h, p)) / (2.0 * h);
            EXPECT_NEAR(DERDT(t, p), slope, 1e-6 * std::fabs(slope)) << t << " " << p;
        }
    }
    EXPECT_TRUE(std::isnan(DERDT(182.0, 1e5)));
}

// Uematsu-Franck at 298.15 K and 1e5 Pa: tau = 1 and rho = 1/(1000 v) with
// the volume of the water form (about 1.00285e-3 m3/kg), the polynomial
// worked by hand, close to the measured 78.4 of water.
TEST(WaterPermittivity, TheUematsuFranckFormAtRoomTemperature) {
    const double v = SPVH2O(298.15, 1e5);
    EXPECT_NEAR(v, 1.0028477e-3, 1e-8);
    const double rho = 1.0 / (1000.0 * v);
    const double hand = 1.0 + 7.62571 * rho + (244.003 - 140.569 + 27.7841) * rho * rho +
                        (-96.2805 + 41.7909 - 10.2099) * rho * rho * rho + (-45.2059 + 84.6395 - 35.8644) * std::pow(rho, 4);
    EXPECT_NEAR(ERUEFR(298.15, 1e5), hand, 1e-9);
    EXPECT_NEAR(ERUEFR(298.15, 1e5), 78.457, 0.002);
}

}  // namespace
}  // namespace kv
