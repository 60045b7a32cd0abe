// Opening files on the headless layer: by the Open dialog, a drop, a
// recent-file entry and the command line; names in quotes; the refusals of
// missing files, names and extensions; one data-file window at a time.
#include "windowed32/file_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "windowed32/front_end_state.h"
#include "windowed32/registry_settings.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

// Scripts user actions on the headless window layer, runs the program with start() and compares
// the message boxes, the Window menu, the data-file caption and the shared front-end state with
// what is expected. Drops, picks and answers given before start() are played in their order, and a
// ui.then block checks the state reached between two of them. After start() returns, the tests
// read the final state.
class FileOpening : public kv::test::WindowedProgram {
protected:
    // A fatal failure in the base SetUp returns from that function alone, so it is tested here
    // before files are copied. Every copy holds the same data file whatever its extension, so
    // x.gph exists but fails when read as a graph file.
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        const std::string pbsn = std::string(KV_TEST_DATA) + "/pbsn.mpi";
        for (const char* f : {"a.mpi", "b.mpi", "my file.mpi", "x.Gph", "x.abcd", "x.tnr", "x.NBR", "x.mpr", "x.gph",
                              "it's.mpi"})
            std::filesystem::copy_file(pbsn, dir / f);
        std::filesystem::create_directory(dir / "x.KVA");  // there, but no file to replay
    }
    std::vector<std::string> window_items() { return ui.runtime_items(WINDOW_MENU); }
    // Gives an empty text when the handle is not positive or its window is gone, so a caption
    // check then fails with a plain mismatch.
    std::string data_file_caption() {
        const WinHandle h = front_end_state().DATAFILE_WINDOW_HANDLE;
        return h > 0 && ui.window(h).exists ? ui.window(h).caption : std::string();
    }
};

}  // namespace

TEST_F(FileOpening, FilesThatCannotOpenAreRefusedWithTheirReasonAndTakeNoWindow) {
    const std::string quote = "The file name \"it's.mpi\"\r\rholds a quote (') or a control character, which the run "
                              "log cannot replay.";
    const struct {
        std::string name, box;
    } cases[] = {
        {"missing.mpi", "File \"missing.mpi\"\rdoes not exist (\"file_open_func()\")"},
        {"x.Gph", "Cannot open, unknown file type"},  // mixed case
        {"x.abcd", "Could not identify file type (\"file_open_func()\")"},
        {"x.tnr", "Opening TNR files is not yet implemented yet"},
        {"x.NBR", "Opening NBR files is not yet implemented yet"},
        {"x.mpr", "Opening MPR files is not yet implemented yet"},
        {"x.gph", "Error reading file\r\"x.gph\"\r(\"gphopen()\")"},  // a data file, no graph
        {"x.KVA", "Failed to open Metafile in \"kvaopen()\""},
        {"it's.mpi", quote},
    };
    // The drops are queued in table order, so box i belongs to case i. The size check after
    // start() must be fatal, because the loop then indexes the boxes by case.
    for (const auto& c : cases) ui.drop(c.name);
    start();
    ASSERT_EQ(ui.boxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ui.boxes()[i].text, cases[i].box) << cases[i].name;
    EXPECT_EQ(window_items(), (std::vector<std::string>{"&1  Standard output"}));
    // Slots count from 1. The sum of 1 is the output window alone, so no refused file kept a slot.
    int in_use = 0;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) in_use += front_end_state().WINDOW_TABLE(i).IN_USE;
    EXPECT_EQ(in_use, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 8024);  // the graph reader's refusal
}

TEST_F(FileOpening, ANameInQuotesOpensTheFileItNames) {
    ui.drop("\"my file.mpi\"");
    start();
    // The streamed text is evaluated when the check fails, that is when a box exists, so front()
    // is not called on an empty list.
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text;
    EXPECT_EQ(data_file_caption(), "my file.mpi");
    EXPECT_EQ(window_items(), (std::vector<std::string>{"&1  Standard output", "&2  my file.mpi"}));
    const MENU_FLAGS& m = front_end_state().MENUS;
    EXPECT_EQ(m.CLOSE, 1);
    EXPECT_EQ(m.PRINT, 0);
    EXPECT_EQ(m.SAVE_AS, 0);
    EXPECT_EQ(front_end_state().CURRENT_SLOT, -1);
}

TEST_F(FileOpening, ASecondDataFileAsksBeforeTheFirstCloses) {
    ui.drop("a.mpi");
    ui.drop("b.mpi");
    // The first drop finds no data file open and raises no box, so three drops need two answers.
    ui.answer_box(BOX_NO);   // keep a.mpi
    // Checked between the drops because the last reload also ends with a.mpi, which would hide a
    // wrong result of the No answer.
    ui.then([&] { EXPECT_EQ(data_file_caption(), "a.mpi"); });
    ui.drop("a.mpi");
    ui.answer_box(BOX_YES);  // reload it
    start();
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].text, "Data file \"a.mpi\" is already open.\r\rDo you wish to close this file and open "
                                  "\"b.mpi\" ?");
    EXPECT_EQ(ui.boxes()[1].text, "Data file \"a.mpi\" is already open.\r\rDo you wish to reload it ?");
    EXPECT_EQ(data_file_caption(), "a.mpi");
    // The closed window went to the recent files; one data-file window is open.
    EXPECT_EQ(front_end_state().RECENT_FILES(1).trimmed_str(), "a.mpi");
    EXPECT_EQ(window_items(), (std::vector<std::string>{"&1  Standard output", "&2  a.mpi"}));
}

TEST_F(FileOpening, TheOpenDialogARecentFileAndTheCommandLineOpenTheirFiles) {
    command_line({"a.mpi"});
    ui.then([&] {
        EXPECT_EQ(data_file_caption(), "a.mpi");
        // The menu is emptied first and the entry and count are set before the item is added, so
        // the label picked below is "1  b.mpi": the entry's number, then its name.
        ui.remove_menu_items(RECENT_FILES_MENU, 10);
        FRONT_END_STATE& s = front_end_state();
        s.RECENT_FILES(1) = "b.mpi";
        s.RECENT_FILE_COUNT = 1;
        add_recent_file_item(1);
    });
    ui.pick("File>Recently Opened Files>1  b.mpi");
    ui.answer_box(BOX_YES);
    ui.then([&] { EXPECT_EQ(data_file_caption(), "b.mpi"); });
    ui.answer_file(std::nullopt);  // cancelled: nothing opens
    ui.pick("File>Open...");
    // Both answers are queued ahead of the click that asks for them: the chooser takes the path,
    // then the box agrees to close b.mpi.
    ui.answer_file((dir / "my file.mpi").string());
    ui.answer_box(BOX_YES);
    ui.click_tool("Open File");
    start();
    EXPECT_EQ(data_file_caption(), (dir / "my file.mpi").string().substr(0, 50));  // its first 50 characters
    ASSERT_EQ(ui.choosers().size(), 2u);
    EXPECT_EQ(ui.choosers()[0].title, "Open file...");
    EXPECT_EQ(ui.choosers()[0].initial_folder, dir.string());
    // The output window was made when the first file opened.
    EXPECT_EQ(front_end_state().OUTPUT_WINDOW_FLAG, 1);
}

TEST_F(FileOpening, OpenDoesNothingWhileItIsGreyed) {
    start();
    front_end_state().MENUS.OPEN = 0;
    // Called directly rather than through the menu, so the handler itself has to respect the flag.
    EXPECT_EQ(OPEN_FILE(), CALLBACK_KEEP);
    EXPECT_TRUE(ui.choosers().empty());
}
