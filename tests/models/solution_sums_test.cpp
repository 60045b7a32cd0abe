#include "models/solution_sums.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "model_test_support.h"
#include "models/newer_solution_sums.h"

namespace kv::test {
namespace {

using SolutionSums = ModelTest;
using Molar = std::function<double(const Reals& x)>;

/// dG/dn_k of G(n) = N Q(n / N) by central differences (the chemical
/// potentials of a molar quantity Q), at the amounts N.
Reals potentials(const Molar& q, const Reals& n) {
    return gradient(
        [&](const Reals& a) {
            double sum = 0.0;
            for (double v : a) sum += v;
            return sum * q(fractions_of(a));
        },
        n, 1e-6);
}

/// A Redlich-Kister series L0 .. at d.
double series(const Reals& l, double d) {
    double s = 0.0, p = 1.0;
    for (double v : l) {
        s += v * p;
        p *= d;
    }
    return s;
}

/// Three-valued ternary term x_i x_j x_k sum L_m (x_m + (1 - x_i - x_j - x_k)/3).
double ternary3(double xi, double xj, double xk, double li, double lj, double lk) {
    const double u = (1.0 - xi - xj - xk) / 3.0;
    return xi * xj * xk * (li * (xi + u) + lj * (xj + u) + lk * (xk + u));
}

TEST_F(SolutionSums, BinaryRedlichKisterExcessAndPartials) {
    // The phase is species 3 and 4 of a system of five: x = (0.3, 0.7), L0 = -20000, L1 = 5000.
    const Reals x = {0.0, 0.0, 0.3, 0.7, 0.0};
    const Ints list = {1, 2, 2, 0, 0};
    for (double g1 : {0.0, -1000.0}) {
        SCOPED_TRACE(g1);
        const Reals values = {g1, -3000.0 * (g1 != 0.0), -20000.0, 5000.0};
        Reals partials(5, 99.0);
        double g = -1.0;
        int pl = 1, pv = 1;
        GSOL4(2, 3, reals(x), 0, 0, 0, pl, pv, ints(list), reals(values), g, out(partials));
        const double reference = g1 == 0.0 ? 0.0 : 0.3 * -1000.0 + 0.7 * -3000.0;
        EXPECT_NEAR(g, reference - 4620.0, 1e-9);
        EXPECT_NEAR(g + partials[2], values[0] - 9310.0, 1e-9);
        EXPECT_NEAR(g + partials[3], values[1] - 2610.0, 1e-9);
        EXPECT_DOUBLE_EQ(partials[0], 99.0);
        EXPECT_DOUBLE_EQ(partials[4], 99.0);
        EXPECT_EQ(pl, 6);  // one record and the terminator, no ternary flag for two species
        EXPECT_EQ(pv, 5);
    }
}

// One record at a time, the molar excess Q and its raw derivatives by hand:
// the partial contributions are dQ/dy_k + S, S = -sum y_l dQ/dy_l.
TEST_F(SolutionSums, OneRecordGivesItsExcessAndPartials) {
    struct Case {
        const char* what;
        Ints list;
        Reals values;
        Reals y;
        double g;
        Reals raw;  // dQ/dy
        double s;
    };
    const Case cases[] = {
        {"binary L0", {1, 2, 1, 0, 0}, {1000.0}, {0.3, 0.5}, 150.0, {500.0, 300.0}, -300.0},
        {"binary L0, L1", {1, 2, 2, 0, 0}, {1000.0, 500.0}, {0.4, 0.4}, 160.0, {480.0, 320.0}, -320.0},
        // y1 y2 y3 sum L_m (y_m + u), u = (1 - sum y)/3 = 0 here; dQ/dy1 =
        // y2 y3 (230) + y1 y2 y3 (L1 - (L1 + L2 + L3)/3) = 34.5 - 3.
        {"ternary", {0, 0, 1, 1, 2, 3, 4, 0, 0, 0, 0}, {100.0, 200.0, 300.0}, {0.2, 0.3, 0.5}, 6.9, {31.5, 23.0, 16.8}, -21.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.y.size());
        Reals partials(static_cast<std::size_t>(n), 0.0);
        double g = 0.0;
        int pl = 1, pv = 1;
        GSLBT4(n, 1, reals(c.y), 0, 0, 0, pl, pv, 1, ints(c.list), reals(c.values), g, out(partials));
        EXPECT_NEAR(g, c.g, 1e-12);
        double s = 0.0;
        for (int k = 0; k < n; ++k) s -= c.y[static_cast<std::size_t>(k)] * c.raw[static_cast<std::size_t>(k)];
        EXPECT_NEAR(s, c.s, 1e-12);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(partials[static_cast<std::size_t>(k)], c.raw[static_cast<std::size_t>(k)] + c.s, 1e-12) << k;
        EXPECT_EQ(pv, 1 + static_cast<int>(c.values.size()));
    }
}

/// A four-species phase with binaries, both ternary kinds and a quaternary,
/// and its molar excess written out by hand.
struct FourSpecies {
    Ints list = {1, 2, 3, 2, 4, 1, 3, 4, 2, 0, 0,        // binaries
                 1, 1, 2, 3, 4, 2, 3, 4, 1, 1, 3, 4, 0, 0, 0, 0,  // ternaries (one of kind 0)
                 1, 1, 2, 3, 4, 1, 0, 0, 0, 0};          // quaternary
    Reals values = {-10000.0, 3000.0, -800.0,  // (1,2)
                    -5000.0,                   // (2,4)
                    2000.0, -1500.0,           // (3,4)
                    4000.0, -2000.0, 1000.0,   // (1,2,3) kind 4
                    7000.0,                    // (2,3,4) kind 1
                    -9000.0};                  // (1,2,3,4)
    double molar(const Reals& x) const {
        const Reals& v = values;
        return x[0] * x[1] * series({v[0], v[1], v[2]}, x[0] - x[1]) + x[1] * x[3] * v[3] +
               x[2] * x[3] * series({v[4], v[5]}, x[2] - x[3]) + ternary3(x[0], x[1], x[2], v[6], v[7], v[8]) +
               v[9] * x[1] * x[2] * x[3] + v[10] * x[0] * x[1] * x[2] * x[3];
    }
};

TEST_F(SolutionSums, ExcessSumsAgreeWithFiniteDifferencesAtBothStrides) {
    const FourSpecies phase;
    const Reals n = {0.4, 1.1, 0.7, 0.8};
    const Reals x = fractions_of(n);
    const Reals mu = potentials([&](const Reals& y) { return phase.molar(y); }, n);
    for (int stride : {1, 2}) {
        SCOPED_TRACE(stride);
        Reals values(phase.values.size() * stride + 1, -1e9);
        for (std::size_t k = 0; k < phase.values.size(); ++k) values[k * stride] = phase.values[k];
        Reals partials(4, 0.0);
        double g = 0.0;
        int pl = 1, pv = 1;
        GSLBT4(4, 1, reals(x), 0, 0, 0, pl, pv, stride, ints(phase.list), reals(values), g, out(partials));
        EXPECT_NEAR(g, phase.molar(x), 1e-9);
        double duhem = 0.0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(g + partials[k], mu[k], 1e-5) << k;
            duhem += x[k] * partials[k];
        }
        EXPECT_NEAR(duhem, 0.0, 1e-9);
        EXPECT_EQ(pl, static_cast<int>(phase.list.size()) + 1);
        EXPECT_EQ(pv, 1 + static_cast<int>(phase.values.size()) * stride);
    }
}

TEST_F(SolutionSums, TheListsHaveOnlyThePartsTheSpeciesAllow) {
    const Reals x = {0.2, 0.3, 0.5};
    // Three species, ternary flag 0: no quaternary flag follows.
    const Ints list = {1, 2, 0, 0, 0, 0, 77};
    Reals partials(3, 0.0);
    double g = 0.0;
    int pl = 1, pv = 1;
    GSLBT4(3, 1, reals(x), 0, 0, 0, pl, pv, 1, ints(list), reals({}), g, out(partials));
    EXPECT_EQ(pl, 7);
    EXPECT_EQ(pv, 1);
    EXPECT_DOUBLE_EQ(g, 0.0);
    // One binary of one order: G = L0 x1 x2, partials -2 G plus L0 x2, L0 x1.
    const Ints one = {1, 3, 1, 0, 0, 0};
    const Reals l0 = {-6000.0};
    pl = pv = 1;
    GSLBT4(3, 1, reals(x), 0, 0, 0, pl, pv, 1, ints(one), reals(l0), g, out(partials));
    EXPECT_NEAR(g, -6000.0 * 0.2 * 0.5, 1e-9);
    EXPECT_NEAR(partials[0], -2.0 * g + -6000.0 * 0.5, 1e-9);
    EXPECT_NEAR(partials[1], -2.0 * g, 1e-9);
    EXPECT_NEAR(partials[2], -2.0 * g + -6000.0 * 0.2, 1e-9);
    // One species: nothing read.
    pl = pv = 1;
    GSOL4(1, 1, reals(x), 0, 0, 0, pl, pv, ints(one), reals(l0), g, out(partials));
    EXPECT_DOUBLE_EQ(g, 0.2 * -6000.0);
    EXPECT_EQ(pl, 1);
    EXPECT_EQ(pv, 2);
}

/// The older excess of four constituents in the test's data, J per mole.
double older_molar(const Reals& x, bool three_values) {
    const double pair = x[0] * x[1] * series({-10000.0, 3000.0}, x[0] - x[1]) + x[2] * x[3] * -4000.0;
    if (!three_values) return pair + 6000.0 * x[0] * x[1] * x[3];
    return pair + ternary3(x[0], x[1], x[3], 6000.0, -1000.0, 2500.0);
}

TEST_F(SolutionSums, OlderSumsAgreeWithFiniteDifferencesOverTheAmounts) {
    const double r = RGAS, t = 900.0, rt = r * t;
    const Reals n = {0.5, 1.0, 0.25, 1.25};
    const Reals x = fractions_of(n);
    for (bool three : {false, true}) {
        SCOPED_TRACE(three);
        const Reals mu = potentials([&](const Reals& y) { return older_molar(y, three); }, n);
        double total = 0.0;
        for (double v : n) total += v;
        // GSOLBT: pairs (1,2) 2 coefficients, (1,3) none, (1,4) presence 0, (2,3) none, (2,4) none,
        // (3,4) 1; listed triples (code 3 or 4): (2,1,3) names none, (1,2,4).
        const Ints codes = {2, 0, 1, 0, 0, 1, three ? 4 : 3};
        const Ints counts = {1, 0, 1, 2, 2, 1, 3, 1, 2, 4, 1};
        Reals values = {-10000.0, 3000.0, -4000.0};
        if (three)
            values.insert(values.end(), {6000.0, -1000.0, 2500.0});
        else
            values.push_back(6000.0);
        Reals p(4, 0.0);
        double g = 0.0;
        int pc = 1, pn = 1, pv = 1;
        GSOLBT(r, t, 1, 4, 1, 0, reals(n), reals(x), 0, 0, 0, pc, pn, pv, ints(codes), ints(counts), reals(values), g,
               out(p));
        EXPECT_NEAR(g * rt, total * older_molar(x, three), 1e-8);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k] * rt, mu[k], 1e-5) << k;
        EXPECT_EQ(pc, 8);
        EXPECT_EQ(pn, 12);
        EXPECT_EQ(pv, static_cast<int>(values.size()) + 1);

