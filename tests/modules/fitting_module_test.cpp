// The fitting module driven by typed commands: entry and refusals, reading
// and listing, the fit with its report, plot and saves, the difference
// check with its correction, saving the data, and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_files.h"
#include "modules/fitting_test_support.h"
#include "plot/device_state.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::T_FAP;
namespace fs = std::filesystem;

namespace {

// The name is typed without its extension; the module adds ".fap". Sessions that work on data
// start with this text, because the items refuse to run until a set has been read.
const std::string READ_T = "input file_name \"t\" read\n";

/// The message text of CODE as ERRR shows it, without trailing blanks.
std::string message(int code) {
    // The lookup works through the shared command state: SGUEMS turns ERROR_CODE into
    // MESSAGE_LINE. The code is set back to 0 afterwards so that no error stays pending for the
    // next session. Texts of the module's own menu file need load_module_menus() first.
    command_state().ERROR_CODE = code;
    SGUEMS();
    command_state().ERROR_CODE = 0;
    return " " + command_state().MESSAGE_LINE.trimmed_str();
}

// Each test types a whole session as text, then checks the printed lines, the files written and
// the shared state that the session left behind.
class FittingModule : public kv::test::FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here before the data file is written.
        if (HasFatalFailure()) return;
        write("t.fap", T_FAP);
    }
    std::vector<std::string> run(const std::string& input) { return trimmed_lines(run_module(input)); }
};

TEST_F(FittingModule, ItemsNeedADataSet) {
    const std::vector<std::string> out = run("status\ninput file_name \"nosuch\" read\nback\npoints\nfit\ncheck\n"
                                             "weights\nsplit\ncorrect\nsave_function\nsave_data\nstatus\n"
                                             "new_plot_file\n5\nzzz\n");
    load_module_menus();  // the messages of module 11
    // substr(1) drops the leading print blank, so the text is also found when it follows something
    // else on the line, as it follows ZZZ below.
    EXPECT_EQ(count_containing(out, message(2200).substr(1)), 11);
    EXPECT_EQ(count_containing(out, message(2224).substr(1)), 1);
    EXPECT_EQ(count_containing(out, message(2170).substr(1)), 1);
    EXPECT_EQ(count_containing(out, message(2612).substr(1)), 1);
    EXPECT_TRUE(shows(out, " ZZZ" + message(2604).substr(1)));
    EXPECT_EQ(count_containing(out, "INPUT FILE:"), 0);
    // The failed read leaves -1, the reader's flag for a file that cannot be opened, and the items
    // typed after it are still refused. The name already carries the added extension.
    EXPECT_EQ(function_fitting().DATA_READ, -1);
    EXPECT_EQ(function_fitting().INPUT_FILE.trimmed_str(), "nosuch.fap");
}

TEST_F(FittingModule, ReadStatusAndListing) {
    const std::vector<std::string> out = run(READ_T + "status\npoints select all list\n");
    // The tolerance 0.040 is 0.002 times the first and lowest Y, 20. The function file in the next
    // test starts at 13 and shows 0.026 by the same ratio.
    const std::vector<std::string> status = {
        " INPUT FILE: t.fap",         "",
        " CODE:  CODE1",              " SUBST: Cu",
        " SOURCE:test",               " ERROR: none",
        " INPUT FORMAT : FAP",        " SAVE FORMAT  : TTAB_Cp",
        " FUNCTION: = A + BT + CT**2 + DT**-2",
        " NO OF POINTS:  5",          " TOLERANCE  =   0.040",
        " STEP       =   1.000",      " SCALE      =   0.200",
        " MODE: ERROR",               " CHECK ORDER =   3",
        " RANGE BETWEEN   2,  5",     " FIT REPORT NO",
        "     PLOT TERMINAL",         "     PLOT NOFILE",
        " CHECK REPORT NO",           "     PLOT TERMINAL",
        "     PLOT NOFILE",           "",
    };
    // The lines are compared as one run, so their order and the blank lines between them are
    // checked too.
    EXPECT_EQ(lines_from(out, status[0], status.size()), status);
    // A read gives the two ends of a block the weight 10 and the inner points 1.
    const std::vector<std::string> listing = {
        " H298-H0 =        0.00  DFH298 =        0.00  S298 =    33.150",
        "",
        "   NO       X            Y        WEIGHT   SPLIT",
        "   1      300.00      20.000      10.0     OUT",
        "   2      400.00      25.000       1.0     OUT",
        "   3      500.00      30.000       1.0     OUT",
        "   4      600.00      35.000       1.0     OUT",
        "   5      700.00      40.000      10.0     OUT",
        "",
    };
    EXPECT_EQ(lines_from(out, listing[0], listing.size()), listing);
    EXPECT_TRUE(shows(out, " CODE:   CODE1"));  // the titles, after the read and before the span
}

