// pavon driven as a user drives it, on a real X server: X test events
// (xdotool) move the pointer, click and press keys, and the program gets
// them as a user's. Escape in the frame and in the output window's input
// line leaves the program running; a click on a window shown on top goes
// to it and leaves the stacking as it was; a binary run started from the
// cursor waits through pointer motion and maps Pb-Sn from the point
// clicked; blank rows of a list are drawn blank; the Open dialog's filters
// match the program's files. Skipped where xdotool is missing.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/filename.H>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/text_file_test_support.h"
#include "mapping/binary/binary_calculation_support.h"
#include "platform/window_fltk.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/window_device.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/output_window.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"
#include "windowed_fltk/pavon_on_screen.h"

using namespace kv;

namespace {

using kv::test::click_at;
using kv::test::click_in;
using kv::test::inside;
using kv::test::xdo;

class PavonMouse : public kv::test::PavonOnScreen {
protected:
    PavonMouse() : PavonOnScreen("kv_pavon_mouse_") {}
};

using kv::test::at;
using kv::test::Rgb;

/// The waits of the diagram for a pick, counted as they begin.
int picks_begun = 0;
void counted_pick(float& x, float& y, char& key) {
    ++picks_begun;
    KV_WIN_GIN(x, y, key);
}

}  // namespace

// Escape used to end the program at once; it closes a dialog or does
// nothing, and leaving goes through File > Exit.
TEST_F(PavonMouse, EscapeInTheFrameAndInTheOutputLineLeavesTheProgramRunning) {
    FRONT_END_STATE& s = front_end_state();
    const WinHandle frame = s.FRAME_HANDLE;
    ASSERT_NE(fltk_x_window(*layer, frame), 0u);
    xdo("windowfocus " + std::to_string(fltk_x_window(*layer, frame)));
    // The grey client area, away from the output window.
    const ScreenBox f = fltk_window_box(*layer, frame), out = fltk_window_box(*layer, s.OUTPUT_WINDOW_HANDLE);
    ASSERT_GT(out.width, 0) << "the output window is not shown";
    const int gx = f.x + f.width - 80, gy = f.y + f.height - 80;
    ASSERT_FALSE(inside(out, gx, gy));
    click_at(gx, gy);
    xdo("key Escape");
    pump(0.5);
    EXPECT_TRUE(layer->window_exists(frame)) << "Escape in the frame ended the program";
    // The output window's input line.
    const ScreenBox line = fltk_input_box(*layer, s.OUTPUT_WINDOW_HANDLE);
    ASSERT_GT(line.width, 0);
    click_in(line, 40, line.height / 2);
    xdo("key Escape");
    pump(0.5);
    EXPECT_TRUE(layer->window_exists(frame)) << "Escape in the output window ended the program";
    EXPECT_TRUE(layer->window_exists(s.OUTPUT_WINDOW_HANDLE));
    EXPECT_EQ(kv::test::read_file(dir / "kv1.log").find("KALVOR for Windows Exits"), std::string::npos);
}

// The plot window opened after the graph browser lies over part of it;
// once the browser is raised, a click on its list above the plot window
// goes to the list, and the browser stays on top.
TEST_F(PavonMouse, AClickGoesToTheWindowShownOnTop) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    show_range(300.0, 340.0, 20.0);
    click_in(fltk_button_box(*layer, s.DATAFILE_WINDOW_HANDLE, "Compute"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE > 0; }, 60)) << "no graph browser";
    const WinHandle browser = s.GRAPHFILE_WINDOW_HANDLE;
    pump(0.3);
    click_in(fltk_button_box(*layer, browser, "Plot"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return first_slot_of_kind(KIND_GRAPH_PLOT) > 0; }, 30)) << "no plot window";
    const WinHandle plot = s.WINDOW_TABLE(first_slot_of_kind(KIND_GRAPH_PLOT)).HANDLE;
    pump(0.5);
    EXPECT_EQ(layer->active_child(), plot);

    // The browser's caption bar left of the plot window raises the browser.
    const ScreenBox b = fltk_window_box(*layer, browser), p = fltk_window_box(*layer, plot);
    ASSERT_GT(p.x, b.x + 20) << "the plot window does not leave the browser's caption bar free";
    click_in(b, 10, 8);
    pump(0.3);
    ASSERT_EQ(layer->active_child(), browser);
    // Row 2 ("Substance") of the browser's second list, where the plot window lies too.
    const ScreenBox list = fltk_control_box(*layer, browser, ControlKind::list, 2);
    const int rx = list.x + 30, ry = list.y + 26;
    ASSERT_TRUE(inside(p, rx, ry)) << "the list does not lie under the plot window";
    ASSERT_EQ(d.DISPLAY_SELECTED, 3);
    click_at(rx, ry);
    pump(0.5);
    EXPECT_EQ(d.DISPLAY_SELECTED, 2) << "the click did not reach the browser's list";
    EXPECT_EQ(layer->active_child(), browser) << "the window below came to the front";
    // The screen shows the browser's caption bar (the active colour) where
    // it lies over the plot window.
    const WinImage shot = fltk_window_pixels(*layer, s.FRAME_HANDLE);
    const ScreenBox f = fltk_window_box(*layer, s.FRAME_HANDLE);
    const Rgb caption = at(shot, p.x + 40 - f.x, b.y + 8 - f.y);
    EXPECT_EQ(caption.r, 10);
    EXPECT_EQ(caption.g, 36);
    EXPECT_EQ(caption.b, 106);
}

