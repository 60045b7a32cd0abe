// A range without the assessment's increments is summed by a form of its
// own: it must give the bits of the general form (the increments' class with
// the assessment off adds a zero to each coefficient) for every term count,
// for zero and negative-zero coefficients, with and without power terms, and
// the value by hand.
#include "models/temperature_function.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model_test_support.h"

namespace kv::test {
namespace {

using RangeValueForms = ModelTest;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST_F(RangeValueForms, WithoutIncrementsTheBitsOfTheGeneralForm) {
    // Coefficients of up to six standard terms and two power pairs (T^7 and
    // the ln T exponent), with zeros of both signs and cancelling terms.
    const std::vector<std::vector<double>> ranges = {
        {-7650.085, 101.700244, -24.5242231, -3.65895e-3, -2.4395e-7, 0.0, 7.0, 1.0e-20, 9999.0, 2.5},
        {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
        {0.0, -0.0, 0.0, -0.0, 0.0, -0.0},
        {-0.0, 1.0e-300, -1.0e-300, 0.0, 0.0, 0.0},
        {1.0, -1.0 / 500.0, 0.0, 0.0, 0.0, -500.0},
        {4672.0, -7.0, 0.0, 0.0, 0.0, 0.0, -9.0, 1.0e25},
    };
    const double temperatures[] = {1.0, 298.15, 500.0, 505.08, 1800.0};
    ASSERT_FALSE(AssessmentIncrements().on());
    for (const std::vector<double>& r : ranges) {
        const DataPool<const double> c{r.data(), static_cast<int>(r.size())};
        const int standard = static_cast<int>(std::min<std::size_t>(r.size(), 6));
        const int terms = standard + static_cast<int>((r.size() - static_cast<std::size_t>(standard)) / 2);
        for (double t : temperatures) {
            const TemperaturePowers tp(t);
            for (int k = 1; k <= terms; ++k) {
                NoIncrements none;
                AssessmentIncrements off;
                const double plain = range_value(c, 1, k, tp, true, none);
                const double general = range_value(c, 1, k, tp, true, off);
                EXPECT_TRUE(same_bits(plain, general)) << "t " << t << " k " << k << ": " << plain << " " << general;
                // By hand, in the order of the terms.
                const double x[6] = {1.0, t, t * std::log(t), t * t, t * t * t, 1.0 / t};
                double v = 0.0;
                for (int j = 0; j < std::min(k, 6); ++j) v += (r[static_cast<std::size_t>(j)] + 0.0) * x[j];
                // The power terms are a sum of their own, added to the standard ones.
                double w = 0.0;
                for (int j = 0; j < k - 6; ++j) {
                    const double p = r[static_cast<std::size_t>(6 + 2 * j)], a = r[static_cast<std::size_t>(7 + 2 * j)];
                    w += is_log_exponent(p) ? a * std::log(t) : a * std::pow(t, p);
                }
                if (k > 6) v += w;
                EXPECT_TRUE(same_bits(plain, v)) << "t " << t << " k " << k << ": " << plain << " " << v;
            }
        }
    }
}

}  // namespace
}  // namespace kv::test
