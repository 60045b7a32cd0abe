// The least driving value that stage 2's exit keeps for every solution
// phase it leaves out (PHASE_LEAST_DRIVING_VALUE, the notional activity of
// the listing, read by the warm step): for the simple solutions and for the
// sublattices of model 5, each against a search of this test's own, a grid
// of the phase's site fractions followed by a simplex (Nelder-Mead) descent
// of its Gibbs energy against the tangent plane of the component
// potentials of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/model_distance_support.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_tangent_check.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "models/phase_value_bound.h"

namespace kv::test {
namespace {

/// One phase left out: its species, their groups (constituents in play and
/// site numbers) and the potentials (units of R T) of its species.
struct LeftOut {
    int phase = 0, first = 1, count = 0;
    std::vector<std::vector<int>> groups;  // species numbers in play, by group
    std::vector<double> sites;
    std::vector<double> lambda;  // by species number - 1
};

/// D = G / RT - sum n lambda of one formula unit at the fractions Y (by
/// group, as P.GROUPS), evaluated by the phase's model.
double tangent_distance(const LeftOut& p, const std::vector<std::vector<double>>& y) {
    double total = 0.0;
    return model_tangent_distance(p.phase, p.first, p.count, p.groups, p.sites, p.lambda, y, total);
}

/// Fractions of each group from free coordinates Z (the first constituent
/// of a group has coordinate 0: y_j proportional to exp(z_j)).
std::vector<std::vector<double>> fractions_of(const LeftOut& p, const std::vector<double>& z) {
    return fractions_at(p.groups, z);
}

/// The simplex descent of D over the free coordinates from Z0 (into Z0
/// the least point).
double simplex_descent(const LeftOut& p, std::vector<double>& z0) {
    const std::size_t n = z0.size();
    const auto f = [&](const std::vector<double>& z) { return tangent_distance(p, fractions_of(p, z)); };
    if (n == 0) return f(z0);
    std::vector<std::vector<double>> x(n + 1, z0);
    std::vector<double> fx(n + 1);
    for (std::size_t i = 0; i < n; ++i) x[i + 1][i] += 1.0;
    for (std::size_t i = 0; i <= n; ++i) fx[i] = f(x[i]);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::vector<std::size_t> order(n + 1);
        for (std::size_t i = 0; i <= n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fx[a] < fx[b]; });
        const std::size_t best = order[0], worst = order[n], second = order[n - 1];
        double size = 0.0;
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j < n; ++j) size = std::max(size, std::fabs(x[i][j] - x[best][j]));
        if (fx[worst] - fx[best] < 1e-14 && size < 1e-8) break;
        std::vector<double> centre(n, 0.0);
        for (std::size_t i = 0; i <= n; ++i)
            if (i != worst)
                for (std::size_t j = 0; j < n; ++j) centre[j] += x[i][j] / static_cast<double>(n);
        const auto along = [&](double t) {
            std::vector<double> y(n);
            for (std::size_t j = 0; j < n; ++j) y[j] = centre[j] + t * (x[worst][j] - centre[j]);
            return y;
        };
        const std::vector<double> r = along(-1.0);
        const double fr = f(r);
        if (fr < fx[best]) {
            const std::vector<double> e = along(-2.0);
            const double fe = f(e);
            if (fe < fr) x[worst] = e, fx[worst] = fe;
            else x[worst] = r, fx[worst] = fr;
        } else if (fr < fx[second]) {
            x[worst] = r, fx[worst] = fr;
        } else {
            const std::vector<double> c = along(fr < fx[worst] ? -0.5 : 0.5);
            const double fc = f(c);
            if (fc < std::min(fr, fx[worst])) {
                x[worst] = c, fx[worst] = fc;
            } else {
                for (std::size_t i = 0; i <= n; ++i) {
                    if (i == best) continue;
                    for (std::size_t j = 0; j < n; ++j) x[i][j] = x[best][j] + 0.5 * (x[i][j] - x[best][j]);
                    fx[i] = f(x[i]);
                }
            }
        }
    }
    const auto least = std::min_element(fx.begin(), fx.end());
    z0 = x[static_cast<std::size_t>(least - fx.begin())];
    return *least;
}