// The Binary sheet's default start is the graphics cursor: the diagram
// waits while the pointer moves over it and maps from the point clicked,
// x(Sn) 0.5 at 500 K, giving Pb-Sn's three invariants; Ctrl and the left
// button end the run.
TEST_F(PavonMouse, ABinaryRunFromTheCursorWaitsThroughMotionAndMapsFromTheClick) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    ASSERT_EQ(s.DIALOGS.BINARY_START_FROM_CURSOR, 1);
    picks_begun = 0;
    window_drawing().GIN = counted_pick;
    click_in(fltk_button_box(*layer, s.DATAFILE_WINDOW_HANDLE, "Compute"), 20, 10);
    enum Step { waiting, moved, clicked, mapped, ended } step = waiting;
    bool still_waiting_after_motion = false;
    std::string caption_after_motion;
    const auto caption = [&] {
        const std::int32_t k = s.CALCULATION_WINDOW_SLOT;
        return k > 0 ? std::string(trim_right(s.WINDOW_TABLE(k).CAPTION.view())) : std::string();
    };
    const std::string interactive = "Interactive Binary Diagram - Press F1 for Help";
    std::int32_t region = 0;
    // The run waits inside its call-back: the user's actions come from
    // timers that the loop of the wait serves.
    std::function<void()> act = [&] {
        switch (step) {
            case waiting:
                if (picks_begun == 1 && caption() == interactive) {
                    region = s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).GRAPHICS_REGION;
                    const ScreenBox r = fltk_region_box(*layer, region);
                    for (int k = 1; k <= 6; ++k)
                        xdo("mousemove " + std::to_string(r.x + k * r.width / 7) + " " +
                            std::to_string(r.y + k * r.height / 8));
                    step = moved;
                }
                break;
            case moved: {
                still_waiting_after_motion = s.CALCULATION_RUNNING == 1;
                caption_after_motion = caption();
                std::int32_t ix = 0, iy = 0, flag = 0;
                PCWCRD_VGA(0.5f, 500.0f, ix, iy, flag);
                const ScreenBox r = fltk_region_box(*layer, region);
                click_at(r.x + ix, r.y + iy);
                step = clicked;
                break;
            }
            case clicked:
                if (picks_begun >= 2) step = mapped;  // mapped, waiting for the next start
                break;
            case mapped:
                if (caption() == interactive) {
                    const ScreenBox r = fltk_region_box(*layer, region);
                    click_at(r.x + r.width / 2, r.y + r.height / 2, "ctrl");
                    step = ended;
                }
                break;
            case ended: return;
        }
        layer->add_timer(0.25, act);
    };
    layer->add_timer(0.5, act);
    ASSERT_TRUE(pump_until([&] { return step != waiting && s.CALCULATION_RUNNING == 0; }, 150))
        << "the run did not end; step " << step << ", caption \"" << caption() << "\"";
    EXPECT_TRUE(still_waiting_after_motion) << "pointer motion ended the run";
    EXPECT_EQ(caption_after_motion, interactive);
    ASSERT_EQ(step, ended) << "the run ended before the Ctrl click";

    // The start point is the click's (one pixel is about 4 K and 0.002 of x).
    const std::string log = kv::test::read_file(dir / "kv1.log");
    const std::size_t start = log.find(";set n( ) ");
    ASSERT_NE(start, std::string::npos) << log;
    std::istringstream in(log.substr(start + 10));
    double x1 = 0, x2 = 0, t = 0;
    std::string word;
    in >> x1 >> x2 >> word >> t;
    EXPECT_NEAR(x2, 0.5, 0.01);
    EXPECT_NEAR(t, 500.0, 8.0);
    // The invariants against the melting points and the eutectic solved by hand.
    const std::vector<std::string> inv = kv::test::lines_of(kv::test::read_file(dir / "pbsn1.inv"));
    ASSERT_EQ(inv.size(), 5u);
    const double want[] = {kv::test::binary::pb_melting(), kv::test::binary::pbsn_eutectic().t,
                           kv::test::binary::sn_melting()};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::stod(inv[static_cast<std::size_t>(k + 2)]), want[k], 0.02) << k;
    EXPECT_EQ(layer->window_exists(s.FRAME_HANDLE), true);
    // The output window says that the run has ended.
    EXPECT_NE(fltk_text_of(*layer, s.OUTPUT_WINDOW_HANDLE).find("Binary Diagram Calculation Ended"), std::string::npos);
}

