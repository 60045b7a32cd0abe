// The table file of a results graph on curves set by hand: its name and the
// table counter of "count.lis", the head, the three layouts, the merged
// column of one phase's properties and the fall-back of too many columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/options.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/graph_table.h"
#include "plot/result_graph.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::write_file;

namespace {

// Below 2^24 in size, so the value survives the cast to float for GD_MARKER unchanged and still
// compares equal as a double.
constexpr double MK = -1234567.0;

// Each test runs KVTABU in its own fresh folder and reads back the files written there. The
// references reach shared program state, so SetUp resets it before every test, and what a test
// assigns through them is what KVTABU tabulates. Screen output is captured from SetUp to TearDown.
class GraphTable : public kv::test::InFreshFolder {
protected:
    GraphTable() : InFreshFolder("kv_table_") {}
    GRAPH_DATA& d = graph_data();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_SERIES& Y = graph_series();
    void SetUp() override {
        InFreshFolder::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on without its folder.
        if (HasFatalFailure()) return;
        reset_file_access_for_tests();
        reset_command_state();
        reset_option_defaults();
        // The blank object is assigned over the shared one, not put in its place, so the reference
        // d stays valid. Building it on the heap keeps its size off the stack.
        d = *std::make_unique<GRAPH_DATA>();
        C = *std::make_unique<GRAPH_CURVES>();
        d.GD_MARKER = static_cast<float>(MK);
        d.GD_ABSCISSA_TITLE = "T/K";
        d.GD_MPI_NAME = " /data/run.mpi";
        d.GD_GPH_NAME = " /data/run3.gph";
        d.GD_DATE_TEXT = "12:00:00 01-JAN-2024";
        file_name_tables().LOG_FILE_NAME = "/data/kv7.log";
        graph_module_state().ORDINATE_TITLE = "n(species)/mol";
        result_graph().PLOT_TITLE = "run3  12:00:00 01-JAN-2024";
        // The default curves carry the two special cases the layouts must show: a missing value at
        // 500 K and a negative value at 300 K.
        curves({{0.5, 0.25, MK}, {-2.0, 1.0, 3.0}});
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    // Undoes SetUp in reverse: the capture ends first and the base class deals with the folder
    // last.
    void TearDown() override {
        unit_capture_end(command_state().SCREEN_UNIT);
        reset_file_access_for_tests();
        InFreshFolder::TearDown();
    }
    /// Curves named "Pb<LIQUID>", "Sn<LIQUID>", ... at 300, 400, 500 K.
    void curves(const std::vector<std::vector<double>>& values) {
        // Four names, so a test can set at most four curves.
        const char* names[] = {"Pb<LIQUID>", "Sn<LIQUID>", "Pb<FCC_A1>", "Sn<FCC_A1>"};
        // The first curve sets the point count. At least one curve must be given, and the others
        // need as many values as the first.
        d.GD_NPOINT = static_cast<int>(values[0].size());
        for (int p = 1; p <= d.GD_NPOINT; ++p) d.GD_ABSCISSA(p) = 200.0 + 100.0 * p;
        C.COUNT = static_cast<int>(values.size());
        for (int c = 1; c <= C.COUNT; ++c) {
            C.NAME(c) = names[c - 1];
            // The accessors count from 1 and the vectors from 0.
            for (int p = 1; p <= d.GD_NPOINT; ++p) Y(c, p) = values[c - 1][p - 1];
        }
    }
    // Ends the capture to get its text and starts a new one, so each call returns only what was
    // written since the last. A call whose result is dropped clears earlier output.
    std::string screen() {
        const std::string s = unit_capture_end(command_state().SCREEN_UNIT);
        unit_capture_begin(command_state().SCREEN_UNIT);
        return s;
    }
    /// The lines of the table after the head (from the axis lines on).
    static std::vector<std::string> body(const std::string& file) {
        const std::vector<std::string> all = lines_of(read_file(file));
        std::vector<std::string> out;
        // Once set, the flag stays set, so the axis line itself and everything after it are kept.
        // A file without such a line gives an empty result.
        bool in = false;
        for (const std::string& l : all) {
            if (l.find("ABSCISSA") != std::string::npos) in = true;
            if (in) out.push_back(l);
        }
        return out;
    }
};

TEST_F(GraphTable, NamesFromTheGraphFileOrTheTableCounter) {
    // The first line is the graph count, the second the table count.
    write_file("count.lis", " 3\n 4\n");
    std::int32_t mode = 1;
    // A root ending in ".gph" gives its own name to the table, so the counter is neither used nor
    // changed.
    KVTABU("run3.gph", 1071, mode);
    EXPECT_TRUE(std::filesystem::exists("run3.gtb"));
    EXPECT_EQ(read_file("count.lis"), " 3\n 4\n");
    EXPECT_EQ(screen(), " Table file saved to:\n run3.gtb\n");
    // A root without ".gph": the next table number, written back with the graph count.
    std::filesystem::create_directory("dir");
    // 4 + 1 = 5 names the table. The counter is the one in the current folder, although the table
    // goes to "dir".
    KVTABU("dir/run", 1071, mode);
    EXPECT_TRUE(std::filesystem::exists("dir/run5.gtb"));
    EXPECT_EQ(lines_of(read_file("count.lis")), (std::vector<std::string>{" 3", " 5"}));
    // A one-line count file: table 1, and the file gains its second line.
    write_file("count.lis", " 7\n");
    KVTABU("dir/run", 1071, mode);
    EXPECT_TRUE(std::filesystem::exists("dir/run1.gtb"));
    EXPECT_EQ(lines_of(read_file("count.lis")), (std::vector<std::string>{" 7", " 1"}));
    // The counter widens above 9999.
    write_file("count.lis", " 7\n 9999\n");
    KVTABU("dir/run", 1071, mode);
    EXPECT_TRUE(std::filesystem::exists("dir/run10000.gtb"));
    // The option names the file.
    option_settings().TABLE_FILE_OVERRIDE = "chosen.txt";
    // The chosen name is used as it stands: no number, no ".gtb" and no "dir/" is added.
    KVTABU("dir/run", 1071, mode);
    EXPECT_TRUE(std::filesystem::exists("chosen.txt"));
}

TEST_F(GraphTable, ACountFileThatCannotBeReadNamesNoTable) {
    std::int32_t mode = 1;
    // The empty string stands for no count file at all. In the second case the table count 4 is
    // readable, but the bad graph count before it is enough to refuse.
    for (const char* count : {"", " 2.5\n 4\n", " many\n"}) {
        SCOPED_TRACE(count);
        if (*count != '\0') write_file("count.lis", count);
        screen();
        KVTABU("run", 1071, mode);
        EXPECT_NE(screen().find("UNABLE TO NAME FILE FOR TABLE OF RESULTS"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("run1.gtb"));
        // run5 would appear if the 4 had been used in spite of the line before it.
        EXPECT_FALSE(std::filesystem::exists("run5.gtb"));
        if (*count != '\0') {
            EXPECT_EQ(read_file("count.lis"), count);
        }
    }
}

TEST_F(GraphTable, TheHeadAndTwoColumnBlocks) {
    // The marks "|7" and "|8" must vanish from the axis line, leaving x(Snliq).
    graph_module_state().ORDINATE_TITLE = "x(Sn|7liq|8)";
    std::int32_t mode = 1;
    KVTABU("run3.gph", 1071, mode);
    const std::vector<std::string> all = lines_of(read_file("run3.gtb"));
    // Stops the test here if the head is short, since the lines below index into it.
    ASSERT_GE(all.size(), 7u);
    EXPECT_EQ(all[0], " \"TITLE OF TABLE/PLOT: run3  12:00:00 01-JAN-2024\"");
    EXPECT_EQ(all[1], " \"LOG FILE NAME: /data/kv7.log\"");
    // The second blank belongs to the stored name, which begins with one.
    EXPECT_EQ(all[2], " \"DATA FILE NAME:  /data/run.mpi\"");
    EXPECT_EQ(all[3], " \"RESULTS (.gph) FILE:  /data/run3.gph\"");
    EXPECT_EQ(all[4], " \"TIME OF CALCULATION: 12:00:00 01-JAN-2024\"");
    // Only the fixed 22 characters are compared, because the time after them changes from run to
    // run.
    EXPECT_EQ(all[5].substr(0, 22), " \"TIME OF TABULATION: ");
    EXPECT_EQ(all[6], "");
    EXPECT_EQ(body("run3.gtb"), (std::vector<std::string>{
                                    " \"ABSCISSA (Column 1): T/K\"",
                                    " \"ORDINATE (Column 2): x(Snliq)\"",
                                    "",
                                    " \"Line   1: Pb<LIQUID>\"",
                                    " 300            0.5",
                                    " 400            0.25",
                                    " 500           \"Undefined\"",
                                    " \"Line   2: Sn<LIQUID>\"",
                                    " 300            -2",
                                    " 400            1",
                                    " 500            3",
                                }));
    // Without a plot title the head begins with the log line.
    result_graph().PLOT_TITLE = "";
    KVTABU("run3.gph", 1071, mode);
    EXPECT_EQ(lines_of(read_file("run3.gtb"))[0], " \"LOG FILE NAME: /data/kv7.log\"");
}

TEST_F(GraphTable, ColumnsAndCommaSeparatedValues) {
    std::int32_t mode = 2;
    KVTABU("run3.gph", 1071, mode);
    const std::vector<std::string> columns = body("run3.gtb");
    // Four lines down to the column titles, then one row for each of the three temperatures.
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[0], " \"ABSCISSA VARIABLE: T/K\"");
    EXPECT_EQ(columns[3], " \"T/K\"         \"Pb<LIQUID>\"  \"Sn<LIQUID>\"");
    EXPECT_EQ(columns[6], " 500           \"Undefined\"   3");
    mode = 3;
    KVTABU("run3.gph", 1071, mode);
    const std::vector<std::string> csv = body("run3.gtb");
    ASSERT_EQ(csv.size(), 7u);
    EXPECT_EQ(csv[3], "\"T/K\",\"Pb<LIQUID>\",\"Sn<LIQUID>\"");
    // Two blanks before a positive value, one before a negative one.
    EXPECT_EQ(csv[4], "300,  5.00000000000000E-001, -2.00000000000000E+000");
    // The missing value leaves an empty field between two commas, so the second curve keeps its
    // column.
    EXPECT_EQ(csv[6], "500,,  3.00000000000000E+000");
    // One curve with a missing value: the row ends with the abscissa's comma.
    curves({{0.5, 0.25, MK}});
    KVTABU("run3.gph", 1071, mode);
    EXPECT_EQ(body("run3.gtb").back(), "500,");
}

TEST_F(GraphTable, TheColumnLimitFallsBackToBlocks) {
    std::int32_t mode = 3;
    // Two curves and the abscissa need three columns, one more than the limit of 2. The mode is
    // passed by reference, so the caller sees the change to 1.
    KVTABU("run3.gph", 2, mode);
    EXPECT_EQ(mode, 1);
    EXPECT_NE(screen().find(" WARNING: TOO MANY COLUMNS FOR MULTIPLE COLUMN OUTPUT"), std::string::npos);
    EXPECT_EQ(body("run3.gtb")[0], " \"ABSCISSA (Column 1): T/K\"");
}

TEST_F(GraphTable, OnePhasesPropertyIsOneMergedColumn) {
    // Each row takes the first defined value in curve order: 1 at 300 K, where curve 1 is missing,
    // 10 at 400 K, where all three are defined, and 5 at 500 K, where only curve 3 is.
    curves({{MK, 10.0, MK}, {1.0, 20.0, MK}, {2.0, 30.0, 5.0}});
    graph_module_state().ORDINATE_TITLE = "Gibbs energy of LIQUID phase /J";
    std::int32_t mode = 2;
    KVTABU("run3.gph", 1071, mode);
    const std::vector<std::string> merged = body("run3.gtb");
    ASSERT_EQ(merged.size(), 7u);
    // The column title is the ordinate title cut to 11 characters.
    EXPECT_EQ(merged[3], " \"T/K\"         \"Gibbs energ\"");
    EXPECT_EQ(merged[4], " 300           1");
    EXPECT_EQ(merged[5], " 400           10");
    EXPECT_EQ(merged[6], " 500           5");
    // The curves are as they were.
    EXPECT_EQ(Y(1, 1), MK);
    EXPECT_EQ(Y(2, 1), 1.0);
    // Every phase's Gibbs energy keeps its columns.
    graph_module_state().ORDINATE_TITLE = "Gibbs energy of all phases /J";
    KVTABU("run3.gph", 1071, mode);
    EXPECT_EQ(body("run3.gtb")[3], " \"T/K\"         \"Pb<LIQUID>\"  \"Sn<LIQUID>\"  \"Pb<FCC_A1>\"");
}

// The table file the option names is never the system data file or the
// graph file it tabulates, nor a file a unit has open, under any name:
// refused with a line naming it, the file kept; any other name is written.
TEST_F(GraphTable, TheTableIsNeverWrittenOverWhatItTabulates) {
    const std::string folder = std::filesystem::current_path().string();
    write_file("run.mpi", "the system data file\n");
    write_file("run3.gph", "the graph file\n");
    write_file("read.mac", "a macro being read\n");
    d.GD_MPI_NAME = folder + "/run.mpi";
    d.GD_GPH_NAME = "run3.gph";
    int reader = 0;
    // The unit stays open through the whole loop, which is what makes read.mac a refused name.
    FILE_OPEN(reader, "read.mac", "SOR");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    // The folder must exist for the spelling "sub/../" to lead back to the file.
    std::filesystem::create_directory("sub");
    const struct {
        const char* file;
        const char* why;
    } kept[] = {{"run.mpi", "THE SYSTEM DATA FILE"}, {"run3.gph", "THE GRAPH FILE"}, {"read.mac", "OPEN IN THIS RUN"}};
    std::int32_t mode = 1;
    for (const auto& k : kept) {
        const std::string file = k.file, bytes = read_file(file);
        std::filesystem::create_symlink(file, "sym_" + file);
        // A hard link is a second name for the same file with no path leading to the first, so
        // comparing names, even with symbolic links resolved, would not recognise it.
        std::filesystem::create_hard_link(file, "hard_" + file);
        for (const std::string& name : {file, "./" + file, folder + "/" + file, "sub/../" + file, "sym_" + file,
                                        "hard_" + file}) {
            SCOPED_TRACE(name);
            option_settings().TABLE_FILE_OVERRIDE = name;
            screen();
            KVTABU("run3.gph", 1071, mode);
            const std::string said = screen();
            // Searching backwards from position 0 matches only at the very start, so the refusal
            // must be the first thing on the screen, quoting the name as it was given.
            EXPECT_EQ(said.rfind(" ERROR: THE FILE " + name + " IS " + k.why + " - NOTHING WRITTEN\n", 0), 0u) << said;
            EXPECT_NE(said.find("UNABLE TO OPEN FILE FOR TABLE OF RESULTS"), std::string::npos) << said;
            // Both links share the file's contents, so a write through any of the six names would
            // show here.
            EXPECT_EQ(read_file(file), bytes);
        }
    }
    FILE_CLOSE(reader);
    // The same name is accepted once the unit is closed, which shows that the open unit alone
    // caused the refusal.
    option_settings().TABLE_FILE_OVERRIDE = "read.mac";
    KVTABU("run3.gph", 1071, mode);
    EXPECT_FALSE(body("read.mac").empty());
    // The table replaces the old text instead of being added to it.
    EXPECT_EQ(read_file("read.mac").find("a macro being read"), std::string::npos);
}

}  // namespace
