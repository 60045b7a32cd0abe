/*
 * Draws the frame of a ternary diagram and converts between compositions and plot positions. The
 * frame is drawn with relative pen moves, so each stroke depends on where the one before it ended.
 * The conversions share the diagram type and the reciprocal settings in the graphics state, which
 * choose between triangle and square on each call. Corner swapping comes before the conversion to
 * a position.
 */
#include "plot/triangle_frame.h"

#include <cmath>
#include <string>

#include "frame/fixed_text.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_modes.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

constexpr float HEIGHT = 86.602554f;  // of the triangle of side 100
// A slanted tick is sqrt(1 + 3) = 2 long, the same as the level ticks.
constexpr float TICK_DX = 1.0f, TICK_DY = 1.732051f;
// A head stroke at 30 degrees, about 1.732 long like the upright stroke of TICK_DY.
constexpr float HEAD_DX = 1.499956f, HEAD_DY = 0.866026f;
/// Room between the end of a left-side tick and its number, in user units.
constexpr float LEFT_NUMBER_GAP = 0.3f;

void set_frame_space() {
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
}

}  // namespace

bool square_diagram() {
    const double t = mod_graphics().DIAGRAM_TYPE;
    // Written so that a NaN fails too; the cast below is defined only for values that fit a long.
    if (!(std::fabs(t) < 1e9)) return false;
    const long k = static_cast<long>(t);  // toward zero
    return k == 3 || k == 5;
}

void KV_TRIANG(const std::array<std::string_view, 3>& NAMES) {
    PAPER();
    set_frame_space();
    FRAME();
    CTRFNT(0);
    CTRSIZ(0.5f);
    CLIPON(1);

    POSITN(12.0f, 12.0f);
    JOIN_RELATIVE(100.0f, 0.0f);
    JOIN_RELATIVE(-50.0f, HEIGHT);
    JOIN_RELATIVE(-50.0f, -HEIGHT);

    // Each pass puts a pair of tick strokes on the base, the right side and the left side; the
    // move between two strokes brings the pen back to the side. For i = 1 the points are (32, 12),
    // (102, 29.32) and (52, 81.28).
    for (int i = 1; i <= 4; ++i) {
        const float fi = static_cast<float>(i);
        POSITN(12.0f + 20.0f * fi, 12.0f);
        JOIN_RELATIVE(-TICK_DX, -TICK_DY);
        MOVE(TICK_DX, TICK_DY);
        JOIN_RELATIVE(TICK_DX, -TICK_DY);
        POSITN(112.0f - 10.0f * fi, 12.0f + 17.320511f * fi);
        JOIN_RELATIVE(2.0f, 0.0f);
        MOVE(-2.0f, 0.0f);
        JOIN_RELATIVE(TICK_DX, TICK_DY);
        POSITN(62.0f - 10.0f * fi, 12.0f + 1.732051f * (50.0f - 10.0f * fi));
        JOIN_RELATIVE(-2.0f, 0.0f);
        MOVE(2.0f, 0.0f);
        JOIN_RELATIVE(-TICK_DX, TICK_DY);
    }

    const float scale[4] = {0.8f, 0.6f, 0.4f, 0.2f};
    const float right_y[4] = {29.820511f, 47.141022f, 64.461533f, 81.782043f};
    for (int k = 0; k < 4; ++k) {
        // The left side takes the scale backwards: k = 0 writes 0.8 at the lowest right tick but
        // 0.2 at the lowest left one.
        PLOTNF(34.5f + 20.0f * static_cast<float>(k), 7.5f, scale[k], 1);
        PLTNFL(104.0f - 10.0f * static_cast<float>(k), right_y[k], scale[k], 1);
        // The left side's numbers would begin on the side itself: they end
        // where their ticks end instead, the least move that clears the side.
        const std::string left_number = "|J" + fixed_number_text(scale[3 - k], 1);
        PLOTCS(20.0f + 10.0f * static_cast<float>(k) - LEFT_NUMBER_GAP, right_y[k], left_number,
               static_cast<std::int32_t>(left_number.size()));
    }

    // The markup makes the left label end at its point and the top one centre on it; the third
    // simply starts at its point.
    const std::string left = "|J" + std::string(NAMES[0]);
    const std::string top = "|I" + std::string(NAMES[1]);
    PLOTCS(12.0f, 8.5f, left, static_cast<std::int32_t>(left.size()));
    PLOTCS(62.0f, 100.6025f, top, static_cast<std::int32_t>(top.size()));
    PLOTCS(112.0f, 8.5f, NAMES[2], static_cast<std::int32_t>(NAMES[2].size()));

    // Left side, towards V2.
    POSITN(24.0f, 57.301277f);
    // The shaft ends at the tip (29, 65.96). The upright head stroke is drawn back up to the tip,
    // so the other one can start there without a move.
    JOIN_RELATIVE(5.0f, 8.660255f);
    MOVE(0.0f, -TICK_DY);
    JOIN_RELATIVE(0.0f, TICK_DY);
    JOIN_RELATIVE(-HEAD_DX, -HEAD_DY);
    // Right side, towards V3.
    POSITN(100.0f, 53.301277f);
    JOIN_RELATIVE(-5.0f, 8.660255f);
    // This arrow points down, so the pen returns to the shaft's start to draw the head.
    MOVE(5.0f, -8.660255f);
    JOIN_RELATIVE(-HEAD_DX, HEAD_DY);
    MOVE(HEAD_DX, -HEAD_DY);
    JOIN_RELATIVE(0.0f, TICK_DY);
    // Base, towards V1.
    POSITN(54.0f, 5.0f);
    JOIN_RELATIVE(10.0f, 0.0f);
    MOVE(-10.0f, 0.0f);
    JOIN_RELATIVE(HEAD_DX, HEAD_DY);
    MOVE(-HEAD_DX, -HEAD_DY);
    JOIN_RELATIVE(HEAD_DX, -HEAD_DY);

    CTRSIZ(0.5f);
    const std::string basis = device_state().TRIANGLE_MASS_UNITS == 1 ? "w(" : "x(";
    // Trailing blanks are cut so that the bracket closes right after the name.
    auto title = [&](int k) { return basis + std::string(trim_right(NAMES[static_cast<std::size_t>(k)])) + ")"; };
    PLOTCS(22.0f, 55.301277f, title(1));
    PLOTCS(92.0f, 65.301277f, title(2));
    PLOTCS(65.0f, 4.0f, title(0));
}

