// SOLVEM: least squares by Givens rotations, checked against solutions
// worked out by hand (Cramer's rule, the normal equations of a line fit).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "optimise/givens_least_squares.h"

using namespace kv;

namespace {

/// One call of SOLVEM on A (column-major, nobs x n) and the right-hand
/// sides B (nrhs x nobs), with room exactly as asked unless CAPACITY
/// shrinks the unknowns' room.
struct Solve {
    int nobs, n, nrhs;
    std::vector<float> a, b;
    std::vector<double> x, r;
    int status = -1;

    Solve(int nobs_, int n_, int nrhs_, std::vector<float> a_, std::vector<float> b_)
        : nobs(nobs_), n(n_), nrhs(nrhs_), a(std::move(a_)), b(std::move(b_)),
          x(static_cast<std::size_t>(std::max(1, nrhs * n)), 7.0), r(static_cast<std::size_t>(std::max(1, n * (n + 1) / 2)), 7.0) {}

    Solve& run(int capacity = -1) {
        std::vector<double> wa(static_cast<std::size_t>(std::max(1, n))), wb(static_cast<std::size_t>(std::max(1, nrhs)));
        SOLVEM(std::max(1, nobs), capacity < 0 ? n : capacity, std::max(1, nrhs), static_cast<int>(r.size()), nobs, n,
               nrhs, a.data(), b.data(), x.data(), wa.data(), r.data(), wb.data(), status);
        return *this;
    }
    double solution(int k, int j) const { return x[static_cast<std::size_t>((k - 1) + (j - 1) * nrhs)]; }
};

}  // namespace

TEST(Solvem, ASquareSystemIsSolvedExactly) {
    // [[2, 1], [1, 3]] z = (3, 5): by Cramer's rule z = ((9 - 5) / 5, (10 - 3) / 5) = (0.8, 1.4).
    Solve s(2, 2, 1, {2.0f, 1.0f, 1.0f, 3.0f}, {3.0f, 5.0f});
    EXPECT_EQ(s.run().status, SOLVEM_SOLVED);
    EXPECT_NEAR(s.solution(1, 1), 0.8, 1e-12);
    EXPECT_NEAR(s.solution(1, 2), 1.4, 1e-12);
}

TEST(Solvem, TwoRightHandSidesAtOnceAndALineFit) {
    // The line through (0, 1), (1, 3), (2, 5.2): the normal equations give
    // the slope 4.2 / 2 = 2.1 and the intercept 9.2 / 3 - 2.1 = 0.966667;
    // the second right-hand side lies on y = 2 - x exactly.
    Solve s(3, 2, 2, {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 2.0f}, {1.0f, 2.0f, 3.0f, 1.0f, 5.2f, 0.0f});
    EXPECT_EQ(s.run().status, SOLVEM_SOLVED);
    EXPECT_NEAR(s.solution(1, 1), 0.966667, 1e-6);
    EXPECT_NEAR(s.solution(1, 2), 2.1, 1e-6);
    EXPECT_NEAR(s.solution(2, 1), 2.0, 1e-6);
    EXPECT_NEAR(s.solution(2, 2), -1.0, 1e-6);
}

TEST(Solvem, TooLittleRoomTouchesNothing) {
    Solve s(2, 2, 1, {2.0f, 1.0f, 1.0f, 3.0f}, {3.0f, 5.0f});
    EXPECT_EQ(s.run(1).status, SOLVEM_BAD_DIMENSIONS);
    for (const double v : s.x) EXPECT_EQ(v, 7.0);
    for (const double v : s.r) EXPECT_EQ(v, 7.0);
}

TEST(Solvem, DependentColumnsAndNoObservationsFail) {
    // Column 2 is twice column 1.
    Solve dependent(3, 2, 1, {1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f}, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(dependent.run().status, SOLVEM_SMALL_PIVOT);
    Solve none(0, 2, 1, {}, {});
    EXPECT_EQ(none.run().status, SOLVEM_SMALL_PIVOT);
}

TEST(Solvem, AZeroRowChangesNothingAndAPivotOf1e10IsAccepted) {
    // A row of zeros between the rows of the square system.
    Solve zero_row(3, 2, 1, {2.0f, 0.0f, 1.0f, 1.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 5.0f});
    EXPECT_EQ(zero_row.run().status, SOLVEM_SOLVED);
    EXPECT_NEAR(zero_row.solution(1, 1), 0.8, 1e-12);
    EXPECT_NEAR(zero_row.solution(1, 2), 1.4, 1e-12);
    // One observation of 1e-10 (its float is 1.00000001e-10 >= 1e-10): z = 2e-10 / 1e-10.
    Solve tiny(1, 1, 1, {1e-10f}, {2e-10f});
    EXPECT_EQ(tiny.run().status, SOLVEM_SOLVED);
    EXPECT_NEAR(tiny.solution(1, 1), 2.0, 1e-6);
    // Below it the pivot is refused.
    Solve smaller(1, 1, 1, {9e-11f}, {2e-10f});
    EXPECT_EQ(smaller.run().status, SOLVEM_SMALL_PIVOT);
}
