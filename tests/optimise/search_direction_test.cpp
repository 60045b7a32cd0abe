#include "optimise/search_direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optimise/problem_form.h"

namespace kv {
namespace {

// GETCON over a list of bounds of two variables with no active constraint.
struct Ratio {
    std::vector<int> kactiv;
    std::vector<double> rtol, r;
    std::vector<double> rate{}, ratio{};
    int jblk = -1;
    double alfmax = 0.0;
    void run(const std::vector<double>& p, double amax, bool signed_test) {
        const int nai = static_cast<int>(kactiv.size());
        rate.assign(nai, 0.0);
        ratio.assign(nai, 0.0);
        alfmax = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        GETCON(2, 0, 0, nai, rtol.data(), 1e-8, amax, kactiv.data(), nullptr, 2, 0, p.data(),
               r.data(), jblk, alfmax, to_logical(signed_test), rate.data(), ratio.data());
    }
};

TEST(SearchDirection, NearestSatisfiedConstraintBlocks) {
    // Upper bounds 3 (x1) and 4 (x2) at distances 2 and 1; p = (1, 1).
    Ratio t{{3, 4, 1}, {1e-9, 1e-9, 1e-9}, {2.0, 1.0, 5.0}};
    t.run({1.0, 1.0}, 1e10, true);
    EXPECT_EQ(t.jblk, 2);
    EXPECT_DOUBLE_EQ(t.alfmax, 1.0);
    EXPECT_EQ(t.rate[0], -1.0);
    EXPECT_EQ(t.ratio[2], -5.0);  // moving away: a negative ratio never blocks
    // Equal ratios: the earlier entry stays.
    t.r = {1.0, 1.0, 5.0};
    t.run({1.0, 1.0}, 1e10, true);
    EXPECT_EQ(t.jblk, 1);
    // Nothing reachable within amax.
    t.run({1.0, 1.0}, 0.5, true);
    EXPECT_EQ(t.jblk, 0);
    EXPECT_EQ(t.alfmax, 0.5);
    // No candidate at all.
    Ratio none{{}, {}, {}};
    none.run({1.0, 1.0}, 7.0, true);
    EXPECT_EQ(none.jblk, 0);
    EXPECT_EQ(none.alfmax, 7.0);
}

TEST(SearchDirection, ConstraintAtItsBoundStopsAtOnce) {
    Ratio t{{3, 4}, {1e-6, 1e-6}, {2.0, 1e-7}};
    t.run({1.0, 1.0}, 1e10, true);
    EXPECT_EQ(t.jblk, 2);
    EXPECT_EQ(t.alfmax, 0.0);
}

TEST(SearchDirection, UnsignedTestGoesThroughRepairedConstraints) {
    // Lower bounds of x1 and x2 violated by 1 and 3, upper bound of x1 at 10:
    // p = (1, 1) repairs both; the step goes to the larger repair ratio 3.
    Ratio t{{1, 2, 3}, {1e-9, 1e-9, 1e-9}, {-1.0, -3.0, 10.0}};
    t.run({1.0, 1.0}, 1e10, false);
    EXPECT_EQ(t.jblk, 2);
    EXPECT_DOUBLE_EQ(t.alfmax, 3.0);
    // ... but never past the first constraint it would break.
    t.r = {-1.0, -3.0, 2.0};
    t.run({1.0, 1.0}, 1e10, false);
    EXPECT_EQ(t.jblk, 1);
    EXPECT_DOUBLE_EQ(t.alfmax, 1.0);
}

TEST(SearchDirection, DirectionIsNewtonInTheNullSpace) {
    // n = 3, nothing active, Q = I, L = I, D = (2, 4, 1): pz = -ztg./D and
    // p(i) = pz(n+1-i) (reverse order).
    std::vector<double> qt(9, 0.0), hl(3, 0.0), hd = {2.0, 4.0, 1.0}, ztg = {2.0, -4.0, 3.0};
    for (int i = 0; i < 3; ++i) qt[i * 3 + i] = 1.0;
    std::vector<int> kactiv = {1, 2, 3};  // lower bounds, far away
    std::vector<double> rtol = {1e-9, 1e-9, 1e-9}, r = {10.0, 10.0, 10.0};
    std::vector<double> p(3), pz(3), rate(3), ratio(3);
    LOGICAL chk = KV_FALSE;
    double fold = 0.0, pnorm = 0.0, alfmax = 0.0;
    int jblk = -1;
    PQCON(3, 0, 0, 3, 0, chk, 100.0, nullptr, 3, kactiv.data(), hl.data(), 0, hd.data(),
          qt.data(), 3, ztg.data(), rtol.data(), r.data(), 5.0, fold, p.data(), pnorm, pz.data(),
          jblk, alfmax, rate.data(), ratio.data());
    EXPECT_EQ(pz, (std::vector<double>{-1.0, 1.0, -3.0}));
    EXPECT_EQ(p, (std::vector<double>{-3.0, 1.0, -1.0}));
    EXPECT_DOUBLE_EQ(pnorm, std::sqrt(11.0) + 2.3e-16);
    EXPECT_EQ(fold, 5.0);
    // Lower bound of x1 at 10 along -3: ratio 10/3; of x3 along -1: 10.
    EXPECT_EQ(jblk, 1);
    EXPECT_NEAR(alfmax, 10.0 / 3.0, 1e-15);

    // Checked against the released constraint (the lower bound of x3 at the
    // end of the list), p is reversed and pz kept.
    chk = KV_TRUE;
    PQCON(3, 0, 0, 3, 0, chk, 100.0, nullptr, 3, kactiv.data(), hl.data(), 0, hd.data(),
          qt.data(), 3, ztg.data(), rtol.data(), r.data(), 5.0, fold, p.data(), pnorm, pz.data(),
          jblk, alfmax, rate.data(), ratio.data());
    EXPECT_EQ(chk, KV_FALSE);
    EXPECT_EQ(p, (std::vector<double>{3.0, -1.0, 1.0}));
    EXPECT_EQ(pz, (std::vector<double>{-1.0, 1.0, -3.0}));
}

}  // namespace
}  // namespace kv
