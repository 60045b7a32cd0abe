// Fitting a block by temperature ranges: the least squares of SOLVEF
// against hand-solved normal equations, the ranges and rounding of RANGE,
// and the shape method RANGE2NEW.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modules/fitting/fit_terms.h"
#include "modules/fitting/range_fit.h"
#include "modules/fitting_test_support.h"

using namespace kv;

namespace {

class RangeFit : public kv::test::FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        if (HasFatalFailure()) return;
        load_module_menus();
    }

    /// One block of points (T, y(T)) with weight 1, 10 at both ends.
    static void one_block(const std::vector<float>& t, const std::function<double(double)>& y) {
        FUNCTION_FITTING& f = function_fitting();
        f.NPTS = static_cast<int>(t.size());
        for (int i = 1; i <= f.NPTS; ++i) {
            f.FIT_T(i) = t[static_cast<std::size_t>(i - 1)];
            f.FIT_Y(i) = static_cast<float>(y(f.FIT_T(i)));
            f.FIT_W(i) = 1.0f;
            f.FIT_MARK(i) = 0;
        }
        f.FIT_W(1) = f.FIT_W(f.NPTS) = 10.0f;
        f.NBLK = 1;
        f.BLOCK_NPTS(1) = f.BLOCK_END(1) = f.NPTS;
        f.BLOCK_T(1, 1) = t.back();
        f.BLOCK_T(1, 2) = 0.0f;
    }
    /// The terms with the units the fit command gives them.
    static void terms(const std::vector<float>& powers) {
        FUNCTION_FITTING& f = function_fitting();
        f.NTERM = static_cast<int>(powers.size());
        for (int t = 1; t <= f.NTERM; ++t) {
            const float p = powers[static_cast<std::size_t>(t - 1)];
            f.TERM_POWER(t) = p;
            f.TERM_UNIT(t) = static_cast<float>(std::pow(10.0, p < 0 ? -2.0 * p - 3.0 : -4.0 * p - 3.0));
        }
    }
    static void fit(float tol) {
        FUNCTION_FITTING& f = function_fitting();
        f.NRNG = 0;
        f.FIT_DONE = 1;
        for (int b = 1; b <= f.NBLK && f.FIT_DONE == 1; ++b) {
            const int first = block_first_point(b);
            RANGE(first, first + f.BLOCK_NPTS(b) - 1, f.FIT_MARK, b, tol);
        }
    }
    static std::vector<float> grid(float from, float to, float step) {
        std::vector<float> t;
        for (float x = from; x <= to + 1e-3f; x += step) t.push_back(x);
        return t;
    }
};

