// The warm trial from a neighbour at another overall composition (as the
// probes of a ternary section start): the trial fits the neighbour's
// amounts to the new point's balance and ends its satisfactions early while
// the non-ideality iterations go on. Along paths through the one-, two- and
// three-phase fields of the Pb-Sn-Bi test system, every point has the phases
// of the cold calculation and its amounts within 1e-6 mol of it, ends within
// 5e-8 mol of a trial started from its own result, agrees with the
// equilibrium solved by hand (tests/minimiser/pbsnbi_hand_model.h: equal
// potentials of the present phases and the balance) to 1e-7, and holds
// G = sum n mu and G = sum of the phases' G by hand to 1e-9.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

using pbsnbi::Fractions;

/// The hand model's element index (Bi, Pb, Sn) of a species or component name.
std::size_t element(std::string_view name) { return pbsnbi::element_of(name); }

/// The hand model's phase of an active phase (1-based).
int hand_phase(std::size_t k) {
    return pbsnbi::phase_named(active_system().PHASE_NAME(static_cast<int>(k) + 1).view());
}

struct Point {
    int status = -1;
    std::vector<int> present;            // by active phase (as loaded: LIQUID, BCT_A5, FCC_A1)
    std::vector<double> amount;          // mol, by active phase
    std::vector<Fractions> composition;  // by active phase
    Fractions mu{};                      // J/mol, by element
    double g = 0.0;                      // J
};

class WarmTrialStart : public CalculationTest {
protected:
    static Point compute(const Fractions& n, double t = 400.0) {
        SET_TEMPERATURE(t);
        SET_COMPONENT_AMOUNT(pbsnbi::PB, n[pbsnbi::S_PB]);
        SET_COMPONENT_AMOUNT(pbsnbi::SN, n[pbsnbi::S_SN]);
        SET_COMPONENT_AMOUNT(pbsnbi::BI, n[pbsnbi::S_BI]);
        SGMCC0();
        Point p;
        const ACTIVE_SYSTEM& as = active_system();
        p.status = calculation_conditions().S1STATUS;
        int first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
            double total = 0.0;
            Fractions x{};
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) total += as.SPECIES_AMOUNT(s);
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k) && total > 0.0; ++s)
                x[element(as.SPECIES_NAME(s).view())] = as.SPECIES_AMOUNT(s) / total;
            p.present.push_back(as.PHASE_PRESENT(k));
            p.amount.push_back(as.PHASE_PRESENT(k) != 0 ? total : 0.0);
            p.composition.push_back(x);
        }
        for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c)
            p.mu[element(ACT_COMPONENT_NAME(c).view())] = as.REFERENCE_PARTIAL_GIBBS(c);
        p.g = as.REFERENCE_GIBBS_TOTAL;
        return p;
    }
};

/// The equilibrium of the present phases of P at T and the overall amounts
/// N (Bi, Pb, Sn) by hand: per present phase x(Sn), x(Bi) and its amount,
/// where the exact potentials of all present phases agree and the balance
/// holds; Newton's method from P's result rounded to 0.01 (fractions) and
/// 0.01 mol. Returns the amounts and compositions by phase as P holds them.
Point hand_equilibrium(const Point& p, double t, const Fractions& n) {
    std::vector<std::size_t> phases;
    for (std::size_t k = 0; k < p.present.size(); ++k)
        if (p.present[k] != 0) phases.push_back(k);
    const std::size_t np = phases.size();
    std::vector<double> start;
    for (std::size_t k : phases) {
        start.push_back(p.composition[k][pbsnbi::S_SN] * (1.0 + 1e-4));
        start.push_back(p.composition[k][pbsnbi::S_BI] * (1.0 - 1e-4));
    }
    for (std::size_t k : phases) start.push_back(p.amount[k] * (1.0 + 1e-4));
    const auto fractions = [](const std::vector<double>& u, std::size_t q) {
        return Fractions{u[2 * q + 1], 1.0 - u[2 * q] - u[2 * q + 1], u[2 * q]};
    };
    const std::vector<double> v = pbsnbi::hand_newton(start, [&](const std::vector<double>& u) {
        std::vector<double> r;
        const Fractions m0 = pbsnbi::hand_exact_potentials(hand_phase(phases[0]), t, fractions(u, 0));
        for (std::size_t q = 1; q < np; ++q) {
            const Fractions mq = pbsnbi::hand_exact_potentials(hand_phase(phases[q]), t, fractions(u, q));
            for (std::size_t e = 0; e < 3; ++e) r.push_back((m0[e] - mq[e]) / (pbsnbi::R * t));
        }
        for (std::size_t e = 0; e < 3; ++e) {
            double s = -n[e];
            for (std::size_t q = 0; q < np; ++q) s += u[2 * np + q] * fractions(u, q)[e];
            r.push_back(s);
        }
        return r;
    });
    Point h = p;
    for (std::size_t q = 0; q < np; ++q) {
        h.amount[phases[q]] = v[2 * np + q];
        h.composition[phases[q]] = fractions(v, q);
    }
    return h;
}

