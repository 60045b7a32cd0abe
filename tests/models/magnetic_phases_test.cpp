// The magnetic term of a phase whatever the phases before it in its file:
// the pure condensed (model 1), Redlich-Kister (4) and fixed-sublattice (5)
// phases of tests/models/data/magnetic_phases.tdb, each magnetic phase behind
// one of its model without a magnetic term and beside two or three magnetic
// ones, and the BCC_A2 of magnetic_two_phases.tdb behind its LIQUID and
// alone. Every Gibbs energy is written out by hand from the tdb files:
// unaries, ideal mixing on each sublattice and R T ln(beta + 1) g(T / Tc)
// with Tc and beta weighted by the fractions (every interaction is 0).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "loaded_system_support.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

// The unary functions of the Cr-Fe-Nb file below their first limit (J/mol)
// and their derivatives in T.
struct Unary {
    double a, b, c, d, e, f;
    double g(double t) const { return a + b * t + c * t * std::log(t) + d * t * t + e * t * t * t + f / t; }
    double dg(double t) const { return b + c * (std::log(t) + 1.0) + 2.0 * d * t + 3.0 * e * t * t - f / (t * t); }
};
constexpr Unary FE{1225.7, 124.134, -23.5143, -0.00439752, -5.8927e-8, 77359.0};
constexpr Unary NB{-8519.353, 142.045475, -26.4711, 2.03475e-4, -3.5012e-7, 93399.0};
constexpr Unary CR{-8856.94, 157.48, -26.908, 0.00189435, -1.47721e-6, 139250.0};

/// R T ln(1 + beta) g(T / Tc) of structure factor P.
double magnetic(double p, double t, double tc, double beta) {
    return R * t * std::log(1.0 + beta) * test::magnetic_g(t / tc, p);
}

/// R T sum y ln y of one sublattice.
double ideal(double t, std::initializer_list<double> y) {
    double s = 0.0;
    for (const double v : y) s += v * std::log(v);
    return R * t * s;
}

/// One phase of a file: its name, the amounts of its species (one mole of
/// the first sublattice; site number times fraction on each sublattice) and
/// its Gibbs energy for those amounts by hand at T.
struct Case {
    const char* file;
    const char* phase;
    std::vector<double> amounts;
    std::function<double(double)> gibbs;
};

class MagneticPhases : public test::LoadedSystemTest {
protected:
    /// G (J) of PHASE of the loaded file at T with its species at AMOUNTS
    /// (every other species 0.1 mol).
    double phase_gibbs(const std::string& phase, const std::vector<double>& amounts, double t) {
        build_active_system();
        set_conditions(t, 1e5);
        const ACTIVE_SYSTEM& as = active_system();
        test::Reals n(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.1);
        int first = 0, active = 0;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(j), ++j) {
            if (as.PHASE_NAME(j).trimmed_str() != phase) continue;
            active = j;
            EXPECT_EQ(static_cast<std::size_t>(as.PHASE_SPECIES_COUNT(j)), amounts.size());
            for (std::size_t s = 0; s < amounts.size(); ++s) n[static_cast<std::size_t>(first) + s] = amounts[s];
            break;
        }
        EXPECT_NE(active, 0) << phase;
        const test::Evaluation e = evaluate(0, n);
        EXPECT_EQ(e.gfail, 0);
        return active == 0 ? 0.0 : as.PHASE_G(active) * R * t;
    }
};

