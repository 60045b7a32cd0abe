// The tables module driven from its main menu on the shipped menu file:
// entry and status, "go", units and ranges in the user's units, lists,
// equations and the substance search, the table output settings, the
// table formats and their column arguments.
#include "modules/tables_module.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/file_units.h"
#include "modules/tables/tables_state.h"
#include "plot/device_state.h"
#include "plot/plot_modes.h"
#include "tables/tables_test_support.h"

using namespace kv;

namespace {

class TablesModule : public test::TablesTest {};

TEST_F(TablesModule, EntryResetsTheStateAndTheStatusShowsIt) {
    // Whatever units the module before used, the status shows entry 1 of menus 21, 20 and 19.
    unit_settings().ENERGY_UNIT = 2;
    unit_settings().PRESSURE_UNIT = 3;
    unit_settings().TEMPERATURE_UNIT = 4;
    const std::vector<std::string> lines = run("status");
    const std::vector<std::string> head = {"", "  THERMOTAB MODULE STATUS:", "", " CURRENT EQUATION IS....... "};
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), head);
    EXPECT_TRUE(has(lines, " DEFAULT DATABASE IS.......TABTEST        ")) << lines.size();
    EXPECT_TRUE(has(lines, "                           ENERGY / J"));
    EXPECT_TRUE(has(lines, "                           TEMPERATURE / K"));
    EXPECT_TRUE(has(lines, "                           PRESSURE / Pa"));
    EXPECT_TRUE(has(lines, " STEPPED TEMPERATURES ARE.. 300.0 1000.0 100.0"));
    EXPECT_TRUE(has(lines, " PRESSURE LIST............. 101325.0"));
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 1);
    EXPECT_EQ(unit_settings().PRESSURE_UNIT, 1);
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 1);
}

TEST_F(TablesModule, GoWithoutAnEquationSaysWhyAndNothingElse) {
    const std::vector<std::string> lines = run("go");
    EXPECT_EQ(lines, (std::vector<std::string>{message(3010), " ", " ", message(0)}));
}

TEST_F(TablesModule, RangesInTheUsersUnitsAreStoredInKelvinAndPascal) {
    std::vector<std::string> lines = run("quant temp c !\nstep temp 0 100 10 !\nstatus");
    const TABLES_MODULE& t = tables_module();
    EXPECT_FLOAT_EQ(t.TEMPERATURE_MIN, 273.15f);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_MAX, 373.15f);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_STEP, 10.0f);  // a difference: no offset
    EXPECT_EQ(t.TEMPERATURE_COUNT, 0);
    EXPECT_TRUE(has(lines, " STEPPED TEMPERATURES ARE.. 0.0 100.0 10.0"));
    EXPECT_TRUE(has(lines, "                           TEMPERATURE / C"));

    // psig: a gauge pressure; the step is a difference of 10 psi.
    lines = run("quant pressure psig !\nstep press 0 100 10 !");
    EXPECT_FLOAT_EQ(t.PRESSURE_MIN, 101325.0f);
    EXPECT_NEAR(t.PRESSURE_MAX, 790798.34f, 0.05f);
    EXPECT_NEAR(t.PRESSURE_STEP, 68947.334f, 0.01f);
    EXPECT_EQ(t.PRESSURE_COUNT, 0);

    // A range against its step is refused; a step of 0 changes nothing.
    lines = run("step temp 1000 300 100 !\nstep temp 400 500 0 !");
    EXPECT_TRUE(has(lines, message(3034)));
    EXPECT_FLOAT_EQ(t.TEMPERATURE_MIN, 300.0f);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_MAX, 1000.0f);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_STEP, 100.0f);
}

TEST_F(TablesModule, ListsEndWithTheLineAndHoldAHundredValues) {
    std::vector<std::string> lines = run("set temp 400 500 600\n!\nstatus");
    const TABLES_MODULE& t = tables_module();
    EXPECT_EQ(t.TEMPERATURE_COUNT, 3);
    EXPECT_EQ(t.TEMPERATURE_STEP, 0.0f);
    EXPECT_TRUE(has(lines, " TEMPERATURE LIST.......... 400.0 500.0 600.0"));

    // Lists typed again in one visit grow; the 101st value is refused.
    std::string macro = "set";
    for (int i = 1; i <= 101; ++i) macro += (i % 30 == 1 ? "\ntemp " : " ") + std::to_string(300 + i);
    lines = run(macro + "\n!");
    EXPECT_EQ(t.TEMPERATURE_COUNT, 100);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_LIST(100), 400.0f);
    EXPECT_TRUE(has(lines, message(3054)));

    // The return entry drops what was typed.
    lines = run("set temp 700 press 2e5 cancel\nstep temp 500 600 50 cancel");
    EXPECT_EQ(t.TEMPERATURE_COUNT, 0);
    EXPECT_FLOAT_EQ(t.TEMPERATURE_STEP, 100.0f);
    EXPECT_EQ(t.PRESSURE_COUNT, 1);
    EXPECT_FLOAT_EQ(t.PRESSURE_LIST(1), 101325.0f);
}

