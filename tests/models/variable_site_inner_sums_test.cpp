#include "models/variable_site_inner_sums.h"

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

constexpr double R = 8.31451, T = 1000.0, RT = R * T;

/// One call of GBTSV7 (or GBTSV6 with the presence set W and weight Z) on
/// the solution at offset 2 of a vector of six, fractions X = Y; returns
/// G and fills P with the partials.
struct Call {
    bool binary = true;
    int i = 1, j = 2, k = 3, n = 3;
    Ints codes, flags;
    Reals values;
    int flag_switch = 0;
    bool six = false;
    Reals w = Reals(6, 1.0);
    double z = 0.25;
    // Outputs.
    int pc = 1, pf = 1, pv = 1;
    double g1 = 0, g2 = 0, h1 = 0, h2 = 0, v3 = 0, e2 = 0, s3 = 0, h = 0;

    double run(const Reals& y, Reals& p) {
        pc = pf = pv = 1;
        double g = 0.0;
        p.assign(6, 0.0);
        if (six)
            GBTSV6(g1, g2, h1, h2, v3, e2, s3, binary, 0, i, j, k, 2, reals(w), z, 0, R, T, flag_switch, n, 2, 0,
                   reals(y), reals(y), 0, 0, 0, pc, pf, pv, ints(codes), ints(flags), reals(values), g, h, out(p));
        else
            GBTSV7(g1, g2, v3, e2, s3, binary, 0, i, j, k, R, T, flag_switch, n, 2, 0, reals(y), reals(y), 0, 0, 0, pc,
                   pf, pv, ints(codes), ints(flags), reals(values), g, out(p));
        return g;
    }
};

TEST(VariableSiteInnerSums, PartialsAreTheTermsPartialQuantities) {
    // With X = Y and weight 1, every partial (entries 2 .. 4) is (T + dT/dy_c
    // - sum over l of y_l dT/dy_l) / R T, T = G R T, the y independent.
    struct Case {
        const char* name;
        bool binary;
        Ints codes;
        Reals values;
    };
    const Case cases[] = {{"binary, three orders", true, {3}, {-12000.0, 3000.0, -1500.0}},
                          {"ternary, one parameter", false, {1}, {9000.0}},
                          {"ternary, three parameters", false, {4}, {9000.0, -4000.0, 2500.0}}};
    const Reals y = {0.0, 0.2, 0.3, 0.4, 0.0, 0.0};
    for (const Case& c : cases) {
        for (bool six : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (six ? " (GBTSV6)" : " (GBTSV7)"));
            Call call;
            call.binary = c.binary;
            call.codes = c.codes;
            call.values = c.values;
            call.six = six;
            Reals p;
            const double g = call.run(y, p);
            EXPECT_EQ(call.pv, 1 + static_cast<int>(c.values.size()));
            Reals dg(6, 0.0);
            for (int m = 1; m <= 3; ++m) {
                Reals a = y, b = y, scratch;
                const double hstep = 1e-6;
                a[static_cast<std::size_t>(m)] += hstep;
                b[static_cast<std::size_t>(m)] -= hstep;
                dg[static_cast<std::size_t>(m)] = (call.run(a, scratch) - call.run(b, scratch)) / (2.0 * hstep);
            }
            double sum = 0.0;
            for (int m = 1; m <= 3; ++m) sum += y[static_cast<std::size_t>(m)] * dg[static_cast<std::size_t>(m)];
            call.run(y, p);
            for (int m = 1; m <= 3; ++m)
                EXPECT_NEAR(p[static_cast<std::size_t>(m)], g + dg[static_cast<std::size_t>(m)] - sum, 1e-8);
            EXPECT_EQ(p[0], 0.0);
            EXPECT_EQ(p[4], 0.0);
        }
    }
}

TEST(VariableSiteInnerSums, RegularBinaryTermAndEqualFractions) {
    Call call;
    call.n = 2;
    call.codes = {1};
    call.values = {-6000.0};
    Reals p;
    const Reals y = {0.0, 0.25, 0.75, 0.0, 0.0, 0.0};
    const double g = call.run(y, p);
    EXPECT_NEAR(g * RT, 0.25 * 0.75 * -6000.0, 1e-9);
    EXPECT_NEAR(call.e2, 0.25 * 0.75 * -6000.0, 1e-9);
    EXPECT_NEAR(p[1] * RT, 0.75 * -6000.0 - call.e2, 1e-9);
    EXPECT_NEAR(p[2] * RT, 0.25 * -6000.0 - call.e2, 1e-9);
    // d = 0: L2 and beyond drop out of A, B and of the partials' C terms.
    call.codes = {3};
    call.values = {-6000.0, 2000.0, 7777.0};
    const Reals half = {0.0, 0.4, 0.4, 0.0, 0.0, 0.0};
    const double g3 = call.run(half, p);
    EXPECT_NEAR(g3 * RT, 0.16 * -6000.0, 1e-9);
    EXPECT_NEAR(call.e2, 0.16 * -6000.0, 1e-9);
    EXPECT_NEAR(p[1] * RT, 0.4 * (-6000.0 + 2000.0 * 0.4) - call.e2, 1e-9);
    EXPECT_NEAR(p[2] * RT, 0.4 * (-6000.0 - 2000.0 * 0.4) - call.e2, 1e-9);
}

