// The fractions and logarithms the stage-1 objective leaves for stage 2 belong
// to its last evaluation alone, and the step search hands back the gradient
// of the point it accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minimiser/line_search.h"
#include "minimiser/stage1_objective.h"
#include "minimiser/stage1_system_support.h"

namespace kv {
namespace {

using test::Reals;

class Stage1ObjectiveVectors : public test::Stage1SystemTest {};

// Pb-Sn: three solution phases of two species each. Every entry of XMF and
// XLN against its value by hand, each case evaluated right after a point at
// which every entry had a value of its own, so nothing of that point may stay.
TEST_F(Stage1ObjectiveVectors, EveryEntryIsTheLastPointsOwn) {
    prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {1.0, 1.0});
    ACTIVE_SYSTEM& as = active_system();
    struct Case {
        Reals y;
        int out_of_play;  // a species (1-based) taken out of play, or 0
    };
    const std::vector<Case> cases = {
        {{0.5, 0.5, 0.3, 0.2, 0.1, 0.4}, 0},
        {{0.0, 0.0, 0.7, 0.1, 0.25, 0.25}, 0},      // an empty liquid: 1/2 each, no logarithm
        {{1.0, 1e-13, 0.5, 0.5, 0.6, 0.2}, 0},      // a vanishing fraction: no logarithm
        {{0.5, 0.5, 0.3, 0.2, 0.1, 0.4}, 3},        // a species out of play: nothing
        {{0.0, 0.0, 0.0, 0.0, 0.2, 0.8}, 5},        // two empty phases and one out of play
    };
    const Reals busy{0.2, 0.7, 0.4, 0.3, 0.6, 0.9};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        for (int i = 1; i <= 6; ++i) as.SPECIES_IN_PLAY(i) = 1;
        int mode = 2;
        double f = 0.0;
        Reals g(6, 0.0);
        KV_S1FNOPT2(mode, 6, busy.data(), f, g.data(), nullptr, 0, nullptr, 0);
        for (int i = 1; i <= 6; ++i) ASSERT_NE(stage1_objective_vectors().XLN(i), 0.0);
        const Case& k = cases[c];
        if (k.out_of_play != 0) as.SPECIES_IN_PLAY(k.out_of_play) = 0;
        mode = 2;
        KV_S1FNOPT2(mode, 6, k.y.data(), f, g.data(), nullptr, 0, nullptr, 0);
        ASSERT_EQ(mode, 2);
        for (int phase = 0; phase < 3; ++phase) {
            const int a = 2 * phase, b = a + 1;  // 0-based species of the phase
            const double sum = k.y[a] + k.y[b];
            for (const int i : {a, b}) {
                double xmf = 0.0, xln = 0.0;
                if (k.out_of_play != i + 1) {
                    if (sum <= 1e-12) {
                        xmf = 0.5;
                    } else {
                        xmf = k.y[i] / sum;
                        if (xmf > 1e-12) xln = std::log(xmf);
                    }
                }
                EXPECT_EQ(stage1_objective_vectors().XMF(i + 1), xmf) << "species " << i + 1;
                EXPECT_EQ(stage1_objective_vectors().XLN(i + 1), xln) << "species " << i + 1;
            }
        }
    }
}

// ---- the step search ------------------------------------------------------

// f(x) = sum_i c_i (x_i - 1)^2 (x_i + 2), a cubic that rises again beyond
// its minimum at 1: searches from 0 along p = 1 whose trials run past the
// minimum and back.
std::vector<double> g_weights;
int g_calls = 0;
double g_last_f = 0.0;
void cubic(int& mode, const int& n, const double* x, double& f, double* g, int*, const int&, double*, const int&) {
    ++g_calls;
    mode = 2;
    f = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = x[i] - 1.0, w = g_weights[static_cast<std::size_t>(i)];
        f += w * d * d * (x[i] + 2.0);
        g[i] = w * (2.0 * d * (x[i] + 2.0) + d * d);
    }
    g_last_f = f;
}

// Whatever the trials, the point handed back carries its own value and
// gradient (the formula's, to the bit) and lies below the start; one search
// (a coarse relative tolerance) ends on a bracket whose last trial was worse
// than the point it keeps.
TEST(StepSearchResult, TheAcceptedPointCarriesItsOwnValueAndGradient) {
    struct Case {
        double first_step, eta, rel;
        std::vector<double> weights;
    };
    const std::vector<Case> cases = {
        {1.0, 0.9, 1e-8, {1.0, 2.0, 0.5}},
        {3.0, 0.9, 1e-8, {1.0, 1.0, 1.0}},   // the first trial far past the minimum
        {8.0, 0.5, 1e-8, {0.1, 3.0, 1.0}},   // further still, a tighter slope test
        {0.05, 0.9, 1e-8, {2.0, 2.0, 2.0}},  // a short first trial: extrapolation
        {2.5, 0.1, 1e-8, {1.0, 0.3, 4.0}},   // a tight slope test: several trials
        {1.5, 0.1, 0.3, {1.0, 2.0, 0.5}},    // ends on the bracket, its last trial worse
    };
    int most = 0, kept_before_last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_step);
        g_weights = c.weights;
        g_calls = 0;
        const int n = 3;
        Reals x(n, 0.0), g(n), p(n, 1.0), w(3 * n, 0.0);
        double f = 0.0;
        int mode = 2;
        cubic(mode, n, x.data(), f, g.data(), nullptr, 0, nullptr, 0);
        double gtp = 0.0;
        for (int i = 0; i < n; ++i) gtp += g[i] * p[i];
        ASSERT_LT(gtp, 0.0);
        const double f0 = f, gtp0 = gtp;
        double step = c.first_step;
        int nfeval = 0, iflag = 0;
        LINDER(n, cubic, c.rel, 1e-10, c.eta, 0.0, 20.0, p.data(), gtp, x.data(), f, step, g.data(), nfeval, iflag,
               nullptr, 0, w.data(), 3 * n);
        ASSERT_EQ(iflag, 0);
        most = std::max(most, nfeval);
        if (g_last_f != f) ++kept_before_last;
        double fx = 0.0;
        Reals gx(n);
        cubic(mode, n, x.data(), fx, gx.data(), nullptr, 0, nullptr, 0);
        EXPECT_EQ(f, fx);
        EXPECT_EQ(g, gx);
        EXPECT_LT(f, f0);
        if (c.rel < 1e-6) {
            // Ended by the slope test.
            double slope = 0.0;
            for (int i = 0; i < n; ++i) slope += g[i] * p[i];
            EXPECT_LE(std::fabs(slope), c.eta * std::fabs(gtp0) * (1.0 + 1e-12));
        }
    }
    EXPECT_GE(most, 3);  // some search took trials on both sides of the minimum
    EXPECT_GE(kept_before_last, 1);
}

}  // namespace
}  // namespace kv
