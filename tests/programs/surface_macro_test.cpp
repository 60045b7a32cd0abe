// The bundled macro pbsn_surface.mac in the console program: Pb-Sn defined
// from the example database, the liquidus surface of the section PB-SN-PBSN
// computed by application 15 into def.liq and drawn on four EPS pages, each
// rendered by Ghostscript. On the smoothed isotherms the 500 K line on the
// Pb side lies where x(Sn) is the liquid's composition at 500 K, found here
// by a composition search of the boundary finder on the macro's data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "mapping/diagram_test_support.h"
#include "minimiser/calculation_fixture.h"
#include "programs/bundled_macro_support.h"
#include "programs/pbsn_liquidus_support.h"

namespace {

using namespace bundled;

class SurfaceMacro : public kv::test::CalculationTest {};

TEST_F(SurfaceMacro, ThePbSnLiquidusSurfaceIsDrawnOnFourPages) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_surface.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    EXPECT_TRUE(contains(out, " Liquidus surface requested")) << out;
    const std::string liq = read_file(cwd.path() / "def.liq");
    EXPECT_TRUE(contains(liq, "Liquidus Surface - Triangular Section PB-SN-PBSN")) << liq;

    std::vector<fs::path> pages = eps_pages(cwd);
    std::sort(pages.begin(), pages.end());
    ASSERT_EQ(pages.size(), 4u) << out;
    std::vector<kv::test::DiagramRender> rendered;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        rendered.emplace_back(pages[k], cwd.path() / ("page" + std::to_string(k) + ".ppm"), kv::test::TRIANGLE_SPACE);
        ASSERT_TRUE(rendered.back().rendered()) << pages[k];
        EXPECT_GT(rendered.back().page().ink_count(), 3000) << pages[k];
        // The triangle's base on every page.
        EXPECT_GT(rendered.back().ink_along(14, 12, 110, 12), 0.9) << pages[k];
    }

    // x(Sn) of the liquid at 500 K on the Pb side: the boundary from Pb
    // toward the eutectic where the field becomes the liquid alone.
    load_system_text(read_file(cwd.path() / "def.mpi"), 500.0, {0.5, 0.5});
    const double x_liquid = pbsn_liquid_composition(0.7);
    ASSERT_GT(x_liquid, 0.4);
    ASSERT_LT(x_liquid, 0.74);

    // The line x(Sn) = b + c / 2 = x_liquid, b from 2 x_liquid - 1 to x_liquid,
    // at plot x = 112 - 100 (a + b / 2), y = 12 + 86.60254 b.
    const auto plot_x = [&](double b) { return 112.0 - 100.0 * ((1.0 - 2.0 * x_liquid + b) + b / 2.0); };
    const double b0 = 2.0 * x_liquid - 1.0 + 0.05, b1 = x_liquid - 0.05;
    const kv::test::DiagramRender& smoothed = rendered[1];
    EXPECT_GT(smoothed.ink_along(plot_x(b0), 12.0 + 86.60254 * b0, plot_x(b1), 12.0 + 86.60254 * b1, 30, 3), 0.8);
    // Half way to the 520 K line there is none.
    const double x_beside = x_liquid - 0.05;
    const auto beside_x = [&](double b) { return 112.0 - 100.0 * ((1.0 - 2.0 * x_beside + b) + b / 2.0); };
    const double m = (b0 + b1) / 2.0;
    EXPECT_FALSE(smoothed.ink_at(beside_x(m), 12.0 + 86.60254 * m, 1));
}

}  // namespace
