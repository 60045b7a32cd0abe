// Smooth redrawing of the contour point store: the parameter sequence,
// the contour lines with their labels and failures, the region borders cut
// into runs (open, pinned, closed, wrapped), and two surface files traced
// and redrawn into EPS pages rendered by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/contours/contour_smoothing.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/diagram_test_support.h"
#include "mapping/liquidus/liquidus_file.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_test_support.h"
#include "plot/primitives.h"

using namespace kv;
using kv::test::MetafileRecord;

namespace {

constexpr double H = 0.8660254037844386;

/// Appends one line to the contour point store: its points (unit-triangle
/// x, y), level and the other value of each point (one for all when a
/// single value is given); codes 1, 0.., 2, plus 10 for a boundary line.
void add_line(const std::vector<std::array<double, 2>>& points, double level, std::vector<double> others,
              bool boundary = false) {
    CONTOUR_POINT_STORE& s = contour_point_store();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::int32_t code = (k == 0 ? CONTOUR_FIRST_POINT : k + 1 == points.size() ? CONTOUR_LAST_POINT
                                                                                          : CONTOUR_INNER_POINT) +
                                  (boundary ? CONTOUR_BOUNDARY_LINE : 0);
        const double other = others.size() == 1 ? others[0] : others[k];
        s.POINT(static_cast<std::size_t>(s.COUNT++)) = ContourPoint{points[k][0], points[k][1], level, code, other};
    }
}

/// N points evenly along (x0, y0)-(x1, y1).
std::vector<std::array<double, 2>> segment(int n, double x0, double y0, double x1, double y1) {
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k < n; ++k) {
        const double f = n == 1 ? 0.0 : static_cast<double>(k) / (n - 1);
        p.push_back({x0 + f * (x1 - x0), y0 + f * (y1 - y0)});
    }
    return p;
}

/// N + 1 points round a circle, the last repeating the first.
std::vector<std::array<double, 2>> loop(int n, double cx, double cy, double r) {
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * std::numbers::pi * (k % n) / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

class ContourSmoothing : public kv::test::ContourStoreTest {
protected:
    static int count(const std::vector<MetafileRecord>& r, const std::string& keyword, double value = -1.0) {
        return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const MetafileRecord& m) {
            return m.keyword == keyword && (value < 0.0 || (!m.values.empty() && m.values[0] == value));
        }));
    }
    /// True when plot point (X, Y) lies in the drawn triangle (to 1e-4).
    static bool inside(double x, double y) {
        const double ux = (x - 12.0) / 100.0, uy = (y - 12.0) / 100.0, f = uy / H;
        return uy >= -1e-6 && uy <= H + 1e-6 && ux >= f / 2.0 - 1e-4 && ux <= 1.0 - f / 2.0 + 1e-4;
    }
};

TEST_F(ContourSmoothing, TheParameterSequenceRunsThroughPointsAndMidpoints) {
    const double u[] = {0.0, 0.4, 1.0};
    const double want[] = {0.0, 0.0, 0.0, 0.2, 0.4, 0.7, 1.0, 1.0, 1.0};
    for (int i = 1; i <= 9; ++i) EXPECT_DOUBLE_EQ(XNEXT(3, 0.0, 1.0, u, i), want[i - 1]) << i;
    // The midpoint never leaves the pair it lies between.
    const double w[] = {0.3, 0.6};
    EXPECT_DOUBLE_EQ(XNEXT(2, 0.5, 1.0, w, 2), 0.3);
    EXPECT_DOUBLE_EQ(XNEXT(2, 0.0, 0.5, w, 6), 0.5);
}

TEST_F(ContourSmoothing, CoefficientCountsByRows) {
    const int split[][2] = {{2, 3}, {15, 3}, {16, 4}, {25, 4}, {26, 5}, {1000, 5}};
    for (const auto& c : split) EXPECT_EQ(contour_split_coefficients(c[0]), c[1]) << c[0];
    const int smooth[][2] = {{7, 5}, {10, 5}, {11, 5}, {20, 6}, {969, 100}, {970, 101}};
    for (const auto& c : smooth) EXPECT_EQ(contour_smooth_coefficients(c[0]), c[1]) << c[0];
}

