// The state, difference and system-definition listings of the system of
// the listing tests, with the shipped menu file of module 3 for the
// headings and labels; the value lines; paging on the screen.
// Expected lines are written out field by field from the layouts, with the
// numbers in the forms a G edit descriptor gives them by hand.
#include "modules/listing/state_listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/database_files.h"
#include "datafile/reader_tables.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/user_variables.h"
#include "modules/listing/listing_fixture.h"
#include "modules/listing/pager.h"

using namespace kv;
using namespace kv::test;

namespace {

// The listings write fields of fixed width. Cutting the trailing blanks on both sides lets the
// expected lines leave out the padding after the last field.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
std::vector<std::string> rtrimmed(std::vector<std::string> lines) {
    for (auto& l : lines) l = rtrim(l);
    return lines;
}

/// The first line of a component row up to its class label.
std::string component_head(int i, const std::string& name, const std::string& label) {
    // The number stands right-justified in four columns, built here as three blanks and one digit,
    // so the helper holds for rows 1 to 9. The result is not trimmed, because the callers append
    // the amount, value and reference fields.
    return " " + std::string(3, ' ') + std::to_string(i) + blanks(6) + pad(name, 10) + blanks(14) + pad(label, 8) +
           blanks(3);
}
// A phase name has 20 columns where a component name has 10. Nothing follows the model, so the
// whole row is trimmed here.
std::string phase_row(int i, const std::string& name, const std::string& label, const std::string& model) {
    return rtrim(" " + std::string(3, ' ') + std::to_string(i) + blanks(6) + pad(name, 20) + blanks(4) + pad(label, 8) +
                 blanks(4) + pad(model, 20));
}
// The class text comes last and is not padded, since it may be a longer setting such as
// "Pressure(*) = 0.25".
std::string species_row(int k, const std::string& name, const std::string& text) {
    return rtrim(" " + std::string(3, ' ') + std::to_string(k) + blanks(6) + pad(name, 20) + blanks(4) + text);
}

// For LISTOU and LISTOUDIFF the switches stand for 1 elements, 2 components, 3 phases, 4
// substances, 5 unary parameters and 6 conditions. LSTOUT has no unary section: its fifth switch
// turns on the conditions.
struct Switches {
    SectionSwitches on = {KV_FALSE, KV_FALSE, KV_FALSE, KV_FALSE, KV_FALSE, KV_FALSE};
};
Switches switches(std::initializer_list<int> sections) {
    Switches s;
    // Sections are numbered from 1 in the tests and from 0 in the array.
    for (int k : sections) s.on[k - 1] = KV_TRUE;
    return s;
}

// The fixture adds the menus to the small system of the listing tests. Its three helpers capture a
// listing on unit FIRST and return the trimmed lines, so the tests compare plain text.
class StateListing : public ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        // The headings and labels come from these menus, so a failed load ends the set-up at the
        // check below instead of showing up later as wrong lines.
        load_menu_file(7, std::string(KV_BIN_DIR) + "/");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        user_variables().COUNT = 0;
        // The module number matters to the stepped quantity: module 7 lists diagram axes there,
        // module 3 a quantity with its range.
        command_state().MODULE_NUMBER = 3;
        available_databases().DATABASE_COUNT = 0;
    }
    /// Diagram axes: species 1 from 2 to 12, species 2 from -0.5 to 1.25, pH switch on.
    static void two_axes() {
        // Both targets are species numbers here. The second axis has its own start and end, while
        // the first one shares RANGE_START and RANGE_END with the stepped quantity.
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_POINT_COUNT = 2;
        c.STEP_TARGET_1 = 1;
        c.STEP_TARGET_2 = 2;
        c.PH_AXIS = 1;
        c.RANGE_START = 2.0;
        c.RANGE_END = 12.0;
        c.SECOND_AXIS_START = -0.5;
        c.SECOND_AXIS_END = 1.25;
    }
    std::vector<std::string> listou(std::initializer_list<int> sections) {
        unit_capture_begin(FIRST);
        LISTOU(FIRST, switches(sections).on);
        return rtrimmed(lines_of(unit_capture_end(FIRST)));
    }
    // The result depends on the settings saved last, so a test has to save them, or clear the
    // saved flag, before it calls this.
    std::vector<std::string> difference(std::initializer_list<int> sections) {
        unit_capture_begin(FIRST);
        LISTOUDIFF(FIRST, switches(sections).on);
        return rtrimmed(lines_of(unit_capture_end(FIRST)));
    }
    // The records give the data source of the species, with species k at records[k - 1].
    std::vector<std::string> lstout(std::initializer_list<int> sections, const SPECIES_REF* records) {
        unit_capture_begin(FIRST);
        LSTOUT(FIRST, switches(sections).on, records);
        return rtrimmed(lines_of(unit_capture_end(FIRST)));
    }

    /// Settings of every kind the listings spell out: classes, reference
    /// codes, component values, a stepped and an undefined amount, phase
    /// labels, a species with a setting, unary parameters, conditions.
    static void dress_system() {
        // The values are picked so that a listing has to take its special branches: markers in
        // place of numbers, entries to be skipped, and rows longer than four values. Tests call it
        // after SetUp and then change single fields.
        SYSTEM_DEFINITION& sd = system_definition();
        CALCULATION_RESULTS& r = calculation_results();
        CALCULATION_CONDITIONS& c = calculation_conditions();
        sd.COMPONENT_ASSESSMENT_VALUE(1) = 0.5;
        // The undefined value leaves its field blank in the row of SiO2, while the undefined
        // amount of O2 further down is written as a word.
        sd.COMPONENT_ASSESSMENT_VALUE(2) = UNDEFINED_MARK;
        sd.COMPONENT_ASSESSMENT_VALUE(3) = 0.25;
        // Class 2 is listed as "Marked" and class -1 as "Free".
        sd.COMPONENT_CLASS(2) = 2;
        sd.COMPONENT_CLASS(3) = -1;
        sd.COMPONENT_AMOUNT[2] = STEPPED_MARK;
        sd.COMPONENT_AMOUNT[3] = UNDEFINED_MARK;
        // Three forms of a reference: 3 is listed as "Un_CaSiO3" after phase 3, -1000 as "Equilib"
        // and -10003 as "O2".
        r.RECORDED_REFERENCE(1) = 3;
        r.RECORDED_REFERENCE(2) = -1000;
        r.RECORDED_REFERENCE(3) = -10003;
        // The 50 makes the model of SLAG read "REDLICH-KISTER(C)".
        sd.PHASE_DATA_FORMAT_TYPE(1) = 50;
        // Model 1 of the gas is listed as "NON-IDEAL GAS"; the system definition test sets 2 and
        // gets "IDEAL GAS".
        sd.PHASE_MODEL_NUMBER(2) = 1;
        sd.PHASE_CLASS(3) = -2;
        // The class of a species with a setting is the keyword number plus 3: 5 for keyword 2
        // here, and 9 for keyword 6 in the test of the name forms.
        sd.SPECIES_CLASS(3) = 5;  // a setting of keyword 2 of the condition menu

        UNARY_REGISTER& u = unary_register();
        u.UNARY_ENTRY_COUNT = 2;
        u.UNARY_ENTRY_NAME(1) = "CaO<SLAG>";
        u.UNARY_ENTRY_SOURCE(1) = "TESTDB";
        u.UNARY_ENTRY_TMIN(1) = 298.15;
        u.UNARY_ENTRY_TMAX(1) = 3000.0;
        u.UNARY_ENTRY_NAME(2) = "O2<GAS>";
        // The second entry has neither a source nor limits, and its undefined temperatures are
        // listed as "UNKNOWN" too.
        u.UNARY_ENTRY_SOURCE(2) = "UNKNOWN";
        u.UNARY_ENTRY_TMIN(2) = UNDEFINED_MARK;
        u.UNARY_ENTRY_TMAX(2) = UNDEFINED_MARK;

        // The loop gives 1000, 1100, 1200, 1300 and 1400. A row holds four values, so the fifth
        // needs a second one.
        c.NUMBER_OF_TEMPERATURES = 5;
        for (int k = 1; k <= 5; ++k) c.TEMPERATURE_LIST(k) = 900.0 + 100.0 * k;
        c.TEMPERATURE_CLASS = -1;
        c.GAS_VOLUME_LIST(1) = UNDEFINED_MARK;
        // Element 0 is listed as the system mass. The 0.05 differs from the sum of the three
        // components, 0.02 + 0.03 + 0.004 = 0.054, so the expected line shows the stored total and
        // not a computed one.
        sd.COMPONENT_MASS[0] = 0.05;
        sd.COMPONENT_MASS[1] = 0.02;
        sd.COMPONENT_MASS[2] = 0.03;
        sd.COMPONENT_MASS[3] = 0.004;

        c.SUBSTANCE_INPUT_COUNT = 2;
        c.SUBSTANCE_INPUT_SPECIES(1) = 4;
        // An input of 0 mol is left out of the table, so CaSiO3 does not appear and CaO is its
        // single row.
        c.SUBSTANCE_INPUT_AMOUNT(1) = 0.0;
        c.SUBSTANCE_INPUT_SPECIES(2) = 1;
        c.SUBSTANCE_INPUT_AMOUNT(2) = 0.3;

        c.NUMBER_OF_GROUPS = 2;
        // A group without a name is skipped, which leaves G2 as the one group listed.
        c.GROUP_NAME(1) = "";
        c.GROUP_NAME(2) = "G2";
        c.GROUP_AMOUNT(2)[1] = 0.1;
        c.GROUP_AMOUNT(2)[2] = 0.2;
        c.GROUP_AMOUNT(2)[3] = 0.3;

        // O2 in the gas: component 3 of phase 2 is the target -(3 + 1 x 3).
        struct Setting {
            int type, i1, i2;
            double value;
        };
        // A positive index is a number and is listed as such, "Pressure(3)". A negative one is
        // listed by name: -6 as O2 in GAS, -4 as the portion of SLAG with index 2, -2 as SiO2. The
        // portion has no value in its line, and the stepped marker is written as "Stepped".
        const Setting settings[] = {{2, 3, 0, 0.25}, {6, -6, 0, 0.75}, {10, -4, 0, 0.0}, {13, -2, 0, STEPPED_MARK}};
        c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 4;
        for (int e = 1; e <= 4; ++e) {
            c.EQSET_TYPE(e) = settings[e - 1].type;
            c.EQSET_INDEX(e) = settings[e - 1].i1;
            c.EQSET_INDEX2(e) = settings[e - 1].i2;
            c.EQSET_VALUE(e) = settings[e - 1].value;
        }

        // Variable -1 is the temperature. RANGE_TOLERANCE is listed as the step after "by", and
        // the count fits it: (1500 - 1000) / 50 + 1 = 11 points.
        c.RANGE_POINT_COUNT = 11;
        c.RANGE_VARIABLE = -1;
        c.STEP_TARGET_1 = 0;
        c.RANGE_START = 1000.0;
        c.RANGE_END = 1500.0;
        c.RANGE_TOLERANCE = 50.0;

        USER_VARIABLES& v = user_variables();
        v.COUNT = 3;
        // A variable without a name is skipped, so the count of 3 gives two lines, one with a
        // number and one with a text.
        v.NAME(1) = "";
        v.NAME(2) = "alpha";
        v.KIND(2) = USER_VARIABLES::NUMERIC;
        v.VALUE(2) = 2.5;
        v.NAME(3) = "label";
        v.KIND(3) = USER_VARIABLES::TEXT;
        v.TEXT_VALUE(3) = "hello";
    }
};

