// Node refinement: which nodes qualify, the pass limits, a refused probe,
// a point moved in front of the next curve, on an analytic V-shaped
// boundary; and the extra points of the Pb-Sn isopleth checked as boundary
// points by unconstrained equilibria.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/options.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/extra_points.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/trace_lines.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// The V: phase 1 is present below y = 0.5 + |x - 0.5|, phase 2 everywhere.
double vee(double x) { return 0.5 + std::abs(x - 0.5); }

struct Refined {
    std::vector<int> exits;
    std::vector<std::pair<double, double>> points;
};

class ExtraPoints : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        option_switches().REFINE_NODES_ON = KV_TRUE;
        tolerance_settings().DIAGRAM_BOUNDARY_TOLERANCE = UNDEFINED_MARK;
        IsoplethTest::TearDown();
    }

    /// The Pb-Sn isopleth (dx 0.02, dt 0.025) with the V as its diagram;
    /// PROBE_SEES false: phase 1 is never present (every probe gives up).
    void fake_vee(bool probe_sees = true) {
        reset_isopleth_mapping();
        set_calculation_entry(run_calculation_entry);
        pbsn_isopleth();
        FakeDiagram d;
        d.phases = [probe_sees](double x, double y) {
            return probe_sees && y < vee(x) ? std::vector<int>{1, 2} : std::vector<int>{2};
        };
        d.boundary = [](const FakeCall& c) -> std::optional<std::pair<double, double>> {
            if (c.jx == 1) return std::pair{c.x, vee(c.x)};
            return std::pair{c.x < 0.5 ? 1.0 - c.y : c.y, c.y};
        };
        use_fake_diagram(std::move(d));
    }
    /// One line of phase 1 in two curves: P, A on the first (and the points
    /// before), B (and C) on the second; both with the probe's sets of the V.
    static void node(const std::vector<std::pair<double, double>>& first,
                     const std::vector<std::pair<double, double>>& second) {
        add_curves({{1, 1, {2}, {1, 2}, false, first}, {1, 1, {2}, {1, 2}, false, second}});
    }
    /// The refinement of the node as the driver runs it, from CODE.
    static Refined refine(int code, int limit = 60) {
        Refined r;
        for (int i = 0; i < limit; ++i) {
            std::int32_t exit = -1;
            float x = -1.0f, y = -1.0f;
            NEWISOEXTRAPPOINTS(code, exit, x, y);
            r.exits.push_back(exit);
            if (exit == REFINE_POINT_ADDED) r.points.emplace_back(x, y);
            if (exit == REFINE_FINISHED) break;
            code = exit == REFINE_POINT_ADDED ? REFINE_CONTINUE : exit == REFINE_PASS_ENDED ? REFINE_NEXT_PASS : code;
        }
        return r;
    }
    static int constrained_calls() {
        int n = 0;
        for (const FakeCall& c : fake_diagram().calls) n += c.constrained;
        return n;
    }
};

