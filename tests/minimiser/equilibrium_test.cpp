// Complete equilibria of the Pb-Sn assessment through the calculation
// entry (preparation, stage 1, stage 2), each checked independently: mass
// balance, G = sum n mu, equal potentials in the present phases, no phase
// that could lower G, the phase rule.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_support.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/reference_states.h"
#include "minimiser/results_writing.h"
#include "models/model_state.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

class EquilibriumCalculation : public EquilibriumTest {
protected:
    void SetUp() override {
        EquilibriumTest::SetUp();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        reset_calculation_state();
        reset_reference_equilibria();
        reset_reference_records();
    }
    void TearDown() override {
        SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        EquilibriumTest::TearDown();
    }

    /// One mole of Pb(1-x)Sn(x) at T (K) and 1e5 Pa, stages 1 and 2.
    static void compute(double t, double x, int stages = 0) { compute_amounts(t, 1.0 - x, x, stages); }

    /// PB mol of Pb and SN mol of Sn at T (K) and 1e5 Pa with the stage code STAGES.
    static void compute_amounts(double t, double pb, double sn, int stages = 0) {
        SET_TEMPERATURE(t);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.PRESSURE_LIST(1) = 1e5;
        c.NUMBER_OF_PRESSURES = 1;
        SET_TO_UNDEFINED(c.GAS_VOLUME_LIST(1));
        c.PRINT_LEVEL = -2;
        SET_COMPONENT_AMOUNT(1, pb);
        SET_COMPONENT_AMOUNT(2, sn);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
        SGMCC0();
    }

    /// No error-store entry, global error code 0, a clean stage 2 last.
    static void expect_clean_stage2() {
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_EQ(calculation_state().LAST_STAGE, 2);
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            ADD_FAILURE() << error_store().ENTRY_CODE(e) << error_store().ENTRY_TEXT(e).trimmed_str();
    }

    /// The amount of the liquid (mol).
    static double liquid_amount() {
        const auto [first, count] = species_of(LIQUID);
        double n = 0.0;
        for (int s = first; s < first + count; ++s) n += active_system().SPECIES_AMOUNT(static_cast<std::size_t>(s));
        return n;
    }

    /// The chemical potential of component C against its reference (J/mol).
    static double potential(int c) { return active_system().REFERENCE_PARTIAL_GIBBS(static_cast<std::size_t>(c)); }
};

struct Case {
    double t, x;
    std::vector<int> present;
};

