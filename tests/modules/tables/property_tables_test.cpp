// Property tables of fixture substances, written through the module's "go",
// against values derived by hand from their H, S and Cp data:
//   X: DFH298 -100000, S298 40, Cp = 40 up to 2000 K;
//   Y: DFH298 -50000, S298 30, Cp = 40 up to 500 K, 1000 J/mol at 500 K, then Cp = 45;
//   Z: DFH298 -20000, S298 20, Cp = 30 up to 900 K; W: the same up to 999.95 K.
#include "modules/tables/property_tables.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modules/tables/unit_format.h"
#include "tables_test_support.h"

using namespace kv;

namespace {

constexpr double T0 = 298.15;

/// H, S and G of a substance of one constant-Cp range from 298.15 K.
struct OneRange {
    double dfh, s298, cp;
    double h(double t) const { return dfh + cp * (t - T0); }
    double s(double t) const { return s298 + cp * std::log(t / T0); }
    double g(double t) const { return h(t) - t * s(t); }
};

/// Within the six significant digits a table cell holds.
void expect_cell(double shown, double want) {
    EXPECT_NEAR(shown, want, 1e-5 * std::max(1.0, std::fabs(want))) << "want " << want;
}

class PropertyTables : public test::TablesTest {};

TEST_F(PropertyTables, TheBalancingSubstanceIsOneAnEquationCanHold) {
    for (const char* number : {"1e10", "-5", "0", "21"}) {
        SCOPED_TRACE(number);
        const std::vector<std::string> lines = run(std::string("balance species ") + number + " !");
        EXPECT_TRUE(has(lines, message(3026)));
        EXPECT_EQ(reaction_equation().AUTO_BALANCE_SPECIES, 1);
    }
    run("balance species 3 !");
    EXPECT_EQ(reaction_equation().AUTO_BALANCE_SPECIES, 3);
}

TEST_F(PropertyTables, OneSubstanceOverTheDefaultRange) {
    const std::vector<std::string> lines = run("def equ 'X' !\ngo");
    const std::vector<std::vector<double>> rows = test::all_rows(lines);
    const std::vector<double> temperatures = {298.15, 300, 400, 500, 600, 700, 800, 900, 1000};
    ASSERT_EQ(rows.size(), temperatures.size());
    const OneRange x{-100000.0, 40.0, 40.0};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(temperatures[r]);
        ASSERT_EQ(rows[r].size(), 5u);  // T G H S Cp
        const double t = temperatures[r];
        expect_cell(rows[r][0], t);
        expect_cell(rows[r][1], x.g(t));
        expect_cell(rows[r][2], x.h(t));
        expect_cell(rows[r][3], x.s(t));
        expect_cell(rows[r][4], 40.0);
    }
    // The values the issue names.
    expect_cell(rows[0][1], -111926.0);
    expect_cell(rows[8][2], -71926.0);
    expect_cell(rows[8][3], 88.4063);
    expect_cell(rows[8][1], -160332.0);

    // Headings, transitions and sources.
    EXPECT_TRUE(has(lines, "       T             G             H             S             Cp"));
    EXPECT_TRUE(has(lines, "       K           J/mol         J/mol        J/mol/K       J/mol/K"));
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != " TRANSITIONS WITHIN DATA TEMPERATURE RANGE") ++at;
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at + 1], " NONE");
    EXPECT_EQ(lines[at + 2], "");
    EXPECT_EQ(lines[at + 3], "  1:TABTEST          ");
}

TEST_F(PropertyTables, LogKAndTheEnergyUnit) {
    std::vector<std::string> lines = run("def equ 'X' !\nset format 'T LogK H' !\ngo");
    std::vector<std::vector<double>> rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 1u);
    // log10 K = -G / (R T ln 10) = 111926 / (298.15 x 19.1448667566559)
    expect_cell(rows[0][1], 19.6085);
    expect_cell(rows[0][2], -100000.0);

    lines = run("def equ 'X' !\nset format 'T LogK H' !\nquant energy cal !\ngo");
    rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 1u);
    expect_cell(rows[0][1], 19.6085);  // dimensionless
    expect_cell(rows[0][2], -100000.0 / 4.184);
    EXPECT_TRUE(contains(lines, "cal/mol"));
}

TEST_F(PropertyTables, RowsAboveTheDataAreLeftOut) {
    std::vector<std::string> lines = run("def equ 'Z' !\ngo");
    EXPECT_TRUE(test::rows_at(lines, 1000.0).empty());
    EXPECT_EQ(test::rows_at(lines, 900.0).size(), 1u);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != message(3052)) ++at;
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at - 1], "");
    EXPECT_EQ(lines[at + 1], " TRANSITIONS WITHIN DATA TEMPERATURE RANGE");

    // 0.1 K of allowance: data up to 999.95 K keep the 1000 K row.
    lines = run("def equ 'W' !\ngo");
    EXPECT_EQ(test::rows_at(lines, 1000.0).size(), 1u);
    EXPECT_FALSE(has(lines, message(3052)));
}

