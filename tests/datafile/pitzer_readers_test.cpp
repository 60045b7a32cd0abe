// The readers of the aqueous Pitzer models: a model-14 phase of H2O, Na+,
// Cl-, Ca+2 with a cation-anion set of four, a like-charge theta, a marked
// pair and a psi (read back value by value, with its tags and marks); the
// same block as model 19; a model-22 phase with its pressure derivatives,
// pressure counts and the empty lists of its pressure term; and the
// failures each reader reports.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;
using test::replaced;

class PitzerReaders : public test::ReaderTest {
protected:
    /// Loads TEXT interactively; the listing and screen written, the code returned in CODE.
    std::string load_listing(const std::string& text, int& code) {
        interactive();
        code = load(text);
        std::string out = listing();
        out += screen();
        return out;
    }
    /// The fixture as a model-19 block (no water line).
    static std::string as_model19() {
        std::string t = replaced(fixture("pitzer_aqueous.mpi"), "     4   14    1\n", "     4   19    1\n");
        return replaced(t, "  0.0 = AMOUNT OF WATER ADDED\n", "");
    }
};

TEST_F(PitzerReaders, TheModel14PhaseReadsBackExactly) {
    system_definition().DEFAULT_PRINT_LEVEL = 2;
    ASSERT_EQ(load(fixture("pitzer_aqueous.mpi")), 0) << error_text(1);
    const MODEL14_DATA& m = model_data_store().MODEL14;
    // I1: ICHG, IDH (rewritten to 2 by the first pair), the pairs with their
    // set counts, the end record, the ternary flag, the triple, its kind, the end.
    const int i1[] = {1, 2, 2, 3, 4, 2, 4, 1, 3, 4, 3, 0, 0, 1, 2, 3, 4, 1, 0, 0, 0};
    for (int k = 1; k <= 21; ++k) EXPECT_EQ(m.I1(k), i1[k - 1]) << k;
    // I2: per species NR and t; then t of each record.
    const int i2[] = {1, 2, 1, 1, 1, 1, 1, 7, 3, 1, 1, 1};
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(m.I2(k), i2[k - 1]) << k;
    // R1: the charges, the unary records, then T1, the sets and T2 of each record.
    const double r1[] = {0.0,   1.0,    -1.0,      2.0,   273.15,  -237129.0, 0.5,  600.0, 273.15, -261905.0,
                         600.0, 273.15, -131228.0, 600.0, 273.15,  -553580.0, 1.0,  0.0,   0.0,    0.0,
                         0.0,   0.5,    2.0,       600.0, 273.15,  0.0765,    1e-4, 0.0,   0.2664, 0.0,
                         0.0,   0.0,    0.0,       0.0,   0.00127, 0.0,       0.0,  473.15};
    for (int k = 1; k <= 38; ++k) EXPECT_EQ(m.R1(k), r1[k - 1]) << k;
    EXPECT_EQ(m.R1(39), 273.15);
    EXPECT_EQ(m.R1(40), 0.07);
    EXPECT_EQ(m.R1(41), 473.15);
    EXPECT_EQ(m.R1(45), 0.0);
    EXPECT_EQ(m.R1(48), -0.003);
    EXPECT_EQ(m.L1(1, 1), 21);
    EXPECT_EQ(m.L1(2, 1), 12);
    EXPECT_EQ(m.L1(3, 1), 49);
    EXPECT_EQ(molality_factor(), 55.508435061791985);
    EXPECT_EQ(system_definition().AQUEOUS_OFFSET_AMOUNT, 0.0);
    // Tags: 2 + 1 + 1 + 7 unary, then the cation-anion pair: 12 tags of four kinds.
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_NAME(1), "H2O<AQUEOUS>");
    EXPECT_EQ(t.TAG_FORM(1), "");
    EXPECT_EQ(t.TAG_TERM(11), "*T**power");
    EXPECT_EQ(t.TAG_POWER(11), 0.5);
    const char* kinds[] = {"Beta(0)", "Beta(1)", "Beta(2)", "Cphi"};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.TAG_NAME(12 + k), "Na/+,Cl/-<AQUEOUS>");
        EXPECT_EQ(t.TAG_FORM(12 + k), kinds[k / 3]);
        EXPECT_EQ(t.TAG_T_LOW(12 + k), 273.15);
        EXPECT_EQ(t.TAG_T_HIGH(12 + k), 473.15);
    }
    EXPECT_EQ(t.TAG_VALUE(13), 1e-4);
    EXPECT_EQ(t.TAG_FORM(24), "Theta");
    EXPECT_EQ(t.TAG_FORM(25), "Beta(0)");
    EXPECT_EQ(t.TAG_NAME(28), "Na/+,Cl/-,Ca/+2<AQUEOUS>");
    EXPECT_EQ(t.TAG_FORM(28), "Psi");
    EXPECT_EQ(t.NUMBER_OF_TAGS, 28);
    EXPECT_EQ(t.PHASE_TAG_MODEL(1), 14);
    // The marked unary (Cl-) and the marked pair (Na+, Cl-).
    const READER_LISTS& l = reader_lists();
    const int marks[] = {-1, 3, 0, 2, 3, 0};
    ASSERT_EQ(l.NMISC_GAP_MARKS, 7);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k), marks[k - 1]) << k;
}