/// Every composition of STEPS steps of a group of N constituents.
std::vector<std::vector<double>> simplex_grid(std::size_t n, int steps) {
    std::vector<std::vector<double>> out;
    std::vector<int> k(n, 0);
    std::function<void(std::size_t, int)> fill = [&](std::size_t at, int left) {
        if (at + 1 == n) {
            k[at] = left;
            std::vector<double> y;
            for (const int v : k) y.push_back(std::max(static_cast<double>(v) / steps, 1e-10));
            out.push_back(y);
            return;
        }
        for (int v = 0; v <= left; ++v) {
            k[at] = v;
            fill(at + 1, left - v);
        }
    };
    fill(0, steps);
    return out;
}

/// The least D of the phase: a grid, then the descent from its three best
/// points (ten where the grid is coarse).
double independent_least(const LeftOut& p) {
    std::size_t free = 0;
    for (const auto& g : p.groups) free += g.size() - 1;
    const int steps = free <= 1 ? 200 : free == 2 ? 50 : free <= 4 ? 10 : 4;
    std::vector<std::vector<std::vector<double>>> grids;
    for (const auto& g : p.groups) grids.push_back(simplex_grid(g.size(), steps));
    std::vector<std::pair<double, std::vector<std::vector<double>>>> points;
    std::vector<std::size_t> at(grids.size(), 0);
    for (;;) {
        std::vector<std::vector<double>> y;
        for (std::size_t v = 0; v < grids.size(); ++v) y.push_back(grids[v][at[v]]);
        points.emplace_back(tangent_distance(p, y), y);
        std::size_t v = 0;
        while (v < at.size() && ++at[v] == grids[v].size()) at[v++] = 0;
        if (v == at.size()) break;
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double least = points.front().first;
    // On the coarse grid of a phase of many free fractions (the sublattices
    // of an intermetallic phase) the least basin may hold none of the three
    // best points: ten start there.
    const std::size_t descents = free <= 4 ? 3 : 10;
    for (std::size_t s = 0; s < std::min(descents, points.size()); ++s) {
        std::vector<double> z;
        for (const auto& y : points[s].second)
            for (std::size_t j = 1; j < y.size(); ++j) z.push_back(std::log(y[j] / y[0]));
        // Restarted from its own end until it no longer improves (a
        // simplex can stall on a long valley).
        double last = 1e300, here = simplex_descent(p, z);
        for (int restart = 0; restart < 20 && here < last - 1e-12; ++restart) {
            last = here;
            here = simplex_descent(p, z);
        }
        least = std::min(least, here);
    }
    return least;
}

/// The solution phases of the result left out that stage 2's exit serves
/// (simple solutions, model 5), their species touching only component rows
/// whose potentials are defined.
std::vector<LeftOut> phases_left_out() {
    const ACTIVE_SYSTEM& as = active_system();
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    const int nc = as.NUMBER_OF_COMPONENTS;
    std::vector<LeftOut> out;
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        const int model = as.PHASE_MODEL_NUMBER(k), kind = as.PHASE_TYPE_CODE(k);
        const bool simple = (model >= 1 && model <= 4) || model == 13 || model == 14 || (model >= 18 && model <= 20);
        if (as.PHASE_IN_PLAY(k) == 0 || as.PHASE_PRESENT(k) != 0 || (kind != 3 && kind != 5) ||
            (!simple && model != 5) || as.MISC_COPY_NUMBER(k) > 1)
            continue;
        LeftOut p;
        p.phase = k;
        p.first = first;
        p.count = as.PHASE_SPECIES_COUNT(k);
        TangentPhase t;
        if (model == 5) {
            if (!tangent_groups(k, model, p.count, t)) continue;
        } else {
            t.GROUPS = 1;
            t.SIZE[1] = p.count;
            t.SITES[1] = 1.0;
        }
        p.lambda.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
        bool fits = true;
        int i = first;
        for (int v = 1; v <= t.GROUPS; ++v) {
            std::vector<int> group;
            for (int j = 0; j < t.SIZE[v]; ++j, ++i) {
                const auto ui = static_cast<std::size_t>(i);
                for (int r = nc + 1; r <= as.NUMBER_OF_ROWS; ++r)
                    if (as.STOICHIOMETRY(ui, static_cast<std::size_t>(r)) != 0.0 && as.ROW_TYPE(r) != 1) fits = false;
                if (as.SPECIES_USABLE(ui) == 0) continue;
                group.push_back(i);
                for (int c = 1; c <= nc; ++c) {
                    const double a = as.STOICHIOMETRY(ui, static_cast<std::size_t>(c));
                    if (a == 0.0) continue;
                    const double mu = as.REFERENCE_PARTIAL_GIBBS(c);
                    if (is_true(UNDEFINED(mu))) fits = false;
                    const double gref = c <= reference_count() ? reference_list().REF_G(static_cast<std::size_t>(c)) : 0.0;
                    p.lambda[ui - 1] += a * (mu + gref) / rt;
                }
            }
            if (!group.empty()) {
                p.groups.push_back(group);
                p.sites.push_back(t.SITES[v]);
            }
        }
        if (fits && !p.groups.empty()) out.push_back(p);
    }
    return out;
}

