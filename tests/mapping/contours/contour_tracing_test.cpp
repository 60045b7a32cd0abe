// Contours of triangulated surfaces: the strips of triangles between rows,
// the edge tables, the lines of continuous values and of region numbers,
// the contour point store, and the reading of a surface file's points and
// levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/diagram_test_support.h"
#include "mapping/liquidus/liquidus_file.h"
#include "plot/plot_test_support.h"

using namespace kv;
using kv::test::write_file;

namespace {

constexpr double H = 0.8660254037844386;  // sqrt(3) / 2

SurfaceRow row_of(const std::vector<double>& z, double b = 0.0) {
    SurfaceRow r;
    for (std::size_t k = 0; k < z.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(++r.COUNT);
        r.A(i) = static_cast<double>(k) / 10.0;
        r.B(i) = b;
        r.Z(i) = z[k];
        r.C(i) = 0.0;
    }
    return r;
}

/// Twice the signed area of triangle T of S.
double turning(const TriangulatedSurface& S, int t) {
    const auto& c = S.CORNER(static_cast<std::size_t>(t));
    auto x = [&](int k) { return S.X(static_cast<std::size_t>(c(static_cast<std::size_t>(k)))); };
    auto y = [&](int k) { return S.Y(static_cast<std::size_t>(c(static_cast<std::size_t>(k)))); };
    return (x(2) - x(1)) * (y(3) - y(1)) - (y(2) - y(1)) * (x(3) - x(1));
}

/// A surface of the given points (x, y, z) and triangles.
TriangulatedSurface surface(const std::vector<std::array<double, 3>>& points,
                            const std::vector<std::array<int, 3>>& triangles) {
    TriangulatedSurface s;
    for (const auto& p : points) {
        const std::size_t i = static_cast<std::size_t>(++s.POINT_COUNT);
        s.X(i) = p[0];
        s.Y(i) = p[1];
        s.Z(i) = p[2];
        s.C(i) = 0.0;
    }
    for (const auto& t : triangles) {
        auto& c = s.CORNER(static_cast<std::size_t>(++s.TRIANGLE_COUNT));
        for (std::size_t k = 1; k <= 3; ++k) c(k) = t[k - 1];
    }
    return s;
}

class Contours : public kv::test::ContourStoreTest {
protected:

    /// The stored points 1..COUNT - 1.
    static std::vector<ContourPoint> stored() {
        std::vector<ContourPoint> p;
        const CONTOUR_POINT_STORE& s = contour_point_store();
        for (int i = 1; i < s.COUNT; ++i) p.push_back(s.POINT(static_cast<std::size_t>(i)));
        return p;
    }
    static std::vector<int> codes() {
        std::vector<int> c;
        for (const ContourPoint& p : stored()) c.push_back(p.CODE);
        return c;
    }
    /// The POSITN and JOIN records drawn since the metafile was started.
    std::vector<kv::test::MetafileRecord> pen_records() { return only(records(), {"POSITN", "JOIN"}); }

    /// A surface file of STEPS with the value VALUE(a, b) and the number
    /// NUMBER(a, b) at every point, LEVELS and the phase lines PHASES.
    template <typename Value, typename Number>
    void write_surface(const std::string& name, int steps, Value value, Number number, std::vector<double> levels,
                       std::vector<SurfaceListLine> phases = {{1, {"LIQUID"}}}) {
        SurfaceFileHeader h;
        h.COMPONENT_COUNT = 1;
        h.KIND = "Liqsect";
        h.NAMES(1) = "A";
        SurfaceFileTail t;
        t.LEVELS = std::move(levels);
        t.LINES = std::move(phases);
        ASSERT_TRUE(kv::test::write_surface_file(name, h, steps, value, number, "PHASE", t));
    }

    /// Opens NAME and reads past its header.
    int open_past_header(const std::string& name) {
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        EXPECT_GT(unit, 0);
        kv::test::SurfaceHeaderRead header;
        EXPECT_EQ(header.read(unit), LIQUIDUS_HEADER_READ);
        return unit;
    }