/// Processor ticks (user and system) this process has used so far.
long process_ticks() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) user = std::stol(field);
        if (k == 15) system = std::stol(field);
    }
    return user + system;
}

// A diagram waiting for its pick sleeps: over 3 s of waiting, with nothing
// of the test serving the loop, the process uses next to no processor time
// (a loop that polled the window library took the whole 300 ticks).
TEST_F(PavonMouse, ADiagramWaitingForItsPickUsesNoProcessorTime) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    picks_begun = 0;
    window_drawing().GIN = counted_pick;
    long used = -1;
    std::thread user;
    // The first look of the pick, inside the run: from here the wait alone serves the loop.
    layer->add_timer(0.5, [&] {
        std::function<void()> look = [&] {
            if (picks_begun == 0 || s.CALCULATION_WINDOW_SLOT == 0) {
                layer->add_timer(0.1, look);
                return;
            }
            const std::int32_t region = s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).GRAPHICS_REGION;
            const ScreenBox r = fltk_region_box(*layer, region);
            user = std::thread([&used, r] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                const long before = process_ticks();
                std::this_thread::sleep_for(std::chrono::seconds(3));
                used = process_ticks() - before;
                click_at(r.x + r.width / 2, r.y + r.height / 2, "ctrl");  // ends the run
            });
        };
        look();
    });
    click_in(fltk_button_box(*layer, s.DATAFILE_WINDOW_HANDLE, "Compute"), 20, 10);
    const bool ended = pump_until([&] { return used >= 0 && s.CALCULATION_RUNNING == 0; }, 60);
    if (user.joinable()) user.join();
    ASSERT_TRUE(ended) << "the run did not end on the Ctrl click";
    ASSERT_EQ(picks_begun, 1);
    EXPECT_LT(used, 30) << "processor ticks used in 3 s of waiting for a pick";
}

