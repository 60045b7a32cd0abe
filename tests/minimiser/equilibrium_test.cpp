// Complete equilibria of the Pb-Sn assessment through the calculation
// entry (preparation, stage 1, stage 2), each checked independently: mass
// balance, G = sum n mu, equal potentials in the present phases, no phase
// that could lower G, the phase rule.
#include <gtest/gtest.h>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_support.h"
#include "minimiser/problem_preparation.h"

namespace kv::test {
namespace {

class EquilibriumCalculation : public EquilibriumTest {
protected:
    void SetUp() override {
        EquilibriumTest::SetUp();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        reset_calculation_state();
    }
    void TearDown() override {
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        EquilibriumTest::TearDown();
    }

    /// One mole of Pb(1-x)Sn(x) at T (K) and 1e5 Pa, stages 1 and 2.
    static void compute(double t, double x) {
        SET_TEMPERATURE(t);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.PRESSURE_LIST(1) = 1e5;
        c.NUMBER_OF_PRESSURES = 1;
        SET_TO_UNDEFINED(c.GAS_VOLUME_LIST(1));
        c.PRINT_LEVEL = -2;
        SET_COMPONENT_AMOUNT(1, 1.0 - x);
        SET_COMPONENT_AMOUNT(2, x);
        SET_STAGES_REQUIRED(0);
        INIT_ERROR();
        SGMCC0();
    }
};

struct Case {
    double t, x;
    std::vector<int> present;
};

TEST_F(EquilibriumCalculation, LeadTinAtThreeStates) {
    const Case cases[] = {
        {600.0, 0.5, {LIQUID}},
        {450.0, 0.1, {FCC_A1}},
        {400.0, 0.5, {FCC_A1, BCT_A5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, x(Sn) " + std::to_string(c.x));
        compute(c.t, c.x);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_EQ(calculation_state().LAST_STAGE, 2);
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            ADD_FAILURE() << error_store().ENTRY_CODE(e) << error_store().ENTRY_TEXT(e).trimmed_str();
        expect_equilibrium(c.present);
    }
}

}  // namespace
}  // namespace kv::test
