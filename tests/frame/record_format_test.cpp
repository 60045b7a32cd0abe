#include "frame/record_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace kv {
namespace {

struct WriteCase {
    const char* format;
    RecordItems items;
    const char* want;  // lines joined by '\n'
};

void check_writes(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(write_record(c.format, c.items), c.want);
    }
}

TEST(RecordWrite, Integers) {
    check_writes({
        {"(I5)", {42}, "   42"},
        {"(I5)", {-42}, "  -42"},
        {"(I1)", {0}, "0"},
        {"(I3)", {1234}, "***"},
        {"(I3)", {-100}, "***"},
        {"(I5.3)", {7}, "  007"},
        {"(I5.3)", {-7}, " -007"},
        {"(I5.0)", {0}, "     "},
        {"(SP,I5.0)", {0}, "     "},        // all blanks, whatever the sign control
        {"(SP,I5.0)", {3}, "   +3"},
        {"(I0)", {-42}, "-42"},
        {"(I0)", {1234567}, "1234567"},
        {"(I12)", {2147483647}, "  2147483647"},
        {"(I21)", {std::numeric_limits<long long>::min()}, " -9223372036854775808"},
        {"(SP,I4,SS,I4)", {5, 5}, "  +5   5"},
        {"(5I2)", {1, 2, 3}, " 1 2 3"},
        {"(I4)", {2.5}, "****"},          // a real in an integer field
        {"(I4)", {"AB"}, "****"},
    });
}

TEST(RecordWrite, FixedPoint) {
    check_writes({
        {"(F8.3)", {3.14159}, "   3.142"},
        {"(F8.3)", {-3.14159}, "  -3.142"},
        {"(F6.2)", {0.125}, "  0.12"},       // exact tie: to even
        {"(F6.2)", {0.375}, "  0.38"},
        {"(F6.2)", {0.126}, "  0.13"},
        {"(F6.2)", {2.675}, "  2.67"},       // 2.675 is stored below the tie
        {"(F3.0)", {2.5}, " 2."},
        {"(F3.0)", {3.5}, " 4."},
        {"(F4.3)", {0.5}, ".500"},           // leading zero dropped to fit
        {"(F5.3)", {0.5}, "0.500"},
        {"(F5.3)", {-0.5}, "-.500"},
        {"(F4.3)", {-0.5}, "****"},
        {"(F6.2)", {-0.0}, " -0.00"},        // negative zero keeps its sign
        {"(F6.2)", {-0.001}, " -0.00"},      // so does a value rounding to zero
        {"(F6.2)", {0.0}, "  0.00"},
        {"(F20.0)", {123456.5}, "             123456."},
        {"(F20.0)", {123457.5}, "             123458."},
        {"(F20.0)", {0.4}, "                  0."},
        {"(F20.0)", {-1234567.0}, "           -1234567."},
        {"(F20.0)", {1.0e18}, "1000000000000000000."},
        {"(F20.0)", {1.0e20}, "********************"},
        {"(F2.0)", {0.0}, "0."},
        {"(F1.0)", {0.0}, "*"},
        {"(F8.3)", {1.0e10}, "********"},
        {"(F0.3)", {0.5}, ".500"},
        {"(F0.3)", {-12.25}, "-12.250"},
        {"(F0.0)", {12.0}, "12."},
        {"(F8.2)", {3}, "    3.00"},         // an integer item is written as a real
        {"(2PF12.4)", {1.5}, "    150.0000"},
        {"(-1PF8.3)", {1234.5}, " 123.450"},
        // A scale factor below -d moves the point on the exact decimal value,
        // so exact ties round to even here too: 0.015, 0.025, 0.15, 0.035.
        {"(-3PF8.2)", {15.0}, "    0.02"},
        {"(-3PF8.2)", {25.0}, "    0.02"},
        {"(-4PF8.1)", {1500.0}, "     0.2"},
        {"(-3PF8.2)", {35.0}, "    0.04"},
        {"(-3PF8.2)", {14.999}, "    0.01"},
        {"(-3PF8.2)", {-25.0001}, "   -0.03"},
        {"(-4PF8.1)", {0.0}, "     0.0"},
        {"(-4PF8.1)", {9.9996e5}, "   100.0"},  // 99.996 carries
        {"(-5PF8.1)", {4.0e3}, "     0.0"},   // below half of the last place
        {"(-5PF8.1)", {5.0e3}, "     0.0"},   // tie with 0: even
        {"(-5PF8.1)", {5.001e3}, "     0.1"},
        {"(1P,F12.4,0P,F10.3)", {1.5, 1.5}, "     15.0000     1.500"},
        {"(SP,F6.1)", {1.5}, "  +1.5"},
    });
}