    /// Traces the file NAME in MODE; the status, the file closed.
    int trace(const std::string& name, int mode, std::string* next_line = nullptr) {
        const int unit = open_past_header(name);
        const int status = KALVOR_PRCNT(unit, mode);
        if (next_line != nullptr) unit_read_line(unit, *next_line);
        FILE_CLOSE(unit);
        return status;
    }

    /// The plane z = 1000 + 500 b with 10 steps, number 1 everywhere.
    void write_plane(const std::string& name, std::vector<double> levels) {
        write_surface(
            name, 10, [](float, float b) { return 1000.0 + 500.0 * b; }, [](float, float) { return 1; },
            std::move(levels));
    }
};

TEST_F(Contours, RowsJoinIntoStripsOfTrianglesOfOneTurningSense) {
    struct Case {
        std::vector<int> rows;
        int triangles;
        int status_of_last;
    };
    const Case cases[] = {{{3, 4, 3}, 10, SURFACE_ROW_ADDED},
                          {{4, 4}, 6, SURFACE_ROW_ADDED},
                          {{4, 3, 2, 1}, 9, SURFACE_ROW_ADDED},
                          {{4, 2}, 0, SURFACE_ROWS_DO_NOT_JOIN},
                          {{1}, 0, SURFACE_ROW_ADDED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows.size() << " rows, first " << c.rows[0]);
        TriangulatedSurface s;
        int previous = 0, status = 0;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const SurfaceRow row = row_of(std::vector<double>(static_cast<std::size_t>(c.rows[r]), 1.0),
                                          static_cast<double>(r) / 10.0);
            status = r == 0 ? TRINMI(s, row) : TRINUM(s, previous, row);
            previous = row.COUNT;
        }
        EXPECT_EQ(status, c.status_of_last);
        EXPECT_EQ(s.TRIANGLE_COUNT, c.triangles);
        for (int t = 1; t <= s.TRIANGLE_COUNT; ++t) EXPECT_GT(turning(s, t), 0.0) << t;
    }
}

TEST_F(Contours, EdgesOfAGridAreNumberedBoundaryFirst) {
    // A grid of s = 10 steps: 66 points, s^2 = 100 triangles, 3 s = 30
    // boundary edges and 3 s (s + 1) / 2 = 165 edges in all (V + T - 1).
    TriangulatedSurface s;
    int previous = 0;
    for (int r = 0; r <= 10; ++r) {
        SurfaceRow row;
        for (int k = 0; k <= 10 - r; ++k) {
            const std::size_t i = static_cast<std::size_t>(++row.COUNT);
            row.A(i) = k / 10.0;
            row.B(i) = r / 10.0;
            row.Z(i) = 1.0;
        }
        ASSERT_EQ(r == 0 ? TRINMI(s, row) : TRINUM(s, previous, row), SURFACE_ROW_ADDED);
        previous = row.COUNT;
    }
    EXPECT_EQ(s.POINT_COUNT, 66);
    EXPECT_EQ(s.TRIANGLE_COUNT, 100);
    EdgeTables e;
    TRICN2(false, s, std::vector<double>{}, e);
    EXPECT_EQ(e.BOUNDARY_COUNT, 30);
    EXPECT_EQ(e.EDGE_COUNT, 165);
    for (int k = 1; k <= e.EDGE_COUNT; ++k) {
        const EdgeTables::Edge& edge = e.EDGE(static_cast<std::size_t>(k));
        const bool inner = edge.SIDE(1).PREVIOUS != 0 && edge.SIDE(2).PREVIOUS != 0;
        EXPECT_EQ(inner, k > e.BOUNDARY_COUNT) << k;
    }
    // A single triangle: three boundary edges, none inside.
    const TriangulatedSurface one = surface({{0, 0, 1}, {1, 0, 2}, {0.5, H, 3}}, {{1, 2, 3}});
    TRICN2(false, one, std::vector<double>{}, e);
    EXPECT_EQ(e.BOUNDARY_COUNT, 3);
    EXPECT_EQ(e.EDGE_COUNT, 3);
}

