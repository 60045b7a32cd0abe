/*
 * Looks for a single bad value in a table of Y against T by taking differences of a chosen order,
 * in which one wrong point leaves a known pattern. DIFFS picks the points on the temperature grid,
 * slides a window over them, fills the shared DIFFERENCE_TABLE and plots the differences through
 * CLIPXY. It then compares the largest one with the pattern and leaves SUGGESTED_POINT and
 * SUGGESTED_Y for the corrections command. DCDIFF prints the table, so it has to run after DIFFS
 * has filled it for the same order.
 */
#include "modules/fitting/difference_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

/// A point lies on the grid when the remainder of T by the step is below this [K].
constexpr float GRID_REMAINDER = 1.0e-6f;
/// Spacings below this [K] count as this in the divided differences.
constexpr float MIN_SPACING = 1.0f;
/// No suggestion while the implied error stays at or below this.
constexpr float SUGGESTION_LIMIT = 0.001f;

// Cuts toward zero for both signs: 1.23456 gives 1.2345 and -1.23456 gives -1.2345.
float cut_to_4_decimals(float x) { return std::trunc(x * 10000.0f) / 10000.0f; }

/// The remainder of T by STEP as single-precision MOD forms it.
float grid_remainder(float t, float step) { return t - std::trunc(t / step) * step; }

// Multiplying before dividing keeps each intermediate value whole. For n = 4 and k = 2 the steps
// are 3 and then 3 * 4 / 2 = 6; k = 0 gives 1.
double binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

/// The short text of X cut toward zero to four decimals, in 8 characters.
std::string label_number(float x) { return FText<8>(SGURTC(cut_to_4_decimals(x)).view()).str(); }

}  // namespace

// Draws the part of a segment that lies within the graph's ranges. The limits are sorted first, so
// a reversed axis works too. With both ends inside, the segment is drawn as it is; otherwise the
// missing ends are replaced by crossings with the sides.
void CLIPXY(float X1, float Y1, float X2, float Y2) {
    const MOD_GRAPHICS& g = mod_graphics();
    const float xlo = std::min(g.XMIN, g.XMAX), xhi = std::max(g.XMIN, g.XMAX);
    const float ylo = std::min(g.YMIN, g.YMAX), yhi = std::max(g.YMIN, g.YMAX);
    auto inside = [&](float x, float y) { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; };
    struct P {
        float x, y, s;  // s: place along the segment, 0 at (X1, Y1), 1 at (X2, Y2)
    };
    std::vector<P> found;
    if (inside(X1, Y1)) found.push_back({X1, Y1, 0.0f});
    if (inside(X2, Y2)) found.push_back({X2, Y2, 1.0f});
    if (found.size() < 2) {
        // Level and upright segments are handled apart because the general case divides by Y2 - Y1
        // and X2 - X1.
        if (Y1 == Y2) {
            if (Y1 < ylo || Y1 > yhi) return;
            const float a = std::clamp(X1, xlo, xhi), b = std::clamp(X2, xlo, xhi);
            if (a == b) return;
            POSITN(a, Y1);
            JOIN(b, Y1);
            return;
        }
        if (X1 == X2) {
            if (X1 < xlo || X1 > xhi) return;
            const float a = std::clamp(Y1, ylo, yhi), b = std::clamp(Y2, ylo, yhi);
            if (a == b) return;
            POSITN(X1, a);
            JOIN(X1, b);
            return;
        }
        // Takes a crossing strictly between the ends, and no more than two points in all. A line
        // through a corner meets two sides at the same place, so a repeat of the first point is
        // refused.
        auto add = [&](float x, float y, float s) {
            if (found.size() >= 2 || !(s > 0.0f && s < 1.0f)) return;
            if (!found.empty() && found.front().x == x && found.front().y == y) return;
            found.push_back({x, y, s});
        };
        for (const float x : {xlo, xhi}) {
            const float s = (x - X1) / (X2 - X1);
            const float y = Y1 + s * (Y2 - Y1);
            if (y >= ylo && y <= yhi) add(x, y, s);
        }
        for (const float y : {ylo, yhi}) {
            const float s = (y - Y1) / (Y2 - Y1);
            const float x = X1 + s * (X2 - X1);
            if (x >= xlo && x <= xhi) add(x, y, s);
        }
        if (found.size() < 2) return;
    }
    // Restores the drawing direction. In a window of 0 to 10 both ways, (-10, 0) to (10, 10) finds
    // the inside end first, then the crossing (0, 5) at s = 0.5; the swap draws from (0, 5) to
    // (10, 10).
    if (found[1].s < found[0].s) std::swap(found[0], found[1]);
    POSITN(found[0].x, found[0].y);
    JOIN(found[1].x, found[1].y);
}

