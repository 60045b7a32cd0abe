// Stick extension on hand-built curve tables of the Pb-Sn isopleth (x step
// 0.02) with an analytic diagram: phase 1 is present everywhere (unless a
// case says otherwise), and the side calculations beside a stick end with
// the status the case gives. The groups of candidates, the ends skipped, the
// side tests, the nearest boundary, the edge test, the point type of a
// triangle and the full tables; the exports of both routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "frame/command_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/stick_extension.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

/// The status of the unconstrained calculation at (x, y); none: 0.
std::function<int(double, double)>& status_at() {
    static std::function<int(double, double)> f;
    return f;
}

void calculation_with_status() {
    fake_calculation();
    FakeCall& call = fake_diagram().calls.back();
    if (call.constrained || !status_at()) return;
    const int s = status_at()(call.x, call.y);
    calculation_conditions().S1STATUS = s;
    call.solved = s == 0 || s == 6;
}

/// A stick of line LINE at X from T0 up to T1 (three points), phase 2 on
/// its high side only, phase 1 (and phase 3 when THIRD) on both sides.
CurveRow stick(int line, double x, double t0, double t1, bool third = false) {
    std::vector<int> hi{1, 2}, lo{1};
    if (third) hi.push_back(3), lo.push_back(3);
    return {line, 2, hi, lo, false, {{x, t0}, {x, 0.5 * (t0 + t1)}, {x, t1}}};
}

/// A boundary curve of PHASE through POINTS.
CurveRow boundary(int line, int phase, std::vector<std::pair<double, double>> points) {
    return {line, phase, {phase, 3}, {3}, true, std::move(points)};
}

/// An appended curve: its x, its two t and its label.
struct Appended {
    double x, t1, t2;
    int zph;
    bool operator==(const Appended& o) const {
        return std::abs(x - o.x) < 1e-12 && std::abs(t1 - o.t1) < 1e-12 && std::abs(t2 - o.t2) < 1e-12 && zph == o.zph;
    }
};
std::ostream& operator<<(std::ostream& o, const Appended& a) {
    return o << "(" << a.x << ", " << a.t1 << " -> " << a.t2 << ", " << a.zph << ")";
}

class StickExtension : public IsoplethTest {
protected:
    void SetUp() override {
        IsoplethTest::SetUp();
        pbsn_isopleth();
        ASSERT_DOUBLE_EQ(isopleth_mapping().dx, 0.02);
        FakeDiagram d;
        d.phases = [this](double, double) { return present_ ? std::vector<int>{1} : std::vector<int>{}; };
        use_fake_diagram(std::move(d));
        set_calculation_entry(calculation_with_status);
        // Beside a stick (at the t of its end) its common phases alone end
        // with status 6.
        status_at() = [this](double, double y) {
            for (const double t : side_ts_)
                if (near(y, t)) return 6;
            return 0;
        };
    }
    void TearDown() override {
        status_at() = nullptr;
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// Runs the routine UP or down; the curves it appended.
    std::vector<Appended> run(bool up, std::int32_t* added_out = nullptr) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        const int before = m.icurvemax;
        calls_before_ = static_cast<int>(fake_diagram().calls.size());
        std::int32_t added = -1;
        if (up) NEWISOSTICKS2(0, added);
        else NEWISOSTICKS4(0, added);
        if (added_out) *added_out = added;
        std::vector<Appended> out;
        for (int c = before + 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            EXPECT_EQ(m.line(uc), m.line(uc - 1) + 1);
            EXPECT_EQ(m.jpointmin(uc), 1);
            EXPECT_EQ(m.jpointmax(uc), 2);
            EXPECT_EQ(m.xpoint(uc, 1), m.xpoint(uc, 2));
            EXPECT_EQ(m.jhimax(uc), 1);
            EXPECT_EQ(m.jlomax(uc), 1);
            EXPECT_EQ(m.iphhi(uc, 1), 0);
            EXPECT_EQ(m.iphlo(uc, 1), 0);
            out.push_back({m.xpoint(uc, 1), m.tpoint(uc, 1), m.tpoint(uc, 2), m.zph(uc)});
        }
        EXPECT_EQ(added, out.empty() ? 0 : 1);
        return out;
    }
    /// The x of the calculations of the last run at y = T.
    std::vector<double> xs_at(double t) const {
        std::vector<double> out;
        const auto& calls = fake_diagram().calls;
        for (std::size_t k = static_cast<std::size_t>(calls_before_); k < calls.size(); ++k)
            if (near(calls[k].y, t)) out.push_back(calls[k].x);
        return out;
    }
    static bool near(double a, double b) { return std::abs(a - b) < 1e-9; }
    bool present_ = true;
    std::vector<double> side_ts_;
    int calls_before_ = 0;
};

