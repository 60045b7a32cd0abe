/*
 * Runs SGUHUP on scripted answers and then reads back the help file and the menu files it wrote. A
 * stream names a module and a language, then menu and entry numbers, each pair followed by text
 * lines up to END!; 0 closes a module and -1 ends the run. Texts become chains of 80-byte records,
 * and the number of a chain's first record goes into the help column of the entry's menu line, so
 * the checks compare the two files with each other. The settings are shared by the whole program,
 * which is why the fixture resets them around each test.
 */
#include <string>
#include <vector>

#include "database/database_test_support.h"
#include "database/help_update.h"
#include "database/utilities.h"
#include "frame/menus.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

// A module file of two menus (entries with old help records) and messages.
const std::string MODULE_FILE =
    "2\n"
    "2\n3 0 0\n"
    "First               The first entry                                            9\n"
    "Second              The second entry                                           0\n"
    "Third               The third entry                                           12\n"
    "5\n1 1 0\n"
    "Yes                 Yes please                                                 0\n"
    "'x'                 A quoted text                                              0\n"
    "1\n"
    "5000 A MESSAGE\n";

class HelpUpdate : public kvdbtest::DatabaseFolder {
protected:
    void SetUp() override {
        // The base class goes first because dir is needed below. The two settings structs are then
        // reset in place, so that a language or file name left by another test does not carry
        // over.
        DatabaseFolder::SetUp();
        utility_module() = UTILITY_MODULE{};
        menu_settings() = MENU_SETTINGS{};
        spit(dir + "/menu46", MODULE_FILE);
    }
    void TearDown() override {
        utility_module() = UTILITY_MODULE{};
        menu_settings() = MENU_SETTINGS{};
        DatabaseFolder::TearDown();
    }
    /// Runs the update from a control file holding STREAM; the error code.
    int update(const std::string& stream) {
        spit(dir + "/control.txt", stream);
        utility_module().HELP_UPDATE.CONTROL_FILE_NAME = "control.txt";
        // Mode 0 takes the answers from the control file. KeyboardModeWritesItsPrompts needs mode
        // 1 and therefore calls SGUHUP itself.
        utility_module().HELP_UPDATE.UPDATE_MODE = 0;
        SGUHUP();
        return command_state().ERROR_CODE;
    }
    // A help record is 75 characters of blank-filled text, then the number of the record that
    // continues it; 0 ends the chain.
    std::string help_text(int record) { return record_bytes(dir + "/kalvor.hlp", 80, record, 0, 75); }
    int help_next(int record) { return int_at(dir + "/kalvor.hlp", 80, record, 75); }
    // Record 1 holds counters instead of text. The integer at byte 4 is the last record in use: 4
    // once the texts fill records 2 to 4.
    int help_word(int offset) { return int_at(dir + "/kalvor.hlp", 80, 1, offset); }
    /// The help-record column of line LINE (0-based) of the menu file.
    int help_column(const std::string& file, std::size_t line) {
        const std::vector<std::string> lines = lines_of(slurp(dir + "/" + file));
        // The number stands in characters 75 to 79, so a shorter line has none. The result -1
        // keeps a missing or short line apart from 0, an entry without help.
        return line < lines.size() && lines[line].size() >= 80 ? std::stoi(lines[line].substr(75, 5)) : -1;
    }
    // TEXT may have at most 75 characters: the subtraction is unsigned and would wrap around for a
    // longer one.
    static std::string padded(const std::string& text) { return text + std::string(75 - text.size(), ' '); }
};

}  // namespace

