#include <gtest/gtest.h>

#include <vector>

#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

using test::PhaseSetup;
using test::set_stoichiometry;

class ActiveSystemBuild : public test::PreparationTest {};

// Components keep their places whatever their classes; of the rows beyond
// them only those a species of a phase that takes part uses are kept.
TEST_F(ActiveSystemBuild, ComponentsKeepTheirPlacesAndUnusedRowsGo) {
    // Three components and two extra rows; row 5 is used by species 2 only.
    simple_system({{3, 4, 1}}, {3}, {1.0, 2.0, 3.0});
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_EXTRA_EQUALITIES = 2;
    sd.NUMBER_OF_COLUMNS = 5;
    sd.COMPONENT_CLASS(4) = sd.COMPONENT_CLASS(5) = 1;
    sd.COMPONENT_NAME(5) = "Q";
    sd.COMPONENT_AMOUNT[4] = sd.COMPONENT_AMOUNT[5] = 0.0;
    set_stoichiometry(2, {0, 1, 0, 0, 0.5});
    SET_INIT_COMPONENT_CLASS(1, 0);
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& a = active_system();
    EXPECT_EQ(sd.COMPONENT_CLASS(4), 0);
    EXPECT_EQ(sd.COMPONENT_CLASS(5), 1);
    ASSERT_EQ(a.NUMBER_OF_ROWS, 4);
    EXPECT_EQ(a.NUMBER_OF_COMPONENTS, 3);
    EXPECT_EQ(a.ADDED_ROW_COUNT, 1);
    // Component 1 (absent) stays row 1 with amount 0; component 3 is row 3.
    EXPECT_EQ(a.ROW_AMOUNT(1), 0.0);
    EXPECT_EQ(a.ROW_TYPE(1), 1);
    EXPECT_EQ(a.ROW_AMOUNT(3), 3.0);
    // Row 4 is the kept extra row 5, molar mass 1.
    EXPECT_EQ(a.COMPONENT_NAME(4), "Q");
    EXPECT_EQ(a.COMPONENT_MOLAR_MASS(4), 1.0);
    EXPECT_EQ(a.STOICHIOMETRY(2, 4), 0.5);
    EXPECT_EQ(a.STOICHIOMETRY(2, 2), 1.0);
}

// Copies of a phase with a classified miscibility gap, an absent phase
// between, and a phase of negative class that takes no part.
TEST_F(ActiveSystemBuild, MiscibilityCopiesAndAbsentPhases) {
    simple_system({{2, 4, -2}, {1, 1, 0, 1}, {2, 4, -12, 2}, {2, 4, -1, 3}, {1, 1, 1, 2}}, {3, 1, 3, 3, 1},
                  {1.0, 1.0});
    SYSTEM_DEFINITION& sd = system_definition();
    // Phase 4 takes no part: both its species are absent.
    sd.SPECIES_CLASS(6) = sd.SPECIES_CLASS(7) = 0;
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& a = active_system();
    // 3 copies of phase 1, none of phase 2, 3 of phase 3, 2 of phase 4, phase 5.
    const int init[] = {1, 1, 1, 3, 3, 3, 4, 4, 5};
    const int copy[] = {1, 2, 3, 1, 2, 3, 1, 2, 0};
    const int play[] = {1, 1, 1, 1, 1, 1, 0, 0, 1};
    ASSERT_EQ(a.NUMBER_OF_PHASES, 9);
    for (int e = 1; e <= 9; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(a.PHASE_ACT_TO_INIT(e), init[e - 1]);
        EXPECT_EQ(a.MISC_COPY_NUMBER(e), copy[e - 1]);
        EXPECT_EQ(a.PHASE_IN_PLAY(e), play[e - 1]);
        EXPECT_EQ(a.PHASE_CLASS(e), play[e - 1]);
    }
    EXPECT_EQ(a.NUMBER_OF_SPECIES, 17);
    // The copies repeat the phase's species; phase 5's species is the last.
    EXPECT_EQ(a.SPECIES_NAME(3), sd.SPECIES_NAME(1));
    EXPECT_EQ(a.SPECIES_NAME(17), sd.SPECIES_NAME(8));
    EXPECT_EQ(a.SPECIES_STAGE_STATUS(13), 0);
    EXPECT_EQ(a.SPECIES_IN_PLAY(14), 0);
    EXPECT_EQ(a.SPECIES_AMOUNT(13), 0.0);
    EXPECT_TRUE(is_true(calculation_state().NO_MISC_GAP_RESTART));
    EXPECT_EQ(stage1_data().SUBST_BASES_ON, 1);
    EXPECT_EQ(PHASE_INIT_TO_ACT(2), 0);
    EXPECT_EQ(PHASE_INIT_TO_ACT(5), 9);
}

