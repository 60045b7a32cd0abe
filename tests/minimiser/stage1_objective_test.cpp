#include "minimiser/stage1_objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minimiser/line_search.h"
#include "minimiser/stage1_system_support.h"
#include "models/model_state.h"

namespace kv {
namespace {

using test::Reals;

class Stage1Objective : public test::Stage1SystemTest {
protected:
    struct Result {
        int mode;
        double f;
        Reals g;
    };
    static Result call(bool stage1, const Reals& amounts, int mode = 2) {
        Result r{mode, 0.0, Reals(amounts.size(), -7.0)};
        const int n = static_cast<int>(amounts.size());
        (stage1 ? KV_S1FNOPT2 : FNOPT1)(r.mode, n, amounts.data(), r.f, r.g.data(), nullptr, 0, nullptr, 0);
        return r;
    }
    static double xmf(int i) { return stage1_objective_vectors().XMF(static_cast<std::size_t>(i)); }
    static double xln(int i) { return stage1_objective_vectors().XLN(static_cast<std::size_t>(i)); }
};

TEST_F(Stage1Objective, TheGibbsEnergyOfTheSystemAndItsGradient) {
    prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {1.0, 1.0});
    const Reals y{0.5, 0.5, 0.3, 0.2, 0.1, 0.4};
    const Result r = call(true, y);
    EXPECT_EQ(r.mode, 2);
    // The same pass as the whole-system evaluation with the fractions and their logarithms.
    const test::Evaluation e = evaluate(2, y);
    EXPECT_DOUBLE_EQ(r.f, e.g);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r.g[static_cast<std::size_t>(i)], e.mu[static_cast<std::size_t>(i)]);
    EXPECT_DOUBLE_EQ(xmf(3), 0.6);
    EXPECT_DOUBLE_EQ(xln(4), std::log(0.4));
    EXPECT_EQ(stage1_data().NEVAL_S1, 1);
    EXPECT_EQ(stage1_data().NEVAL_TOTAL, 1);
    // The stage-1 form less the optimiser's origin; the other form without.
    optimiser_settings().OBJECTIVE_ORIGIN = 2.0;
    EXPECT_DOUBLE_EQ(call(true, y).f, e.g - 2.0);
    EXPECT_DOUBLE_EQ(call(false, y).f, e.g);
    EXPECT_EQ(stage1_data().NEVAL_S1, 3);
    // The models read the count of the evaluation they are in.
    EXPECT_EQ(model_state().ENERGY_EVALUATIONS, 3);
}

TEST_F(Stage1Objective, EmptyVanishingAndAbsentSpeciesOfSolutions) {
    prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {1.0, 1.0});
    ACTIVE_SYSTEM& as = active_system();
    // An empty liquid: fractions 1/n, logarithms 0.
    call(true, {0.0, 0.0, 0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(xmf(1), 0.5);
    EXPECT_EQ(xln(1), 0.0);
    // A fraction at most 1e-12 has no logarithm; its amount no gradient.
    Result r = call(true, {1.0, 1e-13, 0.5, 0.5, 0.5, 2e-12});
    EXPECT_EQ(xln(2), 0.0);
    EXPECT_EQ(r.g[1], 0.0);
    EXPECT_NE(r.g[5], 0.0);  // 2e-12 mol is above the threshold
    EXPECT_NE(xln(6), 0.0);
    // A species out of play: no fraction, no logarithm, no gradient.
    as.SPECIES_IN_PLAY(3) = 0;
    r = call(true, {0.5, 0.5, 0.3, 0.2, 0.1, 0.4});
    EXPECT_EQ(xmf(3), 0.0);
    EXPECT_EQ(xln(3), 0.0);
    EXPECT_EQ(r.g[2], 0.0);
    EXPECT_EQ(stage1_objective_vectors().GTERM1(3), 0.0);
    EXPECT_EQ(stage1_objective_vectors().GTERM2(3), 0.0);
    EXPECT_DOUBLE_EQ(xmf(4), 0.4);  // the sum counts every species of the phase
}

TEST_F(Stage1Objective, PurePhasesKeepTheirGradient) {
    prepare("datafile/data/pure_phases.mpi", 900.0, 1e5, {1.0, 1.0}, {1, 1, 1, 1});
    active_system().SPECIES_IN_PLAY(1) = 0;
    const Result r = call(true, {0.0, 0.5, 0.5, 0.5});
    EXPECT_NE(r.g[0], 0.0);
    EXPECT_EQ(xln(1), 0.0);
}

TEST_F(Stage1Objective, TheAqueousPhaseAndAVanishingSolvent) {
    prepare("datafile/data/gas_and_aqueous.mpi", 298.15, 1e5, {2.0, 1.0}, {3, 6});
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    ASSERT_GT(bulkw, 0.0);
    call(true, {0.1, 0.1, 0.1, 1.0, 0.01});
    EXPECT_EQ(xln(4), 1.0);  // the solvent amount itself
    EXPECT_DOUBLE_EQ(xln(5), std::log(0.01 / (1.0 + bulkw)));
    EXPECT_EQ(xmf(4), 0.0);
    // Solvent plus bulk water below 1e-12: the stage-1 form evaluates without
    // solute logarithms (what the model makes of it is its own), the other
    // refuses before any evaluation.
    system_definition().AQUEOUS_OFFSET_AMOUNT = 0.0;
    const Result s = call(true, {0.1, 0.1, 0.1, 0.0, 0.01});
    EXPECT_EQ(s.mode, 2);
    EXPECT_NE(s.f, 0.0);
    EXPECT_EQ(xln(5), 0.0);
    const int before = stage1_data().NEVAL_TOTAL;
    const Result o = call(false, {0.1, 0.1, 0.1, 0.0, 0.01});
    EXPECT_EQ(o.mode, -1);
    EXPECT_EQ(o.f, 0.0);  // as it was
    EXPECT_EQ(stage1_data().NEVAL_TOTAL, before + 1);
}

TEST_F(Stage1Objective, AFailingModelStopsTheOptimiser) {
    prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {1.0, 1.0});
    active_system().PHASE_MODEL_NUMBER(2) = 6;  // a model routine that is not built fails
    optimiser_settings().OBJECTIVE_ORIGIN = 5.0;
    const Result r = call(true, {0.5, 0.5, 0.3, 0.2, 0.1, 0.4});
    EXPECT_EQ(r.mode, -1);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(stage1_data().NEVAL_S1, 1);
    // The liquid alone (G / RT of x = 1/2 at 600 K, -8.1598747, derived by hand
    // with the models), summed before the failing phase and not shifted.
    EXPECT_NEAR(r.f, -8.1598747, 1e-6);
}

