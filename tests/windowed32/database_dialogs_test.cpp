// The database dialogs of the Tools menu on the headless layer: the list
// of available databases, creating, adding, loading, listing and changing
// databases, the messages of each refusal, and access words that are never
// shown or logged.
#include "windowed32/database_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/load_settings.h"
#include "database/loader.h"
#include "database/utilities.h"
#include "programs/program_runner.h"
#include "windowed32/front_end_state.h"
#include "windowed32/help_topics.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;

namespace {

const std::string PBSN_LOAD_FILE = std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa";
const std::string NO_DATABASE = "There are no databases available.\r\rMissing or empty kvconfig.txt file.";
const std::string WORD_REFUSED = "The password needed to access this database\rwas incorrect or missing.";

class DatabaseDialogs : public kv::test::WindowedProgram {
protected:
    void create(const std::string& name, const std::string& title, const std::string& word) {
        ui.pick("Tools>Create New Database");
        ui.fill(1, name);
        ui.fill(2, title);
        ui.fill(3, word);
        ui.press("OK");
    }
    /// The Load dialog over database ROW: the options (WORD, FORMAT), then FILE and OK.
    void load(const std::string& file, const std::string& word, std::int32_t row = 1,
              const std::string& format = "KALVOR") {
        ui.pick("Tools>Add New Data to Database");
        if (row > 0) ui.select_row(1, row);
        ui.press("Options...");
        ui.fill(1, word);
        ui.pick_radio(format);
        ui.press("OK");
        ui.fill(1, file);
        ui.press("OK");
    }
    /// The List dialog over database ROW, its options set, then OK.
    void list(const std::string& file, const std::string& word, bool names_only, std::int32_t row = 1) {
        ui.pick("Tools>List Contents of Database");
        ui.select_row(1, row);
        ui.press("Options...");
        ui.pick_radio(names_only ? "Unary names only" : "Unary names and data");
        ui.fill(1, word);
        ui.fill(2, file);
        ui.press("OK");
        ui.press("OK");
    }
    std::string top_caption() {
        const WinHandle h = ui.top_dialog_handle();
        return h != 0 ? ui.window(h).caption : std::string();
    }
    std::vector<std::string> dialog_captions() {
        std::vector<std::string> out;
        for (const auto& d : ui.dialogs()) out.push_back(d.caption);
        return out;
    }
    /// The rows of the list of the last dialog shown with CAPTION.
    std::vector<std::string> list_rows(const std::string& caption) {
        for (auto d = ui.dialogs().rbegin(); d != ui.dialogs().rend(); ++d) {
            if (d->caption != caption) continue;
            for (const auto& c : d->controls)
                if (c.kind == ControlKind::list) return c.rows;
        }
        return {};
    }
};

}  // namespace

