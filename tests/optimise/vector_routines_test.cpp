// The library's vector and packed-triangle routines: sums, copies, signs,
// zeroing of a sub-matrix and the L*D*L' solve, checked against products
// formed by hand; the column products, rotations and vector sums of the
// active-set algebra keep the rounding of one running sum in natural order.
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

// A running sum in natural order: 1e16 + 1 rounds back to 1e16, so the
// four products below sum to 1 left to right, to 0 in pairs, to 2 from the
// right.
const Reals ORDER_A{1e16, 1.0, -1e16, 1.0, 3.0, -2.0, 0.5};
const Reals ORDER_B{1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0};

TEST(VectorRoutines, DotProductsSumInNaturalOrder) {
    EXPECT_EQ(vec_dot(ORDER_A.data(), ORDER_B.data(), 4), 1.0);
    EXPECT_EQ(vec_dot(ORDER_A.data(), ORDER_B.data(), 7), 1.0);
    EXPECT_EQ(vec_norm(Reals{3.0, 4.0, 0.0, 12.0, 0.0}.data(), 5), 13.0);
    EXPECT_EQ(vec_dot(ORDER_A.data(), ORDER_B.data(), 0), 0.0);

    // Five columns of length 7 in a leading dimension of 8 (the last row
    // unused): column c is ORDER_A shifted by c - 1 with c in its last row.
    const int n = 7, ld = 8, count = 5;
    Reals q(ld * count, -99.0);
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < n; ++i) q[c * ld + i] = i + c < n ? ORDER_A[i + c] : c + 1.0;
    Reals v{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // Column 1 sums to 1 + 3 - 2 + 0.5 (the first two products cancel);
    // column 2 (1, -1e16, 1, 3, -2, 0.5, 2), summed left to right in binary
    // doubles (spacing 2 at 1e16), to -9999999999999996.
    Reals forward(count, 0.0), backward(count, 0.0);
    columns_dot(n, count, q.data(), ld, v.data(), forward.data());
    columns_dot(n, count, q.data() + (count - 1) * ld, -ld, v.data(), backward.data());
    EXPECT_EQ(forward[0], 2.5);
    EXPECT_EQ(forward[1], -9999999999999996.0);
    for (int c = 0; c < count; ++c) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += q[c * ld + i] * v[i];
        EXPECT_EQ(forward[c], s) << c;
        EXPECT_EQ(backward[count - 1 - c], s) << c;
    }
    // Fewer than four columns and a column count of 0.
    Reals two(2, 7.0);
    columns_dot(n, 2, q.data(), ld, v.data(), two.data());
    EXPECT_EQ(two, (Reals{forward[0], forward[1]}));
    columns_dot(n, 0, q.data(), ld, v.data(), two.data());
    EXPECT_EQ(two[0], forward[0]);
}

TEST(VectorRoutines, RotationsAndVectorSumsRoundAsTheirScalarFormulas) {
    // Odd lengths take the last element alone; 0.1 and 0.3 are inexact.
    const double p = 0.6, q = 0.8, r = 0.1, s = 0.3;
    for (int n : {0, 1, 2, 5}) {
        Reals u{1.0, -2.0, 0.7, 1e-300, 5.0}, v{0.3, 4.0, -0.9, 2.0, -1e300};
        const Reals u0 = u, v0 = v;
        rotate_pair(n, u.data(), v.data(), p, q, r, s);
        for (int k = 0; k < 5; ++k) {
            const double eu = k < n ? p * u0[k] + q * v0[k] : u0[k];
            const double ev = k < n ? r * u0[k] - s * v0[k] : v0[k];
            EXPECT_EQ(u[k], eu) << n << " " << k;
            EXPECT_EQ(v[k], ev) << n << " " << k;
        }
    }
    // A rotation by (cos, sin) = (0.6, 0.8) and its inverse, exact on these.
    Reals a{5.0, 10.0, 0.0}, b{0.0, 5.0, 25.0};
    rotate_pair(3, a.data(), b.data(), 0.6, 0.8, 0.8, 0.6);
    EXPECT_EQ(a, (Reals{3.0, 10.0, 20.0}));
    EXPECT_EQ(b, (Reals{4.0, 5.0, -15.0}));

    const Reals x{0.1, 0.2, 0.3, 0.4, 0.5}, y{1.0, 2.0, 3.0, 4.0, 5.0};
    for (int n : {0, 1, 4, 5}) {
        Reals z(5, 9.0), yy = y;
        add_multiple(n, 0.7, x.data(), y.data(), z.data());
        add_multiple(n, 0.7, x.data(), yy.data(), yy.data());
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(z[k], k < n ? y[k] + 0.7 * x[k] : 9.0) << n << " " << k;
            EXPECT_EQ(yy[k], k < n ? y[k] + 0.7 * x[k] : y[k]) << n << " " << k;
        }
    }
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