// ---- the step search -----------------------------------------------------

// f = sum (x_i - 1)^2, with a stop request after STOP_AT evaluations and an
// optional lie about the slope (ASCENT: f = sum x_i while the caller's
// directional derivative says it falls).
int g_calls = 0, g_stop_at = 0;
bool g_ascent = false;
void quadratic(int& mode, const int& n, const double* x, double& f, double* g, int*, const int&, double*,
               const int&) {
    ++g_calls;
    if (g_stop_at != 0 && g_calls == g_stop_at) {
        mode = -1;
        return;
    }
    f = 0.0;
    for (int i = 0; i < n; ++i) {
        if (g_ascent) {
            f += x[i];
            g[i] = 1.0;
        } else {
            f += (x[i] - 1.0) * (x[i] - 1.0);
            g[i] = 2.0 * (x[i] - 1.0);
        }
    }
}

class LineSearch : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = g_stop_at = 0;
        g_ascent = false;
    }
    Reals x{0.0, 0.0}, g{-2.0, -2.0}, p{1.0, 1.0}, w = Reals(6, 0.0);
    double f = 2.0, step = 1.0;
    int nfeval = -1, iflag = 0;
    void search(double gtp, double stepmax = 10.0) {
        LINDER(2, quadratic, 1e-8, 1e-10, 0.9, 0.0, stepmax, p.data(), gtp, x.data(), f, step, g.data(), nfeval,
               iflag, nullptr, 0, w.data(), 6);
    }
};

TEST_F(LineSearch, AnExactFirstStepIsTakenWithOneEvaluation) {
    search(-4.0);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(nfeval, 1);
    EXPECT_EQ(step, 1.0);
    EXPECT_EQ(x, (Reals{1.0, 1.0}));
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(g, (Reals{0.0, 0.0}));
}

TEST_F(LineSearch, TheAcceptedPointCarriesItsOwnGradient) {
    step = 6.0;  // far beyond the minimum: the first trial is worse
    search(-4.0);
    EXPECT_EQ(iflag, 0);
    EXPECT_GT(nfeval, 1);
    EXPECT_LE(nfeval, LINDER_MAX_EVALUATIONS);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], step, 1e-15);
        EXPECT_DOUBLE_EQ(g[static_cast<std::size_t>(i)], 2.0 * (x[static_cast<std::size_t>(i)] - 1.0));
    }
    EXPECT_DOUBLE_EQ(f, 2.0 * (step - 1.0) * (step - 1.0));
    EXPECT_LT(std::fabs(2.0 * (step - 1.0) * 2.0), 0.9 * 4.0);  // the slope has fallen enough
}

TEST_F(LineSearch, NoAcceptableStepLeavesThePointAlone) {
    g_ascent = true;
    f = 0.0;
    search(-4.0);
    EXPECT_EQ(iflag, 1);
    EXPECT_LE(nfeval, LINDER_MAX_EVALUATIONS);
    EXPECT_EQ(x, (Reals{0.0, 0.0}));
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(step, 1.0);
}

TEST_F(LineSearch, ARefusedStartMakesNoEvaluation) {
    search(4.0);  // an ascent direction
    EXPECT_EQ(iflag, 1);
    EXPECT_EQ(nfeval, 0);
    step = 0.0;
    iflag = -3;  // a stop request stays
    search(-4.0);
    EXPECT_EQ(iflag, -3);
    EXPECT_EQ(nfeval, 0);
    EXPECT_EQ(g_calls, 0);
}

TEST_F(LineSearch, AStopRequestOfTheObjectiveEndsTheSearch) {
    g_stop_at = 2;
    step = 6.0;
    search(-4.0);
    EXPECT_EQ(iflag, -1);
    EXPECT_EQ(nfeval, 2);
    EXPECT_EQ(x, (Reals{0.0, 0.0}));
    EXPECT_EQ(f, 2.0);
}

}  // namespace
}  // namespace kv