/// The one-species phase K (its species FIRST) with the potential the
/// component rows give its species.
LeftOut phases_left_out_pure(int k, int first) {
    const ACTIVE_SYSTEM& as = active_system();
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    LeftOut p;
    p.phase = k;
    p.first = first;
    p.count = 1;
    p.groups = {{first}};
    p.sites = {1.0};
    p.lambda.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
    for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c) {
        const double gref = c <= reference_count() ? reference_list().REF_G(static_cast<std::size_t>(c)) : 0.0;
        p.lambda[static_cast<std::size_t>(first - 1)] +=
            as.STOICHIOMETRY(static_cast<std::size_t>(first), static_cast<std::size_t>(c)) *
            (as.REFERENCE_PARTIAL_GIBBS(c) + gref) / rt;
    }
    return p;
}

/// One system at some temperatures and amounts.
struct BoundCase {
    const char* file;
    std::vector<double> temperatures, amounts;
};

/// A change of the potentials of a phase left out: the move of its J-th
/// species in play (0-based, group after group).
using PotentialMove = std::function<double(int)>;

class LeastDrivingValues : public CalculationTest {
protected:
    void check_every_case(bool cold, int& bounded);
    void for_each_left_out(const std::vector<BoundCase>& cases, int model,
                           const std::function<void(const BoundCase&, double, const LeftOut&, const std::string&)>& fn);
    void compare_bounds(const std::vector<BoundCase>& cases, int model, int most,
                        const std::vector<PotentialMove>& moves,
                        const std::function<void(const std::string&, const std::string&, std::size_t, double, double)>& seen,
                        const std::function<void()>& none);
};

/// The search's layout of the phase left out P, its species in play in PART.
TangentPhase search_layout(const LeftOut& p, std::vector<std::int32_t>& part) {
    const ACTIVE_SYSTEM& as = active_system();
    TangentPhase t;
    const int model = as.PHASE_MODEL_NUMBER(p.phase);
    if (model != 5 || !tangent_groups(p.phase, model, p.count, t)) {
        t.GROUPS = 1;
        t.SIZE[1] = p.count;
        t.SITES[1] = 1.0;
    }
    t.PHASE = p.phase;
    t.FIRST = p.first;
    t.COUNT = p.count;
    part.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0);
    for (const auto& g : p.groups)
        for (const int i : g) part[static_cast<std::size_t>(i - 1)] = 1;
    t.TAKES_PART = part.data();
    return t;
}

