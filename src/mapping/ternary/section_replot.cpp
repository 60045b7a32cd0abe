/*
 * Redraws a stored ternary section from its result file. REPLOT finds and opens the file, walks
 * its records once to check them and keep the labels, then sets the zoom and centre, draws the
 * frame and walks the same records again to draw them. Labels, an optional file of experimental
 * points and the file stamps follow. Record points pass through unit conversion, then the
 * orientation swap, then the change to plot units. The drawing routines share the view held by
 * ternary_replot_view, so its zoom, centre and label size must be set before they are called.
 */
#include "mapping/ternary/section_replot.h"

#include <cmath>
#include <limits>
#include <vector>

#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "frame/record_check.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/undefined.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/ternary/section_frame.h"
#include "mapping/ternary/section_mapper.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "minimiser/calculation_state.h"
#include "platform/filesystem.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graph_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_fill.h"
#include "plot/triangle_frame.h"

namespace kv {

// One view for the whole process, made on first use and handed out by reference, so a change made
// by one drawing routine is seen by the next. REPLOT resets it when a file has opened and puts
// zoom and centre back to their defaults at its end.
TERNARY_REPLOT_VIEW& ternary_replot_view() {
    static TERNARY_REPLOT_VIEW v;
    return v;
}

namespace {

constexpr float SQRT3 = 1.732051f;
// The height of a triangle of side 100: 100 times sqrt(3) / 2. The corners lie at (12, 12), (112,
// 12) and (62, 98.603) in plot units.
constexpr float TRIANGLE_HEIGHT = 86.602554f;
// The centroid of that triangle: 12 + 50 across and 12 + 86.603 / 3 = 40.868 up. At zoom 1 the
// window that DTRMOD takes around it is 0 to 130 by 0 to 100.
constexpr float DEFAULT_CX = 62.0f, DEFAULT_CY = 40.868f;
constexpr std::int32_t MAX_HEAD_LINES = 1000;
constexpr std::size_t NUMBER_TOKEN_WIDTH = 30;
constexpr std::size_t SYMBOL_TOKEN_WIDTH = 50;
constexpr std::size_t EXP_LINE_WIDTH = 72;

TERNARY_REPLOT_VIEW& view() { return ternary_replot_view(); }

// A point exactly on the border counts as outside.
bool inside(float x, float y, float xmin, float xmax, float ymin, float ymax) {
    return x > xmin && x < xmax && y > ymin && y < ymax;
}

/// A position the plot layer can take: finite and within a million plot
/// units (a damaged file's numbers are not drawn).
bool placeable(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1.0e6f && std::fabs(y) < 1.0e6f;
}

void replot_notice(std::string_view text) { calculation_listing_and_screen(write_list({std::string(text)})); }

/// The position of (x, y) after the orientation pair.
void place(std::int32_t a, std::int32_t b, float x, float y, float& X, float& Y) {
    // x and y are copies, so the swap done in place does not reach the caller. No unit conversion
    // happens here, unlike in to_view.
    SWAPCO(a, b, x, y);
    CNVRT(x, y, X, Y);
}

// The end is given as an offset from the start; PLTREP passes a zero offset to mark a single
// point.
void stroke(float x, float y, float dx, float dy) {
    POSITN(x, y);
    JOIN(x + dx, y + dy);
}

/// An arrow from its tail along the page direction PHI (radians): a shaft of
/// 10 and two head strokes of sqrt(3) at PHI +- 150 degrees from the tip.
void arrow(float x, float y, float phi, float zx, float zy) {
    // Lengths are divided by the zoom because the window shrinks by the same factor: at zoom 2 the
    // shaft spans 5 plot units in a window half as wide, and looks the same on the page.
    const float tx = x + 10.0f * std::cos(phi) / zx, ty = y + 10.0f * std::sin(phi) / zy;
    POSITN(x, y);
    JOIN(tx, ty);
    // Turned by 150 degrees, a head stroke of sqrt(3) runs 1.5 back along the shaft and 0.866 to
    // one side.
    constexpr float turn = 150.0f * 3.14159265f / 180.0f;
    for (const float h : {phi + turn, phi - turn}) stroke(tx, ty, SQRT3 * std::cos(h) / zx, SQRT3 * std::sin(h) / zy);
}

/// The name with every digit written as a subscript.
std::string display_name(std::string_view name) {
    // Al2O3 becomes Al|72|8O|73|8; a number of two digits gets a pair of marks for each digit. The
    // limit of 80 characters counts the marks as well.
    std::string out;
    for (const char c : trim_right(name)) {
        if (c >= '0' && c <= '9') out += std::string("|7") + c + "|8";
        else out += c;
    }
    return out.substr(0, 80);
}

/// The component numbers at the lower left, the apex and the lower right.
std::array<int, 3> corner_components(std::int32_t a, std::int32_t b) {
    // Component numbers start at 1, so DTRMOD takes 1 off to index its names. The pair 1, 2 has no
    // line of its own and falls to the last one, as does a pair not listed.
    if (a == 1 && b == 3) return {1, 3, 2};
    if (a == 2 && b == 1) return {2, 1, 3};
    if (a == 2 && b == 3) return {3, 1, 2};
    if (a == 3 && b == 1) return {2, 3, 1};
    if (a == 3 && b == 2) return {3, 2, 1};
    return {1, 2, 3};
}

// Extra room, in plot units at zoom 1, that a long apex name needs beside the left arrow. The
// width is an estimate over at most 20 characters up to the first blank, and only its excess over
// 8 is returned: CHROMIUM gives 7 x 2.3 + 1.5 = 17.6, so 9.6. An unzoomed plot gets 0.
float apex_name_room(std::string_view name, float zx, float zy) {
    float width = 0.0f;
    for (std::size_t i = 0; i < name.size() && i < 20 && name[i] != ' '; ++i)
        width += (name[i] >= 'A' && name[i] <= 'Z' && name[i] != 'I') ? 2.3f : 1.5f;
    return (width >= 8.0f && !(zx == 1.0f && zy == 1.0f)) ? width - 8.0f : 0.0f;
}

std::string number_text(float value, std::int32_t decimals) { return fixed_number_text(value, decimals); }

}  // namespace

// Divides an edge into D parts whose step is 1, 2 or 5 times a power of ten, aiming at about five
// parts per unit of zoom Z, and gives the decimals K for its numbers. Z = 1 gives a step of 0.2, D
// = 5 and K = 1; Z = 3 aims at 15 parts, takes the step 0.05 and gives D = 20 and K = 2.
void replot_divisions(float Z, std::int32_t& D, std::int32_t& K) {
    // At least one step, so that a small zoom does not divide by zero. With D = 1 the tick loops,
    // which start at 1, draw nothing.
    const int steps = std::max(1, static_cast<int>(5.0f * Z));
    double r = 1.0 / steps;
    int n = 0;
    // Scales the raw step up to 1 or more and counts the tens in n. The small tolerance stops a
    // product that rounds just short of 1 from being scaled once too often; the one inside the
    // logarithm below serves the same end.
    while (r < 1.0 - 1e-9) {
        r *= 10.0;
        ++n;
    }
    double m = std::pow(10.0, std::floor(std::log10(r) + 1e-9));
    const double q = r / m;
    // The limits are the geometric means of neighbouring steps: sqrt(1 x 2), sqrt(2 x 5) and
    // sqrt(5 x 10). For Z = 3, q is 6.67, below 7.07, so the step is 5.
    if (q < 1.4142135) {
    } else if (q < 3.1622777) {
        m *= 2.0;
    } else if (q < 7.071068) {
        m *= 5.0;
    } else {
        m *= 10.0;
    }
    const double s = m / std::pow(10.0, n);
    // Rounded to the nearest and not cut, since 1 / 0.05 in floating point may fall just below 20.
    D = static_cast<std::int32_t>(std::lround(1.0 / s));
    K = D < 10 ? 1 : D <= 100 ? 2 : 3;
}

// Draws the triangle's outline and the ticks at its divisions, sized for the view's present zoom.
// It needs the plot window mapped already. REPLOT calls it a second time for a triangle, after the
// records, so the outline lies over what they drew.
void TRIMOD() {
    const TERNARY_REPLOT_VIEW& v = view();
    const float zx = v.ZX, zy = v.ZY;
    // The angle at which the slanted sides appear on the page when the two zooms differ; 60
    // degrees when they are equal. The offsets c and s then give a tick of page length 2 parallel
    // to a side: 1 and 1.732 at zoom 1.
    const float theta = std::atan(SQRT3 * zy / zx);
    const float c = 2.0f * std::cos(theta) / zx, s = 2.0f * std::sin(theta) / zy;
    POSITN(12.0f, 12.0f);
    JOIN(112.0f, 12.0f);
    JOIN(62.0f, 12.0f + TRIANGLE_HEIGHT);
    JOIN(12.0f, 12.0f);
    std::int32_t dx = 0, dy = 0, k = 0;
    replot_divisions(zx, dx, k);
    replot_divisions(zy, dy, k);
    for (int i = 1; i < dx; ++i) {
        // Each division of the base carries two ticks, one continuing the direction of each
        // slanted side; a division of a slanted side gets a horizontal tick and one along the
        // other slanted side.
        const float x = 12.0f + 100.0f * static_cast<float>(i) / static_cast<float>(dx);
        stroke(x, 12.0f, -c, -s);
        stroke(x, 12.0f, c, -s);
    }
    for (int i = 1; i < dy; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(dy);
        const float rx = 112.0f - 50.0f * f, ry = 12.0f + TRIANGLE_HEIGHT * f;
        stroke(rx, ry, 2.0f / zx, 0.0f);
        stroke(rx, ry, c, s);
        // Here f runs down from the apex, while on the right side it runs up from the base. Both
        // sides are divided evenly, so the ticks still come out level with each other.
        const float lx = 62.0f - 50.0f * f, ly = 12.0f + SQRT3 * (50.0f - 50.0f * f);
        stroke(lx, ly, -2.0f / zx, 0.0f);
        stroke(lx, ly, -c, s);
    }
    POSITN(12.0f, 12.0f);
}

// Sets up the page and window for a triangle and draws what surrounds the data: outline, title
// block, corner names, edge numbers, arrows and logo. It leaves the section's window mapped for
// the records that follow, and may raise the view's zoom to 1.
void DTRMOD(const std::array<FText<40>, 3>& NAMES, const std::int32_t& A, const std::int32_t& B, const float& T,
            const float& P) {
    TERNARY_REPLOT_VIEW& v = view();
    const float cx = v.CX, cy = v.CY;
    // The window around the centre, narrowed by the zoom: zoom 2 about the default centre gives x
    // from 31 to 96. Texts below are tested against these limits before they are written.
    const float xmin = cx - 62.0f / v.ZX, xmax = cx + 68.0f / v.ZX;
    const float ymin = cy - 40.868f / v.ZY, ymax = cy + 59.132f / v.ZY;
    PAPER();
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(xmin, xmax, ymin, ymax);
    FRAME();
    mod_graphics().HARDWARE_TEXT = 0;
    const float label = v.LABEL_SIZE;
    CTRSIZ(label);
    // A plot shrunk in both directions gets its smaller size from the window limits, which are
    // already fixed above with the true zoom. From here on the zoom counts as 1, so that ticks,
    // offsets and number spacing shrink with the triangle instead of being held at full page size.
    // Moving this line above the limits would lose the shrinking.
    if (v.ZX < 1.0f && v.ZY < 1.0f) v.ZX = v.ZY = 1.0f;
    const float zx = v.ZX, zy = v.ZY;
    TRIMOD();

    std::array<std::string, 3> shown;
    for (std::size_t k = 0; k < 3; ++k) shown[k] = display_name(NAMES[k].view());
    const std::array<int, 3> at = corner_components(A, B);
    const std::string& lower_left = shown[static_cast<std::size_t>(at[0] - 1)];
    const std::string& apex = shown[static_cast<std::size_t>(at[1] - 1)];
    const std::string& lower_right = shown[static_cast<std::size_t>(at[2] - 1)];
    const std::string title = (shown[0] + "-" + shown[1] + "-" + shown[2]).substr(0, 160);

    // Title block.
    float tx = 98.0f, ty = 91.0f, step = 5.0f;
    // A zoomed plot has its title placed relative to the window, at the right when the centre is
    // at or right of the middle and else at the left. FILDAT picks the same side and starts at
    // height 76, below the title's three lines at 91, 86 and 81.
    if (!(zx == 1.0f && zy == 1.0f)) {
        tx = cx >= 62.0f ? xmin + 112.0f / zx : xmin + 2.0f / zx;
        ty = ymin + 91.0f / zy;
        step = 5.0f / zy;
    }
    PLOTCS(tx, ty, title);
    PLOTCS(tx, ty - step, std::string(SGURTC(T).trimmed()) + " K");
    // A pressure of exactly -1 stands for none and leaves the line out.
    if (P != -1.0f) PLOTCS(tx, ty - 2.0f * step, std::string(SGURTC(P).trimmed()) + " Pa");

    // Corner names.
    if (inside(12.0f, 12.0f - 4.0f / zy, xmin, xmax, ymin, ymax)) PLOTCS(12.0f, 12.0f - 3.5f / zy, "|J" + lower_left);
    CLIPON(1);
    // The apex is at 98.603, so at zoom 1 the name sits at 99.603, between the apex and the
    // window's top at 100.
    const float apex_y = 97.602554f + 2.0f / zy;
    if (inside(62.0f, apex_y, xmin, xmax, ymin, ymax)) PLOTCS(62.0f, apex_y, "|I" + apex);
    CLIPON(0);
    if (inside(112.0f, 12.0f - 4.0f / zy, xmin, xmax, ymin, ymax)) PLOTCS(112.0f, 12.0f - 3.5f / zy, lower_right);

    // Edge numbers.
    std::int32_t dx = 0, dy = 0, kx = 1, ky = 1;
    replot_divisions(zx, dx, kx);
    replot_divisions(zy, dy, ky);
    // Numbers with more decimals are wider and are moved further along so that they stay clear of
    // the edge.
    const float ox = kx == 1 ? 2.5f : kx == 2 ? 4.25f : 6.0f;
    const float oy = ky == 1 ? 6.0f : ky == 2 ? 8.0f : 10.0f;
    for (int i = 1; i < dx; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(dx);
        const float x = 12.0f + 100.0f * f + ox / zx, y = 11.5f - 4.0f / zy;
        // The base numbers fall from left to right: with five divisions the first, at the left, is
        // 0.8. They measure the component of the lower left corner.
        if (inside(x, y, xmin, xmax, ymin, ymax)) PLOTCS(x, y, "|J" + number_text(1.0f - f, kx));
    }
    for (int i = 1; i < dy; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(dy);
        const float y = 12.5f + TRIANGLE_HEIGHT * f;
        const float rx = 108.0f - 50.0f * f + oy / zx;
        // On the right side the numbers fall going up, for the lower right component; on the left
        // side they rise going up, for the apex component.
        if (inside(rx, y, xmin, xmax, ymin, ymax)) PLOTCS(rx, y, number_text(1.0f - f, ky));
        const float lx = 11.25f + 50.0f * f - 1.25f / zx;
        if (inside(lx, y, xmin, xmax, ymin, ymax)) PLOTCS(lx, y, "|J" + number_text(f, ky));
    }

    // Arrows, their letters and names.
    const float theta = std::atan(SQRT3 * zy / zx);
    // The distances from the view's centre to the lines of the left and right sides, at the
    // default centre 28.87 each. The arrows are set out from the centre by these distances plus a
    // margin, so they follow the part of the side in view.
    const float dl = ((cx - 12.0f) * SQRT3 + (12.0f - cy)) / 2.0f;
    const float dr = ((112.0f - cx) * SQRT3 + (12.0f - cy)) / 2.0f;
    // Additional margin for wider edge numbers: 0, 2.5 or 5 for one, two or three decimals.
    const float k = 2.5f * static_cast<float>(ky - 1);
    const float w = apex_name_room(apex, zx, zy);
    // From the centre the position goes outwards at right angles to the left side, direction
    // (-0.866, 0.5), and then back along the side by half the shaft, (2.5, 4.33), so that the
    // arrow is centred on that line. The name's room w widens only the horizontal distance.
    const float ax = cx - 2.5f / zx - 0.866f * (dl + (12.0f + k + w) / zx);
    const float ay = cy - 2.5f * SQRT3 / zy + 0.5f * (dl + (12.0f + k) / zy);
    const float bx = cx - 1.0f / zx + 0.866f * (dr + (10.0f + k) / zx);
    const float by = cy + SQRT3 / zy + 0.5f * (dr + (10.0f + k) / zy);
    // Each arrow points to where its component's fraction grows: up the left side to the apex,
    // down the right side to the lower right and, below, leftwards along the base.
    arrow(ax, ay, theta, zx, zy);
    arrow(bx, by, -theta, zx, zy);
    const float tipx = cx - 7.0f / zx, basey = 12.0f - 10.0f / zy;
    // The base arrow is drawn by hand, from right to left, with the same shaft of 10 and the same
    // head as arrow gives.
    POSITN(cx + 3.0f / zx, basey);
    JOIN(tipx, basey);
    stroke(tipx, basey, 1.5f / zx, 0.866f / zy);
    stroke(tipx, basey, 1.5f / zx, -0.866f / zy);

    const std::string letter = graph_module_state().TERNARY_UNIT == 1 ? "x" : "w";
    // Writes the fraction's letter and, a little lower and to the right, the component's name as
    // its index. The two are tested separately, so one may appear without the other at the
    // window's edge. The letter's smaller size is undone at once.
    const auto annotate = [&](float lx, float ly, float nx, float ny, const std::string& name) {
        if (inside(lx, ly, xmin, xmax, ymin, ymax)) {
            CTRSIZ(label - 0.1f);
            PLOTCS(lx, ly, letter);
            CTRSIZ(label);
        }
        if (inside(nx, ny, xmin, xmax, ymin, ymax)) PLOTCS(nx, ny, name);
    };
    annotate(ax - 4.0f / zx, ay - 2.0f / zy, ax - 2.0f / zx, ay - 4.0f / zy, apex);
    const float rlx = cx - 4.0f / zx + 0.866f * (dr + (10.0f + k) / zx);
    const float rly = cy - 4.0f * SQRT3 / zy + 0.5f * (dr + (10.0f + k) / zy) + 12.0f / zy;
    annotate(rlx, rly, rlx + 2.0f / zx, rly - 2.0f / zy, lower_right);
    annotate(cx + 4.0f / zx, 12.0f - 8.0f / zy, cx + 6.0f / zx, 12.0f - 10.0f / zy, lower_left);

    KVLOGO(KV_TRUE, 0.04f, 0.035f, 0.054f);
    // The page area and the scales are set again after the logo, because the records drawn next
    // rely on the section's own window.
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(xmin, xmax, ymin, ymax);
    CLIPON(0);
}

// Draws one figure from the rows of FIG, one (x, y) per corner: kind 1 a point, 2 a segment, 3 a
// filled triangle. The values must already be in the wanted unit and orientation. A single corner
// that cannot be placed leaves the whole figure undrawn.
void PLTREP(const std::int32_t& KIND, const ReplotFigure& FIG) {
    std::array<float, 3> X{}, Y{};
    const int corners = KIND == 3 ? 3 : KIND == 2 ? 2 : 1;
    for (int j = 0; j < corners; ++j) {
        const std::size_t r = static_cast<std::size_t>(j + 1);
        CNVRT(FIG(r, 1), FIG(r, 2), X[static_cast<std::size_t>(j)], Y[static_cast<std::size_t>(j)]);
        if (!placeable(X[static_cast<std::size_t>(j)], Y[static_cast<std::size_t>(j)])) return;
    }
    if (KIND == 1) {
        stroke(X[0], Y[0], 0.0f, 0.0f);
        return;
    }
    if (KIND == 2) {
        POSITN(X[0], Y[0]);
        JOIN(X[1], Y[1]);
        return;
    }
    if (KIND != 3) return;
    for (std::size_t e = 0; e < 3; ++e) {
        const std::size_t n = (e + 1) % 3;
        POSITN(X[e], Y[e]);
        JOIN(X[n], Y[n]);
        if (e < 2) EMTBUF();
    }
    // The fill takes the three x values first and then the three y values.
    Array1<float, 6> t{};
    for (std::size_t j = 1; j <= 3; ++j) {
        t(j) = X[j - 1];
        t(j + 3) = Y[j - 1];
    }
    TRIFIL(t);
    POSITN(12.0f, 12.0f);
    HRDLIN(1);
    // The last edge that is neither vertical nor horizontal: 3-1, else 2-3, else 1-2.
    for (const std::size_t e : {std::size_t{2}, std::size_t{1}, std::size_t{0}}) {
        const std::size_t n = (e + 1) % 3;
        const float ddx = X[n] - X[e], ddy = Y[n] - Y[e];
        // Tested before the division, so a vertical edge cannot divide by zero. When no edge
        // passes these tests, none is drawn again.
        if (std::fabs(ddx) < 1.0e-6f) continue;
        const float slope = std::fabs(ddy / ddx);
        if (slope > 1.0e6f || slope < 1.0e-6f) continue;
        POSITN(X[e], Y[e]);
        JOIN(X[n], Y[n]);
        break;
    }
}

// Writes the kept labels, with the phase names of a label stacked and joined by plus signs. The
// positions must have been brought to the wanted unit and orientation already, which REPLOT does
// once for the whole list. The four limits matter only on the square diagram.
void WRTLAB(const ReplotLabels& L, const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX) {
    const TERNARY_REPLOT_VIEW& v = view();
    const bool square = square_diagram();
    for (std::int32_t i = 1; i <= L.COUNT && i <= REPLOT_MAX_LABELS; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        mod_graphics().HARDWARE_TEXT = 0;
        CTRSIZ(0.56f * v.LABEL_SIZE);
        float X = 0.0f, Y = 0.0f;
        CNVRT(L.POSITION(n, 1), L.POSITION(n, 2), X, Y);
        if (!placeable(X, Y)) continue;
        // On the square a label outside the window is dropped here; on the triangle there is no
        // such test.
        if (square && (X < XMIN || X > XMAX || Y < YMIN || Y > YMAX)) continue;
        const std::int32_t phases = L.PHASES(n);
        const auto name = [&](std::size_t k) { return std::string(L.NAMES(n, k).trimmed()); };
        if (phases == 1) {
            PLOTCS(X, Y, "|I" + name(1));
        } else if (!square) {
            // The shifts are divided by the zoom, so the lines stay about 1.9 units apart on the
            // page at any zoom.
            const float x = X + 0.25f / v.ZX;
            if (phases == 2) {
                PLOTCS(x, Y + 0.7f / v.ZY, "|I" + name(1) + " +");
                PLOTCS(x, Y - 1.2f / v.ZY, "|I" + name(2));
            } else if (phases == 3) {
                PLOTCS(x, Y + 1.75f / v.ZY, "|I" + name(1) + " +");
                PLOTCS(x, Y - 0.2f / v.ZY, "|I" + name(2) + " +");
                PLOTCS(x, Y - 2.15f / v.ZY, "|I" + name(3));
            }
        } else {
            // The square spaces its lines by a twentieth of the window's height: 5 units in a
            // window of 100 and 2.5 in one of 50, the same distance on the page.
            const float h = YMAX - YMIN;
            if (phases == 2) {
                PLOTCS(X, Y + h / 40.0f, "|I" + name(1) + " +");
                PLOTCS(X, Y - h / 40.0f, "|I" + name(2));
            } else if (phases == 3) {
                PLOTCS(X, Y + h / 20.0f, "|I" + name(1) + " +");
                PLOTCS(X, Y, "|I" + name(2) + " +");
                PLOTCS(X, Y - h / 20.0f, "|I" + name(3));
            }
        }
    }
}

// Writes the stamp with the time and the names of the results, data and log files. The limits
// place it beside a square diagram; for a triangle the place comes from the view.
void FILDAT(std::string_view RESULTS, const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX,
            std::string_view DATA, std::string_view LOG) {
    const TERNARY_REPLOT_VIEW& v = view();
    const std::string stamp = "Replotted " + std::string(TIME_STRING().view()) + " " + std::string(OSDAT_EX().view());
    const GRAPH_MODULE_STATE& g = graph_module_state();
    // The size is taken from the user's plot factors and not from the view, since DTRMOD may have
    // set the view's zoom to 1 for a shrunk plot. Equal factors of 0.5 give a size of 0.125.
    const float gz1 = g.TERNARY_PLOT_FACTORS(1), gz2 = g.TERNARY_PLOT_FACTORS(2);
    CTRSIZ(gz1 == gz2 && gz1 < 1.0f && gz1 > 0.0f ? 0.25f * gz1 : 0.25f);
    // The names whole, as the calculated section's stamp gives them: a name
    // cut to its first characters lost the file's own name.
    const std::string data(trim_right(DATA)), log(trim_right(LOG)), results(trim_right(RESULTS));
    float x = 12.0f;
    std::array<float, 4> y{91.0f, 89.0f, 87.0f, 85.0f};
    // Left of the triangle, not zoomed: a long name gives up its leading
    // folders so that its line ends short of the triangle's side.
    bool fitted = true;
    auto stamp_line = [&](int k, std::string_view head, const std::string& name) {
        return fitted ? triangle_stamp_text(y[static_cast<std::size_t>(k)], head, name) : std::string(head) + name;
    };
    if (square_diagram()) {
        fitted = false;
        const float w = XMAX - XMIN, h = YMAX - YMIN;
        // To the right of the square by a tenth of its width, with the lines a twenty-fourth of
        // its height apart.
        x = XMAX + w / 10.0f;
        y = {YMAX - h / 4.0f, YMAX - 7.0f * h / 24.0f, YMAX - h / 3.0f, YMAX - 9.0f * h / 24.0f};
    } else if (v.ZX != 1.0f || v.ZY != 1.0f) {
        fitted = false;
        const float left = v.CX - 62.0f / v.ZX, bottom = v.CY - 40.868f / v.ZY;
        x = v.CX < 62.0f ? left + 2.0f / v.ZX : left + 112.0f / v.ZX;
        y = {bottom + 76.0f / v.ZY, bottom + 74.0f / v.ZY, bottom + 72.0f / v.ZY, bottom + 70.0f / v.ZY};
    }
    PLOTCS(x, y[0], stamp);
    PLOTCS(x, y[1], stamp_line(1, "Results ", results));
    // A missing name leaves its line empty; the log line does not move up.
    if (!data.empty()) PLOTCS(x, y[2], stamp_line(2, "Data ", data));
    if (!log.empty()) PLOTCS(x, y[3], stamp_line(3, "Log ", log));
    CLIPON(0);
}

// Folds a character onto the sixteen from @ to O by its code: A stays A, a and 1 also become A,
// and P and a blank become @.
char replot_symbol_letter(char C) {
    const int code = static_cast<unsigned char>(C);
    // The remainder of a negative number is negative in C++, so 16 is added and the remainder
    // taken again: the character 1 has code 49, which gives -15 and then 1.
    const int r = ((code - 64) % 16 + 16) % 16;
    return static_cast<char>(64 + r);
}

namespace {

/// The blank-separated tokens of TEXT, each of at most WIDTH characters;
/// false when one is wider.
bool blank_tokens(std::string_view text, std::size_t width, std::vector<std::string>& tokens) {
    COMMAND_STATE& cs = command_state();
    // The command's error code is kept here and put back at the end, so that a bad token in a file
    // does not look like a failure of the command.
    const std::int32_t kept = cs.ERROR_CODE;
    tokens.clear();
    std::int32_t position = 1;
    bool fits = true;
    const std::int32_t end = static_cast<std::int32_t>(text.size());
    while (position <= end) {
        std::string token;
        std::int32_t length = 0, quoted = 0;
        cs.ERROR_CODE = 0;
        SGURST(text, position, end, " ", token, width, length, quoted);
        // This code marks a token wider than the limit. It also stops the scan, as any other error
        // does, and TOKENS keeps those found before it.
        if (cs.ERROR_CODE == 2611) fits = false;
        if (cs.ERROR_CODE != 0) break;
        tokens.emplace_back(trim_right(token));
    }
    cs.ERROR_CODE = kept;
    return fits;
}

float token_number(const std::vector<std::string>& tokens, std::size_t i) {
    // A missing token counts as 0, so a short line still gives numbers. The error code is left as
    // it was, as in blank_tokens.
    if (i >= tokens.size()) return 0.0f;
    COMMAND_STATE& cs = command_state();
    const std::int32_t kept = cs.ERROR_CODE;
    const float v = SGUCTR(tokens[i]);
    cs.ERROR_CODE = kept;
    return v;
}

char token_letter(const std::vector<std::string>& tokens, std::size_t i) {
    // A line without a symbol is read as a blank, which gives @.
    return replot_symbol_letter(i < tokens.size() && !tokens[i].empty() ? tokens[i][0] : ' ');
}

std::string symbol_text(char letter) { return std::string("|2") + letter + "|1"; }

bool read_exp_line(int unit, std::string& line) {
    // False at the end of the file or on a failed read. Longer lines are cut to 72 characters.
    if (unit_read_line(unit, line) != 0) return false;
    if (line.size() > EXP_LINE_WIDTH) line.resize(EXP_LINE_WIDTH);
    return true;
}

// Only the first four characters count, so text may follow a marker on its line.
bool marker(std::string_view line, std::string_view m) { return line.substr(0, 4) == m; }

void draw_segment(float X1, float Y1, float X2, float Y2) {
    if (!placeable(X1, Y1) || !placeable(X2, Y2)) return;
    POSITN(X1, Y1);
    JOIN(X2, Y2);
}

/// Line style of a number: its integer part (1 for what is no line style).
std::int32_t line_style(float v) {
    // The range is tested before the cast, because converting a float that does not fit an integer
    // is undefined. 2.7 gives style 2.
    if (!std::isfinite(v) || std::fabs(v) > 1000.0f) return 1;
    return static_cast<std::int32_t>(v);
}

// The parts of an experiment file in the order in which they follow each other; END means that
// nothing more is to be read.
enum class ExpSection { POINTS, TIE_LINES, KEY, TEXTS, LINES, END };

}  // namespace

// Draws an experiment file: points, tie-lines after TTTT, a key after XXXX, texts after YYYY and
// then plain lines. The variable section says which part comes next, and each block runs only when
// the one before has handed over to it. Compositions are swapped to the orientation but not
// converted between units. The caller opens and closes UNIT; character size and angle are set to
// 0.5 and 0 at the end.
void EXPLUT(const std::int32_t& A, const std::int32_t& B, int UNIT) {
    const float label = view().LABEL_SIZE;
    ExpSection section = ExpSection::POINTS;
    std::string line;
    std::vector<std::string> tokens;
    while (section == ExpSection::POINTS || section == ExpSection::TIE_LINES) {
        if (!read_exp_line(UNIT, line)) {
            section = ExpSection::END;
            break;
        }
        if (marker(line, "TTTT")) {
            section = ExpSection::TIE_LINES;
            continue;
        }
        // The key may follow the points directly, without tie-lines between them.
        if (marker(line, "XXXX")) {
            section = ExpSection::KEY;
            break;
        }
        blank_tokens(line, SYMBOL_TOKEN_WIDTH, tokens);
        if (section == ExpSection::POINTS) {
            CTRSIZ(label - 0.1f);
            float X = 0.0f, Y = 0.0f;
            // A point line holds x, y and the symbol's character.
            place(A, B, token_number(tokens, 0), token_number(tokens, 1), X, Y);
            if (placeable(X, Y)) PLOTCS(X, Y, symbol_text(token_letter(tokens, 2)));
        } else {
            float X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f;
            place(A, B, token_number(tokens, 0), token_number(tokens, 1), X1, Y1);
            place(A, B, token_number(tokens, 2), token_number(tokens, 3), X2, Y2);
            // A tie-line holds two points, the line style as fifth value and the symbol as sixth.
            // The symbols are drawn in style 1, the segment in its own style, and style 1 is then
            // restored for what follows.
            const std::string symbol = symbol_text(token_letter(tokens, 5));
            HRDLIN(1);
            if (placeable(X1, Y1)) PLOTCS(X1, Y1, symbol);
            if (placeable(X2, Y2)) PLOTCS(X2, Y2, symbol);
            HRDLIN(line_style(token_number(tokens, 4)));
            draw_segment(X1, Y1, X2, Y2);
            HRDLIN(1);
        }
    }
    if (section == ExpSection::KEY) {
        float x = 0.0f, y = 0.0f, h = 0.0f;
        // The key opens with one record: the position of its first row and a size factor h, which
        // scales both the letters and the row distance.
        if (read_list(UNIT, {x, y, h}).status == READ_OK && std::isfinite(h) && std::fabs(h) < 1.0e3f) {
            float X0 = 0.0f, Y0 = 0.0f;
            place(A, B, x, y, X0, Y0);
            const MOD_GRAPHICS& g = mod_graphics();
            const float height = g.YMAX - g.YMIN, width = g.XMAX - g.XMIN;
            CTRSIZ(2.0f * h * label);
            // Set before the loop, so that just the YYYY marker leads on to the texts. A key that
            // ends with the file or runs below the window ends the drawing of this file.
            section = ExpSection::END;
            for (int i = 1; placeable(X0, Y0) && read_exp_line(UNIT, line); ++i) {
                if (marker(line, "YYYY")) {
                    section = ExpSection::TEXTS;
                    break;
                }
                // Rows are h sixteenths of the window's height apart: 6.25 units for h = 1 and a
                // height of 100. The symbol, the line's first character, is raised by a quarter of
                // that; the rest of the line is its text. An empty line takes up a row.
                const float row = Y0 - h * static_cast<float>(i - 1) * height / 16.0f;
                if (row < g.YMIN) break;
                if (!line.empty()) {
                    PLOTCS(X0, row + h * height / 64.0f, symbol_text(line[0]));
                    PLOTCS(X0 + width / 80.0f, row, std::string(trim_right(line.substr(1))));
                }
            }
        } else {
            section = ExpSection::END;
        }
    }
    if (section == ExpSection::TEXTS) {
        section = ExpSection::LINES;
        for (;;) {
            float x = 0.0f, y = 0.0f, h = 0.0f, angle = 0.0f;
            FText<EXP_LINE_WIDTH> text;
            const ReadResult r = read_list(UNIT, {x, y, h, angle, text});
            if (r.status == READ_END) {
                section = ExpSection::END;
                break;
            }
            if (r.status != READ_OK) break;
            float X = 0.0f, Y = 0.0f;
            place(A, B, x, y, X, Y);
            // A position with both plot coordinates negative closes the list of texts, and the
            // lines follow. It is tested before the skip below, which only passes over a single
            // text.
            if (X < 0.0f && Y < 0.0f) break;
            if (!placeable(X, Y) || !std::isfinite(h) || !std::isfinite(angle)) continue;
            CTRSIZ(2.0f * h * label);
            CTRORI(angle);
            PLOTCS(X, Y, std::string(text.trimmed()));
        }
    }
    if (section == ExpSection::LINES) {
        for (;;) {
            float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
            // The first record that does not read as four numbers, or the end of the file, ends
            // the lines.
            if (read_list(UNIT, {x1, y1, x2, y2}).status != READ_OK) break;
            float X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f;
            place(A, B, x1, y1, X1, Y1);
            place(A, B, x2, y2, X2, Y2);
            draw_segment(X1, Y1, X2, Y2);
        }
    }
    CTRSIZ(0.5f);
    CTRORI(0.0f);
}

// The name of the result file that belongs to a given name: run and run.gph both become run.tnr,
// while another extension is kept. A blank name stays blank, which makes find_result_file look for
// the newest result.
std::string replot_results_name(std::string_view NAME) {
    std::string name(trim_right(NAME));
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        if (!name.empty()) name += ".tnr";
    } else if (name.compare(dot, 4, ".gph") == 0) {
        name.replace(dot, 4, ".tnr");
    }
    return name;
}