TEST_F(PropertyTables, RowsAroundATransition) {
    std::vector<std::string> lines = run("def equ 'Y' !\ngo");
    // 499.9995 and 500.0005 K both show as 500.000: a jump at one temperature.
    std::vector<std::vector<double>> at500 = test::rows_at(lines, 500.0);
    ASSERT_EQ(at500.size(), 3u);  // 499.9995, 500 (the range row) and 500.0005
    const double dh = at500[2][2] - at500[0][2];
    const double ds = at500[2][3] - at500[0][3];
    EXPECT_NEAR(dh, 1000.0, 1.0);
    EXPECT_NEAR(ds, 2.0, 0.01);
    // The row at 500 K itself lies above the transition.
    expect_cell(at500[1][2], -50000.0 + 40.0 * (500.0 - T0) + 1000.0);
    // Above it: the second range's Cp, from the first range's end and the transition.
    const std::vector<std::vector<double>> at600 = test::rows_at(lines, 600.0);
    ASSERT_EQ(at600.size(), 1u);
    expect_cell(at600[0][2], -50000.0 + 40.0 * (500.0 - T0) + 1000.0 + 45.0 * 100.0);
    expect_cell(at600[0][3], 30.0 + 40.0 * std::log(500.0 / T0) + 2.0 + 45.0 * std::log(600.0 / 500.0));
    expect_cell(at600[0][4], 45.0);
    EXPECT_TRUE(contains(lines, "  1:  500.00  "));

    lines = run("def equ 'Y' !\nquant temp c !\ngo");
    EXPECT_TRUE(contains(lines, "  1:  226.85  "));
}

TEST_F(PropertyTables, AtMost500TemperaturesPerPressure) {
    const std::vector<std::string> lines = run("def equ 'X' !\nstep temp 300 1000 1 !\ngo");
    EXPECT_TRUE(has(lines, message(3058)));
    const std::vector<std::vector<double>> rows = test::all_rows(lines);
    ASSERT_EQ(rows.size(), 501u);  // 298.15 K and 300 to 799 K
    EXPECT_EQ(rows.front()[0], 298.15);
    EXPECT_EQ(rows.back()[0], 799.0);
}

TEST_F(PropertyTables, AGasLosesEntropyAtAHigherPressure) {
    // S(10 x 101325 Pa) = S(101325 Pa) - R ln 10 = S - 19.1449 J/(mol K).
    std::vector<std::string> lines = run("def equ 'X<G>' !\nset press 101325 1013250 !\ngo");
    std::vector<std::vector<double>> rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0][3] - rows[1][3], 8.31451 * std::log(10.0), 2e-4);
    expect_cell(rows[0][3], 40.0);

    lines = run("def equ 'X' !\nset press 101325 1013250 !\ngo");
    rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][3], rows[1][3]);

    // A first pressure other than 101325 Pa is stated before the headings.
    lines = run("def equ 'X' !\nset press 2e5 !\ngo");
    EXPECT_TRUE(has(lines, " Pressure / Pa =   2.000000E+05 "));
}

TEST_F(PropertyTables, ReactionOfFixtureSubstances) {
    // X<G> = X: the condensation of the gas, whose data differ only by the
    // gas's pressure term; at 101325 Pa the reaction changes nothing.
    std::vector<std::string> lines = run("def equ 'X<G> = X' !\nset format 'T G H S Cp LogK' !\ngo");
    std::vector<std::vector<double>> rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 1u);
    for (std::size_t c = 1; c < rows[0].size(); ++c) EXPECT_NEAR(rows[0][c], 0.0, 1e-6);
    EXPECT_TRUE(contains(lines, "Delta G"));
    // At 10 atm: Delta S = R ln 10, Delta G = -T R ln 10, log K = ln 10 / ln 10 = 1.
    lines = run("def equ 'X<G> = X' !\nset press 1013250 format 'T G S LogK' !\ngo");
    rows = test::rows_at(lines, 400.0);
    ASSERT_EQ(rows.size(), 1u);
    const double r_ln10 = 8.31451 * std::log(10.0);
    expect_cell(rows[0][1], -400.0 * r_ln10);
    expect_cell(rows[0][2], r_ln10);
    expect_cell(rows[0][3], 1.0);
}

