// Complete equilibria of the Cr-Fe-Nb assessment (tests/minimiser/data/crfenb.tdb:
// Laves C14 and C15, sigma and mu phases on two to four sublattices, magnetic
// bcc and fcc) where stage 2 once failed after stage 1 had found the phase
// set. Each result is checked on its own: stage 2 ends no higher than stage
// 1, G = sum n mu, no phase left out has a positive driving force anywhere on
// a grid of its site fractions; the stage-1 energy and Nb potential of the
// point without magnetic data are those of an outside reference calculation.
// A step over the whole range gives the same phase sets, amounts and
// potentials with the warm step on and off. Points of Al-Cu-Y where stage 2
// failed beside antisite end members far above the plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/model_distance_support.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;

/// The sublattices of a phase of the file, or of its Fe-Nb side
/// (tests/mapping/data/fenb.mpi, the same assessment without chromium,
/// which each sublattice of two or three constituents lacks): constituents
/// and site numbers.
struct Sublattice {
    int constituents;
    double sites;
};
std::vector<Sublattice> sublattices_of(const std::string& phase, int components) {
    std::vector<Sublattice> subs{{3, 1.0}};  // LIQUID, BCC_A2 and FCC_A1 (their second sublattice all vacancies)
    if (phase == "LAVES_C14" || phase == "LAVES_C15") subs = {{3, 2.0}, {3, 1.0}};
    if (phase == "SIGMA") subs = {{1, 10.0}, {2, 4.0}, {3, 16.0}};
    if (phase == "MU_PHASE") subs = {{3, 1.0}, {1, 4.0}, {3, 2.0}, {3, 6.0}};
    for (Sublattice& v : subs)
        if (v.constituents > 1) v.constituents -= 3 - components;
    return subs;
}

/// Every composition of STEPS steps of one sublattice of N constituents.
std::vector<std::vector<double>> simplex(int n, int steps) {
    std::vector<std::vector<double>> out;
    std::vector<int> k(static_cast<std::size_t>(n), 0);
    std::function<void(int, int)> fill = [&](int at, int left) {
        if (at == n - 1) {
            k[static_cast<std::size_t>(at)] = left;
            std::vector<double> y;
            for (const int v : k) y.push_back(std::max(static_cast<double>(v) / steps, 1e-10));
            out.push_back(y);
            return;
        }
        for (int v = 0; v <= left; ++v) {
            k[static_cast<std::size_t>(at)] = v;
            fill(at + 1, left - v);
        }
    };
    fill(0, steps);
    return out;
}

class CrFeNbEquilibrium : public CalculationTest {
protected:
    struct Result {
        double g = 0.0;
        std::vector<double> mu;  // J/mol by component
        int status = -1, last_stage = 0;
        std::vector<int> errors;
    };