// A sublattice phase whose second sublattice holds only absent species
// takes no part, though its first sublattice's species are present.
TEST_F(ActiveSystemBuild, ASublatticeWithoutSpeciesLeavesThePhaseOut) {
    simple_system({{4, 5, 1}, {1, 1, 1}, {2, 4, 1}}, {5, 1, 3}, {1.0, 1.0});
    test::store_sublattices(5, 1, {2, 2}, {1.0, 3.0}, {});
    SYSTEM_DEFINITION& sd = system_definition();
    sd.SPECIES_CLASS(3) = sd.SPECIES_CLASS(4) = 0;
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& a = active_system();
    ASSERT_EQ(a.NUMBER_OF_PHASES, 3);
    EXPECT_EQ(a.PHASE_IN_PLAY(1), 0);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(a.SPECIES_STAGE_STATUS(s), 0) << s;
        EXPECT_EQ(a.SPECIES_USABLE(s), 0) << s;
    }
    // Sublattices count as amount variables of the phase (model 5: K = 2).
    EXPECT_EQ(a.NUMBER_OF_VARIABLES, 7 + 2 + 1);
    // No site-ratio row for a phase that takes no part.
    EXPECT_EQ(a.NUMBER_OF_ROWS, 2);
}

// Phase and species checks of the build.
TEST_F(ActiveSystemBuild, ClassesTheBuildRefuses) {
    struct Case {
        const char* name;
        std::vector<PhaseSetup> phases;
        int species_class;  // of species 1
        int module;
        int code;
    };
    const Case cases[] = {
        {"pure condensed immiscible", {{1, 1, -1}, {2, 4, 1}}, 1, 3, PREPARATION_CLASS_CODE},
        {"aqueous absent", {{2, 3, 0}, {2, 4, 1}}, 1, 3, PREPARATION_CLASS_CODE},
        {"dormant pure species", {{1, 1, 1}, {2, 4, 1}}, -1, 3, DORMANT_CODE},
        {"dormant in module 7", {{1, 1, 1}, {2, 4, 1}}, -1, 7, 0},
        {"dormant and a normal species", {{3, 4, 1}}, -1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INIT_ERROR();
        simple_system(c.phases, {1, 3}, {1.0, 1.0});
        system_definition().SPECIES_CLASS(1) = c.species_class;
        command_state().MODULE_NUMBER = c.module;
        if (c.code == 0) {
            EXPECT_TRUE(prepared());
            EXPECT_EQ(active_system().SPECIES_STAGE_STATUS(1), -1);
            EXPECT_EQ(active_system().SPECIES_IN_PLAY(1), 0);
        } else {
            EXPECT_TRUE(fails_with(c.code));
        }
    }
}

// The ideal gas works as a solution when the pressure is given and with
// amounts as variables when the volume is.
TEST_F(ActiveSystemBuild, TheIdealGasKindFollowsTheGivenQuantity) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    for (const int switch_value : {KV_TRUE, KV_FALSE}) {
        for (const int kind : {2, 3}) {
            SCOPED_TRACE(kind);
            simple_system({{2, 2, 1}}, {kind}, {1.0, 1.0});
            cc.PRESSURE_VOLUME_SWITCH = switch_value;
            cc.GAS_VOLUME_LIST(1) = cc.CALC_GAS_VOLUME = switch_value == KV_TRUE ? UNDEFINED_MARK : 0.1;
            ASSERT_TRUE(prepared());
            EXPECT_EQ(active_system().PHASE_TYPE_CODE(1), switch_value == KV_TRUE ? 3 : 2);
            EXPECT_TRUE(is_true(calculation_state().GAS_PRESENT));
        }
    }
    // A volume without a gas.
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    EXPECT_TRUE(fails_with(PRESSURE_UNDEFINED_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Volume set but no gas present");
}

// Free components: their steps for stage 1, and the method they choose.
TEST_F(ActiveSystemBuild, FreeComponentsGetTheirSteps) {
    simple_system({{3, 4, 1}}, {3}, {2.0, 1e-6, 0.5});
    SYSTEM_DEFINITION& sd = system_definition();
    for (int c = 1; c <= 3; ++c) sd.COMPONENT_CLASS(c) = -1;
    sd.COMPONENT_FREE_STEP(3) = 0.25;
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 3;
    for (int i = 1; i <= 3; ++i) {
        cc.EQSET_TYPE(i) = 3;
        cc.EQSET_INDEX(i) = i;
        cc.EQSET_VALUE(i) = 0.1;
    }
    struct Case {
        int stages;
        int method;
        double step1;
    };
    for (const Case c : {Case{1, 2, 0.2}, Case{3, 1, 0.0}}) {
        SCOPED_TRACE(c.stages);
        SET_STAGES_REQUIRED(c.stages);
        sd.COMPONENT_FREE_STEP(1) = sd.COMPONENT_FREE_STEP(2) = UNDEFINED_MARK;
        ASSERT_TRUE(prepared());
        const ACTIVE_SYSTEM& a = active_system();
        ASSERT_EQ(a.FREE_COMPONENT_COUNT, 3);
        for (int f = 1; f <= 3; ++f) {
            EXPECT_EQ(a.FREE_COMPONENT_ROW(f), f);
            EXPECT_EQ(a.ROW_TYPE(f), 0);
        }
        EXPECT_EQ(calculation_state().S1METHOD, c.method);
        EXPECT_DOUBLE_EQ(a.FREE_COMPONENT_STEP(1), c.step1);
        if (c.stages == 1) {
            EXPECT_EQ(a.FREE_COMPONENT_STEP(2), 0.1);  // a tiny amount takes 0.1
            EXPECT_EQ(a.FREE_COMPONENT_STEP(3), 0.25);  // a stored step is kept
            EXPECT_DOUBLE_EQ(sd.COMPONENT_FREE_STEP(1), 0.2);
        }
    }
    // The settings balance the free items; one setting fewer does not.
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 2;
    EXPECT_TRUE(fails_with(AMOUNTS_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "Number of items set free differs from number of equilibrium values set");
    // A free temperature counts; a setting of type 12 takes any count.
    INIT_ERROR();
    cc.TEMPERATURE_CLASS = -1;
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 4;
    cc.EQSET_TYPE(4) = 9;
    cc.EQSET_VALUE(4) = -1000.0;
    EXPECT_TRUE(prepared());
    EXPECT_EQ(calculation_state().S1METHOD, 2);
    cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
    cc.EQSET_TYPE(1) = 12;
    cc.EQSET_INDEX(1) = 2;
    EXPECT_TRUE(prepared());
}

// A smaller system prepared after a larger one: the rows past its
// components name no component, in every place of the table.
TEST_F(ActiveSystemBuild, RowsPastASmallerSystemNameNoComponent) {
    simple_system({{4, 4, 1}}, {3}, {1.0, 2.0, 3.0, 4.0});
    ASSERT_TRUE(prepared());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(active_system().ROW_COMPONENT(k), k);
    simple_system({{2, 4, 1}}, {3}, {1.0, 2.0});
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& a = active_system();
    ASSERT_EQ(a.NUMBER_OF_ROWS, 2);
    EXPECT_EQ(a.ROW_COMPONENT(1), 1);
    EXPECT_EQ(a.ROW_COMPONENT(2), 2);
    for (int k = 3; k <= ACTIVE_SYSTEM::MAX_ROWS; ++k) ASSERT_EQ(a.ROW_COMPONENT(k), 0) << k;
}

}  // namespace
}  // namespace kv
