// The readers of the polymer (17), dilute-solution (18) and real-gas (20)
// phases: the fixture read back value by value, the charged species and
// viscosity terms of a real gas, and the failures each reader reports.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;
using test::replaced;

// Loads the text of one fixture, as it stands or with some lines replaced, and compares the stores
// of the three models, the tags and the unary register with expected values. A model keeps the
// data of its phases end to end in flat arrays, with end positions per phase in tables such as L1,
// so an expected index counts the values before it. Failing texts go through load_listing, which
// joins listing and screen text for a search of the message.
class SolutionFamilies : public test::ReaderTest {
protected:
    std::string load_listing(const std::string& text, int& code) {
        interactive();
        code = load(text);
        std::string out = listing();
        out += screen();
        return out;
    }
};

TEST_F(SolutionFamilies, TheFixtureReadsBackExactly) {
    system_definition().DEFAULT_PRINT_LEVEL = 2;
    ASSERT_EQ(load(fixture("solution_families.mpi")), 0) << error_text(1);
    const MODEL_DATA_STORE& s = model_data_store();
    // Polymer: the switches, two unary records, one binary of two terms.
    const MODEL17_DATA& p = s.MODEL17;
    EXPECT_EQ(p.IT(1), 0);
    EXPECT_EQ(p.IPV(1), 0);
    // The pair 1 2, its one set, and the pair 0 0 that ends the list.
    const int p_i1[] = {1, 2, 1, 0, 0};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(p.I1(k), p_i1[k - 1]) << k;
    // A record is the lower limit, its coefficients and the upper limit: 3 + 3 + 4 values, hence
    // the 10 in L1(3, 1) below.
    const double p_r1[] = {298.15, 1.0, 6000.0, 298.15, 2.0, 6000.0, 298.15, -3000.0, 1.0, 6000.0};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(p.R1(k), p_r1[k - 1]) << k;
    // The two unaries fill the first four places with a range count and a coefficient count each;
    // the fifth is the binary's coefficient count.
    EXPECT_EQ(p.I2(5), 2);
    EXPECT_EQ(p.L1(1, 1), 5);
    EXPECT_EQ(p.L1(3, 1), 10);
    EXPECT_EQ(p.L1(5, 1), 10);
    EXPECT_EQ(p.LM(1, 1), 1);
    EXPECT_EQ(p.LM(2, 1), 0);
    EXPECT_EQ(p.LPV(1, 1), 1);
    // Dilute solution: the pair (2, 2), the marked pair (2, 3), the ternary
    // (2, 2, 3) and the quaternary flag, though the phase has three species.
    const MODEL18_DATA& d = s.MODEL18;
    // Two pairs with one set each and the closing 0 0, then the flag 1, the triple with one set
    // and its closing 0 0 0, and last the quaternary flag 0: 17 values, as L1(1, 1) says.
    const int d_i1[] = {2, 2, 1, 2, 3, 1, 0, 0, 1, 2, 2, 3, 1, 0, 0, 0, 0};
    for (int k = 1; k <= 17; ++k) EXPECT_EQ(d.I1(k), d_i1[k - 1]) << k;
    // The three unaries give 1 1, 1 2 and 1 1; the two pairs and the ternary give their
    // coefficient counts 1, 2 and 1.
    const int d_i2[] = {1, 1, 1, 2, 1, 1, 1, 2, 1};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(d.I2(k), d_i2[k - 1]) << k;
    // The unaries take 3 + 4 + 3 reals, so the first pair starts at 11 with its lower limit and
    // has its value at 12. The second pair fills 14 to 17, the ternary 18 to 20.
    EXPECT_EQ(d.R1(12), -4000.0);
    EXPECT_EQ(d.R1(16), -1.0);
    EXPECT_EQ(d.R1(19), 5000.0);
    EXPECT_EQ(d.L1(1, 1), 17);
    EXPECT_EQ(d.L1(2, 1), 9);
    EXPECT_EQ(d.L1(3, 1), 20);
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.NMISC_GAP_MARKS, 5);
    const int marks[] = {-2, 2, 3, 0};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k), marks[k - 1]);
    // Real gas: no charges, the treatment switch, the binary L0, L1.
    const MODEL20_DATA& g = s.MODEL20;
    const int g_i1[] = {0, 0, 1, 2, 2, 0, 0};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(g.I1(k), g_i1[k - 1]) << k;
    EXPECT_EQ(g.R1(1), 298.15);
    EXPECT_EQ(g.R1(8), -20000.0);
    EXPECT_EQ(g.R1(9), 5000.0);
    EXPECT_EQ(g.L1(1, 1), 7);
    EXPECT_EQ(g.L1(3, 1), 10);
    // Tags and reader entries of the three phases.
    const TAGGED_PARAMETER_STORE& t = tag_store();
    // The polymer makes four tags, one per unary and two for the binary. The dilute unaries take 5
    // to 8, so the first dilute pair is tag 9.
    EXPECT_EQ(t.TAG_FIRST(2), 5);
    EXPECT_EQ(t.PHASE_TAG_MODEL(1), 17);
    EXPECT_EQ(t.PHASE_TAG_MODEL(3), 20);
    EXPECT_EQ(t.TAG_NAME(3), "P1,P2<POLYMER>");
    EXPECT_EQ(t.TAG_NAME(9), "SA,SA<DILUTE>");
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(6), "G1<GAS>");
}

