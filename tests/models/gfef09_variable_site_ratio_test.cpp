// The variable-site-ratio model (GFEF9): a charge-balanced end member
// against its closed form, the vacancy checks, the guards of empty
// sublattices and the requests.
#include <gtest/gtest.h>

#include <cmath>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

class VariableSiteRatio : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/variable_site.mpi")));
        set_conditions(1000.0, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        only_phase(phase_named("ION9"));
    }
};

TEST_F(VariableSiteRatio, ABalancedEndMemberIsHalfItsEnergyPerFormulaUnit) {
    // CA+2 and O-2, one mole each: no vacancy, N_1 N_2 / Q_1 = 1/2 formula units.
    const test::Evaluation e = evaluate(0, {1.0, 0.0, 1.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 0.5 * (-6.0e5 + 10.0 * 1000.0) / (R * 1000.0), 1e-9);
    EXPECT_EQ(e.mu0[0], e.mu[0]);
    EXPECT_EQ(e.xlogco[2], 0.0);
}

TEST_F(VariableSiteRatio, VacancyChecksAndEmptySublattices) {
    // Q_2 well above Q_1: the failure.
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    unit_capture_begin(test::LISTING);
    const test::Evaluation bad = evaluate(0, {0.1, 0.0, 1.0});
    const std::string got = unit_capture_end(test::LISTING);
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    EXPECT_EQ(bad.gfail, 1);
    EXPECT_EQ(bad.g, 0.0);
    EXPECT_NE(got.find(" ***FAIL, variable site ratio model, vacancy amount not positive\n Vacancy amount"),
              std::string::npos)
        << got;
    EXPECT_EQ(got.find("SUM1,SUM2"), std::string::npos);
    // A slightly negative vacancy amount is taken as 1e-12.
    const test::Evaluation small = evaluate(0, {1.0, 0.0, 1.0 + 1e-7});
    EXPECT_EQ(small.gfail, 0);
    EXPECT_TRUE(std::isfinite(small.g));
    // No cation (no vacancy then) or no anion: the stand-ins keep every value finite.
    const test::Evaluation anions = evaluate(0, {0.0, 0.0, 1.0});
    EXPECT_EQ(anions.gfail, 0);
    EXPECT_TRUE(std::isfinite(anions.g));
    for (double mu : anions.mu) EXPECT_TRUE(std::isfinite(mu));
    const test::Evaluation cations = evaluate(0, {0.5, 0.5, 0.0});
    EXPECT_EQ(cations.gfail, 0);
    EXPECT_TRUE(std::isfinite(cations.g));
    for (double mu : cations.mu) EXPECT_TRUE(std::isfinite(mu));
    EXPECT_EQ(evaluate(0, {0.0, 0.0, 0.0}).g, 0.0);
}

TEST_F(VariableSiteRatio, AReciprocalPairWithTheVacancyHasItsChargeTerm) {
    // The binary*binary entry of O-2 and the vacancy: W = r V depends on the
    // cations through r; the potentials are the derivatives of G.
    std::string text = test::test_file("datafile/data/variable_site.mpi");
    text = test::replaced(text, "    1 = RECIPROCAL TERMS\n    1    2\n", "    1 = RECIPROCAL TERMS\n    3    4\n");
    // (The cations have the charges 2 and 3, so r changes with them.)
    SetUp();
    ASSERT_TRUE(load(text));
    only_phase(phase_named("ION9"));
    const test::Reals n{0.3, 0.2, 0.4};
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0);
    for (std::size_t i = 0; i < n.size(); ++i) {
        test::Reals up = n, down = n;
        up[i] += 1e-6;
        down[i] -= 1e-6;
        const double fd = (evaluate(0, up).g - evaluate(0, down).g) / 2e-6;
        EXPECT_NEAR(e.mu[i], fd, 1e-6 * std::max(1.0, std::fabs(fd))) << i;
    }
}

TEST_F(VariableSiteRatio, RequestsAndTwentySpecies) {
    test::Reals a{0.3, 0.2, 0.4}, x(3), l(3), mu(3, 4.0), mu0(3, 4.0), co(3, 4.0);
    double g = 4.0;
    int code = 4;
    datafile_state().IPHASE_CUR = phase_named("ION9");
    GFEF9(3, 3, 3, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
          test::out(co));
    EXPECT_EQ(g, 4.0);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    code = 14;
    GFEF9(5, 3, 3, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
          test::out(co));
    EXPECT_EQ(code, 4);
    EXPECT_EQ(g, 4.0);
    EXPECT_EQ(mu[1], 0.0);
    EXPECT_EQ(mu0[1], 4.0);
    GFEF9(103, 3, 20, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
          test::out(co));
    EXPECT_EQ(datafile_state().GFAIL, 1);
}

}  // namespace
