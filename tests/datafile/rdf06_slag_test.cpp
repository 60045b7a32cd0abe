// The reader of slag phases of the cell model (model 6): the spaces in
// reading order with the end records of two phases, the ternary cell terms
// that register no unary entry, the source-name form, and the refused blocks.
#include <gtest/gtest.h>

#include <string>

#include "datafile/model_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;
using test::replaced;

class SlagReader : public test::ReaderTest {
protected:
    MODEL06_DATA& m = model_data_store().MODEL06;
};

TEST_F(SlagReader, TwoPhasesFillTheSpacesInReadingOrder) {
    ASSERT_EQ(load(fixture("slag_cells.mpi")), 0) << error_text(1);
    // K, the W and the E set counts per pair, the ternary flag; then phase 2's K.
    const int i1[] = {3, 3, 1, 0, 2, 0, 1, 1, 1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    // Ranges and term counts of the three unaries, the pairs' term counts,
    // seven single-range ternary terms; phase 2's term count (older form).
    const int i2[] = {1, 2, 1, 2, 1, 2, 2, 1, 1, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m.I2(k + 1), i2[k]) << k;
    for (int k = 11; k <= 24; ++k) EXPECT_EQ(m.I2(k), 1) << k;
    EXPECT_EQ(m.I2(25), 1);
    const double r1[] = {298.15, -6.0e5, 1.0e2, 3000.0, 298.15, -9.0e5, 1.5e2, 3000.0, 298.15, -5.8e5, 1.05e2,
                         3000.0, -5.0e4, 1.0e1,  2.0e3,  0.0,    -1.0e3, 0.0,   -1.0e4, 5.0e3,  -3.0e3, 2.5e3,
                         298.15, -1.0e3, 3000.0};
    for (int k = 0; k < 25; ++k) EXPECT_EQ(m.R1(k + 1), r1[k]) << k;
    EXPECT_EQ(m.R1(42), 1.2e3);
    EXPECT_EQ(m.R1(44), -1.0e5);
    const double r2[] = {2.0, 2.0, 1.0, 4.0, 2.0, 2.0, 0.0, 2.0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.R2(k + 1), r2[k]) << k;
    EXPECT_EQ(m.L1(1, 1), 8);
    EXPECT_EQ(m.L1(2, 1), 24);
    EXPECT_EQ(m.L1(3, 1), 43);
    EXPECT_EQ(m.L1(4, 1), 6);
    EXPECT_EQ(m.L1(1, 2), 9);
    EXPECT_EQ(m.L1(2, 2), 25);
    EXPECT_EQ(m.L1(3, 2), 44);
    EXPECT_EQ(m.L1(4, 2), 8);
    EXPECT_EQ(m.LAST_NIFTK, 2);
    // The ternary terms take no unary entry: four entries in two groups.
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_COUNT, 4);
    EXPECT_EQ(u.UNARY_GROUP_COUNT, 2);
    EXPECT_EQ(u.UNARY_GROUP_SIZE(1), 3);
    EXPECT_EQ(u.UNARY_ENTRY_NAME(1), "CAO<SLAG IRSID>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(4), "FEO<SLAG2 IRSID>");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(4), "SSOL");
}

TEST_F(SlagReader, EchoAtPrintLevelTwo) {
    std::string text = fixture("slag_cells.mpi");
    text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
    interactive();
    ASSERT_EQ(load(text), 0) << error_text(1);
    const std::string got = listing();
    screen();
    for (const char* line :
         {"\n !(MSLAG = )  3\n ,(     UI               VI)\n", "\n !(    3  1.0000000E+00  4.0000000E+00)\n",
          "\n ,(W Terms)\n", "\n ,(E Terms)\n", "\n0,CAO,SIO2<SLAG IRSID>", "\n !(Zero if no ternary coefficients (0,1))   1\n",
          "\n ,(G Terms)\n\n !(ZII, ZJK Term, I,J,K = ) 1 2 3\n", "\n ,(ZIJ,ZIK,ZJK Term, I,J,K =  1 2 3)\n",
          "\n ,(ZII,TJ,TK Term, I,J,K =  3 1 2)\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(got.find(line), std::string::npos);
    }
}

TEST_F(SlagReader, TheCallerKeepsTheFormatTypeLessTen) {
    feed(" 1\n 0.0 2.0\n 'SSOL'\n 1\n 298.15\n 1\n -1.0E5\n 3000.0\n");
    datafile_state().IPHASE_CUR = 1;
    int nspk = 1, niftk = 1, ntdepk = 12;
    RDF6(nspk, niftk, ntdepk);
    unit_feed_end(test::DATA_UNIT);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    EXPECT_EQ(ntdepk, 2);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(1), "SSOL");
    EXPECT_EQ(m.R1(2), -1.0e5);  // the range form
}

TEST_F(SlagReader, RefusedBlocks) {
    const std::string text = fixture("slag_cells.mpi");
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"     6    6    1\n", "     6    6    2\n", " FAIL IN RDF6, SLAG DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     5\n     4\n", "     5\n    10\n", " ***FAIL IN RDF6, NTDEPK OUT OF RANGE IN SLAG MODEL"},
        {"     5\n     4\n", "     5\n     5\n", " ***FAIL IN RDF6, NTDEPK OUT OF RANGE IN SLAG MODEL"},
        {"    3 = MSLAG", "   21 = MSLAG", " ***FAIL IN RDF6, ARRAY SIZE IN SLAG MODEL TOO SMALL"},
        {"    3 = MSLAG", "    2 = MSLAG", " ***FAIL IN RDF6, CELLS OF THE SLAG DIFFER FROM THE PHASE'S SPECIES"},
        {"  1.0  4.0\n", "  1.0  X\n", " ***FAIL IN RDF6, read error"},
        {"  1.0  4.0\n", "  1.0  0.0\n", " ***FAIL IN RDF6, THE CONSTANT VI OF A CATION IS ZERO"},
        {" 298.15\n 2\n -6.0E5", " 298.15\n -2\n -6.0E5", " ***FAIL IN RDF6, NUMBER OF COEFFICIENTS WRONG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        interactive();
        EXPECT_EQ(load(replaced(text, c.from, c.to)), 1);
        const std::string got = listing(), shown = screen();
        EXPECT_NE(got.find(std::string(c.message)), std::string::npos) << got;
        EXPECT_NE(shown.find(std::string(c.message)), std::string::npos);
        EXPECT_NE(got.find("\n ***Error*** Vuvuzodedi data file -\n Parameter out of range\n"), std::string::npos);
        EXPECT_EQ(error_text(error_store().ENTRY_COUNT).substr(0, 25), "Parameter out of range - ");
    }
    // A file that ends inside the ternary terms.
    SetUp();
    interactive();
    EXPECT_EQ(load(text.substr(0, text.find("SLAG2") - 20)), 1);
    EXPECT_NE(listing().find(" ***FAIL IN RDF6, end of file read"), std::string::npos);
    screen();
}

}  // namespace
