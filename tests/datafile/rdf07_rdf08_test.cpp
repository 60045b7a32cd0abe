// The readers of the sulphide liquids (models 7 and 10) and of the
// size-weighted solutions (model 8): what each layout stores, a second
// phase that replaces (models 7, 10) or follows (model 8) the first, and the
// refused blocks.
#include <gtest/gtest.h>

#include <string>

#include "datafile/model_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;
using test::replaced;

// The references are bound once, when gtest builds the object for a test, and are read after each
// load, so they show what the latest load left in the shared store.
class SulphideReader : public test::ReaderTest {
protected:
    MODEL07_DATA& m7 = model_data_store().MODEL07;
    MODEL10_DATA& m10 = model_data_store().MODEL10;
};

TEST_F(SulphideReader, TheRangeFormAndTheSimpleForm) {
    ASSERT_EQ(load(fixture("sulphide_liquid.mpi")), 0) << error_text(1);
    // Model 7, three species: five unary records from position 1, 36 pair
    // rows and 3 mixed rows.
    EXPECT_EQ(m7.SPECIES_COUNT, 3);
    EXPECT_EQ(m7.WEIGHT(3), 1.5);
    EXPECT_EQ(m7.EVAL_FACTOR, 1.0);
    EXPECT_EQ(m7.EVAL_START, -1.0);
    // Each unary record puts two numbers in I2, its range count and then its coefficient count, so
    // record 5 fills I2(9) and I2(10).
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(m7.I2(2 * r - 1), 1);
        EXPECT_EQ(m7.I2(2 * r), 2);
    }
    // A record takes four places in R1: lower limit, two coefficients, upper limit. Record 1 has
    // its first coefficient at 2; record 5 starts at 17, which puts its coefficients at 18 and 19.
    EXPECT_EQ(m7.R1(2), -1.0e5);
    EXPECT_EQ(m7.R1(18), 2.6325e4);
    EXPECT_EQ(m7.R1(19), 0.0);
    // Row 36 is the last pair row, so a reader that lost its place in an earlier row would show up
    // here.
    EXPECT_EQ(m7.TERM_TABLE_1(36, 1), -69047.0);
    EXPECT_EQ(m7.TERM_TABLE_1(36, 2), 0.0);
    EXPECT_EQ(m7.TERM_TABLE_2(3, 1), 21608.0);
    // The count is taken after both phases are loaded, so the simple unary rows of model 10 add no
    // entries.
    EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, 5);
    // Model 10, two species in the simple form: 3 unary rows, 16 pair rows, no mixed.
    EXPECT_EQ(m10.SPECIES_COUNT, 2);
    EXPECT_EQ(m10.SIMPLE_UNARY_TABLE(1, 2), 10.0);
    EXPECT_EQ(m10.SIMPLE_UNARY_TABLE(3, 1), 2.37044248e4);
    EXPECT_NEAR(m10.TERM_TABLE_1(16, 1), 26436.107059, 1e-9);
    EXPECT_EQ(m10.TERM_TABLE_2(1, 1), 0.0);
}

TEST_F(SulphideReader, TheConstantFormAndAPhaseThatReplacesTheFirst) {
    std::string text = fixture("sulphide_liquid.mpi");
    // MATTE10 becomes a second model-7 phase of constants: 1 unary, 16 pair values.
    std::string block = "MATTE10\n     2    7    2\n     5\n     0\n 1.0  1.0\n -7.0E4\n";
    // Each value equals its own position, so PAIR_VALUE(16) must be 16.0 if none was skipped or
    // read twice.
    for (int k = 1; k <= 16; ++k) block += " " + std::to_string(k) + ".0\n";
    text = text.substr(0, text.find("MATTE10")) + block;
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(m7.SPECIES_COUNT, 2);
    EXPECT_EQ(m7.UNARY_VALUE(1), -7.0e4);
    // The block supplies a single unary value for its two species; the second place stays zero.
    EXPECT_EQ(m7.UNARY_VALUE(2), 0.0);
    EXPECT_EQ(m7.PAIR_VALUE(16), 16.0);
    EXPECT_EQ(m7.TERM_TABLE_1(36, 1), 0.0);  // nothing of the first phase stays
    EXPECT_EQ(m7.WEIGHT(3), 0.0);
}