TEST_F(FittingModule, FunctionAndThermotabFilesThroughTheInputMenu) {
    write("f.txt", "F1\nCu\nsrc\nnone\n0 0 0\n2\n1 0\n1 1\n1\n10 0.01\n1800 0\n");
    std::vector<std::string> out =
        run("input format function file_name \"f.txt\" read\nstatus\npoints span 76 1 list\n");
    EXPECT_TRUE(shows(out, " NO OF POINTS: 76"));
    EXPECT_TRUE(shows(out, " TOLERANCE  =   0.026"));
    EXPECT_TRUE(shows(out, " INPUT FORMAT : FUNCTION"));
    EXPECT_TRUE(shows(out, "   1      300.00      13.000      10.0     OUT"));
    EXPECT_TRUE(shows(out, "  76     1800.00      28.000      10.0     OUT"));

    write("tab.txt", "x\n\nCu\n\n       T    Cp\n\n\n400 30 1000 0 0\n500 31 4000 0 0\n500 35 6000 0 0\n"
                     "600 36 9000 0 0\n0 0 0 0 0\n");
    out = run("input format thermotab file_name \"tab.txt\" read\nstatus\n");
    EXPECT_TRUE(shows(out, " NO OF POINTS:  4"));
    EXPECT_TRUE(shows(out, " ERROR: no data for S298,DFH, or H0"));
    // The second line at 500 K splits the table into two blocks, so points 2 and 3 are both block
    // ends.
    EXPECT_EQ(function_fitting().NBLK, 2);
    EXPECT_FLOAT_EQ(function_fitting().FIT_W(2), 10.0f);  // the end of block 1
}

TEST_F(FittingModule, FitReportAndTheSavedFunction) {
    // The first save comes before there is a fit and is answered with message 2130; the second,
    // after the run, writes t.fit. One session thus covers both cases.
    std::vector<std::string> out = run(READ_T + "save_function save\n" +
                                       "fit report yes plot screen_off run\nsave_function save\n");
    load_module_menus();
    EXPECT_TRUE(shows(out, message(2130)));
    EXPECT_TRUE(shows(out, " RANGE  1 FUNCTION"));
    // The data lie exactly on 5 + 0.05T (20 at 300 K, 40 at 700 K). The two terms that are not
    // needed come out as 0.0 but stay in the text and in the file.
    EXPECT_TRUE(shows(out, " = 5 + 0.05T + 0.0T**2 + 0.0T**-2"));
    EXPECT_TRUE(shows(out, " DATA SENT TO FILE t.fit"));
    std::vector<std::string> fit = file_lines("t.fit");
    ASSERT_EQ(fit.size(), 5u);
    EXPECT_EQ(fit[0].substr(0, 92), " Cu" + std::string(58, ' ') + "E/J           T/K         P/Pa ");
    // The third value is the S298 of the data set, 33.15, and the 1 after it is the number of
    // ranges.
    EXPECT_EQ(fit[2], "  0.00000E+00   0.00000E+00   3.31500E+01   1             FIT&PLOT");
    // The four coefficients in the order of the terms, then the end temperature of the range.
    EXPECT_EQ(fit[4], "  5.00000E+00   5.00000E-02   0.00000E+00   0.00000E+00    700.000   0.00000E+00");

    // The same fit in the Gibbs-energy layout; the status shows the format tried last.
    out = run(READ_T + "fit plot screen_off run\nsave_function format ttab_g save\nstatus\n");
    EXPECT_TRUE(shows(out, " SAVE FORMAT  : TTAB_G"));
    fit = file_lines("t.fit");
    ASSERT_EQ(fit.size(), 8u);
    EXPECT_EQ(fit[0].substr(0, 70), " Cu" + std::string(58, ' ') + "E/ T/ P/ ");
    EXPECT_EQ(fit[1], std::string(25, ' ') + "*** G-HSER DATASET FORMAT ***");
    EXPECT_EQ(fit[2], "   300.000      0.000   1                       FIT&PLOT");
    EXPECT_EQ(fit[3], "   7");
    EXPECT_EQ(fit[4], "  5.00000E+00  5.00000E-02  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 ");
    // The term in T**-2 is written on a line of its own as a pair, the power and then its
    // coefficient.
    EXPECT_EQ(fit[5], "    -2.000   0.00000E+00");
    EXPECT_EQ(fit[6], "   700.000");
    EXPECT_EQ(fit[7], "   0");

    // The powers 0, 1, 2, 3 are no heat-capacity function: 2230, no file.
    out = run(READ_T + "fit terms 0 1 2 3 plot screen_off run\nsave_function file_name \"p3\" save\nback\n");
    EXPECT_TRUE(shows(out, message(2230)));
    EXPECT_FALSE(fs::exists(dir / "p3.fit"));
    // The refused save leaves the fit as it was, with its four terms and their powers.
    EXPECT_EQ(function_fitting().NTERM, 4);
    EXPECT_EQ(function_fitting().TERM_POWER(4), 3.0f);
    out = run(READ_T + "fit terms 0 1 2 3 plot screen_off run\nsave_function file_name \"p3\" save\n"
                       "format default save\n");
    // The refusal does not leave the save menu, so the "format default save" typed next goes to
    // the same item and now writes the file.
    fit = file_lines("p3.fit");
    ASSERT_EQ(fit.size(), 8u);
    // A title line is 129 characters long: one print blank and the full 128 of the title field,
    // here 5 letters and 123 blanks.
    EXPECT_EQ(fit[0], " CODE1" + std::string(123, ' '));
    EXPECT_EQ(fit[5], " 1");
}

