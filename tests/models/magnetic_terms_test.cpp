/*
 * Checks the magnetic part of the Gibbs energy from the bottom up: first the function g(tau) and
 * its slope, then GMAG4 and GMAG2, which turn a critical temperature and a moment into an energy,
 * then the routines that form those two from a phase's data. GMAG4, GSOLM4 and GMGTB4 work per
 * mole on fractions, GMAG2 and GSOLM on amounts, so their derivatives are compared differently.
 * Data positions count from 1 and are advanced by the calls, so each one must be set again before
 * a list is reread.
 */
#include "models/magnetic_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv::test {
namespace {

using MagneticTerms = ModelTest;

// At T = Tc tau is 1, so the energy reduces to R T ln(1 + 2.22) times g(1) = -0.0666382, about
// -675.77 J/mol.
TEST_F(MagneticTerms, IronAtItsCurieTemperature) {
    set_conditions(1043.0, 101325.0);
    EXPECT_NEAR(magnetic_function(0.4, 1043.0, 1043.0).g, -0.0666382, 5e-8);
    double tc = 1043.0, beta = 2.22, g = 0.0;
    Reals dtc(1, 0.0), dbeta(1, 0.0), partials(1, 0.0);
    GMAG4(RGAS, 1043.0, 1, 1, 0, 0.4, tc, beta, reals(dtc), 0, reals(dbeta), g, out(partials));
    EXPECT_NEAR(g, -675.772, 1e-3);
    EXPECT_NEAR(g, RGAS * 1043.0 * std::log(3.22) * magnetic_function(0.4, 1043.0, 1043.0).g, 1e-9);
}

TEST_F(MagneticTerms, TheFunctionAndItsSlopeAreContinuousAndConsistent) {
    for (double p : {0.4, 0.28}) {
        SCOPED_TRACE(p);
        const double t = 800.0;
        const MagneticFunction below = magnetic_function(p, t, t);                // tau = 1, lower branch
        // Shrinking Tc by 1e-14 moves tau just past 1, still far more than the spacing of doubles
        // there, so the other branch is taken.
        const MagneticFunction above = magnetic_function(p, t, t * (1 - 1e-14));  // tau just above 1
        EXPECT_NEAR(below.g, above.g, 1e-9);
        EXPECT_NEAR(below.tau2_dg, above.tau2_dg, 1e-9);
        for (double tau : {0.3, 0.9, 1.2, 2.5}) {
            SCOPED_TRACE(tau);
            const double tc = 1000.0;
            // Tc stays fixed and the temperature is x * Tc, so the difference is taken in tau
            // itself; tau2_dg is tau squared times that slope.
            auto g = [&](double x) { return magnetic_function(p, x * tc, tc).g; };
            EXPECT_NEAR(magnetic_function(p, tau * tc, tc).tau2_dg, tau * tau * central(g, tau, 1e-6), 1e-7);
        }
    }
    // A zero Tc has no tau = T / Tc, so both results must be zero rather than a division by zero.
    EXPECT_DOUBLE_EQ(magnetic_function(0.4, 500.0, 0.0).g, 0.0);
    EXPECT_DOUBLE_EQ(magnetic_function(0.4, 500.0, 0.0).tau2_dg, 0.0);
}

TEST_F(MagneticTerms, AntiferromagneticValuesAreConvertedAndStoredBack) {
    struct Case {
        double p, tc, beta, want_tc, want_beta;
    };
    // A negative value is divided by -3 for p = 0.28 and only changes sign for p = 0.4: -600
    // becomes 200 or 600. Each of the two is judged by its own sign, so in the third row Tc is
    // converted and beta stays 0.9.
    const Case cases[] = {{0.28, -600.0, -1.5, 200.0, 0.5},
                          {0.4, -600.0, -1.5, 600.0, 1.5},
                          {0.28, -300.0, 0.9, 100.0, 0.9},
                          {0.28, 300.0, -0.9, 300.0, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p * 1e4 + c.tc);
        double tc = c.tc, beta = c.beta, g = 0.0;
        Reals zeros(1, 0.0), partials(1, 0.0);
        GMAG4(RGAS, 900.0, 1, 1, 0, c.p, tc, beta, reals(zeros), 0, reals(zeros), g, out(partials));
        EXPECT_DOUBLE_EQ(tc, c.want_tc);
        EXPECT_DOUBLE_EQ(beta, c.want_beta);
        // GMAG4 has overwritten tc and beta with the converted values, so GMAG2 must start from
        // fresh copies.
        double tc2 = c.tc, beta2 = c.beta, g2 = 0.0;
        GMAG2(RGAS, 900.0, 1, 1, 0, 0, 1.0, c.p, tc2, beta2, reals(zeros), 0, reals(zeros), g2, out(partials));
        EXPECT_DOUBLE_EQ(tc2, c.want_tc);
        EXPECT_DOUBLE_EQ(beta2, c.want_beta);
    }
    // No critical temperature: no contribution, whatever the moment.
    double tc = 0.0, beta = 2.0, g = 0.0;
    Reals zeros(1, 0.0), partials(1, 0.0);
    GMAG4(RGAS, 900.0, 1, 1, 0, 0.4, tc, beta, reals(zeros), 0, reals(zeros), g, out(partials));
    EXPECT_DOUBLE_EQ(g, 0.0);
}

/// A two-species solution: Tc = x1 Tc1 + x2 Tc2 + x1 x2 L, beta = x1 b1 + x2 b2.
struct MagneticSolution {
    double p = 0.4;
    // The negative second value lets the mixed Tc change sign: 457.8 at x = (0.6, 0.4), but -408.7
    // at (0.1, 0.9).
    double tc1 = 1043.0, tc2 = -600.0, l = 300.0, b1 = 2.22, b2 = 0.3;
    double tc(const Reals& x) const { return x[0] * tc1 + x[1] * tc2 + x[0] * x[1] * l; }
    double beta(const Reals& x) const { return x[0] * b1 + x[1] * b2; }
    double molar(const Reals& x, double t) const {
        double c = tc(x), b = beta(x);
        // Only the sign changes, since p is 0.4 here; with 0.28 a division by three would be
        // needed as well.
        if (c < 0.0) c = -c;
        if (b < 0.0) b = -b;
        return RGAS * t * std::log1p(b) * magnetic_function(p, t, c).g;
    }
};

TEST_F(MagneticTerms, SolutionTermAgreesWithFiniteDifferences) {
    const double t = 700.0;
    set_conditions(t, 101325.0);
    const MagneticSolution m;
    // Critical temperature data in the readers' layout: switch, flags, binary
    // list; the structure factor, then value pairs (read, in use).
    const Ints idat_tc = {1, 1, 1, 1, 2, 1, 0, 0};
    const Reals rdat_tc = {m.p, m.tc1, m.tc1, m.tc2, m.tc2, m.l, m.l};
    const Ints idat_b = {1, 1, 0, 0};
    const Reals rdat_b = {m.b1, m.b1, m.b2, m.b2};
    for (const Reals& n : {Reals{0.6, 0.4}, Reals{0.1, 0.9}}) {
        SCOPED_TRACE(n[0]);
        const Reals x = fractions_of(n);
        Reals dg(2, 0.0);
        double g = 0.0;
        int ipt = 1, ipb = 1, rpt = 1, rpb = 1;
        GMGTB4(false, 0, 0, 2, 1, reals(x), 0, 0, 0, 0, 0, ipt, ipb, rpt, rpb, ints(idat_tc), ints(idat_b),
               reals(rdat_tc), reals(rdat_b), g, out(dg));
        EXPECT_NEAR(g, m.molar(x, t), 1e-9);
        const Reals fd =
            gradient([&](const Reals& a) { return (a[0] + a[1]) * m.molar(fractions_of(a), t); }, n, 1e-6);
        // The amounts add up to 1, and dg leaves out the molar term, so the derivative of the
        // total energy over an amount is g + dg[k].
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(g + dg[k], fd[k], 1e-5) << k;
        EXPECT_EQ(ipt, 9);
        // Real positions end on the value in use of the next pair, not just past the data: Tc
        // pairs start at 2, so their used values sit at 3, 5 and 7, and 9 follows; for beta 2 and
        // 4 lead to 6.
        EXPECT_EQ(rpt, 9);
        EXPECT_EQ(ipb, 5);
        EXPECT_EQ(rpb, 6);
    }
    // Switch 0: only the critical-temperature code position moves.
    Reals dg(2, 0.0);
    double g = 0.0;
    int ipt = 1, ipb = 1, rpt = 1, rpb = 1;
    GMGTB4(false, 0, 0, 2, 1, reals({0.5, 0.5}), 0, 0, 0, 0, 0, ipt, ipb, rpt, rpb, ints({0}), ints({}), reals({}),
           reals({}), g, out(dg));
    EXPECT_EQ(ipt, 2);
    // Three positions still at their start of 1 add up to 3.
    EXPECT_EQ(ipb + rpt + rpb, 3);
    EXPECT_DOUBLE_EQ(g, 0.0);
}

TEST_F(MagneticTerms, SolutionSumSkipsAbsentSpeciesAndTheExcessOnRequest) {
    const Ints idat = {0, 1, 1, 2, 1, 0, 0};
    // Starting at rp = 2 picks the second of each pair; reading a -9 would spoil the sum. Species
    // 1 has flag 0 and takes up no pair, so 50 belongs to species 2.
    const Reals rdat = {-9.0, 50.0, -9.0, 7.0};
    const Reals y = {0.25, 0.75};
    Reals dout(2, 0.0);
    double gout = 0.0;
    int ip = 1, rp = 2;
    GSOLM4(true, 2, 1, reals(y), 0, 0, 0, ip, rp, ints(idat), reals(rdat), gout, out(dout));
    EXPECT_DOUBLE_EQ(gout, 0.75 * 50.0);
    // With no term of its own, the absent species keeps just the -gout part: -37.5, against 50 -
    // 37.5 = 12.5 for the other.
    EXPECT_DOUBLE_EQ(dout[0], -gout);
    EXPECT_DOUBLE_EQ(dout[1], 50.0 - gout);
    EXPECT_EQ(ip, 3);
    EXPECT_EQ(rp, 4);
    // The assignments reset both positions and still pass the variables themselves. The sum is set
    // anew, not added to the earlier 37.5: 37.5 + 1.3125 = 38.8125.
    GSOLM4(false, 2, 1, reals(y), 0, 0, 0, ip = 1, rp = 2, ints(idat), reals(rdat), gout, out(dout));
    EXPECT_DOUBLE_EQ(gout, 0.75 * 50.0 + 7.0 * 0.25 * 0.75);
    EXPECT_EQ(ip, 8);
    EXPECT_EQ(rp, 6);
}

TEST_F(MagneticTerms, SimpleFormAgreesWithFiniteDifferencesOverTheAmounts) {
    const double t = 600.0, rt = RGAS * t;
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        const double p = 0.28;
        const double tc_i[2] = {sign * 900.0, sign * 300.0};
        const double b_i[2] = {1.8, 0.6};
        // The amount-weighted sums by GSOLM (one value per present species, no excess data).
        const Reals n = {0.7, 1.3};
        const Reals x = fractions_of(n);
        const Ints idat = {1, 1, 0};
        const Reals tc_values = {tc_i[0], tc_i[1]}, b_values = {b_i[0], b_i[1]};
        Reals dtc(2, 0.0), dbeta(2, 0.0), dg(2, 0.0);
        double stc = 0.0, sb = 0.0;
        int ip = 1, rp = 1;
        GSOLM(RGAS, t, 0, 2, 1, 0, reals(n), reals(x), 0, 0, ip, rp, ints(idat), reals(tc_values), stc, out(dtc));
        EXPECT_EQ(ip, 4);
        // The moments share the integer list with the critical temperatures, so reading restarts
        // at its head.
        ip = rp = 1;
        int status = 0;
        CLEAR_GFE_TERMS(RGAS, t, 0, 2, 1, 2, reals(n), reals(x), 0, 0, ip, rp, ints(idat), reals(b_values), sb,
                        out(dbeta), status);
        const double total = n[0] + n[1];
        // The sums come back divided by RT, hence the factor rt; dividing by the total gives the
        // means, Tc = 510 and beta = 1.02 for the positive sign. The derivatives dtc and dbeta are
        // passed on as they are.
        double tc = rt * stc / total, beta = rt * sb / total, g = 0.0;
        GMAG2(RGAS, t, 1, 2, 0, 0, total, p, tc, beta, reals(dtc), 0, reals(dbeta), g, out(dg));
        auto gibbs = [&](const Reals& a) {
            const double nn = a[0] + a[1];
            double c = (a[0] * tc_i[0] + a[1] * tc_i[1]) / nn;
            double b = (a[0] * b_i[0] + a[1] * b_i[1]) / nn;
            // For the negative sign the mean of -510 becomes 170, as GMAG2 converts it for p =
            // 0.28.
            if (c < 0.0) c = -c / 3.0;
            return nn * std::log1p(b) * magnetic_function(p, t, c).g;
        };
        EXPECT_NEAR(g, gibbs(n), 1e-12);
        const Reals fd = gradient(gibbs, n, 1e-6);
        // Here dg is already the full derivative of the total over each amount, in units of RT, so
        // g is not added.
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(dg[k], fd[k], 1e-8) << k;
    }
}

}  // namespace
}  // namespace kv::test
