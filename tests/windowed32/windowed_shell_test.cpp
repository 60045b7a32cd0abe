// The windowed program's shell on the headless layer: start-up, the frame's
// menus, the child windows' closing and focus, the frame's closing and the
// settings kept for the next run.
#include "windowed32/windowed_shell.h"

#include <gtest/gtest.h>

#include "frame/binary_record.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/system_layer.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/registry_settings.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// Adds nothing of its own to the shared fixture. SetUp() gives every test a fresh folder with its
// own settings folder, cleared shared state and the headless layer ui, so no test sees the
// settings or windows of another. start() calls PAVON() and then ui.run(), which serves the user
// actions queued so far; actions added later need a ui.run() of their own before their effect is
// checked.
class Shell : public kv::test::WindowedProgram {};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(Shell, StartsWithTheBannerAndTheDatabaseCountInTheOutputWindowShown) {
    start();
    const FRONT_END_STATE& s = front_end_state();
    // An assertion that stops the test, since the handle taken next means something only if the
    // window was made.
    ASSERT_EQ(s.OUTPUT_WINDOW_FLAG, 1);
    const WinHandle out = s.OUTPUT_WINDOW_HANDLE;
    const auto view = ui.window(out);
    EXPECT_EQ(view.caption, "Output");
    // Shown, not minimised: a new user sees the text at once.
    EXPECT_EQ(view.state, WindowState::normal);
    // What the start-up wrote before the window existed is shown in it.
    const std::string text = ui.text_of(out);
    EXPECT_TRUE(contains(text, "Databases are available.")) << text;
    EXPECT_TRUE(contains(text, "VERSION 7.2")) << text;
    // Item texts carry the & of the access key and two spaces after the number; the paths given to
    // menu_item() and pick() leave the & out but keep both spaces.
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output"}));
    EXPECT_TRUE(ui.menu_item("Window>1  Standard output").ticked);
    EXPECT_TRUE(ui.menu_item("File>Close").enabled);
    EXPECT_FALSE(ui.menu_item("File>Save As...").enabled);
    EXPECT_FALSE(ui.menu_item("File>Print...").enabled);
    EXPECT_TRUE(ui.menu_item("Tools>Start Character Interface").enabled);
    EXPECT_FALSE(ui.tool_enabled("Save File"));
    EXPECT_TRUE(ui.tool_enabled("Context sensitive help"));
    EXPECT_TRUE(ui.has_image("NEW1") && ui.has_image("HELP4") && ui.has_image("SPLASH_NEW"));
    EXPECT_EQ(ui.window(ui.frame()).caption, "KALVOR for Windows - Version 7.2");

    // The common code runs for the window device, the program's colours and options.
    EXPECT_EQ(device_state().SCREEN_DEVICE, 3);
    EXPECT_EQ(device_state().HARDCOPY_DEVICE, 4);  // the start-up's PostScript, not Tektronix
    const std::int32_t colours[6] = {0, 9, 2, 12, 1, 13};
    // The program's table counts from 1 and the array here from 0, so FOREGROUND_COLOURS(3) is
    // compared with colours[2], which is 2.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(option_settings().FOREGROUND_COLOURS(i), colours[i - 1]);
    EXPECT_EQ(option_settings().MAX_CHAR, 32000);
    EXPECT_EQ(command_state().MODULE_NUMBER, 1);  // the start-up's front-end module
    EXPECT_EQ(KV_GUI(), KV_TRUE);  // the common code runs under the dialogs

    // Diagram windows of a 1280 x 1024 screen: 0.8 x min(1365, 1280) = 1024
    // wide, 0.8 x min(768, 1024) = 614 high, at x = 1280 - 1024 - 50.
    EXPECT_EQ(s.DIAGRAM_WIDTH, 1024);
    // 0.8 x 768 is 614.4; the stored height is a whole number, so the fraction is gone.
    EXPECT_EQ(s.DIAGRAM_HEIGHT, 614);
    EXPECT_EQ(s.DIAGRAM_X, 206);
    EXPECT_EQ(s.DIAGRAM_Y, 0);
    EXPECT_EQ(s.WORKING_FOLDER.trimmed_str(), dir.string());
    EXPECT_EQ(s.HELP_FILE_PATH.trimmed_str(), std::string(KV_BIN_DIR) + "/pavon.hlp");
}

