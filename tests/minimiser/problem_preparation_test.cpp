#include "minimiser/problem_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

using test::PhaseSetup;

class ProblemPreparation : public test::PreparationTest {};

// The Pb-Sn-like system as loaded (LIQUID and FCC_A1 Redlich-Kister
// solutions of kind 3, BCT_A5 pure Sn), 0.7 mol Pb and 0.3 mol Sn at 500 K,
// Pb referred to FCC_A1 and Sn to BCT_A5: the active system by hand.
TEST_F(ProblemPreparation, TheLoadedPbSnSystemByHand) {
    ASSERT_TRUE(load("pbsn_like.mpi"));
    SYSTEM_DEFINITION& sd = system_definition();
    SET_INIT_COMPONENT_AMOUNT(1, 0.7);
    SET_INIT_COMPONENT_AMOUNT(2, 0.3);
    sd.REFERENCE_CODE(1) = 2;
    sd.REFERENCE_CODE(2) = 3;
    SET_TEMPERATURE(500.0);
    calculation_conditions().CALC_PRESSURE = 1e5;
    calculation_conditions().PRESSURE_VOLUME_SWITCH = KV_TRUE;
    ASSERT_TRUE(prepared());

    const ACTIVE_SYSTEM& a = active_system();
    // Rows: the two components.
    ASSERT_EQ(a.NUMBER_OF_ROWS, 2);
    EXPECT_EQ(a.NUMBER_OF_COMPONENTS, 2);
    EXPECT_EQ(a.ADDED_ROW_COUNT, 0);
    EXPECT_EQ(a.COMPONENT_NAME(1), "PB");
    EXPECT_EQ(a.ROW_AMOUNT(1), 0.7);
    EXPECT_EQ(a.ROW_AMOUNT_KEPT(2), 0.3);
    EXPECT_EQ(a.ROW_TYPE(1), 1);
    EXPECT_DOUBLE_EQ(a.COMPONENT_MOLAR_MASS(2), 0.11871);
    // Phases: slots in the order as loaded, kinds and model keys.
    ASSERT_EQ(a.NUMBER_OF_PHASES, 3);
    ASSERT_EQ(a.NUMBER_OF_SPECIES, 5);
    const char* names[] = {"LIQUID", "FCC_A1", "BCT_A5"};
    const int models[] = {4, 4, 1}, ordinals[] = {1, 2, 1}, kinds[] = {3, 3, 1}, counts[] = {2, 2, 1};
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(a.PHASE_NAME(e), names[e - 1]);
        EXPECT_EQ(a.PHASE_MODEL_NUMBER(e), models[e - 1]);
        EXPECT_EQ(a.PHASE_MODEL_ORDINAL(e), ordinals[e - 1]);
        EXPECT_EQ(a.PHASE_TYPE_CODE(e), kinds[e - 1]);
        EXPECT_EQ(a.PHASE_SPECIES_COUNT(e), counts[e - 1]);
        EXPECT_EQ(a.PHASE_ACT_TO_INIT(e), e);
        EXPECT_EQ(a.PHASE_IN_PLAY(e), 1);
        EXPECT_EQ(a.MISC_COPY_NUMBER(e), 0);
    }
    // Species: the balance matrix, status and presence.
    const double pb[] = {1, 0, 1, 0, 0};
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(a.STOICHIOMETRY(s, 1), pb[s - 1]);
        EXPECT_EQ(a.STOICHIOMETRY(s, 2), 1.0 - pb[s - 1]);
        EXPECT_EQ(a.SPECIES_STAGE_STATUS(s), 1);
        EXPECT_EQ(a.SPECIES_IN_PLAY(s), 1);
        EXPECT_EQ(a.SPECIES_USABLE(s), 1);
    }
    // One amount variable per solution phase.
    EXPECT_EQ(a.NUMBER_OF_VARIABLES, 7);
    // Reference states: Pb the first species of FCC_A1, Sn the species of BCT_A5.
    const REFERENCE_LIST& r = reference_list();
    EXPECT_EQ(r.NREF, 2);
    EXPECT_EQ(r.REF_PHASE(1), 2);
    EXPECT_EQ(r.REF_SPECIES(1), 1);
    EXPECT_EQ(r.REF_NU(1), 1.0);
    EXPECT_EQ(r.REF_PHASE(2), 3);
    EXPECT_EQ(r.REF_SPECIES(2), 1);
    EXPECT_EQ(r.REF_SPECIES2(2), 0);
    EXPECT_EQ(reference_records().T(1), 500.0);
    EXPECT_EQ(reference_records().P(2), 1e5);
    EXPECT_EQ(reference_records().V(2), UNDEFINED_MARK);
    EXPECT_TRUE(is_true(calculation_state().REFERENCE_STATES_REQUESTED));
    // The program's initial point: every species of one component. Sn (the
    // smaller amount) goes first, weights e/q alternating over the phases:
    // LIQUID species 2 (q = 2 + 1 - 2 + 1 = 2), FCC_A1 species 2 (q = 2 + 2 = 4):
    // 0.3 x 1/2 and 0.3 x 2/4, normalised by 1/2 + 2/4 = 1; then Pb with 1/3 and 2/3.
    const double y[] = {0.7 / 3.0, 0.15, 1.4 / 3.0, 0.15, 0.0};
    for (int s = 1; s <= 5; ++s) EXPECT_NEAR(a.SPECIES_AMOUNT(s), y[s - 1], 1e-15) << s;
    // The calculation state.
    const CALCULATION_STATE& st = calculation_state();
    EXPECT_EQ(st.INTPT, 1);
    EXPECT_EQ(st.S1METHOD, 1);
    EXPECT_DOUBLE_EQ(st.SYSTEM_AMOUNT_SCALE, 1.0);
    EXPECT_EQ(stage1_data().INITPT, 0);
    EXPECT_EQ(stage1_data().ISTAGE, 1);  // the file's default stage
    EXPECT_TRUE(is_true(stage1_data().SYSTEM_CHANGED));
    EXPECT_EQ(model_state().TEMP_LAST, TEMP_LAST_RESET);
    EXPECT_EQ(calculation_conditions().PROBLEM_FAILED, 0);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

