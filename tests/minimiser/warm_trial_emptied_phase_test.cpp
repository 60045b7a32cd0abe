// A warm trial that steps out of a two-phase field: the linearised steps take
// the vanishing phase's amount to nothing, the phase choice removes it and
// the next pass settles the one-phase result. The exit gives the emptied
// phase its least driving value as it gives every phase left out, so the
// trial's test can accept the result instead of putting it back for the lack
// of a value. Along composition paths of the Pb-Sn-Bi test system at 400 K,
// each point from the one before: no trial at a point where a phase vanishes
// falls back, every point has the phases of the cold calculation and its
// amounts within 1e-6 mol, G = sum n mu, and the emptied phase's value is the
// least of G - sum x mu over its compositions by hand (an independent search
// on the hand model of tests/minimiser/pbsnbi_hand_model.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/composition_point_support.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

using pbsnbi::Fractions;

/// min over the compositions x of PHASE of (G(x) - sum x mu) / (R T), by a
/// grid of 0.005 refined twice around its least point (a fiftieth of the
/// spacing over four spacings each time).
double hand_least_value(int phase, double t, const Fractions& mu) {
    const auto d = [&](double bi, double sn) {
        const Fractions x{bi, 1.0 - bi - sn, sn};
        double v = pbsnbi::hand_gibbs(phase, t, x);
        for (std::size_t e = 0; e < 3; ++e) v -= x[e] * mu[e];
        return v / (pbsnbi::R * t);
    };
    double best = 1e300, bbi = 0.0, bsn = 0.0;
    auto search = [&](double bi0, double bi1, double sn0, double sn1, double h) {
        for (double bi = bi0; bi <= bi1; bi += h)
            for (double sn = sn0; sn <= sn1; sn += h) {
                const double b = std::max(bi, 1e-12), s = std::max(sn, 1e-12);
                if (b + s >= 1.0 - 1e-12) continue;
                if (const double v = d(b, s); v < best) best = v, bbi = b, bsn = s;
            }
    };
    double h = 0.005;
    search(0.0, 1.0, 0.0, 1.0, h);
    for (int refine = 0; refine < 2; ++refine) {
        const double bi = bbi, sn = bsn;
        search(std::max(bi - 2 * h, 0.0), bi + 2 * h, std::max(sn - 2 * h, 0.0), sn + 2 * h, h / 50);
        h /= 50;
    }
    return best;
}

using Point = CompositionPoint;
using WarmTrialEmptiedPhase = CalculationTest;
Point compute(const std::vector<double>& n) { return compute_at_amounts(n); }

TEST_F(WarmTrialEmptiedPhase, ATrialOutOfATwoPhaseFieldIsKeptWithTheEmptiedPhasesValue) {
    struct Case {
        std::vector<double> from, to;  // mol of Pb, Sn, Bi; 1 mol in all
        int points;
    };
    const Case cases[] = {
        // Across the section at x(Bi) 0.02: bct, bct + fcc, fcc, and back.
        {{0.02, 0.96, 0.02}, {0.96, 0.02, 0.02}, 48},
        {{0.96, 0.02, 0.02}, {0.02, 0.96, 0.02}, 48},
        // At x(Pb) 0.3 from the Sn corner's side towards Bi.
        {{0.30, 0.68, 0.02}, {0.30, 0.02, 0.68}, 33},
    };
    constexpr double T = 400.0;
    int emptied = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from[0]) + " " + std::to_string(c.from[1]));
        load_system("minimiser/data/pbsnbi.mpi", T, c.from);
        const std::vector<std::vector<double>> ns = composition_path(c.from, c.to, c.points);
        std::vector<Point> cold, warm;
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        for (const auto& n : ns) cold.push_back(compute(n));
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        for (const auto& n : ns) warm.push_back(compute(n));
        const ACTIVE_SYSTEM& as = active_system();
        for (std::size_t i = 0; i < ns.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            ASSERT_EQ(cold[i].status, 0);
            ASSERT_EQ(warm[i].status, 0);
            EXPECT_EQ(warm[i].present, cold[i].present);
            for (std::size_t s = 0; s < warm[i].amount.size(); ++s)
                EXPECT_NEAR(warm[i].amount[s], cold[i].amount[s], 1e-6) << s;
            EXPECT_NEAR(warm[i].g, warm[i].sum_n_mu, 1e-9 * std::fabs(warm[i].g));
            if (i == 0) continue;
            // A phase of the point before vanishes and none comes in.
            bool vanishes = false, enters = false;
            for (std::size_t k = 0; k < cold[i].present.size(); ++k) {
                vanishes = vanishes || (cold[i - 1].present[k] != 0 && cold[i].present[k] == 0);
                enters = enters || (cold[i - 1].present[k] == 0 && cold[i].present[k] != 0);
            }
            if (!vanishes || enters) continue;
            ++emptied;
            EXPECT_EQ(warm[i].fallen_back, warm[i - 1].fallen_back) << "the trial was put back";
            for (std::size_t k = 0; k < warm[i].present.size(); ++k) {
                if (warm[i - 1].present[k] == 0 || warm[i].present[k] != 0) continue;
                const std::string name = as.PHASE_NAME(static_cast<int>(k) + 1).trimmed_str();
                ASSERT_NE(warm[i].least[k], 999.0) << name;
                EXPECT_GE(warm[i].least[k], WARM_DRIVING_LIMIT) << name;
                Fractions mu{};
                for (int e = 1; e <= as.NUMBER_OF_COMPONENTS; ++e)
                    mu[pbsnbi::element_of(ACT_COMPONENT_NAME(e).view())] = warm[i].mu[static_cast<std::size_t>(e - 1)];
                EXPECT_NEAR(warm[i].least[k], hand_least_value(pbsnbi::phase_named(name), T, mu), 1e-6) << name;
            }
        }
    }
    EXPECT_GE(emptied, 3);
}

}  // namespace
}  // namespace kv::test
