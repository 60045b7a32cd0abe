// Following lines point by point: the FCC_A1 line of the Pb-Sn isopleth
// from its left-edge entry, checked against the boundary finder and by
// unconstrained equilibria on both sides of every point; the rules of the
// attempts, swaps, closures and edges on analytic diagrams.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/next_point.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

constexpr double T_LOW = 400.0, T_HIGH = 650.0;
double temperature_of(double y) { return T_LOW + (T_HIGH - T_LOW) * y; }
double y_of(double t) { return (t - T_LOW) / (T_HIGH - T_LOW); }

/// One call of the next-point step and what it gave.
struct Step {
    int status;
    double x, y;
    int curve;
};

class NextPoint : public IsoplethTest {
protected:
    void TearDown() override {
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }

    /// Calls the step (mode 2 after a swap, else 1) until the line ends or
    /// LIMIT calls; the statuses and points.
    static std::vector<Step> follow(bool triangle, int limit = 400) {
        std::vector<Step> steps;
        int mode = 1;
        for (int i = 0; i < limit; ++i) {
            std::int32_t status = -1, ierr = -1;
            float x = 0.0f, y = 0.0f;
            if (triangle) NEWISONEXTPOINT3(0, 0, mode, status, x, y, ierr);
            else NEWISONEXTPOINT(0, 0, mode, status, x, y, ierr);
            EXPECT_EQ(ierr, 0);
            steps.push_back({status, x, y, isopleth_mapping().icurve});
            if (status == NEXT_LINE_ENDED || status == NEXT_LINE_ENDED_INSIDE) break;
            mode = status == NEXT_ROLES_SWAPPED ? 2 : 1;
        }
        return steps;
    }

    /// The boundary temperatures at composition X from 700 down to 300 K.
    std::vector<double> boundaries(double x) {
        double upper = 700.0, lower = 300.0, accuracy = 1e-4, pcent = 0.0, a7 = 0.0, a8 = 0.0;
        int wanted = 3, kliq = 0, status = -1, error = -1;
        EXPECT_TRUE(XY_TO_QUANTITIES(x, y_of(upper)));
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, kliq, pcent, a7, a8, status, error);
        EXPECT_EQ(error, 0);
        std::vector<double> out;
        for (int k = 1; k < number_of_phase_fields(); ++k) out.push_back(PHASE_BOUNDARY_TEMPERATURE(k));
        return out;
    }

    /// Phase IZ is present at (X, Y) by an unconstrained equilibrium.
    static bool present(int iz, double x, double y) {
        EXPECT_TRUE(unconstrained_point(x, y));
        return PHASE_STABLE(iz) == 1;
    }
};

// The FCC_A1 line from the liquidus at the Pb end: down the liquidus, along
// the eutectic from its node to the bct side, down the bct solvus to the
// bottom edge.
TEST_F(NextPoint, TheFccLineOfThePbSnIsopleth) {
    pbsn_isopleth();
    const double liquidus_02 = boundaries(0.2).front();
    EXPECT_NEAR(liquidus_02, 560.007, 0.01);
    const std::vector<double> at_05 = boundaries(0.5);
    ASSERT_EQ(at_05.size(), 2u);
    const double eutectic = at_05[1];
    EXPECT_NEAR(eutectic, 454.562, 0.01);
    std::int32_t n = -1, side = 0;
    NEWISOEDGES(n, side);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    int entry = 0;
    for (int i = 1; i <= n; ++i)
        if (m.izst(static_cast<std::size_t>(i)) == 2) entry = i;
    ASSERT_NE(entry, 0);
    ASSERT_NEAR(m.xst(static_cast<std::size_t>(entry), 1), 0.001, 1e-12);
    std::int32_t status = -1, iz = 0;
    float x0 = 0.0f, y0 = 0.0f;
    NEWISOFIRSTPOINT(entry, 1, 1, status, x0, y0, iz);
    ASSERT_EQ(status, LINE_STARTED);
    ASSERT_EQ(iz, 2);
    const std::vector<Step> steps = follow(false);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().status, NEXT_LINE_ENDED);
    // The node where the liquidus meets the eutectic (the last node).
    int eutectic_curve = 0;
    for (const Step& s : steps)
        if (s.status == NEXT_POINT_IS_NODE) eutectic_curve = s.curve;
    ASSERT_NE(eutectic_curve, 0);
    const auto node = static_cast<std::size_t>(eutectic_curve);
    EXPECT_NEAR(m.xpoint(node, 1), 0.737, 0.005);
    EXPECT_NEAR(temperature_of(m.tpoint(node, 1)), eutectic, 0.05);
    // The crossing of x = 0.2 on the liquidus.
    bool crossed = false;
    for (int c = 1; c <= m.icurvemax; ++c)
        for (int j = 2; j <= m.jpointmax(static_cast<std::size_t>(c)); ++j) {
            const auto uc = static_cast<std::size_t>(c), uj = static_cast<std::size_t>(j);
            const double xa = m.xpoint(uc, uj - 1), xb = m.xpoint(uc, uj);
            if ((xa - 0.2) * (xb - 0.2) > 0.0 || xa == xb) continue;
            const double t = temperature_of(m.tpoint(uc, uj - 1) + (m.tpoint(uc, uj) - m.tpoint(uc, uj - 1)) * (0.2 - xa) / (xb - xa));
            EXPECT_NEAR(t, liquidus_02, 0.5);
            crossed = true;
        }
    EXPECT_TRUE(crossed);
    // The end on the bottom edge at the bct side of the tie-line.
    const auto last_curve = static_cast<std::size_t>(m.icurvemax);
    const auto last = static_cast<std::size_t>(m.jpointmax(last_curve));
    EXPECT_NEAR(m.xpoint(last_curve, last), 0.9868, 0.0005);
    EXPECT_NEAR(m.tpoint(last_curve, last), 0.001, 0.0015);
    // Every point of the horizontal curve lies on the eutectic; every point
    // of every curve is a boundary of FCC_A1.
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        EXPECT_EQ(m.zph(uc), 2);
        for (int j = 1; j <= m.jpointmax(uc); ++j) {
            const double x = m.xpoint(uc, static_cast<std::size_t>(j)), y = m.tpoint(uc, static_cast<std::size_t>(j));
            SCOPED_TRACE(testing::Message() << "curve " << c << " point " << j << " x " << x << " T " << temperature_of(y));
            if (c == eutectic_curve) {
                EXPECT_NEAR(temperature_of(y), eutectic, 0.05);
            }
            const bool stepped_in_t = !is_true(m.x_stepped(uc));
            bool a = false, b = false;
            if (stepped_in_t) {
                a = present(2, x - 0.003, y), b = present(2, x + 0.003, y);
            } else {
                a = present(2, x, y - y_of(T_LOW + 0.3)), b = present(2, x, y + y_of(T_LOW + 0.3));
            }
            EXPECT_NE(a, b);
        }
    }
}

}  // namespace
}  // namespace kv::test
