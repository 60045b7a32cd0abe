// The walks that hand the traced curves out one point a call (all curves
// or the newest two held back; the appended stick curves), the current
// point number and the print of the current point.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "frame/unit_io.h"
#include "frame/file_units.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/point_iterators.h"

namespace kv::test {
namespace {

using Point = std::tuple<float, float, int, int, int>;  // x, y, line, phase, curve

class PointIterators : public IsoplethTest {
protected:
    ISOPLETH_MAPPING& m = isopleth_mapping();

    /// Three curves of lines 1, 1, 2 with 2, 3 and 1 points, labelled 4, 4, 7.
    void three_curves() {
        add_curves({{1, 4, {}, {}, true, {{0.1, 0.2}, {0.11, 0.2}}},
                    {1, 4, {}, {}, true, {{0.12, 0.21}, {0.13, 0.22}, {0.14, 0.23}}},
                    {2, 7, {}, {}, false, {{0.5, 0.6}}}});
    }
    /// Every point of one walk, from its first call to the one that ends it.
    static std::vector<Point> walk(int status, bool restart) {
        std::vector<Point> out;
        LOGICAL first = KV_TRUE;
        WalkPoint p;
        while (NEWISOSPITOUT(status, restart, first, p)) {
            EXPECT_EQ(first, KV_FALSE);
            out.emplace_back(p.x, p.y, p.line, p.phase, p.curve);
            if (out.size() > 100) break;
        }
        return out;
    }
    static std::vector<Point> walk_appended() {
        std::vector<Point> out;
        LOGICAL first = KV_TRUE;
        WalkPoint p;
        while (NEWISOSPITOUTSTICKS2(first, p)) {
            out.emplace_back(p.x, p.y, p.line, p.phase, p.curve);
            if (out.size() > 100) break;
        }
        return out;
    }
};

TEST_F(PointIterators, WalksHandOutTheCurvesNotYetDelivered) {
    EXPECT_TRUE(walk(2, true).empty()) << "an empty table";
    EXPECT_TRUE(walk_appended().empty());

    add_curves({{1, 4, {}, {}, true, {{0.1, 0.2}}}, {1, 4, {}, {}, true, {{0.2, 0.2}}}});
    m.walks.delivered = 0;
    EXPECT_TRUE(walk(1, false).empty()) << "status 1 holds back both curves";
    EXPECT_EQ(m.walks.delivered, 0);

    reset_isopleth_mapping();
    three_curves();
    m.walks.delivered = 2;
    const std::vector<Point> all = walk(2, true);
    const std::vector<Point> expected = {
        {0.1f, 0.2f, 1, 4, 1},    {0.11f, 0.2f, 1, 4, 1},   {0.12f, 0.21f, 1, 4, 2},
        {0.13f, 0.22f, 1, 4, 2},  {0.14f, 0.23f, 1, 4, 2},  {0.5f, 0.6f, 2, 7, 3}};
    EXPECT_EQ(all, expected) << "restart walks from curve 1, in curve and point order, as nearest floats";
    EXPECT_EQ(m.walks.delivered, 3);
    EXPECT_TRUE(walk(2, false).empty()) << "everything delivered";

    // Two stick curves appended: only they come, labelled minus their phase.
    add_curves({{3, -5, {}, {}, false, {{0.3, 0.4}, {0.3, 1.0}}}, {4, -6, {}, {}, false, {{0.7, 0.4}, {0.7, 0.0}}}});
    const std::vector<Point> sticks = walk_appended();
    const std::vector<Point> expected_sticks = {
        {0.3f, 0.4f, 3, 5, 4}, {0.3f, 1.0f, 3, 5, 4}, {0.7f, 0.4f, 4, 6, 5}, {0.7f, 0.0f, 4, 6, 5}};
    EXPECT_EQ(sticks, expected_sticks);
    EXPECT_EQ(m.walks.delivered, 5);
    EXPECT_TRUE(walk_appended().empty()) << "a second walk finds nothing";
}

TEST_F(PointIterators, HeldBackCurvesComeWithALaterWalk) {
    three_curves();
    add_curves({{3, 8, {}, {}, true, {{0.9, 0.9}}}});
    const std::vector<Point> early = walk(1, true);
    ASSERT_EQ(early.size(), 5u) << "curves 1 and 2 only";
    EXPECT_EQ(std::get<4>(early.back()), 2);
    EXPECT_EQ(m.walks.delivered, 2);
    // The appended walk hands out the two held back as well.
    const std::vector<Point> rest = walk_appended();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0], Point(0.5f, 0.6f, 2, -7, 3));
    EXPECT_EQ(rest[1], Point(0.9f, 0.9f, 3, -8, 4));
    EXPECT_EQ(m.walks.delivered, 4);
}

TEST_F(PointIterators, ACurveWithoutPointsYieldsNone) {
    three_curves();
    m.jpointmax(2) = 0;  // below its first point
    const std::vector<Point> all = walk(2, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::get<4>(all[1]), 1);
    EXPECT_EQ(std::get<4>(all[2]), 3);
}

TEST_F(PointIterators, TheCurrentPointIsNumberedAndPrinted) {
    three_curves();
    m.icurve = 2;
    m.jpoint = 3;
    EXPECT_EQ(GIVEJPOINT(), 3);
    shared_units().RESULTS_UNIT = CALCULATION_RESULTS_UNIT;
    captured([] { PRINTPOINT(); });
    shared_units().RESULTS_UNIT = 0;
    EXPECT_EQ(results_, " calc line,zpf,icurve,jpoint,x,t\n    1    4    2    3    0.140000    0.230000\n");
}

}  // namespace
}  // namespace kv::test
