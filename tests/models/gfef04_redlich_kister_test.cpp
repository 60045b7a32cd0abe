// GFEF4, the Redlich-Kister solution: the Pb-Sn liquid against its
// assessment's expressions, a ranged binary liquid by hand, the viscosity
// and the conductivity of the property layouts, the hand-over of the older
// layout, the phases that take no part and the requests that do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "minimiser/calculation_steps.h"
#include "models/model_dispatch.h"
#include "models/model_routines.h"
#include "models/ogfef04_redlich_kister_body.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

// The Pb-Sn liquid as the assessment (pbsn.tdb, Ngai and Chang) writes it.
double ghser_pb(double t) {
    const double l = std::log(t);
    if (t < 600.65)
        return -7650.085 + 101.715188 * t - 24.5242231 * t * l - 3.65895e-3 * t * t - 0.24395e-6 * t * t * t;
    if (t < 1200.0)
        return -10531.115 + 154.258155 * t - 32.4913959 * t * l + 1.54613e-3 * t * t + 805.644e23 * std::pow(t, -9);
    return 4157.596 + 53.154045 * t - 18.9640637 * t * l - 2.882943e-3 * t * t + 0.098144e-6 * t * t * t -
           2696755.0 / t + 805.644e23 * std::pow(t, -9);
}
double g_pb_liquid(double t) {
    if (t < 600.65) return 4672.157 - 7.750257 * t - 6.0144e-19 * std::pow(t, 7) + ghser_pb(t);
    return 4853.112 - 8.066587 * t - 8.05644e25 * std::pow(t, -9) + ghser_pb(t);
}
double ghser_sn(double t) {
    const double l = std::log(t);
    if (t < 250.0)
        return -7958.517 + 122.750027 * t - 25.858 * t * l + 5.1185e-4 * t * t - 3.192767e-6 * t * t * t + 18440.0 / t;
    if (t < 505.08)
        return -5855.135 + 65.427891 * t - 15.961 * t * l - 0.0188702 * t * t + 3.121167e-6 * t * t * t - 61960.0 / t;
    if (t < 800.0)
        return 2524.724 + 3.989845 * t - 8.2590486 * t * l - 0.016814429 * t * t + 2.623131e-6 * t * t * t -
               1081244.0 / t - 1.2307e25 * std::pow(t, -9);
    return -8256.959 + 138.981456 * t - 28.4512 * t * l - 1.2307e25 * std::pow(t, -9);
}
double g_sn_liquid(double t) {
    if (t < 505.06) return 7104.222 - 14.09088 * t + 1.49316649e-18 * std::pow(t, 7) + ghser_sn(t);
    return 6970.705 - 13.813302 * t + 1.24912e25 * std::pow(t, -9) + ghser_sn(t);
}

class RedlichKister : public test::LoadedSystemTest {
protected:
    void load_file(const std::string& path) { ASSERT_TRUE(load(test::test_file(path))); }
};

TEST_F(RedlichKister, ThePbSnLiquidOfTheAssessment) {
    // G = x G_Pb + (1 - x) G_Sn + RT (x ln x + (1 - x) ln (1 - x))
    //     + x (1 - x) (L0 + L1 (2x - 1)), L0 = 5125 + 1.46424 T, L1 = 293.82;
    // at 600 K and x = 1/2: G_Pb = -42113.5591, G_Sn = -35386.8301,
    // L0 = 6003.544, so G = -40707.2161 J/mol (G / RT = -8.1598747).
    load_file("models/data/pbsn_liquid.mpi");
    build_active_system();
    struct Case {
        double t, x;
    };
    for (const Case c : {Case{600.0, 0.5}, Case{700.0, 0.3}, Case{1300.0, 0.8}, Case{500.0, 0.1}}) {
        SCOPED_TRACE(c.t);
        set_conditions(c.t, 101325.0);
        const double rt = R * c.t, x = c.x, y = 1.0 - x;
        const double l0 = 5125.0 + 1.46424 * c.t, l1 = 293.82;
        const double g = x * g_pb_liquid(c.t) + y * g_sn_liquid(c.t) + rt * (x * std::log(x) + y * std::log(y)) +
                         x * y * (l0 + l1 * (x - y));
        const double mu_pb = g_pb_liquid(c.t) + rt * std::log(x) + y * y * (l0 + l1 * (3.0 * x - y));
        const double mu_sn = g_sn_liquid(c.t) + rt * std::log(y) + x * x * (l0 - l1 * (3.0 * y - x));
        const test::Evaluation e = evaluate(0, {x, y});
        EXPECT_NEAR(e.g * rt, g, 1e-7 * std::fabs(g));
        EXPECT_NEAR(e.mu[0] * rt, mu_pb, 1e-7 * std::fabs(mu_pb));
        EXPECT_NEAR(e.mu[1] * rt, mu_sn, 1e-7 * std::fabs(mu_sn));
    }
    set_conditions(600.0, 101325.0);
    EXPECT_NEAR(evaluate(0, {0.5, 0.5}).g, -8.1598747, 1e-7);
}

