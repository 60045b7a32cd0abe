// The polygon helpers and one region search of the predominance areas, on
// the unit square and on lines whose crossings are worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "mapping/predominance/predominance.h"

using namespace kv;

namespace {

PolygonCorners corners_of(const std::vector<std::pair<float, float>>& points) {
    PolygonCorners p{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        p(i + 1, 1) = points[i].first;
        p(i + 1, 2) = points[i].second;
    }
    return p;
}

const std::vector<std::pair<float, float>> SQUARE = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct Crossing {
    std::int32_t count = -1, steep = -1;
    CrossingPoints points{};
};

Crossing cross(const std::vector<std::pair<float, float>>& polygon, float c, float a, float b) {
    const PolygonCorners p = corners_of(polygon);
    EdgeLines lines{};
    EdgeFlags flags{};
    const int n = static_cast<int>(polygon.size());
    BNEQUA(n, p, lines, flags);
    StraightLine line;
    line(1) = c;
    line(2) = a;
    line(3) = b;
    Crossing x;
    LBINSC(n, p, lines, flags, line, x.steep, x.points, x.count);
    return x;
}

}  // namespace

TEST(PredominancePolygons, TheSquareInAnyOrderComesBackCounterclockwiseFromTheFirstQuadrant) {
    const std::vector<std::vector<std::pair<float, float>>> orders = {
        SQUARE, {{1, 1}, {0, 0}, {0, 1}, {1, 0}}, {{0, 1}, {1, 0}, {0, 0}, {1, 1}}};
    for (const auto& order : orders) {
        PolygonCorners p = corners_of(order);
        Array1<float, 2> centre;
        POLYGO(4, p, centre);
        EXPECT_FLOAT_EQ(centre(1), 0.5f);
        EXPECT_FLOAT_EQ(centre(2), 0.5f);
        // Angles pi/4, 3 pi/4, 5 pi/4, 7 pi/4 about the centre.
        const float want[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(p(i, 1), want[i - 1][0]) << i;
            EXPECT_EQ(p(i, 2), want[i - 1][1]) << i;
        }
    }
}

TEST(PredominancePolygons, TheEdgeLinesHoldTheirCornersAndSayHowToCompare) {
    const PolygonCorners p = corners_of({{0, 0}, {2, 0}, {2, 1}});
    EdgeLines l{};
    EdgeFlags f{};
    BNEQUA(3, p, l, f);
    for (int i = 1; i <= 3; ++i) {
        const int j = i % 3 + 1;
        for (const int k : {i, j}) EXPECT_FLOAT_EQ(l(i, 1) + l(i, 2) * p(k, 1) + l(i, 3) * p(k, 2), 0.0f) << i;
    }
    // The base compares by x, the upright edge by y, the slope 1/2 by x.
    EXPECT_EQ(f(1), 0);
    EXPECT_EQ(f(2), 1);
    EXPECT_EQ(f(3), 0);
}

