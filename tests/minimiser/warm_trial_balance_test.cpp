// A warm trial's satisfaction may end after one small step, leaving the
// balance off by about its square; the iteration then ends only on a
// satisfaction run to the end. Along composition paths through two-phase
// fields, each point started from the one before it, of the Pb-Sn-Bi test
// system and of the Cr-Fe-Nb assessment: every point holds the component
// amounts to 1e-12 mol (a trial that ended on a cut satisfaction leaves
// 1e-11 and more), G = sum n mu, and is the fixed point of the iteration:
// the same point once more, started from its own result, has its phases and
// its amounts within 1e-8 mol (the test on the right-hand sides leaves a
// few 1e-9 mol).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/composition_point_support.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

using WarmTrialBalance = CalculationTest;

/// The largest difference between the component amounts N and those the
/// species amounts of P hold.
double balance_error(const CompositionPoint& p, const std::vector<double>& n) {
    const ACTIVE_SYSTEM& as = active_system();
    double worst = 0.0;
    for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c) {
        double held = 0.0;
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s)
            held += as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(c)) * p.amount[static_cast<std::size_t>(s - 1)];
        worst = std::max(worst, std::fabs(held - n[static_cast<std::size_t>(c - 1)]));
    }
    return worst;
}

TEST_F(WarmTrialBalance, EachPointHoldsItsBalanceAndIsTheIterationsFixedPoint) {
    struct Case {
        const char* file;
        double t;
        std::vector<double> from, to;  // mol of each component
        int points;
    };
    const Case cases[] = {
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.02, 0.96, 0.02}, {0.02, 0.02, 0.96}, 30},
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.30, 0.68, 0.02}, {0.30, 0.02, 0.68}, 20},
        {"minimiser/data/pbsnbi.mpi", 450.0, {0.60, 0.20, 0.20}, {0.10, 0.45, 0.45}, 20},
        {"minimiser/data/crfenb.mpi", 1373.0, {0.10, 0.87, 0.03}, {0.10, 0.60, 0.30}, 15},
    };
    int two_phase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.t));
        load_system(c.file, c.t, c.from);
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        for (const auto& n : composition_path(c.from, c.to, c.points)) {
            SCOPED_TRACE(std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]));
            const CompositionPoint p = compute_at_amounts(n);
            const CompositionPoint again = compute_at_amounts(n);
            ASSERT_EQ(p.status, 0);
            ASSERT_EQ(again.status, 0);
            EXPECT_LT(balance_error(p, n), 1e-12);
            EXPECT_NEAR(p.g, p.sum_n_mu, 1e-9 * std::fabs(p.g));
            EXPECT_EQ(again.present, p.present);
            for (std::size_t s = 0; s < p.amount.size(); ++s) EXPECT_NEAR(again.amount[s], p.amount[s], 1e-8) << s;
            int np = 0;
            for (const int k : p.present) np += k != 0 ? 1 : 0;
            two_phase += np == 2 ? 1 : 0;
        }
    }
    EXPECT_GE(two_phase, 40);
}

}  // namespace
}  // namespace kv::test
