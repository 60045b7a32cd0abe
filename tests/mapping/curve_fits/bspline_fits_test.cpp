// Least-squares B-spline curves, open and closed: the kernels, the knot
// placements, the fits against curves their spline spaces hold and against
// dense least-squares solves on an independently evaluated basis, the
// failure codes, and the rank step and smoothing rows of columns without
// data.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "frame/units_dates.h"
#include "mapping/curve_fits/bspline_closed_fits.h"
#include "mapping/curve_fits/bspline_fits.h"
#include "mapping/curve_fits/bspline_kernels.h"
#include "mapping/curve_fits/least_squares_triangles.h"

using namespace kv;

namespace {

constexpr double PI = std::numbers::pi;

/// Points of a curve in a column-major table of M rows and 2 columns.
struct Points {
    int m = 0;
    std::vector<double> xy;
    explicit Points(int rows) : m(rows), xy(2 * static_cast<std::size_t>(rows)) {}
    double& x(int i) { return xy[static_cast<std::size_t>(i - 1)]; }
    double& y(int i) { return xy[static_cast<std::size_t>(m + i - 1)]; }
    double* data() { return xy.data(); }
};

/// An open fit's outputs, sized for N coefficients of M points.
struct OpenFit {
    int k, n;
    std::vector<double> u, knots, coef, work;
    int fail = -1;
    OpenFit(int order, int coefficients, int m)
        : k(order), n(coefficients), u(static_cast<std::size_t>(m)), knots(static_cast<std::size_t>(std::max(1, n - k))),
          coef(2 * static_cast<std::size_t>(n)), work(static_cast<std::size_t>(b1fle_work_length(k, n, 2))) {}
    void fit(Points& p, int iparam = 0, int lw = -1) {
        B1FLE(iparam, k, n, p.m, 2, p.data(), p.m, u.data(), knots.data(), coef.data(), n, work.data(),
              lw < 0 ? static_cast<int>(work.size()) : lw, fail);
    }
    std::array<double, 2> at(double t, int* code = nullptr) {
        std::array<double, 2> r{-7.0, -7.0};
        std::vector<double> w(3 * static_cast<std::size_t>(k));
        int f = -1;
        B1VLE(k, n, knots.data(), coef.data(), n, 2, t, r.data(), w.data(), static_cast<int>(w.size()), f);
        if (code != nullptr) *code = f;
        return r;
    }
};

/// A closed fit's outputs.
struct ClosedFit {
    int k, r;
    std::vector<double> u, knots, coef, work;
    int fail = -1;
    ClosedFit(int order, int coefficients, int m)
        : k(order), r(coefficients), u(static_cast<std::size_t>(m)), knots(static_cast<std::size_t>(r)),
          coef(2 * static_cast<std::size_t>(r)), work(static_cast<std::size_t>(b1fple_work_length(k, r, 2))) {}
    void fit(Points& p, int lw = -1) {
        B1FPLE(0, k, r, p.m, 2, p.data(), p.m, u.data(), knots.data(), coef.data(), r, work.data(),
               lw < 0 ? static_cast<int>(work.size()) : lw, fail);
    }
    std::array<double, 2> at(double t, int* code = nullptr) {
        std::array<double, 2> res{-7.0, -7.0};
        std::vector<double> w(3 * static_cast<std::size_t>(k));
        int f = -1;
        B1VPLE(k, r, knots.data(), coef.data(), r, 2, t, res.data(), w.data(), static_cast<int>(w.size()), f);
        if (code != nullptr) *code = f;
        return res;
    }
};

/// The B-spline of order K on the K + 1 knots TAU[first..first + K] at X,
/// by the recursive definition (half-open intervals).
double cox_de_boor(const std::vector<double>& tau, int first, int k, double x) {
    if (k == 1) return tau[first] <= x && x < tau[first + 1] ? 1.0 : 0.0;
    double v = 0.0;
    const double d1 = tau[first + k - 1] - tau[first], d2 = tau[first + k] - tau[first + 1];
    if (d1 > 0.0) v += (x - tau[first]) / d1 * cox_de_boor(tau, first, k - 1, x);
    if (d2 > 0.0) v += (tau[first + k] - x) / d2 * cox_de_boor(tau, first + 1, k - 1, x);
    return v;
}

/// The dense least-squares coefficients of the basis values A (rows: points)
/// for the data columns of P.
Eigen::MatrixXd dense_solve(const Eigen::MatrixXd& a, Points& p) {
    Eigen::MatrixXd y(p.m, 2);
    for (int i = 1; i <= p.m; ++i) {
        y(i - 1, 0) = p.x(i);
        y(i - 1, 1) = p.y(i);
    }
    return a.colPivHouseholderQr().solve(y);
}

/// The circle of RADIUS about (CX, CY) at M points of equal spacing.
Points circle(int m, double radius, double cx = 0.0, double cy = 0.0) {
    Points p(m);
    for (int i = 1; i <= m; ++i) {
        p.x(i) = cx + radius * std::cos(2.0 * PI * (i - 1) / m);
        p.y(i) = cy + radius * std::sin(2.0 * PI * (i - 1) / m);
    }
    return p;
}

// ------------------------------------------------------------ the kernels

TEST(BsplineKernels, RotationsNormsAndVectors) {
    double eps = 0.0;
    ENVRON(eps);
    EXPECT_EQ(eps, std::ldexp(1.0, -52));

    // PRMGC: C A + S B = r >= 0 and -S A + C B = 0.
    const double pairs[][2] = {{0.0, 0.0}, {3.0, 4.0}, {-3.0, 4.0}, {5.0, 0.0}, {0.0, -2.0}, {1e200, 1e200}};
    for (const auto& ab : pairs) {
        SCOPED_TRACE(ab[0]);
        double c = 0.0, s = 0.0;
        PRMGC(ab[0], ab[1], c, s);
        if (ab[0] == 0.0 && ab[1] == 0.0) {
            EXPECT_EQ(c, 1.0);
            EXPECT_EQ(s, 0.0);
            continue;
        }
        EXPECT_NEAR(c * c + s * s, 1.0, 1e-15);
        EXPECT_GE(c * ab[0] + s * ab[1], 0.0);
        EXPECT_NEAR((-s * ab[0] + c * ab[1]) / std::hypot(ab[0], ab[1]), 0.0, 1e-15);
    }
    double x[] = {3.0, 1.0}, y[] = {4.0, 2.0};
    XGC(2, 0.6, 0.8, x, 1, 2, y, 1);
    EXPECT_NEAR(x[0], 5.0, 1e-15);
    EXPECT_NEAR(y[0], 0.0, 1e-15);
    EXPECT_NEAR(x[1], 0.6 + 1.6, 1e-15);
    EXPECT_NEAR(y[1], 1.2 - 0.8, 1e-15);

    // Scaled sums of squares: a zero vector, 3-4-5, a column of a table by
    // its strides, values whose squares overflow.
    struct Case {
        std::vector<double> a;
        double norm;
    };
    const Case cases[] = {{{0.0, 0.0}, 0.0}, {{3.0, -4.0}, 5.0}, {{1.0, 2.0, 2.0}, 3.0}, {{1e200, 1e200}, std::sqrt(2.0) * 1e200}};
    for (const Case& c : cases) {
        double s = 0.0, q = 1.0;
        UP2NRM(1, static_cast<int>(c.a.size()), c.a.data(), 1, 0, 0, &s, 1, 1, &q, 1, 1);
        EXPECT_NEAR(s * std::sqrt(q), c.norm, 1e-15 * std::max(1.0, c.norm));
        if (c.norm == 0.0) {
            EXPECT_EQ(q, 1.0);
        }
    }
    // Two columns of a 2 x 2 table, row stride 1, column stride 2.
    const double table[] = {3.0, 4.0, 5.0, 12.0};
    double s2[] = {0.0, 0.0}, q2[] = {1.0, 1.0};
    UP2NRM(2, 2, table, 1, 2, 4, s2, 1, 2, q2, 1, 2);
    EXPECT_NEAR(s2[0] * std::sqrt(q2[0]), 5.0, 1e-15);
    EXPECT_NEAR(s2[1] * std::sqrt(q2[1]), 13.0, 1e-14);

    // VSCALE by exactly 1 leaves even non-finite values alone; VSCOPY copies.
    double v[] = {std::numeric_limits<double>::quiet_NaN(), 2.0, 3.0};
    VSCALE(3, 1.0, v, 1);
    EXPECT_TRUE(std::isnan(v[0]));
    VSCALE(2, 2.0, v + 1, 1);
    EXPECT_EQ(v[2], 6.0);
    double w[] = {0.0, 0.0, 0.0, 0.0};
    VSCOPY(2, v + 1, 1, -0.5, w, 2);
    EXPECT_EQ(w[0], -2.0);
    EXPECT_EQ(w[2], -3.0);
    VCONST(9.0, 0, w, 1);
    EXPECT_EQ(w[0], -2.0);
}

TEST(BsplineKernels, InitrClearsTheAccumulatorsByTheirStrides) {
    struct Case {
        const char* what;
        int m, ncol, n, rstep, cstep;
        std::vector<double> r, a, u, w;  // after
    };
    // Before every case: r = 7, a = 7 (8 cells), u = 7 (2 cells), w = 7 (2 cells).
    const Case cases[] = {
        {"ncol 0 resets only r", 2, 0, 2, 1, 2, {0, 0, 7}, {7, 7, 7, 7, 7, 7, 7, 7}, {7, 7}, {7, 7}},
        {"n 0 leaves r", 2, 2, 0, 1, 2, {7, 7, 7}, {0, 0, 0, 0, 7, 7, 7, 7}, {0, 0}, {1, 1}},
        {"a column stride beyond m rows", 2, 2, 3, 1, 3, {0, 0, 0}, {0, 0, 7, 0, 0, 7, 7, 7}, {0, 0}, {1, 1}},
        {"row stride 2", 2, 2, 1, 2, 4, {0, 7, 7}, {0, 7, 0, 7, 0, 7, 0, 7}, {0, 0}, {1, 1}},
        {"row stride 0 sets the column's first cell", 3, 2, 1, 0, 4, {0, 7, 7}, {0, 7, 7, 7, 0, 7, 7, 7}, {0, 0},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> r(3, 7.0), a(8, 7.0), u(2, 7.0), w(2, 7.0);
        INITR(c.m, c.ncol, c.n, r.data(), 3, a.data(), c.rstep, c.cstep, 8, u.data(), 1, 2, w.data(), 1);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(w, c.w);
    }
    // The vectors with their own strides.
    std::vector<double> r(1), a(2), u(4, 7.0), w(6, 7.0);
    INITR(1, 2, 1, r.data(), 1, a.data(), 1, 1, 2, u.data(), 2, 4, w.data(), 3);
    EXPECT_EQ(u, (std::vector<double>{0, 7, 0, 7}));
    EXPECT_EQ(w, (std::vector<double>{1, 7, 7, 1, 7, 7}));
}

TEST(BsplineKernels, BasisValuesAreTheRecursiveDefinitionAndSumToOne) {
    // Clamped cubic knots with interior knots 0.2, 0.5, 0.5, 0.7.
    const std::vector<double> interior = {0.2, 0.5, 0.5, 0.7};
    const int k = 4, nint = 4;
    std::vector<double> tau(4, 0.0);
    tau.insert(tau.end(), interior.begin(), interior.end());
    tau.insert(tau.end(), 4, 1.0);
    for (double x = 0.0; x < 1.0; x += 0.0625) {
        std::int32_t j = 0;
        INTVL(nint, interior.data(), 0, x, j);
        double t[8], b[4];
        KNTAS(k, nint, 0.0, 1.0, interior.data(), nint, j, t);
        BBV(k, t, 8, x, b);
        double sum = 0.0;
        for (int i = 1; i <= k; ++i) {
            sum += b[i - 1];
            EXPECT_NEAR(b[i - 1], cox_de_boor(tau, j + i - 1, k, x), 1e-14) << x << " " << i;
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);
    }
}

TEST(BsplineKernels, ChordLengthParameters) {
    struct Case {
        bool closed;
        std::vector<std::array<double, 2>> p;
        std::vector<double> want;
    };
    const Case cases[] = {{false, {{0, 0}, {1, 1}, {3, 3}}, {0.0, 1.0 / 3.0, 1.0}},
                          {false, {{0, 0}, {1, 0}, {2, 0}}, {0.0, 0.5, 1.0}},
                          {false, {{0, 0}, {3, 4}, {3, 4.5}}, {0.0, 5.0 / 5.5, 1.0}},
                          {true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.0, 0.25, 0.5, 0.75}},
                          {true, {{0, 0}, {3, 4}, {3, 0}}, {0.0, 5.0 / 12.0, 9.0 / 12.0}}};
    for (const Case& c : cases) {
        Points p(static_cast<int>(c.p.size()));
        for (int i = 1; i <= p.m; ++i) {
            p.x(i) = c.p[static_cast<std::size_t>(i - 1)][0];
            p.y(i) = c.p[static_cast<std::size_t>(i - 1)][1];
        }
        std::vector<double> u(c.want.size()), work(4);
        KV_LPARAM(c.closed, p.m, 2, p.data(), p.m, u.data(), work.data());
        for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], c.want[i], 1e-15) << i;
        if (!c.closed) {
            EXPECT_EQ(u.back(), 1.0);
        }
    }
}

