// The exit's searches of an absent phase with two to four free fractions
// (a ternary solution, the sublattices of an intermetallic phase), whose
// substitution goes on by the secant step: placed just above and just below
// the tangent plane (all potentials of the phase moved alike, which moves D
// by the same amount at every composition), each ends at the least value of
// a search of this test's own (a product grid of every group, its best
// points refined by halving moves in the logarithms of the fractions); the
// value agrees with the plain substitution's; far above the plane the
// starts prove a level between 0.7 of the least value and the least value;
// and at the exit of a calculation, with the phase's driving force shifted
// so that it lies just above the plane, the value kept for it is that
// least value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/absent_phase_support.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv::test {
namespace {

/// The absent phases the secant step serves.
std::vector<Absent> absent_phases() { return absent_phases_with_free(2, TangentLimits::MOST_SECANT_DEPTH); }

/// The limits of the exit's search: to 1e-13, a dominant-eigenvalue step
/// every fifth, a later start stopped at the basin of the least value or
/// once certain to stay above the plane and 0.7 of the least value; a value
/// certain to lie above 1e-5 ends at its rounding.
TangentLimits exit_limits(int secant_depth) {
    TangentLimits l{200, 1e-13, 0.0, 5, nullptr, 1e-3, TangentLimits::NO_LEVEL, CERTAIN_POSITIVE};
    l.ACCURATE_ABOVE = 10.0 * CERTAIN_POSITIVE;
    l.LATER_SHARE = 0.7;
    l.SECANT_DEPTH = secant_depth;
    return l;
}

const ResultPoint POINTS[] = {
    {"minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1}},
    {"minimiser/data/pbsnbi.mpi", 450.0, {0.1, 0.3, 0.6}},
    {"minimiser/data/pbsnbi.mpi", 420.0, {0.3, 0.4, 0.3}},
    {"minimiser/data/crfenb.mpi", 1473.0, {0.3, 0.5, 0.2}},
    {"minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.6, 0.3}},
};

class ExitSecant : public AbsentPhaseTest {
protected:

    /// Every point of POINTS calculated (each must end clean), and FN for
    /// each absent phase of its result that the secant step serves; the
    /// number of calls.
    int for_each_absent(const std::function<void(const ResultPoint&, const Absent&)>& fn) {
        int calls = 0;
        for (const ResultPoint& p : POINTS) {
            load_system(p.file, p.t, p.amounts);
            SGMCC0();
            EXPECT_EQ(calculation_conditions().S1STATUS, 0) << p.file << " at " << p.t;
            if (calculation_conditions().S1STATUS != 0) continue;
            for (const Absent& a : absent_phases()) {
                SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.t) + " K, " +
                             active_system().PHASE_NAME(a.phase).trimmed_str());
                fn(p, a);
                ++calls;
            }
        }
        return calls;
    }
};

TEST_F(ExitSecant, TheSearchEndsAtTheLeastValueJustAboveAndJustBelowThePlane) {
    int searched = 0, sublattice = 0;
    for_each_absent([&](const ResultPoint&, const Absent& a) {
        const double least = own_least(a, a.lambda);
        for (const double target : {1e-4, -1e-4, 1e-7, -1e-7}) {
            SCOPED_TRACE(target);
            const std::vector<double> lambda = moved_potentials(a, least, target);
            const double own = own_least(a, lambda);
            ASSERT_NEAR(own, target, 1e-9);
            const TangentPhase t = layout(a);
            double value[2] = {}, again = 0.0;
            std::vector<double> fractions(lambda.size(), 0.0), known(lambda.size(), 0.0);
            for (int secant = 0; secant < 2; ++secant) {
                int evaluations = 0;
                bool converged = false;
                ASSERT_TRUE(least_tangent_value_of_starts(t, static_cast<int>(lambda.size()), lambda.data(),
                                                          exit_limits(secant != 0 ? a.free : 0), nullptr,
                                                          fractions.data(), value[secant], evaluations, &converged));
                EXPECT_TRUE(converged);
                if (secant != 0) known = fractions;
            }
            // Never below the least (a value is D at a composition), and
            // near the plane, where it decides, the least itself.
            EXPECT_GE(value[1], own - 1e-10);
            EXPECT_NEAR(value[1], own, 1e-9);
            EXPECT_NEAR(value[1], value[0], 1e-10);
            // From a start a little off the least composition (each
            // fraction by up to a factor 1.5), the known start's search.
            for (std::size_t i = 0; i < known.size(); ++i)
                known[i] *= 1.0 + 0.5 * std::sin(static_cast<double>(3 * i + 1));
            int evaluations = 0;
            bool converged = false;
            ASSERT_TRUE(least_tangent_value(t, static_cast<int>(lambda.size()), lambda.data(), exit_limits(a.free),
                                            known.data(), again, evaluations, &converged));
            EXPECT_TRUE(converged);
            EXPECT_NEAR(again, own, 1e-9);
            ++searched;
            if (a.groups.size() > 1) ++sublattice;
        }
    });
    EXPECT_GE(searched, 20);
    EXPECT_GE(sublattice, 4);
}

TEST_F(ExitSecant, FarAboveThePlaneTheStartsProveALevelNearTheLeastValue) {
    // The level every start is certain to stay above, which the exit
    // carries to the next calculations: no higher than the least value (it
    // is a bound), and no lower than 0.7 of it (the later starts run until
    // that is certain), at least values from 0.01 to 0.3 R T.
    int checked = 0;
    for_each_absent([&](const ResultPoint&, const Absent& a) {
        const double least = own_least(a, a.lambda);
        for (const double target : {0.01, 0.3}) {
            SCOPED_TRACE(target);
            const std::vector<double> lambda = moved_potentials(a, least, target);
            const double own = own_least(a, lambda);
            std::vector<double> fractions(lambda.size(), 0.0);
            double value = 0.0, certain = 0.0;
            int evaluations = 0;
            bool converged = false;
            ASSERT_TRUE(least_tangent_value_of_starts(layout(a), static_cast<int>(lambda.size()), lambda.data(),
                                                      exit_limits(a.free), nullptr, fractions.data(), value,
                                                      evaluations, &converged, &certain));
            ASSERT_TRUE(converged);
            EXPECT_NEAR(value, own, 1e-9 * (1.0 + std::fabs(own)));
            EXPECT_LE(certain, own + 1e-9);
            EXPECT_GE(certain, 0.7 * own - 1e-9);
            ++checked;
        }
    });
    EXPECT_GE(checked, 10);
}

TEST_F(ExitSecant, AnAbsentPhaseShiftedJustAboveThePlaneKeepsItsLeastValueAtTheExit) {
    int checked = 0;
    for_each_absent([&](const ResultPoint& p, const Absent& a) {
        const double least = own_least(a, a.lambda);
        // The driving force shifted (J/mol of every species) so that the
        // phase's least value lies 1e-6 R T above the plane; the phase
        // stays out and the potentials stay as they are.
        model_state().DF_ON = KV_TRUE;
        model_state().DF_PHASE = active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(a.phase));
        model_state().DF_SHIFT = -(least - 1e-6) * RGAS * p.t / total_sites(a);
        SGMCC0();
        const int status = calculation_conditions().S1STATUS;
        // A result of less than the usual accuracy proves nothing here.
        if (status == 0) {
            ASSERT_EQ(active_system().PHASE_PRESENT(a.phase), 0);
            bool found = false;
            for (const Absent& now : absent_phases()) {
                if (now.phase != a.phase) continue;
                found = true;
                // The potentials of the new result differ from the first
                // one's by its convergence only: the phase lies just above.
                const double own = own_least(now, now.lambda);
                EXPECT_GT(own, 0.0);
                EXPECT_LT(own, 1e-5);
                EXPECT_NEAR(active_system().PHASE_LEAST_DRIVING_VALUE(a.phase), own, 1e-9);
            }
            EXPECT_TRUE(found);
            ++checked;
        }
        model_state().DF_ON = KV_FALSE;
        model_state().DF_SHIFT = 0.0;
    });
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace kv::test
