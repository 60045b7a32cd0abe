/*
 * Checks that resetting the shared system definition in place undoes earlier writes. A helper
 * first moves the fields off their initial values, then the reset runs, and the same object is
 * compared with initial values written out by hand. Writes and checks work in pairs: a field that
 * is checked but was not written first could pass even if the reset skipped it, so a new field
 * belongs in both lists.
 */
#include <gtest/gtest.h>

#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/system_state.h"

namespace kv {
namespace {

// Writes every field of S away from its initial value, at the first and the
// last index of each table.
void write_everything(SYSTEM_DEFINITION& s) {
    // The tables count from 1, so these capacities are themselves the last valid indexes and can
    // be written to directly.
    constexpr int C = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
    constexpr int SP = SYSTEM_DEFINITION::MAX_SPECIES;
    constexpr int PH = SYSTEM_DEFINITION::MAX_PHASES;
    s.NUMBER_OF_COMPONENTS = 3;
    s.NUMBER_OF_PHASES = 4;
    s.NUMBER_OF_SPECIES = 5;
    s.NUMBER_OF_EXTRA_EQUALITIES = 1;
    s.NUMBER_OF_COLUMNS = 4;
    for (int i : {1, C}) {
        s.COMPONENT_NAME(i) = "Pb";
        s.COMPONENT_CLASS(i) = -1;
        // Amount and mass are reached with brackets because they also have a slot 0, which this
        // loop from 1 does not touch.
        s.COMPONENT_AMOUNT[i] = 0.5;
        s.COMPONENT_MASS[i] = 0.1;
        s.COMPONENT_MOLAR_MASS(i) = 0.2072;
        s.COMPONENT_ASSESSMENT_VALUE(i) = 2.0;
        s.REFERENCE_CODE(i) = 4;
        // The initial factor is 1.0, not zero, so the value written here must differ from 1.0 for
        // the check to mean anything.
        s.REFERENCE_FACTOR(i) = 3.0;
        s.REFERENCE_GIBBS_ENERGY(i) = -1000.0;
        s.REFERENCE_GIBBS_SUM(i) = -2000.0;
        s.COMPONENT_FREE_STEP(i) = 0.01;
    }
    // Slot 0 is the system total, not a component, so it needs its own write and, after the reset,
    // its own check.
    s.COMPONENT_AMOUNT[0] = 1.0;
    s.COMPONENT_MASS[0] = 1.0;
    for (int i : {1, SP}) {
        s.SPECIES_NAME(i) = "PB:SN";
        s.SPECIES_BASE_NAME(i) = "PB";
        s.SPECIES_SHORT_NAME(i) = "PB";
        s.SPECIES_CLASS(i) = 3;
        s.STOICHIOMETRY(i, 1) = 1.0;
        // The last column is written as well as the first, so a reset that clears too few columns
        // of a row is noticed.
        s.STOICHIOMETRY(i, SYSTEM_DEFINITION::MAX_COLUMNS) = 2.0;
        s.SPECIES_EXTRA_VALUE(i) = 5.0;
        s.SPECIES_T_LOW(i) = 298.15;
        s.SPECIES_T_HIGH(i) = 6000.0;
    }
    s.SPECIES_LAYOUT_CODE = 1;
    s.SPECIES_EXTRA_VALUES_GIVEN = KV_TRUE;
    s.RESTART_POINT_COUNT = 2;
    s.RESTART_POINT(1, 1) = 0.3;
    // Together with (1, 1) this covers opposite corners of the table, so a reset that stops short
    // in either direction leaves 0.7 behind.
    s.RESTART_POINT(SYSTEM_DEFINITION::RESTART_POSITIONS, SYSTEM_DEFINITION::MAX_RESTART_POINTS) = 0.7;
    for (int j : {1, PH}) {
        s.PHASE_NAME(j) = "LIQUID";
        s.PHASE_SPECIES_COUNT(j) = 2;
        s.PHASE_FIRST_SPECIES(j) = 1;
        s.PHASE_MODEL_NUMBER(j) = 4;
        s.PHASE_MODEL_ORDINAL(j) = 1;
        s.PHASE_TYPE_CODE(j) = 2;
        s.PHASE_SECOND_CODE(j) = 1;
        s.PHASE_FOURTH_CODE(j) = 54;
        s.PHASE_DATA_FORMAT_TYPE(j) = 3;
        s.PHASE_CLASS(j) = -2;
        s.PHASE_MISC(j) = 2;
    }
    s.DEFAULT_MESSAGE_LEVEL = 2;
    s.DEFAULT_MESSAGE_COMPANION = 3;
    s.DEFAULT_PRINT_LEVEL = 4;
    s.HEADER_TOLERANCE = 1e-6;
    // This option starts at 3 and INIT_POINT_OPTION below starts at 1, so the values written to
    // them are chosen to differ from those, not from zero.
    s.OPTIMISATION_ROUTINE_TYPE = 1;
    s.STAGE_TYPE = 5;
    s.STAGE_TYPE_COPY = 5;
    s.INIT_POINT_OPTION = 3;
    s.AQUEOUS_OFFSET_AMOUNT = 55.5;
    s.AQUEOUS_ON = KV_TRUE;
    // This switch starts as true, unlike the other two flags, so false is the value that shows
    // whether the reset reached it.
    s.S2_ONE_STEP = KV_FALSE;
}

// The reset in place must leave every field at its initial value, at both
// ends of every table (a table left out, or reset to a wrong value,
// shows at its first index; one reset by the count only, at its last).
TEST(SystemDefinitionResetTest, ResetInPlaceEqualsANewState) {
    // The reference is taken before the reset and read after it, so the test also relies on the
    // reset keeping the same object.
    SYSTEM_DEFINITION& s = system_definition();
    write_everything(s);
    reset_system_definition();
    constexpr int C = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
    constexpr int SP = SYSTEM_DEFINITION::MAX_SPECIES;
    constexpr int PH = SYSTEM_DEFINITION::MAX_PHASES;
    EXPECT_EQ(s.NUMBER_OF_COMPONENTS, 0);
    EXPECT_EQ(s.NUMBER_OF_PHASES, 0);
    EXPECT_EQ(s.NUMBER_OF_SPECIES, 0);
    EXPECT_EQ(s.NUMBER_OF_EXTRA_EQUALITIES, 0);
    EXPECT_EQ(s.NUMBER_OF_COLUMNS, 0);
    // Amounts start as undefined, not as zero: a reset that merely zeroed the whole structure
    // would fail here.
    EXPECT_EQ(s.COMPONENT_AMOUNT[0], UNDEFINED_MARK);
    EXPECT_EQ(s.COMPONENT_MASS[0], UNDEFINED_MARK);
    for (int i : {1, C}) {
        // Adds the index to a failure message, which tells a missed first entry from a missed last
        // one.
        SCOPED_TRACE(i);
        // A default-constructed text of the field's own width stands for the empty name; the
        // widths differ between the name tables.
        EXPECT_EQ(s.COMPONENT_NAME(i), FText<40>());
        EXPECT_EQ(s.COMPONENT_CLASS(i), 0);
        EXPECT_EQ(s.COMPONENT_AMOUNT[i], UNDEFINED_MARK);
        EXPECT_EQ(s.COMPONENT_MASS[i], UNDEFINED_MARK);
        EXPECT_EQ(s.COMPONENT_MOLAR_MASS(i), 0.0);
        EXPECT_EQ(s.COMPONENT_ASSESSMENT_VALUE(i), UNDEFINED_MARK);
        EXPECT_EQ(s.REFERENCE_CODE(i), 0);
        EXPECT_EQ(s.REFERENCE_FACTOR(i), 1.0);
        EXPECT_EQ(s.REFERENCE_GIBBS_ENERGY(i), 0.0);
        EXPECT_EQ(s.REFERENCE_GIBBS_SUM(i), 0.0);
        EXPECT_EQ(s.COMPONENT_FREE_STEP(i), UNDEFINED_MARK);
    }
    for (int i : {1, SP}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.SPECIES_NAME(i), FText<20>());
        EXPECT_EQ(s.SPECIES_BASE_NAME(i), FText<20>());
        EXPECT_EQ(s.SPECIES_SHORT_NAME(i), FText<10>());
        EXPECT_EQ(s.SPECIES_CLASS(i), 0);
        EXPECT_EQ(s.STOICHIOMETRY(i, 1), 0.0);
        EXPECT_EQ(s.STOICHIOMETRY(i, SYSTEM_DEFINITION::MAX_COLUMNS), 0.0);
        EXPECT_EQ(s.SPECIES_EXTRA_VALUE(i), 0.0);
        EXPECT_EQ(s.SPECIES_T_LOW(i), 0.0);
        EXPECT_EQ(s.SPECIES_T_HIGH(i), 0.0);
    }
    EXPECT_EQ(s.SPECIES_LAYOUT_CODE, 0);
    EXPECT_EQ(s.SPECIES_EXTRA_VALUES_GIVEN, KV_FALSE);
    EXPECT_EQ(s.RESTART_POINT_COUNT, 0);
    EXPECT_EQ(s.RESTART_POINT(1, 1), 0.0);
    EXPECT_EQ(s.RESTART_POINT(SYSTEM_DEFINITION::RESTART_POSITIONS, SYSTEM_DEFINITION::MAX_RESTART_POINTS), 0.0);
    for (int j : {1, PH}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(s.PHASE_NAME(j), FText<80>());
        EXPECT_EQ(s.PHASE_SPECIES_COUNT(j), 0);
        EXPECT_EQ(s.PHASE_FIRST_SPECIES(j), 0);
        EXPECT_EQ(s.PHASE_MODEL_NUMBER(j), 0);
        EXPECT_EQ(s.PHASE_MODEL_ORDINAL(j), 0);
        EXPECT_EQ(s.PHASE_TYPE_CODE(j), 0);
        EXPECT_EQ(s.PHASE_SECOND_CODE(j), 0);
        EXPECT_EQ(s.PHASE_FOURTH_CODE(j), 0);
        EXPECT_EQ(s.PHASE_DATA_FORMAT_TYPE(j), 0);
        EXPECT_EQ(s.PHASE_CLASS(j), 0);
        EXPECT_EQ(s.PHASE_MISC(j), 0);
    }
    EXPECT_EQ(s.DEFAULT_MESSAGE_LEVEL, 0);
    EXPECT_EQ(s.DEFAULT_MESSAGE_COMPANION, 0);
    EXPECT_EQ(s.DEFAULT_PRINT_LEVEL, 0);
    EXPECT_EQ(s.HEADER_TOLERANCE, 0.0);
    // One of the few plain settings whose initial value is not zero; INIT_POINT_OPTION and
    // S2_ONE_STEP below are the others.
    EXPECT_EQ(s.OPTIMISATION_ROUTINE_TYPE, 3);
    EXPECT_EQ(s.STAGE_TYPE, 0);
    EXPECT_EQ(s.STAGE_TYPE_COPY, 0);
    EXPECT_EQ(s.INIT_POINT_OPTION, 1);
    EXPECT_EQ(s.AQUEOUS_OFFSET_AMOUNT, 0.0);
    EXPECT_EQ(s.AQUEOUS_ON, KV_FALSE);
    EXPECT_EQ(s.S2_ONE_STEP, KV_TRUE);
}

}  // namespace
}  // namespace kv