TEST_F(Contours, APlaneGivesOneStraightLineAcrossTheTriangle) {
    write_plane("plane.liq", {1225.0});
    contour_point_store().COUNT = 1;
    ASSERT_EQ(trace("plane.liq", 0), CONTOURS_TRACED);
    // The level lies halfway between the rows b = 0.4 and 0.5: twelve
    // crossings of that strip at y = 0.45 H, x from 0.225 to 0.775 by 0.05.
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 12u);
    std::vector<int> want_codes(12, 10);
    want_codes.front() = 11;
    want_codes.back() = 12;
    EXPECT_EQ(codes(), want_codes);
    for (std::size_t k = 0; k < p.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(p[k].Y, 0.45 * H, 1e-12);
        EXPECT_NEAR(p[k].X, 0.225 + 0.05 * static_cast<double>(k), 1e-12);
        EXPECT_EQ(p[k].LEVEL, 1225.0);
        // The crossed edge joins the two rows; the point is its middle.
        EXPECT_NEAR(p[k].X, (p[k].X1 + p[k].X2) / 2.0, 1e-12);
        EXPECT_NEAR(std::max(p[k].Y1, p[k].Y2), 0.5 * H, 1e-12);
        EXPECT_NEAR(std::min(p[k].Y1, p[k].Y2), 0.4 * H, 1e-12);
        EXPECT_NEAR(p[k].OTHER, 1250.0, 1e-9);
    }
    // Drawn as it was stored: a move, then 11 lines, in plot units.
    const auto pen = pen_records();
    ASSERT_EQ(pen.size(), 12u);
    EXPECT_EQ(pen[0].keyword, "POSITN");
    EXPECT_EQ(pen[11].keyword, "JOIN");
    EXPECT_NEAR(pen[0].values[0], 34.5, 1e-4);
    EXPECT_NEAR(pen[11].values[0], 89.5, 1e-4);
    EXPECT_NEAR(pen[5].values[1], 12.0 + 45.0 * H, 1e-4);
}

TEST_F(Contours, ALevelThatARowTakesRunsThroughItsVertices) {
    write_plane("plane.liq", {1250.0});
    ASSERT_EQ(trace("plane.liq", 0), CONTOURS_TRACED);
    // Only the edges down to the row b = 0.4 cross (z(end 1) = h > z(end 2));
    // their points lie on their ends 1, the vertices x = 0.75, 0.65 ... 0.25.
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 12u);
    for (const ContourPoint& q : p) {
        EXPECT_NEAR(q.Y, 0.5 * H, 1e-12);
        EXPECT_NEAR(q.X, q.X1, 1e-12);
        EXPECT_NEAR(q.Y, q.Y1, 1e-12);
        const double k = (0.75 - q.X) / 0.1;
        EXPECT_NEAR(k, std::round(k), 1e-9);
        EXPECT_GE(std::round(k), 0.0);
        EXPECT_LE(std::round(k), 5.0);
    }
}

TEST_F(Contours, WithTheNoDrawSwitchTheStoreIsFilledAndNothingDrawn) {
    write_plane("plane.liq", {1225.0, 1375.0});
    ASSERT_EQ(trace("plane.liq", 0), CONTOURS_TRACED);
    const std::vector<ContourPoint> drawn = stored();
    EXPECT_EQ(pen_records().size(), drawn.size());

    contour_point_store() = CONTOUR_POINT_STORE{};
    contour_point_store().NO_DRAW = KV_TRUE;
    ASSERT_EQ(trace("plane.liq", 0), CONTOURS_TRACED);
    const std::vector<ContourPoint> kept = stored();
    ASSERT_EQ(kept.size(), drawn.size());
    // Level 1375 lies halfway between b = 0.7 and 0.8: 6 crossings, x 0.375..0.625.
    EXPECT_EQ(kept.size(), 12u + 6u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(kept[k].X, drawn[k].X);
        EXPECT_EQ(kept[k].Y, drawn[k].Y);
        EXPECT_EQ(kept[k].CODE, drawn[k].CODE);
    }
    EXPECT_NEAR(kept[12].X, 0.375, 1e-12);
    EXPECT_NEAR(kept[17].X, 0.625, 1e-12);
    EXPECT_TRUE(pen_records().empty());
}