TEST_F(EquilibriumCalculation, LeadTinAtThreeStates) {
    const Case cases[] = {
        {600.0, 0.5, {LIQUID}},
        {450.0, 0.1, {FCC_A1}},
        {400.0, 0.5, {FCC_A1, BCT_A5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, x(Sn) " + std::to_string(c.x));
        compute(c.t, c.x);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_EQ(calculation_state().LAST_STAGE, 2);
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            ADD_FAILURE() << error_store().ENTRY_CODE(e) << error_store().ENTRY_TEXT(e).trimmed_str();
        expect_equilibrium(c.present);
    }
}

// Every stage code that runs stage 2 reaches the same equilibrium: from
// nothing (0, 3, the stage-1-plus form 5) and from the last result (2, 4).
TEST_F(EquilibriumCalculation, EveryStageCodeOfStageTwoReachesTheEquilibrium) {
    for (const int code : {0, 3, 5}) {
        SCOPED_TRACE("stage code " + std::to_string(code));
        reset_calculation_state();
        compute(400.0, 0.5, code);
        expect_clean_stage2();
        // Stage 1 plus makes one step of stage 2: extra accuracy of the
        // small amounts, not the full convergence.
        Tolerances tol;
        if (code == 5) tol.mass = 1e-6;
        expect_equilibrium({FCC_A1, BCT_A5}, tol);
    }
    // Stage 2 alone from the last result, one degree on. Its non-ideality
    // iteration takes the excess terms of the last evaluation as fixed and
    // here gains a factor of about 2 each time: after its 5 iterations the
    // result is usable with a warning (status 6) and its potentials hold to
    // 1e-4 R T. The liquid left out adds the warning of stage-2-only runs.
    reset_calculation_state();
    compute(400.0, 0.5);
    ASSERT_TRUE(is_true(calculation_state().PRVSOL));
    system_definition().INIT_POINT_OPTION = 2;  // start from the last result
    compute(401.0, 0.5, 2);
    EXPECT_EQ(calculation_conditions().S1STATUS, 6);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    for (int e = 1; e <= error_store().ENTRY_COUNT; ++e) EXPECT_LT(error_store().ENTRY_CODE(e), 0) << "entry " << e;
    expect_equilibrium({FCC_A1, BCT_A5}, Tolerances{1e-9, 1e-6, 1e-4, 1e-4});
    // From 10 K and 5 % of tin away stage 2 alone fails and says so; the
    // robust code then tries once more with stage 1.
    compute(410.0, 0.45, 2);
    EXPECT_NE(calculation_conditions().S1STATUS, 0);
    EXPECT_NE(calculation_conditions().S1STATUS, 6);
    EXPECT_GT(error_store().ENTRY_COUNT, 0);
    compute(400.0, 0.5);
    compute(410.0, 0.45, 4);
    expect_clean_stage2();
    expect_equilibrium({FCC_A1, BCT_A5});
    system_definition().INIT_POINT_OPTION = 1;
}

// The eutectic of the assessment lies near 456 K and x(Sn) 0.74: at that
// composition two solids somewhat below it, the liquid alone somewhat above.
TEST_F(EquilibriumCalculation, AroundTheEutecticAtSeventyFourPercentTin) {
    const Case cases[] = {
        {445.0, 0.74, {FCC_A1, BCT_A5}},
        {470.0, 0.74, {LIQUID}},
        {470.0, 0.95, {LIQUID, BCT_A5}},
        {470.0, 0.15, {FCC_A1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " K, x(Sn) " + std::to_string(c.x));
        compute(c.t, c.x);
        expect_clean_stage2();
        expect_equilibrium(c.present);
    }
}

// Just above the solidus of Pb-20 % Sn (near 505.37 K) the liquid holds
// less than the size below which stage 2 sets a solution phase aside at its
// start; it must come back, as stage 1 alone and the lever rule from
// higher temperatures show. Below the solidus it stays out.
TEST_F(EquilibriumCalculation, ASmallStableLiquidNearTheSolidusStaysInTheResult) {
    // The lever rule, extrapolated: the liquid's amount at 505.6 K and
    // 506 K, well above the size limit, falls linearly to zero at the solidus.
    compute(505.6, 0.2);
    expect_clean_stage2();
    const double n1 = liquid_amount();
    compute(506.0, 0.2);
    expect_clean_stage2();
    const double n2 = liquid_amount();
    const double slope = (n2 - n1) / 0.4, solidus = 505.6 - n1 / slope;
    EXPECT_NEAR(solidus, 505.369, 0.005);
    for (const double t : {505.37, 505.40, 505.45}) {
        SCOPED_TRACE(std::to_string(t) + " K");
        compute(t, 0.2, 1);
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        // Stage 1 alone may find the liquid absent (below its phase
        // threshold); it then holds nothing and the fcc all the mass.
        const bool stage1_liquid = active_system().PHASE_PRESENT(LIQUID) != 0;
        const double stage1 = liquid_amount();
        if (!stage1_liquid) {
            EXPECT_EQ(stage1, 0.0);
        }
        compute(t, 0.2);
        expect_clean_stage2();
        expect_equilibrium({LIQUID, FCC_A1});
        const double n = liquid_amount();
        EXPECT_GT(n, 0.0);
        EXPECT_LT(n, 4e-4);
        if (stage1_liquid) {
            EXPECT_NEAR(n, stage1, 0.02 * stage1 + 1e-8);
        }
        // The extrapolation over 0.4 K bends by a few mK.
        EXPECT_NEAR(n, slope * (t - solidus), slope * 0.004);
    }
    // Below the solidus the liquid set aside has no driving force.
    compute(505.30, 0.2);
    expect_clean_stage2();
    expect_equilibrium({FCC_A1});
}

// Stage 1 plus makes one step of stage 2 on the phases of stage 1, with no
// mass-balance steps and no phase changes. Just above the solidus stage 1
// finds a liquid smaller than the size at which stage 2 sets a solution
// phase aside; stage 1 plus has no step that could take it back, so it
// keeps it, and every mole of the input stays in the result.
TEST_F(EquilibriumCalculation, StageOnePlusKeepsASmallLiquidThatStageOneFound) {
    for (const double t : {505.40, 505.45}) {
        SCOPED_TRACE(std::to_string(t) + " K");
        compute(t, 0.2, 1);
        ASSERT_EQ(active_system().PHASE_PRESENT(LIQUID), 1);
        // Each species below the size limit.
        const auto [first, count] = species_of(LIQUID);
        for (int s = first; s < first + count; ++s) ASSERT_LT(active_system().SPECIES_AMOUNT(static_cast<std::size_t>(s)), 2e-4);
        compute(t, 0.2);
        const double complete = liquid_amount();
        compute(t, 0.2, 5);
        expect_clean_stage2();
        const double input[] = {0.8, 0.2};
        for (int k = 1; k <= 2; ++k) {
            double total = 0.0;
            for (int j = 1; j <= active_system().NUMBER_OF_PHASES; ++j) total += PHASE_AMOUNT(j, k, 2);
            EXPECT_NEAR(total, input[k - 1], 1e-9 * input[k - 1]) << "component " << k;
        }
        expect_equilibrium({LIQUID, FCC_A1});
        EXPECT_NEAR(liquid_amount(), complete, 0.02 * complete);
    }
}

// At 500 K and 30 % tin the liquid and the fcc are stable, and stage 2 sets
// the bct aside at its start (stage 1 leaves it 1e-12 mol of each species).
// Its notional activity is exp(-d), d the least over its compositions of
// [G_bct(x) - x(Pb) mu_Pb - x(Sn) mu_Sn] / R T, here from the hand-written
// unary functions, ideal mixing and the fixture's interaction
// L0 = 17117.78 - 11.8066 T, by a scan over x.
TEST_F(EquilibriumCalculation, APhaseSetAsideHasTheNotionalActivityOfItsBestComposition) {
    constexpr double T = 500.0;
    compute(T, 0.3);
    expect_clean_stage2();
    expect_equilibrium({LIQUID, FCC_A1});
    const double RT = rt(), mu_pb = potential(1), mu_sn = potential(2), l0 = 17117.78 - 11.8066 * T;
    auto f = [&](double x) {  // x: mole fraction of Sn
        const double g = (1.0 - x) * pbsn::gpbbct(T) + x * ghsersn(T) +
                         RT * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x)) + x * (1.0 - x) * l0;
        return (g - (1.0 - x) * mu_pb - x * mu_sn) / RT;
    };
    constexpr int N = 20000;
    double least = 1e300, at = 0.5;
    for (int i = 1; i < N; ++i) {
        const double x = static_cast<double>(i) / N;
        if (const double v = f(x); v < least) {
            least = v;
            at = x;
        }
    }
    least = std::min(least, golden_minimum(f, at - 1.0 / N, at + 1.0 / N));
    EXPECT_NEAR(1.0 - at, 0.058, 0.001);
    const double expected = std::exp(-least);
    EXPECT_NEAR(expected, 0.773, 0.001);
    const auto [first, count] = species_of(BCT_A5);
    double notact = -1.0, notional = -1.0;
    NOTACT(BCT_A5, first, count, notact);
    PHASE_NOTIONAL_ACTIVITY(BCT_A5, first, count, notional);
    EXPECT_NEAR(notact, expected, 1e-7);
    EXPECT_EQ(notional, notact);
    // Stage 2 alone from that result: the bct holds nothing on entry and is
    // dropped for that; its notional activity is the same.
    system_definition().INIT_POINT_OPTION = 2;
    compute(T, 0.3, 2);
    system_definition().INIT_POINT_OPTION = 1;
    EXPECT_TRUE(calculation_conditions().S1STATUS == 0 || calculation_conditions().S1STATUS == 6);
    NOTACT(BCT_A5, first, count, notact);
    EXPECT_NEAR(notact, expected, 1e-6);
    // A later stage-1 result brings the species back into play: the value
    // kept by stage 2 no longer stands for the phase.
    compute(T, 0.3, 1);
    NOTACT(BCT_A5, first, count, notact);
    EXPECT_NE(notact, std::exp(-least));
}

// The system data file the library writes from the bundled Pb-Sn database
// (phases LIQUID, BCT_A5, FCC_A1; stage 1 alone by default). Just above the
// fcc/fcc+bct solvus (426.34 K) stage 1 ends with a little of BCT_A5 below
// the phase threshold: the phase is absent from the result, and what it
// held must go to the fcc, so that every balance row holds at every point,
// after stage 1 alone as after stages 1 and 2.
TEST_F(EquilibriumCalculation, APhaseFoundAbsentAfterStage1LeavesItsAmountsToThePresentOnes) {
    ASSERT_TRUE(load(test_file("minimiser/data/pbsn_library.mpi")));
    constexpr int LIBRARY_FCC_A1 = 3;
    for (int stages : {1, 0, 5}) {
        for (double t = 428.0; t <= 441.0; t += 1.0) {
            SCOPED_TRACE(std::to_string(t) + " K, stage code " + std::to_string(stages));
            compute(t, 0.2, stages);
            EXPECT_EQ(command_state().ERROR_CODE, 0);
            double total = 0.0, pb = 0.0, sn = 0.0;
            for (int j = 1; j <= active_system().NUMBER_OF_PHASES; ++j) {
                total += PHASE_AMOUNT(j, 0, 2);
                pb += PHASE_AMOUNT(j, 1, 2);
                sn += PHASE_AMOUNT(j, 2, 2);
            }
            EXPECT_NEAR(total, 1.0, 1e-9);
            EXPECT_NEAR(pb, 0.8, 1e-9);
            EXPECT_NEAR(sn, 0.2, 1e-9);
            // Stage 1 alone takes its potentials from the optimiser's
            // multipliers, which hold to its accuracy, about 1e-5 R T here.
            Tolerances tol;
            if (stages == 1) tol.potential = 1e-4;
            expect_equilibrium({LIBRARY_FCC_A1}, tol);
        }
    }
}

// With SYSTEM_RESIZE at 100 mol, 0.001 and 0.003 mol are worked on as 25
// and 75 mol; the inputs come back unchanged and the results in the
// caller's units: the extensive ones a 0.004 part of the one-mole result,
// the potentials equal to it.
TEST_F(EquilibriumCalculation, TheResizeScalesTheSystemAndEveryResultBack) {
    SYSTEM_DEFINITION& sd = system_definition();
    // Off: nothing changes.
    SET_COMPONENT_AMOUNT(1, 0.001);
    SET_COMPONENT_AMOUNT(2, 0.003);
    ACTIVATE_SYSTEM_RESIZE();
    EXPECT_TRUE(is_true(UNDEFINED(calculation_state().RESIZE_FACTOR)));
    EXPECT_EQ(sd.COMPONENT_AMOUNT[1], 0.001);
    // On.
    tolerance_settings().RESIZE_FACTOR = 100.0;
    ACTIVATE_SYSTEM_RESIZE();
    EXPECT_NEAR(calculation_state().RESIZE_FACTOR, 25000.0, 1e-9);
    EXPECT_NEAR(sd.COMPONENT_AMOUNT[1], 25.0, 1e-12);
    EXPECT_NEAR(sd.COMPONENT_AMOUNT[2], 75.0, 1e-12);
    EXPECT_NEAR(active_system().ROW_AMOUNT(1), 25.0, 1e-12);
    EXPECT_NEAR(active_system().ROW_AMOUNT(2), 75.0, 1e-12);
    ACTIVATE_SYSTEM_RESIZE();  // a second activation does nothing
    EXPECT_NEAR(sd.COMPONENT_AMOUNT[2], 75.0, 1e-12);
    DEACTIVATE_SYSTEM_RESIZE();
    DEACTIVATE_SYSTEM_RESIZE();  // nor a second deactivation
    EXPECT_NEAR(sd.COMPONENT_AMOUNT[1], 0.001, 1e-18);
    EXPECT_NEAR(sd.COMPONENT_AMOUNT[2], 0.003, 1e-18);
    EXPECT_TRUE(is_true(UNDEFINED(calculation_state().RESIZE_FACTOR)));

    // The one-mole result without the resize.
    SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
    for (const Case& c : {Case{600.0, 0.75, {LIQUID}}, Case{400.0, 0.75, {FCC_A1, BCT_A5}}}) {
        SCOPED_TRACE(std::to_string(c.t) + " K");
        SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
        reset_calculation_state();
        compute(c.t, c.x);
        expect_clean_stage2();
        const ACTIVE_SYSTEM& as = active_system();
        const int nsp = as.NUMBER_OF_SPECIES, nph = as.NUMBER_OF_PHASES;
        Reals n1, g1;
        for (int i = 1; i <= nsp; ++i) n1.push_back(as.SPECIES_AMOUNT(i));
        for (int k = 1; k <= nph; ++k) g1.push_back(as.PHASE_G(k));
        const double gtotal = as.REFERENCE_GIBBS_TOTAL, mu1 = potential(1), mu2 = potential(2);

        tolerance_settings().RESIZE_FACTOR = 100.0;
        reset_calculation_state();
        compute_amounts(c.t, 0.001, 0.003);
        expect_clean_stage2();
        EXPECT_TRUE(is_true(UNDEFINED(calculation_state().RESIZE_FACTOR)));
        EXPECT_NEAR(sd.COMPONENT_AMOUNT[1], 0.001, 1e-18);
        EXPECT_NEAR(sd.COMPONENT_AMOUNT[2], 0.003, 1e-18);
        EXPECT_NEAR(as.ROW_AMOUNT(1), 0.001, 1e-18);
        EXPECT_NEAR(as.ROW_AMOUNT(2), 0.003, 1e-18);
        // Two calculations, each converged to its own accuracy.
        for (int i = 1; i <= nsp; ++i)
            EXPECT_NEAR(as.SPECIES_AMOUNT(i), 0.004 * n1[i - 1], 1e-6 * 0.004) << "species " << i;
        for (int k = 1; k <= nph; ++k)
            EXPECT_NEAR(as.PHASE_G(k), 0.004 * g1[k - 1], 1e-6 * 0.004 * std::fabs(g1[k - 1]) + 1e-12) << "phase " << k;
        EXPECT_NEAR(as.REFERENCE_GIBBS_TOTAL, 0.004 * gtotal, 1e-8 * 0.004 * std::fabs(gtotal));
        EXPECT_NEAR(stage2_data().GSYS, 0.004 * gtotal, 1e-8 * 0.004 * std::fabs(gtotal));
        EXPECT_NEAR(potential(1), mu1, 1e-6 * std::fabs(mu1));
        EXPECT_NEAR(potential(2), mu2, 1e-6 * std::fabs(mu2));
        expect_equilibrium(c.present, Tolerances{1e-12, 1e-6, 1e-6, 1e-6});
    }
}

// The reference states that are equilibria of one mole of a component,
// against the unary functions of the assessment by hand: over all phases
// (Pb fcc, Sn bct at 400 K), restricted to one phase (Sn in fcc) and to one
// species (liquid Sn). Each shifts the component's potential and the
// system's Gibbs energy by its own value and by nothing else.
TEST_F(EquilibriumCalculation, EquilibriumReferenceStatesOfTheComponents) {
    const double t = 400.0;
    compute(t, 0.5);
    expect_clean_stage2();
    const double mu1 = potential(1), mu2 = potential(2), g = active_system().REFERENCE_GIBBS_TOTAL;
    struct Reference {
        int pb, sn;
        double gpb, gsn;
    };
    const Reference refs[] = {
        {-1000, -1000, ghserpb(t), ghsersn(t)},
        {0, -FCC_A1, 0.0, gsnfcc(t)},
        {0, -(10000 + 2), 0.0, gsnliq(t)},  // species 2: Sn of the liquid
    };
    SYSTEM_DEFINITION& sd = system_definition();
    for (const Reference& r : refs) {
        SCOPED_TRACE("codes " + std::to_string(r.pb) + " " + std::to_string(r.sn));
        sd.REFERENCE_CODE(1) = r.pb;
        sd.REFERENCE_CODE(2) = r.sn;
        compute(t, 0.5);
        expect_clean_stage2();
        const double tol = 1e-6 * std::fabs(ghsersn(t));
        EXPECT_NEAR(reference_list().REF_G(1), r.gpb, tol);
        EXPECT_NEAR(reference_list().REF_G(2), r.gsn, tol);
        EXPECT_NEAR(potential(1), mu1 - r.gpb, tol);
        EXPECT_NEAR(potential(2), mu2 - r.gsn, tol);
        EXPECT_NEAR(active_system().COMPONENT_ACTIVITY(2), std::exp((mu2 - r.gsn) / rt()), 1e-6);
        EXPECT_NEAR(active_system().REFERENCE_GIBBS_TOTAL, g - 0.5 * r.gpb - 0.5 * r.gsn, tol);
        // The codes, the amounts and the classes are as they were.
        EXPECT_EQ(sd.REFERENCE_CODE(1), r.pb);
        EXPECT_EQ(sd.REFERENCE_CODE(2), r.sn);
        EXPECT_EQ(sd.COMPONENT_AMOUNT[1], 0.5);
        EXPECT_EQ(sd.COMPONENT_AMOUNT[2], 0.5);
        for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p) EXPECT_EQ(INIT_PHASE_CLASS(p), 1) << "phase " << p;
        for (int q = 1; q <= sd.NUMBER_OF_SPECIES; ++q) EXPECT_EQ(INIT_SPECIES_CLASS(q), 1) << "species " << q;
    }
}

