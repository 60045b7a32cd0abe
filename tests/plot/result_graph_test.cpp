// Drawing a results graph on curves set by hand: the plotted ranges, the
// powers of ten of awkward axes, broken lines and the out-of-range style,
// curve labels and the bundle-label table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plot/diagram_key.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/plot_test_support.h"
#include "plot/result_graph.h"

using namespace kv;

namespace {

constexpr double MK = -1234567.0;

class ResultGraph : public kv::test::PlotTest {
protected:
    GRAPH_DATA& d = graph_data();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_SERIES& Y = graph_series();
    RESULT_GRAPH& r = result_graph();
    void SetUp() override {
        PlotTest::SetUp();
        d = *std::make_unique<GRAPH_DATA>();
        C = *std::make_unique<GRAPH_CURVES>();
        r = *std::make_unique<RESULT_GRAPH>();
        d.GD_MARKER = static_cast<float>(MK);
        d.GD_TINY = 1e-7f;
        d.GD_ABSCISSA_TITLE = "T/K";
        graph_module_state().ORDINATE_TITLE = "n(species)/mol";
    }
    /// Points at X with temperatures X, and curves of these values (entity = curve number).
    void graph(const std::vector<double>& x, const std::vector<std::vector<double>>& curves) {
        d.GD_NPOINT = static_cast<int>(x.size());
        for (int p = 1; p <= d.GD_NPOINT; ++p) d.GD_ABSCISSA(p) = d.GD_POINT_T(p) = x[p - 1];
        C.COUNT = static_cast<int>(curves.size());
        for (int c = 1; c <= C.COUNT; ++c) {
            C.ENTITY(c) = c;
            C.NAME(c) = "curve" + std::to_string(c);
            C.RANGE[2 * (c - 1)] = -1e10f;
            C.RANGE[2 * c - 1] = 1e10f;
            for (int p = 1; p <= d.GD_NPOINT; ++p) Y(c, p) = curves[c - 1][p - 1];
        }
    }
    /// The texts drawn.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::TEXT)) t.push_back(e.text);
        return t;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    /// The metafile records of the curves: after the axes' MAP, before the key's plot space.
    std::vector<std::string> curve_records() {
        std::vector<std::string> all = metafile_lines(), out;
        bool in = false;
        for (const std::string& l : all) {
            if (l.rfind(" AXIS", 0) == 0) in = true;
            else if (in && l.rfind(" PSPACE", 0) == 0) break;
            else if (in && (l.rfind(" POSITN", 0) == 0 || l.rfind(" JOIN", 0) == 0 || l.rfind(" HRDLIN", 0) == 0))
                out.push_back(l);
        }
        return out;
    }
};

TEST_F(ResultGraph, RangesOfLevelAndNearlyLevelCurves) {
    const struct {
        std::vector<double> y;
        float low, high;
    } cases[] = {
        {{5, 5, 5}, 0.0f, 5.0f},
        {{-2, -2, -2}, -2.0f, 0.0f},
        {{0, 0, 0}, 0.0f, 1.0f},
        // |ymax + ymin| / |ymax - ymin| >= 1e6: 1 % more at each end.
        {{1000.0, 1000.0005, 1000.001}, 0.99f * 1000.0f, 1.01f * 1000.001f},
    };
    for (const auto& c : cases) {
        graph({300, 400, 500}, {c.y});
        KVPLOT(1, 0);
        EXPECT_FLOAT_EQ(r.YMIN, c.low) << c.y[0];
        EXPECT_FLOAT_EQ(r.YMAX, c.high) << c.y[0];
        EXPECT_FLOAT_EQ(r.XMIN, 300.0f);
        EXPECT_FLOAT_EQ(r.XMAX, 500.0f);
    }
    // A given range wins, in order.
    r.ORDINATE_RANGE = {10.0, 2.0};
    KVPLOT(1, 0);
    EXPECT_FLOAT_EQ(r.YMIN, 2.0f);
    EXPECT_FLOAT_EQ(r.YMAX, 10.0f);
    EXPECT_EQ(r.ORDINATE_RANGE[0], 2.0);
}

TEST_F(ResultGraph, AwkwardAxesAreShownTimesAPowerOfTen) {
    EXPECT_EQ(axis_exponent(3e5), -3);
    EXPECT_EQ(axis_exponent(-6e7), -6);
    EXPECT_EQ(axis_exponent(2e-3), 3);
    EXPECT_EQ(axis_exponent(1e-9), 9);
    EXPECT_EQ(axis_exponent(700.0), 0);
    EXPECT_EQ(axis_exponent(0.0), 0);  // an axis from 0 to 0 ends
    graph({2e5, 3e5}, {{2e-3, 1e-3}});
    KVPLOT(1, 0);
    const std::vector<std::string> t = texts();
    EXPECT_TRUE(has(t, "|I10|5-3|6x T/K"));
    EXPECT_TRUE(has(t, "|I10|53|6x n(species)/mol"));
    EXPECT_FLOAT_EQ(r.XMAX, 300.0f);
    EXPECT_FLOAT_EQ(r.YMAX, 2.0f);
    // The titles come back; one holding "x (" is never rescaled.
    EXPECT_EQ(d.GD_ABSCISSA_TITLE.trimmed_str(), "T/K");
    d.GD_ABSCISSA_TITLE = "2x (T/K)";
    plot_recorder_attach();
    KVPLOT(1, 0);
    EXPECT_TRUE(has(texts(), "|I2x (T/K)"));
    EXPECT_FLOAT_EQ(r.XMAX, 3e5f);
    // All at 0: the plot still ends.
    graph({0, 0}, {{0, 0}});
    const std::size_t pages = plot_recorder_events(PlotEvent::Kind::PAGE_END).size();
    KVPLOT(1, 0);
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::PAGE_END).size(), pages + 1);
}