    static Result compute(double t, const std::vector<double>& amounts, int stages) {
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        r.g = as.REFERENCE_GIBBS_TOTAL;
        for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) r.mu.push_back(as.REFERENCE_PARTIAL_GIBBS(k));
        r.status = calculation_conditions().S1STATUS;
        r.last_stage = calculation_state().LAST_STAGE;
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            if (error_store().ENTRY_CODE(e) != 0) r.errors.push_back(error_store().ENTRY_CODE(e));
        return r;
    }

    /// A result with the present flag and the amount (mol) of each active phase.
    struct Point {
        Result r;
        std::vector<int> present;
        std::vector<double> amount;
    };
    static Point compute_point(double t, const std::vector<double>& amounts, int stages) {
        Point p;
        p.r = compute(t, amounts, stages);
        phase_amounts(p.present, p.amount);
        return p;
    }

    /// The least of G(y) - sum n mu (units of R T, one formula unit) of
    /// active phase J over a grid of its site fractions at the potentials MU.
    static double least_on_grid(int j, const std::vector<double>& mu, double t) {
        const ACTIVE_SYSTEM& as = active_system();
        const std::vector<Sublattice> subs = sublattices_of(as.PHASE_NAME(j).trimmed_str(), as.NUMBER_OF_COMPONENTS);
        int first = 1;
        for (int k = 1; k < j; ++k) first += as.PHASE_SPECIES_COUNT(k);
        const int n = as.PHASE_SPECIES_COUNT(j);
        // Fine grids where they stay small.
        std::vector<std::vector<std::vector<double>>> grids;
        for (const Sublattice& s : subs) grids.push_back(simplex(s.constituents, subs.size() > 2 ? 8 : subs.size() > 1 ? 20 : 100));
        // Each sublattice's species in order, and their potentials in units of R T.
        std::vector<std::vector<int>> groups;
        std::vector<double> sites;
        for (int i = first; const Sublattice& sub : subs) {
            groups.emplace_back();
            for (int c = 0; c < sub.constituents; ++c) groups.back().push_back(i++);
            sites.push_back(sub.sites);
        }
        std::vector<double> lambda(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
        for (int i = first; i < first + n; ++i)
            for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k)
                lambda[static_cast<std::size_t>(i - 1)] +=
                    as.STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(k)) * mu[k - 1] / (R * t);
        double least = 1e300;
        std::vector<std::size_t> at(subs.size(), 0);
        std::vector<std::vector<double>> y(subs.size());
        for (;;) {
            for (std::size_t v = 0; v < subs.size(); ++v) y[v] = grids[v][at[v]];
            double total = 0.0;
            least = std::min(least, model_tangent_distance(j, first, n, groups, sites, lambda, y, total));
            std::size_t v = 0;
            while (v < at.size() && ++at[v] == grids[v].size()) at[v++] = 0;
            if (v == at.size()) break;
        }
        return least;
    }

    /// The checks of a complete equilibrium against the stage-1 result FIRST.
    static void expect_equilibrium(const Result& first, const Result& both, const std::vector<double>& amounts,
                                   double t) {
        EXPECT_EQ(both.errors, std::vector<int>{});
        EXPECT_EQ(both.status, 0);
        EXPECT_EQ(both.last_stage, 2);
        EXPECT_LE(both.g, first.g + 1e-8 * std::fabs(first.g));
        double sum = 0.0;
        for (std::size_t k = 0; k < amounts.size(); ++k) sum += amounts[k] * both.mu[k];
        EXPECT_NEAR(sum, both.g, 1e-6 * std::fabs(both.g));
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            if (as.PHASE_PRESENT(j) != 0) continue;
            EXPECT_GE(least_on_grid(j, both.mu, t), -1e-6) << as.PHASE_NAME(j).trimmed_str();
        }
    }
};

TEST_F(CrFeNbEquilibrium, LavesSigmaAndBccWithoutMagneticData) {
    const std::vector<double> amounts{0.5, 0.45, 0.05};  // Cr, Fe, Nb
    load_system("minimiser/data/crfenb_nomag.mpi", 1000.0, amounts);
    const Result first = compute(1000.0, amounts, 1);
    EXPECT_NEAR(first.g, -45139.355, 1e-3);
    EXPECT_NEAR(first.mu[2], -102173.83, 1e-2);
    const Result both = compute(1000.0, amounts, 0);
    expect_equilibrium(first, both, amounts, 1000.0);
    EXPECT_NEAR(both.mu[2], first.mu[2], 1.0);
}

TEST_F(CrFeNbEquilibrium, DiluteNiobiumInMagneticBcc) {
    const std::vector<double> amounts{0.3, 0.697, 0.003};
    load_system("minimiser/data/crfenb.mpi", 1473.0, amounts);
    const Result first = compute(1473.0, amounts, 1);
    const Result both = compute(1473.0, amounts, 0);
    expect_equilibrium(first, both, amounts, 1473.0);
}

