// The bundled macro abc_liquidus.mac in the console program: the liquidus
// projection of the model ternary eutectic abc_eutectic.mpi (an ideal
// liquid of A, B, C; pure solids of G = -10000 + 10 T, -10000 + (100/9) T,
// -10000 + 12.5 T J/mol) from (0.6, 0.2, 0.2), drawn into an EPS file and
// rendered by Ghostscript. A liquid saturated with solid i has
// x_i = exp(G_i / RT): every valley point lies on two such surfaces, the
// ternary eutectic at 490.166 K.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mapping/diagram_test_support.h"
#include "plot/triangle_frame.h"
#include "programs/bundled_macro_support.h"

namespace {

using namespace bundled;

constexpr double R = 8.31451;

double x_saturated(const std::string& solid, double t) {
    const double s = solid == "A_S" ? 10.0 : solid == "B_S" ? 100.0 / 9.0 : 12.5;
    return std::exp((-10000.0 + s * t) / (R * t));
}

TEST(LiquidusProjectionMacro, TheEutecticProjectionIsWrittenAndDrawn) {
    TempFolder cwd;
    fs::copy_file(EXAMPLES / "abc_eutectic.mpi", cwd.path() / "abc_eutectic.mpi");
    const std::string out = run_macro(cwd, "abc_liquidus.mac", false, false);
    EXPECT_TRUE(contains(out, " Liquidus Projection for A-B-C")) << out;
    const std::string prj = read_file(cwd.path() / "abc_eutectic1.prj");
    const std::string pin = read_file(cwd.path() / "abc_eutectic1.pin");
    EXPECT_TRUE(contains(prj, "Temperature range /K:     400.00   1100.00      5.00\nPressure:   100000.0Pa\n")) << prj;
    EXPECT_TRUE(contains(pin, "Eutectic Invariancy: T =    490.166\nPhases & molar compositions:\n")) << pin;

    std::vector<fs::path> pages = eps_pages(cwd);
    ASSERT_EQ(pages.size(), 1u) << out;
    // The stamp names the projection's data file, not the system's title.
    const std::string eps = read_file(pages[0]);
    EXPECT_TRUE(contains(eps, "(Results ") && contains(eps, "abc_eutectic1.prj)")) << eps;
    EXPECT_FALSE(contains(eps, "(Results A-B-C)"));
    const kv::test::DiagramRender page(pages[0], cwd.path() / "page.ppm", kv::test::TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 3000);

    // Every "v" record: on both liquidus surfaces of its solids, and inked.
    int points = 0, e = 0;
    std::istringstream lines(prj);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("e ", 0) == 0) ++e;
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream in(line.substr(1));
        double t = 0.0, f[3][3] = {};
        std::string name[3];
        in >> t;
        for (int p = 0; p < 3; ++p) in >> f[p][0] >> f[p][1] >> f[p][2] >> name[p];
        SCOPED_TRACE(t);
        ASSERT_TRUE(in) << line;
        for (int p = 1; p <= 2; ++p) {
            const int c = name[p] == "A_S" ? 0 : name[p] == "B_S" ? 1 : 2;
            EXPECT_NEAR(f[0][c], x_saturated(name[p], t), 1e-5) << name[p];
        }
        float X = 0.0f, Y = 0.0f;
        kv::CNVRT(static_cast<float>(f[0][0]), static_cast<float>(f[0][1]), X, Y);
        EXPECT_TRUE(page.ink_at(X, Y, 2)) << f[0][0] << " " << f[0][1];
        ++points;
    }
    EXPECT_GT(points, 50);
    EXPECT_EQ(e, 1);
    // Inside the field of A, away from every valley: white.
    float X = 0.0f, Y = 0.0f;
    kv::CNVRT(0.6f, 0.2f, X, Y);
    EXPECT_FALSE(page.ink_at(X, Y, 1));
}

}  // namespace
