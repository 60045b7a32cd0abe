// GFEF2, the ideal gas: mixing at a given pressure and in a given volume,
// the range choice of the G form, the conversions after a calculation, the
// charge slots of the file and the reference energies of species pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "loaded_system_support.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;
constexpr double P0 = 101325.0;

/// A two-species gas of four-coefficient records: G_A = -1000 + 2 T, G_B = 500 - T.
std::string two_species_gas(int code = 1, const std::string& records = " -1000.0 2.0 0.0 0.0\n 500.0 -1.0 0.0 0.0\n") {
    const std::string block = "GAS\n     2    2    1\n     3\n    " + std::to_string(code) +
                              "\n 0 = CONSTANT PRESSURE\n 101325.0\n" + records;
    return test::mpi_text({{"A", 0.01}, {"B", 0.01}}, {{"A", {1.0, 0.0}}, {"B", {0.0, 1.0}}}, 1, block);
}

class IdealGas : public test::LoadedSystemTest {};

TEST_F(IdealGas, TwoSpeciesAtOneHalf) {
    ASSERT_TRUE(load(two_species_gas()));
    build_active_system();
    const double t = 1000.0, p = 2.0e5;
    set_conditions(t, p);
    const test::Evaluation e = evaluate(0, {0.5, 0.5});
    const double ga = -1000.0 + 2.0 * t, gb = 500.0 - t;
    // G / RT of mixing = ln(1/2); mu_i / RT = G_i / RT + ln x_i + ln(P / P0).
    EXPECT_NEAR(e.g - 0.5 * ga / (R * t) - 0.5 * gb / (R * t) - std::log(p / P0), std::log(0.5), 1e-12);
    EXPECT_NEAR(e.mu[0], ga / (R * t) + std::log(0.5) + std::log(p / P0), 1e-12);
    EXPECT_NEAR(e.mu[1], gb / (R * t) + std::log(0.5) + std::log(p / P0), 1e-12);
    EXPECT_NEAR(e.mu0[0], ga / (R * t) + std::log(p / P0), 1e-12);
    EXPECT_EQ(e.xlogco[1], 1.0);
    // At the standard pressure MU0 is G / RT exactly.
    set_conditions(t, P0);
    EXPECT_EQ(evaluate(0, {0.5, 0.5}).mu0[0], ga / (R * t));
}

TEST_F(IdealGas, AGivenVolume) {
    ASSERT_TRUE(load(two_species_gas()));
    build_active_system();
    const double t = 800.0, v = 0.02;
    set_conditions(t, 0.0);
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.PRESSURE_VOLUME_SWITCH = KV_FALSE;
    cc.CALC_GAS_VOLUME = v;
    // One mole of A (XLOG = ln n = 0): GPH = MU - 1, the Helmholtz energy over RT.
    const test::Evaluation e = evaluate(0, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0});
    const double mu = (-1000.0 + 2.0 * t) / (R * t) + std::log(R * t / (v * P0));
    EXPECT_NEAR(e.mu[0], mu, 1e-12);
    EXPECT_NEAR(e.g, mu - 1.0, 1e-12);
}

