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

// The entry keeps the address of the flag, not its value, so a test can change the flag later and
// refresh by that address. The flag must outlive the menu.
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
    // The pick waits in a queue until run() carries it out.
    ui.pick("File>Close");
    ui.run();
    EXPECT_EQ(runs, 0);

    item = 1;
    // The item's own flag is back at 1, so only the menu's flag can be what greys it here.
    file = 0;  // a greyed menu greys its items
    ui.refresh(&item);
    ui.refresh(&file);
    EXPECT_FALSE(ui.menu_item("File>Close").enabled);
    file = 1;
    ui.refresh(&file);
    ui.pick("File>Close");
    ui.run();
    EXPECT_EQ(runs, 1);
    // Paths are written without the ampersand, but the label keeps it.
    EXPECT_EQ(ui.menu_item("File>Close").label, "&Close");
}

TEST(HeadlessLayer, KeepOpenControlsCloseThroughTheCloseCallback) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    std::int32_t keep = 1;
    int asked = 0;
    // The call-back captures this by reference, so the test changes its answer without installing
    // another call-back.
    int answer = CALLBACK_KEEP;
    ChildLayout c;
    c.keep_open = &keep;
    c.on_close = [&] {
        ++asked;
        if (answer == CALLBACK_CLOSE) {
            // The call-back closes the window itself, as the shell does.
            keep = 0;
            // Refreshing with keep at 0 closes the window from inside its own call-back. It must
            // not ask a second time, or the count below would pass 2.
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
    // keep is still 0 after the refusal, yet the window stayed open; a click on the close box asks
    // again.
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
    // A text binding holds the variable's address, a getter to show it and a setter that takes
    // what the user enters. The last argument of each button is the result the dialog gives when
    // that button closes it.
    d.controls = {dialog_field(TextBinding{&value, [&] { return value; }, [&](std::string_view v) { value = v; }}, 10),
                  dialog_button("OK", 6, [] { return CALLBACK_CLOSE; }, 1),
                  dialog_button("Cancel", 6, [] { return CALLBACK_CLOSE; }, 2)};
    // The answers are queued first because run_dialog returns only once the dialog has closed.
    // Fields are numbered from 1.
    ui.fill(1, "new");
    ui.press("OK");
    EXPECT_EQ(ui.run_dialog(d), 1);
    EXPECT_EQ(value, "new");
    ASSERT_EQ(ui.dialogs().size(), 1u);
    EXPECT_TRUE(ui.dialogs()[0].answered);
    EXPECT_EQ(ui.dialogs()[0].texts, (std::vector<std::string>{"OK", "Cancel"}));

    // With an empty queue the dialog ends with 0 instead of waiting for ever, and its record is
    // marked unanswered.
    EXPECT_EQ(ui.run_dialog(d), 0);  // nothing queued
    EXPECT_FALSE(ui.dialogs()[1].answered);
}

TEST(HeadlessLayer, BoxesTakeQueuedAnswersElseTheirFirstButton) {
    HeadlessWindowLayer ui;
    ui.answer_box(BOX_NO);
    EXPECT_EQ(ui.message_box("C", "a\rb", BoxIcon::question, BoxButtons::yes_no), BOX_NO);
    // The one queued answer was used up by the first box, so this one falls back to Yes, the first
    // button of the pair.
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
        // read_line gives false once input has ended and the typed lines are used up, which is
        // what lets this thread finish.
        while (ui.read_line(h, line)) {
            got.push_back(line);
            ui.append_text(h, "> ");
        }
    });
    ui.run();
    // Without this the reader would wait for a third line and the join below would never return.
    ui.end_input(h);
    // The reader fills the vector without a lock, so it may be examined only after the join.
    reader.join();
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    // Only the start is compared, because the first prompt and the echo of "two" may come in
    // either order. The echo of "one" is sure to lead, as the reader writes nothing before it has
    // a line.
    EXPECT_EQ(ui.text_of(h).substr(0, 4), "one\n");
}

