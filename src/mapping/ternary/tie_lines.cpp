/*
 * Supplies the mapper with probe points beside tie-lines, checks and corrections of positions,
 * upkeep of the boundary arrays and the drawing of results. Checks work on plot positions and turn
 * them into fractions with CNREV where the sides of the triangle matter; boundary arrays hold
 * fractions and are converted with CNVRT for drawing and for measuring lengths. PLTRES keeps its
 * tie-line counter and the last triangle in ternary_commons(), so what it draws depends on earlier
 * calls.
 */
#include "mapping/ternary/tie_lines.h"

#include <cmath>
#include <utility>

#include "mapping/ternary/mapping_errors.h"
#include "plot/device_state.h"
#include "plot/primitives.h"
#include "plot/triangle_fill.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

float squared(float x, float y) { return x * x + y * y; }

// Meant for values outside the square: whatever is not above 100 becomes 0.01.
float clamp_back(float v) { return v > 100.0f ? 99.99f : 0.01f; }

bool outside_square(float v) { return v > 100.0f || v < 0.0f; }

}  // namespace

void TLNORM(const std::int32_t& DIR, const float& XA, const float& YA, const float& XB, const float& YB, float& X,
            float& Y, float& ANGLE, const float& D) {
    const float mx = (XA + XB) * 0.5f, my = (YA + YB) * 0.5f;
    const float shift = static_cast<float>(DIR) * D;
    if (std::fabs(XB - XA) > 1e-6f) {
        ANGLE = std::atan((YB - YA) / (XB - XA));
        // The normal is (-sin, cos) of the angle. A (0, 0), B (10, 0), DIR 1 and D 2 give (5, 2).
        // Exchanging A and B leaves the slope and so the side unchanged; DIR alone selects the
        // other side.
        X = mx - std::sin(ANGLE) * shift;
        Y = my + std::cos(ANGLE) * shift;
    } else {
        ANGLE = 1.5707963f;
        X = mx - shift;
        Y = my;
    }
}

void EXDIAG(float& X, float& Y, std::int32_t& FLAG) {
    FLAG = 1;
    float f[3];
    CNREV(X, Y, f[0], f[1]);
    f[2] = 1.0f - f[0] - f[1];
    for (int i = 0; i < 3; ++i) {
        // Two negative fractions mean a position past a corner. Fractions (-0.02, -0.05, 1.07)
        // become (0.0001, -0.05, 1.0499): the more negative one is kept, so the position is then
        // beyond one side instead of two.
        if (!(f[i] < 0.0f)) continue;
        for (int j = 0; j < 3; ++j) {
            if (j == i || !(f[j] < 0.0f)) continue;
            (f[j] > f[i] ? f[j] : f[i]) = 0.0001f;
            const int k = 3 - i - j;
            f[k] = 1.0f - f[i] - f[j];
            CNVRT(f[0], f[1], X, Y);
            FLAG = 0;
            return;
        }
    }
}

void TIEREV(BoundaryArray& A, const std::int32_t& N) {
    // The indices meet in the middle, so an odd middle row stays and N below 2 changes nothing.
    for (std::int32_t i = 1, j = N; i < j; ++i, --j)
        for (std::size_t c = 1; c <= 2; ++c)
            std::swap(A(static_cast<std::size_t>(i), c), A(static_cast<std::size_t>(j), c));
}

void MISCHK(BoundaryArray& A, BoundaryArray& B, const std::int32_t& N) {
    if (N < 2) return;
    const auto n = static_cast<std::size_t>(N);
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, x3 = 0.0f, y3 = 0.0f;
    CNVRT(A(n, 1), A(n, 2), x1, y1);
    CNVRT(A(n - 1, 1), A(n - 1, 2), x2, y2);
    CNVRT(B(n - 1, 1), B(n - 1, 2), x3, y3);
    // Squares are enough for a comparison of lengths. Equal distances leave the rows as they are,
    // and earlier rows are not examined.
    if (squared(x2 - x1, y2 - y1) > squared(x3 - x1, y3 - y1))
        for (std::size_t c = 1; c <= 2; ++c) std::swap(A(n, c), B(n, c));
}

void RCHECK(float& X, float& Y, std::int32_t& FLAG) {
    FLAG = 1;
    // Y is looked at when X is in range, so a position outside in both needs two calls: (120, -5)
    // becomes (99.99, -5), then (99.99, 0.01), and a third call gives FLAG 1.
    if (outside_square(X)) {
        X = clamp_back(X);
        FLAG = 0;
    } else if (outside_square(Y)) {
        Y = clamp_back(Y);
        FLAG = 0;
    }
}