TEST_F(SolutionFamilies, ARealGasWithChargesAndViscosity) {
    // Data form 19: the viscosity switch after the pressure switch and A, E, B per species.
    std::string t = replaced(fixture("solution_families.mpi"), "     5\n    18\n    0 = NUMBER OF CHARGED SPECIES\n",
                             "     5\n    19\n    1 = NUMBER OF CHARGED SPECIES\n    2  -1.0\n");
    t = replaced(t, "    0 = PRESSURE\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1",
                 "    0 = PRESSURE\n    1 = VISCOSITY\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G1");
    t = replaced(
        t, " 0.00000000000E+00\n  6000.000\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G2",
        " 0.00000000000E+00\n  6000.000\n 1.0\n 0.0\n 1.0\n 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  G2");
    t = replaced(t, " 0.00000000000E+00\n  6000.000\n    1    2\n    2\n 'GAS'",
                 " 0.00000000000E+00\n  6000.000\n 3.0\n 0.0\n 1.0\n    1    2\n    2\n 'GAS'");
    ASSERT_EQ(load(t), 0) << error_text(1);
    const MODEL20_DATA& g = model_data_store().MODEL20;
    EXPECT_EQ(g.I1(1), 1);
    EXPECT_EQ(g.R1(1), 0.0);
    // One charged species makes the phase store a charge for both of its species, 0.0 where none
    // is given, so the first lower limit moves from slot 1 to slot 3.
    EXPECT_EQ(g.R1(2), -1.0);
    EXPECT_EQ(g.R1(3), 298.15);
    EXPECT_EQ(g.VSW(1), 1);
    EXPECT_EQ(g.VA(1), 1.0);
    EXPECT_EQ(g.VA(3), 3.0);
    EXPECT_EQ(g.VB(3), 1.0);
    EXPECT_EQ(g.LVISC(1, 1), 1);
    EXPECT_EQ(g.LVISC(2, 1), 4);
    EXPECT_EQ(g.LVISC(4, 1), 4);
    EXPECT_EQ(g.LVISC(5, 1), 0);
}

