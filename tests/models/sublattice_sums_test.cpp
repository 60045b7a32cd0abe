#include "models/sublattice_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model_test_support.h"
#include "models/solution_sums.h"

namespace kv::test {
namespace {

using SublatticeSums = ModelTest;
using Molar = std::function<double(const Reals& y)>;

/// The reduced derivatives dQ/dy(L) - sum over m of L's sublattice of y(m)
/// dQ/dy(m), the fractions taken as independent, by central differences.
/// BLOCKS: the number of constituents of each sublattice.
Reals reduced(const Molar& q, const Reals& y, const std::vector<int>& blocks) {
    const Reals d = gradient(q, y, 1e-6);
    Reals r(y.size());
    std::size_t start = 0;
    for (int size : blocks) {
        double sum = 0.0;
        for (int m = 0; m < size; ++m) sum += y[start + m] * d[start + m];
        for (int m = 0; m < size; ++m) r[start + m] = d[start + m] - sum;
        start += size;
    }
    return r;
}

TEST_F(SublatticeSums, EndMembersOfTwoSublattices) {
    const Ints ncon = {2, 2};
    const Reals y = {0.6, 0.4, 0.25, 0.75};
    const Reals g = {-1000.0, -2000.0, -3000.0, -4000.0};  // A:C, A:D, B:C, B:D
    // The phase's slots start at the second entry of a longer vector.
    Reals partials(6, 0.0);
    double sum = 0.0;
    int ir = 1;
    GSLUS4(4, 2, ints(ncon), 2, reals(y), 0, 0, ir, reals(g), sum, out(partials));
    EXPECT_NEAR(sum, -2550.0, 1e-9);
    EXPECT_EQ(ir, 5);
    auto q = [&](const Reals& z) {
        return g[0] * z[0] * z[2] + g[1] * z[0] * z[3] + g[2] * z[1] * z[2] + g[3] * z[1] * z[3];
    };
    const Reals want = reduced(q, y, {2, 2});
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(partials[l + 1], want[l], 1e-6) << l;
    EXPECT_DOUBLE_EQ(partials[0], 0.0);
    EXPECT_DOUBLE_EQ(partials[5], 0.0);
    // A zero fraction: its end members add nothing to any slot but the total still applies.
    const Reals y0 = {1.0, 0.0, 0.25, 0.75};
    Reals p0(6, 0.0);
    double s0 = 0.0;
    ir = 1;
    GSLUS4(4, 2, ints(ncon), 2, reals(y0), 0, 0, ir, reals(g), s0, out(p0));
    EXPECT_NEAR(s0, -1000.0 * 0.25 - 2000.0 * 0.75, 1e-9);
    EXPECT_NEAR(p0[2], -s0, 1e-9);  // B: only the subtracted total
}

TEST_F(SublatticeSums, OrderingDifferenceOfTheEndMemberSum) {
    const Ints ncon = {2, 2};
    const Reals g = {-1000.0, -2000.0, -3000.0, -4000.0};
    const Reals ordered = {0.9, 0.1, 0.2, 0.8}, disordered = {0.55, 0.45, 0.55, 0.45};
    Reals p2(4, 0.0), p1(4, 0.0), a(4, 0.0), b(4, 0.0);
    double sum = 0.0, s2 = 0.0, s1 = 0.0;
    int ir = 1;
    NEWGSLUC4(reals(disordered), 4, 2, ints(ncon), 1, reals(ordered), 0, 0, ir, reals(g), sum, out(p2), out(p1));
    EXPECT_EQ(ir, 5);
    ir = 1;
    GSLUS4(4, 2, ints(ncon), 1, reals(ordered), 0, 0, ir, reals(g), s2, out(a));
    ir = 1;
    GSLUS4(4, 2, ints(ncon), 1, reals(disordered), 0, 0, ir, reals(g), s1, out(b));
    EXPECT_NEAR(sum, s2 - s1, 1e-9);
    for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(p2[l], a[l], 1e-9);
        EXPECT_NEAR(p1[l], b[l], 1e-9);
    }
    // The same fractions on both sides: nothing added, equal derivatives.
    Reals q2(4, 0.0), q1(4, 0.0);
    double zero = 0.0;
    ir = 1;
    NEWGSLUC4(reals(ordered), 4, 2, ints(ncon), 1, reals(ordered), 0, 0, ir, reals(g), zero, out(q2), out(q1));
    EXPECT_NEAR(zero, 0.0, 1e-12);
    EXPECT_EQ(q1, q2);
}

/// Sublattice 1 of four constituents (1..4), sublattice 2 of three (5..7),
/// with one term of every kind and one binary without data.
struct SublatticePhase {
    Ints ncon = {4, 3};
    Ints idata = {1,                                                   // any flag
                  1, 1, 2, 5, 2, 3, 6, 7, 1, 2, 3, 7, 0, 0, 0, 0,      // binaries
                  1, 2, 5, 6, 7, 4, 1, 2, 3, 5, 1, 0, 0, 0, 0,         // ternaries: kinds 4 and 1
                  1, 1, 2, 3, 4, 6, 1, 0, 0, 0, 0, 0,                  // quaternary
                  1, 1, 2, 5, 6, 1, 0, 0, 0, 0,                        // reciprocal
                  0};                                                  // square-root switch
    Reals values = {-8000.0, 1500.0, -6000.0, 2000.0, -3000.0, 500.0, 700.0, -12000.0, 4000.0};
    double molar(const Reals& y) const {
        const Reals& v = values;
        const double u = (1.0 - y[4] - y[5] - y[6]) / 3.0;
        return y[0] * y[1] * (v[0] + v[1] * (y[0] - y[1])) * y[4] + y[5] * y[6] * v[2] * y[2] +
               y[4] * y[5] * y[6] * (v[3] * (y[4] + u) + v[4] * (y[5] + u) + v[5] * (y[6] + u)) * y[1] +
               v[6] * y[0] * y[1] * y[2] * y[4] + v[7] * y[0] * y[1] * y[2] * y[3] * y[5] +
               v[8] * y[0] * y[1] * y[4] * y[5];
    }
};

TEST_F(SublatticeSums, ExcessTermsOfEveryKindAgreeWithFiniteDifferences) {
    const SublatticePhase ph;
    const Reals y = {0.1, 0.2, 0.3, 0.4, 0.5, 0.3, 0.2};
    const Reals want = reduced([&](const Reals& z) { return ph.molar(z); }, y, {4, 3});
    for (int stride : {1, 2}) {
        SCOPED_TRACE(stride);
        Reals values(ph.values.size() * stride, -1e9);
        for (std::size_t k = 0; k < ph.values.size(); ++k) values[k * stride] = ph.values[k];
        Reals partials(7, 0.0);
        double g = 0.0;
        int ip = 1, ir = 1;
        GSBTS4(2, ints(ph.ncon), reals(y), 1, 0, 0, 0, ip, ir, stride, ints(ph.idata), reals(values), g,
               out(partials));
        EXPECT_NEAR(g, ph.molar(y), 1e-9);
        for (int l = 0; l < 7; ++l) EXPECT_NEAR(partials[l], want[l], 1e-6) << l;
        EXPECT_EQ(ip, static_cast<int>(ph.idata.size()) + 1);
        EXPECT_EQ(ir, 1 + static_cast<int>(ph.values.size()) * stride);
        // Each sublattice's fraction-weighted slots add up to 0.
        double s1 = 0.0, s2 = 0.0;
        for (int l = 0; l < 4; ++l) s1 += y[l] * partials[l];
        for (int l = 4; l < 7; ++l) s2 += y[l] * partials[l];
        EXPECT_NEAR(s1, 0.0, 1e-9);
        EXPECT_NEAR(s2, 0.0, 1e-9);
    }
    // An excess block without terms, and one whose sections are all empty.
    Reals partials(7, 0.0);
    double g = 0.0;
    int ip = 1, ir = 1;
    GSBTS4(2, ints(ph.ncon), reals(y), 1, 0, 0, 0, ip, ir, 1, ints({0, 9}), reals({}), g, out(partials));
    EXPECT_EQ(ip, 2);
    ip = 1;
    GSBTS4(2, ints(ph.ncon), reals(y), 1, 0, 0, 0, ip, ir, 1, ints({1, 0, 0, 0, 0, 0}), reals({}), g, out(partials));
    EXPECT_EQ(ip, 7);
    EXPECT_DOUBLE_EQ(g, 0.0);
}

TEST_F(SublatticeSums, ABlockChangedInItsPlaceIsReadAsItNowStands) {
    // One binary record L y_i y_j y_k (L = -1000) rewritten in place, then
    // read with other sublattices: each call sums the block as it stands.
    const Reals y = {0.2, 0.3, 0.5, 0.6, 0.4};
    Ints idata = {1, 1, 1, 2, 4, 1, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        int i, j, k;
        Ints ncon;
        double want;
    };
    const Case cases[] = {
        {1, 2, 4, {3, 2}, -1000.0 * 0.2 * 0.3 * 0.6},  // (1, 2 : 4)
        {1, 3, 4, {3, 2}, -1000.0 * 0.2 * 0.5 * 0.6},  // (1, 3 : 4)
        {1, 4, 5, {3, 2}, -1000.0 * 0.2 * 0.6 * 0.4},  // (1 : 4, 5)
        {1, 2, 3, {2, 3}, -1000.0 * 0.2 * 0.3 * 0.5},  // (1, 2 : 3) of (2)(3)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        idata[2] = c.i;
        idata[3] = c.j;
        idata[4] = c.k;
        Reals partials(5, 0.0);
        double g = 0.0;
        int ip = 1, ir = 1;
        GSBTS4(2, ints(c.ncon), reals(y), 1, 0, 0, 0, ip, ir, 1, ints(idata), reals({-1000.0}), g, out(partials));
        EXPECT_NEAR(g, c.want, 1e-9);
        EXPECT_EQ(ip, static_cast<int>(idata.size()) + 1);
        EXPECT_EQ(ir, 2);
    }
}

TEST_F(SublatticeSums, ATernaryOfTypeOneOrThreeTakesOneValue) {
    // Sublattice 1 of three constituents, sublattice 2 of two: the ternary
    // (1, 2, 3 : 4) of type 1 (or 3) is L y1 y2 y3 y4, one value read.
    const Ints ncon = {3, 2};
    const Reals y = {0.2, 0.3, 0.5, 0.6, 0.4};
    const double l = -9000.0;
    const Reals want = reduced([&](const Reals& z) { return l * z[0] * z[1] * z[2] * z[3]; }, y, {3, 2});
    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        const Ints idata = {1, 0, 1, 1, 2, 3, 4, type, 0, 0, 0, 0, 0, 0, 0};
        Reals partials(5, 0.0);
        double g = 0.0;
        int ip = 1, ir = 1;
        GSBTS4(2, ints(ncon), reals(y), 1, 0, 0, 0, ip, ir, 1, ints(idata), reals({l, 777.0}), g, out(partials));
        EXPECT_NEAR(g, l * 0.2 * 0.3 * 0.5 * 0.6, 1e-9);
        EXPECT_EQ(ir, 2);
        EXPECT_EQ(ip, static_cast<int>(idata.size()) + 1);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(partials[k], want[k], 1e-6) << k;
    }
}

