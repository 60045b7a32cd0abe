// The pure-substance module's driver, run in-process on the shipped menu
// files with answers typed at the keyboard, in a fresh current folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"
#include "modules/pure_substance_module.h"
#include "modules/pure_substance_test_support.h"
#include "plot/device_state.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

const std::string DATA = std::string(KV_TEST_DATA) + "/";
const std::string ROW_298 = "  298.1500  1.01325000E+05 -0.40486962E+05 0.64537500E+04  157.43992    25.0000";

class PureSubstanceModule : public kvtest::PureSubstanceFolder {
protected:
    PureSubstanceModule() : PureSubstanceFolder("kvunary") {}
    void SetUp() override {
        PureSubstanceFolder::SetUp();
        if (HasFatalFailure()) return;
        menu_settings() = MENU_SETTINGS{};
        reset_option_defaults();
        folder_settings() = FOLDER_SETTINGS{};
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        SGUMEN(1);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        command_state().MODULE_NUMBER = PURE_SUBSTANCE_MODULE_NUMBER;
        device_state().METAFILE_ON = KV_FALSE;
        device_state().METAFILE_UNIT = 0;
        // Plots are drawn on no device.
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
    }
    void TearDown() override {
        menu_tables() = MENU_TABLES{};
        message_table() = MESSAGE_TABLE{};
        device_state().METAFILE_ON = KV_FALSE;
        device_state().METAFILE_UNIT = 0;
        device_state().SCREEN_DEVICE = DEVICE_STATE{}.SCREEN_DEVICE;
        device_state().HARDCOPY_DEVICE = DEVICE_STATE{}.HARDCOPY_DEVICE;
        PureSubstanceFolder::TearDown();
    }
    /// Runs the module on ANSWERS (which must leave it); the screen lines, trailing blanks cut.
    std::vector<std::string> run(const std::string& answers) {
        unit_feed_input(KEYBOARD, answers);
        UNARY("Property tables and plots of one substance");
        unit_feed_end(KEYBOARD);
        std::vector<std::string> lines;
        std::istringstream in(unit_capture_end(SCREEN));
        unit_capture_begin(SCREEN);
        for (std::string line; std::getline(in, line);) lines.emplace_back(trim_right(line));
        return lines;
    }
    void copy(const std::string& fixture, const std::string& name) {
        fs::copy_file(DATA + fixture, dir / name, fs::copy_options::overwrite_existing);
    }
    /// True when a line ends with WANT (an answer's echo may stand before it).
    static bool shows(const std::vector<std::string>& lines, const std::string& want) {
        for (const std::string& l : lines)
            if (l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0) return true;
        return false;
    }
    static int count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
};

const std::string NOT_READ = " NO DATA READ - READ THE INPUT FILE FIRST (FILE, READ)";
const std::string NO_SUCH_ENTRY = " NO PHASE OF THAT NUMBER - NOTHING CHANGED";

}  // namespace

TEST_F(PureSubstanceModule, CalculateBeforeReadingAndEntriesNotAvailable) {
    const std::vector<std::string> out = run("Calculate\nPhases\nList\n#Spare_12\nReturn\n");
    EXPECT_EQ(count(out, NOT_READ), 3);
    EXPECT_EQ(count(out, " THIS ENTRY IS NOT AVAILABLE YET"), 1);
    EXPECT_EQ(command_state().CALC_MODULE_NUMBER, PURE_SUBSTANCE_MODULE_NUMBER);
}

TEST_F(PureSubstanceModule, ReadAPureSubstanceFileAndTabulateOnePoint) {
    copy("solid.una", "iron.una");
    // Kind Una adds ".una"; leaving the computation settings at once gives one point.
    const std::vector<std::string> out =
        run("File Input_File 'IRON' Kind Una Read\nComputation Cancel\nCalculate\nReturn\n");
    EXPECT_EQ(u.UNARY_INPUT_FILE, "iron.una");
    EXPECT_EQ(u.UNARY_DATA_FILE.trimmed(), (dir / "iron.una").string().substr(0, 40));
    const std::vector<std::string> table = {
        " SOLID", "", "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP", ROW_298, ""};
    EXPECT_NE(std::search(out.begin(), out.end(), table.begin(), table.end()), out.end());
    EXPECT_TRUE(shows(out, " X"));
}

