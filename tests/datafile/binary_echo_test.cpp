// The echo of a binary interaction record: written, line by line, when the
// print level asks for it; nothing formed or written when it does not.
#include <gtest/gtest.h>

#include <string>

#include "datafile/redlich_kister_record_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

class BinaryEcho : public test::ReaderTest {
protected:
    // Serves both as the size of the arrays and as each capacity handed to RDBIN3, so the two
    // cannot drift apart.
    static constexpr int B = 30;
    Array1<std::int32_t, B> i1{}, i2{}, it{}, ib{}, ipv{};
    Array1<double, B> r1{}, rt{}, rb{}, rpv{};
    // These positions start at 1 because the arrays are indexed from 1.
    int n_i1 = 1, n_i2 = 1, n_r1 = 1, n_it = 1, n_ib = 1, n_rt = 1, n_rb = 1, n_ipv = 1, n_rpv = 1, status = 0;

    void SetUp() override {
        // The base set-up comes first: it assigns a fresh DATAFILE_STATE, which would wipe the
        // three fields set below.
        ReaderTest::SetUp();
        datafile_state().INTERACTION_NAME = "A,B<LIQ>";
        datafile_state().CURRENT_MODEL = 4;
        datafile_state().IPHASE_CUR = 3;
    }
    /// The lines RDBIN3 writes on its output unit at print level PRINT
    /// (the screen output on).
    std::string echo_of(const std::string& text, int print) {
        feed(text);
        // The base set-up leaves the screen off, so it is turned on here before the read.
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        unit_capture_begin(test::LISTING_UNIT);
        RDBIN3(test::DATA_UNIT, test::LISTING_UNIT, 0, print, 0, B, B, B, n_i1, n_i2, n_r1, pool_of(i1), pool_of(i2),
               pool_of(r1), status, B, B, B, B, n_it, n_ib, n_rt, n_rb, pool_of(it), pool_of(ib), pool_of(rt),
               pool_of(rb), 0, B, B, n_ipv, n_rpv, pool_of(ipv), pool_of(rpv), 0);
        return unit_capture_end(test::LISTING_UNIT);
    }
};

TEST_F(BinaryEcho, ThePrintLevelDecidesTheEchoNotTheValuesRead) {
    // In order: one set of coefficients, the database name, the lower temperature, two
    // coefficients, and the upper temperature. The reals land in r1 as 298.15, 1.5, -2.25, 2000,
    // hence the indices 1, 3 and 4 below.
    const std::string record = " 1\n 'DB'\n 298.15\n 2\n 1.5 -2.25\n 2000\n";
    EXPECT_EQ(echo_of(record, 0), "");
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(r1(1), 298.15);
    EXPECT_EQ(r1(3), -2.25);
    EXPECT_EQ(r1(4), 2000.0);

    // Back to the start, so that the second read fills the same slots and r1(3) is again -2.25.
    n_i1 = n_i2 = n_r1 = 1;
    const std::string echo = echo_of(record, 2);
    ASSERT_EQ(status, READER_DONE);
    EXPECT_EQ(r1(3), -2.25);
    // Each piece is searched for separately, so neither their order nor the text between them is
    // checked.
    for (const char* line : {" &(    Temperature    = )   298.150\n", " .   298.150    1\n",
                             " $(Number of sets of coefficients)   1\n", " ^(    Database name   = )'DB",
                             " $(Number of temperature coefficients)   2\n", " .   2\n",
                             "]   ) -2.25000000000000E+00( * T)\n", " :(    Temperature    = )  2000.000\n"}) {
        EXPECT_NE(echo.find(line), std::string::npos) << line << "\nin\n" << echo;
    }
}

}  // namespace