// All six sections are on, and the whole output is compared, blank lines included, so a change in
// the order or spacing of any section shows here.
TEST_F(StateListing, TheFullListingLineByLine) {
    dress_system();
    // The description of a setting fills 36 columns, after which the value follows directly.
    const std::string settings_head = " " + pad("Pressure(3)", 36);
    // The five temperatures take two rows with a blank line between them, and the label and the
    // status are repeated on the second. The system amount is 1.5 = 0.6 + 0.4 + 0.5 as the fixture
    // stored it, although two component amounts were replaced by markers.
    const std::vector<std::string> want = {
        "",
        " SYSTEM ELEMENTS : CaOSi",
        "",
        "",
        " COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE",
        component_head(1, "CaO", "Normal") + "0.600000    " + "0.5000" + blanks(3) + "Un_CaSiO3",
        // Value undefined, amount stepped: the text in A9 and three blanks, no value field.
        component_head(2, "SiO2", "Marked") + "  stepped" + blanks(3) + blanks(6) + blanks(3) + "Equilib",
        component_head(3, "O2", "Free") + "undefined" + blanks(3) + "0.2500" + blanks(3) + "O2",
        "",
        "",
        " PHASES: NUMBER, NAME, CLASS, MODEL",
        phase_row(1, "SLAG", "Normal", "REDLICH-KISTER(C)"),
        phase_row(2, "GAS", "Normal", "NON-IDEAL GAS"),
        phase_row(3, "CaSiO3", "2  M-G", "PURE SUBSTANCE"),
        "",
        "",
        " SUBSTANCES: NUMBER, NAME, CLASS",
        species_row(1, "CaO", "Normal"),
        species_row(2, "SiO2", "Normal"),
        species_row(3, "O2", "Pressure(*) = 0.25"),
        species_row(4, "CaSiO3", "Normal"),
        "",
        "",
        " UNARY PARAMETERS: NAME, SOURCE, LOWEST AND HIGHEST TEMPERATURE/K",
        " " + pad("CaO<SLAG>", 30) + blanks(4) + pad("TESTDB", 15) + "     298.15" + "    3000.00",
        " " + pad("O2<GAS>", 30) + blanks(4) + pad("UNKNOWN", 15) + "    UNKNOWN    UNKNOWN",
        "",
        "",
        " TEMPERATURE       :   1000.000       1100.000       1200.000       1300.000    STATUS  FREE",
        "",
        " TEMPERATURE       :   1400.000    STATUS  FREE",
        " PRESSURE/Pa       :   101325.0",
        " VOLUME/m3         :    undefined",
        " SYSTEM AMOUNT/mol :   1.500000",
        // A row holding the stepped marker reads "stepped" alone.
        " COMP. AMOUNTS/mol :    stepped",
        " SYSTEM MASS/kg    :  0.5000000E-01",
        " COMP. MASSES/kg   :  0.2000000E-01  0.3000000E-01  0.4000000E-02",
        "",
        " INPUT AMOUNTS OF SUBSTANCES/mol",
        " " + pad("CaO", 20) + "  0.3000000",
        "",
        "",
        " COMPOSITION GROUPS: AMOUNTS OF THE COMPONENTS/mol",
        " " + pad("G2", 19) + "  0.1000000      0.2000000      0.3000000",
        "",
        " EQUILIBRIUM SETTINGS",
        settings_head + "  0.2500000",
        " " + pad("Phase_X(" + pad("O2", 10) + "<" + pad("GAS", 10) + ">)", 36) + "  0.7500000",
        " Portion(" + pad("SLAG", 80) + ",2)",
        " " + pad("Mu(SiO2)", 36) + "Stepped",
        "",
        " STEPPED QUANTITY",
        " Temperature",
        blanks(21) + "   1000.00    " + blanks(2) + " to " + blanks(2) + "   1500.00    " + blanks(2) + " by " +
            blanks(2) + "   50.0000",
        "",
        "",
        " APPLICATION VARIABLES",
        "",
        " " + pad("alpha", 20) + blanks(5) + "2.5",
        " " + pad("label", 20) + blanks(5) + "hello",
    };
    EXPECT_TRUE(same_lines(listou({1, 2, 3, 4, 5, 6}), want));
    // The error code stays at the last heading written.
    EXPECT_EQ(command_state().ERROR_CODE, VARIABLES_HEADING);
}