// Which nodes are refined: the ends within the closeness (0.001, or the
// tolerance limited to 1e-6 .. 0.01; 1.25 times it in y), more than three
// steps apart, P, A and B nearly on one line, B at the left edge.
TEST_F(ExtraPoints, WhichNodesAreRefined) {
    struct Case {
        const char* what;
        double tolerance;
        std::vector<std::pair<double, double>> first, second;
        bool refined;
    };
    const double undefined = UNDEFINED_MARK;
    const std::vector<Case> cases = {
        {"a bend", undefined, {{0.45, 0.55}, {0.47, 0.53}}, {{0.52, 0.52}}, true},
        {"within 0.001", undefined, {{0.45, 0.55}, {0.47, 0.53}}, {{0.4709, 0.5312}}, false},
        {"1.25 eps in y", undefined, {{0.45, 0.55}, {0.47, 0.53}}, {{0.4709, 0.5313}}, true},
        {"tolerance 0.005", 0.005, {{0.45, 0.55}, {0.47, 0.53}}, {{0.4749, 0.5362}}, false},
        {"tolerance 0.5 -> 0.01", 0.5, {{0.45, 0.55}, {0.47, 0.53}}, {{0.4799, 0.5424}}, false},
        {"more than 3 dx", undefined, {{0.45, 0.55}, {0.47, 0.53}}, {{0.5301, 0.53}}, false},
        {"more than 3 dt", undefined, {{0.45, 0.55}, {0.47, 0.53}}, {{0.48, 0.6051}}, false},
        {"on one line", undefined, {{0.43, 0.57}, {0.45, 0.55}}, {{0.49, 0.5101}}, false},
        {"B at the left edge", undefined, {{0.02, 0.3}, {0.03, 0.32}}, {{0.0009, 0.36}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fake_vee();
        tolerance_settings().DIAGRAM_BOUNDARY_TOLERANCE = k.tolerance;
        node(k.first, k.second);
        std::int32_t exit = -1;
        float x = 0.0f, y = 0.0f;
        NEWISOEXTRAPPOINTS(REFINE_LINE_ENDED, exit, x, y);
        EXPECT_EQ(constrained_calls() > 0, k.refined);
        if (!k.refined) {
            EXPECT_EQ(exit, REFINE_PASS_ENDED);
            EXPECT_EQ(isopleth_mapping().jpointmax(1), static_cast<int>(k.first.size()));
        }
    }
}

// REFINE_NODES=NO: every call finishes at once and adds nothing.
TEST_F(ExtraPoints, RefinementSwitchedOff) {
    fake_vee();
    node({{0.45, 0.55}, {0.47, 0.53}}, {{0.52, 0.52}});
    option_switches().REFINE_NODES_ON = KV_FALSE;
    for (const int code : {1, 2, 3, 4}) {
        std::int32_t exit = -1;
        float x = 0.0f, y = 0.0f;
        NEWISOEXTRAPPOINTS(code, exit, x, y);
        EXPECT_EQ(exit, REFINE_FINISHED);
    }
    EXPECT_TRUE(fake_diagram().calls.empty());
    EXPECT_EQ(isopleth_mapping().jpointmax(1), 2);
    EXPECT_EQ(isopleth_mapping().jpointmax(2), 1);
}

// The extra point of the V's tip (0.495, 0.505), x kept on pass 1: with
// the second curve of one point it is moved in front of it, whose points
// move up so that jpointmin stays 1; the probe confirms the sets.
TEST_F(ExtraPoints, APointMovedInFrontOfTheNextCurve) {
    fake_vee();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    node({{0.43, 0.57}, {0.45, 0.55}, {0.47, 0.53}}, {{0.52, 0.52}});
    m.jpoint = 7;
    m.dxnew = 0.125;
    m.direction = -1.0;
    std::int32_t exit = -1;
    float x = 0.0f, y = 0.0f;
    NEWISOEXTRAPPOINTS(REFINE_LINE_ENDED, exit, x, y);
    ASSERT_EQ(exit, REFINE_POINT_ADDED);
    EXPECT_NEAR(x, 0.495, 1e-6);
    EXPECT_NEAR(y, 0.505, 1e-6);
    EXPECT_EQ(m.jpointmax(1), 3);
    EXPECT_EQ(m.jpointmin(2), 1);
    ASSERT_EQ(m.jpointmax(2), 2);
    EXPECT_NEAR(m.xpoint(2, 1), 0.495, 1e-12);
    EXPECT_NEAR(m.xpoint(2, 2), 0.52, 1e-12);
    EXPECT_NEAR(m.tpoint(2, 2), 0.52, 1e-12);
    // The tracing state is back.
    EXPECT_EQ(m.jpoint, 7);
    EXPECT_EQ(m.dxnew, 0.125);
    EXPECT_EQ(m.direction, -1.0);
    EXPECT_EQ(m.icurve, 2);
    // The one constrained calculation held phase 1 with x kept.
    std::vector<FakeCall> constrained;
    for (const FakeCall& c : fake_diagram().calls)
        if (c.constrained) constrained.push_back(c);
    ASSERT_EQ(constrained.size(), 1u);
    EXPECT_EQ(constrained[0].jx, 1);
    EXPECT_EQ(constrained[0].jy, -1);
    EXPECT_NEAR(constrained[0].x, 0.495, 1e-12);
    // The rest of the node: A, N nearly straight on the arm, nothing more;
    // the passes run out (8 in all).
    const Refined rest = refine(REFINE_CONTINUE);
    EXPECT_TRUE(rest.points.empty());
    EXPECT_EQ(rest.exits.back(), REFINE_FINISHED);
    EXPECT_EQ(std::count(rest.exits.begin(), rest.exits.end(), REFINE_PASS_ENDED), 8);
}

// At most 8 passes a node; in a triangular section 4 when one of the two
// curves is a straight segment, none when both are.
TEST_F(ExtraPoints, ThePassLimits) {
    struct Case {
        int application, kind1, kind2, passes;
        std::size_t first_exits;
    };
    for (const Case& k : {Case{14, 2, 2, 8, 9}, Case{20, 1, 1, 8, 9}, Case{20, 2, 1, 4, 5}, Case{20, 2, 2, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << k.application << " " << k.kind1 << " " << k.kind2);
        fake_vee(false);
        PUTNUM("APPLICATION_CODE", k.application);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        // Three curves: the node of a line ended is between 2 and 3; the
        // kinds looked at are those of curves 1 and 2. Nothing qualifies.
        add_curves({{1, 1, {2}, {1, 2}, false, {{0.1, 0.1}}}});
        node({{0.43, 0.57}, {0.45, 0.55}}, {{0.49, 0.51}});
        m.curvekind(1) = k.kind1;
        m.curvekind(2) = k.kind2;
        const Refined r = refine(REFINE_LINE_ENDED);
        EXPECT_EQ(std::count(r.exits.begin(), r.exits.end(), REFINE_PASS_ENDED), k.passes);
        EXPECT_EQ(r.exits.size(), k.first_exits);
        EXPECT_EQ(r.exits.back(), REFINE_FINISHED);
        PUTNUM("APPLICATION_CODE", 0.0);
    }
}

// A probe that gives up removes its point and ends the node. The node's
// ends lie on one arm of the V, so that the extra point lies on their chord
// and is taken without the probes across the chords (which see no phase).
TEST_F(ExtraPoints, ARefusedProbe) {
    fake_vee(false);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    node({{0.47, 0.53}}, {{0.49, 0.51}});
    const Refined r = refine(REFINE_LINE_ENDED);
    EXPECT_EQ(r.exits, (std::vector<int>{REFINE_FINISHED}));
    EXPECT_EQ(m.jpointmax(1), 1);
    EXPECT_EQ(m.jpointmax(2), 1);
    EXPECT_EQ(m.icurvemax, 2);
    EXPECT_EQ(constrained_calls(), 1);
}

// Before the start-up each calculation records 9000 and fails: after the
// exchange of the coordinates the node ends with nothing added.
TEST_F(ExtraPoints, BeforeTheStartUp) {
    fake_vee();
    node({{0.45, 0.55}, {0.47, 0.53}}, {{0.52, 0.52}});
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    const Refined r = refine(REFINE_LINE_ENDED);
    command_state().INITIALISED_FLAG = KV_TRUE;
    EXPECT_EQ(r.exits, (std::vector<int>{REFINE_FINISHED}));
    EXPECT_TRUE(fake_diagram().calls.empty());
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 2}}));
    EXPECT_EQ(isopleth_mapping().jpointmax(1), 2);
}

