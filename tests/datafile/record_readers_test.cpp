// The record readers on their own: the unary readers of the range forms
// and of the solution models, the interaction readers of the general and
// the older layouts, each fed a few lines into small pools.
#include <gtest/gtest.h>

#include <string>

#include "datafile/magnetic_readers.h"
#include "datafile/older_record_readers.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

class RecordReaders : public test::ReaderTest {
protected:
    static constexpr int B = 30;  // bound of every pool
    Array1<std::int32_t, B> i1{}, i2{}, it{}, ib{}, ipv{};
    Array1<double, B> r1{}, rt{}, rb{}, rpv{};
    int n_i1 = 1, n_i2 = 1, n_r1 = 1, n_it = 1, n_ib = 1, n_rt = 1, n_rb = 1, n_ipv = 1, n_rpv = 1, status = 0;

    void SetUp() override {
        ReaderTest::SetUp();
        datafile_state().INTERACTION_NAME = "A,B<LIQ>";
        datafile_state().CURRENT_MODEL = 4;
        datafile_state().IPHASE_CUR = 3;
    }
    void rdun5(const std::string& text, int magnetic, int pressure, int n = 1) {
        feed(text);
        RDUN5(test::DATA_UNIT, 0, 0, n, B, B, n_i1, n_r1, pool_of(i1), pool_of(r1), status, B, B, B, B, n_it, n_ib,
              n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), magnetic, B, B, n_ipv, n_rpv,
              pool_of(ipv), pool_of(rpv), pressure);
    }
    void rdbin3(const std::string& text, int magnetic, int pressure, int out = 0, int print = 0) {
        feed(text);
        RDBIN3(test::DATA_UNIT, out, 0, print, 0, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1),
               status, B, B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), magnetic,
               B, B, n_ipv, n_rpv, pool_of(ipv), pool_of(rpv), pressure);
    }
    /// The lines RDBIN3 writes on its output unit at print level PRINT (the screen output on).
    std::string rdbin3_echo(const std::string& text, int print) {
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        unit_capture_begin(test::LISTING_UNIT);
        rdbin3(text, 0, 0, test::LISTING_UNIT, print);
        return unit_capture_end(test::LISTING_UNIT);
    }
    void rdter3(const std::string& text, int magnetic) {
        feed(text);
        RDTER3(test::DATA_UNIT, 0, 0, 0, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B,
               B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), magnetic);
    }
};

TEST_F(RecordReaders, Rdun2StoresRangesAndCountsAndStopsAtTheBound) {
    feed(" 2\n 298.15\n 0\n 500\n 7\n 1 2 3 4 5 6\n 2.5 7.0\n 1000\n");
    RDUN2(test::DATA_UNIT, 0, 0, 1, B, B, n_i2, n_r1, pool_of(i2), pool_of(r1), status);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(i2(1), 2);
    EXPECT_EQ(i2(2), 0);
    EXPECT_EQ(i2(3), 7);
    // A range of no terms keeps its lower limit only; one of 7 takes 8 values.
    const double r[] = {298.15, 500, 1, 2, 3, 4, 5, 6, 2.5, 7.0, 1000};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(r1(k + 1), r[k]) << k;
    EXPECT_EQ(n_r1, 12);
    EXPECT_EQ(unary_register().UNARY_GROUP_COUNT, 1);
    // The same species again with 10 reals left: status 1 before its coefficients.
    n_r1 = B - 9;
    feed(" 2\n 298.15\n 0\n 500\n 7\n 1 2 3 4 5 6\n 2.5 7.0\n 1000\n");
    RDUN2(test::DATA_UNIT, 0, 0, 1, B, B, n_i2, n_r1, pool_of(i2), pool_of(r1), status);
    EXPECT_EQ(status, READER_CAPACITY);
}