/// Every case of the test below: the least driving values against this
/// test's own search; with COLD, every point from stages 1 and 2 (no warm
/// step), the level that stage 1's check proved a phase to stay above,
/// carried to the exit's potentials, no higher than the phase's least value
/// there. BOUNDED counts the phases whose proven level lay above the plane.
void LeastDrivingValues::check_every_case(bool cold, int& bounded) {
    struct Case {
        const char* file;
        std::vector<double> temperatures;
        std::vector<std::vector<double>> amounts;
    };
    const Case cases[] = {
        {"mapping/data/cumg.mpi", {700.0, 1000.0, 1100.0, 1200.0}, {{0.8, 0.2}, {0.5, 0.5}, {0.2, 0.8}, {0.1, 0.9}}},
        {"mapping/data/almg.mpi", {500.0, 650.0, 800.0}, {{0.9, 0.1}, {0.6, 0.4}, {0.4, 0.6}, {0.1, 0.9}}},
        {"mapping/data/alzn.mpi", {500.0, 650.0, 800.0}, {{0.7, 0.3}, {0.3, 0.7}}},
        {"minimiser/data/pbsn.mpi", {400.0, 500.0, 600.0}, {{0.8, 0.2}, {0.3, 0.7}}},
        {"minimiser/data/pbsnbi.mpi", {400.0, 450.0}, {{0.6, 0.3, 0.1}, {0.1, 0.3, 0.6}}},
        {"minimiser/data/crfenb.mpi", {1273.0, 1473.0}, {{0.3, 0.5, 0.2}, {0.1, 0.6, 0.3}}},
        {"models/data/magnetic_two_phases.mpi", {800.0, 1200.0}, {{0.3, 0.5, 0.2}}},
    };
    const WarmStepMode mode = warm_step_mode();
    if (cold) set_warm_step_mode(WarmStepMode::OFF);
    int checked_sublattice = 0;
    for (const Case& c : cases) {
        int checked = 0;
        for (const std::vector<double>& n : c.amounts) {
            load_system(c.file, c.temperatures.front(), n);
            for (const double t : c.temperatures) {
                SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(t) + " K, first amount " +
                             std::to_string(n.front()));
                SET_TEMPERATURE(t);
                SGMCC0();
                if (calculation_conditions().S1STATUS != 0 || calculation_state().LAST_STAGE != 2) continue;
                for (const LeftOut& p : phases_left_out()) {
                    const double value = active_system().PHASE_LEAST_DRIVING_VALUE(p.phase);
                    SCOPED_TRACE(active_system().PHASE_NAME(p.phase).trimmed_str());
                    ASSERT_NE(value, 999.0);
                    const double least = independent_least(p);
                    EXPECT_NEAR(value, least, 1e-6);
                    ++checked;
                    if (p.groups.size() > 1) ++checked_sublattice;
                    if (!cold) continue;
                    std::vector<std::int32_t> part;
                    const double level = checked_level(search_layout(p, part), p.lambda.data());
                    EXPECT_LE(level, least + 1e-9);
                    if (level > CERTAIN_POSITIVE) ++bounded;
                }
            }
        }
        EXPECT_GT(checked, 0) << c.file;
    }
    set_warm_step_mode(mode);
    EXPECT_GT(checked_sublattice, 0);
}

TEST_F(LeastDrivingValues, EveryPhaseLeftOutHasItsLeastValueAgainstAnIndependentSearch) {
    int bounded = 0;
    check_every_case(false, bounded);
}

TEST_F(LeastDrivingValues, TheLevelTheCheckProvedBoundsEveryPhaseAtTheExitOfTheSamePoint) {
    int bounded = 0;
    check_every_case(true, bounded);
    // Most phases far above the plane are searched from their known start alone.
    EXPECT_GT(bounded, 20);
}