// Candidates closer than 0.001 in x form one group, whose farthest end is
// extended (the earlier stick on a tie); phase 1 present half-way up takes
// the stick to the top edge, labelled minus phase 1.
TEST_F(StickExtension, TheGroupsOfCandidates) {
    struct Case {
        double x2, end2;
        std::vector<Appended> up;
    };
    const std::vector<Case> cases = {
        {0.3008, 0.6, {{0.3008, 0.6, 1.0, -1}}},
        {0.3008, 0.5, {{0.3, 0.5, 1.0, -1}}},
        {0.3015, 0.6, {{0.3, 0.5, 1.0, -1}, {0.3015, 0.6, 1.0, -1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x2);
        isopleth_mapping().icurvemax = 0;
        add_curves({stick(1, 0.3, 0.2, 0.5), stick(2, k.x2, 0.3, k.end2)});
        side_ts_ = {0.5, k.end2};
        EXPECT_EQ(run(true), k.up);
        // The half-way point of the edge test above the chosen end.
        EXPECT_EQ(xs_at(0.5 * (1.0 + k.up.back().t1)).size(), 1u);
    }
}

// An upper end above 0.999 is skipped upward and extended downward from
// its lower end; a stick at x = 1 is tested on its left only (x 0.99), one
// at x = 0 on its right only.
TEST_F(StickExtension, EndsAndSidesAtTheEdges) {
    add_curves({stick(1, 0.4, 0.3, 0.9995)});
    side_ts_ = {0.9995};
    EXPECT_TRUE(run(true).empty());
    EXPECT_TRUE(xs_at(0.9995).empty()) << "skipped before any calculation";
    side_ts_ = {0.3};
    EXPECT_EQ(run(false), (std::vector<Appended>{{0.4, 0.3, 0.0, -1}}));
    EXPECT_EQ(xs_at(0.15).size(), 1u) << "the half-way point below";
    struct Case {
        double x;
        std::vector<double> sides;
    };
    for (const Case& k : {Case{1.0, {0.99}}, Case{0.0, {0.01}}, Case{0.5, {0.51, 0.49}}}) {
        SCOPED_TRACE(k.x);
        isopleth_mapping().icurvemax = 0;
        add_curves({stick(1, k.x, 0.2, 0.4)});
        side_ts_ = {0.4};
        ASSERT_EQ(run(true).size(), 1u);
        const std::vector<double> xs = xs_at(0.4);
        ASSERT_EQ(xs.size(), k.sides.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], k.sides[i], 1e-12);
    }
}

// Status 0 on the right skips the stick before the left is computed; 0 on
// the left skips it too; 6 or a failure on both sides lets it go on.
TEST_F(StickExtension, TheSideTests) {
    struct Case {
        int right, left;
        std::size_t side_calls;
        bool extended;
    };
    const Case cases[] = {{0, 6, 1, false}, {6, 0, 2, false}, {6, 6, 2, true}, {2, 2, 2, true}, {6, 1, 2, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(10 * k.right + k.left);
        isopleth_mapping().icurvemax = 0;
        add_curves({stick(1, 0.4, 0.2, 0.5)});
        status_at() = [&](double x, double y) { return !near(y, 0.5) ? 0 : x > 0.4 ? k.right : k.left; };
        EXPECT_EQ(run(true).size(), k.extended ? 1u : 0u);
        EXPECT_EQ(xs_at(0.5).size(), k.side_calls);
    }
}

// The nearest boundary point of a common phase within two x steps (0.04)
// beyond the end less 0.01: upward the lowest such end, downward the
// highest; one within 0.001 of the end appends nothing; downward a point
// only 0.005 below the end does not qualify (the stick goes to the edge).
TEST_F(StickExtension, TheNearestBoundary) {
    struct Case {
        const char* what;
        bool up;
        std::vector<CurveRow> boundaries;
        std::vector<Appended> appended;
    };
    const std::vector<Case> cases = {
        {"nearest in x of one phase", true,
         {boundary(5, 1, {{0.31, 0.6}, {0.305, 0.8}}), boundary(6, 1, {{0.2, 0.55}})},
         {{0.3, 0.5, 0.8, -1}}},
        {"the lower of two phases", true,
         {boundary(5, 1, {{0.31, 0.8}}), boundary(6, 3, {{0.33, 0.7}})},
         {{0.3, 0.5, 0.7, -3}}},
        {"0.0005 above the end", true, {boundary(5, 1, {{0.3, 0.5005}})}, {}},
        {"beyond two steps", true, {boundary(5, 1, {{0.341, 0.7}})}, {{0.3, 0.5, 1.0, -1}}},
        {"downward the higher", false,
         {boundary(5, 1, {{0.3, 0.1}}), boundary(6, 3, {{0.32, 0.15}})},
         {{0.3, 0.2, 0.15, -3}}},
        {"downward 0.005 below", false, {boundary(5, 1, {{0.3, 0.195}})}, {{0.3, 0.2, 0.0, -1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        isopleth_mapping().icurvemax = 0;
        add_curves({stick(1, 0.3, 0.2, 0.5, true)});
        add_curves(k.boundaries);
        side_ts_ = {k.up ? 0.5 : 0.2};
        EXPECT_EQ(run(k.up), k.appended);
    }
}

// No qualifying point: the half-way point decides. Phase 1 absent there,
// a failed calculation and a calculation before the start-up (9000, counted
// as failed) append nothing.
TEST_F(StickExtension, TheEdgeTestAppendsOnlyWhereAPhaseIsPresent) {
    add_curves({stick(1, 0.3, 0.2, 0.5)});
    side_ts_ = {0.5};
    present_ = false;
    EXPECT_TRUE(run(true).empty());
    EXPECT_EQ(xs_at(0.75).size(), 1u);
    present_ = true;
    status_at() = [](double, double y) { return near(y, 0.75) ? 2 : near(y, 0.5) ? 6 : 0; };
    EXPECT_TRUE(run(true).empty());
    command_state().INITIALISED_FLAG = KV_FALSE;
    INIT_ERROR();
    EXPECT_TRUE(run(true).empty());
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 3}}));
    command_state().INITIALISED_FLAG = KV_TRUE;
}

// A two-point curve (an extension) is no candidate; no common phase, or
// only common phases on both sides, skip the stick; in a triangular section
// both points of an extension carry point type 70.
TEST_F(StickExtension, WhatIsNotExtendedAndTheTrianglesPointType) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    side_ts_ = {0.5};
    add_curves({{1, -2, {1, 2}, {1}, false, {{0.3, 0.2}, {0.3, 0.5}}},
                {2, 2, {2}, {3}, false, {{0.4, 0.2}, {0.4, 0.3}, {0.4, 0.5}}},
                {3, 2, {1, 3}, {1, 3}, false, {{0.6, 0.2}, {0.6, 0.3}, {0.6, 0.5}}}});
    EXPECT_TRUE(run(true).empty());
    EXPECT_TRUE(xs_at(0.5).empty());
    m.icurvemax = 0;
    add_curves({stick(1, 0.2, 0.1, 0.4)});
    side_ts_ = {0.4};
    m.triangle_shape = 1;
    ASSERT_EQ(run(true).size(), 1u);
    EXPECT_EQ(m.pointtype(2, 1), 70);
    EXPECT_EQ(m.pointtype(2, 2), 70);
}

// A 101st candidate and a full curve table stop the routine with one error
// entry; nothing is stored past a table.
TEST_F(StickExtension, FullTablesStopWithAnErrorEntry) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::vector<CurveRow> many;
    for (int k = 0; k < 101; ++k) many.push_back(stick(k + 1, 0.005 * k, 0.2, 0.5));
    add_curves(many);
    side_ts_ = {0.5};
    EXPECT_TRUE(run(true).empty());
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{STICK_TABLE_FULL, 1}}));
    EXPECT_TRUE(xs_at(0.5).empty());
    INIT_ERROR();
    m.icurvemax = 0;
    std::vector<CurveRow> filler(ISOPLETH_MAPPING::MAX_CURVES - 1, CurveRow{1, 1, {1}, {3}, true, {{0.9, 0.9}}});
    add_curves(filler);
    add_curves({stick(800, 0.3, 0.2, 0.5)});
    ASSERT_EQ(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    EXPECT_TRUE(run(true).empty());
    EXPECT_EQ(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{STICK_TABLE_FULL, 1}}));
}

}  // namespace
}  // namespace kv::test
