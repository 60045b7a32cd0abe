// The data-set commands of the tables module on the fixture database: the
// listing of the data sets (typed at the keyboard: from a macro it is
// refused), their amendment and the pairing of the substances with
// databases to read from and to save into.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/database_records.h"
#include "database/index_tree.h"
#include "modules/tables/data_set_commands.h"
#include "platform/clock.h"
#include "tables_test_support.h"

using namespace kv;

namespace {

std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

/// The heading of substance NAME in J, K and Pa at the fixed time.
std::string heading(const std::string& name) {
    return " " + pad(name, 24) + std::string(5, ' ') + "E/" + pad("J", 5) + std::string(7, ' ') + "T/" + pad("K", 5) +
           std::string(7, ' ') + "P/" + pad("Pa", 5) + " 14:05 07-MAR-2026";
}

/// LINES one to a line, for a failure's report.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "[" + l + "]\n";
    return text;
}

const LocalDateTime FIXED_TIME{2026, 3, 7, 14, 5, 9};

class DataSets : public test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        fix_local_time_for_tests(&FIXED_TIME);
    }
    void TearDown() override {
        fix_local_time_for_tests(nullptr);
        TablesTest::TearDown();
    }
    /// Runs the module on COMMANDS typed at the keyboard (a final "return"
    /// is added); the screen lines, prompts included.
    std::vector<std::string> typed(const std::string& commands) {
        unit_feed_input(KEYBOARD, commands + "\nreturn\n");
        take(SCREEN);
        SGMT00("Reactions and tables of properties of substances");
        unit_feed_end(KEYBOARD);
        return test::lines_of(take(SCREEN));
    }
    /// The listing run on its own (the module's menus stay loaded after it
    /// returned) with ANSWERS typed, to the screen.
    std::vector<std::string> list(const std::string& answers) {
        unit_feed_input(KEYBOARD, answers + "\n");
        take(SCREEN);
        const std::int32_t units[1] = {SCREEN};
        SGMTLS("List_Data", false, units, 1);
        unit_feed_end(KEYBOARD);
        return test::lines_of(take(SCREEN));
    }
    /// The amendment run on its own with ANSWERS typed.
    std::vector<std::string> amend(const std::string& answers) {
        unit_feed_input(KEYBOARD, answers + "\n");
        take(SCREEN);
        SGMTAM("Amend", false);
        unit_feed_end(KEYBOARD);
        return test::lines_of(take(SCREEN));
    }
    static bool holds(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
        return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
    }
    static int count_of(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    SUBSTANCE_DATASETS& d = tables_module().DATA;
};

const std::string X_DATA = "  0.000000E+00 -1.000000E+05  4.000000E+01   1            TABTEST";
const std::string X_RANGE = "  4.000000E+01  0.000000E+00  0.000000E+00  0.000000E+00  2000.000  0.000000E+00";

TEST_F(DataSets, TheListingOfEverySubstanceAndOfOneChosenByNumber) {
    std::vector<std::string> out = typed("def equ 'X<G> = X' !\nlist_data select all list");
    for (const char* name : {"X<G>", "X"})
        EXPECT_TRUE(holds(out, {heading(name), "", X_DATA, "", X_RANGE, "", ""})) << name;
    // 0 and 2.99995 (substance 3 of two) are refused; 1.99995 is substance 2.
    out = typed("def equ 'X<G> = X' !\nlist_data select 0 2.99995 1.99995 list");
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.ends_with(message(3026)); }), 2)
        << joined(out);
    EXPECT_FALSE(holds(out, {heading("X<G>")}));
    EXPECT_TRUE(holds(out, {heading("X"), "", X_DATA}));
    // Nothing selected: nothing listed.
    out = typed("def equ 'X<G> = X' !\nlist_data list");
    EXPECT_FALSE(holds(out, {X_DATA}));
    EXPECT_EQ(typed_substance(2.99995, 0.0001f), 3);
    EXPECT_EQ(typed_substance(1.99995, 0.0001f), 2);
}

TEST_F(DataSets, FromAMacroNothingIsListed) {
    const std::vector<std::string> out = run("def equ 'X<G> = X' !\nlist_data select all list");
    EXPECT_TRUE(has(out, message(3062)));
    EXPECT_FALSE(holds(out, {X_DATA}));
}

TEST_F(DataSets, EnergiesInCaloriesAndAnUnknownTemperatureUnit) {
    typed("def equ 'Y = Y<G>' !");
    unit_settings().ENERGY_UNIT = 2;
    unit_settings().TEMPERATURE_UNIT = 5;
    // -50000 / 4.184 = -11950.287, 30 / 4.184 = 7.170172, 40 / 4.184 = 9.560229,
    // 1000 / 4.184 = 239.0057, 45 / 4.184 = 10.75526; temperatures as 0.000.
    const std::vector<std::string> out = list("select 1 list");
    EXPECT_TRUE(holds(out, {"  0.000000E+00 -1.195029E+04  7.170172E+00   2            TABTEST", "",
                            "  9.560229E+00  0.000000E+00  0.000000E+00  0.000000E+00     0.000  2.390057E+02",
                            "  1.075526E+01  0.000000E+00  0.000000E+00  0.000000E+00     0.000  0.000000E+00", "",
                            ""}))
        << joined(out);
}

