// The readers of the ideal gas (model 2) and of the simple aqueous phase
// (model 3): the fixture's gas in the G form with tags, its aqueous phase
// in the counted-coefficient form, and their failure messages.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;

// Each test loads a whole file text and then inspects the global stores it fills; load gives 0 on
// success and 1 on refusal. The other tests edit the fixture by literal substrings, so its spacing
// and line breaks matter here.
class GasAndAqueous : public test::ReaderTest {};

using test::replaced;

TEST_F(GasAndAqueous, TheFixtureReadsBackExactly) {
    ASSERT_EQ(load(fixture("gas_and_aqueous.mpi")), 0) << error_text(1);
    const MODEL02_DATA& g = model_data_store().MODEL02;
    // I1: no charged species; R1: the three charge slots, then the records.
    EXPECT_EQ(g.I1(1), 0);
    // Each species gives its number of ranges, then a term count per range: O2 has 1 and 6, H2 has
    // 1 and 3, H2O has 2, then 8 and 3.
    const int i2[] = {1, 6, 1, 3, 2, 8, 3};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(g.I2(k), i2[k - 1]) << k;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.R1(k), 0.0);
    // A range is stored as lower limit, coefficients, upper limit. O2 fills R1(4) to R1(11) and
    // H2, with three coefficients, R1(12) to R1(16), so H2O starts at 17.
    const double o2[] = {298.15, -6961.033, -51.48254, -22.9591, -7.48835e-4, 2.0247e-8, -65026.5, 6000.0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g.R1(4 + k), o2[k]) << k;
    // H2O: 8 terms (six and two pairs), then a second range of three.
    const double h2o[] = {298.15, -250880.0, -6.1309, -30.0, 0.0, 0.0, 0.0, 0.5, 0.1, 2.5, -3e-8,
                          1000.0, -260000.0, 50.0, -40.0, 6000.0};
    // A pair counts as one term but takes two slots, power first, so eight terms fill ten. The
    // 1000.0 is stored once, as the end of the first range and the start of the second.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(g.R1(17 + k), h2o[k]) << k;
    EXPECT_EQ(g.L1(1, 1), 1);
    EXPECT_EQ(g.L1(2, 1), 7);
    EXPECT_EQ(g.L1(3, 1), 32);
    // Tags: 6 + 3 + 8 + 3, with the limits of their ranges.
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.NUMBER_OF_TAGS, 20);
    EXPECT_EQ(t.TAG_NAME(1), "O2<g>");
    EXPECT_EQ(t.TAG_FORM(1), "*xi");
    EXPECT_EQ(t.TAG_TERM(3), "*T*ln(T)");
    EXPECT_EQ(t.TAG_TERM(16), "*T**power");
    // H2O's tags start at 10, so the two pairs close its first range at 16 and 17, and the second
    // range begins at 18.
    EXPECT_EQ(t.TAG_POWER(17), 2.5);
    EXPECT_EQ(t.TAG_VALUE(17), -3e-8);
    EXPECT_EQ(t.TAG_T_HIGH(17), 1000.0);
    EXPECT_EQ(t.TAG_T_LOW(18), 1000.0);
    EXPECT_EQ(t.TAG_T_HIGH(20), 6000.0);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(3), "SGTE");
    EXPECT_EQ(unary_register().UNARY_ENTRY_TMAX(3), 6000.0);
    EXPECT_EQ(calculation_conditions().CALC_PRESSURE, 101325.0);
    // The aqueous phase: counts and coefficients, the water amount.
    const MODEL03_DATA& a = model_data_store().MODEL03;
    EXPECT_EQ(a.I2(1), 3);
    EXPECT_EQ(a.I2(2), 1);
    EXPECT_EQ(a.R1(1), -285830.0);
    EXPECT_EQ(a.R1(3), -75.3);
    // No temperature limits are stored here: the first species fills R1(1) to R1(3), and the
    // single coefficient of the second follows at once.
    EXPECT_EQ(a.R1(4), -4200.0);
    EXPECT_EQ(a.MOLALITY_FACTOR, 55.508682);
    EXPECT_EQ(system_definition().AQUEOUS_OFFSET_AMOUNT, 55.5);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(4), "AQDB");
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(5), "H2<aq>");
}