TEST_F(RecordReaders, Rdun5TagsMarksAndSpecialPairs) {
    datafile_state().CURRENT_MODEL = 11;
    rdun5(" 'DB'\n 1 T RANGES FOR ||X\n 298.15\n 8\n 1 2 3 4 5 6\n 999 0.5 3 7\n 1000\n", 0, 0);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(datafile_state().DOUBLE_BAR_MARK, KV_TRUE);
    EXPECT_EQ(datafile_state().BAR_MARK, KV_FALSE);
    // Model 11: the phase once and the closing 0, no identity.
    EXPECT_EQ(reader_lists().NMISC_GAP_MARKS, 3);
    EXPECT_EQ(reader_lists().MISC_GAP_MARKS(1), -3);
    EXPECT_EQ(reader_lists().MISC_GAP_MARKS(2), 0);
    // The 999 pair leaves the range; the pair after it closes up.
    EXPECT_EQ(i1(2), 7);
    EXPECT_EQ(r1(8), 3.0);
    EXPECT_EQ(r1(9), 7.0);
    EXPECT_EQ(r1(10), 1000.0);
    EXPECT_EQ(n_r1, 11);
    EXPECT_EQ(tag_store().TAG_COUNT, 8);
    EXPECT_EQ(reader_lists().EXTRA_CONSTRAINT_COEFFICIENT(1), 0.5);
}

TEST_F(RecordReaders, Rdun5PressureCountsAndTheTagStore) {
    rdun5(" 'DB'\n 1\n 298.15\n 1\n 5\n 1000\n 10\n", 0, 1);
    EXPECT_EQ(status, READER_BAD_COUNT);
    EXPECT_EQ(ipv(1), 10);
    // A full tag store refuses the range before its tags: no tag above 39999.
    tag_store().TAG_COUNT = 39998;
    n_i1 = n_r1 = 1;
    rdun5(" 'DB'\n 1\n 298.15\n 3\n 1 2 3\n 1000\n", 0, 0);
    EXPECT_EQ(status, READER_CAPACITY);
    tag_store().TAG_COUNT = 39997;
    n_i1 = n_r1 = 1;
    rdun5(" 'DB'\n 1\n 298.15\n 3\n 1 2 3\n 1000\n", 0, 0);
    EXPECT_EQ(status, READER_DONE);
    EXPECT_EQ(tag_store().TAG_COUNT, 40000);
}

TEST_F(RecordReaders, Rdbin3WithoutSetsKeepsTheMarksAndReadsThePressureSeries) {
    datafile_state().BAR_MARK = KV_TRUE;
    rdbin3(" 0\n 0\n", 0, 2);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(datafile_state().BAR_MARK, KV_TRUE);
    EXPECT_EQ(n_i1, 2);
    EXPECT_EQ(ipv(1), 0);
    EXPECT_EQ(n_ipv, 2);  // NA = 0 ends the record: no Z count
    rdbin3(" 2\n 'DB' |\n 298.15\n 3\n 1 2 3\n 4 5 6\n 2000\n 2\n 1.5\n 2.5\n 1\n 3.5\n", 0, 2);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(datafile_state().BAR_MARK, KV_TRUE);
    EXPECT_EQ(r1(1), 298.15);
    EXPECT_EQ(r1(8), 2000.0);
    EXPECT_EQ(rpv(1), 1.5);
    EXPECT_EQ(rpv(3), 2.5);
    EXPECT_EQ(rpv(5), 3.5);
    EXPECT_EQ(ipv(3), 1);
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_FORM(4), "*xi*xj*(xi-xj)");
    EXPECT_EQ(t.TAG_TERM(9), " Pressure term Z");
    EXPECT_EQ(t.TAG_FORM(8), "*xi*xj*(xi-xj)");
    EXPECT_EQ(t.TAG_T_HIGH(6), 2000.0);
    rdbin3(" 1\n 'DB'\n 298.15\n 1\n 5\n 2000\n 6\n", 0, 1);
    EXPECT_EQ(status, READER_BAD_COUNT);
}

// The echo of a binary record is written, line by line, when the print
// level asks for it; nothing is formed or written when it does not.
TEST_F(RecordReaders, Rdbin3EchoesByThePrintLevelAndReadsTheSameValues) {
    const std::string record = " 1\n 'DB'\n 298.15\n 2\n 1.5 -2.25\n 2000\n";
    EXPECT_EQ(rdbin3_echo(record, 0), "");
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(r1(1), 298.15);
    EXPECT_EQ(r1(3), -2.25);
    EXPECT_EQ(r1(4), 2000.0);

    n_i1 = n_i2 = n_r1 = 1;
    const std::string echo = rdbin3_echo(record, 2);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(r1(3), -2.25);
    for (const char* line : {" &(    Temperature    = )   298.150\n", " .   298.150    1\n",
                             " $(Number of sets of coefficients)   1\n", " ^(    Database name   = )'DB",
                             " $(Number of temperature coefficients)   2\n", " .   2\n",
                             "]   ) -2.25000000000000E+00( * T)\n", " :(    Temperature    = )  2000.000\n"}) {
        EXPECT_NE(echo.find(line), std::string::npos) << line << "\nin\n" << echo;
    }
}