TEST_F(Contours, AClosedLineEndsOnItsStartEdge) {
    // A peak of 2 inside a ring of 1: level 1.5 is the circle of radius 0.5.
    std::vector<std::array<double, 3>> pts = {{0.0, 0.0, 2.0}};
    std::vector<std::array<int, 3>> tri;
    for (int k = 0; k < 6; ++k) {
        pts.push_back({std::cos(k * std::numbers::pi / 3.0), std::sin(k * std::numbers::pi / 3.0), 1.0});
        tri.push_back({1, 2 + k, 2 + (k + 1) % 6});
    }
    EdgeTables e;
    TRICN2(false, surface(pts, tri), std::vector<double>{1.5}, e);
    EXPECT_EQ(codes(), (std::vector<int>{1, 0, 0, 0, 0, 0, 2}));
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p.front().X, p.back().X);
    EXPECT_EQ(p.front().Y, p.back().Y);
    for (const ContourPoint& q : p) EXPECT_NEAR(std::hypot(q.X, q.Y), 0.5, 1e-12);
}

TEST_F(Contours, AnEdgeOfNearlyEqualValuesIsCrossedInItsMiddle) {
    // Corners 1, 1 + 5e-11 and 0; the level 1 + 2e-11 crosses the edge of
    // the first two in its middle and the other at t = h / (1 + 5e-11).
    const TriangulatedSurface s = surface({{0, 0, 1.0}, {1, 0, 1.0 + 5e-11}, {0.5, H, 0.0}}, {{1, 2, 3}});
    EdgeTables e;
    TRICN2(false, s, std::vector<double>{1.0 + 2e-11}, e);
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 2u);
    const auto mid = std::find_if(p.begin(), p.end(), [](const ContourPoint& q) { return q.Y == 0.0; });
    ASSERT_NE(mid, p.end());
    EXPECT_NEAR(mid->X, 0.5, 1e-15);
}

TEST_F(Contours, ALineEndsWhereNoCrossedEdgeLeadsOn) {
    // Two triangles on the edge A-B; the corner D of the lower one has no
    // value, so the line of 2 that enters it through A-B cannot leave it.
    const TriangulatedSurface s = surface(
        {{0, 0, 1.0}, {1, 0, 3.0}, {0.5, H, 1.5}, {0.5, -H, std::numeric_limits<double>::quiet_NaN()}},
        {{1, 2, 3}, {1, 4, 2}});
    EdgeTables e;
    TRICN2(false, s, std::vector<double>{2.0}, e);
    EXPECT_EQ(codes(), (std::vector<int>{11, 12}));
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[1].X, 0.5, 1e-12);  // the middle of A-B
    EXPECT_NEAR(p[1].Y, 0.0, 1e-12);
}

