// The library's vector and packed-triangle routines: sums, copies, signs,
// zeroing of a sub-matrix and the L*D*L' solve, checked against products
// formed by hand.
#include <gtest/gtest.h>

#include <vector>

#include "optimise/problem_form.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

TEST(VectorRoutines, DotProductSumAndSignChange) {
    const Reals x{1.0, -2.0, 3.0}, y{4.0, 5.0, -6.0};
    EXPECT_EQ(KV_ZARNDOT(3, x.data(), y.data()), 4.0 - 10.0 - 18.0);
    EXPECT_EQ(KV_ZARNDOT(0, x.data(), y.data()), 0.0);
    EXPECT_EQ(KV_ZARNDOT(-1, x.data(), y.data()), 0.0);

    Reals z(3, 9.0);
    VECSUM(3, 2.0, x.data(), y.data(), z.data());
    EXPECT_EQ(z, (Reals{6.0, 1.0, 0.0}));
    // The result may be either input, element by element.
    Reals yy = y;
    VECSUM(3, 2.0, x.data(), yy.data(), yy.data());
    EXPECT_EQ(yy, (Reals{6.0, 1.0, 0.0}));
    Reals xx = x;
    VECSUM(3, -1.0, xx.data(), y.data(), xx.data());
    EXPECT_EQ(xx, (Reals{3.0, 7.0, -9.0}));
    VECSUM(0, 2.0, x.data(), y.data(), z.data());
    EXPECT_EQ(z, (Reals{6.0, 1.0, 0.0}));

    Reals copy(4, 0.0);
    STOREV(3, x.data(), copy.data());
    EXPECT_EQ(copy, (Reals{1.0, -2.0, 3.0, 0.0}));
    NEGVEC(2, copy.data());
    EXPECT_EQ(copy, (Reals{-1.0, 2.0, 3.0, 0.0}));
    NEGVEC(-1, copy.data());
    EXPECT_EQ(copy[0], -1.0);
}

TEST(VectorRoutines, IntegerCopy) {
    const int from[3] = {4, 5, 6};
    int to[3] = {0, 0, 0};
    STORIV(2, from, to);
    EXPECT_EQ(to[0], 4);
    EXPECT_EQ(to[1], 5);
    EXPECT_EQ(to[2], 0);
    STORIV(0, from, to);
    STORIV(-1, from, to);
    EXPECT_EQ(to[2], 0);
}

TEST(VectorRoutines, ZeroArClearsTheLeadingBlockOnly) {
    // 3 x 2 in a leading dimension of 4: row 4 of each column stays.
    Reals a(8, 1.0);
    ZEROAR(3, 2, a.data(), 4);
    EXPECT_EQ(a, (Reals{0, 0, 0, 1, 0, 0, 0, 1}));
    Reals b(4, 2.0);
    ZEROAR(0, 2, b.data(), 2);
    ZEROAR(2, 0, b.data(), 2);
    EXPECT_EQ(b, Reals(4, 2.0));
}

// (L D L') x for L packed by rows (strict part) and D.
Reals ldlt_times(int n, const Reals& l, const Reals& d, const Reals& x) {
    auto L = [&](int i, int k) { return i == k ? 1.0 : i > k ? l[static_cast<size_t>(packed_strict(i, k) - 1)] : 0.0; };
    Reals lt(static_cast<size_t>(n), 0.0), out(static_cast<size_t>(n), 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) lt[i - 1] += L(j, i) * x[j - 1];
    for (int i = 1; i <= n; ++i) lt[i - 1] *= d[i - 1];
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) out[i - 1] += L(i, j) * lt[j - 1];
    return out;
}

TEST(VectorRoutines, LdltSolve) {
    // L(2,1) = 0.5, D = (2, 3): L D L' = ((2, 1), (1, 3.5)), so b = (3, 4.5)
    // is the image of (1, 1).
    const Reals l2{0.5}, d2{2.0, 3.0}, b2{3.0, 4.5};
    Reals x2(2, 0.0);
    LDLTSL(2, 2, l2.data(), d2.data(), b2.data(), x2.data());
    EXPECT_DOUBLE_EQ(x2[0], 1.0);
    EXPECT_DOUBLE_EQ(x2[1], 1.0);

    // Order 4, x in place of b: the solution reproduces b.
    const Reals l4{0.5, -0.25, 2.0, 1.5, 0.0, -1.0}, d4{4.0, 0.5, 2.0, 3.0};
    const Reals want{1.0, -2.0, 0.5, 3.0};
    const Reals b4 = ldlt_times(4, l4, d4, want);
    Reals x4 = b4;
    LDLTSL(4, 4, l4.data(), d4.data(), x4.data(), x4.data());
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(x4[i], want[i], 1e-13) << i;

    Reals untouched{7.0};
    LDLTSL(0, 0, l2.data(), d2.data(), b2.data(), untouched.data());
    EXPECT_EQ(untouched[0], 7.0);
}

}  // namespace
}  // namespace kv
