// The output window and the character interface of the windowed program.
#include "windowed32/output_window.h"

#include <gtest/gtest.h>

#include "platform/filesystem.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// Scripts whole sessions of the character interface and checks them by the output window's text,
// the log, the captions and the menu states. Steps queued with ui.pick, ui.type and ui.then run in
// the order they were queued, once start() or ui.run() plays them. A ui.then placed between two
// inputs therefore sees the program in the middle of a session. Other tests call the window
// routines directly after start() and read front_end_state() and the recorded dialogs.
class OutputWindow : public kv::test::WindowedProgram {};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// True when WANT stands as consecutive lines of TEXT.
bool has_lines(const std::string& text, const std::vector<std::string>& want) {
    // Splitting first makes whole lines compare: a wanted ";" matches only a line that is exactly
    // ";", whereas contains() would find it inside any comment line.
    const std::vector<std::string> lines = lines_of(text);
    return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
}

}  // namespace

TEST_F(OutputWindow, ACommandTypedIntoTheCharacterInterfaceRunsAsAtTheConsole) {
    FRONT_END_STATE& s = front_end_state();
    std::string metafile;
    ui.pick("Tools>Start Character Interface");
    // Queued after the menu pick and before the first typed command, so it runs while the
    // interface waits for input.
    ui.then([&] {
        // While it runs: the window is restored and retitled, the menus greyed.
        EXPECT_EQ(ui.window(s.OUTPUT_WINDOW_HANDLE).caption, "Char Interface");
        EXPECT_EQ(ui.window(s.OUTPUT_WINDOW_HANDLE).state, WindowState::normal);
        EXPECT_FALSE(ui.menu_item("File").enabled);
        EXPECT_FALSE(ui.menu_item("Tools").enabled);
        EXPECT_FALSE(ui.tool_enabled("Context sensitive help"));
        EXPECT_EQ(s.CHARACTER_INTERFACE, 1);
        // Kept in a local for the check after the session, when the file of this name must be
        // gone.
        metafile = s.CHARACTER_METAFILE.trimmed_str();
        EXPECT_TRUE(file_exists(metafile));
    });
    ui.type("version");
    ui.type("exit");
    std::string caption_after;
    // The caption is taken before close_frame() plays, while the frame is still open.
    ui.then([&] { caption_after = ui.window(s.OUTPUT_WINDOW_HANDLE).caption; });
    ui.close_frame();
    // Nothing above has run yet; this call plays the whole script, and the checks below see the
    // finished session.
    start();

    const std::string shown = ui.text_of(s.OUTPUT_WINDOW_HANDLE);
    const std::string hashes = " " + std::string(70, '#');
    EXPECT_TRUE(has_lines(shown, {" ", " ", hashes, " ", " Starting Character Interface", " ", " "})) << shown;
    EXPECT_TRUE(contains(shown, " Version : ")) << shown;  // the version report ran
    EXPECT_TRUE(has_lines(shown, {" ", " ", hashes, " ", " Stopping Character Interface", " ", " "})) << shown;
    const std::string log = log_text();
    EXPECT_TRUE(has_lines(log, {";", "; Starting Character Interface", ";"})) << log;
    EXPECT_TRUE(has_lines(log, {";", "; Stopping Character Interface", ";"})) << log;
    EXPECT_TRUE(contains(log, "\nversion\n")) << log;  // typed commands replay from the log
    EXPECT_TRUE(contains(log, "\nexit\n")) << log;
    EXPECT_TRUE(contains(log, "KALVOR terminates normally")) << log;

    // Back to the dialogs: title, menus and the metafile as the frame keeps them.
    EXPECT_EQ(s.CHARACTER_INTERFACE, 0);
    EXPECT_EQ(caption_after, "Output");
    // An empty name would let the next check pass without proof, for instance if the queued step
    // had never run.
    EXPECT_FALSE(metafile.empty());
    EXPECT_FALSE(file_exists(metafile));
    // "kv_" is the prefix GET_TEMP_FNAME gives its files, so this catches any other temporary file
    // of the session too.
    for (const auto& e : std::filesystem::directory_iterator(dir))  // no temporary file is left behind
        EXPECT_NE(e.path().filename().string().substr(0, 3), "kv_") << e.path();
    EXPECT_TRUE(ui.frame_closed());  // and then the frame closes
}

