// The readers of the fitting module's data files.
#include <gtest/gtest.h>

#include <string>

#include "modules/fitting/fitting_files.h"
#include "modules/fitting_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// Each read goes through INPUT_FILE and leaves its result in the shared fitting state, so a
// reference taken after the first read also shows what later reads in the same test stored.
class FittingFiles : public kv::test::FittingTest {
protected:
    /// Reads NAME with READER; the data-read flag (the format in FORMAT).
    int read(void (*reader)(std::int32_t&, std::int32_t&), const std::string& name, std::int32_t& format) {
        function_fitting().INPUT_FILE = name;
        // Neither 7 nor -5 is a result expected by a test, so a reader that leaves its flag or
        // format unset is noticed.
        std::int32_t flag = 7;
        format = -5;
        reader(flag, format);
        return flag;
    }
    int read(void (*reader)(std::int32_t&, std::int32_t&), const std::string& name) {
        std::int32_t format = 0;
        return read(reader, name, format);
    }
};

TEST_F(FittingFiles, FapLayout) {
    write("t.fap", kv::test::T_FAP);
    std::int32_t format = 0;
    ASSERT_EQ(read(FAPIN, "t.fap", format), 1);
    EXPECT_EQ(format, INPUT_FAP);
    const FUNCTION_FITTING& f = function_fitting();
    EXPECT_EQ(f.CODE.trimmed_str(), "CODE1");
    EXPECT_EQ(f.SUBST.trimmed_str(), "Cu");
    EXPECT_EQ(f.ERROR.trimmed_str(), "none");
    EXPECT_FLOAT_EQ(f.S298, 33.15f);
    EXPECT_EQ(f.NPTS, 5);
    EXPECT_EQ(f.NBLK, 1);
    EXPECT_EQ(f.BLOCK_NPTS(1), 5);
    EXPECT_EQ(f.BLOCK_END(1), 5);
    EXPECT_EQ(f.BLOCK_COUNTS(1, 1), 5);
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 1), 700.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(3), 500.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(5), 40.0f);

    // Two blocks from the counts (2 + 1 and 2), a title with a leading blank.
    write("two.fap", " A\nB\nC\nD\n1 2 3\n2\n2 0 1 0 0\n300 1\n310 2\n320 3\n320 5\n0 0 0 2 0\n330 4\n340 5\n340 0\n");
    ASSERT_EQ(read(FAPIN, "two.fap"), 1);
    EXPECT_EQ(f.CODE.trimmed_str(), " A");
    EXPECT_EQ(f.NPTS, 5);
    // BLOCK_END holds the running number of a block's last point: 3 points, then 2 more, give 3
    // and 5.
    EXPECT_EQ(f.BLOCK_END(1), 3);
    EXPECT_EQ(f.BLOCK_END(2), 5);
    // The line after a block's points closes it. Here "320 5" gives the end temperature and the
    // second value, 5, and is not counted as a point.
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 2), 5.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(4), 330.0f);

    // A block count of 0 is accepted: the read succeeds with no points, so a flag of 1 does not
    // promise data.
    write("none.fap", "a\nb\nc\nd\n0 0 0\n0\n");
    ASSERT_EQ(read(FAPIN, "none.fap"), 1);
    EXPECT_EQ(f.NPTS, 0);
}

TEST_F(FittingFiles, UnusableFapFilesAreRefused) {
    const std::string head = "a\nb\nc\nd\n0 0 0\n";
    // The count agrees with the 501 lines that follow, so it is the number of points that is
    // refused, not a broken layout. The eleven blocks below are well formed in the same way.
    std::string many = head + "1\n501 0 0 0 0\n";
    for (int i = 0; i < 501; ++i) many += std::to_string(300 + i) + " 1\n";
    many += "801 0\n";
    std::string blocks = head + "11\n";
    for (int b = 0; b < 11; ++b) blocks += "1 0 0 0 0\n" + std::to_string(300 + b) + " 1\n" + std::to_string(300 + b) + " 0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"ends inside a block", head + "1\n3 0 0 0 0\n300 1\n310 2\n"},
        {"a count that is no number", head + "1\nx 0 0 0 0\n"},
        {"a negative count", head + "1\n-2 0 0 0 0\n"},
        {"501 points", many},
        {"11 blocks", blocks},
        {"no substance values", "a\nb\nc\nd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("bad.fap", c.text);
        EXPECT_EQ(read(FAPIN, "bad.fap"), 0);
    }
    // Bad content is reported by the flag 0 alone, without a message; a file that cannot be opened
    // gives -1 and a message.
    EXPECT_EQ(screen_output(), "");

    // The text of the message comes from the module's menu file, so it has to be loaded before the
    // reader needs it.
    load_module_menus();
    EXPECT_EQ(read(FAPIN, "nosuch.fap"), -1);
    EXPECT_EQ(trimmed_lines(screen_output()), (std::vector<std::string>{" THE DATA FILE CANNOT BE OPENED"}));
}

