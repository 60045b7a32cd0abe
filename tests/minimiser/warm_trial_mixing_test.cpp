// The warm trial's non-ideality iteration mixes from its first accelerated
// iteration on with the secant differences kept from the trial before (of the
// same basic set). Along composition paths through two-phase fields, each
// point started from the one before it, of the Pb-Sn-Bi test system and of
// the Cr-Fe-Nb assessment (Laves and sigma phases on sublattices): every
// point has the phases of the cold calculation and its amounts within 1e-6
// mol of it, within 1e-8 mol of the same trial with the kept differences
// forgotten, and G = sum n mu; the two-phase trials take fewer linearised
// steps with the kept differences than without them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/composition_point_support.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

using Point = CompositionPoint;
using WarmTrialMixing = CalculationTest;
Point compute(const std::vector<double>& n) { return compute_at_amounts(n); }

TEST_F(WarmTrialMixing, TwoPhaseTrialsFromANeighbourAreTheColdEquilibriumInFewerSteps) {
    struct Case {
        const char* file;
        double t;
        std::vector<double> from, to;  // mol of each component, 1 mol in all
        int points;
        int two_phase;  // at least this many two-phase points on the path
    };
    const Case cases[] = {
        // Pb, Sn, Bi at 400 K: across the Pb-rich and Sn-rich two-phase fields.
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.02, 0.96, 0.02}, {0.02, 0.02, 0.96}, 40, 8},
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.30, 0.68, 0.02}, {0.30, 0.02, 0.68}, 30, 8},
        // Cr, Fe, Nb at 1373 K: bcc with Laves across x(Nb) at x(Cr) 0.1 and 0.3.
        {"minimiser/data/crfenb.mpi", 1373.0, {0.10, 0.87, 0.03}, {0.10, 0.60, 0.30}, 27, 8},
        {"minimiser/data/crfenb.mpi", 1373.0, {0.30, 0.67, 0.03}, {0.30, 0.50, 0.20}, 17, 5},
    };
    int all_forget = 0, all_kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.from[0]) + " " + std::to_string(c.from[1]));
        load_system(c.file, c.t, c.from);
        const std::vector<std::vector<double>> ns = composition_path(c.from, c.to, c.points);
        // The path with the warm step off, and on with the kept differences
        // forgotten before every point (FORGET) or carried on.
        std::vector<Point> cold, forget, kept;
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        for (const auto& n : ns) cold.push_back(compute(n));
        set_warm_step_mode(WarmStepMode::ON);
        for (const bool carry : {false, true}) {
            reset_warm_step();
            for (const auto& n : ns) {
                if (!carry) warm_step_state().MIXING.STORED = 0;
                (carry ? kept : forget).push_back(compute(n));
            }
            EXPECT_GE(warm_step_state().KEPT_TRIALS, c.points * 3 / 4);
        }
        EXPECT_GT(warm_step_state().MIXING.STORED, 0);
        int two_phase = 0, steps_forget = 0, steps_kept = 0;
        for (std::size_t i = 0; i < ns.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            ASSERT_EQ(cold[i].status, 0);
            ASSERT_EQ(kept[i].status, 0);
            ASSERT_EQ(forget[i].status, 0);
            EXPECT_EQ(kept[i].present, cold[i].present);
            EXPECT_EQ(kept[i].present, forget[i].present);
            for (std::size_t s = 0; s < kept[i].amount.size(); ++s) {
                EXPECT_NEAR(kept[i].amount[s], cold[i].amount[s], 1e-6) << s;
                EXPECT_NEAR(kept[i].amount[s], forget[i].amount[s], 1e-8) << s;
            }
            EXPECT_NEAR(kept[i].g, kept[i].sum_n_mu, 1e-9 * std::fabs(kept[i].g));
            int np = 0;
            for (const int p : kept[i].present) np += p != 0 ? 1 : 0;
            if (np == 2 && i > 0) {
                ++two_phase;
                steps_forget += forget[i].steps;
                steps_kept += kept[i].steps;
            }
        }
        EXPECT_GE(two_phase, c.two_phase);
        EXPECT_LT(steps_kept, steps_forget);
        all_forget += steps_forget;
        all_kept += steps_kept;
    }
    // The first mixed iterate a secant step: a seventh fewer steps in all at the least.
    EXPECT_LT(all_kept, all_forget * 6 / 7) << all_kept << " " << all_forget;
}