TEST_F(FittingModule, TheFitPlot) {
    // Recording has to start before the session, since the first picture setup is drawn on entry
    // to the module.
    start_metafile();
    run(READ_T + "fit run\n");
    const std::vector<std::string> meta = metafile_lines();
    auto count = [&](const std::string& l) { return std::count(meta.begin(), meta.end(), l); };
    EXPECT_EQ(count(" PSPACE 0.25 1.2 0.1 0.931"), 2);  // on entry and for the fit
    // The Y axis reaches 0.4 beyond the data on either side: 20 - 0.4 and 40 + 0.4. The X axis
    // ends at the data.
    for (const char* l : {" TITLE \"SUBST:Cu, DATAFILE  t  TOL = 0.04\"", " XMIN 300.0", " XMAX 700.0",
                          " YMIN 19.6", " YMAX 40.4", " NXTIC -6", " XTIC 0.0", " NYTIC -6", " YTIC 0.0"})
        EXPECT_EQ(count(l), 1) << l;
    // Counting starts at the axis record, so moves and lines drawn before it do not enter the
    // totals for the points and the curve.
    const auto axis = std::find(meta.begin(), meta.end(), " AXIS");
    ASSERT_NE(axis, meta.end());
    int moves = 0, joins = 0, styles = 0;
    for (auto it = axis; it != meta.end(); ++it) {
        // rfind with position 0 tests the start of the line; the bool adds 0 or 1.
        moves += it->rfind(" POSITN", 0) == 0;
        joins += it->rfind(" JOIN", 0) == 0;
        styles += it->rfind(" HRDLIN", 0) == 0;
    }
    EXPECT_EQ(moves, 5 * 2 + 1);  // two strokes of each "+", the start of the curve
    // 5 marks of 2 strokes make 10 lines, and the curve adds 80 more, which is 81 positions along
    // it.
    EXPECT_EQ(joins, 5 * 2 + 80);
    EXPECT_EQ(styles, 0);         // one range: no joint
    EXPECT_EQ(plot_recorder_lines().back(), "PAGE_END");

    // A constant with a small tolerance: a range per point, each drawn
    // within the data, with a dashed joint before each range but the first.
    plot_recorder_attach();
    run(READ_T + "fit terms 0 tolerance 0.01 run\n");
    // Neighbouring values differ by 5, far more than the tolerance 0.01, so one constant cannot
    // cover two points and the five points need five ranges.
    EXPECT_EQ(function_fitting().NRNG, 5);
    const std::vector<PlotEvent> styles_drawn = plot_recorder_events(PlotEvent::Kind::STYLE);
    // Style 2 is the dashed line: 5 ranges have 4 joints.
    EXPECT_EQ(std::count_if(styles_drawn.begin(), styles_drawn.end(), [](const PlotEvent& e) { return e.style == 2; }),
              4);
    EXPECT_EQ(plot_recorder_lines().back(), "PAGE_END");
}

