// The property table of the pure-substance module: its lines, the number
// of rows, temperatures without a range, and the reference entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/property_table.h"
#include "modules/pure_substance_test_support.h"

using namespace kv;

namespace {

std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.emplace_back(trim_right(line));
    return lines;
}

class PropertyTable : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        pure_substance_data() = PURE_SUBSTANCE_DATA{};
        status.fill(UNARY_NORMAL);
        message_table() = MESSAGE_TABLE{};
        message_table().MESSAGE_COUNT = 1;
        message_table().MESSAGE_CODE(1) = UNARY_OUTSIDE_RANGE;
        message_table().MESSAGE_TEXT(1) = "OUTSIDE";
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        message_table() = MESSAGE_TABLE{};
    }
    std::vector<std::string> table(double t1, double t2, double step, int reference = 0) {
        KV_TABLE(0, t1, t2, step, 101325.0, reference, status);
        const std::vector<std::string> lines = trimmed_lines(unit_capture_end(SCREEN));
        unit_capture_begin(SCREEN);
        return lines;
    }
    /// The temperatures of the rows (lines that begin with a number).
    static std::vector<double> row_temperatures(const std::vector<std::string>& lines) {
        std::vector<double> t;
        for (const std::string& l : lines)
            if (l.size() > 10 && l[0] == ' ' && std::isdigit(static_cast<unsigned char>(l[9])))
                t.push_back(std::stod(l));
        return t;
    }
    UnaryStatus status{};
};

}  // namespace

// G, H, S, Cp of the entry -1000 + 10 T - 25 T ln T at 298.15 K are worked
// out by hand beside the evaluators' tests: -40486.9615, 6453.75,
// 157.4399179, 25.
TEST_F(PropertyTable, OneEntryAtOnePoint) {
    kvtest::set_solid(pure_substance_data());
    const std::vector<std::string> want = {
        "",
        " SOLID",
        "",
        "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP",
        "  298.1500  1.01325000E+05 -0.40486962E+05 0.64537500E+04  157.43992    25.0000",
        "",
    };
    EXPECT_EQ(table(298.15, 298.15, 30.0), want);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(PropertyTable, RowsOfTheRange) {
    kvtest::set_entry(pure_substance_data(), 1, "WIDE", {{1.0, 0.0f}}, 0.0, 10000.0);
    struct Case {
        double t1, t2, step;
        std::vector<double> rows;
    };
    const Case cases[] = {
        {300.0, 580.0, 100.0, {300.0, 400.0, 500.0, 600.0}},  // 2.8 + 0.25 -> 3, 4 rows, the last beyond T2
        {300.0, 570.0, 100.0, {300.0, 400.0, 500.0}},         // 2.7 + 0.25 -> 2, 3 rows
        {300.0, 300.0, 100.0, {300.0}},
        {300.0, 300.0, 0.0, {300.0}},  // T1 = T2: one row whatever the step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t2);
        EXPECT_EQ(row_temperatures(table(c.t1, c.t2, c.step)), c.rows);
    }
}

TEST_F(PropertyTable, TemperaturesWithoutARangeGiveNoRowAndOneMessage) {
    PURE_SUBSTANCE_DATA& d = pure_substance_data();
    kvtest::set_entry(d, 1, "GAPPED", {{1.0, 0.0f}}, 300.0, 500.0);
    d.UNA_NRANGE(1) = 2;
    d.UNA_TLOW(2, 1) = 700.0;
    d.UNA_THIGH(2, 1) = 900.0;
    d.UNA_NTERM(2, 1) = 1;
    d.UNA_COEF(2, 1, 1) = 2.0;
    // Bounds are tabulated; 600 lies in the gap, 1000 above the last range.
    const std::vector<std::string> lines = table(300.0, 1000.0, 100.0);
    EXPECT_EQ(row_temperatures(lines), (std::vector<double>{300.0, 400.0, 500.0, 700.0, 800.0, 900.0}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " OUTSIDE"), 1);
    EXPECT_EQ(command_state().ERROR_CODE, UNARY_OUTSIDE_RANGE);
    // An entry without ranges has no row at all.
    command_state().ERROR_CODE = 0;
    d.UNA_NRANGE(1) = 0;
    EXPECT_TRUE(row_temperatures(table(300.0, 400.0, 100.0)).empty());
    EXPECT_EQ(command_state().ERROR_CODE, UNARY_OUTSIDE_RANGE);
}

TEST_F(PropertyTable, DifferencesToTheReferenceEntry) {
    PURE_SUBSTANCE_DATA& d = pure_substance_data();
    kvtest::set_solid(d, 1);
    kvtest::set_entry(d, 2, "OTHER", {{-1500.0, 0.0f}, {12.0, 1.0f}, {-25.0, 100.0f}}, 298.15, 800.0);
    kvtest::set_entry(d, 3, "LEFT_OUT", {{1.0, 0.0f}});
    status(3) = UNARY_ABSENT;
    const std::vector<std::string> lines = table(300.0, 900.0, 300.0, 1);
    // Entry 1 against itself: zero differences; entry 2 - entry 1: G -500 + 2 T,
    // H -500, S -2, Cp 0, and no row at 900 K (above entry 2's range).
    const std::vector<std::string> want = {
        "",
        " SOLID",
        "",
        "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP",
        "  300.0000  1.01325000E+05  0.00000000E+00 0.00000000E+00    0.00000     0.0000",
        "  600.0000  1.01325000E+05  0.00000000E+00 0.00000000E+00    0.00000     0.0000",
        "  900.0000  1.01325000E+05  0.00000000E+00 0.00000000E+00    0.00000     0.0000",
        "",
        "",
        " OTHER",
        "",
        "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP",
        "  300.0000  1.01325000E+05  0.10000000E+03 -.50000000E+03   -2.00000     0.0000",
        "  600.0000  1.01325000E+05  0.70000000E+03 -.50000000E+03   -2.00000     0.0000",
        " OUTSIDE",
        "",
    };
    EXPECT_EQ(lines, want);
}