TEST(BsplineKernels, OpenKnotsLieAlongTheDistinctParameterValues) {
    // K = 4, 2 interior knots, 10 distinct values x1..x10 (x_i = i^2 / 100):
    // s = 9/5, offset -0.8; the knots at F = 4.6 and 6.4.
    std::vector<double> u;
    for (int i = 1; i <= 10; ++i) u.push_back(i * i / 100.0);
    const double one = 1.0;
    double knots[2];
    B1K(4, 2, 10, u.data(), &one, 0, 1, 1, 10, knots, 2);
    EXPECT_NEAR(knots[0], 0.4 * u[3] + 0.6 * u[4], 1e-15);
    EXPECT_NEAR(knots[1], 0.6 * u[5] + 0.4 * u[6], 1e-15);

    // The same values with repeats and points of weight 0 in between: the
    // walk counts each distinct value of non-zero weight once.
    std::vector<double> v, wt;
    for (int i = 1; i <= 10; ++i) {
        v.push_back(u[static_cast<std::size_t>(i - 1)]);
        wt.push_back(1.0);
        if (i % 3 == 0) {
            v.push_back(u[static_cast<std::size_t>(i - 1)]);  // a repeat
            wt.push_back(1.0);
            v.push_back(0.5);  // weight 0: passed over
            wt.push_back(0.0);
        }
    }
    std::int32_t first = 0, npos = 0, ndist = 0, fail = -1;
    CHKWX(0.0, 1.0, static_cast<int>(v.size()), v.data(), wt.data(), 1, 0, first, npos, ndist, fail);
    ASSERT_EQ(fail, 0);
    EXPECT_EQ(ndist, 10);
    EXPECT_EQ(npos, 13);
    double again[2];
    B1K(4, 2, static_cast<int>(v.size()), v.data(), wt.data(), 1, 0, first, ndist, again, 2);
    EXPECT_EQ(again[0], knots[0]);
    EXPECT_EQ(again[1], knots[1]);

    // Odd order: K = 3, 12 coefficients on 24 values: s = 2, knots halfway
    // between the values 2b + 1.5 and 2b + 2.5 (F = (1 + b) 2 + 0.5).
    std::vector<double> w24;
    for (int i = 1; i <= 24; ++i) w24.push_back(i / 25.0);
    double k3[9];
    B1K(3, 9, 24, w24.data(), &one, 0, 1, 1, 24, k3, 9);
    for (int b = 1; b <= 9; ++b) EXPECT_NEAR(k3[b - 1], (2.0 * b + 2.5) / 25.0, 1e-15) << b;
}

