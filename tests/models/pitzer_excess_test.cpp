// The Pitzer terms of the molality form (model 14) and of the mole-fraction
// form (models 19 and 22) on phases filled by hand: single salts against
// the closed forms of one electrolyte (Pitzer 1991), mixtures of ions of
// one sign against the Debye-Hueckel term with theta and E-theta, and the
// potentials against central differences of the excess Gibbs energy.
#include "models/pitzer_excess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model_test_support.h"
#include "models/unsymmetric_mixing.h"

namespace kv::test {
namespace {

constexpr double M = 55.508682;  // mol of water per kg
constexpr double APHI = 0.3915;  // kg^1/2 mol^-1/2, water at 25 C
constexpr double B = 1.2;

/// Water (species 1) and solutes: the charges, the list and its values.
struct Solution {
    Reals charges;
    Ints list;
    Reals values;
    PitzerPhase phase() const {
        return {static_cast<int>(charges.size()), 1, reals(charges), 0, ints(list), 1, reals(values), 1};
    }
};

using Form = std::function<double(const Solution&, const Reals&, Reals&)>;

/// G^ex / RT of the molality form at the amounts N (water first) and the
/// increments of mu / RT.
double molality_form(const Solution& s, const Reals& n, Reals& mu) {
    mu.assign(n.size(), 0.0);
    double solutes = 0.0;
    for (std::size_t k = 1; k < n.size(); ++k) solutes += n[k];
    return molality_pitzer_excess(s.phase(), APHI, M, n[0], solutes, reals(n), out(mu));
}

/// The same for the mole-fraction form.
double fraction_form(const Solution& s, const Reals& n, Reals& mu) {
    mu.assign(n.size(), 0.0);
    double total = 0.0;
    for (double v : n) total += v;
    const Reals x = fractions_of(n);
    return modified_pitzer_excess(s.phase(), APHI, M, total, reals(x), out(mu));
}

/// The increments are dG/dn (central differences) and G = sum n mu.
void expect_derivatives(const Form& form, const Solution& s, const Reals& n) {
    Reals mu;
    const double g = form(s, n, mu);
    const Reals fd = gradient(
        [&](const Reals& a) {
            Reals scratch;
            return form(s, a, scratch);
        },
        n, 1e-6);
    double euler = 0.0;
    for (std::size_t k = 0; k < n.size(); ++k) {
        EXPECT_NEAR(mu[k], fd[k], 1e-7 * std::max(1.0, std::fabs(fd[k]))) << k;
        euler += n[k] * mu[k];
    }
    EXPECT_NEAR(g, euler, 1e-12 * std::max(1.0, std::fabs(g)));
}

/// One electrolyte M_p X_q of molality m: phi and ln gamma+- (Pitzer 1991).
struct Salt {
    const char* name;
    double zm, zx, p, q;
    double b0, b1, b2, cphi;  // as the closed form takes them
    double a1, a2;
    Reals record;             // the record's values
    double m;
};

void single_salt(const Salt& s, double& phi, double& ln_gamma) {
    const double i = 0.5 * s.m * (s.p * s.zm * s.zm + s.q * s.zx * s.zx);
    const double si = std::sqrt(i), d = 1.0 + B * si;
    const double zz = std::fabs(s.zm * s.zx), nu = s.p + s.q;
    const double fphi = -APHI * si / d, fgamma = -APHI * (si / d + (2.0 / B) * std::log(d));
    auto h = [&](double a) {
        const double x = a * si;
        return 2.0 / (x * x) * (1.0 - (1.0 + x - x * x / 2.0) * std::exp(-x));
    };
    const bool beta2 = s.b2 != 0.0;
    const double bphi = s.b0 + s.b1 * std::exp(-s.a1 * si) + (beta2 ? s.b2 * std::exp(-s.a2 * si) : 0.0);
    const double bgamma = 2.0 * s.b0 + s.b1 * h(s.a1) + (beta2 ? s.b2 * h(s.a2) : 0.0);
    const double w = 2.0 * s.p * s.q / nu, v = 2.0 * std::pow(s.p * s.q, 1.5) / nu;
    phi = 1.0 + zz * fphi + s.m * w * bphi + s.m * s.m * v * s.cphi;
    ln_gamma = zz * fgamma + s.m * w * bgamma + s.m * s.m * v * 1.5 * s.cphi;
}

TEST(PitzerExcess, SingleSaltsFollowTheClosedFormsOfOneElectrolyte) {
    // NaCl, a 2:2 salt with beta2 (alpha 1.4 and 12), a 2:1 salt whose
    // record carries a beta2 that its alpha 2 form leaves out.
    const Salt salts[] = {
        {"1:1", 1, -1, 1, 1, 0.0765, 0.2664, 0.0, 0.00127, 2.0, 0.0, {0.0765, 0.2664, 0.0, 0.00127}, 1.0},
        {"2:2", 2, -2, 1, 1, 0.2210, 3.343, -37.23, 0.025, 1.4, 12.0, {0.2210, 3.343, -37.23, 0.025}, 0.5},
        {"2:1", 2, -1, 1, 2, 0.3159, 1.614, 0.0, -0.00034, 2.0, 0.0, {0.3159, 1.614, 5.0, -0.00034}, 1.0},
    };
    for (const Salt& s : salts) {
        SCOPED_TRACE(s.name);
        const Solution sol{{0.0, s.zm, s.zx}, {2, 3, 4, 0, 0, 0}, s.record};
        const Reals n = {M, s.p * s.m, s.q * s.m};  // one kilogram of water
        Reals mu;
        const double g = molality_form(sol, n, mu);
        double phi = 0.0, ln_gamma = 0.0;
        single_salt(s, phi, ln_gamma);
        EXPECT_NEAR(1.0 - mu[0] * n[0] / (n[1] + n[2]), phi, 1e-12);
        EXPECT_NEAR((s.p * mu[1] + s.q * mu[2]) / (s.p + s.q), ln_gamma, 1e-12);
        // Per kilogram of water G^ex / RT = nu m (1 - phi + ln gamma+-).
        EXPECT_NEAR(g, (s.p + s.q) * s.m * (1.0 - phi + ln_gamma), 1e-12);
        expect_derivatives(molality_form, sol, n);
    }
    // The closed form gives the tabulated values of 1 molal NaCl.
    double phi = 0.0, ln_gamma = 0.0;
    single_salt(salts[0], phi, ln_gamma);
    EXPECT_NEAR(phi, 0.935869, 5e-7);
    EXPECT_NEAR(ln_gamma, -0.422345, 5e-7);
}

TEST(PitzerExcess, ARecordOfTwoValuesLeavesBetaTwoAndCphiOut) {
    // Na+, K+, Cl-: NaCl of two values, then KCl of four read in place.
    const Reals z = {0.0, 1.0, 1.0, -1.0};
    const Reals kcl = {0.04835, 0.2122, 0.0, -0.00084};
    Solution two{z, {2, 4, 2, 3, 4, 4, 0, 0, 0}, {0.0765, 0.2664}};
    two.values.insert(two.values.end(), kcl.begin(), kcl.end());
    Solution four{z, {2, 4, 4, 3, 4, 4, 0, 0, 0}, {0.0765, 0.2664, 0.0, 0.0}};
    four.values.insert(four.values.end(), kcl.begin(), kcl.end());
    const Reals n = {M, 0.6, 0.4, 1.0};
    Reals mu2, mu4;
    EXPECT_DOUBLE_EQ(molality_form(two, n, mu2), molality_form(four, n, mu4));
    for (std::size_t k = 0; k < n.size(); ++k) EXPECT_DOUBLE_EQ(mu2[k], mu4[k]) << k;
}

TEST(PitzerExcess, IonsOfOneSignTakeThetaAndETheta) {
    // Water, Na+, K+, Mg+2, Cl- at one kilogram of water: I = 1.25. Only the
    // pairs of unequal charges (Na-Mg, K-Mg) have E-theta, listed or not.
    const Reals z = {0.0, 1.0, 1.0, 2.0, -1.0};
    const Reals n = {M, 0.3, 0.2, 0.25, 1.0};
    const double i = 1.25, si = std::sqrt(i), d = 1.0 + B * si;
    double et = 0.0, etp = 0.0;
    UNIPIT(i, 1.0, 2.0, APHI, et, etp);
    ASSERT_NE(et, 0.0);
    struct Case {
        const char* name;
        Ints list;
        Reals values;
        double na_mg, na_k;  // the listed theta
    };
    const Case cases[] = {
        {"no records", {0, 0, 0}, {}, 0.0, 0.0},
        {"theta of Na-Mg", {2, 4, 1, 0, 0, 0}, {0.07}, 0.07, 0.0},
        {"theta of Na-K", {2, 3, 1, 0, 0, 0}, {-0.012}, 0.0, -0.012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Solution sol{z, c.list, c.values};
        Reals mu;
        const double g = molality_form(sol, n, mu);
        const double na = n[1], k = n[2], mg = n[3], cl = n[4];
        const double dg = -(4.0 * APHI * i / B) * std::log(d);
        const double fgamma = -APHI * (si / d + (2.0 / B) * std::log(d)), fphi = -APHI * i * si / d;
        const double like = 2.0 * na * mg * (c.na_mg + et) + 2.0 * k * mg * et + 2.0 * na * k * c.na_k;
        EXPECT_NEAR(g, dg + like, 1e-12);
        const double sp = (na + k) * mg * etp;  // F = f_gamma + sum m m E-theta'
        EXPECT_NEAR(mu[1], fgamma + sp + 2.0 * mg * (c.na_mg + et) + 2.0 * k * c.na_k, 1e-12);
        EXPECT_NEAR(mu[2], fgamma + sp + 2.0 * mg * et + 2.0 * na * c.na_k, 1e-12);
        EXPECT_NEAR(mu[3], 4.0 * (fgamma + sp) + 2.0 * na * (c.na_mg + et) + 2.0 * k * et, 1e-12);
        EXPECT_NEAR(mu[4], fgamma + sp, 1e-12);
        const double phi = 1.0 + 2.0 * (fphi + na * mg * (c.na_mg + et + i * etp) + k * mg * (et + i * etp) +
                                        na * k * c.na_k) /
                                     (na + k + mg + cl);
        EXPECT_NEAR(mu[0], (1.0 - phi) * (na + k + mg + cl) / M, 1e-12);
        expect_derivatives(molality_form, sol, n);
    }
}

TEST(PitzerExcess, ATernaryFlagOfZeroEndsTheList) {
    // Na+, K+, Cl- with NaCl and KCl: a psi record is read after a ternary
    // flag of 1 and passed over after a flag of 0.
    const Reals z = {0.0, 1.0, 1.0, -1.0};
    const Ints binaries = {2, 4, 1, 3, 4, 1, 0, 0};
    const Ints triple = {2, 3, 4, 1, 0, 0, 0, 0};
    const Reals values = {0.0765, 0.04835, -0.0018};
    auto with = [&](int flag, bool record) {
        Ints l = binaries;
        l.push_back(flag);
        if (record) l.insert(l.end(), triple.begin(), triple.end());
        return Solution{z, l, values};
    };
    const Reals n = {M, 0.6, 0.4, 1.0};
    Reals mu, none, skipped;
    const double g1 = molality_form(with(1, true), n, mu);
    const double g0 = molality_form(with(0, false), n, none);
    EXPECT_DOUBLE_EQ(molality_form(with(0, true), n, skipped), g0);
    EXPECT_EQ(skipped, none);
    EXPECT_NEAR(g1 - g0, -0.0018 * 0.6 * 0.4 * 1.0, 1e-14);
    EXPECT_NEAR(mu[1] - none[1], -0.0018 * 0.4 * 1.0, 1e-14);
    EXPECT_NEAR(mu[3] - none[3], -0.0018 * 0.6 * 0.4, 1e-14);
    expect_derivatives(molality_form, with(1, true), n);
}

TEST(PitzerExcess, TheMoleFractionFormGivesEverySoluteItsNormalisation) {
    // Water, Na+, Cl- and a neutral solute, with and without its lambda with Na+.
    const Reals z = {0.0, 1.0, -1.0, 0.0};
    const Reals n = {10.0, 0.3, 0.3, 0.2};
    const Solution plain{z, {2, 3, 4, 0, 0, 0}, {0.0765, 0.2664, 0.0, 0.00127}};
    const Solution lambda{z, {2, 3, 4, 2, 4, 1, 0, 0, 0}, {0.0765, 0.2664, 0.0, 0.00127, 0.1}};
    for (const Solution* s : {&plain, &lambda}) {
        SCOPED_TRACE(s == &plain ? "no lambda" : "lambda");
        expect_derivatives(fraction_form, *s, n);
        expect_derivatives(molality_form, *s, n);
    }
    // Without a term of its own the neutral solute still moves with the
    // molalities of the others.
    Reals mu;
    fraction_form(plain, n, mu);
    EXPECT_GT(std::fabs(mu[3]), 1e-3);
}

}  // namespace
}  // namespace kv::test
