// Stage 2's exit searches carried from point to point: the change bound of
// a solution phase's D between two temperatures and two sets of
// potentials against the change on a dense grid of its compositions, and
// the least driving values of steps (warm, the level of one point carried
// to the next) against a dense grid search of this test's own, phases with
// two basins among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/model_distance_support.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "models/phase_value_bound.h"

namespace kv::test {
namespace {

/// A one-group solution phase (model 4) of the loaded system: its species,
/// those usable at the point, and the potentials (units of R T, by species
/// number - 1) the result's component potentials give them.
struct Solution {
    int phase = 0, first = 1, count = 0;
    std::vector<int> play;
    std::vector<std::int32_t> part;
    std::vector<double> lambda;
};

std::vector<Solution> solutions(bool absent_only) {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<Solution> out;
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        if (as.PHASE_IN_PLAY(k) == 0 || as.PHASE_MODEL_NUMBER(k) != 4 || as.MISC_COPY_NUMBER(k) > 1 ||
            (absent_only && as.PHASE_PRESENT(k) != 0))
            continue;
        Solution s;
        s.phase = k;
        s.first = first;
        s.count = as.PHASE_SPECIES_COUNT(k);
        s.part.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0);
        s.lambda.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
        bool fits = true;
        for (int i = first; i < first + s.count; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (as.SPECIES_USABLE(ui) == 0) continue;
            s.play.push_back(i);
            s.part[ui - 1] = 1;
            fits = species_potential(i, s.lambda[ui - 1]) && fits;
        }
        if (fits && s.play.size() >= 2 && s.play.size() <= 3) out.push_back(s);
    }
    return out;
}

/// D = G / R T - sum_i y_i lambda_i at the fractions Y of the species in
/// play (the order of S.PLAY), by the phase's model at its present values.
double distance(const Solution& s, const std::vector<double>& lambda, const std::vector<double>& y) {
    const ACTIVE_SYSTEM& as = active_system();
    static Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> amount, frac, xlog, mu, mu0, coef;
    for (int i = s.first; i < s.first + s.count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        amount(ui) = frac(ui) = xlog(ui) = 0.0;
    }
    double tangent = 0.0;
    for (std::size_t j = 0; j < s.play.size(); ++j) {
        const auto ui = static_cast<std::size_t>(s.play[j]);
        amount(ui) = frac(ui) = y[j];
        xlog(ui) = std::log(y[j]);
        tangent += y[j] * lambda[ui - 1];
    }
    const auto uk = static_cast<std::size_t>(s.phase);
    datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uk);
    int option = as.PHASE_DATA_FORMAT_TYPE(uk);
    double g = 0.0;
    GFECLC(1, as.NUMBER_OF_SPECIES, s.count, as.PHASE_MODEL_NUMBER(uk), as.PHASE_MODEL_ORDINAL(uk), option, s.first,
           pool_of(amount), pool_of(frac), pool_of(xlog), g, pool_of(mu), pool_of(mu0), pool_of(coef));
    EXPECT_EQ(datafile_state().GFAIL, 0);
    return g + imposed_driving_shift(as.PHASE_ACT_TO_INIT(uk)) - tangent;
}

/// The compositions of a grid of STEPS steps over the species in play
/// (no fraction below 1e-9).
std::vector<std::vector<double>> grid(std::size_t n, int steps) {
    std::vector<std::vector<double>> out;
    auto at = [&](int k) { return std::clamp(static_cast<double>(k) / steps, 1e-9, 1.0 - 1e-9); };
    for (int a = 0; a <= steps; ++a) {
        if (n == 2) {
            const double x = at(a);
            out.push_back({x, 1.0 - x});
            continue;
        }
        for (int b = 0; a + b <= steps; ++b) {
            const double x = at(a), y = at(b), z = std::max(1.0 - x - y, 1e-9);
            out.push_back({x, y, z});
        }
    }
    return out;
}