TEST_F(ResultGraph, AMissingPointBreaksTheLineAndStyleFourLeavesTheRange) {
    start_metafile();
    graph({1000, 1010, 1020, 1030, 1040, 1050}, {{1, MK, 3, 4, MK, 6}, {1, 2, 3, 4, 5, 6}});
    C.RANGE[2] = 1000.0f;  // curve 2 has data from 1000 K to 1025 K
    C.RANGE[3] = 1025.0f;
    KVPLOT(1, 0);
    const std::vector<std::string> rec = curve_records();
    int joins = 0, moves = 0, out_of_range = 0;
    std::string style;
    for (const std::string& l : rec) {
        if (l.rfind(" HRDLIN", 0) == 0) style = l;
        if (l.rfind(" JOIN", 0) == 0) {
            ++joins;
            out_of_range += style == " HRDLIN 4";
        }
        moves += l.rfind(" POSITN", 0) == 0;
    }
    // Curve 1: a move at 1000, a move and a line 1020-1030, a move at 1050; curve 2: five lines.
    EXPECT_EQ(joins, 1 + 5);
    EXPECT_EQ(moves, 3 + 1 + 1 + 5);
    EXPECT_EQ(out_of_range, 3);  // to 1030, 1040 and 1050 K
    EXPECT_EQ(rec.back(), " HRDLIN 1");
}

TEST_F(ResultGraph, CurveLabelsNumbersOrNamesAndNoneForOneCurve) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    graph(x, {std::vector<double>(11, 0.0), std::vector<double>(11, 2.5), std::vector<double>(11, 5.0)});
    KVPLOT(1, 0);
    // Numbers a 5.5th of the range apart, up to a 55th before its end: at 0, 2, 4, 6 and 8.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(r.LABEL_COUNT(c), 5) << c;
    EXPECT_EQ(r.BUNDLE_COUNT, 0);
    // Names only between a 20th of the range from the ends (so not at 0 or
    // 5), a fifth apart and a fifth before the end: curve 2 at 1, 3, 5 and 7.
    plot_recorder_attach();
    KVPLOT(5, 0);
    EXPECT_EQ(r.LABEL_COUNT(1), 0);
    EXPECT_EQ(r.LABEL_COUNT(2), 4);
    const std::vector<std::string> t = texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "curve2"), 4);
    EXPECT_FALSE(has(t, "curve1"));
    // One curve: no labels.
    graph(x, {std::vector<double>(11, 2.5)});
    plot_recorder_attach();
    KVPLOT(5, 0);
    EXPECT_FALSE(has(texts(), "curve1"));
    EXPECT_EQ(r.BUNDLE_COUNT, 0);
}

TEST_F(ResultGraph, TheTwentySecondBundleEntryEndsTheBundleLabels) {
    // Bundle j: curves 2j-1 and 2j, defined at point j only, with the same value.
    const int bundles = 24;
    std::vector<double> x;
    std::vector<std::vector<double>> curves(2 * bundles, std::vector<double>(bundles, MK));
    for (int j = 1; j <= bundles; ++j) {
        x.push_back(j);
        curves[2 * j - 2][j - 1] = curves[2 * j - 1][j - 1] = j;
    }
    graph(x, curves);
    KVPLOT(1, 0);
    ASSERT_EQ(r.BUNDLE_COUNT, 22);
    EXPECT_EQ(r.BUNDLE(1).trimmed_str(), "X1=1,2");
    EXPECT_EQ(r.BUNDLE(21).trimmed_str(), "X21=41,42");
    EXPECT_EQ(r.BUNDLE(22).trimmed_str(), "-- extra ignored --");
    const std::vector<std::string> t = texts();
    EXPECT_TRUE(has(t, "X21"));
    EXPECT_FALSE(has(t, "X22"));
    // The key lists them.
    EXPECT_TRUE(has(t, "X1=1,2"));
    EXPECT_EQ(diagram_key().EXTRA_COUNT, 22);
    // Runs of three and more are written first-last.
    graph({1, 2}, {{1, 1}, {1, 1}, {1, 1}, {5, 5}, {1, 1}});
    KVPLOT(1, 0);
    ASSERT_GE(r.BUNDLE_COUNT, 1);
    EXPECT_EQ(r.BUNDLE(1).trimmed_str(), "X1=1-3,5");
}

}  // namespace
