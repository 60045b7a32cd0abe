// GFEF1, the pure condensed model: the layout codes against hand values of
// their functions, the magnetic and pressure terms, the reference energies,
// the cache at an unchanged temperature and the requests that do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

/// The one range of the iron records of pure_range_forms.mpi (298.15 to
/// 1811 K of BCC_RANGES, the whole range of FE_MAGNETIC).
double fe_unary(double t) {
    return 1225.7 + 124.134 * t - 23.5143 * t * std::log(t) - 4.39752e-3 * t * t - 5.8927e-8 * t * t * t +
           77359.0 / t;
}

/// R T ln(1 + beta) g(T / Tc) of iron (p = 0.4, Tc = 1043 K, beta = 2.22).
double fe_magnetic(double t) { return R * t * std::log(3.22) * test::magnetic_g(t / 1043.0, 0.4); }

class PureCondensed : public test::LoadedSystemTest {
protected:
    void load_fixture(const char* file) { ASSERT_TRUE(load(test::test_file(std::string("datafile/data/") + file))); }
    /// G / RT and mu / RT of phase NAME alone at N moles.
    test::Evaluation alone(const char* name, double t, double p, double n) {
        only_phase(phase_named(name));
        set_conditions(t, p);
        return evaluate(0, {n});
    }
};

TEST_F(PureCondensed, AOneRangeFormSevenPhaseOfTwoMoles) {
    // G = -10000 + 120 T - 24 T ln T - 0.002 T^2 + 1e-7 T^3 + 50000 / T:
    // -57636.1267 J/mol at 1000 K, so G / RT of 2 mol = -13.8639864.
    const std::string block =
        "PURE7\n     1    1    1\n     1\n     1\n     7\n    0 = MAGNETIC TERMS\n    0\n"
        " 'SGTE' = SOURCE OF UNARY DATA\n 1 T RANGES FOR  A\n   298.150\n   6\n"
        " -1.0E4 120.0 -24.0 -0.002 1.0E-7 5.0E4\n  3000.000\n";
    ASSERT_TRUE(load(test::mpi_text({{"A", 0.01}}, {{"A", {1.0}}}, 1, block)));
    only_phase(1);
    set_conditions(1000.0, 101325.0);
    const test::Evaluation e = evaluate(0, {2.0});
    EXPECT_NEAR(active_system().PHASE_G(1), -13.8639864, 5e-8);
    EXPECT_NEAR(e.g, -13.8639864, 5e-8);
    EXPECT_NEAR(e.mu[0], -6.9319932, 5e-8);
}