TEST_F(FittingFiles, ThermotabTables) {
    // Seven heading lines come before the numbers, and the substance is taken from the third.
    const std::string head = "table\n\nCu\n\n       T    Cp     H\n\n\n";
    write("tab.txt", head + "400 30 1000 0 0\n500 31 4000 0 0\n500 35 6000 0 0\n600 36 9000 0 0\n0 0 0 0 0\n");
    std::int32_t format = 0;
    ASSERT_EQ(read(TTABIN, "tab.txt", format), 1);
    EXPECT_EQ(format, INPUT_THERMOTAB);
    const FUNCTION_FITTING& f = function_fitting();
    EXPECT_EQ(f.NPTS, 4);
    // Two lines at 500 K with different values end one block and start the next; the line of zeros
    // ends the table.
    EXPECT_EQ(f.NBLK, 2);
    EXPECT_EQ(f.BLOCK_END(1), 2);
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 1), 500.0f);
    // The second value of a block is the step in the third column at the shared temperature: 6000
    // - 4000 = 2000. The last block has no successor and gets 0.
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 2), 2000.0f);
    EXPECT_EQ(f.BLOCK_END(2), 4);
    EXPECT_FLOAT_EQ(f.BLOCK_T(2, 1), 600.0f);
    EXPECT_FLOAT_EQ(f.BLOCK_T(2, 2), 0.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(3), 35.0f);
    EXPECT_EQ(f.SUBST.trimmed_str(), "Cu");
    EXPECT_EQ(f.CODE.trimmed_str(), " n/a");
    EXPECT_EQ(f.SOURCE.trimmed_str(), "Thermotab datafile");
    EXPECT_EQ(f.ERROR.trimmed_str(), "no data for S298,DFH, or H0");

    // A first line at 298.15 K gives the substance values; a repeated line
    // is skipped; a last block of one point is dropped from the count.
    write("tab2.txt", head + "298.15 24 -5 33.1 6.2\n300 25 100 0 0\n300 25 100 0 0\n400 26 200 0 0\n"
                             "400 30 900 0 0\n");
    ASSERT_EQ(read(TTABIN, "tab2.txt"), 1);
    EXPECT_FLOAT_EQ(f.DFH298, -5.0f);
    EXPECT_FLOAT_EQ(f.S298, 33.1f);
    EXPECT_FLOAT_EQ(f.H298_H0, 6.2f);
    EXPECT_EQ(f.ERROR.trimmed_str(), "none");
    // 298.15, 300 and 400 K remain. This table has no closing line of zeros, so the end of the
    // file ends it as well.
    EXPECT_EQ(f.NPTS, 3);
    EXPECT_EQ(f.NBLK, 1);
    // The dropped block still leaves its mark on the one before: 900 - 200 = 700.
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 2), 700.0f);

    // The T of this heading stands one column further left than in the tables accepted above, and
    // the file is refused.
    write("head.txt", "table\n\nCu\n\n      T     Cp\n\n\n400 30 1000 0 0\n0 0 0 0 0\n");
    EXPECT_EQ(read(TTABIN, "head.txt"), 0);
    // Unlike a FAP file with no blocks, a table without points is refused.
    write("empty.txt", head + "0 0 0 0 0\n");
    EXPECT_EQ(read(TTABIN, "empty.txt"), 0);
}

TEST_F(FittingFiles, FunctionFiles) {
    const std::string head = "F1\nCu\nsrc\nnone\n0 0 0\n";
    write("f.txt", head + "2\n1 0\n1 1\n1\n10 0.01\n1800 0\n");
    std::int32_t format = 0;
    ASSERT_EQ(read(FCRIN, "f.txt", format), 1);
    EXPECT_EQ(format, INPUT_FUNCTION);
    const FUNCTION_FITTING& f = function_fitting();
    // The function is 10 + 0.01T from 300 to 1800 K. Steps of 1500 / 75 = 20 K make 75 intervals,
    // hence 76 points, from 13 to 28.
    EXPECT_EQ(f.NPTS, 76);
    EXPECT_EQ(f.NBLK, 1);
    EXPECT_EQ(f.BLOCK_END(1), 76);
    EXPECT_FLOAT_EQ(f.FIT_T(1), 300.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(1), 13.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(2), 320.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(76), 1800.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(76), 28.0f);

    // Two ranges joined without a jump: one block; D = 75 / 2, so steps of
    // AINT(10 x 100 / 37.5) / 10 = 2.6 K (39 points and 400 K, which the
    // second range makes again) and of 20 K from 400 to 1140 K, then 1150 K.
    write("two.txt", head + "1\n1 0\n2\n1\n400 0\n2\n1150 0\n");
    ASSERT_EQ(read(FCRIN, "two.txt"), 1);
    EXPECT_EQ(f.NBLK, 1);
    EXPECT_EQ(f.NPTS, 39 + 39);
    EXPECT_NEAR(f.FIT_T(2), 302.6f, 1e-4);
    EXPECT_FLOAT_EQ(f.FIT_T(40), 400.0f);
    // The second range writes its own value, 2, over the first range's point at 400 K, so the
    // joint is counted once.
    EXPECT_FLOAT_EQ(f.FIT_Y(40), 2.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(77), 1140.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(78), 1150.0f);

    // With a jump: two blocks, both with a point at 400 K.
    write("jump.txt", head + "1\n1 0\n2\n1\n400 50\n2\n1150 0\n");
    ASSERT_EQ(read(FCRIN, "jump.txt"), 1);
    EXPECT_EQ(f.NBLK, 2);
    // The first block keeps its point at 400 K, which makes 40 points instead of 39, and the
    // second block starts with another one there. The 50 on the first range's end line marks the
    // jump.
    EXPECT_EQ(f.NPTS, 40 + 39);
    EXPECT_EQ(f.BLOCK_END(1), 40);
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 2), 50.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(40), 400.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(40), 1.0f);
    EXPECT_FLOAT_EQ(f.FIT_T(41), 400.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(41), 2.0f);

    std::string eleven = head + "11\n";
    for (int t = 0; t < 11; ++t) eleven += "1 0\n";
    // In turn: no ranges, eleven terms, no terms, and a range whose end line is absent.
    for (const std::string& bad : {head + "1\n1 0\n0\n", eleven, head + "0\n", head + "1\n1 0\n1\n10\n"}) {
        write("bad.txt", bad);
        EXPECT_EQ(read(FCRIN, "bad.txt"), 0) << bad;
    }
}

}  // namespace