/// The least D of S from the grid's local least points, each refined by a
/// pattern search of halving steps over the free fractions; BASINS the
/// number of distinct least compositions (apart by more than 0.02).
double grid_least(const Solution& s, int& basins) {
    const std::size_t n = s.play.size();
    const int steps = n == 2 ? 2000 : 80;
    const auto points = grid(n, steps);
    std::vector<double> d(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) d[p] = distance(s, s.lambda, points[p]);
    auto value = [&](const std::vector<double>& free) {
        std::vector<double> y(free);
        double rest = 1.0;
        for (double f : free) rest -= f;
        for (double f : free)
            if (!(f > 0.0)) return 1e300;
        if (!(rest > 0.0)) return 1e300;
        y.push_back(rest);
        return distance(s, s.lambda, y);
    };
    // The grid points no higher than every point within two steps.
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < points.size(); ++p) {
        bool least = true;
        for (std::size_t q = 0; q < points.size() && least; ++q) {
            double away = 0.0;
            for (std::size_t j = 0; j < n; ++j) away = std::max(away, std::fabs(points[q][j] - points[p][j]));
            if (q != p && away <= 2.0 / steps + 1e-12 && d[q] < d[p]) least = false;
        }
        if (least) starts.push_back(p);
    }
    double best = 1e300;
    std::vector<std::vector<double>> ends;
    for (const std::size_t p : starts) {
        std::vector<double> x(points[p].begin(), points[p].end() - 1);
        double fx = value(x);
        // Every exchange of two species: with the last one (a free
        // fraction alone), or of the two free ones.
        std::vector<std::vector<double>> exchanges;
        for (std::size_t j = 0; j + 1 < n; ++j) {
            exchanges.emplace_back(n - 1, 0.0);
            exchanges.back()[j] = 1.0;
        }
        if (n == 3) exchanges.push_back({1.0, -1.0});
        for (double h = 0.5 / steps; h > 1e-13; h *= 0.5) {
            for (bool moved = true; moved;) {
                moved = false;
                for (const auto& e : exchanges)
                    for (const double sign : {1.0, -1.0}) {
                        std::vector<double> t = x;
                        for (std::size_t j = 0; j < t.size(); ++j) t[j] += sign * h * e[j];
                        const double ft = value(t);
                        if (ft < fx) x = t, fx = ft, moved = true;
                    }
            }
        }
        best = std::min(best, fx);
        bool seen = false;
        for (const auto& e : ends) {
            double away = 0.0;
            for (std::size_t j = 0; j < x.size(); ++j) away = std::max(away, std::fabs(e[j] - x[j]));
            seen = seen || away < 0.02;
        }
        if (!seen) ends.push_back(x);
    }
    basins = static_cast<int>(ends.size());
    return best;
}

TangentPhase layout_of(const Solution& s) {
    TangentPhase t;
    t.PHASE = s.phase;
    t.FIRST = s.first;
    t.COUNT = s.count;
    t.GROUPS = 1;
    t.SIZE[1] = s.count;
    t.SITES[1] = 1.0;
    t.TAKES_PART = s.part.data();
    return t;
}

/// A fixed-sublattice phase (model 5) of the loaded system: its usable
/// species by sublattice, the site numbers, and their potentials.
using Sublattices = PhaseInPlay;

std::vector<Sublattices> sublattice_phases() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<Sublattices> out;
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        TangentPhase t;
        if (as.PHASE_IN_PLAY(k) == 0 || as.PHASE_MODEL_NUMBER(k) != 5 ||
            !tangent_groups(k, 5, as.PHASE_SPECIES_COUNT(k), t))
            continue;
        Sublattices p;
        const bool fits = usable_groups(t, k, first, p);
        if (fits) out.push_back(p);
    }
    return out;
}

/// D of one formula unit of P at the site fractions Y (by sublattice, the
/// order of P.GROUPS) against the potentials LAMBDA, by the phase's model.
double sublattice_distance(const Sublattices& p, const std::vector<double>& lambda,
                           const std::vector<std::vector<double>>& y) {
    double total = 0.0;
    const double d = model_tangent_distance(p.phase, p.first, p.count, p.groups, p.sites, lambda, y, total);
    return d + imposed_driving_shift(active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(p.phase))) * total;
}

/// Site fractions of P: every end member (the others at 1e-9), then COUNT
/// random ones (fixed seed).
std::vector<std::vector<std::vector<double>>> sublattice_samples(const Sublattices& p, int count) {
    std::vector<std::vector<std::vector<double>>> out;
    std::vector<std::size_t> at(p.groups.size(), 0);
    for (bool more = true; more;) {
        std::vector<std::vector<double>> y;
        for (std::size_t v = 0; v < p.groups.size(); ++v) {
            std::vector<double> g(p.groups[v].size(), 1e-9);
            g[at[v]] = 1.0;
            y.push_back(g);
        }
        out.push_back(y);
        std::size_t v = 0;
        while (v < at.size() && ++at[v] == p.groups[v].size()) at[v++] = 0;
        more = v < at.size();
    }
    std::mt19937 random(20261228);
    std::exponential_distribution<double> share(1.0);
    for (int n = 0; n < count; ++n) {
        std::vector<std::vector<double>> y;
        for (const auto& group : p.groups) {
            std::vector<double> g(group.size());
            double sum = 0.0;
            for (double& x : g) sum += x = std::pow(share(random), 3.0) + 1e-12;
            for (double& x : g) x /= sum;
            y.push_back(g);
        }
        out.push_back(y);
    }
    return out;
}