TEST_F(WarmTrialStart, PointsStartedFromANeighbourAtAnotherCompositionAreTheEquilibrium) {
    const double t = 400.0;
    // Paths through the section at 400 K (mol of Bi, Pb, Sn; 1 mol in all).
    struct Path {
        Fractions from, to;
        int points;
    };
    const Path paths[] = {{{0.02, 0.96, 0.02}, {0.02, 0.02, 0.96}, 48},
                          {{0.30, 0.68, 0.02}, {0.30, 0.02, 0.68}, 33},
                          {{0.02, 0.49, 0.49}, {0.60, 0.20, 0.20}, 29},
                          {{0.55, 0.40, 0.05}, {0.05, 0.15, 0.80}, 25}};
    int by_phases[4] = {};
    for (const Path& path : paths) {
        load_system("minimiser/data/pbsnbi.mpi", t, {0.6, 0.3, 0.1});
        reset_warm_step();
        set_warm_step_mode(WarmStepMode::ON);
        std::vector<Fractions> ns;
        std::vector<Point> warm, again;
        for (int i = 0; i <= path.points; ++i) {
            const double s = static_cast<double>(i) / path.points;
            Fractions n{};
            for (std::size_t e = 0; e < 3; ++e) n[e] = path.from[e] + s * (path.to[e] - path.from[e]);
            ns.push_back(n);
            warm.push_back(compute(n));
            again.push_back(compute(n));
        }
        const WARM_STEP_STATE& w = warm_step_state();
        EXPECT_EQ(w.TRIALS, 2 * path.points + 1);
        EXPECT_GE(w.KEPT_TRIALS, path.points * 7 / 4);
        set_warm_step_mode(WarmStepMode::OFF);
        for (std::size_t i = 0; i < ns.size(); ++i) {
            SCOPED_TRACE(std::to_string(ns[i][0]) + " " + std::to_string(ns[i][1]) + " " + std::to_string(ns[i][2]));
            reset_warm_step();
            const Point cold = compute(ns[i]);
            const Point& p = warm[i];
            ASSERT_EQ(p.status, 0);
            ASSERT_EQ(cold.status, 0);
            ASSERT_EQ(p.present, cold.present);
            int np = 0;
            for (std::size_t k = 0; k < p.present.size(); ++k) np += p.present[k] != 0 ? 1 : 0;
            ++by_phases[np];
            const Point hand = hand_equilibrium(p, t, ns[i]);
            for (std::size_t k = 0; k < p.present.size(); ++k) {
                // The trial from the point itself: the iteration from the
                // neighbour ends where the converged iteration ends.
                EXPECT_NEAR(p.amount[k], again[i].amount[k], 5e-8) << k;
                EXPECT_NEAR(p.amount[k], cold.amount[k], 1e-6) << k;
                EXPECT_NEAR(p.amount[k], hand.amount[k], 1e-7) << k;
                for (std::size_t e = 0; e < 3 && p.present[k] != 0; ++e)
                    EXPECT_NEAR(p.composition[k][e], hand.composition[k][e], 1e-7) << k << " " << e;
            }
            double sum_n_mu = 0.0;
            for (std::size_t e = 0; e < 3; ++e) sum_n_mu += ns[i][e] * p.mu[e];
            EXPECT_NEAR(p.g, sum_n_mu, 1e-9 * std::fabs(p.g));
            double by_hand = 0.0;
            for (std::size_t k = 0; k < p.present.size(); ++k)
                if (p.present[k] != 0)
                    by_hand += hand.amount[k] * pbsnbi::hand_gibbs(hand_phase(k), t, hand.composition[k]);
            EXPECT_NEAR(p.g, by_hand, 1e-9 * std::fabs(p.g));
        }
    }
    // The paths cross fields of one, two and three phases.
    EXPECT_GE(by_phases[1], 10);
    EXPECT_GE(by_phases[2], 10);
    EXPECT_GE(by_phases[3], 3);
}