TEST_F(StateListing, SectionsOffNoComponentsAndTheElementList) {
    EXPECT_TRUE(listou({}).empty());

    SYSTEM_DEFINITION& sd = system_definition();
    // The species count is taken before the listing without components and put back after it, so
    // the parts below start from the system of the fixture.
    const int species = sd.NUMBER_OF_SPECIES;
    sd.NUMBER_OF_COMPONENTS = 0;
    // Without components the element line says "undefined", and the component section is its
    // heading with no rows.
    EXPECT_TRUE(same_lines(listou({1, 2}), {"", " SYSTEM ELEMENTS : undefined", "", "",
                                             " COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE",
                                             ""}));
    sd.NUMBER_OF_SPECIES = species;

    // Alphabetical by symbol, no separators.
    sd.NUMBER_OF_COMPONENTS = 3;
    // The elements are taken from the component names: Fe, Cr and O in this order are listed as
    // CrFeO.
    sd.COMPONENT_NAME(1) = "Fe";
    sd.COMPONENT_NAME(2) = "Cr";
    sd.COMPONENT_NAME(3) = "O";
    EXPECT_TRUE(same_lines(listou({1}), {"", " SYSTEM ELEMENTS : CrFeO", ""}));

    // More elements than components: the warning, and the listing goes on.
    sd.NUMBER_OF_COMPONENTS = 1;
    // CaO alone brings two elements to one component, and 2 > 1 gives the warning.
    sd.COMPONENT_NAME(1) = "CaO";
    EXPECT_TRUE(same_lines(listou({1}), {"", " SYSTEM ELEMENTS : CaO",
                                          " WARNING: THE SYSTEM HAS MORE ELEMENTS THAN COMPONENTS", ""}));
}