TEST_F(PitzerReaders, TheSameBlockReadsAsModel19) {
    ASSERT_EQ(load(as_model19()), 0) << error_text(1);
    const MODEL19_DATA& m = model_data_store().MODEL19;
    EXPECT_EQ(m.I1(2), 2);
    EXPECT_EQ(m.R1(4), 2.0);
    EXPECT_EQ(m.L1(1, 1), 21);
    EXPECT_EQ(m.L1(3, 1), 49);
    EXPECT_EQ(tag_store().PHASE_TAG_MODEL(1), 19);
}

TEST_F(PitzerReaders, FormsFlagsAndTheSwitchRewrite) {
    // Type 5: no charged-species flag, the charges first and the switch kept as read.
    std::string t = replaced(fixture("pitzer_aqueous.mpi"), "     6\n    1 = CHARGED SPECIES\n", "     5\n");
    ASSERT_EQ(load(t), 0) << error_text(1);
    const MODEL14_DATA& m = model_data_store().MODEL14;
    EXPECT_EQ(m.I1(1), 1);
    EXPECT_EQ(m.I1(2), 2);
    EXPECT_EQ(m.I1(3), 3);
    EXPECT_EQ(m.R1(2), 1.0);
    // Type 6 with flag 0: no charges, every pair of code 0 (Lambda), and the
    // first record (0, 0) makes the switch 1.
    reset_model_data_store();
    t = replaced(fixture("pitzer_aqueous.mpi"), "    1 = CHARGED SPECIES\n  0.0 = CHARGE\n  1.0\n -1.0\n  2.0\n",
                 "    0 = NO CHARGED SPECIES\n");
    const std::string binaries = t.substr(t.find("    2    3\n    4 = SETS"),
                                          t.find("    0    0 = NO MORE BINARY") - t.find("    2    3\n    4 = SETS"));
    t = replaced(t, binaries, "");
    ASSERT_EQ(load(t), 0) << error_text(1);
    EXPECT_EQ(m.I1(1), 0);
    EXPECT_EQ(m.I1(2), 1);
    EXPECT_EQ(m.R1(1), 273.15);
}