TEST_F(SublatticeSums, AReciprocalTermIsAQuaternaryWithOneCorrectionPerSublattice) {
    // The same four fractions and coefficient: L y1 y2 y3 y4 as a quaternary
    // of one sublattice (GSLBT4) and as the reciprocal A,B:C,D of (A,B,X)(C,D,Y).
    const double l = -5000.0, g = l * 0.2 * 0.3 * 0.4 * 0.1;
    const Reals raw = {g / 0.2, g / 0.3, g / 0.4, g / 0.1};  // dG/dy
    Reals quaternary(4, 0.0);
    double gq = 0.0;
    int pl = 1, pv = 1;
    GSLBT4(4, 1, reals({0.2, 0.3, 0.4, 0.1}), 0, 0, 0, pl, pv, 1, ints({0, 0, 0, 1, 1, 2, 3, 4, 1, 0, 0, 0, 0}),
           reals({l}), gq, out(quaternary));
    EXPECT_NEAR(gq, g, 1e-12);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(quaternary[k], raw[k] - 4.0 * g, 1e-12) << k;
    const Ints ncon = {3, 3};
    const Reals y = {0.2, 0.3, 0.5, 0.4, 0.1, 0.5};
    Reals reciprocal(6, 0.0);
    double gr = 0.0;
    int ip = 1, ir = 1;
    GSBTS4(2, ints(ncon), reals(y), 1, 0, 0, 0, ip, ir, 1, ints({1, 0, 0, 0, 1, 1, 2, 4, 5, 1, 0, 0, 0, 0, 0}),
           reals({l}), gr, out(reciprocal));
    EXPECT_NEAR(gr, g, 1e-12);
    const Reals want = {raw[0] - 2.0 * g, raw[1] - 2.0 * g, -2.0 * g, raw[2] - 2.0 * g, raw[3] - 2.0 * g, -2.0 * g};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(reciprocal[k], want[k], 1e-12) << k;
    EXPECT_EQ(ip, 16);
    EXPECT_EQ(ir, 2);
}