        // GSLBT2 on the same data in its own layout: presence words in the
        // code list before visited triples, headers ended by a 0 header.
        const Ints codes2 = {2, 0, 0, 0, 0, 1, three ? 4 : 3, 2, 1, 3, 1, 2, 4, 1, 0, 0, 0};
        Reals values2 = values;
        Reals dg(4, 0.0);
        double gsum = 0.0;
        pc = pv = 1;
        GSLBT2(r, t, 1, 4, 1, 0, reals(n), reals(x), 0, 0, pc, pv, ints(codes2), reals(values2), gsum, out(dg));
        EXPECT_NEAR(gsum * rt, total * older_molar(x, three), 1e-8);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(dg[k] * rt, mu[k], 1e-5) << k;
        EXPECT_EQ(pc, static_cast<int>(codes2.size()) + 1);
    }
}

TEST_F(SolutionSums, OlderSumsOfFewConstituentsAndEqualCornerValues) {
    const Reals n = {0.3, 0.7, 0.6};
    const Reals x = fractions_of(n);
    // GSOLBT: one constituent reads and changes nothing; two read one pair code and a ternary code.
    {
        Reals p = {5.0, 0.0, 0.0};
        double g = 1.0;
        int pc = 1, pn = 1, pv = 1;
        GSOLBT(RGAS, 1000.0, 0, 1, 1, 0, reals(n), reals(x), 0, 0, 0, pc, pn, pv, ints({1}), ints({}), reals({2.0}), g,
               out(p));
        EXPECT_EQ(pc + pn + pv, 3);
        EXPECT_DOUBLE_EQ(p[0], 5.0);
        EXPECT_DOUBLE_EQ(g, 1.0);
        GSOLBT(RGAS, 1000.0, 0, 2, 1, 0, reals(n), reals(x), 0, 0, 0, pc, pn, pv, ints({0, 0}), ints({}), reals({}), g,
               out(p));
        EXPECT_EQ(pc, 3);
    }
    // GSLBT2 with two constituents reads no ternary code; with one it only divides.
    {
        Reals dg = {8.0, 0.0, 0.0};
        double g = 0.0;
        int pc = 1, pv = 1;
        GSLBT2(2.0, 4.0, 0, 2, 1, 0, reals(n), reals(x), 0, 0, pc, pv, ints({0, 9}), reals({}), g, out(dg));
        EXPECT_EQ(pc, 2);
        dg = {8.0, 0.0, 0.0};
        pc = 1;
        GSLBT2(2.0, 4.0, 0, 1, 1, 0, reals(n), reals(x), 0, 0, pc, pv, ints({}), reals({}), g, out(dg));
        EXPECT_DOUBLE_EQ(dg[0], 1.0);
    }
    // Code 4 with equal corner values gives code 3's sum and partials.
    {
        const Ints listed3 = {0, 0, 0, 3}, listed4 = {0, 0, 0, 4};
        const Ints counts = {1, 1, 2, 3};
        Reals p3(3, 0.0), p4(3, 0.0);
        double g3 = 0.0, g4 = 0.0;
        int a = 1, b = 1, c = 1;
        GSOLBT(RGAS, 1000.0, 0, 3, 1, 0, reals(n), reals(x), 0, 0, 0, a, b, c, ints(listed3), ints(counts),
               reals({1234.0}), g3, out(p3));
        a = b = c = 1;
        GSOLBT(RGAS, 1000.0, 0, 3, 1, 0, reals(n), reals(x), 0, 0, 0, a, b, c, ints(listed4), ints(counts),
               reals({1234.0, 1234.0, 1234.0}), g4, out(p4));
        EXPECT_NEAR(g4, g3, 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p4[k], p3[k], 1e-12);
    }
}

