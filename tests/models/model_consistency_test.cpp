// One check for every model routine, on small fixtures read by the loader
// and evaluated through GFECL: the chemical potentials are the derivatives
// of the phase's Gibbs energy over the amounts (central differences), and
// for the models whose Gibbs energy is homogeneous in the amounts G = sum
// n_i mu_i and Gibbs-Duhem (sum n_i dmu_i / dn_j = 0) hold.
//
// To add a model: add rows to kFixtures, each a system data file (under
// tests/), the phase evaluated (the file's other phases take no part), the
// temperature and pressure, the amounts of the phase's species and the rule
// by which the caller forms XLOG for that phase kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "loaded_system_support.h"
#include "minimiser/derivative_test.h"
#include "minimiser/stage1_driver.h"

using namespace kv;

namespace {

using test::Reals;

/// How the caller forms XLOG of the phase's species from their amounts.
using XlogRule = std::function<Reals(const Reals&)>;

/// No logarithmic term (pure condensed phases).
Reals xlog_none(const Reals& n) { return Reals(n.size(), 0.0); }

/// ln x_i (solutions, the gas at a given pressure).
Reals xlog_mole_fractions(const Reals& n) {
    double sum = 0.0;
    for (double v : n) sum += v;
    Reals l(n.size());
    for (std::size_t i = 0; i < n.size(); ++i) l[i] = std::log(n[i] / sum);
    return l;
}

/// The simple aqueous phase: ln(n_s / (n_1 + c_0)) for the solutes.
Reals xlog_aqueous(const Reals& n) {
    const double d = n[0] + system_definition().AQUEOUS_OFFSET_AMOUNT;
    Reals l(n.size(), 0.0);
    for (std::size_t i = 1; i < n.size(); ++i) l[i] = std::log(n[i] / d);
    return l;
}

struct Fixture {
    const char* file;   // under tests/
    const char* phase;  // the phase evaluated
    double t, p;        // K, Pa
    Reals amounts;      // mol, one per species of the phase
    XlogRule xlog;
    /// G = sum n mu and Gibbs-Duhem hold (not for the aqueous phase with
    /// its solvent offset: G = sum n mu + c_0 mu_1).
    bool homogeneous = true;
    /// The request evaluated (models 7 and 10 give their potentials from 1 on).
    int iopt = 0;
};

const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> f = {
        // Model 1, every layout code.
        {"datafile/data/pure_phases.mpi", "CU_S", 900.0, 101325.0, {1.7}, xlog_none},
        {"datafile/data/pure_phases.mpi", "CUO_S", 700.0, 101325.0, {0.4}, xlog_none},
        {"datafile/data/pure_range_forms.mpi", "BCC_RANGES", 1000.0, 101325.0, {2.0}, xlog_none},
        {"datafile/data/pure_range_forms.mpi", "FE_CPHS", 1500.0, 101325.0, {1.5}, xlog_none},
        {"datafile/data/pure_range_forms.mpi", "FE_MAGNETIC", 900.0, 101325.0, {2.0}, xlog_none},
        {"datafile/data/pure_range_forms.mpi", "FE_VOLUME", 1000.0, 1.0e9, {1.2}, xlog_none},
        {"datafile/data/pure_range_forms.mpi", "FE_PRESSURE", 600.0, 1.0e9, {0.7}, xlog_none},
        // Model 2 at a given pressure, model 3.
        {"datafile/data/gas_and_aqueous.mpi", "GAS", 1500.0, 2.0e5, {0.3, 0.5, 0.2}, xlog_mole_fractions},
        {"datafile/data/gas_and_aqueous.mpi", "AQUEOUS", 298.15, 101325.0, {1.0, 0.1}, xlog_aqueous, false},
        // Model 4: binary, magnetic, pressure, ternary, quaternary; the
        // viscosity and property layouts; the older layout (OGFEF4).
        {"datafile/data/redlich_kister.mpi", "LIQUID", 1000.0, 101325.0, {0.3, 0.7}, xlog_mole_fractions},
        {"datafile/data/redlich_kister.mpi", "FCC_A1", 1000.0, 1.0e8, {0.2, 0.3, 0.4, 0.1}, xlog_mole_fractions},
        {"datafile/data/redlich_kister_variants.mpi", "SLAG_VISCOUS", 1800.0, 101325.0, {0.6, 0.4},
         xlog_mole_fractions},
        {"datafile/data/redlich_kister_variants.mpi", "SLAG_PROPERTIES", 1800.0, 101325.0, {0.35, 0.65},
         xlog_mole_fractions},
        {"datafile/data/redlich_kister_variants.mpi", "SLAG_CPHS", 1600.0, 101325.0, {0.45, 0.55},
         xlog_mole_fractions},
        {"models/data/pbsn_liquid.mpi", "LIQUID", 600.0, 101325.0, {0.5, 0.5}, xlog_mole_fractions},
        {"models/data/older_redlich_kister.mpi", "OLD_RK", 800.0, 1.0e8, {0.2, 0.3, 0.5}, xlog_mole_fractions},
        {"models/data/older_redlich_kister.mpi", "OLD_CPHS", 800.0, 101325.0, {0.4, 0.6}, xlog_mole_fractions},
        // Models 17, 18 and 20: the polymer, the dilute solution, the real gas.
        {"datafile/data/solution_families.mpi", "POLYMER", 1000.0, 101325.0, {0.3, 0.9}, xlog_mole_fractions},
        {"datafile/data/solution_families.mpi", "DILUTE", 800.0, 101325.0, {0.6, 0.3, 0.1}, xlog_mole_fractions},
        {"datafile/data/solution_families.mpi", "GAS", 1000.0, 1.0e6, {0.3, 0.7}, xlog_mole_fractions},
        // Models 14 and 19: Na+, Cl-, Ca+2 in water with every kind of Pitzer term.
        {"datafile/data/pitzer_aqueous.mpi", "AQUEOUS", 298.15, 101325.0, {55.5, 0.3, 0.5, 0.1}, xlog_aqueous},
        {"models/data/modified_pitzer.mpi", "AQUEOUS", 350.0, 101325.0, {10.0, 0.3, 0.5, 0.1}, xlog_mole_fractions},
        // Model 22: the pressure-dependent parameters and the volume of the water.
        {"datafile/data/pressure_pitzer.mpi", "BRINE", 320.0, 5.0e7, {10.0, 0.4, 0.6}, xlog_mole_fractions},
        // Model 5, the current layout (binary, ternary, reciprocal terms,
        // magnetic and pressure terms, one sublattice) and the older layouts 2, 5, 7 and 8.
        {"datafile/data/fixed_sublattice.mpi", "SIG", 1000.0, 101325.0, {0.3, 0.5, 1.1, 1.6}, xlog_mole_fractions},
        {"datafile/data/fixed_sublattice.mpi", "SIG_OLD", 900.0, 101325.0, {0.6, 0.2, 2.0, 1.4},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "CEF_SIMPLE", 1000.0, 101325.0, {0.6, 0.4, 0.25, 0.75},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "CEF_FULL", 700.0, 1.0e8, {0.9, 0.6, 0.5, 1.2, 1.8},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "OLD_FORM5", 1000.0, 101325.0, {0.7, 0.3, 1.0, 2.2},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "OLD_FORM7", 1200.0, 1.0e8, {0.4, 0.5, 1.5, 1.4},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "OLD_FORM8", 800.0, 1.0e8, {0.5, 0.3, 0.2, 1.0},
         xlog_mole_fractions},
        {"models/data/fixed_sublattice_models.mpi", "CEF_ONE", 900.0, 1.0e8, {0.3, 0.7}, xlog_mole_fractions},
        // Model 6: three cations with pair and ternary cell terms; one cation.
        {"datafile/data/slag_cells.mpi", "SLAG", 1000.0, 101325.0, {0.4, 0.3, 0.2, 0.05, 0.03, 0.02}, xlog_none},
        {"datafile/data/slag_cells.mpi", "SLAG2", 1000.0, 101325.0, {2.0}, xlog_none},
        // Model 8: the range form, and the second phase with its own sizes.
        {"datafile/data/size_weighted.mpi", "PYR", 1000.0, 101325.0, {0.3, 0.5, 0.2}, xlog_none},
        {"datafile/data/size_weighted.mpi", "PYR2", 1300.0, 101325.0, {0.8, 1.2}, xlog_none},
        // Model 9: excess sums of both sublattices and a binary*binary term.
        {"datafile/data/variable_site.mpi", "ION9", 1000.0, 101325.0, {0.3, 0.2, 0.4}, xlog_none},
        // Models 11 and 12, both layouts: end members, binary and reciprocal
        // entries, the vacancy of model 12; the older layout of model 11 with
        // its two-sublattice excess.
        {"datafile/data/variable_site.mpi", "ION11B", 1000.0, 101325.0, {0.3, 0.2, 0.2, 0.1}, xlog_mole_fractions},
        {"datafile/data/variable_site.mpi", "ION11", 1000.0, 101325.0, {0.3, 0.2, 0.3, 0.1}, xlog_mole_fractions},
        {"datafile/data/variable_site.mpi", "ION12", 1000.0, 101325.0, {0.3, 0.2, 0.3, 0.2}, xlog_mole_fractions},
        {"datafile/data/variable_site.mpi", "ION12B", 1000.0, 101325.0, {0.3, 0.2, 0.35}, xlog_mole_fractions},
        // Models 7 and 10: the inner solve over the internal variable.
        {"datafile/data/sulphide_liquid.mpi", "MATTE", 1000.0, 101325.0, {0.8, 0.7, 0.5}, xlog_none, true, 1},
        {"datafile/data/sulphide_liquid.mpi", "MATTE10", 1000.0, 101325.0, {0.6, 0.4}, xlog_none, true, 1},
        // Model 16: the chemical-ordering form (magnetic, pressure, a
        // reciprocal term of the disordered set) and the older form.
        {"models/data/chemical_ordering.mpi", "SIMPLE_ORD", 1000.0, 101325.0, {0.45, 0.05, 0.15, 0.35, 1.0},
         xlog_mole_fractions},
        {"models/data/chemical_ordering.mpi",
         "BCC_ORD",
         700.0,
         1.0e8,
         {0.35, 0.2, 0.1, 0.45, 0.6, 0.3},
         xlog_mole_fractions},
        {"models/data/chemical_ordering.mpi", "FCC_OLD", 500.0, 101325.0, {0.4, 0.15, 0.2, 0.3, 1.1},
         xlog_mole_fractions},
        {"models/data/chemical_ordering.mpi", "SIMPLE_OLD", 1000.0, 101325.0, {0.45, 0.05, 0.15, 0.35, 1.0},
         xlog_mole_fractions},
        // Model 13: charged sublattices, a neutral vacancy, the binary-times-binary terms.
        {"models/data/hybrid.mpi", "SLAG", 1500.0, 101325.0, {0.1, 0.2, 0.3, 0.4}, xlog_mole_fractions},
        {"models/data/hybrid.mpi", "OXIDE", 1500.0, 101325.0, {0.3, 0.5}, xlog_mole_fractions},
        // Model 15: the pair-coordination form (magnetic; magnetic, pressure
        // and viscosity) and the reference-coordination form with ternaries.
        {"models/data/quasichemical.mpi", "PAIR_LIQ", 1200.0, 101325.0, {0.4, 0.3, 0.2, 0.25, 0.1, 0.15},
         xlog_mole_fractions},
        {"models/data/quasichemical.mpi", "PAIR_VISC", 1000.0, 1.0e8, {0.3, 0.5, 0.4}, xlog_mole_fractions},
        {"models/data/quasichemical.mpi", "REF_LIQ", 1200.0, 101325.0, {0.4, 0.3, 0.2, 0.25, 0.1, 0.15},
         xlog_mole_fractions},
        // Model 21: two species on each sublattice, exchange terms.
        {"models/data/quasichemical.mpi",
         "QUAD",
         1200.0,
         101325.0,
         {0.1, 0.2, 0.05, 0.3, 0.25, 0.15, 0.1, 0.2, 0.12},
         xlog_mole_fractions},
    };
    return f;
}