// A pick reads the mouse only: Escape during it, in the diagram window or
// in the data-file window that started the run, shows no refusal and
// closes nothing; Ctrl and the left button still end the run.
TEST_F(PavonMouse, EscapeDuringAPickDoesNothing) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    picks_begun = 0;
    window_drawing().GIN = counted_pick;
    const WinHandle datafile = s.DATAFILE_WINDOW_HANDLE;
    int boxes = 0, step = 0;
    std::function<void()> act = [&] {
        if (Fl::modal()) {  // a box: count it and answer it
            ++boxes;
            xdo("key Return");
        } else if (step == 0 && picks_begun == 1 && s.CALCULATION_WINDOW_SLOT > 0) {
            const ScreenBox r = fltk_region_box(*layer, s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).GRAPHICS_REGION);
            xdo("mousemove " + std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2));
            xdo("key Escape");
            step = 1;
        } else if (step == 1) {
            // The keyboard to the data-file window (the tab of its sheet
            // shown, left of the diagram), then Escape there.
            const ScreenBox t = fltk_control_box(*layer, datafile, ControlKind::sheets_begin, 1),
                            c = fltk_window_box(*layer, s.CALCULATION_WINDOW_HANDLE);
            step = 2;
            if (inside(c, t.x + 20, t.y + 10)) {
                ADD_FAILURE() << "the diagram " << c.x << "," << c.y << " covers the sheets " << t.x << "," << t.y;
            } else {
                click_at(t.x + 20, t.y + 10);
                xdo("key Escape");
            }
        } else if (step >= 2 && step < 5) {
            ++step;  // a moment for a box to come
        } else if (step == 5) {
            // The right of the diagram, beyond the data-file window now raised.
            const ScreenBox r = fltk_region_box(*layer, s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).GRAPHICS_REGION);
            click_at(r.x + r.width - 40, r.y + r.height / 2, "ctrl");
            step = 6;
            return;
        }
        layer->add_timer(0.25, act);
    };
    layer->add_timer(0.5, act);
    click_in(fltk_button_box(*layer, datafile, "Compute"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return step == 6 && s.CALCULATION_RUNNING == 0; }, 60)) << "step " << step;
    EXPECT_EQ(boxes, 0) << "Escape during the pick brought up a box";
    EXPECT_TRUE(layer->window_exists(datafile));
    EXPECT_EQ(picks_begun, 1);
}

/// TEXT typed over what number field N of dialog H holds, then KEY.
void type_into(WindowLayer& layer, WinHandle h, int n, const std::string& text, const std::string& key) {
    click_in(fltk_control_box(layer, h, ControlKind::number, n), 10, 8);
    xdo("key ctrl+a BackSpace");
    if (!text.empty()) xdo("type -- '" + text + "'");
    xdo("key " + key);
}

// Enter in a field commits the field and then presses the dialog's default
// button: in the data-file window an end temperature typed and entered is
// the end of the range Compute runs.
TEST_F(PavonMouse, EnterInAFieldCommitsItAndPressesTheDefaultButton) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    show_range(300.0, 2000.0, 20.0);
    type_into(*layer, s.DATAFILE_WINDOW_HANDLE, 10, "340", "Return");  // the end temperature
    ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE > 0; }, 60)) << "Enter did not press Compute";
    EXPECT_EQ(d.STEP_TO, 340.0);
    EXPECT_EQ(kv::test::read_file(dir / "kv1.log").find("Step Temperature 300 2000"), std::string::npos);
}

// A text that is no number, or a number beyond a field's limits, is named
// with the field's limits on the window's message line and the value
// stays; the focus goes on (Tab), Enter then presses nothing, and Close
// still closes. Temperatures beyond their limits are brought to them
// without a word; a number taken clears the line.
TEST_F(PavonMouse, ABadNumberIsNamedOnTheMessageLineAndTheValueStays) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    const WinHandle h = s.DATAFILE_WINDOW_HANDLE;
    struct Case {
        int field;  // number fields of the Binary sheet: 1 lower T, 4 pressure, 5 x1
        std::string text, key;
        std::string message;  // "" none
        double* value;
        double kept;
    };
    const Case cases[] = {
        {4, "abc", "Tab", "Pressure: a number from 1e-06 to 1e+12 please", &d.BINARY_PRESSURE, 101325.0},
        {4, "", "Tab", "Pressure: a number from 1e-06 to 1e+12 please", &d.BINARY_PRESSURE, 101325.0},
        {4, "2e5", "Tab", "", &d.BINARY_PRESSURE, 2e5},
        {5, "1.5", "Tab", "Start PB: a number from 0 to 1 please", &d.BINARY_X1, 0.5},
        {1, "1e400", "Return", "Lower temperature: a number please", &d.BINARY_T_LOW, 300.0},
        {1, "-5", "Tab", "", &d.BINARY_T_LOW, 1.0},
        {1, "12x", "Tab", "Lower temperature: a number please", &d.BINARY_T_LOW, 1.0},
    };
    EXPECT_EQ(fltk_message_line(*layer, h), "") << "a message before anything was typed";
    for (const Case& c : cases) {
        type_into(*layer, h, c.field, c.text, c.key);
        pump(0.3);
        EXPECT_EQ(fltk_message_line(*layer, h), c.message) << "\"" << c.text << "\"";
        EXPECT_EQ(*c.value, c.kept) << "\"" << c.text << "\"";
        EXPECT_EQ(s.CALCULATION_RUNNING, 0) << "\"" << c.text << "\" and " << c.key << " started a run";
    }
    EXPECT_EQ(s.CALCULATION_WINDOW_SLOT, 0);
    type_into(*layer, h, 4, "abc", "Tab");
    click_in(fltk_button_box(*layer, h, "Close"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return !layer->window_exists(h); }, 5)) << "Close did not close the window";
}