TEST_F(DatabaseDialogs, DisplayLinesPadTheNamesAndShowTheTitlesAfterTheBar) {
    create_database("AB", "", "x", 0);
    create_database("ABCDEFGH", "", "0123456789", 0);
    ASSERT_EQ(GET_DATABASE_NAMES(), 0);
    DatabaseDisplayLines lines{};
    std::int32_t width = 0;
    GET_DBASE_DISPLAY_NAMES(lines, width, 105);
    EXPECT_EQ(lines(1).trimmed_str(), "AB       : x");
    EXPECT_EQ(lines(2).trimmed_str(), "ABCDEFGH : 0123456789");
    EXPECT_EQ(width, 8 + 10 + 4);

    // A title "mark|text" shows its text; a name in lower case shows in capitals.
    const struct {
        std::string name, title, shown_name, shown_title;
    } cases[] = {
        {"STEEL", "(V)|Steel data", "STEEL", "Steel data"},
        {"steel", "Steel | data", "STEEL", " data"},
        {"alloys", "no bar here", "ALLOYS", "no bar here"},
    };
    for (const auto& c : cases) {
        AVAILABLE_DATABASES& a = available_databases();
        a.DB(1).DB_NAME = c.name;
        a.DB(1).DB_TITLE = c.title;
        ASSERT_EQ(GET_DATABASE_NAMES(), 0);
        const DATABASE_DIALOG_STATE& d = front_end_state().DATABASES;
        EXPECT_EQ(d.NAMES(1).trimmed_str(), c.shown_name) << c.name;
        EXPECT_EQ(d.TITLES(1).trimmed_str(), c.shown_title) << c.title;
    }
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(DatabaseDialogs, WithNoDatabaseOnlyCreateAndAddOpenAndThenEveryListShowsTheNewDatabases) {
    create_database("other", "", "Other data", 0);  // files only: the start-up opens no database
    for (const char* item : {"List Contents of Database", "Add New Data to Database", "Modify Database Properties"})
        ui.pick(std::string("Tools>") + item);
    create("steel", "(S)|Steel data", "secret");
    ui.answer_file((dir / "other.dbsx").string());
    ui.pick("Tools>Add Database to List");
    for (const char* item : {"List Contents of Database", "Add New Data to Database", "Modify Database Properties"}) {
        ui.pick(std::string("Tools>") + item);
        ui.press("Cancel");
    }
    start();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{NO_DATABASE, NO_DATABASE, NO_DATABASE}));
    EXPECT_EQ(dialog_captions(), (std::vector<std::string>{"Create New Database", "List Database Contents",
                                                           "Add New Data to Database", "Modify Database Properties"}));
    const std::vector<std::string> rows{"STEEL : Steel data", "OTHER : Other data"};
    EXPECT_EQ(list_rows("List Database Contents"), rows);
    EXPECT_EQ(list_rows("Add New Data to Database"), rows);
    EXPECT_EQ(list_rows("Modify Database Properties"), rows);
    ASSERT_EQ(available_databases().DATABASE_COUNT, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "steel.inxx"));
    // The chooser of Add starts in the working folder.
    ASSERT_EQ(ui.choosers().size(), 1u);
    EXPECT_EQ(ui.choosers()[0].title, "Select Database to Add... ");
    EXPECT_EQ(ui.choosers()[0].initial_folder, dir.string());
    // The access word was typed into a masked field and is in no record of the run.
    for (const auto& c : ui.dialogs()[0].controls)
        if (c.kind == ControlKind::field) {
            EXPECT_EQ(c.value.find("secret"), std::string::npos);
        }
    EXPECT_TRUE(front_end_state().DATABASES.CREATE_ACCESS_WORD.is_blank());
    EXPECT_EQ(log_text().find("secret"), std::string::npos);
}

TEST_F(DatabaseDialogs, AddOpensTheDatabaseOfTheChosenFileWithoutItsExtension) {
    create_database("steel", "", "Steel data", 0);
    create_database("alloy", "", "Alloy data", 0);
    const struct {
        std::optional<std::string> chosen;
        std::int32_t count;  // open afterwards
        std::string box;     // "" none
    } cases[] = {
        {(dir / "steel.dbs").string(), 1, ""},   // the older extension: the base path kept, folder and all
        {(dir / "alloy.dbsx").string(), 2, ""},  // the whole extension goes
        {(dir / "missing.dbsx").string(), 2, "Error adding database (code=1)"},
        {std::nullopt, 2, ""},                   // cancelled
    };
    start();
    for (const auto& c : cases) {
        const std::size_t boxes = ui.boxes().size();
        ui.answer_file(c.chosen);
        ui.pick("Tools>Add Database to List");
        ui.run();
        EXPECT_EQ(available_databases().DATABASE_COUNT, c.count) << c.chosen.value_or("cancelled");
        EXPECT_EQ(ui.boxes().size() > boxes ? ui.boxes().back().text : std::string(), c.box);
    }
    EXPECT_EQ(available_databases().DB(1).DB_TITLE.trimmed_str(), "Steel data");
    EXPECT_EQ(available_databases().DB(2).DB_NAME.trimmed_str(), "ALLOY");
}