TEST(HeadlessLayer, TimersRunWhenTheClockPassesThemAndTheSplashClosesItself) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    std::int32_t keep = 1;
    // The splash is due to close at 3.0 on the layer's own clock, which moves only when the test
    // advances it.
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
    // 2.9 is past the timer at 1.0 but just short of the splash's 3.0.
    ui.advance_clock(2.9);
    ui.run();
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_TRUE(splash_open());
    // The clock now stands at 5.4, past both the splash's end and the second timer. The first
    // timer must not fire again.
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
    // The program runs on a worker while the calling thread serves the window. The call returns
    // after the program has ended, so the captured variables can be read below.
    run_console_window(ui, [&] {
        worker = current_thread_id();
        WindowSystem& ws = window_system();
        EXPECT_TRUE(ws.has_window());
        TextWindowSetup setup;
        // The blanks and the null at the end imitate a padded title; the caption check below
        // expects both to be gone.
        setup.title = std::string("KALVOR - Version 1") + "   " + std::string(1, '\0');
        ws.configure_text_window(setup);
        ws.close_without_asking();
        unit_write_text(SCREEN, " Which Module ? ");
        // Either a read that fails or the word "quit" ends the loop, so "quit" is echoed in the
        // window but never stored.
        for (std::string line; unit_read_line(KEYBOARD, line) == UNIT_OK && line != "quit";) {
            read.push_back(line);
            unit_write_line(SCREEN, " said " + line);
        }
    });
    EXPECT_EQ(read, (std::vector<std::string>{"hello"}));
    EXPECT_NE(worker, here);
    EXPECT_EQ(window_thread_data().WINDOW_THREAD_ID.load(), here);
    const WinHandle frame = ui.frame();
    // The prompt is written without a line end, so the echoed answer follows it on the same line.
    EXPECT_EQ(ui.text_of(frame), " Which Module ? hello\n said hello\nquit\n");
    EXPECT_EQ(ui.window(frame).caption, "KALVOR - Version 1");
    EXPECT_FALSE(window_system().has_window());  // the console form is back
}

namespace {

/// A dialog with one control of every bound kind, its variables, and counts
/// of the call-backs that ran.
struct EveryControl {
    // Choice, list and sheet variables count from 1, and 0 in row means that nothing is selected.
    std::int32_t set_t = 1, step_t = 0, tick = 0, unit = 1, row = 0, sheet = 1, greyed = 0, off = 0;
    std::int32_t flags[3] = {0, 1, 0};
    double t = 300.0, fraction = 0.25;
    std::string word = "abc", note = "before";
    std::vector<std::string> units{"Kelvin", "Celsius"}, names{"LIQUID", "FCC_A1", "BCT_A5"};
    int changed = 0, double_clicks = 0, sheet_changes = 0;
    int result = CALLBACK_KEEP;  // what the radios' call-back returns

    // The bindings and call-backs point into this object, so it must stay in place and outlive
    // every dialog made from the layout.
    DialogLayout layout() {
        // Each call-back counts itself through a reference and reads result when it runs, so a
        // test may set result before or after building the layout.
        const auto count = [this](int& n) {
            return [this, &n] {
                ++n;
                return result;
            };
        };
        DialogLayout d;
        d.caption = "Every control";
        // The order matters: the lines after the list, and the tests, reach controls by index.
        // Whatever stands between a sheet's heading and the next belongs to that sheet, so
        // "Greyed" is on the first and the number on the second.
        d.controls = {
            dialog_text(""),
            dialog_radio("Set", set_t, 1, count(changed)),
            dialog_radio("Step", step_t, 1, count(changed)),
            dialog_check("Tick", tick, count(changed)),
            dialog_choice(RowsBinding{&units, [this] { return units; }}, unit, 7, count(changed)),
            dialog_list(RowsBinding{&names, [this] { return names; }}, row, 17, 5, true),
            dialog_multi_list(RowsBinding{&names, [this] { return names; }},
                              FlagsBinding{flags, [this](std::int32_t r) { return flags[r - 1]; },
                                           [this](std::int32_t r, std::int32_t on) { flags[r - 1] = on; }},
                              17, 5),
            dialog_field(TextBinding{&word, [this] { return word; }, [this](std::string_view v) { word = v; }}, 10,
                         true),
            dialog_progress(fraction, 20),
            dialog_sheets(sheet, count(sheet_changes)),
            dialog_sheet(" First "),
            dialog_check("Greyed", greyed),
            dialog_sheet(" Second "),
            dialog_number(t, 8, count(changed)),
            dialog_sheets_end(),
            dialog_check("Off", off),
        };
        // The empty setter fits a text that is only shown and never typed into.
        d.controls[0].text = TextBinding{&note, [this] { return note; }, {}};
        d.controls[5].action = count(changed);
        d.controls[5].on_double_click = count(double_clicks);
        d.controls[11].enabled = &off;  // "Greyed" is greyed while "Off" is 0
        d.controls[13].limited = true;
        d.controls[13].low = 1.0;
        d.controls[13].high = 10000.0;
        return d;
    }
};

// Finds the nth view of a kind, counting from 1, or gives a default view if there are fewer. n
// drops only on a matching kind, because the test of the kind comes first; so check 2 passes over
// "Tick" and finds "Greyed".
HeadlessWindowLayer::ControlView view_of(const std::vector<HeadlessWindowLayer::ControlView>& views,
                                         ControlKind kind, int n = 1) {
    for (const auto& v : views)
        if (v.kind == kind && --n == 0) return v;
    return {};
}

}  // namespace