class ExitSearches : public CalculationTest {
protected:
    void TearDown() override {
        set_warm_step_mode(WarmStepMode::ON);
        CalculationTest::TearDown();
    }
};

TEST_F(ExitSearches, TheChangeBoundLiesBelowTheChangeOfDAtEveryComposition) {
    // With MAGNETIC, the bcc and fcc of the file (ferro- and
    // antiferromagnetic, below and above their Curie temperatures), whose
    // bound takes the least of the magnetic term now: not held to lie near
    // the change.
    struct Case {
        const char* file;
        std::vector<double> amounts;
        double t0;
        std::vector<double> t1;
        bool magnetic = false;
    };
    const Case cases[] = {
        {"minimiser/data/pbsn.mpi", {0.8, 0.2}, 450.0, {451.0, 475.0, 600.0, 350.0}},
        {"minimiser/data/pbsnbi.mpi", {0.6, 0.3, 0.1}, 400.0, {401.0, 430.0}},
        {"mapping/data/cumg.mpi", {0.7, 0.3}, 1000.0, {1001.0, 1050.0, 800.0}},
        {"mapping/data/almg.mpi", {0.7, 0.3}, 700.0, {702.0, 900.0}},
        {"minimiser/data/crfenb.mpi", {0.1, 0.88, 0.02}, 900.0, {901.0, 880.0, 1000.0}, true},
        {"minimiser/data/crfenb.mpi", {0.1, 0.88, 0.02}, 1500.0, {1499.0, 1530.0}, true},
        {"models/data/magnetic_two_phases.mpi", {0.3, 0.5, 0.2}, 800.0, {801.0, 1043.0, 1200.0}, true},
        {"mapping/data/crfe.mpi", {0.3, 0.7}, 1000.0, {1002.0, 950.0}, true},
    };
    int bounded = 0, magnetic = 0;
    for (const Case& c : cases) {
        for (const double t1 : c.t1) {
            SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.t0) + " to " + std::to_string(t1) + " K");
            load_system(c.file, c.t0, c.amounts);
            SGMCC0();
            ASSERT_EQ(calculation_conditions().S1STATUS, 0);
            struct Then {
                Solution s;
                PhaseValues values;
                std::vector<double> d;
            };
            std::vector<Then> then;
            for (const Solution& s : solutions(false)) {
                Then t{s, {}, {}};
                const std::string name = active_system().PHASE_NAME(s.phase).trimmed_str();
                if (c.magnetic && name.rfind("BCC", 0) != 0 && name.rfind("FCC", 0) != 0) continue;
                if (c.magnetic) {
                    ASSERT_TRUE(phase_values_now(s.phase, s.first, s.count, t.values)) << name;
                } else if (!phase_values_now(s.phase, s.first, s.count, t.values)) {
                    continue;
                }
                for (const auto& y : grid(s.play.size(), s.play.size() == 2 ? 400 : 40))
                    t.d.push_back(distance(s, s.lambda, y));
                then.push_back(t);
            }
            ASSERT_FALSE(then.empty());
            SET_TEMPERATURE(t1);
            SGMCC0();
            ASSERT_EQ(calculation_conditions().S1STATUS, 0);
            const std::vector<Solution> now = solutions(false);
            for (const Then& t : then) {
                const auto it = std::find_if(now.begin(), now.end(), [&](const Solution& s) { return s.phase == t.s.phase; });
                ASSERT_NE(it, now.end());
                SCOPED_TRACE(active_system().PHASE_NAME(t.s.phase).trimmed_str());
                double lower = 0.0;
                ASSERT_TRUE(phase_change_bound(t.s.phase, t.s.first, t.s.count, t.values, t.s.lambda.data(),
                                                  it->lambda.data(), t.s.part.data(), lower));
                const auto points = grid(t.s.play.size(), t.s.play.size() == 2 ? 400 : 40);
                double least = 1e300;
                for (std::size_t p = 0; p < points.size(); ++p)
                    least = std::min(least, distance(t.s, it->lambda, points[p]) - t.d[p]);
                EXPECT_LE(lower, least + 1e-9);
                ++bounded;
                if (c.magnetic) {
                    ++magnetic;
                    continue;
                }
                // Not far below: the change within a few per cent of R T a kelvin.
                EXPECT_GT(lower, least - 0.05 * std::max(1.0, std::fabs(t1 - c.t0)));
            }
        }
    }
    EXPECT_GT(bounded, 20);
    EXPECT_GT(magnetic, 15);
}

