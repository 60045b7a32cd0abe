// pavon's windows as a keyboard user and a careful user meet them, driven
// with X test events (xdotool) on a real X server, without a window manager
// and, where one is installed, with one (ctest FltkKeyboardWm): a range the
// library refuses is refused on the data-file window's message line and
// nothing runs; Tab and Shift+Tab go through every sheet's controls in
// their order, then the buttons, and round again, and start nothing; the
// graph browser and every window cascaded into the frame open whole on the
// screen, while a diagram keeps the place it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "platform/window_fltk.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/front_end_state.h"
#include "windowed32/output_window.h"
#include "windowed32/windowed_shell.h"
#include "windowed_fltk/pavon_on_screen.h"
#include "windowed32/loaded_databases.h"

using namespace kv;
using kv::test::click_in;
using kv::test::whole_inside;
using kv::test::xdo;

namespace {

class PavonKeyboard : public kv::test::PavonOnScreen {
protected:
    PavonKeyboard() : PavonOnScreen("kv_pavon_keyboard_") {}
    /// The databases available: the bundled Pb-Sn one, then the Pb-Sn-Bi one.
    void before_start() override {
        const std::filesystem::path pbsnbi = kv::test::loaded_database(
            std::string(KV_TEST_DATA) + "/../../../data/examples/pbsnbi.loa", "pbsnbi", "Pb-Sn-Bi example");
        // Named relative to the folder the program runs in: a line of the list
        // holds 80 characters, wherever the temporary folder lies.
        kv::test::write_file(dir / "kvconfig.txt", std::filesystem::relative(kv::test::pbsn_database(), dir).string() +
                                                       "\n" + std::filesystem::relative(pbsnbi, dir).string() + "\n");
    }
    WinHandle datafile() const { return front_end_state().DATAFILE_WINDOW_HANDLE; }
    ScreenBox number_box(int n) { return fltk_control_box(*layer, datafile(), ControlKind::number, n); }
    /// TEXT typed over what number field N of the data-file window holds, then KEY.
    void type_into(int n, const std::string& text, const std::string& key = "Tab") {
        click_in(number_box(n), 10, 8);
        xdo("key ctrl+a BackSpace");
        xdo("type -- '" + text + "'");
        xdo("key " + key);
        pump(0.2);
    }
    /// Sheet SHEET shown as a user shows it: a click on the first tab (the
    /// tab row takes the keyboard), then Right.
    void show_sheet(int sheet) {
        click_in(fltk_control_box(*layer, datafile(), ControlKind::sheets_begin, 1), 20, 10);
        pump(0.2);
        while (datafile_dialog_state().CURRENT_SHEET < sheet) {
            const std::int32_t before = datafile_dialog_state().CURRENT_SHEET;
            xdo("key Right");
            pump(0.2);
            if (datafile_dialog_state().CURRENT_SHEET == before) break;
        }
    }
    std::string log() { return kv::test::read_file(dir / "kv1.log"); }
    std::string output() { return fltk_text_of(*layer, front_end_state().OUTPUT_WINDOW_HANDLE); }
    bool same(const ScreenBox& a, const ScreenBox& b) {
        return a.width > 0 && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
public:
    /// A stop of Tab: the control N of KIND, or the button LABEL.
    struct Stop {
        ControlKind kind;
        int n;
        const char* label;
    };
protected:
    /// Stop S of the dialog that Tab goes round (the data-file window unless another is named).
    ScreenBox box_of(const Stop& s) {
        const WinHandle h = round_ > 0 ? round_ : datafile();
        return s.label ? fltk_button_box(*layer, h, s.label) : fltk_control_box(*layer, h, s.kind, s.n);
    }
    WinHandle round_ = 0;
    /// Set by a step that cannot go on without starting what the road must not start.
    bool abandoned_ = false;
    /// What box B is among the data-file window's controls ("number 3", "button Close"), for the messages.
    std::string name_of(const ScreenBox& b) {
        const std::pair<ControlKind, const char*> kinds[] = {
            {ControlKind::sheets_begin, "tabs"}, {ControlKind::number, "number"}, {ControlKind::radio, "radio"},
            {ControlKind::choice, "choice"},     {ControlKind::list, "list"},     {ControlKind::button, "button"}};
        for (const auto& [kind, word] : kinds)
            for (int n = 1; n <= 40; ++n)
                if (same(fltk_control_box(*layer, datafile(), kind, n), b)) return std::string(word) + " " + std::to_string(n);
        return std::to_string(b.x) + "," + std::to_string(b.y);
    }
    /// Tab (Shift+Tab when BACK) pressed once for each of STOPS: each takes the keyboard in turn.
    void tab_through(const std::vector<Stop>& stops, bool back = false) {
        for (std::size_t k = 0; k < stops.size(); ++k) {
            xdo(back ? "key shift+Tab" : "key Tab");
            pump(0.15);
            const ScreenBox want = box_of(stops[k]);
            EXPECT_TRUE(same(fltk_focus_box(*layer), want))
                << "stop " << k << ": the keyboard is at " << name_of(fltk_focus_box(*layer)) << ", not at "
                << name_of(want);
        }
    }
    /// STEPS run one after another from timers of the loop, so that a modal
    /// dialog's own loop serves them too: a step that returns false is tried
    /// again a moment later, at most for 30 s, after which (or once a step
    /// has abandoned the road) every dialog is closed. True when every step ran.
    bool run_steps(const std::vector<std::function<bool()>>& steps) {
        std::size_t next = 0;
        int tries = 0;
        bool failed = false;
        abandoned_ = false;
        std::function<void()> tick = [&] {
            if (steps[next]()) ++next, tries = 0;
            else if (++tries > 150) failed = true;
            failed = failed || abandoned_;
            if (failed)
                for (WinHandle h = fltk_top_dialog(*layer); h != 0; h = fltk_top_dialog(*layer)) layer->close_window(h);
            else if (next < steps.size()) layer->add_timer(0.2, tick);
        };
        layer->add_timer(0.2, tick);
        pump_until([&] { return next == steps.size() || failed; }, 120);
        EXPECT_FALSE(failed) << "step " << next << " never came about";
        return next == steps.size();
    }
    /// The steps of KEY pressed once for each of STOPS, each stop then having the keyboard.
    std::vector<std::function<bool()>> tab_steps(const std::vector<Stop>& stops, const std::string& key = "Tab") {
        std::vector<std::function<bool()>> steps;
        for (std::size_t k = 0; k < stops.size(); ++k) {
            steps.push_back([key] { return xdo("key " + key); });
            steps.push_back([this, stop = stops[k], k] {
                const ScreenBox at = fltk_focus_box(*layer), want = box_of(stop);
                EXPECT_TRUE(same(at, want)) << "stop " << k << ": the keyboard is at " << at.x << "," << at.y << " "
                                            << at.width << " x " << at.height << ", not at " << want.x << "," << want.y
                                            << " " << want.width << " x " << want.height;
                return true;
            });
        }
        return steps;
    }
    bool nothing_runs() {
        const FRONT_END_STATE& s = front_end_state();
        return s.CALCULATION_RUNNING == 0 && s.CALCULATION_WINDOW_SLOT == 0 && first_slot_of_kind(KIND_BINARY) == 0 &&
               first_slot_of_kind(KIND_DIAGRAM_RUNNING) == 0 && s.GRAPHFILE_WINDOW_HANDLE == -1;
    }
};

const PavonKeyboard::Stop TABS{ControlKind::sheets_begin, 1, nullptr};
const std::vector<PavonKeyboard::Stop> BUTTONS{{ControlKind::button, 0, "Compute"},
                                              {ControlKind::button, 0, "Options..."},
                                              {ControlKind::button, 0, "Close"},
                                              {ControlKind::button, 0, "Help"}};

std::vector<PavonKeyboard::Stop> then(std::vector<PavonKeyboard::Stop> a, const std::vector<PavonKeyboard::Stop>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// A step of 0 and an upper temperature below the lower one used to open a
// diagram that mapped with the range of the run before (or, as the first
// run, an empty diagram), and a range run of them opened an earlier graph;
// a binary range of no width, run by Enter in its field, opened an empty
// diagram: each is named on the message line, no window opens, nothing is
// logged and the stepping in force stays; a range put right clears the
// line and runs.
TEST_F(PavonKeyboard, ARangeTheLibraryRefusesIsRefusedInTheWindowBeforeAnythingRuns) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    const std::string zero_step = "Temperature step: a step of at least 1e-06 please";
    struct Case {
        int sheet;
        std::vector<std::pair<int, std::string>> typed;  // number field, text
        std::string message;
        bool by_enter = false;  // Enter in the last field, else Tab and a click on Compute
    };
    const Case cases[] = {
        {1, {{3, "0"}}, zero_step},  // the first run after the start
        {1, {{3, "5"}, {1, "700"}, {2, "300"}}, "Upper temperature: above the lower temperature please"},
        {1, {{2, "700"}}, "Upper temperature: above the lower temperature please", true},  // no width
        {1, {{1, "300"}, {2, "700"}, {3, "0"}}, zero_step},
        {2, {{11, "0"}}, zero_step},
        {2, {{11, "20"}, {9, "500"}, {10, "400"}}, "Temperature step: a step towards the end temperature please"},
    };
    bool stepped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back().second);
        show_sheet(c.sheet);
        ASSERT_EQ(datafile_dialog_state().CURRENT_SHEET, c.sheet);
        for (std::size_t k = 0; k + 1 < c.typed.size(); ++k) type_into(c.typed[k].first, c.typed[k].second);
        const std::string log_before = log(), output_before = output();
        type_into(c.typed.back().first, c.typed.back().second, c.by_enter ? "Return" : "Tab");
        if (!c.by_enter) click_in(fltk_button_box(*layer, datafile(), "Compute"), 20, 10);
        pump(1.0);
        EXPECT_EQ(fltk_message_line(*layer, datafile()), c.message);
        EXPECT_TRUE(nothing_runs());
        EXPECT_EQ(log(), log_before) << "the refused run was logged";
        EXPECT_EQ(output(), output_before);
        EXPECT_EQ(fltk_top_dialog(*layer), datafile()) << "a box or a progress window opened";
        if (stepped) {
            EXPECT_EQ(calculation_conditions().RANGE_TOLERANCE, 5.0) << "the stepping in force changed";
        } else {
            // The stepping an earlier run left in force.
            STEP_TEMPERATURE(300.0, 700.0, 5.0);
            stepped = true;
        }
    }
    // Put right, the range clears the line and runs: 500 to 540 by 20.
    type_into(10, "540");
    EXPECT_EQ(fltk_message_line(*layer, datafile()), "");
    click_in(fltk_button_box(*layer, datafile(), "Compute"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE > 0; }, 60)) << "the range put right did not run";
    EXPECT_EQ(d.STEP_TO, 540.0);
    EXPECT_NE(log().find("Step Temperature 500 540 20"), std::string::npos) << log();
}

