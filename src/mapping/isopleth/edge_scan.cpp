/*
 * Walks the sides of the diagram, or of a triangle inset from it, and hands the points to the
 * shared scan engine. Each entry point fills a Scan with its kind, inset and entry limit, then
 * brackets the work between begin and finish. Within a side the order matters: a pass is laid out,
 * computed, and only then compared and swept for phase boundaries. The engine keeps its results in
 * shared state, so two scans must not be interleaved.
 */
#include "mapping/isopleth/edge_scan.h"

#include <algorithm>
#include <string>

#include "frame/error_store.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "mapping/isopleth/edge_scan_engine.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

using namespace edge_engine;

constexpr int BAND_SIDE_POINTS = 81;
constexpr int LEAST_INSET_POINTS = 21;
constexpr int BAND_SUB_POINTS = 30;
// The listing message in inset_scan spells this limit out as 100, so the two must be changed
// together.
constexpr int MAX_BAND_PHASES = 100;

// The points of side S of the inset triangle (inset D), of the true
// edges of the band (OUTER), or of the true border (NEWISOEDGES).
Pass layout_inset(int s, int count, double d) {
    Pass p;
    for (int n = 1; n <= count; ++n) {
        // The inset triangle has corners (d, d), (d, 1 - 2d) and (1 - 2d, d), so w runs over a
        // side of length 1 - 3d. With d = 0.1 and t = 1, w is 0.7 and side 1 ends at (0.1, 0.8),
        // where side 3 begins.
        const double t = fraction(n, count), w = (1.0 - 3.0 * d) * t;
        if (s == 1) p.add(d, d + w);
        else if (s == 2) p.add(d + w, d);
        else p.add(d + w, 1.0 - 2.0 * d - w);
    }
    return p;
}

Pass layout_outer(int s, int count) {
    Pass p;
    for (int n = 1; n <= count; ++n) {
        // The ends are set outright so that rounding cannot shift them off 0.01 and 0.99.
        const double v = n == 1 ? 0.01 : n == count ? 0.99 : 0.01 + 0.98 * fraction(n, count);
        if (s == 1) p.add(0.0, v);
        else if (s == 2) p.add(v, 0.0);
        else p.add(v, 1.0 - v);
    }
    return p;
}

// The points of side S of NEWISOEDGES (none for a side without them).
Pass layout_border(int s) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const bool triangle = m.triangle_shape != 0;
    const double xc = m.x_cut, yc = m.y_cut;
    const auto shortened = [](double v) {
        const int n = static_cast<int>(v);
        // A side too short for two points has no neighbours to compare and is dropped. A right
        // side with y_cut = 0.5 gets 50 points, and a cut with both extents 0.5 gets 50 * (0.25 +
        // 0.25) = 25.
        return n < 2 ? 0 : std::min(n, MAX_SIDE_POINTS);
    };
    int count = MAX_SIDE_POINTS;
    if (s == 3 && !triangle) count = shortened(100.0 * yc);
    else if (s == 4) count = shortened(100.0 * xc);
    else if (s == 5) count = shortened(50.0 * ((1.0 - yc) * (1.0 - yc) + (1.0 - xc) * (1.0 - xc)));
    else if (s < 1 || s > 5) count = 0;
    Pass p;
    for (int n = 1; n <= count; ++n) {
        const double t = std::clamp(fraction(n, count), 0.0, 1.0);
        switch (s) {
            case 1: p.add(0.0, t); break;
            case 2: p.add(t, 0.0); break;
            case 3: triangle ? p.add(t, 1.0 - t) : p.add(1.0, t * yc); break;
            case 4: p.add(t * xc, 1.0); break;
            default:
                // Steps along the coordinate in which the cut is longer, so the divisor is the
                // larger of the two gaps. It would be zero only with both extents at 1, and then
                // the count is 0 and the loop does not run.
                if (yc > xc) {
                    const double x = xc + (1.0 - xc) * t;
                    p.add(x, (x * (yc - 1.0) + 1.0 - xc * yc) / (1.0 - xc));
                } else {
                    const double y = yc + (1.0 - yc) * t;
                    p.add((y * (xc - 1.0) + 1.0 - xc * yc) / (1.0 - yc), y);
                }
        }
    }
    return p;
}

// The classes of a constrained test on side S and its start point, from
// point N of the pass and the start point START. LINE_INSET: the distance