TEST_F(Shell, TheSplashScreenClosesItselfAfterThreeSeconds) {
    // Walks the layer's present window list afresh at each call, so no handle of a window closed
    // in the meantime is looked up.
    auto splashes = [&] {
        int n = 0;
        for (WinHandle h : ui.windows())
            if (ui.window(h).type == HeadlessWindowLayer::WindowView::splash) ++n;
        return n;
    };
    start();
    // start() has already run the loop once, so this also shows that the splash outlasts the
    // start-up while the clock stands still.
    EXPECT_EQ(splashes(), 1);
    // The layer's own clock is moved on, so the test does not wait three real seconds; the run
    // after it lets the loop serve what has come due before the count.
    ui.advance_clock(3.0);
    ui.run();
    EXPECT_EQ(splashes(), 0);
}

TEST_F(Shell, FirstRunHasTheStartMarginsAndANormalExitStoresTheSettings) {
    start();
    const FRONT_END_STATE& s = front_end_state();
    // The settings folder lies inside the fresh test folder and holds nothing yet, so these values
    // are the program's own defaults and not stored ones.
    EXPECT_EQ(s.RECENT_FILE_COUNT, 0);
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 0);
    EXPECT_FLOAT_EQ(s.PAGE_MARGINS(1), 0.5f);
    EXPECT_FLOAT_EQ(s.PAGE_MARGINS(2), 0.5f);
    EXPECT_FLOAT_EQ(s.PAGE_MARGINS(3), 1.0f);
    EXPECT_FLOAT_EQ(s.PAGE_MARGINS(4), 1.0f);
    ui.pick("File>Exit");
    ui.run();
    EXPECT_TRUE(ui.frame_closed());
    int status = -1;
    // The status is checked beside the number because it tells a count stored as 0 from a count
    // that was never written.
    EXPECT_EQ(setting(SYSTEMS_KEY, "num_systems", &status).integer, 0);
    EXPECT_EQ(status, SETTING_OK);
    EXPECT_EQ(setting(FILES_KEY, "num_files", &status).integer, 0);
    EXPECT_EQ(status, SETTING_OK);
    const SettingValue m = setting(PROGRAM_KEY, "page_margins", &status);
    ASSERT_EQ(status, SETTING_OK);
    // Four 32-bit floats of 4 bytes make 16. The size must hold before the loop below unpacks
    // them: margin i starts at byte 4 * i, so the last one reads bytes 12 to 15.
    ASSERT_EQ(m.bytes.size(), 16u);
    const float want[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(unpack_float32(m.bytes.data() + 4 * i), want[i]);
    const std::vector<std::string> log = lines_of(log_text());
    // Guards the index below: size() is unsigned, so with fewer than two lines size() - 2 would
    // wrap round to a huge number.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], ";");
    EXPECT_EQ(log.back(), "; KALVOR for Windows Exits");
}

TEST_F(Shell, ClosingWithTwoDiagramWindowsAsksOnceAndNoKeepsEverything) {
    start();
    FRONT_END_STATE& s = front_end_state();
    const std::int32_t a = open_window(KIND_BINARY, "1 - diagram");
    const std::int32_t b = open_window(KIND_CHARACTER_DIAGRAM, "2 - diagram");
    // Gives each diagram window a temporary file, so that the test can tell a refused exit, which
    // must leave the files, from a real one, which must delete them.
    GET_TEMP_FNAME(s.WINDOW_TABLE(a).TEMPORARY_FILE);
    GET_TEMP_FNAME(s.WINDOW_TABLE(b).TEMPORARY_FILE);
    // The names are copied out now, so the checks after the frame has closed do not depend on what
    // the slots hold by then.
    const std::string fa = s.WINDOW_TABLE(a).TEMPORARY_FILE.trimmed_str();
    const std::string fb = s.WINDOW_TABLE(b).TEMPORARY_FILE.trimmed_str();

    // The answer is given before the close that raises the question, because no user is there to
    // answer the box once it is up.
    ui.answer_box(BOX_NO);
    ui.close_frame();
    ui.run();
    EXPECT_FALSE(ui.frame_closed());
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, "You still have diagram windows open.\r\rDo you really want to quit ?");
    EXPECT_EQ(ui.boxes()[0].icon, BoxIcon::question);
    EXPECT_TRUE(file_exists(fa) && file_exists(fb));
    EXPECT_FALSE(contains(log_text(), "KALVOR for Windows Exits"));

    ui.answer_box(BOX_YES);
    ui.close_frame();
    ui.run();
    EXPECT_TRUE(ui.frame_closed());
    // The layer keeps the boxes of the first attempt too: one from then and one from now make 2,
    // where a question for each window would have made 3.
    EXPECT_EQ(ui.boxes().size(), 2u);  // asked once more, not once per window
    EXPECT_FALSE(file_exists(fa));
    EXPECT_FALSE(file_exists(fb));
    EXPECT_TRUE(contains(log_text(), "; KALVOR for Windows Exits"));
}

