/*
 * Checks the texts the program centres or boxes on the screen: framed and plain centred lines,
 * progress lines, the start banner and the version report. A test captures a unit, calls the
 * writer, ends the capture and compares the lines with blanks counted out by hand. The writers
 * also depend on shared state, namely the command state, the folder settings and the start-up
 * data. The fixture therefore sets the screen switches before a test and puts the prefix folder
 * back after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/startup_data.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

// Gives the tests a clean error code, screen output switched on and, on request, a temporary
// prefix folder with a banner file. The prefix folder setting outlives a test, so it is saved
// before and restored after.
class Banner : public ::testing::Test {
protected:
    void SetUp() override {
        reset_file_access_for_tests();
        COMMAND_STATE& cs = command_state();
        cs.ERROR_CODE = 0;
        cs.SCREEN_OUTPUT_ON = KV_TRUE;
        cs.SCREEN_UNIT = 6;
        saved_prefix_ = folder_settings().PREFIX_FOLDER;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        folder_settings().PREFIX_FOLDER = saved_prefix_;
        reset_file_access_for_tests();
        // temp_ is set by use_prefix_with_banner() alone and stays empty in the other tests, which
        // have nothing to delete.
        if (!temp_.empty()) std::filesystem::remove_all(temp_);
    }
    // A prefix folder of its own holding the given banner file lines.
    void use_prefix_with_banner(const std::vector<std::string>& lines) {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        temp_ = std::filesystem::temp_directory_path() / ("kv_banner_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp_);
        // The stream closes when this function returns, so the lines are in the file before the
        // test calls PRINT_BANNER().
        std::ofstream out(temp_ / "kvbanner.txt");
        for (const std::string& l : lines) out << l << "\n";
        folder_settings().PREFIX_FOLDER = temp_.string() + "/";
    }
    std::filesystem::path temp_;
    FText<260> saved_prefix_;
};

TEST_F(Banner, CentreFramesTheTrimmedText) {
    unit_capture_begin(9);
    CENTRE(9, "ABCDEFGHIJ   ");
    CENTRE(9, "");
    const std::vector<std::string> got = lines_of(unit_capture_end(9));
    ASSERT_EQ(got.size(), 6u);
    // Ten characters remain after trimming. The frame adds four, which makes 14 stars, and the
    // margin is 39 - 10 / 2 = 34. An empty text keeps the four frame characters and the full 39.
    EXPECT_EQ(got[0], blanks(34) + std::string(14, '*'));
    EXPECT_EQ(got[1], blanks(34) + "* ABCDEFGHIJ *");
    EXPECT_EQ(got[2], got[0]);
    EXPECT_EQ(got[3], blanks(39) + "****");
    EXPECT_EQ(got[4], blanks(39) + "*  *");
    EXPECT_EQ(got[5], blanks(39) + "****");
}

TEST_F(Banner, CentreOfALongTextHasNoMargin) {
    const std::string text(80, 'x');
    unit_capture_begin(9);
    CENTRE(9, text);
    const std::vector<std::string> got = lines_of(unit_capture_end(9));
    ASSERT_EQ(got.size(), 3u);
    // One blank before the frame remains, and the text is not cut although the line passes 80
    // columns.
    EXPECT_EQ(got[1], " * " + text + " *");
}

TEST_F(Banner, CentreIsSilentWithoutScreenOutput) {
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    unit_capture_begin(9);
    CENTRE(9, "KALVOR TERMINATION AT END OF FILE");
    EXPECT_EQ(unit_capture_end(9), "");
}

TEST_F(Banner, CentreStringCountsEscapeSequencesAsInvisible) {
    const std::string esc(1, '\x1b');
    unit_capture_begin(6);
    CENTRE_STRING("12 Databases are available.   ");  // 27 characters
    CENTRE_STRING(esc + "[31mRED");                     // 8 characters, c = 4
    CENTRE_STRING(esc + "[1mA" + esc + "[0m");          // 9 characters, c = 4 + 4 + 2
    CENTRE_STRING(std::string(90, 'w'));
    const std::vector<std::string> got = lines_of(unit_capture_end(6));
    ASSERT_EQ(got.size(), 4u);
    // The margin is 40 less half of the length without c, in whole numbers: 27 / 2 gives 13, (8 -
    // 4) / 2 gives 2, and (9 - 10) / 2 is cut to 0, so the third line keeps the full 40.
    EXPECT_EQ(got[0], blanks(40 - 13) + "12 Databases are available.");
    EXPECT_EQ(got[1], blanks(40 - 2) + esc + "[31mRED");
    EXPECT_EQ(got[2], blanks(40 + 0) + esc + "[1mA" + esc + "[0m");
    EXPECT_EQ(got[3], std::string(90, 'w'));
}

TEST_F(Banner, CentreNoLfEndsWithACarriageReturnAndNoLineFeed) {
    struct Case { std::string text; std::string written; };
    const Case cases[] = {
        {"abc  ", blanks(39) + "abc\r"},                          // 40 - trunc(3 / 2)
        {"", blanks(40) + "\r"},
        {std::string(80, 'a'), std::string(80, 'a') + "\r"},      // no margin left
        {std::string(81, 'b'), std::string(81, 'b') + "\r"},
        {std::string(90, 'c'), std::string(90, 'c') + "\r"},      // a negative margin counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        unit_capture_begin(SCREEN);
        CENTRE_NO_LF(c.text);
        EXPECT_EQ(unit_capture_end(SCREEN), c.written);
    }
    // Progress lines follow each other on one screen line.
    unit_capture_begin(SCREEN);
    CENTRE_NO_LF("step 1");
    CENTRE_NO_LF("step 2");
    // Both texts are in one capture, so a line feed between them would show as well as one at the
    // end.
    EXPECT_EQ(unit_capture_end(SCREEN).find('\n'), std::string::npos);
}

TEST_F(Banner, BannerBoxFromTheBannerFile) {
    use_prefix_with_banner({"L1", "L2", "L3", "L4", "L5", "L6", "Credit line"});
    // An error code from before the call, to see that reading the banner file does not overwrite
    // it.
    command_state().ERROR_CODE = 17;
    unit_capture_begin(6);
    PRINT_BANNER();
    const std::vector<std::string> got = lines_of(unit_capture_end(6));
    const std::string edge = "  " + std::string(76, '-') + " ";
    // The inside of the box is 76 wide: "L1" takes 74 blanks, and the version text of 33
    // characters sits between 21 and 22.
    const std::vector<std::string> want = {
        edge,
        " |L1" + blanks(74) + "|",
        " |L2" + blanks(74) + "|",
        " |L3" + blanks(74) + "|",
        " |L4" + blanks(74) + "|",
        " |L5" + blanks(74) + "|",
        " |L6" + blanks(74) + "|",
        edge,
        " |" + blanks(21) + "VERSION 7.2 (Released 2021-01-27)" + blanks(22) + "|",
        edge,
        " |Credit line" + blanks(65) + "|",
        edge,
        " ",
        " ",
    };
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
        // The first twelve lines form the box, 79 characters wide with blanks and edges; the last
        // two are single blanks.
        if (k < 12) {
            EXPECT_EQ(got[k].size(), 79u) << "line " << k + 1;
        }
    }
    EXPECT_EQ(command_state().ERROR_CODE, 17);
    EXPECT_EQ(file_access().UNIT_STATE[8], UNIT_FREE);  // the banner file is closed again
}

TEST_F(Banner, MissingBannerFileLeavesTheBoxEmpty) {
    use_prefix_with_banner({});
    // The helper has created the folder and an empty file; removing the file leaves a valid prefix
    // folder without a banner.
    std::filesystem::remove(temp_ / "kvbanner.txt");
    unit_capture_begin(6);
    PRINT_BANNER();
    const std::vector<std::string> got = lines_of(unit_capture_end(6));
    ASSERT_EQ(got.size(), 14u);
    EXPECT_EQ(got[1], " |" + blanks(76) + "|");
    EXPECT_EQ(got[10], " |" + blanks(76) + "|");
    // A missing banner file is no error: the box keeps its 14 lines, with empty rows for the
    // picture and the credit line.
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(Banner, ShippedBannerFileSpellsTheName) {
    // KV_TEST_DATA is <project>/tests/frame/data.
    const std::filesystem::path project = std::filesystem::path(KV_TEST_DATA).parent_path().parent_path().parent_path();
    const std::filesystem::path shipped = project / "data" / "prefix" / "kvbanner.txt";
    std::ifstream in(shipped);
    ASSERT_TRUE(in.good()) << shipped;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u);
    for (int k = 0; k < 6; ++k) {
        // 76 is the inner width of the box that PRINT_BANNER() draws; a longer row would not fit.
        EXPECT_LE(lines[k].size(), 76u);
        for (char c : lines[k]) EXPECT_NE(std::string(" KALVOR").find(c), std::string::npos) << lines[k];
    }
    for (char letter : std::string("KALVOR")) EXPECT_NE(lines[0].find(letter), std::string::npos);
    EXPECT_NE(lines[6].find("Orvane"), std::string::npos);
}

TEST_F(Banner, VersionReport) {
    startup_data().WINDOW_TITLE = "KALVOR Console - Version 7.2";
    startup_data().COMPILER_TEXT = "GNU C++";
    unit_capture_begin(6);
    VERWRT();
    const std::vector<std::string> got = lines_of(unit_capture_end(6));
    // The title is written without trailing blanks, but the compiler text keeps its full field: 7
    // characters and 33 blanks make 40.
    const std::vector<std::string> want = {
        " ", " KALVOR Console - Version 7.2", " ", " Version : 7.2", " Released : 2021-01-27",
        " Compiler : GNU C++" + blanks(33), " ",
    };
    EXPECT_EQ(got, want);
}