TEST_F(DatabaseDialogs, CreatingADatabaseTwiceIsRefusedAndTheDialogIsNotShownAgain) {
    create_database("old", "", "Files only", 0);  // not open in the run: its files exist
    create("steel", "Steel data", "");
    create("steel", "Again", "");
    create("STEEL", "Open under that name", "");
    create("old", "Over the files", "");
    start();
    const std::string refused = "Unable to create database.\r\rPerhaps it already exists ?";
    EXPECT_EQ(box_texts(), (std::vector<std::string>{refused, refused, refused}));
    EXPECT_EQ(dialog_captions().size(), 4u);
    EXPECT_EQ(available_databases().DATABASE_COUNT, 1);
    EXPECT_EQ(available_databases().DB(1).DB_TITLE.trimmed_str(), "Steel data");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(DatabaseDialogs, LoadStatusesShowTheirMessagesAndKeepOrCloseTheDialog) {
    create("steel", "Steel data", "secret");
    start();
    ASSERT_EQ(available_databases().DATABASE_COUNT, 1);
    const std::string refused = std::string(KV_TEST_DATA) + "/refused.loa";
    const struct {
        std::string file, word;
        std::int32_t row;
        std::string box;  // "" none
        bool stays;
    } cases[] = {
        {"", "secret", 1, "No database load file specified.", true},
        {"nothere.loa", "secret", 1, "The database load file specified cannot be found.", true},
        {PBSN_LOAD_FILE, "wrong", 1, WORD_REFUSED, true},
        {PBSN_LOAD_FILE, "secret", 0, "Error loading database.\r(error code 5002)", true},  // no row chosen
        {refused, "secret", 1,
         "There were errors loading this file.\rSee the Standard Output Window or the file 'kvload.err' for details.",
         false},
        {PBSN_LOAD_FILE, "secret", 1, "", false},
    };
    command_state().MODULE_NUMBER = 0;
    for (const auto& c : cases) {
        const std::size_t boxes = ui.boxes().size();
        std::string after;
        if (c.row == 0) ui.then([] { front_end_state().DATABASES.SELECTED_DATABASE = 5; });
        load(c.file, c.word, c.row);
        ui.then([&] { after = top_caption(); });
        ui.press("Cancel");
        ui.run();
        EXPECT_EQ(ui.boxes().size() > boxes ? ui.boxes().back().text : std::string(), c.box) << c.file;
        EXPECT_EQ(after, c.stays ? "Add New Data to Database" : "") << c.file;
        EXPECT_EQ(command_state().MODULE_NUMBER, 0) << c.file;  // the caller's again
        EXPECT_EQ(command_state().ERROR_CODE, 0) << c.file;
        // Blanked once the bridge has used it (a blank file name goes no further).
        EXPECT_EQ(front_end_state().DATABASES.ACCESS_WORD.is_blank(), !c.file.empty()) << c.file;
        EXPECT_TRUE(utility_module().PARAMETERS.ACCESS_WORD.is_blank()) << c.file;
    }
    // The options' start values: "KALVOR" and "Keep existing data and ignore new data".
    const auto& options = ui.dialogs()[2].controls;
    ASSERT_EQ(ui.dialogs()[2].caption, "Database Loading Options");
    std::vector<std::string> on;
    for (const auto& c : options)
        if (c.kind == ControlKind::radio && c.value == "1") on.push_back(c.label);
    EXPECT_EQ(on, (std::vector<std::string>{"KALVOR", "Keep existing data and ignore new data"}));
    EXPECT_EQ(log_text().find("secret"), std::string::npos);
    EXPECT_EQ(log_text().find("wrong"), std::string::npos);
}

TEST_F(DatabaseDialogs, UpperCaseOnlyReadsTheFormulasInCapitals) {
    const std::string capitals = std::string(KV_TEST_DATA) + "/capitals.loa";
    create("upper", "In capitals", "");
    create("mixed", "As written", "");
    load(capitals, "", 1, "Upper case only");
    load(capitals, "", 2, "KALVOR");
    list("upper.lis", "", true, 1);
    list("mixed.lis", "", true, 2);
    start();
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text;
    const std::vector<std::string> upper = lines_of(read_file(dir / "upper.lis"));
    const std::vector<std::string> mixed = lines_of(read_file(dir / "mixed.lis"));
    ASSERT_FALSE(upper.empty());
    ASSERT_FALSE(mixed.empty());
    EXPECT_EQ(upper.back(), "Sn<LIQUID>");
    EXPECT_EQ(mixed.back(), "NS<LIQUID>");
    EXPECT_EQ(load_settings().UPPER_CASE_FORMULA, KV_FALSE);  // as before the load
}

TEST_F(DatabaseDialogs, ListingNamesNeedsNoWordAndAWrongWordShowsTheDialogAgain) {
    create("steel", "Steel data", "secret");
    load(PBSN_LOAD_FILE, "secret");
    // "Unary names only", the start choice, lists without the access word.
    ui.pick("Tools>List Contents of Database");
    ui.press_help_key();  // F1: the dialog's help topic
    ui.press("Options...");
    ui.fill(2, "names.lis");
    ui.press("OK");
    ui.press("OK");
    std::string names;
    ui.then([&] { names = read_file(dir / "names.lis"); });
    // Names and data with a wrong word: the message, then the dialog again.
    list("data.lis", "wrong", false);
    ui.press("Cancel");
    // A word typed in the List options is blanked when the List dialog opens
    // again, but a following Load dialog uses it.
    std::vector<bool> blank_at_open;
    ui.pick("Tools>List Contents of Database");
    ui.press("Options...");
    ui.fill(1, "secret");
    ui.press("OK");
    ui.press("Cancel");
    ui.pick("Tools>List Contents of Database");
    ui.then([&] { blank_at_open.push_back(front_end_state().DATABASES.ACCESS_WORD.is_blank()); });
    ui.press("Options...");
    ui.fill(1, "secret");
    ui.press("OK");
    ui.press("Cancel");
    ui.pick("Tools>Add New Data to Database");
    ui.fill(1, PBSN_LOAD_FILE);
    ui.press("OK");
    start();

    // The nine datasets of the load file by name, no values.
    const std::vector<std::string> listed = lines_of(names);
    ASSERT_EQ(listed.size(), 12u) << names;
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 3, listed.end()),
              (std::vector<std::string>{"Pb<LIQUID>", "Pb,Sn<LIQUID>", "Pb,Sn:Va<BCT_A5:1:1>", "Pb,Sn:Va<FCC_A1:1:1>",
                                        "Pb:Va<BCT_A5:1:1>", "Pb:Va<FCC_A1:1:1>", "Sn<LIQUID>", "Sn:Va<BCT_A5:1:1>",
                                        "Sn:Va<FCC_A1:1:1>"}));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{WORD_REFUSED}));
    EXPECT_FALSE(std::filesystem::exists(dir / "data.lis"));
    // The List dialog came again after the refusal (five dialogs for four
    // choices of the menu item), always with the same lines.
    std::int32_t list_dialogs = 0;
    for (const auto& d : ui.dialogs()) {
        if (d.caption != "List Database Contents") continue;
        ++list_dialogs;
        EXPECT_EQ(d.controls[1].rows,
                  (std::vector<std::string>{"STEEL : Pb-Sn (Ngai and Chang, CALPHAD 5 (1981) 267-276)"}));
    }
    EXPECT_EQ(list_dialogs, 5);
    EXPECT_EQ(blank_at_open, (std::vector<bool>{true}));
    ASSERT_EQ(ui.help_requests().size(), 1u);
    EXPECT_EQ(ui.help_requests()[0].context, HELP_LIST_DATABASE);
    // The Load dialog's load with the word of the List options: every dataset kept
    // (present already, the start choice ignores the new data), none refused.
    EXPECT_EQ(ui.dialogs().back().caption, "Add New Data to Database");
    EXPECT_EQ(load_counts().REFUSED, 0);
    EXPECT_EQ(load_counts().KEPT, 9);
    EXPECT_EQ(log_text().find("secret"), std::string::npos);
}

