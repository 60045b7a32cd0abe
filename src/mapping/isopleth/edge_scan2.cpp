/*
 * Scans lines parallel to the diagram's sides at a distance D and, on a triangle, also the strip
 * between them and the true border. For each side the geometry helpers give end points and a
 * count, which become a pass that the shared engine computes, keeps and sweeps for phase
 * boundaries. On a triangle a second pass along the border is compared with the first, using lines
 * that run towards the centroid. A side with a count of zero is skipped.
 */
#include "mapping/isopleth/edge_scan2.h"

#include <cmath>
#include <string>

#include "mapping/isopleth/edge_scan_engine.h"
#include "mapping/isopleth/label_records.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

using namespace edge_engine;

constexpr int SIDE_POINTS = 21;
constexpr int BAND_SUB_POINTS = 10;

struct Point {
    double x, y;
};

// The side from A to B in COUNT points (none below 2 on a shortened side).
struct Side {
    Point a{}, b{};
    int count = 0;
};

int shortened(double v) {
    // No upper limit is applied here; NEWISOEDGES2 caps the count afterwards.
    const int n = static_cast<int>(v);
    return n < 2 ? 0 : n;
}

// Side S of the diagram offset by D.
Side offset_side(int s, double d) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const double xc = m.x_cut, yc = m.y_cut;
    if (m.triangle_shape != 0) {
        if (s == 1) return {{d, d}, {d, 1.0 - 2.0 * d}, SIDE_POINTS};
        if (s == 2) return {{d, d}, {1.0 - 2.0 * d, d}, SIDE_POINTS};
        if (s == 3) return {{d, 1.0 - 2.0 * d}, {1.0 - 2.0 * d, d}, SIDE_POINTS};
        return {};
    }
    // The cut line y = c x + b moved inward by d, and where it meets the
    // offset border; a cut along the border itself cuts nothing off.
    const double c = -(1.0 - yc) / (1.0 - xc), b = (1.0 - yc * xc) / (1.0 - xc), root = std::sqrt(c * c + 1.0);
    const bool cut = is_true(m.corner_cut) && std::isfinite(c) && std::isfinite(b) && c != 0.0;
    if (!cut) {
        if (s == 1) return {{d, d}, {d, 1.0 - d}, SIDE_POINTS};
        if (s == 2) return {{d, d}, {1.0 - d, d}, SIDE_POINTS};
        if (s == 3) return {{1.0 - d, d}, {1.0 - d, 1.0 - d}, shortened(100.0 * yc)};
        if (s == 4) return {{d, 1.0 - d}, {1.0 - d, 1.0 - d}, shortened(100.0 * xc)};
        return {};
    }
    // Moving a line of slope c inward by d lowers it by d * sqrt(c * c + 1). With both cuts at 0.5
    // and d = 0.1, c is -1, b is 1.5 and the drop about 0.141, so top.x and right.y both come to
    // about 0.459.
    const Point top{(1.0 - d - b + root * d) / c, 1.0 - d}, right{1.0 - d, c * (1.0 - d) - root * d + b};
    const Point left{d, c * d - root * d + b}, bottom{(d - b + root * d) / c, d};
    switch (s) {
        // When top.x falls short of d, the moved cut has passed the upper left offset corner, so
        // this side ends where the cut meets it, and side 4 vanishes. Side 2 and side 3 do the
        // same at the lower right.
        case 1: return {{d, d}, {d, top.x < d ? left.y : 1.0 - d}, SIDE_POINTS};
        case 2: return {{d, d}, {right.y < d ? bottom.x : 1.0 - d, d}, SIDE_POINTS};
        case 3: return {{1.0 - d, d}, right, right.y < d ? 0 : shortened(100.0 * (right.y - d))};
        case 4: return {{d, 1.0 - d}, top, top.x < d ? 0 : shortened(100.0 * (top.x - d))};
        case 5: {
            // The cut's ends slide onto the left or bottom line once the right or top side has
            // vanished.
            const Point low = d < right.y ? right : bottom, high = d < top.x ? top : left;
            const int n = shortened(50.0 * ((1.0 - xc) * (1.0 - xc) + (1.0 - yc) * (1.0 - yc)));
            return yc > xc ? Side{low, high, n} : Side{high, low, n};
        }
        default: return {};
    }
}