TEST_F(PureSubstanceModule, TheExtensionDecidesTheKind) {
    copy("solid.una", "iron.una");
    run("File Input_File 'iron.una' Read\nReturn\n");  // kind Mpi is chosen at entry; the name decides
    EXPECT_EQ(u.UNARY_INPUT_TYPE, UNARY_INPUT_UNA);
    EXPECT_EQ(u.UNARY_DATA_READ, 1);
    EXPECT_EQ(d.UNA_NAME(1), "SOLID");
}

// A typed name whose extension the module puts on no longer fits the
// 40-character field is refused: cut, it names another file.
TEST_F(PureSubstanceModule, ANameThatTheExtensionTakesPastItsFieldIsRefused) {
    struct Case {
        std::size_t stem;
        bool taken;
    };
    for (const Case c : {Case{36, true}, Case{37, false}}) {
        SCOPED_TRACE(c.stem);
        const std::string stem(c.stem, 's');
        copy("solid.una", stem + ".una");
        copy("solid.una", (stem + ".una").substr(0, 40));  // what the cut name reads
        test::write_file(dir / (stem + ".exp").substr(0, 40), "");
        const std::vector<std::string> out = run("File Experimental_File '" + stem + "' Input_File '" + stem +
                                                 "' Kind Una Read\nReturn\n");
        for (const char* extension : {".una", ".exp"}) {
            const std::string refusal =
                " ERROR: THE FILE NAME " + stem + extension + " IS LONGER THAN 40 CHARACTERS - NOT TAKEN";
            EXPECT_EQ(shows(out, refusal), !c.taken) << extension;
        }
        EXPECT_EQ(u.UNARY_DATA_READ, c.taken ? 1 : 0);
        EXPECT_EQ(u.UNARY_EXP_FILE.trimmed(), c.taken ? stem + ".exp" : "");
    }
}

TEST_F(PureSubstanceModule, WithoutANameTheDefaultSystemDataFileIsRead) {
    std::vector<std::string> out = run("File Read\nReturn\n");
    EXPECT_TRUE(shows(out, " THE INPUT FILE DOES NOT EXIST OR CANNOT BE OPENED")) << out.back();
    EXPECT_EQ(u.UNARY_DATA_READ, 0);
    copy("one_component.mpi", "def.mpi");
    out = run("File Read\nReturn\n");
    EXPECT_EQ(u.UNARY_DATA_READ, 1);
    EXPECT_EQ(d.UNA_COUNT, 3);
    EXPECT_TRUE(shows(out, "  Hand-written system data file of one component X"));
    EXPECT_FALSE(shows(out, "one_component.mpi"));  // the history line is not echoed
}

TEST_F(PureSubstanceModule, AFailedReadLeavesTheDataNotRead) {
    std::string two = test::read_file(DATA + "one_component.mpi");
    two.replace(two.find("   1 COMPONENTS"), 15, "   2 COMPONENTS");
    test::write_file(dir / "two.mpi", two);
    const std::vector<std::string> out = run("File Input_File 'two' Read\nCalculate\nReturn\n");
    EXPECT_TRUE(shows(out, " THE SYSTEM DATA FILE IS NOT OF ONE COMPONENT - DATA NOT READ"));
    EXPECT_TRUE(shows(out, NOT_READ));
    EXPECT_EQ(d.UNA_COUNT, 0);
}

