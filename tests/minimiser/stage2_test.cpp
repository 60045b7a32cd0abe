// Stage 2 on active systems filled by hand: from a point near the
// equilibrium it refines to the equilibrium conditions (checked
// independently), adds a condensed phase that should be present, meets a
// fixed value through a free component; and its work-space, set-up and
// early-exit rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "datafile/datafile_test_support.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/equilibrium_support.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"

namespace kv::test {
namespace {

using Stage2Test = EquilibriumTest;

/// Start amounts of N species: phase P (two species from 2P - 1) holds A of Pb and B of Sn.
Reals amounts(std::initializer_list<std::tuple<int, double, double>> phases, int n = 6) {
    Reals v(static_cast<std::size_t>(n), 0.0);
    for (const auto& [p, a, b] : phases) {
        v[static_cast<std::size_t>(2 * p - 2)] = a;
        v[static_cast<std::size_t>(2 * p - 1)] = b;
    }
    return v;
}

TEST_F(Stage2Test, TheFixtureHoldsTheAssessment) {
    fill_active_system(Reals(6, 0.0));
    for (const double t : {400.0, 550.0, 900.0}) {
        SET_TEMPERATURE(t);
        const double x = 0.3, r = GAS_CONSTANT_VALUE * t;
        const double ideal = r * (x * std::log(x) + (1 - x) * std::log(1 - x));
        const double fcc = (1 - x) * ghserpb(t) + x * (4150 - 5.2 * t + ghsersn(t)) + ideal +
                           x * (1 - x) * (5132.41 + 1.56312 * t);
        const double bct = (1 - x) * (489 + 3.52 * t + ghserpb(t)) + x * ghsersn(t) + ideal +
                           x * (1 - x) * (17117.78 - 11.8066 * t);
        for (const auto& [phase, g] : {std::pair{FCC_A1, fcc}, std::pair{BCT_A5, bct}}) {
            SCOPED_TRACE(t);
            const Reals mu = phase_potentials(phase, x);
            EXPECT_NEAR(((1 - x) * mu[0] + x * mu[1]) * r, g, 1e-6 * std::fabs(g)) << "phase " << phase;
        }
    }
}

TEST_F(Stage2Test, TheLiquidAt600KelvinRefinesToItsComposition) {
    set_pbsn_conditions(600.0, 0.5);
    fill_active_system(amounts({{LIQUID, 0.49, 0.51}, {FCC_A1, 1e-6, 1e-6}}));
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    expect_equilibrium({LIQUID});
    EXPECT_NEAR(active_system().SPECIES_AMOUNT(2), 0.5, 1e-12);
}

TEST_F(Stage2Test, FccAloneAt450KelvinAndTenPercentTin) {
    set_pbsn_conditions(450.0, 0.1);
    fill_active_system(amounts({{FCC_A1, 0.899, 0.101}, {LIQUID, 1e-5, 1e-5}}));
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    expect_equilibrium({FCC_A1});
}

TEST_F(Stage2Test, FccAndBctAt400KelvinFromNearTheCommonTangent) {
    set_pbsn_conditions(400.0, 0.5);
    fill_active_system(amounts({}));
    double xf = 0.05, xb = 0.99;
    ASSERT_TRUE(common_tangent(FCC_A1, BCT_A5, xf, xb));
    for (const bool one_step : {true, false}) {
        SCOPED_TRACE(one_step ? "one non-ideality step" : "iterated");
        system_definition().S2_ONE_STEP = one_step ? KV_TRUE : KV_FALSE;
        // The lever rule at the tangent, moved off it as a stage-1 result may
        // be: the one step freezes the excess terms at the start, the iterated
        // form converges them linearly within its five iterations.
        const double d = one_step ? 5e-8 : 1e-4;
        const double xf0 = xf * (1.0 + d), xb0 = xb - d;
        const double nf = (xb0 - 0.5) / (xb0 - xf0), nb = 1.0 - nf;
        fill_active_system(amounts({{FCC_A1, nf * (1.0 - xf0), nf * xf0}, {BCT_A5, nb * (1.0 - xb0), nb * xb0}}));
        run_stage2_after_stage1();
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        expect_equilibrium({FCC_A1, BCT_A5});
        EXPECT_NEAR(active_system().SPECIES_MOLE_FRACTION(4), xf, 1e-7);
        EXPECT_NEAR(active_system().SPECIES_MOLE_FRACTION(6), xb, 1e-7);
    }
}

/// The fixture with a fourth phase: pure tin of constant Gibbs energy G (J/mol).
std::string with_pure_tin(double g) {
    std::string text = test_file("minimiser/data/pbsn.mpi");
    text = replaced(text, "NUMBER OF PHASES  =    3", "NUMBER OF PHASES  =    4");
    text = replaced(text, "NUMBER OF SPECIES =    6", "NUMBER OF SPECIES =    7");
    text = replaced(text, "    3 PHASES", "    4 PHASES");
    text = replaced(text, "    6 SPECIES", "    7 SPECIES");
    const std::string sn = "  'SN                                      '  0.000000000000D+00  1.000000000000D+00\n";
    text = replaced(text, sn + "LIQUID", sn + sn + "LIQUID");
    return replaced(text, " ****** DATA QUALITY", constant_phase("SN_PURE", 1, g) + " ****** DATA QUALITY");
}

TEST_F(Stage2Test, AMoreStableCondensedTinEnters) {
    // Pure tin 7500 J/mol below the tin end of BCT_A5 leaves about 1 % tin
    // in FCC_A1; the start is FCC_A1 alone with 5 %: the phase choice adds SN_PURE.
    ASSERT_TRUE(load(with_pure_tin(ghsersn(400.0) - 7500.0)));
    set_pbsn_conditions(400.0, 0.05);
    fill_active_system(amounts({{FCC_A1, 0.95, 0.05}}, 7));
    system_definition().S2_ONE_STEP = KV_FALSE;
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    expect_equilibrium({FCC_A1, 4});
}

TEST_F(Stage2Test, AFixedMoleFractionIsMetThroughAFreeComponent) {
    // One mole of Pb, tin free; the tin fraction of FCC_A1 fixed at 0.15.
    set_pbsn_conditions(450.0, 0.1);
    system_definition().COMPONENT_AMOUNT[1] = 1.0;
    fill_active_system(amounts({{FCC_A1, 1.0, 0.16}}));
    ACTIVE_SYSTEM& as = active_system();
    as.ROW_TYPE(2) = 0;
    NFIX() = 1;
    FIX_TYPE(1) = 4;
    FIX_PHASE(1) = FCC_A1;
    FIX_POS(1) = 2;
    FIX_SPECIES(1) = 4;
    FIX_VALUE(1) = 0.15;
    system_definition().S2_ONE_STEP = KV_FALSE;
    run_stage2_after_stage1();
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_NEAR(as.SPECIES_MOLE_FRACTION(4), 0.15, 1e-10);
    EXPECT_NEAR(as.SPECIES_AMOUNT(3), 1.0, 1e-9);
    EXPECT_NEAR(as.SPECIES_AMOUNT(4), 0.15 / 0.85, 1e-9);
    EXPECT_NEAR(as.ROW_AMOUNT_FOUND(2), 0.15 / 0.85, 1e-9);
    // The tin potential is that of tin in the phase.
    const double lambda = as.REFERENCE_PARTIAL_GIBBS(2) / rt();
    EXPECT_NEAR(phase_potentials(FCC_A1, 0.15)[1], lambda, 1e-7);
}

TEST_F(Stage2Test, TooLittleWorkSpaceRecordsAnErrorAndRunsNothing) {
    set_pbsn_conditions(600.0, 0.5);
    fill_active_system(amounts({{LIQUID, 0.5, 0.5}}));
    const long lw = stage2_real_space(6, 2, 9), liw = stage2_integer_space(6, 2, 9);
    EXPECT_EQ(liw, 3 * 6 + 4 * 9);
    for (const long shortfall : {1L, 0L}) {
        SCOPED_TRACE(shortfall);
        INIT_ERROR();
        std::vector<double> w(static_cast<std::size_t>(lw));
        std::vector<int> iw(static_cast<std::size_t>(liw));
        stage1_data().ISTAGE = 0;
        stage1_data().TRACE_LEVEL = -2;
        calculation_state().STAGE1_CLEAN = KV_TRUE;
        STAGE2(w.data(), static_cast<int>(lw - shortfall), iw.data(), static_cast<int>(liw));
        const CALCULATION_CONDITIONS& c = calculation_conditions();
        if (shortfall != 0) {
            EXPECT_EQ(c.S1STATUS, 1);
            EXPECT_EQ(c.IERR, 1);
            EXPECT_EQ(error_store().ENTRY_CODE(1), S2_WORK_SPACE_CODE);
        } else {
            EXPECT_EQ(c.S1STATUS, 0);
            EXPECT_EQ(c.IERR, 0);
        }
    }
}

struct FailureCase {
    const char* name;
    int fix_type;          // setting on the tin of FIX_PHASE; -1 none
    int fix_phase;
    int istage, required;  // working and requested stage codes
    bool model_six;        // the liquid relabelled as a model without a routine
    bool abort;            // the user asks to stop
    int code;              // the error recorded, 0 none
    const char* text;
};

TEST_F(Stage2Test, SetUpFailuresAndEarlyExits) {
    const FailureCase cases[] = {
        {"setting type 6", 6, LIQUID, 0, 0, false, false, S2_BAD_SETTING_TYPE_CODE,
         " Input parameter setting equilibrium value not allowed"},
        {"setting type 6, stage 1 plus", 6, LIQUID, 5, 5, false, false, S2_BAD_SETTING_TYPE_CODE + 10,
         " Input parameter setting equilibrium value not allowed"},
        {"setting type 6, robust stage 2", 6, LIQUID, 2, 4, false, false, 0, ""},
        {"fixed value in a dropped phase", 4, FCC_A1, 0, 0, false, false, S2_FIXED_PHASE_ABSENT_CODE,
         " Phase absent in which fixing value"},
        {"model failure", -1, 0, 0, 0, true, false, S2_INTERRUPT_CODE, " Failed in model routine"},
        {"user interrupt", -1, 0, 0, 0, false, true, S2_INTERRUPT_CODE, " Failed, Control C interrupt"},
    };
    for (const FailureCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        INIT_ERROR();
        set_pbsn_conditions(600.0, 0.5);
        // FCC_A1 too small to be kept: a setting in it names a dropped phase.
        fill_active_system(amounts({{LIQUID, 0.5, 0.5}, {FCC_A1, 1e-5, 1e-5}}));
        ACTIVE_SYSTEM& as = active_system();
        if (fc.fix_type >= 0) {
            NFIX() = 1;
            FIX_TYPE(1) = fc.fix_type;
            FIX_PHASE(1) = fc.fix_phase;
            FIX_POS(1) = 2;
            FIX_SPECIES(1) = 2 * fc.fix_phase;
            FIX_VALUE(1) = 0.1;
        }
        if (fc.model_six) as.PHASE_MODEL_NUMBER(1) = 6;
        if (fc.abort) command_state().ABORT_FLAG = KV_TRUE;
        stage1_data().ISTAGE = fc.istage;
        stage1_data().TRACE_LEVEL = -2;
        SET_STAGES_REQUIRED(fc.required);
        run_stage2();
        EXPECT_EQ(calculation_conditions().S1STATUS, 1);
        EXPECT_EQ(calculation_conditions().IERR, fc.abort ? -2 : 0);
        EXPECT_EQ(command_state().ABORT_FLAG, KV_FALSE);
        if (fc.code == 0) {
            EXPECT_EQ(error_store().ENTRY_COUNT, 0);
        } else {
            bool found = false;
            for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
                found = found || (error_store().ENTRY_CODE(e) == fc.code && error_store().ENTRY_TEXT(e) == fc.text);
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(Stage2Test, TheScreeningDropsWhatIsTooSmall) {
    set_pbsn_conditions(600.0, 0.5);
    // FCC_A1 with 1e-4 mol at most: dropped after stage 1, kept after a clean stage 2.
    for (const bool clean : {false, true}) {
        SCOPED_TRACE(clean);
        fill_active_system(amounts({{LIQUID, 0.5, 0.5}, {FCC_A1, 1e-4, 1e-5}}));
        calculation_state().STAGE2_CLEAN = clean ? KV_TRUE : KV_FALSE;
        stage2::Context c;
        c.NSP = 6;
        c.NPH = 3;
        c.NVAR = stage2::lay_out_phases();
        c.NROW0 = 2;
        std::vector<double> w(64);
        std::vector<int> iw(8);
        c.YFIX = {w.data(), 9};
        c.YY = {w.data() + 9, 9};
        c.XMOL0 = {w.data() + 18, 6};
        c.IROWUS = {iw.data(), 2};
        c.XMOL = pool_of(active_system().SPECIES_AMOUNT);
        c.XFRAC = pool_of(active_system().SPECIES_MOLE_FRACTION);
        ASSERT_TRUE(stage2::set_up(c));
        EXPECT_EQ(active_system().PHASE_PRESENT(FCC_A1), clean ? 1 : 0);
        EXPECT_EQ(active_system().SPECIES_IN_PLAY(3), clean ? 1 : 0);
        EXPECT_EQ(active_system().PHASE_PRESENT(BCT_A5), 0);
    }
}

TEST_F(Stage2Test, SpeciesAmountsFromTheVariablesStopAtTheOverflowBound) {
    set_pbsn_conditions(600.0, 0.5);
    fill_active_system(amounts({{LIQUID, 0.5, 0.5}}));
    stage2::lay_out_phases();
    ACTIVE_SYSTEM& as = active_system();
    // YY: the liquid's two logged fractions, then the three phase amounts.
    for (const double y : {0.5, 0.5000001}) {
        SCOPED_TRACE(y);
        std::vector<double> yy = {std::log(0.5), y, 0, 0, 0, 0, 2.0, 0, 0};
        int ntrace = 0, istat = 0;
        CALCNX(6, 9, yy.data(), as.SPECIES_AMOUNT.data(), as.SPECIES_MOLE_FRACTION.data(), 1.5e-4, ntrace, istat);
        EXPECT_EQ(istat, y > 0.5 ? 1 : 0);
        EXPECT_DOUBLE_EQ(as.SPECIES_AMOUNT(1), 1.0);
        EXPECT_NEAR(as.SPECIES_AMOUNT(2), y > 0.5 ? 0.0 : 2.0 * std::exp(0.5), 1e-15);
    }
}

}  // namespace
}  // namespace kv::test
