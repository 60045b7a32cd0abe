// The bundled macro pbsn_contours.mac in the console program: the liquidus
// contours of the section PB-SN-PBSN of Pb-Sn at 500 to 580 K computed by
// application 19 into def.con, and the file drawn again at print level -2;
// both pages rendered by Ghostscript. The boundary points of the 540 K
// level lie on the line where x(Sn) is the liquid's composition at 540 K,
// found here by a composition search of the boundary finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/list_directed.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "mapping/diagram_test_support.h"
#include "minimiser/calculation_fixture.h"
#include "programs/bundled_macro_support.h"
#include "programs/pbsn_liquidus_support.h"

namespace {

using namespace bundled;

class ContourMacro : public kv::test::CalculationTest {};

// The stored points (plot x / 100, plot y + 1000) of the curves of level
// LEVEL in a ".con" file of N components.
std::vector<std::array<double, 2>> level_points(const std::string& text, int n, int level) {
    std::vector<std::string> l;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) l.push_back(line);
    std::size_t k = 9 + 3 * (1 + 2 * static_cast<std::size_t>(n)) + 2;
    k += 1 + static_cast<std::size_t>(std::stoi(l[k])) + 4;
    const int curves = std::stoi(l[k++]);
    std::vector<std::array<double, 2>> out;
    for (int c = 0; c < curves; ++c) {
        int n1 = 0, n2 = 0, first = 0, solids = 0, points = 0;
        kv::read_list(l[k++], {n1, n2});
        kv::read_list(l[k++], {first});
        ++k;
        kv::read_list(l[k++], {solids});
        k += static_cast<std::size_t>(solids);
        kv::read_list(l[k++], {points});
        for (int p = 0; p < points; ++p) {
            double x = 0.0, y = 0.0;
            kv::read_list(l[k++], {x, y});
            if (first / 1000 == level) out.push_back({100.0 * x, y - 1000.0});
        }
    }
    return out;
}

TEST_F(ContourMacro, ThePbSnLiquidusContoursAreStoredAndReplotted) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_contours.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    EXPECT_FALSE(contains(out, "Errors")) << out;
    EXPECT_TRUE(contains(out, " Liquidus surface requested")) << out;
    const std::string con = read_file(cwd.path() / "def.con");
    EXPECT_TRUE(contains(con, "Liquidus contours PB-SN-PBSN")) << con;

    std::vector<fs::path> pages = eps_pages(cwd);
    std::sort(pages.begin(), pages.end());
    ASSERT_EQ(pages.size(), 2u) << out;
    std::vector<kv::test::DiagramRender> rendered;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        rendered.emplace_back(pages[k], cwd.path() / ("page" + std::to_string(k) + ".ppm"), kv::test::TRIANGLE_SPACE);
        ASSERT_TRUE(rendered.back().rendered()) << pages[k];
        EXPECT_GT(rendered.back().ink_along(14, 12, 110, 12), 0.9) << pages[k];
    }

    // x(Sn) of the liquid at 540 K on the Pb side: the boundary from Pb
    // toward Sn where the field becomes the liquid alone.
    load_system_text(read_file(cwd.path() / "def.mpi"), 540.0, {0.5, 0.5});
    const double x_liquid = pbsn_liquid_composition(0.999);
    ASSERT_GT(x_liquid, 0.3);
    ASSERT_LT(x_liquid, 0.74);

    // The line x(Sn) = b + c / 2 = x_liquid from b = 2 x_liquid - 1 to b =
    // x_liquid, at plot x = 112 - 100 (a + b / 2), y = 12 + 86.60254 b.
    const auto plot_x = [&](double b) { return 112.0 - 100.0 * ((1.0 - 2.0 * x_liquid + b) + b / 2.0); };
    const double b0 = std::max(0.0, 2.0 * x_liquid - 1.0), b1 = x_liquid;
    const double px0 = plot_x(b0), py0 = 12.0 + 86.60254 * b0, px1 = plot_x(b1), py1 = 12.0 + 86.60254 * b1;
    const double length = std::hypot(px1 - px0, py1 - py0);
    const std::vector<std::array<double, 2>> points = level_points(con, 2, 2);
    ASSERT_GE(points.size(), 4u) << con;
    for (const auto& p : points) {
        const double d = std::fabs((px1 - px0) * (py0 - p[1]) - (px0 - p[0]) * (py1 - py0)) / length;
        EXPECT_LT(d, 0.5) << p[0] << " " << p[1];
    }
    // The replot draws the level's curve along that line.
    const double m0b = b0 + 0.2 * (b1 - b0), m1b = b1 - 0.2 * (b1 - b0);
    EXPECT_GT(rendered[1].ink_along(plot_x(m0b), 12.0 + 86.60254 * m0b, plot_x(m1b), 12.0 + 86.60254 * m1b, 30, 3), 0.8);
}

}  // namespace