TEST_F(DatabaseDialogs, ModifyWithNothingNewIsRefusedAndANewWordOpensTheDatabase) {
    create("steel", "Steel data", "secret");
    const auto modify = [&](const std::string& old_word, const std::string& new_word, const std::string& title) {
        ui.fill(1, old_word);
        ui.fill(2, new_word);
        ui.fill(3, title);
        ui.press("OK");
    };
    ui.pick("Tools>Modify Database Properties");
    modify("secret", "", "");       // nothing new: refused, the dialog again
    modify("wrong", "newer", "");   // a wrong word: refused, the dialog again
    modify("secret", "newer", "");  // done
    list("old.lis", "secret", false);
    ui.press("Cancel");
    list("new.lis", "newer", false);
    start();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Error modifying database.\r(error code 5015)", WORD_REFUSED,
                                                     WORD_REFUSED}));
    std::int32_t modify_dialogs = 0;
    for (const std::string& c : dialog_captions()) modify_dialogs += c == "Modify Database Properties" ? 1 : 0;
    EXPECT_EQ(modify_dialogs, 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "old.lis"));
    EXPECT_TRUE(std::filesystem::exists(dir / "new.lis"));
    const DATABASE_DIALOG_STATE& d = front_end_state().DATABASES;
    EXPECT_TRUE(d.ACCESS_WORD.is_blank() && d.NEW_ACCESS_WORD.is_blank());
    for (const char* word : {"secret", "newer", "wrong"}) EXPECT_EQ(log_text().find(word), std::string::npos) << word;
}