TEST(RecordWrite, FixedPointWideResultIsStars) {
    // 999999.9996 rounds to 1000000.000: eleven characters in ten columns.
    EXPECT_EQ(write_record("(F10.3)", {999999.9996}), "**********");
    EXPECT_EQ(write_record("(F11.3)", {999999.9996}), "1000000.000");
}

// The direct F0.d writer of the plot files: by hand, and the same text as
// the field list for every kind of value, the long-digit path included.
TEST(RecordWrite, FixedTextIsTheFieldListsText) {
    EXPECT_EQ(fixed_text(0.5, 3), ".500");
    EXPECT_EQ(fixed_text(-12.25, 3), "-12.250");
    EXPECT_EQ(fixed_text(0.125, 2), ".12");  // an exact tie goes to even
    EXPECT_EQ(fixed_text(12.0, 0), "12.");
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v : {0.0, -0.0, 1e-300, -0.004999, 0.005, 2.675, 612.3456, -7.5e12, 1.7976931348623157e308, inf,
                           -inf, std::nan("")})
        for (const int d : {0, 1, 2, 3, 17, 80})
            EXPECT_EQ(fixed_text(v, d), write_record("(F0." + std::to_string(d) + ")", {v})) << v << " " << d;
}

// The F0.d digits are the exact binary value rounded to d places, ties to
// even: the same as the exact decimal expansion (std::to_chars) cut there,
// for values of every size, exact ties, halves one unit above and below a
// tie, and the edges of the whole-number range.
TEST(RecordWrite, FixedDigitsAreTheExactValueRounded) {
    const auto expansion = [](double v, int d) {
        char buf[400];
        std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d).ptr);
        const std::size_t zero = s.front() == '-' ? 1 : 0;
        if (d > 0 && s.compare(zero, 2, "0.") == 0) s.erase(zero, 1);
        return d == 0 ? s + "." : s;
    };
    std::vector<double> values{0.125, 0.375, 2.5, 3.5, 1e18, 9.99999999999999e17, 1.8446744073709552e19,
                               4.503599627370496e15, 9.007199254740993e15, 1e-20, 2.2250738585072014e-308,
                               4.9406564584124654e-324, 0.49999999999999994, 0.5, 1.5, 1234.5678};
    for (const double tie : {0.125, 2.5, 0.0625, 1.375}) {
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 10.0));
    }
    std::uint64_t bits = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        const double mantissa = static_cast<double>(bits >> 11) / 9007199254740992.0;
        values.push_back(std::ldexp(mantissa, static_cast<int>(bits % 140) - 70));
    }
    for (const double v : values)
        for (const int d : {0, 1, 2, 3, 4, 6, 8, 12, 15, 19, 20}) {
            EXPECT_EQ(fixed_text(v, d), expansion(v, d)) << v << " " << d;
            EXPECT_EQ(fixed_text(-v, d), expansion(-v, d)) << v << " " << d;
        }
}

