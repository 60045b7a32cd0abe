// The chemical-ordering sums: the ordered set's end-member sum with its
// diagonal end members (GSLUC4) and its excess sum at two sets of
// fractions (GSBTC4), against the fixed-sublattice sums they stand for.
#include <gtest/gtest.h>

#include "model_test_support.h"
#include "models/chemical_ordering_sums.h"
#include "models/sublattice_sums.h"

using namespace kv;
using namespace kv::test;

namespace {

class ChemicalOrderingSums : public ModelTest {};

TEST_F(ChemicalOrderingSums, TheEndMemberSumAddsTheDiagonalEndMembersAtTheAveragedFractions) {
    // (A, B) : (A, B) : (C): end members A:A:C, A:B:C, B:A:C, B:B:C.
    const Ints ncon = {2, 2, 1};
    const Reals g = {-1000.0, -8000.0, -7000.0, -2000.0};
    const Reals y = {0.9, 0.1, 0.3, 0.7, 1.0}, z = {0.6, 0.4, 0.6, 0.4, 1.0};
    Reals p2(5, 0.0), p1(5, 0.0), pd(3, 0.0), a(5, 0.0), b(5, 0.0);
    double sum = 0.0, s2 = 0.0, s1 = 0.0;
    int ir = 1;
    GSLUC4(reals(z), 5, 3, ints(ncon), 1, reals(y), 0, 0, ir, reals(g), sum, out(p2), out(p1), out(pd));
    EXPECT_EQ(ir, 5);
    ir = 1;
    GSLUS4(5, 3, ints(ncon), 1, reals(y), 0, 0, ir, reals(g), s2, out(a));
    ir = 1;
    GSLUS4(5, 3, ints(ncon), 1, reals(z), 0, 0, ir, reals(g), s1, out(b));
    // The diagonal ones, A:A:C and B:B:C, at x_A = 0.6, x_B = 0.4.
    const double diagonal = -1000.0 * 0.6 - 2000.0 * 0.4;
    EXPECT_NEAR(sum, s2 - s1 + diagonal, 1e-9);
    for (int l = 0; l < 5; ++l) {
        EXPECT_NEAR(p2[l], a[l], 1e-9);
        EXPECT_NEAR(p1[l], b[l], 1e-9);
    }
    // Their reduced derivatives by the averaged fractions (A, B; C).
    EXPECT_NEAR(pd[0], -1000.0 - diagonal, 1e-9);
    EXPECT_NEAR(pd[1], -2000.0 - diagonal, 1e-9);
    EXPECT_NEAR(pd[2], 0.0, 1e-9);
    // Two sublattices: every end member is diagonal, the sum is that over y.
    const Ints two = {2, 1};
    Reals q2(3, 0.0), q1(3, 0.0), qd(3, 0.0);
    double t = 0.0;
    ir = 1;
    GSLUC4(reals({0.5, 0.5, 1.0}), 3, 2, ints(two), 1, reals({0.2, 0.8, 1.0}), 0, 0, ir, reals({-100.0, -300.0}), t,
           out(q2), out(q1), out(qd));
    EXPECT_NEAR(t, -100.0 * 0.2 - 300.0 * 0.8, 1e-9);
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(qd[l], q1[l], 1e-12);
}

TEST_F(ChemicalOrderingSums, TheExcessSumIsTheDifferenceOfTwoExcessSums) {
    // Sublattices (1..4) and (5..7): a binary of two values, a ternary of
    // three, a quaternary, a reciprocal, and a binary without data.
    const Ints ncon = {4, 3};
    const Ints idata = {1, 1, 1, 2, 5, 2, 3, 6, 7, 1, 2, 3, 7, 0, 0, 0, 0, 1, 2, 5, 6, 7, 4, 0, 0, 0, 0,
                        1, 1, 2, 3, 4, 6, 1, 0, 0, 0, 0, 0, 1, 1, 2, 5, 6, 1, 0, 0, 0, 0, 0};
    const Reals values = {-8000.0, 1500.0, -6000.0, 2000.0, -3000.0, 500.0, -12000.0, 4000.0};
    const Reals y2 = {0.1, 0.2, 0.3, 0.4, 0.5, 0.3, 0.2}, y1 = {0.25, 0.25, 0.25, 0.25, 0.5, 0.3, 0.2};
    for (int stride : {1, 2}) {
        SCOPED_TRACE(stride);
        Reals v(values.size() * static_cast<std::size_t>(stride), -1e9);
        for (std::size_t k = 0; k < values.size(); ++k) v[k * static_cast<std::size_t>(stride)] = values[k];
        Reals p2(7, 0.0), p1(7, 0.0), a(7, 0.0), b(7, 0.0);
        double g = 0.0, g2 = 0.0, g1 = 0.0;
        int ip = 1, ir = 1;
        GSBTC4(2, ints(ncon), reals(y2), reals(y1), 1, 0, 0, 0, ip, ir, stride, ints(idata), reals(v), g, out(p2),
               out(p1));
        EXPECT_EQ(ip, static_cast<int>(idata.size()) + 1);
        EXPECT_EQ(ir, 1 + static_cast<int>(values.size()) * stride);
        ip = ir = 1;
        GSBTS4(2, ints(ncon), reals(y2), 1, 0, 0, 0, ip, ir, stride, ints(idata), reals(v), g2, out(a));
        ip = ir = 1;
        GSBTS4(2, ints(ncon), reals(y1), 1, 0, 0, 0, ip, ir, stride, ints(idata), reals(v), g1, out(b));
        EXPECT_NEAR(g, g2 - g1, 1e-9);
        for (int l = 0; l < 7; ++l) {
            EXPECT_NEAR(p2[l], a[l], 1e-9) << l;
            EXPECT_NEAR(p1[l], b[l], 1e-9) << l;
        }
    }
    // The same fractions on both sides: nothing added, equal derivatives.
    Reals p2(7, 0.0), p1(7, 0.0);
    double g = 0.0;
    int ip = 1, ir = 1;
    GSBTC4(2, ints(ncon), reals(y2), reals(y2), 1, 0, 0, 0, ip, ir, 1, ints(idata), reals(values), g, out(p2), out(p1));
    EXPECT_NEAR(g, 0.0, 1e-12);
    EXPECT_EQ(p1, p2);
}

}  // namespace
