// The linear equation solver through the constraint-addition step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "optimise/linear_equations.h"

using namespace kv;

namespace {

struct Solve {
    std::int32_t ifail = -7;
    std::vector<double> x;
};

/// SLVEQN on the N x N column-major A (column g: equation g) and B; X starts at 99.
Solve solve(int n, std::vector<double> a, std::vector<double> b) {
    std::vector<double> q(static_cast<std::size_t>(n * n + 1)), t(static_cast<std::size_t>(n * (n + 1) / 2 + 1)),
        y(static_cast<std::size_t>(n + 1)), x(static_cast<std::size_t>(n + 1), 99.0);
    Solve s;
    const std::int32_t lt = static_cast<std::int32_t>(t.size());
    SLVEQN(n, a.data(), n, b.data(), q.data(), n, t.data(), lt, y.data(), x.data(), s.ifail);
    s.x.assign(x.begin(), x.begin() + std::max(n, 1));
    return s;
}

TEST(LinearEquations, SmallCases) {
    Solve one = solve(1, {-2.0}, {4.0});
    EXPECT_EQ(one.ifail, 0);
    EXPECT_DOUBLE_EQ(one.x[0], -2.0);

    EXPECT_EQ(solve(2, {1.0, 2.0, 1.0, 2.0}, {3.0, 3.0}).ifail, 1);  // the same equation twice

    Solve none = solve(0, {}, {});
    EXPECT_EQ(none.ifail, 0);
    EXPECT_EQ(none.x[0], 99.0);  // untouched

    EXPECT_EQ(solve(2, {1e-9, 0.0, 0.0, 1e-9}, {1e-9, 1e-9}).ifail, 1);  // the threshold is absolute
    EXPECT_EQ(solve(1, {std::numeric_limits<double>::quiet_NaN()}, {1.0}).ifail, 1);
}

TEST(LinearEquations, ColumnsAreTheEquations) {
    // Rows of the system: 2x + y - z = 1; x + 3y + 2z = 13; -x + y + 4z = 13,
    // solved by hand: x = 1, y = 2, z = 3. Passed as the transpose.
    const std::vector<double> at = {2, 1, -1, 1, 3, 2, -1, 1, 4};
    Solve s = solve(3, at, {1, 13, 13});
    ASSERT_EQ(s.ifail, 0);
    EXPECT_NEAR(s.x[0], 1.0, 1e-12);
    EXPECT_NEAR(s.x[1], 2.0, 1e-12);
    EXPECT_NEAR(s.x[2], 3.0, 1e-12);
}

TEST(LinearEquations, TheFourPointInterpolationOfTheShapeFit) {
    // x1 + x2 (1e-4 T) + x3 (1e-8 T^2) + x4 (1e8 / T^2) through four
    // temperatures, with B made from a known solution.
    const double want[4] = {25.0, 80.0, 200.0, -0.15};
    const double temps[4] = {300.0, 350.0, 1450.0, 1500.0};
    std::vector<double> a, b;
    for (const double t : temps) {
        const double row[4] = {1.0, 1e-4 * t, 1e-8 * t * t, 1e8 / (t * t)};
        double rhs = 0.0;
        for (int i = 0; i < 4; ++i) {
            a.push_back(row[i]);
            rhs += row[i] * want[i];
        }
        b.push_back(rhs);
    }
    Solve s = solve(4, a, b);
    ASSERT_EQ(s.ifail, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.x[static_cast<std::size_t>(i)], want[i], 1e-9 * std::fabs(want[i]) + 1e-12);
    for (int g = 0; g < 4; ++g) {
        double lhs = 0.0;
        for (int i = 0; i < 4; ++i) lhs += a[static_cast<std::size_t>(4 * g + i)] * s.x[static_cast<std::size_t>(i)];
        EXPECT_NEAR(lhs, b[static_cast<std::size_t>(g)], 1e-10);
    }
    // Two of the four points at one temperature: dependent.
    std::vector<double> dup(a);
    for (int i = 0; i < 4; ++i) dup[static_cast<std::size_t>(4 + i)] = dup[static_cast<std::size_t>(i)];
    EXPECT_EQ(solve(4, dup, b).ifail, 1);
}

}  // namespace
