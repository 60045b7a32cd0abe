// The New System dialog on the headless layer over the bundled Pb-Sn
// database: the search and the save as def.mpi or under a chosen name, the
// refusals and their messages, the recent systems, and the run log that
// replays the definition in the console program.
#include "windowed32/system_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;

namespace {

class SystemDialog : public kv::test::WindowedProgramWithDatabase {
protected:
    /// File > New, SYSTEM typed, then BUTTON.
    void define(const std::string& system, const std::string& button = "OK") {
        ui.pick("File>New...");
        ui.fill(1, system);
        ui.press(button);
    }
    /// The lines of the run log that are commands (they begin with one blank).
    std::vector<std::string> command_lines() {
        std::vector<std::string> out;
        for (const std::string& l : lines_of(log_text()))
            if (!l.empty() && l[0] == ' ') out.push_back(l);
        return out;
    }
    /// The texts of the dialogs shown with CAPTION, one string per dialog.
    std::vector<std::string> dialog_texts(const std::string& caption) {
        std::vector<std::string> out;
        for (const auto& d : ui.dialogs()) {
            if (d.caption != caption) continue;
            std::string joined;
            for (const auto& c : d.controls) {
                std::string shown = c.label;
                if (!c.runs.empty()) shown.clear();
                for (const TextRun& r : c.runs) shown += (r.colour.r == 255 ? "[red]" : "") + r.text;
                if (!shown.empty()) joined += (joined.empty() ? "" : "|") + shown;
            }
            out.push_back(joined);
        }
        return out;
    }
};

/// The lines of a system data file after its head (its first line counts
/// the head lines, which carry the time, the log and the program).
std::vector<std::string> without_head(const std::filesystem::path& file) {
    std::vector<std::string> lines = lines_of(read_file(file));
    if (lines.empty()) return lines;
    const std::size_t head = static_cast<std::size_t>(std::stoi(lines[0])) + 1;
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(head, lines.size())),
                                    lines.end());
}

}  // namespace

TEST_F(SystemDialog, OkSavesDefMpiOpensItAndTheRunLogReplaysTheDefinitionInTheConsoleProgram) {
    define("Pb,Sn");
    start();
    ASSERT_TRUE(std::filesystem::exists(dir / "def.mpi")) << (ui.boxes().empty() ? "" : ui.boxes().back().text);
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text;
    // The saved file is open in the data-file dialog.
    const FRONT_END_STATE& s = front_end_state();
    ASSERT_GT(s.DATAFILE_WINDOW_HANDLE, 0);
    EXPECT_EQ(ui.window(s.DATAFILE_WINDOW_HANDLE).caption, "def.mpi");
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output", "&2  def.mpi"}));
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 1);
    EXPECT_EQ(s.RECENT_SYSTEMS(1).trimmed_str(), "Pb,Sn");
    EXPECT_EQ(command_lines(), (std::vector<std::string>{" Access", " Define System 'Pb,Sn'", " Source None,PBSN",
                                                         " Save", " Write_Data_File", " Return"}));

    // The run log as a macro of the console program, in a fresh folder.
    const std::filesystem::path replay = dir / "replay";
    std::filesystem::create_directory(replay);
    kv::test::list_database(replay);
    kvtest::write_file(replay / "replay.mac", log_text());
    const kvtest::RunResult run = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"replay.mac"}, replay,
                                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.out.find("IS NOT A KNOWN COMMAND"), std::string::npos) << run.out;
    ASSERT_TRUE(std::filesystem::exists(replay / "def.mpi")) << run.out;
    const std::vector<std::string> ours = without_head(dir / "def.mpi"), theirs = without_head(replay / "def.mpi");
    EXPECT_GT(ours.size(), 20u);
    EXPECT_EQ(ours, theirs);
}