TEST_F(PropertyTables, ColumnWidthsFollowTheColumnCount) {
    std::vector<std::string> lines = run("def equ 'X' !\nset format 'T G H S Cp LogK' !\ngo");
    std::vector<std::vector<double>> rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 6u);
    // Six columns of 13: a name of N characters starts (13 - N) / 2 into its column.
    EXPECT_TRUE(has(lines, "       T" + std::string(12, ' ') + "G" + std::string(12, ' ') + "H" + std::string(12, ' ') + "S" +
                              std::string(11, ' ') + "Cp" + std::string(10, ' ') + "Log K"));

    lines = run("def equ 'X' !\nset format 'T G H S Cp LogK Fef0 Fef298 G-H0 G-Hser H-H0 H-Hser' !\ngo");
    rows = test::rows_at(lines, 298.15);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 10u);  // ten of the twelve
    // -(G - H298)/T at 298.15 K is S; H - H0 is H298_H0 = 0.
    expect_cell(rows[0][7], 40.0);
    expect_cell(rows[0][8], -T0 * 40.0);  // G - H0 = H - H0 - T S
    expect_cell(rows[0][9], -T0 * 40.0);  // G - H298 = -T S at 298.15 K
}

class TableLayout : public test::TablesByHand {
protected:
    static bool has(const std::vector<std::string>& lines, const std::string& want) {
        return std::find(lines.begin(), lines.end(), want) != lines.end();
    }

protected:
    void SetUp() override {
        TablesByHand::SetUp();
        reaction_equation().EQUATION_TEXT = "X";
        tables_module().TABLE_TITLE = "X";
        tables_module().EQUATION_USABLE = 1;
        substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {{40.0f, 0.0f, 0.0f, 0.0f, 2000.0f, 0.0f}});
    }
    void table(std::string_view format) {
        TABLES_MODULE& t = tables_module();
        TABFOR(format, t.TABLE_COLUMN_COUNT, t.TABLE_COLUMNS, t.COMPARISON_SWITCH);
        const std::int32_t units[2] = {SCREEN, 3};  // unit 3 is never opened: skipped
        TABOUT(units, 2);
    }
};

TEST_F(TableLayout, AComparisonWritesTheRowsBeyondTheDisplayLimits) {
    // The quantity text of G is "G%#/mol?150000": rows with |G| above 150000 J/mol.
    table("T G(?) Cp");
    std::vector<std::string> lines = screen_lines();
    EXPECT_EQ(lines[2], " COMPARISON TABLE FOR:  X");
    std::vector<std::vector<double>> rows = test::all_rows(lines);
    ASSERT_EQ(rows.size(), 2u);  // G(800 K) = -143510, G(900 K) = -151699
    EXPECT_EQ(rows[0][0], 900.0);
    EXPECT_EQ(rows[1][0], 1000.0);

    unit_capture_begin(SCREEN);
    table("T G Cp");  // no comparison: the title is the equation again, every row written
    lines = screen_lines();
    EXPECT_EQ(lines[2], " X");
    EXPECT_EQ(test::all_rows(lines).size(), 9u);
}

TEST_F(TableLayout, ANameWiderThanItsColumnStartsAtTheColumn) {
    table("T #S4");  // quantity 4's text: "A name longer than its column%"
    const std::vector<std::string> lines = screen_lines();
    EXPECT_TRUE(has(lines, "       T" + std::string(7, ' ') + "A name longer")) << lines.size();
}

TEST_F(TableLayout, SourcesFourToALine) {
    SUBSTANCE_DATASETS& d = tables_module().DATA;
    for (int j = 2; j <= 5; ++j) substance(1.0, 1, 0.0f, 0.0f, 0.0f, {{1.0f, 0.0f, 0.0f, 0.0f, 2000.0f, 0.0f}});
    d.RECORD(2) = 0;
    d.RECORD(3) = -1;
    d.RECORD(4) = -2;
    LSTRAN(SCREEN);
    const std::vector<std::string> lines = screen_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], " NONE");
    EXPECT_EQ(lines[3], "  1:" + std::string(17, ' ') + " 2:NODATA" + std::string(11, ' ') + " 3:NODATA AMENDED   " +
                            " 4: AMENDED" + std::string(9, ' '));
    EXPECT_EQ(lines[4], "  5:" + std::string(17, ' '));
}

TEST_F(TableLayout, NothingToTabulate) {
    tables_module().EQUATION_USABLE = 0;
    table("T G");
    EXPECT_EQ(screen_lines().back(), " INDEPENDANT VARIABLE NOT SET");

    tables_module().EQUATION_USABLE = 1;
    tables_module().TEMPERATURE_MIN = 2100.0f;
    tables_module().TEMPERATURE_MAX = 2500.0f;
    unit_capture_begin(SCREEN);
    table("T G");
    EXPECT_EQ(screen_lines().back(), " ALL TEMPERATURES OUTSIDE RANGE");

    // A range from 200 K: the rows below 298.149 K are not written, 298.15 K is not added.
    tables_module().TEMPERATURE_MIN = 200.0f;
    tables_module().TEMPERATURE_MAX = 600.0f;
    unit_capture_begin(SCREEN);
    table("T G");
    const std::vector<std::vector<double>> rows = test::all_rows(screen_lines());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], 300.0);
}

}  // namespace
