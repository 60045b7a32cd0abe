// Format numbers of format lines and the readers of the dataset layouts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/database_records.h"
#include "database/load_formats.h"

using namespace kv;

namespace {

// The mark after G-HSER picks the number: 1 plain, 4 for (T,P), 6 for (T,P,Z), 8 for (ORDERED),
// and 13 or 14 with NEW ORDERED MODEL. Blank lines and a line without a keyword give 0. A leading
// 11 before NEW MODEL NUMBER is not taken over here and gives 1; interaction_dataset_format
// returns the 11 itself.
TEST(FormatLine, UnaryKeywords) {
    struct Case { const char* line; int want; };
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {" H-S-CP", 0},
        {" ****** G-HSER DATASET FORMAT ******", 1},
        {" ****** G-HSER(T,P) DATASET FORMAT ******", 4},
        {" ****** G-HSER(T,P,Z) DATASET FORMAT ******", 6},
        {" ****** G-HSER(ORDERED) DATASET FORMAT ******", 8},
        {" ****** G-HSER NEW ORDERED MODEL ******", 13},
        {" ****** G-HSER(T,P) NEW ORDERED MODEL ******", 14},
        {"11 ****** NEW MODEL NUMBER ******", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(unary_dataset_format(c.line), c.want);
    }
}

// The optional result keeps two outcomes apart: a blank line is accepted and gives 0, while a line
// that does not fit an interaction dataset gives no value at all.
TEST(FormatLine, InteractionKeywordsAndNumbers) {
    struct Case { const char* line; int want; };
    const Case cases[] = {
        {"", 0},
        {" ****** REDLICH-KISTER DATASET FORMAT ******", 2},
        {" ****** PITZER DATASET FORMAT ******", 2},
        {" ****** MODIFIED PITZER DATASET FORMAT ******", 12},
        {" ****** IRSID-SLAG DATASET FORMAT ******", 3},
        {" ****** REDLICH-KISTER(T,P) DATASET FORMAT ******", 5},
        {" ****** QUASI-CHEMICAL(SYMMETRIC) DATASET FORMAT ******", 6},
        {" ****** QUASI-CHEMICAL(ASYMMETRIC) DATASET FORMAT ******", 7},
        {" ****** REDLICH-KISTER(ORDERED) DATASET FORMAT ******", 8},
        {" ****** FLORY-HUGGINS DATASET FORMAT ******", 9},
        {" ****** FLORY-HUGGINS(T,P) DATASET FORMAT ******", 10},
        {" DILUTE SOLUTION", 11},
        {" ****** REDLICH-KISTER NEW ORDERED MODEL ******", 13},
        {" ****** REDLICH-KISTER(T,P) NEW ORDERED MODEL ******", 15},
        {" QC ALLOY", 16},
        {"11 ****** NEW MODEL NUMBER ******", 11},
        {" 4 ****** NEW MODEL NUMBER ******", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Dereferencing an empty optional is undefined, so a missing value has to stop the test
        // before the comparison.
        ASSERT_TRUE(interaction_dataset_format(c.line).has_value());
        EXPECT_EQ(*interaction_dataset_format(c.line), c.want);
    }
    EXPECT_FALSE(interaction_dataset_format(" ****** G-HSER DATASET FORMAT ******").has_value());
    EXPECT_FALSE(interaction_dataset_format("-1 ****** NEW MODEL NUMBER ******").has_value());
}

/// Lines of TEXT as a dataset line source.
class Lines {
public:
    // Empty lines inside the text are kept, because a read of no value uses one up; the newline
    // that ends the text adds no further line.
    explicit Lines(const std::string& text) {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines_.push_back(l);
    }
    // The source captures this object by pointer, so the Lines must outlive it and stay in place.
    // Two sources of one Lines would share the position at_.
    DatasetLines source() {
        return DatasetLines([this](std::string& line) {
            // Once the lines are used up, repeated calls keep giving READ_END and leave the
            // caller's string as it was.
            if (at_ >= lines_.size()) return READ_END;
            line = lines_[at_++];
            return READ_OK;
        });
    }
    std::size_t taken() const { return at_; }

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

// Returns the reader's code, 0 for success. The values themselves land in dataset_buffer() or
// compact_dataset(), which the tests look at after the local source is gone.
int read(const std::string& text, int format, bool interaction, float& tmax) {
    Lines lines(text);
    DatasetLines source = lines.source();
    return read_dataset_lines(format, interaction, source, tmax);
}

TEST(DatasetReader, UnaryRangesWithFurtherTermsAndMagneticTerms) {
    // two ranges; the second has 8 terms (two pairs), values over several lines
    const std::string text =
        " 298.15 -1000.0 2 SOURCE\n 3\n 1.0 2.0\n\n 3.0\n 700.0\n 8\n 4 5 6\n 7 8 9\n 7.000 10.0\n -9.000 11.0\n"
        " 1800.0 extra words\n 1\n 0.5 1.5 2.5\n";
    float tmax = 0.0f;
    ASSERT_EQ(read(text, 1, false, tmax), 0);
    const DATASET_BUFFER& d = dataset_buffer();
    EXPECT_EQ(d.NRANGE, 2);
    EXPECT_DOUBLE_EQ(d.H1, 298.15);
    EXPECT_DOUBLE_EQ(d.H2, -1000.0);
    EXPECT_EQ(d.NTERM(1), 3);
    EXPECT_EQ(d.NTERM(2), 8);
    // Range 1 takes slots 1 to 3 for its terms and slot 4 for its limit, so range 2 starts at 5.
    // Its six plain terms fill 5 to 10, the two pairs 11 and 12, the limit 13, hence 14 below.
    EXPECT_EQ(d.RANGE_START(2), 5);
    EXPECT_EQ(d.RANGE_START(3), 14);
    // Row 1 of SLOT holds the power of a term and row 2 its coefficient; -100 is a code, not a
    // real power. A limit sits in row 1.
    EXPECT_DOUBLE_EQ(d.SLOT(1, 3), -100.0);  // T ln T
    EXPECT_DOUBLE_EQ(d.SLOT(2, 3), 3.0);
    EXPECT_DOUBLE_EQ(d.SLOT(1, 4), 700.0);   // limit of range 1
    EXPECT_DOUBLE_EQ(d.SLOT(2, 10), 9.0);
    EXPECT_DOUBLE_EQ(d.SLOT(1, 11), 7.0);
    EXPECT_DOUBLE_EQ(d.SLOT(2, 11), 10.0);
    EXPECT_DOUBLE_EQ(d.SLOT(1, 12), -9.0);
    EXPECT_DOUBLE_EQ(d.SLOT(2, 12), 11.0);
    EXPECT_DOUBLE_EQ(d.SLOT(1, 13), 1800.0);
    EXPECT_EQ(d.EXTRA_CODE, 1);
    EXPECT_DOUBLE_EQ(d.EXTRA(3), 2.5);
    EXPECT_FLOAT_EQ(tmax, 1800.0f);
}

TEST(DatasetReader, InteractionOrdersExtraCountsAndOneUpperLimit) {
    // order 0 two terms, order 1 none (a read of no value takes one line)
    const std::string text = " 298.15 2 SRC\n 2\n -1000 2.5\n 0\n\n 6000\n 2 1\n 1.0\n 2.0\n 3.0\n";
    float tmax = 0.0f;
    ASSERT_EQ(read(text, 2, true, tmax), 0);
    const DATASET_BUFFER& d = dataset_buffer();
    EXPECT_EQ(d.NRANGE, 2);
    EXPECT_DOUBLE_EQ(d.H2, 0.0);
    EXPECT_EQ(d.NTERM(2), 0);
    // The single 6000 of the text is stored behind each order: slot 3 follows the two terms of
    // order 0, slot 4 the empty order 1.
    EXPECT_DOUBLE_EQ(d.SLOT(1, 3), 6000.0);
    EXPECT_DOUBLE_EQ(d.SLOT(1, 4), 6000.0);
    // The counts 2 and 1 are packed as -(2 + 10 * 1) = -12, which fits with a count above 9 being
    // refused. Their three values follow the last limit, in slots 5 to 7.
    EXPECT_EQ(d.EXTRA_CODE, -12);
    EXPECT_DOUBLE_EQ(d.SLOT(2, 5), 1.0);
    EXPECT_DOUBLE_EQ(d.SLOT(2, 6), 2.0);
    EXPECT_DOUBLE_EQ(d.SLOT(2, 7), 3.0);
    EXPECT_FLOAT_EQ(tmax, 6000.0f);
}

TEST(DatasetReader, PressureTailsAndValueGroups) {
    float tmax = 0.0f;
    // format 6: two pressure coefficients, then two groups (the second empty)
    ASSERT_EQ(read(" 298.15 0 1\n 1\n 5\n 3000\n 0\n 2\n 0.1 0.2\n 2\n 7 3\n 1 2 3\n 8 0\n\n", 6, false, tmax), 0);
    // This reference stays bound to the shared buffer, so after each later read it shows the new
    // dataset.
    DATASET_BUFFER& d = dataset_buffer();
    EXPECT_EQ(d.GROUP_COUNT(1), 2);
    EXPECT_EQ(d.GROUP_COUNT(2), -1);
    EXPECT_DOUBLE_EQ(d.GROUP_VALUES(2), 0.2);
    EXPECT_EQ(d.SUBGROUP_COUNT, 2);
    EXPECT_EQ(d.SUBGROUP(1, 1), 7);
    EXPECT_EQ(d.SUBGROUP(2, 1), 3);
    EXPECT_DOUBLE_EQ(d.SUBGROUP_VALUES(3), 3.0);
    EXPECT_EQ(d.SUBGROUP(2, 2), 0);
    // format 5: groups 1 and 3 hold values; all zero marks no pressure data
    ASSERT_EQ(read(" 298.15 1\n 1\n 5\n 3000\n 0 0\n 2 0 1 0 0 0 0 0 0\n 1.5 2.5\n 3.5\n", 5, true, tmax), 0);
    // Nine counts come first, then the values packed without gaps: 1.5 and 2.5 for group 1, 3.5
    // for group 3. Empty groups take no line here.
    EXPECT_EQ(d.GROUP_COUNT(1), 2);
    EXPECT_EQ(d.GROUP_COUNT(3), 1);
    EXPECT_DOUBLE_EQ(d.GROUP_VALUES(3), 3.5);
    ASSERT_EQ(read(" 298.15 1\n 1\n 5\n 3000\n 0 0\n 0 0 0 0 0 0 0 0 0\n", 15, true, tmax), 0);
    EXPECT_EQ(d.GROUP_COUNT(2), -2);
}

TEST(DatasetReader, CompactRanges) {
    float tmax = 0.0f;
    ASSERT_EQ(read(" 1.0 2.0 3.0 2 SRC\n \n 10 20 30 40 700 -5\n 11 21 31 41 1800 -6\n", 0, false, tmax), 0);
    const COMPACT_DATASET& c = compact_dataset();
    EXPECT_FLOAT_EQ(c.C3, 3.0f);
    EXPECT_EQ(c.N, 2);
    // The first index is the position within a line of six values, the second the range: 41 is the
    // fourth value of range 2. The fifth value is the limit, which gives tmax 1800.
    EXPECT_FLOAT_EQ(c.T(4, 2), 41.0f);
    EXPECT_FLOAT_EQ(c.T(6, 1), -5.0f);
    EXPECT_FLOAT_EQ(tmax, 1800.0f);
}

// More terms in a later order than in order 0 has a code of its own. A bad number, an early end of
// the file and a count outside its bounds share DATASET_VALUE_UNREADABLE.
TEST(DatasetReader, RefusedLayouts) {
    struct Case { const char* text; int format; bool interaction; int code; };
    const Case cases[] = {
        {" 298.15 2\n 1\n 5\n 2\n 1 2\n 3000\n 0 0\n", 2, true, DATASET_TERMS_EXCEED_FIRST},
        {" 298.15 0 1\n 1\n abc\n 3000\n 0\n", 1, false, DATASET_VALUE_UNREADABLE},
        {" 298.15 0 1\n 1\n 5\n", 1, false, DATASET_VALUE_UNREADABLE},             // the file ends
        {" 298.15 0 0\n", 1, false, DATASET_VALUE_UNREADABLE},                      // no range
        {" 298.15 0 1\n 1\n 5\n 3000\n -1\n", 1, false, DATASET_VALUE_UNREADABLE},  // unary E < 0
        {" 298.15 1\n 1\n 5\n 3000\n 12 0\n", 2, true, DATASET_VALUE_UNREADABLE},   // a > 9
        {" 298.15 0 1\n 1\n 5\n 3000\n 0\n 11\n", 4, false, DATASET_VALUE_UNREADABLE},
        {" 1 2 3 201\n", 0, false, DATASET_VALUE_UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float tmax = 0.0f;
        EXPECT_EQ(read(c.text, c.format, c.interaction, tmax), c.code);
    }
}

TEST(DatasetReader, TheLineOfABadValueIsHandedBack) {
    Lines lines(" 298.15 0 1\n 2\n 1.0\nNi<C> E/J\n");
    // The source is kept here rather than made inside read(), because the line handed back lives
    // in it and not in Lines. The reader wants a second term, meets the next dataset's header
    // instead, and the caller must still be able to start from that header.
    DatasetLines source = lines.source();
    float tmax = 0.0f;
    ASSERT_EQ(read_dataset_lines(1, false, source, tmax), DATASET_VALUE_UNREADABLE);
    std::string next;
    ASSERT_EQ(source.next(next), READ_OK);
    EXPECT_EQ(next, "Ni<C> E/J");
}

}  // namespace
