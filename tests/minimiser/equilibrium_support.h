// Shared set-up of the equilibrium tests: the Pb-Sn system of the bundled
// assessment read from tests/minimiser/data/pbsn.mpi, an active system
// filled by hand as the problem preparation fills it, a common tangent of
// two phases found independently of the minimiser, and the physical checks
// of a computed equilibrium: mass balance, G = sum n mu, equal chemical
// potentials in every present phase, no positive driving force of an absent
// phase (each evaluated at its own minimum), the phase rule.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/pbsn_functions.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"
#include "models/loaded_system_support.h"
#include "models/model_state.h"

namespace kv::test {

using stage2::FIX_PHASE;
using stage2::FIX_POS;
using stage2::FIX_SPECIES;
using stage2::FIX_TYPE;
using stage2::FIX_VALUE;
using stage2::NFIX;

/// Active phases of the fixture, in file order.
constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;

/// The unary Gibbs energies (J/mol) of the assessment by hand.
using pbsn::ghserpb;
using pbsn::ghsersn;
using pbsn::gsnfcc;
using pbsn::gsnliq;

/// What a computed equilibrium is checked against.
struct Tolerances {
    double mass = 1e-9;          // mol
    double gibbs = 1e-6;         // relative
    double potential = 1e-6;     // units of R T
    double driving_force = 1e-6; // units of R T
};

class EquilibriumTest : public LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test_file("minimiser/data/pbsn.mpi")));
        reset_stage1_state();
        reset_stage2_state();
    }

    /// The conditions: T (K), 1e5 Pa, one mole of Pb(1-x)Sn(x).
    static void set_pbsn_conditions(double t, double x) {
        SET_TEMPERATURE(t);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.CALC_PRESSURE = 1e5;
        c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
        SYSTEM_DEFINITION& sd = system_definition();
        sd.COMPONENT_AMOUNT[1] = 1.0 - x;
        sd.COMPONENT_AMOUNT[2] = x;
    }

    /// The active system as the problem preparation fills it for the
    /// amounts of the system definition, with the species amounts START (mol).
    static void fill_active_system(const Reals& start) {
        const SYSTEM_DEFINITION& sd = system_definition();
        build_active_system();
        ACTIVE_SYSTEM& as = active_system();
        const int nc = sd.NUMBER_OF_COMPONENTS;
        as.NUMBER_OF_COMPONENTS = nc;
        as.NUMBER_OF_ROWS = nc;
        as.ADDED_ROW_COUNT = 0;
        for (int k = 1; k <= nc; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            as.COMPONENT_NAME(uk) = sd.COMPONENT_NAME(uk);
            as.ROW_TYPE(uk) = 1;
            as.ROW_AMOUNT(uk) = as.ROW_AMOUNT_KEPT(uk) = sd.COMPONENT_AMOUNT[uk];
        }
        int vars = as.NUMBER_OF_SPECIES;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            as.PHASE_TYPE_CODE(uj) = sd.PHASE_TYPE_CODE(static_cast<std::size_t>(as.PHASE_ACT_TO_INIT(uj)));
            as.PHASE_CLASS(uj) = 1;
            if (as.PHASE_TYPE_CODE(uj) == 3 || as.PHASE_TYPE_CODE(uj) == 5) ++vars;
        }
        as.NUMBER_OF_VARIABLES = vars;
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) {
            const auto us = static_cast<std::size_t>(s);
            as.SPECIES_NAME(us) = sd.SPECIES_NAME(us);
            for (int k = 1; k <= nc; ++k)
                as.STOICHIOMETRY(us, static_cast<std::size_t>(k)) = sd.STOICHIOMETRY(us, static_cast<std::size_t>(k));
            as.SPECIES_USABLE(us) = 1;
            as.SPECIES_STAGE_STATUS(us) = 1;
            as.SPECIES_IN_PLAY(us) = 1;
            as.SPECIES_AMOUNT(us) = start[s - 1];
        }
        NFIX() = 0;
        calculation_state().REQUIRED_SUM_ON = KV_FALSE;
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }

    /// Stage 2 as the calculation entry runs it after a clean stage 1.
    static void run_stage2_after_stage1(int iprint = -2) {
        STAGE1_DATA& d = stage1_data();
        d.ISTAGE = 0;
        d.TRACE_LEVEL = iprint;
        SET_STAGES_REQUIRED(0);
        calculation_state().STAGE1_CLEAN = KV_TRUE;
        calculation_state().STAGE2_CLEAN = KV_FALSE;
        run_stage2();
    }

    static double rt() { return GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE; }

    /// The first species and the species count of active phase J.
    static std::pair<int, int> species_of(int j) {
        const ACTIVE_SYSTEM& as = active_system();
        int first = 1;
        for (int k = 1; k < j; ++k) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        return {first, as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(j))};
    }

    /// The chemical potentials over R T of the species of PHASE (one or two
    /// species) at mole fraction X of its second species, the phase alone
    /// holding one mole.
    static Reals phase_potentials(int phase, double x) {
        const ACTIVE_SYSTEM& as = active_system();
        Reals n(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
        const auto [first, count] = species_of(phase);
        const auto f = static_cast<std::size_t>(first - 1);
        if (count == 1) {
            n[f] = 1.0;
            return {evaluate(2, n).mu[f]};
        }
        n[f] = 1.0 - x;
        n[f + 1] = x;
        const Evaluation e = evaluate(2, n);
        return {e.mu[f], e.mu[f + 1]};
    }

    /// The potential over R T of species S from the component potentials.
    static double component_sum(int s, const Reals& lambda) {
        const ACTIVE_SYSTEM& as = active_system();
        double mu = 0.0;
        for (std::size_t k = 1; k <= lambda.size(); ++k)
            mu += as.STOICHIOMETRY(static_cast<std::size_t>(s), k) * lambda[k - 1];
        return mu;
    }

    /// The common tangent of two phases (x of Sn in each), by Newton steps on
    /// the equality of both chemical potentials, from X1 and X2.
    static bool common_tangent(int p1, int p2, double& x1, double& x2) {
        for (int it = 0; it < 60; ++it) {
            auto residual = [&](double a, double b) {
                const Reals m1 = phase_potentials(p1, a), m2 = phase_potentials(p2, b);
                return std::pair<double, double>{m1[0] - m2[0], m1[1] - m2[1]};
            };
            const auto r = residual(x1, x2);
            if (std::fabs(r.first) < 1e-13 && std::fabs(r.second) < 1e-13) return true;
            const double h1 = 1e-7 * std::min(x1, 1.0 - x1), h2 = 1e-7 * std::min(x2, 1.0 - x2);
            const auto a = residual(x1 + h1, x2), b = residual(x1 - h1, x2);
            const auto c = residual(x1, x2 + h2), d = residual(x1, x2 - h2);
            const double j11 = (a.first - b.first) / (2 * h1), j21 = (a.second - b.second) / (2 * h1);
            const double j12 = (c.first - d.first) / (2 * h2), j22 = (c.second - d.second) / (2 * h2);
            const double det = j11 * j22 - j12 * j21;
            double d1 = -(j22 * r.first - j12 * r.second) / det, d2 = -(-j21 * r.first + j11 * r.second) / det;
            // Stay inside (0, 1).
            double step = 1.0;
            while (x1 + step * d1 <= 0.0 || x1 + step * d1 >= 1.0 || x2 + step * d2 <= 0.0 || x2 + step * d2 >= 1.0)
                step *= 0.5;
            x1 += step * d1;
            x2 += step * d2;
        }
        return false;
    }

    /// The least value over the compositions of PHASE of the sum of x_i (mu_i
    /// - sum_k A(k,i) lambda_k) (units of R T): minus its largest driving force.
    static double least_driving_value(int phase, const Reals& lambda) {
        const auto [first, count] = species_of(phase);
        if (count == 1) return phase_potentials(phase, 0.0)[0] - component_sum(first, lambda);
        const double l1 = component_sum(first, lambda), l2 = component_sum(first + 1, lambda);
        auto f = [&](double x) {
            const Reals mu = phase_potentials(phase, x);
            return (1.0 - x) * (mu[0] - l1) + x * (mu[1] - l2);
        };
        constexpr int N = 400;
        double best = 1e300, xb = 0.5;
        for (int i = 1; i < N; ++i) {
            const double x = static_cast<double>(i) / N;
            const double v = f(x);
            if (v < best) {
                best = v;
                xb = x;
            }
        }
        // Near the ends on a logarithmic scale, where a dilute minimum lies.
        for (double x = 1e-9; x < 1.0 / N; x *= 1.5)
            for (double y : {x, 1.0 - x})
                if (const double v = f(y); v < best) {
                    best = v;
                    xb = y;
                }
        // Golden-section refinement around the best point.
        return std::min(best, golden_minimum(f, std::max(xb - 1.0 / N, 1e-12), std::min(xb + 1.0 / N, 1.0 - 1e-12)));
    }

    /// The least value of F on [A, B] by golden-section steps (F unimodal there).
    template <class F>
    static double golden_minimum(F f, double a, double b) {
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int it = 0; it < 80; ++it) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (f(c) < f(d))
                b = d;
            else
                a = c;
        }
        return f(0.5 * (a + b));
    }

    /// The physical checks of the equilibrium in the active system; PRESENT
    /// the active phases that must be present (and no other).
    static void expect_equilibrium(const std::vector<int>& present, const Tolerances& tol = {}) {
        const ACTIVE_SYSTEM& as = active_system();
        const int nsp = as.NUMBER_OF_SPECIES, nc = as.NUMBER_OF_COMPONENTS;
        const double RT = rt();
        // Read the results before any evaluation overwrites them.
        std::vector<int> found;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j)
            if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) != 0) found.push_back(j);
        EXPECT_EQ(found, present);
        Reals n(static_cast<std::size_t>(nsp));
        for (int s = 1; s <= nsp; ++s) n[s - 1] = as.SPECIES_AMOUNT(static_cast<std::size_t>(s));
        Reals lambda(static_cast<std::size_t>(nc)), b(static_cast<std::size_t>(nc));
        for (int k = 1; k <= nc; ++k) {
            lambda[k - 1] = as.REFERENCE_PARTIAL_GIBBS(static_cast<std::size_t>(k)) / RT;
            b[k - 1] = as.ROW_AMOUNT(static_cast<std::size_t>(k));
        }
        const double g_result = as.REFERENCE_GIBBS_TOTAL;

        // Mass balance.
        for (int k = 1; k <= nc; ++k) {
            double total = 0.0;
            for (int s = 1; s <= nsp; ++s) total += n[s - 1] * as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(k));
            EXPECT_NEAR(total, b[k - 1], tol.mass) << "component " << k;
        }
        // Species of phases that are not present hold nothing.
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            if (std::find(present.begin(), present.end(), j) != present.end()) continue;
            const auto [first, count] = species_of(j);
            for (int s = first; s < first + count; ++s) EXPECT_EQ(n[s - 1], 0.0) << "species " << s;
        }

        // G = sum of n mu over the components, and the result's own G.
        const Evaluation e = evaluate(2, n);
        const double g = e.g * RT;
        double sum = 0.0;
        for (int k = 0; k < nc; ++k) sum += b[k] * lambda[k] * RT;
        EXPECT_NEAR(sum, g, tol.gibbs * std::fabs(g));
        EXPECT_NEAR(g_result, g, tol.gibbs * std::fabs(g));

        // Every species of a present phase has the potential of its components.
        for (int j : present) {
            const auto [first, count] = species_of(j);
            for (int s = first; s < first + count; ++s)
                EXPECT_NEAR(e.mu[static_cast<std::size_t>(s - 1)], component_sum(s, lambda), tol.potential)
                    << "species " << s;
        }
        // No phase, present or left out, could lower the Gibbs energy at
        // any composition of its own.
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j)
            EXPECT_GE(least_driving_value(j, lambda), -tol.driving_force) << "phase " << j;
        // The phase rule at fixed T and P.
        EXPECT_LE(static_cast<int>(found.size()), nc);
    }
};

}  // namespace kv::test