// Nine values fill rows of 4, 4 and 1 with a blank line between rows, which makes six lines with
// the blank line at the top.
TEST_F(StateListing, ValueRowsOfNineTemperaturesAndNone) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_TEMPERATURES = 9;
    for (int k = 1; k <= 9; ++k) c.TEMPERATURE_LIST(k) = 500.0 + k;
    // The sixth temperature is the second value of the second row. The undefined text takes the
    // place of one number, and the values after it are still written.
    c.TEMPERATURE_LIST(6) = UNDEFINED_MARK;
    std::vector<std::string> lines = listou({6});
    // The check comes first because the comparison below copies the first six lines.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(same_lines({lines.begin(), lines.begin() + 6},
                           {"", " TEMPERATURE       :   501.0000       502.0000       503.0000       504.0000", "",
                            " TEMPERATURE       :   505.0000        undefined     507.0000       508.0000", "",
                            " TEMPERATURE       :   509.0000"}));
    // With no temperatures the label is still written, with nothing after it.
    c.NUMBER_OF_TEMPERATURES = 0;
    lines = listou({6});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " TEMPERATURE       :");
}

TEST_F(StateListing, ValueLines) {
    struct Case {
        std::vector<double> values;
        std::string line;
    };
    // An undefined value replaces its own field, but one stepped value replaces the whole row, as
    // in {1, 2, stepped, 4}. An empty list gives a blank line.
    const Case cases[] = {
        {{1.0, 2.5}, "   1.000000       2.500000"},
        {{UNDEFINED_MARK}, "    undefined"},
        {{1.0, UNDEFINED_MARK, UNDEFINED_MARK}, "   1.000000        undefined      undefined"},
        {{1.0, 2.0, STEPPED_MARK, 4.0}, "    stepped"},
        {{}, ""},
    };
    for (const Case& k : cases) {
        FText<72> line;
        const int n = static_cast<int>(k.values.size());
        // The two numbers after the array are the index of its first element and its length, the
        // next two the first and last element to write. With n = 0 the range 1 to 0 is empty.
        WRTOUT(k.values.data(), 1, n, 1, n, line);
        EXPECT_EQ(rtrim(line.str()), k.line);
        // The line keeps its full 72 columns whatever is written, which is why the text is trimmed
        // for the comparison above.
        EXPECT_EQ(line.str().size(), 72u);
    }
    // Elements FIRST..LAST of an array whose first element has index 0; at most four.
    const double values[6] = {9.0, 1.0, 2.0, 3.0, 4.0, 5.0};
    FText<72> line;
    // The first element has index 0, so the range 1 to 5 skips the 9.0. Of the five values asked
    // for, the row takes four and the 5.0 is left out.
    WRTOUT(values, 0, 6, 1, 5, line);
    EXPECT_EQ(rtrim(line.str()), "   1.000000       2.000000       3.000000       4.000000");
}

