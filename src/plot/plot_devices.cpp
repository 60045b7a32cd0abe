/*
 * Fans each drawing call out to whichever of the Tektronix, HPGL, PostScript and window devices
 * are selected, after handing it to the plot recorder. Lines, texts and filled polygons also leave
 * their geometry in the page content, which is emptied when a page ends and when a diagram begins.
 * A device lacking a feature gets a substitute, such as strokes for text or an outline for a fill.
 * The window routines at the end convert device units to pixels and draw through hooks that
 * another part of the program must have registered. Failed writes and missing hooks are reported
 * through the error store, with shared state suppressing repeats.
 */
#include "plot/plot_devices.h"

#include <cmath>

#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/line_styles.h"
#include "plot/page_content.h"
#include "plot/plot_file.h"
#include "plot/plot_recorder.h"
#include "plot/window_device.h"

namespace kv {
namespace {

using namespace device_detail;

bool screen_is(int code) { return device_state().SCREEN_DEVICE == code; }
bool hardcopy_is(int code) { return device_state().HARDCOPY_DEVICE == code; }
bool window_screen() { return screen_is(DEVICE_SCREEN_VGA) || screen_is(DEVICE_WINDOW); }

/// HPGL targets: 0 the screen, 1 the plot file.
template <typename F>
void each_hpgl(F&& f) {
    if (screen_is(DEVICE_HPGL)) f(0);
    if (hardcopy_is(DEVICE_HPGL)) f(1);
}

// Lines, texts, hardware texts and non-empty polygons set this flag; moves, styles and fonts leave
// it alone.
void mark_drawn() { mod_graphics().DRAWN_SINCE_WAIT = true; }

PlotEvent event(PlotEvent::Kind kind, std::vector<PlotPoint> points = {}, std::string_view text = {}) {
    PlotEvent e;
    e.kind = kind;
    e.points = std::move(points);
    e.text = std::string(text);
    return e;
}

}  // namespace

// Only the latest failed name is remembered, so a file that fails on flush after flush fills the
// error store with one entry, not many.
void record_plot_output_failure(std::string_view name) {
    PLOT_OUTPUT_STATE& o = plot_output_state();
    if (o.failed_file == name) return;
    o.failed_file = std::string(name);
    SET_ERROR(PLOT_OUTPUT_FAILED, "Plot output could not be written to: " + std::string(name));
}

PLOT_OUTPUT_STATE& plot_output_state() {
    static PLOT_OUTPUT_STATE state;
    return state;
}

WINDOW_DRAWING& window_drawing() {
    static WINDOW_DRAWING hooks;
    return hooks;
}

// Adding 16 after the first remainder keeps negative indexes inside the table: -1 gives -1 + 16 =
// 15, the last entry, and 17 gives 1.
WinColour window_palette_colour(std::int32_t INDEX) {
    static constexpr WinColour PALETTE[16] = {
        {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
        {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
    return PALETTE[(INDEX % 16 + 16) % 16];
}

// The unit checks come first in each condition, so a unit that is zero or not connected is never
// flushed. The two outputs are tested separately, and a failure of one does not stop the other
// from being written out.
void flush_plot_outputs() {
    const DEVICE_STATE& d = device_state();
    if (d.PLOT_UNIT > 0 && unit_is_connected(d.PLOT_UNIT) && unit_flush(d.PLOT_UNIT) != UNIT_OK)
        record_plot_output_failure(d.PLOT_FILE_NAME.trimmed());
    if (is_true(d.METAFILE_ON) && d.METAFILE_UNIT > 0 && unit_is_connected(d.METAFILE_UNIT) &&
        unit_flush(d.METAFILE_UNIT) != UNIT_OK)
        record_plot_output_failure(unit_connected_name(d.METAFILE_UNIT));
}

// The window device gets no move, since its line call takes both end points.
void device_move(PlotPoint p) {
    plot_recorder_keep(event(PlotEvent::Kind::MOVE, {p}));
    if (tektronix_active()) tek_move(p);
    each_hpgl([&](int t) { hpgl_move(t, p); });
    if (postscript_active()) ps_move(p);
}

void device_line(PlotPoint a, PlotPoint b) {
    mark_drawn();
    plot_recorder_keep(event(PlotEvent::Kind::LINE, {a, b}));
    page_content().LINES.push_back({a, b});
    if (tektronix_active()) tek_line(a, b);
    each_hpgl([&](int t) { hpgl_line(t, a, b); });
    if (postscript_active()) ps_line(a, b);
    if (window_screen()) window_line(a, b);
}

void device_text(const PlacedText& t) {
    mark_drawn();
    PlotEvent e = event(PlotEvent::Kind::TEXT, {t.anchor}, t.text);
    e.height = t.height;
    e.angle = t.angle;
    e.align = t.parsed.align;
    e.under_lines = t.under_lines;
    plot_recorder_keep(std::move(e));
    page_content().TEXTS.push_back(text_corners(t.parsed, t.anchor, t.height, t.angle));
    // Hardware text suppresses only the Tektronix strokes; HPGL still draws them.
    const bool tek = tektronix_active() && !t.hardware_text;
    if (tek || screen_is(DEVICE_HPGL) || hardcopy_is(DEVICE_HPGL)) {
        for (const Polyline& line : layout_stroke_text(t.parsed, t.anchor.x, t.anchor.y, t.height, t.angle)) {
            // Starting at 1 pairs each point with its predecessor, so a polyline of n points gives
            // n - 1 segments, and one with fewer than two points gives none. The strokes go
            // straight to the devices rather than through device_line, which would record them a
            // second time as separate lines.
            for (std::size_t k = 1; k < line.size(); ++k) {
                if (tek) tek_line(line[k - 1], line[k]);
                each_hpgl([&](int target) { hpgl_line(target, line[k - 1], line[k]); });
            }
        }
    }
    if (postscript_active()) ps_text(t);
    if (window_screen()) window_text(t);
}

void device_hardware_text(PlotPoint at, std::string_view text) {
    mark_drawn();
    plot_recorder_keep(event(PlotEvent::Kind::HARDWARE_TEXT, {at}, text));
    if (tektronix_active()) tek_alpha_text(at, text);
}

void device_polygon(const std::vector<PlotPoint>& corners) {
    // An empty list must stop here: window_polygon takes a remainder by the number of corners,
    // which would divide by zero.
    if (corners.empty()) return;
    mark_drawn();
    plot_recorder_keep(event(PlotEvent::Kind::POLYGON, corners));
    page_content().FILLS.push_back(corners);
    // Tektronix and HPGL cannot fill: they draw the outline.
    auto outline = [&](auto&& line) {
        for (std::size_t k = 0; k < corners.size(); ++k) line(corners[k], corners[(k + 1) % corners.size()]);
    };
    if (tektronix_active()) outline([](PlotPoint a, PlotPoint b) { tek_line(a, b); });
    each_hpgl([&](int t) { outline([&](PlotPoint a, PlotPoint b) { hpgl_line(t, a, b); }); });
    if (postscript_active()) ps_polygon(corners);
    if (window_screen()) window_polygon(corners);
}

const LineStyleLook& line_style_look(int style, bool fine) {
    // Solid; dashed; heavy dots; dash-dot; heavy long dashes; thin dash-dot-dot.
    static constexpr LineStyleLook LOOKS[6] = {
        {{}, 0, 1.0},
        {{6, 3}, 2, 1.0},
        {{0, 4.5}, 2, 1.8},
        {{9, 3, 0, 3}, 4, 1.6},
        {{14, 6}, 2, 2.0},
        {{5, 2.5, 0, 2.5, 0, 2.5}, 6, 0.7},
    };
    // The same kinds, thin and short enough for the cells of a mesh, the
    // gaps a pixel wide at 100 dpi with round caps. The styles of the first
    // meshes (3, 4, 5) are the thinnest; 2 and 6, which share their kind
    // with 5 and 4, are drawn at the line width, two pixels to their one
    // at 100 dpi.
    static constexpr LineStyleLook FINE_LOOKS[6] = {
        {{}, 0, 0.4},
        {{3.5, 2}, 2, 1.0},
        {{0, 2.5}, 2, 0.5},
        {{3.5, 2, 0, 2}, 4, 0.3},
        {{5.5, 2}, 2, 0.4},
        {{3, 2, 0, 2, 0, 2}, 6, 1.0},
    };
    // A style outside 1 to 6 falls back to the solid look at index 0; style 4 picks index 3.
    const std::size_t k = static_cast<std::size_t>(style >= 1 && style <= 6 ? style - 1 : 0);
    return fine ? FINE_LOOKS[k] : LOOKS[k];
}

// The fine flag is recorded with the style because line_style_look needs both to choose a look.
// The window device is not told here; window_line reads the current style when it draws.
void device_line_style(int style) {
    PlotEvent e = event(PlotEvent::Kind::STYLE);
    e.style = style;
    e.fine = mod_graphics().FINE_LINES;
    plot_recorder_keep(std::move(e));
    each_hpgl([&](int t) { hpgl_style(t, style); });
    if (postscript_active()) ps_style(style);
}

// Stroke-drawn text needs no call here, as each placed text carries its own height.
void device_font(double height) {
    PlotEvent e = event(PlotEvent::Kind::FONT);
    e.height = height;
    plot_recorder_keep(std::move(e));
    if (postscript_active()) ps_font(height);
}

void device_postscript_line(std::string_view line) {
    plot_recorder_keep(event(PlotEvent::Kind::POSTSCRIPT, {}, line));
    if (postscript_active()) ps_raw(line);
}

// Unlike the drawing calls, this calls the end routines without first testing the device codes, so
// a device deselected in the middle of a page still gets its call. The window routine does its own
// test.
void device_end_page() {
    plot_recorder_keep(event(PlotEvent::Kind::PAGE_END, {}, device_state().PLOT_FILE_NAME.trimmed()));
    clear_page_content();
    tek_end_page();
    hpgl_end_page(0);
    hpgl_end_page(1);
    ps_end_page();
    window_end_page();
}

void device_new_diagram() {
    // Clearing the flag lets window_ready report missing hooks once more for the new diagram.
    plot_output_state().window_reported = false;
    clear_page_content();
    if (window_screen() && window_drawing().DIAGRAM_START) window_drawing().DIAGRAM_START();
}

// ------------------------------------------------------------ window device
namespace device_detail {
namespace {

// All three drawing hooks are required together, so a partly registered set draws nothing.
// DIAGRAM_START and UPDATE are optional and tested where they are called.
bool window_ready() {
    const WINDOW_DRAWING& w = window_drawing();
    if (w.DRAW_LINE && w.DRAW_POLYGON && w.DRAW_TEXT) return true;
    PLOT_OUTPUT_STATE& o = plot_output_state();
    if (!o.window_reported) {
        o.window_reported = true;
        SET_ERROR(9100, "PLOT: the window device is not available in this build");
    }
    return false;
}

/// Pixel size of the drawing: the 635 x 350 screen, or the graphics region.
void window_size(int& w, int& h) {
    const DEVICE_STATE& d = device_state();
    if (d.SCREEN_DEVICE == DEVICE_SCREEN_VGA) {
        w = 635;
        h = 350;
    } else {
        w = d.GRAPHICS_WIDTH;
        h = d.GRAPHICS_HEIGHT;
    }
}

}  // namespace

// The vertical axis is flipped, as pixel rows count downwards, and fractions are cut off. On the
// 635 x 350 screen, x = 1.3 gives column 630, y = 1 gives row 0 and y = 0 gives row 349.
void window_pixels(PlotPoint p, int& ix, int& iy) {
    int w = 0, h = 0;
    window_size(w, h);
    ix = static_cast<int>(p.x / DEVICE_WIDTH * (w - 5));
    iy = static_cast<int>((DEVICE_HEIGHT - p.y) * (h - 1));
}

void window_line(PlotPoint a, PlotPoint b) {
    if (!window_ready()) return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    window_pixels(a, x1, y1);
    window_pixels(b, x2, y2);
    window_drawing().DRAW_LINE(x1, y1, x2, y2, mod_graphics().LINE_STYLE);
}

// The hook receives the anchor in user units, not pixels, and the text with its markup still in
// it.
void window_text(const PlacedText& t) {
    if (!window_ready()) return;
    window_drawing().DRAW_TEXT(static_cast<float>(t.user.x), static_cast<float>(t.user.y), t.text);
}

void window_polygon(const std::vector<PlotPoint>& c) {
    if (!window_ready()) return;
    std::vector<std::int16_t> xs, ys;
    // Running one step past the last corner repeats the first, so a triangle is passed as four
    // points and the count given to the hook includes the repeat.
    for (std::size_t k = 0; k <= c.size(); ++k) {
        int ix = 0, iy = 0;
        window_pixels(c[k % c.size()], ix, iy);
        xs.push_back(static_cast<std::int16_t>(ix));
        ys.push_back(static_cast<std::int16_t>(iy));
    }
    window_drawing().DRAW_POLYGON(xs.data(), ys.data(), static_cast<int>(xs.size()), WINDOW_FILL_COLOUR);
}

void window_end_page() {
    if (window_screen() && window_drawing().UPDATE) window_drawing().UPDATE();
}

}  // namespace device_detail
}  // namespace kv