TEST_F(Shell, TheFrameAndTheChildWindowsRefuseToCloseWhileWorkRuns) {
    start();
    FRONT_END_STATE& s = front_end_state();
    // The flag alone is what the closing code is tested against; no calculation is started. It is
    // cleared again below, so that the character interface is the sole reason for the next
    // refusals.
    s.CALCULATION_RUNNING = 1;
    ui.close_frame();
    ui.run();
    EXPECT_EQ(last_box(), "Cannot end main program while calculation is in progress\r\rUse ctrl + left mouse button "
                          "to end calculation first");
    s.CALCULATION_RUNNING = 0;
    s.CHARACTER_INTERFACE = 1;
    // Two refusals are gathered before the next run, the frame's first and the child's second, so
    // they are boxes 1 and 2 after the calculation's box 0. last_box() would show just the second
    // of them.
    ui.close_frame();
    const std::int32_t slot = open_window(KIND_DATA_FILE, "x.mpi");
    ui.click_close(handle_of(slot));
    ui.run();
    EXPECT_FALSE(ui.frame_closed());
    EXPECT_TRUE(ui.window_exists(handle_of(slot)));
    ASSERT_GE(ui.boxes().size(), 3u);
    EXPECT_EQ(ui.boxes()[1].text, "Cannot end main program while character interface is active\r\rExit the character "
                                  "interface first, by typing EXIT at the \"Which Module ?\" prompt.");
    EXPECT_EQ(ui.boxes()[2].text, "Cannot close window whilst the Character Interface is active.");

    s.CHARACTER_INTERFACE = 0;
    // Both running flags are now 0, so the refusal that follows comes from this handle being the
    // window's own.
    s.CALCULATION_WINDOW_HANDLE = handle_of(slot);
    ui.click_close(handle_of(slot));
    ui.run();
    EXPECT_TRUE(ui.window_exists(handle_of(slot)));
    EXPECT_EQ(last_box(), "Cannot close window whilst calculation is in progress\r\rUse ctrl + left mouse button to "
                          "end calculation first");
    s.CALCULATION_WINDOW_HANDLE = 0;
    // The output window never closes.
    const std::size_t boxes = ui.boxes().size();
    ui.click_close(s.OUTPUT_WINDOW_HANDLE);
    ui.run();
    EXPECT_TRUE(ui.window_exists(s.OUTPUT_WINDOW_HANDLE));
    // An unchanged count shows that the output window's refusal is silent, unlike those above.
    EXPECT_EQ(ui.boxes().size(), boxes);
}

