// Exponent fields longer than a short record field: the text is built the
// same way whatever its length.
#include <gtest/gtest.h>

#include <string>

#include "frame/record_format.h"

namespace kv {
namespace {

TEST(WideNumberFields, ExponentFieldsOfEveryLength) {
    struct Case {
        const char* format;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        // Short fields, the usual ones.
        {"(1P,E18.11)", -5977.928, "-5.97792800000E+03"},
        {"(E16.8)", 0.0, "  0.00000000E+00"},
        {"(1P,D19.12)", 0.2072, " 2.072000000000D-01"},
        // Past any short buffer: 50 and 30 decimals, the exponent widened.
        {"(E60.50)", 0.5, "    0." + std::string("5") + std::string(49, '0') + "E+00"},
        {"(1P,E40.30)", -1.25, "   -1.25" + std::string(28, '0') + "E+00"},
        {"(1P,E44.30E4)", 0.75, "      7.5" + std::string(29, '0') + "E-0001"},
        // No room for the leading zero: it is dropped, as in a short field.
        {"(E56.50)", -0.5, "-.5" + std::string(49, '0') + "E+00"},
        {"(E55.50)", -0.5, std::string(55, '*')},
    };
    for (const Case& c : cases) EXPECT_EQ(write_record(c.format, {c.value}), c.expected) << c.format;
}

}  // namespace
}  // namespace kv
