// The 64-bit windowed program: the console programs' main program in the
// windowed console, driven through the headless window layer; its diagrams
// are drawn in windows of their own and picked with a key. And the program
// itself on an X server, where the keyboard comes back after a pick.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "library/library_start.h"
#include "platform/environment.h"
#include "platform/window_console.h"
#include "platform/window_headless.h"
#include "platform/window_hooks.h"
#include "plot/console_diagrams.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/window_device.h"
#include "shell/startup.h"

using namespace kv;

namespace {

class KalvorWindow : public kv::test::InFreshFolder {
protected:
    KalvorWindow() : InFreshFolder("kv_kalvor_window_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        old_prefix = environment_variable("KALVOR_PREFIX");
        unset_environment_variable("KALVOR_PREFIX");
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        program = std::string(KV_BIN_DIR) + "/kalvor";
        const char* argv[] = {program.c_str()};
        record_command_line(1, argv);
        window_thread_data().KEYBOARD_HOOK_HANDLE = 0;
    }
    void TearDown() override {
        draw_diagrams_in_windows(nullptr);
        DEINITIALISE_KALVOR();
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        if (old_prefix) set_environment_variable("KALVOR_PREFIX", *old_prefix);
        InFreshFolder::TearDown();
    }
    std::string program;
    std::optional<std::string> old_prefix;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The start of a script that drives kalvor (PROGRAM) on an X server with
/// X test events, after BEFORE: kalvor runs in the background ($pid), its
/// text window is $text; idle waits until the program's ticks stand still
/// (it waits for input), at most 60 s; say types each line and Enter.
std::string driver_start(const std::string& program, const std::string& before) {
    return R"(set -u
export XDG_CONFIG_HOME="$PWD/config"
unset KALVOR_PREFIX
)" + before + "\"" + program + R"(" > kalvor.out 2>&1 &
pid=$!
text=$(xdotool search --sync --name "KALVOR - Version" | head -1)
idle() {
  for i in $(seq 1 120); do
    a=$(awk '{print $14+$15}' /proc/$pid/stat 2>/dev/null) || return 1
    sleep 0.5
    b=$(awk '{print $14+$15}' /proc/$pid/stat 2>/dev/null) || return 1
    [ "$a" = "$b" ] && return 0
  done
  return 1
}
say() { for line in "$@"; do xdotool type --delay 5 "$line"; xdotool key Return; sleep 0.2; done; }
idle
)";
}

/// The commands of a Pb-Sn binary run typed where the keyboard is, up to its
/// diagram waiting for a pick ($diagram).
const std::string BINARY_RUN_TO_ITS_PICK = R"(say "Binary" "Define Data 'pbsn.mpi' !" "Set Temperature 500 Pressure 1e5 N(1) 0.7 N(2) 0.3 !" \
    "Step Temperature 300 700 5 !" "Compute Stages_Required Stage_1_And_2 !"
diagram=$(timeout 60 xdotool search --sync --name "KALVOR - Diagram 1" | head -1)
[ -n "$diagram" ] || { echo "no diagram window"; kill $pid; exit 1; }
idle)";

/// Before kalvor starts: openbox, when the script's first argument is "wm".
const std::string WINDOW_MANAGER_IF_ASKED = R"(if [ "$1" = wm ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  for i in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
fi
)";

/// The pointer over the text window ($text), which under a window manager
/// ($1 "wm") a click gives the focus (at most 10 s on a busy machine).
const std::string OVER_THE_TEXT_WINDOW = R"sh(eval $(xdotool getwindowgeometry --shell "$text")
xdotool mousemove $((X + 100)) $((Y + 100))
if [ "$1" = wm ]; then
  xdotool click 1
  for i in $(seq 1 40); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$text" ] && break; sleep 0.25; done
fi
sleep 0.3
)sh";

/// The run's last pick: "A" with the pointer over the diagram ($diagram).
const std::string LAST_PICK_OVER_THE_DIAGRAM = R"sh(
eval $(xdotool getwindowgeometry --shell "$diagram")
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool key A
sleep 0.5
idle
)sh";

/// Under a window manager: whether the text window is the active window
/// (once the manager has done what it was asked, at most 5 s).
const std::string ACTIVE_WINDOW_SAID = R"sh(if [ "$1" = wm ]; then
  for i in $(seq 1 20); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$text" ] && break; sleep 0.25; done
  active=$(xdotool getactivewindow 2>/dev/null)
  [ "$active" = "$text" ] && echo "the text window is active" || echo "the active window is $(xdotool getwindowname "$active" 2>/dev/null)"
