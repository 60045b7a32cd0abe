// The readers of the older unary forms.
#include <gtest/gtest.h>

#include <string>

#include "datafile/simple_unary_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

// Feeds a few lines to the readers of counted coefficients, single constants and four-coefficient
// records and checks what lands in the pools. The fixture owns the integer and real pools with
// their running indices, which start at 1 and move past what is stored, so a later call in one
// test carries on where the former stopped unless the index is set again. Status works both ways:
// on entry it says whether name lines are present, on return it holds the outcome, so it is set
// before each call.
class SimpleUnaryReaders : public test::ReaderTest {
protected:
    Array1<std::int32_t, 20> ints{};
    Array1<double, 40> reals{};
    int iindex = 1, rindex = 1, status = 0;

    void rdun1(const std::string& text, int n, bool names = false, int rcap = 40) {
        feed(text);
        status = names ? 1 : 0;
        RDUN1(test::DATA_UNIT, 0, 0, n, 20, rcap, iindex, rindex, pool_of(ints), pool_of(reals), status);
    }
};

}  // namespace

TEST_F(SimpleUnaryReaders, CountedCoefficientsWithDatabaseNames) {
    rdun1(" 'SGTE'\n 2\n -100.5 20.25\n 'MINE' = the source\n 0\n 'X'\n 3\n 1\n 2\n 3\n", 3, true);
    EXPECT_EQ(status, READER_DONE);
    EXPECT_EQ(iindex, 4);
    // 1 + 2 + 0 + 3, the next free slot after the coefficients of the three records.
    EXPECT_EQ(rindex, 6);
    EXPECT_EQ(ints(1), 2);
    EXPECT_EQ(ints(2), 0);  // m = 0 reads no coefficient, the real index stays
    EXPECT_EQ(ints(3), 3);
    EXPECT_EQ(reals(1), -100.5);
    EXPECT_EQ(reals(2), 20.25);
    EXPECT_EQ(reals(5), 3.0);
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_COUNT, 3);
    EXPECT_EQ(u.UNARY_GROUP_COUNT, 1);
    EXPECT_EQ(u.UNARY_GROUP_SIZE(1), 3);
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(1), "SGTE");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(2), "MINE");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(3), "X");
}

TEST_F(SimpleUnaryReaders, CountAboveSixStopsBeforeStoringTheRecord) {
    rdun1(" 1\n 5.0\n 7\n 1 2 3 4 5 6 7\n", 2);
    // The good first record stays: its count 1 and its value 5.0 move both indices to 2, and the 7
    // is refused before it reaches slot 2.
    EXPECT_EQ(status, READER_BAD_COUNT);
    EXPECT_EQ(iindex, 2);
    EXPECT_EQ(rindex, 2);
    EXPECT_EQ(ints(2), 0);
}

TEST_F(SimpleUnaryReaders, EndOfFileAndReadErrors) {
    rdun1(" 3\n 1.0 2.0\n", 1);
    EXPECT_EQ(status, READER_END_OF_FILE);
    // A letter where the count belongs is a read error, whose status lies above the end-of-file
    // code.
    rdun1(" x\n", 1);
    EXPECT_GT(status, READER_END_OF_FILE);
}

TEST_F(SimpleUnaryReaders, CapacityOfTheRealArray) {
    rdun1(" 4\n 1 2 3 4\n", 1, false, 3);
    EXPECT_EQ(status, READER_CAPACITY);
    EXPECT_EQ(ints(1), 4);  // the count was stored before the real check
}