// A calculation for one mole of one component is kept; code -1500 makes it
// that component's reference once, after which the code reads 0 and the
// reference stays. One mole beside a trace of another keeps nothing.
TEST_F(EquilibriumCalculation, TheKeptOneMoleResultBecomesAReference) {
    const double t = 400.0;
    compute(t, 0.5);
    const double mu2 = potential(2);
    // Pb at 0 mol: usable, the accuracy estimate warns.
    compute_amounts(t, 0.0, 1.0);
    EXPECT_TRUE(calculation_conditions().S1STATUS == 0 || calculation_conditions().S1STATUS == 6);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const LAST_CALC_REF_RECORD& last = last_calc_ref();
    ASSERT_TRUE(is_true(last.ONE_MOLE_SAVED));
    EXPECT_EQ(last.COMPONENT, 2);
    EXPECT_NEAR(last.G, ghsersn(t), 1e-6 * std::fabs(ghsersn(t)));
    EXPECT_EQ(last.PHASE[0], BCT_A5);

    SYSTEM_DEFINITION& sd = system_definition();
    sd.REFERENCE_CODE(2) = -1500;
    compute(t, 0.5);
    expect_clean_stage2();
    EXPECT_EQ(sd.REFERENCE_CODE(2), 0);
    EXPECT_NEAR(potential(2), mu2 - ghsersn(t), 1e-6 * std::fabs(ghsersn(t)));
    EXPECT_FALSE(is_true(last.ONE_MOLE_SAVED));  // 0.5 mol of each
    compute(t, 0.5);  // the record stays with code 0
    EXPECT_NEAR(potential(2), mu2 - ghsersn(t), 1e-6 * std::fabs(ghsersn(t)));

    compute_amounts(t, 1e-12, 1.0);
    EXPECT_FALSE(is_true(last.ONE_MOLE_SAVED));
}