// The significant digits of the E and G forms: the exact value rounded to
// the asked digits, ties to even, with the power of ten of the rounded value
// (a carry such as 9.9999996 to 1.000000 moves it), as std::to_chars writes
// them, for values of every size and every precision.
TEST(RecordWrite, RoundedDigitsAreTheExactValueRounded) {
    std::vector<double> values{1.0, 9.9999996, 9.99999949999, 0.1, 1e-5, 1e22, 1e19, 123456.5, 2.5, 0.125,
                               4.9406564584124654e-324, 1.7976931348623157e308, 999999.5, 1e15, 0.00099999999};
    std::uint64_t bits = 0x243f6a8885a308d3ULL;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        const double mantissa = 0.5 + static_cast<double>(bits >> 11) / 18014398509481984.0;
        values.push_back(std::ldexp(mantissa, static_cast<int>(bits % 200) - 100));
    }
    for (const double v : values)
        for (const int p : {0, 1, 2, 5, 6, 9, 14, 16, 18, 19, 25}) {
            char buf[64];
            const std::string t(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p).ptr);
            std::string want;
            for (const char c : t.substr(0, t.find('e')))
                if (c != '.') want.push_back(c);
            std::string digits;
            int e10 = 0;
            record_detail::rounded_digits(v, p, digits, e10);
            EXPECT_EQ(digits, want) << v << " " << p;
            EXPECT_EQ(e10, std::stoi(t.substr(t.find('e') + 1))) << v << " " << p;
        }
}

TEST(RecordWrite, Exponent) {
    check_writes({
        {"(E12.5)", {1234.5}, " 0.12345E+04"},
        {"(E12.5)", {-1234.5}, "-0.12345E+04"},
        {"(E11.5)", {-1234.5}, "-.12345E+04"},
        {"(E10.5)", {-1234.5}, "**********"},
        {"(E12.5)", {0.0}, " 0.00000E+00"},
        {"(E12.4)", {-0.0}, " -0.0000E+00"},
        {"(E9.3)", {0.5}, "0.500E+00"},
        {"(E8.3)", {0.5}, ".500E+00"},
        {"(E10.3)", {9.9996}, " 0.100E+02"},  // rounding carries into the exponent
        {"(E12.6)", {-1234567.0}, "-.123457E+07"},
        {"(E13.6)", {-1234567.0}, "-0.123457E+07"},
        {"(E12.5)", {1.0e-300}, " 0.10000-299"},  // three exponent digits: no letter
        {"(E12.5)", {1.0e99}, " 0.10000+100"},
        {"(E12.5)", {1.0e98}, " 0.10000E+99"},
        {"(E12.5)", {1.0e-99}, " 0.10000E-98"},
        {"(D12.5)", {1.0e100}, " 0.10000+101"},
        {"(D12.5)", {2.5e-3}, " 0.25000D-02"},
        {"(E24.14E3)", {1.0e-300}, "   0.10000000000000E-299"},
        {"(E12.4E1)", {1.0e10}, "************"},  // exponent needs two digits
        {"(E12.4E1)", {1.0e8}, "   0.1000E+9"},
        {"(E16.9)", {298.15}, " 0.298150000E+03"},
        {"(E13.6)", {2}, " 0.200000E+01"},
    });
}

TEST(RecordWrite, ScaledExponent) {
    check_writes({
        {"(1PE24.14E3)", {1234.5}, "   1.23450000000000E+003"},
        {"(1PE24.14E3)", {-1.0e-300}, "  -1.00000000000000E-300"},
        {"(1PE24.14E3)", {0.0}, "   0.00000000000000E+000"},
        {"(1PE24.14E3)", {6.02214076e23}, "   6.02214076000000E+023"},
        {"(1P,E22.14)", {1234.5}, "  1.23450000000000E+03"},
        {"(1P E22.14)", {-8.31451}, " -8.31451000000000E+00"},
        {"(1PE12.5)", {1.0e-5}, " 1.00000E-05"},
        {"(1PE12.5)", {9.9999951}, " 1.00000E+01"},
        {"(1P,E12.5,0P,E12.5)", {1.0, 1.0}, " 1.00000E+00 0.10000E+01"},
        {"(2PE12.4)", {1234.5}, "  12.345E+02"},
        {"(-1PE12.4)", {1234.5}, "  0.0123E+05"},
        {"(1PD13.6)", {-0.5}, "-5.000000D-01"},
        {"(1P,D19.12)", {6.02214076e23}, " 6.022140760000D+23"},
        {"(1PE10.3)", {1.0e100}, " 1.000+100"},
    });
}