class ModelConsistency : public test::LoadedSystemTest {
protected:
    /// A clean state in which only F's phase of its file takes part: the
    /// phase's number, 0 (a failure recorded) when it cannot be set up.
    int set_up(const Fixture& f) {
        SetUp();
        if (const ::testing::AssertionResult loaded = load(test::test_file(f.file)); !loaded) {
            ADD_FAILURE() << loaded.message();
            return 0;
        }
        const int k = phase_named(f.phase);
        if (k < 1) {
            ADD_FAILURE() << "no phase " << f.phase;
            return 0;
        }
        only_phase(k);
        return k;
    }

    /// G / RT and mu / RT of the one phase at N.
    test::Evaluation at(const Fixture& f, const Reals& n) {
        return evaluate(f.iopt, n, {}, f.xlog(n));
    }
};

TEST_F(ModelConsistency, ChemicalPotentialsAreTheDerivativesOfTheGibbsEnergy) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(std::string(f.file) + " " + f.phase);
        const int k = set_up(f);
        ASSERT_GT(k, 0);
        ASSERT_EQ(system_definition().PHASE_SPECIES_COUNT(k), static_cast<int>(f.amounts.size()));
        set_conditions(f.t, f.p);
        model_state().TEMP_LAST = TEMP_LAST_RESET;

        const test::Evaluation e = at(f, f.amounts);
        ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
        ASSERT_TRUE(std::isfinite(e.g));
        const std::size_t m = f.amounts.size();
        // dG/dn_i by central differences.
        for (std::size_t i = 0; i < m; ++i) {
            const double h = 1e-5 * f.amounts[i];
            Reals up = f.amounts, down = f.amounts;
            up[i] += h;
            down[i] -= h;
            const double fd = (at(f, up).g - at(f, down).g) / (2.0 * h);
            EXPECT_NEAR(e.mu[i], fd, 1e-6 * std::max(1.0, std::fabs(fd))) << "species " << i + 1;
        }
        if (!f.homogeneous) continue;
        double sum = 0.0;
        for (std::size_t i = 0; i < m; ++i) sum += f.amounts[i] * e.mu[i];
        EXPECT_NEAR(e.g, sum, 1e-9 * std::max(1.0, std::fabs(e.g)));
        // Gibbs-Duhem: sum_i n_i dmu_i/dn_j = 0 for each j.
        for (std::size_t j = 0; j < m; ++j) {
            const double h = 1e-5 * f.amounts[j];
            Reals up = f.amounts, down = f.amounts;
            up[j] += h;
            down[j] -= h;
            const test::Evaluation a = at(f, up), b = at(f, down);
            double gd = 0.0, scale = 1.0;
            for (std::size_t i = 0; i < m; ++i) {
                const double d = f.amounts[i] * (a.mu[i] - b.mu[i]) / (2.0 * h);
                gd += d;
                scale = std::max(scale, std::fabs(d));
            }
            EXPECT_NEAR(gd, 0.0, 1e-6 * scale) << "amount " << j + 1;
        }
    }
}

