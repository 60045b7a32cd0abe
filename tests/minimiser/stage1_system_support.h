// Shared set-up of the stage-1 tests on real phases: a system data file read
// by the loader, the active system filled by hand as the problem preparation
// fills it (every phase in play, one row per component), a run of the
// stage-1 driver, and the independent checks of an equilibrium: mass
// balance, G = sum of n mu, equal potentials of the present species and no
// negative driving force of what is left out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/options.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "minimiser/stage1_pass.h"
#include "minimiser/stage1_results.h"
#include "models/loaded_system_support.h"
#include "optimise/quasi_newton.h"

namespace kv::test {

class Stage1SystemTest : public LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        reset_option_defaults();
        reset_stage1_state();
        optimiser_settings() = OPTIMISER_SETTINGS{};
        stage1_data().ISTAGE = 1;
        stage1_data().TRACE_LEVEL = 0;
        shared_units().RESULTS_UNIT = LISTING;
        calculation_conditions().CALC_SCREEN_UNIT = LISTING;
    }

    /// Loads FILE (under tests/) and fills the active system: every phase of
    /// class not 0 (KINDS, when given, the phase kinds of the active phases),
    /// the components as the rows with AMOUNTS, at T and P; the start point
    /// splits each component's amount evenly over the species holding it.
    void prepare(const std::string& file, double t, double p, const Reals& amounts, const std::vector<int>& kinds = {}) {
        ASSERT_TRUE(load(test_file(file)));
        set_conditions(t, p);
        calculation_conditions().PRESSURE_VOLUME_SWITCH = KV_TRUE;
        fill_active_system(amounts, kinds);
    }

    static void fill_active_system(const Reals& amounts, const std::vector<int>& kinds = {}) {
        const SYSTEM_DEFINITION& sd = system_definition();
        ACTIVE_SYSTEM& as = active_system();
        build_active_system();
        const int nc = sd.NUMBER_OF_COMPONENTS;
        // Species of the active phases in order, from the phases as read.
        int s = 0;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            const int k = as.PHASE_ACT_TO_INIT(uj);
            as.PHASE_TYPE_CODE(uj) = j <= static_cast<int>(kinds.size()) ? kinds[uj - 1] : sd.PHASE_TYPE_CODE(static_cast<std::size_t>(k));
            as.PHASE_CLASS(uj) = sd.PHASE_CLASS(static_cast<std::size_t>(k));
            const int first = sd.PHASE_FIRST_SPECIES(static_cast<std::size_t>(k));
            for (int q = 0; q < as.PHASE_SPECIES_COUNT(uj); ++q) {
                const auto us = static_cast<std::size_t>(++s);
                const auto from = static_cast<std::size_t>(first + q);
                as.SPECIES_NAME(us) = sd.SPECIES_NAME(from);
                as.SPECIES_IN_PLAY(us) = 1;
                as.SPECIES_STAGE_STATUS(us) = 1;
                for (int c = 1; c <= nc; ++c)
                    as.STOICHIOMETRY(us, static_cast<std::size_t>(c)) = sd.STOICHIOMETRY(from, static_cast<std::size_t>(c));
            }
        }
        as.NUMBER_OF_COMPONENTS = nc;
        as.NUMBER_OF_ROWS = nc;
        for (int c = 1; c <= nc; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            as.COMPONENT_NAME(uc) = sd.COMPONENT_NAME(uc);
            as.ROW_TYPE(uc) = 1;
            as.ROW_AMOUNT(uc) = as.ROW_AMOUNT_KEPT(uc) = amounts[uc - 1];
            as.COMPONENT_MOLAR_MASS(uc) = sd.COMPONENT_MOLAR_MASS(uc);
        }
        // Start: each component shared evenly by the species that hold it.
        for (int i = 1; i <= s; ++i) {
            double y = 0.0;
            for (int c = 1; c <= nc; ++c) {
                int holders = 0;
                for (int j = 1; j <= s; ++j)
                    if (as.STOICHIOMETRY(static_cast<std::size_t>(j), static_cast<std::size_t>(c)) != 0.0) ++holders;
                const double a = as.STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(c));
                if (a != 0.0) y += amounts[static_cast<std::size_t>(c - 1)] / holders / a / nc;
            }
            as.SPECIES_AMOUNT(static_cast<std::size_t>(i)) = y;
        }
        model_state().TEMP_LAST = -1000.0;
        stage1_data().NEVAL_S1 = 0;
    }

    static int nsp() { return active_system().NUMBER_OF_SPECIES; }
    static int nrow() { return active_system().NUMBER_OF_ROWS; }
    static double rt() { return GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE; }
    /// The row multiplier lambda_k (the component potential over R T).
    static double lambda(int k) { return stage1_data().XLAGR(static_cast<std::size_t>(nsp() + k)); }
    static double a(int k, int s) {
        return active_system().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(k));
    }
    static double y(int s) { return active_system().SPECIES_AMOUNT(static_cast<std::size_t>(s)); }
    static int first_species(int j) {
        int s = 1;
        for (int k = 1; k < j; ++k) s += active_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        return s;
    }
    /// The active phase of that name (the first copy); 0 when none.
    static int active_phase(const std::string& name) {
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j)
            if (as.PHASE_NAME(static_cast<std::size_t>(j)) == name) return j;
        return 0;
    }
    static bool present(const std::string& name) {
        const int j = active_phase(name);
        return j > 0 && active_system().PHASE_PRESENT(static_cast<std::size_t>(j)) == 1;
    }

    /// G / (R T) of one active phase J at the mole fractions X, from GFECLC.
    static double phase_g(int j, const Reals& x) {
        const ACTIVE_SYSTEM& as = active_system();
        const auto uj = static_cast<std::size_t>(j);
        const int n = nsp(), first = first_species(j), count = as.PHASE_SPECIES_COUNT(uj);
        Reals amount(static_cast<std::size_t>(n), 0.0), xfrac(amount), xlog(amount), mu(amount), mu0(amount), co(amount);
        for (int q = 0; q < count; ++q) {
            const auto i = static_cast<std::size_t>(first + q - 1);
            amount[i] = xfrac[i] = x[static_cast<std::size_t>(q)];
            xlog[i] = x[static_cast<std::size_t>(q)] > 0.0 ? std::log(x[static_cast<std::size_t>(q)]) : 0.0;
        }
        datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uj);
        int option = as.PHASE_DATA_FORMAT_TYPE(uj);
        double g = 0.0;
        GFECLC(2, n, count, as.PHASE_MODEL_NUMBER(uj), as.PHASE_MODEL_ORDINAL(uj), option, first, out(amount),
               out(xfrac), out(xlog), g, out(mu), out(mu0), out(co));
        return g;
    }

    /// The checks of a stage-1 equilibrium of a system whose components are
    /// the rows (reference energies 0): status usable; mass balance; the
    /// Gibbs energy G = RT sum b_k lambda_k; every species of a present phase
    /// at its potential sum_k a_ks lambda_k; the driving force of every
    /// absent binary solution and pure phase not positive on a grid.
    void expect_equilibrium(double potential_tol = 1e-4) {
        const ACTIVE_SYSTEM& as = active_system();
        const int n = nsp(), m = nrow();
        const int status = calculation_conditions().S1STATUS;
        ASSERT_TRUE(status == 0 || status == 6) << "S1STATUS " << status;
        // Mass balance over all species (absent phases keep their tiny amounts).
        for (int k = 1; k <= m; ++k) {
            double sum = 0.0;
            for (int s = 1; s <= n; ++s) sum += a(k, s) * y(s);
            EXPECT_NEAR(sum, as.ROW_AMOUNT(static_cast<std::size_t>(k)), 1e-8) << "row " << k;
        }
        // The system Gibbs energy from the potentials, against the objective.
        int mode = 2;
        Reals grad(static_cast<std::size_t>(n));
        double g = 0.0;
        optimiser_settings().OBJECTIVE_ORIGIN = 0.0;
        KV_S1FNOPT2(mode, n, as.SPECIES_AMOUNT.data(), g, grad.data(), nullptr, 0, nullptr, 0);
        double sum_b_lambda = 0.0;
        for (int k = 1; k <= m; ++k) sum_b_lambda += as.ROW_AMOUNT(static_cast<std::size_t>(k)) * lambda(k);
        EXPECT_NEAR(g, sum_b_lambda, 1e-6 * std::fabs(g));
        EXPECT_NEAR(stage1_data().GFE, g * rt(), 1e-6 * std::fabs(g * rt()));
        // Present phases: every species at the potential of its components.
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            if (as.PHASE_PRESENT(uj) != 1) continue;
            for (int q = 0; q < as.PHASE_SPECIES_COUNT(uj); ++q) {
                const int s = first_species(j) + q;
                double mu = 0.0;
                for (int k = 1; k <= m; ++k) mu += a(k, s) * lambda(k);
                EXPECT_NEAR(grad[static_cast<std::size_t>(s - 1)], mu, potential_tol)
                    << as.PHASE_NAME(uj).trimmed_str() << " species " << q + 1;
            }
        }
        // Absent phases: G - sum x_k mu_k of their own compositions is not negative.
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            if (as.PHASE_PRESENT(uj) == 1) continue;
            const int count = as.PHASE_SPECIES_COUNT(uj), first = first_species(j);
            auto driving = [&](const Reals& x) {
                double d = -phase_g(j, x);
                for (int q = 0; q < count; ++q)
                    for (int k = 1; k <= m; ++k) d += x[static_cast<std::size_t>(q)] * a(k, first + q) * lambda(k);
                return d;
            };
            double worst = -1e300;
            if (count == 1) worst = driving({1.0});
            if (count == 2)
                for (int i = 1; i < 1000; ++i) worst = std::max(worst, driving({1.0 - i / 1000.0, i / 1000.0}));
            EXPECT_LE(worst, 1e-6) << as.PHASE_NAME(uj).trimmed_str() << " would lower the Gibbs energy";
        }
    }
};

}  // namespace kv::test
