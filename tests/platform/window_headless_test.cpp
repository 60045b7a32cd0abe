// The headless window layer: the rules every backend keeps (call-back
// results, bound controls shown on refresh, keep-open controls, modal
// dialogs, text windows read from another thread, timers) and the windowed
// console on it.
#include "platform/window_headless.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "frame/unit_io.h"
#include "platform/window_console.h"
#include "platform/window_hooks.h"

using namespace kv;

namespace {

MenuEntry entry(std::string label, const std::int32_t* flag, WinCallback action) {
    MenuEntry e;
    e.label = std::move(label);
    e.enabled = flag;
    e.action = std::move(action);
    return e;
}

}  // namespace

TEST(HeadlessLayer, MenuFlagsShowOnlyWhenRefreshedAndGreyItemsDoNothing) {
    HeadlessWindowLayer ui;
    std::int32_t file = 1, item = 1;
    int runs = 0;
    FrameLayout f;
    MenuEntry menu = entry("&File", &file, {});
    menu.items = {entry("&Close", &item, [&] { ++runs; return CALLBACK_KEEP; })};
    f.menu = {menu};
    ui.open_frame(f);

    item = 0;  // changed, not refreshed: still shown enabled
    EXPECT_TRUE(ui.menu_item("File>Close").enabled);
    ui.refresh(&item);
    EXPECT_FALSE(ui.menu_item("File>Close").enabled);
    ui.pick("File>Close");
    ui.run();
    EXPECT_EQ(runs, 0);

    item = 1;
    file = 0;  // a greyed menu greys its items
    ui.refresh(&item);
    ui.refresh(&file);
    EXPECT_FALSE(ui.menu_item("File>Close").enabled);
    file = 1;
    ui.refresh(&file);
    ui.pick("File>Close");
    ui.run();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.menu_item("File>Close").label, "&Close");
}

TEST(HeadlessLayer, KeepOpenControlsCloseThroughTheCloseCallback) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    std::int32_t keep = 1;
    int asked = 0;
    int answer = CALLBACK_KEEP;
    ChildLayout c;
    c.keep_open = &keep;
    c.on_close = [&] {
        ++asked;
        if (answer == CALLBACK_CLOSE) {
            // The call-back closes the window itself, as the shell does.
            keep = 0;
            ui.refresh(&keep);
            return CALLBACK_REFRESH;
        }
        return answer;
    };
    const WinHandle h = ui.open_child(c);
    keep = 0;
    ui.refresh(&keep);  // the call-back refuses
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui.window_exists(h));
    answer = CALLBACK_CLOSE;
    ui.click_close(h);
    ui.run();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(ui.window_exists(h));
}

TEST(HeadlessLayer, ModalDialogsGiveTheirButtonsResultOrZeroWhenTheUserHasGone) {
    HeadlessWindowLayer ui;
    std::string value = "old";
    DialogLayout d;
    d.caption = "Ask";
    d.controls = {dialog_field(TextBinding{&value, [&] { return value; }, [&](std::string_view v) { value = v; }}, 10),
                  dialog_button("OK", 6, [] { return CALLBACK_CLOSE; }, 1),
                  dialog_button("Cancel", 6, [] { return CALLBACK_CLOSE; }, 2)};
    ui.fill(1, "new");
    ui.press("OK");
    EXPECT_EQ(ui.run_dialog(d), 1);
    EXPECT_EQ(value, "new");
    ASSERT_EQ(ui.dialogs().size(), 1u);
    EXPECT_TRUE(ui.dialogs()[0].answered);
    EXPECT_EQ(ui.dialogs()[0].texts, (std::vector<std::string>{"OK", "Cancel"}));

    EXPECT_EQ(ui.run_dialog(d), 0);  // nothing queued
    EXPECT_FALSE(ui.dialogs()[1].answered);
}

TEST(HeadlessLayer, BoxesTakeQueuedAnswersElseTheirFirstButton) {
    HeadlessWindowLayer ui;
    ui.answer_box(BOX_NO);
    EXPECT_EQ(ui.message_box("C", "a\rb", BoxIcon::question, BoxButtons::yes_no), BOX_NO);
    EXPECT_EQ(ui.message_box("C", "again", BoxIcon::question, BoxButtons::yes_no), BOX_YES);
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_TRUE(ui.boxes()[0].answered);
    EXPECT_FALSE(ui.boxes()[1].answered);
    EXPECT_EQ(ui.boxes()[0].text, "a\rb");
}

TEST(HeadlessLayer, ATextWindowFeedsAReaderOnAnotherThreadUntilTheUserHasGone) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    ChildLayout c;
    const WinHandle h = ui.open_child(c);
    ui.type("one");
    ui.type("two");
    std::vector<std::string> got;
    std::thread reader([&] {
        std::string line;
        while (ui.read_line(h, line)) {
            got.push_back(line);
            ui.append_text(h, "> ");
        }
    });
    ui.run();
    ui.end_input(h);
    reader.join();
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ui.text_of(h).substr(0, 4), "one\n");
}

TEST(HeadlessLayer, TimersRunWhenTheClockPassesThemAndTheSplashClosesItself) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    std::int32_t keep = 1;
    ui.show_splash(SplashLayout{"SPLASH_NEW", &keep, 3.0});
    std::vector<int> fired;
    ui.add_timer(1.0, [&] { fired.push_back(1); });
    ui.add_timer(5.0, [&] { fired.push_back(5); });
    auto splash_open = [&] {
        for (WinHandle h : ui.windows())
            if (ui.window(h).type == HeadlessWindowLayer::WindowView::splash) return true;
        return false;
    };
    EXPECT_TRUE(splash_open());
    ui.advance_clock(2.9);
    ui.run();
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_TRUE(splash_open());
    ui.advance_clock(2.5);
    ui.run();
    EXPECT_EQ(fired, (std::vector<int>{1, 5}));
    EXPECT_FALSE(splash_open());
}

TEST(WindowedConsole, RunsTheProgramInItsOwnWindowOnAWorkerThread) {
    HeadlessWindowLayer ui;
    ui.type("hello");
    ui.type("quit");
    std::vector<std::string> read;
    const std::uint32_t here = current_thread_id();
    std::uint32_t worker = 0;
    run_console_window(ui, [&] {
        worker = current_thread_id();
        WindowSystem& ws = window_system();
        EXPECT_TRUE(ws.has_window());
        TextWindowSetup setup;
        setup.title = std::string("KALVOR - Version 1") + "   " + std::string(1, '\0');
        ws.configure_text_window(setup);
        ws.close_without_asking();
        unit_write_text(SCREEN, " Which Module ? ");
        for (std::string line; unit_read_line(KEYBOARD, line) == UNIT_OK && line != "quit";) {
            read.push_back(line);
            unit_write_line(SCREEN, " said " + line);
        }
    });
    EXPECT_EQ(read, (std::vector<std::string>{"hello"}));
    EXPECT_NE(worker, here);
    EXPECT_EQ(window_thread_data().WINDOW_THREAD_ID.load(), here);
    const WinHandle frame = ui.frame();
    EXPECT_EQ(ui.text_of(frame), " Which Module ? hello\n said hello\nquit\n");
    EXPECT_EQ(ui.window(frame).caption, "KALVOR - Version 1");
    EXPECT_FALSE(window_system().has_window());  // the console form is back
}