TEST_F(CrFeNbEquilibrium, TheStepIsTheSameWithAndWithoutTheWarmStep) {
    // x(Cr) 0.1, x(Nb) 0.02 from 800 to 1800 K by 5 K: bcc, fcc, Laves C14
    // and the liquid take turns, each point a complete equilibrium.
    const std::vector<double> amounts{0.1, 0.88, 0.02};
    load_system("minimiser/data/crfenb.mpi", 800.0, amounts);
    const WarmStepMode mode = warm_step_mode();
    std::vector<Point> runs[2];
    for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
        set_warm_step_mode(m);
        reset_warm_step();
        for (int i = 0; i <= 200; ++i) {
            const Point p = compute_point(800.0 + 5.0 * i, amounts, 0);
            const ACTIVE_SYSTEM& as = active_system();
            // The absent phases on grids of their site fractions, now and then.
            if (m == WarmStepMode::ON && i % 50 == 25) {
                for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
                    if (as.PHASE_PRESENT(j) != 0) continue;
                    EXPECT_GE(least_on_grid(j, p.r.mu, 800.0 + 5.0 * i), -1e-6) << as.PHASE_NAME(j).trimmed_str();
                }
            }
            runs[m == WarmStepMode::ON ? 1 : 0].push_back(p);
        }
    }
    set_warm_step_mode(mode);
    // The sublattice phases have their least values: most trials are kept.
    EXPECT_GE(warm_step_state().KEPT_TRIALS, 150) << warm_step_state().TRIALS;
    const std::vector<Point>&cold = runs[0], &warm = runs[1];
    std::vector<std::vector<int>> sets;
    for (std::size_t i = 0; i < cold.size(); ++i) {
        const double t = 800.0 + 5.0 * static_cast<double>(i);
        SCOPED_TRACE(t);
        // Status 6: the result holds, at less than the usual accuracy.
        ASSERT_TRUE(cold[i].r.status == 0 || cold[i].r.status == 6) << cold[i].r.status;
        ASSERT_TRUE(warm[i].r.status == 0 || warm[i].r.status == 6) << warm[i].r.status;
        ASSERT_EQ(warm[i].present, cold[i].present);
        if (sets.empty() || sets.back() != cold[i].present) sets.push_back(cold[i].present);
        for (std::size_t k = 0; k < cold[i].amount.size(); ++k) EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6);
        // G = sum n mu on both; a result that holds it to a residual r (J)
        // can have its potentials off by r over the least amount: beyond
        // that, the potentials agree to 0.01 J/mol. (The cold 1485 K point
        // holds it to 1.4e-3 J, the warm one to 1.5e-5 J.)
        double residual = 0.0;
        for (const Result* r : {&cold[i].r, &warm[i].r}) {
            double sum = 0.0;
            for (std::size_t c = 0; c < amounts.size(); ++c) sum += amounts[c] * r->mu[c];
            EXPECT_NEAR(sum, r->g, 1e-7 * std::fabs(r->g)) << (r == &cold[i].r ? "cold" : "warm");
            residual += std::fabs(sum - r->g);
        }
        const double least = *std::min_element(amounts.begin(), amounts.end());
        for (std::size_t c = 0; c < amounts.size(); ++c)
            EXPECT_NEAR(warm[i].r.mu[c], cold[i].r.mu[c], 0.01 + residual / least);
    }
    // The step crosses phase changes (the liquid comes in at the top).
    EXPECT_GE(sets.size(), 3u);
}


