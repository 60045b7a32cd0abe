// The box a region of the mapped section keeps (box_region) gives every
// probe test the answer the region's points give, and follows the points
// when they change and the region is boxed again.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapping/ternary/section_probes.h"

namespace kv::test {
namespace {

const SamePhase same = [](std::int32_t p, std::int32_t q) { return p == q; };

/// A region of phases 1 and 2 whose tie-lines turn about a point: side A
/// along an arc near (0.2, 0.3), side B along one near (0.6, 0.4).
MappedSection::Region turning_region(int lines, double turn) {
    MappedSection::Region r;
    r.phases = {1, 2};
    for (int i = 0; i < lines; ++i) {
        const double t = turn * i / (lines - 1);
        r.a.push_back({0.2 + 0.05 * std::sin(t), 0.3 + 0.2 * t});
        r.b.push_back({0.6 + 0.1 * std::sin(t), 0.4 + 0.1 * t});
    }
    return r;
}

SectionProbe probe_at(Fraction2 at, std::vector<std::int32_t> phases, std::vector<Fraction2> ends) {
    SectionProbe p;
    p.at = at;
    p.computed = p.ok = true;
    p.nph = static_cast<std::int32_t>(phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) {
        p.phases[k] = phases[k];
        p.ends[k] = ends[k];
    }
    return p;
}

/// The same decisions of MAP and PLAIN (the same regions, unboxed) at P.
void expect_same_decisions(const MappedSection& map, const MappedSection& plain, Fraction2 p) {
    EXPECT_EQ(mapped_over(map, p), mapped_over(plain, p)) << p.x << " " << p.y;
    const ExpectedPhases e = expected_phases(map, p), f = expected_phases(plain, p);
    EXPECT_EQ(e.count, f.count) << p.x << " " << p.y;
    EXPECT_EQ(e.phases, f.phases) << p.x << " " << p.y;
    // A one-phase probe, and a tie-line of the region's phases with its
    // ends near the sides (held or not, by the points alone).
    const SectionProbe one = probe_at(p, {1}, {p});
    const SectionProbe two = probe_at(p, {1, 2}, {{p.x - 0.15, p.y - 0.02}, {p.x + 0.2, p.y + 0.03}});
    EXPECT_EQ(section_holds(map, one, same), section_holds(plain, one, same)) << p.x << " " << p.y;
    EXPECT_EQ(section_holds(map, two, same), section_holds(plain, two, same)) << p.x << " " << p.y;
}

TEST(SectionRegionBox, TheKeptBoxDecidesAsThePointsDo) {
    MappedSection map, plain;
    for (int k = 0; k < 3; ++k) {
        MappedSection::Region r = turning_region(6 + 3 * k, 0.4 + 0.3 * k);
        for (Fraction2& c : r.a) c.y += 0.15 * k;
        for (Fraction2& c : r.b) c.y += 0.15 * k;
        plain.regions.push_back(r);
        box_region(r);
        map.regions.push_back(r);
    }
    map.triangles.push_back({{1, 2, 3}, {{{0.05, 0.05}, {0.3, 0.05}, {0.15, 0.2}}}});
    plain.triangles = map.triangles;
    std::mt19937 random(114);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int inside = 0;
    for (int n = 0; n < 2000; ++n) {
        const Fraction2 p{unit(random), unit(random)};
        if (p.x + p.y > 1.0) continue;
        inside += mapped_over(plain, p) ? 1 : 0;
        expect_same_decisions(map, plain, p);
    }
    // The points fall inside and outside the strips both.
    EXPECT_GT(inside, 50);
    // On the corners' levels and abscissae, where a box edge passes.
    for (const MappedSection::Region& r : plain.regions)
        for (const std::vector<Fraction2>* side : {&r.a, &r.b})
            for (Fraction2 c : *side)
                for (double shift : {-1e-9, 0.0, 1e-9}) {
                    expect_same_decisions(map, plain, {c.x + shift, c.y});
                    expect_same_decisions(map, plain, {c.x, c.y + shift});
                }
}

TEST(SectionRegionBox, ARegionBoxedAgainFollowsItsPoints) {
    MappedSection map, plain;
    MappedSection::Region r = turning_region(5, 0.5);
    box_region(r);
    // Two tie-lines more, beyond the old box; boxed again.
    r.a.push_back({0.25, 0.55});
    r.b.push_back({0.7, 0.5});
    r.a.push_back({0.26, 0.65});
    r.b.push_back({0.72, 0.56});
    box_region(r);
    map.regions.push_back(r);
    r.boxed = false;
    plain.regions.push_back(r);
    const Fraction2 in_new_strip{0.5, 0.56};
    EXPECT_TRUE(mapped_over(plain, in_new_strip));
    expect_same_decisions(map, plain, in_new_strip);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20 - i; ++j) expect_same_decisions(map, plain, {0.05 * i, 0.05 * j});
}

// Outside every strip and tie-triangle the phase to expect is that of the
// nearest region side: the search that passes over the regions plainly
// farther than the nearest so far finds the side a search of every segment
// finds.
TEST(SectionRegionBox, TheNearestSideByAnIndependentSearch) {
    MappedSection map;
    std::int32_t phase = 1;
    for (int k = 0; k < 6; ++k) {
        MappedSection::Region r = turning_region(4 + k, 0.3 + 0.1 * k);
        const double shift_x = 0.12 * (k % 3) - 0.15, shift_y = 0.14 * (k / 3) - 0.25;
        for (std::vector<Fraction2>* side : {&r.a, &r.b})
            for (Fraction2& c : *side) c = {c.x + shift_x, c.y + shift_y};
        r.phases = {phase, phase + 1};
        phase += 2;
        if (k % 2 == 0) box_region(r);
        map.regions.push_back(r);
    }
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> unit(-0.1, 1.0);
    int outside = 0;
    for (int n = 0; n < 3000; ++n) {
        const Fraction2 p{unit(random), unit(random)};
        const ExpectedPhases e = expected_phases(map, p);
        if (e.count != 1) continue;
        ++outside;
        double nearest = HUGE_VAL;
        std::int32_t found = 0;
        for (const MappedSection::Region& r : map.regions)
            for (int s = 0; s < 2; ++s) {
                const std::vector<Fraction2>& line = s == 0 ? r.a : r.b;
                for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                    const double d = segment_distance(p, line[i], line[i + 1]);
                    if (d < nearest) {
                        nearest = d;
                        found = r.phases[static_cast<std::size_t>(s)];
                    }
                }
            }
        EXPECT_EQ(e.phases[0], found) << p.x << " " << p.y;
    }
    EXPECT_GT(outside, 1000);
}

}  // namespace
}  // namespace kv::test
