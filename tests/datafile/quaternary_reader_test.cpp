// One quaternary or reciprocal interaction record and its tags.
#include <gtest/gtest.h>

#include <string>

#include "datafile/quaternary_reader.h"
#include "datafile/simple_unary_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

// Holds the pools RDQUAT fills and the next-free index of each. The indices start at 1 and move on
// with every record stored, so a second read in one test continues behind the first unless the
// test sets them back.
class QuaternaryRecords : public test::ReaderTest {
protected:
    static constexpr int B = 12;  // bound of every pool
    Array1<std::int32_t, B> i1{}, i2{}, it{}, ib{};
    Array1<double, 40> r1{};
    Array1<double, B> rt{}, rb{};
    int n_i1 = 1, n_i2 = 1, n_r1 = 1, n_it = 1, n_ib = 1, n_rt = 1, n_rb = 1, ierr = -1;
    // Must not exceed the size of r1, since RDQUAT takes it as the bound of that pool.
    int r1_bound = 40;

    void SetUp() override {
        ReaderTest::SetUp();
        // RDQUAT takes the name from this shared state, not from an argument, and files it as the
        // name of its tags.
        datafile_state().INTERACTION_NAME = "AL,CU,MG,ZN<LIQUID>";
    }
    // Reads one record with the echo level at 0. A nonzero magnetic makes RDQUAT expect a line of
    // two flags after the record, with a value line for each flag of 1.
    void read(const std::string& text, int magnetic = 0) {
        feed(text);
        RDQUAT(test::DATA_UNIT, test::LISTING_UNIT, 0, B, B, r1_bound, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2),
               pool_of(r1), ierr, B, B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt),
               pool_of(rb), magnetic);
    }
    // TAG_COUNT in this store is the next free tag, so it is 1 when no tag is filed and 7 after
    // six.
    const TAGGED_PARAMETER_STORE& tags() { return tag_store(); }
};

}  // namespace

TEST_F(QuaternaryRecords, TypeZeroStoresTheFlagOnlyAndKeepsTheMarks) {
    // Set beforehand so that a kept mark can be told from a cleared one; a type 1 record sets the
    // marks anew from its database name line.
    datafile_state().BAR_MARK = KV_TRUE;
    read(" 0\n 99\n");
    EXPECT_EQ(ierr, READER_DONE);
    EXPECT_EQ(i1(1), 0);
    EXPECT_EQ(n_i1, 2);
    EXPECT_EQ(n_i2, 1);
    EXPECT_EQ(n_r1, 1);
    EXPECT_EQ(tags().TAG_COUNT, 1);
    EXPECT_EQ(datafile_state().BAR_MARK, KV_TRUE);
}

TEST_F(QuaternaryRecords, SixCoefficientsMakeSixTagsInLabelOrder) {
    read(" 1\n 6\n 'TEST' = database\n 298.15\n -1000 2 3\n 4 5 6.5\n 3000.0\n");
    ASSERT_EQ(ierr, READER_DONE);
    // A range takes its lower limit, the six coefficients and its upper limit: eight values, so
    // the next free index is 9. Coefficient j is therefore at r1(j + 1).
    EXPECT_EQ(n_r1, 1 + 6 + 2);
    EXPECT_EQ(r1(1), 298.15);
    EXPECT_EQ(r1(7), 6.5);
    EXPECT_EQ(r1(8), 3000.0);
    EXPECT_EQ(i2(1), 6);
    ASSERT_EQ(tags().TAG_COUNT, 7);
    const char* terms[] = {"*1", "*T", "*T*ln(T)", "*T**2", "*T**3", "/T"};
    for (int j = 1; j <= 6; ++j) {
        SCOPED_TRACE(j);
        const auto k = static_cast<std::size_t>(j);
        EXPECT_EQ(tags().TAG_TERM(k), terms[j - 1]);
        EXPECT_EQ(tags().TAG_FORM(k), "*xi*xj*xk*xl");
        EXPECT_EQ(tags().TAG_NAME(k), "AL,CU,MG,ZN<LIQUID>");
        EXPECT_EQ(tags().TAG_VALUE(k), r1(k + 1));
        EXPECT_EQ(tags().TAG_T_LOW(k), 298.15);
        EXPECT_EQ(tags().TAG_T_HIGH(k), 3000.0);
    }
    EXPECT_EQ(datafile_state().BAR_MARK, KV_FALSE);
}