// Entry 1 of menu 2 gets records 2 and 3, and entry 2 of menu 5 gets record 4. The menu lines must
// then show 2 and 4, the heads of the two chains.
TEST_F(HelpUpdate, NewHelpFileAndTheRewrittenMenuFile) {
    EXPECT_EQ(update("16\n1\n2\n1\nFirst line\nSecond line\nEND!\n5\n2\nOnly line\nEND!\n-1\n"), 0);
    EXPECT_EQ(help_word(0), 2);
    EXPECT_EQ(help_word(4), 4);
    EXPECT_EQ(help_text(2), padded("First line"));
    EXPECT_EQ(help_next(2), 3);
    EXPECT_EQ(help_text(3), padded("Second line"));
    EXPECT_EQ(help_next(3), 0);
    EXPECT_EQ(help_text(4), padded("Only line"));
    EXPECT_EQ(help_next(4), 0);
    // Entry lines: 3..5 of menu 2, 8..9 of menu 5; every entry not named loses its help.
    EXPECT_EQ(help_column("menu46", 3), 2);
    EXPECT_EQ(help_column("menu46", 4), 0);
    EXPECT_EQ(help_column("menu46", 5), 0);
    EXPECT_EQ(help_column("menu46", 9), 4);
    const std::vector<std::string> lines = lines_of(slurp(dir + "/menu46"));
    // The messages after the menus have to survive the rewriting, as do the keyword and
    // description of an entry that loses its help.
    EXPECT_EQ(lines.back(), "5000 A MESSAGE");
    EXPECT_EQ(lines[4].substr(0, 36), "Second              The second entry");
    const std::vector<std::string> shown = screen_lines();
    EXPECT_TRUE(has(shown, " PROCESSING NOW CONTROLLED BY FILE control.txt"));
    EXPECT_TRUE(has(shown, " OPENING FILE menu46"));
    EXPECT_TRUE(has(shown, " FILE menu46 OPEN OK"));
    EXPECT_TRUE(has(shown, " HELP UPDATE DONE FOR THIS MODULE - AMENDING MENU"));

    // Loaded as a menu file, the help records point at the texts.
    folder_settings().PREFIX_FOLDER = dir + "/";
    SGUMEN(46);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(HelpUpdate, TextsGivenAgainAndEndMarksInsideALine) {
    // The same entry twice: its records are reused and the text goes on at the end.
    EXPECT_EQ(update("16\n1\n2\n3\nA1\nA2\nEND!\n2\n1\nB1\nEND!\n2\n3\nC1\nC2\nC3\nEND!\n-1\n"), 0);
    EXPECT_EQ(help_column("menu46", 5), 2);
    EXPECT_EQ(help_text(2), padded("C1"));
    EXPECT_EQ(help_next(2), 3);
    EXPECT_EQ(help_text(3), padded("C2"));
    EXPECT_EQ(help_next(3), 5);
    EXPECT_EQ(help_text(5), padded("C3"));
    EXPECT_EQ(help_next(5), 0);
    EXPECT_EQ(help_word(4), 5);

    // "END!" anywhere in a line ends the text; that line is lost. The help file only grows.
    EXPECT_EQ(update("16\n1\n2\n2\nKept\nlost END! too\n0\n"), 0);
    EXPECT_EQ(help_column("menu46", 4), 6);
    EXPECT_EQ(help_text(6), padded("Kept"));
    EXPECT_EQ(help_next(6), 0);
    EXPECT_EQ(help_word(4), 6);
    EXPECT_EQ(help_column("menu46", 5), 0);  // not named in this run
}

TEST_F(HelpUpdate, ModuleOneKeepsItsTitleAndTheLanguageChanges) {
    spit(dir + "/menu01", "MAIN TITLE\n1\n1\n1 0 0\nExit                Leave                                                      7\n0\n");
    spit(dir + "/menu47", MODULE_FILE);
    // One stream updates two modules. They share the help file, so the second module's text
    // continues at record 3.
    EXPECT_EQ(update("1\n1\n1\n1\nLeave the program.\nEND!\n0\n16\n2\n5\n1\nYes.\nEND!\n-1\n"), 0);
    const std::vector<std::string> main_lines = lines_of(slurp(dir + "/menu01"));
    ASSERT_FALSE(main_lines.empty());
    EXPECT_EQ(main_lines[0], "MAIN TITLE");
    EXPECT_EQ(help_column("menu01", 4), 2);
    EXPECT_EQ(help_column("menu47", 8), 3);
    // Module 16 is menu46 in language 1 and menu47 in language 2, so the first must stay as it
    // was, byte for byte.
    EXPECT_EQ(slurp(dir + "/menu46"), MODULE_FILE);
    EXPECT_EQ(menu_settings().LANGUAGE, 2);
    EXPECT_EQ(menu_file_number(16), 47);
}

TEST_F(HelpUpdate, FailuresChangeNeitherFile) {
    EXPECT_EQ(update("16\n1\n2\n1\nOld text\nEND!\n-1\n"), 0);
    const std::string help_before = slurp(dir + "/kalvor.hlp");
    struct Case {
        const char* what;
        std::string stream;
        const char* shown;
    };
    // Menus 2 and 5 exist, and menu 2 has three entries, so menu 9 and entry 4 are refused. Where
    // a good text comes first, it has to be dropped too: a module is changed as a whole or not at
    // all.
    const Case cases[] = {
        {"a menu that is not in the file", "16\n1\n2\n1\nNew\nEND!\n9\n1\nX\nEND!\n0\n", " MENU NOT FOUND"},
        {"an entry beyond the menu", "16\n1\n2\n4\nNew\nEND!\n0\n", " MENU NOT FOUND"},
        {"no menu file of that module", "3\n1\n", " ERROR IN MONITOR MENU FILE"},
        {"the stream ends inside a text", "16\n1\n2\n1\nNew\n", " END OF THE UPDATE INPUT - MODULE NOT CHANGED"},
        {"the stream ends before the module's end", "16\n1\n2\n1\nNew\nEND!\n",
         " END OF THE UPDATE INPUT - MODULE NOT CHANGED"},
    };
    const std::string menu_before = slurp(dir + "/menu46");
    screen_lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A module that fails is reported on the screen only, and the error code stays 0. A
        // control file that cannot be used, tried further down, does set a code.
        EXPECT_EQ(update(c.stream), 0);
        EXPECT_TRUE(has(screen_lines(), c.shown));
        EXPECT_EQ(slurp(dir + "/kalvor.hlp"), help_before);
        EXPECT_EQ(slurp(dir + "/menu46"), menu_before);
    }
    // The file control.txt is still in the folder from the last update, so the name with a leading
    // blank shows that the blank is not ignored.
    for (const char* name : {"", " control.txt", "missing.txt "}) {
        SCOPED_TRACE(name);
        utility_module().HELP_UPDATE.CONTROL_FILE_NAME = name;
        SGUHUP();
        EXPECT_EQ(command_state().ERROR_CODE, HELP_UPDATE_NO_CONTROL_FILE);
    }
}

TEST_F(HelpUpdate, KeyboardModeWritesItsPrompts) {
    utility_module().HELP_UPDATE.UPDATE_MODE = 1;
    // The answers are the same as in a control file, so only their source and the prompts differ.
    unit_feed_input(KEYBOARD, "16\n1\n2\n1\nTyped.\nEND!\n-1\n");
    SGUHUP();
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(help_text(2), padded("Typed."));
    const std::string shown = take(SCREEN);
    for (const char* prompt : {" WHICH MODULE ? ", " WHICH LANGUAGE ? ", " WHICH MENU ? ", " WHICH KEYWORD ? ",
                               " ENTER HELP\n\n"})
        EXPECT_NE(shown.find(prompt), std::string::npos) << prompt << "\n" << shown;
}