TEST_F(PitzerReaders, FailuresGiveTheirMessages) {
    const std::string text = fixture("pitzer_aqueous.mpi");
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"  0.0 = CHARGE\n", "  1.0 = CHARGE\n", " ***FAIL in MDLR14, charge for H2O should be zero"},
        {"     4   14    1\n", "     4   14    2\n", "FAIL IN RDF14,PITZER DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     6\n    1 = CHARGED", "     7\n    1 = CHARGED",
         " ***FAIL in RDF14, NTDEPK should be 4,5 or 6 IN PITZER MODEL"},
        {"    2    4\n    1\n", "    4    2\n    1\n", " ***FAIL, binary indices not in ascending order"},
        {"    2    4\n    1\n", "    2    5\n    1\n", " ***FAIL, binary indices not in ascending order"},
        {"    2    3    4\n", "    2    4    3\n", " ***FAIL, ternary indices not in ascending order"},
        // A like-charge pair has one parameter, a psi record one set.
        {"    2    4\n    1\n 'PITZ'", "    2    4\n    2\n 'PITZ'", " ***FAIL IN RDF14, NUMBER OF COEFFICIENTS WRONG"},
        {"    1 = TYPE\n    1\n 'PITZ' = SOURCE OF TERNARY DATA\n   273.150\n -3.00000000000E-03\n",
         "    4 = TYPE\n    1\n 'PITZ' = SOURCE OF TERNARY DATA\n   273.150\n -3.0E-03\n 1.0\n 2.0\n",
         " ***FAIL IN RDF14, NUMBER OF COEFFICIENTS WRONG"},
        {"    1 = TYPE\n    1\n", "    2 = TYPE\n    1\n", " ***FAIL IN RDF14, NUMBER OF COEFFICIENTS WRONG"},
        {"   273.150\n    3\n", "   273.150\n    0\n", " ***FAIL IN RDF14, NUMBER OF COEFFICIENTS WRONG"},
        {"  0.0 = AMOUNT OF WATER ADDED\n", "  x = AMOUNT OF WATER ADDED\n", " ***FAIL IN RDF14, read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        int code = 0;
        const std::string out = load_listing(replaced(text, c.from, c.to), code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // A cut inside the binary data is an end of file.
    std::string cut = text.substr(0, text.find("  2.66400000000E-01"));
    int code = 0;
    EXPECT_NE(load_listing(cut, code).find(" ***FAIL IN RDF14, end of file read"), std::string::npos);
    // Model 19: its own messages; a pair (i, i) is refused there.
    std::string t19 = replaced(as_model19(), "  0.0 = CHARGE\n", "  1.0 = CHARGE\n");
    EXPECT_NE(load_listing(t19, code).find(" ***FAIL in MDLR19, charge for H2O should be zero"), std::string::npos);
    t19 = replaced(as_model19(), "    2    4\n    1\n", "    4    4\n    1\n");
    EXPECT_NE(load_listing(t19, code).find(" ***FAIL, binary indices not in ascending order"), std::string::npos);
    t19 = replaced(as_model19(), "     6\n    1 = CHARGED", "     7\n    1 = CHARGED");
    EXPECT_NE(load_listing(t19, code).find(" ***FAIL in RDF19, NTDEPK should be 4,5 or 6 IN MOdified PITZER MODEL"),
              std::string::npos);
}

TEST_F(PitzerReaders, TheEleventhPhaseIsRefusedAfterItsUnaryData) {
    // Ten phases of one species each read; the eleventh fails with the space message.
    std::string blocks;
    std::vector<test::FileSpecies> species;
    for (int p = 1; p <= 11; ++p) {
        blocks += "AQ" + std::to_string(p) + "\n" + phase_counts_line(1, 14, p) + "\n     6\n     5\n" +
                  "  0.0\n  0.0\n    0\n 'SRC'\n   1\n   273.150\n   1\n -1.0\n  600.0\n    0    0\n";
        species.push_back({"H2O", {2.0, 1.0}});
    }
    const std::string text = test::mpi_text({{"H", 1.00794e-3}, {"O", 1.59994e-2}}, species, 11, blocks);
    int code = 0;
    const std::string out = load_listing(text, code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find(" ***FAIL IN RDF14, ARRAY SIZE IN PITZER MODEL TOO SMALL"), std::string::npos) << out;
}

TEST_F(PitzerReaders, TheModel22PhaseReadsBackExactly) {
    system_definition().DEFAULT_PRINT_LEVEL = 2;
    ASSERT_EQ(load(fixture("pressure_pitzer.mpi")), 0) << error_text(1);
    const MODEL22_DATA& m = model_data_store().MODEL22;
    // I1 from position 2: the flag, the switch (now 2), the pair, m, the end, the ternary flag.
    const int i1[] = {1, 2, 2, 3, 4, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.I1(2 + k), i1[k]) << k;
    EXPECT_EQ(m.I2(7), 1);
    EXPECT_EQ(m.I2(8), 1);
    EXPECT_EQ(m.R1(3), -1.0);
    const double rec[] = {273.15, 0.0765, 1e-9, 0.2664, 0.0, 0.0, 0.0, 0.00127, 0.0, 473.15};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m.R1(13 + k), rec[k]) << k;
    EXPECT_EQ(m.IT(1), 0);
    // IPV: the switch, the species' counts, one 0 for the record, then the
    // rest of the empty lists (two entries and a ternary flag).
    const int ipv[] = {1, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(m.IPV(1 + k), ipv[k]) << k;
    EXPECT_EQ(m.RPV(1), 1.8e-5);
    EXPECT_EQ(m.L1(1, 1), 8);
    EXPECT_EQ(m.L1(3, 1), 22);
    EXPECT_EQ(m.LPV(1, 1), 7);
    EXPECT_EQ(m.LPV(2, 1), 2);
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.PHASE_TAG_MODEL(1), 19);
    EXPECT_EQ(t.TAG_FORM(5), "Beta(0)");
    EXPECT_EQ(t.TAG_FORM(6), "BetaP(0)");
    EXPECT_EQ(t.TAG_VALUE(6), 1e-9);
    EXPECT_EQ(t.TAG_FORM(12), "CphiP");
    EXPECT_EQ(t.TAG_T_HIGH(12), 473.15);
}

