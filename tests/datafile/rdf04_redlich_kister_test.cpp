// The reader of Redlich-Kister phases (model 4): the general layout of the
// fixture (a liquid of two species with three ranges per unary and L0, L1;
// a magnetic, pressure-dependent phase of four species with marked data,
// a ternary and a quaternary), the property variants and the older layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;

using test::replaced;

class RedlichKister : public test::ReaderTest {
protected:
    MODEL04_DATA& m = model_data_store().MODEL04;
    /// Loads TEXT interactively; the listing written.
    std::string load_listing(const std::string& text, int& code) {
        interactive();
        code = load(text);
        std::string out = listing();
        screen();
        return out;
    }
};

TEST_F(RedlichKister, TheLiquidReadsBackExactly) {
    ASSERT_EQ(load(fixture("redlich_kister.mpi")), 0) << error_text(1);
    const int i1[] = {1, 2, 2, 0, 0};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.I1(k), i1[k - 1]) << k;
    const int i2[] = {3, 6, 4, 7, 3, 5, 3, 3, 3};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(m.I2(k), i2[k - 1]) << k;
    const double r1[] = {298.15,  12740.33, -76.6593, -13.5, -3.1854e-3, 1.25e-6, -32500.0, 500.0, 11730.0,
                         120.1,   -24.0,    -2e-3,    1358.02, -46200.0, 173.881, -31.38, 0.0, 0.0, 0.0, -9.0,
                         1e29,    3200.0,   298.15,   11235.0, 108.457, -22.096, -4.8407e-3, 1e-7, 600.0,
                         11000.0, 100.0,    -20.0,    1728.0, -6540.0, 173.6, -39.0, 3000.0,
                         298.15,  -11000.0, 1.5,      0.25,  -2000.0, 0.5, 0.0, 6000.0};
    for (int k = 1; k <= 45; ++k) EXPECT_EQ(m.R1(k), r1[k - 1]) << k;
    EXPECT_EQ(m.IT(1), 0);
    EXPECT_EQ(m.IPV(1), 0);
    EXPECT_EQ(m.L1(1, 1), 5);
    EXPECT_EQ(m.L1(2, 1), 9);
    EXPECT_EQ(m.L1(3, 1), 45);
    EXPECT_EQ(m.L1(5, 1), 37);
    // The binary's tags: L0 then L1, with the record's limits.
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_NAME(29), "CU,NI<LIQUID>");
    EXPECT_EQ(t.TAG_FORM(29), "*xi*xj");
    EXPECT_EQ(t.TAG_FORM(32), "*xi*xj*(xi-xj)");
    EXPECT_EQ(t.TAG_TERM(33), "*T");
    EXPECT_EQ(t.TAG_VALUE(34), 0.0);
    EXPECT_EQ(t.TAG_T_HIGH(34), 6000.0);
    EXPECT_EQ(t.TAG_TERM(17), "*T**power");
    EXPECT_EQ(t.TAG_POWER(17), -9.0);
    EXPECT_EQ(t.TAG_T_LOW(17), 1358.02);
}

