/*
 * Shades a triangle by a polygon fill on PostScript and EPS hard copies and by hatching otherwise.
 * The hatching turns the sides into line equations once, then steps down the scan lines and joins
 * the two crossings found on each.
 */
#include "plot/triangle_fill.h"

#include <cmath>

#include "plot/colour_fill.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"

namespace kv {
namespace {

// Corner n is at (T(n), T(n + 3)); the last join returns to corner 1 and closes the triangle.
void outline(const Array1<float, 6>& T) {
    POSITN(T(1), T(4));
    JOIN(T(2), T(5));
    JOIN(T(3), T(6));
    JOIN(T(1), T(4));
}

// Takes the two ends in either order and counts both as inside.
bool between(float v, float a, float b) { return v >= std::fmin(a, b) && v <= std::fmax(a, b); }

}  // namespace

void LINES(const Array1<float, 6>& T) {
    outline(T);
    HRDLIN(2);
    // The side lines: side k joins corners k and k + 1 (side 3 corners 3 and 1).
    float slope[3] = {0.0f, 0.0f, 0.0f}, intercept[3] = {0.0f, 0.0f, 0.0f};
    int vertical = 0;
    float vertical_x = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const std::size_t a = static_cast<std::size_t>(k + 1), b = static_cast<std::size_t>(k == 2 ? 1 : k + 2);
        // A side this close to vertical has no usable slope, so its x is kept and serves for every
        // scan line.
        if (std::fabs(T(a) - T(b)) < 0.0001f) {
            vertical = k + 1;
            vertical_x = T(a);
            continue;
        }
        float m = (T(a + 3) - T(b + 3)) / (T(a) - T(b));
        // The scan divides by the slope, so a level side is tilted slightly: 0 becomes 0.0001.
        if (std::fabs(m) < 0.0001f) m = m >= 0.0f ? m + 0.0001f : m - 0.0001f;
        slope[k] = m;
        intercept[k] = T(a + 3) - m * T(a);
    }
    for (int i = 0; i <= 234; ++i) {
        const float y = 117.0f - 0.5f * static_cast<float>(i);
        float cut[3];
        int cuts = 0;
        for (int k = 0; k < 3; ++k) {
            const std::size_t a = static_cast<std::size_t>(k + 1), b = static_cast<std::size_t>(k == 2 ? 1 : k + 2);
            const float x = vertical == k + 1 ? vertical_x : (y - intercept[k]) / slope[k];
            if (between(x, T(a), T(b)) && between(y, T(a + 3), T(b + 3))) cut[cuts++] = x;
        }
        // A scan line through a corner can be found on both sides that meet there; with the
        // opposite side that makes three cuts, and the line is not drawn.
        if (cuts == 2) {
            POSITN(cut[0], y);
            JOIN(cut[1], y);
            EMTBUF();
        }
    }
    POSITN(12.0f, 12.0f);
    HRDLIN(1);
}

void TRIFIL(const Array1<float, 6>& T) {
    const std::int32_t hard_copy = device_state().HARDCOPY_DEVICE;
    if (hard_copy == DEVICE_POSTSCRIPT || hard_copy == DEVICE_EPS) {
        EMTBUF();
        COLSET(0.1f, 0.1f, 0.1f, 10);
        FILCOL(10);
        outline(T);
        static float x[3], y[3];
        for (std::size_t k = 0; k < 3; ++k) {
            x[k] = T(k + 1);
            y[k] = T(k + 4);
        }
        KV_POLYGON(x, y, 3);
        FILCOL(0);
        outline(T);
    } else {
        LINES(T);
    }
    FILCOL(0);
}

}  // namespace kv