// Tab goes from the tab row through the sheet's controls in their order,
// then Compute, Options..., Close and Help, and round again; Shift+Tab the
// other way. A field reached by Tab takes what is typed (each digit used to
// be lost); a greyed field is passed over until its radio, chosen with
// Space, enables it. Right shows the next sheet. Nothing of it starts a run.
TEST_F(PavonKeyboard, TabReachesEveryControlOfEverySheetAndRoundAgain) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    const std::string log_before = log();
    show_sheet(1);
    ASSERT_TRUE(same(fltk_focus_box(*layer), box_of(TABS))) << "the tab row does not have the keyboard";

    // Binary: lower, upper, step, pressure, the two units, the three start
    // radios, the start composition and temperature.
    using K = ControlKind;
    const std::vector<Stop> binary{{K::number, 1, nullptr}, {K::number, 2, nullptr}, {K::number, 3, nullptr},
                                   {K::number, 4, nullptr}, {K::choice, 1, nullptr}, {K::choice, 2, nullptr},
                                   {K::radio, 1, nullptr},  {K::radio, 2, nullptr},  {K::radio, 3, nullptr},
                                   {K::number, 5, nullptr}, {K::number, 6, nullptr}, {K::number, 7, nullptr}};
    tab_through({binary[0]});
    xdo("type 450");
    tab_through({binary[1]});
    xdo("type 800");
    tab_through({binary[2]});
    xdo("type 10");
    tab_through(std::vector<Stop>(binary.begin() + 3, binary.end()));
    xdo("type 700");
    tab_through(then(BUTTONS, {TABS}));
    EXPECT_EQ(d.BINARY_T_LOW, 450.0);
    EXPECT_EQ(d.BINARY_T_HIGH, 800.0);
    EXPECT_EQ(d.BINARY_T_STEP, 10.0);
    EXPECT_EQ(d.BINARY_T, 700.0);
    EXPECT_EQ(d.BINARY_START_AT, 1) << "the start temperature typed did not choose \"Start at...\"";
    // Round the other way from the tab row, and round again.
    std::vector<Stop> back = then(binary, BUTTONS);
    std::reverse(back.begin(), back.end());
    back.push_back(TABS);
    tab_through(back, true);
    tab_through(back, true);
    EXPECT_TRUE(nothing_runs());

    // Vuvuzodedi: a range is chosen, the single temperature greyed.
    xdo("key Right");
    pump(0.3);
    ASSERT_EQ(datafile_dialog_state().CURRENT_SHEET, 2);
    ASSERT_EQ(d.SET_TEMPERATURE, 0);
    tab_through({{K::radio, 4, nullptr}, {K::radio, 5, nullptr}, {K::number, 9, nullptr}, {K::number, 10, nullptr},
                 {K::number, 11, nullptr}, {K::radio, 6, nullptr}, {K::number, 12, nullptr}, {K::radio, 7, nullptr},
                 {K::number, 13, nullptr}, {K::choice, 3, nullptr}, {K::choice, 4, nullptr}, {K::number, 14, nullptr}});
    xdo("type 2");
    tab_through({{K::number, 15, nullptr}});
    xdo("type 3");
    tab_through(then(BUTTONS, {TABS}));
    EXPECT_EQ(datafile_dialog_state().AMOUNTS(1), 2.0);
    EXPECT_EQ(datafile_dialog_state().AMOUNTS(2), 3.0);
    // Space chooses "Set Temperature Value": its field is a stop now, the range's are greyed.
    tab_through({{K::radio, 4, nullptr}});
    xdo("key space");
    pump(0.3);
    EXPECT_EQ(d.SET_TEMPERATURE, 1) << "Space did not choose \"Set Temperature Value\"";
    tab_through({{K::number, 8, nullptr}});
    xdo("type 650");
    tab_through({{K::radio, 5, nullptr}, {K::radio, 6, nullptr}});
    EXPECT_EQ(d.SINGLE_TEMPERATURE, 650.0);
    // Back to the tab row.
    tab_through({{K::radio, 5, nullptr}, {K::number, 8, nullptr}, {K::radio, 4, nullptr}, TABS}, true);

    // Phases, Species, Components: the normal list, the four buttons, the absent list.
    for (int sheet = 3; sheet <= 5; ++sheet) {
        SCOPED_TRACE(sheet);
        xdo("key Right");
        pump(0.3);
        ASSERT_EQ(datafile_dialog_state().CURRENT_SHEET, sheet);
        const int list = 2 * (sheet - 2) - 1;
        tab_through(then({{K::list, list, nullptr},
                          {K::button, 0, "Remove >>"},
                          {K::button, 0, "Remove All"},
                          {K::button, 0, "<< Add "},
                          {K::button, 0, "Add All"},
                          {K::list, list + 1, nullptr}},
                         then(std::vector<Stop>(BUTTONS.begin() + 1, BUTTONS.end()), {TABS})));  // Compute is greyed
    }
    EXPECT_TRUE(nothing_runs());
    EXPECT_EQ(log().find("Calculation Started", log_before.size()), std::string::npos) << "Tab started a run";
}