TEST_F(QuaternaryRecords, SevenCoefficientsAddOnePowerTerm) {
    read(" 1\n 7\n TEST\n 300\n 1 2 3 4 5 6\n 7.0 -8.5\n 2000\n");
    ASSERT_EQ(ierr, READER_DONE);
    // The seventh coefficient is a pair, exponent first, and needs two slots: 1 + 6 + 2 + 1 = 10
    // values, next free 11. The upper limit thus moves to r1(10).
    EXPECT_EQ(n_r1, 1 + 2 * 7 - 4);
    ASSERT_EQ(tags().TAG_COUNT, 8);
    EXPECT_EQ(tags().TAG_TERM(7), "*T**power");
    EXPECT_EQ(tags().TAG_POWER(7), 7.0);
    EXPECT_EQ(tags().TAG_VALUE(7), -8.5);
    EXPECT_EQ(tags().TAG_POWER(6), 0.0);
    EXPECT_EQ(r1(10), 2000.0);
}

TEST_F(QuaternaryRecords, TheDatabaseNameLineSetsTheMarks) {
    struct Case { const char* line; LOGICAL bar; LOGICAL double_bar; };
    // A double bar wins over a single one later in the line. The last case has no bar and must
    // clear the mark left by the case before it.
    const Case cases[] = {{" 'A' | marked", KV_TRUE, KV_FALSE}, {" 'A' || and |", KV_FALSE, KV_TRUE},
                          {" 'A'", KV_FALSE, KV_FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case stores from the start of the pools again; the tag count is not set back and
        // keeps growing.
        n_i1 = n_i2 = n_r1 = 1;
        read(std::string(" 1\n 1\n") + c.line + "\n 298.15\n 5\n 1000\n");
        ASSERT_EQ(ierr, READER_DONE);
        EXPECT_EQ(datafile_state().BAR_MARK, c.bar);
        EXPECT_EQ(datafile_state().DOUBLE_BAR_MARK, c.double_bar);
    }
}

TEST_F(QuaternaryRecords, TagStoreLimit) {
    // Five tags fill 39995 to 39999 and leave the count at 40000, which is still accepted. Six
    // would bring it to 40001, so the second record is refused with the count unchanged.
    tag_store().TAG_COUNT = 39995;
    read(" 1\n 5\n A\n 1\n 1 2 3 4 5\n 2\n");
    EXPECT_EQ(ierr, READER_DONE);
    EXPECT_EQ(tags().TAG_COUNT, 40000);
    tag_store().TAG_COUNT = 39995;
    n_i1 = n_i2 = n_r1 = 1;
    interactive();
    read(" 1\n 6\n A\n 1\n 1 2 3 4 5 6\n 2\n");
    EXPECT_EQ(ierr, READER_CAPACITY);
    EXPECT_EQ(tags().TAG_COUNT, 39995);
    const std::string message = " ***FAIL***, TAGGED ARRAY SPACE TOO SMALL\n";
    EXPECT_EQ(screen(), message);
    EXPECT_EQ(listing(), message);
}

TEST_F(QuaternaryRecords, AnIndexEqualToItsBoundIsStoredOneAboveIsRefusedWithTheReport) {
    // The first record stores its flag in slot 12 and moves the index to 13. The second finds 13
    // above the bound of 12, and the report prints that next-free index, not the last slot filled.
    n_i1 = B;
    read(" 0\n");
    EXPECT_EQ(ierr, READER_DONE);
    EXPECT_EQ(i1(B), 0);
    interactive();
    read(" 0\n");
    EXPECT_EQ(ierr, READER_CAPACITY);
    const std::vector<std::string> want{" ***quaternary/reciprocal array space too small***",
                                        " MAXIMUM INDICES USED SO FAR",
                                        "   I1     I2     R1     RT     RB     IT     IB",
                                        "     13      1      1      1      1      1      1",
                                        " CORRESPONDING DIMENSIONS DECLARED IN DIR0",
                                        "     12     12     40     12     12     12     12"};
    EXPECT_EQ(test::lines_of(listing()), want);
    EXPECT_EQ(test::lines_of(screen()), want);
}

TEST_F(QuaternaryRecords, MagneticTermsAreTaggedWithoutTemperatureLimits) {
    // The flags 1 1 announce a critical temperature and a moment, each on its own line. Every
    // value takes two slots, so n_rt and n_rb go from 1 to 3, and one range tag plus two magnetic
    // tags leave the count at 4.
    read(" 1\n 1\n A\n 298.15\n -50\n 6000\n 1 1\n 120.5\n -0.25\n", 1);
    ASSERT_EQ(ierr, READER_DONE);
    EXPECT_EQ(it(1), 1);
    EXPECT_EQ(ib(1), 1);
    EXPECT_EQ(rt(1), 120.5);
    EXPECT_EQ(rb(1), -0.25);
    EXPECT_EQ(n_rt, 3);
    EXPECT_EQ(n_rb, 3);
    ASSERT_EQ(tags().TAG_COUNT, 4);
    EXPECT_EQ(tags().TAG_TERM(2), " Mag crit temp term");
    EXPECT_EQ(tags().TAG_TERM(3), " Mag moment term");
    EXPECT_EQ(tags().TAG_T_LOW(2), 0.0);
    EXPECT_EQ(tags().TAG_T_HIGH(3), 0.0);
    EXPECT_EQ(tags().TAG_T_HIGH(1), 6000.0);
}

TEST_F(QuaternaryRecords, BadFlagsAndCounts) {
    read(" 2\n");
    EXPECT_EQ(ierr, READER_BAD_COUNT);
    read(" 1\n 0\n");
    EXPECT_EQ(ierr, READER_BAD_COUNT);
    // A moment flag of 2 after a critical temperature that is read, stored and tagged.
    const int tags_before = tags().TAG_COUNT;
    // The indices carry over from the reads before, yet n_rt is still 1, as those stored no
    // magnetic value; 77.0 therefore lands in rt(1).
    read(" 0\n 1 2\n 77.0\n", 1);
    EXPECT_EQ(ierr, READER_FAILED_REPORTED);
    EXPECT_EQ(tags().TAG_COUNT, tags_before + 1);
    EXPECT_EQ(rt(1), 77.0);
    read(" 0\n x y\n", 1);
    EXPECT_EQ(ierr, READER_FAILED_REPORTED);
    // Two coefficients are announced and one is given, so the read runs into the end of the file.
    // With a malformed second value instead, the code must lie above the end-of-file code; its
    // exact value is left open.
    read(" 1\n 2\n A\n 300\n 1\n");
    EXPECT_EQ(ierr, READER_END_OF_FILE);
    read(" 1\n 2\n A\n 300\n 1 oops\n");
    EXPECT_GT(ierr, READER_END_OF_FILE);
}

TEST_F(QuaternaryRecords, AMagneticValueNeedsBothOfItsSlots) {
    // The value as read goes to the next-free slot and the model routines
    // write the value in use into the slot after it: a value at the last
    // slot of its pool would have its second slot outside the pool.
    n_rt = B;
    interactive();
    read(" 0\n 1 0\n 5.0\n", 1);
    EXPECT_EQ(ierr, READER_CAPACITY);
    // The refusal comes before the store, so the last slot keeps its initial zero.
    EXPECT_EQ(rt(B), 0.0);
    listing();
    screen();
    // Slots 11 and 12 hold the pair exactly, the last position that is accepted.
    n_rt = B - 1;
    read(" 0\n 1 0\n 5.0\n", 1);
    EXPECT_EQ(ierr, READER_DONE);
    EXPECT_EQ(rt(B - 1), 5.0);
}

TEST_F(QuaternaryRecords, TheEchoNamesEveryValue) {
    feed(" 1\n 7\n 'SRC'\n 298.15\n 1 2 3 4 5 6\n 7.0 -8.5\n 2000\n");
    interactive();
    // Called directly because read() fixes the echo level at 0, and this test needs 2.
    RDQUAT(test::DATA_UNIT, test::LISTING_UNIT, 2, B, B, r1_bound, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2),
           pool_of(r1), ierr, B, B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb),
           0);
    ASSERT_EQ(ierr, READER_DONE);
    const std::vector<std::string> got = test::lines_of(listing());
    screen();
    ASSERT_EQ(got.size(), 18u);
    EXPECT_EQ(got[0], " !(Type of quaternary/reciprocal coefficients)   1");
    EXPECT_EQ(got[1], "0,AL,CU,MG,ZN<LIQUID>");
    EXPECT_EQ(got[2], "0.AL,CU,MG,ZN<LIQUID> E/");
    EXPECT_EQ(got[3], " !(Number of temperature coefficients)   7");
    EXPECT_EQ(got[4], " ^(    Database name   = )'SRC                 '");
    EXPECT_EQ(got[5], " @'SRC                 'AL,CU,MG,ZN<LIQUID>");
    EXPECT_EQ(got[6], " &(    Temperature    = )   298.150");
    EXPECT_EQ(got[7], "0,(The following coefficients * xi*xj*xk*xl");
    // The power pair is echoed ahead of the six plain coefficients, although it follows them in
    // the input. It shows again after them, once with the value first and once with the exponent
    // first.
    EXPECT_EQ(got[8], " %(                      )   7.0000000E+00 -8.5000000E+00");
    EXPECT_EQ(got[9], " :( [    1]   )   0.10000000000000E+01");
    EXPECT_EQ(got[10], " :( [    2]   )   0.20000000000000E+01( * T)");
    EXPECT_EQ(got[15], " +(    ) -0.85000000000000E+01( * T**)   7.000");
    EXPECT_EQ(got[16], " ^( [    7]   T**)   7.000 *  -0.85000000000000E+01");
    EXPECT_EQ(got[17], " :(    Temperature    = )  2000.000");
}
