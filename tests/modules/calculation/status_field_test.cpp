// The step's status field is G14.6 written from the value's decimals where
// the F form applies: it must agree with the field list to the byte for every
// value, at the powers of ten, at rounding carries and exact ties, for
// negative values and for those (below 1, 999999 and up, not finite) that go
// through the field list.
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "frame/record_format.h"
#include "modules/calculation/stepped_calculation.h"

using namespace kv;

namespace {

std::string by_field_list(double v) { return write_record("(G14.6)", {v}); }

TEST(StatusField, AgreesWithTheFieldListAtTheEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        // stepped temperatures and pressures
        300.0, 301.0, 700.0, 1800.0, 298.15, 1e5, 2.5e5,
        // powers of ten and the values just beside them
        1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, std::nextafter(10.0, 0.0), std::nextafter(1000.0, 0.0),
        std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0),
        // rounding that carries into a new whole digit
        9.9999996, 99.999996, 999.9996, 9999.996, 99999.96, 999998.7, 999999.4, 999999.6,
        // exact ties at the sixth digit (to even either way)
        1000.125, 1000.375, 99999.75, 99999.25, 2.5, 12.34565,
        // negative values, and those the field list writes in E form
        -300.0, -999.9996, -1.0, -0.5, 0.5, 0.099999996, 1e-3, 1e6, 1.5e7, 0.0, -0.0, inf, -inf,
        std::numeric_limits<double>::quiet_NaN()};
    for (double v : cases) EXPECT_EQ(status_field(v), by_field_list(v)) << "value " << v;
}

TEST(StatusField, AgreesWithTheFieldListOverStepsAndMagnitudes) {
    // A step of 0.1 K, as a range of points from a start, and values spread
    // over eight decades with either sign.
    for (int i = 0; i <= 2000; ++i) {
        const double v = 300.0 + i * 0.1;
        ASSERT_EQ(status_field(v), by_field_list(v)) << "value " << v;
    }
    std::mt19937_64 random(20261229);
    std::uniform_real_distribution<double> decade(-1.0, 7.0);
    for (int i = 0; i < 20000; ++i) {
        const double v = (i % 3 == 0 ? -1.0 : 1.0) * std::pow(10.0, decade(random));
        ASSERT_EQ(status_field(v), by_field_list(v)) << "value " << v;
    }
}

}  // namespace
