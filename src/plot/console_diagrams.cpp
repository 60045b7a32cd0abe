/*
 * Routes the plot primitives' lines, polygons, texts and cursor reads to windows by filling the
 * window_drawing() table with local functions. One shared state holds the layer, the region in use
 * and the window count; without a layer the functions do nothing. A diagram start opens a window
 * and makes it current, and drawing before any start opens the first one itself. Pixel coordinates
 * depend on the size kept in device_state(), which is set at installation and again for each
 * window opened.
 */
#include "plot/console_diagrams.h"

#include <algorithm>
#include <string>

#include "frame/fixed_text.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"
#include "plot/stroke_font.h"
#include "plot/text_markup.h"
#include "plot/window_device.h"

namespace kv {
namespace {

/// The white pen of a dark screen.
constexpr std::int32_t WHITE_PEN = 15;
constexpr WinColour INK{0, 0, 0};

struct ConsoleDiagrams {
    // Borrowed: it must stay alive until draw_diagrams_in_windows is called with another layer or
    // null.
    WindowLayer* layer = nullptr;
    std::int32_t region = 0;  // of the diagram being drawn; 0 before the first
    std::int32_t count = 0;
};
ConsoleDiagrams& diagrams() {
    static ConsoleDiagrams state;
    return state;
}

void set_resolution(WinSize size) {
    DEVICE_STATE& d = device_state();
    d.GRAPHICS_WIDTH = size.width;
    d.GRAPHICS_HEIGHT = size.height;
}

/// A new diagram: a new window, numbered as its region.
void diagram_starts() {
    ConsoleDiagrams& s = diagrams();
    if (!s.layer) return;
    WindowLayer& ui = *s.layer;
    // Counting before use makes the first region 1, which leaves 0 free to mean that no diagram
    // exists.
    const std::int32_t region = ++s.count;
    ChildLayout w;
    w.caption = fixed_text("KALVOR - Diagram " + std::to_string(region));
    w.kind = ChildKind::graphics;
    w.region = region;
    w.on_close = [] { return CALLBACK_CLOSE; };
    // The lambda fills w and captures it by reference, so it has to finish before this function
    // goes on to ask for the region's size.
    ui.run_on_window_thread([&] {
        const WinSize screen = ui.screen_size();
        w.region_size = console_diagram_size(screen);
        w.position = {std::max(0, screen.width - w.region_size.width - 20), 20};
        w.has_position = true;
        ui.open_child(w);
    });
    s.region = region;
    // The size the window really got replaces the requested one, so that later pixel coordinates
    // fit it.
    set_resolution(ui.region_size(region));
}

void draw_line(int x1, int y1, int x2, int y2, int style) {
    ConsoleDiagrams& s = diagrams();
    if (!s.layer) return;
    if (s.region == 0) diagram_starts();
    // Styles outside 1 to 6 take the nearest valid pen, so the lookup index stays within 1 to 6.
    const std::size_t pen = static_cast<std::size_t>(std::clamp(style, 1, 6));
    const std::int32_t index = option_settings().FOREGROUND_COLOURS(pen);
    const WinColour colour = index == WHITE_PEN ? INK : window_palette_colour(index);
    s.layer->draw_line(s.region, {x1, y1}, {x2, y2}, colour);
}

void draw_polygon(const std::int16_t* x, const std::int16_t* y, int n, std::int16_t) {
    ConsoleDiagrams& s = diagrams();
    if (!s.layer) return;
    if (s.region == 0) diagram_starts();
    std::vector<WinPoint> corners;
    for (int i = 0; i < n; ++i) corners.push_back({x[i], y[i]});
    s.layer->fill_polygon(s.region, corners, SCREEN_FILL);
}

/// The text lettered with the stroke font, as the Tektronix screen letters it.
void draw_text(float x, float y, std::string_view text) {
    ConsoleDiagrams& s = diagrams();
    if (!s.layer) return;
    if (s.region == 0) diagram_starts();
    const MOD_GRAPHICS& g = mod_graphics();
    const double height = static_cast<double>(g.CHARACTER_SIZE) * (static_cast<double>(g.YS1) - g.YS0);
    const PlotPoint at = user_to_device(x, y);
    for (const Polyline& line : layout_stroke_text(parse_plot_text(trim_right(text)), at.x, at.y, height, g.TEXT_ANGLE)) {
        for (std::size_t k = 1; k < line.size(); ++k) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            device_detail::window_pixels(line[k - 1], x1, y1);
            device_detail::window_pixels(line[k], x2, y2);
            s.layer->draw_line(s.region, {x1, y1}, {x2, y2}, INK);
        }
    }
}

/// A key pressed with the pointer over the diagram, and where.
void gin(float& x, float& y, char& key) {
    ConsoleDiagrams& s = diagrams();
    if (!s.layer || s.region == 0) return;
    WindowLayer& ui = *s.layer;
    const std::int32_t region = s.region;
    ui.update_region(region);
    // On the terminal: a calculation sends the screen unit to its scratch file.
    unit_write_line(SCREEN, " Press a key with the pointer over the diagram");
    unit_flush(SCREEN);
    ui.run_on_window_thread([&] { ui.set_pick_cursor(region, true); });
    // Works on copies, so a failed read leaves the caller's x, y and key as they were; the pick
    // cursor is taken away before that is checked.
    char k = key;
    WinPoint at;
    const bool read = ui.read_key(region, k, at);
    ui.run_on_window_thread([&] { ui.set_pick_cursor(region, false); });
    if (!read) return;
    PCGIN1(static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y), x, y);
    key = k;
}

void update() {
    ConsoleDiagrams& s = diagrams();
    if (s.layer && s.region != 0) s.layer->update_region(s.region);
}

}  // namespace

// On a 1920 by 1080 screen the width is 0.6 of min(1440, 1920), 864, and the height 648; at 1080
// by 1920 the screen width limits it to 648 by 486.
WinSize console_diagram_size(WinSize screen) {
    const std::int32_t width = static_cast<std::int32_t>(0.6 * std::min(4 * screen.height / 3, screen.width));
    return {width, 3 * width / 4};
}

std::int32_t console_diagram_region() { return diagrams().region; }

void draw_diagrams_in_windows(WindowLayer* layer) {
    // Starting afresh drops the old region and restarts the numbering at 1.
    diagrams() = ConsoleDiagrams{};
    diagrams().layer = layer;
    WINDOW_DRAWING& w = window_drawing();
    if (!layer) {
        w = WINDOW_DRAWING{};
        return;
    }
    w.DRAW_LINE = draw_line;
    w.DRAW_POLYGON = draw_polygon;
    w.DRAW_TEXT = draw_text;
    w.GIN = gin;
    w.UPDATE = update;
    w.DIAGRAM_START = diagram_starts;
    // The pixels the primitives map onto until the first window opens.
    WinSize screen;
    layer->run_on_window_thread([&] { screen = layer->screen_size(); });
    set_resolution(console_diagram_size(screen));
}

}  // namespace kv