TEST_F(TablesModule, UnitChoiceIsKeptOnlyOnAccept) {
    run("quant temp c energy cal cancel");
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 1);
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 1);
    const std::vector<std::string> lines = run("quant temp 5 c energy cal !\nstatus");
    EXPECT_TRUE(has(lines, message(3020)));  // a number where a unit was asked for
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 2);
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 2);
    EXPECT_TRUE(has(lines, "                           ENERGY / cal"));
    // The next module sees the units last chosen; a new visit starts from entry 1 again.
    run("");
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 1);
}

TEST_F(TablesModule, BalancingOptionsAndTheEquation) {
    std::vector<std::string> lines = run("balance option integer species 3 !\ndef equ 'H2 + O2 = H2O' !");
    EXPECT_TRUE(has(lines, " THE BALANCED EQUATION IS"));
    EXPECT_TRUE(has(lines, "  2 H2O = 2 H2 + O2"));
    EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), " 2 H2O = 2 H2 + O2");
    EXPECT_EQ(tables_module().TABLE_TITLE.trimmed(), " 2 H2O = 2 H2 + O2");
    // Not in the database: each substance says so, and the data are those of no data.
    EXPECT_TRUE(has(lines, " H2O                             NOT FOUND ON TABTEST        "));
    EXPECT_EQ(tables_module().DATA.RECORD(1), 0);

    // Without balancing the unbalanced reaction cannot be used; go says why.
    lines = run("balance option off !\ndef equ 'H2 + O2 = H2O' !\ngo");
    EXPECT_TRUE(has(lines, " ELEMENT O IS UNBALANCED BY -1.0"));
    const std::vector<std::string> why = {message(3010), message(3004)};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), why);
}

TEST_F(TablesModule, ASubstanceWithACoefficientIsSearchedByItsFormula) {
    const std::vector<std::string> lines = run("def equ '2Fe2O3' !");
    EXPECT_EQ(lines, std::vector<std::string>{" Fe2O3                           NOT FOUND ON TABTEST        "});
}

TEST_F(TablesModule, ConstituentDefinitions) {
    // A substance number outside 1 to 20 stores nothing; a definition for
    // no solution substance is refused.
    std::vector<std::string> lines = run("def equ 'X' constituents(21) 'A,B' constituents 'A,B' !");
    EXPECT_TRUE(has(lines, message(2600)));
    EXPECT_TRUE(has(lines, " CONSTITUENT DEFINITION ILLEGAL FOR SUBSTANCE 1"));
    EXPECT_TRUE(is_true(equation_state().VALID));

    // A solution substance needs one; without it the equation is not usable,
    // and accepting the table variables does not make it so.
    lines = run("def equ 'X<SLN>' !\nset !\ngo");
    EXPECT_TRUE(has(lines, " CONSTITUENT DEFINITION MISSING FOR SUBSTANCE 1"));
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{message(3010), message(3042)}));
}

TEST_F(TablesModule, TheStatusListsTheSublatticesOfASolutionSubstance) {
    const std::vector<std::string> lines = run("def equ 'Cu,Ni:Va<SLN>' constituents 'Cu,Ni' !\nstatus");
    EXPECT_FALSE(contains(lines, "CONSTITUENT DEFINITION"));  // a solution substance with its definition
    EXPECT_TRUE(has(lines, " ELEMENTS ARE..............CuNiVa"));
    EXPECT_TRUE(has(lines, " NUMBER OF CONSTITUENTS.... 2 1"));
    EXPECT_TRUE(has(lines, " SITE RATIOS............... 1.0 1.0"));
    EXPECT_TRUE(has(lines, "  SUBLATTICE    1"));
    EXPECT_TRUE(has(lines, "  SUBLATTICE    2"));
    EXPECT_TRUE(has(lines, "  " + std::string("Ni") + std::string(22, ' ') + "   0.00000   1.00000   0.00000"));
    EXPECT_EQ(tables_module().SUBSTANCE_CONSTITUENTS(1).trimmed(), "Cu,Ni");
    // The same text accepted again keeps the definition; another text clears it.
    run("def equ 'Cu,Ni:Va<SLN>' constituents 'Cu,Ni' !\ndef equ 'Cu,Ni:Va<SLN>' !");
    EXPECT_EQ(tables_module().SUBSTANCE_CONSTITUENTS(1).trimmed(), "Cu,Ni");
    run("def equ 'Cu,Ni:Va<SLN>' constituents 'Cu,Ni' !\ndef equ 'X' !");
    EXPECT_TRUE(tables_module().SUBSTANCE_CONSTITUENTS(1).is_blank());
}

