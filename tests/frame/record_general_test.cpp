// Gw.d in both its forms, and texts of several lines written at once: the
// joined text against hand-made lines, and against the separate lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/record_format.h"

namespace kv {
namespace {

struct Case {
    const char* format;
    RecordItems items;
    const char* want;  // lines joined by '\n'
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(write_record(c.format, c.items), c.want);
        EXPECT_EQ(joined(write_record_lines(c.format, c.items)), c.want);
    }
}

TEST(RecordGeneral, FormChosenByTheRoundedValue) {
    check({
        // A step's status line: F form while 0.1 <= |x| < 10**6 after rounding.
        {"(1X,G14.6)", {300.0}, "    300.000    "},
        {"(1X,G14.6,3X,G14.6)", {700.5, 0.25}, "    700.500         0.250000    "},
        {"(G14.6)", {999999.4}, "   999999.    "},
        {"(G14.6)", {999999.6}, "  0.100000E+07"},   // rounds to seven digits: E form
        {"(G14.6)", {1234567.0}, "  0.123457E+07"},
        {"(G14.6)", {-1234567.0}, " -0.123457E+07"},
        {"(G14.6)", {0.000123}, "  0.123000E-03"},
        {"(G14.6)", {-0.0}, "  -0.00000    "},
        {"(SP,G14.6)", {300.0}, "  +300.000    "},
        // With Ee the F form keeps e + 2 blanks.
        {"(G12.4E3)", {12.0}, "  12.00     "},
        {"(G12.4E3)", {12346.0}, " 0.1235E+005"},
        // A scale factor counts in the E form only.
        {"(2PG12.4)", {0.0001234}, "  12.340E-05"},
        {"(-1PG12.4)", {1.0e6}, "  0.0100E+08"},
        {"(-1PG12.4)", {12.0}, "   12.00    "},
        // Many digits: up to 19 from one rounding, more from the exact value.
        {"(G25.19)", {0.5}, "0.5000000000000000000    "},
        {"(G25.19)", {123.25}, " 123.2500000000000000    "},
        {"(G25.20)", {0.5}, ".50000000000000000000    "},
        // Too wide for the field in either form.
        {"(G6.3)", {1234.0}, "******"},
        {"(G5.3)", {1.0}, "*****"},
    });
}

TEST(RecordGeneral, LinesWrittenAtOnceKeepTheirColumns) {
    check({
        // Tabs on a later line move within that line only.
        {"(A,/,A,TL3,A)", {"abc", "def", "X"}, "abc\nXef"},
        {"(A,/,3X,A,T1,A)", {"abc", "de", "Y"}, "abc\nY  de"},
        {"(A,/,T4,A)", {"a", "b"}, "a\n   b"},
        // Blanks of X at a line's end are not written.
        {"(A,5X,/,A)", {"a", "b"}, "a\nb"},
        // Reversion and a final slash.
        {"(1X,G14.6)", {300.0, 0.001}, "    300.000    \n   0.100000E-02"},
        {"(A,/)", {"z"}, "z\n"},
    });
    // A list that does not parse writes nothing, as its lines are none.
    EXPECT_EQ(write_record("(G14)", {1.0}), "");
}

}  // namespace
}  // namespace kv
