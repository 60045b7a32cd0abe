#include "plot/page_content.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>

#include "frame/fixed_text.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

PlotPoint minus(PlotPoint a, PlotPoint b) { return {a.x - b.x, a.y - b.y}; }
double cross(PlotPoint a, PlotPoint b) { return a.x * b.y - a.y * b.x; }
double dot(PlotPoint a, PlotPoint b) { return a.x * b.x + a.y * b.y; }

/// True when the point P lies inside POLYGON (even-odd rule).
bool point_in_polygon(PlotPoint p, const std::vector<PlotPoint>& polygon) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PlotPoint a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

DeviceBox bounds(const TextBox& box) {
    DeviceBox b{box[0].x, box[0].y, box[0].x, box[0].y};
    for (const PlotPoint& p : box) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

bool apart(const DeviceBox& a, const DeviceBox& b) { return a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0; }

DeviceBox segment_bounds(PlotPoint a, PlotPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/// Clearance of a placed label from what is drawn, in character heights.
constexpr double LABEL_CLEARANCE = 0.1;
/// The room kept from other texts, in clearances.
constexpr double TEXT_SPACING = 3.0;
/// Step of the search for a clear point, in character heights.
constexpr double SEARCH_STEP = 0.1;
/// A point's mark (the dot symbol), the room between it and the start of
/// its text, and how far the text may move to stay clear, in character heights.
constexpr std::string_view POINT_MARKER = "|2@|1";
constexpr double POINT_TEXT_GAP = 0.5;
constexpr double POINT_TEXT_REACH = 2.0;

/// The user point that user_to_device puts at the device point P.
PlotPoint user_point(PlotPoint p) {
    PlotPoint u = device_to_user(p);
    if (is_true(device_state().TRIANGULAR_COORDINATES)) u.x -= u.y / 2.0;
    return u;
}

}  // namespace

PAGE_CONTENT& page_content() {
    static PAGE_CONTENT content;
    return content;
}

void clear_page_content() {
    PAGE_CONTENT& c = page_content();
    c.LINES.clear();
    c.FILLS.clear();
    c.TEXTS.clear();
}

std::optional<TextBox> inset_text_box(const TextBox& box, double d) {
    const PlotPoint u0 = minus(box[1], box[0]), v0 = minus(box[3], box[0]);
    const double lu = std::hypot(u0.x, u0.y), lv = std::hypot(v0.x, v0.y);
    if (lu <= 0.0 || lv <= 0.0 || lu <= 2.0 * d || lv <= 2.0 * d) return std::nullopt;
    const PlotPoint u{u0.x / lu * d, u0.y / lu * d}, v{v0.x / lv * d, v0.y / lv * d};
    return TextBox{PlotPoint{box[0].x + u.x + v.x, box[0].y + u.y + v.y},
                   PlotPoint{box[1].x - u.x + v.x, box[1].y - u.y + v.y},
                   PlotPoint{box[2].x - u.x - v.x, box[2].y - u.y - v.y},
                   PlotPoint{box[3].x + u.x - v.x, box[3].y + u.y - v.y}};
}

bool line_crosses_box(PlotPoint a, PlotPoint b, const TextBox& box) {
    // Cyrus-Beck: the part of A-B left of every side of the box.
    double t0 = 0.0, t1 = 1.0;
    const PlotPoint d = minus(b, a);
    for (int k = 0; k < 4; ++k) {
        const PlotPoint e = minus(box[(k + 1) % 4], box[k]);
        const double num = cross(e, minus(a, box[k]));
        const double den = cross(e, d);
        if (std::fabs(den) < 1e-15) {
            if (num <= 0.0) return false;
            continue;
        }
        const double t = -num / den;
        if (den > 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    return true;
}

bool boxes_overlap(const TextBox& a, const TextBox& b) {
    // No side of either box separates them.
    auto separated = [](const TextBox& p, const TextBox& q) {
        for (std::size_t k = 0; k < 4; ++k) {
            const PlotPoint e = minus(p[(k + 1) % 4], p[k]);
            const PlotPoint n{-e.y, e.x};
            double pmin = 1e300, pmax = -1e300, qmin = 1e300, qmax = -1e300;
            for (const PlotPoint& v : p) pmin = std::min(pmin, dot(n, v)), pmax = std::max(pmax, dot(n, v));
            for (const PlotPoint& v : q) qmin = std::min(qmin, dot(n, v)), qmax = std::max(qmax, dot(n, v));
            if (pmax <= qmin || qmax <= pmin) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

bool fill_covers_box(const std::vector<PlotPoint>& fill, const TextBox& box) {
    if (fill.size() < 3) return false;
    for (std::size_t k = 0; k < fill.size(); ++k)
        if (line_crosses_box(fill[k], fill[(k + 1) % fill.size()], box)) return true;
    for (const PlotPoint& c : box)
        if (point_in_polygon(c, fill)) return true;
    // A fill small enough to lie inside the box: its first corner is in it.
    return line_crosses_box(fill[0], fill[0], box);
}

PlotPoint onto_page(const ParsedText& text, PlotPoint at, double height, double angle) {
    if (text_extent(text).empty) return at;
    const DeviceBox b = bounds(text_corners(text, at, height, angle));
    auto shift = [](double lo, double hi, double top) {
        if (hi - lo > top) return -lo;  // wider than the page: its start on the page
        if (lo < 0.0) return -lo;
        if (hi > top) return top - hi;
        return 0.0;
    };
    return {at.x + shift(b.x0, b.x1, DEVICE_WIDTH), at.y + shift(b.y0, b.y1, DEVICE_HEIGHT)};
}

std::optional<PlotPoint> clear_shift(const std::vector<TextBox>& footprint, double step, double max_shift,
                                     double clearance, const DeviceBox& within) {
    if (footprint.empty()) return PlotPoint{0.0, 0.0};
    const PAGE_CONTENT& page = page_content();
    // What lies near enough to matter, found once.
    DeviceBox reach = bounds(footprint.front());
    for (const TextBox& b : footprint) {
        const DeviceBox e = bounds(b);
        reach = {std::min(reach.x0, e.x0), std::min(reach.y0, e.y0), std::max(reach.x1, e.x1), std::max(reach.y1, e.y1)};
    }
    const double margin = max_shift + TEXT_SPACING * clearance;
    reach = {reach.x0 - margin, reach.y0 - margin, reach.x1 + margin, reach.y1 + margin};
    std::vector<const std::array<PlotPoint, 2>*> lines;
    for (const auto& l : page.LINES)
        if (!apart(segment_bounds(l[0], l[1]), reach)) lines.push_back(&l);
    std::vector<const TextBox*> texts;
    for (const TextBox& t : page.TEXTS)
        if (!apart(bounds(t), reach)) texts.push_back(&t);

    auto clear_by = [&](PlotPoint d) {
        for (const TextBox& placed : footprint) {
            TextBox box = placed;
            for (PlotPoint& c : box) c = {c.x + d.x, c.y + d.y};
            const DeviceBox b = bounds(box);
            if (b.x0 < within.x0 || b.y0 < within.y0 || b.x1 > within.x1 || b.y1 > within.y1) return false;
            const std::optional<TextBox> grown = inset_text_box(box, -clearance);
            const std::optional<TextBox> spaced = inset_text_box(box, -TEXT_SPACING * clearance);
            if (!grown || !spaced) return false;
            const DeviceBox g = bounds(*grown), wide = bounds(*spaced);
            for (const auto* l : lines)
                if (!apart(segment_bounds((*l)[0], (*l)[1]), g) && line_crosses_box((*l)[0], (*l)[1], *grown))
                    return false;
            for (const auto& f : page.FILLS)
                if (fill_covers_box(f, *grown)) return false;
            // Texts keep a blank's width apart, so that two never read as one.
            for (const TextBox* t : texts)
                if (!apart(bounds(*t), wide) && boxes_overlap(*t, *spaced)) return false;
        }
        return true;
    };
    // The shifts of a square grid of STEP within the reach, shortest first;
    // of two equally short, the one more nearly upwards, then the one to the
    // right. Taken in that order from one cursor per grid column (each
    // column's shifts come shortest first: j = 0, 1, -1, 2, -2, ...), so the
    // search stops at the first clear shift without ordering every candidate.
    const int n = step > 0.0 ? static_cast<int>(std::floor(max_shift / step + 1e-9)) : 0;
    struct Cursor {
        int d, i, j;  // squared length, column, row
    };
    // The heap's top is the least (d, then the larger j, then the larger i).
    auto after = [](const Cursor& a, const Cursor& b) {
        if (a.d != b.d) return a.d > b.d;
        if (a.j != b.j) return a.j < b.j;
        return a.i < b.i;
    };
    std::vector<Cursor> heap;
    heap.reserve(static_cast<std::size_t>(2 * n + 1));
    for (int i = -n; i <= n; ++i) heap.push_back({i * i, i, 0});
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        Cursor c = heap.back();
        heap.pop_back();
        const PlotPoint d{c.i * step, c.j * step};
        if (clear_by(d)) return d;
        // The column's next row: +m follows -(m - 1), -m follows +m.
        c.j = c.j > 0 ? -c.j : 1 - c.j;
        c.d = c.i * c.i + c.j * c.j;
        if (c.d <= n * n) {
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end(), after);
        }
    }
    return std::nullopt;
}

std::optional<PlotPoint> clear_text_point(const ParsedText& text, PlotPoint at, double height, double angle,
                                          double max_shift, const std::optional<DeviceBox>& within) {
    if (text_extent(text).empty || height <= 0.0) return at;
    const std::optional<PlotPoint> d =
        clear_shift({text_corners(text, at, height, angle)}, SEARCH_STEP * height, max_shift * height,
                    LABEL_CLEARANCE * height, within.value_or(DeviceBox{0.0, 0.0, DEVICE_WIDTH, DEVICE_HEIGHT}));
    if (!d) return std::nullopt;
    return PlotPoint{at.x + d->x, at.y + d->y};
}

PlotPoint plot_text_clear(float x, float y, std::string_view text, double max_shift) {
    const MOD_GRAPHICS& g = mod_graphics();
    const std::string_view shown = trim_right(text);
    const std::optional<DeviceBox> space = DeviceBox{g.XS0, g.YS0, g.XS1, g.YS1};
    const std::optional<PlotPoint> clear =
        clear_text_point(parse_plot_text(shown), user_to_device(x, y), character_height(), g.TEXT_ANGLE, max_shift, space);
    PlotPoint drawn{x, y};
    if (clear) drawn = user_point(*clear);
    const float dx = static_cast<float>(drawn.x), dy = static_cast<float>(drawn.y);
    PLOTCS(dx, dy, shown, static_cast<std::int32_t>(shown.size()));
    return drawn;
}

void plot_point_label(float x, float y, std::string_view text) {
    MOD_GRAPHICS& g = mod_graphics();
    PLOTCS(x, y, POINT_MARKER, static_cast<std::int32_t>(POINT_MARKER.size()));
    if (trim_right(text).empty()) return;
    // Just right of the dot, the text's middle level with it.
    const double h = character_height();
    const PlotPoint at = user_to_device(x, y);
    const PlotPoint beside = user_point({at.x + POINT_TEXT_GAP * h, at.y - CELL_DEPTH * h});
    g.TEXT_UNDER_LINES = true;
    plot_text_clear(static_cast<float>(beside.x), static_cast<float>(beside.y), text, POINT_TEXT_REACH);
    g.TEXT_UNDER_LINES = false;
}

}  // namespace kv