TEST_F(ContourSmoothing, LinesTooShortToFitAreDrawnAsTracedAndNoLevelIsLost) {
    KALVOR_SMOOTH(0);
    EXPECT_TRUE(records().empty());
    // A line whose points all lie within 1e-5 of each other, and a start
    // without an end, draw nothing.
    add_line({{0.3, 0.3}, {0.300005, 0.300005}, {0.300009, 0.3}}, 1500.0, {0.0});
    CONTOUR_POINT_STORE& s = contour_point_store();
    s.POINT(static_cast<std::size_t>(s.COUNT++)) = ContourPoint{0.2, 0.2, 1.0, CONTOUR_FIRST_POINT, 0.0};
    s.POINT(static_cast<std::size_t>(s.COUNT++)) = ContourPoint{0.3, 0.2, 1.0, CONTOUR_INNER_POINT, 0.0};
    s.POINT(static_cast<std::size_t>(s.COUNT++)) = ContourPoint{0.4, 0.2, 1.0, CONTOUR_INNER_POINT, 0.0};
    KALVOR_SMOOTH(0);
    EXPECT_TRUE(records().empty());
    // Two traced points make 3 + 1 + 2 = 6 rows, too few for the fit;
    // points within 1e-5 of the row before are dropped, so a line of four
    // such points makes 6 too. Each is drawn as traced, its level labelled
    // at its middle (once: the second has the same level).
    contour_point_store() = CONTOUR_POINT_STORE{};
    add_line(segment(2, 0.3, 0.3, 0.6, 0.3), 1500.0, {0.0});
    add_line({{0.3, 0.4}, {0.4, 0.4}, {0.400005, 0.400005}, {0.400009, 0.4}}, 1500.0, {0.0});
    KALVOR_SMOOTH(0);
    const std::vector<MetafileRecord> pen = only(records(), {"POSITN", "JOIN", "LABEL"});
    ASSERT_EQ(pen.size(), 5u);
    const double want[4][2] = {{42.0, 42.0}, {72.0, 42.0}, {42.0, 52.0}, {52.0, 52.0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pen[k].keyword, k % 2 == 0 ? "POSITN" : "JOIN");
        EXPECT_NEAR(pen[k].values[0], want[k][0], 1e-3);
        EXPECT_NEAR(pen[k].values[1], want[k][1], 1e-3);
    }
    EXPECT_EQ(pen[4].text, "|I1500");
    EXPECT_NEAR(pen[4].values[0], 57.0, 1e-3);
    EXPECT_TRUE(screen_output().empty());
}

// Short lines drawn as traced gather where the values change steeply (a
// phase boundary inside one cell of the grid), each starting at an edge:
// their labels are written only for a level that no other line of the page
// carries, once, so that such a place is not crowded with levels read on
// the long lines.
TEST_F(ContourSmoothing, AShortLineIsLabelledOnlyWhenNoOtherLineCarriesItsLevel) {
    // Four levels: the long lines carry 1 and 2; the short lines near the
    // lower-left corner carry 1, 2, 3 and 3 again, each from the edge.
    add_line(segment(10, 0.35, 0.3, 0.6, 0.31), 1.0, {0.0});
    add_line(segment(10, 0.35, 0.4, 0.6, 0.41), 2.0, {0.0});
    for (const double level : {1.0, 2.0, 3.0, 3.0}) {
        const double d = 0.01 * level;
        add_line({{0.02 + d, 0.0}, {0.01 + d / 2.0, 0.02 + d}}, level, {0.0});
    }
    KALVOR_SMOOTH(0);
    const std::vector<MetafileRecord> r = records();
    std::vector<std::string> labels;
    for (const MetafileRecord& m : r)
        if (m.keyword == "LABEL") labels.push_back(m.text);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"|I1", "|I2", "|I3"}));
    // Every short line is drawn all the same.
    EXPECT_EQ(count(r, "POSITN"), 2 * 2 + 4);
}

