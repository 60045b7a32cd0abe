#include "mapping/ternary/tie_geometry.h"

#include <algorithm>
#include <cmath>

#include "plot/triangle_frame.h"

namespace kv {
namespace {

bool near(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

// The same point within TOLERANCE in x and in y.
bool same_point(float xa, float ya, float xb, float yb, float tolerance) {
    return near(xa, xb, tolerance) && near(ya, yb, tolerance);
}

float distance(float xa, float ya, float xb, float yb) { return std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb)); }

// Turns TINTRI's answer, where 0 means inside, into a bool for ISL2.
bool inside(const TriangleCorners& t, float px, float py) {
    std::int32_t out = 1;
    TINTRI(t, px, py, out);
    return out == 0;
}

}  // namespace

void TINTRI(const TriangleCorners& T, const float& PX, const float& PY, std::int32_t& OUT) {
    // The x values are copied because the shift below is for this test alone and must not reach
    // the caller's T.
    float x[3] = {T(1), T(2), T(3)};
    const float y[3] = {T(4), T(5), T(6)};
    static constexpr int PAIRS[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& p : PAIRS) {
        if (std::fabs(x[p[0]] - x[p[1]]) < 0.01f) {
            if (x[p[0]] > x[p[1]]) x[p[0]] += 0.01f;
            else if (x[p[1]] > x[p[0]]) x[p[1]] += 0.01f;
            break;
        }
    }
    // Each cross product tells on which side of one edge the point lies. Equal signs mean inside
    // for either sense of rotation, and a zero, a point on an edge, passes too. With corners (0,
    // 0), (10, 0), (0, 10), the point (2, 2) gives 20, 60, 20 and OUT 0; (12, 2) gives 20 and -40
    // for the first two and OUT 1.
    const float c1 = (x[1] - x[0]) * (PY - y[0]) - (PX - x[0]) * (y[1] - y[0]);
    const float c2 = (x[2] - x[1]) * (PY - y[1]) - (PX - x[1]) * (y[2] - y[1]);
    const float c3 = (x[0] - x[2]) * (PY - y[2]) - (PX - x[2]) * (y[0] - y[2]);
    OUT = (c1 * c2 >= 0.0f && c2 * c3 >= 0.0f && c1 * c3 >= 0.0f) ? 0 : 1;
}

void ISL2(const TieLinePair& Q, const float& PX, const float& PY, std::int32_t& OUT) {
    OUT = 0;
    if (!same_point(Q(5), Q(7), Q(6), Q(8), 0.01f) && inside(triangle_corners(Q(1), Q(3), Q(5), Q(7), Q(6), Q(8)), PX, PY))
        OUT = 1;
    if (!same_point(Q(1), Q(3), Q(2), Q(4), 0.01f) && inside(triangle_corners(Q(2), Q(4), Q(6), Q(8), Q(1), Q(3)), PX, PY))
        OUT = 1;
}

void ISL1(const TieLinePair& Q, const float& XA, const float& YA, const float& XB, const float& YB, float& ANGLE) {
    // With no angle yet, tie-line 2 is measured against tie-line 1.
    const bool second = ANGLE == 0.0f;
    const float xa = second ? Q(2) : XA, ya = second ? Q(4) : YA;
    const float xb = second ? Q(6) : XB, yb = second ? Q(8) : YB;
    float px = 0.0f, py = 0.0f, ox = 0.0f, oy = 0.0f, gx = 0.0f, gy = 0.0f;
    if (same_point(xa, ya, Q(1), Q(3), 0.01f)) {
        px = Q(1), py = Q(3), ox = Q(5), oy = Q(7), gx = xb, gy = yb;
    } else if (same_point(xb, yb, Q(5), Q(7), 0.01f)) {
        px = Q(5), py = Q(7), ox = Q(1), oy = Q(3), gx = xa, gy = ya;
    } else {
        return;
    }
    // Law of cosines at P: a is the side facing the angle. For b = c = 1 and a * a = 2 the cosine
    // is 0 and ANGLE grows by 1.5708. The clamp keeps rounding on nearly aligned tie-lines from
    // pushing the cosine past 1, where acos has no value.
    const float a = distance(ox, oy, gx, gy), b = distance(px, py, ox, oy), c = distance(px, py, gx, gy);
    const float cosine = std::clamp((b * b + c * c - a * a) / (2.0f * b * c), -1.0f, 1.0f);
    ANGLE += std::acos(cosine);
}

