/*
 * Feeds the same hand-written lists to newer_magnetic_term and GMGTB4, requires the two results to
 * agree in every bit, and then checks them against an energy written out by hand. A Property
 * serves both sides: write lays it out as the integer and real lists the routines read, and at
 * evaluates it directly at given fractions. The calls take no temperature argument, so
 * set_conditions has to come before them. The partials are checked last, against central
 * differences of the hand value over the amounts.
 */
#include "models/newer_magnetic_term.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model_test_support.h"

namespace kv::test {
namespace {

using NewerMagneticTerm = ModelTest;

/// One property (Tc or beta) of a solution: a value per species (none where
/// absent), binaries (i, j, L0 .. Lm-1) and one-value ternaries (i, j, k, L).
struct Property {
    std::vector<double> unary;  // NaN: no value for the species
    struct Binary {
        int i, j;
        // Coefficients by rising power of (yi - yj). {300, -120, 45} at fractions 0.6 and 0.4
        // gives 0.24 * (300 - 24 + 1.8) = 66.672.
        std::vector<double> l;
    };
    std::vector<Binary> binaries;
    struct Ternary {
        int i, j, k;
        double l;
    };
    std::vector<Ternary> ternaries;

    /// By hand at the fractions Y.
    double at(const Reals& y) const {
        double v = 0.0;
        // A species without a value adds nothing, but its fraction still counts in the others:
        // {1043, NaN} at (0.3, 0.7) gives 312.9, not 1043.
        for (std::size_t s = 0; s < unary.size(); ++s)
            if (!std::isnan(unary[s])) v += y[s] * unary[s];
        for (const Binary& b : binaries) {
            const double yi = y[b.i - 1], yj = y[b.j - 1];
            // At equal fractions pow(0, 0) is 1, so the L0 term stays and the higher ones vanish.
            for (std::size_t k = 0; k < b.l.size(); ++k) v += yi * yj * b.l[k] * std::pow(yi - yj, double(k));
        }
        for (const Ternary& t : ternaries) v += t.l * y[t.i - 1] * y[t.j - 1] * y[t.k - 1];
        return v;
    }