// ------------------------------------------------------------------ Pb-Sn

// Every line of the Pb-Sn isopleth from its edge entries with its nodes
// refined as the driver does (after each new curve and at the line's end):
// each extra point is a boundary point of the line's phase and lies within
// two steps of both ends of its node.
TEST_F(ExtraPoints, ThePbSnNodes) {
    pbsn_isopleth();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    struct Extra {
        double x, y, xa, ya, xb, yb;
        int phase;
    };
    std::vector<Extra> extras;
    const auto refine_node = [&](int code) {
        const int last = code == REFINE_CURVE_BEGUN ? m.icurvemax - 1 : m.icurvemax;
        if (last < 2) return;
        const auto a = u(last - 1), b = u(last);
        const double xa = m.xpoint(a, u(m.jpointmax(a))), ya = m.tpoint(a, u(m.jpointmax(a)));
        const double xb = m.xpoint(b, u(m.jpointmin(b))), yb = m.tpoint(b, u(m.jpointmin(b)));
        const int phase = m.zph(a);
        for (const auto& p : refine(code).points) extras.push_back({p.first, p.second, xa, ya, xb, yb, phase});
    };
    trace_edge_lines(false, [&](int status) {
        if (status == NEXT_POINT_IS_NODE) refine_node(REFINE_CURVE_BEGUN);
        if (status == NEXT_LINE_ENDED || status == NEXT_LINE_ENDED_INSIDE) refine_node(REFINE_LINE_ENDED);
    });
    ASSERT_FALSE(extras.empty());
    const double dx = m.dx, dt = m.dt_start, dy = 0.3 / 250.0;
    for (const Extra& e : extras) {
        SCOPED_TRACE(testing::Message() << "extra point " << e.x << " " << e.y << " phase " << e.phase);
        EXPECT_LE(std::max(std::abs(e.x - e.xa), std::abs(e.x - e.xb)), 2.0 * dx + 1e-6);
        EXPECT_LE(std::max(std::abs(e.y - e.ya), std::abs(e.y - e.yb)), 2.0 * dt + 1e-6);
        const auto stable = [&](double x, double y) {
            EXPECT_TRUE(unconstrained_point(x, y));
            return PHASE_STABLE(e.phase) == 1;
        };
        const bool across_x = stable(e.x - 0.003, e.y) != stable(e.x + 0.003, e.y);
        const bool across_y = stable(e.x, e.y - dy) != stable(e.x, e.y + dy);
        EXPECT_TRUE(across_x || across_y);
    }
}