void AMCHEK(const EdgeTieLines& L, const std::int32_t& I, const double& X, const double& Y, std::int32_t& OUT) {
    const auto i = static_cast<std::size_t>(I);
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f, cx = 0.0f, cy = 0.0f;
    CNVRT(L(i, 1), L(i, 2), ax, ay);
    CNVRT(L(i, 3), L(i, 4), bx, by);
    CNVRT(static_cast<float>(X), static_cast<float>(Y), cx, cy);
    // The detour over C is compared with the direct way A-B, which is not the same as C's
    // perpendicular distance. For A (0, 0) and B (10, 0), C (5, 1) makes a detour of 0.198 and
    // gives OUT 1, while C (5, 0.5) makes one of 0.05 and gives OUT 0.
    const float excess = distance(ax, ay, bx, by) - distance(bx, by, cx, cy) - distance(ax, ay, cx, cy);
    OUT = std::fabs(excess) > 0.1f ? 1 : 0;
}

void MIDTIE(const TieLinePair& Q, float& X, float& Y, const float& STEP) {
    float m1x = (Q(1) + Q(5)) / 2.0f, m1y = (Q(3) + Q(7)) / 2.0f;
    float m2x = (Q(2) + Q(6)) / 2.0f, m2y = (Q(4) + Q(8)) / 2.0f;
    float dx = m1x - m2x, dy = m1y - m2y;
    if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f) {
        (m1x > m2x ? m1x : m2x) += 0.001f;
        (m1y > m2y ? m1y : m2y) += 0.001f;
        dx = m1x - m2x;
        dy = m1y - m2y;
    }
    const float g = STEP / std::sqrt(dx * dx + dy * dy);
    X = m1x + g * dx;
    Y = m1y + g * dy;
}

void OVERST(float& PX, const float& PY, const TieLinePair& Q, const TieTriangleRecord& TL, std::int32_t& OUT) {
    if (same_point(TL(1), TL(4), Q(1), Q(3), 0.01f) && same_point(TL(2), TL(5), Q(5), Q(7), 0.01f)) {
        OUT = 1;
        return;
    }
    float mx = (Q(1) + Q(5)) / 2.0f;
    const float my = (Q(3) + Q(7)) / 2.0f;
    // The step is written as y = s * x + u, which needs a difference in x. When the point is the
    // one shifted, the caller's PX changes too.
    float dx = mx - PX;
    if (std::fabs(dx) < 0.01f) {
        if (mx > PX) mx += 0.01f;
        else PX += 0.01f;
        dx = mx - PX;
    }
    float s = (my - PY) / dx;
    const float u = my - s * mx;
    float x1 = TL(1), x2 = TL(2);
    const float y1 = TL(4), y2 = TL(5);
    if (std::fabs(x1 - x2) < 0.01f) (x1 > x2 ? x1 : x2) += 0.01f;
    float t = (y1 - y2) / (x1 - x2);
    const float v = y1 - t * x1;
    // Parallel lines would divide by zero at the intersection, so nearly equal slopes are spread
    // after u and v are fixed.
    if (std::fabs(t - s) < 0.01f) (t > s ? t : s) += 0.01f;
    const float xi = (u - v) / (t - s), yi = t * xi + v;
    // The intersection lies on the step when the two partial distances add up to the whole. It may
    // lie outside the ends of TL, which are not tested. For a step from (10, 10) to (20, 20) and
    // TL from (10, 20) to (20, 10) it is (15, 15), and 7.07 + 7.07 matches 14.14: OUT 1.
    const float d = distance(mx, my, PX, PY), d1 = distance(PX, PY, xi, yi), d2 = distance(xi, yi, mx, my);
    OUT = std::fabs(d - d1 - d2) < 0.05f ? 1 : 0;
}

void BINEDG(float& PX, float& PY, const TieLinePair& Q, const std::int32_t& SIDE) {
    float denominator = Q(1) + Q(5) - 2.0f * PX;
    if (denominator == 0.0f) denominator = 0.00001f;
    // Slope from the point to the midpoint; both differences are doubled, so the factor 2 cancels.
    const float m = (Q(3) + Q(7) - 2.0f * PY) / denominator;
    float g = 1.732051f, h = -8.784613f;
    if (SIDE == SIDE_NO_COMPONENT_1) g = -1.732051f, h = 205.98972f;
    else if (SIDE == SIDE_NO_COMPONENT_2) g = 0.0f, h = 12.0f;
    // A step parallel to the side meets it nowhere: the point stays.
    if (m == g) return;
    // Intersection of the step's line with the side y = g * x + h. Midpoint (50, 20) and point
    // (40, 10) have slope 1 and meet the base y = 12 at x = 42, so the result is (42, 12.01). The
    // shifts below differ by side because each must point into the triangle.
    const float xi = (h - (PY - m * PX)) / (m - g), yi = g * xi + h;
    if (SIDE == SIDE_NO_COMPONENT_1) {
        PX = xi - 0.01f;
        PY = yi - 0.01f;
    } else if (SIDE == SIDE_NO_COMPONENT_2) {
        PX = xi;
        PY = yi + 0.01f;
    } else {
        PX = xi + 0.01f;
        PY = yi - 0.01f;
    }
}