// The layout code decides how a species row starts: code 1 writes the short name in 10 columns,
// code 3 leaves the name out.
TEST_F(StateListing, NameFormsOfTheSpeciesAndRatioSettings) {
    SYSTEM_DEFINITION& sd = system_definition();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    sd.SPECIES_SHORT_NAME(1) = "CaO short";
    // Keyword 6 of the condition menu: a ratio of species 1 and 2, stepped.
    sd.SPECIES_CLASS(1) = sd.SPECIES_CLASS(2) = 9;
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
    // Type 41 is the mole fraction setting of two species, with the second one in EQSET_INDEX2.
    c.EQSET_TYPE(1) = 41;
    c.EQSET_INDEX(1) = 1;
    c.EQSET_INDEX2(1) = 2;
    c.EQSET_VALUE(1) = STEPPED_MARK;
    sd.SPECIES_LAYOUT_CODE = 1;
    std::vector<std::string> lines = listou({4});
    // Seven lines are a blank one, the heading, four species and a closing blank one, so species 1
    // is at index 2 and species 2 at index 3.
    ASSERT_EQ(lines.size(), 7u);
    const std::string ratio = "X(*)RATIO = stepped";
    EXPECT_EQ(lines[2], " " + std::string(3, ' ') + "1" + blanks(6) + pad("CaO short", 10) + blanks(14) + ratio);
    // The second species of a ratio is named by the setting too.
    EXPECT_EQ(lines[3], " " + std::string(3, ' ') + "2" + blanks(6) + pad("SiO2", 10) + blanks(14) + ratio);
    sd.SPECIES_LAYOUT_CODE = 3;
    lines = listou({4});
    ASSERT_EQ(lines.size(), 7u);
    // The ratio starts after 35 columns in both layouts: 1 + 4 + 6 + 10 + 14 with a name, 4 + 31
    // without. The number itself stands one column further left here.
    EXPECT_EQ(lines[3], "   2" + blanks(31) + ratio);

    // The settings table: the two species in 4-fields, trimmed.
    lines = listou({6});
    const auto at = std::find(lines.begin(), lines.end(), " EQUILIBRIUM SETTINGS");
    ASSERT_NE(at, lines.end());
    ASSERT_LT(at + 1, lines.end());
    // The first species number is padded to four columns and the second is trimmed, hence "1
    // :2".
    EXPECT_EQ(*(at + 1), " " + pad("X(1   :2)", 36) + "Stepped");
}

