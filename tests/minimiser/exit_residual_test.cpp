// The exit's search of an absent phase that lies far above the tangent
// plane ends once its value is as accurate as D's rounding, judged from
// how D falls with the square of the substitution's change: for the
// absent phases of binary, ternary and sublattice results (one to four
// free fractions), moved 1e-4 to 3 R T above the plane, a search from a
// start near the least composition and one from a start well off it both
// end at the least value of a search of this test's own (a product grid of
// the groups refined by halving moves in the logarithms of the fractions),
// to 1e-12 (R T, and relative), as the search run to the full tolerance
// does; with one free fraction the early end saves evaluations. The ratio
// of the substitution's moves that a search of a binary solution reports
// is that of the substitution's own map at the least composition (from
// finite differences of D), and a search at nearby potentials whose first
// move goes on by it ends at the least value there in fewer evaluations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/absent_phase_support.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"

namespace kv::test {
namespace {

/// The absent phases of 1 to 4 free fractions.
std::vector<Absent> absent_phases() { return absent_phases_with_free(1, TangentLimits::MOST_SECANT_DEPTH); }

/// The limits of the exit's search from the known start: to 1e-13, the
/// dominant-eigenvalue step at every move (one free fraction) or the
/// secant step (two to four); a value certain to lie above 1e-5 ends at its
/// rounding unless FULL.
TangentLimits known_start_limits(int free, bool full) {
    TangentLimits l{200, 1e-13, 0.0, free == 1 ? 1 : 5, nullptr, 1e-3, TangentLimits::NO_LEVEL, CERTAIN_POSITIVE};
    if (!full) l.ACCURATE_ABOVE = 10.0 * CERTAIN_POSITIVE;
    if (free >= 2) l.SECANT_DEPTH = free;
    return l;
}

const ResultPoint POINTS[] = {
    {"minimiser/data/pbsn.mpi", 450.0, {0.8, 0.2}},
    {"minimiser/data/pbsn.mpi", 600.0, {0.3, 0.7}},
    {"minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1}},
    {"minimiser/data/pbsnbi.mpi", 450.0, {0.1, 0.3, 0.6}},
    {"minimiser/data/crfenb.mpi", 1473.0, {0.3, 0.5, 0.2}},
    {"minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.6, 0.3}},
};

class ExitResidual : public AbsentPhaseTest {};

TEST_F(ExitResidual, FarAboveThePlaneTheSearchEndsEarlyAtTheLeastValue) {
    int searched = 0, searched_one = 0, saved = 0, by_free[TangentLimits::MOST_SECANT_DEPTH + 1] = {};
    for (const ResultPoint& p : POINTS) {
        load_system(p.file, p.t, p.amounts);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0) << p.file << " at " << p.t;
        for (const Absent& a : absent_phases()) {
            const double least = own_least(a, a.lambda);
            const TangentPhase t = layout(a);
            for (const double target : {1e-4, 0.01, 0.3, 3.0}) {
                const std::vector<double> lambda = moved_potentials(a, least, target);
                const double own = own_least(a, lambda);
                // The least composition, from the search run to the full tolerance.
                std::vector<double> at_least(lambda.size(), 0.0);
                double full = 0.0;
                int full_evaluations = 0;
                bool converged = false;
                ASSERT_TRUE(least_tangent_value_of_starts(t, static_cast<int>(lambda.size()), lambda.data(),
                                                          known_start_limits(a.free, true), nullptr,
                                                          at_least.data(), full, full_evaluations, &converged));
                ASSERT_TRUE(converged);
                // Starts off the least composition: each fraction by a
                // factor up to 1 +- 1e-3 (a step's next point) and up to 1.5.
                for (const double off : {1e-3, 0.5}) {
                    SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.t) + " K, " +
                                 active_system().PHASE_NAME(a.phase).trimmed_str() + ", " + std::to_string(target) +
                                 " above, start off by " + std::to_string(off));
                    std::vector<double> start = at_least;
                    for (std::size_t i = 0; i < start.size(); ++i)
                        start[i] *= 1.0 + off * std::sin(static_cast<double>(3 * i + 1));
                    double value[2] = {};
                    int evaluations[2] = {};
                    for (const bool to_full : {false, true}) {
                        std::vector<double> fractions = start;
                        bool done = false;
                        ASSERT_TRUE(least_tangent_value(t, static_cast<int>(lambda.size()), lambda.data(),
                                                        known_start_limits(a.free, to_full), fractions.data(),
                                                        value[to_full], evaluations[to_full], &done));
                        EXPECT_TRUE(done);
                    }
                    const double accuracy = 1e-12 * (1.0 + std::fabs(own));
                    // Never below the least (a value is D at a composition),
                    // and the least value itself.
                    EXPECT_GE(value[0], own - accuracy);
                    EXPECT_NEAR(value[0], own, accuracy);
                    EXPECT_NEAR(value[0], value[1], accuracy);
                    EXPECT_LE(evaluations[0], evaluations[1]);
                    if (a.free == 1) {
                        saved += evaluations[1] - evaluations[0];
                        ++searched_one;
                    }
                    ++searched;
                }
            }
            ++by_free[a.free];
        }
    }
    EXPECT_GE(searched, 40);
    // Binary, ternary and sublattice phases among them.
    EXPECT_GE(by_free[1], 2);
    EXPECT_GE(by_free[2], 2);
    // With one free fraction the search ends at least one evaluation early
    // on the whole (the change of its fraction alone shows the excess).
    EXPECT_GE(saved, searched_one);
}

/// The ratio of the substitution's moves of a binary solution A at LAMBDA
/// near the least composition of free coordinate Z: the map z -> z - D'(z)
/// / (y1 y2) (the change of ln y2 - ln y1 that the substitution makes, by
/// the Gibbs-Duhem relation) has the slope 1 - D''(z) / (y1 y2) where D' is
/// 0; D'' from central differences.
double map_slope(const Absent& a, const std::vector<double>& lambda, double z) {
    const double h = 1e-3;
    const double d2 = (distance_at(a, lambda, {z + h}) - 2.0 * distance_at(a, lambda, {z}) +
                       distance_at(a, lambda, {z - h})) /
                      (h * h);
    const double y2 = 1.0 / (1.0 + std::exp(-z));
    return 1.0 - d2 / (y2 * (1.0 - y2));
}

TEST_F(ExitResidual, TheFirstMoveGoesOnByTheRatioOfTheSearchBefore) {
    int checked = 0, sooner = 0, first_evaluations = 0, plain_evaluations = 0;
    for (const ResultPoint& p : POINTS) {
        load_system(p.file, p.t, p.amounts);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0) << p.file << " at " << p.t;
        for (const Absent& a : absent_phases()) {
            if (a.free != 1 || a.groups.size() != 1) continue;
            const double least = own_least(a, a.lambda);
            const TangentPhase t = layout(a);
            for (const double target : {0.01, 0.3}) {
                SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.t) + " K, " +
                             active_system().PHASE_NAME(a.phase).trimmed_str() + ", " + std::to_string(target) +
                             " above");
                const std::vector<double> lambda = moved_potentials(a, least, target);
                // A search from a start off the least composition (each
                // fraction by a factor up to 1.3).
                std::vector<double> fractions(lambda.size(), 0.0);
                for (const int i : a.groups[0])
                    fractions[static_cast<std::size_t>(i - 1)] = 1.0 + 0.3 * std::sin(static_cast<double>(3 * i + 1));
                double value = 0.0;
                int evaluations = 0;
                bool converged = false;
                ASSERT_TRUE(least_tangent_value(t, static_cast<int>(lambda.size()), lambda.data(),
                                                known_start_limits(1, true), fractions.data(), value, evaluations,
                                                &converged));
                ASSERT_TRUE(converged);
                const double ratio = last_substitution_ratio();
                const auto s1 = static_cast<std::size_t>(a.groups[0][0] - 1),
                           s2 = static_cast<std::size_t>(a.groups[0][1] - 1);
                const double z = std::log(fractions[s2] / fractions[s1]);
                ASSERT_NE(ratio, 0.0);
                EXPECT_NEAR(ratio, map_slope(a, lambda, z), 2e-3);
                // The next point: the potentials of the first species up by
                // 1e-3, from this least composition, its first move gone on
                // by this ratio, and plainly.
                std::vector<double> next = lambda;
                next[s1] += 1e-3;
                const double own = own_least(a, next);
                int used[2] = {};
                for (const bool first_ratio : {true, false}) {
                    TangentLimits limits = known_start_limits(1, false);
                    if (first_ratio) limits.FIRST_RATIO = ratio;
                    std::vector<double> start = fractions;
                    double again = 0.0;
                    ASSERT_TRUE(least_tangent_value(t, static_cast<int>(next.size()), next.data(), limits,
                                                    start.data(), again, used[first_ratio ? 0 : 1], &converged));
                    EXPECT_TRUE(converged);
                    EXPECT_GE(again, own - 1e-12 * (1.0 + std::fabs(own)));
                    EXPECT_NEAR(again, own, 1e-12 * (1.0 + std::fabs(own)));
                }
                first_evaluations += used[0];
                plain_evaluations += used[1];
                if (used[0] < used[1]) ++sooner;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 4);
    EXPECT_LT(first_evaluations, plain_evaluations);
    EXPECT_GE(2 * sooner, checked);
}

}  // namespace
}  // namespace kv::test