TEST(HeadlessLayer, EveryControlKindChangesItsBoundVariable) {
    HeadlessWindowLayer ui;
    EveryControl e;
    ui.pick_radio("Step");
    ui.tick("Tick", true);
    ui.choose(1, 2);
    ui.select_row(1, 3);
    // A double click also selects its row, so row ends at 2 and the change call-back runs once
    // more, besides the double-click one.
    ui.double_click_row(1, 2);
    // List 2 is the multiple-choice one, since both kinds share one numbering. The flags go from
    // 0, 1, 0 to 1, 0, 0.
    ui.select_row(2, 1);  // a multiple-choice row turns its flag over
    ui.select_row(2, 2);
    ui.fill(1, "new word");
    // The number sits on the second sheet and a hidden control takes no input, so the sheet has to
    // be picked first.
    ui.pick_sheet(2);
    ui.type_number(1, "1500.5");
    std::vector<HeadlessWindowLayer::ControlView> seen;
    // This step runs inside the dialog, capturing the views while it is still open; Escape then
    // ends it.
    ui.then([&] { seen = ui.controls(ui.top_dialog_handle()); });
    ui.press_escape();
    ui.run_dialog(e.layout());

    EXPECT_EQ(e.set_t, 0);
    EXPECT_EQ(e.step_t, 1);
    EXPECT_EQ(e.tick, 1);
    EXPECT_EQ(e.unit, 2);
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.double_clicks, 1);
    EXPECT_EQ(e.flags[0], 1);
    EXPECT_EQ(e.flags[1], 0);
    EXPECT_EQ(e.word, "new word");
    EXPECT_EQ(e.sheet, 2);
    EXPECT_EQ(e.sheet_changes, 1);
    EXPECT_EQ(e.t, 1500.5);
    // Radio, tick, choice, two clicks in the list, the number: one call-back each.
    EXPECT_EQ(e.changed, 6);

    // What the dialog shows: each control's own value; an access word as stars.
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(view_of(seen, ControlKind::radio, 1).value, "0");
    EXPECT_EQ(view_of(seen, ControlKind::radio, 2).value, "1");
    EXPECT_EQ(view_of(seen, ControlKind::choice).value, "2");
    EXPECT_EQ(view_of(seen, ControlKind::choice).rows, e.units);
    EXPECT_EQ(view_of(seen, ControlKind::list).value, "2");
    EXPECT_EQ(view_of(seen, ControlKind::multi_list).marks, (std::vector<std::int32_t>{1, 0, 0}));
    // One star for each of the eight characters of "new word"; the variable itself holds the plain
    // text.
    EXPECT_EQ(view_of(seen, ControlKind::field).value, "********");
    EXPECT_EQ(view_of(seen, ControlKind::progress).value, "0.25");
    EXPECT_EQ(view_of(seen, ControlKind::number).value, "1500.5");
    EXPECT_TRUE(view_of(seen, ControlKind::number).visible);
    EXPECT_FALSE(view_of(seen, ControlKind::check, 2).visible);  // "Greyed" is on the first sheet
    // The texts include those on the sheet not being shown, such as "Greyed".
    EXPECT_EQ(ui.dialogs().back().texts, (std::vector<std::string>{"before", "Set", "Step", "Tick", " First ",
                                                                   "Greyed", " Second ", "Off"}));
}