TEST_F(DataSets, AGHserSetOfEightTermsAndItsMagneticValues) {
    typed("def equ 'X<G> = X' !");
    d.FORMAT(2) = 1;
    DATASET_BUFFER& b = dataset_buffer();
    b = DATASET_BUFFER{};
    b.H1 = 298.15;
    b.H2 = 8000.0;
    b.NRANGE = 1;
    b.NTERM(1) = 8;
    b.RANGE_START(1) = 1;
    b.RANGE_START(2) = 10;
    const double coefficients[8] = {-1000.0, 10.0, -25.0, 0.001, 0.0, 0.0, 1.2e-21, 1.0e27};
    const double powers[8] = {0, 1, 100, 2, 3, -1, 7, -9};
    for (int s = 1; s <= 8; ++s) {
        b.SLOT(1, s) = powers[s - 1];
        b.SLOT(2, s) = coefficients[s - 1];
    }
    b.SLOT(1, 9) = 3000.0;
    b.EXTRA_CODE = 1;
    b.EXTRA(1) = 1043.0;
    b.EXTRA(2) = 2.22;
    b.EXTRA(3) = 0.28;
    const std::vector<std::string> out = list("select 2 list");
    EXPECT_TRUE(holds(out, {heading("X"),
                            "                          *** G-HSER DATA FORMAT ***",
                            "  298.150   8000.000    1" + std::string(34, ' ') + "TABTEST",
                            "   8",
                            " -1.00000000E+03  1.00000000E+01 -2.50000000E+01  1.00000000E-03  0.00000000E+00  "
                            "0.00000000E+00",
                            "     7.000   1.20000000E-21    -9.000   1.00000000E+27",
                            "  3000.000",
                            " 1",
                            "  1043.000      2.220      0.280"}));
}

TEST_F(DataSets, AmendedDataAreUsedByGoAndLabelledAmended) {
    const std::vector<std::string> out =
        typed("def equ 'X<G> = X' !\nset press 1013250 !\namend dfh298(2) -101000 end !\ngo\n"
              "list_data select 2 list");
    EXPECT_EQ(d.RECORD(2), -2);
    EXPECT_FLOAT_EQ(d.H2(2), -101000.0f);
    EXPECT_TRUE(holds(out, {heading("X"), "", "  0.000000E+00 -1.010000E+05  4.000000E+01   1            TABTEST    AMENDED"}));
    // Delta G = G(X) - G(X<G>) = -T R ln 10 - 1000 J/mol at 10 atm.
    std::vector<std::vector<double>> rows = test::all_rows(out);
    std::erase_if(rows, [](const std::vector<double>& r) { return r.size() != 5; });  // the rows of T G H S Cp
    ASSERT_EQ(rows.size(), 9u) << joined(out);
    for (const std::vector<double>& row : rows) {
        const double want = -row[0] * 8.31451 * std::log(10.0) - 1000.0;
        EXPECT_NEAR(row[1], want, 1e-5 * std::fabs(want)) << row[0];
    }
}

TEST_F(DataSets, AmendmentsInTheUsersUnits) {
    // In calories and degrees Celsius: 1000 cal is 4184 J, 10 cal/K 41.84 J/K,
    // 25 C 298.15 K; a range count of 0 is 1.
    run("quantities energy cal temperature c !\ndef equ 'Y = Y<G>' !\n"
        "amend dfh298(1) 1000 10 0 end coefficient(1,1,5) 25 end ranges(2) 3 end !");
    EXPECT_FLOAT_EQ(d.H2(1), 4184.0f);
    EXPECT_FLOAT_EQ(d.H3(1), 41.84f);
    EXPECT_EQ(d.RANGE_COUNT(1), 1);
    EXPECT_FLOAT_EQ(d.RANGES(1, 5), 298.15f);
    EXPECT_FLOAT_EQ(d.TOP_TEMPERATURE(1), 298.15f);
    EXPECT_EQ(d.RECORD(1), -2);
    // Y<G> has no data: three ranges now, the two new ones zero up to its 298 K;
    // its rows follow Y's one row.
    EXPECT_EQ(d.RECORD(2), -1);
    EXPECT_EQ(d.RANGE_START(2), 2);
    EXPECT_EQ(d.RANGE_COUNT(2), 3);
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(d.RANGES(r, 1), 0.0f);
        EXPECT_EQ(d.RANGES(r, 5), 298.0f);
    }
}

TEST_F(DataSets, ReturningWithoutApplyingKeepsTheValuesButNotTheFormat) {
    run("def equ 'X<G> = X' !");
    d.FORMAT(1) = 1;  // as a G-HSER set
    const std::vector<std::string> out = amend("dfh298(1) 5 end cancel");
    EXPECT_TRUE(contains(out, "WARNING : CHANGING TO H,S,Cp DATASET ???"));
    EXPECT_TRUE(contains(out, "WARNING : DATASET TYPE HAS CHANGED TO H,S,Cp"));
    EXPECT_EQ(d.FORMAT(1), 0);
    EXPECT_FLOAT_EQ(d.H2(1), -100000.0f);
    EXPECT_GT(d.RECORD(1), 0);
    // The same value as stored amends nothing.
    amend("dfh298(1) -100000 end !");
    EXPECT_GT(d.RECORD(1), 0);
}