TEST_F(RedlichKister, TheMagneticPhaseFillsEverySpaceInOrder) {
    ASSERT_EQ(load(fixture("redlich_kister.mpi")), 0) << error_text(1);
    // Switches and factor.
    EXPECT_EQ(m.IT(2), 1);
    EXPECT_EQ(m.RT(1), -3.0);
    EXPECT_EQ(tag_store().MAG_FACTOR(2), -3.0);
    EXPECT_EQ(m.IPV(2), 1);
    // Unary magnetic flags, value pairs and pressure counts.
    const int it[] = {0, 1, 1, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.IT(3 + k), it[k]);
    EXPECT_EQ(m.RT(2), 633.0);
    EXPECT_EQ(m.RT(4), -201.0);
    EXPECT_EQ(m.RT(6), 1396.0);
    EXPECT_EQ(m.RB(1), 0.52);
    EXPECT_EQ(m.RB(5), 1.35);
    EXPECT_EQ(m.IPV(3), 1);
    EXPECT_EQ(m.RPV(1), 7.1e-6);
    EXPECT_EQ(m.IPV(6), 2);
    EXPECT_EQ(m.RPV(5), 1e-10);
    // The binary (1, 2): its index copies, set count, magnetic and pressure series.
    EXPECT_EQ(m.I1(6), 1);
    EXPECT_EQ(m.I1(7), 2);
    EXPECT_EQ(m.I1(8), 1);
    EXPECT_EQ(m.I2(18), 2);
    EXPECT_EQ(m.R1(62), 8047.0);
    EXPECT_EQ(m.IT(7), 1);
    EXPECT_EQ(m.IT(9), 1);
    EXPECT_EQ(m.RT(8), -935.0);
    EXPECT_EQ(m.RB(7), 0.2);
    EXPECT_EQ(m.IPV(7), 1);
    EXPECT_EQ(m.IPV(9), 1);
    EXPECT_EQ(m.RPV(7), -1e-7);
    EXPECT_EQ(m.IPV(12), 0);
    // The ternary: flag, indices, type 4 and three corners; the quaternary.
    EXPECT_EQ(m.I1(14), 1);
    EXPECT_EQ(m.I1(18), 4);
    EXPECT_EQ(m.R1(69), 1000.0);
    EXPECT_EQ(m.R1(71), 3000.0);
    EXPECT_EQ(m.I1(22), 1);
    EXPECT_EQ(m.I1(26), 4);
    EXPECT_EQ(m.I1(27), 1);
    EXPECT_EQ(m.I2(21), 2);
    EXPECT_EQ(m.R1(75), -2.0);
    EXPECT_EQ(m.IPV(15), 0);
    EXPECT_EQ(m.IPV(16), 0);
    // End records.
    EXPECT_EQ(m.L1(1, 2), 31);
    EXPECT_EQ(m.L1(2, 2), 21);
    EXPECT_EQ(m.L1(3, 2), 76);
    EXPECT_EQ(m.L1(5, 2), 60);
    EXPECT_EQ(m.LM(1, 2), 32);
    EXPECT_EQ(m.LM(2, 2), 30);
    EXPECT_EQ(m.LM(3, 2), 9);
    EXPECT_EQ(m.LM(4, 2), 8);
    EXPECT_EQ(m.LPV(1, 2), 16);
    EXPECT_EQ(m.LPV(2, 2), 8);
    // The marked unary FE and the marked binary CU,NI of phase 2.
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.NMISC_GAP_MARKS, 7);
    const int marks[] = {-2, 3, 0, 1, 2, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k + 1), marks[k]);
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.NUMBER_OF_TAGS, 61);
    EXPECT_EQ(t.TAG_FIRST(2), 35);
    EXPECT_EQ(t.TAG_NAME(57), "CU,NI,FE<FCC_A1>");
    EXPECT_EQ(t.TAG_FORM(58), "*xi*xj*xk*(xj+(1-xi-xj-xk)/3)");
    EXPECT_EQ(t.TAG_FORM(60), "*xi*xj*xk*xl");
}

