// The restart of an isopleth line at its first point: too few points, the
// axis and sign of the step away from the line's second point, the new
// curve's numbers and the restart candidates the previous curve leaves.
// Only the records matter: the calculation is left unstarted, so that the
// probe of the new point gives up without computing.
#include <gtest/gtest.h>

#include <vector>

#include "frame/command_state.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/point_iterators.h"

namespace kv::test {
namespace {

class RestartPoint : public IsoplethTest {
protected:
    ISOPLETH_MAPPING& m = isopleth_mapping();

    void SetUp() override {
        IsoplethTest::SetUp();
        command_state().INITIALISED_FLAG = KV_FALSE;
        m.dx = 0.02, m.dt = 0.025;
        m.axis_type(1) = AXIS_COMPOSITION, m.axis_type(2) = AXIS_TEMPERATURE;
    }
    /// One line (number 1, label 4) of POINTS on one curve, the current curve.
    void one_line(const std::vector<std::pair<double, double>>& points) {
        add_curves({{1, 4, {1}, {2}, true, points}});
        m.kline = 1;
        m.iz = 4;
    }
};

TEST_F(RestartPoint, TooFewPointsLeaveTheTables) {
    one_line({{0.2, 0.5}});
    std::int32_t status = -1;
    float x = -1.0f, y = -1.0f;
    NEWISORESTARTPOINT(status, x, y);
    EXPECT_EQ(status, LINE_NOT_STARTED);
    EXPECT_EQ(m.icurvemax, 1);
    EXPECT_EQ(m.kline, 1);
    EXPECT_EQ(x, -1.0f);
}

TEST_F(RestartPoint, TheNewCurveStepsAwayFromTheSecondPoint) {
    struct Case {
        double xt, tt;  // the second point, from S = (0.25, 0.5); steps 0.125 and 0.25
        double dxnew, dtnew;
        bool xfree;
    };
    const std::vector<Case> cases = {
        {0.25, 0.75, 0.0, -0.25, true},       // up along y: back down
        {0.25, 0.25, 0.0, 0.25, true},        // down along y: back up
        {0.375, 0.5625, -0.125, 0.0, false},  // along x (y moved far less than a y step)
        {0.125, 0.4375, 0.125, 0.0, false},
        {0.375, 0.75, 0.0, -0.25, true},      // both deviations 0: y
    };
    for (const Case& k : cases) {
        reset_isopleth_mapping();
        SetUp();
        m.dx = 0.125, m.dt = 0.25;
        one_line({{0.25, 0.5}, {k.xt, k.tt}, {k.xt + 0.001, k.tt + 0.03}});
        std::int32_t status = -1;
        float x = 0.0f, y = 0.0f;
        NEWISORESTARTPOINT(status, x, y);
        SCOPED_TRACE(k.xt);
        ASSERT_EQ(status, LINE_RESTARTED);
        EXPECT_EQ(x, 0.25f);
        EXPECT_EQ(y, 0.5f);
        EXPECT_DOUBLE_EQ(m.dxnew, k.dxnew);
        EXPECT_DOUBLE_EQ(m.dtnew, k.dtnew);
        EXPECT_EQ(is_true(m.xfree), k.xfree);
        EXPECT_EQ(m.icurvemax, 2);
        EXPECT_EQ(m.icurve, 2);
        EXPECT_EQ(m.line(2), 2) << "a new line";
        EXPECT_EQ(m.zph(2), 4) << "the same label";
        EXPECT_TRUE(is_true(m.restartline(2)));
        EXPECT_EQ(GIVEJPOINT(), 1);
        EXPECT_EQ(m.xpoint(2, 1), 0.25);
        EXPECT_EQ(m.x_stepped(2), to_logical(!k.xfree));
    }
}

TEST_F(RestartPoint, TheSecondPointFromTheNextCurvesAndTheCandidates) {
    // A one-point first curve and a one-point second curve: the line's
    // points come from the curves after it.
    add_curves({{1, 4, {1}, {2}, true, {{0.2, 0.5}}}, {1, 4, {1}, {2}, true, {{0.2, 0.475}}}});
    m.kline = 1, m.iz = 4;
    std::int32_t status = -1;
    float x = 0.0f, y = 0.0f;
    NEWISORESTARTPOINT(status, x, y);
    EXPECT_EQ(status, LINE_NOT_STARTED) << "no third point";

    add_curves({{1, 4, {1}, {2}, true, {{0.2, 0.45}}}});
    // The trackers of the current curve: phase 1 fell below a tenth of its
    // largest amount, phase 2 stayed at exactly a tenth.
    m.jhimax(3) = 1, m.jlomax(3) = 1;
    m.hi_amount_max(1) = 1.0, m.hi_amount_min(1) = 0.05, m.hi_amount_min_point(1) = 1;
    m.lo_amount_max(1) = 1.0, m.lo_amount_min(1) = 0.1, m.lo_amount_min_point(1) = 1;
    NEWISORESTARTPOINT(status, x, y);
    ASSERT_EQ(status, LINE_RESTARTED);
    EXPECT_DOUBLE_EQ(m.dtnew, 0.025) << "the line went down: back up";
    EXPECT_EQ(m.icurve, 4);
    EXPECT_EQ(m.nminpts, 1);
    EXPECT_EQ(m.minicurve(1), 3);
    EXPECT_EQ(m.minphsno(1), 1);
}

}  // namespace
}  // namespace kv::test