TEST_F(Contours, RegionBordersRunThroughEdgeMiddles) {
    // Region 2 for a < 0.5, region 1 elsewhere: the border lies between the
    // vertices a = 0.4 and 0.5, so every point has a = 0.45.
    auto regions = [](float a, float) { return a < 0.5f ? 2 : 1; };
    auto temperature = [](float, float) { return 1200.0; };
    write_surface("regions.liq", 10, temperature, regions, {1000.0}, {{1, {"A"}}, {2, {"B"}}});
    std::string after;
    ASSERT_EQ(trace("regions.liq", 10, &after), CONTOURS_TRACED);
    EXPECT_EQ(trim_right(after), "     1 A");  // the phase lines are not read in mode 10
    const std::vector<ContourPoint> p = stored();
    ASSERT_FALSE(p.empty());
    std::vector<ContourPoint> level1, level2;
    for (const ContourPoint& q : p) {
        EXPECT_NEAR(q.X, (q.X1 + q.X2) / 2.0, 1e-12);
        EXPECT_NEAR(q.Y, (q.Y1 + q.Y2) / 2.0, 1e-12);
        EXPECT_NEAR(1.0 - q.X - q.Y / (2.0 * H), 0.45, 1e-9);
        (q.LEVEL == 1.0 ? level1 : level2).push_back(q);
    }
    // Traced once for each region it bounds: the same points.
    ASSERT_EQ(level1.size(), level2.size());
    auto key = [](const ContourPoint& q) { return std::make_pair(std::round(q.X * 1e9), std::round(q.Y * 1e9)); };
    std::vector<std::pair<double, double>> k1, k2;
    for (const ContourPoint& q : level1) k1.push_back(key(q));
    for (const ContourPoint& q : level2) k2.push_back(key(q));
    std::sort(k1.begin(), k1.end());
    std::sort(k2.begin(), k2.end());
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(level1.front().CODE, 11);
    EXPECT_EQ(level1.back().CODE, 12);
    // The carried value is the temperature in the region modes.
    EXPECT_TRUE(pen_records().size() == p.size());

    // Mode 1 takes the levels from the phase lines: only region 2.
    contour_point_store() = CONTOUR_POINT_STORE{};
    write_surface("regions.liq", 10, temperature, regions, {1000.0}, {{2, {"B"}}});
    ASSERT_EQ(trace("regions.liq", 1), CONTOURS_TRACED);
    const std::vector<ContourPoint> once = stored();
    EXPECT_EQ(once.size(), level2.size());
    for (const ContourPoint& q : once) EXPECT_EQ(q.LEVEL, 2.0);
}

TEST_F(Contours, ATriangleOfThreeRegionsIsCrossedThroughItsInside) {
    // S = (0, 0) region 1, B = (1, 0) region 2, A = the apex, region 3. The
    // border of region 1 enters on S-A, turns inside, and leaves on S-B.
    const TriangulatedSurface s = surface({{0, 0, 1}, {1, 0, 2}, {0.5, H, 3}}, {{1, 2, 3}});
    EdgeTables e;
    TRICN2(true, s, std::vector<double>{1.0}, e);
    EXPECT_EQ(codes(), (std::vector<int>{11, 10, 10, 10, 10, 12}));
    const std::vector<ContourPoint> p = stored();
    ASSERT_EQ(p.size(), 6u);
    const double want[6][2] = {{0.25, H / 2.0},          // middle of S-A
                               {0.4, 2.0 * H / 5.0},     // (2S + 2A + B) / 5
                               {0.5, H / 3.0},           // the centroid
                               {0.5, H / 3.0},           // the centroid again
                               {0.5, H / 5.0},           // (2S + 2B + A) / 5
                               {0.5, 0.0}};              // middle of S-B
    const double other[6] = {3, 3, 3, 2, 2, 2};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(p[k].X, want[k][0], 1e-12);
        EXPECT_NEAR(p[k].Y, want[k][1], 1e-12);
        EXPECT_EQ(p[k].OTHER, other[k]);
    }
}