TEST(BsplineKernels, CheckOfGivenParameters) {
    const double one = 1.0;
    struct Case {
        std::vector<double> u;
        int fail, ndist;
    };
    const Case cases[] = {{{0.0, 0.5, 1.0}, 0, 3}, {{0.0, 0.5, 0.5}, 0, 2}, {{0.0, 1.5}, 1, 0}, {{-0.1, 0.5}, 1, 0},
                          {{0.0, 0.6, 0.5}, 2, 0}};
    for (const Case& c : cases) {
        std::int32_t first = 0, npos = 0, ndist = -1, fail = -1;
        CHKWX(0.0, 1.0, static_cast<int>(c.u.size()), c.u.data(), &one, 0, 0, first, npos, ndist, fail);
        EXPECT_EQ(fail, c.fail);
        EXPECT_EQ(first, 1);
        if (c.fail == 0) {
            EXPECT_EQ(ndist, c.ndist);
        }
    }
    // No point of non-zero weight.
    const double zero = 0.0, u[] = {0.2, 0.1};
    std::int32_t first = 0, npos = -1, ndist = -1, fail = -1;
    CHKWX(0.0, 1.0, 2, u, &zero, 0, 0, first, npos, ndist, fail);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(npos, 0);
    EXPECT_EQ(ndist, 0);
    EXPECT_EQ(fail, 0);
}