TEST_F(SolutionSums, TheSimpleSolutionTermDividesEveryPartialByRT) {
    const double rt = RGAS * 800.0;
    // One species: GSOLBT leaves it alone, so GSOL scales it itself.
    {
        const Reals w = {2.0}, x = {1.0}, values = {-30000.0};
        Reals p(1, 0.0);
        double g = 0.0;
        int pl = 1, pa = 1, pv = 1, status = 7;
        GSOL(RGAS, 800.0, 1, 1, 1, 0, reals(w), reals(x), 0, 0, 0, pl, pa, pv, ints({}), ints({}), reals(values), g,
             out(p), status);
        EXPECT_NEAR(g, 2.0 * -30000.0 / rt, 1e-12);
        EXPECT_NEAR(p[0], -30000.0 / rt, 1e-12);
        EXPECT_EQ(pa, 2);
        EXPECT_EQ(status, 7);
    }
    // Two species, count mode 1: the auxiliary position steps over one count
    // per species, then the pair's presence entry.
    {
        const Reals n = {0.25, 0.75};
        const Reals x = fractions_of(n);
        const Ints list1 = {1, 0};
        const Ints list2 = {6, 6, 1};
        const Reals values = {-1000.0, -2000.0, -12000.0};
        Reals p(2, 0.0);
        double g = 0.0;
        int pl = 1, pa = 1, pv = 1, status = 0;
        GSOL(RGAS, 800.0, 1, 2, 1, 0, reals(n), reals(x), 0, 0, 0, pl, pa, pv, ints(list1), ints(list2),
             reals(values), g, out(p), status);
        const double gex = -12000.0 * x[0] * x[1];
        EXPECT_NEAR(g * rt, 0.25 * -1000.0 + 0.75 * -2000.0 + gex, 1e-8);
        EXPECT_NEAR(p[0] * rt, -1000.0 - 12000.0 * x[1] * x[1], 1e-8);
        EXPECT_NEAR(p[1] * rt, -2000.0 - 12000.0 * x[0] * x[0], 1e-8);
        EXPECT_EQ(pa, 4);
        EXPECT_EQ(pl, 3);
    }
}