TEST_F(ContourSmoothing, LevelsAreLabelledOnceAtTheMiddleOfTheirLines) {
    struct Case {
        const char* what;
        std::vector<double> levels;
        std::vector<double> start_y;  // the y of each line (all inside unless near 0)
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"a whole level", {1500.0}, {0.3}, {"|I1500"}},
        {"a fraction", {-2.5}, {0.3}, {"|I-2.500"}},
        {"two lines of one level", {1500.0, 1500.0}, {0.3, 0.4}, {"|I1500"}},
        {"the second starts at the edge", {1500.0, 1500.0}, {0.3, 0.004}, {"|I1500", "|I1500"}},
        {"two levels", {1500.0, 1600.0}, {0.3, 0.4}, {"|I1500", "|I1600"}},
        {"level 0 first", {0.0}, {0.3}, {}},
        {"level 0 at the edge", {0.0}, {0.004}, {"|I0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contour_point_store() = CONTOUR_POINT_STORE{};
        for (std::size_t l = 0; l < c.levels.size(); ++l)
            add_line(segment(10, 0.35, c.start_y[l], 0.6, c.start_y[l] + 0.01), c.levels[l], {0.0});
        KALVOR_SMOOTH(0);
        const std::vector<MetafileRecord> r = records();
        std::vector<std::string> labels;
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL") labels.push_back(m.text);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(count(r, "POSITN"), 2 * static_cast<int>(c.levels.size()));
        EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.3f);
    }
    // The label stands at step m + 1 of 2m + 3: m = 3 + 9 + 2 = 14 rows,
    // step 15 is the parameter of row 7, the fifth traced point.
    contour_point_store() = CONTOUR_POINT_STORE{};
    add_line(segment(10, 0.35, 0.3, 0.6, 0.3), 1225.0, {0.0});
    KALVOR_SMOOTH(0);
    const auto labels = kv::test::labels_with_text(records(), "|I1225");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0].values[0], 100.0 * (0.35 + 4.0 * 0.25 / 9.0) + 12.0, 0.01);
    EXPECT_NEAR(labels[0].values[1], 42.0, 0.01);
}

TEST_F(ContourSmoothing, ACurveThatLeavesTheTriangleIsDrawnOnItsEdge) {
    // Along the right edge and below the base.
    add_line(segment(12, 0.8, 0.05, 1.05, 0.2), 1.0, {0.0});
    add_line(segment(12, 0.3, 0.02, 0.7, -0.03), 2.0, {0.0});
    KALVOR_SMOOTH(0);
    const std::vector<MetafileRecord> pen = only(records(), {"POSITN", "JOIN"});
    ASSERT_GT(pen.size(), 20u);
    int on_edge = 0, on_base = 0;
    for (const MetafileRecord& m : pen) {
        EXPECT_TRUE(inside(m.values[0], m.values[1])) << m.values[0] << " " << m.values[1];
        const double uy = (m.values[1] - 12.0) / 100.0;
        on_edge += std::fabs((m.values[0] - 12.0) / 100.0 - (1.0 - uy / H / 2.0)) < 1e-4 ? 1 : 0;
        on_base += m.values[1] == 12.0 ? 1 : 0;
    }
    EXPECT_GT(on_edge, 3);
    EXPECT_GT(on_base, 3);
}

// A line of four traced points (the 580 K isotherm of the bundled Pb-Sn
// liquidus surface) is the least-squares cubic of its eight rows with one
// knot, halfway between the 4th and 5th chord-length parameters, drawn
// through its parameter values and their midpoints only. Between the
// widely spaced points the curve leaves the straight traced line by
// design of the fit; the drawn points are those of an independent dense
// least-squares solve of the Cox-de Boor basis on those rows (x(Sn) =
// x/2 + 3y/4h: 0.1088 and 0.0882 where the points give 0.0958-0.0969), and
// the end that lies past the Pb-Sn edge is drawn on it.
TEST_F(ContourSmoothing, AFewPointLineIsTheLeastSquaresCubicOfItsRowsDrawnThroughItsParameters) {
    add_line({{0.192115, 0.0}, {0.123434, 0.040590}, {0.054163, 0.079393}, {0.047944, 0.083042}}, 580.0, {0.0});
    KALVOR_SMOOTH(0);
    const std::vector<MetafileRecord> pen = only(records(), {"POSITN", "JOIN"});
    ASSERT_FALSE(pen.empty());
    const auto drawn_near = [&](double x, double y) {
        return std::any_of(pen.begin(), pen.end(), [&](const MetafileRecord& m) {
            return std::fabs(m.values[0] - (100.0 * x + 12.0)) < 2e-3 && std::fabs(m.values[1] - (100.0 * y + 12.0)) < 2e-3;
        });
    };
    // The solve at the midpoint of the 3rd and 4th parameters and at the knot.
    EXPECT_TRUE(drawn_near(0.177793, 0.022920));
    EXPECT_TRUE(drawn_near(0.075276, 0.058425));
    // The traced points themselves, as the fit passes them.
    EXPECT_TRUE(drawn_near(0.123434, 0.040590));
    EXPECT_TRUE(drawn_near(0.054163, 0.079393));
    // The curve's end (0.047936, 0.083076) lies left of the edge x = y / 2H: drawn on it.
    const MetafileRecord& end = pen.back();
    const double uy = (end.values[1] - 12.0) / 100.0;
    EXPECT_NEAR(uy, 0.083076, 2e-5);
    EXPECT_NEAR((end.values[0] - 12.0) / 100.0, uy / H / 2.0, 2e-5);
    for (const MetafileRecord& m : pen) EXPECT_TRUE(inside(m.values[0], m.values[1])) << m.values[0] << " " << m.values[1];
}

