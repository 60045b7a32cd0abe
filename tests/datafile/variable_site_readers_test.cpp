// The readers of the variable-site sublattice models: the older layout of
// models 9, 11 and 12 (sublattices, charges, unaries, binary blocks per
// combination, reciprocal terms) and the newer layout of models 11 and 12
// (sections of index records with labels, form rules and marks), phases of
// both layouts following one another, and the refused blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/model_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;
using test::replaced;

class VariableSiteReader : public test::ReaderTest {
protected:
    // Bound once, when the fixture object is built, so the tests read through it after load() has
    // filled the store.
    MODEL_DATA_STORE& s = model_data_store();
    // Compares want[k] with the pool's element from + k, so from is a 1-based index: a run of six
    // values from 20 covers elements 20 to 25. Elements after the run are not looked at, which is
    // why the tests also check the end marks in L1. Integer pools go through the same list of
    // doubles; the comparison is exact.
    template <typename Pool>
    void expect_run(const Pool& pool, int from, const std::vector<double>& want) {
        for (std::size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(pool(static_cast<std::size_t>(from) + k), want[k]) << "at " << from + static_cast<int>(k);
    }
};

TEST_F(VariableSiteReader, TheOlderLayoutOfModelsNineElevenAndTwelve) {
    ASSERT_EQ(load(fixture("variable_site.mpi")), 0) << error_text(1);
    const MODEL09_DATA& m9 = s.MODEL09;
    // L1 holds the last used index of each pool for a phase. This run has 17 values from 1 and
    // L1(1, 1) is 17; I2 has 12 and L1(2, 1) is 12; the R1 run that starts at 20 ends at 25, the
    // value of L1(3, 1). Adding a value to the fixture's first phase therefore moves both the run
    // and its mark.
    expect_run(m9.I1, 1, {2, 2, 2, 1, 2, 0, 1, 0, 1, 0, 0, 0, 1, 1, 2, 1, 0});
    expect_run(m9.I2, 1, {1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1});
    expect_run(m9.R1, 1, {2.0, 3.0, 2.0, 298.15, -6.0e5, 10.0, 3000.0});
    expect_run(m9.R1, 20, {-2.0e4, 5.0e3, -1.0e4, -3.0e4, 2.0, 4.0e3});
    EXPECT_EQ(m9.L1(1, 1), 17);
    EXPECT_EQ(m9.L1(2, 1), 12);
    EXPECT_EQ(m9.L1(3, 1), 25);
    EXPECT_EQ(m9.L1(5, 1), 25);
    const MODEL11_DATA& m11 = s.MODEL11;
    expect_run(m11.I1, 1, {2, 2, 2, 1, 1, 0, 0, 0, 2, 0, 0, 0});
    expect_run(m11.R1, 21, {-1.0e4, 3.0e3, -1.0e3});
    EXPECT_EQ(m11.L1(1, 1), 12);
    EXPECT_EQ(m11.L1(2, 1), 10);
    EXPECT_EQ(m11.L1(3, 1), 23);
    const MODEL12_DATA& m12 = s.MODEL12;
    expect_run(m12.I1, 1, {2, 2, 3, 0, 1, 3, 4, 1, 0});
    EXPECT_EQ(m12.R1(29), -6.0e3);
    EXPECT_EQ(m12.L1(1, 1), 9);
    EXPECT_EQ(m12.L1(2, 1), 13);
    EXPECT_EQ(m12.L1(3, 1), 29);
    // Unary entries are numbered through the whole file and not per phase: ION9 begins at 1, entry
    // 5 already belongs to ION11 and entry 11 to ION12.
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(1), "CA+2:O-2<ION9*>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(2), "CA+2:Va<ION9*>");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(5), "SSOL");  // ION11 carries source names
    EXPECT_EQ(u.UNARY_ENTRY_NAME(11), "CA+2:Va<ION12*>");
}

TEST_F(VariableSiteReader, TheNewerLayoutFollowsAnOlderPhaseOfItsModel) {
    ASSERT_EQ(load(fixture("variable_site.mpi")), 0) << error_text(1);
    const MODEL11_DATA& m11 = s.MODEL11;
    // The second phase of model 11 begins right after the end mark of the first: L1(1, 1) is 12,
    // so its integers start at 13, and 30 values bring L1(1, 2) to 42. In the same way R1 goes on
    // at 24 after the mark 23. A change to the first phase shifts these indices too.
    expect_run(m11.I1, 13, {2, 2, 2, 1, 1, 1, 2, 3, 2, 1, 3, 4, 1, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(m11.L1(1, 2), 42);
    EXPECT_EQ(m11.L1(2, 2), 22);
    EXPECT_EQ(m11.L1(3, 2), 57);
    EXPECT_EQ(m11.L1(5, 2), 57);
    expect_run(m11.R1, 24, {2.0, 1.0, 2.0, 0.0, 298.15, -6.0e5, 10.0, 3000.0});
    expect_run(m11.R1, 44, {298.15, -1.0e4, 2.0e3, 3000.0, 298.15, 5.0e3, -1.0, 3000.0, 298.15, 7.0e3, 3000.0});
    EXPECT_EQ(m11.IT(1), 0);
    EXPECT_EQ(m11.IPV(1), 0);
    EXPECT_EQ(m11.LM(1, 2), 1);
    EXPECT_EQ(m11.LPV(1, 2), 1);
    const MODEL12_DATA& m12 = s.MODEL12;
    // Model 12 keeps its own pools and marks, so this run starts at 10, after its own first phase
    // of 9 integers, and its 15 values end at 24.
    expect_run(m12.I1, 10, {2, 2, 2, 1, 1, 1, 2, 4, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m12.L1(1, 2), 24);
    EXPECT_EQ(m12.L1(2, 2), 22);
    EXPECT_EQ(m12.L1(3, 2), 51);
    EXPECT_EQ(m12.R1(50), -8.0e3);
    // Names, labels and the marked binary of ION12B (phase 5).
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(15), "CA+2:O-2<ION11B::>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(20), "CA+2:Va<ION12B::>");
    const TAGGED_PARAMETER_STORE& t = tag_store();
    std::vector<std::string> labels;
    // TAG_FIRST of the next phase is the exclusive end of this one's labels. The wanted labels are
    // searched for in the collected list, so their order within the phase is left open.
    for (int k = t.TAG_FIRST(4); k < t.TAG_FIRST(5); ++k) labels.push_back(t.TAG_NAME(k).trimmed_str());
    for (const char* want : {"CA+2,MG+2:O-2<ION11B::>", "CA+2:O-2,SIO4-4<ION11B::>", "CA+2,MG+2:O-2,SIO4-4<ION11B::>"}) {
        SCOPED_TRACE(want);
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end());
    }
    EXPECT_EQ(t.PHASE_TAG_MODEL(4), 11);
    EXPECT_EQ(t.PHASE_TAG_MODEL(5), 12);
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.NMISC_GAP_MARKS, 6);
    // The list opens with the phase number negated, -5, followed by the index record 1 2 4 of the
    // marked binary and a 0. The sixth counted entry is not compared.
    const int marks[] = {-5, 1, 2, 4, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k + 1), marks[k]);
}

TEST_F(VariableSiteReader, EchoAtPrintLevelTwo) {
    std::string text = fixture("variable_site.mpi");
    // Changes the print level from 0 to 2. The value on the following line is part of the search
    // text so that the right 0 is found, and only two characters are replaced, which leaves the
    // layout as it was. Should the fixture lose this pair of lines, find() gives npos and
    // replace() throws, so the test cannot pass by accident.
    text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
    interactive();
    ASSERT_EQ(load(text), 0) << error_text(1);
    const std::string got = listing();
    // The screen text is taken and dropped; this test looks at the listing alone.
    screen();
    // The leading line feeds tie each text to the start of a line, and where one also closes the
    // text, the whole line is fixed, with its blanks and number forms such as "2." and "2.E+00".
    for (const char* line :
         {"\n\n    Number of sublattices =   2\n", "\n\n    Absolute value of charge 2.\n",
          "\n0,CA+2,FE+2:O-2<ION9*>", "\n0,CA+2:O-2,Va<ION9*>", "\n0,CA+2,FE+2:O-2,Va<ION9*>",
          "\n !(Number zero if no binary terms, nonzero else) 1\n",
          "\n\n $(    Reciprocal data)\n\n !(   Number of interactions)  1\n",
          "\n !(    Numbers of species within phase)   3   4\n", "\n0,CA+2,FE+2:S-2,S<ION12*>",
          "\n !(   Number of species in sublattice = )  2\n", "\n $(Absolute charge on species is )  2.E+00\n",
          "\n $(Charge on species is )  2.E+00\n", "\n !( Set zero if no further data )    1\n",
          "\n !(Indices of reciprocal interactions)   1   2   3   4\n", "\n !(Value 0 if no reciprocal terms)   1\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(got.find(line), std::string::npos);
    }
}

/// A two-sublattice liquid A, B / C, D, E of model 11 in the newer layout
/// whose only binary record is INDICES.
std::string liquid(const std::string& indices, const std::string& section = "binary") {
    // The species are numbered 1 to 5 across both sublattices: 1 and 2 are A and B on the first, 3
    // to 5 are C, D and E on the second. The index records of the tests use these numbers.
    std::vector<test::FileSpecies> species;
    for (const char* n : {"A", "B", "C", "D", "E"}) species.push_back({n, {1.0}});
    std::string b = "LIQ\n     5   11    1\n     5\n    19\n    2\n    2\n    3\n";
    for (int k = 0; k < 5; ++k) b += "  1.0\n";
    b += "    0\n    0\n";
    // Two species on the first sublattice and three on the second give 2 x 3 = 6 unaries, so the
    // first interaction label of the phase is number 7.
    for (const char* n : {"A:C", "A:D", "A:E", "B:C", "B:D", "B:E"})
        b += " 'SSOL'\n 1 T RANGES FOR " + std::string(n) + "\n 298.15\n 1\n -1.0E4\n 3000.0\n";
    const std::string record = "    1\n 'SSOL'\n 298.15\n    1\n -1.0E3\n 3000.0\n";
    b += "    1\n";
    // A section in use is a 1, the index record, its data and a row of zeros as wide as an index
    // record: three for a binary, four for a ternary or reciprocal one. A section not in use is a
    // single 0, which keeps the sections after it in place.
    if (section == "binary") b += "    1\n" + indices + "\n" + record + "    0    0    0\n"; else b += "    0\n";
    b += section == "ternary" ? "    1\n" + indices + "\n    1\n    1\n 'SSOL'\n 298.15\n -1.0E3\n 3000.0\n    0    0    0    0\n"
                              : "    0\n";
    b += "    0\n";
    b += section == "reciprocal" ? "    1\n" + indices + "\n" + record + record + "    0    0    0    0\n    0\n" : "    0\n";
    return test::mpi_text({{"A", 1.0}}, species, 1, b);
}

TEST_F(VariableSiteReader, IndexRecordsOfTheNewerLayout) {
    // Indices 1 2 4 are A and B on the first sublattice with D on the second, hence "A,B:D"; 1 3 4
    // puts the pair on the second and gives "A:C,D". The label number stays 7 from load to load,
    // so each load counts its labels afresh.
    ASSERT_EQ(load(liquid("    1    2    4")), 0) << error_text(1);
    EXPECT_EQ(tag_store().TAG_NAME(7), "A,B:D<LIQ::>");
    ASSERT_EQ(load(liquid("    1    3    4")), 0) << error_text(1);
    EXPECT_EQ(tag_store().TAG_NAME(7), "A:C,D<LIQ::>");
    ASSERT_EQ(load(liquid("    1    3    4    5", "ternary")), 0) << error_text(1);
    EXPECT_EQ(tag_store().TAG_NAME(7), "A:C,D,E<LIQ::>");
    ASSERT_EQ(load(liquid("    1    2    3    4", "reciprocal")), 0) << error_text(1);
    EXPECT_EQ(tag_store().TAG_NAME(8), "A,B:C,D<LIQ::>");
    struct Case {
        std::string indices, section;
        const char* message;
    };
    // 3 4 5 lies wholly on the second sublattice, so it is no binary; 1 3 4 5 would do as a
    // ternary but has just one species on the first sublattice, where a reciprocal record needs
    // two on both. Index 6, past the five species, is reported with the message for wrong order.
    const Case cases[] = {{"    3    4    5", "binary", " ***FAIL, indices not of required form"},
                          {"    2    1    3", "binary", " ***FAIL, indices not in ascending order"},
                          {"    1    2    6", "binary", " ***FAIL, indices not in ascending order"},
                          {"    1    3    4    5", "reciprocal", " ***FAIL, indices not of required form"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices);
        // Called again by hand because the cases share one test body: a refused load must not
        // leave its error or its captured text to the next case.
        SetUp();
        interactive();
        EXPECT_EQ(load(liquid(c.indices, c.section)), 1);
        const std::string got = listing(), shown = screen();
        EXPECT_NE(got.find(std::string(c.message) + "\n"), std::string::npos) << got;
        EXPECT_NE(shown.find(std::string(c.message) + "\n"), std::string::npos);
    }
}

TEST_F(VariableSiteReader, FormatTypesOfTheNewerLayout) {
    // Model 11 takes 19 only, model 12 19 and 69, each leaving 9 or 59.
    struct Case {
        int model, ntdepk, left, gfail;
    };
    // Ten is taken off the format type in the refused rows as well: 29 leaves 19 and 59 leaves 49,
    // so the value left behind does not tell whether the block was taken; GFAIL does.
    const Case cases[] = {{11, 19, 9, 0}, {11, 29, 19, 1}, {12, 69, 59, 0}, {12, 59, 49, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ntdepk);
        SetUp();
        interactive();
        feed("    2\n    1\n    1\n  1.0\n    0\n    0\n 'S'\n 1\n 298.15\n 1\n -1.0\n 3000.0\n    0\n");
        // The readers are called directly here, not through load(), so the current phase and the
        // number of phases read are set by hand.
        datafile_state().IPHASE_CUR = 1;
        datafile_state().PHASES_READ = 1;
        // Plain variables, since the reader changes the format type in the caller; c.ntdepk keeps
        // the value that went in.
        int nspk = c.model == 11 ? 2 : 1, niftk = 1, ntdepk = c.ntdepk;
        if (c.model == 12) {
            feed("    2\n    1\n    1\n  1.0\n    0\n    0\n 'S'\n 1\n 298.15\n 1\n -1.0\n 3000.0\n    0\n");
            RDF12(nspk, niftk, ntdepk);
        } else {
            // Two lines of 1.0 for the two species of NSPK; the model 12 block above has one for
            // its single species.
            feed("    2\n    1\n    1\n  1.0\n  1.0\n    0\n    0\n 'S'\n 1\n 298.15\n 1\n -1.0\n 3000.0\n    0\n");
            RDF11(nspk, niftk, ntdepk);
        }
        unit_feed_end(test::DATA_UNIT);
        EXPECT_EQ(ntdepk, c.left);
        EXPECT_EQ(datafile_state().GFAIL, c.gfail);
        const std::string got = listing();
        screen();
        if (c.gfail != 0) {
            EXPECT_NE(got.find(c.model == 11 ? " ***FAIL in RDF11, NTDEPK should be 19\nin the sublattice model\n"
                                             : " ***FAIL in RDF12, NTDEPK should be 19 or 59\nin the sublattice model\n"),
                      std::string::npos)
                << got;
        }
    }
}

TEST_F(VariableSiteReader, FormatTypesOfTheOlderLayout) {
    // 12 reads the layout of 2 with source names and leaves 2; 15 is refused.
    const std::string block = "    2\n    1\n    1\n  1.0\n  1.0\n 'S'\n 1\n 298.15\n 1\n -1.0\n 3000.0\n    0\n";
    for (int ntdepk : {12, 15}) {
        SCOPED_TRACE(ntdepk);
        SetUp();
        interactive();
        feed(block);
        datafile_state().IPHASE_CUR = 1;
        int nspk = 2, niftk = 1, code = ntdepk;
        RDF11(nspk, niftk, code);
        unit_feed_end(test::DATA_UNIT);
        const std::string got = listing();
        screen();
        // Both codes lose ten: 12 becomes 2, which is accepted, and 15 becomes 5, which is outside
        // 2, 3 and 4.
        EXPECT_EQ(code, ntdepk - 10);
        EXPECT_EQ(datafile_state().GFAIL, ntdepk == 12 ? 0 : 1) << got;
        if (ntdepk == 12) {
            EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(1), "S");
        } else {
            // Compared whole, so the refusal must be the one line in the listing.
            EXPECT_EQ(got, " ***FAIL IN RDF11, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL\n");
        }
    }
}

TEST_F(VariableSiteReader, RefusedBlocks) {
    const std::string text = fixture("variable_site.mpi");
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // Each row alters one place of a good file. Neighbouring lines are part of the search text so
    // that the intended block is hit: in "4, 2, 2, 2" the 4 is the format type, followed by the
    // number of sublattices and the species on each. Three sublattices and a sublattice without
    // species both give the array size message, while 2 + 3 species disagree with the phase's own
    // count.
    const Case cases[] = {
        {"     3    9    1\n", "     3    9    2\n",
         " FAIL IN RDF9, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     3    9    1\n     5\n     4\n", "     3    9    1\n     5\n     5\n",
         " ***FAIL IN RDF9, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL"},
        {"     4\n    2\n    2\n    2\n", "     4\n    3\n    2\n    2\n",
         " ***FAIL IN RDF9, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"},
        {"     4\n    2\n    2\n    2\n", "     4\n    2\n    0\n    2\n",
         " ***FAIL IN RDF9, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"},
        {"     4\n    2\n    2\n    2\n", "     4\n    2\n    2\n    3\n",
         " ***FAIL IN RDF9, SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S"},
        {"    1 = RECIPROCAL TERMS\n    1    2\n", "    1 = RECIPROCAL TERMS\n    1    3\n",
         " ***FAIL IN RDF9, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION, SITE FRACTIONS SHOULD COME FROM SAME "
         "SUBLATTICE"},
        {"     4   11    1\n", "     4   11    2\n",
         " FAIL IN RDF11, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     4   11    2\n", "     4   11    3\n", " FAIL IN RDF11, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1"},
        {"    1    3    4\n    1\n", "    1    3    4\n    X\n", " ***FAIL IN RDF11, read error"},
        {" 298.15\n    1\n -8.0E3", " 298.15\n   -1\n -8.0E3", " ***FAIL IN RDF12, NUMBER OF COEFFICIENTS WRONG"},
        {"    3    4\n    1\n    1\n -6.0E3\n", "    2    4\n    1\n    1\n -6.0E3\n",
         " ***FAIL IN RDF12, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION, SITE FRACTIONS SHOULD COME FROM SAME "
         "SUBLATTICE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        interactive();
        EXPECT_EQ(load(replaced(text, c.from, c.to)), 1);
        const std::string got = listing(), shown = screen();
        // The line feed in front requires the message to start a line of its own.
        EXPECT_NE(got.find(std::string("\n") + c.message), std::string::npos) << got;
        EXPECT_NE(shown.find(std::string("\n") + c.message), std::string::npos);
    }
    // A fourth phase of model 11 is read whole, then refused.
    SetUp();
    interactive();
    // The two headers of model 11 go from 1 and 2 to 3 and 4, so they still follow each other by
    // one.
    std::string four = replaced(text, "     4   11    2\n", "     4   11    4\n");
    four = replaced(four, "     4   11    1\n", "     4   11    3\n");
    EXPECT_EQ(load(four), 1);
    // Just the opening words are searched for, which the two NIFTK messages of RDF11 share.
    EXPECT_NE(listing().find(" FAIL IN RDF11, SUBLATTICE"), std::string::npos);
    screen();
}

}  // namespace
