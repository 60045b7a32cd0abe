#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

using test::PhaseSetup;

struct Setting {
    int type, index, index2;
    double value;
};

class EquilibriumSettings : public test::PreparationTest {
protected:
    // The settings, balanced by a free temperature and pressure (at most two).
    static void settings(const std::vector<Setting>& list) {
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = static_cast<int>(list.size());
        for (std::size_t i = 1; i <= list.size(); ++i) {
            cc.EQSET_TYPE(i) = list[i - 1].type;
            cc.EQSET_INDEX(i) = list[i - 1].index;
            cc.EQSET_INDEX2(i) = list[i - 1].index2;
            cc.EQSET_VALUE(i) = list[i - 1].value;
        }
        cc.TEMPERATURE_CLASS = list.size() >= 1 ? -1 : 1;
        cc.PRESSURE_CLASS = list.size() >= 2 ? -1 : 1;
    }
    static const EQUILIB_CONSTRAINTS& fix() { return equilib_constraints(); }
};

// Species settings by the kind of their phase: a pure condensed phase (1),
// species amounts (2), a solution (3) and an aqueous phase (6, its solvent
// first, with 55.508 mol of bulk water).
TEST_F(EquilibriumSettings, SpeciesSettingsArePermittedByThePhaseKind) {
    struct Case {
        const char* name;
        int type, species, module, code;
    };
    // Species: 1 pure (kind 1); 2, 3 kind 2; 4, 5 kind 3; 6 solvent, 7 solute (kind 6).
    const Case cases[] = {
        {"type 1 pure", 1, 1, 3, SETTING_TYPE_CODE}, {"type 1 amounts", 1, 2, 3, 0},
        {"type 0 pure", 0, 1, 3, 0},                {"type 0 solvent", 0, 6, 3, 0},
        {"type 0 solute", 0, 7, 3, SETTING_TYPE_CODE}, {"type 2 solute", 2, 7, 3, 0},
        {"type 2 solvent", 2, 6, 3, SETTING_TYPE_CODE}, {"type 3 solution", 3, 4, 3, 0},
        {"type 3 amounts", 3, 2, 3, SETTING_TYPE_CODE}, {"type 6 solute", 6, 7, 3, 0},
        {"type 14 anywhere", 14, 4, 3, SETTING_TYPE_CODE}, {"type 14 in module 7", 14, 4, 7, 0},
        {"type 1 pure in module 7", 1, 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INIT_ERROR();
        simple_system({{1, 1, 1}, {2, 4, 1, 1}, {2, 4, 1, 2}, {2, 3, 1}}, {1, 2, 3, 6}, {1.0, 1.0});
        system_definition().AQUEOUS_OFFSET_AMOUNT = 55.508;
        command_state().MODULE_NUMBER = c.module;
        settings({{c.type, c.species, 0, 60.0}});
        if (c.code != 0) {
            EXPECT_TRUE(fails_with(c.code));
            EXPECT_EQ(error_store().ENTRY_TEXT(1), "Equilibrium value set not of permitted type");
            continue;
        }
        ASSERT_TRUE(prepared());
        ASSERT_EQ(fix().NO_OF_EQUILIB_CONSTRAINTS, 1);
        EXPECT_EQ(fix().EQC_TYPE(1), c.type);
        EXPECT_EQ(fix().EQC_MODE(1), c.species);  // the active species
        const int phase = c.species == 1 ? 1 : c.species <= 3 ? 2 : c.species <= 5 ? 3 : 4;
        const int first = phase == 1 ? 1 : phase == 2 ? 2 : phase == 3 ? 4 : 6;
        EXPECT_EQ(fix().EQC_PHASE(1), phase);
        EXPECT_EQ(fix().EQC_INDEX(1), c.species - first + 1);
        EXPECT_DOUBLE_EQ(fix().EQC_TARGET(1), c.species == 6 ? 60.0 - 55.508 : 60.0);
    }
}

// Phase-component pairs: (p - 1) x components + k; an absent component is refused.
TEST_F(EquilibriumSettings, PhaseComponentPairs) {
    simple_system({{4, 4, 1}, {4, 4, 1, 2}}, {3, 3}, {1.0, 1.0, 1.0, 1.0});
    settings({{6, -7, 0, 0.25}, {61, 2, -2, 1.5}});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(fix().EQC_PHASE(1), 2);
    EXPECT_EQ(fix().EQC_INDEX(1), 3);
    EXPECT_EQ(fix().EQC_MODE(1), -4 - 3);
    EXPECT_EQ(fix().EQC_TARGET(1), 0.25);
    // A type-61 setting: species 2 first, the pair (1, 2) second.
    EXPECT_EQ(fix().EQC_MODE(2), 2);
    EXPECT_EQ(fix().EQC_PHASE2(2), 1);
    EXPECT_EQ(fix().EQC_INDEX2(2), 2);
    EXPECT_EQ(fix().EQC_MODE2(2), -2);

    INIT_ERROR();
    system_definition().COMPONENT_CLASS(3) = 0;
    EXPECT_TRUE(fails_with(ABSENT_PHASE_SETTING_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "Fixing equilibrium value in absent phase");
    // A pair with a type that does not read pairs.
    INIT_ERROR();
    system_definition().COMPONENT_CLASS(3) = 1;
    settings({{3, -7, 0, 0.25}});
    EXPECT_TRUE(fails_with(SETTING_TYPE_CODE));
}

// Settings on copies of a phase with a classified gap (one gap: two
// copies), on the phase itself and on a component.
TEST_F(EquilibriumSettings, PhaseCopyPhaseAndComponentSettings) {
    // Phase 1 of class -1 (two copies), phase 2 pure; three initial phases.
    simple_system({{2, 4, -1}, {1, 1, 0}, {1, 1, 1, 2}}, {3, 1, 1}, {1.0, 1.0, 0.0, 0.0});
    SYSTEM_DEFINITION& sd = system_definition();
    sd.COMPONENT_CLASS(2) = 0;
    // Type 10 on the second copy of phase 1: -(1 + 1 x 3); type 8 on phase 3
    // (after the two copies and the absent phase: slot 3); type 13 on
    // component 4, which stays the active component 4.
    settings({{10, -4, 0, 0.0}, {8, -3, 0, 2.0}, {13, -4, 0, 0.01}});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(fix().EQC_PHASE(1), 1);
    EXPECT_EQ(fix().EQC_INDEX(1), 2);
    EXPECT_EQ(fix().EQC_TARGET(1), 0.0);
    EXPECT_EQ(fix().EQC_INIT_REF(1), -4);
    EXPECT_EQ(fix().EQC_PHASE(2), 3);
    EXPECT_EQ(fix().EQC_MODE(2), -3);
    EXPECT_EQ(fix().EQC_TARGET(2), 2.0);
    EXPECT_EQ(fix().EQC_PHASE(3), 0);
    EXPECT_EQ(fix().EQC_MODE(3), -4);
    EXPECT_EQ(calculation_state().S1METHOD, 2);

    // The third copy of a phase with one gap.
    INIT_ERROR();
    settings({{10, -7, 0, 0.0}});
    EXPECT_TRUE(fails_with(UNCLASSIFIED_GAP_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1),
              " Equilibrium constraint species a miscibility gap that has not been classified ");
    // The absent phase 2 and the absent component 2.
    for (const Setting s : {Setting{8, -2, 0, 1.0}, Setting{13, -2, 0, 0.1}, Setting{3, 3, 0, 0.1}}) {
        SCOPED_TRACE(s.type);
        INIT_ERROR();
        settings({s});
        EXPECT_TRUE(fails_with(ABSENT_PHASE_SETTING_CODE));
    }
}

// A setting that reaches no target is refused, and the table of a previous
// preparation never survives into the next one.
TEST_F(EquilibriumSettings, UnresolvedSettingsAreRefusedAndStaleOnesCleared) {
    simple_system({{2, 4, 1}}, {3}, {1.0, 1.0});
    settings({{3, 1, 0, 0.5}, {3, 2, 0, 0.25}});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(fix().EQC_TYPE(2), 3);
    settings({{3, 1, 0, 0.5}});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(fix().NO_OF_EQUILIB_CONSTRAINTS, 1);
    EXPECT_EQ(fix().EQC_TYPE(2), 0);
    EXPECT_EQ(fix().EQC_MODE(2), 0);
    for (const Setting s : {Setting{12, -50, 0, 1.0}, Setting{3, 9, 0, 1.0}, Setting{41, 1, 0, 1.0}}) {
        SCOPED_TRACE(s.type);
        INIT_ERROR();
        settings({s});
        EXPECT_TRUE(fails_with(SETTING_TYPE_CODE));
    }
}

// The required sum of component values: not with aqueous systems (a
// warning, the calculation goes on), not with settings of types 0 and 1
// (error 140, the preparation goes on without the sum).
TEST_F(EquilibriumSettings, TheRequiredSum) {
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    simple_system({{2, 4, 1, 1}, {2, 4, 1, 2}}, {2, 3}, {1.0, 1.0});
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.REQUIRED_SUM = 2.0;
    ASSERT_TRUE(prepared());
    EXPECT_TRUE(is_true(calculation_state().REQUIRED_SUM_ON));
    EXPECT_EQ(calculation_state().REQUIRED_SUM_IN_FORCE, 2.0);

    settings({{1, 1, 0, 0.5}});
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(prepared());
    EXPECT_EQ(unit_capture_end(SCREEN), " Cannot set sum for this type of equilibrium setting\n");
    EXPECT_TRUE(is_true(TEST_ERROR(PREPARATION_CLASS_CODE)));
    EXPECT_FALSE(is_true(calculation_state().REQUIRED_SUM_ON));
    EXPECT_EQ(calculation_state().REQUIRED_SUM_IN_FORCE, 0.0);

    INIT_ERROR();
    settings({});
    system_definition().AQUEOUS_ON = KV_TRUE;
    unit_capture_begin(SCREEN);
    EXPECT_TRUE(prepared());
    EXPECT_EQ(unit_capture_end(SCREEN), " ***WARNING***, renormalisation not allowed\n with aqueous systems\n");
    EXPECT_FALSE(is_true(calculation_state().REQUIRED_SUM_ON));
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

// Whatever the last preparation mapped, or a caller wrote as far as the
// table's count, the next preparation starts from a table in which every
// entry of every field is clear, past its own settings too.
TEST_F(EquilibriumSettings, EveryEntryLeftBeforeIsClearedForTheNextPreparation) {
    simple_system({{4, 4, 1}, {4, 4, 1, 2}}, {3, 3}, {1.0, 1.0, 1.0, 1.0});
    // The first entry past the settings of the preparation holding
    // anything (0 none).
    auto first_left = [] {
        const EQUILIB_CONSTRAINTS& e = fix();
        for (std::size_t i = static_cast<std::size_t>(e.NO_OF_EQUILIB_CONSTRAINTS) + 1;
             i <= EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS; ++i)
            if (e.EQC_PHASE(i) != 0 || e.EQC_INDEX(i) != 0 || e.EQC_TYPE(i) != 0 || e.EQC_MODE(i) != 0 ||
                e.EQC_PHASE2(i) != 0 || e.EQC_INDEX2(i) != 0 || e.EQC_MODE2(i) != 0 || e.EQC_TARGET(i) != 0.0 ||
                e.EQC_INIT_REF(i) != 0)
                return static_cast<int>(i);
        return 0;
    };
    struct Case {
        const char* before;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"two settings mapped", [this] {
             settings({{6, -7, 0, 0.25}, {61, 2, -2, 1.5}});
             ASSERT_TRUE(prepared());
             ASSERT_EQ(fix().EQC_MODE2(2), -2);
         }},
        {"a preparation refused after mapping its first setting", [this] {
             settings({{6, -7, 0, 0.25}, {3, -7, 0, 0.25}});
             EXPECT_TRUE(fails_with(SETTING_TYPE_CODE));
             ASSERT_EQ(fix().EQC_TARGET(1), 0.25);
             INIT_ERROR();
         }},
        {"entries a caller wrote as far as the table's count", [] {
             EQUILIB_CONSTRAINTS& e = equilib_constraints();
             e.NO_OF_EQUILIB_CONSTRAINTS = EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS;
             for (std::size_t i = 1; i <= EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS; ++i) {
                 e.EQC_TYPE(i) = 3;
                 e.EQC_INIT_REF(i) = -1;
                 e.EQC_TARGET(i) = 0.5;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        c.make();
        for (const std::size_t n : {std::size_t{0}, std::size_t{1}}) {
            std::vector<Setting> list;
            if (n == 1) list.push_back({3, 1, 0, 0.5});
            settings(list);
            ASSERT_TRUE(prepared());
            EXPECT_EQ(fix().NO_OF_EQUILIB_CONSTRAINTS, static_cast<int>(n));
            EXPECT_EQ(first_left(), 0);
            EXPECT_FALSE(is_true(fix().IN_CONSTRAINT_EVAL));
        }
    }
}

}  // namespace
}  // namespace kv
