// The dense routines of stage 2 against hand-worked products and solves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minimiser/stage2_dense.h"

namespace kv {
namespace {

TEST(Stage2Dense, Q2multProjectsBoundsAndColumns) {
    // Q the identity of order 3, C two columns.
    std::vector<double> q = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<double> c = {3, 4, 0, 1, 2, 2};
    std::vector<double> za(3);
    double norm = 0.0;
    EXPECT_DOUBLE_EQ(Q2MULT(3, 2, 7, 0, c.data(), 3, 0, q.data(), 3, norm, za.data()), 5.0);
    EXPECT_EQ(za, (std::vector<double>{3, 4, 0}));
    // The upper side of column 2, beyond one active column.
    Q2MULT(3, 2, 10, 1, c.data(), 3, 0, q.data(), 3, norm, za.data());
    EXPECT_DOUBLE_EQ(za[0], -2.0);
    EXPECT_DOUBLE_EQ(za[1], -2.0);
    EXPECT_DOUBLE_EQ(norm, std::sqrt(8.0));
    // A lower and an upper bound read row K of the free columns.
    Q2MULT(3, 2, 2, 1, c.data(), 3, 0, q.data(), 3, norm, za.data());
    EXPECT_EQ((std::vector<double>{za[0], za[1]}), (std::vector<double>{1, 0}));
    Q2MULT(3, 2, 5, 0, c.data(), 3, 0, q.data(), 3, norm, za.data());
    EXPECT_EQ(za, (std::vector<double>{0, -1, 0}));
    // Nothing free: an empty projection of norm 0.
    EXPECT_EQ(Q2MULT(3, 2, 7, 3, c.data(), 3, 0, q.data(), 3, norm, za.data()), 0.0);
}

TEST(Stage2Dense, Q2multReadsTheFreeColumnsOfARotatedFactorWithItsLeadingDimension) {
    // Q = a rotation by 0.6 / 0.8 in the plane of the first two axes,
    // stored with leading dimension 4 (a fourth row of filler that no
    // product may read); C two columns of 3 with leading dimension 4.
    const double fill = 1e30;
    const std::vector<double> q = {0.6, 0.8, 0, fill, -0.8, 0.6, 0, fill, 0, 0, 1, fill};
    const std::vector<double> c = {1, 2, 3, fill, -2, 0.5, 4, fill};
    std::vector<double> za(3, 7.0);
    double norm = 0.0;
    // Column 1 of C against Q's columns 2 and 3: -0.8 + 1.2 = 0.4, and 3.
    Q2MULT(3, 2, 7, 1, c.data(), 4, 0, q.data(), 4, norm, za.data());
    EXPECT_NEAR(za[0], 0.4, 1e-15);
    EXPECT_EQ(za[1], 3.0);
    EXPECT_EQ(za[2], 7.0);
    EXPECT_NEAR(norm, std::sqrt(0.16 + 9.0), 1e-15);
    // The upper side of column 2 against all three: -(-1.2 + 0.4), -(1.6 + 0.3), -4.
    Q2MULT(3, 2, 10, 0, c.data(), 4, 0, q.data(), 4, norm, za.data());
    EXPECT_NEAR(za[0], 0.8, 1e-15);
    EXPECT_NEAR(za[1], -1.9, 1e-15);
    EXPECT_EQ(za[2], -4.0);
    EXPECT_NEAR(norm, std::sqrt(0.64 + 3.61 + 16.0), 1e-14);
    // The bounds of variable 2 read row 2 of the free columns: 0.6, 0 and their negatives.
    Q2MULT(3, 2, 2, 1, c.data(), 4, 0, q.data(), 4, norm, za.data());
    EXPECT_EQ((std::vector<double>{za[0], za[1]}), (std::vector<double>{0.6, 0.0}));
    Q2MULT(3, 2, 5, 0, c.data(), 4, 0, q.data(), 4, norm, za.data());
    EXPECT_EQ(za, (std::vector<double>{-0.8, -0.6, -0.0}));
    EXPECT_NEAR(norm, 1.0, 1e-15);
}

TEST(Stage2Dense, SetquAtxAndAx) {
    std::vector<double> q(9, 7.0), x(3, 7.0);
    SETQU(2, x.data(), q.data(), 3);
    EXPECT_EQ(q, (std::vector<double>{1, 0, 7, 0, 1, 7, 7, 7, 7}));
    EXPECT_EQ(x, (std::vector<double>{0, 0, 7}));
    SETQU(0, x.data(), q.data(), 3);
    EXPECT_EQ(x[2], 7.0);
    // A = [1 2; 3 4; 5 6] by columns, leading dimension 4.
    const std::vector<double> a = {1, 3, 5, 0, 2, 4, 6, 0};
    std::vector<double> y(3, -1.0);
    const std::vector<double> v = {1, 1, 2};
    ATX(3, 2, a.data(), 4, v.data(), y.data());
    EXPECT_EQ((std::vector<double>{y[0], y[1]}), (std::vector<double>{14, 18}));
    ATX(0, 2, a.data(), 4, v.data(), y.data());
    EXPECT_EQ((std::vector<double>{y[0], y[1]}), (std::vector<double>{0, 0}));
    AX(3, 2, a.data(), 4, v.data(), y.data());
    EXPECT_EQ(y, (std::vector<double>{3, 7, 11}));
    AX(3, 0, a.data(), 4, v.data(), y.data());
    EXPECT_EQ(y, (std::vector<double>{0, 0, 0}));
}

TEST(Stage2Dense, TriangularSolvesReadThePackedColumns) {
    // R = [2 1 3; 0 4 5; 0 0 6] packed by columns: (1,1) (1,2) (2,2) (1,3) (2,3) (3,3).
    const std::vector<double> r = {2, 1, 4, 3, 5, 6};
    const std::vector<double> x0 = {1, -2, 0.5};
    // R x0 and R' x0 by hand.
    const std::vector<double> rx = {2 - 2 + 1.5, -8 + 2.5, 3}, rtx = {2, 1 - 8, 3 - 10 + 3};
    std::vector<double> x(3);
    RSOL(3, 0, r.data(), rx.data(), x.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], x0[i], 1e-15);
    RTSOL(3, 6, r.data(), rtx.data(), x.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], x0[i], 1e-15);
    const std::vector<double> b = {3};
    RTSOL(1, 1, r.data(), b.data(), x.data());
    EXPECT_DOUBLE_EQ(x[0], 1.5);
}

}  // namespace
}  // namespace kv
