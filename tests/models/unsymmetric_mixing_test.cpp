#include "models/unsymmetric_mixing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv {
namespace {

/// J(x) from its integral, (1/x) int_0^inf (1 + q + q^2/2 - e^q) y^2 dy with
/// q = -(x/y) e^-y, by composite five-point Gauss-Legendre over [0, 60].
double j_integral(double x) {
    static constexpr double NODES[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                        0.9061798459386640};
    static constexpr double WEIGHTS[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                          0.2369268850561891, 0.2369268850561891};
    constexpr int PIECES = 6000;
    constexpr double END = 60.0, H = END / PIECES;
    double sum = 0.0;
    for (int p = 0; p < PIECES; ++p)
        for (int k = 0; k < 5; ++k) {
            const double y = p * H + H * (NODES[k] + 1.0) / 2.0;
            const double q = -(x / y) * std::exp(-y);
            sum += WEIGHTS[k] * (1.0 + q + q * q / 2.0 - std::exp(q)) * y * y * H / 2.0;
        }
    return sum / x;
}

TEST(UnsymmetricMixing, TheSeriesOfJMatchesItsIntegralOnBothRanges) {
    // The second table's a_8 = -0.000887171310131: with -0.0008887171310131
    // the series is off by about 1e-6 above x = 1.
    for (double x : {0.01, 0.5, 1.0, 1.5, 3.0, 10.0, 50.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(CHEBAP(x).j, j_integral(x), 3e-9);
        const double h = 1e-5 * x;
        EXPECT_NEAR(CHEBAP(x).dj, (CHEBAP(x + h).j - CHEBAP(x - h).j) / (2.0 * h), 1e-7);
    }
}

TEST(UnsymmetricMixing, EThetaPrimeIsTheDerivativeByTheIonicStrength) {
    struct Case {
        double i, zi, zj;
    };
    const double a = 0.392;  // A_phi of water at 25 C
    for (const Case& c : {Case{0.1, 1, 2}, Case{1.5, 1, 3}, Case{4.0, 2, 3}, Case{0.002, 1, 2}}) {
        SCOPED_TRACE(c.i);
        double e = 0.0, ep = 0.0, e1 = 0.0, e2 = 0.0, d = 0.0;
        UNIPIT(c.i, c.zi, c.zj, a, e, ep);
        const double h = 1e-6 * c.i;
        UNIPIT(c.i + h, c.zi, c.zj, a, e1, d);
        UNIPIT(c.i - h, c.zi, c.zj, a, e2, d);
        EXPECT_NEAR(ep, (e1 - e2) / (2.0 * h), 1e-6 * std::max(1.0, std::abs(ep)));
        // E-theta from the integral form of J.
        const double x = 6.0 * a * std::sqrt(c.i);
        const double want = c.zi * c.zj *
                            (j_integral(c.zi * c.zj * x) -
                             (j_integral(c.zi * c.zi * x) + j_integral(c.zj * c.zj * x)) / 2.0) /
                            (4.0 * c.i);
        EXPECT_NEAR(e, want, 1e-8 / c.i);
        // Two anions of the same charges give the same values.
        double ea = 0.0, epa = 0.0;
        UNIPIT(c.i, -c.zi, -c.zj, a, ea, epa);
        EXPECT_EQ(ea, e);
        EXPECT_EQ(epa, ep);
    }
}

TEST(UnsymmetricMixing, LimitsOfTheIonicStrengthAndEqualCharges) {
    double e = 5.0, ep = 5.0;
    UNIPIT(0.99e-17, 1.0, 2.0, 0.392, e, ep);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(ep, 0.0);
    UNIPIT(1e-17, 1.0, 2.0, 0.392, e, ep);
    EXPECT_NE(e, 0.0);
    EXPECT_TRUE(std::isfinite(e) && std::isfinite(ep));
    UNIPIT(0.7, 2.0, 2.0, 0.392, e, ep);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(ep, 0.0);
    // x' exactly 1 takes the first table: the two tables meet there.
    EXPECT_NEAR(CHEBAP(1.0).j, CHEBAP(std::nextafter(1.0, 2.0)).j, 1e-9);
}

}  // namespace
}  // namespace kv