TEST_F(SystemDialog, RefusedSearchesShowWhyAndKeepTheDialogOpen) {
    const std::string wait = "Chosen Databases are being searched,|Please Wait";
    const struct {
        std::string system, shown;
    } cases[] = {
        {"", "Invalid system name|No system given|OK"},
        // The text from the bad position on in red.
        {"Pb,S@n", "Invalid system name|Pb,S[red]@n|OK"},
        {"Pb,Sn#", "Invalid system name|Pb,Sn[red]#|OK"},
        {"Pb,Sn999999999", "Invalid system name|Stoichiometry out of range|OK"},
        {"Pb,Sn,Pb", "Invalid system name|Components not independent|OK"},
    };
    ui.pick("File>New...");
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        ui.fill(1, c.system);
        ui.press("OK");
        ui.press("OK");  // closes the message
        expected.push_back(wait);
        expected.push_back(c.shown);
    }
    ui.select_row(1, 1);  // no database chosen: the search fails, its errors go to the output window
    ui.fill(1, "Pb,Sn");
    ui.press("OK");
    expected.push_back(wait);
    ui.press("Cancel");
    start();
    EXPECT_EQ(dialog_texts(std::string(PROGRAM_CAPTION)), expected);
    // One New System dialog stayed open throughout.
    EXPECT_EQ(dialog_texts("Define New Chemical System").size(), 1u);
    const std::string out = ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE);
    EXPECT_NE(out.find("hold no species of the system"), std::string::npos) << out;
    // Nothing was saved, entered in the recent systems or logged as a command.
    EXPECT_FALSE(std::filesystem::exists(dir / "def.mpi"));
    EXPECT_EQ(front_end_state().RECENT_SYSTEM_COUNT, 0);
    EXPECT_TRUE(command_lines().empty()) << command_lines().front();
}

TEST_F(SystemDialog, SaveAsPutsOnTheExtensionAsksBeforeOverwritingAndLogsTheFileName) {
    kvtest::write_file(dir / "alloy.mpi", "kept\n");
    define("Pb,Sn", "Save as...");
    ui.answer_file("alloy");      // alloy.mpi exists: No goes back to the chooser
    ui.answer_box(BOX_NO);
    ui.answer_file("new.dat");    // new.mpi
    start();
    EXPECT_EQ(read_file(dir / "alloy.mpi"), "kept\n");
    ASSERT_TRUE(std::filesystem::exists(dir / "new.mpi"));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, "File \"alloy.mpi\" already exists.\r\rDo you wish to overwrite ?");
    EXPECT_EQ(ui.boxes()[0].buttons, BoxButtons::yes_no);
    ASSERT_EQ(ui.choosers().size(), 2u);
    EXPECT_EQ(ui.choosers()[0].title, "Select Thermodynamic Datafile Name...");
    EXPECT_EQ(ui.choosers()[0].initial_folder, dir.string());
    EXPECT_EQ(ui.choosers()[1].initial_name, "alloy.mpi");
    EXPECT_EQ(ui.window(front_end_state().DATAFILE_WINDOW_HANDLE).caption, "new.mpi");
    EXPECT_EQ(command_lines(),
              (std::vector<std::string>{" Access", " Define System 'Pb,Sn'", " Output_data_file 'new.mpi'",
                                        " Source None,PBSN", " Save", " Write_Data_File", " Return"}));
}

TEST_F(SystemDialog, DataFileNamesTakeTheMpiExtension) {
    const struct {
        std::string chosen, saved;
    } cases[] = {
        {"alloy", "alloy.mpi"},   {"alloy.dat", "alloy.mpi"}, {"alloy.MPI", "alloy.MPI"},
        {"alloy.mpi", "alloy.mpi"}, {"a.b", "a.b.mpi"},     {"alloy.xy", "alloy.xy.mpi"},
        {"dir/x.dat ", "dir/x.mpi"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_mpi_extension(c.chosen), c.saved) << c.chosen;
}

TEST_F(SystemDialog, AFailedSaveShowsWhyKeepsTheDialogAndTheRecentSystem) {
    const std::string long_name(262, 'x');
    define("Pb,Sn", "Save as...");
    ui.answer_file(long_name);           // too long for the data file name: chosen again
    ui.answer_file("no_such_folder/x");
    ui.press("Cancel");
    start();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "The file name is longer than 260 characters:\r" + long_name + ".mpi",
                               "Cannot create \"no_such_folder/x.mpi\"\rin \"new_mpi_save_func()\""}));
    EXPECT_EQ(front_end_state().RECENT_SYSTEM_COUNT, 1);
    EXPECT_EQ(front_end_state().DATAFILE_WINDOW_HANDLE, -1);
    EXPECT_TRUE(command_lines().empty());
}