// Loading a system forgets the references made for the one before: the
// record a kept one-mole result left (code 0 afterwards) and the kept result
// itself would otherwise apply to the components of the new system.
TEST_F(EquilibriumCalculation, ANewSystemKeepsNoReferenceOfTheOneBefore) {
    const double t = 400.0;
    compute(t, 0.5);
    const double mu2 = potential(2);
    compute_amounts(t, 0.0, 1.0);
    system_definition().REFERENCE_CODE(2) = -1500;
    compute(t, 0.5);
    ASSERT_NEAR(potential(2), mu2 - ghsersn(t), 1e-6 * std::fabs(ghsersn(t)));  // in force
    compute_amounts(t, 0.0, 1.0);
    ASSERT_TRUE(is_true(last_calc_ref().ONE_MOLE_SAVED));

    clear_load_resets();
    install_layer_hooks();  // the resets a new system data file runs
    ASSERT_TRUE(load(test_file("minimiser/data/pbsn.mpi")));
    clear_load_resets();
    const LAST_CALC_REF_RECORD& last = last_calc_ref();
    EXPECT_FALSE(is_true(last.ONE_MOLE_SAVED));
    EXPECT_EQ(last.COMPONENT, 0);
    EXPECT_TRUE(is_true(UNDEFINED(last.G)));
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(reference_records().CODE(c), 0) << c;
        EXPECT_EQ(reference_list().REF_G(c), 0.0) << c;
    }
    compute(t, 0.5);
    expect_clean_stage2();
    EXPECT_NEAR(potential(2), mu2, 1e-6 * std::fabs(mu2));
}

