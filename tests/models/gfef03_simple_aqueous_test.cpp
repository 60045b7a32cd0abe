// GFEF3, the simple aqueous solution: the ideal-dilute potentials against
// their closed forms, the solvent offset, the conversion of IOPT 3, the
// constants of data form 0 and the requests that do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;
constexpr double MW = 55.508682;

class SimpleAqueous : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/gas_and_aqueous.mpi")));
        only_phase(phase_named("AQUEOUS"));
    }
};

TEST_F(SimpleAqueous, IdealDilutePotentials) {
    // H2O: -285830 + 69.95 T - 75.3 T ln T; H2<aq>: -4200; c0 = 55.5 mol.
    const double t = 298.15, rt = R * t;
    set_conditions(t, 101325.0);
    const double g1 = -285830.0 + 69.95 * t - 75.3 * t * std::log(t), g2 = -4200.0;
    const double n1 = 2.0, n2 = 0.3, d = n1 + 55.5;
    const test::Evaluation e = evaluate(0, {n1, n2}, {}, {0.0, std::log(n2 / d)});
    const double mu1 = g1 / rt - n2 / d;
    const double mu2 = g2 / rt + std::log(MW * n2 / d);  // the molality m = m_w n / D
    EXPECT_NEAR(e.mu[0], mu1, 1e-12);
    EXPECT_EQ(e.mu0[0], e.mu[0]);
    EXPECT_EQ(e.xlogco[0], 0.0);
    EXPECT_NEAR(e.mu[1], mu2, 1e-12);
    EXPECT_NEAR(e.mu0[1], g2 / rt + std::log(MW), 1e-12);
    EXPECT_EQ(e.xlogco[1], 1.0);
    // G = D mu_1 + n_2 mu_2 = sum n mu + c0 mu_1.
    EXPECT_NEAR(e.g, d * mu1 + n2 * mu2, 1e-9);
    // A solute with XLOG = 0 has G / RT + ln 55.508682.
    EXPECT_NEAR(evaluate(0, {n1, n2}, {}, {0.0, 0.0}).mu[1], g2 / rt + std::log(MW), 1e-12);
}

TEST_F(SimpleAqueous, TheSolventAlone) {
    // NSPK = 1: GPH = (n1 + c0) G1 / RT.
    const std::string block = "WATER\n     1    3    1\n     6\n     1\n 10.0 = AMOUNT OF WATER ADDED\n"
                              " -285830.0 0.0 0.0 0.0\n";
    reset_system_definition();
    ASSERT_TRUE(load(test::mpi_text({{"H2O", 0.018}}, {{"H2O", {1.0}}}, 1, block)));
    build_active_system();
    set_conditions(300.0, 101325.0);
    const test::Evaluation e = evaluate(0, {1.5}, {}, {0.0});
    EXPECT_NEAR(e.g, 11.5 * -285830.0 / (R * 300.0), 1e-9);
    EXPECT_NEAR(e.mu[0], -285830.0 / (R * 300.0), 1e-12);
}

TEST_F(SimpleAqueous, FormZeroConstantsAreCopiedNotEvaluated) {
    const std::string block =
        "AQ0\n     2    3    1\n     6\n     0\n 0.0 = AMOUNT OF WATER ADDED\n -237000.0 -1500.0\n";
    reset_system_definition();
    ASSERT_TRUE(load(test::mpi_text({{"H2O", 0.018}}, {{"H2O", {1.0}}, {"X", {1.0}}}, 1, block)));
    build_active_system();
    set_conditions(400.0, 101325.0);
    const test::Evaluation u = evaluate(IOPT_UNARY_VALUES, {1.0, 0.1});
    EXPECT_EQ(u.mu[0], -237000.0);
    EXPECT_EQ(u.mu[1], -1500.0);
    set_conditions(500.0, 101325.0);
    const test::Evaluation e = evaluate(0, {1.0, 0.1}, {}, {0.0, std::log(0.1)});
    EXPECT_NEAR(e.mu0[1], -1500.0 / (R * 500.0) + std::log(MW), 1e-12);
}

TEST_F(SimpleAqueous, IoptThreeAndFourAndTheCapacity) {
    test::Reals a{1.0, 0.1}, x{0.9, 0.1}, l{0.0, 0.0}, mu{7.0, 7.0}, mu0(2), co(2);
    double g = 7.0;
    int code = 12;
    for (int iopt : {IOPT_NOTHING, IOPT_NOTHING + IOPT_NOT_TAKING_PART}) {
        datafile_state().GFAIL = 1;
        GFEF3(iopt, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
              test::out(co));
        EXPECT_EQ(datafile_state().GFAIL, 0);
        EXPECT_EQ(code, 12);
        EXPECT_EQ(g, 7.0);
    }
    GFEF3(IOPT_CONVERSIONS, 2, 2, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu),
          test::out(mu0), test::out(co));
    EXPECT_EQ(x[0], 0.9 * MW);
    EXPECT_EQ(x[1], 0.1 * MW);
    EXPECT_EQ(mu[0], 7.0);
    // The cache of 200 values takes the phase when its start is the 199th.
    MODEL03_DATA& d = model_data_store().MODEL03;
    d.L1(4, 0) = 198;
    set_conditions(350.0, 101325.0);
    EXPECT_EQ(evaluate(0, {1.0, 0.1}).gfail, 0);
    d.L1(4, 0) = 199;
    set_conditions(360.0, 101325.0);
    EXPECT_EQ(evaluate(0, {1.0, 0.1}).gfail, 1);
    d.L1(4, 0) = 0;
}

}  // namespace
