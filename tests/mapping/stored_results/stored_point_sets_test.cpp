// Point sets of stored results: ordering along a line with duplicates
// removed, and the points away from the chain split off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/user_variables.h"
#include "mapping/stored_results/stored_point_sets.h"

using namespace kv;

namespace {

struct Set {
    std::vector<float> x, y;
    std::int32_t n() const { return static_cast<std::int32_t>(x.size()); }
};

class StoredPointSets : public testing::Test {
protected:
    void SetUp() override { user_variables() = USER_VARIABLES{}; }
    void TearDown() override { user_variables() = USER_VARIABLES{}; }

    /// The points after KALVOR_ISOSRT (unit scales), and its flag.
    static Set sorted(Set s, std::int32_t& flag) {
        std::int32_t n = s.n();
        KALVOR_ISOSRT(n, s.x.data(), 1.0f, s.y.data(), 1.0f, flag);
        s.x.resize(static_cast<std::size_t>(n));
        s.y.resize(static_cast<std::size_t>(n));
        return s;
    }
    /// The points after KALVOR_ISOSPL (unit scales), and the count dropped.
    static Set split(Set s, std::int32_t& dropped) {
        std::int32_t n = s.n();
        KALVOR_ISOSPL(n, s.x.data(), 1.0f, s.y.data(), 1.0f, dropped);
        s.x.resize(static_cast<std::size_t>(n));
        s.y.resize(static_cast<std::size_t>(n));
        return s;
    }
};

TEST_F(StoredPointSets, SortingOrdersPointsAlongALine) {
    struct Case {
        const char* what;
        Set in, out;
        int flag;
    };
    const Case cases[] = {
        {"in order", {{0, 1, 2}, {0, 0, 0}}, {{0, 1, 2}, {0, 0, 0}}, 0},
        {"the middle point last", {{0, 2, 1}, {0, 0, 0}}, {{0, 1, 2}, {0, 0, 0}}, 0},
        // d12 = 5 = d13 > d23 = 4: no single largest distance.
        {"a tie of the largest distances", {{0, 2, 2}, {0, 1, -1}}, {{0, 2, 2}, {0, 1, -1}}, 1},
        {"one point", {{3}, {4}}, {{3}, {4}}, 0},
        {"two points", {{3, 1}, {4, 1}}, {{3, 1}, {4, 1}}, 0},
        {"no point", {{}, {}}, {{}, {}}, 1},
        // d23 largest at i = 1: (1, 0, 3) turns to (3, 1, 0), in order from
        // the other end.
        {"the first point in the middle", {{1, 0, 3}, {0, 0, 0}}, {{3, 1, 0}, {0, 0, 0}}, 0},
        {"five points shuffled", {{0, 3, 1, 4, 2}, {0, 0, 0, 0, 0}}, {{0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t flag = -1;
        const Set s = sorted(c.in, flag);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(s.x, c.out.x);
        EXPECT_EQ(s.y, c.out.y);
    }
}

TEST_F(StoredPointSets, SortingRemovesPointsWithinBothTolerances) {
    // Unset variables: 2e-4 in both coordinates.
    std::int32_t flag = -1;
    Set s = sorted({{0, 1e-4f, 1, 2}, {0, 1e-4f, 0, 0}}, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.x, (std::vector<float>{0, 1, 2}));
    // Within XTOL but not within TTOL: kept.
    s = sorted({{0, 1e-4f, 1, 2}, {0, 3e-4f, 0, 0}}, flag);
    EXPECT_EQ(s.n(), 4);
    // The tolerances as set: TTOL = 1e-3 makes the pair one point.
    PUTNUM("TTOL", 1e-3);
    s = sorted({{0, 1e-4f, 1, 2}, {0, 3e-4f, 0, 0}}, flag);
    EXPECT_EQ(s.n(), 3);
    // XTOL = 1e-5: the pair is two points again.
    PUTNUM("XTOL", 1e-5);
    s = sorted({{0, 1e-4f, 1, 2}, {0, 3e-4f, 0, 0}}, flag);
    EXPECT_EQ(s.n(), 4);
    // A duplicate of the point two places on.
    user_variables() = USER_VARIABLES{};
    s = sorted({{0, 1, 0.00005f, 2}, {0, 0, 0, 0}}, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.x, (std::vector<float>{0, 1, 2}));
}

TEST_F(StoredPointSets, SplittingKeepsTheChainAndDropsStrayPoints) {
    struct Case {
        const char* what;
        Set in, out;
        int dropped;
    };
    const Case cases[] = {
        {"a chain", {{0, 0.05f, 0.1f, 0.15f}, {0, 0, 0, 0}}, {{0, 0.05f, 0.1f, 0.15f}, {0, 0, 0, 0}}, 0},
        // Point 1 never moves, even far from the rest.
        {"a stray first point", {{5, 0, 0.05f}, {5, 0, 0}}, {{5}, {5}}, 2},
        // Point 3 is near point 1, not near its predecessor: it stays.
        {"near an earlier point", {{0, 0.08f, 0.0f}, {0, 0, 0.08f}}, {{0, 0.08f, 0.0f}, {0, 0, 0.08f}}, 0},
        // Point 2 is far from point 1 but near point 4, which follows: it
        // is attached again at the end.
        {"a point attached again", {{0, 0.2f, 0.06f, 0.13f}, {0, 0, 0, 0}}, {{0, 0.06f, 0.13f, 0.2f}, {0, 0, 0, 0}}, 0},
        // Points 2 and 3 are near each other only: both dropped.
        {"a stray pair", {{0, 1, 1.05f, 0.05f}, {0, 1, 1, 0}}, {{0, 0.05f}, {0, 0}}, 2},
        // Side points 2 and 3: point 3 near point 2 only, point 2 near the
        // chain's point 4. Point 2 is attached first, then point 3 next to it.
        {"a side point through a re-attached one", {{0, 0.2f, 0.27f, 0.08f, 0.14f}, {0, 0, 0, 0, 0}},
         {{0, 0.08f, 0.14f, 0.2f, 0.27f}, {0, 0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t dropped = -1;
        const Set s = split(c.in, dropped);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(s.x, c.out.x);
        EXPECT_EQ(s.y, c.out.y);
    }
}

TEST_F(StoredPointSets, SplittingKeepsAtMost500SidePoints) {
    // Point 1 and 600 points far from it and from each other: 500 kept as
    // side points, 100 dropped at once; none comes back.
    Set s{{0}, {0}};
    for (int k = 1; k <= 600; ++k) {
        s.x.push_back(static_cast<float>(k));
        s.y.push_back(1.0f);
    }
    std::int32_t dropped = -1;
    const Set out = split(s, dropped);
    EXPECT_EQ(dropped, 600);
    EXPECT_EQ(out.n(), 1);
    // A stray point S that the chain's later points reach again comes back
    // while the side list has room, and is dropped once 500 are kept.
    for (const int far : {499, 500}) {
        SCOPED_TRACE(far);
        Set t{{0}, {0}};
        for (int k = 1; k <= far; ++k) {
            t.x.push_back(static_cast<float>(k));
            t.y.push_back(1.0f);
        }
        for (const float x : {0.2f, 0.08f, 0.15f}) {  // S, then two chain points
            t.x.push_back(x);
            t.y.push_back(0.0f);
        }
        const Set back = split(t, dropped);
        EXPECT_EQ(back.n(), far == 499 ? 4 : 3);
        EXPECT_EQ(dropped, far + (far == 499 ? 0 : 1));
    }
}

}  // namespace