fi
)sh";

/// The end of a driver script: status 0 once kalvor has ended, within 30 s.
const std::string UNTIL_KALVOR_ENDS = R"sh(for i in $(seq 1 60); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.5; done
echo "kalvor still runs"
kill $pid
exit 1
)sh";

/// What a driver script said and the run log it left.
struct Driven {
    int status = 0;
    std::string said, log;
};

/// SCRIPT run on an X server of its own, in a folder of its own under DIR
/// (the run log and its counter start afresh) holding DIR's pbsn.mpi, once
/// without a window manager ("plain") and once under openbox ("wm"), each
/// result handed to CHECK; the second is skipped where openbox is missing.
void drive_both_ways(const std::filesystem::path& dir, const std::string& script,
                     const std::function<void(const std::string& mode, const Driven&)>& check) {
    for (const std::string mode : {"plain", "wm"}) {
        SCOPED_TRACE(mode);
        if (mode == "wm" && std::system("command -v openbox >/dev/null 2>&1") != 0) {
            std::cout << "[  SKIPPED ] the case with a window manager: openbox is not installed\n";
            continue;
        }
        const std::filesystem::path run = dir / mode;
        std::filesystem::create_directory(run);
        std::filesystem::copy_file(dir / "pbsn.mpi", run / "pbsn.mpi");
        kv::test::write_file(run / "drive.sh", script);
        kv::test::write_file(run / "run.sh", "xvfb-run -a -n $((200 + RANDOM % 600)) -s '-screen 0 1280x1024x24 -noreset' bash drive.sh " +
                                                 mode + "\n");
        Driven d;
        d.status = std::system(("cd '" + run.string() + "' && bash run.sh > drive.out 2>&1").c_str());
        d.said = kv::test::read_file(run / "drive.out");
        d.log = kv::test::read_file(run / "kv1.log");
        check(mode, d);
    }
}

}  // namespace

TEST_F(KalvorWindow, TheMainMenuRunsInTheWindowAndExitEndsTheProgram) {
    HeadlessWindowLayer ui;
    ui.type("version");
    // Once the start-up has installed its hook: Ctrl+C released, the user's abort request.
    ui.wait_for([&ui] { return ui.has_key_hook(); });
    ui.key('C', true, true);
    ui.type("exit");
    run_console_window(ui, [] { KV_MAIN(); });

    const std::string shown = ui.text_of(ui.frame());
    EXPECT_TRUE(contains(shown, "VERSION 7.2")) << shown;                 // the banner
    EXPECT_TRUE(contains(shown, "0 Databases are available.")) << shown;  // the database count line
    EXPECT_TRUE(contains(shown, " Version : ")) << shown;                 // "version" ran as at the console
    EXPECT_EQ(ui.window(ui.frame()).caption, "KALVOR - Version 7.2");
    const std::string log = kv::test::read_file(dir / "kv1.log");
    EXPECT_TRUE(contains(log, "\nversion\n")) << log;
    EXPECT_TRUE(contains(log, "KALVOR terminates normally")) << log;
    EXPECT_TRUE(contains(log, "Platform : Linux (kalvor)")) << log;
    // The start-up installed the Ctrl+C hook on the window thread.
    EXPECT_NE(window_thread_data().KEYBOARD_HOOK_HANDLE, 0);
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_TRUE);
    command_state().ABORT_FLAG.store(KV_FALSE);
    window_thread_data().KEYBOARD_HOOK_HANDLE = 0;
}

