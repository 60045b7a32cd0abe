// The data file's coefficient lines: several numbers to one record write
// give the text of one write a number, the scale factor of each field its own.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/interaction_records.h"
#include "frame/record_format.h"

namespace kv {
namespace {

const std::vector<double> VALUES = {-5977.928,  93.964931, -24.5242231, -3.65895e-3, -2.4395e-7, 0.0,
                                    1.0e-300, 6.0144e19,  -0.5,        123456789.0, 9.9999999995, -1.0e-5,
                                    2.5};

/// " " and then each value written alone, as the lines were built one number at a time.
std::string one_write_a_value(std::string_view format, const std::vector<double>& v, std::string_view after) {
    std::string line = " ";
    for (const double x : v) line += write_record(format, {x}) + std::string(after);
    return line;
}

TEST(CoefficientLines, GroupedWritesGiveTheTextOfOneWriteAValue) {
    struct Case {
        std::string_view field, group, after;
        std::size_t per_write;
    };
    const Case cases[] = {{"(1P,E16.9)", "(1P,6(E16.9,' '))", " ", 6},
                          {"(1P,E18.11)", "(1P,6(E18.11,' '))", " ", 6},
                          {"(E16.8)", "(4(E16.8,' '))", " ", 4},
                          {"(1P,E16.9)", "(1P,6(E16.9,'  '))", "  ", 6}};
    for (const Case& c : cases)
        for (const std::size_t n : {0u, 1u, 4u, 6u, 7u, 13u}) {
            const std::vector<double> v(VALUES.begin(), VALUES.begin() + static_cast<std::ptrdiff_t>(n));
            std::string line = " ";
            append_fields(line, v.data(), v.size(), c.per_write, c.group);
            EXPECT_EQ(line, one_write_a_value(c.field, v, c.after)) << c.group << " n = " << n;
        }
}

TEST(CoefficientLines, KnownTexts) {
    EXPECT_EQ(interaction_coefficient_line({-5977.928, 0.0}), " -5.977928000E+03  0.000000000E+00 ");
    EXPECT_EQ(interaction_coefficient_line({}), " ");
    // Seven coefficients: the line holds them all, the seventh after the sixth's blank.
    std::vector<std::pair<double, double>> terms;
    for (int k = 0; k < 8; ++k) terms.emplace_back(k, 1.5 * k);
    EXPECT_EQ(set_coefficient_line(terms, 2, 3), "  1.500000000E+00  3.000000000E+00 ");
    EXPECT_EQ(set_coefficient_line(terms, 1, 7),
              "  0.000000000E+00  1.500000000E+00  3.000000000E+00  4.500000000E+00  6.000000000E+00"
              "  7.500000000E+00  9.000000000E+00 ");
}

TEST(CoefficientLines, PairLinesKeepThePowerUnscaled) {
    // (power, coefficient) pairs, twenty to a line; the power is written
    // fixed after a coefficient scaled by 1P.
    std::vector<std::pair<double, double>> terms;
    for (int k = 0; k < 47; ++k) terms.emplace_back(k + 0.25, -6.0144e-19 * (k + 1));
    for (const int from : {7, 26, 27, 47}) {
        std::vector<std::string> expected;
        for (int k = from; k <= static_cast<int>(terms.size()); ++k) {
            if ((k - from) % 20 == 0) expected.emplace_back(" ");
            expected.back() += write_record("(F9.3,2X,1P,E16.9)", {terms[k - 1].first, terms[k - 1].second}) + " ";
        }
        EXPECT_EQ(pair_lines(terms, from), expected) << "from " << from;
    }
    EXPECT_EQ(pair_lines({{7.0, -6.0144e-19}}, 1), std::vector<std::string>{"     7.000  -6.014400000E-19 "});
    EXPECT_TRUE(pair_lines(terms, 48).empty());
}

}  // namespace
}  // namespace kv