/// The binary Redlich-Kister sums term by term as a plain loop over v = 0 ..
/// m - 1 (d^v, v L d^(v-1), (v + 2) L d^v), the operations in the order the
/// sums take them: the kernel must give these values to the bit.
struct PlainBinary {
    double g = 0.0;
    Reals partials;
};
PlainBinary plain_binary(const Reals& x, const Reals& gs, const Reals& l) {
    PlainBinary r;
    for (std::size_t s = 0; s < x.size(); ++s) r.g += x[s] * gs[s];
    for (std::size_t s = 0; s < x.size(); ++s) r.partials.push_back(gs[s] - r.g);
    const double xi = x[0], xj = x[1], d = xi - xj;
    double a = 0.0, a1 = 0.0, b = 0.0, dv = 1.0, dv1 = 0.0;
    for (int v = 0; v < static_cast<int>(l.size()); ++v) {
        a += l[v] * dv;
        if (v >= 1) a1 += v * l[v] * dv1;
        b += (v + 2) * l[v] * dv;
        dv1 = dv;
        dv *= d;
    }
    r.g += xi * xj * a;
    const double common = 0.0 - xi * xj * b;
    r.partials[0] += xj * (a + xi * a1);
    r.partials[1] += xi * (a - xj * a1);
    for (double& p : r.partials) p += common;
    return r;
}