TEST_F(SimpleUnaryReaders, ConstantsOnOneLineOrOnSeveralReadAlike) {
    for (const char* text : {" 1 2 3 4 5\n", " 1\n 2\n 3\n 4\n 5\n"}) {
        SCOPED_TRACE(text);
        reset_reader_tables();
        feed(text);
        rindex = 3;
        status = 0;
        RDUN0(test::DATA_UNIT, 0, 0, 5, 40, rindex, pool_of(reals), status);
        EXPECT_EQ(status, READER_DONE);
        // 3 + 5 constants; constant k sits in slot k + 2.
        EXPECT_EQ(rindex, 8);
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(reals(static_cast<std::size_t>(k + 2)), k);
        EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, 5);
    }
    // With names each constant follows its own name line.
    reset_reader_tables();
    feed(" 'A'\n 10.5\n 'B'\n -3\n");
    rindex = 1;
    status = 1;
    RDUN0(test::DATA_UNIT, 0, 0, 2, 40, rindex, pool_of(reals), status);
    EXPECT_EQ(status, READER_DONE);
    EXPECT_EQ(reals(2), -3.0);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(2), "B");
    // All records are checked against the capacity before any is read.
    rindex = 38;
    // From slot 38 three slots are free up to 40, and four constants are asked for.
    status = 0;
    RDUN0(test::DATA_UNIT, 0, 0, 4, 40, rindex, pool_of(reals), status);
    EXPECT_EQ(status, READER_CAPACITY);
}

TEST_F(SimpleUnaryReaders, FourCoefficientsAndTheExactCapacity) {
    // A capacity that holds exactly the last record's four values, and one less.
    struct Case { int capacity; int status; int rindex; };
    // Two records of four values need 8 slots and leave the index at 9. With 7 the first record
    // fits, the second would end at slot 8, and the index stays at 5.
    for (const Case c : {Case{8, READER_DONE, 9}, Case{7, READER_CAPACITY, 5}}) {
        SCOPED_TRACE(c.capacity);
        // Clears the 8.0 that the first case put in slot 8; without it the check after the loop
        // would see that value.
        reals.fill(0.0);
        feed(" 1 2 3 4\n 5 6\n 7 8\n");
        rindex = 1;
        status = 0;
        RDUN05(test::DATA_UNIT, 0, 0, 2, c.capacity, rindex, pool_of(reals), status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(rindex, c.rindex);
    }
    EXPECT_EQ(reals(8), 0.0);  // the refused record stored nothing
    EXPECT_EQ(reals(4), 4.0);
}

TEST_F(SimpleUnaryReaders, EchoAtPrintLevelTwo) {
    interactive();
    feed(" 'SGTE'\n 2\n -100.5 20.25\n");
    unary_register().UNARY_ENTRY_NAME(1) = "CU<FCC_A1>";
    status = 1;
    RDUN1(test::DATA_UNIT, test::LISTING_UNIT, 2, 1, 20, 40, iindex, rindex, pool_of(ints), pool_of(reals), status);
    const std::vector<std::string> got = test::lines_of(listing());
    screen();
    const std::vector<std::string> want{"", "    Unary data, coeffs of 1, T, TLNT, T*T, T*T*T, 1/T", "0CU<FCC_A1>",
                                        "       Database name  = SGTE                ",
                                        "       Coefficients   =  -1.0050000E+02  2.0250000E+01"};
    EXPECT_EQ(got, want);
}

TEST_F(SimpleUnaryReaders, ABlockThatWouldPassTheTenThousandDatasetNamesIsRefused) {
    unary_register().UNARY_ENTRY_COUNT = UNARY_REGISTER::MAX_UNARY_ENTRIES - 1;
    // Counts of 0 need no real slots, so the name store alone can cause the refusal: one place is
    // left and two entries are asked for.
    rdun1(" 0\n 0\n", 2);
    EXPECT_EQ(status, READER_CAPACITY);
    EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, UNARY_REGISTER::MAX_UNARY_ENTRIES - 1);
    EXPECT_EQ(unary_register().UNARY_GROUP_COUNT, 0);
    rdun1(" 0\n", 1);
    EXPECT_EQ(status, READER_DONE);
    EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, UNARY_REGISTER::MAX_UNARY_ENTRIES);
}