TEST_F(TablesModule, LeavingForgetsTheEquationTheListsAndTheFormat) {
    run("def equ 'X' !\nset temp 400 format fitting !\nquant energy cal !");
    EXPECT_EQ(tables_module().TABLE_FORMAT_NUMBER, 2);
    EXPECT_EQ(unit_settings().ENERGY_UNIT, 2);  // kept for the modules after
    run("");
    const TABLES_MODULE& t = tables_module();
    EXPECT_TRUE(reaction_equation().EQUATION_TEXT.is_blank());
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_EQ(t.TEMPERATURE_COUNT, 0);
    EXPECT_EQ(t.TABLE_FORMAT_NUMBER, 1);
    EXPECT_EQ(t.TABLE_FORMAT_TEXT.trimmed(), "T G H S Cp");
    EXPECT_EQ(t.TABLE_COLUMN_COUNT, 5);
}

TEST_F(TablesModule, MarkedItemsAndNumbersAreRefused) {
    // The shipped menu file with its entry 7 marked unavailable ("#").
    std::string menus = test::read_file(std::string(KV_BIN_DIR) + "/menu13");
    const std::size_t at = menus.find("Substances from chosen databases");
    ASSERT_NE(at, std::string::npos);
    menus[at] = '#';
    test::write_file(folder_ / "menu13", menus);
    folder_settings().PREFIX_FOLDER = folder_.string() + "/";
    const std::vector<std::string> lines = run("use_database tabtest all !\n17\nuse_database");
    EXPECT_EQ(lines, (std::vector<std::string>{message(2640), message(2612), message(2640)}));
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(TablesModule, TheTableFileReceivesTheTable) {
    std::vector<std::string> lines = run("def equ 'X' !\ntabulate file 'x.tab' ter n !\ngo");
    EXPECT_TRUE(has(lines, " FILE x.tab OPEN"));
    EXPECT_FALSE(contains(lines, "TRANSITIONS"));  // not on the screen
    EXPECT_EQ(tables_module().TABLE_FILE_UNIT, 0);  // closed on return
    const std::vector<std::string> file = lines_of(slurp("x.tab"));
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file[2], " X");
    // The first heading holds "T" in column 8 with blanks before it, as the fitting module reads it.
    EXPECT_EQ(file[4].substr(0, 8), "       T");
    EXPECT_EQ(test::row_values(file[7]).front(), 298.15);

    // A file that cannot be opened leaves no table file.
    lines = run("tabulate file 'no/such/folder/x.tab' !");
    EXPECT_TRUE(has(lines, " ERROR IN FILE OPENING : ALREADY EXISTS ?"));
    EXPECT_FALSE(is_true(tables_module().TABLE_TO_FILE));
    EXPECT_TRUE(tables_module().TABLE_FILE_NAME.is_blank());
}

TEST_F(TablesModule, ATableFileNameLongerThanItsFieldIsRefusedNeverCut) {
    // A name cut to the field would be taken for a new file when typed
    // again, and the file opened again from its start. The field holds 120.
    constexpr std::size_t WIDTH = TABLES_MODULE::FORMAT_WIDTH;
    // The name on a record of its own (a record holds 128 characters).
    const auto typed = [](const std::string& name) { return "tabulate file\n'" + name + "'\nter n !\ngo"; };
    struct Case {
        std::size_t length;
        bool taken;
    };
    for (const Case c : {Case{WIDTH, true}, Case{WIDTH + 1, false}, Case{126, false}}) {
        const std::string name = std::string(c.length - 4, 'l') + ".tab";
        const std::string cut = name.substr(0, WIDTH);
        if (!c.taken) spit(cut, "kept\n");
        const std::vector<std::string> lines = run("def equ 'X' !\n" + typed(name) + "\n" + typed(name));
        const std::string refusal = " ERROR: THE FILE NAME " + name + " IS LONGER THAN 120 CHARACTERS - NOT TAKEN";
        EXPECT_EQ(has(lines, refusal), !c.taken) << c.length;
        EXPECT_EQ(std::filesystem::exists(name), c.taken) << c.length;
        if (c.taken) {
            // Typed again, the same file: both tables in it.
            EXPECT_EQ(test::rows_at(lines_of(slurp(name)), 298.15).size(), 2u);
        } else {
            EXPECT_EQ(slurp(cut), "kept\n") << c.length;
            EXPECT_FALSE(is_true(tables_module().TABLE_TO_FILE));
        }
        std::filesystem::remove(name);
    }
}