// A binary run of Pb-Sn draws its diagram into a window of its own and
// waits there for a key: after the pass from the point set, "F" with the
// pointer at x(Sn) 0.6, 450 K maps from that point, "A" ends the run. The
// prompt shows in the text window.
TEST_F(KalvorWindow, ABinaryRunDrawsInADiagramWindowAndTakesItsPicksAsKeys) {
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/windowed32/data/pbsn.mpi", dir / "pbsn.mpi");
    HeadlessWindowLayer ui;
    draw_diagrams_in_windows(&ui);
    for (const char* line : {"Binary", "Define Data 'pbsn.mpi' !", "Set Temperature 500 Pressure 1e5 N(1) 0.7 N(2) 0.3 !",
                             "Step Temperature 300 700 5 !", "Compute Stages_Required Stage_1_And_2 !"})
        ui.type(line);
    std::size_t lines_at_pick = 0;
    // Where x(Sn) 0.6 at 450 K is drawn, asked once the first pass is drawn.
    ui.press_key('F', [&](std::int32_t region) {
        lines_at_pick = ui.drawing(region).size();
        WinPoint at;
        std::int32_t flag = 0;
        PCWCRD_VGA(0.6f, 450.0f, at.x, at.y, flag);
        EXPECT_EQ(flag, 0);
        return at;
    });
    ui.press_key('A');
    for (const char* line : {"", "Return", "exit"}) ui.type(line);
    run_console_window(ui, [] { KV_MAIN(); });

    // One window, of its own (the frame has no client area), with the diagram in it.
    const std::int32_t region = console_diagram_region();
    ASSERT_EQ(region, 1);
    std::vector<WinHandle> diagrams;
    for (WinHandle h : ui.windows())
        if (ui.window(h).kind == ChildKind::graphics && ui.window(h).type == HeadlessWindowLayer::WindowView::child)
            diagrams.push_back(h);
    ASSERT_EQ(diagrams.size(), 1u);
    const HeadlessWindowLayer::WindowView w = ui.window(diagrams[0]);
    EXPECT_EQ(w.caption, "KALVOR - Diagram 1");
    EXPECT_EQ(w.region_size.width, 768);  // 0.6 of 1280 wide, four by three
    EXPECT_EQ(w.region_size.height, 576);
    EXPECT_GT(lines_at_pick, 50u) << "the axes and the first pass were not drawn before the pick";
    EXPECT_GT(ui.drawing(region).size(), lines_at_pick + 50) << "the run drew nothing from the picked point";
    for (const HeadlessWindowLayer::DrawRecord& d : ui.drawing(region))
        for (const WinPoint& p : d.points) {
            EXPECT_GE(p.x, 0);
            EXPECT_LT(p.x, 768);
            EXPECT_GE(p.y, 0);
            EXPECT_LT(p.y, 576);
        }
    const std::string shown = ui.text_of(ui.frame());
    EXPECT_TRUE(contains(shown, "Press a key with the pointer over the diagram")) << shown;
    EXPECT_FALSE(contains(shown, "not available in this build")) << shown;
    // The second pass started where the key was pressed (a pixel is about
    // 0.0015 of x and 1 K).
    const std::string log = kv::test::read_file(dir / "kv1.log");
    ASSERT_NE(log.find(";set n( ) "), log.rfind(";set n( ) ")) << log;
    const std::size_t start = log.rfind(";set n( ) ");
    ASSERT_NE(start, std::string::npos) << log;
    std::istringstream in(log.substr(start + 10));
    double x1 = 0, x2 = 0, t = 0;
    std::string word;
    in >> x1 >> x2 >> word >> t;
    EXPECT_NEAR(x1 + x2, 1.0, 1e-9);
    EXPECT_NEAR(x2, 0.6, 0.005);
    EXPECT_NEAR(t, 450.0, 2.0);
}

// kalvor on an X server of its own, driven with X test events (xdotool):
// the commands are typed with the pointer over the text window, the run's
// last pick ("A") with the pointer over the diagram; the lines typed after
// it, the pointer still over the diagram, reach the text window's command
// line and end the program, the diagram still shown. Under a window manager
// (openbox, where installed; the text window clicked once at the start) the
// text window is the active window again after the pick: the diagram used
// to keep the focus, and what was typed never reached the program until the
// text window was clicked. Skipped where xvfb-run or xdotool is missing.
TEST_F(KalvorWindow, AfterAKeyPickTheKeyboardIsTheTextWindowsAgain) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/windowed32/data/pbsn.mpi", dir / "pbsn.mpi");
    // $1: "wm" under openbox.
    const std::string script = driver_start(program, WINDOW_MANAGER_IF_ASKED) + OVER_THE_TEXT_WINDOW +
                               BINARY_RUN_TO_ITS_PICK + LAST_PICK_OVER_THE_DIAGRAM +
                               R"sh(xdotool search --onlyvisible --name "KALVOR - Diagram 1" >/dev/null && echo "diagram shown"
)sh" + ACTIVE_WINDOW_SAID + R"sh(say "" "Return" "exit"
)sh" + UNTIL_KALVOR_ENDS;
    drive_both_ways(dir, script, [](const std::string& mode, const Driven& d) {
        EXPECT_EQ(d.status, 0) << d.said;
        EXPECT_TRUE(contains(d.said, "diagram shown")) << d.said;
        if (mode == "wm") {
            EXPECT_TRUE(contains(d.said, "the text window is active")) << d.said;
        }
        EXPECT_TRUE(contains(d.log, "\nexit\n")) << d.log;
        EXPECT_TRUE(contains(d.log, "KALVOR terminates normally")) << d.log;
    });
}