// A text that is no number, typed into an amount and left by a click on
// Compute, starts no run: the field keeps the text, the message line names
// it, the value stays. The number typed there instead runs.
TEST_F(PavonMouse, ComputeClickedFromAFieldOfNoNumberStartsNoRun) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    show_range(300.0, 340.0, 20.0);
    const WinHandle h = s.DATAFILE_WINDOW_HANDLE;
    click_in(fltk_control_box(*layer, h, ControlKind::number, 14), 10, 8);  // the amount of Pb
    xdo("key ctrl+a BackSpace");
    xdo("type -- '0.3x'");
    click_in(fltk_button_box(*layer, h, "Compute"), 20, 10);
    pump(1.0);
    EXPECT_EQ(fltk_message_line(*layer, h).rfind("Amount of ", 0), 0u) << fltk_message_line(*layer, h);
    EXPECT_EQ(s.CALCULATION_RUNNING, 0);
    EXPECT_LE(s.GRAPHFILE_WINDOW_HANDLE, 0) << "the run went ahead";
    EXPECT_EQ(datafile_dialog_state().AMOUNTS(1), 1.0);
    type_into(*layer, h, 14, "0.3", "Tab");
    click_in(fltk_button_box(*layer, h, "Compute"), 20, 10);
    ASSERT_TRUE(pump_until([&] { return s.GRAPHFILE_WINDOW_HANDLE > 0; }, 60)) << "no run after the number";
    EXPECT_NE(kv::test::read_file(dir / "kv1.log").find("Set N(1) 0.3 !"), std::string::npos);
}

// A metafile opened with File > Open is drawn in its window and nowhere
// else: the pending plot file, which the next plot starts, stays as it was.
TEST_F(PavonMouse, AMetafileOpenedToBeSeenWritesNothingIntoThePlotFile) {
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/square.kva", dir / "square.kva");
    pump(0.3);
    const std::string pending = device_state().PLOT_FILE_NAME.trimmed_str();
    const std::int32_t records = device_state().PLOT_RECORD_COUNT;
    front_end_state().START_FILE = "square.kva";
    FILE_OPEN_FUNC();
    pump(0.5);
    ASSERT_GT(first_slot_of_kind(KIND_METAFILE), 0);
    EXPECT_EQ(device_state().PLOT_FILE_NAME.trimmed_str(), pending);
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, records) << "the metafile went into the plot file";
}

// The frame resized (as a window manager does) takes its client area with
// it; the windows in it keep their size and place, the output window and
// the data-file window as well as a diagram.
TEST_F(PavonMouse, ResizingTheFrameKeepsTheSizeAndPlaceOfItsWindows) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    const WinHandle frame = s.FRAME_HANDLE;
    const std::vector<WinHandle> windows{s.OUTPUT_WINDOW_HANDLE, s.DATAFILE_WINDOW_HANDLE};
    std::vector<ScreenBox> before;
    for (WinHandle h : windows) before.push_back(fltk_window_box(*layer, h));
    const ScreenBox f = fltk_window_box(*layer, frame);
    for (const auto& [w, h] : {std::pair{900, 650}, std::pair{1200, 900}, std::pair{600, 400}}) {
        xdo("windowsize " + std::to_string(fltk_x_window(*layer, frame)) + " " + std::to_string(w) + " " +
            std::to_string(h));
        pump(0.5);
        const ScreenBox now = fltk_window_box(*layer, frame);
        ASSERT_EQ(now.width, w);
        ASSERT_EQ(now.height, h);
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const ScreenBox b = fltk_window_box(*layer, windows[k]);
            EXPECT_EQ(b.width, before[k].width) << k << " at " << w << " x " << h;
            EXPECT_EQ(b.height, before[k].height) << k << " at " << w << " x " << h;
            EXPECT_EQ(b.x - now.x, before[k].x - f.x) << k << " at " << w << " x " << h;
            EXPECT_EQ(b.y - now.y, before[k].y - f.y) << k << " at " << w << " x " << h;
        }
    }
}