void KV_TRIANG_END() {
    KVLOGO();
    set_frame_space();
    CLIPON(0);
}

namespace {

// 100 sqrt(3) and sqrt(3) in single precision.
constexpr float HUNDRED_ROOT3 = 173.20508f;
constexpr float ROOT3 = 1.7320508f;

// The reciprocal settings when they make a square: the axis option, the
// first and the second reciprocal component; false while unset.
bool reciprocal_settings(std::int32_t& option, int& i, int& j) {
    const MOD_GRAPHICS& g = mod_graphics();
    option = g.RECIPROCAL_AXIS_OPTION;
    i = g.FIRST_RECIPROCAL_COMPONENT;
    j = g.SECOND_RECIPROCAL_COMPONENT;
    // The conversions index four-element arrays with i, j and 6 - i - j; this test keeps all three
    // within 1..3 and different.
    return (option == 1 || option == 2) && i >= 1 && i <= 3 && j >= 1 && j <= 3 && i != j;
}

}  // namespace

void CNVRT(const float& x, const float& y, float& X, float& Y) {
    if (!square_diagram()) {
        // For (0.2, 0.4) this gives X = 112 - 40 = 72 and Y = 12 + 34.64 = 46.64.
        X = 112.0f - 100.0f * (x + y / 2.0f);
        Y = 12.0f + (HUNDRED_ROOT3 / 2.0f) * y;
        return;
    }
    std::int32_t option = 0;
    int i = 0, j = 0;
    if (!reciprocal_settings(option, i, j)) return;
    // Slot 0 is a filler so that components are indexed by number. With i = 1, j = 2 and (0.2,
    // 0.3), Y is 50 and X is 80 under option 1 or 30 under option 2.
    const float c[4] = {0.0f, x, y, 1.0f - x - y};
    Y = 100.0f * (c[i] + c[j]);
    X = option == 1 ? 100.0f * (1.0f - c[i]) : 100.0f * c[j];
}

void CNREV(const float& X, const float& Y, float& x, float& y) {
    if (!square_diagram()) {
        // y must be found first, since x is worked out from it.
        y = ((Y - 12.0f) * 2.0f / 100.0f) / ROOT3;
        x = 1.0f - (X - 12.0f) / 100.0f - y / 2.0f;
        return;
    }
    std::int32_t option = 0;
    int i = 0, j = 0;
    if (!reciprocal_settings(option, i, j)) return;
    const float u = X / 100.0f, v = Y / 100.0f;
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (option == 1) {
        c[i] = 1.0f - u;
        // X = 80 and Y = 50 give c[i] = 0.2 and c[j] = 0.5 + 0.8 - 1 = 0.3.
        c[j] = v + u - 1.0f;
    } else {
        c[i] = v - u;
        c[j] = u;
    }
    // The numbers 1, 2 and 3 add up to 6, so this is the remaining component: 2 when i = 1 and j =
    // 3.
    c[6 - i - j] = 1.0f - c[i] - c[j];
    x = c[1];
    y = c[2];
}

void SWAPCO(const std::int32_t& A, const std::int32_t& B, float& x, float& y) {
    // All three fractions are copied before x and y are overwritten. With A = 2 and B = 3, (0.2,
    // 0.3) becomes (0.5, 0.2).
    const float x1 = x, x2 = y, x3 = 1.0f - x - y;
    float u = x, v = y;
    if (A == 1 && B == 3) {
        v = x3;
    } else if (A == 2 && B == 1) {
        u = x2;
        v = x1;
    } else if (A == 2 && B == 3) {
        u = x3;
        v = x1;
    } else if (A == 3 && B == 1) {
        u = x2;
        v = x3;
    } else if (A == 3 && B == 2) {
        u = x3;
        v = x2;
    }
    x = u;
    y = v;
    mod_graphics().SWAPPED_X = u;
    mod_graphics().SWAPPED_Y = v;
}

void reset_diagram_type() { mod_graphics().DIAGRAM_TYPE = UNDEFINED_MARK; }

}  // namespace kv