// The graph browser (584 x 852) opened at the place its handle cascades to,
// which lay below the screen's edge; every window cascaded into the frame
// now opens whole on the screen, and a diagram keeps the place it is given.
TEST_F(PavonKeyboard, TheGraphBrowserAndEveryCascadedWindowOpenWholeOnTheScreen) {
    const WinSize screen = layer->screen_size();
    const ScreenBox on_screen{0, 0, screen.width, screen.height};
    // Dialogs as tall as the browser, under each of the ten cascade places.
    std::vector<std::string> rows(40, "row");
    std::int32_t chosen = 1, keep = 1;
    for (int k = 0; k < 10; ++k) {
        DialogLayout tall;
        tall.caption = "Tall";
        tall.in_frame = true;
        tall.keep_open = &keep;
        tall.controls = {dialog_list(RowsBinding{&rows, [&] { return rows; }}, chosen, 30, 45)};
        const WinHandle h = layer->open_dialog(tall);
        pump(0.1);
        const ScreenBox b = fltk_window_box(*layer, h);
        EXPECT_GT(b.height, 840);
        EXPECT_TRUE(whole_inside(b, on_screen)) << "window " << h << " at " << b.x << "," << b.y << " of " << b.width
                                                << " x " << b.height;
        layer->close_window(h);
    }
    // A diagram keeps its place, even where it reaches past the screen.
    ChildLayout diagram;
    diagram.kind = ChildKind::graphics;
    diagram.region = 77;
    diagram.region_size = {400, 300};
    diagram.position = {1000, 800};
    diagram.has_position = true;
    const WinHandle g = layer->open_child(diagram);
    pump(0.1);
    const WinPoint at = layer->window_position(g);
    EXPECT_EQ(at.x, 1000);
    EXPECT_EQ(at.y, 800);
    layer->close_window(g);

    // The browser of a range run, its buttons on the screen.
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    for (int run = 0; run < 3; ++run) {
        show_range(300.0, 340.0, 20.0);
        click_in(fltk_button_box(*layer, datafile(), "Compute"), 20, 10);
        ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE > 0; }, 60)) << "no graph browser";
        const WinHandle browser = s.GRAPHFILE_WINDOW_HANDLE;
        pump(0.3);
        const ScreenBox b = fltk_window_box(*layer, browser);
        EXPECT_TRUE(whole_inside(b, on_screen)) << "the browser at " << b.x << "," << b.y << " of " << b.width << " x "
                                                << b.height;
        for (const char* button : {"Plot", "Close", "Help"})
            EXPECT_TRUE(whole_inside(fltk_button_box(*layer, browser, button), on_screen)) << button;
        click_in(fltk_button_box(*layer, browser, "Close"), 20, 10);
        ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE == -1; }, 10)) << "Close did not close the browser";
        layer->bring_to_top(datafile());
        pump(0.2);
    }
}

