#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "interface/calculation_seams.h"
#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

using test::set_stoichiometry;

class AddedRows : public test::PreparationTest {
protected:
    static double a(int s, int r) { return active_system().STOICHIOMETRY(s, r); }
};

// A two-sublattice phase with site ratios 1 and 3: one row, -3 on the first
// sublattice's constituents and 1 on the second's.
TEST_F(AddedRows, SiteRatiosOfAFixedSublatticePhase) {
    simple_system({{4, 5, 1}}, {5}, {1.0, 1.0});
    test::store_sublattices(5, 1, {2, 2}, {1.0, 3.0}, {});
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    ASSERT_EQ(as.NUMBER_OF_ROWS, 3);
    EXPECT_EQ(as.ADDED_ROW_COUNT, 1);
    EXPECT_EQ(as.NUMBER_OF_COMPONENTS, 2);
    EXPECT_EQ(as.ROW_TYPE(3), 1);
    EXPECT_EQ(as.ROW_AMOUNT(3), 0.0);
    const double row[] = {-3.0, -3.0, 1.0, 1.0};
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(a(s, 3), row[s - 1]) << s;
}

// Charge balances: a charged gas (option code 15 counts as 5) gets one row of
// the charges while a charged species is present, none when all present
// species are neutral.
TEST_F(AddedRows, ChargeBalanceOfAChargedGas) {
    simple_system({{3, 2, 1, 1, 15}}, {3}, {1.0, 1.0});
    test::store_blocks(model_data_store().MODEL02, 1, {2}, {1.0, -1.0, 0.0});
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    ASSERT_EQ(as.NUMBER_OF_ROWS, 3);
    EXPECT_EQ(a(1, 3), 1.0);
    EXPECT_EQ(a(2, 3), -1.0);
    EXPECT_EQ(a(3, 3), 0.0);
    EXPECT_EQ(as.AQUEOUS_CHARGE_ROW, 0);  // a gas is no aqueous phase
    // Both charged species absent: the row goes again.
    SYSTEM_DEFINITION& sd = system_definition();
    sd.SPECIES_CLASS(1) = sd.SPECIES_CLASS(2) = 0;
    set_stoichiometry(3, {1.0, 1.0});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(active_system().NUMBER_OF_ROWS, 2);
    EXPECT_EQ(active_system().ADDED_ROW_COUNT, 0);
}

// Parequilibrium components (class 3): a phase holding all of them gets
// the ratio rows, one holding some of them is refused.
TEST_F(AddedRows, ParequilibriumRatios) {
    // Components 1..3 of class 3 with amounts 1, 2, 4; phase 1 holds all three.
    simple_system({{3, 4, 1}, {2, 4, 1, 2}}, {3, 3}, {1.0, 2.0, 4.0});
    SYSTEM_DEFINITION& sd = system_definition();
    for (int c = 1; c <= 3; ++c) sd.COMPONENT_CLASS(c) = 3;
    set_stoichiometry(4, {1.0, 0.0, 0.0});
    set_stoichiometry(5, {0.0, 0.0, 0.0});  // phase 2 holds component 1 only
    EXPECT_TRUE(fails_with(NO_COMPONENTS_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), " Insufficient number of parequilibrium components in phase");

    INIT_ERROR();
    set_stoichiometry(4, {1.0, 1.0, 1.0});
    set_stoichiometry(5, {2.0, 1.0, 1.0});
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    EXPECT_EQ(as.ROW_TYPE(1), 3);
    // Two rows per phase: A(l) x amount(r) - A(r) x amount(l), l = 1.
    ASSERT_EQ(as.NUMBER_OF_ROWS, 3 + 4);
    EXPECT_EQ(a(1, 4), 1.0 * 2.0 - 0.0);   // species 1 = component 1
    EXPECT_EQ(a(2, 4), 0.0 - 1.0 * 1.0);   // species 2 = component 2
    EXPECT_EQ(a(3, 5), 0.0 - 1.0 * 1.0);   // species 3 = component 3, row of component 3
    EXPECT_EQ(a(5, 6), 2.0 * 2.0 - 1.0);   // phase 2, species 5
    EXPECT_EQ(a(5, 7), 2.0 * 4.0 - 1.0);
    EXPECT_EQ(a(1, 6), 0.0);
}

// The constituent-fraction limits of a model-5 phase: a limit below 1 on a
// sublattice of several constituents adds a row; a limit of 1 and a
// sublattice of one constituent add none.
TEST_F(AddedRows, ConstituentFractionLimits) {
    // Sublattices (A, B) and (C, D, E); end member 5 = B:D.
    simple_system({{5, 5, 1}}, {5}, {1.0, 1.0});
    test::store_sublattices(5, 1, {2, 3}, {1.0, 1.0}, {});
    READER_LISTS& l = reader_lists();
    l.M5_SPECIAL_COUNT = 2;
    l.M5_SPECIAL_PHASE(1) = 1;
    l.M5_SPECIAL_POSITION(1) = 5;
    l.M5_SPECIAL_SUBLATTICES(1) = 2;
    l.M5_SPECIAL_SIZES(1) = {2, 3, 0, 0, 0};
    l.M5_SPECIAL_VALUE(1) = {1.0, 0.25, 0, 0, 0};
    l.M5_SPECIAL_PHASE(2) = 2;  // another phase
    l.M5_SPECIAL_POSITION(2) = 1;
    l.M5_SPECIAL_SUBLATTICES(2) = 2;
    l.M5_SPECIAL_SIZES(2) = {2, 3, 0, 0, 0};
    l.M5_SPECIAL_VALUE(2) = {0.5, 0.5, 0, 0, 0};
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    // The site-ratio row, then the one limit row.
    ASSERT_EQ(as.NUMBER_OF_ROWS, 4);
    EXPECT_EQ(as.ROW_TYPE(4), 50);
    const double row[] = {0.0, 0.0, 1.0, 1.0 - 1.0 / 0.25, 1.0};
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(a(s, 4), row[s - 1]) << s;
}

// A row that would make more than 1000 rows is refused.
TEST_F(AddedRows, TooManyRows) {
    // 250 phases of five one-constituent sublattices: four rows each.
    std::vector<test::PhaseSetup> phases;
    for (int q = 1; q <= 250; ++q) phases.push_back({5, 5, 1, q});
    simple_system(phases, std::vector<int>(250, 5), {1.0, 1.0});
    for (int q = 1; q <= 250; ++q) test::store_sublattices(5, q, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {});
    EXPECT_TRUE(fails_with(REQUIRED_ROWS_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "    Too many components+site ratios+charge balances");
    EXPECT_EQ(active_system().NUMBER_OF_ROWS, 1000);
}

// The rows of models whose data this build cannot read yet fail honestly.
TEST_F(AddedRows, ModelsWithoutTheirDataFailHonestly) {
    simple_system({{2, 11, 1}}, {3}, {1.0, 1.0});
    test::store_sublattices(11, 1, {1, 1}, {}, {1, 1});  // model 11 always stores its charges
    EXPECT_TRUE(fails_with(CALCULATION_NOT_BUILT_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "READM2: the model-11 species groups are not available in this build");
    INIT_ERROR();
    simple_system({{2, 13, 1}}, {3}, {1.0, 1.0});
    EXPECT_TRUE(fails_with(CALCULATION_NOT_BUILT_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "READM2: the model-13 sublattices are not available in this build");
}

}  // namespace
}  // namespace kv