TEST_F(StateListing, SteppedQuantitiesAndDiagramAxes) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    // The range is kept the same for all cases and fits its count: (0.5 - 0.1) / 0.1 + 1 = 5. What
    // changes between cases is the quantity and its targets.
    c.RANGE_POINT_COUNT = 5;
    c.RANGE_START = 0.1;
    c.RANGE_END = 0.5;
    c.RANGE_TOLERANCE = 0.1;
    struct Case {
        int type, i1, i2;
        std::string text;
    };
    // Type 0 shows how targets are written: 3 as a number, 1 and 2 as a pair, -2 by the name of
    // component 2. A second target of 0 means that there is none. The -6 is again component 3 of
    // phase 2, and a type that is not known, 99, gets a text of its own instead of stopping the
    // listing.
    const Case cases[] = {
        {-2, 0, 0, "Pressure(*)"},
        {0, 3, 0, "N(3)"},
        {0, 1, 2, "N(1   :2)"},
        {0, -2, 0, "N(SiO2)"},
        {8, -1, 0, "Phase_Amount(SLAG)"},
        {6, -6, 0, "Phase_X(" + pad("O2", 10) + "<" + pad("GAS", 10) + ">)"},
        {99, 0, 0, "UNKNOWN PROPERTY"},
    };
    for (const Case& k : cases) {
        c.RANGE_VARIABLE = k.type;
        c.STEP_TARGET_1 = k.i1;
        c.STEP_TARGET_2 = k.i2;
        const std::vector<std::string> lines = listou({6});
        const auto at = std::find(lines.begin(), lines.end(), " STEPPED QUANTITY");
        ASSERT_NE(at, lines.end()) << k.text;
        // Two lines must follow the heading, since the checks below read the quantity and its
        // range from them.
        ASSERT_LT(at + 2, lines.end());
        EXPECT_EQ(*(at + 1), " " + k.text);
        EXPECT_EQ(*(at + 2), blanks(21) + "  0.100000    " + blanks(2) + " to " + blanks(2) + "  0.500000    " +
                                 blanks(2) + " by " + blanks(2) + "  0.100000");
    }

    // Module 7: the axes, with pH for the hydrogen ion.
    command_state().MODULE_NUMBER = 7;
    // The pH switch alone does not rename the axis: the species has to be the hydrogen ion. The
    // system definition test lists CaO for the same axis and switch.
    system_definition().SPECIES_NAME(1) = "H/+<aq>";
    // RANGE_VARIABLE is still 99 from the last case, and in module 7 this does not reach the
    // listing.
    two_axes();
    const std::vector<std::string> lines = listou({6});
    const auto at = std::find(lines.begin(), lines.end(), " STEPPED QUANTITY");
    ASSERT_NE(at, lines.end());
    ASSERT_LT(at + 3, lines.end());
    // An axis line gives start and end with three decimals and, unlike a stepped quantity, no
    // step.
    EXPECT_EQ(*(at + 1), " X" + blanks(8) + pad("pH", 20) + "     2.000" + "   to   " + "    12.000");
    EXPECT_EQ(*(at + 2), " Y" + blanks(8) + pad("SiO2", 20) + "    -0.500" + "   to   " + "     1.250");
    EXPECT_EQ(*(at + 3), "");
}

TEST_F(StateListing, DifferenceListingShowsTheChangesSinceTheLastFullListing) {
    dress_system();
    // Without saved values: one line to the results file, nothing to the unit.
    shared_units().RESULTS_UNIT = SECOND;
    // The flag is cleared so that the listing finds nothing to compare with.
    calculation_results().PREVIOUS_VALUES_SAVED = KV_FALSE;
    // Two captures are open at once: SECOND for the results file here, and FIRST inside the
    // helper. This shows which unit the message goes to.
    unit_capture_begin(SECOND);
    EXPECT_TRUE(difference({1, 2, 3, 4, 5, 6}).empty());
    EXPECT_EQ(lines_of(unit_capture_end(SECOND)),
              std::vector<std::string>{" Cannot print VUVUZODEDI option differences as previous values not saved"});

    // Saved values equal to the current ones.
    VUVUZODEDI_SAVE_SYSTEM_OPTIONS();
    EXPECT_TRUE(is_true(calculation_results().PREVIOUS_VALUES_SAVED));
    // Section 6 is left out because the conditions are not compared; they are checked at the end
    // of the test.
    std::vector<std::string> lines = difference({1, 2, 3, 4, 5});
    // Elements and unary parameters: nothing; the species with a setting is always listed.
    EXPECT_TRUE(same_lines(lines, {"", " COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE", "", "",
                                   " PHASES: NUMBER, NAME, CLASS, MODEL", "", "", " SUBSTANCES: NUMBER, NAME, CLASS",
                                   species_row(3, "O2", "Pressure(*) = 0.25"), ""}));

    // One changed amount and a reclassified gas, which keeps its model key.
    system_definition().COMPONENT_AMOUNT[1] = 0.7;
    // Class 0 is listed as "Absent". The save is not repeated, so both changes are measured
    // against the settings saved above.
    system_definition().PHASE_CLASS(2) = 0;
    lines = difference({2, 3});
    // One changed field brings back the whole row: CaO is listed with its unchanged class, value
    // and reference. SiO2 and O2 did not change and are missing.
    EXPECT_TRUE(same_lines(lines, {"", " COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE",
                                   component_head(1, "CaO", "Normal") + "0.700000    " + "0.5000" + blanks(3) +
                                       "Un_CaSiO3",
                                   "", "", " PHASES: NUMBER, NAME, CLASS, MODEL",
                                   phase_row(2, "GAS", "Absent", "PURE SUBSTANCE"), ""}));

    // Set back: compared with the saved values, nothing shows.
    system_definition().COMPONENT_AMOUNT[1] = 0.6;
    lines = difference({2});
    // The three lines are a blank one, the heading and a blank one, with no component row between
    // them.
    EXPECT_EQ(lines.size(), 3u);

    // The conditions in full, as in the state listing.
    EXPECT_EQ(difference({6}), listou({6}));
}