TEST(RecordWrite, General) {
    check_writes({
        {"(G12.5)", {0.0}, "  0.0000    "},
        {"(G12.5)", {1.0}, "  1.0000    "},
        {"(G12.5)", {0.1}, " 0.10000    "},
        {"(G12.5)", {0.09999999}, " 0.10000    "},  // rounds up into the F range
        {"(G12.5)", {0.0999}, " 0.99900E-01"},
        {"(G12.5)", {123.456}, "  123.46    "},
        {"(G12.5)", {99999.4}, "  99999.    "},
        {"(G12.5)", {99999.5}, " 0.10000E+06"},
        {"(1PG12.5)", {1.0e-5}, " 1.00000E-05"},  // scale factor only in the E form
        {"(1PG12.5)", {1.0}, "  1.0000    "},
        {"(G14.7)", {-1.0e10}, "-0.1000000E+11"},
        {"(G8.3)", {0.5}, ".500    "},
        {"(G12.6)", {12}, "          12"},     // an integer as Iw
        {"(G6.2)", {"AB"}, "    AB"},           // a text as Aw
        {"(G3.1)", {true}, "  T"},
        {"(1X,G14.7,2X,A)", {298.15, "K"}, "   298.1500      K"},
    });
}

TEST(RecordWrite, TextsLogicalsAndPositions) {
    check_writes({
        {"(A)", {"LIQUID"}, "LIQUID"},
        {"(A8)", {"abc"}, "     abc"},           // shorter: right-justified
        {"(A4)", {"abcdefg"}, "abcd"},           // longer: first w characters
        {"(A,A)", {"ab", "cd"}, "abcd"},
        {"(A,A2)", {'x', 'y'}, "x y"},          // a char is a one-character text
        {"(A3)", {5}, "***"},
        {"(L1,L3)", {true, false}, "T  F"},
        {"(L2)", {RecordItem::logical(-1)}, " T"},
        {"(3X,I3,A)", {12, " PHASES"}, "    12 PHASES"},
        {"(1X,A,5X)", {"ab"}, " ab"},            // X at the end writes nothing
        {"(A,T10,A,TL3,A,TR2,A)", {"abc", "def", "X", "Y"}, "abc      XefY"},
        {"(T5,A,T1,A)", {"x", "ab"}, "ab  x"},
        {"('Phase ',A20)", {"LIQUID"}, "Phase               LIQUID"},
        {"(' It''s ',A)", {"ok"}, " It's ok"},
        {"(\"say \"\"hi\"\"\")", {}, "say \"hi\""},
        {"(' pH = ',F9.4)", {7.0}, " pH =    7.0000"},
        {"(1X,A,I4,2A)", {"N", 3, "x", "y"}, " N   3xy"},
    });
}

TEST(RecordWrite, LinesAndReversion) {
    check_writes({
        // Without a group, reversion starts the list again.
        {"(1X,2I3)", {1, 2, 3, 4, 5}, "   1  2\n   3  4\n   5"},
        {"(1X,I5,1X,3(1X,I5))", {1, 2, 3, 4, 5, 6}, "     1      2     3     4\n     5     6"},
        // Nested groups; reversion to the outer group with its count.
        {"(A,2(I2,A))", {"x", 1, "a", 2, "b", 3, "c", 4, "d"}, "x 1a 2b\n 3c 4d"},
        {"(I2,2(1X,2(I1)))", {1, 2, 3, 4, 5, 6, 7}, " 1 23 45\n 67"},
        // Writing stops at the first field without an item, after literals.
        {"(' Area',I3)", {}, " Area"},
        {"(' Area',I3,' done')", {4}, " Area  4 done"},
        {"(I3,' of',I3)", {4}, "  4 of"},
        {"(I3,:,' of',I3)", {4}, "  4"},
        // Slash starts a new line; a final slash gives an empty line.
        {"(1X,2A,/,1X,A)", {"a", "b", "c"}, " ab\n c"},
        {"(' Minimum temperature = ',F8.2,/)", {300.0}, " Minimum temperature =   300.00\n"},
        {"(1X,/,1X,A,A,/)", {"p", "q"}, "\n pq\n"},  // 1X alone writes nothing,
        {"(A,2/,A)", {"a", "b"}, "a\n\nb"},
        {"(' Trial pressure = ',1P,E22.14,/,1X,' Phase pattern',30I2,/,1X,30I2)",
         {101325.0, 1, 0, 1},
         " Trial pressure =   1.01325000000000E+05\n  Phase pattern 1 0 1"},
        // A count written into the list.
        {"(3(1X,1PE24.14E3))", {1.0, 2.0, 3.0, 4.0},
         "    1.00000000000000E+000    2.00000000000000E+000    3.00000000000000E+000\n"
         "    4.00000000000000E+000"},
        {"(A,1X,1PE24.14E3)", {"AL", 0.026981538}, "AL    2.69815380000000E-002"},
        {"(I5,1X,A,1X,2(1P,E12.5,0P,1X),1P,E10.4,0P)", {7, "G", 1.5, -2.25, 3.0},
         "    7 G  1.50000E+00 -2.25000E+00 3.0000E+00"},
        {"(A2,6I2,F9.1)", {"AB", 1, 2, 3, 4, 5, 6, 12.5}, "AB 1 2 3 4 5 6     12.5"},
    });
}