// kalvor on an X server of its own, driven with X test events: a diagram
// drawn with no pick leaves the keyboard where it was. After the binary
// run's last pick, "Plot Plot" draws the diagram again in a new window at
// the same place, under the pointer, and waits for a line; the lines typed
// then, with no click, reach the text window. Without a window manager the
// new diagram, focused by the X server as it came under the pointer, used
// to drop them; under openbox (where installed) the manager focused it as
// it mapped it, and what was typed never reached the program until the
// text window was clicked. Skipped where xvfb-run or xdotool is missing.
TEST_F(KalvorWindow, ADiagramDrawnWithoutAPickLeavesTheKeyboardWithTheTextWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/windowed32/data/pbsn.mpi", dir / "pbsn.mpi");
    const std::string script = driver_start(program, WINDOW_MANAGER_IF_ASKED) + OVER_THE_TEXT_WINDOW +
                               BINARY_RUN_TO_ITS_PICK + LAST_PICK_OVER_THE_DIAGRAM + R"sh(say "" "Plot Plot"
again=$(timeout 60 xdotool search --sync --name "KALVOR - Diagram 2" | head -1)
[ -n "$again" ] || { echo "no second diagram"; kill $pid; exit 1; }
idle
sleep 0.5
)sh" + ACTIVE_WINDOW_SAID + R"sh(say "" "Version" "Return" "exit"
)sh" + UNTIL_KALVOR_ENDS;
    drive_both_ways(dir, script, [](const std::string& mode, const Driven& d) {
        EXPECT_EQ(d.status, 0) << d.said;
        if (mode == "wm") {
            EXPECT_TRUE(contains(d.said, "the text window is active")) << d.said;
        }
        EXPECT_TRUE(contains(d.log, "\nPlot Plot\n")) << d.log;
        EXPECT_TRUE(contains(d.log, "\nVersion\n")) << d.log;
        EXPECT_TRUE(contains(d.log, "KALVOR terminates normally")) << d.log;
    });
}

// kalvor on an X server of its own, driven with X test events: a key goes
// to the window it is typed in. Without a window manager that is the one
// under the pointer: the diagram unmapped and mapped again during its pick
// used to lose its keys until it was clicked, and once it had been clicked
// the lines typed over the text window went to the diagram. With a window
// manager (openbox, where installed) it is the one clicked last. Skipped
// where xvfb-run or xdotool is missing.
TEST_F(KalvorWindow, AKeyGoesToTheWindowItIsTypedIn) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/windowed32/data/pbsn.mpi", dir / "pbsn.mpi");
    // $1: "wm" under openbox, where a click gives a window the keyboard.
    const std::string script = driver_start(program, WINDOW_MANAGER_IF_ASKED) + R"(# Over window $1 at ($2, $3) of it; a click there under the window manager.
over() {
  eval $(xdotool getwindowgeometry --shell "$1")
  xdotool mousemove $((X + $2)) $((Y + $3))
  [ "$mode" = wm ] && xdotool click 1
  sleep 0.3
}
mode=$1
over "$text" 100 100
)" + BINARY_RUN_TO_ITS_PICK + R"(
# The pick waits: the diagram goes from the screen and comes back.
xdotool windowunmap "$diagram"
sleep 0.5
xdotool windowmap "$diagram"
sleep 0.5
eval $(xdotool getwindowgeometry --shell "$diagram")
over "$diagram" $((WIDTH - 60)) $((HEIGHT / 2))
xdotool key A
sleep 0.5
idle
# A click on the diagram, then the lines typed over the text window.
eval $(xdotool getwindowgeometry --shell "$diagram")
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
over "$text" 100 100
say "" "Return" "exit"
)" + UNTIL_KALVOR_ENDS;
    drive_both_ways(dir, script, [](const std::string&, const Driven& d) {
        EXPECT_EQ(d.status, 0) << d.said;
        EXPECT_TRUE(contains(d.log, "\nexit\n")) << d.log;
        EXPECT_TRUE(contains(d.log, "KALVOR terminates normally")) << d.log;
    });
}