void DIFFS(const std::int32_t& NPTS, const PointValues& T, const PointValues& Y, const std::int32_t& CHECK_ORDER,
           const std::int32_t& N1, const std::int32_t& N2, const float& STEP, const float& SCALE) {
    F& f = function_fitting();
    const int n = std::clamp<int>(CHECK_ORDER, 1, F::MAX_CHECK_ORDER - 1);
    const int npts = std::clamp<int>(NPTS, 0, F::MAX_POINTS);
    // Withdrawn before any test, so a run with too few grid points leaves no old suggestion
    // behind.
    f.SUGGESTED_POINT = 0;
    f.SUGGESTED_Y = 0.0f;
    PSPACE(0.25f, 1.2f, 0.1f, 0.931f);
    const bool plot = f.CHECK_PLOT_TERMINAL == 1 || f.CHECK_PLOT_FILE == 1;

    // With a step of 100, 300 K is kept and 298.15 K is left out. A step of zero or less leaves
    // the grid empty, which also avoids a division by zero.
    std::vector<int> grid;  // the points on the grid, in order
    if (STEP > 0.0f)
        for (int k = 1; k <= npts; ++k)
            if (grid_remainder(T(k), STEP) < GRID_REMAINDER) grid.push_back(k);
    const int g_count = static_cast<int>(grid.size());

    // One difference of order n needs n + 1 points.
    if (g_count > n) {
        if (plot) {
            std::string title = "DIFFERENCE ORDER: " + std::to_string(n) + "      btwn " + std::to_string(N1) + "," +
                                std::to_string(N2) + (f.CHECK_MODE == CHECK_MODE_MISFIT ? "   MISFIT" : "   ERROR");
            const float low = -SCALE;
            KV_AXIS(T(1), T(npts), low, SCALE, -6, 0.0f, -3, 0.0f, "T / K", "DIFFERENCE", FText<80>(title).view());
            HRDLIN(3);
            if (N1 > 1 && N1 <= npts) {
                POSITN(T(N1), low);
                JOIN(T(N1), SCALE);
            }
            if (N2 >= 1 && N2 < npts) {
                POSITN(T(N2), low);
                JOIN(T(N2), SCALE);
            }
            HRDLIN(1);
        }

        // Window w holds the grid points w .. w + n.
        std::vector<float> stored;
        int first_window = 0;  // the window of stored difference 1
        int stored_to_n2 = 0;  // K: stored differences whose window starts at or before N2
        // Held at zero from below, since a negative count would turn into a huge unsigned limit.
        const std::size_t store_limit = static_cast<std::size_t>(std::max(n + (N2 - N1) + 1, 0));
        float prev_x = 0.0f, prev_y = 0.0f;
        for (int w = 1; w <= g_count - n; ++w) {
            float xs[F::MAX_CHECK_ORDER + 1], ys[F::MAX_CHECK_ORDER + 1];
            for (int i = 0; i <= n; ++i) {
                xs[i] = T(grid[static_cast<std::size_t>(w - 1 + i)]);
                ys[i] = Y(grid[static_cast<std::size_t>(w - 1 + i)]);
            }
            // The scale turns divided differences back into plain ones for even spacing. For Y =
            // 1, 2, 4 at steps of 100, order 2 gives 0.00005, and 100 * 200 times that is 1, the
            // same as 4 - 2 * 2 + 1. In misfit mode each order multiplies by STEP instead.
            float scale = 1.0f;
            for (int m = 1; m <= n; ++m) {
                // Works in place: after pass m, ys[0] holds the divided difference of order m over
                // the first m + 1 points of the window.
                for (int i = 0; i <= n - m; ++i) ys[i] = (ys[i + 1] - ys[i]) / std::max(xs[i + m] - xs[i], MIN_SPACING);
                scale *= f.CHECK_MODE == CHECK_MODE_MISFIT ? STEP : xs[m] - xs[0];
                if (w <= F::MAX_POINTS) f.DIFFERENCE_TABLE(w, m) = scale * ys[0];
            }
            const float val = scale * ys[0];
            float xmean = 0.0f;
            for (int i = 0; i <= n; ++i) xmean += xs[i];
            xmean /= static_cast<float>(n + 1);
            if (w >= 2 && plot) CLIPXY(prev_x, prev_y, xmean, val);
            prev_x = xmean;
            prev_y = val;
            const int first_point = grid[static_cast<std::size_t>(w - 1)];
            // Windows starting before N1 are plotted but not stored, and the search below uses
            // just those starting no later than N2.
            if (first_point >= N1 && stored.size() < store_limit) {
                if (stored.empty()) first_window = w;
                stored.push_back(val);
                if (first_point <= N2) ++stored_to_n2;
            }
        }

        // The largest difference against the pattern of one bad point.
        const int k = stored_to_n2;
        // Signed binomial coefficients, the reverse of the pattern that an error of +1 leaves: -1,
        // 2, -1 for order 2.
        auto B = [&](int i) { return (i % 2 == 0 ? 1.0 : -1.0) * binomial(n, i - 1); };
        float e = 0.0f;
        int g = 0;
        double weight = 0.0;
        // An even order has one largest term in the middle. An error of 0.3 gives 0.3, -0.6, 0.3
        // at order 2, so E = -0.6, the weight is 2 and the correction is 0.3, which is subtracted
        // from Y. Among equal sizes the last wins.
        if (n % 2 == 0) {
            weight = B(n / 2 + 1);
            for (int i = 1; i <= k; ++i)
                if (g == 0 || std::fabs(stored[static_cast<std::size_t>(i - 1)]) >= std::fabs(e)) {
                    e = stored[static_cast<std::size_t>(i - 1)];
                    g = i;
                }
        } else {
            // An odd order has two middle terms of equal size and opposite sign, so the jump
            // between neighbouring differences is used. For order 3 they are -3 and 3 times the
            // error, a jump of 6 against a weight of -6.
            weight = B((n + 3) / 2) - B((n + 1) / 2);
            for (int i = 1; i <= k - 1; ++i) {
                const float d = stored[static_cast<std::size_t>(i)] - stored[static_cast<std::size_t>(i - 1)];
                if (g == 0 || std::fabs(d) >= std::fabs(e)) {
                    e = d;
                    g = i;
                }
            }
        }
        const float w = static_cast<float>(weight);
        if (g > 0 && std::fabs(e / w) > SUGGESTION_LIMIT) {
            // The suspect point is the first point of the window (n + 1)/2
            // after window g: the middle of the window that gave E.
            const int window = first_window + g - 1 + (n + 1) / 2;
            // For order 4 with first_window 3 and g 2 the result is 3 + 2 - 1 + 2 = 6, the middle
            // of window 4, which covers grid points 4 to 8. The grid then turns this into a point
            // number.
            const int p = grid[static_cast<std::size_t>(window - 1)];
            const float corr = -e / w;
            const float suggested = Y(p) - corr;
            if (f.CHECK_PLOT_TERMINAL != 1)
                unit_write_line(command_state().SCREEN_UNIT,
                                write_record("(' ERROR AT ', F7.2, ' POINT ', I3, '=', F7.3, '  TRY ', F8.3)",
                                             {T(p), p, corr, suggested}));
            if (plot) {
                const std::string label = "ERROR AT " + std::string(trim_right(label_number(T(p)))) + " POINT " +
                                          std::to_string(p) + "= " + std::string(trim_right(label_number(corr))) +
                                          " TRY " + label_number(suggested);
                // The label is placed on a 0 to 100 scale that replaces the one of the axes, so
                // this has to come after the curve.
                MAP(0.0f, 100.0f, 0.0f, 100.0f);
                CTRSIZ(0.5f);
                PLOTCS(5.0f, 1.0f, label, static_cast<std::int32_t>(label.size()));
            }
            f.SUGGESTED_POINT = p;
            f.SUGGESTED_Y = cut_to_4_decimals(suggested);
        }
    }
    if (plot) {
        EMTBUF();
        FRAME();
    }
    if (f.CHECK_REPORT == 1) DCDIFF(npts, T, Y, n);
}

