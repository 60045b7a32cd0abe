// The probe lattice of a ternary section and the tests of a probe against
// the mapped geometry: a strip between two tie-lines, a tie-triangle, and
// the section as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mapping/ternary/section_probes.h"

namespace kv::test {
namespace {

const SamePhase same = [](std::int32_t p, std::int32_t q) { return p == q; };

SectionProbe probe(Fraction2 at, std::vector<std::int32_t> phases, std::vector<Fraction2> ends, bool ok = true) {
    SectionProbe p;
    p.at = at;
    p.computed = true;
    p.ok = ok;
    p.nph = static_cast<std::int32_t>(phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) {
        p.phases[k] = phases[k];
        p.ends[k] = ends[k];
    }
    return p;
}

TEST(SectionProbes, TheLatticeIsFixedByTheTriangleAndCloseToItsSidesAndCorners) {
    const std::vector<SectionProbe> lattice = section_probe_lattice();
    ASSERT_EQ(lattice.size(), section_probe_lattice().size());
    double side[3] = {1.0, 1.0, 1.0}, corner = 1.0;
    for (const SectionProbe& p : lattice) {
        const double f[3] = {p.at.x, p.at.y, 1.0 - p.at.x - p.at.y};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GT(f[c], 0.0);
            side[c] = std::min(side[c], f[c]);
            corner = std::min(corner, 1.0 - f[c]);
        }
        EXPECT_FALSE(p.computed);
    }
    for (double d : side) EXPECT_LE(d, 0.005);
    EXPECT_LT(corner, 0.015);
    // Along each side the rows leave no gap wider than 1/40 of the side.
    int on_row = 0;
    for (const SectionProbe& p : lattice) on_row += std::abs(p.at.x - 0.02) < 1e-12 ? 1 : 0;
    EXPECT_GE(on_row, 40);
}

TEST(SectionProbes, AStripHoldsItsOwnTieLinesOnly) {
    // Phase 1 along x = 0.1, phase 2 along x = 0.5, tie-lines at y 0.3 and 0.4.
    const TieStrip strip{{1, 2}, {0.1, 0.3}, {0.5, 0.3}, {0.1, 0.4}, {0.5, 0.4}};
    struct Case {
        std::string what;
        SectionProbe p;
        bool holds;
    };
    const Fraction2 mid{0.3, 0.35};
    const std::vector<Case> cases = {
        {"its tie-line", probe(mid, {1, 2}, {{0.1, 0.35}, {0.5, 0.35}}), true},
        {"its tie-line, phases the other way", probe(mid, {2, 1}, {{0.5, 0.35}, {0.1, 0.35}}), true},
        {"ends on the curved boundary", probe(mid, {1, 2}, {{0.105, 0.35}, {0.49, 0.35}}), true},
        {"another pair", probe(mid, {1, 3}, {{0.1, 0.35}, {0.5, 0.35}}), false},
        {"its pair from another region", probe(mid, {1, 2}, {{0.2, 0.35}, {0.4, 0.35}}), false},
        {"a tie-triangle", probe(mid, {1, 2, 3}, {{0.1, 0.35}, {0.5, 0.35}, {0.3, 0.5}}), false},
        {"one phase in the middle", probe(mid, {1}, {mid}), false},
        {"one phase by a side", probe({0.105, 0.35}, {1}, {{0.105, 0.35}}), true},
        {"a failed calculation", probe(mid, {3}, {mid}, false), true},
        {"outside", probe({0.3, 0.45}, {3}, {{0.3, 0.45}}), true},
        {"on a tie-line", probe({0.3, 0.3005}, {3}, {{0.3, 0.3005}}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strip_holds(strip, c.p, same), c.holds) << c.what;
        // A probe known to lie inside: the same answer without the test of its place.
        if (inside_beyond(std::array{strip.a1, strip.b1, strip.b2, strip.a2}, c.p.at, PROBE_EDGE_BAND)) {
            EXPECT_EQ(strip_holds_inside(strip, c.p, same), c.holds) << c.what;
        }
    }
}

TEST(SectionProbes, TheSectionHoldsAProbeOfAFieldItMapped) {
    MappedSection map;
    map.regions.push_back({{1, 2}, {{0.1, 0.3}, {0.1, 0.4}, {0.12, 0.5}}, {{0.5, 0.3}, {0.5, 0.4}, {0.5, 0.5}}});
    map.triangles.push_back({{1, 2, 3}, {{{0.6, 0.1}, {0.8, 0.1}, {0.7, 0.2}}}});
    struct Case {
        std::string what;
        SectionProbe p;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"inside a strip", probe({0.3, 0.45}, {1, 2}, {{0.11, 0.45}, {0.5, 0.45}}), true},
        {"inside a strip, another pair", probe({0.3, 0.45}, {1, 3}, {{0.11, 0.45}, {0.5, 0.45}}), false},
        {"just outside the region, its tie-line", probe({0.3, 0.299}, {1, 2}, {{0.1, 0.299}, {0.5, 0.299}}), true},
        {"beyond the region's end", probe({0.3, 0.6}, {1, 2}, {{0.14, 0.6}, {0.5, 0.6}}), false},
        {"one phase elsewhere", probe({0.3, 0.05}, {3}, {{0.3, 0.05}}), true},
        {"inside the tie-triangle", probe({0.7, 0.13}, {1, 2, 3}, {{0.6, 0.1}, {0.8, 0.1}, {0.7, 0.2}}), true},
        {"one phase inside the tie-triangle", probe({0.7, 0.13}, {3}, {{0.7, 0.13}}), false},
        {"its phases, another tie-triangle", probe({0.3, 0.05}, {1, 2, 3}, {{0.2, 0.0}, {0.4, 0.0}, {0.3, 0.1}}), false},
        {"a tie-line of no region", probe({0.7, 0.5}, {2, 3}, {{0.6, 0.5}, {0.8, 0.5}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(section_holds(map, c.p, same), c.holds) << c.what;
    EXPECT_TRUE(mapped_over(map, {0.3, 0.35}));
    EXPECT_TRUE(mapped_over(map, {0.7, 0.13}));
    EXPECT_FALSE(mapped_over(map, {0.3, 0.6}));
}

TEST(SectionProbes, TheMappedSectionGivesThePhasesToExpectAtAPoint) {
    // A region of phases 1 (x 0.1) and 2 (x 0.5) from y 0.3 to 0.5, and a
    // tie-triangle of 1, 2 and 3.
    MappedSection map;
    EXPECT_EQ(expected_phases(map, {0.3, 0.3}).count, 0);
    map.regions.push_back({{1, 2}, {{0.1, 0.3}, {0.1, 0.4}, {0.12, 0.5}}, {{0.5, 0.3}, {0.5, 0.4}, {0.5, 0.5}}});
    map.triangles.push_back({{1, 2, 3}, {{{0.6, 0.1}, {0.8, 0.1}, {0.7, 0.2}}}});
    struct Case {
        std::string what;
        Fraction2 at;
        std::vector<std::int32_t> phases;
    };
    const std::vector<Case> cases = {
        {"inside a strip", {0.3, 0.45}, {1, 2}},
        {"on a strip's edge band", {0.3, 0.4005}, {1, 2}},
        {"inside the tie-triangle", {0.7, 0.13}, {1, 2, 3}},
        {"beside side A", {0.05, 0.35}, {1}},
        {"beside side B", {0.6, 0.45}, {2}},
        {"beyond the region's end, nearer side B", {0.45, 0.6}, {2}},
    };
    for (const Case& c : cases) {
        const ExpectedPhases e = expected_phases(map, c.at);
        ASSERT_EQ(e.count, static_cast<std::int32_t>(c.phases.size())) << c.what;
        for (std::size_t k = 0; k < c.phases.size(); ++k) EXPECT_EQ(e.phases[k], c.phases[k]) << c.what;
    }
    // A probe holds the expected phases in any order, and only those.
    const ExpectedPhases pair{2, {1, 2, 0}};
    EXPECT_TRUE(holds_phases(probe({0.3, 0.45}, {2, 1}, {{0.5, 0.45}, {0.1, 0.45}}), pair, same));
    EXPECT_FALSE(holds_phases(probe({0.3, 0.45}, {1, 3}, {{0.1, 0.45}, {0.5, 0.45}}), pair, same));
    EXPECT_FALSE(holds_phases(probe({0.3, 0.45}, {1}, {{0.3, 0.45}}), pair, same));
    EXPECT_FALSE(holds_phases(probe({0.3, 0.45}, {1, 2}, {{0.1, 0.45}, {0.5, 0.45}}, false), pair, same));
}

/// Inside the convex polygon C (counter-clockwise) more than BAND from each
/// edge, by the signed distances from its edges' lines and the distances
/// from its corners; none within 1e-9 of a decision (those are skipped).
bool convex_inside_beyond(const std::vector<Fraction2>& c, Fraction2 p, double band, bool& sure) {
    sure = true;
    bool inside = true;
    double nearest = HUGE_VAL;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Fraction2 a = c[i], b = c[(i + 1) % c.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, l = std::sqrt(ex * ex + ey * ey);
        const double side = (ex * (p.y - a.y) - ey * (p.x - a.x)) / l;
        if (std::abs(side) < 1e-9) sure = false;
        if (side < 0.0) inside = false;
        // The nearest point of the edge: its foot when that falls on the edge, else a corner.
        const double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / (l * l);
        const double d = t <= 0.0 ? std::hypot(p.x - a.x, p.y - a.y)
                         : t >= 1.0 ? std::hypot(p.x - b.x, p.y - b.y)
                                    : std::abs(side);
        nearest = std::min(nearest, d);
    }
    if (inside && std::abs(nearest - band) < 1e-9) sure = false;
    return inside && nearest > band;
}

TEST(SectionProbes, InsideBeyondAgreesWithAConvexTestOnStripsAndTheirBoxes) {
    // Quadrilateral strips of every slant, as two tie-lines make them, and
    // points over and around each: at random, on the levels and abscissae of
    // its corners (where the box of the corners passes over a point) and
    // just inside or outside them. mapped_over must agree on a region of
    // two such strips.
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int tested = 0, inside = 0;
    for (int n = 0; n < 300; ++n) {
        const double angle = 6.283185307179586 * unit(random), length = 0.05 + 0.4 * unit(random);
        const double cx = 0.2 + 0.6 * unit(random), cy = 0.2 + 0.6 * unit(random);
        const double ux = std::cos(angle), uy = std::sin(angle), w1 = 0.01 + 0.1 * unit(random), w2 = 0.01 + 0.1 * unit(random);
        // Tie-line 1 at -w1 and tie-line 2 at +w2 across U; ends A at -length/2 along U.
        const Fraction2 a1{cx - 0.5 * length * ux + w1 * uy, cy - 0.5 * length * uy - w1 * ux};
        const Fraction2 b1{cx + 0.5 * length * ux + w1 * uy, cy + 0.5 * length * uy - w1 * ux};
        const Fraction2 a2{cx - 0.5 * length * ux - w2 * uy, cy - 0.5 * length * uy + w2 * ux};
        const Fraction2 b2{cx + 0.5 * length * ux - w2 * uy, cy + 0.5 * length * uy + w2 * ux};
        const std::vector<Fraction2> quad = {a1, b1, b2, a2};
        std::vector<Fraction2> points;
        for (int k = 0; k < 20; ++k) points.push_back({cx + 0.6 * (unit(random) - 0.5), cy + 0.6 * (unit(random) - 0.5)});
        for (Fraction2 c : quad)
            for (double shift : {-1e-7, 0.0, 1e-7}) {
                points.push_back({cx, c.y + shift});
                points.push_back({c.x + shift, cy});
            }
        MappedSection map;
        map.regions.push_back({{1, 2}, {a1, a2, {2 * a2.x - a1.x, 2 * a2.y - a1.y}}, {b1, b2, {2 * b2.x - b1.x, 2 * b2.y - b1.y}}});
        const std::vector<Fraction2> next = {a2, b2, map.regions[0].b[2], map.regions[0].a[2]};
        for (Fraction2 p : points)
            for (double band : {0.0, PROBE_EDGE_BAND}) {
                bool sure = false, sure_next = false;
                const bool expected = convex_inside_beyond(quad, p, band, sure);
                const bool expected_next = convex_inside_beyond(next, p, band, sure_next);
                if (!sure || !sure_next) continue;
                ++tested;
                inside += expected ? 1 : 0;
                EXPECT_EQ(inside_beyond(quad, p, band), expected) << n << " at " << p.x << " " << p.y << " band " << band;
                if (band > 0.0) {
                    EXPECT_EQ(mapped_over(map, p), expected || expected_next) << n << " at " << p.x << " " << p.y;
                }
            }
    }
    // The cases reach both answers in numbers.
    EXPECT_GT(inside, 500);
    EXPECT_GT(tested - inside, 5000);
}

}  // namespace
}  // namespace kv::test