// A curve of other sides between two curves of one boundary of a line,
// within a step of both their ends, breaks the line where it need not be
// broken: the three become one curve, its points in order, and a restart
// candidate on the joined curves stays on the joint one. A curve a step or
// more away, outer curves of other sides or of another line, or a middle
// curve of the same sides are left as they are.
// A node of the V between a curve of other sides on its left arm and one
// of the V's sides round its corner (B just past the corner, C on the
// right arm): the first extra point reads the second curve's sides and
// the bend at B is sharp, so it is split off with B; the passes then work
// at the corner between B and C. When the node is finished, on an isopleth
// the split curve is one with the curve it came from again, its points in
// order before that curve's; a section keeps its split.
TEST_F(ExtraPoints, ACurveSplitOffAtAPointOfItsNeighboursSidesGoesBackOntoIt) {
    using Points = std::vector<std::pair<double, double>>;
    const Points first = {{0.45, 0.55}, {0.47, 0.53}}, second = {{0.52, 0.52}, {0.55, 0.55}, {0.58, 0.58}};
    for (const int application : {14, 20}) {
        SCOPED_TRACE(application);
        fake_vee();
        PUTNUM("APPLICATION_CODE", application);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        add_curves({{1, 1, {3}, {1, 3}, false, first}, {1, 1, {2}, {1, 2}, false, second}});
        m.jpoint = 3;
        m.dxnew = 0.02;
        m.direction = 1.0;
        const Refined r = refine(REFINE_LINE_ENDED);
        PUTNUM("APPLICATION_CODE", 0.0);
        ASSERT_FALSE(r.points.empty());
        EXPECT_EQ(r.exits.back(), REFINE_FINISHED);
        // The line's points in order: the first curve's, then each point on
        // the V from the corner's left up the right arm.
        Points line;
        for (int c = 1; c <= m.icurvemax; ++c)
            for (int j = m.jpointmin(u(c)); j <= m.jpointmax(u(c)); ++j) line.emplace_back(m.xpoint(u(c), u(j)), m.tpoint(u(c), u(j)));
        ASSERT_GT(line.size(), first.size() + second.size());
        EXPECT_EQ(Points(line.begin(), line.begin() + 2), first);
        for (std::size_t k = 2; k < line.size(); ++k) {
            EXPECT_NEAR(line[k].second, vee(line[k].first), 1e-9) << k;
            if (k > 2) {
                EXPECT_GT(line[k].first, line[k - 1].first) << k;
            }
        }
        if (application == 20) {
            EXPECT_GT(m.icurvemax, 2);
            continue;
        }
        ASSERT_EQ(m.icurvemax, 2);
        EXPECT_EQ(m.jhimax(2), 1);
        EXPECT_EQ(m.iphhi(2, 1), 2);
        EXPECT_EQ(m.jpointmax(1), 2);
        EXPECT_EQ(std::pair(m.xpoint(2, u(m.jpointmax(2))), m.tpoint(2, u(m.jpointmax(2)))), second.back());
    }
}