TEST_F(ContourSmoothing, AFailingFitIsReportedAndTheOtherLinesAreDrawn) {
    // 1000 traced points need 1004 rows (the table holds 1000); 966 points
    // make 970 rows and 101 coefficients, more than the fit's 100.
    add_line(segment(1000, 0.2, 0.2, 0.7, 0.2), 1.0, {0.0});
    add_line(segment(966, 0.2, 0.3, 0.7, 0.3), 2.0, {0.0});
    add_line(segment(10, 0.3, 0.1, 0.6, 0.1), 3.0, {0.0});
    KALVOR_SMOOTH(0);
    const std::string failure = "*****  FAILURE NUMBER  1  IN B1FLE  *****\n";
    EXPECT_EQ(screen_output(), failure + failure);
    const std::vector<MetafileRecord> r = records();
    EXPECT_EQ(count(r, "POSITN"), 2);
    ASSERT_EQ(kv::test::labels_with_text(r, "|I3").size(), 1u);
}

TEST_F(ContourSmoothing, AnyOtherModeIsTheSplitting) {
    add_line(segment(10, 0.3, 0.2, 0.6, 0.25), 1.0, {2.0});
    KALVOR_SMOOTH(4);
    const std::vector<MetafileRecord> smoothed = records();
    KALVOR_SPLIT(4);
    const std::vector<MetafileRecord> split = records();
    ASSERT_EQ(smoothed.size(), split.size());
    for (std::size_t k = 0; k < split.size(); ++k) {
        EXPECT_EQ(smoothed[k].keyword, split[k].keyword);
        EXPECT_EQ(smoothed[k].values, split[k].values);
    }
    EXPECT_EQ(count(split, "LABEL"), 0);
    EXPECT_EQ(count(split, "HRDLIN", 4.0), 2);
}

// ------------------------------------------------------------ the splitting

TEST_F(ContourSmoothing, SplittingFramesEveryCallWithThePenAndTheStyles) {
    mod_graphics().LINE_STYLE = 3;
    add_line(segment(10, 0.3, 0.2, 0.6, 0.25), 1.0, {2.0});
    KALVOR_SPLIT(0);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(mod_graphics().LINE_STYLE, 3);

    contour_point_store() = CONTOUR_POINT_STORE{};
    KALVOR_SPLIT(1);
    const std::vector<MetafileRecord> r = records();
    ASSERT_EQ(r.size(), 4u);
    const char* keywords[] = {"POSITN", "HRDLIN", "POSITN", "HRDLIN"};
    const std::vector<double> values[] = {{12.0, 12.0}, {4.0}, {12.0, 12.0}, {1.0}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(r[k].keyword, keywords[k]);
        EXPECT_EQ(r[k].values, values[k]);
    }
}

TEST_F(ContourSmoothing, PinnedEndsAddThreeRowsAtEachEnd) {
    // A boundary line of three points with other values 5, 7, 5: three runs
    // of one point, each m = 1 + 6 = 7 rows. Steps 2 and 3 repeat the 0 of
    // step 1, so m + 1 - 3 = 5 lines lead to the label step's style.
    add_line({{0.3, 0.2}, {0.4, 0.25}, {0.5, 0.2}}, 1.0, {5.0, 7.0, 5.0}, true);
    KALVOR_SPLIT(1);
    std::vector<MetafileRecord> r = records();
    std::vector<int> joins_before_style;
    int joins = 0;
    for (std::size_t k = 3; k < r.size(); ++k) {
        if (r[k].keyword == "POSITN" && k + 1 < r.size() && r[k + 1].keyword == "JOIN") joins = 0;
        if (r[k].keyword == "JOIN") ++joins;
        if (r[k].keyword == "HRDLIN" && r[k].values[0] == 4.0) joins_before_style.push_back(joins);
    }
    EXPECT_EQ(joins_before_style, (std::vector<int>{5, 5, 5}));
    // The same line starting inside: one-point runs are no curve.
    contour_point_store() = CONTOUR_POINT_STORE{};
    add_line({{0.3, 0.2}, {0.4, 0.25}, {0.5, 0.2}}, 1.0, {5.0, 7.0, 5.0}, false);
    KALVOR_SPLIT(1);
    EXPECT_EQ(records().size(), 4u);
    // A two-point run: m = 2 < 3 coefficients inside, m = 8 with pinned ends.
    add_line(segment(2, 0.3, 0.2, 0.5, 0.3), 1.0, {2.0}, false);
    KALVOR_SPLIT(1);
    EXPECT_EQ(records().size(), 4u);
    contour_point_store() = CONTOUR_POINT_STORE{};
    add_line(segment(2, 0.3, 0.2, 0.5, 0.3), 1.0, {2.0}, true);
    KALVOR_SPLIT(1);
    EXPECT_GT(count(records(), "JOIN"), 4);
}

