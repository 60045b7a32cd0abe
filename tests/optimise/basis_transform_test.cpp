// The basis transform of composition vectors: coordinates of a vector in a
// basis of component vectors completed with unit vectors.
#include "optimise/basis_transform.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kv;

namespace {

constexpr int LDA = 5;

struct Transform {
    std::vector<double> b = std::vector<double>(LDA * LDA, 0.0);
    std::vector<double> work = std::vector<double>(transform_workspace_length(LDA), 0.0);
    double& B(int r, int c) { return b[static_cast<std::size_t>(r - 1 + LDA * (c - 1))]; }
    int factorise(int n, int m, int work_length = -1) {
        int status = -1;
        std::vector<double> x(static_cast<std::size_t>(n), 0.0), y(static_cast<std::size_t>(n), 0.0);
        TRNSFM(false, n, m, b.data(), LDA, x.data(), y.data(), work.data(),
               work_length < 0 ? static_cast<int>(work.size()) : work_length, status);
        return status;
    }
    std::vector<double> solve(int n, int m, const std::vector<double>& x) {
        int status = -1;
        std::vector<double> y(static_cast<std::size_t>(n), 0.0);
        TRNSFM(true, n, m, b.data(), LDA, x.data(), y.data(), work.data(), static_cast<int>(work.size()), status);
        EXPECT_EQ(status, TRANSFORM_OK);
        return y;
    }
};

}  // namespace

TEST(BasisTransform, CoordinatesOfAVectorInTheComponents) {
    // Al2O3 and CaO over the elements Al, Ca, O; completed by one unit vector.
    Transform t;
    t.B(1, 1) = 2.0;  // Al2O3
    t.B(3, 1) = 3.0;
    t.B(2, 2) = 1.0;  // CaO
    t.B(3, 2) = 1.0;
    ASSERT_EQ(t.factorise(3, 2), TRANSFORM_OK);
    // CaAl2O4 = Al2O3 + CaO.
    const std::vector<double> y = t.solve(3, 2, {2.0, 1.0, 4.0});
    EXPECT_NEAR(y[0], 1.0, 1e-14);
    EXPECT_NEAR(y[1], 1.0, 1e-14);
    EXPECT_NEAR(y[2], 0.0, 1e-14);
    // B y = x for any x, the completion column included.
    const std::vector<double> x = {0.3, -1.7, 2.9};
    const std::vector<double> z = t.solve(3, 2, x);
    for (int r = 1; r <= 3; ++r) {
        double s = 0.0;
        for (int c = 1; c <= 3; ++c) s += t.B(r, c) * z[static_cast<std::size_t>(c - 1)];
        EXPECT_NEAR(s, x[static_cast<std::size_t>(r - 1)], 1e-13);
    }
}

TEST(BasisTransform, CompletionDependenceAndTheChecks) {
    // m = n: no unit vector is added; a column of B solves to its unit vector.
    Transform full;
    full.B(1, 1) = 1.0;
    full.B(2, 1) = 1.0;
    full.B(2, 2) = 2.0;
    ASSERT_EQ(full.factorise(2, 2), TRANSFORM_OK);
    const std::vector<double> y = full.solve(2, 2, {0.0, 2.0});
    EXPECT_NEAR(y[0], 0.0, 1e-14);
    EXPECT_NEAR(y[1], 1.0, 1e-14);
    // m = 0: B becomes the identity.
    Transform none;
    ASSERT_EQ(none.factorise(3, 0), TRANSFORM_OK);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(none.B(r, c), r == c ? 1.0 : 0.0);
    EXPECT_EQ(none.solve(3, 0, {4.0, 5.0, 6.0}), (std::vector<double>{4.0, 5.0, 6.0}));
    // A component equal to e1 makes the completion start with e2.
    Transform first;
    first.B(1, 1) = 1.0;
    ASSERT_EQ(first.factorise(2, 1), TRANSFORM_OK);
    EXPECT_EQ(first.B(1, 2), 0.0);
    EXPECT_EQ(first.B(2, 2), 1.0);
    // Two equal components, a workspace one real short, more components than elements.
    Transform equal;
    equal.B(1, 1) = equal.B(1, 2) = 1.0;
    equal.B(2, 1) = equal.B(2, 2) = 2.0;
    EXPECT_EQ(equal.factorise(2, 2), TRANSFORM_DEPENDENT);
    Transform short_work;
    EXPECT_EQ(short_work.factorise(3, 1, transform_workspace_length(3) - 1), TRANSFORM_WORKSPACE_SHORT);
    Transform many;
    EXPECT_EQ(many.factorise(2, 3, 0), TRANSFORM_TOO_MANY_VECTORS);
}