TEST_F(LeastDrivingValues, TheCheckProvesNothingAtAnotherTemperatureAndMovesWithThePotentials) {
    const WarmStepMode mode = warm_step_mode();
    set_warm_step_mode(WarmStepMode::OFF);
    load_system("minimiser/data/crfenb.mpi", 1273.0, {0.1, 0.88, 0.02});
    SGMCC0();
    set_warm_step_mode(mode);
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    int seen = 0;
    for (const LeftOut& p : phases_left_out()) {
        std::vector<std::int32_t> part;
        const TangentPhase t = search_layout(p, part);
        const double level = checked_level(t, p.lambda.data());
        if (!(level > CERTAIN_POSITIVE)) continue;
        SCOPED_TRACE(active_system().PHASE_NAME(p.phase).trimmed_str());
        ++seen;
        // Potentials higher by C on the species of the first group lower
        // D by a_1 C everywhere, and so the level; lower ones change nothing
        // that the bound may count on (the group's largest change is taken).
        std::vector<double> higher = p.lambda;
        for (const int i : p.groups.front()) higher[static_cast<std::size_t>(i - 1)] += 0.25;
        EXPECT_NEAR(checked_level(t, higher.data()), level - 0.25 * p.sites.front(), 1e-12);
        // At another temperature the model is another function.
        CALCULATION_CONDITIONS& c = calculation_conditions();
        const double temperature = c.CALC_TEMPERATURE;
        c.CALC_TEMPERATURE = temperature + 1.0;
        EXPECT_EQ(checked_level(t, p.lambda.data()), -TangentLimits::NO_LEVEL);
        c.CALC_TEMPERATURE = temperature;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(LeastDrivingValues, StageOnesCheckRecordsOnlyWhatItProvedOfEveryPhaseItLeftOut) {
    // The check leaves out the search of a phase its model bounds above the
    // offer limit (its level is then the bound, and it keeps no least
    // composition), and searches a phase shown convex from one start: at
    // the check's own potentials, every level it carries lies no higher
    // than the phase's least value by this test's own search.
    const std::vector<BoundCase> cases = {
        {"minimiser/data/crfenb.mpi", {900.0, 1273.0, 1700.0}, {0.1, 0.88, 0.02}},
        {"minimiser/data/crfenb.mpi", {1273.0}, {0.3, 0.5, 0.2}},
        {"minimiser/data/pbsn.mpi", {400.0, 500.0, 600.0}, {0.8, 0.2}},
        {"mapping/data/cumg.mpi", {700.0, 1100.0}, {0.5, 0.5}},
        {"mapping/data/almg.mpi", {650.0}, {0.6, 0.4}},
    };
    int from_bound = 0, convex = 0, searched = 0;
    const auto check = [&](const BoundCase&, double, const LeftOut& left_out, const std::string&) {
        const LEAST_COMPOSITIONS& known = least_compositions();
        const auto uk = static_cast<std::size_t>(left_out.phase);
        if (known.CHECKED(uk) == 0 || known.CHECK_TEMPERATURE(uk) != model_temperature()) return;
        LeftOut p = left_out;
        for (int i = p.first; i < p.first + p.count; ++i)
            p.lambda[static_cast<std::size_t>(i - 1)] = known.CHECK_LAMBDA(static_cast<std::size_t>(i));
        std::vector<std::int32_t> part;
        search_layout(p, part);
        const double level = known.CHECK_LEVEL(uk), least = independent_least(p);
        EXPECT_LE(level, least + 1e-9);
        double bound = 0.0;
        if (phase_value_bound(p.phase, p.first, p.count, p.lambda.data(), part.data(), bound, CERTAIN_POSITIVE) &&
            bound > OFFER_LIMIT) {
            // Left unsearched: no least composition of this problem.
            EXPECT_EQ(level, bound);
            EXPECT_EQ(known.FOUND(uk), 0);
            ++from_bound;
        } else {
            EXPECT_EQ(known.FOUND(uk), 1);
            ++searched;
            if (solution_has_one_basin(p.phase, p.first, p.count, part.data())) ++convex;
        }
    };
    for_each_left_out(cases, 4, check);
    for_each_left_out(cases, 5, check);
    EXPECT_GT(from_bound, 5);
    EXPECT_GT(convex, 0);
    EXPECT_GT(searched, 0);
}

/// Every phase of MODEL left out of each case's result (at most MOST
/// species), its potentials moved by each of MOVES: the model's bound
/// (phase_value_bound, every refinement tried) against the least D of a
/// grid and a simplex descent of this test's own; SEEN(file, phase, move
/// number, bound, least) for each compared, NONE for each phase without a
/// bound.
void LeastDrivingValues::for_each_left_out(
    const std::vector<BoundCase>& cases, int model,
    const std::function<void(const BoundCase&, double, const LeftOut&, const std::string&)>& fn) {
    const WarmStepMode mode = warm_step_mode();
    set_warm_step_mode(WarmStepMode::OFF);
    for (const BoundCase& c : cases) {
        load_system(c.file, c.temperatures.front(), c.amounts);
        for (const double t : c.temperatures) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(t) + " K");
            SET_TEMPERATURE(t);
            SGMCC0();
            if (calculation_conditions().S1STATUS != 0) continue;
            for (const LeftOut& p : phases_left_out()) {
                if (active_system().PHASE_MODEL_NUMBER(p.phase) != model) continue;
                const std::string name = active_system().PHASE_NAME(p.phase).trimmed_str();
                SCOPED_TRACE(name);
                fn(c, t, p, name);
            }
        }
    }
    set_warm_step_mode(mode);
}

void LeastDrivingValues::compare_bounds(
    const std::vector<BoundCase>& cases, int model, int most, const std::vector<PotentialMove>& moves,
    const std::function<void(const std::string&, const std::string&, std::size_t, double, double)>& seen,
    const std::function<void()>& none) {
    for_each_left_out(cases, model, [&](const BoundCase& c, double, const LeftOut& p, const std::string& name) {
        if (p.count > most) return;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            SCOPED_TRACE("move " + std::to_string(m));
            LeftOut q = p;
            int j = 0;
            for (const auto& g : q.groups)
                for (const int i : g) q.lambda[static_cast<std::size_t>(i - 1)] += moves[m](j++);
            std::vector<std::int32_t> part;
            search_layout(q, part);
            double bound = 0.0;
            if (!phase_value_bound(q.phase, q.first, q.count, q.lambda.data(), part.data(), bound)) {
                none();
                continue;
            }
            const double least = independent_least(q);
            EXPECT_LE(bound, least + 1e-9);
            seen(c.file, name, m, bound, least);
        }
    });
}

