// The grid of a boxed region (box_region) hands each point the strips a
// test of every strip finds, in their order: the first one from any start,
// with and without a band, on regions of few and of many tie-lines, one
// folded over itself, and points on corners, edges and cell borders.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapping/ternary/section_probes.h"

namespace kv::test {
namespace {

/// A region of LINES tie-lines turning by TURN about a point beyond side
/// A; FOLD > 0 swings every third tie-line's B end back, so that strips
/// overlap and fold.
MappedSection::Region region(int lines, double turn, double fold = 0.0) {
    MappedSection::Region r;
    r.phases = {1, 2};
    for (int i = 0; i < lines; ++i) {
        const double s = static_cast<double>(i) / (lines - 1), t = turn * s;
        r.a.push_back({0.15 + 0.05 * std::sin(t), 0.2 + 0.3 * s});
        const double back = i % 3 == 2 ? fold : 0.0;
        r.b.push_back({0.55 + 0.2 * std::cos(t) - back, 0.25 + 0.4 * std::sin(t) + back});
    }
    return r;
}

/// The first strip from FROM inside which P lies beyond BAND, by a test of each.
std::size_t every_strip(const MappedSection::Region& r, Fraction2 p, double band, std::size_t from) {
    for (std::size_t i = from; i + 1 < r.a.size(); ++i)
        if (inside_beyond(std::array{r.a[i], r.b[i], r.b[i + 1], r.a[i + 1]}, p, band)) return i;
    return NO_STRIP;
}

/// Random points over the region's box and beyond it, its corners, points
/// on its strips' edges, and points on its grid's cell borders.
std::vector<Fraction2> points_for(const MappedSection::Region& r) {
    std::vector<Fraction2> p;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-0.05, 1.05);
    for (int n = 0; n < 1500; ++n) p.push_back({u(random), u(random)});
    for (std::size_t i = 0; i < r.a.size(); ++i) {
        p.push_back(r.a[i]);
        p.push_back(r.b[i]);
        p.push_back({0.5 * (r.a[i].x + r.b[i].x), 0.5 * (r.a[i].y + r.b[i].y)});
        if (i + 1 < r.a.size()) p.push_back({0.5 * (r.a[i].x + r.a[i + 1].x), 0.5 * (r.a[i].y + r.a[i + 1].y)});
    }
    for (int k = 0; k <= r.cells; ++k) {
        const double x = r.low_x + (r.high_x - r.low_x) * k / std::max(r.cells, 1);
        const double y = r.low_y + (r.high_y - r.low_y) * k / std::max(r.cells, 1);
        for (int m = 0; m <= 20; ++m) {
            p.push_back({x, r.low_y + (r.high_y - r.low_y) * m / 20.0});
            p.push_back({r.low_x + (r.high_x - r.low_x) * m / 20.0, y});
        }
    }
    return p;
}

TEST(SectionStripGrid, EveryPointGetsTheStripsATestOfEachFinds) {
    struct Case {
        int lines;
        double turn, fold;
    };
    for (const Case& c : {Case{2, 0.3, 0.0}, Case{5, 0.6, 0.0}, Case{40, 1.2, 0.0}, Case{300, 2.5, 0.0},
                          Case{60, 1.0, 0.08}}) {
        MappedSection::Region r = region(c.lines, c.turn, c.fold);
        box_region(r);
        ASSERT_GE(r.cells, 1);
        int inside = 0;
        for (const Fraction2 p : points_for(r))
            for (double band : {0.0, PROBE_EDGE_BAND}) {
                // Each strip the region holds P in, in turn, to the end.
                std::size_t want = every_strip(r, p, band, 0), got = strip_inside(r, p, band);
                for (int guard = 0; guard < c.lines + 1; ++guard) {
                    ASSERT_EQ(got, want) << c.lines << " lines, (" << p.x << ", " << p.y << "), band " << band;
                    if (want == NO_STRIP) break;
                    ++inside;
                    want = every_strip(r, p, band, want + 1);
                    got = strip_inside(r, p, band, got + 1);
                }
            }
        EXPECT_GT(inside, 50) << c.lines << " lines";
    }
}

TEST(SectionStripGrid, ARegionBoxedAgainAfterItsPointsChangedFollowsThem) {
    MappedSection::Region r = region(12, 0.8);
    box_region(r);
    for (Fraction2& b : r.b) b = {b.x + 0.1, b.y - 0.05};
    r.a.push_back({0.3, 0.6});
    r.b.push_back({0.9, 0.05});
    box_region(r);
    for (const Fraction2 p : points_for(r))
        EXPECT_EQ(strip_inside(r, p, 0.0), every_strip(r, p, 0.0, 0)) << p.x << " " << p.y;
    // A region never boxed is read strip by strip.
    MappedSection::Region plain = region(12, 0.8);
    for (const Fraction2 p : points_for(plain))
        EXPECT_EQ(strip_inside(plain, p, PROBE_EDGE_BAND, 3), every_strip(plain, p, PROBE_EDGE_BAND, 3));
}

}  // namespace
}  // namespace kv::test