TEST_F(RecordReaders, Rdter3TypesAndMagneticTypes) {
    rdter3(" 2\n", 0);
    EXPECT_EQ(status, READER_BAD_COUNT);
    EXPECT_EQ(i1(1), 2);
    rdter3(" 4\n 2\n 'DB'\n 298.15\n 1 2\n 3 4\n 5 6\n 3000\n 4 3\n 10\n 20\n 30\n 40\n", 1);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(r1(1), 298.15);
    EXPECT_EQ(r1(7), 6.0);
    EXPECT_EQ(r1(8), 3000.0);
    EXPECT_EQ(rt(5), 30.0);
    EXPECT_EQ(rb(1), 40.0);
    EXPECT_EQ(tag_store().TAG_FORM(3), "*xi*xj*xk*(xj+(1-xi-xj-xk)/3)");
    rdter3(" 0\n 5 0\n", 1);
    EXPECT_EQ(status, READER_FAILED_REPORTED);
}

TEST_F(RecordReaders, OlderBinaryAndTernaryRecords) {
    // Level 0: no limits and no slots for them (the blocks the older
    // evaluator without limits reads): R1 advances 3t.
    feed(" 2\n 3\n 1 2 3\n 4 5 6\n");
    status = 0;
    RDBIN2(test::DATA_UNIT, 0, 0, 0, 2, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B,
           B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 0, B, B, n_ipv, n_rpv,
           pool_of(ipv), pool_of(rpv), 0);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(n_r1, 7);
    EXPECT_EQ(r1(1), 1.0);
    // Listed ternaries: 2 1 3 is reported and passed over, 1 2 3 read, 0 0 0 ends.
    feed(" 3\n 2 1 3\n 1 2 3\n 1\n 298.15\n 9\n 1000\n 0 0 0\n");
    status = 0;
    RDTER2(test::DATA_UNIT, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B, B,
           B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 0);
    ASSERT_EQ(status, READER_DONE);
    const int want[] = {2, 3, 2, 1, 3, 1, 2, 3, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(i1(k + 1), want[k]) << k;
    EXPECT_EQ(it(2), 2);
    EXPECT_EQ(r1(7), 298.15);
    EXPECT_EQ(r1(8), 9.0);
    EXPECT_EQ(r1(9), 1000.0);
}

TEST_F(RecordReaders, OlderMagneticAndPressureListsKeepOneCodePerPairAndTriple) {
    // Three constituents, magnetic and pressure-dependent, level 3: pair (1,2)
    // with its terms (the pressure count after a 0 line), (1,3) without,
    // (2,3) with; one slot per value; the ternary code 0 of the pressure list.
    feed(" 1\n 'DB'\n 298.15\n 1\n -100\n 3000\n 1 1\n 50\n 0.5\n 0\n 2\n 1e-7\n 2e-7\n"
         " 0\n"
         " 1\n 'DB'\n 298.15\n 1\n -200\n 3000\n 0 0\n 1\n 3e-7\n");
    status = 3;
    RDBIN2(test::DATA_UNIT, 0, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B,
           B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 1, B, B, n_ipv, n_rpv,
           pool_of(ipv), pool_of(rpv), 1);
    ASSERT_EQ(status, READER_DONE);
    const int want_it[] = {1, 0, 0}, want_ib[] = {1, 0, 0}, want_ipv[] = {2, 0, 1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(it(k + 1), want_it[k]) << k;
        EXPECT_EQ(ib(k + 1), want_ib[k]) << k;
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ipv(k + 1), want_ipv[k]) << k;
    EXPECT_EQ(n_ipv, 5);
    EXPECT_EQ(rt(1), 50.0);
    EXPECT_EQ(rb(1), 0.5);
    EXPECT_EQ(n_rt, 2);
    EXPECT_EQ(rpv(2), 2e-7);
    EXPECT_EQ(rpv(3), 3e-7);
    // Ternaries of three sets: a triple without data keeps its two codes,
    // one magnetic value stands for three.
    feed(" 2\n 0\n 'DB'\n 298.15\n");
    status = 3;
    const int rt_before = n_rt, it_before = n_it;
    RDTER2(test::DATA_UNIT, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B, B,
           B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 1);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(it(it_before), 2);
    EXPECT_EQ(it(it_before + 1), 0);
    EXPECT_EQ(ib(it_before + 1), 0);
    feed(" 2\n 1\n 'DB'\n 298.15\n 1\n 2\n 3\n 3000\n 3 0\n 75\n");
    status = 3;
    RDTER2(test::DATA_UNIT, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B, B,
           B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 1);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(n_rt, rt_before + 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rt(rt_before + k), 75.0);
    // Three magnetic values under a ternary of one set have no term to go to.
    feed(" 1\n 1\n 'DB'\n 298.15\n 1\n 3000\n 4 0\n 1\n 2\n 3\n");
    status = 3;
    RDTER2(test::DATA_UNIT, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status, B, B,
           B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt), pool_of(rb), 1);
    EXPECT_EQ(status, READER_FAILED_REPORTED);
}