TEST(RecordWrite, ReversionToLastGroupKeepsScale) {
    // Reversion goes back to the last top-level group, and 1P stays on.
    const std::string name44 = std::string(39, ' ') + "AL2O3";
    EXPECT_EQ(write_record("(A44,1P,3(1X,D19.12))", {"AL2O3", 1.0, -2.5e-3, 6.02214076e23, 7.0, 8.0}),
              name44 + "  1.000000000000D+00 -2.500000000000D-03  6.022140760000D+23\n"
                       "  7.000000000000D+00  8.000000000000D+00");
    EXPECT_EQ(write_record("(A44,1P,3(1X,D19.12),0P)", {"X", 0.5}),
              std::string(43, ' ') + "X  5.000000000000D-01");
    EXPECT_EQ(write_record("(A20)", {FText<6>("FCC")}), std::string(14, ' ') + "FCC   ");
}

TEST(RecordWrite, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    check_writes({
        {"(F10.3)", {inf}, "  Infinity"},
        {"(F10.3)", {-inf}, " -Infinity"},
        {"(F5.1)", {inf}, "  Inf"},
        {"(F0.3)", {inf}, "Inf"},          // a zero-width field takes the short form
        {"(F0.3)", {-inf}, "-Inf"},
        {"(SP,F0.3)", {inf}, "+Inf"},
        {"(E12.5)", {nan}, "         NaN"},
        {"(F2.0)", {nan}, "**"},
    });
}

TEST(RecordWrite, LayoutForms) {
    // Outer parentheses are optional; blanks and case do not matter.
    EXPECT_EQ(write_record("I3,A", {5, "x"}), "  5x");
    EXPECT_EQ(write_record("(3x, i3 ,a  )", {5, "x"}), "     5x");
    EXPECT_EQ(write_record("(1pe12.5)", {1.0}), " 1.00000E+00");
    EXPECT_EQ(write_record("(3X,1X,I5     ,2X,4X,1PD22.15,4X      )", {3, 0.5}),
              "        3       5.000000000000000D-01");
    // The line-end flag of "$" and "\".
    RecordOutput out = format_record("(1X,A,A,$)", {"Name", ":"});
    EXPECT_EQ(out.status, 0);
    EXPECT_FALSE(out.line_end);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], " Name:");
    EXPECT_TRUE(format_record("(A)", {"x"}).line_end);
    EXPECT_FALSE(format_record("(A, \\)", {"x"}).line_end);
    // A list with no field for the items cannot revert.
    out = format_record("('x')", {1});
    EXPECT_EQ(out.status, RECORD_BAD_LAYOUT);
    for (const char* bad : {"(I3", "(F8)", "(E12)", "(Q5)", "('abc)", "(I3))", "(2'x')"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(layout_is_valid(bad));
        EXPECT_EQ(format_record(bad, {1}).status, RECORD_BAD_LAYOUT);
        EXPECT_TRUE(write_record_lines(bad, {1}).empty());
    }
    EXPECT_TRUE(layout_is_valid("(A2,6I2,F9.1,F7.1,2(F7.2,F5.2),8P,6F9.0)"));
}

