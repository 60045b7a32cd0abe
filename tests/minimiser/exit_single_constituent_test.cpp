// The exit's search of a sublattice phase with a sublattice that holds one
// species in play (its fraction is 1 whatever the potentials): placed just
// above and just below the tangent plane, it ends at the least value of
// this suite's own search of the same phase, with that sublattice's
// fraction exactly 1 and the species out of play at 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/absent_phase_support.h"
#include "minimiser/tangent_plane.h"

namespace kv::test {
namespace {

/// A with group G cut to its first species (the others out of play).
Absent with_one_species(const Absent& a, std::size_t g) {
    Absent cut = a;
    for (std::size_t j = 1; j < a.groups[g].size(); ++j)
        cut.part[static_cast<std::size_t>(a.groups[g][j] - 1)] = 0;
    cut.groups[g].resize(1);
    cut.free = 0;
    for (const auto& group : cut.groups) cut.free += static_cast<int>(group.size()) - 1;
    return cut;
}

class ExitSingleConstituent : public AbsentPhaseTest {};

TEST_F(ExitSingleConstituent, ASublatticeOfOneSpeciesInPlayKeepsTheLeastValue) {
    const ResultPoint points[] = {
        {"minimiser/data/crfenb.mpi", 1473.0, {0.3, 0.5, 0.2}},
        {"minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.6, 0.3}},
    };
    TangentLimits limits{200, 1e-13, 0.0, 5, nullptr, 1e-3, TangentLimits::NO_LEVEL, CERTAIN_POSITIVE};
    limits.ACCURATE_ABOVE = 10.0 * CERTAIN_POSITIVE;
    limits.LATER_SHARE = 0.7;
    int searched = 0;
    for (const ResultPoint& p : points) {
        load_system(p.file, p.t, p.amounts);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0) << p.t;
        for (const Absent& a : absent_phases_with_free(2, TangentLimits::MOST_SECANT_DEPTH)) {
            if (a.groups.size() < 2) continue;
            for (std::size_t g = 0; g < a.groups.size(); ++g) {
                if (a.groups[g].size() < 2) continue;
                const Absent cut = with_one_species(a, g);
                if (cut.free < 1) continue;
                SCOPED_TRACE(active_system().PHASE_NAME(a.phase).trimmed_str() + " at " + std::to_string(p.t) +
                             " K, sublattice " + std::to_string(g + 1));
                const double least = own_least(cut, cut.lambda);
                for (const double target : {1e-4, -1e-4}) {
                    const std::vector<double> lambda = moved_potentials(cut, least, target);
                    const double own = own_least(cut, lambda);
                    ASSERT_NEAR(own, target, 1e-9);
                    limits.SECANT_DEPTH = cut.free;
                    std::vector<double> fractions(lambda.size(), 0.5);
                    double value = 0.0;
                    int evaluations = 0;
                    bool converged = false;
                    ASSERT_TRUE(least_tangent_value_of_starts(layout(cut), static_cast<int>(lambda.size()),
                                                              lambda.data(), limits, nullptr, fractions.data(), value,
                                                              evaluations, &converged));
                    EXPECT_TRUE(converged);
                    EXPECT_GE(value, own - 1e-10);
                    EXPECT_NEAR(value, own, 1e-9);
                    EXPECT_EQ(fractions[static_cast<std::size_t>(a.groups[g][0] - 1)], 1.0);
                    for (std::size_t j = 1; j < a.groups[g].size(); ++j)
                        EXPECT_EQ(fractions[static_cast<std::size_t>(a.groups[g][j] - 1)], 0.0);
                    ++searched;
                }
            }
        }
    }
    EXPECT_GE(searched, 6);
}

}  // namespace
}  // namespace kv::test
