/*
 * Sets the drawing colour and fill state and draws filled polygons clipped to the current drawing
 * area. Colour and fill calls record themselves first, then change the shared graphics state. A
 * polygon's corners are recorded in user units, converted to device units, clipped, and passed on
 * to the device. The PostScript grey is worked out when filling is set, so a later COLSET does not
 * alter it until FILCOL is called again.
 */
#include "plot/colour_fill.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "plot/device_state.h"
#include "plot/metafile.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"

namespace kv {
namespace {

bool postscript_mode(std::int32_t code) { return code == DEVICE_POSTSCRIPT || code == DEVICE_EPS; }

/// Sutherland-Hodgman: the part of POLYGON inside the half-plane INSIDE,
/// whose border CROSS meets a segment at.
template <typename In, typename Cross>
std::vector<PlotPoint> clip_edge(const std::vector<PlotPoint>& polygon, In inside, Cross cross) {
    std::vector<PlotPoint> out;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const PlotPoint a = polygon[k];
        const PlotPoint b = polygon[(k + 1) % polygon.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        // Only an edge with one end inside gets here, so its ends differ in the clipped coordinate
        // and the division in CROSS cannot be by zero. For the border x = 0, (-1, 0) to (1, 2)
        // meets it at (0, 1).
        if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
}

std::vector<PlotPoint> clip_polygon(std::vector<PlotPoint> p) {
    const MOD_GRAPHICS& g = mod_graphics();
    double x0 = 0.0, x1 = DEVICE_WIDTH, y0 = 0.0, y1 = DEVICE_HEIGHT;
    // Clip mode 0 limits the polygon to the plot space, any other value to the whole device area.
    if (g.CLIP_MODE == 0) {
        x0 = g.XS0;
        x1 = g.XS1;
        y0 = g.YS0;
        y1 = g.YS1;
    }
    auto at_x = [](double x) {
        return [x](PlotPoint a, PlotPoint b) { return PlotPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto at_y = [](double y) {
        return [y](PlotPoint a, PlotPoint b) { return PlotPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    p = clip_edge(p, [&](PlotPoint q) { return q.x >= x0; }, at_x(x0));
    p = clip_edge(p, [&](PlotPoint q) { return q.x <= x1; }, at_x(x1));
    p = clip_edge(p, [&](PlotPoint q) { return q.y >= y0; }, at_y(y0));
    p = clip_edge(p, [&](PlotPoint q) { return q.y <= y1; }, at_y(y1));
    return p;
}

}  // namespace

void COLSET(const float& R, const float& G, const float& B, const std::int32_t& K) {
    // K goes into the record only; the graphics state keeps just the three components.
    record_values("COLSET", {R, G, B, K});
    MOD_GRAPHICS& g = mod_graphics();
    g.COLOUR_R = R;
    g.COLOUR_G = G;
    g.COLOUR_B = B;
}

void FILCOL(const std::int32_t& N) {
    record_values("FILCOL", {N});
    MOD_GRAPHICS& g = mod_graphics();
    g.FILL_ON = to_logical(N != 0);
    const DEVICE_STATE& d = device_state();
    if (!postscript_mode(d.HARDCOPY_DEVICE) && !postscript_mode(d.SCREEN_DEVICE)) return;
    const float grey = N == 0 ? 0.0f : 1.0f - (g.COLOUR_R + g.COLOUR_G + g.COLOUR_B) / 3.0f;
    g.GREY_TEXT = SGURTC(grey);
    // Paints the pending path in the old grey, since setgray would otherwise recolour lines not
    // yet stroked.
    PS_WRITE("stroke");
    PS_WRITE(g.GREY_TEXT.trimmed_str() + " setgray");
}

void KV_POLYGON(const float* X, const float* Y, const std::int32_t& N) {
    if (N < 1 || X == nullptr || Y == nullptr) return;
    record_values("POLYGON", {N});
    std::vector<PlotPoint> corners;
    for (std::int32_t k = 0; k < N; ++k) {
        record_values("", {X[k], Y[k]});
        corners.push_back(user_to_device(X[k], Y[k]));
    }
    corners = clip_polygon(corners);
    // One or two corners are recorded but enclose no area, and clipping may leave none.
    if (corners.size() >= 3) device_polygon(corners);
}

void PS_WRITE(std::string_view TEXT, std::int32_t LENGTH) {
    // An explicit length keeps trailing blanks; a negative one trims them.
    const std::string_view line =
        LENGTH >= 0 ? TEXT.substr(0, std::min<std::size_t>(static_cast<std::size_t>(LENGTH), TEXT.size()))
                    : trim_right(TEXT);
    device_postscript_line(line);
}

}  // namespace kv