// With the frame made smaller than its windows, the data-file window
// reaches past the frame's right and bottom edges; the frame's scroll bars
// bring it in: each press on a bar's far arrow moves every window back by
// a fiftieth of the screen (an arrow is one step of the bar's range), and
// the window keeps its size.
TEST_F(PavonMouse, TheFramesScrollBarsReachAWindowBeyondItsEdge) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    const WinHandle frame = s.FRAME_HANDLE, data = s.DATAFILE_WINDOW_HANDLE;
    const ScreenBox start = fltk_window_box(*layer, data);
    xdo("windowsize " + std::to_string(fltk_x_window(*layer, frame)) + " 500 360");
    pump(0.5);
    const ScreenBox f = fltk_window_box(*layer, frame);
    ASSERT_EQ(f.width, 500);
    ASSERT_GT(start.x + start.width, f.x + f.width) << "the window lies inside the frame";
    ASSERT_GT(start.y + start.height, f.y + f.height) << "the window lies inside the frame";
    const int bar = Fl::scrollbar_size();
    // The horizontal bar's right arrow, then the vertical bar's lower arrow,
    // until the window's far corner is inside the frame.
    const auto right_of = [&] { const ScreenBox b = fltk_window_box(*layer, data); return b.x + b.width; };
    const auto bottom_of = [&] { const ScreenBox b = fltk_window_box(*layer, data); return b.y + b.height; };
    int presses = 0;
    while (right_of() > f.x + f.width - bar && presses < 60) {
        click_at(f.x + f.width - bar - bar / 2, f.y + f.height - bar / 2);
        pump(0.15);
        ++presses;
    }
    EXPECT_LE(right_of(), f.x + f.width - bar) << "the horizontal bar did not bring the window in";
    EXPECT_GT(presses, 0);
    const int step = s.SCREEN_WIDTH / 50;
    EXPECT_EQ(fltk_window_box(*layer, data).x, start.x - presses * step);
    presses = 0;
    while (bottom_of() > f.y + f.height - bar && presses < 60) {
        click_at(f.x + f.width - bar / 2, f.y + f.height - bar - bar / 2);
        pump(0.15);
        ++presses;
    }
    EXPECT_LE(bottom_of(), f.y + f.height - bar) << "the vertical bar did not bring the window in";
    EXPECT_EQ(fltk_window_box(*layer, data).y, start.y - presses * (s.SCREEN_DEPTH / 50));
    const ScreenBox end = fltk_window_box(*layer, data);
    EXPECT_EQ(end.width, start.width);
    EXPECT_EQ(end.height, start.height);
    // The horizontal bar's left arrow takes one step back.
    click_at(f.x + bar / 2, f.y + f.height - bar / 2);
    pump(0.3);
    EXPECT_EQ(fltk_window_box(*layer, data).x, end.x + step);
}

// A click on a greyed menu of the menu bar (all of them are greyed while
// the character interface runs) opens nothing: the next click reaches the
// window it is made on (an empty pulldown used to take it), and "exit"
// typed there ends the character interface.
TEST_F(PavonMouse, AClickOnAGreyedMenuOpensNothing) {
    FRONT_END_STATE& s = front_end_state();
    const ScreenBox f = fltk_window_box(*layer, s.FRAME_HANDLE);
    // The character interface waits for lines inside its menu item: the
    // user acts from timers served by that wait.
    int step = 0;
    bool held = false;
    std::function<void()> act = [&] {
        if (step == 0 && s.CHARACTER_INTERFACE != 0) {
            click_at(f.x + 130, f.y + 10);  // "Window", greyed
            step = 1;
        } else if (step == 1) {
            held = Fl::grab() != nullptr;
            const ScreenBox line = fltk_input_box(*layer, s.OUTPUT_WINDOW_HANDLE);
            click_in(line, 40, line.height / 2);
            xdo("type exit");
            xdo("key Return");
            step = 2;
        } else if (step == 2) {
            if (s.CHARACTER_INTERFACE == 0) return;
            // The click went to the pulldown: end it, and the session.
            click_in(fltk_input_box(*layer, s.OUTPUT_WINDOW_HANDLE), 40, 10);
            xdo("type exit");
            xdo("key Return");
            step = 3;
        }
        layer->add_timer(0.4, act);
    };
    layer->add_timer(0.3, act);
    CHAR_INTERFACE();
    pump(0.3);
    EXPECT_EQ(s.CHARACTER_INTERFACE, 0);
    EXPECT_FALSE(held) << "a pulldown held the mouse";
    EXPECT_EQ(step, 2) << "the click after the one on the greyed menu was lost";
}

