/*
 * Finds out whether the run may wait, takes a key and position from the window routine, a terminal
 * report or a typed line, and converts between device positions, plot-space fractions and user
 * units. Input positions go in two steps: CURVIE and PCGIN2 turn them into fractions of the plot
 * space, and fractions_to_user maps those onto the user ranges. The conversions read the plot
 * space and ranges from mod_graphics() at the call, so a position must be converted before either
 * is changed, and limits that serve as divisors must differ.
 */
#include "plot/graphics_input.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "platform/standard_streams.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"
#include "plot/window_device.h"

namespace kv {
namespace {

// Null selects the real question; a function set here replaces the whole answer, the test of the
// keyboard unit included.
bool (*terminal_check)() = nullptr;

bool keyboard_is_terminal() {
    if (terminal_check) return terminal_check();
    // The text window of a windowed program is a terminal too.
    return command_state().KEYBOARD_UNIT == KEYBOARD &&
           (::isatty(STDIN_FILENO) == 1 || installed_standard_streams() != nullptr);
}

/// Reads one line of the keyboard unit; false at the end of the input.
bool read_keyboard(std::string& line) {
    // Without the flush a prompt could still sit in the buffer while the user is expected to
    // answer it.
    unit_flush(command_state().SCREEN_UNIT);
    return unit_read_line(command_state().KEYBOARD_UNIT, line) == UNIT_OK;
}

void fractions_to_user(float xd, float yd, float& x, float& y) {
    const MOD_GRAPHICS& g = mod_graphics();
    // With a range of 0 to 10, the fraction 0.65 gives 10 * 0.65 / 1.3 = 5. Nothing is clamped, so
    // a position outside the plot space gives a value outside the range.
    x = g.XMIN + (g.XMAX - g.XMIN) * xd / 1.3f;
    y = g.YMIN + (g.YMAX - g.YMIN) * yd / 1.0f;
}

/// The key and position of a line "key x y"; false when it holds no key.
bool read_typed_position(const std::string& line, float& x, float& y, char& key) {
    const std::size_t k = line.find_first_not_of(' ');
    if (k == std::string::npos) return false;
    key = line[k];
    // The numbers are read into copies, so a line with a bad number moves neither coordinate,
    // while its key still counts.
    float vx = x, vy = y;
    if (read_list(std::string_view(line).substr(k + 1), {vx, vy}).status != READ_BAD_VALUE) {
        x = vx;
        y = vy;
    }
    return true;
}

}  // namespace

bool graphics_input_interactive() {
    return !is_true(command_state().BATCH_MODE) && command_state().MACRO_UNIT == 0 && keyboard_is_terminal();
}

void set_keyboard_terminal_check(bool (*check)()) { terminal_check = check; }

void wait_for_user_line() {
    std::string line;
    read_keyboard(line);
}

void CURSOR(float& X, float& Y, char& KEY) {
    EMTBUF();
    MOD_GRAPHICS& g = mod_graphics();
    // The fallback answer is set before the first return, so every early exit below leaves it in
    // place.
    X = g.PEN_X;
    Y = g.PEN_Y;
    KEY = NO_INPUT_KEY;
    if (!graphics_input_interactive()) return;
    g.DRAWN_SINCE_WAIT = false;
    const std::int32_t screen = device_state().SCREEN_DEVICE;
    const WINDOW_DRAWING& w = window_drawing();
    if ((screen == DEVICE_WINDOW || screen == DEVICE_SCREEN_VGA) && w.GIN) {
        w.GIN(X, Y, KEY);
        return;
    }
    std::string line;
    if (screen == DEVICE_TEKTRONIX) {
        unit_write_text(command_state().SCREEN_UNIT, "\x1b\x1a");  // ESC SUB: cursor on, send a report
        // The length test protects substr and line[0]; characters after the fifth are ignored.
        if (!read_keyboard(line) || line.size() < 5) return;
        CURCNV(line.substr(0, 5), X, Y);
        KEY = line[0];
        return;
    }
    // The prompt goes to the terminal the key is typed on: a calculation
    // sends the screen unit to its scratch file meanwhile.
    unit_write_text(SCREEN, " Key and position (key x y): ");
    unit_flush(SCREEN);
    if (!read_keyboard(line)) return;
    float x = X, y = Y;
    char key = NO_INPUT_KEY;
    if (!read_typed_position(line, x, y, key)) return;
    X = x;
    Y = y;
    KEY = key;
}

void CURVIE(std::string_view REPORT, float& XD, float& YD) {
    if (REPORT.size() < 5) return;
    auto code = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(REPORT[i])) - 32; };
    // The characters "0" and blank have the codes 16 and 0, which gives 16 * 32 + 0 = 512, about
    // the middle of 0..1023.
    const float x = static_cast<float>(code(1) * 32 + code(2));
    const float y = static_cast<float>(code(3) * 32 + code(4));
    const MOD_GRAPHICS& g = mod_graphics();
    XD = 1.3f * (x * 1.3f / 1023.0f - g.XS0) / (g.XS1 - g.XS0);
    YD = (y / 780.0f - g.YS0) / (g.YS1 - g.YS0);
}

