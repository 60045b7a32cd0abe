// The Tektronix, HPGL and window devices, FRAME's waits and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_input.h"
#include "plot/diagram_frame.h"
#include "plot/graphics_input.h"
#include "plot/plot_file.h"
#include "plot/plot_test_support.h"
#include "plot/plot_text.h"
#include "plot/colour_fill.h"
#include "plot/primitives.h"

using namespace kv;
using kv::test::lines_of;
using Lines = std::vector<std::string>;

namespace {

class Devices : public kv::test::PlotTest {};

/// The four bytes of a Tektronix point.
std::string tek(int x, int y) {
    return {static_cast<char>(0x20 | (y >> 5)), static_cast<char>(0x60 | (y & 31)), static_cast<char>(0x20 | (x >> 5)),
            static_cast<char>(0x40 | (x & 31))};
}

TEST_F(Devices, TektronixScreenGetsVectorsThroughThePendingLine) {
    device_state().SCREEN_DEVICE = 0;
    PAPER();
    POSITN(0.0f, 0.0f);
    JOIN(1.3f, 1.0f);
    JOIN(0.65f, 0.5f);
    EXPECT_EQ(screen_output(), "");  // still pending
    FRAME();
    // EMTBUF writes the line as a prompt: one blank before it (and one
    // after it, as the line holds a "?").
    EXPECT_EQ(screen_output(), " \x1b\x0c\x1d" + tek(0, 0) + tek(1023, 779) + tek(511, 390) + "\x1f ");
    // The hardware-text switch: the text goes to the terminal's text line
    // at its point; FRAME sets the switch back to 0.
    PAPER();
    mod_graphics().HARDWARE_TEXT = -1;
    PLOTCS(0.65f, 0.5f, "|Ix|72|8");
    FRAME();
    EXPECT_EQ(screen_output(), " \x1b\x0c\x1d" + tek(511, 390) + "\x1fx2");
    EXPECT_EQ(mod_graphics().HARDWARE_TEXT, 0);
}

// The screen's code strings switch a Tektronix terminal in and out of its
// graphics mode: they are sent with the Tektronix screen, never with the
// window device (they joined the text of pavon's output window).
TEST_F(Devices, TheScreensCodeStringsGoOnlyToATektronixScreen) {
    PLTDEC(1, "27,[?38h;27,[?38l,27,3)                 ", 40);
    device_state().SCREEN_DEVICE = DEVICE_WINDOW;
    FRAME();
    EXPECT_EQ(screen_output().find('\x1b'), std::string::npos);
    device_state().SCREEN_DEVICE = DEVICE_TEKTRONIX;
    FRAME();
    EXPECT_EQ(screen_output(), "\x1b[?38l\x1b\x03\n\x1b[?38h\n");
}

TEST_F(Devices, TektronixLinesOfMoreThanALineAreSplitWithAMoveFirst) {
    device_state().SCREEN_DEVICE = 0;
    PAPER();
    POSITN(0.0f, 0.0f);
    // 62 points fill the pending line (255 of its 256 characters): the
    // next one goes on a new line that starts with a move to the last end.
    for (int k = 1; k <= 70; ++k) JOIN(0.01f * static_cast<float>(k), 0.0f);
    EXPECT_EQ(screen_output().size(), 1u + 2u + 5u + 62u * 4u);
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_EQ(g.PENDING_TEXT.sub(1, 5), "\x1d" + tek(488, 0));  // point 62: 0.62 / 1.3 * 1023
    EXPECT_EQ(g.PENDING_LENGTH, 5 + 8 * 4);
}

TEST_F(Devices, TektronixHardCopyCountsItsRecords) {
    start_plot_file(0);
    PAPER();
    POSITN(0.1f, 0.1f);
    JOIN(0.2f, 0.2f);
    EMTBUF();
    EXPECT_EQ(device_state().PLOT_RECORD_COUNT, 1);
    const std::string first = plot_file.string();
    FRAME();
    EXPECT_NE(device_state().PLOT_FILE_NAME.trimmed_str(), plot_file.filename().string());
    EXPECT_EQ(lines_of(kv::test::read_file(first)), (Lines{" \x1b\x0c\x1d" + tek(79, 78) + tek(157, 156)}));
}

TEST_F(Devices, HpglPlotFile) {
    start_plot_file(1);
    PAPER();
    POSITN(0.0f, 0.0f);
    JOIN(1.3f, 1.0f);
    HRDLIN(3);
    JOIN(0.5f, 0.25f);
    FRAME();
    EXPECT_EQ(lines_of(kv::test::read_file(plot_file)),
              (Lines{"IN;SP1;LT;", "PU0,0;", "PD10400,8000;", "LT2;", "PD4000,2000;", "PU;SP0;PG;"}));
}

TEST_F(Devices, WindowDeviceDrawsThroughTheProgramsRoutinesOrReportsOncePerDiagram) {
    device_state().SCREEN_DEVICE = 3;
    PAPER();
    POSITN(0.0f, 0.0f);
    JOIN(1.3f, 1.0f);
    JOIN(0.0f, 1.0f);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 1);

