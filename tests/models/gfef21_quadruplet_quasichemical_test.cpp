// Model 21, the quasichemical phase of quadruplets: one quadruplet alone
// against its hand value, the power terms that take no part, an absent
// quadruplet, and the data-space entry of an absent phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "loaded_system_support.h"

using namespace kv;

namespace {

using test::Reals;

constexpr double R = 8.31451;

/// The file with other values of the one power group of QUAD.
std::string replaced_powers(std::string text) {
    return test::replaced(text, " 100.0 1.0\n", " 7777.0 3.0\n");
}

class QuadrupletModel : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        set_conditions(1200.0, 101325.0);
    }
};

TEST_F(QuadrupletModel, OneQuadrupletIsItsOwnEnergy) {
    // One species on each sublattice: the point, pair and quadruplet terms
    // and their derivatives vanish; g0 = -5000 + 2 T.
    const std::string block = "Q\n" + phase_counts_line(1, 21, 1) + "\n" + phase_value_line(1) + "\n" +
                              phase_value_line(0) + "\n 1\n 1\n 6 6 6 6\n 'S'\n -5000.0 2.0\n 300.0 0.0\n 0\n";
    ASSERT_TRUE(load(test::mpi_text({{"A", 0.01}}, {{"AX", {1}}}, 1, block)));
    only_phase(1);
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    const test::Evaluation e = evaluate(0, {0.7});
    ASSERT_EQ(e.gfail, 0);
    const double g0 = -5000.0 + 2.0 * 1200.0;
    EXPECT_NEAR(e.g, 0.7 * g0 / (R * 1200.0), 1e-12);
    EXPECT_NEAR(e.mu[0], g0 / (R * 1200.0), 1e-12);
    EXPECT_EQ(e.mu0[0], e.mu[0]);
    EXPECT_EQ(e.xlogco[0], 1.0);
    // The values at the temperature: g0 and the exchange term.
    EXPECT_NEAR(model_data_store().MODEL15.R2(1), g0, 1e-12);
    EXPECT_NEAR(model_data_store().MODEL15.R2(2), 300.0, 1e-12);
}

TEST_F(QuadrupletModel, PowerTermsTakeNoPartAndAnAbsentQuadrupletStaysFinite) {
    const std::string text = test::test_file("models/data/quasichemical.mpi");
    ASSERT_TRUE(load(text));
    const int k = phase_named("QUAD");
    only_phase(k);
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    const Reals n = {0.1, 0.2, 0.05, 0.3, 0.25, 0.15, 0.1, 0.2, 0.12};
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    // Quadruplet 5 has one power group: its four values are evaluated
    // (a + b T) behind its g0 and exchange term, and change nothing.
    const MODEL15_DATA& d = model_data_store().MODEL15;
    const int r2 = d.L1(4, static_cast<std::size_t>(system_definition().PHASE_MODEL_ORDINAL(k) - 1));
    EXPECT_NEAR(d.R2(r2 + 11), 0.0 + 1200.0, 1e-12);
    EXPECT_NEAR(d.R2(r2 + 14), 300.0 + 1200.0, 1e-12);
    ASSERT_TRUE(load(replaced_powers(text)));
    only_phase(k);
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    const test::Evaluation f = evaluate(0, n);
    EXPECT_NEAR(f.g, e.g, 1e-12);
    for (std::size_t q = 0; q < n.size(); ++q) EXPECT_NEAR(f.mu[q], e.mu[q], 1e-12) << q;
    // An absent quadruplet: a finite potential.
    Reals m = n;
    m[3] = 0.0;
    const test::Evaluation a = evaluate(0, m);
    EXPECT_EQ(a.gfail, 0);
    for (double v : a.mu) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(a.g));
}

}  // namespace