TEST_F(FittingModule, NoisyDataFitAndItsReport) {
    write("n.fap", "N\nX\nS\nE\n0 0 0\n1\n7 0 0 0 0\n300 23.00\n400 24.05\n500 24.96\n600 26.03\n700 26.94\n"
                   "800 28.02\n900 29.00\n900 0\n");
    const std::vector<std::string> out =
        run("input file_name \"n\" read\nfit terms 0 1 tolerance 0.2 report yes plot screen_off run\n");
    const FUNCTION_FITTING& f = function_fitting();
    // The data are 20 + 0.01T with deviations of at most 0.06, which is within the tolerance 0.2,
    // so a single range is enough.
    ASSERT_EQ(f.NRNG, 1);
    EXPECT_EQ(f.NTERM, 2);
    // a = 20.000265 and b = 0.0099995580 rounded to the units 0.001 and 1e-7.
    EXPECT_FLOAT_EQ(f.RANGE_COEF(1, 1), 20.0f);
    EXPECT_FLOAT_EQ(f.RANGE_COEF(2, 1), 0.0099996f);
    std::vector<double> diffs, weights;
    for (const std::string& l : out) {
        std::istringstream in(l);
        int k = 0;
        double t = 0, obs = 0, calc = 0, diff = 0, w = 0;
        // Report rows are picked out by their shape: longer than 60 characters and starting with a
        // whole number and five more numbers. Other lines fail to parse and are passed over.
        if (l.size() > 60 && (in >> k >> t >> obs >> calc >> diff >> w)) {
            // Dividing the rounded integer by 1e4 gives the same double as the literal with four
            // decimals, which allows the exact comparison below.
            diffs.push_back(std::round(diff * 1e4) / 1e4);
            weights.push_back(w);
        }
    }
    // The differences are calculated minus observed, using the rounded coefficients: at 400 K, 20
    // + 0.0099996 x 400 = 23.99984, less 24.05, gives -0.0502.
    EXPECT_EQ(diffs, (std::vector<double>{-0.0001, -0.0502, 0.0398, -0.0302, 0.0597, -0.0203, -0.0004}));
    EXPECT_EQ(weights, (std::vector<double>{10, 1, 1, 1, 1, 1, 10}));
}

TEST_F(FittingModule, CheckSuggestsAndTheCorrectionTakesIt) {
    // A flat line of 21 points with one outlier: 310 K is point 11 and lies 0.5 above its
    // neighbours.
    std::string fap = "C\nX\nS\nE\n0 0 0\n1\n21 0 0 0 0\n";
    for (int t = 300; t <= 320; ++t) fap += std::to_string(t) + (t == 310 ? " 10.5\n" : " 10\n");
    write("c.fap", fap + "320 0\n");
    std::vector<std::string> out = run("input file_name \"c\" read\ncheck plot screen_off order 4 run\nstatus\n"
                                       "correct new_value suggested apply\n");
    EXPECT_TRUE(shows(out, " ERROR AT  310.00 POINT  11=  0.500  TRY   10.000"));
    EXPECT_TRUE(shows(out, " MODE: ERROR POINT  11 SUGGESTED Y VALUE:   10.0000"));
    // "suggested" needs neither a point number nor a value; both come from the check run earlier
    // in the session.
    EXPECT_FLOAT_EQ(function_fitting().FIT_Y(11), 10.0f);

    // Orders outside 1..6, a step or scale of 0 or less are refused.
    out = run("input file_name \"c\" read\ncheck order 7\norder 0.5\nstep 0\nscale -1\nback\n");
    load_module_menus();
    // One refusal for each of the four typed values; the settings checked below keep what they had
    // before.
    EXPECT_EQ(count_containing(out, message(2110).substr(1)), 4);
    EXPECT_EQ(function_fitting().CHECK_ORDER, 3);
    EXPECT_FLOAT_EQ(function_fitting().FIT_STEP, 1.0f);
    EXPECT_FLOAT_EQ(function_fitting().FIT_SCALE, 0.2f);

    // No suggestion to take: 2200.
    out = run("input file_name \"c\" read\ncorrect new_value suggested\ndiscard\n");
    // The suggestion of the earlier session is gone once the file has been read again.
    EXPECT_TRUE(shows(out, message(2200)));
}