TEST_F(MagneticPhases, EveryPhaseHasItsOwnMagneticTerm) {
    const double bcc_x[] = {0.05, 0.9, 0.05};
    auto bcc = [&](double t) {
        return bcc_x[0] * CR.g(t) + bcc_x[1] * FE.g(t) + bcc_x[2] * NB.g(t) + ideal(t, {0.05, 0.9, 0.05}) +
               magnetic(0.4, t, 0.9 * 1043.0, 0.9 * 2.22);
    };
    const Case cases[] = {
        {"magnetic_phases", "LIQUID", {0.2, 0.5, 0.3},
         [](double t) {
             return 0.2 * CR.g(t) + 0.5 * FE.g(t) + 0.3 * NB.g(t) + 20000.0 + ideal(t, {0.2, 0.5, 0.3});
         }},
        {"magnetic_phases", "BCC_A2", {0.05, 0.9, 0.05}, bcc},
        {"magnetic_phases", "FCC_A1", {0.1, 0.8, 0.1},
         [](double t) {
             return 0.1 * (CR.g(t) + 5000.0) + 0.8 * (FE.g(t) + 1000.0) + 0.1 * (NB.g(t) + 10000.0) +
                    ideal(t, {0.1, 0.8, 0.1}) + magnetic(0.28, t, 0.8 * 800.0, 0.8 * 1.5);
         }},
        {"magnetic_phases", "HCP_A3", {0.3, 0.6, 0.1},
         [](double t) {
             return 0.3 * (CR.g(t) + 4000.0) + 0.6 * (FE.g(t) + 2000.0) + 0.1 * (NB.g(t) + 8000.0) +
                    ideal(t, {0.3, 0.6, 0.1}) + magnetic(0.28, t, 0.3 * 300.0 + 0.6 * 600.0, 0.3 * 0.5 + 0.6 * 1.0);
         }},
        // (Cr 0.3, Fe 0.7)1 (Fe 0.6, Nb 0.4)1
        {"magnetic_phases", "AB_PLAIN", {0.3, 0.7, 0.6, 0.4},
         [](double t) {
             return 0.3 * 0.6 * (CR.g(t) + FE.g(t) + 6000.0) + 0.3 * 0.4 * (CR.g(t) + NB.g(t) + 7000.0) +
                    0.7 * 0.6 * (2.0 * FE.g(t) + 8000.0) + 0.7 * 0.4 * (FE.g(t) + NB.g(t) + 9000.0) +
                    ideal(t, {0.3, 0.7}) + ideal(t, {0.6, 0.4});
         }},
        // (Cr 0.4, Fe 0.6)2 (Fe 0.7, Nb 0.3)1
        {"magnetic_phases", "CHI_M", {0.8, 1.2, 0.7, 0.3},
         [](double t) {
             return 0.4 * 0.7 * (2.0 * CR.g(t) + FE.g(t) + 3000.0) + 0.4 * 0.3 * (2.0 * CR.g(t) + NB.g(t) + 4000.0) +
                    0.6 * 0.7 * (3.0 * FE.g(t) + 2000.0) + 0.6 * 0.3 * (2.0 * FE.g(t) + NB.g(t) + 5000.0) +
                    2.0 * ideal(t, {0.4, 0.6}) + ideal(t, {0.7, 0.3}) +
                    magnetic(0.28, t, 0.6 * 0.7 * 900.0, 0.6 * 0.7 * 1.8);
         }},
        // (Cr 0.2, Fe 0.8)1 (Fe 0.9, Nb 0.1)1
        {"magnetic_phases", "SIGMA_M", {0.2, 0.8, 0.9, 0.1},
         [](double t) {
             return 0.2 * 0.9 * (CR.g(t) + FE.g(t) + 3000.0) + 0.2 * 0.1 * (CR.g(t) + NB.g(t) + 4000.0) +
                    0.8 * 0.9 * (2.0 * FE.g(t) + 2000.0) + 0.8 * 0.1 * (FE.g(t) + NB.g(t) + 5000.0) +
                    ideal(t, {0.2, 0.8}) + ideal(t, {0.9, 0.1}) +
                    magnetic(0.28, t, 0.2 * 0.9 * 500.0 + 0.8 * 0.9 * 1000.0, 0.2 * 0.9 * 1.0 + 0.8 * 0.9 * 2.0);
         }},
        {"magnetic_phases", "CR_P", {1.0}, [](double t) { return CR.g(t) + 700.0; }},
        {"magnetic_phases", "FE_M", {1.0},
         [](double t) { return FE.g(t) + 500.0 + magnetic(0.28, t, 1043.0, 2.22); }},
        {"magnetic_phases", "NBFE_M", {1.0},
         [](double t) { return FE.g(t) + NB.g(t) - 20000.0 + magnetic(0.28, t, 600.0, 1.2); }},
        {"magnetic_two_phases", "BCC_A2", {0.05, 0.9, 0.05}, bcc},
        {"magnetic_bcc_alone", "BCC_A2", {0.05, 0.9, 0.05}, bcc},
    };
    std::string loaded;
    for (const Case& c : cases) {
        if (loaded != c.file) {
            ASSERT_TRUE(load(test::test_file(std::string("models/data/") + c.file + ".mpi")));
            loaded = c.file;
        }
        // Below every critical temperature of the file and above most of them.
        for (const double t : {500.0, 900.0}) {
            SCOPED_TRACE(std::string(c.file) + " " + c.phase + " at " + std::to_string(t) + " K");
            const double g = c.gibbs(t);
            EXPECT_NEAR(phase_gibbs(c.phase, c.amounts, t), g, 1e-8 * std::fabs(g));
        }
    }
    // The value by hand of the point the fault was found at.
    EXPECT_NEAR(bcc(900.0), -38422.409, 0.001);
}

TEST_F(MagneticPhases, TheTemperatureDerivativeBehindTheLiquid) {
    ASSERT_TRUE(load(test::test_file("models/data/magnetic_two_phases.mpi")));
    // d/dT of R T ln(1 + beta) g(T / Tc) is R ln(1 + beta) (g + tau g'(tau)),
    // with g'(tau) below 1 from the series of g.
    const double t = 900.0, tc = 0.9 * 1043.0, beta = 0.9 * 2.22, p = 0.4, tau = t / tc;
    const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
    const double dg = -(-79.0 / (140.0 * p * tau * tau) +
                        474.0 / 497.0 * (1.0 / p - 1.0) * (tau * tau / 2.0 + std::pow(tau, 8) / 15.0 + std::pow(tau, 14) / 40.0)) /
                      d;
    const double x[] = {0.05, 0.9, 0.05};
    double slope = x[0] * CR.dg(t) + x[1] * FE.dg(t) + x[2] * NB.dg(t);
    for (const double v : x) slope += R * v * std::log(v);
    slope += R * std::log(1.0 + beta) * (test::magnetic_g(tau, p) + tau * dg);
    const double h = 1e-3;
    const std::vector<double> amounts(x, x + 3);
    const double difference = (phase_gibbs("BCC_A2", amounts, t + h) - phase_gibbs("BCC_A2", amounts, t - h)) / (2 * h);
    EXPECT_NEAR(difference, slope, 1e-5);
}

}  // namespace
