// The active-set kernels that work on several columns of Q at once give,
// to the bit, what the plain one-column-at-a-time loops give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "optimise/active_set_factor.h"
#include "optimise/problem_form.h"
#include "optimise/search_direction.h"

namespace kv {
namespace {

// Reproducible values in [-1, 1] with long mantissas, so that every sum
// rounds and its value depends on the order of its terms.
struct Values {
    unsigned s;
    explicit Values(unsigned seed) : s(seed) {}
    double next() {
        s = s * 1103515245u + 12345u;
        return static_cast<double>((s >> 4) % 1000003) / 500001.5 - 1.0;
    }
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ColumnKernels, CombinationOfColumnsAddsTheirTermsInOrder) {
    // By hand: 3 (1, 2) + 0.5 (4, -2) - 2 (0.25, 1) = (4.5, 3).
    const std::vector<double> cols = {1.0, 2.0, 4.0, -2.0, 0.25, 1.0};
    const double coef[3] = {3.0, 0.5, -2.0};
    double out[2] = {7.0, 7.0};
    columns_combination(2, 3, cols.data(), 2, coef, false, out);
    EXPECT_EQ(out[0], 4.5);
    EXPECT_EQ(out[1], 3.0);
    // Negated factors, columns taken backwards from the last one.
    const double back[3] = {-2.0, 0.5, 3.0};
    columns_combination(2, 3, cols.data() + 4, -2, back, true, out);
    EXPECT_EQ(out[0], -4.5);
    EXPECT_EQ(out[1], -3.0);

    // Against a zeroed vector and one scaled sum per column, over lengths
    // and counts on both sides of the passes of four columns and two rows.
    struct Case {
        int n, count, ld;
        bool backwards, negate;
    };
    const Case cases[] = {{0, 3, 4, false, false}, {1, 1, 1, false, false}, {2, 0, 2, false, false},
                          {3, 4, 5, true, false},  {5, 5, 7, false, true},  {8, 9, 8, true, true},
                          {9, 8, 11, false, false}, {37, 27, 40, true, false}, {4, 13, 4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " count " << c.count << " ld " << c.ld);
        Values v(static_cast<unsigned>(97 * c.n + c.count));
        std::vector<double> q(static_cast<std::size_t>(c.ld) * (c.count + 1)), f(c.count + 1);
        for (double& x : q) x = v.next();
        for (double& x : f) x = v.next() * 3.0;
        const std::ptrdiff_t stride = c.backwards ? -c.ld : c.ld;
        const double* first = q.data() + (c.backwards ? static_cast<std::ptrdiff_t>(c.count) * c.ld : 0);
        std::vector<double> want(c.n, 0.0), got(c.n, 99.0);
        for (int k = 0; k < c.count; ++k) {
            const double factor = c.negate ? -f[k] : f[k];
            const double* col = first + k * stride;
            for (int i = 0; i < c.n; ++i) want[i] = want[i] + factor * col[i];
        }
        columns_combination(c.n, c.count, first, stride, f.data(), c.negate, got.data());
        EXPECT_TRUE(same_bits(want, got));
    }
}

// ADDCON as one plain loop per rotation, written out from its definition.
void plain_addcon(int n, int nactiv, int ngc, int jadd, bool given, const double* agc, int lagc,
                  std::vector<double>& rt, std::vector<double>& qt, int lqt, std::vector<double>& cs,
                  std::vector<double>& sn, double& znorm) {
    auto Q = [&](int i, int j) -> double& { return qt[static_cast<std::size_t>(j - 1) * lqt + (i - 1)]; };
    auto product = [&](int col) {
        double s = 0.0;
        if (jadd <= n) return Q(jadd, col);
        if (jadd <= 2 * n) return -Q(jadd - n, col);
        const bool upper = jadd > 2 * n + ngc;
        const double* a = agc + static_cast<std::ptrdiff_t>(jadd - 2 * n - (upper ? ngc : 0) - 1) * lagc;
        for (int i = 1; i <= n; ++i) s += a[i - 1] * Q(i, col);
        return upper ? -s : s;
    };
    const int m = n - nactiv + 1;
    if (!given) {
        for (int i = 1; i <= m; ++i) cs[i - 1] = product(nactiv - 1 + i);
        double s = 0.0;
        for (int i = 1; i <= m; ++i) s += cs[i - 1] * cs[i - 1];
        znorm = std::sqrt(s);
    }
    for (int k = 1; k < nactiv; ++k) rt[packed_lower(nactiv, k) - 1] = product(k);
    rt[packed_lower(nactiv, nactiv) - 1] = znorm;
    if (nactiv == n) {
        if (cs[0] < 0.0)
            for (int i = 1; i <= n; ++i) Q(i, n) = -Q(i, n);
        return;
    }
    double v = cs[m - 1];
    for (int j = m - 1; j >= 1; --j) {
        const double w = cs[j - 1];
        double gam = 0.0, sig = 1.0;
        if (std::fabs(v) >= OPT_EPS || std::fabs(w) >= OPT_EPS) {
            const double rho = std::sqrt(v * v + w * w);
            gam = v / rho;
            sig = w / rho;
            v = rho;
        } else {
            sig = w < 0.0 ? -1.0 : 1.0;
            v = w;
        }
        cs[j - 1] = gam;
        sn[j - 1] = sig;
        const int c = nactiv - 1 + j;
        for (int i = 1; i <= n; ++i) {
            const double x = Q(i, c), y = Q(i, c + 1);
            Q(i, c) = sig * x + gam * y;
            Q(i, c + 1) = gam * x - sig * y;
        }
    }
}

TEST(ColumnKernels, AddingConstraintsGivesThePlainRotationsToTheBit) {
    // Sequences of additions into an identity Q (first bounds, whose
    // components vanish and take the fixed rotation), general sides of both
    // kinds, with the components computed by ADDCON or given by the caller,
    // up to a full working set; the leading dimension exceeds n.
    struct Case {
        int n, ngc, lqt;
        bool given;
        std::vector<int> adds;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, false, {3}},
        {3, 2, 3, false, {1, 2 * 3 + 1, 3 + 3}},
        {5, 4, 6, false, {2, 2 * 5 + 4 + 2, 2 * 5 + 1, 5 + 4, 2 * 5 + 3}},
        {9, 3, 9, true, {2 * 9 + 1, 4, 2 * 9 + 3 + 2, 2 * 9 + 3, 9 + 7, 1}},
        {12, 10, 15, false, {2 * 12 + 1, 2 * 12 + 2, 5, 2 * 12 + 10 + 3, 2 * 12 + 4, 12 + 12}},
        {12, 12, 12, true, {2 * 12 + 1, 2 * 12 + 2, 2 * 12 + 3, 2 * 12 + 4, 2 * 12 + 5, 2 * 12 + 6,
                            2 * 12 + 7, 2 * 12 + 8, 2 * 12 + 9, 2 * 12 + 10, 2 * 12 + 11, 2 * 12 + 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << (c.given ? " given" : ""));
        Values val(static_cast<unsigned>(31 * c.n + c.ngc));
        std::vector<double> agc(static_cast<std::size_t>(c.n) * c.ngc);
        for (double& a : agc) a = val.next();
        std::vector<double> q(static_cast<std::size_t>(c.lqt) * c.n, 0.0);
        for (int i = 0; i < c.n; ++i) q[static_cast<std::size_t>(i) * c.lqt + i] = 1.0;
        const std::size_t tri = static_cast<std::size_t>(c.n) * (c.n + 1) / 2;
        std::vector<double> t(tri, 0.0), cs(c.n + 1, 0.0), sn(c.n + 1, 0.0);
        std::vector<double> q0 = q, t0 = t, cs0 = cs, sn0 = sn;
        int nactiv = 0;
        for (int jadd : c.adds) {
            SCOPED_TRACE(jadd);
            ++nactiv;
            double znorm = 0.0, znorm0 = 0.0;
            if (c.given) {
                // The caller's components: the products with the null-space columns.
                const int m = c.n - nactiv + 1;
                std::vector<double> e(c.n);
                for (int i = 0; i < m; ++i) {
                    for (int r = 0; r < c.n; ++r) e[r] = q[static_cast<std::size_t>(nactiv - 1 + i) * c.lqt + r];
                    cs[i] = cs0[i] = normal_dot(jadd, c.n, c.ngc, agc.data(), c.n, e.data());
                }
                double s = 0.0;
                for (int i = 0; i < m; ++i) s += cs[i] * cs[i];
                znorm = znorm0 = std::sqrt(s);
            }
            const LOGICAL given = c.given ? KV_TRUE : KV_FALSE;
            ADDCON(c.n, nactiv, c.ngc, jadd, given, agc.data(), c.n, c.ngc, t.data(), 0, q.data(), c.lqt,
                   cs.data(), sn.data(), znorm);
            plain_addcon(c.n, nactiv, c.ngc, jadd, c.given, agc.data(), c.n, t0, q0, c.lqt, cs0, sn0, znorm0);
            EXPECT_TRUE(same_bits(q, q0));
            EXPECT_TRUE(same_bits(t, t0));
            const int m = c.n - nactiv;
            EXPECT_TRUE(same_bits(std::vector<double>(cs.begin(), cs.begin() + m),
                                  std::vector<double>(cs0.begin(), cs0.begin() + m)));
            EXPECT_TRUE(same_bits(std::vector<double>(sn.begin(), sn.begin() + m),
                                  std::vector<double>(sn0.begin(), sn0.begin() + m)));
            EXPECT_EQ(znorm, znorm0);
        }
        // The factorisation itself: each active normal's products with Q are
        // its row of T, and Q stays orthogonal.
        for (int i = 1; i <= nactiv; ++i)
            for (int k = 1; k <= c.n; ++k) {
                const double* col = q.data() + static_cast<std::size_t>(k - 1) * c.lqt;
                const double want = k <= i ? t[packed_lower(i, k) - 1] : 0.0;
                EXPECT_NEAR(normal_dot(c.adds[i - 1], c.n, c.ngc, agc.data(), c.n, col), want, 1e-13);
            }
        for (int a = 0; a < c.n; ++a)
            for (int b = 0; b < c.n; ++b) {
                double s = 0.0;
                for (int r = 0; r < c.n; ++r)
                    s += q[static_cast<std::size_t>(a) * c.lqt + r] * q[static_cast<std::size_t>(b) * c.lqt + r];
                EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-13);
            }
    }
}

TEST(ColumnKernels, SearchDirectionIsTheNullSpaceCombination) {
    // PQCON's p = Z pz with pz = -(L D L')^-1 Z'g. By hand, with L = I,
    // D = diag(2, 4), Z'g = (3, -2) and Q = I with one constraint active
    // (Z = columns 3 and 2, in that order): pz = (-1.5, 0.5) and
    // p = -1.5 e3 + 0.5 e2.
    const int n = 3, nai = 0, nactiv = 1;
    std::vector<double> q = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double ztg[2] = {3.0, -2.0};  // components along columns 3 and 2
    const double hd[2] = {2.0, 4.0};
    const double hl[1] = {0.0};
    double p[3] = {9, 9, 9}, pz[2] = {0, 0}, rate[1] = {0}, ratio[1] = {0}, r[1] = {0}, rtol[1] = {0};
    int kactiv[1] = {1}, jblk = -1;
    double pnorm = 0.0, alfmax = 0.0, fold = 0.0;
    LOGICAL chk = KV_FALSE;
    PQCON(n, 0, 0, nai + nactiv, nactiv, chk, 10.0, nullptr, 1, kactiv, hl, 1, hd, q.data(), n, ztg, rtol, r,
          1.0, fold, p, pnorm, pz, jblk, alfmax, rate, ratio);
    EXPECT_EQ(pz[0], -1.5);
    EXPECT_EQ(pz[1], 0.5);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.5);
    EXPECT_EQ(p[2], -1.5);
    EXPECT_DOUBLE_EQ(pnorm, std::sqrt(2.5) + OPT_EPS);
}

}  // namespace
}  // namespace kv