TEST_F(RedlichKister, ABinaryLiquidWithRangesByHand) {
    // redlich_kister.mpi, LIQUID at 1000 K: Cu 11730 + 120.1 T - 24 T ln T -
    // 0.002 T^2 (500-1358.02 K), Ni 11000 + 100 T - 20 T ln T (600-1728 K),
    // L0 = -11000 + 1.5 T + 0.25 T ln T, L1 = -2000 + 0.5 T.
    load_file("datafile/data/redlich_kister.mpi");
    only_phase(phase_named("LIQUID"));
    const double t = 1000.0, lt = std::log(t), rt = R * t, x = 0.3, y = 0.7;
    set_conditions(t, 101325.0);
    const double gcu = 11730.0 + 120.1 * t - 24.0 * t * lt - 0.002 * t * t;
    const double gni = 11000.0 + 100.0 * t - 20.0 * t * lt;
    const double l0 = -11000.0 + 1.5 * t + 0.25 * t * lt, l1 = -2000.0 + 0.5 * t;
    const double g = x * gcu + y * gni + rt * (x * std::log(x) + y * std::log(y)) + x * y * (l0 + l1 * (x - y));
    const test::Evaluation e = evaluate(0, {x, y});
    EXPECT_NEAR(e.g * rt, g, 1e-9 * std::fabs(g));
    EXPECT_NEAR(e.mu0[0] * rt, gcu + y * y * (l0 + l1 * (3.0 * x - y)), 1e-8);
    EXPECT_EQ(e.xlogco[1], 1.0);
    EXPECT_NEAR(e.mu[1], e.mu0[1] + std::log(y), 1e-12);
}

TEST_F(RedlichKister, ThePropertiesOfTheRecords) {
    // SLAG_PROPERTIES with a conductivity record for both species:
    // viscosity (F = 1): L = sum x log10 A, E = sum x E (the binary record
    // of code 100 has no kinds); conductivity: q = n / F, S = sum q,
    // x = q / S, L = (sum q log10 A + 1.5 S x1 x2) / S,
    // E = (sum q E - 2500 S x1 x2) / S, B = sum q B / S.
    const std::string text = test::replaced(test::test_file("datafile/data/redlich_kister_variants.mpi"),
                                            "  300\n", "  200\n    4\n 3.0\n -2.0\n 8000.0\n 0.5\n");
    ASSERT_TRUE(load(text));
    only_phase(phase_named("SLAG_PROPERTIES"));
    MODEL_STATE& ms = model_state();
    ms.VISC_ON = ms.ECOND_ON = KV_TRUE;
    const double t = 1800.0, n1 = 0.35, n2 = 0.65;
    set_conditions(t, 101325.0);
    evaluate(0, {n1, n2});
    const double visc = std::exp((n1 * 20000.0 + n2 * 15000.0) / t) * std::pow(10.0, n1 * -5.0 + n2 * -4.0);
    EXPECT_NEAR(ms.PHASE_VISC(1), visc, 1e-12 * visc);
    const double q1 = n1 / 2.0, q2 = n2 / 3.0, s = q1 + q2, x1 = q1 / s, x2 = q2 / s;
    const double l = (q1 * -3.0 + q2 * -2.0 + 1.5 * s * x1 * x2) / s;
    const double e = (q1 * 10000.0 + q2 * 8000.0 - 2500.0 * s * x1 * x2) / s;
    const double b = q2 * 0.5 / s;
    const double econd = std::exp(e / t) * std::pow(10.0, l) * std::pow(t, b);
    EXPECT_NEAR(ms.PHASE_ECOND(1), econd, 1e-12 * econd);
    EXPECT_EQ(ms.VISC_RESULT, UNDEFINED_MARK);
    // IOPT 1 keeps what IOPT 0 stored; no amounts give no property.
    evaluate(1, {0.0, 0.0}, {0.5, 0.5}, {0.0, 0.0});
    EXPECT_NEAR(ms.PHASE_VISC(1), visc, 1e-12 * visc);
    evaluate(2, {0.0, 0.0}, {0.5, 0.5}, {0.0, 0.0});
    EXPECT_EQ(ms.PHASE_VISC(1), UNDEFINED_MARK);
    EXPECT_EQ(ms.PHASE_ECOND(1), UNDEFINED_MARK);
    // At a result, the calculation's property evaluations of a phase with
    // such records: both values, the switches off again, the amounts kept.
    ms.VISC_ON = ms.ECOND_ON = KV_FALSE;
    ACTIVE_SYSTEM& as = active_system();
    as.NUMBER_OF_SPECIES = 2;
    as.SPECIES_AMOUNT(1) = n1;
    as.SPECIES_AMOUNT(2) = n2;
    KV_VISCOSITY_BITS();
    KV_ELECCOND_BITS();
    EXPECT_NEAR(ms.PHASE_VISC(1), visc, 1e-12 * visc);
    EXPECT_NEAR(ms.PHASE_ECOND(1), econd, 1e-12 * econd);
    EXPECT_FALSE(is_true(ms.VISC_ON) || is_true(ms.ECOND_ON));
    EXPECT_EQ(as.SPECIES_AMOUNT(1), n1);
    EXPECT_EQ(ms.TEMP_LAST, TEMP_LAST_RESET);
}

