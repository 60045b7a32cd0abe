// The utility module's driver, run in-process on the shipped menu file with
// answers typed at the keyboard.
#include <filesystem>
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/load_settings.h"
#include "database/loader.h"
#include "database/utilities.h"
#include "frame/error_store.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"
#include "database/database_records.h"

using namespace kv;

namespace {

// Fixture that runs the whole utility module in a test's own database folder, from typed answers
// to screen text. The module, menu and message tables are shared state and are rebuilt for each
// test.
class Utilities : public kvdbtest::DatabaseFolder {
protected:
    void SetUp() override {
        DatabaseFolder::SetUp();
        utility_module() = UTILITY_MODULE{};
        menu_settings() = MENU_SETTINGS{};
        reset_option_defaults();
        // The menus are read from this folder, so it must be set before SGUMEN(1). The closing
        // slash is needed because file names are appended directly.
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        SGUMEN(1);
        // If the base menus cannot be loaded, this fatal failure in SetUp keeps the test body from
        // running against empty menus.
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        command_state().MODULE_NUMBER = UTILITY_MODULE_NUMBER;
        error_store().ENTRY_COUNT = 0;
    }
    void TearDown() override {
        // The module's state and the tables are emptied before the base class takes its folder
        // down.
        utility_module() = UTILITY_MODULE{};
        menu_tables() = MENU_TABLES{};
        message_table() = MESSAGE_TABLE{};
        DatabaseFolder::TearDown();
    }
    /// Runs the module on the keyboard answers ANSWERS (they must leave it); the screen text.
    std::string run(const std::string& answers) {
        // The answers must be queued before UTILS starts, and they must end by leaving the module,
        // normally with "Return".
        unit_feed_input(KEYBOARD, answers);
        // Drops anything written earlier, for instance while databases were being created, so the
        // result holds this run's output only.
        take(SCREEN);
        UTILS("Database management utilities");
        return take(SCREEN);
    }
    static bool shows(const std::string& screen, const std::string& want) {
        return screen.find(want) != std::string::npos;
    }
};

}  // namespace

// Parameters last for one visit to the module. Within a visit the size 40 is still held after its
// operation ends; a new visit that only returns finds 0 in both the entered and the working set.
TEST_F(Utilities, EveryVisitStartsWithClearedParameters) {
    spit(dir + "/p.out", "");
    run("Plot_Files Size 50 Output_File 'q.out' Cancel\nPlot_Files Size 40 !\nReturn\n");
    EXPECT_EQ(utility_module().PARAMETERS.PLOT_SIZE_PERCENT, 40);
    EXPECT_EQ(utility_module().WORKING.PLOT_SIZE_PERCENT, 40);
    run("Return\n");
    EXPECT_EQ(utility_module().PARAMETERS.PLOT_SIZE_PERCENT, 0);
    EXPECT_EQ(utility_module().WORKING.PLOT_SIZE_PERCENT, 0);
}

TEST_F(Utilities, MainMenuAnswers) {
    // The bare number 7 must be refused, and the quoted text starting with "$" is run as a system
    // command, whose output file must appear in the test folder.
    const std::string shown = run("7\n'$echo hi > made.txt'\n#Spare_12\n#Spare_13 #Spare_14\nLimits\nReturn\n");
    EXPECT_TRUE(shows(shown, " A NUMBER IS NO CHOICE HERE - TYPE ? FOR THE LIST\n")) << shown;
    EXPECT_EQ(slurp(dir + "/made.txt"), "hi\n");
    EXPECT_TRUE(shows(shown, "K A L V O R    L I M I T S")) << shown;
    // Items 12 to 14 do nothing and report nothing.
    EXPECT_FALSE(shows(shown, "NOT A KNOWN")) << shown;
    EXPECT_FALSE(shows(shown, "NOT AVAILABLE")) << shown;
}