void CURCNV(std::string_view REPORT, float& X, float& Y) {
    // These zeros stand when the report is too short for CURVIE, and the result is then XMIN,
    // YMIN.
    float xd = 0.0f, yd = 0.0f;
    CURVIE(REPORT, xd, yd);
    fractions_to_user(xd, yd, X, Y);
}

void PCGIN2(const std::int16_t& IX, const std::int16_t& IY, float& XD, float& YD) {
    const DEVICE_STATE& d = device_state();
    const MOD_GRAPHICS& g = mod_graphics();
    const float ix = IX, iy = IY;
    if (d.SCREEN_DEVICE == DEVICE_SCREEN_VGA) {
        XD = 1.3f * (ix * 1.3f / 635.0f - g.XS0) / (g.XS1 - g.XS0);
        // Pixel rows count downwards, so row 0 becomes the top of the screen, 1.0.
        YD = ((350.0f - iy) / 350.0f - g.YS0) / (g.YS1 - g.YS0);
    } else if (d.SCREEN_DEVICE == DEVICE_WINDOW) {
        const float w = static_cast<float>(d.GRAPHICS_WIDTH), h = static_cast<float>(d.GRAPHICS_HEIGHT);
        XD = 1.3f * (ix * 1.3f / (w - 5.0f) - g.XS0) / (g.XS1 - g.XS0);
        YD = ((h - iy) / h - g.YS0) / (g.YS1 - g.YS0);
    }
}

void PCGIN1(const std::int16_t& IX, const std::int16_t& IY, float& X, float& Y) {
    float xd = 0.0f, yd = 0.0f;
    PCGIN2(IX, IY, xd, yd);
    fractions_to_user(xd, yd, X, Y);
}

void PCWCRD_REAL(const float& X, const float& Y, float& XW, float& YW, std::int32_t& OUTSIDE) {
    const MOD_GRAPHICS& g = mod_graphics();
    const float a = 1.3f * (X - g.XMIN) / (g.XMAX - g.XMIN);
    const float b = (Y - g.YMIN) / (g.YMAX - g.YMIN);
    // Set before the device test, so it is valid in every screen mode; the edges count as inside.
    OUTSIDE = (a >= 0.0f && a <= 1.3f && b >= 0.0f && b <= 1.0f) ? 0 : 1;
    if (device_state().SCREEN_DEVICE != DEVICE_WINDOW) return;
    // The inner 1.3 scales the fraction and the outer one the device width: a plot space of 0.13
    // to 1.17 and a = 0.65 give (0.13 + 0.52) / 1.3 = 0.5.
    XW = (g.XS0 + a * (g.XS1 - g.XS0) / 1.3f) / 1.3f;
    YW = g.YS0 + b * (g.YS1 - g.YS0);
}

void PCWCRD_VGA(const float& X, const float& Y, std::int32_t& IX, std::int32_t& IY, std::int32_t& FLAG) {
    const DEVICE_STATE& d = device_state();
    const MOD_GRAPHICS& g = mod_graphics();
    const PlotPoint p = user_to_device(X, Y);
    IX = static_cast<std::int32_t>(p.x / DEVICE_WIDTH * (d.GRAPHICS_WIDTH - 5));
    IY = static_cast<std::int32_t>((DEVICE_HEIGHT - p.y) * (d.GRAPHICS_HEIGHT - 1));
    // The device area is tested first, because a point beyond it would usually meet the plot-space
    // test too and get 1.
    if (p.x < 0.0 || p.x > DEVICE_WIDTH || p.y < 0.0 || p.y > DEVICE_HEIGHT) {
        FLAG = 2;
    } else if (p.x < g.XS0 || p.x > g.XS1 || p.y < g.YS0 || p.y > g.YS1) {
        FLAG = 1;
    } else {
        FLAG = 0;
    }
}

}  // namespace kv
