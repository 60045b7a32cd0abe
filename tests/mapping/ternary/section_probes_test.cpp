// The probe lattice of a ternary section and the tests of a probe against
// the mapped geometry: a strip between two tie-lines, a tie-triangle, and
// the section as a whole.
#include <gtest/gtest.h>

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
    for (const Case& c : cases) EXPECT_EQ(strip_holds(strip, c.p, same), c.holds) << c.what;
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

}  // namespace
}  // namespace kv::test