TEST(RecordWrite, LinesAreSeparate) {
    const std::vector<std::string> lines = write_record_lines("(1X,A,/,1X,A)", {"a", "b"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " a");
    EXPECT_EQ(lines[1], " b");
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(RecordRead, NumbersByField) {
    std::int32_t n = 0, m = 0;
    double x = 0, y = 0;
    ReadResult r = read_record("(I5,F8.3,1X,I3,E12.4)", "   42  -1.500 -7  1.25E+02", {n, x, m, y});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.items_read, 4);
    EXPECT_EQ(r.lines_read, 1);
    EXPECT_EQ(n, 42);
    EXPECT_DOUBLE_EQ(x, -1.5);
    EXPECT_EQ(m, -7);
    EXPECT_DOUBLE_EQ(y, 125.0);
}

TEST(RecordRead, RealFieldForms) {
    struct Case { const char* format; const char* line; double want; };
    const Case cases[] = {
        {"(F8.2)", "   12345", 123.45},      // no point: the last d digits are decimals
        {"(F8.2)", "  123.4 ", 123.4},       // a point overrides d
        {"(F8.2)", " 1 2 3 4", 12.34},       // blanks are nothing
        {"(BZ,F8.2)", " 1 2 3 4", 10203.04}, // blanks are zeros
        {"(F8.2)", "        ", 0.0},         // a blank field is zero
        {"(F7.0)", "  -.5e1", -5.0},
        {"(E12.4)", " 1.5D+03", 1500.0},
        {"(E12.4)", "   1.0+100", 1.0e100},  // exponent without its letter
        {"(E12.4)", "   1.0-100", 1.0e-100},
        {"(F10.0)", " 2.5E-300", 2.5e-300},
        {"(E12.4)", "    12345E2", 123.45}, // implied decimals also with an exponent
        {"(1P,F8.2)", "   12.5", 1.25},     // kP divides a value without exponent
        {"(1P,E10.2)", " 12.5E0", 12.5},     // but not one with an exponent
        {"(8P,F9.0)", "123456789", 1.23456789},
        {"(G12.5)", "  0.1234    ", 0.1234},
        {"(D19.12)", " 6.022140760000D+23", 6.02214076e23},
        {"(F5.1,F5.1)", "1.5,2.5", 1.5},     // a comma ends the field early
        {"(F20.0)", "  -0.1", -0.1},
        {"(F8.2)", "   -    ", 0.0},       // a sign or a point alone is zero
        {"(F8.2)", "   .    ", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " [" + c.line + "]");
        double v = -99.0;
        const ReadResult r = read_record(c.format, c.line, {v});
        EXPECT_EQ(r.status, READ_OK);
        EXPECT_DOUBLE_EQ(v, c.want);
    }
}

TEST(RecordRead, CommaEndsNumericFieldAndNextFieldFollows) {
    double a = 0, b = 0;
    EXPECT_EQ(read_record("(F5.1,F5.1)", "1.5,2.5", {a, b}).status, READ_OK);
    EXPECT_DOUBLE_EQ(a, 1.5);
    EXPECT_DOUBLE_EQ(b, 2.5);
}

TEST(RecordRead, BadFieldsStopTheRead) {
    struct Case { const char* format; const char* line; int items; };
    const Case cases[] = {
        {"(I3,I3)", "  1 x2", 1},
        {"(I3)", "1.5", 0},
        {"(F8.2)", "  1.2.3 ", 0},
        {"(F8.2)", "   1E   ", 0},
        {"(I12)", "  9999999999", 0},   // too large for a 32-bit target
        {"(L3)", "  X", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " [" + c.line + "]");
        std::int32_t i1 = 5, i2 = 6;
        double d = 7;
        ReadTargets t;
        if (std::string(c.format).find('F') != std::string::npos) t = {d};
        else if (std::string(c.format).find('L') != std::string::npos) t = {ReadTarget::logical(i1)};
        else t = {i1, i2};
        const ReadResult r = read_record(c.format, c.line, t);
        EXPECT_EQ(r.status, READ_BAD_VALUE);
        EXPECT_EQ(r.items_read, c.items);
    }
    // Wrong target kinds.
    std::int32_t n = 0;
    std::string s;
    double x = 0;
    EXPECT_EQ(read_record("(F5.1)", "  1.5", {n}).status, READ_BAD_VALUE);
    EXPECT_EQ(read_record("(I5)", "   15", {s}).status, READ_BAD_VALUE);
    EXPECT_EQ(read_record("(A5)", "abcde", {x}).status, READ_BAD_VALUE);
    // An integer field fills a real target.
    EXPECT_EQ(read_record("(I5)", "   15", {x}).status, READ_OK);
    EXPECT_DOUBLE_EQ(x, 15.0);
    EXPECT_EQ(read_record("(I3", "1", {n}).status, READ_BAD_LAYOUT);
}

TEST(RecordRead, TextsAndLogicals) {
    FText<6> a, b;
    std::string s, rest;
    ReadResult r = read_record("(A4,A8,A3,A)", "FCC_LIQUID12ABCthe rest", {a, b, s, rest});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(a.str(), "FCC_  ");      // shorter field: padded
    EXPECT_EQ(b.str(), "QUID12");      // longer field: its rightmost characters
    EXPECT_EQ(s, "ABC");
    EXPECT_EQ(rest, "the rest");       // A alone into a string: the rest of the line
    // A alone into a fixed text takes its width; a short line pads with blanks.
    FText<8> c;
    EXPECT_EQ(read_record("(A)", "XY", {c}).status, READ_OK);
    EXPECT_EQ(c.str(), "XY      ");
    // Literals and X skip columns; T positions.
    std::int32_t n = 0, m = 0;
    EXPECT_EQ(read_record("(' Area',I3,T2,A4)", " Area 17", {n, s}).status, READ_OK);
    EXPECT_EQ(n, 17);
    EXPECT_EQ(s, "Area");
    EXPECT_EQ(read_record("(3X,I3,TL6,I3)", "   12 34", {n, m}).status, READ_OK);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(m, 0);  // "   " reads as 0
    std::int32_t t1 = 0, t2 = 5, t3 = 0;
    EXPECT_EQ(read_record("(L2,L7,L3)", " T.FALSE.  t", {ReadTarget::logical(t1), ReadTarget::logical(t2),
                                                       ReadTarget::logical(t3)}).status,
              READ_OK);
    EXPECT_EQ(t1, -1);
    EXPECT_EQ(t2, 0);
    EXPECT_EQ(t3, -1);
}

TEST(RecordRead, SlashAndReversionTakeNewLines) {
    const std::vector<std::string> lines = {"  1  2", "  3  4", "  5"};
    std::int32_t v[5] = {0, 0, 0, 0, 0};
    ReadResult r = read_record("(2I3)", lines, {v[0], v[1], v[2], v[3], v[4]});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.lines_read, 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], i + 1);
    // "/" goes to the next line; the rest of a line is not read.
    std::int32_t a = 0, b = 0;
    r = read_record("(I3,/,I3)", lines, {a, b});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.lines_read, 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    // The input ends before every target was read.
    std::int32_t c = 9;
    r = read_record("(I3)", std::vector<std::string>{"  1"}, {a, c});
    EXPECT_EQ(r.status, READ_END);
    EXPECT_EQ(r.items_read, 1);
    EXPECT_EQ(c, 9);
    r = read_record("(I3)", std::vector<std::string>{}, {a});
    EXPECT_EQ(r.status, READ_END);
    EXPECT_EQ(r.lines_read, 0);
    // A source error.
    r = read_record("(I3)", LineSource([](std::string&) { return 5; }), {a});
    EXPECT_EQ(r.status, READ_SOURCE_ERROR);
}