// ------------------------------------------------------------ the open fit

TEST(OpenBsplineFit, ThreePointsOnALineWithAStraightSegment) {
    Points p(3);
    const double pts[3][2] = {{0, 0}, {1, 1}, {3, 3}};
    for (int i = 1; i <= 3; ++i) {
        p.x(i) = pts[i - 1][0];
        p.y(i) = pts[i - 1][1];
    }
    OpenFit f(2, 2, 3);
    f.fit(p);
    ASSERT_EQ(f.fail, 0);
    EXPECT_NEAR(f.u[0], 0.0, 1e-15);
    EXPECT_NEAR(f.u[1], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(f.u[2], 1.0);
    EXPECT_NEAR(f.work[0], 0.0, 1e-14);
    EXPECT_NEAR(f.work[1], 0.0, 1e-14);
    const auto mid = f.at(0.5);
    EXPECT_NEAR(mid[0], 1.5, 1e-14);
    EXPECT_NEAR(mid[1], 1.5, 1e-14);
}

TEST(OpenBsplineFit, PointsAlongASegmentGiveTheSegmentInChordLength) {
    // 30 points at uneven spacing on the segment (0.1, 0.2)-(0.9, 0.6).
    Points p(30);
    for (int i = 1; i <= 30; ++i) {
        const double s = std::pow((i - 1) / 29.0, 1.7);
        p.x(i) = 0.1 + 0.8 * s;
        p.y(i) = 0.2 + 0.4 * s;
    }
    OpenFit f(4, 6, 30);
    f.fit(p);
    ASSERT_EQ(f.fail, 0);
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64.0) {
        const auto c = f.at(t);
        EXPECT_NEAR(c[0], 0.1 + 0.8 * t, 1e-12) << t;
        EXPECT_NEAR(c[1], 0.2 + 0.4 * t, 1e-12) << t;
    }
    // The residual is nothing but rounding.
    EXPECT_LT(std::fabs(f.work[0]), 1e-13);
}

TEST(OpenBsplineFit, ACubicThroughGivenParametersIsReproduced) {
    // (u^2, u^3 - u) lies in every cubic spline space; the given parameters
    // are taken as they are.
    Points p(25);
    std::vector<double> given;
    for (int i = 1; i <= 25; ++i) {
        const double t = std::sin(0.5 * PI * (i - 1) / 24.0);  // uneven, 0 to 1
        given.push_back(t);
        p.x(i) = t * t;
        p.y(i) = t * t * t - t;
    }
    OpenFit f(4, 8, 25);
    f.u = given;
    f.fit(p, 1);
    ASSERT_EQ(f.fail, 0);
    EXPECT_EQ(f.u, given);
    for (double t = 0.0; t <= 1.0; t += 0.05) {
        const auto c = f.at(t);
        EXPECT_NEAR(c[0], t * t, 1e-12);
        EXPECT_NEAR(c[1], t * t * t - t, 1e-12);
    }
}