TEST_F(SulphideReader, RefusedBlocks) {
    const std::string text = fixture("sulphide_liquid.mpi");
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // The first replacement only adds a blank before the next line and breaks nothing by itself;
    // the bad count for that case is put in inside the loop.
    const Case cases[] = {
        {" 2.6325E4  0.0\n", " 2.6325E4  0.0\n ", " FAIL IN RDF7, NUMBER OF COEFFS WRONG"},
        {" 23034.0  0.0\n", " 23034.0  Z\n", " FAIL IN RDF7,READ ERROR"},
        {" -3.5E4  5.0  0.0  0.0\n", " -3.5E4  5.0  Q  0.0\n", " FAIL IN RDF10,READ ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // gtest runs SetUp once per test, so it is called by hand before every further load in the
        // same body.
        SetUp();
        interactive();
        std::string t = replaced(text, c.from, c.to);
        // The coefficient count of one unary record goes from 2 to -2.
        if (std::string(c.message).find("COEFFS") != std::string::npos)
            t = replaced(text, " 1\n 298.15\n 2\n 2.6325E4", " 1\n 298.15\n -2\n 2.6325E4");
        EXPECT_EQ(load(t), 1);
        const std::string got = listing();
        screen();
        EXPECT_NE(got.find(std::string(c.message)), std::string::npos) << got;
    }
    SetUp();
    interactive();
    // Dropping the last 19 characters ends the file inside the model 10 block, so RDF10 reports it
    // and not RDF7.
    EXPECT_EQ(load(text.substr(0, text.size() - 19)), 1);
    EXPECT_NE(listing().find(" FAIL IN RDF10,EOF READ"), std::string::npos);
    screen();
    // More species than the data set holds: refused before anything is read.
    SetUp();
    interactive();
    feed(" 1.0\n");
    int nspk = 21, niftk = 1, ntdepk = 2;
    RDF7(nspk, niftk, ntdepk);
    unit_feed_end(test::DATA_UNIT);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // Compared whole, not searched: the refusal must print this one line and nothing else.
    EXPECT_EQ(listing(), " FAIL IN RDF7, ARRAY SIZE TOO SMALL\n");
    EXPECT_EQ(screen(), " FAIL IN RDF7, ARRAY SIZE TOO SMALL\n");
}

class SizeWeightedReader : public test::ReaderTest {
protected:
    // The last index of these tables is the phase number, which lets two phases stand side by
    // side.
    MODEL08_DATA& m = model_data_store().MODEL08;
};

TEST_F(SizeWeightedReader, TwoPhasesKeepTheirOwnSizeFactors) {
    ASSERT_EQ(load(fixture("size_weighted.mpi")), 0) << error_text(1);
    EXPECT_EQ(m.SPECIES_COUNT(1), 3);
    EXPECT_EQ(m.SPECIES_COUNT(2), 2);
    // A factor is the last number of the size line divided by the species' own: " 1.0  2.0  4.0
    // 2.0" gives 2.0 / 1.0 = 2.0 for species 1 and 2.0 / 4.0 = 0.5 for species 3.
    EXPECT_EQ(m.SIZE_FACTOR(1, 1), 2.0);
    EXPECT_EQ(m.SIZE_FACTOR(3, 1), 0.5);
    EXPECT_EQ(m.SIZE_FACTOR(1, 2), 1.5);
    EXPECT_EQ(m.SIZE_FACTOR(2, 2), 0.5);
    // The unary records of phase 2 follow those of phase 1.
    EXPECT_EQ(m.L1(1, 1), 6);
    // L1 holds running ends. Phase 1 uses 3 x 2 = 6 integers and 3 x 4 = 12 reals; phase 2 adds 2
    // x 2 and 2 x 4, giving 10 and 20. Its first record therefore starts at R1(13), with the first
    // coefficient at 14.
    EXPECT_EQ(m.L1(2, 1), 12);
    EXPECT_EQ(m.L1(1, 2), 10);
    EXPECT_EQ(m.L1(2, 2), 20);
    EXPECT_EQ(m.R1(14), -6.1e5);
    const auto s12 = MODEL08_DATA::pair_slot(1, 2), s13 = MODEL08_DATA::pair_slot(1, 3),
               s23 = MODEL08_DATA::pair_slot(2, 3);
    EXPECT_EQ(m.PAIR_COUNT(s12, 1), 2);
    // The slot and phase count from 1, but the coefficients behind them from 0, so [1] is the
    // second one.
    EXPECT_EQ(m.PAIR_COEFF(s12, 1)[1], 5.0);
    EXPECT_EQ(m.PAIR_COUNT(s13, 1), 0);
    EXPECT_EQ(m.PAIR_COUNT(s23, 1), 3);
    EXPECT_EQ(m.PAIR_COEFF(s23, 1)[2], -1.0);
    EXPECT_EQ(m.PAIR_COEFF(s12, 2)[0], -1.5e4);
}

TEST_F(SizeWeightedReader, TheConstantAndTheSimpleForms) {
    std::string text = fixture("size_weighted.mpi");
    // A count of 0 is still followed by a line, which the reader passes over; without "ignored"
    // the pair's count would be taken for it.
    text = text.substr(0, text.find("PYR2")) +
           "PYR2\n     2    8    2\n     5\n     1\n 1.0  3.0  1.5\n 2\n -6.1E5 1.0E2\n 0\n ignored\n 1\n -1.5E4\n";
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(m.SIMPLE_COUNT(1, 2), 2);
    EXPECT_EQ(m.SIMPLE_COEFF(1, 2)[1], 100.0);
    EXPECT_EQ(m.SIMPLE_COUNT(2, 2), 0);
    EXPECT_EQ(m.PAIR_COEFF(MODEL08_DATA::pair_slot(1, 2), 2)[0], -1.5e4);
    // The constant form has no counts: one value for each species, then one for the pair.
    text = text.substr(0, text.find("PYR2")) + "PYR2\n     2    8    2\n     5\n     0\n 1.0  3.0  1.5\n -6.0E5\n -9.0E5\n -2.0E4\n";
    SetUp();
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(m.UNARY_VALUE(2, 2), -9.0e5);
    EXPECT_EQ(m.PAIR_VALUE(MODEL08_DATA::pair_slot(1, 2), 2), -2.0e4);
}

TEST_F(SizeWeightedReader, RefusedBlocks) {
    const std::string text = fixture("size_weighted.mpi");
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // An ordinal of 3 also skips a number, yet the size message is the one expected. A zero is
    // refused both among the species' sizes and as the last number of the line.
    const Case cases[] = {
        {"     3    8    1\n", "     3    8    2\n", " ***FAIL IN RDF8,PYR DATA, NIFTK SHOULD INCREASE BY 1"},
        {"     2    8    2\n", "     2    8    3\n", " FAIL IN RDF8, ARRAY SIZE TOO SMALL"},
        {" 1.0  2.0  4.0  2.0\n", " 1.0  0.0  4.0  2.0\n", " FAIL IN RDF8, A SIZE VALUE IS ZERO"},
        {" 1.0  2.0  4.0  2.0\n", " 1.0  2.0  4.0  0.0\n", " FAIL IN RDF8, A SIZE VALUE IS ZERO"},
        {"    3\n  1.0E3  0.0  -1.0\n", "    7\n  1.0E3  0.0  -1.0\n", " FAIL IN RDF8, NUMBER OF COEFFS WRONG"},
        {"    2\n -2.0E4  5.0\n", "    X\n -2.0E4  5.0\n", " FAIL IN RDF8, READ ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        interactive();
        EXPECT_EQ(load(replaced(text, c.from, c.to)), 1);
        const std::string got = listing();
        screen();
        // The whole listing is printed on failure, to show which message came instead.
        EXPECT_NE(got.find(std::string(c.message)), std::string::npos) << got;
    }
}

}  // namespace