TEST_F(FittingModule, PointsWeightsMarksAndCorrections) {
    // The reference stays on the shared state, so after each run it shows what that session left.
    const FUNCTION_FITTING& f = function_fitting();
    std::vector<std::string> out = run(READ_T + "points select 2 4 list\n");
    EXPECT_TRUE(shows(out, "   2      400.00      25.000       1.0     OUT"));
    EXPECT_TRUE(shows(out, "   4      600.00      35.000       1.0     OUT"));
    // Select takes single point numbers, so 2 and 4 do not include 3; a range of points is given
    // with span.
    EXPECT_FALSE(shows(out, "   3      500.00      30.000       1.0     OUT"));

    out = run(READ_T + "points select 1 2 3 4 5 1 2 3 4 5 1\nlist\n");
    load_module_menus();
    EXPECT_TRUE(shows(out, message(2110)));
    // Point 1 is picked in places 1, 6 and 11. Two matches therefore show that the last pick was
    // not taken.
    EXPECT_EQ(count_containing(out, "      300.00      20.000"), 2);  // ten listed, the eleventh refused

    out = run(READ_T + "weights one_point 3 0.5 back done\nweights one_point 3 25\ndone\n"
                       "weights span 4 2 7 back done\nsplit mark 3 back done\n" +
              "correct new_t(5) 710 new_value(1) 21 apply\n");
    // The weight 25 is refused with 2110, while 0.5 was accepted before it.
    EXPECT_TRUE(shows(out, message(2110)));
    // The span 4 to 2 is given backwards and still covers points 2, 3 and 4. It replaces the 0.5
    // set on point 3 and leaves point 5 at 10.
    EXPECT_FLOAT_EQ(f.FIT_W(2), 7.0f);
    EXPECT_FLOAT_EQ(f.FIT_W(3), 7.0f);
    EXPECT_FLOAT_EQ(f.FIT_W(5), 10.0f);
    EXPECT_EQ(f.FIT_MARK(3), 1);
    EXPECT_FLOAT_EQ(f.FIT_T(5), 710.0f);
    EXPECT_FLOAT_EQ(f.FIT_Y(1), 21.0f);

    out = run(READ_T + "weights all 0 all default done\nsplit mark 9\ndone\ncorrect new_value\ndiscard\n"
                       "correct new_t(9)\ndiscard\n");
    // After every weight has been set to 0, "default" puts 10 back on the end point but leaves the
    // inner point at 0.
    EXPECT_FLOAT_EQ(f.FIT_W(1), 10.0f);
    EXPECT_FLOAT_EQ(f.FIT_W(3), 0.0f);
    EXPECT_TRUE(shows(out, message(2120)));
    EXPECT_EQ(count_containing(out, message(2120).substr(1)), 2);
}