TEST_F(ExtraPoints, ALineBrokenWithinAStepIsJoined) {
    using Points = std::vector<std::pair<double, double>>;
    const Points before = {{0.30, 0.40}, {0.32, 0.40}}, after = {{0.338, 0.40}, {0.36, 0.40}};
    struct Case {
        const char* what;
        Points middle;
        std::vector<int> middle_hi, last_hi;
        int last_line;
        int curves;
    };
    const std::vector<int> own = {2}, other = {3};
    for (const Case& k : {Case{"joined", {{0.33, 0.401}}, other, own, 1, 1},
                          Case{"two points joined", {{0.325, 0.40}, {0.335, 0.40}}, other, own, 1, 1},
                          Case{"a step away", {{0.33, 0.43}}, other, own, 1, 3},
                          Case{"outer sides differ", {{0.33, 0.401}}, other, other, 1, 3},
                          Case{"another line", {{0.33, 0.401}}, other, own, 2, 3},
                          Case{"middle sides the same", {{0.33, 0.401}}, own, own, 1, 3}}) {
        SCOPED_TRACE(k.what);
        reset_isopleth_mapping();
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.dx = m.dt = 0.02;
        add_curves({{1, 1, {2}, {1, 2}, true, before},
                    {1, 1, k.middle_hi, {1, k.middle_hi[0]}, true, k.middle},
                    {k.last_line, 1, k.last_hi, {1, k.last_hi[0]}, true, after},
                    {3, 1, {2}, {1, 2}, true, {{0.8, 0.1}}}});
        m.nminpts = 2;
        m.minicurve(1) = 3;
        m.minphsno(1) = 1;
        m.minicurve(2) = 4;
        m.minphsno(2) = 1;
        join_broken_curves(1);
        ASSERT_EQ(m.icurvemax, k.curves + 1);
        EXPECT_EQ(m.line(u(k.curves + 1)), 3);
        EXPECT_EQ(m.minicurve(2), k.curves + 1);
        if (k.curves != 1) continue;
        Points joined;
        for (int j = m.jpointmin(1); j <= m.jpointmax(1); ++j) joined.emplace_back(m.xpoint(1, u(j)), m.tpoint(1, u(j)));
        Points expected = before;
        expected.insert(expected.end(), k.middle.begin(), k.middle.end());
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(m.minicurve(1), 1);
        EXPECT_EQ(m.minphsno(1), 1);
    }
}

// The boundary probe of a triangular section beside a field narrower than
// its first reach (phase 3 present above x = 0.5, phase 1 below 0.5 + W,
// phase 2 everywhere; the field 1 + 2 + 3 between): read from the boundary
// of phase 3 or from within the field, the sides are those of the point's
// own boundary, the field 1 + 2 + 3 against 1 + 2. Where the two sides
// meet along a line of no width, where the narrow field holds only the
// phase they share (phase 2 alone below x = 0.5, a tie-line of line
// compounds read along its length), or on an isopleth, the first reading
// stands.
TEST_F(ExtraPoints, TheProbeReadsTheSidesOfANarrowField) {
    struct Case {
        const char* what;
        int application;
        double width, x;
        bool shared;
        std::vector<int> hi, lo;
    };
    for (const Case& k : {Case{"on the boundary", 20, 0.0002, 0.5, false, {1, 2, 3}, {1, 2}},
                          Case{"within the field", 20, 0.0006, 0.5003, false, {1, 2, 3}, {1, 2}},
                          Case{"a field of no width", 20, 0.0, 0.5, false, {2, 3}, {1, 2}},
                          Case{"the shared phase alone", 20, 0.0002, 0.5, true, {2, 3}, {1, 2}},
                          Case{"an isopleth", 14, 0.0002, 0.5, false, {2, 3}, {1, 2}}}) {
        SCOPED_TRACE(k.what);
        reset_isopleth_mapping();
        set_calculation_entry(run_calculation_entry);
        pbsn_isopleth();
        FakeDiagram d;
        const double width = k.width;
        const bool shared = k.shared;
        d.phases = [width, shared](double x, double) {
            std::vector<int> present;
            if (shared ? x < 0.5 - width : x < 0.5 + width) present.push_back(1);
            present.push_back(2);
            if (x > 0.5) present.push_back(3);
            return present;
        };
        use_fake_diagram(std::move(d));
        PUTNUM("APPLICATION_CODE", k.application);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.triangle_shape = k.application == 20 ? 1 : 0;
        m.icurve = m.icurvemax = m.kline = 1;
        m.line(1) = 1;
        m.jpoint = 1;
        m.xpoint(1, 1) = k.x;
        m.tpoint(1, 1) = 0.2;
        m.iz = 3;
        m.xfree = KV_TRUE;
        m.direction = 0.0;
        std::int32_t status = -1;
        NEWNEWISOPART10(status);
        ASSERT_EQ(status, 0);
        std::vector<int> hi, lo;
        for (int i = 1; i <= m.jhinew; ++i) hi.push_back(m.iphhinew(u(i)));
        for (int i = 1; i <= m.jlonew; ++i) lo.push_back(m.iphlonew(u(i)));
        EXPECT_EQ(hi, k.hi);
        EXPECT_EQ(lo, k.lo);
        EXPECT_EQ(m.direction, -1.0);
        PUTNUM("APPLICATION_CODE", 0.0);
        m.triangle_shape = 0;
    }
}

}  // namespace
}  // namespace kv::test