TEST_F(SolutionSums, BinarySeriesOfEveryLengthMatchesThePlainLoopToTheBit) {
    const Reals coefficients = {-21345.678, 4567.125, -0.0, 1234.5e-3, -987.25, 3.0e4};
    const Reals gs = {-1500.25, 2750.5};
    for (double x1 : {1e-12, 0.013, 0.3, 0.5, 0.77, 1.0 - 1e-9}) {
        const Reals x = {x1, 1.0 - x1};
        for (std::size_t m = 1; m <= coefficients.size(); ++m) {
            SCOPED_TRACE(testing::Message() << "x1 " << x1 << " m " << m);
            const Reals l(coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t>(m));
            const Ints list = {1, 2, static_cast<int>(m), 0, 0};
            Reals values = gs;
            values.insert(values.end(), l.begin(), l.end());
            Reals partials(2, 0.0);
            double g = 0.0;
            int pl = 1, pv = 1;
            newer_solution_sums(2, x.data(), list.data(), pl, values.data(), pv, g, partials.data());
            const PlainBinary want = plain_binary(x, gs, l);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(g), std::bit_cast<std::uint64_t>(want.g));
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(partials[k]), std::bit_cast<std::uint64_t>(want.partials[k])) << k;
            EXPECT_EQ(pv, static_cast<int>(values.size()) + 1);
            EXPECT_EQ(pl, static_cast<int>(list.size()) + 1);
            // And the sums are those of the series: G against its hand value.
            EXPECT_NEAR(g, x[0] * gs[0] + x[1] * gs[1] + x[0] * x[1] * series(l, x[0] - x[1]),
                        1e-9 * (1.0 + std::fabs(g)));
        }
    }
}

}  // namespace
}  // namespace kv::test
