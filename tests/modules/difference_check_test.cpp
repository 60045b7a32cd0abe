// The difference check: one bad point against the binomial pattern, the
// grid, the table and the clipping of the curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "modules/fitting/difference_check.h"
#include "modules/fitting_test_support.h"
#include "plot/primitives.h"

using namespace kv;
using kv::test::lines_of;

namespace {

class DifferenceCheck : public kv::test::FittingTest {
protected:
    /// Points T = FROM, FROM + STEP, ... with values Y(T).
    static void points(int n, float from, float step, const std::function<float(float)>& y) {
        FUNCTION_FITTING& f = function_fitting();
        f.NPTS = n;
        for (int i = 1; i <= n; ++i) {
            f.FIT_T(i) = from + step * static_cast<float>(i - 1);
            f.FIT_Y(i) = y(f.FIT_T(i));
        }
        f.CHECK_PLOT_TERMINAL = 0;
        f.CHECK_PLOT_FILE = 0;
    }
    static void check(int order, int n1, int n2, float step = 1.0f) {
        FUNCTION_FITTING& f = function_fitting();
        DIFFS(f.NPTS, f.FIT_T, f.FIT_Y, order, n1, n2, step, 0.2f);
    }
};

TEST_F(DifferenceCheck, OneBadPointIsFoundForEvenAndOddOrders) {
    FUNCTION_FITTING& f = function_fitting();
    struct Case {
        int order;
        float e;
    };
    // A spike e at 310 K on a smooth curve: the differences follow e times
    // the binomial coefficients; the check names point 11 and CORR = e.
    for (const Case c : {Case{4, 0.5f}, Case{3, 0.5f}, Case{2, -0.25f}, Case{5, 0.3f}}) {
        SCOPED_TRACE(c.order);
        points(21, 300, 1, [&](float t) { return 10.0f + 0.01f * (t - 300) + (t == 310 ? c.e : 0.0f); });
        check(c.order, 2, 21);
        EXPECT_EQ(f.SUGGESTED_POINT, 11);
        EXPECT_NEAR(f.SUGGESTED_Y, 10.1f, 2e-4);
        const std::vector<std::string> out = lines_of(screen_output());
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].substr(0, 24), " ERROR AT  310.00 POINT ");
        EXPECT_NEAR(std::stod(out[0].substr(out[0].find('=') + 1, 7)), c.e, 1e-3);
    }

    // A spike at the next-to-last point: the largest difference is the last
    // one stored, and the suspect point is still the middle of its window.
    points(21, 300, 1, [](float t) { return t == 319 ? 10.4f : 10.0f; });
    check(2, 2, 21);
    EXPECT_EQ(f.SUGGESTED_POINT, 20);
    EXPECT_FLOAT_EQ(f.SUGGESTED_Y, 10.0f);
    screen_output();

    // The check of the module's example: order 4, y 10 with 10.5 at 310 K.
    points(21, 300, 1, [](float t) { return t == 310 ? 10.5f : 10.0f; });
    check(4, 2, 21);
    EXPECT_EQ(lines_of(screen_output()), (std::vector<std::string>{" ERROR AT  310.00 POINT  11=  0.500  TRY   10.000"}));
    EXPECT_EQ(f.SUGGESTED_POINT, 11);
    EXPECT_FLOAT_EQ(f.SUGGESTED_Y, 10.0f);
}

TEST_F(DifferenceCheck, SmoothDataOffGridPointsAndTheInterval) {
    FUNCTION_FITTING& f = function_fitting();
    // A cubic on a 1 K grid: its fourth differences vanish, no suggestion.
    points(21, 300, 1, [](float t) { return 1e-3f * (t - 310) * (t - 310) * (t - 310) / 10.0f + 5.0f; });
    check(4, 2, 21);
    EXPECT_EQ(f.SUGGESTED_POINT, 0);
    EXPECT_EQ(screen_output(), "");

    // A spike on a point off the 1 K grid takes no part.
    points(21, 300, 1, [](float t) { return t == 310 ? 10.5f : 10.0f; });
    f.FIT_T(11) = 310.5f;
    check(4, 2, 21);
    EXPECT_EQ(f.SUGGESTED_POINT, 0);

    // Too few grid points: nothing computed.
    points(4, 300, 1, [](float t) { return t; });
    check(4, 2, 4);
    EXPECT_EQ(f.SUGGESTED_POINT, 0);

    // Only windows starting between N1 and N2 are searched.
    points(21, 300, 1, [](float t) { return t == 303 ? 10.5f : 10.0f; });
    check(2, 8, 21);
    EXPECT_NE(f.SUGGESTED_POINT, 4);
    check(2, 2, 21);
    EXPECT_EQ(f.SUGGESTED_POINT, 4);
}