// The quantities of a column's words, by the entry numbers of the quantity menu.
struct FormatCase {
    const char* format;  // as typed, or the key of a listed format
    std::vector<int> quantities;
    std::vector<int> arguments;  // empty: all 0
};

void expect_columns(const FormatCase& c) {
    const TABLES_MODULE& t = tables_module();
    ASSERT_EQ(t.TABLE_COLUMN_COUNT, static_cast<int>(c.quantities.size()));
    for (int k = 1; k <= t.TABLE_COLUMN_COUNT; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(t.TABLE_COLUMNS(k).QUANTITY, c.quantities[i]) << k;
        EXPECT_EQ(t.TABLE_COLUMNS(k).ARGUMENT, c.arguments.empty() ? 0 : c.arguments[i]) << k;
    }
}

// The listed formats, in their order, and formats typed in quotes: every
// word plain, and the words that take an argument with one.
const FormatCase LISTED_FORMATS[] = {
    {"Standard", {QUANTITY_T, QUANTITY_G, QUANTITY_H, QUANTITY_S, QUANTITY_CP}, {}},
    {"Fitting", {QUANTITY_T, QUANTITY_CP, QUANTITY_H, QUANTITY_S, QUANTITY_H_H0}, {}},
    {"Reaction", {QUANTITY_T, QUANTITY_G, QUANTITY_H, QUANTITY_S, QUANTITY_CP, QUANTITY_LOG_K}, {}},
    {"Ser", {QUANTITY_T, QUANTITY_CP, QUANTITY_H_H298, QUANTITY_S, QUANTITY_G_H298}, {}},
    {"Functions", {QUANTITY_T, QUANTITY_CP, QUANTITY_S, QUANTITY_FEF_0, QUANTITY_FEF_298, QUANTITY_H_H0}, {}},
    {"Pressure", {QUANTITY_T, QUANTITY_P, QUANTITY_G, QUANTITY_H, QUANTITY_S, QUANTITY_CP}, {}},
};
const FormatCase TYPED_FORMATS[] = {
    {"'T G S LogK'", {QUANTITY_T, QUANTITY_G, QUANTITY_S, QUANTITY_LOG_K}, {}},
    {"'t p logk fef0 fef298 g h s cp g-h0 g-hser h-h0 h-hser'",
     {QUANTITY_T, QUANTITY_P, QUANTITY_LOG_K, QUANTITY_FEF_0, QUANTITY_FEF_298, QUANTITY_G, QUANTITY_H, QUANTITY_S,
      QUANTITY_CP, QUANTITY_G_H0, QUANTITY_G_H298, QUANTITY_H_H0, QUANTITY_H_H298},
     {}},
    {"'T LogK(1) Fef0(+1) Fef298(0) G(*) H(-1) S(2) Cp(?)'",
     {QUANTITY_T, QUANTITY_LOG_K, QUANTITY_FEF_0, QUANTITY_FEF_298, QUANTITY_G, QUANTITY_H, QUANTITY_S, QUANTITY_CP},
     {0, 1, 1, 0, -1, -1, 2, 0}},
};

TEST_F(TablesModule, EveryFormatParsesOnEntryAndThroughSetFormat) {
    const std::string shipped = test::read_file(std::string(KV_BIN_DIR) + "/menu13");
    const std::size_t first = shipped.find("Standard            T G H S Cp ");
    ASSERT_NE(first, std::string::npos);
    const std::size_t entry_width = 75;  // key and text, before the help record
    int number = 0;
    for (const FormatCase& c : LISTED_FORMATS) {
        SCOPED_TRACE(c.format);
        ++number;
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        std::vector<std::string> lines = run(std::string("set format ") + c.format + " !");
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(tables_module().TABLE_FORMAT_NUMBER, number);
        expect_columns(c);

        // The same format as the one in force on entering the module.
        const std::size_t at = shipped.find(std::string(c.format) + std::string(20 - std::strlen(c.format), ' '));
        ASSERT_NE(at, std::string::npos);
        std::string menus = shipped;
        menus.replace(first + 20, entry_width - 20, shipped.substr(at + 20, entry_width - 20));
        test::write_file(folder_ / "menu13", menus);
        folder_settings().PREFIX_FOLDER = folder_.string() + "/";
        lines = run("");
        EXPECT_TRUE(lines.empty()) << lines.front();
        expect_columns(c);
    }
    folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
    for (const FormatCase& c : TYPED_FORMATS) {
        SCOPED_TRACE(c.format);
        const std::vector<std::string> lines = run(std::string("def equ 'X' !\nset format ") + c.format + " !");
        EXPECT_TRUE(lines.empty()) << lines.front();
        expect_columns(c);
        EXPECT_EQ(is_true(tables_module().COMPARISON_SWITCH), std::string(c.format).find('?') != std::string::npos);
    }
}

