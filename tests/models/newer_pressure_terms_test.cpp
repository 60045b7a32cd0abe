// The pressure term of the newer treatment: the incompressible forms against
// (V + Z)(P - P0) and (V + Z) P, and the chemical potentials against central
// differences of n G_m over the amounts, with a Z series and excess sums.
#include <gtest/gtest.h>

#include <cmath>

#include "datafile/datafile_state.h"
#include "model_test_support.h"
#include "models/pressure_terms.h"

namespace kv::test {
namespace {

using NewerPressureTerms = ModelTest;

/// Pairs (stored, working) of VALUES; the working slot is the one read.
Reals pairs(const Reals& v) {
    Reals p;
    for (double x : v) {
        p.push_back(0.0);
        p.push_back(x);
    }
    return p;
}

/// G_m and the partial contributions of a two-species phase at X.
double molar(const Ints& list, const Reals& values, const Reals& x, Reals& partials, bool unary_only = false) {
    int pl = 1, pv = 1;
    double g = 0.0;
    partials.assign(2, 0.0);
    GPORV5(unary_only, RGAS, model_temperature(), 2, 1, reals(x), 2, 500, 500, pl, pv, ints(list), reals(values), g,
           out(partials));
    return g;
}

const Reals SPECIES_1 = {1e-5, 3e-5, 1e-8, 0.0, -1.0, 4.0, 1e-10, 1e-13, 0.0, 2e-6};
const Reals SPECIES_2 = {2e-5, 1e-5, 0.0, 1e-12, 0.0, 5.0, 2e-10, 0.0, 1e-16, 1e-6};

TEST_F(NewerPressureTerms, IncompressibleFormsAndTheSwitch) {
    set_conditions(400.0, 1e7);
    // One species, no compressibility: (V + Z)(P - P0) for switch 1, (V + Z) P for 2.
    Reals v = {1e-5, 3e-5, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 2e-6};
    const double vt = 1e-5 * std::exp(3e-5 * 400.0);
    for (int ipv : {1, 2}) {
        SCOPED_TRACE(ipv);
        Ints list = {ipv, 10};
        Reals values = pairs(v);
        int pl = 1, pv = 1;
        double g = 0.0;
        Reals partial(1, 0.0);
        GPORV5(false, RGAS, 400.0, 1, 1, reals(Reals{1.0}), 1, 500, 500, pl, pv, ints(list), reals(values), g,
               out(partial));
        EXPECT_NEAR(g, (vt + 2e-6) * (ipv == 1 ? 1e7 - 101325.0 : 1e7), 1e-12);
        EXPECT_NEAR(partial[0], 0.0, 1e-15);
        EXPECT_EQ(pl, 3);
        EXPECT_EQ(pv, 22);  // the next working slot
    }
    // Switch 0: nothing added, only the list cursor moves.
    Ints list = {0, 10};
    int pl = 1, pv = 1;
    double g = 0.0;
    Reals partial(1, 0.0);
    GPORV5(false, RGAS, 400.0, 1, 1, reals(Reals{1.0}), 1, 500, 500, pl, pv, ints(list), reals(pairs(v)), g,
           out(partial));
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(pl, 2);
    EXPECT_EQ(pv, 1);
}

TEST_F(NewerPressureTerms, PartialsAreTheDerivativesOfTheTotal) {
    set_conditions(700.0, 1e9);
    // Counts 10 and 10, a binary with an A series (L0, L1) and, for switch 2,
    // a Z series (one term); then the end record.
    for (int ipv : {1, 2}) {
        SCOPED_TRACE(ipv);
        Ints list = {ipv, 10, 10, 1, 2, 2};
        Reals v = SPECIES_1;
        v.insert(v.end(), SPECIES_2.begin(), SPECIES_2.end());
        v.push_back(-3e-6);
        v.push_back(1e-6);
        if (ipv == 2) {
            list.push_back(1);
            v.push_back(5e-7);
        }
        list.push_back(0);
        list.push_back(0);
        const Reals values = pairs(v);
        const Reals n = {0.3, 0.9};
        auto total = [&](const Reals& a) {
            Reals p;
            return (a[0] + a[1]) * molar(list, values, fractions_of(a), p);
        };
        Reals partials;
        const double gm = molar(list, values, fractions_of(n), partials);
        EXPECT_EQ(datafile_state().GFAIL, 0);
        const Reals fd = gradient(total, n, 1e-6);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(gm + partials[static_cast<std::size_t>(i)], fd[static_cast<std::size_t>(i)],
                        1e-6 * std::fabs(fd[static_cast<std::size_t>(i)]));
        }
        // The excess changes the result; the unary-only sums leave it out.
        Reals p2;
        EXPECT_NE(molar(list, values, fractions_of(n), p2, true), gm);
    }
}

TEST_F(NewerPressureTerms, FailuresOfTheIntegral) {
    Reals v = SPECIES_1;
    Ints list = {1, 10};
    // A Murnaghan exponent not above 1 where the compressed form applies.
    v[5] = 1.0;
    set_conditions(700.0, 1e9);
    Reals partial(1, 0.0);
    int pl = 1, pv = 1;
    double g = 0.0;
    GPORV5(false, RGAS, 700.0, 1, 1, reals(Reals{1.0}), 1, 500, 500, pl, pv, ints(list), reals(pairs(v)), g,
           out(partial));
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // The expansion exponent above 70: the diagnostic and nothing added.
    datafile_state().GFAIL = 0;
    v = SPECIES_1;
    v[1] = 0.1;
    pl = pv = 1;
    g = 0.0;
    GPORV5(false, RGAS, 700.0, 1, 1, reals(Reals{1.0}), 1, 500, 500, pl, pv, ints(list), reals(pairs(v)), g,
           out(partial));
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(g, 0.0);
}

}  // namespace
}  // namespace kv::test