// The same for the experiment file: run and run.gph become run.exp. A blank name stays blank, and
// REPLOT then draws no experiment.
std::string replot_experiment_name(std::string_view NAME) {
    std::string name(trim_right(NAME));
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        if (!name.empty()) name += ".exp";
    } else if (name.compare(dot, 4, ".gph") == 0) {
        name.replace(dot, 4, ".exp");
    }
    return name;
}

namespace {

bool exists(std::string_view name) { return !name.empty() && file_exists(FILE_TEST(name).trimmed()); }

/// The working state of one replot.
struct ReplotRun {
    /// The check of the records the drawing uses (tie lines, boundaries, triangles).
    RecordCheck check{""};
    std::array<FText<40>, 3> names{};
    // A value that is not positive means an unknown mass, and convert_unit then leaves
    // compositions as they are.
    std::array<double, 3> masses{-1.0, -1.0, -1.0};
    // The five values of the numbers line in their order; REPLOT takes the temperature from index
    // 1 and the pressure from index 3.
    std::array<float, 5> head{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    // The two units are numbered differently: stored is 0 for mole and 1 for mass fractions,
    // wanted is 1 for mole and 2 for mass. Style 1 records carry phase numbers and tie-line ends,
    // style 0 records do not.
    std::int32_t style = -1, stored = -1, wanted = 1;
    // The orientation pair, and how tie-lines are thinned: 0 to 2 draw ever fewer of them and 3
    // draws none.
    std::int32_t a = 1, b = 2, density = 0;
    // True when the components stand on three lines, each with its mass, and not on one line of
    // names. to_numbers_line counts lines by it.
    bool carries_masses = false;
    std::int32_t head_lines = 0;
    FText<260> data, log;
    ReplotLabels labels;
    /// More than 40 labels: the records end at the first label not kept.
    bool labels_cut = false;
    // Points are stored flat as x, y, x, y. The first array holds one side of a region, the second
    // the other end of each tie-line at the same index.
    std::array<float, 2 * REPLOT_MAX_POINTS> first{}, second{};
    /// A closed region's curve: both sides, then its first point again.
    std::array<float, 2 * (2 * REPLOT_MAX_POINTS + 1)> joined{};
};

/// (u, v) in the wanted unit, from the stored one.
void convert_unit(const ReplotRun& r, float& u, float& v) {
    // Converts only when the stored and wanted units differ. With masses 10 and 30, mole fractions
    // 0.5 and 0.5 become 5 / 20 and 15 / 20, so 0.25 and 0.75.
    const bool to_mass = r.wanted == 2 && r.stored == 0, to_mole = r.wanted == 1 && r.stored == 1;
    if (!to_mass && !to_mole) return;
    // The sum runs over the three components, so one unknown mass rules out the conversion of any
    // fraction.
    for (const double m : r.masses)
        if (!(m > 0.0)) return;
    const float m1 = static_cast<float>(r.masses[0]), m2 = static_cast<float>(r.masses[1]),
                m3 = static_cast<float>(r.masses[2]);
    const float w = 1.0f - u - v;
    if (to_mass) {
        const float p1 = u * m1, p2 = v * m2, p3 = w * m3;
        const float s = p1 + p2 + p3;
        if (s == 0.0f) return;
        u = p1 / s;
        v = p2 / s;
    } else {
        const float p1 = u / m1, p2 = v / m2, p3 = w / m3;
        const float s = p1 + p2 + p3;
        if (s == 0.0f) return;
        u = p1 / s;
        v = p2 / s;
    }
}

void to_view(const ReplotRun& r, float& u, float& v) {
    // The unit comes first, because the masses are numbered by the file's components and would no
    // longer match after the swap. The values change in place, so this may be applied just once to
    // each point.
    convert_unit(r, u, v);
    if (!(r.a == 1 && r.b == 2)) SWAPCO(r.a, r.b, u, v);
}

/// The molar mass of a component read as a formula; -1 (with a line) when
/// it is not one or holds an element of no known mass.
double component_mass(std::string_view name) {
    std::vector<FormulaTerm> terms;
    // A name that is no formula is an expected case here, so the parser must not leave its error
    // in the command's state.
    const std::int32_t kept = command_state().ERROR_CODE;
    const bool parsed = split_formula(trim_right(name), false, terms);
    command_state().ERROR_CODE = kept;
    const double mass = parsed ? molar_mass_of_terms(terms) : -1.0;
    if (mass > 0.0) return mass;
    replot_notice("No molar mass for the component " + std::string(trim_right(name)) +
                  ": its compositions are not converted");
    return -1.0;
}

/// The head lines the mapper writes (its head count is 5): three stamp
/// lines and the temperature and pressure lines, each known by its start.
constexpr std::array<std::string_view, 5> HEAD_LINE_STARTS{"Calculated", "from TERNARY input data file", "Log file",
                                                           "Temperature", "Pressure"};
/// Molar masses are drawn with in single precision; beyond this they are damage.
constexpr double MASS_LIMIT = 1.0e30;
/// The count of a closed region record: one end critical, both ends critical.
constexpr std::int32_t ONE_END_CRITICAL = 1, BOTH_ENDS_CRITICAL = 1000000;

/// The next line of UNIT that is not blank (blank lines are no records);
/// false at the end of the file.
bool next_used_line(int unit, std::string& line) {
    while (unit_read_line(unit, line) == 0)
        if (!trim_right(line).empty()) return true;
    return false;
}

/// The fractions (x, y) of a point of the diagram: on the triangle x, y and
/// 1 - x - y are fractions; on the square of a reciprocal system each lies
/// within -1 to 1. Else refused in C for WHAT.
bool inside_diagram(RecordCheck& c, double x, double y, std::string_view what) {
    // On the triangle the sum is tested as well, since x = 0.7 and y = 0.6 are each fractions but
    // leave less than nothing for the third component. A small slack lets rounded values on an
    // edge pass.
    if (!square_diagram())
        return c.fraction(x, what) && c.fraction(y, what) &&
               c.within(x + y, -2.0 * RECORD_FRACTION_SLACK, 1.0 + RECORD_FRACTION_SLACK,
                        std::string(what) + " (its two fractions together)");
    const double lo = -1.0 - RECORD_FRACTION_SLACK, hi = 1.0 + RECORD_FRACTION_SLACK;
    return c.within(x, lo, hi, what) && c.within(y, lo, hi, what) &&
           c.within(x + y, -2.0 * RECORD_FRACTION_SLACK, 2.0 + RECORD_FRACTION_SLACK,
                    std::string(what) + " (its two fractions together)");
}

/// Reads N points (x, y pairs) of a record the drawing uses into V; false
/// when they do not read or one lies off the diagram, the file refused at
/// its record in R's check.
bool read_points(int unit, ReplotRun& r, float* v, std::size_t n, std::string_view what) {
    // The values are read and tested in double precision and then narrowed. The targets refer to
    // the elements of d, which must not change size once they are made. After a failure V may hold
    // part of the points.
    std::vector<double> d(2 * n, 0.0);
    ReadTargets targets;
    targets.reserve(2 * n);
    for (double& x : d) targets.emplace_back(x);
    if (!r.check.read(unit, targets, what)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!inside_diagram(r.check, d[2 * i], d[2 * i + 1], what)) return false;
        v[2 * i] = static_cast<float>(d[2 * i]);
        v[2 * i + 1] = static_cast<float>(d[2 * i + 1]);
    }
    return true;
}

/// The whole number of the first value of LINE (a count of the records);
/// else refused in C for WHAT.
bool count_of(std::string_view line, RecordCheck& c, std::int32_t& n, std::string_view what) {
    double v = 0.0;
    if (read_list(line, {v}).status != READ_OK) return c.refuse(std::string(what) + " does not read");
    // The range covers the meanings that walk_records gives to a count: -1 to -3 for labels and up
    // to 1000000 for the mark of two critical ends.
    return c.integer(v, -3, BOTH_ENDS_CRITICAL, n, what);
}

/// The line of phase numbers of a record: one to three positive whole
/// numbers. The drawing does not use them, but a damaged one would be read
/// as a record of another kind.
bool read_phase_numbers(int unit, RecordCheck& c) {
    std::string line;
    const bool there = next_used_line(unit, line);
    // Tells the check which record was read last, so that a refusal points to the right place in
    // the file.
    c.at(unit_records_read(unit));
    if (!c.present(there, "the phase numbers of a record")) return false;
    std::vector<std::string> tokens;
    blank_tokens(line, NUMBER_TOKEN_WIDTH, tokens);
    if (tokens.empty() || tokens.size() > 3) return c.refuse("the record's phase numbers are not one to three numbers");
    for (const std::string& t : tokens) {
        double v = 0.0;
        std::int32_t phase = 0;
        if (read_list(std::string_view(t), {v}).status != READ_OK) return c.refuse("a phase number does not read");
        if (!c.integer(v, 1, INT32_MAX, phase, "a phase number")) return false;
    }
    return true;
}

/// The head: the count and its lines (the data and log names kept; the
/// mapper's five known by their starts), the component names and masses.
/// False when R's check refused it.
bool read_head(int unit, ReplotRun& r) {
    RecordCheck& c = r.check;
    double count = 0.0;
    if (!c.read(unit, {count}, "the head count") ||
        !c.integer(count, 0, MAX_HEAD_LINES, r.head_lines, "the head count"))
        return false;
    // The starts of the head lines are demanded only when there are exactly five; with another
    // count the lines are free text.
    const bool mapper_head = r.head_lines == static_cast<std::int32_t>(HEAD_LINE_STARTS.size());
    std::string line;
    for (std::size_t i = 0; i < static_cast<std::size_t>(r.head_lines); ++i) {
        const bool there = unit_read_line(unit, line) == 0;
        c.at(unit_records_read(unit));
        if (!c.present(there, "its head lines")) return false;
        if (mapper_head && !line.starts_with(HEAD_LINE_STARTS[i]))
            return c.refuse("the head line \"" + std::string(HEAD_LINE_STARTS[i]) + " ...\" is missing");
        // The text before the name is 28 characters long, so the name begins at index 29 after one
        // separator; for the log line the same reckoning gives 9.
        if (line.size() >= 23 && line.substr(13, 10) == "input data") r.data = line.size() > 29 ? line.substr(29) : "";
        if (line.starts_with("Log file")) r.log = line.size() > 9 ? line.substr(9) : "";
    }
    const bool there = unit_read_line(unit, line) == 0;
    c.at(unit_records_read(unit));
    if (!c.present(there, "its component lines")) return false;
    if (line.size() > 120) line.resize(120);
    FText<40> name;
    double mass = 0.0;
    // Two layouts are told apart by trial. When the line reads as a name and a number, it is the
    // first of three such lines; otherwise it holds three names in fields of 20 characters, and
    // the masses are worked out from the names.
    if (read_list(std::string_view(line), {name, mass}).status == READ_OK) {
        r.carries_masses = true;
        for (std::size_t k = 0; k < 3; ++k) {
            if (k > 0 && !c.read(unit, {name, mass}, "a component line")) return false;
            if (!c.within(mass, -MASS_LIMIT, MASS_LIMIT, "a molar mass")) return false;
            r.names[k] = name;
            r.masses[k] = mass;
        }
    } else {
        // Padded to 60 characters, so that the third field can be cut out of a short line.
        line.resize(60, ' ');
        for (std::size_t k = 0; k < 3; ++k) {
            r.names[k] = line.substr(20 * k, 20);
            r.masses[k] = r.names[k].trimmed().empty() ? -1.0 : component_mass(r.names[k].view());
        }
    }
    return true;
}

/// Positions UNIT at the numbers line.
bool to_numbers_line(int unit, const ReplotRun& r) {
    // Starts from the top of the file each time, so it can be used again between the two walks. It
    // relies on the line count and layout found by read_head, which must have run before.
    unit_rewind(unit);
    std::string line;
    // The count line, the head lines and one or three component lines: with five head lines and
    // masses, 5 + 2 + 2 = 9.
    const std::int32_t lines = r.head_lines + 2 + (r.carries_masses ? 2 : 0);
    for (std::int32_t i = 0; i < lines; ++i)
        if (!next_used_line(unit, line)) return false;
    return true;
}

/// Positions UNIT at the first record after the numbers line.
bool to_records(int unit, const ReplotRun& r) {
    std::string line;
    return to_numbers_line(unit, r) && next_used_line(unit, line);
}

/// The numbers line after the names: record style (0 or 1), T (K), stored
/// unit (0 mole, 1 mass fractions), P (Pa), diagram type (2 to 5, or -1 when
/// not given); the diagram type is taken. False when R's check refused it.
bool read_numbers_line(int unit, ReplotRun& r) {
    RecordCheck& c = r.check;
    std::string line;
    const bool there = to_numbers_line(unit, r) && next_used_line(unit, line);
    c.at(unit_records_read(unit));
    if (!c.present(there, "its numbers line")) return false;
    if (line.size() > 80) line.resize(80);
    std::vector<std::string> tokens;
    if (!blank_tokens(line, NUMBER_TOKEN_WIDTH, tokens) || tokens.size() != 5)
        return c.refuse("the numbers line does not hold five numbers of at most 30 characters");
    double v[5] = {};
    if (read_list(std::string_view(line), {v[0], v[1], v[2], v[3], v[4]}).status != READ_OK)
        return c.refuse("the numbers line holds a value that is no number");
    std::int32_t type = -1;
    if (!c.integer(v[0], 0, 1, r.style, "the record style") || !c.within(v[1], 0.0, MASS_LIMIT, "the temperature") ||
        !c.integer(v[2], 0, 1, r.stored, "the composition unit") || !c.within(v[3], 0.0, MASS_LIMIT, "the pressure") ||
        !c.integer(v[4], -1, 5, type, "the diagram type"))
        return false;
    // The range test above has to admit -1 for a type not given, so 0 and 1 are refused here.
    if (type >= 0 && type < 2) return c.refuse("the diagram type " + std::to_string(type) + " is none of 2 to 5");
    for (std::size_t i = 0; i < 5; ++i) r.head[i] = static_cast<float>(v[i]);
    // The type goes into the shared graphics state; -1 leaves the one already there.
    if (type != -1) mod_graphics().DIAGRAM_TYPE = type;
    return true;
}

void draw_polyline(const float* xy, std::size_t points) {
    bool moved = false;
    for (std::size_t i = 0; i < points; ++i) {
        float X = 0.0f, Y = 0.0f;
        CNVRT(xy[2 * i], xy[2 * i + 1], X, Y);
        if (!placeable(X, Y)) {
            // A point that cannot be placed breaks the curve: the next good point starts a new
            // piece, so no line bridges the gap.
            moved = false;
            continue;
        }
        if (moved) JOIN(X, Y);
        else POSITN(X, Y);
        moved = true;
    }
    EMTBUF();
}

void to_view_all(const ReplotRun& r, float* xy, std::size_t points) {
    for (std::size_t i = 0; i < points; ++i) to_view(r, xy[2 * i], xy[2 * i + 1]);
}

/// What a walk over the records does: read and check every record the
/// drawing uses and keep the labels (nothing drawn), or draw them.
enum class Walk { CHECK, DRAW };

/// The plain curves of a file of record style 0, to the end of the file.
bool walk_plain_curves(int unit, ReplotRun& r, Walk walk) {
    // Each curve is a count line followed by that many points. Both walks read the same records;
    // the check stops short of changing or drawing them.
    std::string line;
    while (next_used_line(unit, line)) {
        r.check.at(unit_records_read(unit));
        std::int32_t m = 0;
        if (!count_of(line, r.check, m, "the count of a curve")) return false;
        // The upper limit is the size of the array the points are read into.
        if (m < 1 || m > REPLOT_MAX_POINTS)
            return r.check.refuse("the count of a curve " + std::to_string(m) + " is outside 1 to 1000");
        const std::size_t points = static_cast<std::size_t>(m);
        if (!read_points(unit, r, r.first.data(), points, "a point of a curve")) return false;
        if (walk == Walk::CHECK) continue;
        to_view_all(r, r.first.data(), points);
        draw_polyline(r.first.data(), points);
    }
    return true;
}

/// A label record after its count -PHASES: the phase names, then the
/// position. The check keeps it (up to 40: the first label beyond them ends
/// the records, with one line). False when refused, or at that label.
bool walk_label(int unit, ReplotRun& r, Walk walk, std::int32_t phases, std::int32_t& seen) {
    if (walk == Walk::DRAW) {
        // When the check stopped at a label too many, the drawing walk must stop at the same one,
        // because nothing after it has been checked. With 40 labels kept, the 41st seen ends the
        // walk.
        if (r.labels_cut && ++seen > r.labels.COUNT) return false;
    } else if (r.labels.COUNT >= REPLOT_MAX_LABELS) {
        replot_notice("The ternary result file has more than 40 labels");
        r.labels_cut = true;
        return false;
    }
    // The slot for the label, used only by the check. The bound keeps the index inside the list in
    // the drawing walk, when the list may already be full.
    const std::size_t at = static_cast<std::size_t>(std::min(r.labels.COUNT + 1, REPLOT_MAX_LABELS));
    std::array<FText<20>, 3> names{};
    ReadTargets targets;
    for (std::int32_t p = 0; p < phases; ++p) targets.emplace_back(names[static_cast<std::size_t>(p)]);
    float xy[2] = {0.0f, 0.0f};
    if (!r.check.read(unit, targets, "the phase names of a label")) return false;
    // A number where a name belongs: the record is of another kind.
    for (std::int32_t p = 0; p < phases; ++p) {
        double v = 0.0;
        if (read_list(names[static_cast<std::size_t>(p)].trimmed(), {v}).status == READ_OK)
            return r.check.refuse("the phase name of a label " + names[static_cast<std::size_t>(p)].trimmed_str() +
                                  " is a number");
    }
    if (!read_points(unit, r, xy, 1, "the position of a label")) return false;
    // The drawing walk reads a label merely to move past it; WRTLAB writes the kept ones later.
    if (walk == Walk::DRAW) return true;
    for (std::size_t p = 1; p <= 3; ++p) r.labels.NAMES(at, p) = names[p - 1];
    r.labels.PHASES(at) = phases;
    // Kept in the file's own unit and orientation, since neither choice of the user has been read
    // when the check runs.
    r.labels.POSITION(at, 1) = xy[0];
    r.labels.POSITION(at, 2) = xy[1];
    r.labels.COUNT += 1;
    return true;
}

/// The records from the line after the numbers line to the starting
/// compositions: tie-lines, boundaries, triangles and labels. False when
/// R's check refused the file; a file that holds a region or triangle
/// must reach its starting compositions.
bool walk_records(int unit, ReplotRun& r, Walk walk) {
    // The first number of a record decides its kind: -1 to -3 is a label with that many phases, 0
    // a triangle or, in style 0, the start of the plain curves, 1 and 1000000 announce a closed
    // region whose real count follows, and another number is the count of a boundary. Both walks
    // must read exactly the same lines, so reading comes before the test of the walk.
    RecordCheck& c = r.check;
    std::int32_t labels_seen = 0;
    bool owes_tail = false;
    std::string line;
    const auto next_count = [&](std::int32_t& n, std::string_view what) {
        if (!next_used_line(unit, line)) {
            c.at(unit_records_read(unit));
            return c.present(false, what);
        }
        c.at(unit_records_read(unit));
        return count_of(line, c, n, what);
    };
    for (;;) {
        if (!next_used_line(unit, line)) {
            c.at(unit_records_read(unit));
            // A file may end here without its starting compositions only when no region or
            // triangle has been read.
            return !owes_tail || c.present(false, "its starting compositions");
        }
        c.at(unit_records_read(unit));
        if (line.starts_with("Start")) return true;
        std::int32_t n = 0;
        if (!count_of(line, c, n, "the count of a record")) return false;
        if (n < 0) {
            // False can mean a refused record or a label beyond the limit; the check's own state
            // tells them apart, so too many labels still let the file be drawn.
            if (!walk_label(unit, r, walk, -n, labels_seen)) return c.ok();
            continue;
        }
        int join = 0;
        if (n == ONE_END_CRITICAL || n == BOTH_ENDS_CRITICAL) {
            join = n == ONE_END_CRITICAL ? 1 : 2;
            if (!next_count(n, "the count of a closed region")) return false;
            if (n < 2 || n > REPLOT_MAX_POINTS)
                return c.refuse("the count of a closed region " + std::to_string(n) + " is outside 2 to 1000");
        }
        if (n == 0) {
            if (r.style == 0) return walk_plain_curves(unit, r, walk);
            if (!read_phase_numbers(unit, c)) return false;
            float v[9] = {};
            std::vector<double> d(9, 0.0);
            ReadTargets targets;
            for (double& x : d) targets.emplace_back(x);
            if (!c.read(unit, targets, "a three-phase triangle")) return false;
            // The nine values hold the three x first, then the three y; the last three are read
            // with them but not used.
            for (std::size_t j = 0; j < 3; ++j)
                if (!inside_diagram(c, d[j], d[j + 3], "a corner of a three-phase triangle")) return false;
            for (std::size_t j = 0; j < 9; ++j) v[j] = static_cast<float>(d[j]);
            owes_tail = true;
            if (walk == Walk::CHECK) continue;
            ReplotFigure fig{};
            for (std::size_t j = 1; j <= 3; ++j) {
                float x = v[j - 1], y = v[j + 2];
                to_view(r, x, y);
                fig(j, 1) = x;
                fig(j, 2) = y;
            }
            PLTREP(3, fig);
            continue;
        }
        // This bound protects the point arrays, since count_of lets through numbers far above
        // 1000.
        if (n > REPLOT_MAX_POINTS)
            return c.refuse("a boundary of " + std::to_string(n) + " points: more than 1000");
        const std::size_t points = static_cast<std::size_t>(n);
        if (r.style == 1 && !read_phase_numbers(unit, c)) return false;
        if (!read_points(unit, r, r.first.data(), points, "a point of a boundary")) return false;
        if (r.style == 1 && !read_points(unit, r, r.second.data(), points, "a tie-line end")) return false;
        owes_tail = true;
        if (walk == Walk::CHECK) continue;
        const bool joined = join != 0 && r.style == 1;
        to_view_all(r, r.first.data(), points);
        if (r.style == 1) to_view_all(r, r.second.data(), points);
        if (r.density != 3 && r.style == 1) {
            // Every third stored tie-line is a candidate: of 10 points those at 0, 3, 6 and 9, at
            // array index 6 i because a point takes two places. Density 1 keeps every second
            // candidate, here 0 and 6, and density 2 every third, here 0 and 9.
            for (std::size_t i = 0; i < (points + 2) / 3; ++i) {
                if ((r.density == 1 && i % 2 != 0) || (r.density == 2 && i % 3 != 0)) continue;
                ReplotFigure fig{};
                fig(1, 1) = r.first[6 * i];
                fig(1, 2) = r.first[6 * i + 1];
                fig(2, 1) = r.second[6 * i];
                fig(2, 2) = r.second[6 * i + 1];
                PLTREP(2, fig);
            }
        }
        if (points < 2) continue;
        if (joined) {
            std::size_t k = 0;
            // One curve round the region: up the first side and back down the second, so that the
            // two sides meet at the critical end. When both ends are critical the first point is
            // added again to close it; three tie-lines then give 7 points.
            for (std::size_t i = 0; i < 2 * points; ++i) r.joined[k++] = r.first[i];
            for (std::size_t i = points; i-- > 0;) {
                r.joined[k++] = r.second[2 * i];
                r.joined[k++] = r.second[2 * i + 1];
            }
            if (join == 2) {
                r.joined[k++] = r.first[0];
                r.joined[k++] = r.first[1];
            }
            draw_polyline(r.joined.data(), k / 2);
        } else {
            draw_polyline(r.first.data(), points);
            if (r.style == 1) draw_polyline(r.second.data(), points);
        }
    }
}

std::array<std::int32_t, 2> orientation_pair(std::int32_t code) {
    // Code 1 and codes not listed give the plain orientation 1, 2. The pair is what SWAPCO and
    // corner_components take.
    switch (code) {
    case 2: return {1, 3};
    case 3: return {2, 1};
    case 4: return {3, 1};
    case 5: return {2, 3};
    case 6: return {3, 2};
    default: return {1, 2};
    }
}

/// The centre at the start composition of the section, normalised and
/// stored back, when all three fractions (in the wanted unit) are defined.
/// False when they sum to less than 1e-6: nothing is drawn.
bool centre_on_start_composition(const ReplotRun& r, bool square) {
    std::array<double, 3> f{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int c = static_cast<int>(i + 1);
        f[i] = r.wanted == 1 ? COMPONENT_AMOUNT(c) : COMPONENT_MASS(c);
        // With a fraction undefined the centre stays where it is, and the replot goes on.
        if (is_true(UNDEFINED(f[i])) || !std::isfinite(f[i])) return true;
    }
    const double sum = f[0] + f[1] + f[2];
    if (sum < 1.0e-6) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        // The normalised values are written back to the system's state, not just used here:
        // amounts 2, 1, 1 become 0.5, 0.25, 0.25.
        f[i] /= sum;
        if (r.wanted == 1) SET_COMPONENT_AMOUNT(static_cast<int>(i + 1), f[i]);
        else SET_COMPONENT_MASS(static_cast<int>(i + 1), f[i]);
    }
    TERNARY_REPLOT_VIEW& v = view();
    place(r.a, r.b, static_cast<float>(f[0]), static_cast<float>(f[1]), v.CX, v.CY);
    if (square) {
        // The square's centre is held on a scale of 0 to 1, as the window in REPLOT needs it,
        // while the converted position is on 0 to 100.
        v.CX /= 100.0f;
        v.CY /= 100.0f;
    }
    return true;
}