// The arguments typed in a format reach the table: "*" for a single
// substance, "?" (a comparison) and 1 for a reaction; "*" in a reaction is
// refused when the table is made. X<C> has Cp = 40 J/mol/K; the
// condensation X<G> = X at 10 atm has Delta G = -T R ln 10.
TEST_F(TablesModule, ColumnArgumentsReachTheTable) {
    std::vector<std::string> lines = run("def equ 'X' !\nset format 'T Cp(*)' !\ntabulate file 'x.tab' ter n !\ngo");
    EXPECT_FALSE(contains(lines, message(3038).substr(1))) << lines.front();
    expect_columns({"", {QUANTITY_T, QUANTITY_CP}, {0, -1}});
    std::vector<std::vector<double>> rows = test::all_rows(lines_of(slurp("x.tab")));
    ASSERT_EQ(rows.size(), 9u) << slurp("x.tab");
    for (const std::vector<double>& row : rows) EXPECT_EQ(row, (std::vector<double>{row[0], 40.0}));

    const std::string reaction = "def equ 'X<G> = X' !\nset press 1013250 format 'T G(1)' !\n";
    lines = run(reaction + "tabulate file 'g.tab' ter n !\ngo");
    expect_columns({"", {QUANTITY_T, QUANTITY_G}, {0, 1}});
    rows = test::all_rows(lines_of(slurp("g.tab")));
    ASSERT_EQ(rows.size(), 9u) << slurp("g.tab");
    const double r_ln10 = 8.31451 * std::log(10.0);
    for (const std::vector<double>& row : rows) EXPECT_NEAR(row[1], -row[0] * r_ln10, 1e-5 * row[0] * r_ln10);

    // A comparison: the title says so; no column of the shipped catalogue
    // has a display limit, so no row passes one.
    lines = run(reaction + "set format 'T G(?)' !\ntabulate file 'c.tab' ter n !\ngo");
    expect_columns({"", {QUANTITY_T, QUANTITY_G}, {}});
    EXPECT_TRUE(is_true(tables_module().COMPARISON_SWITCH));
    const std::vector<std::string> file = lines_of(slurp("c.tab"));
    EXPECT_TRUE(contains(file, "COMPARISON TABLE FOR:")) << slurp("c.tab");
    EXPECT_TRUE(test::all_rows(file).empty()) << slurp("c.tab");

    lines = run(reaction + "set format 'T G(1) Cp(*)' !\ntabulate ter n !\ngo");
    expect_columns({"", {QUANTITY_T, QUANTITY_G, QUANTITY_CP}, {0, 1, -1}});
    EXPECT_TRUE(has(lines, message(3044))) << lines.front();

    // A plot axis takes an argument as a column does.
    run(reaction + "plot y g(1) !");
    EXPECT_EQ(tables_module().PLOT_Y_QUANTITY, QUANTITY_G);
    EXPECT_EQ(tables_module().PLOT_Y_ARGUMENT, 1);
}

TEST_F(TablesModule, GoAlsoDrawsThePlot) {
    device_state().SCREEN_DEVICE = device_state().HARDCOPY_DEVICE = -1;
    test::write_file(folder_ / "plot.meta", "");
    KV_RECORD_TO_METAFILE("plot.meta");
    const std::vector<std::string> lines = run("def equ 'X' !\nplot ter y y cp !\ntabulate ter n !\ngo");
    KV_STOP_RECORD_TO_METAFILE();
    device_state() = DEVICE_STATE{};
    EXPECT_EQ(tables_module().PLOT_Y_QUANTITY, QUANTITY_CP);
    // One diagram of Cp = 40 J/(mol K) from 298.15 to 1000 K.
    const std::vector<std::string> records = test::lines_of(test::read_file(folder_ / "plot.meta"));
    EXPECT_TRUE(has(records, " POSITN 298.15 40.0"));
    EXPECT_TRUE(has(records, " JOIN 1000.0 40.0"));
    EXPECT_TRUE(has(records, " YANNOT \"Cp / J/mol/K\""));
}

}  // namespace