// The checks of the conditions, each with its code.
TEST_F(ProblemPreparation, ChecksOfTheConditions) {
    struct Case {
        const char* name;
        double t, p;
        int code;
    };
    const Case cases[] = {
        {"temperature 1e-20", 1e-20, 1e5, TEMPERATURE_UNDEFINED_CODE},
        {"temperature undefined", UNDEFINED_MARK, 1e5, TEMPERATURE_UNDEFINED_CODE},
        {"pressure undefined", 1000.0, UNDEFINED_MARK, PRESSURE_UNDEFINED_CODE},
        {"pressure 1e-60", 1000.0, 1e-60, PRESSURE_UNDEFINED_CODE},
        {"pressure stepped", 1000.0, -1030507.0, 0},
        {"plain", 1000.0, 1e5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INIT_ERROR();
        simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
        calculation_conditions().CALC_TEMPERATURE = c.t;
        calculation_conditions().CALC_PRESSURE = c.p;
        if (c.code == 0) EXPECT_TRUE(prepared());
        else EXPECT_TRUE(fails_with(c.code));
    }
}

// The issue's checks: a temperature of 1e-20 through the calculation entry
// (the global error code takes IERR), all amounts zero, 1501 species.
TEST_F(ProblemPreparation, TheIssuesChecks) {
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    calculation_conditions().TEMPERATURE_LIST(1) = 1e-20;
    calculation_conditions().PRINT_LEVEL = -2;
    SGMCC0();
    EXPECT_EQ(calculation_conditions().IERR, 1);
    EXPECT_EQ(command_state().ERROR_CODE, 1);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), TEMPERATURE_UNDEFINED_CODE);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Temperature undefined");
    EXPECT_EQ(READM2(), 1);

    INIT_ERROR();
    SET_TEMPERATURE(1000.0);
    simple_system({{2, 4, 1}}, {3}, {0.0, 0.0});
    EXPECT_TRUE(fails_with(AMOUNTS_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "All the component amounts are zero");

    // 1501 species in three phases (within 750 phases).
    INIT_ERROR();
    simple_system({{500, 4, 1}, {500, 4, 1, 2}, {501, 4, 1, 3}}, {3, 3, 3}, {1.0, 1.0});
    EXPECT_TRUE(fails_with(TOO_MANY_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Too many species");
    INIT_ERROR();
    simple_system({{500, 4, 1}, {500, 4, 1, 2}, {500, 4, 1, 3}}, {3, 3, 3}, {1.0, 1.0});
    EXPECT_TRUE(prepared());
    EXPECT_EQ(active_system().NUMBER_OF_SPECIES, 1500);
}

// The preparation starts the counts of a calculation at 0, the models' copy
// of the stage-1 count included: models 7 and 10 then solve cold.
TEST_F(ProblemPreparation, ANewCalculationStartsItsEvaluationCountsAtZero) {
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    stage1_data().NEVAL_S1 = 57;
    model_state().ENERGY_EVALUATIONS = 57;
    calculation_state().NEVAL_S2 = 9;
    ASSERT_TRUE(prepared());
    EXPECT_EQ(stage1_data().NEVAL_S1, 0);
    EXPECT_EQ(model_state().ENERGY_EVALUATIONS, 0);
    EXPECT_EQ(calculation_state().NEVAL_S2, 0);
}

// Messages go to the listing and the screen only from the reduced print
// level -1 on; the stored error is recorded all the same.
TEST_F(ProblemPreparation, MessagesFollowTheReducedPrintLevel) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    struct Case {
        int print_level, style, iprint;
        bool written;
    };
    const Case cases[] = {{25, 3, -5, false}, {0, 0, 0, true}, {-1, 0, -1, true}, {-2, 0, -2, false}, {84, 8, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.print_level);
        INIT_ERROR();
        calculation_conditions().PRINT_LEVEL = c.print_level;
        calculation_conditions().CALC_TEMPERATURE = 0.0;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        unit_capture_begin(SCREEN);
        EXPECT_TRUE(fails_with(TEMPERATURE_UNDEFINED_CODE));
        const std::string screen = unit_capture_end(SCREEN), listing = unit_capture_end(test::TEST_RESULTS_UNIT);
        EXPECT_EQ(calculation_state().PRINT_STYLE, c.style);
        EXPECT_EQ(stage1_data().TRACE_LEVEL, c.iprint);
        const std::string lines = "\n ***Error*** Vuvuzodedi, problem set-up\n Temperature undefined\n";
        EXPECT_EQ(listing, c.written ? lines : "");
        EXPECT_EQ(screen, c.written ? lines : "");
    }
    // A library caller: the levels become -2 and 0, nothing is written.
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    calculation_conditions().PRINT_LEVEL = 3;
    calculation_conditions().MESSAGE_LEVEL = 2;
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(fails_with(TEMPERATURE_UNDEFINED_CODE));
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, -2);
    EXPECT_EQ(calculation_conditions().MESSAGE_LEVEL, 0);
}

