// The reader of the hybrid phases (model 13): the sublattices, charges and
// matrix, the associates' unaries, the blocks of every sublattice and the
// binary-times-binary data, the room it keeps for each phase's values, and
// its refusals.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::replaced;

/// Two sublattices of 2 and 1 constituents, three associates; format 4.
std::string hybrid_block(const std::string& name, int ordinal) {
    return name + "\n" + phase_counts_line(3, 13, ordinal) + "\n" + phase_value_line(5) + "\n" +
           phase_value_line(4) +
           "\n 2\n 2\n 1\n 1.0\n 2.0\n 1.0\n 1.0 0.0 1.0\n 0.0 1.0 1.0\n 1.0 1.0 2.0\n"
           " 1\n 298.15\n 1\n -1000.0\n 6000.0\n 1\n 298.15\n 1\n -2000.0\n 6000.0\n"
           " 1\n 298.15\n 2\n -3000.0 1.0\n 6000.0\n"
           " 1\n 1\n 1\n -5000.0\n 0\n 1\n 1 2\n";
}

std::string hybrid_file(int phases) {
    std::string blocks = hybrid_block("HYB", 1);
    std::vector<test::FileSpecies> species{{"AB", {1, 1}}, {"A2", {2, 0}}, {"B2", {0, 2}}};
    if (phases == 2) {
        blocks += hybrid_block("HYB2", 2);
        species.insert(species.end(), {{"AB2", {1, 1}}, {"A3", {2, 0}}, {"B3", {0, 2}}});
    }
    return test::mpi_text({{"A", 0.01}, {"B", 0.02}}, species, phases, blocks);
}

class Hybrid : public test::ReaderTest {
protected:
    MODEL13_DATA& m = model_data_store().MODEL13;
};

TEST_F(Hybrid, TheBlockFillsTheSpacesAndEveryPhaseKeepsItsOwnMatrixAndValues) {
    ASSERT_EQ(load(hybrid_file(2)), 0) << error_text(1);
    const int i1[] = {2, 2, 1, 1, 1, 0, 1, 1, 2};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    const int i2[] = {1, 1, 1, 1, 1, 2, 1};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(m.I2(k + 1), i2[k]) << k;
    const double r1[] = {1, 2, 1, 298.15, -1000, 6000, 298.15, -2000, 6000, 298.15, -3000, 1, 6000, -5000};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(m.R1(k + 1), r1[k]) << k;
    const double matrix[] = {1, 0, 1, 0, 1, 1, 1, 1, 2};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.R2(k + 1), matrix[k]) << k;
    // After the matrix, room for the three associates' values and the one
    // coefficient set: the second phase's matrix starts behind it.
    EXPECT_EQ(m.L1(1, 1), 9);
    EXPECT_EQ(m.L1(2, 1), 7);
    EXPECT_EQ(m.L1(3, 1), 14);
    EXPECT_EQ(m.L1(4, 1), 13);
    EXPECT_EQ(m.L1(5, 1), 14);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.R2(13 + k + 1), matrix[k]) << k;
    EXPECT_EQ(m.L1(4, 2), 26);
    // The end-member names of the associates' entries, as the format has them.
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(1), "AB:B2<HYB*>");
    EXPECT_EQ(tag_store().PHASE_TAG_MODEL(1), 13);
}

TEST_F(Hybrid, RefusedBlocks) {
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"     4\n 2\n 2\n", "     5\n 2\n 2\n", " ***FAIL IN RDF13, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL"},
        {"     4\n 2\n 2\n", "     4\n 6\n 2\n", " ***FAIL IN RDF13, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"},
        // A sublattice without constituents.
        {"     4\n 2\n 2\n 1\n", "     4\n 2\n 2\n 0\n", " ***FAIL IN RDF13, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"},
        {"\n 1 2\n", "\n 1 3\n",
         " ***FAIL IN RDF13, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION, SITE FRACTIONS SHOULD COME FROM SAME "
         "SUBLATTICE"},
        {"\n 1 2\n", "\n", " ***FAIL IN RDF13, end of file read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        interactive();
        EXPECT_EQ(load(replaced(hybrid_file(1), c.from, c.to)), 1);
        EXPECT_NE(listing().find(c.message), std::string::npos);
        EXPECT_NE(screen().find(c.message), std::string::npos);
    }
    // The second phase numbered 3.
    interactive();
    EXPECT_EQ(load(replaced(hybrid_file(2), phase_counts_line(3, 13, 2), phase_counts_line(3, 13, 3))), 1);
    EXPECT_NE(listing().find(" FAIL IN RDF13, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1"),
              std::string::npos);
    screen();
}

TEST_F(Hybrid, LoadsWithTheEchoOfPrintLevelTwo) {
    std::string text = hybrid_file(2);
    text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
    interactive();
    EXPECT_EQ(load(text), 0) << error_text(1);
    const std::string out = listing();
    screen();
    EXPECT_NE(out.find("\n ,(***NB. NAMES ARE WRONG****)\n"), std::string::npos);
    EXPECT_NE(out.find("\n !(    Numbers of species within phase)   1   2\n"), std::string::npos);
}

}  // namespace