void TCHECK(const float& X, const float& Y, std::int32_t& CODE) {
    float x = 0.0f, y = 0.0f;
    CNREV(X, Y, x, y);
    const float z = 1.0f - x - y;
    // The order decides for a position beyond two sides: fractions (-0.1, -0.2, 1.3) give -1.
    // first_side_crossed settles which side a step really crosses first.
    if (x < 0.0001f) CODE = -1;
    else if (y < 0.0001f) CODE = -2;
    else if (z < 0.0001f) CODE = -3;
    else if (x > 0.9999f || y > 0.9999f || z > 0.9999f) CODE = 0;
    else CODE = 1;
}

void HOLD(std::int32_t& COUNT, HeldTriangles& LIST, const Array1<std::int32_t, 3>& P, const float& X1,
          const float& Y1, const float& X2, const float& Y2, const float& X3, const float& Y3) {
    const float c[6] = {X1, Y1, X2, Y2, X3, Y3};
    static constexpr std::size_t SLOT[6] = {1, 2, 4, 5, 7, 8};
    // Corners are compared in the order given and phases not at all, so the same triangle with its
    // corners exchanged is a new entry. This search comes before the test for a full list, so a
    // repeated triangle raises no error there.
    for (std::int32_t i = 1; i <= COUNT && i <= TERNARY_HELD_TRIANGLES; ++i) {
        bool same = true;
        for (std::size_t k = 0; k < 6 && same; ++k)
            same = std::fabs(LIST(SLOT[k], static_cast<std::size_t>(i)) - c[k]) < 0.001f;
        if (same) return;
    }
    if (COUNT < 0 || COUNT >= TERNARY_HELD_TRIANGLES) {
        report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
        return;
    }
    const auto e = static_cast<std::size_t>(++COUNT);
    for (std::size_t k = 0; k < 6; ++k) LIST(SLOT[k], e) = c[k];
    // Each corner takes three slots, x, y and phase number, which puts the phases in slots 3, 6
    // and 9.
    for (std::size_t k = 1; k <= 3; ++k) LIST(3 * k, e) = static_cast<float>(P(k));
}

void PHBFIT(const std::int32_t& N, const BoundaryArray& A) {
    float x = 0.0f, y = 0.0f;
    CNVRT(A(1, 1), A(1, 2), x, y);
    POSITN(x, y);
    for (std::int32_t i = 2; i <= N && i <= TERNARY_BOUNDARY_ROWS; ++i) {
        CNVRT(A(static_cast<std::size_t>(i), 1), A(static_cast<std::size_t>(i), 2), x, y);
        JOIN(x, y);
    }
    EMTBUF();
}

void PLTRES(const std::int32_t& NPH, const PhaseFractions& X, float& X1, float& Y1, float& X2, float& Y2, float& X3,
            float& Y3) {
    // Positions beyond the first NPH keep the caller's values.
    if (NPH < 1 || NPH > 3) return;
    CNVRT(X(1, 1), X(1, 2), X1, Y1);
    if (NPH == 1) {
        POSITN(X1, Y1);
        JOIN(X1, Y1);
        return;
    }
    CNVRT(X(2, 1), X(2, 2), X2, Y2);
    if (NPH == 2) {
        std::int32_t& counter = ternary_commons().TIE_LINE_COUNTER;
        // The counter runs 1, 2, 3 and back to 1, and a line is drawn at 1. Two-phase results
        // alone advance it; the positions are returned whether or not the line is drawn.
        if (counter == 1) {
            POSITN(X1, Y1);
            JOIN(X2, Y2);
        }
        if (++counter > 3) counter = 1;
        return;
    }
    CNVRT(X(3, 1), X(3, 2), X3, Y3);
    TriangleCorners& t = ternary_commons().LAST_TRIANGLE;
    t = triangle_corners(X1, Y1, X2, Y2, X3, Y3);
    // The shading goes first so that the three edges are drawn over it.
    TRIFIL(t);
    POSITN(X1, Y1);
    JOIN(X2, Y2);
    POSITN(X1, Y1);
    JOIN(X3, Y3);
    POSITN(X2, Y2);
    JOIN(X3, Y3);
    EMTBUF();
}

}  // namespace kv