TEST_F(Shell, ClosedFileWindowsEnterTheRecentFilesOnceAndNewestFirst) {
    start();
    FRONT_END_STATE& s = front_end_state();
    const std::int32_t data = open_window(KIND_DATA_FILE, "/w/a.mpi");
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU),
              (std::vector<std::string>{"&1  Standard output", "&2  /w/a.mpi"}));
    EXPECT_TRUE(ui.menu_item("Window>2  /w/a.mpi").ticked);
    EXPECT_FALSE(ui.menu_item("Window>1  Standard output").ticked);
    ui.click_close(handle_of(data));
    ui.run();
    // -1 marks that no data-file window is open; a closed window must not leave its old handle
    // here.
    EXPECT_EQ(s.DATAFILE_WINDOW_HANDLE, -1);
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output"}));
    EXPECT_EQ(ui.runtime_items(RECENT_FILES_MENU), (std::vector<std::string>{"&1  /w/a.mpi"}));
    EXPECT_FALSE(ui.menu_item("File>Close").enabled);

    // The list goes from a to b, a and then to a, b: a name that is already in it moves to the
    // front instead of being entered twice. The second a.mpi is opened as another kind of window,
    // so it is the name that counts.
    for (const char* name : {"/w/b.gph", "/w/a.mpi"}) {
        const std::int32_t slot = open_window(KIND_GRAPH_FILE, name);
        ui.click_close(handle_of(slot));
        ui.run();
    }
    EXPECT_EQ(s.GRAPHFILE_WINDOW_HANDLE, -1);
    EXPECT_EQ(ui.runtime_items(RECENT_FILES_MENU), (std::vector<std::string>{"&1  /w/a.mpi", "&2  /w/b.gph"}));

    // Diagram windows and bracketed names leave the list as it is.
    for (const auto& [kind, name] : std::vector<std::pair<std::int32_t, std::string>>{
             {KIND_DIAGRAM_RUNNING, "d1"}, {KIND_BINARY, "d2"}, {KIND_TERNARY, "d3"},
             {KIND_CHARACTER_DIAGRAM, "d4"}, {KIND_METAFILE, "[untitled]"}}) {
        // The metafile is kept out by its bracketed name and not by its kind: the metafiles closed
        // in the loop further down do enter the list.
        const std::int32_t slot = open_window(kind, name);
        ui.click_close(handle_of(slot));
        ui.run();
    }
    EXPECT_EQ(s.RECENT_FILE_COUNT, 2);

    // At ten entries the oldest drops off.
    for (int i = 3; i <= 11; ++i) {
        // Nine new names, f3 to f11, join the two already there, which makes eleven for ten
        // places. The oldest, b.gph, is lost, so a.mpi ends up tenth and f11.kva first.
        const std::int32_t slot = open_window(KIND_METAFILE, "/w/f" + std::to_string(i) + ".kva");
        ui.click_close(handle_of(slot));
        ui.run();
    }
    EXPECT_EQ(s.RECENT_FILE_COUNT, 10);
    EXPECT_EQ(s.RECENT_FILES(1).trimmed_str(), "/w/f11.kva");
    EXPECT_EQ(s.RECENT_FILES(10).trimmed_str(), "/w/a.mpi");
    EXPECT_EQ(ui.runtime_items(RECENT_FILES_MENU).size(), 10u);
}

TEST_F(Shell, TheFocusMovesTheTickAndChoosesSaveAsAndPrint) {
    start();
    const std::int32_t meta = open_window(KIND_METAFILE, "m.kva");
    const std::int32_t binary = open_window(KIND_BINARY, "b");
    // The window opened last is the binary one, so the metafile window has to be given the focus
    // before its menu state can be seen.
    ui.focus(handle_of(meta));
    ui.run();
    EXPECT_TRUE(ui.menu_item("File>Print...").enabled);
    EXPECT_FALSE(ui.menu_item("File>Save As...").enabled);
    EXPECT_TRUE(ui.menu_item("Window>2  m.kva").ticked);
    EXPECT_FALSE(ui.menu_item("Window>3  b").ticked);
    ui.focus(handle_of(binary));
    ui.run();
    EXPECT_TRUE(ui.menu_item("File>Print...").enabled);
    EXPECT_TRUE(ui.menu_item("File>Save As...").enabled);
    EXPECT_TRUE(ui.menu_item("Window>3  b").ticked);
    ui.focus(front_end_state().OUTPUT_WINDOW_HANDLE);
    ui.run();
    EXPECT_FALSE(ui.menu_item("File>Print...").enabled);
    EXPECT_FALSE(ui.menu_item("File>Save As...").enabled);
}