// Pavon through its dialogs and the utility module of the console program
// through its menus list a database loaded from the same load file alike.
TEST_F(DatabaseDialogs, PavonListsADatabaseAsTheUtilityModuleDoes) {
    create("steel", "Steel data", "secret");
    load(PBSN_LOAD_FILE, "secret");
    list("steel.lis", "secret", false);
    start();
    ASSERT_TRUE(ui.boxes().empty()) << ui.boxes().front().text;

    const std::filesystem::path tool = dir / "tool";
    std::filesystem::create_directory(tool);
    const kvtest::RunResult loaded =
        kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database", {PBSN_LOAD_FILE, "steel"}, tool, {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    kvtest::write_file(tool / "kvconfig.txt", "1\nsteel\n");
    kvtest::write_file(tool / "run.mac", "Utilities\n"
                                         "List_Database Database STEEL Output 'steel.lis' Selection All !\n"
                                         "Return\n"
                                         "Exit\n");
    const kvtest::RunResult listed = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"run.mac"}, tool,
                                                         {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_EQ(listed.status, 0) << listed.out;

    // Equal line for line but for the title line and the time stamp.
    const auto without_heads = [](const std::string& text) {
        std::vector<std::string> kept;
        for (const std::string& line : lines_of(text))
            if (line.rfind(" Database : ", 0) != 0 && line.rfind(" Date: ", 0) != 0) kept.push_back(line);
        return kept;
    };
    const std::vector<std::string> ours = without_heads(read_file(dir / "steel.lis"));
    const std::vector<std::string> theirs = without_heads(read_file(tool / "steel.lis"));
    ASSERT_GT(ours.size(), 100u);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(log_text().find("secret"), std::string::npos);
}

namespace {

/// A folder in the test's folder whose name makes NAME in it LENGTH
/// characters long, wherever the test's folder lies.
std::filesystem::path folder_for(const std::filesystem::path& dir, std::size_t length, std::string_view name) {
    const std::string base = dir.string() + "/";
    const std::size_t taken = base.size() + 1 + name.size();
    return base + std::string(length > taken ? length - taken : 1, 'f');
}

}  // namespace

// Texts longer than 80 characters reach the utilities whole: a load file
// and a listing file in a folder of a long name are the files named, the
// listing's name of 250 characters (beyond the 132 of a listing line,
// within the 260 of the utilities' names).
TEST_F(DatabaseDialogs, LongFileNamesReachTheUtilitiesWhole) {
    const std::filesystem::path folder = folder_for(dir, 250, "steel.lis");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(PBSN_LOAD_FILE, folder / "pbsn.loa");
    const std::string listing = (folder / "steel.lis").string();
    ASSERT_GT(listing.size(), 132u);
    create("steel", "Steel data", "");
    load((folder / "pbsn.loa").string(), "");
    list(listing, "", true);
    start();
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text;
    EXPECT_EQ(load_counts().LOADED, 9);
    EXPECT_EQ(lines_of(read_file(listing)).size(), 12u);
}

// A listing name longer than the utilities hold is refused where it is
// typed, and the options dialog stays for another one.
TEST_F(DatabaseDialogs, AListingNameLongerThanTheUtilitiesHoldIsRefused) {
    const std::filesystem::path folder = folder_for(dir, 261, "steel.lis");
    std::filesystem::create_directory(folder);
    const std::string listing = (folder / "steel.lis").string();
    ASSERT_EQ(listing.size(), 261u);
    create("steel", "Steel data", "");
    ui.pick("Tools>List Contents of Database");
    ui.select_row(1, 1);
    ui.press("Options...");
    ui.fill(2, listing);
    ui.press("OK");
    ui.press("Cancel");
    ui.press("Cancel");
    start();
    EXPECT_EQ(box_texts(), std::vector<std::string>{"The output filename is longer than 260 characters."});
    EXPECT_TRUE(front_end_state().DATABASES.LISTING_FILE.is_blank());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
