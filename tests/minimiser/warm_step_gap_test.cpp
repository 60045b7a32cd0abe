// A temperature step through a miscibility gap, with the warm step on: the
// regular solution of regular_ab.mpi against the gap's sides by hand, and
// Al-Zn's fcc gap against cold single equilibria, with the gap classified
// (copies of the phase) and not. A warm trial keeps a present phase on the
// branch it starts from; with the gap classified none is made (the copies
// are ordered and kept apart by stage 1 alone), and without the copies it
// keeps what stage 1 from the previous point keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

/// The present phases of a point: x of the second component and the amount
/// (mol), in order of x.
struct GapPoint {
    double t = 0.0, g = 0.0;
    int status = -1;
    std::vector<std::pair<double, double>> phases;
};

/// The warm step's mode as a test found it, put back when the test ends.
struct KeptWarmStepMode {
    WarmStepMode mode = warm_step_mode();
    ~KeptWarmStepMode() { set_warm_step_mode(mode); }
};

class WarmStepGap : public CalculationTest {
protected:
    KeptWarmStepMode kept_;

    static GapPoint at(double t) {
        SET_TEMPERATURE(t);
        SGMCC0();
        GapPoint p;
        p.t = t;
        p.status = calculation_conditions().S1STATUS;
        const ACTIVE_SYSTEM& as = active_system();
        p.g = as.REFERENCE_GIBBS_TOTAL;
        int first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
            if (as.PHASE_PRESENT(k) == 0 || as.PHASE_SPECIES_COUNT(k) != 2) continue;
            const double a = as.SPECIES_AMOUNT(first), b = as.SPECIES_AMOUNT(first + 1);
            p.phases.emplace_back(b / (a + b), a + b);
        }
        std::sort(p.phases.begin(), p.phases.end());
        return p;
    }
    /// The step from T0 down to T1 by DT, the warm step set to MODE.
    static std::vector<GapPoint> step(WarmStepMode mode, double t0, double t1, double dt) {
        set_warm_step_mode(mode);
        reset_warm_step();
        std::vector<GapPoint> points;
        for (double t = t0; t >= t1 - 1e-9; t -= dt) points.push_back(at(t));
        return points;
    }
    /// The same point as a cold single equilibrium from the program's start.
    static GapPoint cold(double t) {
        const WarmStepMode mode = warm_step_mode();
        set_warm_step_mode(WarmStepMode::OFF);
        calculation_state().PRVSOL = KV_FALSE;
        GapPoint p = at(t);
        set_warm_step_mode(mode);
        return p;
    }
    static void expect_same(const GapPoint& a, const GapPoint& b, double x_tol) {
        SCOPED_TRACE(a.t);
        // Stage 2 of the classified Al-Zn at x(Zn) 0.4 fails to converge at
        // 518 and 520 K (fcc + hcp, the fcc's copy absent) and hands back
        // stage 1's result (status 6) with the step or without it.
        EXPECT_TRUE(a.status == 0 || a.status == 6);
        EXPECT_EQ(a.status, b.status);
        ASSERT_EQ(a.phases.size(), b.phases.size());
        for (std::size_t k = 0; k < a.phases.size(); ++k) {
            EXPECT_NEAR(a.phases[k].first, b.phases[k].first, x_tol) << k;
            EXPECT_NEAR(a.phases[k].second, b.phases[k].second, 10.0 * x_tol) << k;
        }
        EXPECT_NEAR(a.g, b.g, (a.status == 0 ? 1e-6 : 1e-4) * std::fabs(b.g));
    }
};

TEST_F(WarmStepGap, ARegularSolutionSplitsWhereTheHandSolutionPutsItsSides) {
    // G = RT (x ln x + (1 - x) ln(1 - x)) + W x (1 - x), W = 20000 J/mol:
    // the sides solve RT ln(x / (1 - x)) = W (2x - 1); at x(B) = 0.3 the
    // binodal lies at T = W (1 - 2 x) / (R ln((1 - x) / x)) = 1180.3 K.
    constexpr double W = 20000.0, X = 0.3;
    const double tb = W * (1.0 - 2.0 * X) / (GAS_CONSTANT_VALUE * std::log((1.0 - X) / X));
    const auto side = [&](double t) {
        double lo = 1e-12, hi = 0.5 - 1e-12;
        for (int i = 0; i < 200; ++i) {
            const double m = 0.5 * (lo + hi);
            (GAS_CONSTANT_VALUE * t * std::log(m / (1.0 - m)) + W * (1.0 - 2.0 * m) > 0.0 ? hi : lo) = m;
        }
        return 0.5 * (lo + hi);
    };
    load_system("mapping/data/regular_ab.mpi", 1300.0, {1.0 - X, X});
    SET_PHASE_MISC(1, 1);
    const std::vector<GapPoint> points = step(WarmStepMode::ON, 1300.0, 600.0, 5.0);
    for (const GapPoint& p : points) {
        SCOPED_TRACE(p.t);
        ASSERT_EQ(p.status, 0);
        if (std::fabs(p.t - tb) < 0.5) continue;
        if (p.t > tb) {
            ASSERT_EQ(p.phases.size(), 1u);
            EXPECT_NEAR(p.phases[0].first, X, 1e-12);
            continue;
        }
        ASSERT_EQ(p.phases.size(), 2u);
        const double x = side(p.t);
        EXPECT_NEAR(p.phases[0].first, x, 1e-6);
        EXPECT_NEAR(p.phases[1].first, 1.0 - x, 1e-6);
        // The lever rule on 1 mol.
        EXPECT_NEAR(p.phases[0].second, (1.0 - x - X) / (1.0 - 2.0 * x), 1e-6);
    }
    // Copies in play: no point is tried with stage 2 alone.
    EXPECT_EQ(warm_step_state().TRIALS, 0);
}

TEST_F(WarmStepGap, AlZnThroughItsFccGapIsTheStepOfColdEquilibria) {
    // x(Zn) 0.4 from the liquid through fcc + liquid, the fcc alone and its
    // gap to fcc + hcp; x(Zn) 0.7 through fcc + hcp, where the fcc beside
    // hcp changes sides at the monotectoid. Classified, each point is the
    // cold single equilibrium. Unclassified (one fcc), the warm trial keeps
    // the fcc on the branch it follows, as stage 1 from the previous point
    // does: the warm step and the step without it agree (below the
    // monotectoid both keep the Zn-rich fcc beside hcp down to 530 K, 59
    // J/mol above the Al-rich one there: the gap check of a map names such a
    // phase).
    for (const double x : {0.4, 0.7})
        for (const bool classified : {true, false}) {
            SCOPED_TRACE(testing::Message() << "x(Zn) " << x << (classified ? ", classified" : ", one fcc"));
            load_system("mapping/data/alzn.mpi", 750.0, {1.0 - x, x});
            if (classified) SET_PHASE_MISC(1, 1);
            const std::vector<GapPoint> warm = step(WarmStepMode::ON, 750.0, 400.0, 5.0);
            const long trials = warm_step_state().TRIALS;
            const std::vector<GapPoint> plain = step(WarmStepMode::OFF, 750.0, 400.0, 5.0);
            ASSERT_EQ(warm.size(), plain.size());
            for (std::size_t k = 0; k < warm.size(); ++k) expect_same(warm[k], plain[k], 1e-5);
            if (classified) {
                EXPECT_EQ(trials, 0);
                for (std::size_t k = 0; k < warm.size(); k += 3) expect_same(warm[k], cold(warm[k].t), 1e-5);
            } else {
                EXPECT_GT(trials, 40);
            }
        }
}

}  // namespace
}  // namespace kv::test