TEST(RecordRead, ReadsBackWhatWasWritten) {
    struct Case { const char* format; double value; };
    const Case cases[] = {
        {"(1PE24.14E3)", 6.02214076e23}, {"(1PE24.14E3)", -1.0e-300}, {"(E22.14)", 0.1},
        {"(1P,D19.12)", 8.31451},        {"(F20.0)", -1234567.0},     {"(G14.7)", 298.15},
        {"(F12.6)", 0.000125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string line = write_record(c.format, {c.value});
        double back = 0.0;
        ASSERT_EQ(read_record(c.format, line, {back}).status, READ_OK);
        EXPECT_DOUBLE_EQ(back, c.value);
    }
    // 1PE24.14E3 keeps 15 significant digits.
    double back = 0;
    read_record("(1PE24.14E3)", write_record("(1PE24.14E3)", {1.0 / 3.0}), {back});
    EXPECT_EQ(back, 0.333333333333333);
}

}  // namespace
}  // namespace kv

// A real reads as the C library reads the same digits, however many there
// are: past the digits the reader keeps on the stack, rounding still sees
// every digit (the 61st of the tie below decides it).
TEST(RecordRead, RealsOfAnyLengthReadAsTheLibraryReadsThem) {
    const std::string tie = "9007199254740993";  // 2**53 + 1: halfway between two doubles
    const std::string cases[] = {
        "0.1",
        "-2.5E-3",
        "1234567890123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000000000012345678901234567890123456789",
        tie,
        tie + "." + std::string(44, '0') + "1",
        std::string(300, '7') + ".25e-200",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        double value = 0.0;
        ASSERT_TRUE(kv::record_detail::parse_real(text, 0, 0, value));
        EXPECT_EQ(value, std::strtod(text.c_str(), nullptr));
    }
    // The tie with one more nonzero digit far out rounds up, not to even.
    double up = 0.0, even = 0.0;
    ASSERT_TRUE(kv::record_detail::parse_real(tie + "." + std::string(44, '0') + "1", 0, 0, up));
    ASSERT_TRUE(kv::record_detail::parse_real(tie, 0, 0, even));
    EXPECT_EQ(even, 9007199254740992.0);
    EXPECT_EQ(up, 9007199254740994.0);
    // The Fortran forms read as their E forms.
    double d = 0.0, bare = 0.0;
    ASSERT_TRUE(kv::record_detail::parse_real("1234567890123456789012345678901234567890123456789D-30", 0, 0, d));
    ASSERT_TRUE(kv::record_detail::parse_real("1234567890123456789012345678901234567890123456789-30", 0, 0, bare));
    EXPECT_EQ(d, std::strtod("1234567890123456789012345678901234567890123456789e-30", nullptr));
    EXPECT_EQ(bare, d);
}