    /// The readers' layout: flags (after SWITCH when given) and the lists in
    /// INTS, the value pairs (a stored value unlike the one in use, which
    /// must not be read) in REALS after LEAD.
    void write(std::vector<std::int32_t>& ints, Reals& reals, bool with_switch, const Reals& lead) const {
        const int n = static_cast<int>(unary.size());
        // The Tc list alone opens with the switch, and its reals alone open with p. The beta lists
        // start directly with the flags and pairs.
        if (with_switch) ints.push_back(1);
        reals = lead;
        auto pair = [&](double v) {
            reals.push_back(1.0e6);
            reals.push_back(v);
        };
        for (double u : unary) {
            // A flag of 0 has no pair in REALS, so {1043, NaN} writes the flags 1, 0 and a single
            // pair. A pair written for the absent species would shift every value read after it.
            ints.push_back(std::isnan(u) ? 0 : 1);
            if (!std::isnan(u)) pair(u);
        }
        for (const Binary& b : binaries) {
            // The count tells the reader how many pairs belong to this binary: 1, 2, 3 is followed
            // in REALS by three pairs.
            ints.insert(ints.end(), {b.i, b.j, static_cast<int>(b.l.size())});
            for (double l : b.l) pair(l);
        }
        // The end record of the binaries is written even when there are none.
        ints.insert(ints.end(), {0, 0});
        // The ternary flag exists from three species on, so a two-species list ends with the zeros
        // above.
        if (n >= 3) {
            ints.push_back(ternaries.empty() ? 0 : 1);
            if (!ternaries.empty()) {
                for (const Ternary& t : ternaries) {
                    // The closing 1 is the number of values of the ternary, one pair each.
                    ints.insert(ints.end(), {t.i, t.j, t.k, 1});
                    pair(t.l);
                }
                ints.insert(ints.end(), {0, 0, 0});
            }
        }
        if (n >= 4) ints.push_back(0);
    }
};

/// The magnetic energy by hand (J/mol): the conversion of a negative Tc or
/// beta, the polynomials of the magnetic function written out.
double magnetic_by_hand(double p, double t, double tc, double beta) {
    // The divisor depends on p: at 0.28 a Tc of -600 becomes 200, at 0.4 it becomes 600. It is
    // applied to the value of the mixture, after the species and excess terms are summed.
    const double third = std::fabs(p - 0.28) < 0.001 ? 3.0 : 1.0;
    if (tc < 0.0) tc = -tc / third;
    if (beta < 0.0) beta = -beta / third;
    // A Tc of zero has no magnetic part, and returning here also avoids the division by tc below.
    if (tc <= 0.0) return 0.0;
    // Both branches share this divisor, which makes them meet at tau = 1. For p = 0.4 it is about
    // 1.5583, and either polynomial then gives about -0.0666.
    const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
    const double tau = t / tc;
    double g = 0.0;
    if (tau <= 1.0)
        g = 1.0 - (79.0 / (140.0 * p * tau) +
                   474.0 / 497.0 * (1.0 / p - 1.0) *
                       (std::pow(tau, 3) / 6.0 + std::pow(tau, 9) / 135.0 + std::pow(tau, 15) / 600.0)) /
                      d;
    else
        g = -(std::pow(tau, -5) / 10.0 + std::pow(tau, -15) / 315.0 + std::pow(tau, -25) / 1500.0) / d;
    return RGAS * t * std::log(1.0 + beta) * g;
}

struct Case {
    const char* what;
    double p, t;
    Property tc, beta;
    Reals n;  // amounts
};

// The hand value guards against a mistake common to both routines, which the bit comparison alone
// would let through.
TEST_F(NewerMagneticTerm, EqualsTheGeneralTermToTheBitAndTheHandValueAndDifferences) {
    const double NaN = std::nan("");
    // The first two cases take the two branches of the magnetic function: 700 / 1043 is about 0.67
    // and 1400 / 1043 about 1.34. The second also has an amount of 2, so amounts and fractions
    // differ.
    const std::vector<Case> cases = {
        {"one species, below Tc", 0.4, 700.0, {{1043.0}, {}, {}}, {{2.22}, {}, {}}, {1.0}},
        {"one species, above Tc", 0.4, 1400.0, {{1043.0}, {}, {}}, {{2.22}, {}, {}}, {2.0}},
        {"binary with a series, antiferromagnetic fcc end", 0.28, 600.0,
         {{1043.0, -600.0}, {{1, 2, {300.0, -120.0, 45.0}}}, {}}, {{2.22, -0.9}, {{1, 2, {0.5}}}, {}}, {0.6, 0.4}},
        {"binary, one species without values", 0.4, 900.0, {{1043.0, NaN}, {{1, 2, {-200.0, 80.0}}}, {}},
         {{2.22, NaN}, {}, {}}, {0.3, 0.7}},
        {"ternary with a ternary term", 0.4, 800.0,
         {{1043.0, -311.5, 0.0}, {{1, 2, {1650.0, 550.0}}, {2, 3, {-400.0}}}, {{1, 2, 3, 900.0}}},
         {{2.22, -0.008, 0.0}, {{1, 2, {1.2, -0.3}}}, {}}, {0.5, 0.3, 0.2}},
        {"four species", 0.4, 1000.0, {{1043.0, -311.5, 0.0, 600.0}, {{1, 4, {100.0}}}, {{1, 2, 4, -50.0}}},
         {{2.22, -0.008, 0.0, 0.6}, {{3, 4, {0.4, 0.1}}}, {}}, {0.4, 0.1, 0.2, 0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_conditions(c.t, 1.0e5);
        const int n = static_cast<int>(c.n.size());
        std::vector<std::int32_t> it, ib;
        Reals rt, rb;
        c.tc.write(it, rt, true, {c.p});
        c.beta.write(ib, rb, false, {});
        double total = 0.0;
        for (double a : c.n) total += a;
        Reals y(c.n.size());
        for (int s = 0; s < n; ++s) y[s] = c.n[s] / total;
        // Two species in front of the phase: the slices start at 3.
        const int first = 3;
        // The two leading entries stay zero, so a slice index that is off by two shows up in the
        // comparisons below.
        Reals yv(2, 0.0), dg_inline(2, 0.0), dg_general(2, 0.0);
        yv.insert(yv.end(), y.begin(), y.end());
        dg_inline.resize(2 + n, 0.0);
        dg_general.resize(2 + n, 0.0);
        double g_inline = 0.0, g_general = 0.0;
        // The fractions are passed as a pointer already moved to the first species of the phase,
        // while the partials are the pool of the whole system, indexed from FIRST.
        newer_magnetic_term(n, first, yv.data() + first - 1, it.data(), 1, ib.data(), 1, rt.data(), 1, rb.data(), 1,
                            g_inline, out(dg_inline));
        // GMGTB4 takes its list positions as variables. They start at 1 because the pools are
        // 1-based, and are set up anew for each case.
        int ipt = 1, ipb = 1, rpt = 1, rpb = 1;
        GMGTB4(false, 0, 0, n, first, reals(yv), 0, 0, 0, 0, 0, ipt, ipb, rpt, rpb, ints(it), ints(ib), reals(rt),
               reals(rb), g_general, out(dg_general));
        // Comparing the bit patterns also tells 0.0 from -0.0, which == would accept as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(g_inline), std::bit_cast<std::uint64_t>(g_general));
        for (int s = 0; s < 2 + n; ++s)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(dg_inline[s]), std::bit_cast<std::uint64_t>(dg_general[s])) << s;
        EXPECT_DOUBLE_EQ(dg_inline[0], 0.0);
        EXPECT_DOUBLE_EQ(dg_inline[1], 0.0);

        // Takes amounts and normalises them itself, since the differences below change one amount
        // while the others stay fixed.
        auto molar = [&](const Reals& a) {
            double sum = 0.0;
            for (double v : a) sum += v;
            Reals x(a.size());
            for (std::size_t s = 0; s < a.size(); ++s) x[s] = a[s] / sum;
            return magnetic_by_hand(c.p, c.t, c.tc.at(x), c.beta.at(x));
        };
        const double by_hand = molar(c.n);
        EXPECT_NEAR(g_inline, by_hand, 1e-9 * (1.0 + std::fabs(by_hand)));
        // Agreement on zero would prove nothing, so each case must have a magnetic part.
        EXPECT_NE(g_inline, 0.0);
        // The partials: d(N G_m)/dn_s = G_m + dg_s.
        auto whole = [&](const Reals& a) {
            double sum = 0.0;
            for (double v : a) sum += v;
            return sum * molar(a);
        };
        const Reals fd = gradient(whole, c.n, 1e-6);
        for (int s = 0; s < n; ++s) EXPECT_NEAR(g_inline + dg_inline[2 + s], fd[s], 1e-5) << s;
    }
}

}  // namespace
}  // namespace kv::test
