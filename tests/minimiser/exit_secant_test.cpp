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
#include "minimiser/calculation_fixture.h"
#include "minimiser/model_distance_support.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv::test {
namespace {

/// An absent phase of the result the exit searches: its species in play by
/// group, the site numbers, and their potentials (units of R T).
struct Absent : PhaseInPlay {
    /// The species in play less one per group.
    int free = 0;
};

/// The absent phases of models 4 and 5 with 2 to 4 free fractions whose
/// species' potentials the component potentials of the result give.
std::vector<Absent> absent_phases() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<Absent> out;
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        const int model = as.PHASE_MODEL_NUMBER(k);
        TangentPhase t;
        if (as.PHASE_IN_PLAY(k) == 0 || as.PHASE_PRESENT(k) != 0 || as.MISC_COPY_NUMBER(k) > 1 ||
            (model != 4 && model != 5) || !tangent_groups(k, model, as.PHASE_SPECIES_COUNT(k), t))
            continue;
        Absent a;
        const bool fits = usable_groups(t, k, first, a);
        for (const auto& g : a.groups) a.free += static_cast<int>(g.size()) - 1;
        if (fits && a.free >= 2 && a.free <= TangentLimits::MOST_SECANT_DEPTH) out.push_back(a);
    }
    return out;
}

/// The phase's layout for the searches.
TangentPhase layout(const Absent& a) {
    const ACTIVE_SYSTEM& as = active_system();
    TangentPhase t;
    tangent_groups(a.phase, as.PHASE_MODEL_NUMBER(a.phase), a.count, t);
    t.PHASE = a.phase;
    t.FIRST = a.first;
    t.COUNT = a.count;
    t.TAKES_PART = a.part.data();
    return t;
}

double total_sites(const Absent& a) {
    double s = 0.0;
    for (const double x : a.sites) s += x;
    return s;
}

/// D of one formula unit at the free coordinates Z (by group, the first
/// constituent of each at ln 1: y_j proportional to exp(z_j)) against LAMBDA,
/// the imposed shift of the phase included; the fractions into Y.
double distance_at(const Absent& a, const std::vector<double>& lambda, const std::vector<double>& z,
                   std::vector<std::vector<double>>& y) {
    y = fractions_at(a.groups, z);
    double total = 0.0;
    const double d = model_tangent_distance(a.phase, a.first, a.count, a.groups, a.sites, lambda, y, total);
    return d + imposed_driving_shift(active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(a.phase))) * total;
}

/// This test's own least D of the phase at LAMBDA: every point of a product
/// grid of the groups (ln-coordinates from -12 to 12 in STEPS steps), then
/// the six best refined by moves of halving length along each coordinate
/// and each pair of them.
double own_least(const Absent& a, const std::vector<double>& lambda) {
    const auto n = static_cast<std::size_t>(a.free);
    const int steps = a.free == 2 ? 48 : a.free == 3 ? 16 : 9;
    std::vector<std::pair<double, std::vector<double>>> points;
    std::vector<int> at(n, 0);
    std::vector<std::vector<double>> y;
    for (bool more = true; more;) {
        std::vector<double> z(n);
        for (std::size_t j = 0; j < n; ++j) z[j] = -12.0 + 24.0 * at[j] / steps;
        points.emplace_back(distance_at(a, lambda, z, y), z);
        std::size_t j = 0;
        while (j < n && ++at[j] > steps) at[j++] = 0;
        more = j < n;
    }
    std::sort(points.begin(), points.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    double least = points.front().first;
    for (std::size_t s = 0; s < std::min<std::size_t>(6, points.size()); ++s) {
        std::vector<double> z = points[s].second;
        double f = points[s].first;
        std::vector<std::vector<double>> moves;
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = j; k < n; ++k)
                for (const double other : {1.0, -1.0}) {
                    if (k == j && other < 0.0) continue;
                    std::vector<double> m(n, 0.0);
                    m[j] = 1.0;
                    if (k != j) m[k] = other;
                    moves.push_back(m);
                }
        for (double h = 1.0; h > 1e-11; h *= 0.5)
            for (bool moved = true; moved;) {
                moved = false;
                for (const auto& m : moves)
                    for (const double sign : {1.0, -1.0}) {
                        std::vector<double> t = z;
                        for (std::size_t j = 0; j < n; ++j) t[j] += sign * h * m[j];
                        const double ft = distance_at(a, lambda, t, y);
                        if (ft < f) z = t, f = ft, moved = true;
                    }
            }
        least = std::min(least, f);
    }
    return least;
}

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

struct Point {
    const char* file;
    double t;
    std::vector<double> amounts;
};

const Point POINTS[] = {
    {"minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1}},
    {"minimiser/data/pbsnbi.mpi", 450.0, {0.1, 0.3, 0.6}},
    {"minimiser/data/pbsnbi.mpi", 420.0, {0.3, 0.4, 0.3}},
    {"minimiser/data/crfenb.mpi", 1473.0, {0.3, 0.5, 0.2}},
    {"minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.6, 0.3}},
};

class ExitSecant : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
        set_warm_step_mode(WarmStepMode::OFF);
    }
    void TearDown() override {
        model_state().DF_ON = KV_FALSE;
        model_state().DF_SHIFT = 0.0;
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }

    /// Every point of POINTS calculated (each must end clean), and FN for
    /// each absent phase of its result that the secant step serves; the
    /// number of calls.
    int for_each_absent(const std::function<void(const Point&, const Absent&)>& fn) {
        int calls = 0;
        for (const Point& p : POINTS) {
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

private:
    WarmStepMode mode_ = WarmStepMode::ON;
};

/// The potentials of A with every one of its species' raised alike so that
/// its least value LEAST moves to TARGET: a rise of delta lowers D by delta
/// times the site total at every composition.
std::vector<double> moved_potentials(const Absent& a, double least, double target) {
    std::vector<double> lambda = a.lambda;
    const double delta = (least - target) / total_sites(a);
    for (const auto& g : a.groups)
        for (const int i : g) lambda[static_cast<std::size_t>(i - 1)] += delta;
    return lambda;
}


TEST_F(ExitSecant, TheSearchEndsAtTheLeastValueJustAboveAndJustBelowThePlane) {
    int searched = 0, sublattice = 0;
    for_each_absent([&](const Point&, const Absent& a) {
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
    for_each_absent([&](const Point&, const Absent& a) {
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
    for_each_absent([&](const Point& p, const Absent& a) {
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