// Fw.d and kPFw.d in fields of every width: the exact value times 10**k
// rounded to d decimals (ties to even, as std::to_chars writes it), right
// aligned; the zero before the point goes when the field is too narrow for
// it, and a field too narrow for the rest is stars.
TEST(RecordWrite, FixedFieldsAreTheExactValueRoundedInTheirWidth) {
    const auto expected = [](double v, int w, int d, int k) {
        char buf[400];
        const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d + k).ptr;
        std::string digits;
        for (const char* c = buf; c != end; ++c)
            if (*c != '.') digits.push_back(*c);
        if (digits.size() < static_cast<std::size_t>(d) + 1) digits.insert(0, d + 1 - digits.size(), '0');
        std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
        while (whole.size() > 1 && whole.front() == '0') whole.erase(0, 1);
        const std::string sign = std::signbit(v) ? "-" : "";
        std::string body = sign + whole + "." + digits.substr(digits.size() - static_cast<std::size_t>(d));
        if (static_cast<int>(body.size()) > w && whole == "0" && d > 0) body = sign + body.substr(sign.size() + 1);
        if (static_cast<int>(body.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
        return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
    };
    std::vector<double> values{0.0, -0.0, 0.5, -0.5, 0.125, 2.5, 0.0625, 9.9995, 99.5, 1e-7, 123456.789, -0.004};
    std::uint64_t bits = 0x2545f4914f6cdd1dULL;
    for (int i = 0; i < 3000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        const double mantissa = static_cast<double>(bits >> 11) / 9007199254740992.0;
        values.push_back((bits & 1 ? -1.0 : 1.0) * std::ldexp(mantissa, static_cast<int>(bits % 60) - 30));
    }
    for (const double v : values)
        for (const int d : {0, 1, 3, 7})
            for (const int k : {0, 2})
                for (const int w : {d + 1, d + 2, d + 4, 24}) {
                    const std::string format =
                        (k == 0 ? "(F" : "(" + std::to_string(k) + "PF") + std::to_string(w) + "." + std::to_string(d) + ")";
                    EXPECT_EQ(kv::write_record(format, {v}), expected(v, w, d, k)) << format << " " << v;
                }
}
