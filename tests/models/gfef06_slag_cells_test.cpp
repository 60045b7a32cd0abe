// The slag cell model (GFEF6): a one-cation phase against its closed form,
// the requests, the floor of small cell amounts, the temperature cache and
// two phases that keep their own constants and values.
#include <gtest/gtest.h>

#include <cmath>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/model_dispatch.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

class SlagCells : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/slag_cells.mpi")));
        set_conditions(1000.0, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
};

TEST_F(SlagCells, OneCationIsItsEndMemberTerm) {
    // N = 1, code 1: U_1 = -100000 (one term), q_1 = 2, n_1 = 2 at 1000 K.
    only_phase(phase_named("SLAG2"));
    const test::Evaluation e = evaluate(0, {2.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 2.0 * -100000.0 / (R * 1000.0 * 2.0), 1e-9);
    EXPECT_NEAR(e.g, -12.02717, 5e-6);
    EXPECT_NEAR(e.mu[0], -100000.0 / (R * 1000.0 * 2.0), 1e-12);
    EXPECT_EQ(e.mu0[0], e.mu[0]);
    EXPECT_EQ(e.xlogco[0], 0.0);
}

TEST_F(SlagCells, RequestsAndTheFloorOfSmallCells) {
    const int slag = phase_named("SLAG");
    test::Reals n{0.4, 0.3, 0.2, 0.05, 5e-15, 2e-14}, x(6), l(6), mu(6, 7.0), mu0(6, 7.0), co(6, 7.0);
    datafile_state().IPHASE_CUR = slag;
    double g = 7.0;
    int code = 4;
    // Requests 3 and 4 write nothing.
    for (int iopt : {3, 4, 103}) {
        GFECLC(iopt, 6, 6, 6, 1, code, 1, test::out(n), test::out(x), test::out(l), g, test::out(mu),
               test::out(mu0), test::out(co));
        EXPECT_EQ(g, 7.0);
        EXPECT_EQ(mu[0], 7.0);
    }
    // Request 5 evaluates the values and clears the phase's gradient only.
    GFECLC(5, 6, 6, 6, 1, code, 1, test::out(n), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
           test::out(co));
    EXPECT_EQ(g, 7.0);
    EXPECT_EQ(mu[2], 0.0);
    EXPECT_NEAR(model_data_store().MODEL06.VALUES(1), -6.0e5 + 1.0e2 * 1000.0, 1e-9);
    // A cell of 5e-15 mol is floored for the evaluation and comes back 0.
    code = 4;
    GFECLC(0, 6, 6, 6, 1, code, 1, test::out(n), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
           test::out(co));
    EXPECT_EQ(datafile_state().GFAIL, 0);
    EXPECT_EQ(n[4], 0.0);
    EXPECT_EQ(mu[4], 0.0);
    EXPECT_EQ(n[5], 2e-14);
    EXPECT_NE(mu[5], 0.0);
    EXPECT_TRUE(std::isfinite(g));
    // No cell above the floor: no energy, no gradient.
    test::Reals none(6, 1e-16);
    GFECLC(0, 6, 6, 6, 1, code, 1, test::out(none), test::out(x), test::out(l), g, test::out(mu),
           test::out(mu0), test::out(co));
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(mu[0], 0.0);
    EXPECT_EQ(none[0], 1e-16);
}

TEST_F(SlagCells, TwoPhasesKeepTheirConstantsAndValues) {
    // Both phases take part: the first's values must not overwrite the
    // second's constants, nor the second's values the first's.
    system_definition().PHASE_CLASS(1) = 1;
    system_definition().PHASE_CLASS(2) = 1;
    build_active_system();
    const test::Reals n{0.4, 0.3, 0.2, 0.05, 0.03, 0.02, 2.0};
    const test::Evaluation both = evaluate(0, n);
    ASSERT_EQ(both.gfail, 0);
    EXPECT_NEAR(active_system().PHASE_G(2), -12.02717, 5e-6);
    const MODEL06_DATA& d = model_data_store().MODEL06;
    EXPECT_EQ(d.R2(7), 0.0);
    EXPECT_EQ(d.R2(8), 2.0);
    // SLAG: 3 end members, W coefficients 3 + 1, E coefficients 2 + 1, 7 ternary.
    EXPECT_EQ(d.VALUE_END(2, 1), 7);
    EXPECT_EQ(d.VALUE_END(3, 1), 10);
    EXPECT_EQ(d.VALUE_END(1, 1), 17);
    EXPECT_EQ(d.VALUE_END(1, 2), 18);
    const double g1 = active_system().PHASE_G(1);
    only_phase(1);
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    EXPECT_NEAR(evaluate(0, {0.4, 0.3, 0.2, 0.05, 0.03, 0.02}).g, g1, 1e-12 * std::fabs(g1));
}

TEST_F(SlagCells, ValuesAreKeptWhileTheTemperatureStays) {
    only_phase(phase_named("SLAG"));
    const test::Reals n{0.4, 0.3, 0.2, 0.05, 0.03, 0.02};
    const double g = evaluate(0, n).g;
    model_data_store().MODEL06.I2(2) = 0;  // would change the values if they were evaluated again
    EXPECT_EQ(evaluate(0, n).g, g);
    // A new problem at the same state keeps them too; a writer of the data
    // says so, and the next evaluation takes what it wrote.
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    EXPECT_EQ(evaluate(0, n).g, g);
    parameters_changed();
    EXPECT_NE(evaluate(0, n).g, g);
}

}  // namespace
