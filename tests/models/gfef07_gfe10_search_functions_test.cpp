#include "models/gfef07_gfe10_search_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv {
namespace {

constexpr double RP = SEARCH_GAS_CONSTANT;

/// A record of N species with every list filled by a fixed, varied pattern.
void fill(SEARCH_RECORD& r, int n) {
    r = SEARCH_RECORD{};
    r.N = n;
    double total = 0.0;
    for (int f = 1; f <= n; ++f) {
        r.A(f) = 0.5 + 0.37 * f;
        total += r.A(f);
        r.C(f) = 1.0 + 0.25 * f;
    }
    for (int f = 1; f <= n; ++f) r.A(f) /= total;
    for (int f = 1; f < n; ++f) {
        r.A_SUM += r.A(f);
        r.D_SUM += r.C(f) * r.A(f);
    }
    r.B = 2.0;
    for (int k = 1; k <= 2 * n; ++k) r.GL(k) = -1000.0 * k + 300.0 * (k % 3);
    for (int k = 1; k <= 4 * (SEARCH_RECORD::MAX_SPECIES + 2 * SEARCH_RECORD::MAX_PAIRS); ++k)
        r.P(k) = 1500.0 * std::sin(0.7 * k);
    for (int k = 1; k <= 3 * SEARCH_RECORD::MAX_PAIRS; ++k) r.M(k) = 900.0 * std::cos(1.3 * k);
}

class SearchFunctions : public test::ModelTest {};

TEST_F(SearchFunctions, TheDerivativeIsThatOfTheValue) {
    for (int n : {1, 2, 3, 5}) {
        for (double x : {0.9, 1.4, 2.5}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", X " + std::to_string(x));
            fill(model10_search_record(), n);
            double f = 0.0, fp = 0.0, fa = 0.0, fb = 0.0, d = 0.0;
            GFE10I(x, f, fp);
            const double h = 1e-6;
            GFE10I(x + h, fa, d);
            GFE10I(x - h, fb, d);
            EXPECT_NEAR(fp, (fa - fb) / (2.0 * h), 1e-6 * std::max(1.0, std::abs(fp)));
            // X q1 = (d (b X - 1) + a c_n) / (a c_n), d(X q1)/dX = q1 q2.
            GFE10I(x, f, fp);
            const SEARCH_RECORD& r = model10_search_record();
            if (n > 1) {
                EXPECT_NEAR(x * r.Q1, (r.D_SUM * (r.B * x - 1.0) + r.A_SUM * r.C(n)) / (r.A_SUM * r.C(n)), 1e-12);
                EXPECT_NEAR(r.Q1 * r.Q2, r.D_SUM * r.B / (r.A_SUM * r.C(n)), 1e-12);
            }
            double ysum = 0.0;
            for (int s = 1; s <= n; ++s) ysum += r.Y(s);
            EXPECT_NEAR(ysum, 1.0, 1e-14);
            EXPECT_NEAR(r.Y(n + 1) + r.Y(n + 2), 1.0, 1e-15);
        }
    }
}

TEST_F(SearchFunctions, OneSpeciesAndOneCubicTerm) {
    // n = 1: y_1 = 1; F = X (R' T b (w ln w + (1 - w) ln(1 - w)) + w (1 - w) P_1(u)) + A_1 G_1.
    SEARCH_RECORD& r = model07_search_record();
    fill(r, 1);
    const double x = 1.7, t = model_temperature();
    double f = 0.0, fp = 0.0;
    GFEF7I(x, f, fp);
    const double w = r.A(1) / (r.B * x), u = 2.0 * w - 1.0;
    const double p1 = r.P(1) + u * (r.P(2) + u * (r.P(3) + u * r.P(4)));
    const double want = x * (RP * t * r.B * (w * std::log(w) + (1.0 - w) * std::log(1.0 - w)) + w * (1.0 - w) * p1) +
                        r.A(1) * r.GL(1);
    EXPECT_NEAR(f, want, 1e-9 * std::abs(want));
    EXPECT_TRUE(std::isfinite(fp));
    // One species term s < n of term (4) alone: F' = w y_s P (w - (1 - w) q2) - 2 w^2 (1 - w) y_s P'.
    fill(r, 2);
    r.P.fill(0.0);
    r.GL.fill(0.0);
    r.P(1) = 700.0;
    r.P(2) = -300.0;
    r.P(3) = 120.0;
    r.P(4) = 55.0;
    r.B = 2.0;
    double f0 = 0.0, d0 = 0.0;
    GFEF7I(x, f0, d0);
    // The entropy terms (2) and (3) and the other cubics are known; take them away.
    const double ww = r.A(2) / (r.B * x), uu = 2.0 * ww - 1.0;
    const double y1 = r.Y(1), y2 = r.Y(2);
    const double ps = r.P(1) + uu * (r.P(2) + uu * (r.P(3) + uu * r.P(4)));
    const double dps = r.P(2) + uu * (2.0 * r.P(3) + 3.0 * r.P(4) * uu);
    const double term = ww * y1 * ps * (ww - (1.0 - ww) * r.Q2) - 2.0 * ww * ww * (1.0 - ww) * y1 * dps;
    const double entropy = RP * t * r.Q1 * r.Q2 * std::log(y2) + RP * t * r.B * std::log(1.0 - ww);
    EXPECT_NEAR(d0 - entropy, term, 1e-9 * std::max(1.0, std::abs(term)));
}

