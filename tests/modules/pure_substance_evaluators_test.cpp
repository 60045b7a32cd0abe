// The evaluators of the pure-substance module against hand-derived values
// and against the identities S = -dG/dT, H = G - T dG/dT, Cp = dH/dT,
// V = dG/dP, kappa = -(1/V) dV/dP and alpha = (1/V) dV/dT by central
// differences (T +- 0.01 K, P +- 1000 Pa).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/constants.h"
#include "modules/pure_substance/property_evaluators.h"
#include "modules/pure_substance_test_support.h"

using namespace kv;
using kvtest::set_entry;

namespace {

constexpr double DT = 0.01;
constexpr double DP = 1000.0;
constexpr double RELATIVE = 1e-6;

::testing::AssertionResult near(double got, double want, const char* what) {
    const double tolerance = RELATIVE * std::fabs(want) + 1e-300;
    if (std::isfinite(got) && std::fabs(got - want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got " << got << ", want " << want;
}

/// Every identity of G, H, S and Cp at (T, P) for range 1 of entry N.
void expect_temperature_identities(const PURE_SUBSTANCE_DATA& d, int n, double T, double P) {
    const double g = GIBBS(d, 1, n, T, P);
    const double dgdt = (GIBBS(d, 1, n, T + DT, P) - GIBBS(d, 1, n, T - DT, P)) / (2 * DT);
    const double dhdt = (ENTH(d, 1, n, T + DT, P) - ENTH(d, 1, n, T - DT, P)) / (2 * DT);
    EXPECT_TRUE(near(ENTRO(d, 1, n, T, P), -dgdt, "S = -dG/dT"));
    EXPECT_TRUE(near(ENTH(d, 1, n, T, P), g - T * dgdt, "H = G - T dG/dT"));
    EXPECT_TRUE(near(CP(d, 1, n, T, P), dhdt, "Cp = dH/dT"));
}

class Evaluators : public ::testing::Test {
protected:
    void SetUp() override { d = PURE_SUBSTANCE_DATA{}; }
    PURE_SUBSTANCE_DATA d;

    void set_pressure(int n, double v0, double a0, double a1, double a2, double a3, double k0, double k1, double k2,
                      double nm) {
        const auto nn = static_cast<std::size_t>(n);
        d.UNA_EXTRA_CODE(nn) = UNARY_EXTRA_PRESSURE;
        const double w[9] = {v0, a0, a1, a2, a3, k0, k1, k2, nm};
        for (std::size_t k = 1; k <= 9; ++k) d.UNA_PTERM(k, nn) = w[k - 1];
    }
    void set_magnetic(int n, double tc, double beta, double p) {
        const auto nn = static_cast<std::size_t>(n);
        d.UNA_EXTRA_CODE(nn) = UNARY_EXTRA_MAGNETIC;
        d.UNA_TC(nn) = tc;
        d.UNA_BETA(nn) = beta;
        d.UNA_PMAG(nn) = p;
    }
};

}  // namespace

// G = -1000 + 10 T - 25 T ln T at T = 298.15 K, ln 298.15 = 5.6975967156:
//   H = -1000 + 25 T = 6453.75 (the T term adds nothing, T ln T adds -c T)
//   S = -10 + 25 (ln T + 1) = 157.4399179
//   G = H - T S = 6453.75 - 46940.7112 = -40486.9615
//   Cp = 25 (T ln T adds -c)
TEST_F(Evaluators, TheTableExampleByHand) {
    kvtest::set_solid(d);
    int range = 0;
    double g = 0, h = 0, s = 0, cp = 0;
    CALTH(d, range, 1, 298.15, 101325.0, g, h, s, cp);
    EXPECT_EQ(range, 1);
    EXPECT_NEAR(g, -40486.961518673, 1e-8);
    EXPECT_NEAR(h, 6453.75, 1e-9);
    EXPECT_NEAR(s, 157.439917889228, 1e-11);
    EXPECT_DOUBLE_EQ(cp, 25.0);
}

// One term of each power: 0 adds c to G and H only; 1 adds c T to G and
// -c to S; 2 gives G = c T^2, H = -c T^2, S = -2 c T, Cp = -2 c T.
TEST_F(Evaluators, EachPowerOnItsOwn) {
    const double T = 500.0;
    set_entry(d, 1, "P0", {{7.0, 0.0f}});
    set_entry(d, 2, "P1", {{7.0, 1.0f}});
    set_entry(d, 3, "P2", {{7.0, 2.0f}});
    const double want[3][4] = {{7.0, 7.0, 0.0, 0.0}, {3500.0, 0.0, -7.0, 0.0},
                               {7.0 * T * T, -7.0 * T * T, -14.0 * T, -14.0 * T}};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(GIBBS(d, 1, n, T, 0.0), want[n - 1][0]);
        EXPECT_DOUBLE_EQ(ENTH(d, 1, n, T, 0.0), want[n - 1][1]);
        EXPECT_DOUBLE_EQ(ENTRO(d, 1, n, T, 0.0), want[n - 1][2]);
        EXPECT_DOUBLE_EQ(CP(d, 1, n, T, 0.0), want[n - 1][3]);
    }
}

TEST_F(Evaluators, PolynomialIdentities) {
    set_entry(d, 1, "POLY",
              {{-8000.0, 0.0f}, {150.0, 1.0f}, {-25.0, 100.0f}, {-3e-3, 2.0f}, {1e-7, 3.0f}, {5e4, -1.0f},
               {12.0, 0.5f}});
    for (double T : {350.0, 700.0, 1800.0}) {
        SCOPED_TRACE(T);
        expect_temperature_identities(d, 1, T, 101325.0);
    }
}

TEST_F(Evaluators, MagneticIdentitiesBelowAndAboveTheCriticalTemperature) {
    set_entry(d, 1, "BCC", {});
    set_magnetic(1, 1000.0, 2.2, 0.4);
    set_entry(d, 2, "FCC", {});
    set_magnetic(2, 1200.0, 1.5, 0.28);
    for (int n = 1; n <= 2; ++n) {
        for (double T : {300.0, 600.0, 1500.0, 3000.0}) {
            SCOPED_TRACE(std::to_string(n) + " at " + std::to_string(T));
            ASSERT_NE(GIBBS(d, 1, n, T, 0.0), 0.0);
            expect_temperature_identities(d, 1, T, 0.0);
        }
    }
}

// Tc = -300 (antiferromagnetic): with the structure factor 0.28 Tc and beta
// are divided by -3 (100 and 0.5), with any other they are negated.
TEST_F(Evaluators, AntiferromagneticCriticalTemperatureAndMoment) {
    set_entry(d, 1, "AF", {});
    set_magnetic(1, -300.0, -1.5, 0.28);
    set_entry(d, 2, "SAME", {});
    set_magnetic(2, 100.0, 0.5, 0.28);
    set_entry(d, 3, "AF", {});
    set_magnetic(3, -300.0, -1.5, 0.4);
    set_entry(d, 4, "SAME", {});
    set_magnetic(4, 300.0, 1.5, 0.4);
    for (double T : {50.0, 250.0, 800.0}) {
        SCOPED_TRACE(T);
        EXPECT_DOUBLE_EQ(GIBBS(d, 1, 1, T, 0.0), GIBBS(d, 1, 2, T, 0.0));
        EXPECT_DOUBLE_EQ(CP(d, 1, 1, T, 0.0), CP(d, 1, 2, T, 0.0));
        EXPECT_DOUBLE_EQ(GIBBS(d, 1, 3, T, 0.0), GIBBS(d, 1, 4, T, 0.0));
        EXPECT_DOUBLE_EQ(ENTRO(d, 1, 3, T, 0.0), ENTRO(d, 1, 4, T, 0.0));
    }
}

// Above Tc: g = -(tau^-5/10 + tau^-15/315 + tau^-25/1500)/D with
// D = 518/1125 + 11692/15975 (1/p - 1). p = 0.4, tau = 2, beta = 1:
// D = 0.46044445 + 0.73189360 * 1.5 = 1.55828485, the bracket
// 0.003125 + 9.6881e-8 + 1.987e-11 = 0.0031250969, g = -0.0020054722,
// G = R T ln 2 g = 8.31451 * 2000 * 0.69314718 * g = -23.1158.
TEST_F(Evaluators, MagneticGibbsEnergyAboveTcByHand) {
    set_entry(d, 1, "M", {});
    set_magnetic(1, 1000.0, 1.0, 0.4);
    const double D = 0.46044445037841797 + 0.7318935990333557 * 1.5;
    const double g = -(std::pow(2.0, -5) / 10 + std::pow(2.0, -15) / 315 + std::pow(2.0, -25) / 1500) / D;
    EXPECT_NEAR(GIBBS(d, 1, 1, 2000.0, 0.0), GAS_CONSTANT_VALUE * 2000.0 * std::log(2.0) * g, 1e-9);
    EXPECT_NEAR(GIBBS(d, 1, 1, 2000.0, 0.0), -23.1158, 1e-4);
}

TEST_F(Evaluators, NoExtraTermsWithoutTheirCodeOrAStructureFactor) {
    set_entry(d, 1, "PLAIN", {{-100.0, 0.0f}});
    set_magnetic(1, 1000.0, 2.2, 0.4);
    d.UNA_EXTRA_CODE(1) = UNARY_EXTRA_NONE;
    d.UNA_PTERM(PTERM_V0, 1) = 1e-5;
    EXPECT_DOUBLE_EQ(GIBBS(d, 1, 1, 500.0, 1e9), -100.0);
    EXPECT_DOUBLE_EQ(UNAVOL(d, 1, 500.0, 1e9), 0.0);
    EXPECT_DOUBLE_EQ(UNCOMP(d, 1, 500.0, 1e9), 0.0);
    EXPECT_DOUBLE_EQ(UNAEXP(d, 1, 500.0, 1e9), 0.0);
    // A magnetic entry whose structure factor is 0 (none given) has no magnetic term.
    set_magnetic(1, 1000.0, 2.2, 0.0);
    EXPECT_DOUBLE_EQ(GIBBS(d, 1, 1, 500.0, 0.0), -100.0);
    EXPECT_DOUBLE_EQ(CP(d, 1, 1, 500.0, 0.0), 0.0);
}

TEST_F(Evaluators, PressureIdentities) {
    set_entry(d, 1, "DENSE", {});
    set_pressure(1, 7e-6, 3e-5, 1e-8, 2e-12, 0.5, 6e-12, 2e-15, 1e-18, 4.0);
    const double T = 800.0, P = 1e9;
    expect_temperature_identities(d, 1, T, P);
    const double v = UNAVOL(d, 1, T, P);
    EXPECT_TRUE(near(v, (GIBBS(d, 1, 1, T, P + DP) - GIBBS(d, 1, 1, T, P - DP)) / (2 * DP), "V = dG/dP"));
    const double dvdp = (UNAVOL(d, 1, T, P + DP) - UNAVOL(d, 1, T, P - DP)) / (2 * DP);
    EXPECT_TRUE(near(UNCOMP(d, 1, T, P), -dvdp / v, "kappa = -(1/V) dV/dP"));
    const double dvdt = (UNAVOL(d, 1, T + DT, P) - UNAVOL(d, 1, T - DT, P)) / (2 * DT);
    EXPECT_TRUE(near(UNAEXP(d, 1, T, P), dvdt / v, "alpha = (1/V) dV/dT"));
}

TEST_F(Evaluators, LinearPressureFormWithoutCompressibility) {
    // K0 = K1 = K2 = 0: G = V(T) P and S = -alpha V(T) P, V(T) = V0 exp(a0 T).
    set_entry(d, 1, "STIFF", {});
    set_pressure(1, 1e-5, 4e-5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0);
    const double T = 500.0, P = 2e8, vt = 1e-5 * std::exp(4e-5 * T);
    EXPECT_NEAR(GIBBS(d, 1, 1, T, P), vt * P, 1e-9);
    EXPECT_NEAR(ENTRO(d, 1, 1, T, P), -4e-5 * vt * P, 1e-12);
    EXPECT_NEAR(UNAVOL(d, 1, T, P), vt, 1e-18);
    expect_temperature_identities(d, 1, T, P);
}

TEST_F(Evaluators, PressureAddsNothingAtZeroPressure) {
    set_entry(d, 1, "DENSE", {{-500.0, 0.0f}, {-20.0, 100.0f}});
    set_pressure(1, 7e-6, 3e-5, 1e-8, 2e-12, 0.5, 6e-12, 2e-15, 1e-18, 4.0);
    set_entry(d, 2, "PLAIN", {{-500.0, 0.0f}, {-20.0, 100.0f}});
    for (double T : {400.0, 1200.0}) {
        EXPECT_DOUBLE_EQ(GIBBS(d, 1, 1, T, 0.0), GIBBS(d, 1, 2, T, 0.0));
        EXPECT_DOUBLE_EQ(ENTH(d, 1, 1, T, 0.0), ENTH(d, 1, 2, T, 0.0));
        EXPECT_DOUBLE_EQ(ENTRO(d, 1, 1, T, 0.0), ENTRO(d, 1, 2, T, 0.0));
        EXPECT_DOUBLE_EQ(CP(d, 1, 1, T, 0.0), CP(d, 1, 2, T, 0.0));
    }
}

// nM = 1 with kappa > 0: every form takes the linear pressure term, so
// nothing divides by zero and H, S, Cp stay the derivatives of G.
TEST_F(Evaluators, ExponentOneTakesTheLinearFormThroughout) {
    set_entry(d, 1, "ONE", {});
    set_pressure(1, 7e-6, 3e-5, 1e-8, 0.0, 0.0, 6e-12, 2e-15, 0.0, 1.0);
    const double T = 800.0, P = 1e9;
    EXPECT_TRUE(std::isfinite(ENTH(d, 1, 1, T, P)));
    EXPECT_TRUE(std::isfinite(CP(d, 1, 1, T, P)));
    expect_temperature_identities(d, 1, T, P);
}

TEST_F(Evaluators, RangeSearch) {
    set_entry(d, 1, "TWO", {{1.0, 0.0f}}, 300.0, 1000.0);
    d.UNA_NRANGE(1) = 3;
    d.UNA_TLOW(2, 1) = 1000.0;
    d.UNA_THIGH(2, 1) = 2000.0;
    d.UNA_NTERM(2, 1) = 1;
    d.UNA_COEF(2, 1, 1) = 2.0;
    d.UNA_TLOW(3, 1) = 2500.0;  // a gap from 2000 to 2500
    d.UNA_THIGH(3, 1) = 3000.0;
    d.UNA_NTERM(3, 1) = 1;
    d.UNA_COEF(3, 1, 1) = 3.0;
    struct Case {
        double T;
        int range;
        double g;
    };
    const Case cases[] = {{300.0, 1, 1.0}, {1000.0, 1, 1.0}, {1000.5, 2, 2.0}, {3000.0, 3, 3.0},
                          {2200.0, 4, -7.0}, {299.0, 4, -7.0}, {3000.1, 4, -7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        int range = 0;
        double g = -7.0, h = -7.0, s = -7.0, cp = -7.0;
        CALTH(d, range, 1, c.T, 0.0, g, h, s, cp);
        EXPECT_EQ(range, c.range);
        EXPECT_DOUBLE_EQ(g, c.g);
    }
    d.UNA_NRANGE(1) = 0;
    int range = 0;
    double g = 0, h = 0, s = 0, cp = 0;
    CALTH(d, range, 1, 500.0, 0.0, g, h, s, cp);
    EXPECT_EQ(range, 1);
}