TEST_F(PureSubstanceModule, AHeatCapacityFileIsReadThroughTheDumpFile) {
    test::write_file(dir / "melt.cp",
                     "title\n MELT\ntext\n 0 0 30 2\nheading\n 25 0 0 0 1000 10000\n 30 0 0 0 2000 0\n");
    run("File Input_File 'melt.cp' Cp_T2 1500 Read\nReturn\n");
    EXPECT_EQ(u.UNARY_DATA_READ, 1);
    EXPECT_EQ(u.UNARY_INPUT_FILE, "dump.una");
    EXPECT_EQ(u.UNARY_DATA_FILE.trimmed(), (dir / "melt.cp").string().substr(0, 40));
    EXPECT_EQ(u.UNARY_CP_T1, 300.0);  // the default written back; the upper limit as given
    EXPECT_EQ(u.UNARY_CP_T2, 1500.0);
    ASSERT_EQ(d.UNA_COUNT, 2);
    EXPECT_EQ(d.UNA_NAME(2), "LIQUID");
    EXPECT_EQ(d.UNA_THIGH(2, 1), 1500.0);
}

TEST_F(PureSubstanceModule, AHeatCapacityFileThatDoesNotReadLeavesTheDataNotRead) {
    copy("solid.una", "dump.una");
    test::write_file(dir / "steel.cp", "300 25\n");
    const std::vector<std::string> out = run("File Input_File 'steel.cp' Read\nCalculate\nReturn\n");
    EXPECT_EQ(count(out, " THE FILE CANNOT BE READ, ENDS EARLY OR IS TOO LARGE - DATA NOT READ"), 1);
    EXPECT_TRUE(shows(out, NOT_READ));
    EXPECT_EQ(d.UNA_COUNT, 0);  // the earlier dump.una is not read
    EXPECT_EQ(u.UNARY_INPUT_FILE, "steel.cp");
}

TEST_F(PureSubstanceModule, ListingWithNothingSelectedWritesOneEmptyLine) {
    copy("one_component.mpi", "x.mpi");
    const std::vector<std::string> without = run("File Input_File 'x' Read\nReturn\n");
    const std::vector<std::string> with = run("File Input_File 'x' Read\nList List\nReturn\n");
    // The line the listing adds ends the prompt it follows: the next prompt
    // stands on a line of its own.
    ASSERT_EQ(with.size(), without.size() + 1);
    EXPECT_TRUE(std::equal(without.begin(), without.end(), with.begin()));
    EXPECT_EQ(with.back(), without.back());
}

TEST_F(PureSubstanceModule, ListingsOfTheSettingsThePhasesAndTheFunctions) {
    copy("one_component.mpi", "x.mpi");
    const std::vector<std::string> out =
        run("File Input_File 'x' Read\nOutput File 'funcs.txt' Accept\n"
            "Phases Reference 2 Absent 1 Rename(3) 'A_VERY_LONG_NAME' Accept\n"
            "Computation Pressure_Range 101325 200000 1000 Accept\n"
            "List Settings All Phase_Table Select Functions All List\nReturn\n");
    // The three sections in their order; pressures under the temperature labels,
    // 101325 too wide for 8 characters with 2 decimals. (The first empty line
    // ends the prompt line before it.)
    const std::vector<std::string> listing = {
        "  FILE DEFINITIONS",
        "",
        " INPUT FILE NAME   = x.mpi",
        "",
        "    COMPUTATION SETTINGS",
        "",
        " Minimum temperature = ********",
        " Maximum temperature = ********",
        " Temperature step    =  1000.00",
        "",
        "    PLOTTING PARAMETERS",
        "",
        " Minimum Y value     =         0.00",
        " Maximum Y value     =         0.00",
        "",
        " Function = Heat Capacity",
        "",
        " NUMBER   PHASE NAME         STATUS",
        "    1      SOLID             absent",
        "    2      GAS               NORMAL  Reference",
        "    3      A_VERY_LONG_NAM   NORMAL",
        "",
    };
    EXPECT_NE(std::search(out.begin(), out.end(), listing.begin(), listing.end()), out.end());
    // The functions, relative to the reference phase, go to the output file.
    FILE_CLOSE(u.UNARY_OUTPUT_UNIT);
    const std::vector<std::string> file = test::lines_of(test::read_file(dir / "funcs.txt"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0], "Data relative to GAS");
    EXPECT_FALSE(shows(out, "Data relative to GAS"));
}

