// The size-weighted solution model (GFEF8): equal sizes give the regular
// solution, each phase uses its own size factors, a pure phase gives its
// end member, and the values follow the temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datafile/model_data.h"
#include "loaded_system_support.h"

using namespace kv;

namespace {

// Multiplied by T, this turns energies in J/mol into the dimensionless G/RT and mu/RT that
// evaluate returns.
constexpr double R = 8.31451;

// Holds the data set as text instead of loading it, so each test must call load itself and can
// edit the text first. Conditions start at 1000 K and 101325 Pa.
class SizeWeighted : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        text_ = test::test_file("datafile/data/size_weighted.mpi");
        set_conditions(1000.0, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    std::string text_;
};

TEST_F(SizeWeighted, EqualSizesGiveTheRegularSolution) {
    // The last number on the size line is the reference that each size divides: 1, 2, 4 against 2
    // give r = (2, 1, 0.5). With four ones every r is 1, so size fractions equal mole fractions
    // and the regular solution formula applies.
    ASSERT_TRUE(load(test::replaced(text_, " 1.0  2.0  4.0  2.0\n", " 1.0  1.0  1.0  1.0\n")));
    only_phase(phase_named("PYR"));
    const double t = 1000.0, rt = R * t;
    const double g[3] = {-6.0e5 + 1.0e2 * t, -5.8e5 + 1.1e2 * t, -9.0e5 + 1.5e2 * t};
    // At 1000 K, w12 is -15000 and w23 about -5908, so ex below is 0.15 * -15000 + 0.1 * -5908,
    // about -2841 J/mol.
    const double w12 = -2.0e4 + 5.0 * t, w13 = 0.0, w23 = 1.0e3 - t * std::log(t);
    // The amounts add up to 1, so the total energy equals the molar one and needs no scaling.
    const double n[3] = {0.3, 0.5, 0.2}, x[3] = {0.3, 0.5, 0.2};
    const test::Evaluation e = evaluate(0, {n[0], n[1], n[2]});
    ASSERT_EQ(e.gfail, 0);
    const double ex = x[0] * x[1] * w12 + x[0] * x[2] * w13 + x[1] * x[2] * w23;
    double gm = ex;
    for (int i = 0; i < 3; ++i) gm += x[i] * g[i] + rt * x[i] * std::log(x[i]);
    EXPECT_NEAR(e.g, gm / rt, 1e-9 * std::fabs(gm / rt));
    // The excess energy is quadratic in x, so each potential takes its own pair sum and subtracts
    // ex once.
    const double mu[3] = {g[0] + rt * std::log(x[0]) + x[1] * w12 + x[2] * w13 - ex,
                          g[1] + rt * std::log(x[1]) + x[0] * w12 + x[2] * w23 - ex,
                          g[2] + rt * std::log(x[2]) + x[0] * w13 + x[1] * w23 - ex};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e.mu[static_cast<std::size_t>(i)], mu[i] / rt, 1e-9 * std::fabs(mu[i] / rt)) << i;
        EXPECT_EQ(e.mu0[static_cast<std::size_t>(i)], e.mu[static_cast<std::size_t>(i)]);
        EXPECT_EQ(e.xlogco[static_cast<std::size_t>(i)], 0.0);
    }
}

TEST_F(SizeWeighted, EachPhaseUsesItsOwnSizes) {
    ASSERT_TRUE(load(text_));
    only_phase(phase_named("PYR2"));
    const double t = 1000.0, rt = R * t;
    // PYR2: sizes 1 and 3 against 1.5: r = (1.5, 0.5); the phase read before has (2, 1, 0.5).
    const double r[2] = {1.5, 0.5}, x[2] = {0.4, 0.6};
    const double g[2] = {-6.1e5 + 1.0e2 * t, -9.1e5 + 1.5e2 * t}, w = -1.5e4;
    // l = 0.6 + 0.3 = 0.9, hence f = (2/3, 1/3). End members and the pair term are weighted by f,
    // while the mixing term is also scaled by l.
    const double l = r[0] * x[0] + r[1] * x[1];
    const double f[2] = {r[0] * x[0] / l, r[1] * x[1] / l};
    const double gm = f[0] * g[0] + f[1] * g[1] + rt * l * (f[0] * std::log(f[0]) + f[1] * std::log(f[1])) + f[0] * f[1] * w;
    // Two moles in the ratio 0.4 to 0.6, which is why the molar gm is doubled below.
    const test::Evaluation e = evaluate(0, {0.8, 1.2});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 2.0 * gm / rt, 1e-9 * std::fabs(e.g));
}