TEST_F(Contours, ZeroValuesOfARowAreFilledFromTheirNeighbours) {
    // Records "1 a 0 value number" of one row, number k at point k; a
    // filled point takes the number of the point it is filled from.
    struct Case {
        std::vector<double> z, filled, numbers;
    };
    const Case cases[] = {{{3, 0, 0, 4}, {3, 3, 3, 4}, {1, 1, 1, 4}},
                          {{0, 5, 0, 7}, {5, 5, 7, 7}, {2, 2, 4, 4}},
                          {{0, 5, 0}, {0, 5, 0}, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z.size());
        std::string text;
        for (std::size_t k = 0; k < c.z.size(); ++k)
            text += " 1 0." + std::to_string(k) + " 0.0 " + std::to_string(c.z[k]) + " " + std::to_string(k + 1) + " X\n";
        write_file(dir / "row.txt", text);
        int unit = 0;
        FILE_OPEN(unit, "row.txt", "SOR");
        SurfaceRecord first;
        ASSERT_EQ(read_list(unit, {first.ROW, first.A, first.B, first.Z, first.C}).status, READ_OK);
        std::int32_t read = 1;
        bool end = false;
        SurfaceRow row;
        ASSERT_EQ(KALVOR_TRIRD(unit, 0, static_cast<std::int32_t>(c.z.size()), read, first, row, end),
                  CONTOURS_TRACED);
        FILE_CLOSE(unit);
        EXPECT_TRUE(end);
        ASSERT_EQ(row.COUNT, static_cast<int>(c.z.size()));
        for (std::size_t k = 1; k <= c.z.size(); ++k) {
            EXPECT_EQ(row.Z(k), c.filled[k - 1]) << k;
            EXPECT_EQ(row.C(k), c.numbers[k - 1]) << k;
        }
    }
}

