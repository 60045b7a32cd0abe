// The lines of the bundled Pb-Sn-Bi section at 400 K (the settings of
// pbsnbi_trisect.mac mapped by the driver): every point lies on a boundary
// of its line's phase, present on one side of the point and absent on the
// other by unconstrained equilibria, and the LIQUID line along the tie
// triangle reaches its BCT_A5 corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

class SectionLines : public DriverRunTest {};

TEST_F(SectionLines, EveryLineLiesOnItsBoundaryAndTheLiquidLineReachesTheTieTriangleCorner) {
    install_layer_hooks();
    load_system_text(pbsnbi_datafile(), 400.0, {0.4, 0.3, 0.3}, 1);
    define_groups({{"Pb", {1.0, 0.0, 0.0}}, {"Sn", {0.0, 1.0, 0.0}}, {"Bi", {0.0, 0.0, 1.0}}});
    PUTCHR("GROUP_LOWER_LEFT", "Pb");
    PUTCHR("GROUP_TOP", "Sn");
    PUTCHR("GROUP_LOWER_RIGHT", "Bi");
    PUTNUM("NUMBER_OF_STEPS", 50);
    run_driver(20);
    int liquid = 0;
    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
        if (ACT_PHASE_NAME(j).trimmed() == "LIQUID") liquid = j;
    ASSERT_NE(liquid, 0);
    // The points as mapped, before the probes move the state.
    struct Point {
        double x, y;
        int phase;
    };
    std::vector<Point> points;
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    std::size_t liquid_points = 0;
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        if (m.zph(uc) == liquid) liquid_points += static_cast<std::size_t>(m.jpointmax(uc) - m.jpointmin(uc) + 1);
        for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j)
            points.push_back({m.xpoint(uc, static_cast<std::size_t>(j)), m.tpoint(uc, static_cast<std::size_t>(j)), m.zph(uc)});
    }
    ASSERT_GT(liquid_points, 40u);
    // The hand-solved BCT_A5 corner of the tie triangle (x = x(Bi), y = x(Sn)).
    double nearest = 1.0;
    for (const Point& p : points)
        if (p.phase == liquid) nearest = std::min(nearest, std::hypot(p.x - 0.0049, p.y - 0.9868));
    EXPECT_LT(nearest, 0.002);
    // Probes 0.004 away in x, in y and along the Sn-Bi side, inside the
    // triangle: the line's phase on one side only.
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

}  // namespace
}  // namespace kv::test