TEST_F(RedlichKister, IndexAndCountFailures) {
    const std::string text = fixture("redlich_kister.mpi");
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"    1    2\n    2\n", "    3    2\n    2\n", " ***FAIL, binary indices not in ascending order"},
        {"    1    2    3\n    4\n", "    1    3    2\n    4\n", " ***FAIL, ternary indices not in ascending order"},
        {"    1 = SOME QUATERNARY INTERACTIONS", "    2 = SOME QUATERNARY INTERACTIONS",
         " ***FAIL IN RDF4, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL"},
        {"     4    4    2\n", "     4    4    3\n", " ***FAIL IN RDF4, R-K DATA, NIFTK SHOULD INCREASE BY 1"},
        {"    1\n -3.0 = STRUCTURE", "    2\n -3.0 = STRUCTURE", " ***FAIL in RDF4, IPV must be 0 or 1"},
        {"   298.150\n   3\n -1.1", "   298.150\n   0\n -1.1", " ***FAIL IN RDF4, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL"},
        // a count whose block length 2 n - 6 lies beyond the integers
        {"   298.150\n   6\n", "   298.150\n   1371385101\n", " ***FAIL IN RDF4, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        int code = 0;
        const std::string out = load_listing(replaced(text, c.from, c.to), code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(RedlichKister, ARefusedFileNamesItsRecord) {
    // Line 45 of the fixture holds the coefficient count of Cu's first range.
    int code = 0;
    const std::string out =
        load_listing(replaced(fixture("redlich_kister.mpi"), "   298.150\n   6\n", "   298.150\n   1001\n"), code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find(" The system data file is refused after its record 45: Parameter out of range"), std::string::npos)
        << out;
}

TEST_F(RedlichKister, AFileCutInTheBinaryDataIsAnEndOfFile) {
    std::string t = fixture("redlich_kister.mpi");
    t.resize(t.find("  0\n  6000.000\n    0    0 = NO MORE"));
    int code = 0;
    EXPECT_NE(load_listing(t, code).find(" ***FAIL IN RDF4, end of file read in R-K data"), std::string::npos);
    EXPECT_EQ(code, 1);
}

}  // namespace

namespace {

TEST_F(RedlichKister, ViscosityPropertyAndCpHSVariants) {
    ASSERT_EQ(load(fixture("redlich_kister_variants.mpi")), 0) << error_text(1);
    // Type 19: the switch 2 gives A, B, E and F per unary, each a value pair.
    EXPECT_EQ(m.VISC_N(1), 2);
    EXPECT_EQ(m.VISC_A(1), -5.0);
    EXPECT_EQ(m.VISC_B(1), 1e-3);
    EXPECT_EQ(m.VISC_E(1), 20000.0);
    EXPECT_EQ(m.VISC_F(1), 1.0);
    EXPECT_EQ(m.VISC_A(3), -4.0);
    EXPECT_EQ(m.VISC_F(3), 2.0);
    EXPECT_EQ(m.LAST_VISC(2, 1), 4);
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_TERM(2), "Viscosity A");
    EXPECT_EQ(t.TAG_TERM(5), "Viscosity F");
    // Type 21: NPROP, the unary blocks (code, count, values) and the binary's.
    const int pi[] = {2, 100, 4, 200, 4, 100, 4, 300, 1, 2, 100, 0, 1, 2, 200, 2, 1, 0, 0};
    for (int k = 0; k < 19; ++k) EXPECT_EQ(m.PROP_I(k + 1), pi[k]) << k;
    EXPECT_EQ(m.PROP_R(1), 1.0);
    EXPECT_EQ(m.PROP_R(3), -5.0);
    EXPECT_EQ(m.PROP_R(9), 2.0);
    EXPECT_EQ(m.PROP_R(17), 1.0);
    EXPECT_EQ(m.PROP_R(25), 1.5);
    EXPECT_EQ(m.PROP_R(27), -2500.0);
    EXPECT_EQ(m.LAST_PROP(1, 2), 19);
    EXPECT_EQ(m.LAST_PROP(2, 2), 28);
    const int first = t.TAG_FIRST(2);
    EXPECT_EQ(t.TAG_TERM(first + 1), " Visc Fi");
    EXPECT_EQ(t.TAG_FORM(first + 1), "xi=yi/(Fi*Sum(yj/Fj))");
    EXPECT_EQ(t.TAG_TERM(first + 5), " ElecCond Fi");
    EXPECT_EQ(t.TAG_TERM(first + 15), " ElecCond log10Ai");
    EXPECT_EQ(t.TAG_FORM(first + 15), "*xi*xj");
    EXPECT_EQ(t.TAG_TERM(first + 16), " ElecCond Ei");
    // Type 13: the Cp-H-S layout, its G form at 298.15 K and the binary record.
    const int i2 = m.L1(2, 2) + 1;
    EXPECT_EQ(m.I2(i2), 1);
    EXPECT_EQ(m.I2(i2 + 1), 6);
    EXPECT_EQ(m.I2(i2 + 3), 4);
    const int r1 = m.L1(3, 2) + 1;
    const double t0 = 298.15;
    const double* c = &m.R1(r1 + 1);
    // H = A - C T (c3 T ln T gives -c3 T in H) and S = -B - c3 (ln T + 1) for a, b only.
    EXPECT_NEAR(c[0] - c[2] * t0, -910700.0, 1e-6);
    EXPECT_NEAR(-c[1] - c[2] * (std::log(t0) + 1.0), 41.46, 1e-9);
    const int i1 = m.L1(1, 2) + 1;
    EXPECT_EQ(m.I1(i1), 1);
    EXPECT_EQ(m.I1(i1 + 1), 0);
    EXPECT_EQ(m.I1(i1 + 2), 0);
    EXPECT_EQ(m.R1(m.L1(5, 3) - 1), -100000.0);
    EXPECT_EQ(m.R1(m.L1(5, 3)), 10.0);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(5), "OXDB");
}