/// The moves 0, +A, -B of the potentials, alternating in sign over the species.
std::vector<PotentialMove> alternating_moves(std::initializer_list<double> steps) {
    std::vector<PotentialMove> moves;
    for (const double step : steps) moves.push_back([step](int j) { return j % 2 == 0 ? step : -step; });
    return moves;
}

TEST_F(LeastDrivingValues, TheModelsBoundOfASublatticePhaseLiesBelowItsLeastValue) {
    // Every model-5 phase left out, at the result's potentials and at
    // potentials moved species by species (another tangent plane): the
    // bound from the model's data no higher than the least D of a grid and
    // a simplex descent of this test's own.
    const std::vector<BoundCase> cases = {
        {"minimiser/data/crfenb.mpi", {900.0, 1273.0, 1600.0}, {0.1, 0.88, 0.02}},
        {"minimiser/data/crfenb.mpi", {1000.0, 1473.0}, {0.3, 0.5, 0.2}},
        {"mapping/data/cumg.mpi", {700.0, 900.0, 1100.0}, {0.5, 0.5}},
        {"mapping/data/cumg.mpi", {800.0}, {0.8, 0.2}},
        {"mapping/data/fenb.mpi", {1000.0, 1400.0}, {0.7, 0.3}},
    };
    int above = 0, compared = 0;
    compare_bounds(
        cases, 5, 1000, alternating_moves({0.0, 1.5, -2.0}),
        [&](const std::string&, const std::string&, std::size_t, double bound, double) {
            ++compared;
            if (bound > CERTAIN_POSITIVE) ++above;
        },
        [] {});
    EXPECT_GT(compared, 20);
    // Some phases far above the plane are proved so everywhere.
    EXPECT_GT(above, 0);
}

TEST_F(LeastDrivingValues, TheModelsBoundOfASolutionPhaseLiesBelowItsLeastValue) {
    // Every Redlich-Kister phase left out (model 4: Pb-Sn, Pb-Sn-Bi, Cu-Mg,
    // Al-Mg, and the magnetic bcc and fcc of Cr-Fe and Cr-Fe-Nb, ferro- and
    // antiferromagnetic, below and above their Curie temperatures), at the
    // result's potentials and at potentials moved species by species: the
    // bound no higher than the least D of a grid and a simplex descent of
    // this test's own.
    const std::vector<BoundCase> cases = {
        {"minimiser/data/pbsn.mpi", {300.0, 420.0, 460.0, 600.0}, {0.8, 0.2}},
        {"minimiser/data/pbsn.mpi", {350.0, 500.0}, {0.2, 0.8}},
        {"minimiser/data/pbsnbi.mpi", {350.0, 400.0, 500.0}, {0.6, 0.3, 0.1}},
        {"minimiser/data/pbsnbi.mpi", {380.0, 450.0}, {0.1, 0.3, 0.6}},
        {"mapping/data/cumg.mpi", {700.0, 1000.0, 1300.0}, {0.5, 0.5}},
        {"mapping/data/almg.mpi", {500.0, 700.0, 900.0}, {0.6, 0.4}},
        {"mapping/data/almg.mpi", {600.0}, {0.95, 0.05}},
        {"mapping/data/crfe.mpi", {700.0, 1000.0, 1200.0, 1500.0}, {0.3, 0.7}},
        {"minimiser/data/crfenb.mpi", {800.0, 1000.0, 1273.0, 1600.0}, {0.1, 0.88, 0.02}},
        {"minimiser/data/crfenb.mpi", {900.0, 1473.0}, {0.3, 0.5, 0.2}},
    };
    int above = 0, compared = 0, magnetic = 0;
    compare_bounds(
        cases, 4, 1000, alternating_moves({0.0, 0.3, -0.3, 1.5, -2.0}),
        [&](const std::string& file, const std::string&, std::size_t, double bound, double) {
            ++compared;
            if (file.find("crfe") != std::string::npos) ++magnetic;
            if (bound > CERTAIN_POSITIVE) ++above;
        },
        [] { ADD_FAILURE() << "no bound"; });
    EXPECT_GT(compared, 60);
    EXPECT_GT(magnetic, 5);
    // Phases far above the plane are proved so everywhere.
    EXPECT_GT(above, 20);
}