TEST_F(Utilities, CreateChecksTheNameFirst) {
    // An open database must exist first, so that typing 'TAKEN' below collides with it although
    // the case differs.
    create_database("taken", "", "Taken", 0);
    screen_lines();
    const std::string shown = run(
        "Create_Database Name ' lead'\n"  // a leading blank: 5005 (the rest of the line is dropped)
        "Name 'TAKEN' !\n"               // the name of an open database: 5006, the menu stays
        "Cancel\n"
        "Create_Database Name 'fresh' Title 'Fresh title' Size 25 !\n"
        "Return\n");
    EXPECT_TRUE(shows(shown, " NO VALID DATABASE NAME, OR NO OPEN DATABASE OF THAT NAME\n")) << shown;
    EXPECT_TRUE(shows(shown, " A DATABASE OF THAT NAME IS OPEN - NO DATABASE CREATED\n")) << shown;
    EXPECT_FALSE(file_exists(dir + "/TAKEN.inxx"));
    // Only the first database and FRESH are open: neither refused name added an entry. Names are
    // held in capitals, while the files keep the typed spelling, as "fresh.dbsx" shows.
    ASSERT_EQ(available_databases().DATABASE_COUNT, 2);
    EXPECT_EQ(available_databases().DB(2).DB_NAME, "FRESH");
    EXPECT_EQ(available_databases().DB(2).DB_TITLE, "Fresh title");
    EXPECT_EQ(slurp(dir + "/fresh.dbsx").size(), 50u * 72);
}

TEST_F(Utilities, AccessWordsTypedAtThePromptAreNeitherShownNorLogged) {
    // Each access word is typed on the line after its keyword, once bare and once in quotes, so
    // both forms of answer are covered. The second command gives the old word and then sets a new
    // one.
    const std::string shown = run(
        "Create_Database Name 'guarded'\nAccess_Word\nhidden\n!\n"
        "Access_And_Title Database GUARDED Access_Word\n'hidden'\nNew_Access_Word\nnewer\n!\n"
        "Return\n");
    EXPECT_FALSE(shows(shown, "hidden")) << shown;
    EXPECT_FALSE(shows(shown, "newer")) << shown;
    // The file holds the NCRYPT value of the word. Finding the value of the new word shows that
    // the change reached the file.
    EXPECT_EQ(real_at(dir + "/guarded.inxx", 1600, 1, 12), NCRYPT("newer"));
    const std::vector<std::string> log = log_lines();
    int marks = 0;
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
        EXPECT_EQ(line.find("newer"), std::string::npos) << line;
        // A masked line stands in the log where a word was typed: one from the creation and two
        // from the change, three in all.
        if (line == "'********'") ++marks;
    }
    EXPECT_EQ(marks, 3);  // each replays by asking at the keyboard again
    // Nothing of the words stays in the parameters after the operations.
    EXPECT_TRUE(utility_module().PARAMETERS.ACCESS_WORD.is_blank());
    EXPECT_TRUE(utility_module().WORKING.NEW_ACCESS_WORD.is_blank());
}

TEST_F(Utilities, ClosingADatabaseInTheMiddle) {
    create_database("one", "", "Title one", 0);
    create_database("two", "", "Title two", 0);
    create_database("three", "", "Title three", 0);
    // TWO is the second of three entries, so closing it must move THREE from place 3 to place 2
    // together with its title. No gap may remain in the table.
    const std::string shown = run("Close_Database Database TWO !\nClose_Database Database None !\nReturn\n");
    const AVAILABLE_DATABASES& t = available_databases();
    ASSERT_EQ(t.DATABASE_COUNT, 2);
    EXPECT_EQ(t.DB(1).DB_NAME, "ONE");
    EXPECT_EQ(t.DB(2).DB_NAME, "THREE");
    EXPECT_EQ(t.DB(2).DB_TITLE, "Title three");
    EXPECT_FALSE(shows(shown, "NO VALID DATABASE NAME")) << shown;  // None is no error
}

TEST_F(Utilities, LoadWithTheUpperCaseFormatAndTheListingSelection) {
    create_database("pbsn", "", "x", 0);
    spit(dir + "/one.loa", "PB<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 1.0\n 3000\n 0\n");
    // The refused Names(3) leaves the list menu open, so the next line can give Names(2) and run
    // the operation.
    const std::string shown = run(
        "Load_Database Database PBSN Source_File 'one.loa' Format Upper_Case !\n"
        "List_Database Database PBSN Selection Names(3)\n"
        "Selection Names(2) !\n"
        "Return\n");
    EXPECT_TRUE(shows(shown, " WARNING : \"UPPERCASE FORMULA\" FORMAT SELECTED\n")) << shown;
    EXPECT_TRUE(shows(shown, " THE NUMBER IN BRACKETS MUST BE 1 OR 2\n")) << shown;
    EXPECT_TRUE(shows(shown, "\nPb<LIQUID>\n")) << shown;  // read as Pb in capitals
    // The switch belongs to this one load. Left on, it would change how later formulas are read,
    // turning "CO" from carbon and oxygen into cobalt.
    EXPECT_FALSE(is_true(load_settings().UPPER_CASE_FORMULA));
}