// The line y = A x + B across the band of side S at point P of N, and the
// point halfway across it; false where the line would stand upright.
bool band_line(int s, int p, int n, double a, double& la, double& lb, double& x, double& y) {
    // h repeats the spacing of layout_outer, so the line passes through the true edge's point for
    // the same step. Changing 0.01 or 0.98 in one place alone would part them.
    const double t = fraction(p, n), h = 0.01 + 0.98 * t;
    const double w = (0.01 - 3.0 * a) * t + a - 0.01;
    if (s == 1) {
        la = w / a;
        lb = h;
        x = a / 2.0;
        y = la * a / 2.0 + h;
        return true;
    }
    if (s == 2) {
        if (w == 0.0) return false;
        la = a / w;
        lb = -h * la;
        x = h + a / (2.0 * la);
        y = a / 2.0;
        return true;
    }
    // On side 3 with a = 0.1 and t = 0, h is 0.01 and den 0.09, so the line joins (0.01, 0.99) to
    // (0.1, 0.8) and the halfway point is (0.055, 0.895).
    const double den = a - h + (1.0 - 3.0 * a) * t;
    if (den == 0.0) return false;
    la = (h - 2.0 * a - (1.0 - 3.0 * a) * t) / den;
    // A slope of -1 runs parallel to the hypotenuse and never reaches halfway across the band; 1 +
    // la would also be a zero divisor below.
    if (la == -1.0) return false;
    lb = 1.0 - (1.0 + la) * h;
    x = h - a / (2.0 * (1.0 + la));
    y = 1.0 - a / 2.0 - x;
    return true;
}

// NEWISOEDGES3 and NEWISOEDGES4: the inset triangle of N points a side;
// NEWISOEDGES3 also the true edges from 0.01 to 0.99 and the band between.
void inset_scan(Scan& sc, int side, int count) {
    const bool band = sc.kind == Kind::BAND && isopleth_mapping().triangle_shape != 0;
    for (const int s : sides(side, 3)) {
        if (s < 1 || s > 3) continue;
        Pass prim = layout_inset(s, count, sc.inset);
        compute_pass(sc, prim);
        keep_primary(s, prim);
        Pass outer;
        if (band) {
            // The same count as the inset side, because band_line pairs the two passes step by
            // step.
            outer = layout_outer(s, count);
            compute_pass(sc, outer);
            const double a = sc.inset;
            const BandForm form{[s, a](int p, int n, double& la, double& lb, double& x, double& y) {
                                    return band_line(s, p, n, a, la, lb, x, y);
                                },
                                BAND_SUB_POINTS, MAX_BAND_PHASES,
                                " ***Mapping table full: 100 band phases, a phase is dropped"};
            band_step(sc, prim, outer, form);
        }
        constrained_sweep(sc, s, prim, sc.inset);
        if (band) constrained_sweep(sc, s, outer, 0.0);
    }
}

}  // namespace

void NEWISOEDGES(std::int32_t& NFOUND, std::int32_t& SIDE) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // Copied first because SIDE also serves as the scan's status word and is overwritten.
    const int side = SIDE;
    // Written so that a NaN fails both comparisons and is refused too.
    const auto extent = [](double v) { return v >= 0.0 && v <= 1.0; };
    if (side < 0 || side > 5 || !extent(m.x_cut) || !extent(m.y_cut)) {
        SET_ERROR(EDGE_SCAN_REFUSED, side < 0 || side > 5 ? "Edge scan: side " + std::to_string(side) + " is not 0 to 5"
                                                          : std::string("Edge scan: a cut extent is not 0 to 1"));
        m.istmax = 0;
        NFOUND = 0;
        return;
    }
    Scan sc{Kind::BORDER, 0.0, 6, 1, SIDE};
    begin(sc, true);
    const int last = is_true(m.corner_cut) ? 5 : m.triangle_shape != 0 ? 3 : 4;
    for (const int s : sides(side, last)) {
        Pass p = layout_border(s);
        if (p.size() == 0) continue;
        compute_pass(sc, p);
        keep_primary(s, p);
        constrained_sweep(sc, s, p, 0.0);
    }
    finish(sc, NFOUND);
}

void NEWISOEDGES3(std::int32_t& NFOUND, double A, int SIDE, std::int32_t& IERR) {
    Scan sc{Kind::BAND, A, 15, 1, IERR};
    begin(sc, true);
    inset_scan(sc, SIDE, BAND_SIDE_POINTS);
    finish(sc, NFOUND);
}

void NEWISOEDGES4(bool RESTART, std::int32_t& NFOUND, double A, double M, int SIDE, std::int32_t& IERR) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    Scan sc{Kind::INSET, A * M, 25, 1, IERR};
    begin(sc, RESTART);
    std::int32_t steps = 0;
    if (m.triangle_shape != 0) {
        if (!user_variable_integer("NUMBER_OF_STEPS", steps)) steps = 0;
    } else {
        steps = NO_OF_GROUP_STEPS();
    }
    // An unreadable step number counts as 0 and so falls back to the minimum: 10 steps give 21
    // points, 60 give 60, and 150 are cut to 100 with a note on the listing.
    int count = std::max(LEAST_INSET_POINTS, static_cast<int>(steps));
    if (count > MAX_SIDE_POINTS) {
        listing_line(" ***Edge scan: " + std::to_string(count) + " points a side asked, 100 taken");
        count = MAX_SIDE_POINTS;
    }
    inset_scan(sc, SIDE, count);
    finish(sc, NFOUND);
}

}  // namespace kv