TEST_F(Contours, FilesThatDoNotFormATriangleGridTraceNothing) {
    struct Case {
        const char* what;
        std::string points;  // items 20 to 24
        int status;
    };
    const Case cases[] = {
        {"rows of 4 and 2", " 6\n 2\n 1 0 0 1000 1\n 1 .3 0 1000 1\n 1 .6 0 1000 1\n 1 .9 0 1000 1\n"
                            " 2 0 .5 1200 1\n 2 .5 .5 1200 1\n 1\n 1100\n",
         CONTOUR_ROWS_DO_NOT_JOIN},
        {"one row of three named", " 3\n 3\n 1 0 0 1000 1\n 1 .5 0 1000 1\n 1 1 0 1000 1\n 1\n 1100\n",
         CONTOUR_ROWS_DO_NOT_JOIN},
        {"more points than 21000", " 21001\n 205\n", CONTOUR_FILE_TOO_LARGE},
        {"221 levels", " 1\n 1\n 1 0 0 1000 1\n 221\n", CONTOUR_FILE_TOO_LARGE},
        {"a level missing", " 1\n 1\n 1 0 0 1000 1\n 2\n 1100\n", CONTOUR_FILE_UNREADABLE},
        {"a point that is text", " 1\n 1\n 1 a b c d\n", CONTOUR_FILE_UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contour_point_store() = CONTOUR_POINT_STORE{};
        write_file(dir / "bad.txt", c.points);
        int unit = 0;
        FILE_OPEN(unit, "bad.txt", "SOR");
        screen_output();
        EXPECT_EQ(KALVOR_PRCNT(unit, 0), c.status);
        FILE_CLOSE(unit);
        EXPECT_EQ(contour_point_store().COUNT, 1);
        EXPECT_TRUE(pen_records().empty());
        // One message line.
        const std::string shown = screen_output();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
        EXPECT_NE(shown.find("***FAIL"), std::string::npos) << shown;
    }
    // A single row named as one is no fault: no triangle, nothing drawn, the levels read.
    write_file(dir / "one.txt", " 3\n 1\n 1 0 0 1000 1\n 1 .5 0 1000 1\n 1 1 0 1000 1\n 1\n 1100\nafter\n");
    int unit = 0;
    FILE_OPEN(unit, "one.txt", "SOR");
    EXPECT_EQ(KALVOR_PRCNT(unit, 0), CONTOURS_TRACED);
    std::string next;
    unit_read_line(unit, next);
    FILE_CLOSE(unit);
    EXPECT_EQ(next, "after");
    EXPECT_EQ(contour_point_store().COUNT, 1);
}

TEST_F(Contours, ModeTenCountsTheRegionsWithoutReadingThem) {
    // Regions 1 to 4 by a; the file's list names 4 phases.
    write_surface(
        "four.liq", 8, [](float, float) { return 1300.0; },
        [](float a, float) { return std::min(4, 1 + static_cast<int>(a * 4.0f + 1e-4f)); }, {1000.0, 1100.0},
        {{1, {"A"}}, {2, {"B"}}, {3, {"C"}}, {4, {"D"}}});
    std::string after;
    ASSERT_EQ(trace("four.liq", 10, &after), CONTOURS_TRACED);
    EXPECT_EQ(trim_right(after), "     1 A");
    std::vector<double> levels;
    for (const ContourPoint& q : stored())
        if (std::find(levels.begin(), levels.end(), q.LEVEL) == levels.end()) levels.push_back(q.LEVEL);
    EXPECT_EQ(levels, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
}

class DrawnPoints : public Contours {
protected:
    /// Draws points at X with carried values (C1, C2), first and last by position.
    static void line(const std::vector<double>& x, const std::vector<std::pair<double, double>>& c, bool boundary,
                     bool regions = false) {
        for (std::size_t k = 0; k < x.size(); ++k)
            KALVOR_DRAW(x[k], 0.1, 1000.0, 1100.0, boundary, k == 0, k + 1 == x.size(), 0.0, 0.0, 1.0, 1.0, regions,
                        c[k].first, c[k].second);
    }
};

TEST_F(DrawnPoints, ALineSplitsWhereItsCarriedValuesChange) {
    // Edges of two values from the third point; x turns at the fourth: the
    // line ends there and starts again on a copy of it.
    line({0.1, 0.2, 0.3, 0.25, 0.2, 0.15}, {{1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {2, 2}}, false);
    EXPECT_EQ(codes(), (std::vector<int>{1, 0, 0, 2, 1, 0, 2}));
    std::vector<ContourPoint> p = stored();
    EXPECT_EQ(p[3].X, 0.25);
    EXPECT_EQ(p[4].X, 0.25);

    // Edges of two values, then of one new value: the split goes one point
    // back, to the last point on a mixed edge.
    contour_point_store() = CONTOUR_POINT_STORE{};
    line({0.1, 0.2, 0.3, 0.4, 0.5}, {{1, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 2}}, true);
    EXPECT_EQ(codes(), (std::vector<int>{11, 10, 12, 11, 10, 12}));
    p = stored();
    EXPECT_EQ(p[2].X, 0.3);
    EXPECT_EQ(p[3].X, 0.3);
    EXPECT_EQ(p[4].X, 0.4);

    // Region borders are never split; every point is drawn once.
    contour_point_store() = CONTOUR_POINT_STORE{};
    pen_records();
    line({0.1, 0.2, 0.3, 0.4, 0.5}, {{1, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 2}}, false, true);
    EXPECT_EQ(codes(), (std::vector<int>{1, 0, 0, 0, 2}));
    EXPECT_EQ(pen_records().size(), 5u);
}

TEST_F(DrawnPoints, APointBeyondTheStoreIsNeitherStoredNorDrawn) {
    contour_point_store().COUNT = CONTOUR_POINT_STORE::MAX_POINTS;
    pen_records();
    line({0.1, 0.2, 0.3}, {{1, 1}, {1, 1}, {1, 1}}, false);
    EXPECT_EQ(contour_point_store().COUNT, CONTOUR_POINT_STORE::MAX_POINTS + 1);
    EXPECT_EQ(contour_point_store().POINT(CONTOUR_POINT_STORE::MAX_POINTS).X, 0.1);
    EXPECT_EQ(pen_records().size(), 1u);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), -CONTOUR_STORE_FULL);
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 1);
}

}  // namespace