TEST_F(RedlichKister, OlderRangeLayoutWithMagneticAndPressureData) {
    // Type 17 (older layout 7 with names): switches, RDUN4 records, then the
    // RDBIN2 pair with limits, magnetic and pressure terms, and RDTER2.
    const std::string block =
        "OLD_FCC\n     2    4    1\n     5\n    17\n 1\n 1\n 0.28\n"
        " 'A'\n 1\n 298.15\n 2\n -100.0 1.0\n 3000.0\n 1 0\n 1000.0\n 0\n"
        " 'B'\n 1\n 298.15\n 1\n -200.0\n 3000.0\n 0 0\n 1\n 5.0E-6\n"
        " 2\n 'C'\n 298.15\n 1\n -1000.0\n 500.0\n 3000.0\n 1 0\n 50.0\n 0\n 1\n 1.0E-7\n";
    const std::string text = test::mpi_text({{"CU", 0.0635}, {"NI", 0.0587}}, {{"CU", {1, 0}}, {"NI", {0, 1}}}, 1,
                                            block);
    ASSERT_EQ(load(text), 0) << error_text(1);
    // Single values: the factor, then the species' and the pair's values.
    EXPECT_EQ(m.IT(1), 1);
    EXPECT_EQ(m.IPV(1), 1);
    EXPECT_EQ(m.RT(1), 0.28);
    EXPECT_EQ(m.RT(2), 1000.0);
    EXPECT_EQ(m.RPV(1), 5e-6);
    // The pair: t = 2, its slot of limits, two blocks of one value.
    EXPECT_EQ(m.I1(1), 2);
    EXPECT_EQ(m.I2(5), 1);
    const int r = m.L1(5, 1) + 1;
    EXPECT_EQ(m.R1(r), 298.15);
    EXPECT_EQ(m.R1(r + 1), -1000.0);
    EXPECT_EQ(m.R1(r + 2), 500.0);
    EXPECT_EQ(m.R1(r + 3), 3000.0);
    // One slot per magnetic and pressure value: the older body reads them as they stand.
    EXPECT_EQ(m.IT(4), 1);
    EXPECT_EQ(m.RT(3), 50.0);
    // The pressure counts: the unaries' two, the pair's 1 (its 0 line passed
    // over); two constituents have no ternary code.
    const int ipv[] = {1, 0, 1, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.IPV(k + 1), ipv[k]) << k;
    EXPECT_EQ(m.LPV(1, 1), 4);
    EXPECT_EQ(m.RPV(2), 1e-7);
}

}  // namespace