TEST_F(RecordReaders, SublatticeBinaryAndListedTernaryData) {
    feed(" 2\n 3\n 1 2 3\n 4 5 6\n -1\n 2\n 0\n");
    status = 0;
    RDBIN(test::DATA_UNIT, 0, 0, 0, 3, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status);
    ASSERT_EQ(status, READER_DONE);
    // Pairs (1,2) S = 2, (1,3) S = -1 (t stored, no values), (2,3) S = 0.
    EXPECT_EQ(i1(2), -1);
    EXPECT_EQ(i2(2), 2);
    EXPECT_EQ(n_i2, 3);
    EXPECT_EQ(n_r1, 7);
    feed(" 3\n 1\n 1 3 4\n 2\n 7 8\n");
    status = 0;
    RDTER(test::DATA_UNIT, 0, 0, 4, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(i1(4), 3);
    EXPECT_EQ(i2(3), 1);
    EXPECT_EQ(i2(7), 2);
    EXPECT_EQ(r1(8), 8.0);
    feed(" 4\n 1\n 2 2 3\n");
    status = 0;
    RDTER(test::DATA_UNIT, 0, 0, 4, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2), pool_of(r1), status);
    EXPECT_EQ(status, READER_BAD_COUNT);
}

TEST_F(RecordReaders, OlderMagneticBlock) {
    // Three species: constants per species, per pair (k values), per triple.
    feed(" 1\n 0.4\n 10 20 30\n 1\n 5\n 0\n 2\n 6\n 7\n 1\n 8\n 1 2 3\n 0\n 0\n 0\n 0\n");
    status = 0;
    RDMAG(test::DATA_UNIT, 0, 0, 3, B, B, n_i1, n_r1, pool_of(i1), pool_of(r1), status);
    ASSERT_EQ(status, READER_DONE);
    const double r[] = {0.4, 10, 20, 30, 5, 6, 7, 8, 1, 2, 3};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(r1(k + 1), r[k]) << k;
    const int i[] = {1, 1, 0, 2, 1, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(i1(k + 1), i[k]) << k;
}

}  // namespace

namespace {

class EveryFixture : public test::ReaderTest {};

TEST_F(EveryFixture, LoadsWithTheEchoOfPrintLevelTwo) {
    for (const char* name : {"pure_range_forms.mpi", "gas_and_aqueous.mpi", "redlich_kister.mpi",
                             "redlich_kister_variants.mpi", "fixed_sublattice.mpi"}) {
        SCOPED_TRACE(name);
        const std::string text = test::replaced(test::fixture(name), "\n 0000\n 0\n", "\n 0000\n 2\n");
        interactive();
        EXPECT_EQ(load(text), 0) << error_text(1);
        const std::string out = listing();
        screen();
        EXPECT_NE(out.find(" :(    Temperature    = )"), std::string::npos);
    }
}

}  // namespace