TEST_F(OutputWindow, AfterExitSaveAsPrintAndCloseAreGreyedAndTheRestEnabled) {
    ui.pick("Tools>Start Character Interface");
    ui.type("exit");
    start();
    for (const char* item : {"File>Save As...", "File>Print...", "File>Close"}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(ui.menu_item(item).enabled);
    }
    for (const char* item : {"File>New...", "File>Open...", "File>Exit", "Tools", "Help"}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(ui.menu_item(item).enabled);
    }
    EXPECT_EQ(command_state().MODULE_NUMBER, 0);
}

TEST_F(OutputWindow, TheCharacterInterfaceRefusesWhileADataFileIsOpen) {
    start();
    const std::int32_t slot = open_window(KIND_DATA_FILE, "def.mpi");
    ui.pick("Tools>Start Character Interface");
    ui.run();
    EXPECT_EQ(last_box(), "Cannot open the Character Interface with an mpi file or gph file open.");
    EXPECT_EQ(front_end_state().CHARACTER_INTERFACE, 0);
    EXPECT_EQ(ui.window(front_end_state().OUTPUT_WINDOW_HANDLE).caption, "Output");

    // With the data file's window closed, the same menu pick must now go through, which shows that
    // the open file alone caused the refusal.
    ui.click_close(handle_of(slot));
    ui.pick("Tools>Start Character Interface");
    ui.type("exit");
    ui.run();
    EXPECT_TRUE(contains(ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE), "Stopping Character Interface"));
}

TEST_F(OutputWindow, WithNoFreeSlotTheSupplyOfWindowsIsExhausted) {
    // Started this way the program has no output window yet, so CREATE_STDOUT() below has to look
    // for a free slot.
    command_line({"start.mpi"});  // no output window at start
    start();
    FRONT_END_STATE& s = front_end_state();
    // Slots count from 1 to MAX_SLOTS inclusive; marking them directly fills the table without
    // opening windows.
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) s.WINDOW_TABLE(i).IN_USE = 1;
    CREATE_STDOUT();
    EXPECT_EQ(s.OUTPUT_WINDOW_FLAG, 0);
    EXPECT_EQ(s.CURRENT_SLOT, -1);
    ASSERT_FALSE(ui.dialogs().empty());
    EXPECT_EQ(ui.dialogs().back().texts,
              (std::vector<std::string>{"Supply of windows exhausted.", "Please restart", "", "OK"}));
    CHAR_INTERFACE();  // no window: it does not start
    EXPECT_EQ(s.CHARACTER_INTERFACE, 0);
}

TEST_F(OutputWindow, PleaseWaitBoxesReplaceEachOtherAndAnAtMessageEndsWithFailure) {
    start();
    // The leading "!" selects the please-wait box and is not shown in its text.
    PAUSE("!Reading the database");
    PAUSE("!Writing the file");
    int boxes = 0;
    for (WinHandle h : ui.windows())
        if (ui.window(h).type == HeadlessWindowLayer::WindowView::dialog) ++boxes;
    EXPECT_EQ(boxes, 1);
    // dialogs() also keeps boxes that have since been closed, so it holds both messages although
    // only one window remains.
    ASSERT_GE(ui.dialogs().size(), 2u);
    EXPECT_EQ(ui.dialogs().back().texts, (std::vector<std::string>{"Writing the file", "", "Please Wait"}));
    close_please_wait_box();
    for (WinHandle h : ui.windows()) EXPECT_NE(ui.window(h).type, HeadlessWindowLayer::WindowView::dialog);
    // The "@" message ends the process, so EXPECT_EXIT runs it in a child process and checks for
    // status 1; the empty pattern accepts any error output.
    EXPECT_EXIT(PAUSE("@The program cannot go on"), ::testing::ExitedWithCode(1), "");
}

TEST_F(OutputWindow, TheDialogClosingCallbackAndTheSplashCallbacks) {
    start();
    // The two callbacks differ in their result: the dialog's asks for its window to be closed, the
    // splash's returns CALLBACK_KEEP, yet no splash window may remain afterwards.
    EXPECT_EQ(CLOSE_DIALOG(), CALLBACK_CLOSE);
    EXPECT_EQ(SPLASH_CLOSE_FUNC(), CALLBACK_KEEP);
    for (WinHandle h : ui.windows()) EXPECT_NE(ui.window(h).type, HeadlessWindowLayer::WindowView::splash);
}