// Closing a window rebuilds the Window menu; the window that took the focus
// used to lose its tick there with all the others: it keeps it.
TEST_F(Shell, AfterAWindowClosesTheWindowMenuTicksTheOneThatHasTheFocus) {
    start();
    const std::int32_t meta = open_window(KIND_METAFILE, "m.kva");
    const std::int32_t binary = open_window(KIND_BINARY, "b");
    ui.focus(handle_of(binary));
    ui.click_close(handle_of(binary));
    ui.run();
    // The tick is worth checking only if the layer has really passed the focus to the metafile
    // window, so the test stops here otherwise.
    ASSERT_EQ(ui.active_child(), handle_of(meta));
    EXPECT_TRUE(ui.menu_item("Window>2  m.kva").ticked);
    EXPECT_FALSE(ui.menu_item("Window>1  Standard output").ticked);
    // The other case: the window that closes does not have the focus, and the rebuilt menu must
    // leave the tick with the output window.
    ui.focus(front_end_state().OUTPUT_WINDOW_HANDLE);
    ui.click_close(handle_of(meta));
    ui.run();
    EXPECT_TRUE(ui.menu_item("Window>1  Standard output").ticked);
}

// File > Close stays while a window it can close is left, and the focus
// on such a window enables it; the output window alone leaves it greyed.
TEST_F(Shell, CloseIsEnabledWhileAWindowThatItClosesIsOpen) {
    start();
    const std::int32_t data = open_window(KIND_DATA_FILE, "x.mpi");
    const std::int32_t meta = open_window(KIND_METAFILE, "m.kva");
    const std::int32_t binary = open_window(KIND_BINARY, "b");
    ui.click_close(handle_of(binary));
    ui.run();
    EXPECT_TRUE(ui.menu_item("File>Close").enabled) << "two of three windows are left";
    ui.focus(handle_of(meta));
    ui.run();
    EXPECT_TRUE(ui.menu_item("File>Close").enabled);
    ui.click_close(handle_of(meta));
    // Both closes are served by the one run below, which takes the number of closable windows from
    // two to none.
    ui.click_close(handle_of(data));
    ui.run();
    EXPECT_FALSE(ui.menu_item("File>Close").enabled) << "only the output window is left";
    ui.focus(front_end_state().OUTPUT_WINDOW_HANDLE);
    ui.run();
    EXPECT_FALSE(ui.menu_item("File>Close").enabled);
    const std::int32_t again = open_window(KIND_METAFILE, "n.kva");
    ui.focus(handle_of(again));
    ui.run();
    EXPECT_TRUE(ui.menu_item("File>Close").enabled);
}

TEST_F(Shell, FileCloseClosesTheActiveChildThroughItsCallback) {
    start();
    FRONT_END_STATE& s = front_end_state();
    const std::int32_t slot = open_window(KIND_DATA_FILE, "x.mpi");
    // The item's flag is set by hand and the layer told to read it again, so the pick does not
    // depend on what else would have enabled Close.
    s.MENUS.CLOSE = 1;
    ui.refresh(&s.MENUS.CLOSE);
    ui.focus(handle_of(slot));
    ui.pick("File>Close");
    ui.run();
    // A freed slot, a cleared data-file handle and a new recent file are the same results as a
    // click on the window's own close box gives, so the menu item takes the same path.
    EXPECT_EQ(s.WINDOW_TABLE(slot).IN_USE, 0);
    EXPECT_EQ(s.DATAFILE_WINDOW_HANDLE, -1);
    EXPECT_EQ(s.RECENT_FILES(1).trimmed_str(), "x.mpi");

    ui.close_window(s.OUTPUT_WINDOW_HANDLE);  // no child window is active now
    WIN_CLOSE_FUNC();
    EXPECT_EQ(last_box(), "win_close_func() failed\rNo matching window handle found");
}