void DCDIFF(std::int32_t NPTS, const PointValues& T, const PointValues& Y, std::int32_t ORDER) {
    const F& f = function_fitting();
    const int unit = command_state().SCREEN_UNIT;
    // The same limits as in DIFFS, so the columns printed are those it filled.
    const int n = std::clamp<int>(ORDER, 1, F::MAX_CHECK_ORDER - 1);
    unit_write_line(unit, "TABLE " + f.CODE.trimmed_str() + "   " + f.SUBST.trimmed_str());
    const char letter = f.CHECK_MODE == CHECK_MODE_MISFIT ? 'M' : 'E';
    // " NO.", then a column head per order from 0 to 7, cut after order n.
    std::string head = " NO." + std::string(13, ' ') + letter + "0";
    for (int m = 1; m <= 7; ++m) head += std::string(7, ' ') + letter + std::to_string(m);
    // The head up to order 0 takes 19 characters and each further order 9, the width of an F9.3
    // column; order 3 cuts it at 46.
    head.resize(static_cast<std::size_t>(9 * n + 19));
    unit_write_line(unit, head);
    const std::string layout = "(I3, 3X, F8.2, F8.3, " + std::to_string(n) + "F9.3)";
    for (int k = 1; k <= std::clamp<int>(NPTS, 0, F::MAX_POINTS); ++k) {
        RecordItems items{k, T(k), Y(k)};
        for (int m = 1; m <= n; ++m) items.emplace_back(f.DIFFERENCE_TABLE(k, m));
        unit_write_line(unit, write_record(layout, items));
    }
}

}  // namespace kv