TEST_F(ContourSmoothing, AClosedLoopEndsAtItsFirstPoint) {
    add_line(loop(30, 0.5, 0.3, 0.15), 1.0, {2.0});
    KALVOR_SPLIT(1);
    const std::vector<MetafileRecord> pen = only(records(), {"POSITN", "JOIN"});
    ASSERT_GT(pen.size(), 10u);
    const MetafileRecord& first = pen[2];  // after the two moves to (12, 12)
    EXPECT_EQ(first.keyword, "POSITN");
    EXPECT_EQ(pen.back().keyword, "JOIN");
    EXPECT_EQ(pen.back().values, first.values);
    for (std::size_t k = 2; k < pen.size(); ++k) {
        const double dx = (pen[k].values[0] - 12.0) / 100.0 - 0.5, dy = (pen[k].values[1] - 12.0) / 100.0 - 0.3;
        EXPECT_NEAR(std::hypot(dx, dy), 0.15, 0.003) << k;
    }
}

TEST_F(ContourSmoothing, ARunIsDrawnOnlyFromTheLowerLevelOrAgainstNothing) {
    struct Case {
        double level, other;
        bool drawn;
    };
    for (const Case& c : {Case{2.0, 1.0, false}, Case{2.0, 0.0, true}, Case{1.0, 2.0, true}, Case{2.0, 2.0, true}}) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.other);
        contour_point_store() = CONTOUR_POINT_STORE{};
        add_line(segment(10, 0.3, 0.2, 0.6, 0.25), c.level, {c.other});
        KALVOR_SPLIT(1);
        EXPECT_EQ(count(records(), "JOIN") > 0, c.drawn);
    }
}