TEST_F(ExitSearches, AtOneTemperatureTheChangeBoundIsTheLargestRiseOfAPotential) {
    // D changes by -sum_i y_i (lambda'_i - lambda_i) alone: its least change
    // is minus the largest rise, at the end member of that species.
    load_system("minimiser/data/pbsnbi.mpi", 420.0, {0.5, 0.3, 0.2});
    SGMCC0();
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    const std::vector<std::vector<double>> moves = {{0.0, 0.0, 0.0}, {0.3, -0.2, 0.1}, {-0.5, -0.5, -0.4}, {2.0, 0.0, 0.0}};
    int seen = 0;
    for (const Solution& s : solutions(false)) {
        PhaseValues values;
        if (!phase_values_now(s.phase, s.first, s.count, values)) continue;
        SCOPED_TRACE(active_system().PHASE_NAME(s.phase).trimmed_str());
        for (const auto& move : moves) {
            std::vector<double> lambda = s.lambda;
            double rise = -1e300;
            for (std::size_t j = 0; j < s.play.size(); ++j) {
                lambda[static_cast<std::size_t>(s.play[j] - 1)] += move[j % move.size()];
                rise = std::max(rise, move[j % move.size()]);
            }
            double lower = 0.0;
            ASSERT_TRUE(phase_change_bound(s.phase, s.first, s.count, values, s.lambda.data(), lambda.data(),
                                              s.part.data(), lower));
            EXPECT_LE(lower, -rise);
            EXPECT_GT(lower, -rise - 1e-7);
            ++seen;
        }
        // The values of another phase name other terms, or as many values
        // for other lists: no bound from them.
        for (const Solution& other : solutions(false)) {
            if (other.phase == s.phase) continue;
            PhaseValues foreign;
            if (!phase_values_now(other.phase, other.first, other.count, foreign)) continue;
            if (foreign.LIST == values.LIST && foreign.VALUES.size() == values.VALUES.size()) continue;
            double lower = 0.0;
            EXPECT_FALSE(phase_change_bound(s.phase, s.first, s.count, foreign, s.lambda.data(), s.lambda.data(),
                                               s.part.data(), lower));
        }
    }
    EXPECT_GT(seen, 4);
}