TEST_F(Shell, AWindowMenuItemRestoresAndRaisesItsWindow) {
    start();
    const WinHandle out = front_end_state().OUTPUT_WINDOW_HANDLE;
    const std::int32_t data = open_window(KIND_DATA_FILE, "x.mpi");
    // Places the window partly beyond the left edge. Picking its item must bring x from -30 to 0
    // and leave y, which is in range, at 12.
    ui.move_window(handle_of(data), {-30, 12});
    ui.set_window_state(out, WindowState::minimised);
    ui.pick("Window>1  Standard output");
    ui.pick("Window>2  x.mpi");
    ui.run();
    EXPECT_EQ(ui.window(out).state, WindowState::normal);
    EXPECT_EQ(ui.window(handle_of(data)).position.x, 0);
    EXPECT_EQ(ui.window(handle_of(data)).position.y, 12);
    // windows() ends with the topmost window; x.mpi was picked last, so it must lie above the
    // output window.
    EXPECT_EQ(ui.windows().back(), handle_of(data));
    WIN_MENU_CALLBACK();  // outside a menu item: no window matches
    EXPECT_EQ(last_box(), "Window not found");
}

TEST_F(Shell, AStartFileOpensAtOnceAndNoOutputWindowIsMade) {
    // Has to come before start(), as it replaces the empty command line that SetUp() recorded and
    // the start-up reads.
    command_line({"def.mpi"});
    start();
    EXPECT_EQ(front_end_state().START_FILE.trimmed_str(), "def.mpi");
    EXPECT_EQ(front_end_state().OUTPUT_WINDOW_FLAG, 0);
    // The file is opened as soon as the frame shows: here it is missing.
    EXPECT_EQ(last_box(), "File \"def.mpi\"\rdoes not exist (\"file_open_func()\")");
}

TEST_F(Shell, AnUnacceptedSystemEndsTheProgram) {
    ui.set_os_family(1);
    // EXPECT_EXIT runs PAVON() in a child process, so its exit does not end the test program and
    // its changes to the shared state do not reach the checks below.
    EXPECT_EXIT(PAVON(), ::testing::ExitedWithCode(1), "");
    ui.set_os_family(OS_FAMILY_9X);
    // Called by itself, this shows the accepted family without a whole start of the program.
    GET_OS_INFO();
    EXPECT_EQ(front_end_state().OS_ACCEPTED, 1);
}

// The program's own menu file 99, loaded at start and after the character
// interface, holds no menus and the messages of the main menu file.
TEST_F(Shell, TheProgramsMenuFileKeepsTheMessagesOfTheMainMenuFile) {
    load_menu_file(1, std::string(KV_BIN_DIR) + "/");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    // A copy and not a reference: start() loads another menu file into the same table, and a
    // reference would compare that table with itself.
    const MESSAGE_TABLE main_messages = message_table();
    // Keeps the comparison from passing on an empty or nearly empty table.
    ASSERT_GT(main_messages.MESSAGE_COUNT, 50);
    const auto same_messages = [&] {
        const MESSAGE_TABLE& m = message_table();
        // The counts are compared first, so the loop stays within the entries of both tables.
        if (m.MESSAGE_COUNT != main_messages.MESSAGE_COUNT) return false;
        for (std::int32_t i = 1; i <= m.MESSAGE_COUNT; ++i)
            if (m.MESSAGE_CODE(i) != main_messages.MESSAGE_CODE(i) || m.MESSAGE_TEXT(i) != main_messages.MESSAGE_TEXT(i))
                return false;
        return true;
    };
    std::vector<std::int32_t> menus_seen;
    std::vector<bool> messages_seen;
    // These four actions wait in the queue until start() runs the loop, and are served in this
    // order: a look at the tables after the start-up, the character interface opened, "exit" typed
    // into it, and a second look once it has ended.
    ui.then([&] {
        menus_seen.push_back(menu_tables().MENU_COUNT);
        messages_seen.push_back(same_messages());
    });
    ui.pick("Tools>Start Character Interface");
    ui.type("exit");
    ui.then([&] {
        menus_seen.push_back(menu_tables().MENU_COUNT);
        messages_seen.push_back(same_messages());
    });
    start();
    // Comparing the whole vectors also shows that both looks took place: one left out would give a
    // vector of a single entry.
    EXPECT_EQ(menus_seen, (std::vector<std::int32_t>{0, 0}));  // file 99's, not the main menu of file 1
    EXPECT_EQ(messages_seen, (std::vector<bool>{true, true}));
    EXPECT_EQ(menu_tables().TITLE.trimmed_str(), "KALVOR:");
}