TEST_F(PureSubstanceModule, PhaseChoices) {
    copy("one_component.mpi", "x.mpi");
    std::vector<std::string> out =
        run("File Input_File 'x' Read\n"
            "Phases Reference 0\nReference 5\nAbsent 13\nNormal 0\nRename(4) 'NEW'\n"
            "Reference 2\nAbsent 1\nRename(2) 'VAPOUR'\nAccept\nReturn\n");
    EXPECT_EQ(count(out, NO_SUCH_ENTRY), 5);
    EXPECT_EQ(u.UNARY_REFERENCE, 2);
    EXPECT_EQ(u.UNARY_STATUS(1), UNARY_ABSENT);
    EXPECT_EQ(u.UNARY_STATUS(2), UNARY_NORMAL);
    EXPECT_EQ(u.UNARY_STATUS(13), UNARY_NORMAL);
    EXPECT_EQ(d.UNA_NAME(2), "VAPOUR");

    // All absent: nothing to calculate; the status beyond the data set is kept.
    out = run("File Input_File 'x' Read\nPhases Absent All Accept\nCalculate\nReturn\n");
    EXPECT_TRUE(shows(out, " NO PHASE IS NORMAL - NOTHING TO CALCULATE"));
    EXPECT_EQ(u.UNARY_STATUS(4), UNARY_NORMAL);
    EXPECT_EQ(u.UNARY_REFERENCE, 0);  // a new visit has no reference

    // A data set of one entry has no reference phase.
    copy("solid.una", "one.una");
    // A failure drops the rest of its line.
    out = run("File Input_File 'one.una' Read\nPhases Reference 1\nAccept\nReturn\n");
    EXPECT_TRUE(shows(out, " THE DATA HOLD ONE PHASE ONLY - NO REFERENCE PHASE"));
    EXPECT_EQ(u.UNARY_REFERENCE, 0);
}

TEST_F(PureSubstanceModule, RangesAreCheckedAndLastTheRun) {
    copy("solid.una", "s.una");
    std::vector<std::string> out =
        run("File Input_File 's.una' Read\n"
            "Computation Temperature_Range 300 400 0 Accept\n"
            "Computation Temperature_Range 500 400 10 Accept\n"
            "Conditions Temperature 500 Pressure 2E5 Accept\n"
            "Plot_Parameters Quantity Entropy Accept\n"
            "Computation Temperature_Range 300 400 50 Accept\n"
            "Calculate\nReturn\n");
    EXPECT_EQ(count(out, " THE STEP MUST BE ABOVE 0, THE UPPER LIMIT NOT BELOW THE LOWER - KEPT"), 2);
    EXPECT_EQ(u.UNARY_RANGE_MIN, 300.0);
    EXPECT_EQ(u.UNARY_RANGE_MAX, 400.0);
    EXPECT_EQ(u.UNARY_RANGE_STEP, 50.0);
    EXPECT_EQ(u.UNARY_QUANTITY, 3);
    // A range wider than 10 K is plotted.
    EXPECT_NE(unit_capture_end(kvtest::TEST_LOG_UNIT).find(" Plot at: "), std::string::npos);
    unit_capture_begin(kvtest::TEST_LOG_UNIT);

    // A new visit keeps the range; the fixed conditions, quantity and reference start again.
    out = run("File Input_File 's.una' Read\nOutput File Screen Accept\nCalculate\nReturn\n");
    EXPECT_EQ(u.UNARY_RANGE_STEP, 50.0);
    EXPECT_EQ(u.UNARY_FIXED_T, 298.15);
    EXPECT_EQ(u.UNARY_FIXED_P, 101325.0);
    EXPECT_EQ(u.UNARY_QUANTITY, 4);
    // Rows at 300, 350 and 400 K: G = -1000 + 10 T - 25 T ln T, H = -1000 + 25 T,
    // S = -10 + 25 (ln T + 1); at 350 K ln T = 5.8579332, G = -48756.9151.
    EXPECT_EQ(count(out, "  1.01325000E+05 "), 3);
    EXPECT_TRUE(shows(out, "  350.0000  1.01325000E+05 -0.48756915E+05 0.77500000E+04  161.44833    25.0000"));
}

