// The lines of the bundled Pb-Sn-Bi section at 400 K (the settings of
// pbsnbi_trisect.mac mapped by the driver): every point lies on a boundary
// of its line's phase, present on one side of the point and absent on the
// other by unconstrained equilibria, the LIQUID line along the tie
// triangle reaches its BCT_A5 corner, and at 20, 50 and 100 steps every
// boundary runs without a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/library_accessors.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/driver_run_support.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

/// A mapped point: where it lies, its line's phase and the two phase sets
/// of its curve (each sorted, the pair ordered), which name the boundary.
struct Point {
    double x, y;
    int phase;
    std::set<std::vector<int>> sides;
};

class SectionLines : public DriverRunTest {
protected:
    /// The bundled section mapped in STEPS steps; its points as mapped,
    /// before any probe moves the state.
    std::vector<Point> mapped_section(int steps) {
        install_layer_hooks();
        load_system_text(pbsnbi_datafile(), 400.0, {0.4, 0.3, 0.3}, 1);
        define_groups({{"Pb", {1.0, 0.0, 0.0}}, {"Sn", {0.0, 1.0, 0.0}}, {"Bi", {0.0, 0.0, 1.0}}});
        PUTCHR("GROUP_LOWER_LEFT", "Pb");
        PUTCHR("GROUP_TOP", "Sn");
        PUTCHR("GROUP_LOWER_RIGHT", "Bi");
        PUTNUM("NUMBER_OF_STEPS", steps);
        run_driver(20);
        std::vector<Point> points;
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        for (int c = 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            std::vector<int> hi, lo;
            for (int k = 1; k <= m.jhimax(uc); ++k) hi.push_back(m.iphhi(uc, static_cast<std::size_t>(k)));
            for (int k = 1; k <= m.jlomax(uc); ++k) lo.push_back(m.iphlo(uc, static_cast<std::size_t>(k)));
            std::sort(hi.begin(), hi.end());
            std::sort(lo.begin(), lo.end());
            for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j)
                points.push_back({m.xpoint(uc, static_cast<std::size_t>(j)), m.tpoint(uc, static_cast<std::size_t>(j)),
                                  m.zph(uc), {hi, lo}});
        }
        return points;
    }

    static int phase_named(const char* name) {
        for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
            if (ACT_PHASE_NAME(j).trimmed() == name) return j;
        return 0;
    }

    /// Probes 0.004 away in x, in y and along the Sn-Bi side, inside the
    /// triangle: each point's phase on one side only.
    static void expect_on_boundaries(const std::vector<Point>& points) {
        constexpr double D = 0.004;
        const std::pair<double, double> probes[] = {{D, 0.0}, {-D, 0.0}, {0.0, D}, {0.0, -D}, {D, -D}, {-D, D}};
        for (const Point& p : points) {
            int present = 0, absent = 0;
            for (const auto& [dx, dy] : probes) {
                const double x = std::max(p.x + dx, 0.0005), y = std::max(p.y + dy, 0.0005);
                if (x + y > 0.9995) continue;
                ASSERT_TRUE(unconstrained_point(x, y)) << x << " " << y;
                (PHASE_STABLE(p.phase) == 1 ? present : absent) += 1;
                if (present > 0 && absent > 0) break;
            }
            EXPECT_TRUE(present > 0 && absent > 0)
                << ACT_PHASE_NAME(p.phase).trimmed() << " at " << p.x << " " << p.y << ": present " << present
                << " absent " << absent;
        }
    }
};

TEST_F(SectionLines, EveryLineLiesOnItsBoundaryAndTheLiquidLineReachesTheTieTriangleCorner) {
    const std::vector<Point> points = mapped_section(50);
    const int liquid = phase_named("LIQUID");
    ASSERT_NE(liquid, 0);
    const auto liquid_points = std::count_if(points.begin(), points.end(), [&](const Point& p) { return p.phase == liquid; });
    ASSERT_GT(liquid_points, 40);
    // The hand-solved BCT_A5 corner of the tie triangle (x = x(Bi), y = x(Sn)).
    double nearest = 1.0;
    for (const Point& p : points)
        if (p.phase == liquid) nearest = std::min(nearest, std::hypot(p.x - 0.0049, p.y - 0.9868));
    EXPECT_LT(nearest, 0.002);
    expect_on_boundaries(points);
}

TEST_F(SectionLines, EveryBoundaryRunsWithoutAHoleAtTwentyFiftyAndAHundredSteps) {
    // At 50 steps the FCC_A1 | FCC_A1 + BCT_A5 line from the Pb-Sn side
    // stopped at x(Bi) 0.041, and the one begun at 0.1 never came back to
    // it; the LIQUID | LIQUID + FCC_A1 line had the same hole in x(Sn).
    for (const int steps : {20, 50, 100}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        reset_isopleth_mapping();
        const std::vector<Point> points = mapped_section(steps);
        // The points of one boundary (one phase between the same two sets)
        // joined wherever they lie within 2.5 steps: one piece each.
        const double gap = 2.5 / steps;
        std::vector<std::size_t> root(points.size());
        std::iota(root.begin(), root.end(), std::size_t{0});
        const auto find = [&](std::size_t a) {
            while (root[a] != a) a = root[a] = root[root[a]];
            return a;
        };
        for (std::size_t a = 0; a < points.size(); ++a)
            for (std::size_t b = a + 1; b < points.size(); ++b)
                if (points[a].phase == points[b].phase && points[a].sides == points[b].sides &&
                    std::hypot(points[a].x - points[b].x, points[a].y - points[b].y) < gap)
                    root[find(a)] = find(b);
        for (std::size_t a = 0; a < points.size(); ++a)
            for (std::size_t b = a + 1; b < points.size(); ++b)
                if (points[a].phase == points[b].phase && points[a].sides == points[b].sides && find(a) != find(b)) {
                    ADD_FAILURE() << ACT_PHASE_NAME(points[a].phase).trimmed() << ": a hole between (" << points[a].x
                                  << ", " << points[a].y << ") and (" << points[b].x << ", " << points[b].y << ")";
                    root[find(a)] = find(b);  // each hole once
                }
        expect_on_boundaries(points);
    }
}

}  // namespace
}  // namespace kv::test