TEST_F(FittingModule, SavedDataReadBack) {
    std::vector<std::string> out =
        run(READ_T + "correct new_value(2) 1234.5 apply\nsave_data file_name \"out\" save\n");
    EXPECT_TRUE(shows(out, " DATA SENT TO FILE out.fap"));
    const std::vector<std::string> lines = file_lines("out.fap");
    // Four titles, the substance values, the number of blocks, one line of counts, five points and
    // the closing line make 13.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], " CODE1" + std::string(123, ' '));
    EXPECT_EQ(lines[6], " 5 0 0 0 0");
    EXPECT_EQ(lines[7], "   300.00  20.000");
    EXPECT_EQ(lines[8], "   400.00 1234.500");  // wider than its field, still read back
    EXPECT_EQ(lines[12], "   700.00      0.00");

    FUNCTION_FITTING& f = function_fitting();
    // The reader is called directly here, past the menu that adds the extension, so the name must
    // be given in full.
    f.INPUT_FILE = "out.fap";
    std::int32_t flag = 0, format = 0;
    FAPIN(flag, format);
    ASSERT_EQ(flag, 1);
    // The print blank before a saved title is gone after reading, although a short line such as "
    // A" keeps its leading blank when read.
    EXPECT_EQ(f.CODE.trimmed_str(), "CODE1");
    EXPECT_EQ(f.NPTS, 5);
    EXPECT_FLOAT_EQ(f.FIT_Y(2), 1234.5f);
    EXPECT_FLOAT_EQ(f.FIT_T(5), 700.0f);
    EXPECT_FLOAT_EQ(f.BLOCK_T(1, 1), 700.0f);

    // Without a name the input file is written over; a folder with a "."
    // does not count as an extension.
    fs::create_directories(dir / "runs.v2");
    write("runs.v2/t.fap", T_FAP);
    out = run("input file_name \"runs.v2/t\" read\nsave_data save\nsave_function file_name \"runs.v2/t\" back\n");
    EXPECT_TRUE(shows(out, " DATA SENT TO FILE runs.v2/t.fap"));
    out = run("input file_name \"runs.v2/t\" read\nfit plot screen_off run\nsave_function file_name \"runs.v2/t\" "
              "save\n");
    EXPECT_TRUE(fs::exists(dir / "runs.v2" / "t.fit"));
}

// A typed name that, with the extension the module puts on, does not fit
// the 128-character name fields is refused and ends its command: cut, it
// would read or write another file (the read one's name cut is the file
// a later save without a name writes over).
TEST_F(FittingModule, AFileNameLongerThanItsFieldIsRefusedNeverCut) {
    // The name on a record of its own (a record holds 128 characters).
    struct Case {
        // The name is typed after this command; stem is its length without the extension, and
        // taken says whether the full name fits its field.
        const char* command;
        std::size_t stem;
        bool taken;
    };
    // The extension adds 4 characters: 124 + 4 = 128 just fits, while 125 gives 129 and 126 gives
    // 130.
    const Case cases[] = {
        {"save_data file_name", 124, true},
        {"save_data file_name", 125, false},
        {"save_data file_name", 126, false},
        {"input file_name", 125, false},
    };
    // Kept because the input case ends with a save without a name, which writes over t.fap; the
    // loop puts the contents back after each case.
    const std::string data = read_file(dir / "t.fap");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.stem));
        const std::string stem(c.stem, 'n');
        // Cut to 128 characters, a 125-letter name would end in ".fa" and a 126-letter one in
        // ".f". Both files exist beforehand, so a cut name would find a file to read or overwrite,
        // and the checks below would show it.
        write(stem + ".fa", T_FAP);  // a data set: the cut name reads
        write(stem + ".f", "kept\n");
        // A save command is followed by the save itself. The input command is followed by a read
        // and then a save without a name, which shows which file the module still holds.
        const std::vector<std::string> out = run(READ_T + c.command + "\n\"" + stem + "\"\n" +
                                                 (c.command[0] == 's' ? "save\n" : "read\nsave_data save\n"));
        const bool refused =
            shows(out, " ERROR: THE FILE NAME " + stem + ".fap IS LONGER THAN 128 CHARACTERS - NOT TAKEN");
        EXPECT_EQ(refused, !c.taken);
        EXPECT_EQ(fs::exists(dir / (stem + ".fap")), c.taken);
        EXPECT_EQ(read_file(dir / (stem + ".fa")), T_FAP);
        EXPECT_EQ(read_file(dir / (stem + ".f")), "kept\n");
        if (!c.taken) {
            // The name of the set already read stays in place, so later saves without a name still
            // go to t.fap.
            EXPECT_EQ(function_fitting().INPUT_FILE.trimmed_str(), "t.fap");
        }
        // The length 125 comes up twice, so a file left by one case would spoil the next. Removing
        // a file that does not exist is no error.
        fs::remove(dir / (stem + ".fap"));
        write("t.fap", data);
    }
}

