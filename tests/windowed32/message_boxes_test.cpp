// Message boxes, temporary names and File > Change Working Folder.
#include "windowed32/message_boxes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

// Drives the program through the headless layer: a test queues menu picks, button presses and
// answers on ui, and the program consumes them when it asks. Tests of the menu command call
// start() first, queue their input and let ui.run() play it. What happened is then read from the
// recorded boxes, dialogs and choosers, the process's current folder and the log files under dir.
class Boxes : public kv::test::WindowedProgram {};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(Boxes, TheThreeBoxesCarryTheProgramsCaptionAndTheirButtons) {
    // The answer has to be queued before the question is asked; the two boxes after it get none
    // and return BOX_OK.
    ui.answer_box(BOX_NO);
    EXPECT_EQ(KV_QUESTIONBOX("Quit ?"), BOX_NO);
    EXPECT_EQ(KV_INFOBOX("Done"), BOX_OK);
    EXPECT_EQ(KV_ERRORBOX("Failed"), BOX_OK);
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(ui.boxes().size(), 3u);
    for (const auto& b : ui.boxes()) EXPECT_EQ(b.caption, "KALVOR for Windows");
    EXPECT_EQ(ui.boxes()[0].buttons, BoxButtons::yes_no);
    EXPECT_EQ(ui.boxes()[1].icon, BoxIcon::information);
    EXPECT_EQ(ui.boxes()[2].icon, BoxIcon::exclamation);
}

TEST_F(Boxes, TemporaryNamesAreTwoNewEmptyFilesInTheCurrentFolder) {
    FText<260> a, b;
    GET_TEMP_FNAME(a);
    GET_TEMP_FNAME(b);
    EXPECT_NE(a.trimmed_str(), b.trimmed_str());
    for (const FText<260>& n : {a, b}) {
        EXPECT_EQ(folder_of(n.trimmed()), dir.string());
        EXPECT_EQ(std::filesystem::path(n.trimmed_str()).filename().string().substr(0, 3), "kv_");
        EXPECT_EQ(file_size(n.trimmed()), 0);
    }
}

TEST_F(Boxes, ChangingTheFolderIsRefusedWhileADataFileIsOpen) {
    start();
    open_window(KIND_DATA_FILE, "def.mpi");
    ui.pick("File>Change Working Folder...");
    ui.run();
    EXPECT_EQ(last_box(), "Cannot change working directory when datafiles are open.\r\rClose any open datafiles and try again.");
    EXPECT_EQ(current_folder(), dir.string());
}

TEST_F(Boxes, TheSameFolderChangesNothing) {
    start();
    // A restart of the common code opens a new log, so an unchanged unit and no kv2.log show that
    // none took place.
    const std::int32_t log = mod_trace().LOG_UNIT;
    ui.pick("File>Change Working Folder...");
    ui.press("OK");
    ui.run();
    EXPECT_EQ(mod_trace().LOG_UNIT, log);
    EXPECT_FALSE(std::filesystem::exists(dir / "kv2.log"));
    EXPECT_EQ(ui.dialogs().back().caption, "Change Working Folder");
    EXPECT_EQ(ui.dialogs().back().texts,
              (std::vector<std::string>{"Enter New Working Folder", "Browse...", "OK", "Cancel"}));
}

TEST_F(Boxes, AFolderChosenByBrowseRestartsTheCommonCodeThere) {
    start();
    const std::filesystem::path other = dir / "other";
    std::filesystem::create_directories(other);
    // Written before the run because the restarted code looks for its list in the new folder, and
    // the log checked below must name this path.
    std::ofstream(other / "kvconfig.txt") << "0\n";
    ui.answer_folder(other.string());
    ui.pick("File>Change Working Folder...");
    ui.press("Browse...");
    // Browse only picks the folder; the change is made when OK closes the dialog.
    ui.press("OK");
    ui.run();
    EXPECT_EQ(current_folder(), other.string());
    EXPECT_EQ(front_end_state().WORKING_FOLDER.trimmed_str(), other.string());
    ASSERT_TRUE(std::filesystem::exists(other / "kv1.log"));
    const std::string log = kv::test::read_file(other / "kv1.log");
    EXPECT_TRUE(contains(log, other.string() + "/kvconfig.txt")) << log;  // the new folder's list first
    EXPECT_EQ(command_state().SCREEN_OUTPUT_ON, KV_TRUE);
    EXPECT_EQ(device_state().SCREEN_DEVICE, 3);
    EXPECT_TRUE(ui.choosers().back().folder);
    EXPECT_EQ(ui.choosers().back().initial_folder, dir.string());
}

TEST_F(Boxes, AFolderThatDoesNotExistIsReportedAndNothingChanges) {
    start();
    ui.pick("File>Change Working Folder...");
    ui.fill(1, (dir / "missing").string());
    ui.press("OK");
    ui.run();
    EXPECT_EQ(last_box(), "The folder does not exist:\r" + (dir / "missing").string());
    EXPECT_EQ(current_folder(), dir.string());
    EXPECT_FALSE(std::filesystem::exists(dir / "kv2.log"));
}

TEST_F(Boxes, CancelChangesNothing) {
    start();
    ui.pick("File>Change Working Folder...");
    // The root folder exists, so nothing but Cancel can keep the current folder as it was.
    ui.fill(1, "/");
    ui.press("Cancel");
    ui.run();
    EXPECT_EQ(current_folder(), dir.string());
}
