#include "optimise/hessian_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optimise/active_set_factor.h"
#include "optimise/problem_form.h"
#include "optimise/projected_gradient.h"

namespace kv {
namespace {

using Matrix = std::vector<std::vector<double>>;

// L*D*L' of a packed factor of order m.
Matrix product(int m, const std::vector<double>& hl, const std::vector<double>& hd) {
    auto L = [&](int i, int k) { return i == k ? 1.0 : (k < i ? hl[packed_strict(i, k) - 1] : 0.0); };
    Matrix b(m, std::vector<double>(m, 0.0));
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            for (int k = 1; k <= m; ++k) b[i - 1][j - 1] += L(i, k) * hd[k - 1] * L(j, k);
    return b;
}

void expect_matrix_near(const Matrix& a, const Matrix& b, double tol) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < a.size(); ++j)
            EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}

std::vector<double> times(const Matrix& b, const std::vector<double>& v) {
    std::vector<double> r(v.size(), 0.0);
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = 0; j < v.size(); ++j) r[i] += b[i][j] * v[j];
    return r;
}

TEST(HessianFactor, BfgsUpdateMatchesTheFormula) {
    const int n = 3;
    std::vector<double> hl = {0.5, -0.25, 0.3}, hd = {2.0, 1.0, 3.0}, wrk(2 * n);
    const Matrix b0 = product(n, hl, hd);
    // A quasi-Newton direction pz with B0*pz = -ztgo, and a gradient change
    // y = alpha*H*pz for a positive definite H.
    const std::vector<double> pz = {1.0, -2.0, 0.5};
    std::vector<double> ztgo = times(b0, pz);
    for (double& v : ztgo) v = -v;
    const Matrix h = {{4.0, 1.0, 0.0}, {1.0, 3.0, 0.5}, {0.0, 0.5, 2.0}};
    const double alpha = 0.7;
    const std::vector<double> hp = times(h, pz);
    std::vector<double> ztgn(n), y(n), s(n);
    for (int i = 0; i < n; ++i) {
        y[i] = alpha * hp[i];
        s[i] = alpha * pz[i];
        ztgn[i] = ztgo[i] + y[i];
    }
    int job = 3;
    double cbound = 0.0, cond = 0.0;
    GTPHQ(job, n, 0, KV_FALSE, alpha, nullptr, nullptr, pz.data(), ztgo.data(), ztgn.data(),
          hl.data(), 0, hd.data(), cbound, cond, wrk.data(), 0);
    EXPECT_EQ(job, 0);
    EXPECT_NEAR(cbound, 1.0 / (std::sqrt(3.0) * 2.3e-14), 1.0);

    const std::vector<double> bs = times(b0, s);
    double ys = 0.0, sbs = 0.0;
    for (int i = 0; i < n; ++i) {
        ys += y[i] * s[i];
        sbs += s[i] * bs[i];
    }
    Matrix want = b0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) want[i][j] += y[i] * y[j] / ys - bs[i] * bs[j] / sbs;
    expect_matrix_near(product(n, hl, hd), want, 1e-12);
    // The secant condition.
    const std::vector<double> bnew_s = times(product(n, hl, hd), s);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(bnew_s[i], y[i], 1e-12);
}

TEST(HessianFactor, StepsWithoutUpdate) {
    std::vector<double> hl = {0.5, -0.25, 0.3}, hd = {2.0, 1.0, 3.0}, wrk(6);
    const std::vector<double> pz = {1.0, 0.0, 0.0}, z0 = {1.0, 1.0, 1.0};
    double cbound = -7.0, cond = -8.0;
    int job = 3;
    // A zero step returns at once.
    GTPHQ(job, 3, 0, KV_FALSE, 0.0, nullptr, nullptr, pz.data(), z0.data(), z0.data(), hl.data(),
          0, hd.data(), cbound, cond, wrk.data(), 0);
    EXPECT_EQ(job, 0);
    EXPECT_EQ(cbound, -7.0);
    EXPECT_EQ(cond, -8.0);
    // No curvature: the factor stays, the condition bound is still set.
    job = 3;
    GTPHQ(job, 3, 0, KV_FALSE, 1.0, nullptr, nullptr, pz.data(), z0.data(), z0.data(), hl.data(),
          0, hd.data(), cbound, cond, wrk.data(), 0);
    EXPECT_EQ(job, 0);
    EXPECT_EQ(hd, (std::vector<double>{2.0, 1.0, 3.0}));
    EXPECT_EQ(hl, (std::vector<double>{0.5, -0.25, 0.3}));
    EXPECT_DOUBLE_EQ(cond, 3.0);
}

TEST(HessianFactor, DeletionGivesAUnitLastRow) {
    std::vector<double> hl = {0.5, -0.25, 0.3}, hd = {2.0, 1.0, 3.0}, wrk(8);
    double cbound = 0.0, cond = 0.0;
    int job = 2;
    // n = 4 with one active constraint: nz = 3, row 3 of L is cleared.
    GTPHQ(job, 4, 1, KV_FALSE, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr, hl.data(), 0,
          hd.data(), cbound, cond, wrk.data(), 0);
    EXPECT_EQ(job, 0);
    EXPECT_EQ(hl, (std::vector<double>{0.5, 0.0, 0.0}));
    EXPECT_EQ(hd[2], 1.0);
    // nz = 1: only D(1).
    std::vector<double> d1 = {5.0};
    job = 2;
    GTPHQ(job, 1, 0, KV_FALSE, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr, hl.data(), 0,
          d1.data(), cbound, cond, wrk.data(), 0);
    EXPECT_EQ(d1[0], 1.0);
}

