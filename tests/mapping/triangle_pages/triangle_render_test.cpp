// A complete triangular page, a surface file's contours drawn on it, into
// an EPS plot file rendered by Ghostscript.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/diagram_test_support.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_test_support.h"
#include "plot/primitives.h"
#include "shell/layer_hooks.h"

using namespace kv;

namespace {

// Writes a small surface file, reads it back, draws its page and contours into a plot file and
// measures the ink of the rendered picture. H is the height of an equilateral triangle of side 1,
// so the apex of the 100-unit triangle lies at y = 12 + 86.60 = 98.60. A separate test checks that
// loading a system data file resets the diagram type.
constexpr double H = 0.8660254037844386;

// The contour points and the system definition are global, so they are cleared after the test.
class TrianglePage : public kv::test::PlotTest {
protected:
    void TearDown() override {
        contour_point_store() = CONTOUR_POINT_STORE{};
        reset_system_definition();
        PlotTest::TearDown();
    }
};

TEST_F(TrianglePage, SurfaceContoursRenderOnTheirPage) {
    // The plane z = 1000 + 500 b of 10 steps with the levels 1225 and 1375.
    SurfaceFileHeader h;
    h.COMPONENT_COUNT = 3;
    h.KIND = "Liqsect";
    h.GROUPS(1) = "Al2O3";
    h.GROUPS(2) = "CaO";
    h.GROUPS(3) = "SiO2";
    for (std::size_t c = 1; c <= 3; ++c) {
        h.NAMES(c) = h.GROUPS(c).view();
        h.AMOUNTS(c, c) = 1.0;
    }
    h.LOW = 1000.0;
    h.HIGH = 1500.0;
    h.STEP = 150.0;
    SurfaceFileTail tail;
    // On the plane 1225 gives b = 0.45 and 1375 gives b = 0.75, both midway between grid rows, so
    // neither contour passes through a grid point.
    tail.LEVELS = {1225.0, 1375.0};
    tail.LINES = {{1, {"LIQUID"}}};
    ASSERT_TRUE(kv::test::write_surface_file(
        "plane.liq", h, 10, [](float, float b) { return 1000.0 + 500.0 * b; }, [](float, float) { return 1; },
        "LIQUID", tail));

    // The composition box leaves out the rows of components of class 0.
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_COMPONENTS = 3;
    for (std::size_t c = 1; c <= 3; ++c) sd.COMPONENT_CLASS(c) = 1;

    start_plot_file(5);
    const std::filesystem::path eps = plot_file;
    int unit = 0;
    FILE_OPEN(unit, "plane.liq", "SOR");
    ASSERT_GT(unit, 0);
    kv::test::SurfaceHeaderRead f;
    ASSERT_EQ(f.read(unit), LIQUIDUS_HEADER_READ);
    const std::array<std::string_view, 3> corners = {f.groups(1).trimmed(), f.groups(2).trimmed(),
                                                     f.groups(3).trimmed()};
    KALVOR_DRTRIN2(f.kind.view(), corners, f.low, f.high, f.step, f.pressure);
    KALVOR_TIMDATAPP(KV_TRUE, "plane.liq", f.time.view(), f.date.view());
    KALVOR_COMPBOX(f.n, f.flag, corners, f.names, f.amounts);
    // Goes back to the triangle's coordinates, because the composition box has left its own space
    // selected.
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    contour_point_store().COUNT = 1;
    EXPECT_EQ(KALVOR_PRCNT(unit, 0), CONTOURS_TRACED);
    FILE_CLOSE(unit);
    FRAME();
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    // The line at b = 0.45 crosses 6 upright and 5 inverted grid triangles and so has 12 points;
    // at b = 0.75 it crosses 3 and 2, giving 6. The 1 is the starting count set above.
    EXPECT_EQ(contour_point_store().COUNT, 1 + 12 + 6);

    const kv::test::DiagramRender page(eps, dir / "page.ppm", kv::test::TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 2000);
    // The three sides of the triangle.
    EXPECT_GT(page.ink_along(12, 12, 112, 12), 0.95);
    EXPECT_GT(page.ink_along(112, 12, 62, 12 + 100 * H), 0.95);
    EXPECT_GT(page.ink_along(62, 12 + 100 * H, 12, 12), 0.95);
    // The contour lines at b = 0.45 and 0.75, from side to side.
    EXPECT_GT(page.ink_along(34.5, 12 + 45 * H, 89.5, 12 + 45 * H), 0.95);
    // A side gains half a unit in x per unit of b, so at b = 0.75 the line runs from 12 + 37.5 to
    // 112 - 37.5.
    EXPECT_GT(page.ink_along(49.5, 12 + 75 * H, 74.5, 12 + 75 * H), 0.95);
    // Between them the triangle is empty.
    EXPECT_FALSE(page.ink_at(62, 64, 2));
}

TEST(DiagramType, EveryLoadMakesItUndefined) {
    // Clears the list first so that only the resets registered by install_layer_hooks run in the
    // load.
    clear_load_resets();
    install_layer_hooks();
    mod_graphics().DIAGRAM_TYPE = 3.0;
    unit_feed_input(61, "not a system data file\n");
    datafile_state().DATAFILE_UNIT = 61;
    READM1();  // the resets run before the file is read; the load then fails
    EXPECT_EQ(mod_graphics().DIAGRAM_TYPE, UNDEFINED_MARK);
    datafile_state().DATAFILE_UNIT = 0;
    // There is no fixture here, so the test itself removes the hooks, the fed unit and the error
    // left by the failed load.
    clear_load_resets();
    unit_test_hooks_clear();
    INIT_ERROR();
}

}  // namespace