// Saved and read again, the titles are the titles read (byte for byte,
// the whole 128 characters), and a second save writes the same file.
TEST_F(FittingModule, TitlesSurviveASaveAndAReadAgain) {
    const std::string full(128, 'w');
    // Everything from the substance values on is reused, and new titles go in front. T_FAP must
    // contain this text, or substr throws.
    const std::string data = std::string(T_FAP).substr(std::string(T_FAP).find("0 0 33.15"));
    // The four titles are a plain one, one with leading blanks, one that fills its field exactly
    // and a blank one.
    write("titles.fap", "CODE1\n  two blanks\n" + full + "\n \n" + data);
    // Both rounds run in one session: a.fap is saved from the original and read back, then b.fap
    // is saved from what was read.
    run("input file_name \"titles\" read\nsave_data file_name \"a\" save\n"
        "input file_name \"a\" read\nsave_data file_name \"b\" save\n");
    const FUNCTION_FITTING& f = function_fitting();
    EXPECT_EQ(f.INPUT_FILE.trimmed_str(), "a.fap");
    EXPECT_EQ(f.DATA_READ, 1);
    // Comparing the whole padded field, not the trimmed text, also catches a shift or a stray
    // character at the end.
    EXPECT_EQ(f.CODE.view(), FText<128>("CODE1").view());
    EXPECT_EQ(f.SUBST.view(), FText<128>("  two blanks").view());
    EXPECT_EQ(f.SOURCE.view(), full);
    EXPECT_TRUE(f.ERROR.is_blank());
    ASSERT_TRUE(fs::exists(dir / "b.fap"));
    EXPECT_EQ(read_file(dir / "a.fap"), read_file(dir / "b.fap"));
}