TEST_F(LeastDrivingValues, TheBoundsHoldAtPotentialsMovedEveryWay) {
    // Both models' bounds (the Redlich-Kister phases, the sublattice phases
    // with their binaries taken at each end member of the other
    // sublattices) at the result's potentials moved by a pattern of
    // -1, 0, +1 times a step over the species, several steps each way: no
    // higher than the least D of a grid and a simplex descent of this
    // test's own. The Laves C15 phase of Cr-Fe-Nb, about 0.5 to 1 R T above
    // the plane, is proved above it at the result's potentials.
    const std::vector<BoundCase> cases = {
        {"minimiser/data/crfenb.mpi", {800.0, 1100.0, 1400.0, 1800.0}, {0.1, 0.88, 0.02}},
        {"minimiser/data/crfenb_nomag.mpi", {1200.0}, {0.3, 0.5, 0.2}},
        {"mapping/data/fenb.mpi", {1200.0}, {0.6, 0.4}},
        {"mapping/data/cumg.mpi", {900.0}, {0.6, 0.4}},
        {"mapping/data/almg.mpi", {650.0}, {0.5, 0.5}},
        {"minimiser/data/pbsnbi.mpi", {420.0}, {0.3, 0.4, 0.3}},
    };
    std::vector<PotentialMove> moves = {[](int) { return 0.0; }};
    for (const double step : {0.3, -0.3, 0.8, -0.8})
        for (int pattern = 0; pattern < 3; ++pattern)
            moves.push_back([step, pattern](int j) { return step * ((j + pattern) % 3 - 1); });
    int compared = 0, laves = 0;
    // (The mu phase, of five sublattices, is compared above.)
    for (const int model : {4, 5})
        compare_bounds(
            cases, model, 8, moves,
            [&](const std::string& file, const std::string& name, std::size_t move, double bound, double least) {
                ++compared;
                if (move == 0 && name == "LAVES_C15" && file == "minimiser/data/crfenb.mpi" && least > 0.3) {
                    EXPECT_GT(bound, CERTAIN_POSITIVE);
                    ++laves;
                }
            },
            [] {});
    EXPECT_GT(compared, 100);
    EXPECT_GT(laves, 2);
}

TEST_F(LeastDrivingValues, ASolutionPhaseShownConvexCurvesUpAlongEveryLine) {
    // Every Redlich-Kister phase left out that the model shows convex: D's
    // second differences along random lines through random compositions
    // (this test's own evaluations) are all positive, magnetic ones too.
    // The bct of Pb-Sn at 350 K and the fcc of Cr-Fe-Nb at 900 K, with
    // their miscibility gaps, are not shown convex.
    const std::vector<BoundCase> cases = {
        {"minimiser/data/pbsn.mpi", {350.0, 460.0, 600.0}, {0.8, 0.2}},
        {"minimiser/data/pbsn.mpi", {350.0, 500.0}, {0.2, 0.8}},
        {"minimiser/data/pbsnbi.mpi", {350.0, 400.0, 500.0}, {0.6, 0.3, 0.1}},
        {"mapping/data/cumg.mpi", {700.0, 1000.0, 1300.0}, {0.5, 0.5}},
        {"mapping/data/almg.mpi", {500.0, 700.0, 900.0}, {0.6, 0.4}},
        {"mapping/data/almg.mpi", {600.0}, {0.95, 0.05}},
        {"minimiser/data/pbsnbi.mpi", {380.0, 450.0}, {0.1, 0.3, 0.6}},
        {"minimiser/data/crfenb.mpi", {900.0, 1273.0, 1600.0}, {0.1, 0.88, 0.02}},
        {"minimiser/data/crfenb_nomag.mpi", {1000.0, 1473.0}, {0.3, 0.5, 0.2}},
        {"models/data/magnetic_two_phases.mpi", {1500.0, 2300.0, 2600.0}, {0.3, 0.5, 0.2}},
        {"mapping/data/crfe.mpi", {1000.0, 1500.0, 2000.0}, {0.3, 0.7}},
        {"mapping/data/crfe.mpi", {1000.0, 1500.0, 2000.0}, {0.9, 0.1}},
    };
    unsigned state = 12345u;
    auto uniform = [&] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    int convex = 0, not_convex = 0, magnetic = 0;
    for_each_left_out(cases, 4, [&](const BoundCase& c, double t, const LeftOut& p, const std::string& name) {
        if (p.groups.size() != 1) return;
        std::vector<std::int32_t> part;
        search_layout(p, part);
        const bool one = solution_has_one_basin(p.phase, p.first, p.count, part.data());
        if (std::string(c.file).find("pbsn.mpi") != std::string::npos && name == "BCT_A5" && t == 350.0) {
            EXPECT_FALSE(one);
        }
        // The fcc of Cr-Fe-Nb has a miscibility gap between Cr and Nb at
        // 900 K (L0 = 61904 - 23.12 T J/mol, above 2 R T).
        if (std::string(c.file).find("crfenb.mpi") != std::string::npos && name == "FCC_A1" && t == 900.0) {
            EXPECT_FALSE(one);
        }
        if (!one) {
            ++not_convex;
            return;
        }
        ++convex;
        // The bcc and fcc of these files carry magnetic data.
        const std::string file = c.file;
        if ((name.rfind("BCC", 0) == 0 || name.rfind("FCC", 0) == 0) &&
            (file.find("magnetic") != std::string::npos || file.find("crfe.mpi") != std::string::npos))
            ++magnetic;
        const std::size_t n = p.groups.front().size();
        for (int line = 0; line < 200; ++line) {
            std::vector<double> y(n), v(n);
            double sum = 0.0, mean = 0.0;
            for (std::size_t j = 0; j < n; ++j) sum += y[j] = 0.02 + uniform();
            for (std::size_t j = 0; j < n; ++j) {
                y[j] /= sum;
                mean += v[j] = uniform() - 0.5;
            }
            double h = 1.0;
            for (std::size_t j = 0; j < n; ++j) {
                v[j] -= mean / static_cast<double>(n);
                if (v[j] != 0.0) h = std::min(h, 0.5 * y[j] / std::fabs(v[j]));
            }
            h = std::min(h, 1e-2);
            std::vector<double> up(n), down(n);
            for (std::size_t j = 0; j < n; ++j) {
                up[j] = y[j] + h * v[j];
                down[j] = y[j] - h * v[j];
            }
            const double second =
                tangent_distance(p, {up}) - 2.0 * tangent_distance(p, {y}) + tangent_distance(p, {down});
            EXPECT_GT(second, 0.0) << "line " << line;
        }
    });
    EXPECT_GT(convex, 5);
    EXPECT_GT(not_convex, 0);
    // A magnetic phase shown convex (its Tc and beta of one sign).
    EXPECT_GT(magnetic, 0);
}

