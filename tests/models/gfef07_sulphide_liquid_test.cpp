// The sulphide-liquid models (GFEF7, GFEF10): the inner solve finds the
// minimum of the energy function over the internal variable, the energy and
// its difference quotients, the requests, the bracket after a warm start,
// the unary values of six species in the range form, and a solve that
// finds no minimum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/gfef07_gfe10_search_functions.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

class SulphideLiquid : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/sulphide_liquid.mpi")));
        set_conditions(1000.0, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
};

TEST_F(SulphideLiquid, TheEnergyIsTheMinimumOverTheInternalVariable) {
    only_phase(phase_named("MATTE"));
    const test::Reals n{0.8, 0.7, 0.5};
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0);
    // The solve's point: F' small there, and no point of a fine scan of the
    // first bracket lies lower.
    const SEARCH_RECORD& r = model07_search_record();
    const double d = model_data_store().MODEL07.EVAL_START;
    ASSERT_GT(d, 0.0);
    const double s0 = r.A_SUM, s1 = r.D_SUM, an = 1.5;
    const double lower = (an * (s0 * s0 - s0) + s1) / s1;
    double f = 0.0, fp = 0.0;
    GFEF7I(lower + d, f, fp);
    EXPECT_LT(std::fabs(fp), 1e-6 * std::fabs(f));  // converged: dF/dy vanishes
    EXPECT_NEAR(e.g, 2.0 * f / (R * 1000.0), 1e-12 * std::fabs(e.g));
    for (int k = 1; k <= 2000; ++k) {
        double fk = 0.0, gk = 0.0;
        GFEF7I(lower + 1e-6 + k * 5e-4, fk, gk);
        EXPECT_GE(fk, f - 1e-6) << k;
    }
    const test::Evaluation mu = evaluate(1, n);
    EXPECT_EQ(mu.g, e.g);
    EXPECT_EQ(mu.mu0[0], mu.mu[0]);
    EXPECT_EQ(mu.xlogco[0], 0.0);
}

TEST_F(SulphideLiquid, RequestsAndWarmStarts) {
    only_phase(phase_named("MATTE10"));
    const test::Reals n{0.6, 0.4};
    const test::Evaluation full = evaluate(1, n);
    ASSERT_EQ(full.gfail, 0);
    // Request 0: the energy alone.
    const test::Evaluation g_only = evaluate(0, n);
    EXPECT_NEAR(g_only.g, full.g, 1e-10 * std::fabs(full.g));
    EXPECT_EQ(g_only.mu[0], 0.0);
    // A warm start around a saved offset finds the same energy; one with the
    // reader's -1 takes the first bracket.
    model_state().ENERGY_EVALUATIONS = 5;
    EXPECT_NEAR(evaluate(1, n).g, full.g, 1e-9 * std::fabs(full.g));
    model_data_store().MODEL10.EVAL_START = -1.0;
    model_state().STAGE1_WARM_START = 1;
    const test::Evaluation warm = evaluate(1, n);
    EXPECT_EQ(warm.gfail, 0);
    EXPECT_NEAR(warm.g, full.g, 1e-9 * std::fabs(full.g));
    // No amount: no energy, no gradient.
    const test::Evaluation none = evaluate(1, {0.0, 0.0});
    EXPECT_EQ(none.gfail, 0);
    EXPECT_EQ(none.g, 0.0);
    EXPECT_EQ(none.mu[1], 0.0);
}

TEST_F(SulphideLiquid, AnEnergyWithoutAMinimumFails) {
    only_phase(phase_named("MATTE10"));
    MODEL10_DATA& d = model_data_store().MODEL10;
    for (int k = 1; k <= 16; ++k) d.TERM_TABLE_1(static_cast<std::size_t>(k), 1) = 0.0;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    unit_capture_begin(test::LISTING);
    const test::Evaluation e = evaluate(1, {0.6, 0.4});
    const std::string got = unit_capture_end(test::LISTING);
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    EXPECT_EQ(e.gfail, 1);
    EXPECT_EQ(got.find("S OUT OF BOUNDS\n"), 0u) << got;
    // The reason is in the error store too, so the screen shows it.
    ASSERT_GE(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(error_store().ENTRY_COUNT), -105);
    EXPECT_EQ(error_store().ENTRY_TEXT(error_store().ENTRY_COUNT).view().find("S OUT OF BOUNDS: model 10"), 0u);
}

TEST_F(SulphideLiquid, SixSpeciesInTheRangeFormAllHaveTheirUnaryValues) {
    // Eleven unary records (2n - 1 for n = 6) fit the values of the data set.
    std::vector<test::FileSpecies> species;
    for (int i = 1; i <= 6; ++i) species.push_back({"S" + std::to_string(i), {1.0}});
    std::string b = "MATTE6\n" + phase_counts_line(6, 7, 1) + "\n     5\n     2\n 1.0 1.0 1.0 1.0 1.0 1.0\n";
    for (int k = 1; k <= 11; ++k) b += " 1\n 298.15\n 1\n " + std::to_string(-1000.0 * k) + "\n 3000.0\n";
    for (int k = 1; k <= 144 + 30; ++k) b += " 0.0 0.0\n";
    SetUp();
    ASSERT_TRUE(load(test::mpi_text({{"S", 0.032}}, species, 1, b)));
    only_phase(1);
    evaluate(0, test::Reals(6, 0.2));
    EXPECT_EQ(model_data_store().MODEL07.UNARY_VALUE(11), -11000.0);
    // No error of the unary capacity (the solve's own warning aside).
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
}

}  // namespace