// The stage-1 derivative test (directional differences of the stage-1
// objective against its analytic gradient) passes on every fixture, with
// the phase kind that its logarithmic rule stands for.
TEST_F(ModelConsistency, TheStage1DerivativeTestPassesOnEveryFixture) {
    using Rule = Reals (*)(const Reals&);
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(std::string(f.file) + " " + f.phase);
        const int k = set_up(f);
        ASSERT_GT(k, 0);
        set_conditions(f.t, f.p);
        calculation_conditions().PRESSURE_VOLUME_SWITCH = KV_TRUE;
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        ACTIVE_SYSTEM& as = active_system();
        const Rule* rule = f.xlog.target<Rule>();
        // A phase of one species is pure; the simple aqueous phase has its
        // solvent first; every other is a solution, whose mole fractions a
        // model may take even where the caller forms no logarithmic term
        // (model 8 does).
        as.PHASE_TYPE_CODE(1) = f.amounts.size() == 1                       ? 1
                                : rule != nullptr && *rule == xlog_aqueous ? 6
                                                                           : 3;
        const int n = static_cast<int>(f.amounts.size());
        for (int i = 1; i <= n; ++i) as.SPECIES_IN_PLAY(i) = 1;
        stage1_data().TRACE_LEVEL = 3;
        shared_units().RESULTS_UNIT = test::LISTING;  // the listing goes nowhere
        Reals y = f.amounts, g(f.amounts.size()), scratch(f.amounts.size()), w(3 * f.amounts.size());
        double gfe = 0.0;
        int failed = -1, failed2 = -1, iw = 0;
        LOGICAL errset = KV_FALSE;
        KV_S1CHKG(n, y.data(), g.data(), gfe, scratch.data(), 0, &iw, 1, w.data(), 3 * n, failed, failed2, errset);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(failed2, 0);
        EXPECT_FALSE(is_true(errset));
        EXPECT_EQ(datafile_state().GFAIL, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
        EXPECT_FALSE(is_true(TEST_ERROR(DERIVATIVE_TEST_CODE)));
        stage1_data().TRACE_LEVEL = 0;
    }
}

}  // namespace