TEST_F(IdealGas, TheRangesOfTheGForm) {
    // Code 6: charged-species line, then ranges 298.15-1000 (100 + T + 50 ln T,
    // the exponent 9999 standing for ln T) and 1000-3000 (5000).
    const std::string records =
        " 0 = NUMBER OF CHARGED SPECIES\n"
        " 'SGTE'\n 2\n 298.15\n 7\n 100.0 1.0 0.0 0.0 0.0 0.0 9999.0 50.0\n 1000.0\n 1\n 5000.0\n 3000.0\n"
        " 'SGTE'\n 1\n 298.15\n 1\n -20.0\n 3000.0\n";
    ASSERT_TRUE(load(two_species_gas(6, records)));
    build_active_system();
    struct Case {
        double t, g;
        int warnings;
    };
    const Case cases[] = {{1000.0, 5000.0, 0},
                          {999.0, 100.0 + 999.0 + 50.0 * std::log(999.0), 0},
                          {297.5, 100.0 + 297.5 + 50.0 * std::log(297.5), 0},
                          {290.0, 100.0 + 290.0 + 50.0 * std::log(290.0), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        INIT_ERROR();
        set_conditions(c.t, P0);
        const test::Evaluation e = evaluate(IOPT_UNARY_VALUES, {0.5, 0.5});
        EXPECT_NEAR(e.mu[0], c.g, 1e-9);
        EXPECT_EQ(e.mu[1], -20.0);
        // The out-of-range mark stays for the rest of the phase.
        EXPECT_EQ(test::warning_count(100, " Unary data"), c.warnings);
    }
}

TEST_F(IdealGas, ASpeciesWithoutTermsHasNoStandardOrPressureTerm) {
    ASSERT_TRUE(load(two_species_gas(2, " 0\n 2\n 10.0 1.0\n")));
    build_active_system();
    set_conditions(500.0, 3.0 * P0);
    const test::Evaluation e = evaluate(0, {0.2, 0.8});
    EXPECT_EQ(e.mu0[0], 0.0);
    EXPECT_EQ(e.mu[0], std::log(0.2));
    EXPECT_NEAR(e.mu0[1], 510.0 / (R * 500.0) + std::log(3.0), 1e-12);
}

TEST_F(IdealGas, ConversionsAfterACalculation) {
    ASSERT_TRUE(load(two_species_gas()));
    build_active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double t = 1000.0;
    set_conditions(t, 2.0 * P0);
    test::Reals x{0.5, 0.5};
    test::Reals a{1.0, 1.0}, l{0.0, 0.0}, mu(2), mu0(2), co(2);
    double g = 0.0;
    int code = 1;
    datafile_state().IPHASE_CUR = 1;
    GFEF2(IOPT_CONVERSIONS, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu),
          test::out(mu0), test::out(co));
    EXPECT_EQ(x[0], 1.0);
    EXPECT_NEAR(cc.CALC_GAS_VOLUME, R * t * 2.0 / (2.0 * P0), 1e-15);
    // A given volume: partial pressures over P0 and the pressure.
    cc.PRESSURE_VOLUME_SWITCH = KV_FALSE;
    cc.CALC_GAS_VOLUME = 0.5;
    GFEF2(IOPT_CONVERSIONS + IOPT_NOT_TAKING_PART, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g,
          test::out(mu), test::out(mu0), test::out(co));
    EXPECT_NEAR(x[1], R * t / (0.5 * P0), 1e-12);
    EXPECT_NEAR(cc.CALC_PRESSURE, 2.0 * R * t / 0.5, 1e-9);
    // No gas (every amount below 10 amount tolerances) with PV_UNDEF_ON: undefined.
    system_definition().HEADER_TOLERANCE = 1e-6;
    model_state().PV_UNDEF_ON = 1;
    a = {5e-6, 1e-7};
    GFEF2(IOPT_CONVERSIONS, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu),
          test::out(mu0), test::out(co));
    EXPECT_EQ(cc.CALC_PRESSURE, UNDEFINED_MARK);
    cc.PRESSURE_VOLUME_SWITCH = KV_TRUE;
    GFEF2(IOPT_CONVERSIONS, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu),
          test::out(mu0), test::out(co));
    EXPECT_EQ(cc.CALC_GAS_VOLUME, UNDEFINED_MARK);
    EXPECT_EQ(code, 1);
}

TEST_F(IdealGas, TheFixtureSkipsItsChargeSlotsAndGivesPairReferences) {
    ASSERT_TRUE(load(test::test_file("datafile/data/gas_and_aqueous.mpi")));
    only_phase(1);
    const double t = 1500.0, lt = std::log(t);
    set_conditions(t, P0);
    const double o2 = -6961.033 - 51.48254 * t - 22.9591 * t * lt - 7.48835e-4 * t * t + 2.0247e-8 * t * t * t -
                      65026.5 / t;
    const double h2o = -260000.0 + 50.0 * t - 40.0 * t * lt;
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 1;
    refs.REF_PHASE(1) = 1;
    refs.REF_SPECIES(1) = 3;
    refs.REF_NU(1) = 2.0;
    refs.REF_SPECIES2(1) = 1;
    refs.REF_NU2(1) = 4.0;
    const test::Evaluation e = evaluate(IOPT_UNARY_VALUES, {0.3, 0.3, 0.4});
    EXPECT_NEAR(e.mu[0], o2, 1e-8);
    EXPECT_NEAR(e.mu[2], h2o, 1e-8);
    EXPECT_NEAR(refs.REF_G(1), h2o / 2.0 + o2 / 4.0, 1e-8);
}

}  // namespace