TEST(PropertyTerms, TheLayoutsWhoseRoutinesEvaluateThem) {
    struct Case {
        int model, layout;
        bool viscosity, conductivity;
    };
    const Case cases[] = {{4, 18, false, false}, {4, 19, true, false}, {4, 20, true, true}, {4, 21, true, true},
                          {4, 8, false, false},  {15, 9, true, false}, {15, 19, true, false}, {15, 8, false, false},
                          {20, 19, true, false}, {20, 18, false, false}, {5, 19, false, false}, {1, 20, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << "/" << c.layout);
        EXPECT_EQ(phase_has_property_terms(c.model, c.layout, true), c.viscosity);
        EXPECT_EQ(phase_has_property_terms(c.model, c.layout, false), c.conductivity);
    }
}

TEST_F(RedlichKister, TheViscosityOfTheUnaryData) {
    // SLAG_VISCOUS, two kinds: A, B, E, F of SiO2 (-5, 1e-3, 2e4, 1) and CaO
    // (-4, 0, 1.5e4, 2); x_i = (n_i / F_i) / S: exp(sum x E / T) 10^(sum x A)
    // exp(sum x B ln T).
    load_file("datafile/data/redlich_kister_variants.mpi");
    only_phase(phase_named("SLAG_VISCOUS"));
    MODEL_STATE& ms = model_state();
    ms.VISC_ON = KV_TRUE;
    const double t = 1700.0, n1 = 0.6, n2 = 0.4;
    set_conditions(t, 101325.0);
    evaluate(0, {n1, n2});
    const double s = n1 / 1.0 + n2 / 2.0, x1 = n1 / s, x2 = n2 / (2.0 * s);
    const double visc = std::exp((x1 * 2e4 + x2 * 1.5e4) / t) * std::pow(10.0, x1 * -5.0 + x2 * -4.0) *
                        std::exp(x1 * 1e-3 * std::log(t));
    EXPECT_NEAR(ms.PHASE_VISC(1), visc, 1e-12 * visc);
    // A divisor F below 1e-10 leaves the viscosity undefined.
    MODEL04_DATA& d = model_data_store().MODEL04;
    const int q = system_definition().PHASE_MODEL_ORDINAL(phase_named("SLAG_VISCOUS"));
    d.VISC_F(d.LAST_VISC(4, q - 1) + 3) = 0.0;
    set_conditions(t + 1.0, 101325.0);
    evaluate(0, {n1, n2});
    EXPECT_EQ(ms.PHASE_VISC(1), UNDEFINED_MARK);
}

