// The absent phases of a result as the exit's searches see them, and this
// suite's own least D of one at given potentials (a product grid of its
// groups refined by halving moves in the logarithms of the fractions): the
// independent value the exit-search tests compare with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "interface/active_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/model_distance_support.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv::test {

/// An absent phase of the result: its species in play by group, the site
/// numbers, their potentials (units of R T), and its free fractions (the
/// species in play less one per group).
struct Absent : PhaseInPlay {
    int free = 0;
};

/// The absent phases of models 4 and 5 of the result with LEAST to MOST free
/// fractions whose species' potentials the component potentials give.
inline std::vector<Absent> absent_phases_with_free(int least, int most) {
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
        if (fits && a.free >= least && a.free <= most) out.push_back(a);
    }
    return out;
}

/// The phase's layout for the searches.
inline TangentPhase layout(const Absent& a) {
    TangentPhase t;
    tangent_groups(a.phase, active_system().PHASE_MODEL_NUMBER(a.phase), a.count, t);
    t.PHASE = a.phase;
    t.FIRST = a.first;
    t.COUNT = a.count;
    t.TAKES_PART = a.part.data();
    return t;
}

inline double total_sites(const Absent& a) {
    double s = 0.0;
    for (const double x : a.sites) s += x;
    return s;
}

/// D of one formula unit at the free coordinates Z (by group, the first
/// constituent of each at ln 1: y_j proportional to exp(z_j)) against
/// LAMBDA, the imposed shift of the phase included.
inline double distance_at(const Absent& a, const std::vector<double>& lambda, const std::vector<double>& z) {
    const std::vector<std::vector<double>> y = fractions_at(a.groups, z);
    double total = 0.0;
    const double d = model_tangent_distance(a.phase, a.first, a.count, a.groups, a.sites, lambda, y, total);
    return d + imposed_driving_shift(active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(a.phase))) * total;
}

/// The suite's own least D of A at LAMBDA: every point of a product grid of
/// the groups (ln coordinates from -12 to 12), then the six best refined by
/// moves of halving length along each coordinate and each pair of them,
/// down to 1e-12.
inline double own_least(const Absent& a, const std::vector<double>& lambda) {
    const auto n = static_cast<std::size_t>(a.free);
    const int steps = a.free == 1 ? 96 : a.free == 2 ? 48 : a.free == 3 ? 16 : 9;
    std::vector<std::pair<double, std::vector<double>>> points;
    std::vector<int> at(n, 0);
    for (bool more = true; more;) {
        std::vector<double> z(n);
        for (std::size_t j = 0; j < n; ++j) z[j] = -12.0 + 24.0 * at[j] / steps;
        points.emplace_back(distance_at(a, lambda, z), z);
        std::size_t j = 0;
        while (j < n && ++at[j] > steps) at[j++] = 0;
        more = j < n;
    }
    std::sort(points.begin(), points.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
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
    double least = points.front().first;
    for (std::size_t s = 0; s < std::min<std::size_t>(6, points.size()); ++s) {
        std::vector<double> z = points[s].second;
        double f = points[s].first;
        for (double h = 1.0; h > 1e-12; h *= 0.5)
            for (bool moved = true; moved;) {
                moved = false;
                for (const auto& m : moves)
                    for (const double sign : {1.0, -1.0}) {
                        std::vector<double> t = z;
                        for (std::size_t j = 0; j < n; ++j) t[j] += sign * h * m[j];
                        const double ft = distance_at(a, lambda, t);
                        if (ft < f) z = t, f = ft, moved = true;
                    }
            }
        least = std::min(least, f);
    }
    return least;
}

/// The potentials of A with every one of its species' raised alike so that
/// its least value LEAST moves to TARGET: a rise of delta lowers D by delta
/// times the site total at every composition.
inline std::vector<double> moved_potentials(const Absent& a, double least, double target) {
    std::vector<double> lambda = a.lambda;
    const double delta = (least - target) / total_sites(a);
    for (const auto& g : a.groups)
        for (const int i : g) lambda[static_cast<std::size_t>(i - 1)] += delta;
    return lambda;
}

/// A point to calculate: the system's file (under tests/), the temperature
/// (K) and the component amounts.
struct ResultPoint {
    const char* file;
    double t;
    std::vector<double> amounts;
};

/// A calculation test with the warm step off (each result cold, as the
/// searches' potentials should not hang on the order of the points) and no
/// driving-force shift left behind.
class AbsentPhaseTest : public CalculationTest {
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

private:
    WarmStepMode mode_ = WarmStepMode::ON;
};

}  // namespace kv::test