TEST_F(DataSets, SubstitutionsAndWrongArguments) {
    std::vector<std::string> out = run("def equ 'X<G> = X' !\namend dfh298(1) 5 end substitute 'Q' 'R' !");
    EXPECT_TRUE(has(out, message(3060)));
    EXPECT_FLOAT_EQ(d.H2(1), 5.0f);  // the amendments were applied before
    EXPECT_EQ(d.RECORD(1), -2);
    out = run("def equ 'X<G> = X' !\namend substitute 'X<G>' 'X<C>' !");
    EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), "X<C> = X");
    EXPECT_EQ(tables_module().TABLE_TITLE.trimmed(), "X<C> = X");
    EXPECT_GT(d.RECORD(1), 0);  // the data sets read again
    out = run("def equ 'X<G> = X' !\namend dfh298(x) coefficient(1,2,1) coefficient(1,1,7) coefficient(3,1,1) "
              "coefficient(1) cancel");
    EXPECT_EQ(out, (std::vector<std::string>{message(2600), message(3028), message(3048), message(3028),
                                             message(3050), message(3028), message(3026), message(3028),
                                             message(3028)}));
}

TEST_F(DataSets, TheHundredAndFirstCoefficientIsRefused) {
    std::string values;
    for (int k = 1; k <= 100; ++k) values += (k % 10 == 1 ? "\n" : " ") + std::to_string(k);
    const std::vector<std::string> out = run("def equ 'X<G> = X' !\namend ranges(1) 20" + values + "\n!");
    EXPECT_TRUE(has(out, message(3064))) << joined(out);
    ASSERT_EQ(d.RANGE_COUNT(1), 20);
    // Entry 100 is range 17, column 4; the 101st (its temperature) is not taken.
    EXPECT_EQ(d.RANGES(17, 4), 100.0f);
    EXPECT_EQ(d.RANGES(17, 5), 2000.0f);
    EXPECT_EQ(d.RANGES(1, 1), 1.0f);
    EXPECT_EQ(d.RANGE_START(2), 21);
}

TEST_F(DataSets, SavingIntoADatabaseAndReadingFromIt) {
    new_database("tab2");
    const auto data_file = folder_ / "tab2.dbsx";
    const auto size = std::filesystem::file_size(data_file);
    run("def equ 'X<G> = X' !\nsave_data !");
    EXPECT_EQ(std::filesystem::file_size(data_file), size);  // nothing assigned, nothing saved
    // Amended, saved into TAB2, then read from there: the amended values, no longer amended.
    std::vector<std::string> out =
        run("def equ 'X<G> = X' !\namend dfh298(2) -101000 end !\nsave_data tab2 all !\nuse_database tab2 all !");
    EXPECT_GT(std::filesystem::file_size(data_file), size);
    EXPECT_EQ(d.DATABASE(1), 2);
    EXPECT_EQ(d.DATABASE(2), 2);
    EXPECT_GT(d.RECORD(2), 0);
    EXPECT_FLOAT_EQ(d.H2(2), -101000.0f);
    EXPECT_FLOAT_EQ(d.H2(1), -100000.0f);
    // 1.99995 is substance 2; 0 none. Keyword 3 makes its database the default even without apply.
    out = run("def equ 'X<G> = X' !\nuse_database tab2 0 1.99995 !\nuse_database tab2 all_default cancel");
    EXPECT_TRUE(has(out, message(3026)));
    EXPECT_EQ(d.DATABASE(1), 1);
    EXPECT_EQ(d.DATABASE(2), 2);
    EXPECT_EQ(tables_module().DEFAULT_DATABASE, 2);
    // A data set of another format than H,S,Cp is saved only from the one
    // buffer that holds it: X<G> as a G-HSER set while the buffer holds another's.
    typed("def equ 'X<G> = X' !");
    d.FORMAT(1) = 1;
    tables_module().BUFFER_SUBSTANCE = 2;
    const auto before = std::filesystem::file_size(data_file);
    unit_feed_input(KEYBOARD, "tab2 1 !\n");
    take(SCREEN);
    SGMTUS(13, "Save_Data", false);
    unit_feed_end(KEYBOARD);
    EXPECT_TRUE(contains(test::lines_of(take(SCREEN)), message(3066)));
    EXPECT_EQ(std::filesystem::file_size(data_file), before);
    // Deleting lists the pairs and deletes nothing.
    out = run("def equ 'X<G> = X' !\ndelete_data tabtest 1 tab2 2 !");
    EXPECT_TRUE(has(out, " SUBSTANCE 1  FROM TABTEST - NOT DELETED"));
    EXPECT_TRUE(has(out, " SUBSTANCE 2  FROM TAB2 - NOT DELETED"));
}

}  // namespace