TEST(OpenBsplineFit, CoefficientsAreThoseOfADenseLeastSquaresSolve) {
    // A curve no spline holds, at given parameters; the basis of the dense
    // solve by the recursive definition on the fit's own knots.
    const int m = 40;
    for (const auto& [k, n] : {std::pair{4, 8}, std::pair{3, 7}, std::pair{2, 5}}) {
        SCOPED_TRACE(k);
        Points p(m);
        std::vector<double> given;
        for (int i = 1; i <= m; ++i) {
            const double t = (i - 0.5) / m;
            given.push_back(t);
            p.x(i) = std::cos(3.0 * t) + 0.1 * std::sin(17.0 * t);
            p.y(i) = std::exp(t) * std::sin(4.0 * t);
        }
        OpenFit f(k, n, m);
        f.u = given;
        f.fit(p, 1);
        ASSERT_EQ(f.fail, 0);
        std::vector<double> tau(static_cast<std::size_t>(k), 0.0);
        tau.insert(tau.end(), f.knots.begin(), f.knots.begin() + (n - k));
        tau.insert(tau.end(), static_cast<std::size_t>(k), 1.0);
        Eigen::MatrixXd a(m, n);
        for (int i = 0; i < m; ++i)
            for (int c = 0; c < n; ++c) a(i, c) = cox_de_boor(tau, c, k, given[static_cast<std::size_t>(i)]);
        const Eigen::MatrixXd want = dense_solve(a, p);
        for (int c = 0; c < n; ++c) {
            EXPECT_NEAR(f.coef[static_cast<std::size_t>(c)], want(c, 0), 1e-10) << c;
            EXPECT_NEAR(f.coef[static_cast<std::size_t>(n + c)], want(c, 1), 1e-10) << c;
        }
        // The residual measure: the root-mean-square residual over m - n.
        Eigen::VectorXd y(m);
        for (int i = 1; i <= m; ++i) y(i - 1) = p.x(i);
        const double rms = (a * want.col(0) - y).norm() / std::sqrt(m - n);
        EXPECT_NEAR(f.work[0], rms, 1e-12);
    }
}

TEST(OpenBsplineFit, FailureCodes) {
    auto line = [](int m) {
        Points p(m);
        for (int i = 1; i <= m; ++i) {
            p.x(i) = i;
            p.y(i) = std::sqrt(i);
        }
        return p;
    };
    // Equal consecutive points: code 2 before any parameter is computed.
    Points twice = line(6);
    twice.x(4) = twice.x(3);
    twice.y(4) = twice.y(3);
    OpenFit f(3, 4, 6);
    f.u.assign(6, -5.0);
    f.fit(twice);
    EXPECT_EQ(f.fail, 2);
    EXPECT_EQ(f.u[1], -5.0);
    // Equal points that are not consecutive are accepted.
    Points loop = line(6);
    loop.x(6) = loop.x(1);
    loop.y(6) = loop.y(1);
    f.fit(loop);
    EXPECT_EQ(f.fail, 0);

    // Arguments: each row one bad value.
    struct Args {
        const char* what;
        int k, n, m, d, ldx, ldc;
    };
    const Args bad[] = {{"fewer points than coefficients", 3, 5, 4, 2, 4, 5},
                        {"order 1", 1, 3, 6, 2, 6, 3},
                        {"fewer coefficients than the order", 4, 3, 6, 2, 6, 3},
                        {"one dimension", 3, 4, 6, 1, 6, 4},
                        {"data leading dimension", 3, 4, 6, 2, 5, 4},
                        {"coefficient leading dimension", 3, 4, 6, 2, 6, 3}};
    for (const Args& a : bad) {
        SCOPED_TRACE(a.what);
        Points p = line(6);
        std::vector<double> u(6), knots(8), coef(20), work(200);
        int fail = -1;
        B1FLE(0, a.k, a.n, a.m, a.d, p.data(), a.ldx, u.data(), knots.data(), coef.data(), a.ldc, work.data(), 200,
              fail);
        EXPECT_EQ(fail, 1);
    }

    // Work length: k = 4, n = 5, d = 2 needs 14 + 8 + 15 + 12 + 1 = 50.
    EXPECT_EQ(b1fle_work_length(4, 5, 2), 50);
    Points p = line(12);
    OpenFit g(4, 5, 12);
    g.work.resize(60);
    g.fit(p, 0, 49);
    EXPECT_EQ(g.fail, 1);
    g.fit(p, 0, 50);
    EXPECT_EQ(g.fail, 0);

    // Given parameters outside [0, 1], decreasing or repeated: code 3.
    const std::vector<double> bad_u[] = {{0, .2, .4, .6, .8, 1.1}, {0, .4, .2, .6, .8, 1}, {0, .2, .2, .6, .8, 1}};
    for (const auto& u : bad_u) {
        Points q = line(6);
        OpenFit h(3, 4, 6);
        h.u = u;
        h.fit(q, 1);
        EXPECT_EQ(h.fail, 3);
    }
}

