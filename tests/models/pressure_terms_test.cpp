#include "models/pressure_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/file_units.h"
#include "model_test_support.h"

namespace kv::test {
namespace {

using PressureTerms = ModelTest;

/// GPRVL4 for one species (the phase's species 1 of FIRST .. at FIRST) with
/// the nine coefficients C and no partial columns; returns the energy.
double solution_pressure_energy(const Reals& c, int first = 1) {
    const Reals columns(9 * 3, 0.0);
    Reals partials(3, 0.0);
    double g = 0.0;
    GPRVL4(first, 1, 0, reals(c), reals(columns), 3, g, out(partials));
    return g;
}

/// I(P) - I(P0) by Simpson's rule over the Murnaghan volume V (1 + n kappa p)^(-1/n).
double integral(const Reals& c, double t, double p0, double p) {
    const double v = c[0] * std::exp(c[1] * t + c[2] * t * t / 2 + c[3] * t * t * t / 3 + c[4] / t);
    const double n = c[5], kappa = c[6] + c[7] * t + c[8] * t * t;
    auto f = [&](double x) { return v * std::pow(1.0 + n * kappa * x, -1.0 / n); };
    const int m = 4000;
    const double h = (p - p0) / m;
    double s = f(p0) + f(p);
    for (int i = 1; i < m; ++i) s += (i % 2 ? 4.0 : 2.0) * f(p0 + i * h);
    return s * h / 3.0;
}

TEST_F(PressureTerms, AConstantVolumeGainsVTimesThePressureAboveTheStandard) {
    const Reals c = {1e-5, 0, 0, 0, 0, 0, 0, 0, 0};
    set_conditions(1000.0, 1e8);
    EXPECT_NEAR(solution_pressure_energy(c), 998.98675, 1e-8);
    set_conditions(1000.0, 101325.0);
    EXPECT_DOUBLE_EQ(solution_pressure_energy(c), 0.0);
    set_conditions(1000.0, 1e5);
    EXPECT_NEAR(solution_pressure_energy(c), -0.01325, 1e-12);
    // kappa = 0: the incompressible form whatever n.
    set_conditions(1000.0, 1e8);
    EXPECT_NEAR(solution_pressure_energy({1e-5, 0, 0, 0, 0, 0.5, 0, 0, 0}), 998.98675, 1e-8);
}

TEST_F(PressureTerms, TheCompressedFormIsTheIntegralOfTheMurnaghanVolume) {
    const Reals c = {1e-5, 3e-5, 1e-9, 0, -2.0, 4.0, 1e-11, 1e-15, 0};
    set_conditions(1000.0, 1e9);
    const double want = integral(c, 1000.0, 101325.0, 1e9);
    EXPECT_NEAR(solution_pressure_energy(c), want, 1e-9 * std::fabs(want));
}

TEST_F(PressureTerms, EachCoefficientsDerivativeAgreesWithFiniteDifferences) {
    const Reals base = {1e-5, 3e-5, 1e-9, 1e-13, -2.0, 4.0, 1e-11, 1e-15, 1e-18};
    set_conditions(1000.0, 1e9);
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        // The species (system position 2) has a unit partial value of coefficient k.
        Reals columns(9 * 3, 0.0);
        columns[2 + (k - 1) * 3 - 1] = 1.0;
        Reals partials(3, 0.0);
        double g = 0.0;
        GPRVL4(2, 1, 0, reals(base), reals(columns), 3, g, out(partials));
        auto f = [&](double v) {
            Reals c = base;
            c[k - 1] = v;
            return solution_pressure_energy(c, 2);
        };
        const double h = std::fabs(base[k - 1]) * 1e-5;
        const double want = central(f, base[k - 1], h);
        EXPECT_NEAR(partials[1], want, 1e-6 * std::fabs(want) + 1e-12);
        EXPECT_DOUBLE_EQ(partials[0], 0.0);
    }
}

TEST_F(PressureTerms, FailuresOfTheSolutionForm) {
    shared_units().RESULTS_UNIT = LISTING;
    set_conditions(1000.0, 1e9);
    // An expansion exponent above 70: the message, the failure flag, nothing added.
    unit_capture_begin(LISTING);
    EXPECT_DOUBLE_EQ(solution_pressure_energy({1e-5, 0.1, 0, 0, 0, 4.0, 1e-11, 0, 0}), 0.0);
    const std::string text = unit_capture_end(LISTING);
    EXPECT_EQ(text.rfind(" Fail in gprvl4,T,sum for exp>70,gfepv(2)*T,gfepv(3)*T*T*0.5,gfepv(4)*T*T*T/3,gfepv(5)/T "
                         "100.0 1000.0 100.0 0.0 0.0 0.0",
                         0),
              0u)
        << text;
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // n <= 1 where the compressed form is needed: the failure flag, no message.
    datafile_state().GFAIL = 0;
    unit_capture_begin(LISTING);
    solution_pressure_energy({1e-5, 0, 0, 0, 0, 1.0, 1e-11, 0, 0});
    EXPECT_EQ(unit_capture_end(LISTING), "");
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // Below the standard pressure only P0 needs the compressed form: the term of P stays.
    datafile_state().GFAIL = 0;
    set_conditions(1000.0, 1000.0);
    EXPECT_NEAR(solution_pressure_energy({1e-5, 0, 0, 0, 0, 1.0, 1e-10, 0, 0}), 1e-5 * 1000.0, 1e-15);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    shared_units().RESULTS_UNIT = 0;
}

/// GPRVL for one species with the sums S and the partial column of n set to D6.
double simple_pressure(const Reals& s, double d6, double* dg = nullptr) {
    Reals d(9, 0.0);
    for (int k = 0; k < 9; ++k) d[k] = s[k];
    d[5] = d6;
    Reals out_dg(1, 0.0);
    double g = 0.0;
    GPRVL(1, 1, 0, 0, 1.0, reals(s), reals(d), 1, g, out(out_dg), 0);
    if (dg) *dg = out_dg[0];
    return g * RGAS * model_temperature();
}

TEST_F(PressureTerms, TheSimpleFormTakesTheLimitAtNOne) {
    set_conditions(800.0, 1e9);
    const double rt = RGAS * 800.0;
    const Reals s = {1e-5, 0, 0, 0, 0, 1.0, 1e-10, 0, 0};
    double dg = 0.0;
    const double g = simple_pressure(s, 2.0, &dg);
    EXPECT_NEAR(g, 1e-5 * std::log(1.1) / 1e-10, 1e-8);
    // Continuous across n = 1, and its n-derivative that of the neighbours.
    auto at_n = [&](double n) {
        Reals t = s;
        t[5] = n;
        return simple_pressure(t, n);
    };
    EXPECT_NEAR(at_n(1.0 + 1e-5), g, 1e-5 * g);
    EXPECT_NEAR(at_n(1.0 - 1e-5), g, 1e-5 * g);
    EXPECT_NEAR(dg * rt - g, central(at_n, 1.0, 1e-4), 1e-6 * g);
    // Just inside the linear limit kappa n P < 1e-4 the term is V P (no standard pressure).
    set_conditions(800.0, 0.99e6);
    EXPECT_NEAR(simple_pressure(s, 1.0), 1e-5 * 0.99e6, 1e-9);
}

/// Two species: the first with all nine coefficients, the second with A
/// only; an excess L0 on A.
struct TwoSpeciesPressure {
    Reals first = {1e-5, 2e-5, 0, 0, 0, 4.0, 5e-12, 0, 0};
    double second_a = 2e-5;
    double l0 = 3e-6;
    /// The solution layout: code, counts, the excess list (1, 2, 1); value
    /// pairs (as read, in use).
    Ints solution_idat() const { return {1, 9, 1, 1, 2, 1, 0, 0}; }
    Reals solution_rdat() const {
        Reals r;
        for (double v : first) r.insert(r.end(), {-7.0, v});
        r.insert(r.end(), {-7.0, second_a, -7.0, l0});
        return r;
    }
    Reals sums(const Reals& x) const {
        Reals s(9, 0.0);
        for (int k = 0; k < 9; ++k) s[k] = x[0] * first[k];
        s[0] += x[1] * second_a + x[0] * x[1] * l0;
        return s;
    }
};

TEST_F(PressureTerms, PhaseTermsAgreeWithFiniteDifferencesOverTheAmounts) {
    const double t = 800.0, rt = RGAS * t;
    set_conditions(t, 1e9);
    const TwoSpeciesPressure ph;
    const Reals n = {0.6, 0.45};
    const Reals x = fractions_of(n);
    // Simple form: code, counts 9 and 1, single values, then the excess block of A.
    {
        const Ints idat = {1, 9, 1, 1};
        Reals rdat(ph.first.begin(), ph.first.end());
        rdat.push_back(ph.second_a);
        rdat.push_back(ph.l0);
        Reals dg(2, 0.0);
        double g = 0.0;
        int ip = 1, rp = 1;
        GPORV(RGAS, t, 2, 1, 0, reals(n), reals(x), 0, 0, ip, rp, ints(idat), reals(rdat), g, out(dg), 0);
        EXPECT_EQ(ip, 5);
        EXPECT_EQ(rp, 12);
        auto total = [&](const Reals& a) {
            double gp = simple_pressure(ph.sums(fractions_of(a)), ph.sums(fractions_of(a))[5]);
            return (a[0] + a[1]) * gp / rt;
        };
        EXPECT_NEAR(g, total(n), 1e-12);
        const Reals fd = gradient(total, n, 1e-6);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(dg[k], fd[k], 1e-7) << k;
    }
    // Solution form, the position moved past the first word after the code;
    // with the unary-only switch the sums without the excess, both positions
    // where the species' data end.
    for (bool unary_only : {false, true}) {
        SCOPED_TRACE(unary_only);
        const Ints idat = ph.solution_idat();
        const Reals rdat = ph.solution_rdat();
        Reals dg(2, 0.0);
        double g = 0.0;
        int ip = 1, rp = 1;
        GPORV4(unary_only, RGAS, t, 2, 1, reals(x), 0, 0, 0, ip, rp, ints(idat), reals(rdat), g, out(dg));
        EXPECT_EQ(ip, unary_only ? 4 : 9);
        EXPECT_EQ(rp, unary_only ? 22 : 24);
        auto molar = [&](const Reals& a) {
            Reals sums = ph.sums(fractions_of(a));
            if (unary_only) sums[0] -= fractions_of(a)[0] * fractions_of(a)[1] * ph.l0;
            return solution_pressure_energy(sums);
        };
        EXPECT_NEAR(g, molar(n), 1e-9);
        if (unary_only) continue;
        const Reals fd = gradient([&](const Reals& a) { return (a[0] + a[1]) * molar(a); }, n, 1e-6);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(g + dg[k], fd[k], 1e-5 * std::fabs(g)) << k;
    }
    // Code 0 consumes one word.
    Reals dg(2, 0.0);
    double g = 0.0;
    int ip = 1, rp = 1;
    GPORV(RGAS, t, 2, 1, 0, reals(n), reals(x), 0, 0, ip, rp, ints({0, 5}), reals({}), g, out(dg), 0);
    EXPECT_EQ(ip, 2);
    EXPECT_EQ(rp, 1);
    GPORV4(false, RGAS, t, 2, 1, reals(x), 0, 0, 0, ip = 1, rp = 1, ints({0}), reals({}), g, out(dg));
    EXPECT_EQ(ip, 2);
    EXPECT_EQ(rp, 1);
}

TEST_F(PressureTerms, OneSpeciesAndNoPressure) {
    const double t = 800.0;
    set_conditions(t, 1e9);
    const TwoSpeciesPressure ph;
    const Reals rdat = ph.solution_rdat();
    // One species: its own coefficients whatever its fraction, no partial term.
    for (double x1 : {1.0, 0.3}) {
        SCOPED_TRACE(x1);
        Reals dg(1, 0.0);
        double g = 0.0;
        int ip = 1, rp = 1;
        GPORV4(false, RGAS, t, 1, 1, reals({x1}), 0, 0, 0, ip, rp, ints({1, 9}), reals(rdat), g, out(dg));
        EXPECT_NEAR(g, solution_pressure_energy(ph.first), 1e-9);
        EXPECT_NEAR(dg[0], 0.0, 1e-12);
    }
    // P = 0: no pressure term and no partial term in the simple form.
    set_conditions(t, 0.0);
    double dg = 0.0;
    EXPECT_EQ(simple_pressure(ph.sums({0.6, 0.4}), 4.0, &dg), 0.0);
    EXPECT_EQ(dg, 0.0);
}

TEST_F(PressureTerms, LongSpeciesVectorsNoAmountAndTooManyCoefficients) {
    const double t = 800.0, rt = RGAS * t;
    set_conditions(t, 1e8);
    // The phase's species stand beyond position 1500 of the system vectors.
    const int first = 1999;
    Reals x(2000, 0.0), dg(2000, 0.0);
    x[first - 1] = 1.0;
    // One species with ten values: the tenth is read and not used.
    const Ints idat = {1, 10};
    Reals rdat;
    for (int k = 0; k < 10; ++k) rdat.insert(rdat.end(), {-7.0, k == 0 ? 1e-5 : 0.0});
    double g = 0.0;
    int ip = 1, rp = 1;
    GPORV4(false, RGAS, t, 1, first, reals(x), 0, 0, 0, ip, rp, ints(idat), reals(rdat), g, out(dg));
    EXPECT_NEAR(g, 1e-5 * (1e8 - 101325.0), 1e-9);
    EXPECT_NEAR(dg[first - 1], 0.0, 1e-12);
    EXPECT_EQ(rp, 22);
    // The simple form of a phase without amount keeps its molar excess: it
    // gives what a phase of a vanishing amount gives.
    Reals y(2000, 0.0);
    y[first - 1] = 0.5;
    y[first] = 0.5;
    const Ints idat2 = {1, 7, 1, 1};
    const Reals rdat2 = {1e-5, 0.0, 0.0, 0.0, 0.0, 4.0, 1e-11, 2e-5, 3e-6};
    auto simple = [&](double amount) {
        Reals n(2000, 0.0), dg2(2000, 0.0);
        n[first - 1] = n[first] = amount;
        double g2 = 0.0;
        int i = 1, r = 1;
        GPORV(RGAS, t, 2, first, 0, reals(n), reals(y), 0, 0, i, r, ints(idat2), reals(rdat2), g2, out(dg2), 0);
        return dg2;
    };
    const Reals zero = simple(0.0), tiny = simple(1e-9);
    for (int k = first - 1; k <= first; ++k) EXPECT_NEAR(zero[k], tiny[k], 1e-12 * std::fabs(tiny[k])) << k;
    EXPECT_GT(std::fabs(zero[first - 1] * rt), 100.0);
}

}  // namespace
}  // namespace kv::test
