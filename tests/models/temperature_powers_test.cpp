#include "models/temperature_function.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model_test_support.h"

namespace kv::test {
namespace {

using TemperaturePowersKept = ModelTest;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST_F(TemperaturePowersKept, KeptPowersAreThoseOfAFreshEvaluationToTheBit) {
    // More exponents than are kept, asked in an order that brings each back
    // after others pushed it out; temperatures that differ in the last bit.
    const std::vector<double> exponents = {7.0, -9.0, 7.0, 2.0, -1.0, 3.0, 4.0, -9.0, 0.5, 7.0, -0.0, 0.0, 7.0};
    const double t0 = 505.08;
    const std::vector<double> temperatures = {t0, std::nextafter(t0, 1e9), t0, 1.0, 298.15, 1800.0, t0};
    for (double t : temperatures) {
        SCOPED_TRACE(t);
        const TemperaturePowers& tp = temperature_powers(t);
        EXPECT_TRUE(same_bits(tp.T, t));
        EXPECT_TRUE(same_bits(tp.LN_T, std::log(t)));
        EXPECT_TRUE(same_bits(tp.T_LN_T, t * std::log(t)));
        EXPECT_TRUE(same_bits(tp.T2, t * t));
        EXPECT_TRUE(same_bits(tp.T3, t * t * t));
        EXPECT_TRUE(same_bits(tp.INV_T, 1.0 / t));
        for (int round = 0; round < 2; ++round)
            for (double p : exponents) EXPECT_TRUE(same_bits(tp.power(p), std::pow(t, p))) << p;
    }
}

TEST_F(TemperaturePowersKept, ARangeWithPowerTermsAgainstTheFunctionByHand) {
    // The liquid Sn range of 505.08 K up in the readers' layout: six standard
    // terms and one power term (exponent -9), read after the lower limit.
    const Reals c = {505.08,     9495.429,   -9.823457,    -8.2590486, -0.016814429, 2.623131e-06,
                     -1081244.0, -9.0,       1.842e23,     3000.0};
    const std::vector<double> temperatures = {600.0, 1000.0, 600.0, 2999.0};
    for (double t : temperatures) {
        SCOPED_TRACE(t);
        const double by_hand = 9495.429 - 9.823457 * t - 8.2590486 * t * std::log(t) - 0.016814429 * t * t +
                               2.623131e-06 * t * t * t - 1081244.0 / t + 1.842e23 * std::pow(t, -9.0);
        NoIncrements none;
        const double v = range_value(reals(c), 2, 7, temperature_powers(t), true, none);
        EXPECT_NEAR(v, by_hand, 1e-9 * std::fabs(by_hand));
        // The same value from powers formed afresh.
        EXPECT_TRUE(same_bits(v, range_value(reals(c), 2, 7, TemperaturePowers(t), true, none)));
    }
}

}  // namespace
}  // namespace kv::test