// Tab from the components field of "Define New Chemical System" went
// nowhere (the database list never took the keyboard), so that a Space
// typed next landed in the field. Tab and Shift+Tab go round the field, the
// recent systems (once there are some), the database list, OK, Save as...,
// Cancel and Help; on the list Space ticks or clears the current row and
// Down moves it. Shift+Tab four times from the field and Space press OK,
// which defines the system and opens its data file.
TEST_F(PavonKeyboard, TabGoesRoundTheNewSystemDialogAndSpaceTicksTheDatabases) {
    FRONT_END_STATE& f = front_end_state();
    SYSTEM_DIALOG_STATE& n = f.SYSTEM_DIALOG;
    ASSERT_EQ(n.CHOSEN(1), 1);
    ASSERT_EQ(n.CHOSEN(2), 0);
    using K = ControlKind;
    const Stop field{K::field, 1, nullptr}, recent{K::choice, 1, nullptr}, list{K::multi_list, 1, nullptr};
    const std::vector<Stop> buttons{{K::button, 0, "OK"}, {K::button, 0, "Save as..."}, {K::button, 0, "Cancel"},
                                    {K::button, 0, "Help"}};
    const ScreenBox frame = fltk_window_box(*layer, f.FRAME_HANDLE);
    const auto step = [](std::function<void()> act) {
        return std::function<bool()>([act] {
            act();
            return true;
        });
    };
    // Ctrl+N over the frame opens the dialog, its components field with the keyboard.
    const auto open_dialog = [&] {
        std::vector<std::function<bool()>> s{
            step([&] { xdo("mousemove " + std::to_string(frame.x + frame.width / 2) + " " + std::to_string(frame.y + frame.height / 2) + " key ctrl+n"); }),
            [&] {
                round_ = fltk_top_dialog(*layer);
                return round_ > 0 && round_ != f.DATAFILE_WINDOW_HANDLE;
            },
            step([&] {
                EXPECT_EQ(f.DATABASES.COUNT, 2);
                EXPECT_TRUE(same(fltk_focus_box(*layer), box_of(field))) << "the components field has not the keyboard";
            })};
        return s;
    };
    const auto chosen = [&](std::int32_t first, std::int32_t second) {
        return step([&n, first, second] {
            EXPECT_EQ(n.CHOSEN(1), first);
            EXPECT_EQ(n.CHOSEN(2), second);
        });
    };
    const auto key = [&](const std::string& k) { return step([k] { xdo("key " + k); }); };

    std::vector<std::function<bool()>> steps = open_dialog();
    steps.push_back(step([] { xdo("type Pb,Sn"); }));
    for (auto& s : tab_steps({list})) steps.push_back(s);
    for (auto& s : {key("space"), chosen(0, 0), key("space"), chosen(1, 0), key("Down"), key("space"), chosen(1, 1),
                    key("space"), chosen(1, 0)})
        steps.push_back(s);
    for (auto& s : tab_steps(then(buttons, {field}))) steps.push_back(s);
    std::vector<Stop> back = {field, list};
    back.insert(back.end(), buttons.begin(), buttons.end());
    std::reverse(back.begin(), back.end());
    for (auto& s : tab_steps(back, "shift+Tab")) steps.push_back(s);
    // Shift+Tab four times and Space: OK.
    for (auto& s : tab_steps({buttons[3], buttons[2], buttons[1], buttons[0]}, "shift+Tab")) steps.push_back(s);
    steps.push_back(key("space"));
    steps.push_back([&] { return fltk_top_dialog(*layer) == f.DATAFILE_WINDOW_HANDLE && f.DATAFILE_WINDOW_HANDLE > 0; });
    // The data file opens with the keyboard at its tab row (under a window
    // manager it went to the first field, where the digits typed after a
    // Tab landed one field on); a binary range of no width typed and
    // entered is refused on its message line.
    steps.push_back([this, ticks = 0]() mutable {
        round_ = 0;
        return ++ticks > 5;  // a second for the window manager's focus
    });
    steps.push_back(step([&] { EXPECT_TRUE(same(fltk_focus_box(*layer), box_of(TABS))) << "the tab row has not the keyboard"; }));
    for (const char* typed : {"700", "700", "5"}) {
        steps.push_back(key("Tab"));
        steps.push_back(step([typed] { xdo(std::string("type ") + typed); }));
    }
    // Enter only where the fields took what was typed (elsewhere it would start a run).
    steps.push_back(step([&] {
        if (f.DIALOGS.BINARY_T_LOW == 700.0 && f.DIALOGS.BINARY_T_HIGH == 700.0 &&
            same(fltk_focus_box(*layer), number_box(3)))
            xdo("key Return");
        else abandoned_ = true;
    }));
    steps.push_back([&] { return !fltk_message_line(*layer, datafile()).empty(); });
    ASSERT_TRUE(run_steps(steps));
    EXPECT_TRUE(std::filesystem::exists(dir / "def.mpi"));
    EXPECT_EQ(n.SYSTEM_TEXT.trimmed_str(), "Pb,Sn") << "a key landed in the components field";
    ASSERT_EQ(f.RECENT_SYSTEM_COUNT, 1);
    EXPECT_EQ(fltk_message_line(*layer, datafile()), "Upper temperature: above the lower temperature please");
    EXPECT_EQ(f.DIALOGS.BINARY_T_LOW, 700.0);
    EXPECT_EQ(f.DIALOGS.BINARY_T_HIGH, 700.0);
    EXPECT_EQ(f.DIALOGS.BINARY_T_STEP, 5.0);
    EXPECT_TRUE(nothing_runs());

    // Opened again, with the recent system among its stops, none of them
    // chosen; Space on the drop-down, Down and Return choose the first,
    // which goes into the components field (the first row used to be shown
    // as chosen, so that choosing it changed nothing); Escape closes it.
    steps = open_dialog();
    steps.push_back(step([&] { EXPECT_EQ(n.RECENT_SELECTED, 0); }));
    std::vector<Stop> round{recent, list};
    round.insert(round.end(), buttons.begin(), buttons.end());
    round.push_back(field);
    for (auto& s : tab_steps(round)) steps.push_back(s);
    round.pop_back();
    std::reverse(round.begin(), round.end());
    round.push_back(field);
    for (auto& s : tab_steps(round, "shift+Tab")) steps.push_back(s);
    for (auto& s : tab_steps({recent})) steps.push_back(s);
    steps.push_back(step([&] { EXPECT_TRUE(n.SYSTEM_TEXT.trimmed().empty()); }));
    for (const char* k : {"space", "Down", "Return"}) {
        steps.push_back(key(k));
        steps.push_back([this, ticks = 0]() mutable { return ++ticks > 1; });  // the drop-down opens or closes
    }
    steps.push_back([&] { return n.SYSTEM_TEXT.trimmed_str() == "Pb,Sn"; });
    steps.push_back(key("Escape"));
    steps.push_back([&] { return fltk_top_dialog(*layer) != round_; });
    EXPECT_TRUE(run_steps(steps));
    EXPECT_EQ(n.RECENT_SELECTED, 1);
    EXPECT_EQ(f.RECENT_SYSTEM_COUNT, 1);
}