// LSTOUT has its own layout: full species names with the database they come from, a count of
// normal substances, dotted labels, and no reference states, unary parameters or composition
// groups.
TEST_F(StateListing, TheSystemDefinitionListing) {
    dress_system();
    SYSTEM_DEFINITION& sd = system_definition();
    // Without the stepped marker the row of amounts is written value by value, and the undefined
    // amount of O2 takes its own field.
    sd.COMPONENT_AMOUNT[2] = 0.4;
    sd.COMPONENT_ASSESSMENT_VALUE(3) = UNDEFINED_MARK;
    sd.PHASE_MODEL_NUMBER(2) = 2;
    sd.PHASE_DATA_FORMAT_TYPE(3) = 60;  // model 1: no mark
    // This leaves species 1 and 2 as the normal ones: species 3 has a setting and species 4 is now
    // absent, hence the count of 2.
    sd.SPECIES_CLASS(4) = 0;
    AVAILABLE_DATABASES& dbs = available_databases();
    dbs.DATABASE_COUNT = 2;
    dbs.DB(1).DB_NAME = "FIRSTDB";
    // The index unit links a species to its database: the unit packed into the data code of a
    // record is looked up among these.
    dbs.DB(1).INDEX_UNIT = 30;
    dbs.DB(2).DB_NAME = "OXIDES";
    dbs.DB(2).INDEX_UNIT = 32;
    const char* full[4] = {"CaO<SLAG>", "SiO2<SLAG>", "O2<GAS>", "CaSiO3<CaSiO3>"};
    SPECIES_REF records[4];
    for (int k = 1; k <= 4; ++k) {
        mod_search().SPECIES_SEARCH_NAME(k) = full[k - 1];
        // Species 3 gets unit 30 and is listed under FIRSTDB, the other three get unit 32 and are
        // listed under OXIDES.
        records[k - 1].DATA_CODE = make_data_code(3, k == 3 ? 30 : 32, k == 1);
    }
    // With no range points the section on the stepped quantity is left out.
    calculation_conditions().RANGE_POINT_COUNT = 0;

    const std::string heading(" COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE");
    // The class text has 10 columns here, so "Pressure(*)" with its 11 characters loses the
    // closing bracket in the expected row.
    auto species = [&](int k, const std::string& text, const std::string& base) {
        return rtrim(" " + std::string(3, ' ') + std::to_string(k) + blanks(2) + pad(full[k - 1], 40) + blanks(2) +
                     pad(text, 10) + blanks(2) + base);
    };
    // Markers are treated differently from LISTOU: an undefined volume leaves its line empty after
    // the label, and the stepped setting is written as the number of its marker. The pressure
    // setting names its species, O2, instead of its number.
    const std::vector<std::string> want = {
        "",
        " SYSTEM ELEMENTS : CaOSi",
        "",
        "",
        heading,
        // G8.3 of 0.5 is F4.3: no room for the optional leading zero.
        component_head(1, "CaO", "Normal") + "0.600000    " + blanks(3) + ".500",
        component_head(2, "SiO2", "Marked") + "0.400000",
        component_head(3, "O2", "Free") + "undefined",
        "",
        "",
        " PHASES: NUMBER, NAME, CLASS, MODEL",
        phase_row(1, "SLAG", "Normal", "REDLICH-KISTER(C)"),
        phase_row(2, "GAS", "Normal", "IDEAL GAS"),
        phase_row(3, "CaSiO3", "2  M-G", "PURE SUBSTANCE"),
        "",
        "",
        " SUBSTANCES: NUMBER, NAME, CLASS",
        species(1, "Normal", "OXIDES"),
        species(2, "Normal", "OXIDES"),
        species(3, "Pressure(*", "FIRSTDB"),
        species(4, "Absent", "OXIDES"),
        "",
        " NORMAL SUBSTANCE COUNT =     2",
        "",
        "",
        " TEMPERATURE.......:   1000.000       1100.000       1200.000       1300.000",
        "",
        " TEMPERATURE.......:   1400.000",
        " PRESSURE..........:   101325.0",
        " VOLUME............:",
        " SYSTEM AMOUNT.....:   1.500000",
        " COMPONENT AMOUNTS.:  0.6000000      0.4000000        undefined",
        " SYSTEM MASS.......:  0.5000000E-01",
        " COMPONENT MASSES..:  0.2000000E-01  0.3000000E-01  0.4000000E-02",
        "",
        " INPUT AMOUNTS OF SUBSTANCES/mol",
        " " + pad("CaO", 20) + "  0.3000000",
        "",
        " EQUILIBRIUM SETTINGS",
        " " + pad("Pressure(O2)", 36) + "  0.2500000",
        " " + pad("Phase_X(" + pad("O2", 10) + "<" + pad("GAS", 10) + ">)", 36) + "  0.7500000",
        " Portion(" + pad("SLAG", 80) + ",2)",
        " " + pad("Mu(SiO2)", 36) + "  -1030507.",
        "",
    };
    EXPECT_TRUE(same_lines(lstout({1, 2, 3, 4, 5, 6}, records), want));
    // The sixth switch is not read.
    EXPECT_TRUE(lstout({6}, records).empty());

    // Diagram axes, without renaming.
    two_axes();
    const std::vector<std::string> lines = lstout({5}, records);
    // The axes are the last part of the listing, so its last four lines are compared. The check
    // keeps end() - 4 inside the vector.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(same_lines({lines.end() - 4, lines.end()},
                           {" STEPPED QUANTITY", " X" + blanks(8) + pad("CaO", 20) + "     2.000" + "   to   " + "    12.000",
                            " Y" + blanks(8) + pad("SiO2", 20) + "    -0.500" + "   to   " + "     1.250", ""}));
}