// Nearly pure iron with traces of Cr and Nb: a stage-1 result that misses the
// trace amounts is still a result, in J, with the potential of iron. Hand
// value: GHSERFE of the file plus the magnetic term of bcc (p = 0.4,
// Tc = 1043 K, beta = 2.22) at 1000 K, for 1 mol.
TEST_F(CrFeNbEquilibrium, TraceComponentsKeepTheEnergyOfTheMajorPhase) {
    const double t = 1000.0;
    const double ghser = 1225.7 + 124.134 * t - 23.5143 * t * std::log(t) - 0.00439752 * t * t -
                         5.8927e-08 * t * t * t + 77359.0 / t;
    const double p = 0.4, tau = t / 1043.0;
    const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
    const double gtau = 1.0 - (79.0 / (140.0 * p * tau) + 474.0 / 497.0 * (1.0 / p - 1.0) *
                                                             (std::pow(tau, 3) / 6.0 + std::pow(tau, 9) / 135.0 +
                                                              std::pow(tau, 15) / 600.0)) / d;
    const double g_fe = ghser + R * t * std::log(2.22 + 1.0) * gtau;
    ASSERT_NEAR(g_fe, -42272.5, 0.5);  // the value the colleague's sum gave
    load_system("minimiser/data/crfenb.mpi", t, {0.1, 0.8, 0.1});
    for (const double trace : {1e-12, 1e-9, 1e-6})
        for (const int stages : {1, 0}) {
            SCOPED_TRACE("trace " + std::to_string(trace) + ", stage code " + std::to_string(stages));
            const std::vector<double> amounts{trace, 1.0, trace};
            const Result r = compute(t, amounts, stages);
            const double g = system_gibbs_energy();
            EXPECT_NEAR(g, r.g, 1e-9 * std::fabs(g));
            ASSERT_EQ(r.mu.size(), 3U);
            // Iron carries the energy; a trace potential, where defined,
            // adds at most its amount times a potential of the order of RT ln(trace).
            EXPECT_NEAR(r.mu[1], g_fe, 1.0);
            double sum = r.mu[1];
            for (const std::size_t k : {std::size_t{0}, std::size_t{2}})
                if (!is_true(UNDEFINED(r.mu[k]))) sum += trace * r.mu[k];
            EXPECT_NEAR(g, sum, 1e-7 * std::fabs(g) + 10.0 * trace * R * t * 40.0);
            EXPECT_NEAR(g, g_fe, 0.5);
        }
}