TEST_F(WarmTrialMixing, ADiluteConstituentThatFallsByAHundredfoldSettlesInAFewSteps) {
    // Bi, Pb, Sn at 400 K in the field of two solid solutions: from 0.02 mol
    // Bi to 0.0002 the Bi of both phases falls a hundredfold, in proportion
    // (Henry's law), while their Pb and Sn stay nearly as they were. The
    // linearised step of ln n of a species that must fall so far is -1 a
    // step (a factor e); the step taken as the amount it predicts reaches the
    // balance at once, so the trial settles in a few steps. The point is the
    // cold equilibrium, and its Bi holds the partition of the neighbour.
    const std::vector<double> from{0.41, 0.57, 0.02}, to{0.4141, 0.5757, 0.0002};  // Pb, Sn, Bi
    load_system("minimiser/data/pbsnbi.mpi", 400.0, from);
    set_warm_step_mode(WarmStepMode::OFF);
    reset_warm_step();
    const Point cold = compute(to);
    set_warm_step_mode(WarmStepMode::ON);
    reset_warm_step();
    const Point start = compute(from);
    const long kept_before = warm_step_state().KEPT_TRIALS;
    const Point warm = compute(to);
    ASSERT_EQ(start.status, 0);
    ASSERT_EQ(cold.status, 0);
    ASSERT_EQ(warm.status, 0);
    EXPECT_EQ(warm_step_state().KEPT_TRIALS, kept_before + 1);
    int np = 0;
    for (const int p : warm.present) np += p != 0 ? 1 : 0;
    ASSERT_EQ(np, 2);
    EXPECT_EQ(warm.present, cold.present);
    EXPECT_EQ(warm.present, start.present);
    for (std::size_t s = 0; s < warm.amount.size(); ++s) EXPECT_NEAR(warm.amount[s], cold.amount[s], 1e-8) << s;
    EXPECT_NEAR(warm.g, warm.sum_n_mu, 1e-9 * std::fabs(warm.g));
    // The fractions of Bi in the two phases: their ratio is the partition,
    // nearly that of the neighbour.
    const ACTIVE_SYSTEM& as = active_system();
    const auto bismuth = [&](int first, int n) {
        for (int s = first; s < first + n; ++s)
            if (as.SPECIES_NAME(s).view().starts_with("BI") || as.SPECIES_NAME(s).view().starts_with("Bi")) return s;
        return 0;
    };
    std::vector<double> ratio_start, ratio_warm;
    for (int k = 1, first = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        if (warm.present[static_cast<std::size_t>(k - 1)] == 0) continue;
        double total_start = 0.0, total_warm = 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) {
            total_start += start.amount[static_cast<std::size_t>(s - 1)];
            total_warm += warm.amount[static_cast<std::size_t>(s - 1)];
        }
        const int bi = bismuth(first, as.PHASE_SPECIES_COUNT(k));
        ASSERT_GT(bi, 0);
        ratio_start.push_back(start.amount[static_cast<std::size_t>(bi - 1)] / total_start);
        ratio_warm.push_back(warm.amount[static_cast<std::size_t>(bi - 1)] / total_warm);
    }
    ASSERT_EQ(ratio_warm.size(), 2u);
    EXPECT_NEAR(ratio_warm[0] / ratio_warm[1], ratio_start[0] / ratio_start[1],
                0.05 * ratio_start[0] / ratio_start[1]);
    EXPECT_LT(ratio_warm[0] + ratio_warm[1], 0.02 * (ratio_start[0] + ratio_start[1]));
    // Steps of -1 alone would take ln 100 = 4.6 steps before the ones that
    // settle the balance.
    EXPECT_LE(warm.steps, 6) << warm.steps;
}

}  // namespace
}  // namespace kv::test