TEST_F(PureCondensed, EveryLayoutCodeAgainstItsHandValue) {
    load_fixture("pure_range_forms.mpi");
    struct Case {
        const char* phase;
        double t, p, n, g;  // K, Pa, mol, J/mol of the pure substance
    };
    const double v600 = 7.09e-6 * std::exp(2.3e-5 * 600.0 + 1e-11 * 600.0 * 600.0 / 2.0);
    const Case cases[] = {
        // Code 3: the older magnetic block after the unary records.
        {"BCC_RANGES", 1000.0, 101325.0, 2.0, fe_unary(1000.0) + fe_magnetic(1000.0)},
        // Code 5: the magnetic pairs; below and above the critical temperature.
        {"FE_MAGNETIC", 900.0, 101325.0, 2.0, fe_unary(900.0) + fe_magnetic(900.0)},
        {"FE_MAGNETIC", 1200.0, 101325.0, 0.5, fe_unary(1200.0) + fe_magnetic(1200.0)},
        // Code 6: the simple pressure term V P, V = A exp(a0 T).
        {"FE_VOLUME", 1000.0, 1.0e9, 1.2, 1000.0 - 10.0 * 1000.0 + 7.09e-6 * std::exp(2.3e-5 * 1000.0) * 1.0e9},
        // Code 7: the 999 pair is no term; beta 0 gives no magnetic energy;
        // the pressure term V (P - P0).
        {"FE_PRESSURE", 600.0, 1.0e9, 0.7, 1000.0 - 6000.0 + 1e-20 * std::pow(600.0, 7) + v600 * (1.0e9 - 101325.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " at " + std::to_string(c.t));
        const test::Evaluation e = alone(c.phase, c.t, c.p, c.n);
        ASSERT_EQ(e.gfail, 0);
        EXPECT_NEAR(e.g * R * c.t, c.n * c.g, 1e-9 * std::fabs(c.n * c.g));
        EXPECT_NEAR(e.mu[0] * R * c.t, c.g, 1e-9 * std::fabs(c.g));
    }
}

TEST_F(PureCondensed, ACpHSRecordWithAQOverTTermGivesTheIntegratedFunctions) {
    // Code 4, two ranges: Cp = a + b T + c / T^2 + q / T up to 1000 K (the
    // q / T term is the pair (-1, q)), then Cp = a2 after a transition of
    // 2000 J/mol at 1000 K; H298 = -1000 J/mol, S298 = 40 J/mol/K.
    constexpr double a = 30.0, b = 0.01, c = -2.0e5, q = 3000.0, a2 = 45.0, t0 = 298.15, tt = 1000.0;
    const std::string block =
        "CPQ\n     1    1    1\n     1\n     1\n     4\n -1000.0 40.0 = H298, S298\n   2\n 298.15\n"
        "   5\n 30.0 0.01 0.0 -2.0E5 -1.0 3000.0\n 1000.0 2000.0\n   1\n 45.0\n 3000.0 0.0\n"
        " 0 = NO EXPLICIT MAGNETIC TERMS\n";
    ASSERT_TRUE(load(test::mpi_text({{"A", 0.01}}, {{"A", {1.0}}}, 1, block)));
    // H and S integrated by hand from 298.15 K: int Cp dT and int Cp / T dT.
    auto h1 = [&](double t) {
        return -1000.0 + a * (t - t0) + b / 2.0 * (t * t - t0 * t0) - c * (1.0 / t - 1.0 / t0) + q * std::log(t / t0);
    };
    auto s1 = [&](double t) {
        return 40.0 + a * std::log(t / t0) + b * (t - t0) - c / 2.0 * (1.0 / (t * t) - 1.0 / (t0 * t0)) -
               q * (1.0 / t - 1.0 / t0);
    };
    auto hand_h = [&](double t) { return t < tt ? h1(t) : h1(tt) + 2000.0 + a2 * (t - tt); };
    auto hand_s = [&](double t) { return t < tt ? s1(t) : s1(tt) + 2.0 + a2 * std::log(t / tt); };
    auto hand_cp = [&](double t) { return t < tt ? a + b * t + c / (t * t) + q / t : a2; };
    auto g = [&](double t) { return alone("CPQ", t, 101325.0, 1.0).g * R * t; };
    for (double t : {298.15, 500.0, 999.0, 1500.0, 2500.0}) {
        SCOPED_TRACE(t);
        const double hand_g = hand_h(t) - t * hand_s(t);
        EXPECT_NEAR(g(t), hand_g, 1e-9 * std::fabs(hand_g));
        // S = -dG/dT, H = G + T S and Cp = -T d2G/dT2 by differences of the evaluated G.
        const double s = -test::central(g, t, 1e-2);
        EXPECT_NEAR(s, hand_s(t), 1e-6 * std::fabs(hand_s(t)));
        EXPECT_NEAR(g(t) + t * s, hand_h(t), 1e-6 * std::fabs(hand_h(t)) + 1e-3);
        const double h = 0.5;
        const double cp = -t * (g(t + h) - 2.0 * g(t) + g(t - h)) / (h * h);
        EXPECT_NEAR(cp, hand_cp(t), 1e-4 * hand_cp(t));
    }
}

TEST_F(PureCondensed, TheSpeciesOwnMagneticValuesWithoutAmount) {
    load_fixture("pure_range_forms.mpi");
    const test::Evaluation e = alone("FE_MAGNETIC", 900.0, 101325.0, 0.0);
    EXPECT_EQ(e.g, 0.0);
    EXPECT_NEAR(e.mu[0] * R * 900.0, fe_unary(900.0) + fe_magnetic(900.0), 1e-8);
}

TEST_F(PureCondensed, ThePolynomialForms) {
    // Code 2 with term counts 3, 0 and 6: c1 + c2 T + c3 T ln T; 0; all six
    // terms; then code 1: c1 + c2 T + c3 T^2 + c4 T^3.
    const std::string blocks =
        "COUNTED\n     3    1    1\n     1\n     5\n     2\n"
        " 3\n 100.0 2.0 0.5\n 0\n 6\n 1.0 2.0 3.0 4.0 5.0 6.0\n"
        "POLY\n     1    1    2\n     1\n     1\n     1\n -156000.0 150.0 0.001 1.0E-9\n";
    ASSERT_TRUE(load(test::mpi_text({{"A", 0.01}}, {{"A", {1.0}}, {"B", {1.0}}, {"C", {1.0}}, {"D", {1.0}}}, 2,
                                    blocks)));
    build_active_system();
    set_conditions(1000.0, 101325.0);
    const test::Evaluation e = evaluate(IOPT_UNARY_VALUES, {1.0, 0.0, 0.0, 1.0});
    const double t = 1000.0, lt = std::log(t);
    EXPECT_NEAR(e.mu[0], 100.0 + 2.0 * t + 0.5 * t * lt, 1e-9);
    EXPECT_EQ(e.mu[1], 0.0);
    EXPECT_NEAR(e.mu[2], 1.0 + 2.0 * t + 3.0 * t * lt + 4.0 * t * t + 5.0 * t * t * t + 6.0 / t, 1e-3);
    EXPECT_NEAR(e.mu[3], -156000.0 + 150000.0 + 1000.0 + 1.0, 1e-9);
    // The full evaluation takes the first species of a code-2 phase alone.
    const test::Evaluation f = evaluate(0, {2.0, 5.0, 5.0, 3.0});
    EXPECT_NEAR(f.g, (2.0 * e.mu[0] + 3.0 * e.mu[3]) / (R * t), 1e-12);
}

TEST_F(PureCondensed, AFormZeroPhaseKeepsItsConstantsBehindAnAbsentPhase) {
    // CU_S (ordinal 1, code 2) takes no part and holds no reference; the
    // constant of CU2O_S (ordinal 2, code 0) stays where the reader put it,
    // and IOPT 5 copies it.
    load_fixture("pure_phases.mpi");
    only_phase(2);
    set_conditions(800.0, 101325.0);
    const test::Evaluation e = evaluate(0, {1.5});
    EXPECT_NEAR(e.g, 1.5 * -170000.0 / (R * 800.0), 1e-12);
    EXPECT_NEAR(evaluate(IOPT_UNARY_VALUES, {1.5}).mu[0], -170000.0, 1e-9);
    // Taking no part, it still gives its reference energy at a new temperature.
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 2;
    refs.REF_PHASE(2) = 2;
    refs.REF_SPECIES(2) = 1;
    refs.REF_NU(2) = 2.0;
    system_definition().PHASE_CLASS(2) = 0;
    build_active_system();
    set_conditions(900.0, 101325.0);
    evaluate(0, {});
    EXPECT_EQ(refs.REF_G(2), -85000.0);
}

TEST_F(PureCondensed, ReferenceEnergiesOfAbsentPhasesEqualTheirPureEnergies) {
    // Each phase as the reference of FE while it takes no part: REF_G is its
    // molar Gibbs energy, magnetic and pressure terms included, at every
    // temperature change; the same phase taking part gives G / RT of 1 mol.
    load_fixture("pure_range_forms.mpi");
    const char* phases[] = {"BCC_RANGES", "FE_CPHS", "FE_MAGNETIC", "FE_VOLUME", "FE_PRESSURE"};
    for (const char* name : phases) {
        for (double t : {700.0, 1300.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(t));
            const int k = phase_named(name);
            const double g = alone(name, t, 5.0e8, 1.0).g * R * t;
            REFERENCE_LIST& refs = reference_list();
            refs.NREF = 1;
            refs.REF_PHASE(1) = k;
            refs.REF_SPECIES(1) = 1;
            refs.REF_NU(1) = 2.0;
            refs.REF_G(1) = refs.REF_G2(1) = 0.0;
            SYSTEM_DEFINITION& sd = system_definition();
            for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p) sd.PHASE_CLASS(p) = 0;
            build_active_system();
            model_state().TEMP_LAST = TEMP_LAST_RESET;
            const test::Evaluation e = evaluate(0, {});
            EXPECT_EQ(e.g, 0.0);
            EXPECT_NEAR(refs.REF_G(1), g / 2.0, 1e-9 * std::fabs(g));
            EXPECT_EQ(refs.REF_G2(1), refs.REF_G(1));
            refs = REFERENCE_LIST{};
        }
    }
}