// Where a small Laves phase lies below the plane of the result without
// it, the cold point must bring it in: x(Cr) 0.1, x(Nb) 0.02 just below
// the Laves solvus (1618-1619 K), where stage 1 holds Laves C14 at a size
// that stage 2 drops and the potentials of its result hide the phase;
// x(Nb) 0.01 at 1431 K, where the phase brought in at stage 1's
// composition went again; and Fe-Nb at the bcc's own composition 1 K
// below the eutectoid of fcc, bcc and Laves (1219.36 K), where the phase
// brought in at its least composition made the plain non-ideality
// iteration oscillate (ratio -0.8) past its limit. Laves C14 and bcc,
// G = sum n mu, every absent phase above the plane (the exit's searches
// from all their starts, and a grid of site fractions), and the same
// phases and amounts as a warm step from the points below, which reaches
// the point by another road.
TEST_F(CrFeNbEquilibrium, TheColdPointBringsInAPhaseBelowThePlane) {
    struct Case {
        const char* file;
        std::vector<double> amounts;
        double t;
        std::vector<double> before;  // the warm step's points before T
    };
    const Case cases[] = {
        {"minimiser/data/crfenb.mpi", {0.1, 0.88, 0.02}, 1619.0, {1610.0, 1612.0, 1614.0, 1616.0, 1618.0}},
        {"minimiser/data/crfenb.mpi", {0.1, 0.89, 0.01}, 1431.0, {1420.0, 1424.0, 1428.0, 1430.0}},
        {"mapping/data/fenb.mpi", {0.99432, 0.00568}, 1218.36, {1200.0, 1205.0, 1210.0, 1215.0, 1218.0}},
    };
    const WarmStepMode mode = warm_step_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<double>& amounts = c.amounts;
        auto point = [&](double t) { return compute_point(t, amounts, 0); };
        load_system(c.file, c.t, amounts);
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        const Point cold = point(c.t);
        const ACTIVE_SYSTEM& as = active_system();
        int laves = 0, bcc = 0;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) {
            if (as.PHASE_NAME(k).trimmed_str() == "LAVES_C14") laves = k;
            if (as.PHASE_NAME(k).trimmed_str() == "BCC_A2") bcc = k;
        }
        ASSERT_GT(laves, 0);
        ASSERT_GT(bcc, 0);
        // Its absent phases on a grid of their site fractions, and the exit's
        // own least values from all their starts.
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            if (as.PHASE_PRESENT(j) != 0) continue;
            EXPECT_GE(least_on_grid(j, cold.r.mu, c.t), -1e-6) << as.PHASE_NAME(j).trimmed_str();
            const double value = as.PHASE_LEAST_DRIVING_VALUE(j);
            if (value != 999.0) {
                EXPECT_GE(value, WARM_DRIVING_LIMIT) << as.PHASE_NAME(j).trimmed_str();
            }
        }
        compute(c.t, amounts, 1);
        const Point again = point(c.t);
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        for (const double t : c.before) point(t);
        const long kept = warm_step_state().KEPT_TRIALS;
        const Point warm = point(c.t);
        set_warm_step_mode(mode);
        // The warm point is the trial's own result.
        EXPECT_EQ(warm_step_state().KEPT_TRIALS, kept + 1) << warm_step_state().TRIALS;
        for (const Point* p : {&cold, &again, &warm}) {
            SCOPED_TRACE(p == &cold ? "cold" : p == &again ? "cold again" : "warm");
            EXPECT_EQ(p->r.status, 0);
            EXPECT_EQ(p->r.errors, std::vector<int>{});
            ASSERT_EQ(p->present.size(), static_cast<std::size_t>(as.NUMBER_OF_PHASES));
            for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
                EXPECT_EQ(p->present[static_cast<std::size_t>(k - 1)] != 0, k == laves || k == bcc)
                    << as.PHASE_NAME(k).trimmed_str();
            double sum = 0.0;
            for (std::size_t k = 0; k < amounts.size(); ++k) sum += amounts[k] * p->r.mu[k];
            EXPECT_NEAR(sum, p->r.g, 1e-7 * std::fabs(p->r.g));
            // Small but there: a tenth of a millimole and less.
            EXPECT_GT(p->amount[static_cast<std::size_t>(laves - 1)], 1e-5);
            EXPECT_LT(p->amount[static_cast<std::size_t>(laves - 1)], 1e-3);
        }
        for (std::size_t k = 0; k < cold.amount.size(); ++k) {
            EXPECT_NEAR(warm.amount[k], cold.amount[k], 1e-6);
            EXPECT_NEAR(again.amount[k], cold.amount[k], 1e-6);
        }
        for (std::size_t k = 0; k < amounts.size(); ++k) EXPECT_NEAR(warm.r.mu[k], cold.r.mu[k], 0.01);
    }
}

// Points where stage 2 after stage 1 once failed and stage 1's result
// stood: Laves C14 and mu (with bcc or without), whose plain non-ideality
// iteration alternated at a ratio near -1 and shrank too slowly for its
// five-iteration limit, and Laves C14 alone from stage 1 with bcc below its
// plane, where the step after bcc was taken back emptied it (8.75 J higher
// than the equilibrium). Each cold point, run after the others in one
// process: a clean complete equilibrium (no higher than stage 1, G = sum n
// mu, every absent phase above the plane on a grid of its site fractions),
// and no higher than the result of a warm step from a neighbouring point.
TEST_F(CrFeNbEquilibrium, StageTwoConvergesWhereItsIterationOscillatedOrEmptiedAPhase) {
    struct Case {
        double t;
        std::vector<double> amounts, neighbour;
    };
    const Case cases[] = {
        {1000.0, {0.1730, 0.4539, 0.3731}, {0.1700, 0.4600, 0.3700}},
        {1000.0, {0.2166, 0.3307, 0.4527}, {0.2200, 0.3300, 0.4500}},
        {1000.0, {0.0817, 0.2449, 0.6733}, {0.0800, 0.2500, 0.6700}},
        {1000.0, {0.1542, 0.4241, 0.4217}, {0.1500, 0.4300, 0.4200}},
        {1200.0, {0.0895, 0.1562, 0.7543}, {0.0900, 0.1600, 0.7500}},
        {1000.0, {0.31600, 0.39335, 0.29065}, {0.31711, 0.39324, 0.28965}},
    };
    load_system("minimiser/data/crfenb.mpi", 1000.0, cases[0].amounts);
    const WarmStepMode mode = warm_step_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.amounts[0]) + " " + std::to_string(c.amounts[1]));
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        const Result first = compute(c.t, c.amounts, 1);
        const Result both = compute(c.t, c.amounts, 0);
        expect_equilibrium(first, both, c.amounts, c.t);
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        compute(c.t, c.neighbour, 0);
        const Result warm = compute(c.t, c.amounts, 0);
        EXPECT_TRUE(warm.status == 0 || warm.status == 6) << warm.status;
        EXPECT_LE(both.g, warm.g + 1e-8 * std::fabs(warm.g));
    }
    set_warm_step_mode(mode);
}