TEST_F(SizeWeighted, APurePhaseIsItsEndMember) {
    ASSERT_TRUE(load(text_));
    only_phase(phase_named("PYR"));
    const double t = 1000.0, rt = R * t;
    // Two absent species would put ln 0 into their potentials; these must still come out finite.
    const test::Evaluation e = evaluate(0, {2.0, 0.0, 0.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 2.0 * (-6.0e5 + 1.0e2 * t) / rt, 1e-9);
    EXPECT_NEAR(e.mu[0], (-6.0e5 + 1.0e2 * t) / rt, 1e-12);
    EXPECT_TRUE(std::isfinite(e.mu[1]));
    EXPECT_TRUE(std::isfinite(e.mu[2]));
    // No amount: no energy.
    EXPECT_EQ(evaluate(0, {0.0, 0.0, 0.0}).g, 0.0);
}

TEST_F(SizeWeighted, FiveSpeciesInTheRangeFormHaveAllTheirValues) {
    std::vector<test::FileSpecies> species;
    for (int i = 1; i <= 5; ++i) species.push_back({"P" + std::to_string(i), {1.0}});
    // Five sizes and the reference, all 1.
    std::string b = "PYR5\n" + phase_counts_line(5, 8, 1) + "\n     5\n     2\n 1.0 1.0 1.0 1.0 1.0 1.0\n";
    for (int k = 1; k <= 5; ++k) b += " 1\n 298.15\n 1\n " + std::to_string(-1000.0 * k) + "\n 3000.0\n";
    // Five species form 5 * 4 / 2 = 10 pairs, each with an empty record.
    for (int k = 1; k <= 10; ++k) b += " 0\n";
    ASSERT_TRUE(load(test::mpi_text({{"P", 0.03}}, species, 1, b)));
    only_phase(1);
    const test::Evaluation e = evaluate(0, test::Reals(5, 0.2));
    ASSERT_EQ(e.gfail, 0);
    EXPECT_EQ(model_data_store().MODEL08.UNARY_VALUE(5, 1), -5000.0);
    // Equal sizes, no pairs: mu_5 / RT = G_5 / RT + ln 0.2.
    EXPECT_NEAR(e.mu[4], -5000.0 / (R * 1000.0) + std::log(0.2), 1e-12);
}

TEST_F(SizeWeighted, ValuesFollowTheTemperature) {
    ASSERT_TRUE(load(text_));
    only_phase(phase_named("PYR"));
    const test::Reals n{0.3, 0.5, 0.2};
    const double g1000 = evaluate(0, n).g;
    set_conditions(1200.0, 101325.0);
    const double g1200 = evaluate(0, n).g;
    set_conditions(1000.0, 101325.0);
    EXPECT_NE(g1000, g1200);
    // Exact equality holds because returning to 1000 K must reproduce the same values; the test
    // does not reset TEMP_LAST between evaluations.
    EXPECT_EQ(evaluate(0, n).g, g1000);
    // Requests 3 and up and a phase taking no part write nothing.
    test::Reals a{0.3, 0.5, 0.2}, x{0.3, 0.5, 0.2}, l(3), mu(3, 9.0), mu0(3, 9.0), co(3, 9.0);
    double g = 9.0;
    int code = 2;
    // The 9.0 placed in g and mu beforehand shows any write by these requests.
    for (int iopt : {3, 5, 100}) {
        GFEF8(iopt, 3, 3, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
              test::out(co));
        EXPECT_EQ(g, 9.0);
        EXPECT_EQ(mu[0], 9.0);
    }
}

}  // namespace
