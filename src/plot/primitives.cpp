/*
 * Keeps the plot space, user ranges, pen and text settings in the shared MOD_GRAPHICS state and
 * turns user coordinates into clipped device drawing. A line's ends go through user_to_device and
 * clip_to_window, and what is left goes to the device calls. Settings act on the calls after them,
 * so PSPACE and MAP must come before the drawing they are meant for.
 */
#include "plot/primitives.h"

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/metafile.h"
#include "plot/plot_devices.h"
#include "plot/window_device.h"

namespace kv {
namespace {

/// Tolerance of the device-area test of PSPACE (single-precision inputs).
constexpr double VIEWPORT_TOLERANCE = 1.0e-5;

struct Window {
    double x0, x1, y0, y1;
};

Window clip_window() {
    const MOD_GRAPHICS& g = mod_graphics();
    if (g.CLIP_MODE == 0) return {g.XS0, g.XS1, g.YS0, g.YS1};
    return {0.0, DEVICE_WIDTH, 0.0, DEVICE_HEIGHT};
}

// One bit for each side the point lies beyond: 1 left, 2 right, 4 below, 8 above. A point on an
// edge counts as inside; one above and to the right gives 10.
int outcode(PlotPoint p, const Window& w) {
    int c = 0;
    if (p.x < w.x0) c |= 1;
    if (p.x > w.x1) c |= 2;
    if (p.y < w.y0) c |= 4;
    if (p.y > w.y1) c |= 8;
    return c;
}

// The tolerance lets a limit such as 1.3f, which is not exactly 1.3 as a double, pass at the edge.
// A NaN end fails the comparisons, so PSPACE refuses it.
bool in_range(float lo, float hi, double top) {
    return lo >= -VIEWPORT_TOLERANCE && hi <= top + VIEWPORT_TOLERANCE && lo < hi;
}

}  // namespace

PlotPoint user_to_device(double x, double y) {
    const MOD_GRAPHICS& g = mod_graphics();
    if (is_true(device_state().TRIANGULAR_COORDINATES)) x += y / 2.0;
    // With a user range of 0 to 10 on a plot space of 0.2 to 0.95, x = 5 gives 0.2 + 0.5 x 0.75 =
    // 0.575. MAP refuses equal ends and PSPACE needs low below high, which keeps the divisors from
    // being zero.
    return {g.XS0 + (x - g.XMIN) / (static_cast<double>(g.XMAX) - g.XMIN) * (static_cast<double>(g.XS1) - g.XS0),
            g.YS0 + (y - g.YMIN) / (static_cast<double>(g.YMAX) - g.YMIN) * (static_cast<double>(g.YS1) - g.YS0)};
}

PlotPoint device_to_user(PlotPoint p) {
    const MOD_GRAPHICS& g = mod_graphics();
    return {g.XMIN + (p.x - g.XS0) / (static_cast<double>(g.XS1) - g.XS0) * (static_cast<double>(g.XMAX) - g.XMIN),
            g.YMIN + (p.y - g.YS0) / (static_cast<double>(g.YS1) - g.YS0) * (static_cast<double>(g.YMAX) - g.YMIN)};
}

double character_height() {
    const MOD_GRAPHICS& g = mod_graphics();
    return static_cast<double>(g.CHARACTER_SIZE) * (static_cast<double>(g.YS1) - g.YS0);
}

bool inside_clip_window(PlotPoint p) { return outcode(p, clip_window()) == 0; }

// Cohen-Sutherland clipping: each pass moves one outside end onto an edge it lies beyond, until
// both ends are inside or both lie beyond the same side. A and B may already have been moved when
// the result is false.
bool clip_to_window(PlotPoint& a, PlotPoint& b) {
    const Window w = clip_window();
    int ca = outcode(a, w), cb = outcode(b, w);
    for (;;) {
        if ((ca | cb) == 0) return true;
        if ((ca & cb) != 0) return false;
        const int c = ca != 0 ? ca : cb;
        PlotPoint p;
        // The bit tested is set for one end only, since a shared bit has returned above, so the
        // ends differ in that coordinate and the divisor is not zero. From (0, 0) to (2, 2) with
        // the top edge at 1, the new end is (1, 1).
        if (c & 8) {
            p = {a.x + (b.x - a.x) * (w.y1 - a.y) / (b.y - a.y), w.y1};
        } else if (c & 4) {
            p = {a.x + (b.x - a.x) * (w.y0 - a.y) / (b.y - a.y), w.y0};
        } else if (c & 2) {
            p = {w.x1, a.y + (b.y - a.y) * (w.x1 - a.x) / (b.x - a.x)};
        } else {
            p = {w.x0, a.y + (b.y - a.y) * (w.x0 - a.x) / (b.x - a.x)};
        }
        if (c == ca) {
            a = p;
            ca = outcode(a, w);
        } else {
            b = p;
            cb = outcode(b, w);
        }
    }
}

void PAPER() {
    EMTBUF();
    record_line(";=============================================================");
    record_line("; NEW DIAGRAM STARTS");
    record_line(";=============================================================");
    MOD_GRAPHICS& g = mod_graphics();
    // Set directly, because PSPACE, MAP and CLIPON would each add a record.
    g.XS0 = 0.0f;
    g.XS1 = 1.3f;
    g.YS0 = 0.0f;
    g.YS1 = 1.0f;
    g.XMIN = 0.0f;
    g.XMAX = 1.3f;
    g.YMIN = 0.0f;
    g.YMAX = 1.0f;
    g.CLIP_MODE = 0;
    device_new_diagram();
    set_fine_lines(false);
}

void PSPACE(const float& XLO, const float& XHI, const float& YLO, const float& YHI) {
    if (!in_range(XLO, XHI, DEVICE_WIDTH) || !in_range(YLO, YHI, DEVICE_HEIGHT)) {
        unit_write_line(command_state().MESSAGE_UNIT, "INVALID VIEWPORT");
        return;
    }
    record_values("PSPACE", {XLO, XHI, YLO, YHI});
    MOD_GRAPHICS& g = mod_graphics();
    g.XS0 = XLO;
    g.XS1 = XHI;
    g.YS0 = YLO;
    g.YS1 = YHI;
}

void MAP(const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX) {
    if (XMIN == XMAX || YMIN == YMAX) return;
    record_values("MAP", {XMIN, XMAX, YMIN, YMAX});
    MOD_GRAPHICS& g = mod_graphics();
    g.XMIN = XMIN;
    g.XMAX = XMAX;
    g.YMIN = YMIN;
    g.YMAX = YMAX;
    // A new map brings clipping back, so CLIPON(1) has to follow MAP to take effect.
    CLIPON(0);
}

void CLIPON(const std::int32_t& K) {
    mod_graphics().CLIP_MODE = K == 0 ? 0 : 1;
    record_values(K == 0 ? "CLIPON" : "CLIPOFF");
}

void POSITN(const float& X, const float& Y) {
    // The pen records are the most frequent: their values are listed only
    // while a metafile records.
    if (metafile_recording()) record_values("POSITN", {X, Y});
    MOD_GRAPHICS& g = mod_graphics();
    g.PEN_X = X;
    g.PEN_Y = Y;
    device_move(user_to_device(X, Y));
}

void JOIN(const float& X, const float& Y) {
    if (metafile_recording()) record_values("JOIN", {X, Y});
    MOD_GRAPHICS& g = mod_graphics();
    // The pen is kept in user units and converted only here, so a MAP between two calls also moves
    // the start of the line. The unclipped target becomes the pen, so that a curve which leaves
    // the window comes back in at the right place.
    PlotPoint a = user_to_device(g.PEN_X, g.PEN_Y);
    PlotPoint b = user_to_device(X, Y);
    g.PEN_X = X;
    g.PEN_Y = Y;
    if (clip_to_window(a, b)) device_line(a, b);
}

void HRDLIN(const std::int32_t& N) {
    const std::int32_t style = N >= 1 && N <= 6 ? N : 1;
    record_values("HRDLIN", {style});
    mod_graphics().LINE_STYLE = style;
    device_line_style(style);
}

void set_fine_lines(bool on) {
    MOD_GRAPHICS& g = mod_graphics();
    if (g.FINE_LINES == on) return;
    g.FINE_LINES = on;
    device_line_style(g.LINE_STYLE);
}

void CTRSIZ(const float& F) {
    MOD_GRAPHICS& g = mod_graphics();
    g.CTRSIZ_FACTOR = F;
    g.CHARACTER_SIZE = F * 0.05f;
    // The height sent is the one for the plot space in force now; PSPACE sends none itself.
    device_font(character_height());
}

void CTRFNT(const std::int32_t& /*FONT*/) { mod_graphics().FONT = 0; }

void CTRORI(const float& ANGLE) { mod_graphics().TEXT_ANGLE = ANGLE; }

void OSLINE(std::string_view TEXT) {
    if (window_drawing().SHOW_STATUS) window_drawing().SHOW_STATUS(TEXT.substr(0, 80));
}

}  // namespace kv