TEST(OpenBsplineFit, ASinglePieceThroughAsManyPointsAsCoefficients) {
    // n = k = 3: no interior knot, one quadratic through three points. With
    // npts = n and no smoothing row there is no degree of freedom: the
    // residual measures come back negated.
    Points p(3);
    const double pts[3][2] = {{0, 0}, {1, 1}, {2, 0}};
    for (int i = 1; i <= 3; ++i) {
        p.x(i) = pts[i - 1][0];
        p.y(i) = pts[i - 1][1];
    }
    OpenFit f(3, 3, 3);
    f.fit(p);
    ASSERT_EQ(f.fail, 0);
    for (int i = 1; i <= 3; ++i) {
        const auto c = f.at(f.u[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(c[0], p.x(i), 1e-14);
        EXPECT_NEAR(c[1], p.y(i), 1e-14);
    }
    EXPECT_TRUE(std::signbit(f.work[0]));
    EXPECT_TRUE(std::signbit(f.work[1]));
    EXPECT_LT(std::fabs(f.work[0]), 1e-14);
}

TEST(OpenBsplineFit, EvaluationCodesAndTheClampedEnds) {
    Points p(20);
    for (int i = 1; i <= 20; ++i) {
        p.x(i) = std::cos(0.1 * i);
        p.y(i) = std::sin(0.13 * i * i);
    }
    OpenFit f(4, 7, 20);
    f.fit(p);
    ASSERT_EQ(f.fail, 0);
    int code = -1;
    // The ends are the first and the last coefficients.
    auto a = f.at(0.0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(a[0], f.coef[0], 1e-15);
    EXPECT_NEAR(a[1], f.coef[7], 1e-15);
    a = f.at(1.0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(a[0], f.coef[6], 1e-15);
    EXPECT_NEAR(a[1], f.coef[13], 1e-15);
    // Out of range: code 3, the result untouched.
    a = f.at(1.0001, &code);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(a[0], -7.0);
    f.at(-1e-9, &code);
    EXPECT_EQ(code, 3);
    // Decreasing knots, or a knot on an end: code 2.
    std::swap(f.knots[0], f.knots[2]);
    a = f.at(0.5, &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(a[0], -7.0);
    std::swap(f.knots[0], f.knots[2]);
    f.knots[0] = 0.0;
    f.at(0.5, &code);
    EXPECT_EQ(code, 2);
    // Too short a work array.
    std::array<double, 2> r{};
    double w[11];
    B1VLE(4, 7, f.knots.data(), f.coef.data(), 7, 2, 0.5, r.data(), w, 11, code);
    EXPECT_EQ(code, 1);
}

TEST(OpenBsplineFit, AColumnWithoutDataTakesItsNeighboursSizeAndOneSmoothingRow) {
    // Order 2 on the knots 0.25, 0.5, 0.75: interval j fills the columns
    // j + 1, j + 2. Data of a straight line only in intervals 0 and 3 leave
    // column 3 (intervals 1 and 2) without data: its size becomes that of
    // column 2, and the first difference -0.5, 0.5 of its row makes its
    // coefficient equal to coefficient 2. The others are the line's values
    // at 0, 0.25, 0.75 and 1.
    const std::vector<double> u = {0.0, 0.05, 0.1, 0.2, 0.8, 0.9, 0.95, 1.0};
    const double knots[] = {0.25, 0.5, 0.75};
    const int m = 8, n = 5, d = 2;
    std::vector<double> f(2 * m);
    for (int i = 0; i < m; ++i) {
        f[static_cast<std::size_t>(i)] = 1.0 + 2.0 * u[static_cast<std::size_t>(i)];
        f[static_cast<std::size_t>(m + i)] = -3.0 * u[static_cast<std::size_t>(i)];
    }
    const double one = 1.0;
    std::vector<double> c(2 * n), r(2 * n), scale(d), sumsq(d), csize(n), work(3 * 2 + n + d);
    int nadd = -1;
    double eps = 0.0;
    ENVRON(eps);
    B1F(2, 3, 0.0, 1.0, knots, n, m, u.data(), d, f.data(), m, &one, 0, eps, c.data(), n, r.data(), scale.data(),
        sumsq.data(), csize.data(), work.data(), nadd);
    EXPECT_EQ(nadd, 1);
    EXPECT_EQ(csize[2], 1.0);
    const double want_x[] = {1.0, 1.5, 1.5, 2.5, 3.0};
    const double want_y[] = {0.0, -0.75, -0.75, -2.25, -3.0};
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(c[static_cast<std::size_t>(i)], want_x[i], 1e-13) << i;
        EXPECT_NEAR(c[static_cast<std::size_t>(n + i)], want_y[i], 1e-13) << i;
    }
    EXPECT_LT(scale[0] * std::sqrt(sumsq[0]), 1e-13);
}

// ---------------------------------------------------------- the closed fit

TEST(ClosedBsplineFit, KnotsLieHalfwayOrOnPointsAlongThePolygon) {
    // 16 points of equal spacing, k = 3, r = 4: positions 1.5, 5.5, 9.5, 13.5.
    Points p = circle(16, 1.0);
    ClosedFit f(3, 4, 16);
    f.fit(p);
    ASSERT_EQ(f.fail, 0);
    for (int i = 1; i <= 16; ++i) EXPECT_NEAR(f.u[static_cast<std::size_t>(i - 1)], (i - 1) / 16.0, 1e-15);
    const double want[] = {1.0 / 32, 9.0 / 32, 17.0 / 32, 25.0 / 32};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(f.knots[static_cast<std::size_t>(j)], want[j], 1e-15) << j;

    // k = 2 (even), m = 6, r = 3: on the points 1, 3 and 5.
    Points h = circle(6, 1.0);
    ClosedFit g(2, 3, 6);
    g.fit(h);
    ASSERT_EQ(g.fail, 0);
    EXPECT_EQ(g.knots[0], 0.0);
    EXPECT_NEAR(g.knots[1], g.u[2], 1e-15);
    EXPECT_NEAR(g.knots[2], g.u[4], 1e-15);
}

TEST(ClosedBsplineFit, CirclesAreFollowedClosely) {
    // Radius 0.2 about (0.5, 0.3); the largest relative error of the radius
    // at 401 parameter values stays within the bound, and agrees with an
    // independent computation of the same fits (3.25 % and 1.21 %).
    struct Case {
        int m, r;
        double bound, independent;
    };
    for (const Case& c : {Case{20, 4, 0.035, 0.0325}, Case{30, 5, 0.015, 0.0121}}) {
        SCOPED_TRACE(c.m);
        Points p = circle(c.m, 0.2, 0.5, 0.3);
        ClosedFit f(3, c.r, c.m);
        f.fit(p);
        ASSERT_EQ(f.fail, 0);
        double worst = 0.0;
        for (int i = 0; i <= 400; ++i) {
            const auto q = f.at(i / 400.0);
            worst = std::max(worst, std::fabs(std::hypot(q[0] - 0.5, q[1] - 0.3) / 0.2 - 1.0));
        }
        EXPECT_LT(worst, c.bound);
        EXPECT_NEAR(worst, c.independent, 0.00006);
        // One full period: x = 1 is the point of x = 0.
        const auto a = f.at(0.0), b = f.at(1.0);
        EXPECT_NEAR(a[0], b[0], 1e-12);
        EXPECT_NEAR(a[1], b[1], 1e-12);
    }
}

TEST(ClosedBsplineFit, CoefficientsAreThoseOfADenseLeastSquaresSolve) {
    // k = 3 with r = 5 (full packed triangle), 6 (almost-banded, one band
    // row), 9; k = 4 with r = 8. The periodic basis of coefficient c is the
    // B-spline on the knots c - k .. c of the periodic extension, summed over
    // the neighbouring periods.
    struct Case {
        int k, r;
    };
    for (const Case& cs : {Case{3, 5}, Case{3, 6}, Case{3, 9}, Case{4, 8}, Case{2, 4}}) {
        SCOPED_TRACE(testing::Message() << "k " << cs.k << " r " << cs.r);
        const int m = 37;
        Points p(m);
        for (int i = 1; i <= m; ++i) {
            const double th = 2.0 * PI * (i - 1 + 0.3 * std::sin(1.7 * i)) / m;
            p.x(i) = 0.5 + 0.3 * std::cos(th) + 0.05 * std::cos(3.0 * th);
            p.y(i) = 0.4 + 0.2 * std::sin(th) - 0.04 * std::sin(5.0 * th);
        }
        ClosedFit f(cs.k, cs.r, m);
        f.fit(p);
        ASSERT_EQ(f.fail, 0);
        // The periodic knots knot(j) for j from -k to r + k.
        auto knot = [&](int j) {
            int turns = 0;
            while (j < 1) {
                j += cs.r;
                --turns;
            }
            while (j > cs.r) {
                j -= cs.r;
                ++turns;
            }
            return f.knots[static_cast<std::size_t>(j - 1)] + turns;
        };
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, cs.r);
        for (int c = 1; c <= cs.r; ++c) {
            std::vector<double> tau;
            for (int j = c - cs.k; j <= c; ++j) tau.push_back(knot(j));
            for (int i = 0; i < m; ++i)
                for (int period = -1; period <= 1; ++period)
                    a(i, c - 1) += cox_de_boor(tau, 0, cs.k, f.u[static_cast<std::size_t>(i)] + period);
        }
        const Eigen::MatrixXd want = dense_solve(a, p);
        for (int c = 0; c < cs.r; ++c) {
            EXPECT_NEAR(f.coef[static_cast<std::size_t>(c)], want(c, 0), 1e-10) << c;
            EXPECT_NEAR(f.coef[static_cast<std::size_t>(cs.r + c)], want(c, 1), 1e-10) << c;
        }
        Eigen::VectorXd y(m);
        for (int i = 1; i <= m; ++i) y(i - 1) = p.y(i);
        EXPECT_NEAR(f.work[1], (a * want.col(1) - y).norm() / std::sqrt(m - cs.r), 1e-12);
    }
}

TEST(ClosedBsplineFit, LayoutsBySizeOfTheFactor) {
    // r = 2k - 1 takes the full packed triangle, r(r + 1) / 2; r = 2k the
    // almost-banded one, (2k - 1)(r - k + 1), with r - (k - 1) - k = 1 band row.
    EXPECT_FALSE(almost_banded(5, 3));
    EXPECT_TRUE(almost_banded(6, 3));
    EXPECT_EQ(triangle_size(5, 3), 15);
    EXPECT_EQ(triangle_size(6, 3), 20);
    struct Case {
        int r, length;
    };
    for (const Case& c : {Case{5, 15 + 9 + 15 + 12 + 1}, Case{6, 20 + 9 + 18 + 12 + 1}}) {
        SCOPED_TRACE(c.r);
        Points p = circle(20, 1.0);
        ClosedFit f(3, c.r, 20);
        f.work.resize(100);
        f.fit(p, c.length - 1);
        EXPECT_EQ(f.fail, 1);
        f.fit(p, c.length);
        EXPECT_EQ(f.fail, 0);
    }
}

TEST(ClosedBsplineFit, FailureCodes) {
    // A polygon whose last point repeats its first.
    Points p = circle(8, 1.0);
    p.x(8) = p.x(1);
    p.y(8) = p.y(1);
    ClosedFit f(3, 4, 8);
    f.fit(p);
    EXPECT_EQ(f.fail, 2);
    // Arguments.
    struct Args {
        int k, r, m, d;
    };
    for (const Args& a : {Args{1, 4, 8, 2}, Args{3, 1, 8, 2}, Args{3, 9, 8, 2}, Args{3, 4, 8, 1}}) {
        Points q = circle(8, 1.0);
        std::vector<double> u(8), knots(9), coef(18), work(200);
        int fail = -1;
        B1FPLE(0, a.k, a.r, a.m, a.d, q.data(), 8, u.data(), knots.data(), coef.data(), 9, work.data(), 200, fail);
        EXPECT_EQ(fail, 1) << a.k << " " << a.r;
    }
    // m = r and no smoothing row: the residual measures come back negated.
    Points q = circle(5, 1.0);
    ClosedFit g(3, 5, 5);
    g.fit(q);
    ASSERT_EQ(g.fail, 0);
    EXPECT_TRUE(std::signbit(g.work[0]));
    for (int i = 1; i <= 5; ++i) {
        const auto c = g.at(g.u[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(c[0], q.x(i), 1e-13);
        EXPECT_NEAR(c[1], q.y(i), 1e-13);
    }
    // Evaluation: a little outside 0..1 is code 3, knots out of order code 2,
    // both leave the result as it was.
    int code = -1;
    auto r = g.at(1.0 + 1e-12, &code);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(r[0], -7.0);
    g.at(-1e-12, &code);
    EXPECT_EQ(code, 3);
    std::swap(g.knots[1], g.knots[2]);
    r = g.at(0.5, &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(r[0], -7.0);
    std::swap(g.knots[1], g.knots[2]);
    g.knots[0] = 0.0;
    g.knots[4] = 1.0;
    g.at(0.5, &code);
    EXPECT_EQ(code, 2);
}

TEST(ClosedBsplineFit, RowsFoldIntoTheFactorColumnsAndShiftIntoPlace) {
    // K = 4, NC = 10: the values of interval 5 go to the columns 3..6; after
    // the shift by 3 places they belong to the coefficients 6..9.
    const double bv[] = {1.0, 2.0, 3.0, 4.0};
    double row[10];
    std::int32_t first = 0;
    BBVPXR(4, 10, 5, bv, first, row);
    EXPECT_EQ(first, 3);
    const double want[] = {0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(row[i], want[i]) << i;
    RSHIFT(10, 1, 3, row, 10, 1);
    const double shifted[] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(row[i], shifted[i]) << i;
    // Interval 0 (and NC, the same) of order 3 wraps: columns 4, 5, 1.
    const double three[] = {1.0, 2.0, 3.0};
    double five[5];
    for (const int s : {0, 5}) {
        BBVPXR(3, 5, s, three, first, five);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(five[3], 1.0);
        EXPECT_EQ(five[4], 2.0);
        EXPECT_EQ(five[0], 3.0);
    }
    // More values than columns add up: interval 1 of order 3 on 2 columns
    // puts its values into the columns 2, 1, 2.
    BBVPXR(3, 2, 1, three, first, five);
    EXPECT_EQ(five[0], 2.0);
    EXPECT_EQ(five[1], 1.0 + 3.0);
}

TEST(ClosedBsplineFit, AColumnWithoutDataGetsOneSmoothingRow) {
    // Order 2, 6 knots at 0, 1/6, ..., 5/6: interval s = [knot s, knot s + 1)
    // fills the factor columns s and s + 1, and coefficient c (factor column
    // c - 1) is the hat that peaks at knot c - 1. Points of weight 0 in the
    // intervals 3 and 4, [2/6, 4/6), leave factor column 4 without data: its
    // size becomes its neighbours', and its row (-0.5, 0.5) on the factor
    // columns 3 and 4 makes coefficient 5 equal to coefficient 4. The others
    // are the values at the knots of the sampled periodic polygon.
    const double knots[] = {0.0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6};
    const double g[] = {1.0, 3.0, -2.0, 5.0, 0.5, 4.0};  // values at the six knots
    auto polygon = [&](double t) {
        const int j = std::min(5, static_cast<int>(t * 6.0));
        const double f = t * 6.0 - j;
        return (1.0 - f) * g[j] + f * g[(j + 1) % 6];
    };
    const int m = 24, nc = 6, d = 2;
    std::vector<double> u, f(2 * m), wt;
    for (int i = 0; i < m; ++i) {
        const double t = (i + 0.5) / m;
        u.push_back(t);
        f[static_cast<std::size_t>(i)] = polygon(t);
        f[static_cast<std::size_t>(m + i)] = 2.0 * polygon(t);
        wt.push_back(t >= 2.0 / 6 && t < 4.0 / 6 ? 0.0 : 1.0);
    }
    std::vector<double> c(2 * nc), r(static_cast<std::size_t>(triangle_size(nc, 2))), scale(d), sumsq(d), csize(nc),
        work(3 * 2 + nc + d);
    int nadd = -1;
    double eps = 0.0;
    ENVRON(eps);
    B1FP(2, nc, 0.0, 1.0, knots, m, u.data(), d, f.data(), m, wt.data(), 1, eps, c.data(), nc, r.data(), scale.data(),
         sumsq.data(), csize.data(), work.data(), nadd);
    EXPECT_EQ(nadd, 1);
    EXPECT_EQ(csize[3], 1.0);
    // Coefficient c = the value at knot c - 1 (coefficient 1 at knot 6).
    const double want[] = {g[5], g[0], g[1], g[2], g[2], g[4]};
    for (int i = 0; i < nc; ++i) {
        EXPECT_NEAR(c[static_cast<std::size_t>(i)], want[i], 1e-13) << i;
        EXPECT_NEAR(c[static_cast<std::size_t>(nc + i)], 2.0 * want[i], 1e-13) << i;
    }
}

}  // namespace