/// The file to replot: the results name, else the newest result of the
/// results listing's root; blank (after its line) when neither exists.
std::string find_result_file() {
    const std::string name = replot_results_name(graph_module_state().TERNARY_RESULTS_NAME.view());
    if (exists(name)) return name;
    const FText<260> listing = RESULTS_FILE_NAME();
    if (exists(listing.trimmed())) {
        int unit = 0;
        FILE_OPEN(unit, "count.rep", "SOR");
        if (command_state().ERROR_CODE == 0) {
            std::int32_t count = 0;
            const bool read = read_list(unit, {count}).status == READ_OK;
            FILE_CLOSE(unit);
            if (read) {
                // The number in count.rep completes the name: the listing's root followed by 12
                // and .tnr for a count of 12.
                const std::string newest = result_name_root(listing.view()) + std::to_string(count) + ".tnr";
                if (exists(newest)) return newest;
            }
        }
        // A failed search for the newest result is no error of the command; the notice below is
        // what the user gets.
        command_state().ERROR_CODE = 0;
    }
    replot_notice("No ternary result file " + (name.empty() ? std::string("is named") : name));
    return {};
}

}  // namespace

// Runs a whole replot. The file is checked in full first; the user's choices of unit, orientation,
// density and zoom are then applied, and frame, records, labels, experiment and stamps are drawn
// in that order. Each return before the drawing closes the file if it was open. The shared graph
// state is changed where a factor or the unit was not set.
void REPLOT() {
    GRAPH_MODULE_STATE& g = graph_module_state();
    TERNARY_REPLOT_VIEW& v = view();
    for (std::size_t k = 1; k <= 2; ++k)
        if (g.TERNARY_PLOT_FACTORS(k) == 0.0f) g.TERNARY_PLOT_FACTORS(k) = 1.0f;
    const std::string file = find_result_file();
    if (file.empty()) return;
    int unit = 0;
    FILE_OPEN(unit, file, "SOR");
    if (command_state().ERROR_CODE != 0) {
        replot_notice("Unable to open the ternary result file " + file);
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    const FText<260> shown = OSUNAM(unit);

    v = TERNARY_REPLOT_VIEW{};
    // The working state is static and keeps the values of the last replot, so it is reset on the
    // next line. One replot must therefore end before another starts.
    static ReplotRun r;
    r = ReplotRun{};
    r.check = RecordCheck(shown.trimmed_str());
    // Every record the drawing uses is read and checked, and the labels
    // kept, before anything is drawn: a damaged file is refused whole.
    if (!read_head(unit, r) || !read_numbers_line(unit, r) || !walk_records(unit, r, Walk::CHECK) ||
        !to_records(unit, r)) {
        FILE_CLOSE(unit);
        r.check.report();
        return;
    }

    const bool square = square_diagram();
    if (square) v.CX = v.CY = 0.5f;
    // With no valid choice the file's own unit is taken: stored 0 becomes 1 and stored 1 becomes
    // 2.
    if (g.TERNARY_UNIT != 1 && g.TERNARY_UNIT != 2) g.TERNARY_UNIT = r.stored + 1;
    r.wanted = g.TERNARY_UNIT;
    const std::array<std::int32_t, 2> pair = orientation_pair(g.TERNARY_ORIENTATION);
    r.a = pair[0];
    r.b = pair[1];
    // The user's 1 to 4 become 0 to 3; another value counts as 0. Files of style 0 hold no
    // tie-lines, so they get 3.
    r.density = g.TERNARY_DENSITY >= 1 && g.TERNARY_DENSITY <= 4 ? g.TERNARY_DENSITY - 1 : 0;
    if (r.style == 0) r.density = 3;
    const std::string experiment = replot_experiment_name(g.TERNARY_EXPERIMENT_NAME.view());
    const bool with_experiment = exists(experiment);
    for (std::int32_t i = 1; i <= r.labels.COUNT; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        // Done once, now that unit and orientation are known, because the check kept the positions
        // as the file gives them.
        to_view(r, r.labels.POSITION(n, 1), r.labels.POSITION(n, 2));
    }

    EMTBUF();
    const float zx = g.TERNARY_PLOT_FACTORS(1), zy = g.TERNARY_PLOT_FACTORS(2);
    // A factor outside 0.25 to 1000 in one direction resets both to 1.
    if (zx < 0.25f || zy < 0.25f || !std::isfinite(zx) || !std::isfinite(zy) || zx > 1.0e3f || zy > 1.0e3f) {
        v.ZX = v.ZY = 1.0f;
    } else {
        v.ZX = zx;
        v.ZY = zy;
    }
    // A plot shrunk evenly gets smaller letters: 0.25 at a zoom of 0.5. This must come before
    // DTRMOD, which sets such a zoom to 1.
    v.LABEL_SIZE = v.ZX == v.ZY && v.ZX < 1.0f ? 0.5f * v.ZX : 0.5f;
    if (!centre_on_start_composition(r, square)) {
        FILE_CLOSE(unit);
        return;
    }
    // At an even zoom of 1 or less the whole triangle fits the window, so it is centred on the
    // triangle and not on the start composition.
    if (v.ZX == v.ZY && v.ZX <= 1.0f && !square) {
        v.CX = DEFAULT_CX;
        v.CY = DEFAULT_CY;
    }

    const float temperature = r.head[1], pressure = r.head[3];
    if (!square) {
        DTRMOD(r.names, r.a, r.b, temperature, pressure);
    } else {
        // The square is not shrunk: below zoom 1 its window would be wider than the diagram.
        v.ZX = std::max(v.ZX, 1.0f);
        v.ZY = std::max(v.ZY, 1.0f);
        // A window of width 1 / z around c, pushed back inside 0 to 1 without changing its width:
        // c = 0.1 and z = 2 give -0.15 to 0.35, moved to 0 to 0.5.
        const auto window = [](float c, float z, float& lo, float& hi) {
            lo = c - 1.0f / (2.0f * z);
            hi = c + 1.0f / (2.0f * z);
            if (lo < 0.0f) {
                hi -= lo;
                lo = 0.0f;
            } else if (hi > 1.0f) {
                lo -= hi - 1.0f;
                hi = 1.0f;
            }
        };
        float x1 = 0.0f, x2 = 1.0f, y1 = 0.0f, y2 = 1.0f;
        window(v.CX, v.ZX, x1, x2);
        window(v.CY, v.ZY, y1, y2);
        v.XMIN = 100.0f * x1;
        v.XMAX = 100.0f * x2;
        v.YMIN = 100.0f * y1;
        v.YMAX = 100.0f * y2;
        // Copies are passed to PLOTRP, so the view's limits stay as set for the mapping, the
        // labels and the stamps below.
        float ylo = v.YMIN, yhi = v.YMAX;
        PLOTRP(v.XMIN, v.XMAX, ylo, yhi, r.names, temperature, pressure);
        CLIPON(0);
        MAP(v.XMIN, v.XMAX, v.YMIN, v.YMAX);
    }

    // The file stands at its first record, because to_records moved it back there after the check.
    walk_records(unit, r, Walk::DRAW);
    WRTLAB(r.labels, v.XMIN, v.XMAX, v.YMIN, v.YMAX);
    EMTBUF();
    FILE_CLOSE(unit);
    r.check.report();  // only when the file changed since it was checked
    if (with_experiment) {
        int exp_unit = 0;
        FILE_OPEN(exp_unit, experiment, "SOR");
        if (command_state().ERROR_CODE == 0) {
            EXPLUT(r.a, r.b, exp_unit);
            EMTBUF();
            FILE_CLOSE(exp_unit);
        } else {
            // The experiment file is optional, so a failure to open it is cleared and the replot
            // goes on.
            command_state().ERROR_CODE = 0;
        }
    }
    FILDAT(shown.view(), v.XMIN, v.XMAX, v.YMIN, v.YMAX, r.data.view(), r.log.view());
    if (!square) TRIMOD();
    EMTBUF();
    FRAME();
    // The next user of the view finds it unzoomed and centred.
    v.ZX = v.ZY = 1.0f;
    v.CX = DEFAULT_CX;
    v.CY = DEFAULT_CY;
}

}  // namespace kv