TEST_F(PureSubstanceModule, FixedConditionsEndTheirStepping) {
    copy("solid.una", "s.una");
    const std::vector<std::string> out =
        run("File Input_File 's.una' Read\nConditions Pressure 2E5 Accept\n"
            "Output File Screen Accept\nCalculate\n"
            "Conditions Temperature 400 Accept\nCalculate\nReturn\n");
    // The pressure leaves the temperature stepped (300 to 3000 K: rows up to 1000 K, the rest outside).
    EXPECT_TRUE(shows(out, "  300.0000  2.00000000E+05 -0.40778369E+05 0.65000000E+04  157.59456    25.0000"));
    EXPECT_TRUE(shows(out, " A TEMPERATURE LIES OUTSIDE THE PHASE'S RANGES - NO ROW FOR IT"));
    // The temperature ends it: one row at 400 K.
    EXPECT_TRUE(shows(out, "  400.0000  2.00000000E+05 -0.56914645E+05 0.90000000E+04  164.78661    25.0000"));
    EXPECT_EQ(u.UNARY_STEP_MODE, UNARY_ONE_POINT);
}

TEST_F(PureSubstanceModule, TablesIntoTheOutputFile) {
    copy("solid.una", "s.una");
    const std::vector<std::string> out =
        run("File Input_File 's.una' Read\nOutput File 'TABLE.TXT' Accept\nComputation Cancel\nCalculate\nReturn\n");
    EXPECT_FALSE(shows(out, ROW_298));
    EXPECT_EQ(u.UNARY_OUTPUT_UNIT, 0);  // closed when the module is left
    const std::vector<std::string> file = test::lines_of(test::read_file(dir / "table.txt"));
    ASSERT_GE(file.size(), 5u);
    EXPECT_EQ(trim_right(file[4]), ROW_298);
}

TEST_F(PureSubstanceModule, PlotParametersSwitchTableOutputOffAndNameTheMetafile) {
    copy("solid.una", "s.una");
    run("File Input_File 's.una' Read\nOutput File Screen Accept\n"
        "Plot_Parameters Metafile 'Plots.Meta' Y_Limits 1 2 Layout Small Accept\nReturn\n");
    EXPECT_EQ(u.UNARY_TABLE_OUTPUT, 0);
    EXPECT_EQ(u.UNARY_METAFILE_NAME, "plots.meta");
    EXPECT_EQ(u.UNARY_YMIN, 1.0f);
    EXPECT_EQ(u.UNARY_YMAX, 2.0f);
    EXPECT_EQ(u.UNARY_AUTO_Y, 0);
    EXPECT_EQ(u.UNARY_LAYOUT, 1);
    EXPECT_TRUE(is_true(device_state().METAFILE_ON));
    EXPECT_NE(device_state().METAFILE_UNIT, 0);
    EXPECT_TRUE(fs::exists(dir / "plots.meta"));
    FILE_CLOSE(device_state().METAFILE_UNIT);
}

TEST_F(PureSubstanceModule, WithoutItsMenuFileTheModuleIsLeftAtOnce) {
    // The menus of another module's file stay loaded; they are not taken for this module's.
    SGUMEN(46);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    folder_settings().PREFIX_FOLDER = dir.string() + "/";
    std::vector<std::string> out = run("");
    EXPECT_TRUE(shows(out, " MENU FILE NOT FOUND"));
    // A menu file without the main menu.
    test::write_file(dir / "menu43", "1\n3\n1 0 0\nRead                Read it\n0\n");
    out = run("");
    EXPECT_TRUE(shows(out, " MENU NOT LOADED"));
}