// A fixed system volume (type 16): under the older constraints the pressure
// follows from the ideal gas, SUMRHS T R / V; under CONSTRAINTS=NEW the
// undefined pressure is refused.
TEST_F(ProblemPreparation, AFixedVolumeGivesTheIdealGasPressure) {
    simple_system({{2, 2, 1}}, {3}, {1.0, 2.0});
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.PRESSURE_LIST(1) = UNDEFINED_MARK;
    cc.CALC_PRESSURE = UNDEFINED_MARK;
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
    cc.EQSET_TYPE(1) = 16;
    cc.EQSET_VALUE(1) = 0.1;
    cc.PRESSURE_CLASS = -1;  // the setting balances the free pressure
    ASSERT_TRUE(prepared());
    EXPECT_NEAR(cc.CALC_PRESSURE, 3.0 * 1000.0 * 8.31451 / 0.1, 1e-9);
    EXPECT_EQ(cc.PRESSURE_LIST(1), cc.CALC_PRESSURE);
    EXPECT_EQ(cc.GAS_VOLUME_LIST(1), UNDEFINED_MARK);
    EXPECT_TRUE(is_true(cc.PRESSURE_VOLUME_SWITCH));
    EXPECT_EQ(calculation_state().S1METHOD, 2);
    EXPECT_EQ(equilib_constraints().EQC_TYPE(1), 16);
    EXPECT_EQ(equilib_constraints().EQC_TARGET(1), 0.1);

    cc.PRESSURE_LIST(1) = UNDEFINED_MARK;
    cc.CALC_PRESSURE = UNDEFINED_MARK;
    option_switches().CONSTRAINTS_NEW = KV_TRUE;
    EXPECT_TRUE(fails_with(PRESSURE_UNDEFINED_CODE));

    // A volume of 0 gives no pressure (no division by it): refused as undefined.
    option_switches().CONSTRAINTS_NEW = KV_FALSE;
    cc.PRESSURE_LIST(1) = UNDEFINED_MARK;
    cc.CALC_PRESSURE = UNDEFINED_MARK;
    cc.EQSET_VALUE(1) = 0.0;
    INIT_ERROR();
    EXPECT_TRUE(fails_with(PRESSURE_UNDEFINED_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Pressure or volume undefined");
    EXPECT_EQ(cc.CALC_PRESSURE, UNDEFINED_MARK);
}

// The predominance diagram (module 7) takes undefined amounts and pressure.
TEST_F(ProblemPreparation, ThePredominanceModuleRelaxesItsChecks) {
    simple_system({{2, 4, 1}}, {3}, {1.0, UNDEFINED_MARK});
    EXPECT_TRUE(fails_with(AMOUNT_UNDEFINED_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Some component amounts undefined");
    INIT_ERROR();
    command_state().MODULE_NUMBER = 7;
    calculation_conditions().CALC_PRESSURE = UNDEFINED_MARK;
    EXPECT_TRUE(prepared());
    EXPECT_EQ(active_system().ROW_AMOUNT(2), 0.0);
}

// Stage 1 plus refuses equilibrium settings, unless they are suspended
// while the constraints are evaluated: the preparations of an evaluation
// put none in force and map none, but leave the entries of the table as
// they are (the evaluation goes on reading them).
TEST_F(ProblemPreparation, StageOnePlusAndSuspendedSettings) {
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
    cc.EQSET_TYPE(1) = 3;
    cc.EQSET_INDEX(1) = 1;
    cc.EQSET_VALUE(1) = 0.5;
    cc.TEMPERATURE_CLASS = -1;
    ASSERT_TRUE(prepared());
    EXPECT_EQ(equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS, 1);
    SET_STAGES_REQUIRED(5);
    EXPECT_TRUE(fails_with(STAGE1_PLUS_SETTING_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "Fixing an equilibrium value not allowed in Stage1 plus");

    INIT_ERROR();
    equilib_constraints().IN_CONSTRAINT_EVAL = KV_TRUE;
    cc.EQSET_INDEX(1) = 2;  // not mapped while suspended
    EXPECT_TRUE(prepared());
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    EXPECT_EQ(e.NO_OF_EQUILIB_CONSTRAINTS, 0);
    EXPECT_EQ(e.EQC_TYPE(1), 3);
    EXPECT_EQ(e.EQC_MODE(1), 1);
    EXPECT_EQ(e.EQC_TARGET(1), 0.5);
    EXPECT_TRUE(is_true(e.IN_CONSTRAINT_EVAL));
    equilib_constraints().IN_CONSTRAINT_EVAL = KV_FALSE;
}

}  // namespace
}  // namespace kv