TEST_F(PitzerReaders, Model22Failures) {
    const std::string text = fixture("pressure_pitzer.mpi");
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"  0.0 = CHARGE\n", "  2.0 = CHARGE\n", " ***FAIL in RDF22, charge for H2O should be zero"},
        {"    1 = PRESSURE\n", "    2 = PRESSURE\n", " ***FAIL in RDF22, IPV must be 0 or 1"},
        {"     6\n    17\n", "     6\n    16\n", " ***FAIL in RDF22, NTDEPK should be 7 IN New Mod PITZER MODEL"},
        {"    2    3\n    4 = SETS", "    3    3\n    4 = SETS", " ***FAIL, binary indices not in ascending order"},
        {"    1 = TERMS\n", "   -1 = TERMS\n", " ***FAIL IN RDF22, NUMBER OF COEFFICIENTS WRONG"},
        {"    0 = VISCOSITY\n", "", " ***FAIL IN RDF22, read error in data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        int code = 0;
        const std::string out = load_listing(replaced(text, c.from, c.to), code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(PitzerReaders, ASecondModel22PhaseIsRefused) {
    std::string t = fixture("pressure_pitzer.mpi");
    const std::string block = t.substr(t.find("BRINE\n"));
    std::string second = replaced(block, "BRINE\n     3   22    1\n", "BRINE2\n     3   22    2\n");
    t += second;
    t = replaced(t, "    1 PHASES\n    3 SPECIES", "    2 PHASES\n    6 SPECIES");
    t = replaced(t, "NUMBER OF PHASES  =    1\n NUMBER OF SPECIES =    3",
                 "NUMBER OF PHASES  =    2\n NUMBER OF SPECIES =    6");
    const std::string species = t.substr(t.find("  'H2O"), t.find("BRINE\n") - t.find("  'H2O"));
    t = replaced(t, "BRINE\n", species + "BRINE\n");
    int code = 0;
    const std::string out = load_listing(t, code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find(" ***FAIL IN RDF22,     ARRAY SIZE IN New Mod PITZER MODEL TOO SMALL"), std::string::npos)
        << out;
}

TEST_F(PitzerReaders, ARecordWithoutDataLeavesNoMark) {
    // A marked pair followed by a pair without sets: only the marked one is filed.
    std::string t = replaced(
        fixture("pitzer_aqueous.mpi"),
        "    2    4\n    1\n 'PITZ' = SOURCE OF BINARY DATA\n   273.150\n    1\n  7.00000000000E-02\n   473.150\n",
        "    2    4\n    0\n");
    t = replaced(t, " 1 T RANGES FOR |Cl/-", " 1 T RANGES FOR  Cl/-");
    ASSERT_EQ(load(t), 0) << error_text(1);
    const READER_LISTS& l = reader_lists();
    EXPECT_EQ(l.NMISC_GAP_MARKS, 5);
    EXPECT_EQ(l.MISC_GAP_MARKS(2), 2);
    EXPECT_EQ(l.MISC_GAP_MARKS(3), 3);
}

}  // namespace