// F10 opens the File menu, which then has the keyboard; Escape closes it.
TEST_F(PavonMouse, F10OpensTheFileMenu) {
    FRONT_END_STATE& s = front_end_state();
    xdo("windowfocus " + std::to_string(fltk_x_window(*layer, s.FRAME_HANDLE)));
    bool opened = false;
    // The menu runs a loop of its own: a timer there looks and closes it.
    layer->add_timer(0.5, [&] {
        opened = Fl::grab() != nullptr && Fl::grab()->visible();
        xdo("key Escape");
    });
    xdo("key F10");
    pump(1.2);
    EXPECT_TRUE(opened) << "F10 opened no menu";
    EXPECT_EQ(Fl::grab(), nullptr);
    EXPECT_TRUE(layer->window_exists(s.FRAME_HANDLE));
}

// A carriage return without a line feed goes back to the start of the
// line, as on a terminal: a progress line overwrites itself, characters
// beyond the new text stay, "\r\n" ends the line, and a return at the
// end of one write acts on the next. (It was drawn as a box.)
TEST_F(PavonMouse, ACarriageReturnInATextWindowGoesBackToTheLineStart) {
    const WinHandle out = front_end_state().OUTPUT_WINDOW_HANDLE;
    ASSERT_GT(out, 0);
    struct Case {
        std::vector<std::string> writes;
        std::string shown;
    };
    const Case cases[] = {
        {{"SEARCHING FOR : Pb\rSEARCHING FOR : PbSn\n"}, "SEARCHING FOR : PbSn\n"},
        {{"abcdef\rXY\n"}, "XYcdef\n"},
        {{"line\r\nnext\n"}, "line\nnext\n"},
        {{"12345\r", "ab", "\n"}, "ab345\n"},
        {{"one\rtwo\rthree\n"}, "three\n"},
        {{"\rfirst\n", "x\r", "\n"}, "first\nx\n"},
        {{"50%\r", "100%\r", "done\n"}, "done\n"},
    };
    for (const Case& c : cases) {
        layer->append_text(out, "\n");
        const std::string before = fltk_text_of(*layer, out);
        for (const std::string& w : c.writes) layer->append_text(out, w);
        const std::string after = fltk_text_of(*layer, out);
        ASSERT_GE(after.size(), before.size());
        EXPECT_EQ(after.substr(before.size()), c.shown) << c.writes.front();
        EXPECT_EQ(after.find('\r'), std::string::npos);
    }
}

// After a window closes (by its close box or by File > Close) the window
// then on top is the active one: File > Close closes it, and its caption
// bar shows it active; the output window, last, refuses quietly.
TEST_F(PavonMouse, AfterAWindowClosesTheOneOnTopIsActiveAndFileCloseClosesIt) {
    open_pbsn();
    FRONT_END_STATE& s = front_end_state();
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/square.kva", dir / "square.kva");
    s.START_FILE = "square.kva";
    FILE_OPEN_FUNC();
    pump(0.3);
    const std::int32_t k = first_slot_of_kind(KIND_METAFILE);
    ASSERT_GT(k, 0);
    const WinHandle metafile = s.WINDOW_TABLE(k).HANDLE, datafile = s.DATAFILE_WINDOW_HANDLE;
    ASSERT_EQ(layer->active_child(), metafile);
    // The metafile window's close box.
    const ScreenBox m = fltk_window_box(*layer, metafile);
    click_at(m.x + m.width - 12, m.y + 10);
    ASSERT_TRUE(pump_until([&] { return !layer->window_exists(metafile); }, 5)) << "the close box did not close it";
    EXPECT_EQ(layer->active_child(), datafile);
    // The Window menu ticks it, and it alone.
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& w = s.WINDOW_TABLE(i);
        if (w.IN_USE == 0) continue;
        EXPECT_EQ(w.MENU_TICK, w.HANDLE == datafile ? 1 : 0) << i;
    }
    const ScreenBox d = fltk_window_box(*layer, datafile), f = fltk_window_box(*layer, s.FRAME_HANDLE);
    // The caption bar between its text and its buttons.
    const Rgb caption = at(fltk_window_pixels(*layer, s.FRAME_HANDLE), d.x + d.width - 120 - f.x, d.y + 8 - f.y);
    EXPECT_EQ(caption.r, 10) << "the data-file window's caption bar is not shown active";
    EXPECT_EQ(caption.b, 106);
    // File > Close now closes the data-file window (no box: one would wait here).
    ASSERT_EQ(layer->active_child(), datafile);
    WIN_CLOSE_FUNC();
    pump(0.3);
    EXPECT_FALSE(layer->window_exists(datafile));
    EXPECT_EQ(s.DATAFILE_WINDOW_HANDLE, -1);
    EXPECT_EQ(layer->active_child(), s.OUTPUT_WINDOW_HANDLE);
    WIN_CLOSE_FUNC();
    pump(0.2);
    EXPECT_TRUE(layer->window_exists(s.OUTPUT_WINDOW_HANDLE));
}