TEST_F(SublatticeSums, MagneticAndPressureEndMemberSums) {
    const Ints ncon = {2, 1};
    const Reals y = {0.3, 0.7, 1.0};
    // Magnetic: end member A:C present (value 500), B:C absent; then an excess binary (1, 2, 3) of one value.
    const Ints idata = {1, 0, 1, 1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0};
    const Reals rdata = {-1.0, 500.0, -1.0, 80.0};
    Reals partials(3, 0.0);
    double g = 0.0;
    int ip = 1, ir = 2;
    GSLSM4(true, 3, 2, ints(ncon), 1, reals(y), 0, 0, 0, ip, ir, ints(idata), reals(rdata), g, out(partials));
    EXPECT_DOUBLE_EQ(g, 0.3 * 500.0);
    EXPECT_EQ(ip, 3);
    EXPECT_EQ(ir, 4);
    ip = 1;
    ir = 2;
    g = 0.0;
    partials.assign(3, 0.0);
    GSLSM4(false, 3, 2, ints(ncon), 1, reals(y), 0, 0, 0, ip, ir, ints(idata), reals(rdata), g, out(partials));
    EXPECT_NEAR(g, 0.3 * 500.0 + 80.0 * 0.3 * 0.7, 1e-12);
    EXPECT_EQ(ip, static_cast<int>(idata.size()) + 1);
    EXPECT_EQ(ir, 6);
    // Pressure: A:C has two coefficients, B:C one; called twice on the same outputs.
    const Ints pidata = {2, 1};
    const Reals prdata = {-1.0, 1e-5, -1.0, 2e-5, -1.0, 3e-5};
    Reals pv(9, 7.0), dpv(9 * 4, 7.0);
    for (int pass = 0; pass < 2; ++pass) {
        ip = 1;
        ir = 2;
        GSUPS4(3, 2, ints(ncon), 1, reals(y), 0, 0, 0, ip, ir, ints(pidata), reals(prdata), out(pv), out(dpv), 4);
    }
    EXPECT_NEAR(pv[0], 0.3 * 1e-5 + 0.7 * 3e-5, 1e-18);
    EXPECT_NEAR(pv[1], 0.3 * 2e-5, 1e-18);
    EXPECT_DOUBLE_EQ(pv[2], 0.0);
    // Column 1: A gains 1e-5 (its term over its fraction) less the sum; C the whole sum less the sum.
    EXPECT_NEAR(dpv[0], 1e-5 - pv[0], 1e-18);
    EXPECT_NEAR(dpv[1], 3e-5 - pv[0], 1e-18);
    EXPECT_NEAR(dpv[2], 0.3 * 1e-5 + 0.7 * 3e-5 - pv[0], 1e-18);
    EXPECT_DOUBLE_EQ(dpv[3], 7.0);  // row 4 is not the phase's
    EXPECT_EQ(ir, 8);
}