TEST(PredominancePolygons, ALineCrossesTheSquareAtTwoPointsInEdgeOrder) {
    // x = 0.5: c = -0.5, a = 1, b = 0; the upright edges are parallel to it.
    const Crossing x = cross(SQUARE, -0.5f, 1.0f, 0.0f);
    ASSERT_EQ(x.count, 2);
    EXPECT_EQ(x.steep, 1);  // positions along an upright line compare by y
    EXPECT_FLOAT_EQ(x.points(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(x.points(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(x.points(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(x.points(2, 2), 1.0f);
    // y = 0.25 crosses the upright edges (compared by y there).
    const Crossing y = cross(SQUARE, -0.25f, 0.0f, 1.0f);
    ASSERT_EQ(y.count, 2);
    EXPECT_FLOAT_EQ(y.points(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(y.points(1, 2), 0.25f);
    EXPECT_FLOAT_EQ(y.points(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(y.points(2, 2), 0.25f);
}

TEST(PredominancePolygons, ALineThroughOneCornerOnlyOrOutsideGivesNoPoint) {
    // x + y = 2 touches the square at (1, 1) only; x = 3 misses it.
    EXPECT_EQ(cross(SQUARE, -2.0f, 1.0f, 1.0f).count, 0);
    EXPECT_EQ(cross(SQUARE, -3.0f, 1.0f, 0.0f).count, 0);
    // The diagonal y = x through two corners: each counts once, on the edge it starts.
    const Crossing d = cross(SQUARE, 0.0f, 1.0f, -1.0f);
    ASSERT_EQ(d.count, 2);
    EXPECT_FLOAT_EQ(d.points(1, 1) + d.points(2, 1), 1.0f);
}

namespace {

class RegionSearch : public ::testing::Test {
protected:
    void SetUp() override {
        command_state().ERROR_CODE = 0;
        unit_capture_begin(command_state().SCREEN_UNIT);
        w = std::make_unique<AREA_SEARCH>();
        for (int s = 1; s <= PREDOMINANCE_MAX_COMPONENTS; ++s) w->LEVEL_SEGMENTS(s) = -1;
    }
    void TearDown() override { unit_capture_end(command_state().SCREEN_UNIT); }

    /// Species I with the measure C0 + CX x + CY y.
    void species(int i, float c0, float cx, float cy) {
        w->NS = std::max(w->NS, i);
        w->ACTIVE(i) = true;
        w->C0(i) = c0;
        w->CX(i) = cx;
        w->CY(i) = cy;
    }
    bool search(const std::vector<std::pair<float, float>>& polygon) {
        const Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS> path{};
        return NRMULT(*w, 1, path, static_cast<int>(polygon.size()), corners_of(polygon));
    }

    std::unique_ptr<AREA_SEARCH> w;
};

}  // namespace

TEST_F(RegionSearch, TwoSpeciesSplitTheSquareAlongTheirBoundary) {
    // Species 1 (measure 0) and 2 (measure x - 0.25) meet on x = 0.25.
    species(1, 0.0f, 0.0f, 0.0f);
    species(2, -0.25f, 1.0f, 0.0f);
    ASSERT_TRUE(search(SQUARE));
    ASSERT_EQ(w->REGION_COUNT, 2);
    EXPECT_EQ(w->REGION_SPECIES(1), 1);
    EXPECT_EQ(w->REGION_K(1), 3);  // winners 1, 2, 2, 1 along the corners
    // The area of 1: (0, 0), (0.25, 0), (0.25, 1), (0, 1); its label at the mean.
    EXPECT_FLOAT_EQ(w->LABEL_X(1), 0.125f);
    EXPECT_FLOAT_EQ(w->LABEL_Y(1), 0.5f);
    EXPECT_FLOAT_EQ(w->LABEL_X(2), 0.625f);
    ASSERT_EQ(w->SEGMENT_COUNT, 1);
    EXPECT_FLOAT_EQ(w->SEGMENT_X1(1), 0.25f);
    EXPECT_FLOAT_EQ(w->SEGMENT_X2(1), 0.25f);
    EXPECT_FLOAT_EQ(w->SEGMENT_Y1(1) + w->SEGMENT_Y2(1), 1.0f);
    EXPECT_EQ(w->LEVEL_SEGMENTS(1), 1);
    // The queue: level 1, path (species), first corner, corner count.
    ASSERT_EQ(w->QUEUE_WORD_COUNT, 8);
    const int queue[8] = {1, 1, 1, 4, 1, 2, 5, 4};
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(w->QUEUE(k), queue[k - 1]) << k;
}

TEST_F(RegionSearch, OfEqualSlopesOnlyTheLargerConstantStaysAndTheLaterOnATie) {
    struct Case {
        float c0_1, c0_2;
        int stays;
    };
    for (const Case c : {Case{1.0f, 0.5f, 1}, Case{0.5f, 1.0f, 2}, Case{0.5f, 0.5f, 2}}) {
        SetUp();
        species(1, c.c0_1, 0.5f, -1.0f);
        species(2, c.c0_2, 0.5f, -1.0f);
        ASSERT_TRUE(search(SQUARE));
        ASSERT_EQ(w->REGION_COUNT, 1) << c.stays;
        EXPECT_EQ(w->REGION_SPECIES(1), c.stays);
        EXPECT_FALSE(w->ACTIVE(3 - c.stays));
        EXPECT_FLOAT_EQ(w->C0(3 - c.stays), -9.000001e9f);
    }
}

TEST_F(RegionSearch, ASpeciesThatWinsEveryCornerTakesTheWholePolygon) {
    // Species 2 lies below species 1 everywhere in the square, though their lines cross at x = 2.
    species(1, 1.0f, 0.0f, 0.0f);
    species(2, -1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(search(SQUARE));
    ASSERT_EQ(w->REGION_COUNT, 1);
    EXPECT_EQ(w->REGION_K(1), 1);
    EXPECT_EQ(w->CANDIDATE_COUNT, 4);  // the corners, no boundary point
    EXPECT_EQ(w->SEGMENT_COUNT, 0);
    EXPECT_EQ(w->QUEUE(w->QUEUE_WORD_COUNT), 4);
    EXPECT_FLOAT_EQ(w->LABEL_X(1), 0.5f);
}

TEST_F(RegionSearch, AThirdSpeciesMeetsThePairAtItsTriplePoint) {
    // 1: 0; 2: x - 0.5; 3: y - 0.5. Triple point (0.5, 0.5); boundaries
    // x = 0.5 below it, y = 0.5 left of it, y = x above it.
    species(1, 0.0f, 0.0f, 0.0f);
    species(2, -0.5f, 1.0f, 0.0f);
    species(3, -0.5f, 0.0f, 1.0f);
    ASSERT_TRUE(search(SQUARE));
    ASSERT_EQ(w->REGION_COUNT, 3);
    ASSERT_EQ(w->SEGMENT_COUNT, 3);
    int triple_ends = 0;
    for (int k = 1; k <= 3; ++k) {
        triple_ends += (w->SEGMENT_X1(k) == 0.5f && w->SEGMENT_Y1(k) == 0.5f) ? 1 : 0;
        triple_ends += (w->SEGMENT_X2(k) == 0.5f && w->SEGMENT_Y2(k) == 0.5f) ? 1 : 0;
    }
    EXPECT_EQ(triple_ends, 3);
    // The area of 1 is the square's lower-left quarter.
    EXPECT_FLOAT_EQ(w->LABEL_X(1), 0.25f);
    EXPECT_FLOAT_EQ(w->LABEL_Y(1), 0.25f);
}

TEST_F(RegionSearch, AFullCornerStoreStopsTheSearch) {
    species(1, 0.0f, 0.0f, 0.0f);
    w->STORED_CORNER_COUNT = AREA_SEARCH::MAX_STORED_CORNERS - 3;
    EXPECT_FALSE(search(SQUARE));
    EXPECT_EQ(command_state().ERROR_CODE, PREDOMINANCE_TABLE_FULL_CODE);
    EXPECT_EQ(w->REGION_COUNT, 0);
    EXPECT_EQ(unit_capture_end(command_state().SCREEN_UNIT),
              " THE PREDOMINANCE DIAGRAM STOPS: MORE THAN 300 AREA CORNERS\n");
    unit_capture_begin(command_state().SCREEN_UNIT);
}