// Pb-Sn has no property terms: after the calculation every phase reads the
// undefined viscosity and conductivity, and asking for both again leaves the
// equilibrium as it was; with no phase that has such terms nothing is
// evaluated, so the temperature cache is kept.
TEST_F(EquilibriumCalculation, PropertiesOfPhasesWithoutTermsAreUndefinedAndLeaveTheResult) {
    compute(600.0, 0.5);
    expect_clean_stage2();
    const ACTIVE_SYSTEM& as = active_system();
    for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) {
        EXPECT_TRUE(is_true(UNDEFINED(model_state().PHASE_VISC(k)))) << "phase " << k;
        EXPECT_TRUE(is_true(UNDEFINED(model_state().PHASE_ECOND(k)))) << "phase " << k;
    }
    const int nsp = as.NUMBER_OF_SPECIES;
    Reals n, mu;
    for (int i = 1; i <= nsp; ++i) {
        n.push_back(as.SPECIES_AMOUNT(i));
        mu.push_back(stage1_data().GRADIENT(i));
    }
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double cached = model_state().TEMP_LAST;
    KV_VISCOSITY_BITS();
    KV_ELECCOND_BITS();
    for (int i = 1; i <= nsp; ++i) {
        EXPECT_EQ(as.SPECIES_AMOUNT(i), n[i - 1]);
        EXPECT_EQ(stage1_data().GRADIENT(i), mu[i - 1]);
    }
    EXPECT_EQ(cc.S1STATUS, 0);
    EXPECT_EQ(cc.IERR, 0);
    EXPECT_EQ(cc.CALC_TEMPERATURE, 600.0);
    EXPECT_EQ(cc.CALC_PRESSURE, 1e5);
    EXPECT_EQ(model_state().TEMP_LAST, cached);
    EXPECT_EQ(cached, 600.0);
    expect_equilibrium({LIQUID});
}

}  // namespace
}  // namespace kv::test