    static std::vector<std::string> drawn;
    drawn.clear();
    window_drawing().DRAW_LINE = [](int x1, int y1, int x2, int y2, int style) {
        drawn.push_back(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                        std::to_string(y2) + " " + std::to_string(style));
    };
    window_drawing().DRAW_POLYGON = [](const std::int16_t*, const std::int16_t*, int n, std::int16_t colour) {
        drawn.push_back("polygon " + std::to_string(n) + " " + std::to_string(colour));
    };
    window_drawing().DRAW_TEXT = [](float x, float y, std::string_view text) {
        drawn.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text));
    };
    device_state().GRAPHICS_WIDTH = 805;
    device_state().GRAPHICS_HEIGHT = 601;
    PAPER();
    MAP(0.0f, 13.0f, 0.0f, 10.0f);
    POSITN(0.0f, 0.0f);
    JOIN(13.0f, 10.0f);
    PLOTCS(6.5f, 5.0f, "|Ia");
    const float xs[3] = {0, 13, 0}, ys[3] = {0, 0, 10};
    KV_POLYGON(xs, ys, 3);
    EXPECT_EQ(drawn, (Lines{"0,600-799,0 1", "text 6.500000 5.000000 |Ia", "polygon 4 9"}));
}

TEST_F(Devices, FrameWaitsOnlyForADrawingOfAnInteractiveRun) {
    device_state().SCREEN_DEVICE = 0;
    set_keyboard_terminal_check([] { return true; });
    unit_feed_input(KEYBOARD, "one\ntwo\nthree\n");
    std::string line;
    auto next_line = [&] {
        unit_read_line(KEYBOARD, line);
        return line;
    };

    // Drawn: one line is read; FRAME again at once reads nothing.
    PAPER();
    POSITN(0.1f, 0.1f);
    JOIN(0.2f, 0.2f);
    FRAME();
    FRAME();
    // PAPER and FRAME to begin a picture: nothing drawn, no wait.
    PAPER();
    FRAME();
    EXPECT_EQ(next_line(), "two");

    // Batch mode, the no-wait switch, a macro, no terminal, no screen: no wait.
    struct Case {
        const char* why;
        void (*set)();
    };
    const Case cases[] = {
        {"batch", [] { command_state().BATCH_MODE = KV_TRUE; }},
        {"no wait", [] { device_state().NO_WAIT = KV_TRUE; }},
        {"macro", [] { command_state().MACRO_UNIT = 99; }},
        {"no terminal", [] { set_keyboard_terminal_check([] { return false; }); }},
        {"no screen", [] { device_state().SCREEN_DEVICE = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        unit_feed_input(KEYBOARD, "kept\n");
        c.set();
        PAPER();
        JOIN(0.5f, 0.5f);
        FRAME();
        EXPECT_EQ(next_line(), "kept");
        reset_plot_state();
        command_state().MACRO_UNIT = 0;
        device_state().SCREEN_DEVICE = 0;
        set_keyboard_terminal_check([] { return true; });
    }
}

TEST_F(Devices, CursorAnswersAAtThePenWhenNotInteractive) {
    PAPER();
    MAP(0.0f, 100.0f, 0.0f, 50.0f);
    POSITN(62.0f, 40.8675f);
    unit_feed_input(KEYBOARD, "L 1 2\n");
    command_state().BATCH_MODE = KV_TRUE;
    float x = 0, y = 0;
    char key = ' ';
    set_keyboard_terminal_check([] { return true; });
    CURSOR(x, y, key);
    EXPECT_EQ(key, 'A');
    EXPECT_FLOAT_EQ(x, 62.0f);
    EXPECT_FLOAT_EQ(y, 40.8675f);

    // Interactive, no screen device: a typed line "key x y".
    command_state().BATCH_MODE = KV_FALSE;
    CURSOR(x, y, key);
    EXPECT_EQ(key, 'L');
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // The end of the input: "A" at the pen.
    CURSOR(x, y, key);
    EXPECT_EQ(key, 'A');
    EXPECT_FLOAT_EQ(x, 62.0f);
}

TEST_F(Devices, TektronixCursorReport) {
    device_state().SCREEN_DEVICE = 0;
    set_keyboard_terminal_check([] { return true; });
    PAPER();
    PSPACE(0.1f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 100.0f, 0.0f, 100.0f);
    // Key F at X = 10 * 32 + 7 = 327, Y = 12 * 32 + 20 = 404.
    const std::string report{'F', static_cast<char>(32 + 10), static_cast<char>(32 + 7), static_cast<char>(32 + 12),
                             static_cast<char>(32 + 20)};
    unit_feed_input(KEYBOARD, report + "\n");
    float x = 0, y = 0;
    char key = ' ';
    CURSOR(x, y, key);
    EXPECT_EQ(key, 'F');
    EXPECT_EQ(screen_output(), "\x1b\x1a");
    const float xd = 1.3f * (327.0f * 1.3f / 1023.0f - 0.1f) / 1.1f;
    const float yd = (404.0f / 780.0f - 0.1f) / 0.8f;
    EXPECT_NEAR(x, 100.0f * xd / 1.3f, 1e-4);
    EXPECT_NEAR(y, 100.0f * yd, 1e-4);
}

TEST_F(Devices, MouseAndWindowConversions) {
    PAPER();
    PSPACE(0.1f, 1.2f, 0.2f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    device_state().SCREEN_DEVICE = 2;
    float xd = -9, yd = -9;
    PCGIN2(0, 0, xd, yd);
    EXPECT_FLOAT_EQ(yd, (1.0f - 0.2f) / 0.7f);  // the top edge of the device
    EXPECT_FLOAT_EQ(xd, 1.3f * (0.0f - 0.1f) / 1.1f);
    device_state().SCREEN_DEVICE = 0;
    PCGIN2(10, 10, xd, yd);  // other modes leave them
    EXPECT_FLOAT_EQ(yd, (1.0f - 0.2f) / 0.7f);

    device_state().SCREEN_DEVICE = 3;
    device_state().GRAPHICS_WIDTH = 805;
    device_state().GRAPHICS_HEIGHT = 601;
    std::int32_t ix = 0, iy = 0, flag = -1;
    PCWCRD_VGA(0.0f, 0.0f, ix, iy, flag);  // device (0.1, 0.2)
    EXPECT_EQ(ix, static_cast<int>(0.1 / 1.3 * 800));
    EXPECT_EQ(iy, 479);  // (1 - 0.2) x 600, truncated from single precision
    EXPECT_EQ(flag, 0);
    PCWCRD_VGA(-0.5f, 5.0f, ix, iy, flag);
    EXPECT_EQ(flag, 1);
    PCWCRD_VGA(-20.0f, 5.0f, ix, iy, flag);
    EXPECT_EQ(flag, 2);
    float xw = 0, yw = 0;
    std::int32_t outside = -1;
    PCWCRD_REAL(5.0f, 5.0f, xw, yw, outside);
    EXPECT_EQ(outside, 0);
    EXPECT_FLOAT_EQ(xw, (0.1f + 0.65f * 1.1f / 1.3f) / 1.3f);
    EXPECT_FLOAT_EQ(yw, 0.2f + 0.5f * 0.7f);
    PCWCRD_REAL(11.0f, 5.0f, xw, yw, outside);
    EXPECT_EQ(outside, 1);
}

}  // namespace
