// Reals read from text are the correctly rounded values of their decimals:
// every form checked against the C library's own conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "frame/record_format.h"

namespace kv {
namespace {

double c_library(const std::string& text) {
    std::string t = text;
    // strtod does not know D as an exponent letter and would stop there, dropping the exponent
    // without a sign of it.
    for (char& c : t)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(t.c_str(), nullptr);
}

TEST(RealParsing, EveryDigitCountAndExponentRoundsAsTheCLibrary) {
    // The edges include 9007199254740993, which is 2 to the 53rd plus 1 and lies halfway between
    // two doubles, 1E22 and 1E23 around the last exact power of ten, and the smallest and largest
    // doubles.
    const char* edges[] = {
        "0.1", "-0.1", "1E22", "1E-22", "9.99999999999999E22", "1.23456789012345E-7",
        "123456789012345", "1234567890123456", "9007199254740993", "0.000000000000000000000001",
        "1E23", "1E-23", "4.9E-324", "1.7976931348623157E308", "2.2250738585072014E-308",
        "1000000000000000000000", "1000000000000000000000000", "-2.50000000000000E+04",
        "3.14159265358979D0", ".5", "5.", "1.0000000000000002", "0.30000000000000004",
    };
    for (const char* e : edges) {
        SCOPED_TRACE(e);
        // No edge has the value -1, so a parser that left its output unset would be noticed.
        double v = -1.0;
        ASSERT_TRUE(record_detail::parse_real(e, 0, 0, v));
        EXPECT_EQ(v, c_library(e));
    }
    // Random decimals of 1 to 17 digits with exponents from -30 to 30, in the
    // written forms of the data files (E22.14 and plain).
    std::mt19937_64 gen(20261229);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + static_cast<int>(gen() % 17);
        std::string mantissa;
        for (int k = 0; k < digits; ++k) mantissa.push_back(static_cast<char>('0' + gen() % 10));
        // The point may fall before the first digit or after the last, so forms such as .5 and 5.
        // occur too.
        const int point = static_cast<int>(gen() % (digits + 1));
        std::string text = (gen() % 2 ? "-" : "") + mantissa.substr(0, point) + "." + mantissa.substr(point);
        // The cast comes before the subtraction because the generator's results are unsigned: 0 -
        // 30 would wrap round.
        if (gen() % 3 != 0) text += "E" + std::to_string(static_cast<int>(gen() % 61) - 30);
        double v = 0.0;
        ASSERT_TRUE(record_detail::parse_real(text, 0, 0, v)) << text;
        ASSERT_EQ(v, c_library(text)) << text;
    }
}

TEST(RealParsing, ImpliedDecimalsAndScaleMoveThePointOfPlainDigitsOnly) {
    struct Case { const char* text; int implied; int scale; const char* same_as; };
    // Implied decimals apply only without a written point: 12345 with 2 gives 123.45, but 1.5
    // stays. The scale divides by its power of ten only without an exponent: 12345 with 3 gives
    // 12.345, 7 with -2 gives 700, and 1.5E2 stays 150.
    const Case cases[] = {
        {"12345", 2, 0, "123.45"},     {"-12345", 4, 0, "-1.2345"},  {"1.5", 2, 0, "1.5"},
        {"12345", 0, 3, "12.345"},     {"1.5E2", 0, 3, "150"},       {"7", 0, -2, "700"},
        {"123456789012345", 20, 0, "1.23456789012345E-6"},             {"25", 0, 30, "2.5E-29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 0.0;
        ASSERT_TRUE(record_detail::parse_real(c.text, c.implied, c.scale, v));
        // The comparison is exact, so shifting the point must not add a rounding error of its own.
        EXPECT_EQ(v, c_library(c.same_as));
    }
}

}  // namespace
}  // namespace kv
