// Tektronix 4010 output (screen or hard copy code 0). The bytes go to the
// pending text line of MOD_GRAPHICS, which EMTBUF writes to the screen and,
// when the hard copy is Tektronix, to the plot file. The screen is 1024 x
// 780 points (x 0..1023, y 0..779): GS enters vector mode (the first point
// after it is a move), each point is sent as high y, low y, high x, low x
// (5 bits each, tagged 0x20, 0x60, 0x20, 0x40), US returns to alpha mode,
// ESC FF clears the screen at the start of a diagram.
#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_input.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"

namespace kv::device_detail {
namespace {

constexpr char GS = '\x1d';
constexpr char US = '\x1f';
constexpr char ESC = '\x1b';
constexpr char FF = '\x0c';
constexpr int TEK_X_MAX = 1023;
constexpr int TEK_Y_MAX = 779;
/// Bytes of one vector step: GS and two points.
constexpr int LONGEST_STEP = 9;

PLOT_OUTPUT_STATE::Tektronix& tek() { return plot_output_state().tek; }

void append(std::string_view bytes) {
    MOD_GRAPHICS& g = mod_graphics();
    if (g.PENDING_LENGTH + static_cast<int>(bytes.size()) > MOD_GRAPHICS::PENDING_WIDTH) EMTBUF();
    for (const char c : bytes) g.PENDING_TEXT.at(static_cast<std::size_t>(++g.PENDING_LENGTH)) = c;
}

void to_tek(PlotPoint p, int& x, int& y) {
    x = std::clamp(static_cast<int>(std::lround(p.x / DEVICE_WIDTH * TEK_X_MAX)), 0, TEK_X_MAX);
    y = std::clamp(static_cast<int>(std::lround(p.y / DEVICE_HEIGHT * (TEK_Y_MAX + 1))), 0, TEK_Y_MAX);
}

std::string encode(int x, int y) {
    return {static_cast<char>(0x20 | ((y >> 5) & 31)), static_cast<char>(0x60 | (y & 31)),
            static_cast<char>(0x20 | ((x >> 5) & 31)), static_cast<char>(0x40 | (x & 31))};
}

/// Starts the page (clear screen) once per diagram.
void begin() {
    PLOT_OUTPUT_STATE::Tektronix& t = tek();
    if (t.page_open) return;
    t.page_open = true;
    append(std::string{ESC, FF});
    t.graph_mode = false;
}

/// The pending line is in vector mode only while it still holds the GS
/// written into it; EMTBUF empties it.
bool in_graph_mode() { return tek().graph_mode && mod_graphics().PENDING_LENGTH > 0; }

void dark_move(int x, int y) {
    if (mod_graphics().PENDING_LENGTH + LONGEST_STEP > MOD_GRAPHICS::PENDING_WIDTH) EMTBUF();
    append(std::string(1, GS) + encode(x, y));
    tek().graph_mode = true;
    tek().last_x = x;
    tek().last_y = y;
}

}  // namespace

bool tektronix_active() {
    const DEVICE_STATE& d = device_state();
    return d.SCREEN_DEVICE == DEVICE_TEKTRONIX || d.HARDCOPY_DEVICE == DEVICE_TEKTRONIX;
}

void tek_move(PlotPoint p) {
    begin();
    int x = 0, y = 0;
    to_tek(p, x, y);
    dark_move(x, y);
}

void tek_line(PlotPoint a, PlotPoint b) {
    begin();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    to_tek(a, x1, y1);
    to_tek(b, x2, y2);
    PLOT_OUTPUT_STATE::Tektronix& t = tek();
    if (!in_graph_mode() || t.last_x != x1 || t.last_y != y1 ||
        mod_graphics().PENDING_LENGTH + 4 > MOD_GRAPHICS::PENDING_WIDTH)
        dark_move(x1, y1);
    append(encode(x2, y2));
    t.last_x = x2;
    t.last_y = y2;
}

void tek_alpha_text(PlotPoint at, std::string_view text) {
    tek_move(at);
    std::string bytes(1, US);
    bytes += text.substr(0, MOD_GRAPHICS::PENDING_WIDTH - 1);
    if (mod_graphics().PENDING_LENGTH + static_cast<int>(bytes.size()) > MOD_GRAPHICS::PENDING_WIDTH) EMTBUF();
    append(bytes);
    tek().graph_mode = false;
}

void tek_end_page() {
    PLOT_OUTPUT_STATE::Tektronix& t = tek();
    if (!t.page_open) return;
    if (in_graph_mode()) append(std::string(1, US));
    EMTBUF();
    t = PLOT_OUTPUT_STATE::Tektronix{};
}

}  // namespace kv::device_detail