// The values a routine keeps at a temperature (its refresh, keyed by
// TEMP_LAST) never stand in for those of another state: along a sequence
// that changes the composition, the temperature, the pressure and goes back,
// every evaluation equals, bit for bit, a cold one of the same state (the key
// reset first), and so do the reference energies the refresh writes. Those
// hold the pressure terms of the refresh's pressure: a change of pressure
// alone reaches them only through the reset that prepares every problem,
// so they are compared where the pressure is the refresh's.
TEST_F(ModelConsistency, AWarmEvaluationEqualsAColdOneOfTheSameState) {
    struct State {
        double dt, p_factor, shift;  // T - f.t (K), P / f.p, amount moved from the last species to the first
    };
    const State states[] = {{0.0, 1.0, 0.0}, {0.0, 1.0, 0.05}, {37.0, 1.0, 0.05}, {37.0, 3.0, 0.05},
                            {37.0, 3.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 1.0, 0.05}};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(std::string(f.file) + " " + f.phase);
        const int k = set_up(f);
        ASSERT_GT(k, 0);
        // The components whose reference species lie in the phase: its own species, first to last.
        REFERENCE_LIST& refs = reference_list();
        refs.NREF = std::min(static_cast<int>(f.amounts.size()), REFERENCE_LIST::MAX_COMPONENTS);
        for (int c = 1; c <= refs.NREF; ++c) {
            refs.REF_PHASE(c) = k;
            refs.REF_SPECIES(c) = c;
        }
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        for (std::size_t s = 0; s < std::size(states); ++s) {
            SCOPED_TRACE("state " + std::to_string(s));
            const State& st = states[s];
            Reals n = f.amounts;
            if (n.size() > 1) {
                const double d = st.shift * n.back();
                n.front() += d;
                n.back() -= d;
            }
            set_conditions(f.t + st.dt, f.p * st.p_factor);
            const test::Evaluation warm = at(f, n);
            const REFERENCE_LIST warm_refs = refs;
            model_state().TEMP_LAST = TEMP_LAST_RESET;
            const test::Evaluation cold = at(f, n);
            ASSERT_EQ(warm.gfail, 0);
            ASSERT_EQ(cold.gfail, 0);
            EXPECT_EQ(warm.g, cold.g);
            for (std::size_t i = 0; i < n.size(); ++i) {
                EXPECT_EQ(warm.mu[i], cold.mu[i]) << "species " << i + 1;
                EXPECT_EQ(warm.mu0[i], cold.mu0[i]) << "species " << i + 1;
                EXPECT_EQ(warm.xlogco[i], cold.xlogco[i]) << "species " << i + 1;
            }
            if (st.p_factor == 1.0) {
                for (int c = 1; c <= refs.NREF; ++c)
                    EXPECT_EQ(warm_refs.REF_G(c), refs.REF_G(c)) << "component " << c;
            }
        }
    }
}