TEST_F(SearchFunctions, ModelsSevenAndTenAgreeAndTwoSpeciesReadNoMList) {
    fill(model07_search_record(), 2);
    fill(model10_search_record(), 2);
    model07_search_record().M.fill(std::nan(""));
    double f7 = 0.0, d7 = 0.0, f10 = 0.0, d10 = 0.0;
    GFEF7I(1.3, f7, d7);
    GFE10I(1.3, f10, d10);
    EXPECT_EQ(f7, f10);
    EXPECT_EQ(d7, d10);
    // The C and B routines alone, with the record's q1 and q2.
    const SEARCH_RECORD& r = model07_search_record();
    double f = 0.0, fp = 0.0;
    const DataPool<const double> a{r.A.data(), SEARCH_RECORD::MAX_SPECIES};
    GFEF7C(2, a, 1.3, model_temperature(), f);
    GFEF7B(2, a, 1.3, model_temperature(), fp);
    EXPECT_EQ(f, f7);
    EXPECT_EQ(fp, d7);
}

TEST_F(SearchFunctions, TwoSpeciesTakeFourCubicsAndWOneDropsTheLogarithmOfOneMinusW) {
    // n = 2: the sixteen cubic coefficients form the cubics of term (4) for
    // y_1 and y_2 and those of term (5) for w and 1 - w; nothing beyond them
    // and no triple term is read.
    SEARCH_RECORD& r = model07_search_record();
    fill(r, 2);
    for (int k = 17; k <= 4 * (SEARCH_RECORD::MAX_SPECIES + 2 * SEARCH_RECORD::MAX_PAIRS); ++k) r.P(k) = std::nan("");
    r.M.fill(std::nan(""));
    const double t = model_temperature();
    auto cubic = [&](int first, double v) {
        return r.P(first) + v * (r.P(first + 1) + v * (r.P(first + 2) + v * r.P(first + 3)));
    };
    auto hand = [&](double x) {
        const double a = r.A(1), d = r.C(1) * r.A(1), cn = r.C(2);
        const double q1 = (d * (r.B * x - 1.0) + a * cn) / (a * cn * x);
        const double y1 = r.A(1) / (x * q1), y2 = 1.0 - y1, w = r.A(2) / (r.B * x), u = 2.0 * w - 1.0;
        auto xlx = [](double v) { return v > 0.0 ? v * std::log(v) : 0.0; };
        const double s = w * y1 * r.GL(3) + RP * t * q1 * (xlx(y1) + xlx(y2)) + RP * t * r.B * (xlx(w) + xlx(1.0 - w)) +
                         w * (1.0 - w) * (y1 * cubic(1, u) + y2 * cubic(5, u)) +
                         y1 * y2 * (w * cubic(9, y1 - y2) + (1.0 - w) * cubic(13, y1 - y2));
        return x * s + r.A(1) * r.GL(1) + r.A(2) * r.GL(2);
    };
    for (double x : {0.9, 1.4}) {
        double f = 0.0, fp = 0.0;
        GFEF7I(x, f, fp);
        EXPECT_NEAR(f, hand(x), 1e-12 * std::fabs(f)) << x;
    }
    // w = 1 at X = A_2 / b (b = 2 makes it exact): F and F' finite, F' the
    // limit of F' less the b R' T ln(1 - w) that it takes below w = 1.
    const double x1 = r.A(2) / r.B;
    double f1 = 0.0, fp1 = 0.0;
    GFEF7I(x1, f1, fp1);
    ASSERT_EQ(r.A(2) / (r.B * x1), 1.0);
    EXPECT_NEAR(f1, hand(x1), 1e-12 * std::fabs(f1));
    ASSERT_TRUE(std::isfinite(fp1));
    const double x2 = x1 * (1.0 + 1e-10);
    double f2 = 0.0, fp2 = 0.0;
    GFEF7I(x2, f2, fp2);
    const double w2 = r.A(2) / (r.B * x2);
    EXPECT_NEAR(fp2 - RP * t * r.B * std::log(1.0 - w2), fp1, 1e-6 * std::fabs(fp1));
}

}  // namespace
}  // namespace kv
