// The start of a calculation inside the strip between two tie-lines: the
// probe's place across the strip, and the species amounts between the two
// tie-lines' calculations at that place.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "mapping/ternary/section_probes.h"

namespace kv::test {
namespace {

Fraction2 lerp(Fraction2 a, Fraction2 b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

TEST(SectionStripStart, TheProbesPlaceIsTheTieLineThroughIt) {
    // Each point built on the tie-line at T between the strip's two, at
    // share S along it; the place found puts the point on its tie-line.
    struct Case {
        const char* what;
        TieStrip strip;
        double t, s;
    };
    const Case cases[] = {
        {"parallel tie-lines", {{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}, 0.25, 0.3},
        {"a fan (one end fixed)", {{1, 2}, {0.1, 0.1}, {0.8, 0.1}, {0.1, 0.1}, {0.7, 0.5}}, 0.4, 0.6},
        {"both ends move, the tie-lines turn", {{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.2, 0.05}, {0.9, 0.3}}, 0.7, 0.45},
        {"tie-lines shrinking", {{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.2, 1.0}, {0.8, 1.0}}, 0.9, 0.2},
        {"a corner of the strip", {{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.2, 1.0}, {0.8, 1.0}}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        const TieStrip& s = c.strip;
        const Fraction2 p = lerp(lerp(s.a1, s.a2, c.t), lerp(s.b1, s.b2, c.t), c.s);
        EXPECT_NEAR(strip_place(s, p), c.t, 1e-12) << c.what;
    }
    // By hand: in the fan from A (0.1, 0.1), the tie-line at T ends at
    // (0.8 - 0.1 T, 0.1 + 0.4 T); the point (0.45, 0.2), (0.35, 0.1) from
    // A, lies on it when 0.35 * 0.4 T = 0.1 (0.7 - 0.1 T), T = 0.07 / 0.15.
    EXPECT_NEAR(strip_place(cases[1].strip, {0.45, 0.2}), 0.07 / 0.15, 1e-12);
}

TEST(SectionStripStart, APointBeyondTheStripHasNoPlace) {
    const TieStrip strip{{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}};
    EXPECT_EQ(strip_place(strip, {0.5, 1.5}), -1.0);
    EXPECT_EQ(strip_place(strip, {0.5, -0.2}), -1.0);
    // Within a reach past the second tie-line the lines go on; still none
    // before the first or beyond the reach.
    EXPECT_NEAR(strip_place(strip, {0.5, 1.5}, 3.0), 1.5, 1e-12);
    EXPECT_EQ(strip_place(strip, {0.5, 3.5}, 3.0), -1.0);
    EXPECT_EQ(strip_place(strip, {0.5, -0.2}, 3.0), -1.0);
    // By hand: the fan from (0.1, 0.1) ends its tie-line at T at (0.8 - 0.1 T,
    // 0.1 + 0.4 T); at T = 2, (0.6, 0.9), whose middle (0.35, 0.5) lies there.
    const TieStrip fan{{1, 2}, {0.1, 0.1}, {0.8, 0.1}, {0.1, 0.1}, {0.7, 0.5}};
    EXPECT_NEAR(strip_place(fan, {0.35, 0.5}, 3.0), 2.0, 1e-12);
    // Both tie-lines on one line: no tie-line of the strip passes off it.
    const TieStrip flat{{1, 2}, {0.0, 0.0}, {1.0, 0.0}, {0.2, 0.0}, {0.8, 0.0}};
    EXPECT_EQ(strip_place(flat, {0.5, 0.1}), -1.0);
}

// Three phases: two species, three species, and one absent in both.
constexpr std::array<std::int32_t, 3> LAYOUT{2, 3, 2};
const std::vector<double> FIRST{0.2, 0.6, 0.1, 0.1, 0.0, 0.0, 0.0};
const std::vector<double> SECOND{0.3, 0.3, 0.05, 0.15, 0.3, 0.0, 0.0};

TEST(SectionStripStart, EachPhasesConstitutionAndSizeGoLinearly) {
    std::vector<double> out(FIRST.size(), -1.0);
    ASSERT_TRUE(amounts_between(LAYOUT, FIRST, SECOND, 0.25, out));
    // By hand at T = 0.25: phase 1 of sizes 0.8 and 0.6 (0.75 between),
    // constitutions (1/4, 3/4) and (1/2, 1/2), (5/16, 11/16) between;
    // phase 2 of sizes 0.2 and 0.5 (0.275), constitutions (1/2, 1/2, 0)
    // and (0.1, 0.3, 0.6), (0.4, 0.45, 0.15) between.
    const std::vector<double> expected{0.75 * 5 / 16, 0.75 * 11 / 16, 0.275 * 0.4, 0.275 * 0.45, 0.275 * 0.15, 0.0, 0.0};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-15) << i;
    // Past the second, within the reach: at T = 1.2 phase 1 of size 0.56,
    // (0.55, 0.45); phase 2 of size 0.56, (0.02, 0.26, 0.72).
    ASSERT_TRUE(amounts_between(LAYOUT, FIRST, SECOND, 1.2, out, 3.0));
    const std::vector<double> past{0.56 * 0.55, 0.56 * 0.45, 0.56 * 0.02, 0.56 * 0.26, 0.56 * 0.72, 0.0, 0.0};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], past[i], 1e-15) << i;
    // At either end, that end's amounts.
    for (const auto& [t, end] : {std::pair{0.0, &FIRST}, std::pair{1.0, &SECOND}}) {
        ASSERT_TRUE(amounts_between(LAYOUT, FIRST, SECOND, t, out));
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], (*end)[i], 1e-15) << t << " " << i;
    }
}

TEST(SectionStripStart, AmountsOfOtherPhaseSetsAreNotMixed) {
    struct Case {
        const char* what;
        std::vector<double> second;
        double t;
        std::size_t out_size;
        double reach = 1.0;
    };
    std::vector<double> appears = SECOND;
    appears[5] = 0.1;  // the third phase holds something in the second alone
    std::vector<double> vanishes = SECOND;
    vanishes[0] = vanishes[1] = 0.0;  // the first phase holds nothing there
    std::vector<double> negative = SECOND;
    negative[2] = -0.01;
    const Case cases[] = {
        {"a phase appears", appears, 0.5, 7},
        {"a phase vanishes", vanishes, 0.5, 7},
        {"a negative amount", negative, 0.5, 7},
        {"lists of another system", {0.3, 0.3, 0.05}, 0.5, 7},
        {"the place beyond the strip", SECOND, 1.5, 7},
        {"an output of another size", SECOND, 0.5, 6},
        // Phase 2's share of its first species, 0.5 then 0.1, is -0.1 at 1.5.
        {"a share below 0 past the second", SECOND, 1.5, 7, 3.0},
        {"the place beyond the reach", SECOND, 3.5, 7, 3.0},
        {"the place before the first", SECOND, -0.1, 7, 3.0},
    };
    for (const Case& c : cases) {
        std::vector<double> out(c.out_size, 7.0);
        EXPECT_FALSE(amounts_between(LAYOUT, FIRST, c.second, c.t, out, c.reach)) << c.what;
        for (double v : out) EXPECT_EQ(v, 7.0) << c.what;
    }
}

}  // namespace
}  // namespace kv::test
