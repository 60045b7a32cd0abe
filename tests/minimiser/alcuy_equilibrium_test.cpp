// Complete equilibria of the Al-Cu-Y assessment (tests/mapping/data/alcuy.mpi)
// in the three-phase field of AL2Y, ALCU5Y and ALCUY at 773 K, where stage 2
// after stage 1 once ended short of its accuracy and stage 1's result stood:
// the antisite end members of AL2Y give reactions right-hand sides near 3e5
// R T, and a convergence test scaled by the largest of them let the others
// stop 2e-3 R T from their solution, above the exit's limit on a reaction's
// residual. Each point: stage 2's own usable result, no higher than stage 1,
// G = sum n mu, the three compounds alone, and no higher than the warm step's
// result from a neighbouring point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

class AlCuYEquilibrium : public CalculationTest {
protected:
    struct Result {
        double g = 0.0;
        std::vector<double> mu;
        int status = -1, last_stage = 0;
        std::vector<int> errors;
        std::vector<std::string> present;
    };

    static Result compute(double t, const std::vector<double>& amounts, int stages) {
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        r.g = as.REFERENCE_GIBBS_TOTAL;
        for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) r.mu.push_back(as.REFERENCE_PARTIAL_GIBBS(k));
        r.status = calculation_conditions().S1STATUS;
        r.last_stage = calculation_state().LAST_STAGE;
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            if (error_store().ENTRY_CODE(e) != 0) r.errors.push_back(error_store().ENTRY_CODE(e));
        for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
            if (as.PHASE_PRESENT(k) != 0) r.present.push_back(as.PHASE_NAME(k).trimmed_str());
        return r;
    }
};

TEST_F(AlCuYEquilibrium, StageTwoMeetsTheReactionsBesideAntisitesFarAboveThePlane) {
    struct Case {
        std::vector<double> amounts, neighbour;  // Al, Cu, Y
    };
    const Case cases[] = {
        {{0.3990, 0.2775, 0.3235}, {0.4000, 0.2800, 0.3200}},
        {{0.4625, 0.2193, 0.3182}, {0.4600, 0.2200, 0.3200}},
        {{0.5598, 0.1348, 0.3054}, {0.5600, 0.1300, 0.3100}},
    };
    const double t = 773.0;
    load_system("mapping/data/alcuy.mpi", t, cases[0].amounts);
    const WarmStepMode mode = warm_step_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amounts[0]) + " " + std::to_string(c.amounts[1]));
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        const Result first = compute(t, c.amounts, 1);
        const Result both = compute(t, c.amounts, 0);
        // Stage 2's own result; its accuracy estimate, which the traces of
        // the antisites enter, may add the warning of a usable result.
        for (const int e : both.errors) EXPECT_LT(e, 0) << e;
        EXPECT_TRUE(both.status == 0 || both.status == 6) << both.status;
        EXPECT_EQ(both.last_stage, 2);
        EXPECT_EQ(both.present, (std::vector<std::string>{"AL2Y", "ALCU5Y", "ALCUY"}));
        EXPECT_LE(both.g, first.g + 1e-8 * std::fabs(first.g));
        double sum = 0.0;
        for (std::size_t k = 0; k < c.amounts.size(); ++k) sum += c.amounts[k] * both.mu[k];
        EXPECT_NEAR(sum, both.g, 1e-7 * std::fabs(both.g));
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        compute(t, c.neighbour, 0);
        const Result warm = compute(t, c.amounts, 0);
        EXPECT_TRUE(warm.status == 0 || warm.status == 6) << warm.status;
        EXPECT_LE(both.g, warm.g + 1e-8 * std::fabs(warm.g));
    }
    set_warm_step_mode(mode);
}

}  // namespace
}  // namespace kv::test