TEST(HessianFactor, ConditionBoundAndFailedUpdate) {
    std::vector<double> d = {1.0, 1e16};
    const double cbound = 1.0 / (std::sqrt(2.0) * 2.3e-14);
    double cond = 0.0;
    MDCOND(2, d.data(), cbound, cond);
    EXPECT_EQ(cond, 1e16);
    EXPECT_DOUBLE_EQ(d[0], 1.0);
    EXPECT_NEAR(d[1] / cbound, 1.0, 1e-12);

    std::vector<double> l, dn = {-1.0}, z = {0.5};
    EXPECT_FALSE(MODCHL(1, l.data(), dn.data(), z.data()));
}

TEST(HessianFactor, UpdateEdgeCases) {
    // sigma = 0: nothing changes.
    {
        std::vector<double> l = {0.5, -0.25, 2.0}, d = {2.0, 3.0, 0.5}, z = {1.0, -2.0, 4.0};
        const std::vector<double> l0 = l, d0 = d;
        EXPECT_TRUE(MODCHL(3, l.data(), d.data(), z.data(), 0.0));
        EXPECT_EQ(l, l0);
        EXPECT_EQ(d, d0);
    }
    // A downdate by sigma = -1: D(1) stays 1.0 (z(1) = 0), D(2) = 1 - 1 = 0
    // collapses, and the update stops there: D(3), L(3,2) and z(3) untouched.
    {
        std::vector<double> l = {0.0, 0.0, 0.75}, d = {1.0, 1.0, 1.0}, z = {0.0, 1.0, 5.0};
        EXPECT_FALSE(MODCHL(3, l.data(), d.data(), z.data(), -1.0));
        EXPECT_EQ(d[0], 1.0);
        EXPECT_EQ(d[1], 0.0);
        EXPECT_EQ(d[2], 1.0);
        EXPECT_EQ(l[2], 0.75);
        EXPECT_EQ(z[2], 5.0);
    }
    // A general sigma reproduces L D L' + sigma z z'.
    {
        std::vector<double> l = {0.5, -0.25, 2.0}, d = {2.0, 3.0, 0.5};
        const std::vector<double> z0 = {1.0, -2.0, 0.5};
        std::vector<double> z = z0;
        Matrix want = product(3, l, d);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) want[i][j] += 0.3 * z0[i] * z0[j];
        EXPECT_TRUE(MODCHL(3, l.data(), d.data(), z.data(), 0.3));
        expect_matrix_near(product(3, l, d), want, 1e-14);
    }
    // The downdate with p'D^-1 p exactly 1 (D = 4, z = 2: p = 2) uses c =
    // 2.3e-16 for 1 - p'D^-1 p: D becomes c d / (c + p^2/d).
    {
        std::vector<double> l, d = {4.0}, z = {2.0}, p(1, 0.0);
        NMDCHL(1, l.data(), d.data(), z.data(), p.data());
        EXPECT_DOUBLE_EQ(d[0], 2.3e-16 * 4.0 / (2.3e-16 + 1.0));
        EXPECT_EQ(p[0], 2.0);
    }
    // The condition bound: D = (1, 100), bound 10: ratio 100, D = (1, 100^0.5).
    {
        std::vector<double> d = {1.0, 100.0};
        double cond = 0.0;
        MDCOND(2, d.data(), 10.0, cond);
        EXPECT_EQ(cond, 100.0);
        EXPECT_DOUBLE_EQ(d[0], 1.0);
        EXPECT_DOUBLE_EQ(d[1], 10.0);
    }
}

TEST(HessianFactor, AddedConstraintCarriesTheFactorIntoTheSmallerNullSpace) {
    // Old null space of size 4 (nothing active); one general constraint is
    // added, giving the rotation sequence in cs, sn.
    const int n = 4;
    std::vector<double> agc = {0.3, -0.8, 0.5, 0.2}, qt(16, 0.0), rt(10), cs(5), sn(5);
    for (int i = 0; i < n; ++i) qt[i * n + i] = 1.0;
    double znorm = 0.0;
    ADDCON(n, 1, 1, 2 * n + 1, KV_FALSE, agc.data(), n, 1, rt.data(), 0, qt.data(), n, cs.data(),
           sn.data(), znorm);

    std::vector<double> hl = {0.5, -0.25, 0.3, 0.1, -0.2, 0.4}, hd = {2.0, 1.0, 3.0, 1.5};
    const Matrix b = product(4, hl, hd);
    // The expected factor: rotate rows and columns of B as a projected
    // gradient is rotated (job 3), dropping the last index.
    auto rotate = [&](std::vector<double> v) {
        double nm = 0.0;
        GETZTG(3, n, 1, qt.data(), n, nullptr, cs.data(), sn.data(), v.data(), nm);
        v.resize(3);
        return v;
    };
    Matrix cols(4);
    for (int c = 0; c < 4; ++c) {
        std::vector<double> v(4);
        for (int r = 0; r < 4; ++r) v[r] = b[r][c];
        cols[c] = rotate(v);
    }
    Matrix want(3, std::vector<double>(3));
    for (int r = 0; r < 3; ++r) {
        std::vector<double> v(4);
        for (int c = 0; c < 4; ++c) v[c] = cols[c][r];
        const std::vector<double> rr = rotate(v);
        for (int c = 0; c < 3; ++c) want[r][c] = rr[c];
    }
    std::vector<double> wrk(2 * n);
    int job = 3;
    double cbound = 0.0, cond = 0.0;
    GTPHQ(job, n, 1, KV_TRUE, 0.0, cs.data(), sn.data(), nullptr, nullptr, nullptr, hl.data(), 0,
          hd.data(), cbound, cond, wrk.data(), 0);
    expect_matrix_near(product(3, hl, hd), want, 1e-12);
}

}  // namespace
}  // namespace kv