TEST_F(GasAndAqueous, ChargedSpeciesAndAGivenVolume) {
    std::string t = replaced(fixture("gas_and_aqueous.mpi"), "     0 = CONSTANT PRESSURE\n    101325.0",
                             "     1 = CONSTANT VOLUME\n    0.25");
    // The added record gives species 2 the charge -1, which lands in the second charge slot,
    // R1(2).
    t = replaced(t, "     0 = NUMBER OF CHARGED SPECIES\n", "     1\n   2  -1.000000\n");
    ASSERT_EQ(load(t), 0) << error_text(1);
    const MODEL02_DATA& g = model_data_store().MODEL02;
    EXPECT_EQ(g.I1(1), 1);
    EXPECT_EQ(g.R1(2), -1.0);
    EXPECT_EQ(calculation_conditions().CALC_GAS_VOLUME, 0.25);
    EXPECT_EQ(calculation_conditions().PRESSURE_VOLUME_SWITCH, KV_FALSE);
}

TEST_F(GasAndAqueous, FailuresGiveTheirMessages) {
    const std::string text = fixture("gas_and_aqueous.mpi");
    struct Case {
        std::string from, to, message;
    };
    // The charge record names species 4 in a gas of three, which is reported as a read error.
    const Case cases[] = {
        {"   3\n -9.52213", "   0\n -9.52213", " ***FAIL IN RDF2, NUMBER OF COEFFICIENTS WRONG"},
        {"     3    2    1\n", "     3    2    2\n", " FAIL IN RDF2, GAS DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     0 = NUMBER OF CHARGED SPECIES\n", "     1\n   4  -1.000000\n", " ***FAIL IN RDF2, read error"},
        {"    12\n 55.5", "    15\n 55.5", " ***FAIL IN RDF3, NTDEPK SHOULD BE 0 TO 4 IN AQUEOUS MODEL"},
        {"    3\n -285830.0", "    7\n -285830.0", " ***FAIL IN RDF3, NUMBER OF COEFFICIENTS WRONG"},
        {" 'AQDB'\n    1\n -4200.0\n", " 'AQDB'\n    1\n", " ***FAIL IN RDF3, end of file read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string t = replaced(text, c.from, c.to);
        // The text must stop right after the edit; otherwise the reader would meet the following
        // lines in place of the missing coefficient.
        if (c.message.find("end of file") != std::string::npos) t.resize(t.find(c.to) + c.to.size());
        interactive();
        EXPECT_EQ(load(t), 1);
        const std::string out = listing();
        screen();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(GasAndAqueous, ASecondGasPhaseIsRefused) {
    std::string t = fixture("gas_and_aqueous.mpi");
    const std::string gas = t.substr(t.find("GAS\n"), t.find("AQUEOUS\n") - t.find("GAS\n"));
    // The copy is numbered 2, because a repeated 1 would break the rule that NIFTK rises by 1 and
    // could hide the size message.
    std::string second = replaced(gas, "     3    2    1\n", "     3    2    2\n");
    t = replaced(t, "AQUEOUS\n", second + "AQUEOUS\n");
    // The copy brings three species, so 5 becomes 8; the file states these counts a second time,
    // and both places must agree with the added rows.
    t = replaced(t, "    2 PHASES\n    5 SPECIES", "    3 PHASES\n    8 SPECIES");
    t = replaced(t, "  'H2O                                     '  2.000000000000D+00  1.000000000000D+00\n",
                 "  'H2O                                     '  2.000000000000D+00  1.000000000000D+00\n"
                 "  'O2                                      '  0.000000000000D+00  2.000000000000D+00\n"
                 "  'H2                                      '  2.000000000000D+00  0.000000000000D+00\n"
                 "  'H2O                                     '  2.000000000000D+00  1.000000000000D+00\n");
    t = replaced(t, "NUMBER OF PHASES  =    2\n NUMBER OF SPECIES =    5", "NUMBER OF PHASES  =    3\n NUMBER OF SPECIES =    8");
    interactive();
    EXPECT_EQ(load(t), 1);
    EXPECT_NE(listing().find(" ***FAIL IN RDF2, ARRAY SIZE IN GAS MODEL TOO SMALL"), std::string::npos);
    screen();
}

}  // namespace