TEST_F(Utilities, PlotFilesAndTheirSize) {
    const std::string shown = run(
        "Plot_Files Size 0\n"
        "Size 100.5\n"
        "Size 99.5\n"
        "Input_File 'missing.out' !\n"
        "Cancel\n"
        "Return\n");
    EXPECT_TRUE(shows(shown, " THE PLOT SIZE MUST LIE FROM 1 TO 100 PERCENT\n")) << shown;
    EXPECT_TRUE(shows(shown, " THE PLOT FILE CANNOT BE OPENED\n")) << shown;
    // The size is kept as a whole percentage, so 99.5 is stored as 100. It also survives the
    // failed attempt to open the input file and the Cancel after it.
    EXPECT_EQ(utility_module().PARAMETERS.PLOT_SIZE_PERCENT, 100);
}

TEST_F(Utilities, AMissingMenuFileIsReportedAndTheModuleLeft) {
    folder_settings().PREFIX_FOLDER = dir + "/";  // the base menus are loaded, the module's file is not there
    // No answers are queued, because the module must leave by itself when its menu cannot be
    // loaded.
    const std::string shown = run("");
    EXPECT_TRUE(shows(shown, " MENU FILE NOT FOUND\n")) << shown;
    EXPECT_TRUE(shows(shown, " MENU NOT LOADED\n")) << shown;
}

TEST_F(Utilities, ATextDatabaseIsCheckedConvertedAndLoaded) {
    // The sources copied beside the databases, named as typed: a command holds 160 characters.
    for (const char* f : {"pbsn.tdb", "alzn_mey.tdb"})
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/tdb/" + f, std::filesystem::path(dir) / f);
    create_database("pbsn", "", "x", 0);
    create_database("faulty", "", "y", 0);
    // The first text database loads and can be listed; the second has faults. Both go through the
    // same visit, so the module must carry on after the refusal.
    const std::string shown = run(
        "Load_Database Database PBSN Source_File 'pbsn.tdb' Format Tdb !\n"
        "Load_Database Database FAULTY Source_File 'alzn_mey.tdb' Format Tdb !\n"
        "List_Database Database PBSN Selection Names !\n"
        "Status\n"
        "Return\n");
    EXPECT_TRUE(shows(shown, "\nPb,Sn<LIQUID>\n")) << shown;
    EXPECT_TRUE(shows(shown, " THE TEXT DATABASE HAS FAULTS (SEE ABOVE) - NOTHING LOADED\n")) << shown;
    // The starting value -1 makes sure that the 0 checked below was read from the file's header.
    std::int32_t substances = -1, last = -1;
    ASSERT_EQ(read_data_header(available_databases().DB(2).DATA_UNIT, substances, last), 0);
    EXPECT_EQ(substances, 0);  // nothing of the faulty file
    for (const auto& entry : std::filesystem::directory_iterator(temporary_folder()))
        EXPECT_NE(entry.path().filename().string().rfind("kvtdbload", 0), 0u) << entry.path();
}

TEST_F(Utilities, AConvertedPlotFileBecomesTheInput) {
    const std::string plot = " PSPACE 0.1 1.2 0.1 0.9\n MAP 0 1 0 1\n POSITN 0 0\n JOIN 1 1\n";
    spit(dir + "/in.out", plot);
    run("Plot_Files Input_File 'in.out' Output_File 'square.out' !\nReturn\n");
    // Not a triangular plot: copied as it stands, and it is the new input.
    EXPECT_EQ(slurp(dir + "/square.out"), plot);
    // The output name moves to the input parameter and the working output name is blanked, so a
    // following plot operation starts from the new file and does not write over it by default.
    EXPECT_EQ(utility_module().PARAMETERS.PLOT_INPUT_FILE_NAME, "square.out");
    EXPECT_TRUE(utility_module().WORKING.PLOT_OUTPUT_FILE_NAME.is_blank());
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