TEST_F(PureCondensed, TheCacheAndTheRequestsThatDoNothing) {
    load_fixture("pure_range_forms.mpi");
    const int k = phase_named("FE_MAGNETIC");
    const double before = alone("FE_MAGNETIC", 900.0, 101325.0, 1.0).g;
    // The stored coefficient changes: at the same temperature the cache
    // holds; IOPT 5 evaluates again.
    MODEL01_DATA& d = model_data_store().MODEL01;
    const int c1 = d.L1(3, system_definition().PHASE_MODEL_ORDINAL(k) - 1) + 2;
    d.R1(c1) += 1000.0;
    EXPECT_EQ(evaluate(0, {1.0}).g, before);
    EXPECT_NEAR(evaluate(IOPT_UNARY_VALUES, {1.0}).mu[0], fe_unary(900.0) + 1000.0, 1e-9);
    // IOPT 3 and 4: GFAIL 0, nothing written.
    for (int iopt : {IOPT_CONVERSIONS, IOPT_NOTHING}) {
        datafile_state().GFAIL = 1;
        test::Reals a{1.0}, x{0.25}, l{0.0}, mu{7.0}, mu0{7.0}, co{7.0};
        double g = 7.0;
        int code = 15;
        GFEF1(iopt, 1, 1, 3, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
              test::out(co));
        EXPECT_EQ(datafile_state().GFAIL, 0);
        EXPECT_EQ(g, 7.0);
        EXPECT_EQ(mu[0], 7.0);
        EXPECT_EQ(x[0], 0.25);
    }
}

}  // namespace