TEST(HeadlessLayer, GreyedAndHiddenControlsAndRefusedNumbersIgnoreTheDriver) {
    HeadlessWindowLayer ui;
    EveryControl e;
    // Set before the layout is shown, so the dialog opens on the second sheet with the number
    // visible.
    e.sheet = 2;
    ui.tick("Greyed", true);     // greyed while "Off" is 0
    ui.type_number(1, "200");    // on the second sheet, shown
    // The limits are 1 to 10000, so this is refused and t keeps the 200 typed before.
    ui.type_number(1, "20000");  // above the limit
    ui.type_number(1, "2e");     // no number
    ui.choose(1, 3);             // two entries only
    ui.choose(1, 0);
    // The list has three names, so row 4 doesn't exist and row stays 0.
    ui.select_row(1, 4);
    ui.pick_sheet(3);
    ui.pick_sheet(1);
    ui.type_number(1, "400");    // now hidden
    ui.tick("Off", true);
    // Ticking "Off" changes only the variable; the control that depends on it stays grey until
    // this refresh. That is why the same tick fails at the start and works next.
    ui.then([&] { ui.refresh(&e.off); });  // "Greyed" shows enabled
    ui.tick("Greyed", true);
    ui.press_escape();
    ui.run_dialog(e.layout());
    EXPECT_EQ(e.t, 200.0);
    EXPECT_EQ(e.changed, 1);  // the one number taken
    EXPECT_EQ(e.unit, 1);
    EXPECT_EQ(e.row, 0);
    EXPECT_EQ(e.sheet, 1);
    EXPECT_EQ(e.greyed, 1);
    // the value stays 200; the refused text stays shown for the user to mend
    EXPECT_EQ(view_of(ui.dialogs().back().controls, ControlKind::number).value, "2e");
}

TEST(HeadlessLayer, ACallBackReturningOneRefreshesTheDialogAndTwoKeepsItAsItIs) {
    for (const int result : {CALLBACK_REFRESH, CALLBACK_KEEP}) {
        HeadlessWindowLayer ui;
        EveryControl e;
        e.result = result;
        DialogLayout d = e.layout();
        d.controls[2].action = [&] {
            e.note = "after";
            // Only two rows exist, so a refresh brings 7 down to 2 and writes it back to the
            // variable. Without a refresh the variable keeps 7 and the screen still shows row 1.
            e.unit = 7;  // a drop-down shows one of its rows, and keeps its index among them
            return e.result;
        };
        ui.pick_radio("Step");
        ui.press_escape();
        ui.run_dialog(d);
        const auto& shown = ui.dialogs().back().controls;
        const bool refreshed = result == CALLBACK_REFRESH;
        EXPECT_EQ(view_of(shown, ControlKind::text).label, refreshed ? "after" : "before") << result;
        EXPECT_EQ(view_of(shown, ControlKind::choice).value, refreshed ? "2" : "1") << result;
        EXPECT_EQ(e.unit, refreshed ? 2 : 7) << result;
    }
    // A radio's call-back returning 0 closes the dialog.
    HeadlessWindowLayer ui;
    EveryControl e;
    e.result = CALLBACK_CLOSE;
    ui.pick_radio("Step");
    ui.tick("Tick", true);
    EXPECT_EQ(ui.run_dialog(e.layout()), 0);
    EXPECT_EQ(e.tick, 0);
    // The dialog closed at the radio, so the tick was never carried out and is left waiting in the
    // queue.
    EXPECT_EQ(ui.pending(), 1u);
}

TEST(HeadlessLayer, ADialogInTheFrameIsAnActiveChildThatClosesThroughItsCallBack) {
    HeadlessWindowLayer ui;
    ui.open_frame(FrameLayout{});
    std::int32_t keep = 1;
    int asked = 0, helped = 0;
    DialogLayout d;
    d.caption = "pbsn.mpi";
    d.in_frame = true;
    d.keep_open = &keep;
    d.on_help_key = [&] { ++helped; return CALLBACK_KEEP; };
    d.on_close = [&] {
        ++asked;
        // The call-back lets the dialog go by clearing its keep-open variable and refreshing it,
        // as a child window's does.
        keep = 0;
        ui.refresh(&keep);
        return CALLBACK_REFRESH;
    };
    d.controls = {dialog_button("Close", 6, [] { return CALLBACK_CLOSE; })};
    // Unlike run_dialog, this returns a handle at once, and the queued steps are carried out by
    // run().
    const WinHandle h = ui.open_dialog(d);
    EXPECT_EQ(ui.active_child(), h);
    EXPECT_TRUE(ui.window(h).in_frame);
    ui.press_help_key();
    // The button's close result goes through on_close rather than round it, so asked becomes 1.
    ui.press("Close");
    ui.run();
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ui.window_exists(h));
    EXPECT_EQ(ui.active_child(), 0);
}