/// Site fractions y = n / NS of a phase of two sublattices of two constituents.
struct Amounts {
    Reals n;
    Reals ns() const { return {n[0] + n[1], n[2] + n[3]}; }
    Reals y() const {
        const Reals s = ns();
        return {n[0] / s[0], n[1] / s[0], n[2] / s[1], n[3] / s[1]};
    }
    double total() const { return n[0] + n[1] + n[2] + n[3]; }
};

TEST_F(SublatticeSums, OlderSumsGiveTheDerivativesByTheAmounts) {
    const double a = RGAS, b = 700.0, ab = a * b;
    const Ints ks = {2, 2}, kcum = {2, 4};
    // Excess: sublattice 1 mixing with C fixed (L = -5000), with D fixed (L = 3000 + one order 1000);
    // sublattice 2 mixing with A fixed (-2000), with B fixed (no term).
    const Ints codes = {1, 2, 1, 0};
    const Reals values = {-5000.0, 3000.0, 1000.0, -2000.0};
    auto excess = [&](const Amounts& m) {
        const Reals y = m.y();
        const double s1 = y[0] * y[1] * (y[2] * -5000.0 + y[3] * (3000.0 + 1000.0 * (y[0] - y[1])));
        const double s2 = y[2] * y[3] * y[0] * -2000.0;
        return m.total() * (s1 + s2) / ab;
    };
    // End members: A:C 100, A:D absent, B:C -300, B:D 40.
    const Ints ecodes = {1, 0, 1, 1};
    const Reals evalues = {100.0, -300.0, 40.0};
    auto unary = [&](const Amounts& m) {
        const Reals y = m.y();
        return m.total() * (100.0 * y[0] * y[2] - 300.0 * y[1] * y[2] + 40.0 * y[1] * y[3]) / ab;
    };
    const Amounts m{{0.3, 0.9, 0.5, 0.7}};
    const Reals y = m.y(), ns = m.ns();
    Reals yp(5, 0.0), dgw(4, 0.0);
    std::vector<std::int32_t> ic(5, 0);
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        Reals dout(5, 0.0);
        double gout = 0.0;
        int pc = 1, pv = 1;
        if (which == 0)
            GSBTSM(a, b, 0, 2, ints(ks), 0, reals(y), 0, 0, 2, out(yp), DataPool<std::int32_t>{ic.data(), 5},
                   ints(kcum), out(dgw), reals(m.n), reals(ns), m.total(), 0, 0, 0, pc, pv, ints(codes),
                   reals(values), 4, gout, out(dout));
        else
            GSLUSM(a, b, 0, 0, 2, ints(ks), 0, reals(y), 0, out(yp), pc, ints(ecodes), pv, reals(evalues), 0, 0, 2,
                   m.total(), reals(ns), ints(kcum), 0, gout, out(dout));
        auto f = which == 0 ? std::function<double(const Amounts&)>(excess) : unary;
        EXPECT_NEAR(gout, f(m), 1e-12);
        const Reals fd = gradient([&](const Reals& a) { return f(Amounts{a}); }, m.n, 1e-6);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(dout[k + 1], fd[k], 1e-7) << k;
        EXPECT_DOUBLE_EQ(dout[0], 0.0);
        EXPECT_EQ(pc, 5);
        EXPECT_EQ(pv, which == 0 ? 5 : 4);
    }
}

}  // namespace
}  // namespace kv::test