TEST_F(ExitSearches, TheChangeBoundOfASublatticePhaseLiesBelowTheChangeOfD) {
    // The Laves, sigma and mu phases of Cr-Fe-Nb: between temperatures both
    // ways, against the change of D at every end member and random site
    // fractions; at one temperature, with the potentials moved alone, the
    // hand value -sum_v a_v max_(i in v) (lambda'_i - lambda_i).
    int bounded = 0, by_hand = 0;
    for (const double t1 : {1274.0, 1300.0, 1150.0}) {
        SCOPED_TRACE("from 1273 to " + std::to_string(t1) + " K");
        load_system("minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.88, 0.02});
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        struct Then {
            Sublattices p;
            PhaseValues values;
            std::vector<std::vector<std::vector<double>>> y;
            std::vector<double> d;
        };
        std::vector<Then> then;
        for (const Sublattices& p : sublattice_phases()) {
            Then t{p, {}, sublattice_samples(p, 300), {}};
            if (!phase_values_now(p.phase, p.first, p.count, t.values)) continue;
            for (const auto& y : t.y) t.d.push_back(sublattice_distance(p, p.lambda, y));
            // The potentials moved alone.
            std::vector<double> moved = p.lambda;
            double rise = 0.0;
            int j = 0;
            for (std::size_t v = 0; v < p.groups.size(); ++v) {
                double most = -1e300;
                for (const int i : p.groups[v]) {
                    const double move = 0.3 * std::sin(1.7 * ++j);
                    moved[static_cast<std::size_t>(i - 1)] += move;
                    most = std::max(most, move);
                }
                rise += p.sites[v] * most;
            }
            double lower = 0.0;
            ASSERT_TRUE(phase_change_bound(p.phase, p.first, p.count, t.values, p.lambda.data(), moved.data(),
                                           p.part.data(), lower));
            // Less the margin for the rounding of sums of values up to
            // a few hundred R T.
            EXPECT_LE(lower, -rise);
            EXPECT_GT(lower, -rise - 1e-6);
            ++by_hand;
            then.push_back(t);
        }
        ASSERT_GE(then.size(), 3u);
        SET_TEMPERATURE(t1);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        const std::vector<Sublattices> now = sublattice_phases();
        for (const Then& t : then) {
            const auto it = std::find_if(now.begin(), now.end(), [&](const Sublattices& p) { return p.phase == t.p.phase; });
            ASSERT_NE(it, now.end());
            SCOPED_TRACE(active_system().PHASE_NAME(t.p.phase).trimmed_str());
            double lower = 0.0;
            ASSERT_TRUE(phase_change_bound(t.p.phase, t.p.first, t.p.count, t.values, t.p.lambda.data(),
                                           it->lambda.data(), t.p.part.data(), lower));
            double least = 1e300;
            for (std::size_t q = 0; q < t.y.size(); ++q)
                least = std::min(least, sublattice_distance(t.p, it->lambda, t.y[q]) - t.d[q]);
            EXPECT_LE(lower, least + 1e-9);
            EXPECT_GT(lower, least - 0.05 * std::fabs(t1 - 1273.0) - 0.05);
            ++bounded;
        }
    }
    EXPECT_GE(bounded, 9);
    EXPECT_GE(by_hand, 9);
}

TEST_F(ExitSearches, TheCarriedLevelsBoundTheStepsLeastValuesAndChangeNoPhaseSet) {
    // Each step twice: as it runs, and with what earlier points proved
    // forgotten before every point; against a dense grid search of this
    // test's own.
    struct Case {
        const char* file;
        std::vector<double> amounts;
        double t0, t1, dt;
    };
    const Case cases[] = {
        {"mapping/data/cumg.mpi", {0.7, 0.3}, 700.0, 1300.0, 6.0},
        {"mapping/data/cumg.mpi", {0.35, 0.65}, 700.0, 1100.0, 8.0},
        {"mapping/data/almg.mpi", {0.7, 0.3}, 500.0, 900.0, 8.0},
        {"minimiser/data/pbsn.mpi", {0.8, 0.2}, 300.0, 600.0, 5.0},
        {"minimiser/data/pbsnbi.mpi", {0.6, 0.3, 0.1}, 400.0, 440.0, 10.0},
    };
    struct Seen {
        double t = 0.0;
        int phase = 0, status = 0, present = 0;
        double value = 0.0, least = 0.0;
    };
    int checked = 0, carried = 0, two_basins = 0, near = 0;
    set_warm_step_mode(WarmStepMode::ON);
    for (const Case& c : cases) {
        std::vector<Seen> runs[2];
        for (int run = 0; run < 2; ++run) {
            carried_levels().BY_PHASE.clear();
            load_system(c.file, c.t0, c.amounts);
            for (double t = c.t0; t <= c.t1 + 1e-9; t += c.dt) {
                SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(t) + " K");
                if (run == 1) carried_levels().BY_PHASE.clear();
                SET_TEMPERATURE(t);
                SGMCC0();
                const ACTIVE_SYSTEM& as = active_system();
                const int status = calculation_conditions().S1STATUS;
                for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
                    runs[run].push_back({t, k, status, as.PHASE_PRESENT(k), 0.0, 0.0});
                if (status != 0 || calculation_state().LAST_STAGE != 2) continue;
                for (const Solution& s : solutions(true)) {
                    SCOPED_TRACE(as.PHASE_NAME(s.phase).trimmed_str());
                    const double value = as.PHASE_LEAST_DRIVING_VALUE(s.phase);
                    Seen& seen = runs[run][runs[run].size() - static_cast<std::size_t>(as.NUMBER_OF_PHASES) +
                                           static_cast<std::size_t>(s.phase) - 1];
                    seen.value = value;
                    ASSERT_NE(value, 999.0);
                    int basins = 0;
                    const double least = grid_least(s, basins);
                    seen.least = least;
                    // A value is D at a composition: never below the least;
                    // near the plane, where it decides the phase's
                    // stability, the least itself.
                    EXPECT_GE(value, least - 1e-9);
                    if (least < 1e-3) {
                        EXPECT_NEAR(value, least, 1e-6);
                        ++near;
                    }
                    if (run == 1) continue;
                    if (basins > 1) ++two_basins;
                    // What earlier points proved, carried here, is no
                    // higher than the least value.
                    const double level = carried_level(layout_of(s), s.lambda.data());
                    EXPECT_LE(level, least + 1e-9);
                    if (level > CERTAIN_POSITIVE) ++carried;
                    ++checked;
                }
            }
        }
        // The same phases present and the same sign of every least value:
        // the warm test and the take-back read nothing else.
        ASSERT_EQ(runs[0].size(), runs[1].size()) << c.file;
        for (std::size_t p = 0; p < runs[0].size(); ++p) {
            const Seen &a = runs[0][p], &b = runs[1][p];
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(a.t) + " K, phase " + std::to_string(a.phase));
            EXPECT_EQ(a.status, b.status);
            EXPECT_EQ(a.present, b.present);
            EXPECT_EQ(a.value < -1e-9, b.value < -1e-9);
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(carried, 40);
    EXPECT_GE(near, 2);
    EXPECT_GE(two_basins, 3);
}

TEST_F(ExitSearches, TheJoinedCarriedBoundLiesBelowTheLeastValueAndAboveTheChangeBound) {
    // A record made at one point (its level the grid's least less 1e-6,
    // below the true least) carried to the potentials of another point of
    // the same temperature: the bound with the model's own lies between the
    // plain change bound and the least value there, and settles signs the
    // plain one cannot.
    struct Case {
        const char* file;
        double t;
        std::vector<double> then;
        std::vector<std::vector<double>> now;
    };
    const Case cases[] = {
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1}, {{0.8, 0.1, 0.1}, {0.1, 0.1, 0.8}, {0.3, 0.6, 0.1}}},
        {"minimiser/data/pbsnbi.mpi", 400.0, {0.04, 0.02, 0.94}, {{0.08, 0.02, 0.9}, {0.02, 0.04, 0.94}}},
        {"mapping/data/cumg.mpi", 1000.0, {0.7, 0.3}, {{0.9, 0.1}, {0.5, 0.5}, {0.75, 0.25}}},
        {"mapping/data/almg.mpi", 700.0, {0.7, 0.3}, {{0.9, 0.1}, {0.6, 0.4}}},
    };
    int compared = 0, settled_plain = 0, settled_joined = 0;
    for (const Case& c : cases) {
        struct Then {
            Solution s;
            PhaseValues values;
            double level = 0.0;
        };
        std::vector<Then> then;
        for (const std::vector<double>& now : c.now) {
            SCOPED_TRACE(std::string(c.file) + " to " + std::to_string(now[0]) + ", " + std::to_string(now[1]));
            load_system(c.file, c.t, c.then);
            SGMCC0();
            ASSERT_EQ(calculation_conditions().S1STATUS, 0);
            then.clear();
            for (const Solution& s : solutions(false)) {
                Then t{s, {}, 0.0};
                if (!phase_values_now(s.phase, s.first, s.count, t.values)) continue;
                int basins = 0;
                t.level = grid_least(s, basins) - 1e-6;
                then.push_back(t);
            }
            ASSERT_FALSE(then.empty());
            for (std::size_t i = 0; i < now.size(); ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, now[i]);
            SGMCC0();
            ASSERT_EQ(calculation_conditions().S1STATUS, 0);
            const std::vector<Solution> here = solutions(false);
            for (const Then& t : then) {
                const auto it = std::find_if(here.begin(), here.end(), [&](const Solution& s) { return s.phase == t.s.phase; });
                ASSERT_NE(it, here.end());
                SCOPED_TRACE(active_system().PHASE_NAME(t.s.phase).trimmed_str());
                double lower = 0.0, joined = 0.0, goal = 0.0;
                ASSERT_TRUE(phase_change_bound(t.s.phase, t.s.first, t.s.count, t.values, t.s.lambda.data(),
                                               it->lambda.data(), t.s.part.data(), lower));
                ASSERT_TRUE(carried_value_bound(t.s.phase, t.s.first, t.s.count, t.values, t.s.lambda.data(), t.level,
                                                it->lambda.data(), t.s.part.data(), joined));
                ASSERT_TRUE(carried_value_bound(t.s.phase, t.s.first, t.s.count, t.values, t.s.lambda.data(), t.level,
                                                it->lambda.data(), t.s.part.data(), goal, CERTAIN_POSITIVE));
                int basins = 0;
                const double least = grid_least(*it, basins);
                EXPECT_GE(joined, t.level + lower);
                EXPECT_LE(joined, least + 1e-9);
                // The search that stops at the goal settles the same signs.
                EXPECT_EQ(goal > CERTAIN_POSITIVE, joined > CERTAIN_POSITIVE);
                EXPECT_LE(goal, joined);
                settled_plain += t.level + lower > CERTAIN_POSITIVE ? 1 : 0;
                settled_joined += joined > CERTAIN_POSITIVE ? 1 : 0;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 15);
    EXPECT_GT(settled_joined, settled_plain);
}

TEST_F(ExitSearches, WithTheExitValuesUnreadThePointsAndTheSignsStayTheSame) {
    // Points of a line across the Pb-Sn-Bi section at 400 K, warm, each
    // point from its neighbour's kept start as the section's lattice probes
    // go: once as they run, once under the switch. The switch keeps every
    // phase set and amount and the sign of every least value; a value it
    // takes from a level lies below the least value (a grid search of this
    // test's own) and above the plane.
    set_warm_step_mode(WarmStepMode::ON);
    struct Seen {
        int status = 0;
        std::vector<std::int32_t> present;
        std::vector<double> amount, value;
        long evaluations = 0;
    };
    std::vector<Seen> runs[2];
    int bounds = 0, compared = 0, cleared = 0;
    for (int run = 0; run < 2; ++run) {
        carried_levels().BY_PHASE.clear();
        carried_levels().RESTORED.clear();
        load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1});
        reset_warm_step();
        WarmStartPoint neighbour;
        for (int p = 0; p <= 24; ++p) {
            const double x = 0.02 + 0.035 * p, y = 0.5 * (1.0 - x);
            SCOPED_TRACE("x(Pb) " + std::to_string(x) + (run == 1 ? ", values unread" : ""));
            SET_COMPONENT_AMOUNT(1, x);
            SET_COMPONENT_AMOUNT(2, y);
            SET_COMPONENT_AMOUNT(3, 1.0 - x - y);
            if (!neighbour.signature.empty()) resume_warm_start(neighbour);
            const int before = calculation_state().NEVAL_S2;
            const ACTIVE_SYSTEM& as = active_system();
            Seen seen;
            {
                std::optional<ExitValuesUnread> unread;
                if (run == 1) unread.emplace();
                EXPECT_EQ(ExitValuesUnread::in_force(), run == 1);
                SGMCC0();
                // The values as the calculation's own readers see them.
                for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) seen.value.push_back(as.PHASE_LEAST_DRIVING_VALUE(k));
            }
            EXPECT_FALSE(ExitValuesUnread::in_force());
            // Once the switch ends, a value that was a level is no value:
            // the results keep only values that searches found.
            for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) {
                const double inside = seen.value[static_cast<std::size_t>(k - 1)], after = as.PHASE_LEAST_DRIVING_VALUE(k);
                if (run == 0 || inside == 999.0) {
                    EXPECT_EQ(after, inside);
                } else if (after == 999.0) {
                    ++cleared;
                } else {
                    // A value a search found: the least value, as without the switch.
                    EXPECT_EQ(after, inside);
                    EXPECT_NEAR(after, runs[0][static_cast<std::size_t>(p)].value[static_cast<std::size_t>(k - 1)], 1e-8);
                }
            }
            keep_warm_start(neighbour);
            seen.status = calculation_conditions().S1STATUS;
            seen.evaluations = calculation_state().NEVAL_S2 - before;
            for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) seen.present.push_back(as.PHASE_PRESENT(k));
            for (int i = 1; i <= as.NUMBER_OF_SPECIES; ++i) seen.amount.push_back(as.SPECIES_AMOUNT(i));
            if (run == 1 && seen.status == 0)
                for (const Solution& s : solutions(true)) {
                    const double value = seen.value[static_cast<std::size_t>(s.phase - 1)];
                    const double read = runs[0][static_cast<std::size_t>(p)].value[static_cast<std::size_t>(s.phase - 1)];
                    if (value == 999.0 || value == read) continue;
                    SCOPED_TRACE(as.PHASE_NAME(s.phase).trimmed_str());
                    int basins = 0;
                    EXPECT_LE(value, grid_least(s, basins) + 1e-9);
                    EXPECT_GT(value, CERTAIN_POSITIVE);
                    ++bounds;
                }
            runs[run].push_back(seen);
        }
    }
    long evaluations[2] = {0, 0};
    for (std::size_t p = 0; p < runs[0].size(); ++p) {
        const Seen &a = runs[0][p], &b = runs[1][p];
        SCOPED_TRACE("point " + std::to_string(p));
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.present, b.present);
        ASSERT_EQ(a.amount.size(), b.amount.size());
        for (std::size_t i = 0; i < a.amount.size(); ++i) EXPECT_NEAR(a.amount[i], b.amount[i], 1e-9);
        for (std::size_t k = 0; k < a.value.size(); ++k)
            if (a.present[k] == 0) {
                EXPECT_EQ(a.value[k] < -1e-9, b.value[k] < -1e-9);
            }
        evaluations[0] += a.evaluations;
        evaluations[1] += b.evaluations;
        ++compared;
    }
    EXPECT_EQ(compared, 25);
    EXPECT_GT(bounds, 10);
    EXPECT_GT(cleared, 10);
    EXPECT_LT(evaluations[1], evaluations[0]);
}