TEST_F(WarmTrialStart, AStartCarriedOnAlongTheStepIsTheEquilibriumWhereTheStepTurns) {
    // Steps in temperature, in composition and in both, with turns, stops
    // and a jump: the trial carries the amounts on only along a straight
    // step of like points; every point has the phases of the cold
    // calculation, amounts within 1e-6 mol of it and 1e-7 of the
    // equilibrium by hand, and G = sum n mu.
    struct Step {
        double t;
        Fractions n;
    };
    std::vector<Step> steps;
    for (int i = 0; i <= 12; ++i) steps.push_back({390.0 + i, {0.30, 0.40, 0.30}});       // on in T
    for (int i = 1; i <= 6; ++i) steps.push_back({402.0 - 2.0 * i, {0.30, 0.40, 0.30}});  // back, twice as far
    for (int i = 1; i <= 8; ++i) steps.push_back({390.0, {0.30 + 0.01 * i, 0.40 - 0.01 * i, 0.30}});  // in n
    for (int i = 1; i <= 8; ++i) steps.push_back({390.0 + i, {0.38, 0.32 + 0.005 * i, 0.30 - 0.005 * i}});  // both
    steps.push_back({398.0, {0.38, 0.36, 0.26}});  // a stop
    steps.push_back({420.0, {0.20, 0.50, 0.30}});  // a jump
    for (int i = 1; i <= 6; ++i) steps.push_back({420.0 - 3.0 * i, {0.20, 0.50, 0.30}});
    load_system("minimiser/data/pbsnbi.mpi", steps[0].t, {0.4, 0.3, 0.3});
    reset_warm_step();
    set_warm_step_mode(WarmStepMode::ON);
    std::vector<Point> warm;
    for (const Step& s : steps) warm.push_back(compute(s.n, s.t));
    const WARM_STEP_STATE& w = warm_step_state();
    EXPECT_EQ(w.TRIALS, static_cast<long>(steps.size()) - 1);
    EXPECT_GE(w.KEPT_TRIALS, w.TRIALS * 3 / 4);
    set_warm_step_mode(WarmStepMode::OFF);
    int two_or_three = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::to_string(steps[i].t) + " K, " + std::to_string(steps[i].n[0]) + " " +
                     std::to_string(steps[i].n[1]) + " " + std::to_string(steps[i].n[2]));
        reset_warm_step();
        const Point cold = compute(steps[i].n, steps[i].t);
        const Point& p = warm[i];
        ASSERT_EQ(p.status, 0);
        ASSERT_EQ(p.present, cold.present);
        const Point hand = hand_equilibrium(p, steps[i].t, steps[i].n);
        int np = 0;
        for (std::size_t k = 0; k < p.present.size(); ++k) {
            np += p.present[k] != 0 ? 1 : 0;
            EXPECT_NEAR(p.amount[k], cold.amount[k], 1e-6) << k;
            EXPECT_NEAR(p.amount[k], hand.amount[k], 1e-7) << k;
        }
        two_or_three += np >= 2 ? 1 : 0;
        double sum_n_mu = 0.0;
        for (std::size_t e = 0; e < 3; ++e) sum_n_mu += steps[i].n[e] * p.mu[e];
        EXPECT_NEAR(p.g, sum_n_mu, 1e-9 * std::fabs(p.g));
    }
    EXPECT_GE(two_or_three, static_cast<int>(steps.size()) / 2);
}

}  // namespace
}  // namespace kv::test
