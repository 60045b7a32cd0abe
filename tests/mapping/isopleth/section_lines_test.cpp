// The LIQUID lines of the bundled Pb-Sn-Bi section at 400 K (the settings
// of pbsnbi_trisect.mac mapped by the driver): every point lies on a
// boundary of LIQUID, present on one side of the point and absent on the
// other by unconstrained equilibria, and the line along the tie triangle
// reaches its BCT_A5 corner.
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

TEST_F(SectionLines, TheLiquidLinesLieOnTheirBoundariesAndReachTheTieTriangleCorner) {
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
    std::vector<std::pair<double, double>> points;
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        if (m.zph(uc) != liquid) continue;
        for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j)
            points.emplace_back(m.xpoint(uc, static_cast<std::size_t>(j)), m.tpoint(uc, static_cast<std::size_t>(j)));
    }
    ASSERT_GT(points.size(), 40u);
    // The hand-solved BCT_A5 corner of the tie triangle (x = x(Bi), y = x(Sn)).
    double nearest = 1.0;
    for (const auto& [x, y] : points) nearest = std::min(nearest, std::hypot(x - 0.0049, y - 0.9868));
    EXPECT_LT(nearest, 0.002);
    // Probes 0.004 away in x, in y and along the Sn-Bi side, inside the
    // triangle: LIQUID on one side only.
    constexpr double D = 0.004;
    const std::pair<double, double> probes[] = {{D, 0.0}, {-D, 0.0}, {0.0, D}, {0.0, -D}, {D, -D}, {-D, D}};
    for (const auto& [px, py] : points) {
        int present = 0, absent = 0;
        for (const auto& [dx, dy] : probes) {
            const double x = std::max(px + dx, 0.0005), y = std::max(py + dy, 0.0005);
            if (x + y > 0.9995) continue;
            ASSERT_TRUE(unconstrained_point(x, y)) << x << " " << y;
            (PHASE_STABLE(liquid) == 1 ? present : absent) += 1;
            if (present > 0 && absent > 0) break;
        }
        EXPECT_TRUE(present > 0 && absent > 0) << px << " " << py << ": present " << present << " absent " << absent;
    }
}

}  // namespace
}  // namespace kv::test