TEST_F(RedlichKister, TheOlderLayoutGoesWholeToTheOlderBody) {
    load_file("datafile/data/redlich_kister_variants.mpi");
    const int k = phase_named("SLAG_CPHS");
    const SYSTEM_DEFINITION& sd = system_definition();
    set_conditions(1600.0, 101325.0);
    auto run = [&](bool older) {
        test::Reals a{0.45, 0.55}, x{0.45, 0.55}, l{std::log(0.45), std::log(0.55)}, mu(2), mu0(2), co(2);
        double g = 0.0;
        int code = sd.PHASE_DATA_FORMAT_TYPE(k);
        datafile_state().IPHASE_CUR = k;
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        (older ? OGFEF4 : GFEF4)(0, 2, 2, sd.PHASE_MODEL_ORDINAL(k), code, 1, test::out(a), test::out(x), test::out(l),
                                 g, test::out(mu), test::out(mu0), test::out(co));
        return std::vector<double>{g, mu[0], mu[1], mu0[0], co[1], static_cast<double>(code)};
    };
    EXPECT_EQ(sd.PHASE_DATA_FORMAT_TYPE(k), 13);
    EXPECT_EQ(run(false), run(true));
}

TEST_F(RedlichKister, TheOlderLayoutsAgainstHandValues) {
    // older_redlich_kister.mpi at 800 K and 1e8 Pa.
    // OLD_RK (layout 7): G_A = 1000 - 10 T, G_B = 2000 - 12 T, G_C = -500 - 5 T;
    // L_AB = -5000 + T, no A-C term, L_BC = -3000 + 800 (x_B - x_C), the
    // listed ternary L_ABC = 4000; Tc = 1000 x_A + 500 x_B - 200 x_A x_B +
    // 100 x_A x_B x_C, beta = 1.5 x_A + 0.3 x_B x_C, p = 0.4; the pressure
    // term V P with V = S1 exp(S2 T), S1 = 7e-6 x_A + 6e-6 x_C + 1e-7 x_A x_B
    // + 2e-7 x_B x_C, S2 = 1e-5 x_C.
    // OLD_CPHS (layout 5, the Cp-H-S records, binary blocks without limits):
    // G = H298 + a (T - 298.15) - T (S298 + a ln(T / 298.15)) for D (-1e4,
    // 30, 25) and E (-2e4, 40, 30), L_DE = -8000 + 2 T.
    load_file("models/data/older_redlich_kister.mpi");
    build_active_system();
    const double t = 800.0, p = 1e8, rt = R * t;
    set_conditions(t, p);
    const double a = 0.2, b = 0.3, c = 0.5, d = 0.4, e = 0.6;
    evaluate(0, {a, b, c, d, e});
    auto ideal = [&](std::initializer_list<double> xs) {
        double s = 0.0;
        for (double x : xs) s += x * std::log(x);
        return rt * s;
    };
    double g = a * (1000.0 - 10.0 * t) + b * (2000.0 - 12.0 * t) + c * (-500.0 - 5.0 * t) + ideal({a, b, c}) +
               a * b * (-5000.0 + t) + b * c * (-3000.0 + 800.0 * (b - c)) + a * b * c * 4000.0;
    const double tc = 1000.0 * a + 500.0 * b - 200.0 * a * b + 100.0 * a * b * c, beta = 1.5 * a + 0.3 * b * c;
    g += rt * std::log(1.0 + beta) * test::magnetic_g(t / tc, 0.4);
    g += (7e-6 * a + 6e-6 * c + 1e-7 * a * b + 2e-7 * b * c) * std::exp(1e-5 * c * t) * p;
    EXPECT_NEAR(active_system().PHASE_G(1) * rt, g, 1e-9 * std::fabs(g));
    auto gcp = [&](double h, double s, double cp) {
        return h + cp * (t - 298.15) - t * (s + cp * std::log(t / 298.15));
    };
    const double g2 =
        d * gcp(-1e4, 30.0, 25.0) + e * gcp(-2e4, 40.0, 30.0) + ideal({d, e}) + d * e * (-8000.0 + 2.0 * t);
    EXPECT_NEAR(active_system().PHASE_G(2) * rt, g2, 1e-9 * std::fabs(g2));
}