std::int32_t first_side_crossed(const TieLinePair& Q, const float& PX, const float& PY, const std::int32_t& CODE) {
    constexpr float EDGE = 0.0001f;
    float m[3] = {}, p[3] = {};
    CNREV((Q(1) + Q(5)) / 2.0f, (Q(3) + Q(7)) / 2.0f, m[0], m[1]);
    CNREV(PX, PY, p[0], p[1]);
    m[2] = 1.0f - m[0] - m[1];
    p[2] = 1.0f - p[0] - p[1];
    int beyond = 0;
    for (float f : p) beyond += f < EDGE ? 1 : 0;
    if (beyond < 2) return CODE;
    std::int32_t side = CODE;
    float first = 2.0f;
    static constexpr std::int32_t SIDES[3] = {SIDE_NO_COMPONENT_1, SIDE_NO_COMPONENT_2, -3};
    for (int k = 0; k < 3; ++k) {
        // A side counts when the point is beyond it and the step moves towards it, which also
        // keeps the divisor positive. A fraction going from 0.2 to -0.2 reaches the edge at t =
        // 0.49975, one going from 0.1 to -0.3 at 0.24975, so the second side is returned.
        if (!(p[k] < EDGE) || !(m[k] > p[k])) continue;
        // Where the fraction reaches the edge along the step (0 at the midpoint).
        const float t = std::max(0.0f, (m[k] - EDGE) / (m[k] - p[k]));
        if (t < first) first = t, side = SIDES[k];
    }
    return side;
}

bool coincident_corners(const PhaseFractions& X) {
    // Corners in one line also give a cross product of about zero, even when they are far apart.
    const double x1 = X(1, 1), y1 = X(1, 2);
    const double cross = (static_cast<double>(X(2, 1)) - x1) * (static_cast<double>(X(3, 2)) - y1) -
                         (static_cast<double>(X(3, 1)) - x1) * (static_cast<double>(X(2, 2)) - y1);
    // The triangle's area is 1/2 in these fractions, the corners' |cross| / 2;
    // corners within 1e-6 of each other have less than that.
    return std::fabs(cross) < 1e-9;
}

void SORTPH(const std::int32_t& IA, const std::int32_t& IB, const Array1<std::int32_t, 3>& P,
            const ActivePhaseNames& NAMES, const TieLinePair& PAIR, const float& X1, const float& Y1, const float& X2,
            const float& Y2, const float& X3, const float& Y3, TieTriangleRecord& REC, std::int32_t& FLAG) {
    // The range test keeps a phase number outside 1..MAX_PHASES from indexing NAMES.
    const auto name = [&](std::int32_t p) {
        return p >= 1 && p <= ACTIVE_SYSTEM::MAX_PHASES ? NAMES(static_cast<std::size_t>(p)) : FText<80>();
    };
    const float cx[3] = {X1, X2, X3}, cy[3] = {Y1, Y2, Y3};
    const FText<80> na = name(IA), nb = name(IB);
    const FText<80> corner[3] = {name(P(1)), name(P(2)), name(P(3))};
    // Slots 1, 2, 3 from corners a, b, c (0-based).
    const auto fill = [&](int a, int b, int c) {
        const int k[3] = {a, b, c};
        for (std::size_t s = 0; s < 3; ++s) {
            REC(s + 1) = cx[k[s]];
            REC(s + 4) = cy[k[s]];
            REC(s + 7) = static_cast<float>(P(static_cast<std::size_t>(k[s] + 1)));
        }
    };
    FLAG = 0;
    if (!(na == nb)) {
        static constexpr int PAIRS[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (const auto& pr : PAIRS) {
            // The indices 0, 1, 2 add up to 3, so this is the corner outside the pair.
            const int a = pr[0], b = pr[1], other = 3 - a - b;
            if (!(corner[a] == corner[b])) continue;
            FLAG = 2;
            float ex = 0.0f, ey = 0.0f;
            if (nb == corner[a]) ex = PAIR(5), ey = PAIR(7);
            else if (na == corner[a]) ex = PAIR(1), ey = PAIR(3);
            else continue;
            const float da = (ex - cx[a]) * (ex - cx[a]) + (ey - cy[a]) * (ey - cy[a]);
            const float db = (ex - cx[b]) * (ex - cx[b]) + (ey - cy[b]) * (ey - cy[b]);
            const int far = db > da ? b : a, kept = db > da ? a : b;
            if (P(static_cast<std::size_t>(kept + 1)) <= P(static_cast<std::size_t>(other + 1))) fill(kept, other, far);
            else fill(other, kept, far);
            return;
        }
    }
    // The corner of IA's phase has to come before that of IB's; the reverse order gives FLAG 1.
    if (na == corner[0] && nb == corner[1]) fill(0, 1, 2);
    else if (na == corner[1] && nb == corner[2]) fill(1, 2, 0);
    else if (na == corner[0] && nb == corner[2]) fill(0, 2, 1);
    else FLAG = 1;
}

}  // namespace kv