TEST_F(ExitSearches, AKeptStartBringsItsLevelsBackBesideTheLastCalculationsOwn) {
    // A point's kept start, resumed after a far point: at the potentials
    // of a point beside it, the level carried is the higher of the far
    // point's and the kept point's (which then serves the points after),
    // and lies below the least value (a grid search of this test's own).
    set_warm_step_mode(WarmStepMode::ON);
    carried_levels().BY_PHASE.clear();
    carried_levels().RESTORED.clear();
    // The kept point at the end of a short warm walk, whose exits carry levels.
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.3, 0.1, 0.6});
    for (const double pb : {0.3, 0.25, 0.2, 0.15, 0.1}) {
        SET_COMPONENT_AMOUNT(1, pb);
        SET_COMPONENT_AMOUNT(3, 0.9 - pb);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    }
    WarmStartPoint kept;
    ASSERT_TRUE(keep_warm_start(kept));
    ASSERT_TRUE(std::any_of(kept.levels.begin(), kept.levels.end(), [](const auto& r) { return r && r->KEPT; }));
    int higher = 0, compared = 0;
    for (const double pb : {0.8, 0.45, 0.2}) {
        SCOPED_TRACE("far point x(Pb) " + std::to_string(pb));
        SET_COMPONENT_AMOUNT(1, pb);
        SET_COMPONENT_AMOUNT(2, 0.9 - pb);
        SET_COMPONENT_AMOUNT(3, 0.1);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        const auto far = carried_levels().BY_PHASE;
        // The potentials beside the kept point.
        SET_COMPONENT_AMOUNT(1, 0.12);
        SET_COMPONENT_AMOUNT(2, 0.1);
        SET_COMPONENT_AMOUNT(3, 0.78);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        carried_levels().BY_PHASE = far;
        resume_warm_start(kept);
        for (const Solution& s : solutions(true)) {
            SCOPED_TRACE(active_system().PHASE_NAME(s.phase).trimmed_str());
            const auto at = static_cast<std::size_t>(s.phase - 1);
            auto from = [&](const std::vector<std::shared_ptr<CARRIED_LEVELS::Record>>& records) {
                double level = -TangentLimits::NO_LEVEL;
                if (at >= records.size() || !records[at] || !records[at]->KEPT ||
                    !carried_value_bound(s.phase, s.first, s.count, records[at]->VALUES, records[at]->LAMBDA.data(),
                                         records[at]->LEVEL, s.lambda.data(), s.part.data(), level, CERTAIN_POSITIVE))
                    return -TangentLimits::NO_LEVEL;
                return level;
            };
            const double mine = from(kept.levels), theirs = from(far);
            {
                // As the lattice probes read them.
                const ExitValuesUnread unread;
                EXPECT_EQ(carried_level(layout_of(s), s.lambda.data()), std::max(mine, theirs));
            }
            int basins = 0;
            EXPECT_LE(std::max(mine, theirs), grid_least(s, basins) + 1e-9);
            if (mine > theirs) {
                EXPECT_EQ(carried_levels().BY_PHASE[at], kept.levels[at]);
                if (mine > CERTAIN_POSITIVE) ++higher;
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 3);
    EXPECT_GT(higher, 0);
}

}  // namespace
}  // namespace kv::test