TEST_F(RedlichKister, PhasesThatTakeNoPart) {
    load_file("datafile/data/redlich_kister.mpi");
    MODEL04_DATA& d = model_data_store().MODEL04;
    const int liquid = phase_named("LIQUID"), fcc = phase_named("FCC_A1");
    set_conditions(1100.0, 101325.0);
    build_active_system();
    const test::Reals n{0.4, 0.6, 0.1, 0.2, 0.3, 0.4};
    const double both = evaluate(0, n).g;
    const double liquid_part = active_system().PHASE_G(1);
    // The liquid takes no part and holds no reference: its block is empty,
    // and the fcc phase's block moves down to the start.
    only_phase(fcc);
    set_conditions(1100.0 + 1e-9, 101325.0);
    const test::Evaluation e = evaluate(0, {0.1, 0.2, 0.3, 0.4});
    EXPECT_EQ(d.L1(4, 1), 0);
    EXPECT_NEAR(e.g, both - liquid_part, 1e-9);
    // As the reference of component 1 (its species 1, Cu) it is refreshed:
    // REF_G is Cu's unary energy (no magnetic or pressure data).
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 1;
    refs.REF_PHASE(1) = liquid;
    refs.REF_SPECIES(1) = 1;
    const double t = 1200.0, lt = std::log(t);
    set_conditions(t, 101325.0);
    evaluate(0, {0.1, 0.2, 0.3, 0.4});
    EXPECT_NEAR(refs.REF_G(1), 11730.0 + 120.1 * t - 24.0 * t * lt - 0.002 * t * t, 1e-8);
    EXPECT_EQ(d.L1(4, 1), 2 + 2);
}

TEST_F(RedlichKister, RequestsThreeFourAndTheNotTakingPartUnaryValues) {
    load_file("datafile/data/redlich_kister.mpi");
    const int k = phase_named("LIQUID");
    datafile_state().IPHASE_CUR = k;
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 1;
    refs.REF_PHASE(1) = k;
    refs.REF_SPECIES(1) = 2;
    set_conditions(1000.0, 101325.0);
    test::Reals a{0.5, 0.5}, x{0.5, 0.5}, l(2), mu{7.0, 7.0}, mu0(2), co(2);
    double g = 7.0;
    for (int iopt : {IOPT_CONVERSIONS, IOPT_NOTHING}) {
        int code = 18;
        datafile_state().GFAIL = 1;
        GFEF4(iopt, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
              test::out(co));
        EXPECT_EQ(datafile_state().GFAIL, 0);
        EXPECT_EQ(code, 18);
        EXPECT_EQ(g, 7.0);
    }
    // 105: the values at the temperature and the reference energy, no MU.
    int code = 18;
    GFEF4(IOPT_UNARY_VALUES + IOPT_NOT_TAKING_PART, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g,
          test::out(mu), test::out(mu0), test::out(co));
    EXPECT_EQ(code, 8);
    EXPECT_EQ(mu[0], 7.0);
    const double t = 1000.0, lt = std::log(t);
    EXPECT_NEAR(refs.REF_G(1), 11000.0 + 100.0 * t - 20.0 * t * lt, 1e-8);
}

}  // namespace

namespace {

TEST_F(RedlichKister, TheAssessmentShiftsTheCoefficientsItTags) {
    // The Pb-Sn liquid's tags: Pb 3 x 7, Sn 4 x 7, then L0 (50, 51) and L1
    // (52, 53). A shift of 100 J on tag 50 (the constant of L0) adds
    // x (1 - x) 100 J/mol; a shift on tag 1 (Pb, first range, constant) does
    // not reach 600.65 K and above.
    load_file("models/data/pbsn_liquid.mpi");
    build_active_system();
    set_conditions(600.0, 101325.0);
    const double plain = evaluate(0, {0.5, 0.5}).g;
    TAGGED_PARAMETER_STORE& tags = tag_store();
    ASSERT_EQ(tags.NUMBER_OF_TAGS, 53);
    tags.ASSESS_ON = KV_TRUE;
    tags.TAG_SHIFT(50) = 100.0;
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    EXPECT_NEAR(evaluate(0, {0.5, 0.5}).g - plain, 0.25 * 100.0 / (R * 600.0), 1e-12);
    tags.TAG_SHIFT(50) = 0.0;
    tags.TAG_SHIFT(1) = 50.0;
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    EXPECT_NEAR(evaluate(0, {0.5, 0.5}).g - plain, 0.5 * 50.0 / (R * 600.0), 1e-12);
    set_conditions(700.0, 101325.0);
    const double shifted = evaluate(0, {0.5, 0.5}).g;
    tags.ASSESS_ON = KV_FALSE;
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    EXPECT_NEAR(evaluate(0, {0.5, 0.5}).g, shifted, 1e-12);
    tags.TAG_SHIFT(1) = 0.0;
}

}  // namespace
