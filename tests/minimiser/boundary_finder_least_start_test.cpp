// The boundary finder's trials on a composition line with stage 2 alone from
// an earlier trial start the exit's searches of the absent phases from the
// least compositions that trial's result knew. Along lines of Pb-Sn-Bi (the
// edges of the section at 400 K) and Cu-Mg (with the Laves phase on two
// sublattices), trial after trial: a kept trial leaves no absent phase
// below the plane of its result by this suite's own search (a grid of each
// phase's groups refined by halving moves), its values are never below that
// least and, near the plane (within 0.05 R T), that least itself; and its
// phases are those of a complete equilibrium calculated cold at the same
// point.
#include "minimiser/boundary_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/absent_phase_support.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

struct Line {
    const char* file;
    double t;
    std::vector<double> from, to;  // the groups' component amounts
};

struct Kept {
    std::vector<double> amounts;
    std::vector<std::int32_t> present;
};

class BoundaryFinderLeastStart : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
        set_warm_step_mode(WarmStepMode::ON);
    }
    void TearDown() override {
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }
    WarmStepMode mode_ = WarmStepMode::ON;
};

std::vector<std::int32_t> present_flags() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::int32_t> p;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) p.push_back(as.PHASE_PRESENT(k) != 0 ? 1 : 0);
    return p;
}

TEST_F(BoundaryFinderLeastStart, KeptTrialsLeaveNoPhaseBelowThePlaneAndAreCompleteEquilibria) {
    const Line lines[] = {
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.001, 0.998, 0.001}, {0.001, 0.001, 0.998}},
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.001, 0.001, 0.998}, {0.998, 0.001, 0.001}},
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.998, 0.001, 0.001}, {0.001, 0.998, 0.001}},
        {"mapping/data/cumg.mpi", 1000.0, {0.999, 0.001}, {0.001, 0.999}},
    };
    constexpr int TRIALS = 40;
    int checked_near = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(std::string(line.file) + " at " + std::to_string(line.t));
        load_system(line.file, line.t, line.from);
        reset_warm_step();
        CALCULATION_CONDITIONS& c = calculation_conditions();
        const int nc = static_cast<int>(line.from.size());
        c.NUMBER_OF_GROUPS = 2;
        for (int k = 1; k <= nc; ++k) {
            SET_GROUP_COMPOSITION(1, k, line.from[static_cast<std::size_t>(k - 1)]);
            SET_GROUP_COMPOSITION(2, k, line.to[static_cast<std::size_t>(k - 1)]);
        }
        c.START_GROUP = 1;
        c.END_GROUP = 2;
        SHELL1();
        ASSERT_EQ(c.IERR, 0);
        BOUNDARY_FINDER_STATE& f = boundary_finder_state();
        f.WARM_TRIALS = f.WARM_KEPT = 0;
        std::vector<double> ind(static_cast<std::size_t>(active_system().NUMBER_OF_PHASES) + 1, 0.0);
        std::vector<Kept> kept;
        // From the start group to the end group, a trial every 1/40 of the
        // line, each from the one before.
        for (int n = 0; n <= TRIALS; ++n) {
            const double sss = 2000.0 - 1000.0 * n / TRIALS;
            SCOPED_TRACE(sss);
            const int before = f.WARM_KEPT;
            SHELL2(false, ind.data(), 1, BOUNDARY_SEARCH_COMPOSITION, sss, 0.0, 0.0);
            ASSERT_TRUE(c.S1STATUS == 0 || c.S1STATUS == 6);
            if (f.WARM_KEPT == before) continue;
            for (const Absent& a : absent_phases_with_free(1, TangentLimits::MOST_SECANT_DEPTH)) {
                SCOPED_TRACE(active_system().PHASE_NAME(a.phase).trimmed_str());
                const double own = own_least(a, a.lambda);
                const double value = active_system().PHASE_LEAST_DRIVING_VALUE(a.phase);
                EXPECT_GE(own, WARM_DRIVING_LIMIT - 1e-10);
                ASSERT_NE(value, 999.0);
                EXPECT_GE(value, own - 1e-9);
                if (own < 0.05) {
                    EXPECT_NEAR(value, own, 1e-9);
                    ++checked_near;
                }
            }
            Kept k;
            for (int i = 1; i <= nc; ++i) k.amounts.push_back(COMPONENT_AMOUNT(i));
            k.present = present_flags();
            kept.push_back(k);
        }
        // Most trials are kept warm.
        EXPECT_GE(static_cast<int>(kept.size()), TRIALS / 2);
        // Each kept trial's phases are those of a cold complete equilibrium.
        set_warm_step_mode(WarmStepMode::OFF);
        for (const Kept& k : kept) {
            for (int i = 1; i <= nc; ++i) SET_COMPONENT_AMOUNT(i, k.amounts[static_cast<std::size_t>(i - 1)]);
            SET_STAGES_REQUIRED(0);
            SGMCC0();
            ASSERT_TRUE(c.S1STATUS == 0 || c.S1STATUS == 6);
            EXPECT_EQ(present_flags(), k.present) << k.amounts[0] << " " << k.amounts[1];
        }
        set_warm_step_mode(WarmStepMode::ON);
    }
    // Some kept trials had a phase near the plane.
    EXPECT_GT(checked_near, 5);
}

}  // namespace
}  // namespace kv::test

