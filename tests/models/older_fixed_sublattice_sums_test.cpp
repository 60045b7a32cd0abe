#include "models/older_fixed_sublattice_sums.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv {
namespace {

using test::Ints;
using test::ints;
using test::out;
using test::Reals;
using test::reals;

constexpr double R = 8.31451, T = 800.0, RT = R * T;

/// {A, B} : {C, D} by amounts N (phase-local 1..4): G of GSOLUS then
/// GSLBTS and the partials, with the older body's arguments.
struct OlderSums {
    Ints ks = {2, 2}, offsets = {2, 2};
    // End members A:C, A:D, B:C, B:D; excess: sublattice 1 with C fixed
    // (two orders, counts present), with D fixed (no term); sublattice 2
    // with A fixed (one order), with B fixed (count 0: no values).
    Reals g = {-1000.0, -2500.0, -4000.0, -3000.0, -6000.0, 1500.0, 2200.0};
    Ints codes = {1, 2, 0, 0, 0, 1, 0, 1, 0};
    Ints counts = {3, 1, 0};
    int pc = 1, pn = 1, pv = 1;
    double run(const Reals& n, Reals& partials) {
        const Reals ns = {n[0] + n[1], n[2] + n[3]};
        const Reals y = {n[0] / ns[0], n[1] / ns[0], n[2] / ns[1], n[3] / ns[1]};
        const double e = n[0] + n[1] + n[2] + n[3];
        Reals yp(5, 0.0), work(4, 0.0);
        Ints ic(5, 0);
        partials.assign(6, 0.0);
        double gsum = 0.0;
        pc = pn = pv = 1;
        GSOLUS(R, T, 0, 0, 2, ints(ks), 0, reals(y), 0, out(yp), pv, reals(g), 0, 2, e, reals(ns), ints(offsets), 0,
               gsum, out(partials));
        GSLBTS(R, T, 0, 2, ints(ks), 0, reals(y), 0, 1, 2, out(yp), DataPool<std::int32_t>{ic.data(), 5},
               ints(offsets), out(work), reals(n), reals(ns), e, 0, 0, 0, 0, pc, pn, pv, ints(codes), ints(counts),
               reals(g), 4, gsum, out(partials));
        return gsum;
    }
};

TEST(OlderFixedSublatticeSums, TheSumsAndTheirDerivativesByTheAmounts) {
    OlderSums s;
    const Reals n = {0.7, 0.3, 0.9, 1.1};
    Reals partials;
    const double g = s.run(n, partials);
    EXPECT_EQ(s.pc, 10);
    EXPECT_EQ(s.pn, 4);
    EXPECT_EQ(s.pv, 8);
    // E times the molar sum over R T.
    const double ya = 0.7, yb = 0.3, yc = 0.45, yd = 0.55, e = 3.0;
    const double molar = ya * yc * -1000.0 + ya * yd * -2500.0 + yb * yc * -4000.0 + yb * yd * -3000.0 +
                         ya * yb * yc * (-6000.0 + 1500.0 * (ya - yb)) + yc * yd * ya * 2200.0;
    EXPECT_NEAR(g, e * molar / RT, 1e-12);
    EXPECT_EQ(partials[0], 0.0);
    for (int i = 0; i < 4; ++i) {
        Reals up = n, down = n, scratch;
        up[static_cast<std::size_t>(i)] += 1e-6;
        down[static_cast<std::size_t>(i)] -= 1e-6;
        const double fd = (s.run(up, scratch) - s.run(down, scratch)) / 2e-6;
        EXPECT_NEAR(partials[static_cast<std::size_t>(i + 1)], fd, 1e-7) << i;
    }
}

TEST(OlderFixedSublatticeSums, ZeroFractionsAndAnExcessFlagOfZero) {
    OlderSums s;
    // B absent: the combinations with B fixed still move the lists, and a
    // zero end-member product still takes its value.
    Reals partials;
    const double g = s.run({1.0, 0.0, 0.9, 1.1}, partials);
    EXPECT_EQ(s.pc, 10);
    EXPECT_EQ(s.pv, 8);
    EXPECT_TRUE(std::isfinite(g));
    for (double d : partials) EXPECT_TRUE(std::isfinite(d));
    // Without excess: one code read, nothing added.
    Reals y = {0.5, 0.5, 0.5, 0.5}, yp(5, 0.0), work(4, 0.0), p(6, 0.0);
    Ints ic(5, 0);
    double sum = 1.5;
    int pc = 1, pn = 1, pv = 1;
    const Ints flag0 = {0, 7};
    GSLBTS(R, T, 0, 2, ints(s.ks), 0, reals(y), 0, 1, 2, out(yp), DataPool<std::int32_t>{ic.data(), 5},
           ints(s.offsets), out(work), reals(y), reals({1.0, 1.0}), 2.0, 0, 0, 0, 0, pc, pn, pv, ints(flag0),
           ints({}), reals({}), 4, sum, out(p));
    EXPECT_EQ(pc, 2);
    EXPECT_EQ(sum, 1.5);
    EXPECT_EQ(p, Reals(6, 0.0));
}

}  // namespace
}  // namespace kv