// The Al-Cu-Y assessment (tests/mapping/data/alcuy.mpi) in the three-phase
// field of AL2Y, ALCU5Y and ALCUY at 773 K, where stage 2 after stage 1 once
// ended short of its accuracy and stage 1's result stood: the antisite end
// members of AL2Y give reactions right-hand sides near 3e5 R T, and a
// convergence test scaled by the largest of them let the others stop 2e-3
// R T from their solution, above the exit's limit on a reaction's residual.
// Each point: stage 2's own usable result (its accuracy estimate, which the
// antisites' traces enter, may add the warning), no higher than stage 1,
// G = sum n mu, the three compounds alone, and no higher than the warm
// step's result from a neighbouring point.
class AlCuYEquilibrium : public CrFeNbEquilibrium {};

TEST_F(AlCuYEquilibrium, StageTwoMeetsTheReactionsBesideAntisitesFarAboveThePlane) {
    struct Case {
        std::vector<double> amounts, neighbour;  // Al, Cu, Y
    };
    const Case cases[] = {
        {{0.3990, 0.2775, 0.3235}, {0.4000, 0.2800, 0.3200}},
        {{0.4625, 0.2193, 0.3182}, {0.4600, 0.2200, 0.3200}},
        {{0.5598, 0.1348, 0.3054}, {0.5600, 0.1300, 0.3100}},
    };
    const double t = 773.0;
    load_system("mapping/data/alcuy.mpi", t, cases[0].amounts);
    const WarmStepMode mode = warm_step_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amounts[0]) + " " + std::to_string(c.amounts[1]));
        set_warm_step_mode(WarmStepMode::OFF);
        reset_warm_step();
        const Result first = compute(t, c.amounts, 1);
        const Point both = compute_point(t, c.amounts, 0);
        for (const int e : both.r.errors) EXPECT_LT(e, 0) << e;
        EXPECT_TRUE(both.r.status == 0 || both.r.status == 6) << both.r.status;
        EXPECT_EQ(both.r.last_stage, 2);
        const ACTIVE_SYSTEM& as = active_system();
        std::vector<std::string> present;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
            if (both.present[static_cast<std::size_t>(k - 1)] != 0) present.push_back(as.PHASE_NAME(k).trimmed_str());
        EXPECT_EQ(present, (std::vector<std::string>{"AL2Y", "ALCU5Y", "ALCUY"}));
        EXPECT_LE(both.r.g, first.g + 1e-8 * std::fabs(first.g));
        double sum = 0.0;
        for (std::size_t k = 0; k < c.amounts.size(); ++k) sum += c.amounts[k] * both.r.mu[k];
        EXPECT_NEAR(sum, both.r.g, 1e-7 * std::fabs(both.r.g));
        set_warm_step_mode(WarmStepMode::ON);
        reset_warm_step();
        compute(t, c.neighbour, 0);
        const Result warm = compute(t, c.amounts, 0);
        EXPECT_TRUE(warm.status == 0 || warm.status == 6) << warm.status;
        EXPECT_LE(both.r.g, warm.g + 1e-8 * std::fabs(warm.g));
    }
    set_warm_step_mode(mode);
}

}  // namespace
}  // namespace kv::test
