/*
 * Feeds option lines to KVOPTN and checks the settings, error codes and screen text that result.
 * The settings are shared by the whole process and reached through functions such as
 * command_state() and device_state(), so the fixture resets them around the tests. Screen output
 * is captured from the set-up on and collects until shown() takes it; a test that compares it
 * exactly must first drain what earlier lines left. The last two tests go through
 * INITIALISE_KALVOR_2 instead, to check which sign-on files are read and how their lines reach the
 * same settings.
 */
#include "frame/folder_test_support.h"
#include "frame/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "shell/options.h"
#include "shell/startup.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
namespace fs = std::filesystem;

namespace {

/// Clean settings, a fresh current folder, the screen captured.
class Options : public kv::test::InFreshFolder {
protected:
    Options() : InFreshFolder("kv_options_") {}

    void SetUp() override {
        InFreshFolder::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here; otherwise the resets would go on without the fresh folder.
        if (HasFatalFailure()) return;
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        reset_option_defaults();
        device_state() = DEVICE_STATE{};
        folder_settings() = FOLDER_SETTINGS{};
        mod_trace() = MOD_TRACE{};
        INIT_ERROR();
        // The capture starts after the resets, so the first shown() of a test begins with the
        // test's own output.
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        // The device settings are put back here as well, so that offsets or a metafile set by one
        // test do not reach another in the same process. The base class comes last, the reverse of
        // the set-up.
        device_state() = DEVICE_STATE{};
        InFreshFolder::TearDown();
    }
    /// What was shown since the last call.
    std::string shown() {
        // Ending the capture is what yields the text, so a new one is begun at once; without it
        // later output would not be collected.
        std::string s = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return s;
    }
    /// Applies LINE with ERROR_CODE 0 before it.
    void apply(const std::string& line) {
        // A code left by an earlier line would otherwise be taken for the result of this one.
        command_state().ERROR_CODE = 0;
        KVOPTN(line);
    }
};

TEST_F(Options, RealFieldsKeepTheirLimits) {
    const double U = UNDEFINED_MARK;
    struct Case {
        const char* line;
        // A pointer to a member lets one table cover several fields of the tolerance settings. The
        // line thickness belongs to another structure, hence the null case.
        double TOLERANCE_SETTINGS::*tol;  // nullptr: the PostScript line thickness
        double want;
        int code;
        const char* message;
    };
    // The limits show at their edges. SYSTEM_RESIZE takes 1 and 5000 but turns 0.5 and 20000 into
    // 100 with a message and no error code. PHASE_PRESENT_REL_TOL is cut to 0.01 from above and 0
    // from below, yet -1234567 passes as the undefined mark. Text that cannot be evaluated gives
    // code 2602.
    const Case cases[] = {
        {"PS_LINE_THICK=3/2", nullptr, 1.5, 0, ""},
        {"PS_LINE_THICK=12", nullptr, 1.0, 0, ""},
        {"ps_line_thick=0.5*4", nullptr, 2.0, 0, ""},
        {"PS_LINE_THICK=3/0", nullptr, 1.0, 2602, ""},
        {"PS_LINE_THICK=9.99", nullptr, 9.99, 0, ""},
        {"SYSTEM_RESIZE=20000", &TOLERANCE_SETTINGS::RESIZE_FACTOR, 100.0, 0,
         " SYSTEM_RESIZE reset to 100.0 as requested value outside [1,10000]\n"},
        {"SYSTEM_RESIZE=5000", &TOLERANCE_SETTINGS::RESIZE_FACTOR, 5000.0, 0, ""},
        {"SYSTEM_RESIZE=1", &TOLERANCE_SETTINGS::RESIZE_FACTOR, 1.0, 0, ""},
        {"SYSTEM_RESIZE=0.5", &TOLERANCE_SETTINGS::RESIZE_FACTOR, 100.0, 0,
         " SYSTEM_RESIZE reset to 100.0 as requested value outside [1,10000]\n"},
        {"SYSTEM_RESIZE=lots", &TOLERANCE_SETTINGS::RESIZE_FACTOR, U, 2602, ""},
        {"PHASE_PRESENT_REL_TOL=0.5", &TOLERANCE_SETTINGS::PHASE_PRESENT_TOLERANCE, 0.01, 0,
         " PHASE_PRESENT_REL_TOL reset to 1.0d-2 as requested value too big\n"},
        {"PHASE_PRESENT_REL_TOL=-1", &TOLERANCE_SETTINGS::PHASE_PRESENT_TOLERANCE, 0.0, 0, ""},
        {"PHASE_PRESENT_REL_TOL=-1234567", &TOLERANCE_SETTINGS::PHASE_PRESENT_TOLERANCE, U, 0, ""},
        {"PHASE_PRESENT_REL_TOL=x", &TOLERANCE_SETTINGS::PHASE_PRESENT_TOLERANCE, U, 2602,
         " PHASE_PRESENT_REL_TOL reset to undefined\n"},
        {"DIAGRAM_BOUNDARY_REL_TOL=1E-9", &TOLERANCE_SETTINGS::DIAGRAM_BOUNDARY_TOLERANCE, 1e-6, 0, ""},
        {"DIAGRAM_BOUNDARY_REL_TOL=1D-3", &TOLERANCE_SETTINGS::DIAGRAM_BOUNDARY_TOLERANCE, 1e-3, 0, ""},
        {"DIAGRAM_BOUNDARY_REL_TOL=", &TOLERANCE_SETTINGS::DIAGRAM_BOUNDARY_TOLERANCE, U, 2602,
         " DIAGRAM_BOUNDARY_REL_TOL reset to undefined\n"},
        {"PITZER_IONIC_STRENGTH_LIMIT=6/2", &TOLERANCE_SETTINGS::PITZER_LIMIT, 3.0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The tolerances start afresh for each row, but the device settings do not. The thickness
        // rows therefore build on each other: 12 follows a row that left 1.5, so the 1.0 expected
        // there was set by the line and is not an old value.
        tolerance_settings() = TOLERANCE_SETTINGS{};
        apply(c.line);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        const double got = c.tol ? tolerance_settings().*c.tol : device_state().PS_LINE_THICKNESS;
        EXPECT_DOUBLE_EQ(got, c.want);
        // This check also drains the screen, so each row sees its own message alone; rows with an
        // empty text require silence.
        EXPECT_EQ(shown(), c.message);
    }
}

TEST_F(Options, RefusedIonicLimitIsKeptAndTheLineWrittenBack) {
    apply("IDEAL_IONIC_STRENGTH_LIMIT=1/");
    EXPECT_EQ(command_state().ERROR_CODE, 2602);
    // Here a faulty expression leaves the limit at 0.01, where the same fault in
    // PHASE_PRESENT_REL_TOL makes that setting undefined.
    EXPECT_DOUBLE_EQ(tolerance_settings().IDEAL_LIMIT, 0.01);
    std::string line = "IDEAL_IONIC_STRENGTH_LIMIT=1/";
    // The line comes back filled with blanks to 80 characters, and the comparison counts them.
    line.resize(80, ' ');
    EXPECT_EQ(shown(), line + "\n");
}

TEST_F(Options, WholeNumberFields) {
    struct Case {
        const char* line;
        // The functions capture nothing and so convert to plain function pointers. Each gives the
        // address of a field when its row is run.
        std::int32_t* (*field)();
        std::int32_t want;
        int code;
    };
    auto page = []() { return &command_state().PAGE_LENGTH; };
    auto max_char = []() { return &option_settings().MAX_CHAR; };
    auto x_offset = []() { return &device_state().PS_X_OFFSET; };
    auto y_offset = []() { return &device_state().PS_Y_OFFSET; };
    // An empty PAGE value gives 0 without an error, while a word gives 0 with code 2600. So does
    // 99999999999, which is beyond the 2147483647 a 32-bit integer holds. A sign is accepted, but
    // a blank before the number is refused. The paper size is listed because it sets the offset as
    // a side effect.
    const Case cases[] = {
        {"PAGE=40", page, 40, 0},          {"PAGE=none", page, 0, 2600},
        {"PAGE=", page, 0, 0},             {"PAGE=99999999999", page, 0, 2600},
        {"MAX_CHAR=DEF", max_char, 15000, 0}, {"MAX_CHAR=ABC", max_char, 0, 2600},
        {"MAX_CHAR=200", max_char, 200, 0},  {"X_PS_OFFSET=-25", x_offset, -25, 0},
        {"X_PS_OFFSET=+7", x_offset, 7, 0},  {"X_PS_OFFSET= 25", x_offset, 0, 2600},
        {"Y_PS_OFFSET=12", y_offset, 12, 0}, {"PAPER_SIZE=LTR", x_offset, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        *c.field() = 1;
        // The field was set to 1 just before, so an expected 0 shows that the option wrote it.
        apply(c.line);
        EXPECT_EQ(*c.field(), c.want);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
    }
}

TEST_F(Options, KeywordsAreTestedInOrderAndCommentsDoNothing) {
    apply(";DEBUG");
    EXPECT_FALSE(is_true(command_state().DEBUG_SWITCH));
    EXPECT_EQ(shown(), "");
    // DEBUG takes no value and flips the switch, so the result depends on the lines before: on,
    // off, and on again with the template line below.
    apply("debug");
    EXPECT_TRUE(is_true(command_state().DEBUG_SWITCH));
    apply("debug");
    EXPECT_FALSE(is_true(command_state().DEBUG_SWITCH));
    // DEBUG in a file name is matched before the template keyword.
    apply("SEARCH_TEMPLATE=mydebug.txt");
    EXPECT_TRUE(is_true(command_state().DEBUG_SWITCH));
    // The line was used up as DEBUG, so the template still has its default name.
    EXPECT_EQ(option_settings().SEARCH_TEMPLATE, "kv-kvtemplate.txt");
    apply("SEARCH_TEMPLATE=notes.txt");  // begins "NO": no template
    EXPECT_TRUE(option_settings().SEARCH_TEMPLATE.is_blank());
    apply("SEARCH_TEMPLATE=my.txt");
    // The file name is stored in capitals.
    EXPECT_EQ(option_settings().SEARCH_TEMPLATE, "MY.TXT");
    apply("MODE=BATCH");
    EXPECT_TRUE(is_true(command_state().BATCH_MODE));
    // The keyword is found in the middle of the line, and the words around it do no harm.
    apply("set MODE=I now");
    EXPECT_FALSE(is_true(command_state().BATCH_MODE));
    shown();
    apply(" ?");  // "?" only at column 1: an unknown line, echoed
    EXPECT_EQ(shown(), "  ?\n");
    // An unknown line is echoed with one blank before it and without its trailing blanks, and the
    // check below shows that it sets no error code.
    apply("FROBNICATE=1   ");
    EXPECT_EQ(shown(), " FROBNICATE=1\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(Options, SwitchesAndNamedSettings) {
    apply("STAGE_1=MINUS");
    EXPECT_TRUE(is_true(option_switches().STAGE_1_NEW));
    EXPECT_TRUE(is_true(option_switches().STAGE_1_MINUS));
    // OLD has to clear both switches that MINUS set, not just the first.
    apply("STAGE_1=OLD");
    EXPECT_FALSE(is_true(option_switches().STAGE_1_NEW));
    EXPECT_FALSE(is_true(option_switches().STAGE_1_MINUS));
    apply("MISSING_DATA=FAIL");
    EXPECT_TRUE(is_true(option_switches().MISSING_DATA_FAIL));
    // This adds a second switch and leaves the one set by FAIL on, so the two options are not
    // alternatives.
    apply("MISSING_DATA=NONE_ABSENT");
    EXPECT_TRUE(is_true(option_switches().MISSING_DATA_NONE_ABSENT));
    EXPECT_TRUE(is_true(option_switches().MISSING_DATA_FAIL));
    apply("CHEMICAL_ORDERING=N");
    EXPECT_TRUE(is_true(option_switches().CHEMICAL_ORDERING_OFF));
    apply("MACRO=CONTINUE");
    EXPECT_TRUE(is_true(option_switches().MACRO_CONTINUE));
    apply("MACRO=STOP");
    EXPECT_FALSE(is_true(option_switches().MACRO_CONTINUE));
    apply("DEBYE-HUCKEL=N");
    EXPECT_DOUBLE_EQ(tolerance_settings().DEBYE_HUCKEL_MODE, -1.0);
    apply("SEARCH=DEF");
    // The default is stored as the undefined mark, not as a mode of its own, so it is tested
    // through UNDEFINED.
    EXPECT_TRUE(is_true(UNDEFINED(tolerance_settings().SEARCH_MODE)));
    apply("MENU=H");
    EXPECT_FALSE(is_true(option_settings().MENU_VERTICAL));
    apply("ATTCHR=#");
    EXPECT_EQ(command_state().ATTCHR, '#');
    // A folder keeps its small letters, whereas the graph file name below is turned into capitals.
    apply("PREFIX=/opt/Kv/");
    EXPECT_EQ(folder_settings().PREFIX_FOLDER, "/opt/Kv/");
    apply("vireon_gph_filename=out/My.gph");
    EXPECT_EQ(option_settings().GRAPH_FILE_OVERRIDE, "OUT/MY.GPH");
    apply("TER=NO");
    EXPECT_EQ(device_state().SCREEN_DEVICE, -1);
    apply("HCPY=EPS");
    EXPECT_EQ(device_state().HARDCOPY_DEVICE, 5);
}

TEST_F(Options, AccessOutputIsASwitchWhoseValueTheRunLogNeverHolds) {
    // The value is evaluated as a number and anything but zero turns the switch on, so 2*3 = 6
    // does. The unreadable value comes after a line that turned it on, which shows that it
    // switches off and does not merely leave things as they were.
    apply("ACCESS_OUTPUT=1234567");
    EXPECT_TRUE(is_true(option_switches().ACCESS_OUTPUT_ON));
    apply("ACCESS_OUTPUT=0");
    EXPECT_FALSE(is_true(option_switches().ACCESS_OUTPUT_ON));
    apply("ACCESS_OUTPUT=2*3");
    EXPECT_TRUE(is_true(option_switches().ACCESS_OUTPUT_ON));
    apply("ACCESS_OUTPUT=secret");
    EXPECT_FALSE(is_true(option_switches().ACCESS_OUTPUT_ON));
    EXPECT_EQ(command_state().ERROR_CODE, 2602);
    // The value becomes eight asterisks although it has seven digits, so its length does not show
    // either. The keyword keeps its case and a leading bracket stays; a line with another keyword
    // passes unchanged.
    EXPECT_EQ(option_text_for_log("access_output=1234567"), "access_output=********");
    EXPECT_EQ(option_text_for_log("[ACCESS_OUTPUT=1234567 "), "[ACCESS_OUTPUT=********");
    EXPECT_EQ(option_text_for_log("MODE=B"), "MODE=B");
}

TEST_F(Options, ImplicitComponent) {
    apply("IMPLICIT_COMPONENT=OH/-");
    EXPECT_EQ(option_settings().IMPLICIT_COMPONENT, "OH/-");
    shown();
    // A name without a charge is refused with a message, and the component set before stays in
    // force.
    apply("IMPLICIT_COMPONENT=H2O");
    EXPECT_EQ(option_settings().IMPLICIT_COMPONENT, "OH/-");
    EXPECT_NE(shown().find("* IMPLICIT COMPONENT uncharged and so rejected *"), std::string::npos);
    apply("IMPLICIT_COMPONENT=none");
    EXPECT_TRUE(option_settings().IMPLICIT_COMPONENT.is_blank());
    apply("IMPLICIT_COMPONENT=auto");
    EXPECT_EQ(option_settings().IMPLICIT_COMPONENT, "AUTOMATIC");
}

TEST_F(Options, ColoursAreWholeNumbersInFreeForm) {
    // Commas and blanks both separate the numbers. Three values are given for six places, and the
    // last three keep 12, 14 and 13.
    apply("FOREGROUND=1,2 3");
    const std::int32_t want[6] = {1, 2, 3, 12, 14, 13};
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(option_settings().FOREGROUND_COLOURS(i), want[i - 1]) << i;
    // The 4 is readable, but the X after it refuses the whole line, so the first colour stays 1.
    // Nothing may be stored before all the values have been read.
    apply("FOREGROUND=4,X");
    EXPECT_EQ(command_state().ERROR_CODE, 2600);
    EXPECT_EQ(option_settings().FOREGROUND_COLOURS(1), 1);
    apply("BACKGROUND=7");
    EXPECT_EQ(option_settings().BACKGROUND_COLOUR, 7);
    apply("BACKGROUND=7.5");
    EXPECT_EQ(command_state().ERROR_CODE, 2600);
    EXPECT_EQ(option_settings().BACKGROUND_COLOUR, 7);
}

TEST_F(Options, ListingShowsTheCurrentOptions) {
    // The listing prints both folders, so they are given fixed names for the comparison.
    folder_settings().PREFIX_FOLDER = "/kv/";
    folder_settings().DATABASE_FOLDER = "/kv/Databases/";
    apply("?");
    std::vector<std::string> lines = lines_of(shown());
    const std::vector<std::string> want = {
        "",
        " CURRENT KALVOR OPTIONS",
        " ======================",
        " PREFIX=/kv/",
        " DATABASE_PREFIX=/kv/Databases/",
        " IMPLICIT_COMPONENT=AUTOMATIC",
        " METAFILE=NONE",
        " PHASE_PRESENT_REL_TOL=UNDEFINED so DEFAULT used",
        " SYSTEM_RESIZE=UNDEFINED",
        " DIAGRAM_BOUNDARY_REL_TOL=UNDEFINED",
        " SEARCH=NO_PLASMA",
        " STAGE_1=NEW",
        " CONSTRAINTS=OLD",
        " MISCIBILITY_GAP_RESTART=YES",
        " REFINE_NODES=YES",
        " MISC_GAP=NEW",
        " MORE_MISC_GAP=NO",
        " IDEAL_IONIC_STRENGTH_LIMIT=0.01",
        " DEBYE-HUCKEL_IONIC_STRENGTH_LIMIT=0.1",
        " PITZER_IONIC_STRENGTH_LIMIT=55.50843",
    };
    // Two lines follow the fixed ones: the processor time, of which just the beginning can be
    // compared, and an empty last one.
    ASSERT_EQ(lines.size(), want.size() + 2);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(lines[want.size()].rfind(" CPU_TIME=", 0), 0u);
    EXPECT_EQ(lines.back(), "");

    apply("SYSTEM_RESIZE=5000");
    apply("PHASE_PRESENT_REL_TOL=0.002");
    apply("IMPLICIT_COMPONENT=OH/-");
    apply("STAGE_1=MINUS");
    apply("SEARCH=DEF");
    apply("METAFILE=meta.out");
    // The METAFILE line and the others may have written to the screen; draining it keeps the
    // indexes below counting from the start of the listing.
    shown();
    apply("?");
    lines = lines_of(shown());
    EXPECT_EQ(lines[5], " IMPLICIT_COMPONENT=OH/-      ");
    // The file was given by its bare name, but the listing shows its full path in the current
    // folder.
    EXPECT_EQ(lines[6], " METAFILE=" + (dir / "meta.out").string());
    EXPECT_EQ(lines[7], " PHASE_PRESENT_REL_TOL=0.002");
    EXPECT_EQ(lines[8], " SYSTEM_RESIZE=5000");
    EXPECT_EQ(lines[10], " SEARCH=UNDEFINED");
    EXPECT_EQ(lines[11], " STAGE_1=MINUS");
}

TEST_F(Options, MetafileOpensAndCloses) {
    apply("METAFILE=meta.out");
    EXPECT_TRUE(is_true(device_state().METAFILE_ON));
    // The unit number is kept here because closing the metafile sets the field to 0, and the test
    // must still ask whether that unit was released.
    const int unit = device_state().METAFILE_UNIT;
    EXPECT_TRUE(unit_is_connected(unit));
    apply("METAFILE=none");
    EXPECT_FALSE(is_true(device_state().METAFILE_ON));
    EXPECT_EQ(device_state().METAFILE_UNIT, 0);
    EXPECT_FALSE(unit_is_connected(unit));
    // A file that cannot be opened, here for want of its folder, leaves code 5 and must not turn
    // the metafile on.
    apply("METAFILE=no/such/folder/meta.out");
    EXPECT_EQ(command_state().ERROR_CODE, 5);
    EXPECT_FALSE(is_true(device_state().METAFILE_ON));
}

TEST_F(Options, ProcessorTimeHistoryErrorsAndOpenFiles) {
    apply("CPU_TIME=RESET");
    EXPECT_EQ(shown(), " :\n : CPU Time has been reset\n :\n");
    apply("CPU_TIME please");
    const std::vector<std::string> lines = lines_of(shown());
    ASSERT_EQ(lines.size(), 3u);
    // The time itself varies, so the layout is checked instead: the fixed text, a field of 12
    // characters and the unit of two.
    EXPECT_EQ(lines[1].size(), std::string(" : CPU Time used is ").size() + 12 + 2);
    EXPECT_EQ(lines[1].rfind(" : CPU Time used is ", 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), " s");

    mod_trace().TRACE_HISTORY.COUNT = 2;
    mod_trace().TRACE_HISTORY.LINES(1) = "> first";
    mod_trace().TRACE_HISTORY.LINES(2) = "> second";
    apply("HISTORY");
    EXPECT_EQ(shown(), "> first\n> second\n");

    SET_ERROR(42, "a stored error");
    apply("ERRORS");
    EXPECT_NE(shown().find("a stored error"), std::string::npos);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);  // listed, not emptied

    apply("OPENFILES");
    EXPECT_EQ(command_state().ERROR_CODE, 5);

    apply("CP_DATA=NOCHANGE");
    EXPECT_NE(shown().find("* CP_DATA=NOCHANGE IS NO LONGER AVAILABLE *"), std::string::npos);
    // The withdrawn option only shows its notice; the conversion stays on.
    EXPECT_TRUE(is_true(option_switches().CP_DATA_CONVERT));
}

TEST_F(Options, SaveGuessWritesTheActiveSpeciesAmounts) {
    reset_active_system();
    ACTIVE_SYSTEM& a = active_system();
    // Species are numbered through the phases in turn: 1 and 2 belong to phase 1, 3 to phase 2.
    // The present phase gives its amounts, 0.25 and one third, and the absent one gives 0.0 in
    // place of the stored 7.0. Species 4 belongs to no phase, so its line is the undefined mark
    // and the code 7202, though the file is still written.
    a.NUMBER_OF_PHASES = 2;
    a.PHASE_SPECIES_COUNT(1) = 2;
    a.PHASE_SPECIES_COUNT(2) = 1;
    a.PHASE_PRESENT(1) = 1;
    a.PHASE_PRESENT(2) = 0;
    a.SPECIES_AMOUNT(1) = 0.25;
    a.SPECIES_AMOUNT(2) = 1.0 / 3.0;
    a.SPECIES_AMOUNT(3) = 7.0;  // its phase is not present
    a.NUMBER_OF_SPECIES = 4;    // species 4 lies outside every phase
    apply("SAVE_GUESS");
    EXPECT_EQ(command_state().ERROR_CODE, 7202);
    EXPECT_EQ(read_file(dir / "guess.ini"), " 0.25\n 0.3333333333333333\n 0.0\n -1234567.0\n");

    a.NUMBER_OF_SPECIES = 3;  // rewritten from its start
    apply("SAVE_GUESS");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(read_file(dir / "guess.ini"), " 0.25\n 0.3333333333333333\n 0.0\n");
    // The fixture does not reset the active system, so the test clears up after itself.
    reset_active_system();
}

/// The sign-on file reaches the option processor line by line.
TEST_F(Options, SignOnLinesAreHandedToTheOptionProcessor) {
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix);
    // One line of each kind: the comment must not set PAGE to 10, the line with a colon is shown,
    // and the last is an option to carry out.
    std::ofstream(prefix / "kvsignon.txt") << "; PAGE=10\n:a display line\nPAGE=40\n";
    // The address is handed over, so the value is static and outlives the call; the null pointer
    // further down ends the fixing.
    static const LocalDateTime when{2024, 3, 7, 9, 5, 3};
    fix_local_time_for_tests(&when);
    startup_data() = STARTUP_DATA{};
    startup_data().PRESET_PREFIX_FOLDER = prefix.string() + "/";
    startup_data().PRESET_DATABASE_FOLDER = (dir / "db").string() + "/";
    shown();
    INITIALISE_KALVOR_2(2);
    // The log is closed before it is read back, so that everything written to it is in the file.
    if (mod_trace().LOG_UNIT > 0) FILE_CLOSE(mod_trace().LOG_UNIT);
    fix_local_time_for_tests(nullptr);
    startup_data() = STARTUP_DATA{};
    EXPECT_EQ(command_state().PAGE_LENGTH, 40);
    EXPECT_NE(shown().find(" :a display line\n"), std::string::npos);
    // The fixed option of the set-up ran too.
    EXPECT_FALSE(is_true(option_switches().MISSING_DATA_FAIL));
    const std::vector<std::string> log = lines_of(read_file(dir / "kv1.log"));
    std::string option = "[PAGE=40";
    // The log holds the option as a bracket followed by a line of 80 characters, 81 in all.
    option.resize(81, ' ');
    int option_lines = 0;
    for (const std::string& line : log) {
        if (line.find("Option command:") != std::string::npos) ++option_lines;
        EXPECT_EQ(line.find("display line"), std::string::npos);
    }
    // Neither the comment nor the display line may be logged as an option, and nor may the fixed
    // option the set-up applies itself.
    EXPECT_EQ(option_lines, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), option), log.end());
}