TEST_F(SystemDialog, TheRecentSystemsKeepEachTextOnceNewestFirstAndAtMostTwenty) {
    FRONT_END_STATE& s = front_end_state();
    enter_recent_system(FText<120>("Pb,Sn"));
    enter_recent_system(FText<120>("Pb,Sn"));  // the same text: nothing moves
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 1);
    enter_recent_system(FText<120>(" Pb,Sn"));  // a leading blank makes another text
    enter_recent_system(FText<120>("pb,sn"));   // so does the case
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 3);
    EXPECT_EQ(s.RECENT_SYSTEMS(1).trimmed_str(), "pb,sn");
    EXPECT_EQ(s.RECENT_SYSTEMS(3).trimmed_str(), "Pb,Sn");
    enter_recent_system(FText<120>("Pb,Sn"));  // present: it does not move to the head
    EXPECT_EQ(s.RECENT_SYSTEMS(1).trimmed_str(), "pb,sn");
    for (int k = 1; k <= 18; ++k) enter_recent_system(FText<120>("S" + std::to_string(k)));
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 20);  // 21 distinct texts: the oldest has gone
    EXPECT_EQ(s.RECENT_SYSTEMS(1).trimmed_str(), "S18");
    EXPECT_EQ(s.RECENT_SYSTEMS(20).trimmed_str(), " Pb,Sn");
}

// The list opens with no system chosen, and shows none; the first row
// chosen is copied as any other (it used to be shown, and taken as chosen,
// from the start).
TEST_F(SystemDialog, ARecentSystemChosenInTheListIsTheTextSearched) {
    FRONT_END_STATE& s = front_end_state();
    s.SYSTEM_DIALOG.RECENT_SELECTED = 2;  // as a former opening left it
    ui.pick("File>New...");
    ui.then([&] {
        s.RECENT_SYSTEMS(1) = "Pb";
        s.RECENT_SYSTEMS(2) = "Pb,Sn";
        s.RECENT_SYSTEM_COUNT = 2;
    });
    ui.press("Cancel");
    ui.pick("File>New...");  // the list shows from the next opening on
    std::string shown_at_opening, after_first;
    std::int32_t chosen_at_opening = -1;
    ui.then([&] {
        const std::vector<HeadlessWindowLayer::ControlView> views = ui.controls(ui.top_dialog_handle());
        const auto recent = std::find_if(views.begin(), views.end(),
                                         [](const auto& v) { return v.kind == ControlKind::choice; });
        if (recent != views.end()) shown_at_opening = recent->value;
        chosen_at_opening = s.SYSTEM_DIALOG.RECENT_SELECTED;
    });
    ui.choose(1, 1);
    ui.then([&] { after_first = s.SYSTEM_DIALOG.SYSTEM_TEXT.trimmed_str(); });
    ui.choose(1, 2);
    ui.press("OK");
    start();
    EXPECT_EQ(shown_at_opening, "0");
    EXPECT_EQ(chosen_at_opening, 0);
    EXPECT_EQ(after_first, "Pb");
    EXPECT_EQ(s.SYSTEM_DIALOG.SYSTEM_TEXT.trimmed_str(), "Pb,Sn");
    EXPECT_TRUE(std::filesystem::exists(dir / "def.mpi"));
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 2);
    EXPECT_EQ(s.RECENT_SYSTEMS(1).trimmed_str(), "Pb");
    const auto& shown = ui.dialogs()[1];
    EXPECT_EQ(shown.caption, "Define New Chemical System");
    EXPECT_NE(std::find(shown.texts.begin(), shown.texts.end(), "Most recently defined systems"), shown.texts.end());
}

TEST_F(SystemDialog, ASystemTextThatWouldBreakTheCommandLinesIsRefusedBeforeTheSearch) {
    for (const std::string& system : {std::string("Pb,'Sn"), std::string("Pb,\tSn")}) {
        ui.pick("File>New...");
        ui.fill(1, system);
        ui.press("OK");
        ui.press("Cancel");
    }
    start();
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].text, "The system \"Pb,'Sn\"\r\rholds a quote (') or a control character, which the run "
                                  "log cannot replay.");
    EXPECT_EQ(dialog_texts(std::string(PROGRAM_CAPTION)).size(), 0u);  // no search: no wait window
    EXPECT_TRUE(command_lines().empty());
    EXPECT_EQ(log_text().find("Database Search Started"), std::string::npos);
}

TEST_F(SystemDialog, WithoutDatabasesOrWithNewGreyedNoDialogOpens) {
    std::filesystem::remove(dir / "kvconfig.txt");
    ui.pick("File>New...");
    ui.then([] {
        front_end_state().MENUS.NEW = 0;
        NEW_SYSTEM();
    });
    start();
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"There are no databases available.\r\rMissing or empty kvconfig.txt file."}));
    EXPECT_TRUE(ui.dialogs().empty());
}