TEST_F(StateListing, PagingOnTheScreen) {
    // Page length 20: the prompt at the 21st call, then at the 42nd.
    command_state().SCREEN_UNIT = FIRST;
    // The prompt goes to the screen unit and the reply is read from the keyboard unit, so the test
    // feeds SECOND and captures FIRST.
    command_state().KEYBOARD_UNIT = SECOND;
    command_state().PAGE_LENGTH = 20;
    const std::string prompt = " >>>>> Type return for more, Q to quit paging : ";
    // Two replies are fed, an empty line for the first prompt and "quit" for the second.
    unit_feed_input(SECOND, "\nquit\n");
    // The caller owns the counter and starts it at 0. Twenty calls bring it to the page length,
    // call 21 asks and sets it back to 0, calls 22 to 41 fill the next page, and call 42 asks
    // again.
    std::int32_t count = 0;
    std::vector<int> prompts;
    // A listing makes no further calls once the counter is -1.
    for (int call = 1; call <= 100 && count >= 0; ++call) {
        unit_capture_begin(FIRST);
        LCOUNT(count);
        const std::string out = unit_capture_end(FIRST);
        if (out.empty()) continue;
        EXPECT_EQ(out, prompt);
        prompts.push_back(call);
    }
    // A plain return pages on; "quit" switches paging off.
    EXPECT_EQ(prompts, (std::vector<int>{21, 42}));
    EXPECT_EQ(count, -1);
    unit_feed_end(SECOND);

    // Any other reply pages on with the counter at 0.
    unit_feed_input(SECOND, "x\n");
    // A counter equal to the page length makes the very next call ask.
    count = 20;
    unit_capture_begin(FIRST);
    LCOUNT(count);
    unit_capture_end(FIRST);
    EXPECT_EQ(count, 0);
    unit_feed_end(SECOND);

    // Batch mode never asks and keeps the counter at the page length.
    command_state().BATCH_MODE = KV_TRUE;
    // The same full counter as above, which outside batch mode led to a prompt.
    count = 20;
    unit_capture_begin(FIRST);
    LCOUNT(count);
    EXPECT_TRUE(unit_capture_end(FIRST).empty());
    EXPECT_EQ(count, 20);
    command_state().BATCH_MODE = KV_FALSE;

    // End of input at the prompt counts as "Q"; a listing to the screen is
    // paged and still written in full. Page length 0 never asks.
    unit_feed_input(SECOND, "");
    // With three lines to a page the fourth call asks. The ended input then switches paging off
    // for the rest of the listing.
    command_state().PAGE_LENGTH = 3;
    unit_capture_begin(FIRST);
    LISTOU(FIRST, switches({2, 3, 4}).on);
    const std::string paged = unit_capture_end(FIRST);
    // The same listing without paging gives the text to compare with.
    command_state().PAGE_LENGTH = 0;
    unit_capture_begin(FIRST);
    LISTOU(FIRST, switches({2, 3, 4}).on);
    const std::string plain = unit_capture_end(FIRST);
    EXPECT_EQ(plain.find(">>>>>"), std::string::npos);
    const std::size_t at = paged.find(prompt);
    ASSERT_NE(at, std::string::npos);
    // A second prompt would mean that the end of input was taken as a plain return.
    EXPECT_EQ(paged.find(prompt, at + 1), std::string::npos);
    // The prompt has no line end of its own, so cutting it out has to give the unpaged text
    // character for character.
    EXPECT_EQ(paged.substr(0, at) + paged.substr(at + prompt.size()), plain);
    // Three calls before the pause: the heading (a blank line and its text)
    // and the first two rows.
    EXPECT_EQ(std::count(paged.begin(), paged.begin() + static_cast<long>(at), '\n'), 4);
    unit_feed_end(SECOND);
}

}  // namespace