TEST_F(FittingModule, NameRules) {
    struct Case {
        const char* name;
        const char* fit;
        const char* stem;
        bool dot;
    };
    // The extension begins at the first "." after the last "/", so "a.b.c" has the stem "a" and
    // the dot in "runs.v2" does not count. A name without an extension gives an empty stem.
    const Case cases[] = {
        {"t", "t.fit", "", false},
        {"t.fap", "t.fit", "t", true},
        {"a.b.c", "a.fit", "a", true},
        {"runs.v2/t", "runs.v2/t.fit", "", false},
        {"runs.v2/t.fap", "runs.v2/t.fit", "runs.v2/t", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(with_extension(c.name, "fit"), c.fit);
        EXPECT_EQ(name_stem(c.name), c.stem);
        EXPECT_EQ(has_extension(c.name), c.dot);
    }
}

TEST_F(FittingModule, LeavingRestoresTheDevicesAndClosesTheDiagnostics) {
    // Both devices get known numbers before the session, so that a change left behind by the
    // module would be seen after it.
    device_state().SCREEN_DEVICE = 0;
    device_state().HARDCOPY_DEVICE = 4;
    std::vector<std::string> out = run(READ_T + "fit diagnostics file_on plot screen_off run\n");
    EXPECT_EQ(device_state().SCREEN_DEVICE, 0);
    EXPECT_EQ(device_state().HARDCOPY_DEVICE, 4);
    EXPECT_TRUE(shows(out, " DIAGNOSTICS FILE t.TAB OPENED"));
    // 0 means that no diagnostics file is open any more; the file can then be read back below.
    EXPECT_EQ(function_fitting().DIAG_UNIT, 0);
    const std::vector<std::string> diag = file_lines("t.TAB");
    ASSERT_GE(diag.size(), 3u);
    EXPECT_EQ(diag[0], " DIAGNOSTICS FILE t.TAB OPENED");
    // The fit starts with points 1 to 5, from 300 to 700 K.
    EXPECT_TRUE(shows(diag, "    1   5   300.00   700.00"));
    EXPECT_TRUE(shows(diag, "  NRNG N  1 5"));
}

TEST_F(FittingModule, QuestionsPromptsHelpAndUserCommands) {
    // FAPMEN is called here without a session around it, so the menus have to be loaded by hand.
    load_module_menus();
    // A keyword: its entry's text becomes the prompt; a number after a
    // positive choice: the menu's first entry's text.
    FText<80> prompt = "P";
    std::int32_t choice = 0, status = 9, length = 0;
    std::string text;
    double number = 0.0;
    FText<60> argument;
    // One typed line serves two calls: the first takes the keyword with its argument, and the
    // number stays waiting for the second.
    unit_feed_input(KEYBOARD, "new_value(12) 7.5\n");
    FAPMEN(MENU_CORRECTIONS, choice, status, text, number, length, argument, prompt);
    // Status 0 reports a keyword and 1 a number. The text in the parentheses comes back in
    // argument, of which the first length characters count.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(std::string(argument.view().substr(0, static_cast<std::size_t>(length))), "12");
    EXPECT_EQ(prompt.trimmed_str(), "New value of point (n); or take the suggestion");
    FAPMEN(MENU_VALUE, choice, status, text, number, length, argument, prompt);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(number, 7.5);
    EXPECT_EQ(choice, 2);  // kept
    EXPECT_EQ(prompt.trimmed_str(), "Value");
    FAPMEN(64, choice, status, text, number, length, argument, prompt);  // no menu 64
    EXPECT_EQ(status, FAPMEN_MENU_MISSING);
    unit_feed_end(KEYBOARD);
    screen_output();

    // Help from the help file, and a quoted text run as a macro.
    write("m.mac", "status\n");
    const std::vector<std::string> out = run("?input\n" + READ_T + "'m.mac'\n");
    // The help line proves that "?input" was answered from the help file; the number of points
    // below comes from the status command inside the macro.
    EXPECT_TRUE(shows(out, " Input: read a data set. File_Name names the data file (in quotes; \".fap\""));
    EXPECT_TRUE(shows(out, " NO OF POINTS:  5"));
}

// Runs the module with a menu file built by the test, to reach the cases where menus or entries
// are absent.
class FittingMenus : public FittingModule {
protected:
    /// A prefix folder with the shipped main menu and MENU31 as module 11's file.
    void prefix_with(const std::string& menu31) {
        fs::create_directories(dir / "prefix");
        fs::copy_file(std::string(KV_BIN_DIR) + "/menu01", dir / "prefix" / "menu01",
                      fs::copy_options::overwrite_existing);
        // An empty text writes no file, but it does not remove one written by an earlier call, so
        // the case without a file has to come first.
        if (!menu31.empty()) write("prefix/menu31", menu31);
        folder_settings().PREFIX_FOLDER = (dir / "prefix").string() + "/";
    }
    static std::string entry(const std::string& key, const std::string& text) {
        // The key fills columns 1 to 20 and the text follows; blanks run to column 79 and a 0
        // stands in column 80. "Read" gives 24 characters, 55 blanks and the 0. The key may have
        // at most 20 characters and the text at most 59, or the unsigned lengths wrap around.
        std::string e = key + std::string(20 - key.size(), ' ') + text;
        return e + std::string(80 - e.size(), ' ').substr(0, 80 - e.size() - 1) + "0\n";
    }
};

TEST_F(FittingMenus, MissingMenusEndTheCommandOrTheModule) {
    prefix_with("");
    std::vector<std::string> out = run("");
    EXPECT_TRUE(shows(out, message(2699)));
    EXPECT_TRUE(shows(out, message(9997)));

    // Without menu 61 the module is left at once, without reading.
    prefix_with("1\n62\n1 0 0\n" + entry("Read", "Read") + "0\n");
    unit_feed_input(KEYBOARD, "status\n");
    // The module is entered directly so that the typed line can be looked for afterwards.
    SGMFAP("Fitting");
    EXPECT_TRUE(shows(trimmed_lines(screen_output()), message(2630)));
    std::string rest;
    // The line is still there, which shows that the module left before taking any input.
    EXPECT_EQ(unit_read_line(KEYBOARD, rest), 0);
    EXPECT_EQ(rest, "status");
    unit_feed_end(KEYBOARD);

    // Menu 61 with entry 10 unavailable and no menu 62: the input command
    // ends, the module menu goes on.
    std::string menu61 = "1\n61\n12 0 0\n";
    const char* keys[] = {"Input", "Points", "Fit", "Check", "Weights", "Split", "Correct", "Save_Function",
                          "Save_Data", "Status", "New_Plot_File", "Back"};
    // The "#" in front of a text marks its entry as unavailable. The index 9 is entry 10, Status,
    // since the menu counts from 1.
    for (int i = 0; i < 12; ++i) menu61 += entry(keys[i], i == 9 ? "#Status" : keys[i]);
    prefix_with(menu61 + "1\n2640 THIS ITEM IS NOT AVAILABLE\n");
    out = run("input\nstatus\n");
    // The input command stops for lack of its menu, yet the next typed line is still answered by
    // the module menu, with the text for an unavailable item.
    EXPECT_TRUE(shows(out, message(2630)));
    EXPECT_TRUE(shows(out, " THIS ITEM IS NOT AVAILABLE"));
}

}  // namespace