/// A library caller never reads a sign-on file of the host's current folder.
TEST_F(Options, LibraryCallerReadsNoSignOnFileOfTheCurrentFolder) {
    std::ofstream(dir / "kvsignon.txt") << "PAGE=33\n";
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix);
    // The prefix folder is first given but holds no sign-on file, then not given at all. In
    // neither case may the file in the current folder be used instead, which would show as a page
    // length of 33.
    for (const bool preset : {true, false}) {
        SCOPED_TRACE(preset);
        startup_data() = STARTUP_DATA{};
        if (preset) startup_data().PRESET_PREFIX_FOLDER = prefix.string() + "/";
        // The length is cleared before each call, so a 0 afterwards means that no PAGE line was
        // read.
        command_state().PAGE_LENGTH = 0;
        INITIALISE_KALVOR_2(4);
        if (mod_trace().LOG_UNIT > 0) FILE_CLOSE(mod_trace().LOG_UNIT);
        EXPECT_EQ(command_state().PAGE_LENGTH, 0);
    }
    startup_data() = STARTUP_DATA{};
    // The same folder and file, with another caller code, now give 33. This shows that the zeros
    // above come from the caller's kind and not from an unreadable file.
    INITIALISE_KALVOR_2(QUIET_FRONT_END_CALLER_CODE);  // a front end reads it
    if (mod_trace().LOG_UNIT > 0) FILE_CLOSE(mod_trace().LOG_UNIT);
    EXPECT_EQ(command_state().PAGE_LENGTH, 33);
    startup_data() = STARTUP_DATA{};
}

}  // namespace