// Blank rows of a list are empty texts: they are drawn as blank as the
// list's background, nothing read past their end.
TEST_F(PavonMouse, BlankListRowsAreDrawnBlank) {
    const std::vector<std::string> rows{"LIQUID", "", "", "", ""};
    std::int32_t chosen = 0, keep = 1;
    DialogLayout d;
    d.caption = "Rows";
    d.in_frame = true;
    d.keep_open = &keep;
    d.controls = {dialog_list(RowsBinding{&rows, [&] { return rows; }}, chosen, 17, 5)};
    const WinHandle h = layer->open_dialog(d);
    pump(0.3);
    const ScreenBox list = fltk_control_box(*layer, h, ControlKind::list, 1);
    const ScreenBox f = fltk_window_box(*layer, front_end_state().FRAME_HANDLE);
    const WinImage shot = fltk_window_pixels(*layer, front_end_state().FRAME_HANDLE);
    ASSERT_GT(list.height, 60);
    // The first row has dark letters; below it (rows 2 to 5, inside the
    // list's border) every pixel is the background of the first row's right end.
    const int x0 = list.x - f.x + 4, x1 = list.x - f.x + list.width - 6, y0 = list.y - f.y;
    int dark = 0;
    for (int y = y0 + 3; y < y0 + 18; ++y)
        for (int x = x0; x < x1; ++x)
            if (at(shot, x, y).r + at(shot, x, y).g + at(shot, x, y).b < 200) ++dark;
    EXPECT_GT(dark, 10) << "the first row is not drawn";
    const Rgb back = at(shot, x1 - 2, y0 + 10);
    int other = 0;
    for (int y = y0 + 22; y < y0 + list.height - 4; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = at(shot, x, y);
            if (p.r != back.r || p.g != back.g || p.b != back.b) ++other;
        }
    EXPECT_EQ(other, 0) << "something is drawn in the blank rows";
}

// The Windows-style lists of the Open dialog's filters become patterns that
// FLTK's choosers match (fl_filename_match is what they filter with).
TEST(PavonFilters, TheOpenDialogsFiltersMatchTheProgramsFiles) {
    const std::string kalvor = chooser_pattern("*.mpi;*.gph;*.kva;*.kvf"), all = chooser_pattern("*.*");
    for (const char* name : {"def.mpi", "2.gph", "plot.kva", "plot.kvf"}) {
        EXPECT_TRUE(fl_filename_match(name, kalvor.c_str())) << name;
        EXPECT_TRUE(fl_filename_match(name, all.c_str())) << name;
    }
    for (const char* name : {"kv1.log", "notes.txt", "def.mpi.bak", "README"}) {
        EXPECT_FALSE(fl_filename_match(name, kalvor.c_str())) << name;
        EXPECT_TRUE(fl_filename_match(name, all.c_str())) << name;
    }
    EXPECT_TRUE(fl_filename_match("pbsn.mpi", chooser_pattern("*.mpi").c_str()));
    EXPECT_FALSE(fl_filename_match("pbsn.gph", chooser_pattern("*.mpi").c_str()));
}