TEST_F(DifferenceCheck, TheTableOfDifferences) {
    FUNCTION_FITTING& f = function_fitting();
    f.CODE = "C1";
    f.SUBST = "Cu";
    points(6, 300, 1, [](float t) { return (t - 300) * (t - 300); });
    f.CHECK_REPORT = 1;
    check(3, 2, 6);
    const std::vector<std::string> out = lines_of(screen_output());
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], "TABLE C1   Cu");
    EXPECT_EQ(out[1], " NO.             E0       E1       E2       E3");
    EXPECT_EQ(out[1].size(), 46u);
    // Window 1 (y = 0, 1, 4, 9): differences 1, 2, 0.
    EXPECT_EQ(out[2], "  1     300.00   0.000    1.000    2.000    0.000");
    // Windows beyond the third leave zeros.
    EXPECT_EQ(out[7], "  6     305.00  25.000    0.000    0.000    0.000");
    f.CHECK_MODE = CHECK_MODE_MISFIT;
    DCDIFF(1, f.FIT_T, f.FIT_Y, 2);
    EXPECT_EQ(lines_of(screen_output())[1], " NO.             M0       M1       M2");
}

TEST_F(DifferenceCheck, ClippedSegmentsAndTheCheckPlot) {
    PAPER();
    PSPACE(0.2f, 1.2f, 0.1f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 10.0f);
    struct Case {
        float x1, y1, x2, y2;
        const char* move;  // the first point drawn, "" for nothing
        const char* line;
    };
    const Case cases[] = {
        {2, 2, 8, 8, "2 2", "8 8"},    // inside
        {-5, 5, 15, 5, "0 5", "10 5"}, // horizontal, cut at both x limits
        {5, -5, 5, 15, "5 0", "5 10"}, // vertical
        {5, 5, 15, 15, "5 5", "10 10"},
        {-5, 0, 5, 10, "0 5", "5 10"}, // enters at x = 0, ends on the top edge
        {-10, 5, 5, 20, "", ""},       // outside
        {-5, 5, 5, 15, "0 10", ""},    // through the corner (0, 10) only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + " " + std::to_string(c.y1));
        std::filesystem::remove(dir / "metafile.txt");  // an open for writing does not empty it
        start_metafile();
        CLIPXY(c.x1, c.y1, c.x2, c.y2);
        std::vector<std::string> lines = metafile_lines();
        if (std::string(c.move).empty() || std::string(c.line).empty()) {
            EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        auto numbers = [](const std::string& l) {
            std::istringstream in(l.substr(l.find_first_of("0123456789-")));
            float a = 0, b = 0;
            in >> a >> b;
            return std::to_string(static_cast<int>(std::lround(a))) + " " + std::to_string(static_cast<int>(std::lround(b)));
        };
        EXPECT_EQ(numbers(lines[0]), c.move);
        EXPECT_EQ(numbers(lines[1]), c.line);
    }

    // The check plot: axes, the curve and the label of the suggestion.
    FUNCTION_FITTING& f = function_fitting();
    points(21, 300, 1, [](float t) { return t == 310 ? 10.5f : 10.0f; });
    f.CHECK_PLOT_FILE = 1;
    start_metafile();
    check(4, 2, 21);
    const std::vector<std::string> meta = metafile_lines();
    EXPECT_EQ(screen_output(), " ERROR AT  310.00 POINT  11=  0.500  TRY   10.000\n");
    auto has = [&](const std::string& l) { return std::find(meta.begin(), meta.end(), l) != meta.end(); };
    EXPECT_TRUE(has(" TITLE \"DIFFERENCE ORDER: 4      btwn 2,21   ERROR\""));
    EXPECT_TRUE(has(" YMIN -0.2"));
    EXPECT_TRUE(has(" LABEL \"ERROR AT 310 POINT 11= 0.5 TRY 10      \" 5.0 1.0 0.5 0.0"));
    EXPECT_EQ(plot_recorder_lines().back(), "PAGE_END");
}

}  // namespace