TEST(VariableSiteInnerSums, FlagsListsAndPresence) {
    Reals p;
    const Reals y = {0.0, 0.2, 0.3, 0.5, 0.0, 0.0};
    // A flag of 0 consumes the code and the flag, not the parameters.
    Call off;
    off.codes = {2};
    off.flags = {0};
    off.values = {1.0, 2.0};
    off.flag_switch = 1;
    EXPECT_EQ(off.run(y, p), 0.0);
    EXPECT_EQ(off.pc, 2);
    EXPECT_EQ(off.pf, 2);
    EXPECT_EQ(off.pv, 1);
    // A ternary call with i = N - 1 reads the code and nothing else.
    Call edge;
    edge.binary = false;
    edge.i = 2;
    edge.j = 3;
    edge.k = 3;
    edge.codes = {1};
    edge.flags = {1};
    edge.values = {5.0};
    edge.flag_switch = 1;
    EXPECT_EQ(edge.run(y, p), 0.0);
    EXPECT_EQ(edge.pc, 2);
    EXPECT_EQ(edge.pf, 1);
    EXPECT_EQ(edge.pv, 1);
    // A binary with i >= N moves nothing.
    Call beyond;
    beyond.i = 3;
    beyond.j = 4;
    beyond.codes = {1};
    beyond.values = {5.0};
    EXPECT_EQ(beyond.run(y, p), 0.0);
    EXPECT_EQ(beyond.pc, 1);
    // GBTSV6: constituents without presence go into H at weight 1, into G at Z.
    Call six;
    six.six = true;
    six.codes = {1};
    six.values = {-8000.0};
    six.w = Reals(6, 0.0);
    const double g = six.run(y, p);
    EXPECT_NEAR(g * RT, six.z * 0.2 * 0.3 * -8000.0, 1e-9);
    EXPECT_NEAR(six.h * RT, 0.2 * 0.3 * -8000.0, 1e-9);
    EXPECT_NEAR(six.h1, 0.2 * 0.3 * -8000.0, 1e-9);
    six.w[2] = 2e-6;  // constituent 1 present
    EXPECT_NEAR(six.run(y, p) * RT, 0.2 * 0.3 * -8000.0, 1e-9);
    EXPECT_EQ(six.h, 0.0);
}

TEST(VariableSiteInnerSums, SmallSolutions) {
    Reals p;
    const Reals y = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    Call six;
    six.six = true;
    six.n = 1;
    six.codes = {1};
    six.values = {1.0};
    six.g1 = six.e2 = 7.0;
    p.assign(6, 0.0);
    // GBTSV6 with N = 1: outputs 0, G unchanged, the one partial divided by R T.
    int pc = 1, pf = 1, pv = 1;
    double g = 3.0, h = 9.0;
    p[1] = RT;
    GBTSV6(six.g1, six.g2, six.h1, six.h2, six.v3, six.e2, six.s3, true, 0, 1, 2, 3, 2, reals(six.w), 0.5, 0, R, T, 0,
           1, 2, 0, reals(y), reals(y), 0, 0, 0, pc, pf, pv, ints(six.codes), ints({}), reals(six.values), g, h, out(p));
    EXPECT_EQ(g, 3.0);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(six.g1, 0.0);
    EXPECT_EQ(six.e2, 0.0);
    EXPECT_DOUBLE_EQ(p[1], 1.0);
    EXPECT_EQ(pc, 1);
    // GBTSV7 with N = 1 does nothing at all.
    double g1 = 7.0, g2 = 7.0, v3 = 7.0, e2 = 7.0, s3 = 7.0;
    GBTSV7(g1, g2, v3, e2, s3, true, 0, 1, 2, 3, R, T, 0, 1, 2, 0, reals(y), reals(y), 0, 0, 0, pc, pf, pv,
           ints(six.codes), ints({}), reals(six.values), g, out(p));
    EXPECT_EQ(g1, 7.0);
    EXPECT_DOUBLE_EQ(p[1], 1.0);
}

}  // namespace
}  // namespace kv
