// Stage 1 from the previous point's solution and from the program's own
// start reach the same equilibrium: the same phases, the same amounts to
// 1e-8 mol after stage 2, on Pb-Sn-Bi and on Cr-Fe-Nb with its sublattice
// phases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/warm_step.h"

namespace kv {
namespace {

class Stage1PreviousStart : public test::CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        // Every point runs stage 1: the warm step would make stage 2 alone.
        set_warm_step_mode(WarmStepMode::OFF);
    }
    void TearDown() override {
        set_warm_step_mode(WarmStepMode::ON);
        system_definition().INIT_POINT_OPTION = 1;
        CalculationTest::TearDown();
    }

    struct Point {
        int status = -1, stage1_evaluations = 0;
        bool previous_start = false;
        std::vector<int> present;
        std::vector<double> amount;  // mol, by species
        double g = 0.0, sum_n_mu = 0.0;
    };

    /// A complete equilibrium at T and AMOUNTS; START 1 the program's own
    /// start, 2 the previous solution.
    static Point compute(double t, const std::vector<double>& amounts, int start) {
        system_definition().INIT_POINT_OPTION = start;
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        SET_STAGES_REQUIRED(0);
        INIT_ERROR();
        SGMCC0();
        Point p;
        const ACTIVE_SYSTEM& as = active_system();
        p.status = calculation_conditions().S1STATUS;
        p.stage1_evaluations = stage1_data().NEVAL_S1;
        p.previous_start = is_true(calculation_state().PREVIOUS_SOLUTION_START) || calculation_state().INTPT == 2;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) p.present.push_back(as.PHASE_PRESENT(j));
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) p.amount.push_back(as.SPECIES_AMOUNT(s));
        p.g = as.REFERENCE_GIBBS_TOTAL;
        for (std::size_t k = 0; k < amounts.size(); ++k)
            p.sum_n_mu += amounts[k] * as.REFERENCE_PARTIAL_GIBBS(static_cast<int>(k) + 1);
        return p;
    }

    struct Case {
        double t;
        std::vector<double> amounts;
        double t_before;  // the previous point
        std::vector<double> before;
    };

    static void expect_same_equilibrium(const Case& c) {
        reset_calculation_state();
        const Point cold = compute(c.t, c.amounts, 1);
        reset_calculation_state();
        compute(c.t_before, c.before, 1);
        const Point warm = compute(c.t, c.amounts, 2);
        ASSERT_EQ(cold.status, 0);
        ASSERT_EQ(warm.status, 0);
        EXPECT_TRUE(warm.previous_start);
        EXPECT_GT(warm.stage1_evaluations, 0);  // stage 1 ran, from the previous solution
        EXPECT_EQ(warm.present, cold.present);
        ASSERT_EQ(warm.amount.size(), cold.amount.size());
        for (std::size_t s = 0; s < cold.amount.size(); ++s)
            EXPECT_NEAR(warm.amount[s], cold.amount[s], 1e-8) << "species " << s + 1;
        // Each one an equilibrium of its own: G = sum n mu.
        for (const Point* p : {&cold, &warm}) EXPECT_NEAR(p->sum_n_mu, p->g, 1e-7 * std::fabs(p->g));
        EXPECT_NEAR(warm.g, cold.g, 1e-9 * std::fabs(cold.g));
    }
};

TEST_F(Stage1PreviousStart, PbSnBiFromTheNeighbouringPointAndFromItsOwnStart) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1});
    const std::vector<Case> cases = {
        {400.0, {0.6, 0.3, 0.1}, 400.0, {0.62, 0.28, 0.1}},    // a composition step
        {400.0, {0.2, 0.7, 0.1}, 410.0, {0.2, 0.7, 0.1}},      // a temperature step
        {400.0, {0.1, 0.3, 0.6}, 400.0, {0.12, 0.3, 0.58}},
        {430.0, {0.45, 0.1, 0.45}, 440.0, {0.45, 0.12, 0.43}},  // both at once
        {520.0, {0.3, 0.4, 0.3}, 400.0, {0.6, 0.3, 0.1}},      // from another phase field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, x(Sn) " + std::to_string(c.amounts[1]));
        expect_same_equilibrium(c);
    }
}

TEST_F(Stage1PreviousStart, CrFeNbWithItsSublatticePhasesFromTheNeighbouringPoint) {
    load_system("minimiser/data/crfenb.mpi", 1000.0, {0.1, 0.88, 0.02});
    const std::vector<Case> cases = {
        {1000.0, {0.1, 0.88, 0.02}, 1010.0, {0.1, 0.88, 0.02}},
        {1200.0, {0.5, 0.45, 0.05}, 1200.0, {0.48, 0.47, 0.05}},
        {900.0, {0.1, 0.85, 0.05}, 1300.0, {0.1, 0.88, 0.02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, x(Cr) " + std::to_string(c.amounts[0]));
        expect_same_equilibrium(c);
    }
}

}  // namespace
}  // namespace kv