Pass points_of(const Side& side) {
    Pass p;
    for (int n = 1; n <= side.count; ++n) {
        const double f = fraction(n, side.count);
        p.add(side.a.x + f * (side.b.x - side.a.x), side.a.y + f * (side.b.y - side.a.y));
    }
    return p;
}

// The true border of side S of a triangle, N points.
Pass border_of(int s, int n) {
    Pass p;
    for (int k = 1; k <= n; ++k) {
        const double f = fraction(k, n);
        if (s == 1) p.add(0.0, f);
        else if (s == 2) p.add(f, 0.0);
        else p.add(f, 1.0 - f);
    }
    return p;
}

// The line from the border point of step P of N on side S towards the
// centroid (1/3, 1/3), and its point D/2 inside the border.
bool centroid_line(int s, double d, int p, int n, double& la, double& lb, double& x, double& y) {
    // w is three times the x distance from the border point to the centroid on sides 2 and 3, and
    // three times the y distance on side 1. On sides 2 and 3 a zero means an upright line, which y
    // = la * x + lb cannot express.
    const double f = fraction(p, n), w = 1.0 - 3.0 * f;
    if (s == 1) {
        la = w;
        lb = f;
        x = d / 2.0;
        y = f + w * d / 2.0;
        return true;
    }
    if (w == 0.0) return false;
    la = s == 2 ? 1.0 / w : (3.0 * f - 2.0) / w;
    lb = s == 2 ? -f / w : (1.0 - 2.0 * f) / w;
    // On side 3 with f = 0.5 and d = 0.1, w is -0.5, the line is y = x, and the point is (0.475,
    // 0.475), where x + y = 1 - d / 2.
    x = f + w * d / 2.0;
    y = s == 2 ? d / 2.0 : 1.0 - f - (2.0 - 3.0 * f) * d / 2.0;
    return true;
}

}  // namespace

void NEWISOEDGES2(std::int32_t& N, double D, int SIDE, std::int32_t& IERR) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const bool triangle = m.triangle_shape != 0;
    Scan sc{Kind::BAND, D, 6, 1, IERR};
    begin(sc, true);
    const int last = triangle ? 3 : is_true(m.corner_cut) ? 5 : 4;
    bool capped = false;
    for (const int s : sides(SIDE, last)) {
        Side side = offset_side(s, D);
        if (side.count > MAX_OFFSET_SIDE_POINTS) {
            // Reported for the first capped side only, while later sides are still cut.
            if (!capped)
                listing_line(" ***Edge scan: " + std::to_string(side.count) + " points a side asked, " +
                             std::to_string(MAX_OFFSET_SIDE_POINTS) + " taken");
            capped = true;
            side.count = MAX_OFFSET_SIDE_POINTS;
        }
        if (side.count == 0) continue;
        Pass offset = points_of(side);
        compute_pass(sc, offset);
        keep_primary(s, offset);
        if (triangle) {
            // The border takes the offset side's number of points so that equal steps face each
            // other across the strip.
            Pass border = border_of(s, offset.size());
            compute_pass(sc, border);
            const BandForm form{[s, D](int p, int n, double& la, double& lb, double& x, double& y) {
                                    return centroid_line(s, D, p, n, la, lb, x, y);
                                },
                                BAND_SUB_POINTS, MAX_HIDDEN_PHASES,
                                " ***Mapping table full: 99 hidden phases, a phase is dropped"};
            band_step(sc, offset, border, form);
        }
        // Only the offset line is swept; the border pass serves the strip comparison alone.
        constrained_sweep(sc, s, offset, D);
    }
    finish(sc, N);
    clear_label_records();
}

}  // namespace kv
