// Table formats and their checks, on a small quantity menu whose words take
// arguments in brackets.
#include "modules/tables/unit_format.h"

#include <string>
#include <vector>

#include "tables_test_support.h"

using namespace kv;

namespace {

class UnitFormat : public test::TablesByHand {
protected:
    /// TABFOR on TEXT into the module's columns; the lines it wrote.
    std::vector<std::string> parse(std::string_view text) {
        TABLES_MODULE& t = tables_module();
        unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        TABFOR(text, t.TABLE_COLUMN_COUNT, t.TABLE_COLUMNS, t.COMPARISON_SWITCH);
        return screen_lines();
    }
    static std::string message(int code) {
        command_state().ERROR_CODE = code;
        SGUEMS();
        command_state().ERROR_CODE = 0;
        return " " + command_state().MESSAGE_LINE.trimmed_str();
    }
};

TEST_F(UnitFormat, ColumnsAndTheirArguments) {
    const TABLES_MODULE& t = tables_module();
    EXPECT_TRUE(parse("T G(?) Cp(*) H(+3) S(-2)").empty());
    ASSERT_EQ(t.TABLE_COLUMN_COUNT, 5);
    const int quantities[5] = {QUANTITY_T, QUANTITY_G, QUANTITY_CP, QUANTITY_H, QUANTITY_S};
    const int arguments[5] = {0, 0, -1, 3, -2};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(t.TABLE_COLUMNS(c).QUANTITY, quantities[c - 1]);
        EXPECT_EQ(t.TABLE_COLUMNS(c).ARGUMENT, arguments[c - 1]);
    }
    EXPECT_TRUE(is_true(t.COMPARISON_SWITCH));
    parse("T G");  // a format without "?" turns the comparison off again
    EXPECT_FALSE(is_true(t.COMPARISON_SWITCH));

    EXPECT_TRUE(parse("   ").empty());  // no column, no message
    EXPECT_EQ(t.TABLE_COLUMN_COUNT, 0);
}

TEST_F(UnitFormat, FaultsLeaveNoColumn) {
    const TABLES_MODULE& t = tables_module();
    EXPECT_EQ(parse("T G Q Cp"), std::vector<std::string>{message(3038)});  // two columns parsed first
    EXPECT_EQ(t.TABLE_COLUMN_COUNT, 0);
    EXPECT_EQ(parse("T G(x1)"), (std::vector<std::string>{message(2600), message(2606), message(3038)}));
    EXPECT_EQ(t.TABLE_COLUMN_COUNT, 0);
}

TEST_F(UnitFormat, ChecksOfTheColumnsAgainstTheEquation) {
    TABLES_MODULE& t = tables_module();
    substance(1.0, 1, 0.0f, 0.0f, 0.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 2000.0f, 0.0f}});
    parse("T Cp(*)");
    EXPECT_TRUE(FORMOK());  // "*" for a single substance
    parse("T Cp(2)");
    EXPECT_FALSE(FORMOK());  // above the constituents of part 1
    parse("T Cp(1)");
    EXPECT_TRUE(FORMOK());
    t.DATA.FORMAT(1) = 1;  // a G-HSER data set
    EXPECT_FALSE(FORMOK());
    t.DATA.FORMAT(1) = 0;

    substance(-1.0, 1, 0.0f, 0.0f, 0.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 2000.0f, 0.0f}});
    parse("T Cp(*)");
    EXPECT_FALSE(FORMOK());  // "*" in a reaction
    t.TABLE_COLUMN_COUNT = 0;
    EXPECT_FALSE(FORMOK());

    t.PLOT_X_ARGUMENT = -1;
    EXPECT_FALSE(PLTOK());
    t.PLOT_X_ARGUMENT = 1;
    EXPECT_TRUE(PLTOK());
}

}  // namespace