TEST_F(LeastDrivingValues, TheListingShowsEveryPhaseLeftOutAfterStageTwo) {
    // Cu-Mg after both stages: the Laves phase CU2MG (two sublattices) gets
    // the notional activity exp(-least D), the one-species phases CUMG2 and
    // HCP_A3 their rows with exp(-y), y = G / RT - sum nu lambda by hand.
    struct Case {
        double t, x;
    };
    const Case cases[] = {{1000.0, 0.5}, {1200.0, 0.2}, {1100.0, 0.19}, {700.0, 0.2}};
    load_system("mapping/data/cumg.mpi", 1000.0, {0.5, 0.5});
    const ACTIVE_SYSTEM& as = active_system();
    const double nan = std::nan("");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K");
        SET_TEMPERATURE(c.t);
        SET_COMPONENT_AMOUNT(1, 1.0 - c.x);
        SET_COMPONENT_AMOUNT(2, c.x);
        SGMCC0();
        ASSERT_EQ(calculation_state().LAST_STAGE, 2);
        record_calculation_results();
        const CALCULATION_RESULTS& r = calculation_results();
        int laves = 0, pure = 0, first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
            const std::string name = as.PHASE_NAME(k).trimmed_str();
            if (as.PHASE_PRESENT(k) != 0) continue;
            SCOPED_TRACE(name);
            if (name == "CU2MG") {
                const std::vector<LeftOut> out = phases_left_out();
                for (const LeftOut& p : out)
                    if (p.phase == k) {
                        double a = nan;
                        NOTACT(k, first, as.PHASE_SPECIES_COUNT(k), a);
                        EXPECT_NEAR(a, std::exp(-independent_least(p)), 1e-6);
                        ++laves;
                    }
            }
            if (as.PHASE_TYPE_CODE(k) == 1) {
                LeftOut p = phases_left_out_pure(k, first);
                EXPECT_EQ(r.SPECIES_LIST_FLAG(first, 3), 1);
                EXPECT_NEAR(as.SPECIES_DRIVING_VALUE(first), tangent_distance(p, {{1.0}}), 1e-6);
                ++pure;
            }
        }
        EXPECT_EQ(pure, 2);  // CUMG2 and HCP_A3 lie above the plane at each point
        if (c.t >= 1000.0) {
            EXPECT_EQ(laves, 1);
        }
    }
}

}  // namespace
}  // namespace kv::test