TEST_F(ContourSmoothing, ALoopTracedFromInsideARunIsDrawnWithoutASeam) {
    // A loop whose first and last points lie in one run (other value 2),
    // with a run of other value 3 between: the wrapped line draws two
    // curves, the run of 3 and the last run joined to the first.
    std::vector<double> others;
    const auto points = loop(30, 0.5, 0.3, 0.15);
    for (std::size_t k = 0; k < points.size(); ++k) others.push_back(k >= 10 && k < 20 ? 3.0 : 2.0);
    add_line(points, 1.0, others);
    KALVOR_SPLIT(1);
    const std::vector<MetafileRecord> r = records();
    EXPECT_EQ(count(r, "HRDLIN", 4.0), 1 + 2);
    // The second curve runs from point 20 through point 30 (= point 0) on to
    // point 9: it passes the start without a break.
    std::vector<double> angles;
    std::size_t curves = 0;
    for (std::size_t k = 3; k + 1 < r.size(); ++k) {
        // A curve starts at a move that a line follows and no style precedes.
        if (r[k].keyword == "POSITN" && r[k + 1].keyword == "JOIN" && r[k - 1].keyword != "HRDLIN") ++curves;
        if (curves == 2 && (r[k].keyword == "POSITN" || r[k].keyword == "JOIN"))
            angles.push_back(std::atan2((r[k].values[1] - 12.0) / 100.0 - 0.3, (r[k].values[0] - 12.0) / 100.0 - 0.5));
    }
    EXPECT_EQ(curves, 2u);
    ASSERT_GT(angles.size(), 10u);
    const double step = 2.0 * std::numbers::pi / 30.0;
    EXPECT_NEAR(angles.front(), 20.0 * step - 2.0 * std::numbers::pi, 0.1);
    EXPECT_NEAR(angles.back(), 9.0 * step, 0.1);
    const auto nearest = std::min_element(angles.begin(), angles.end(),
                                          [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(std::fabs(*nearest), 0.5 * step);
}

// ------------------------------------------- the earlier region-border splitter

/// The labels of R in their order.
std::vector<std::string> label_texts(const std::vector<MetafileRecord>& r) {
    std::vector<std::string> t;
    for (const MetafileRecord& m : r)
        if (m.keyword == "LABEL") t.push_back(m.text);
    return t;
}

TEST_F(ContourSmoothing, TheEarlierSplitterDrawsOnlyStretchesTwoLinesShare) {
    const auto shared = segment(12, 0.3, 0.2, 0.6, 0.35);
    auto with_ends = [&](std::array<double, 2> before, std::array<double, 2> after, bool reversed) {
        std::vector<std::array<double, 2>> p = {before};
        if (reversed) {
            p.insert(p.end(), shared.rbegin(), shared.rend());
        } else {
            p.insert(p.end(), shared.begin(), shared.end());
        }
        p.push_back(after);
        return p;
    };
    struct Case {
        const char* what;
        bool reversed;
        bool one_line_only;
        bool apart;
    };
    for (const Case& c : {Case{"same direction", false, false, false}, Case{"opposite directions", true, false, false},
                          Case{"a stretch of one line only", false, true, false},
                          Case{"lines that share nothing", false, false, true}}) {
        SCOPED_TRACE(c.what);
        contour_point_store() = CONTOUR_POINT_STORE{};
        add_line(with_ends({0.25, 0.1}, {0.7, 0.3}, false), 1500.0, {0.0}, true);
        if (c.apart) {
            add_line(segment(12, 0.3, 0.5, 0.6, 0.55), 1600.0, {0.0}, true);
        } else if (!c.one_line_only) {
            add_line(with_ends({0.2, 0.3}, {0.65, 0.45}, c.reversed), 1600.0, {0.0}, true);
        }
        OLD_KALVOR_SPLIT(false);
        EXPECT_TRUE(records().empty());
        OLD_KALVOR_SPLIT(true);
        const std::vector<MetafileRecord> r = records();
        if (c.one_line_only || c.apart) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        // Drawn once, along the segment the points lie on (a quadratic with
        // one interior knot holds it), labelled at step 13 of 27: the
        // parameter of point 6 of the stretch, as the first line holds it.
        EXPECT_EQ(count(r, "POSITN"), 2);
        EXPECT_EQ(label_texts(r), (std::vector<std::string>{"|I1500+1600"}));
        const auto label = kv::test::labels_with_text(r, "|I1500+1600");
        ASSERT_EQ(label.size(), 1u);
        EXPECT_NEAR(label[0].values[0], 100.0 * shared[5][0] + 12.0, 1e-3);
        EXPECT_NEAR(label[0].values[1], 100.0 * shared[5][1] + 12.0, 1e-3);
        const std::vector<MetafileRecord> pen = only(r, {"POSITN", "JOIN"});
        EXPECT_NEAR(pen.front().values[0], 42.0, 1e-3);
        EXPECT_NEAR(pen.back().values[0], 72.0, 1e-3);
        for (const MetafileRecord& m : pen) {
            const double f = ((m.values[0] - 12.0) / 100.0 - 0.3) / 0.3;
            EXPECT_NEAR((m.values[1] - 12.0) / 100.0, 0.2 + 0.15 * f, 1e-5);
        }
        EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.3f);
    }
}

TEST_F(ContourSmoothing, TheEarlierSplitterFitsPiecesBySize) {
    const int knots[][2] = {{3, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {400, 2}};
    for (const auto& k : knots) EXPECT_EQ(old_split_interior_knots(k[0]), k[1]) << k[0];
    // A shared piece of 2 points is fewer points than the 3 coefficients.
    add_line({{0.2, 0.1}, {0.3, 0.2}, {0.4, 0.2}, {0.5, 0.1}}, 1.0, {0.0});
    add_line({{0.2, 0.3}, {0.3, 0.2}, {0.4, 0.2}, {0.5, 0.3}}, 2.0, {0.0});
    OLD_KALVOR_SPLIT(true);
    EXPECT_TRUE(records().empty());
    // Three shared points are drawn.
    contour_point_store() = CONTOUR_POINT_STORE{};
    add_line({{0.2, 0.1}, {0.3, 0.2}, {0.4, 0.2}, {0.5, 0.25}, {0.6, 0.1}}, 1.0, {0.0});
    add_line({{0.2, 0.3}, {0.3, 0.2}, {0.4, 0.2}, {0.5, 0.25}, {0.6, 0.3}}, 2.0, {0.0});
    OLD_KALVOR_SPLIT(true);
    EXPECT_EQ(label_texts(records()), (std::vector<std::string>{"|I1+2"}));
}

TEST_F(ContourSmoothing, TheEarlierSplitterDrawsOnTheTrianglesBorder) {
    // A shared stretch that dips below the base.
    const auto shared = segment(15, 0.3, 0.05, 0.7, -0.05);
    add_line(shared, 1.0, {0.0});
    add_line(shared, 2.0, {0.0});
    OLD_KALVOR_SPLIT(true);
    const std::vector<MetafileRecord> pen = only(records(), {"POSITN", "JOIN"});
    ASSERT_GT(pen.size(), 20u);
    int on_base = 0;
    for (const MetafileRecord& m : pen) {
        EXPECT_TRUE(inside(m.values[0], m.values[1]));
        on_base += m.values[1] == 12.0f ? 1 : 0;
    }
    EXPECT_GT(on_base, 5);
}

TEST_F(ContourSmoothing, TheEarlierSplitterStopsMatchingAtAFullPieceTable) {
    // Two lines of 520 points, each point doubled: the walks stop at every
    // doubled point, which makes a piece of every pair (x_k doubled, x_k+1):
    // 520 pieces of one or two points, none long enough to draw.
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k < 520; ++k) {
        p.push_back({0.2 + 0.0008 * k, 0.2});
        p.push_back({0.2 + 0.0008 * k, 0.2});
    }
    add_line(p, 1.0, {0.0});
    add_line(p, 2.0, {0.0});
    shared_units().RESULTS_UNIT = 31;
    unit_capture_begin(31);
    OLD_KALVOR_SPLIT(true);
    const std::string listing = unit_capture_end(31);
    shared_units().RESULTS_UNIT = 0;
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
    EXPECT_NE(listing.find("500"), std::string::npos);
    EXPECT_EQ(count(records(), "JOIN"), 0);
}

// ------------------------------------------------------- rendered surfaces

class SmoothedSurfacePage : public ContourSmoothing {
protected:
    /// Writes the surface file NAME of STEPS with VALUE and NUMBER at each
    /// point, traces it in MODE into the store (stored, not drawn) and
    /// leaves an EPS plot file open on the triangle's plot space and map.
    template <typename Value, typename Number>
    void trace(const std::string& name, int steps, Value value, Number number, std::vector<double> levels,
               std::vector<SurfaceListLine> lines, int mode) {
        SurfaceFileHeader h;
        h.COMPONENT_COUNT = 1;
        h.KIND = "Liqsect";
        h.NAMES(1) = "A";
        SurfaceFileTail t;
        t.LEVELS = std::move(levels);
        t.LINES = std::move(lines);
        ASSERT_TRUE(kv::test::write_surface_file(name, h, steps, value, number, "PHASE", t));
        start_plot_file(5);
        PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
        MAP(0.0f, 130.0f, 0.0f, 100.0f);
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        ASSERT_GT(unit, 0);
        kv::test::SurfaceHeaderRead header;
        ASSERT_EQ(header.read(unit), LIQUIDUS_HEADER_READ);
        contour_point_store().COUNT = 1;
        contour_point_store().NO_DRAW = KV_TRUE;
        ASSERT_EQ(KALVOR_PRCNT(unit, mode), CONTOURS_TRACED);
        FILE_CLOSE(unit);
        records();
    }
};

TEST_F(SmoothedSurfacePage, ALevelOfAPlaneIsAStraightLabelledCurve) {
    trace(
        "plane.liq", 10, [](float, float b) { return 1000.0 + 500.0 * b; }, [](float, float) { return 1; },
        {1225.0}, {{1, {"LIQUID"}}}, 0);
    KALVOR_SMOOTH(0);
    const std::vector<MetafileRecord> r = records();
    FRAME();
    // The line z = 1225 is b = 0.45: plot y = 12 + 45 H.
    const std::vector<MetafileRecord> joins = only(r, {"JOIN"});
    ASSERT_GT(joins.size(), 20u);
    for (const MetafileRecord& j : joins) EXPECT_NEAR(j.values[1], 12.0 + 45.0 * H, 0.01);
    const auto label = kv::test::labels_with_text(r, "|I1225");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NEAR(label[0].values[0], 62.0, 5.0);

    const kv::test::DiagramRender page(plot_file, dir / "plane.ppm", kv::test::TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 100);
    EXPECT_GT(page.ink_along(34.6, 12.0 + 45.0 * H, 89.4, 12.0 + 45.0 * H), 0.95);
    EXPECT_FALSE(page.ink_at(62.0, 80.0, 3));
}

TEST_F(SmoothedSurfacePage, ARegionBorderIsDrawnOnceAsAClosedCurve) {
    // Region 2 inside the circle of radius 0.2 about (0.5, 0.3) of the unit
    // triangle, region 1 outside; 40 steps.
    auto region = [](float a, float b) {
        const double x = 1.0 - a - b / 2.0, y = H * b;
        return std::hypot(x - 0.5, y - 0.3) < 0.2 ? 2 : 1;
    };
    trace(
        "regions.liq", 40, [](float, float) { return 1200.0; }, region, {1000.0}, {{1, {"A"}}, {2, {"B"}}}, 10);
    // Traced twice, once for each region.
    std::vector<double> levels;
    const CONTOUR_POINT_STORE& s = contour_point_store();
    for (int i = 1; i < s.COUNT; ++i)
        if (s.POINT(static_cast<std::size_t>(i)).CODE == CONTOUR_FIRST_POINT)
            levels.push_back(s.POINT(static_cast<std::size_t>(i)).LEVEL);
    EXPECT_EQ(levels, (std::vector<double>{1.0, 2.0}));

    KALVOR_SMOOTH(1);
    const std::vector<MetafileRecord> r = records();
    FRAME();
    // One curve: the frame's style 4, one label step, style 1.
    EXPECT_EQ(count(r, "HRDLIN", 4.0), 2);
    const std::vector<MetafileRecord> pen = only(r, {"POSITN", "JOIN"});
    ASSERT_GT(pen.size(), 50u);
    EXPECT_EQ(pen.back().values, pen[2].values);
    for (std::size_t k = 2; k < pen.size(); ++k) {
        const double dx = (pen[k].values[0] - 12.0) / 100.0 - 0.5, dy = (pen[k].values[1] - 12.0) / 100.0 - 0.3;
        EXPECT_NEAR(std::hypot(dx, dy), 0.2, 0.025) << k;
    }

    const kv::test::DiagramRender page(plot_file, dir / "regions.ppm", kv::test::TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 100);
    int inked = 0;
    for (int k = 0; k < 36; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 36.0;
        inked += page.ink_at(62.0 + 20.0 * std::cos(a), 42.0 + 20.0 * std::sin(a), 2) ? 1 : 0;
    }
    EXPECT_GE(inked, 34);
    EXPECT_FALSE(page.ink_at(62.0, 42.0, 3));
}

TEST_F(SmoothedSurfacePage, TheEarlierSplitterDrawsARegionBorderOnce) {
    // Region 2 for a < 0.5, 1 elsewhere, 40 steps: the border runs through
    // the middles of the edges between a = 0.475 and 0.5, along a = 0.4875
    // from the base to the right-hand edge.
    const int steps = 40;
    trace(
        "regions.liq", steps, [](float, float) { return 1200.0; }, [](float a, float) { return a < 0.5f ? 2 : 1; },
        {1000.0}, {{1, {"A"}}, {2, {"B"}}}, 10);
    std::vector<double> levels;
    const CONTOUR_POINT_STORE& s = contour_point_store();
    for (int i = 1; i < s.COUNT; ++i)
        if (s.POINT(static_cast<std::size_t>(i)).CODE == CONTOUR_FIRST_POINT + CONTOUR_BOUNDARY_LINE)
            levels.push_back(s.POINT(static_cast<std::size_t>(i)).LEVEL);
    EXPECT_EQ(levels, (std::vector<double>{1.0, 2.0}));

    OLD_KALVOR_SPLIT(true);
    const std::vector<MetafileRecord> r = records();
    FRAME();
    EXPECT_EQ(label_texts(r), (std::vector<std::string>{"|I1+2"}));
    EXPECT_EQ(count(r, "POSITN"), 2);
    // The border from b = 0 to b = 1 - a, plot (12 + 100 (1 - a), 12) to
    // (12 + 100 (1 - a - b / 2), 12 + 100 H b).
    const double a = 0.5 - 0.5 / steps;
    const double x0 = 12.0 + 100.0 * (1.0 - a), x1 = 12.0 + 100.0 * (1.0 - a - (1.0 - a) / 2.0);
    const double y1 = 12.0 + 100.0 * H * (1.0 - a);
    for (const MetafileRecord& m : only(r, {"POSITN", "JOIN"})) {
        const double b = (m.values[1] - 12.0) / (100.0 * H);
        EXPECT_NEAR(m.values[0], 12.0 + 100.0 * (1.0 - a - b / 2.0), 0.01);
    }

    const kv::test::DiagramRender page(plot_file, dir / "border.ppm", kv::test::TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 100);
    EXPECT_GT(page.ink_along(x0, 12.0, x1, y1), 0.95);
    EXPECT_FALSE(page.ink_at(80.0, 30.0, 3));
}

}  // namespace