TEST_F(RangeFit, SolvefIsTheWeightedLeastSquaresSolution) {
    // Rows w (1, T), right-hand sides w y, w = 10, 1, 1, 1, 1, 1, 10.
    const float t[7] = {300, 400, 500, 600, 700, 800, 900};
    const float y[7] = {23.00f, 24.05f, 24.96f, 26.03f, 26.94f, 28.02f, 29.00f};
    const float w[7] = {10, 1, 1, 1, 1, 1, 10};
    DesignMatrix a{};
    DesignColumn b{};
    long double s0 = 0, s1 = 0, s2 = 0, sy = 0, sty = 0;
    for (int i = 1; i <= 7; ++i) {
        a(i, 1) = w[i - 1];
        a(i, 2) = w[i - 1] * t[i - 1];
        b(i) = w[i - 1] * y[i - 1];
        const long double ww = static_cast<long double>(w[i - 1]) * w[i - 1];
        s0 += ww;
        s1 += ww * t[i - 1];
        s2 += ww * t[i - 1] * t[i - 1];
        sy += ww * y[i - 1];
        sty += ww * t[i - 1] * y[i - 1];
    }
    // The normal equations [s0 s1; s1 s2] (a, b) = (sy, sty) by Cramer's rule.
    const long double det = s0 * s2 - s1 * s1;
    const double want_a = static_cast<double>((s2 * sy - s1 * sty) / det);
    const double want_b = static_cast<double>((s0 * sty - s1 * sy) / det);
    EXPECT_NEAR(want_a, 20.000265, 1e-6);  // the same by hand from the decimal data
    EXPECT_NEAR(want_b, 0.0099995580, 1e-10);

    Array1<double, FUNCTION_FITTING::MAX_TERMS> z{};
    std::int32_t status = -1;
    SOLVEF(7, 2, a, b, z, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(z(1), want_a, 1e-9);
    EXPECT_NEAR(z(2), want_b, 1e-13);

    SOLVEF(1, 2, a, b, z, status);
    EXPECT_EQ(status, 2);  // fewer rows than terms
    DesignMatrix zero{};
    SOLVEF(7, 2, zero, b, z, status);
    EXPECT_EQ(status, 2);  // singular
}

TEST_F(RangeFit, ExactHeatCapacityGivesOneRangeWithItsCoefficients) {
    one_block(grid(300, 1500, 50), [](double t) { return 25.0 + 0.008 * t - 150000.0 / (t * t); });
    terms({0, 1, 2, -2});
    // The default tolerance: (y(300) + min(y(300), y(1500) - 1e-14)) x 0.001.
    const float tol = default_fit_tolerance();
    EXPECT_NEAR(tol, 2 * 0.001 * (25.0 + 2.4 - 150000.0 / 90000.0), 1e-6);
    fit(tol);
    const FUNCTION_FITTING& f = function_fitting();
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_EQ(f.NRNG, 1);
    EXPECT_EQ(f.RANGE_NPR(1, 1), 1);
    EXPECT_EQ(f.RANGE_NPR(1, 2), 25);
    EXPECT_FLOAT_EQ(f.RANGE_COEF(1, 1), 25.0f);
    EXPECT_FLOAT_EQ(f.RANGE_COEF(2, 1), 0.008f);
    EXPECT_EQ(f.RANGE_COEF(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(f.RANGE_COEF(4, 1), -150000.0f);
    EXPECT_FLOAT_EQ(f.RANGE_T(1, 1), 1500.0f);
}

TEST_F(RangeFit, RangesShareTwoPointsAndStayWithinTheTolerance) {
    // Two straight pieces meeting at 600 K: a straight line cannot follow both.
    one_block(grid(300, 900, 25), [](double t) { return t < 600 ? 10.0 + 0.01 * t : 16.0 + 0.03 * (t - 600); });
    terms({0, 1});
    fit(0.05f);
    const FUNCTION_FITTING& f = function_fitting();
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_GE(f.NRNG, 2);
    EXPECT_EQ(f.RANGE_NPR(1, 1), 1);
    EXPECT_EQ(f.RANGE_NPR(f.NRNG, 2), f.NPTS);
    for (int r = 1; r <= f.NRNG; ++r) {
        SCOPED_TRACE(r);
        // Each range starts at the end of the one before less one (sharing
        // two points), but after that one's start.
        if (r > 1) {
            EXPECT_EQ(f.RANGE_NPR(r, 1), std::max(f.RANGE_NPR(r - 1, 2) - 1, f.RANGE_NPR(r - 1, 1) + 1));
        }
        if (r < f.NRNG) {
            EXPECT_FLOAT_EQ(f.RANGE_T(r, 1), f.FIT_T(f.RANGE_NPR(r, 2) - 1));
        }
        for (int k = f.RANGE_NPR(r, 1); k <= f.RANGE_NPR(r, 2); ++k)
            EXPECT_LE(std::sqrt(f.FIT_W(k)) * std::fabs(f.FIT_Y(k) - range_function(r, f.FIT_T(k))), 0.05f + 2e-3f)
                << "point " << k;
    }
}

TEST_F(RangeFit, SplitMarksAndDegenerateFits) {
    FUNCTION_FITTING& f = function_fitting();
    // A mark at point 5 forces a joint there although one line fits all.
    one_block(grid(300, 750, 50), [](double t) { return 5.0 + 0.05 * t; });
    f.FIT_MARK(5) = 1;
    terms({0, 1});
    fit(0.04f);
    ASSERT_EQ(f.NRNG, 2);
    EXPECT_EQ(f.RANGE_NPR(1, 2), 6);
    EXPECT_EQ(f.RANGE_NPR(2, 1), 5);
    EXPECT_FLOAT_EQ(f.RANGE_T(1, 1), f.FIT_T(5));
    EXPECT_FLOAT_EQ(f.RANGE_COEF(1, 2), 5.0f);
    EXPECT_FLOAT_EQ(f.RANGE_COEF(2, 2), 0.05f);

    // A constant cannot follow rising data: one range per point, each
    // starting after the one before (never again at the same point).
    one_block(grid(300, 800, 50), [](double t) { return 0.1 * t; });
    terms({0});
    fit(0.01f);
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_EQ(f.NRNG, 11);
    for (int r = 1; r <= 11; ++r) {
        EXPECT_EQ(f.RANGE_NPR(r, 1), r);
        EXPECT_EQ(f.RANGE_NPR(r, 2), r);
        EXPECT_FLOAT_EQ(f.RANGE_COEF(1, r), f.FIT_Y(r));
    }
    // Twenty such ranges stop the fit at the 20th.
    one_block(grid(300, 1500, 50), [](double t) { return 0.1 * t; });
    fit(0.01f);
    EXPECT_EQ(f.FIT_DONE, 0);
    EXPECT_TRUE(shows(trimmed_lines(screen_output()), "TOO MANY RANGES - A FIT HAS AT MOST 19"));
}

TEST_F(RangeFit, ShapeMethodInterpolatesAndResetsTheTerms) {
    FUNCTION_FITTING& f = function_fitting();
    const auto cp = [](double t) { return 25.0 + 0.008 * t + 2e-6 * t * t - 150000.0 / (t * t); };
    one_block(grid(300, 1500, 50), cp);
    terms({0, 1});
    fit(0.0f);
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_EQ(f.NRNG, 1);
    EXPECT_EQ(f.NTERM, 4);
    EXPECT_EQ(f.TERM_POWER(3), 2.0f);
    EXPECT_EQ(f.TERM_POWER(4), -2.0f);
    EXPECT_EQ(f.FUNCTION_TEXT.trimmed_str(), "= A + BT + CT**2 + DT**-2");
    const double want[4] = {25.0, 0.008, 2e-6, -150000.0};
    for (int t = 1; t <= 4; ++t) EXPECT_NEAR(f.RANGE_COEF(t, 1), want[t - 1], 1e-5 * std::fabs(want[t - 1])) << t;

    // A maximum in the middle places a boundary at the turn; every range
    // passes through its first two and last two points.
    one_block(grid(300, 1500, 25), [](double t) { return 50.0 - 1e-4 * (t - 900) * (t - 900) + 0.002 * t; });
    fit(0.0f);
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_GE(f.NRNG, 2);
    for (int r = 1; r <= f.NRNG; ++r) {
        const int p1 = f.RANGE_NPR(r, 1), p2 = f.RANGE_NPR(r, 2);
        if (r > 1) {
            EXPECT_EQ(p1, f.RANGE_NPR(r - 1, 2) - 1);
        }
        for (const int k : {p1, p1 + 1, p2 - 1, p2})
            EXPECT_NEAR(range_function(r, f.FIT_T(k)), f.FIT_Y(k), 2e-4 * std::fabs(f.FIT_Y(k))) << r << " " << k;
    }
}

TEST_F(RangeFit, ShapeMethodAppendsTheRangesOfEveryBlock) {
    FUNCTION_FITTING& f = function_fitting();
    const auto line = [](double t) { return t < 700 ? 20.0 + 0.01 * t : 30.0 + 0.005 * t; };
    one_block(grid(300, 1100, 50), line);  // 300..650 and 700..1100 as two blocks
    f.NBLK = 2;
    f.BLOCK_NPTS(1) = f.BLOCK_END(1) = 8;
    f.BLOCK_T(1, 1) = 650.0f;
    f.BLOCK_T(1, 2) = 120.0f;
    f.BLOCK_NPTS(2) = 9;
    f.BLOCK_END(2) = 17;
    fit(0.0f);
    ASSERT_EQ(f.FIT_DONE, 1);
    ASSERT_EQ(f.NRNG, 2);
    EXPECT_EQ(f.RANGE_NPR(1, 1), 1);
    EXPECT_EQ(f.RANGE_NPR(1, 2), 8);
    EXPECT_EQ(f.RANGE_NPR(2, 1), 9);
    EXPECT_EQ(f.RANGE_NPR(2, 2), 17);
    EXPECT_FLOAT_EQ(f.RANGE_T(1, 2), 120.0f);
    EXPECT_NEAR(f.RANGE_COEF(2, 1), 0.01, 1e-6);
    EXPECT_NEAR(f.RANGE_COEF(2, 2), 0.005, 1e-6);
}

TEST_F(RangeFit, ShapeMethodStopsWhereItCannotSplitOrSolve) {
    FUNCTION_FITTING& f = function_fitting();
    // Five points whose middle one is the worst: a split would leave the
    // range as it is, so the range is taken as it stands.
    one_block({300, 400, 500, 600, 700}, [](double t) { return t == 500 ? 40.0 : 20.0 + 0.01 * t; });
    fit(0.0f);
    EXPECT_EQ(f.FIT_DONE, 1);
    EXPECT_EQ(f.NRNG, 1);
    EXPECT_EQ(screen_output(), "");

    // A block of one point has no four points to interpolate.
    one_block({300, 400, 500, 600, 700}, [](double t) { return 20.0 + 0.01 * t; });
    f.NBLK = 2;
    f.BLOCK_NPTS(1) = f.BLOCK_END(1) = 1;
    f.BLOCK_NPTS(2) = 4;
    f.BLOCK_END(2) = 5;
    fit(0.0f);
    EXPECT_EQ(f.FIT_DONE, 0);
    EXPECT_TRUE(shows(trimmed_lines(screen_output()), "THE FIT IS ABANDONED"));

    // Two of the four interpolation points at one temperature.
    one_block({300, 300, 400, 500, 600, 700}, [](double t) { return 20.0 + 0.01 * t; });
    fit(0.0f);
    EXPECT_EQ(f.FIT_DONE, 0);
    const std::vector<std::string> out = trimmed_lines(screen_output());
    EXPECT_TRUE(shows(out, "THE EQUATIONS OF A RANGE ARE SINGULAR - POINTS AT ONE TEMPERATURE ?"));
    EXPECT_TRUE(shows(out, "THE FIT IS ABANDONED"));
}

}  // namespace