TEST_F(SolutionFamilies, FailuresGiveTheirMessages) {
    const std::string text = fixture("solution_families.mpi");
    struct Case {
        std::string from, to, message;
    };
    // The pair rules differ: the polymer refuses 2 2, while the dilute phase takes it and refuses
    // a first index of 1. The third number of a phase line is the ordinal within its model, so the
    // first phase of a model must have 1.
    const Case cases[] = {
        {"     2   17    1\n", "     2   17    2\n", " ***FAIL IN RDF17, Polymer DATA, NIFTK SHOULD IN CREASE BY 1"},
        {"    1    2\n    1\n 'POLY'", "    2    2\n    1\n 'POLY'", " ***FAIL, binary indices not in ascending order"},
        {"   298.150\n    2\n -3.00000000000E+03", "   298.150\n    0\n -3.00000000000E+03",
         "***FAIL IN RDF17, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL"},
        {"     3   18    1\n", "     3   18    3\n",
         " ***FAIL IN RDF18, Dilute Solution DATA, NIFTK SHOULD INCREASE BY 1"},
        {"    2    2\n    1\n 'DIL'", "    1    2\n    1\n 'DIL'", " ***Fail, ii.le.1, ii,jj   1   2"},
        {"    2    2\n    1\n 'DIL'", "    3    2\n    1\n 'DIL'", " ***FAIL, binary indices not in ascending order"},
        {"    0 = NO QUATERNARY\n", "    2 = NO QUATERNARY\n",
         " ***FAIL IN RDF18, NUMBER OF COEFFICIENTS WRONG IN Dilute Solution MODEL"},
        // A dilute-solution record has one parameter.
        {"    2    3\n    1\n 'DIL |'", "    2    3\n    2\n 'DIL |'",
         " ***FAIL IN RDF18, NUMBER OF COEFFICIENTS WRONG IN Dilute Solution MODEL"},
        {"DILUTE\n     3   18    1\n     5\n    18\n    0 = MAGNETIC TERMS\n    0 = PRESSURE",
         "DILUTE\n     3   18    1\n     5\n    18\n    0 = MAGNETIC TERMS\n    2 = PRESSURE",
         " ***FAIL in RDF18, IPV must be 0 or 1"},
        {"     2   20    1\n", "     2   20    2\n", " ***FAIL IN RDF20,Real gas DATA,NIFTK SHOULD INCREASE BY 1"},
        // A charge of a species outside the phase is refused.
        {"    0 = NUMBER OF CHARGED SPECIES\n", "    1\n    3  -1.0\n",
         " ***FAIL IN RDF20, charged species index outside the phase"},
        {"    0 = NUMBER OF CHARGED SPECIES\n", "    1\n    x  -1.0\n",
         " ***FAIL IN RDF20, read error in  Real gas data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        int code = 0;
        const std::string out = load_listing(replaced(text, c.from, c.to), code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    int code = 0;
    // The text ends after the set count of the gas binary, inside a record. If the search string
    // were not found, the whole text would be loaded and no message would come.
    const std::string cut = text.substr(0, text.find(" 'GAS' = SOURCE"));
    EXPECT_NE(load_listing(cut, code).find(" ***FAIL IN RDF20, end of file read in Real Gas data"), std::string::npos);
}

TEST_F(SolutionFamilies, APolymerBinaryWithAVolumeSeriesIsRefused) {
    // Pressure switch 2: every unary takes a pressure count, the binary an A
    // series followed by a Z series, which the polymer's pressure term has no
    // place for.
    std::string t = replaced(fixture("solution_families.mpi"), "    0 = PRESSURE\n", "    2 = PRESSURE\n");
    // With switch 2 a count follows the upper limit of each unary; 0 means that no terms come
    // after it.
    t = replaced(t, " 1.00000000000E+00\n  6000.000\n", " 1.00000000000E+00\n  6000.000\n    0\n");
    t = replaced(t, " 2.00000000000E+00\n  6000.000\n", " 2.00000000000E+00\n  6000.000\n    0\n");
    t = replaced(t, " 1.00000000000E+00\n  6000.000\n    0    0",
                 " 1.00000000000E+00\n  6000.000\n    1\n 1.0E-7\n    0\n    0    0");
    int code = 0;
    const std::string out = load_listing(t, code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("***FAIL IN RDF17, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL"), std::string::npos) << out;
    // Without A terms the binary stores no Z series and the phase reads.
    t = replaced(t, "    1\n 1.0E-7\n    0\n", "    0\n");
    EXPECT_EQ(load(t), 0) << error_text(1);
    const MODEL17_DATA& p = model_data_store().MODEL17;
    // The switch 2, the unary counts 0 and 0, the pair 1 2, its A count 0 with no Z count behind
    // it, and the closing 0 0.
    const int ipv[] = {2, 0, 0, 1, 2, 0, 0, 0};
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(p.IPV(k), ipv[k - 1]) << k;
}

}  // namespace

namespace {

TEST_F(SolutionFamilies, ASecondPhaseOfAModelStartsAfterTheFirst) {
    // The polymer block again as ordinal 2: every space starts one after the
    // first phase's end record.
    std::string t = fixture("solution_families.mpi");
    const std::size_t from = t.find("POLYMER\n"), to = t.find("DILUTE\n");
    std::string second = t.substr(from, to - from);
    second = replaced(second, "POLYMER\n     2   17    1\n", "POLYMER2\n     2   17    2\n");
    // The changed coefficient tells the copy from the original: it must show up at R1(12), after
    // the first phase's 10 reals and the copy's lower limit.
    second = replaced(second, " 1.00000000000E+00\n  6000.000\n", " 3.00000000000E+00\n  6000.000\n");
    t.insert(to, second);
    t = replaced(t, "    3 PHASES\n    7 SPECIES", "    4 PHASES\n    9 SPECIES");
    t = replaced(t, "NUMBER OF PHASES  =    3\n NUMBER OF SPECIES =    7",
                 "NUMBER OF PHASES  =    4\n NUMBER OF SPECIES =    9");
    // The copy needs lines for its own two species, which take the total from 7 to 9. They go in
    // before the first dilute species, matching the order of the phases.
    const std::string lines = t.substr(t.find("  'P1"), t.find("  'SOLV") - t.find("  'P1"));
    t = replaced(t, "  'SOLV", lines + "  'SOLV");
    ASSERT_EQ(load(t), 0) << error_text(1);
    const MODEL17_DATA& p = model_data_store().MODEL17;
    EXPECT_EQ(p.L1(1, 2), 10);
    EXPECT_EQ(p.L1(3, 2), 20);
    EXPECT_EQ(p.I1(6), 1);
    EXPECT_EQ(p.R1(12), 3.0);
    EXPECT_EQ(p.IT(2), 0);
    EXPECT_EQ(p.LM(1, 2), 2);
    EXPECT_EQ(p.LPV(1, 2), 2);
}

}  // namespace
