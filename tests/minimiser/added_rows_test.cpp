#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/constants.h"
#include "frame/options.h"
#include "minimiser/stage1_bounds.h"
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

// The group rows of the variable-site models from their sublattices and
// charges: model 11 an equality of the cations' and anions' charges, models
// 9 and 12 a lower bound (the vacancy, the last constituent of the second
// sublattice, counts no species and stays positive; model 12 by 1e-11).
TEST_F(AddedRows, GroupBalancesOfTheVariableSiteModels) {
    struct Case {
        int model;
        std::vector<int> counts;  // constituents per sublattice
        int type;
        double amount;
    };
    const Case cases[] = {{11, {1, 2}, ROW_GROUP_EQUALITY, 0.0},
                          {12, {1, 3}, ROW_GROUP_BALANCE, 1e-11},
                          {9, {1, 3}, ROW_GROUP_BALANCE, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        INIT_ERROR();
        model_data_store() = MODEL_DATA_STORE{};
        simple_system({{3, c.model, 1}}, {5}, {1.0, 1.0, 1.0});
        // K, N(1..K), the binary flag; the charges of the three species.
        std::vector<int> ints{2, c.counts[0], c.counts[1], 0};
        const std::vector<double> charges{3.0, 2.0, 1.0};
        if (c.model == 9) test::store_blocks(model_data_store().MODEL09, 1, ints, charges);
        else test::store_sublattices(c.model, 1, c.counts, {}, charges);
        ASSERT_TRUE(prepared());
        const ACTIVE_SYSTEM& as = active_system();
        ASSERT_EQ(as.NUMBER_OF_ROWS, 4);
        EXPECT_EQ(as.ROW_TYPE(4), c.type);
        EXPECT_EQ(as.ROW_AMOUNT(4), c.amount);
        const double row[] = {3.0, -2.0, -1.0};
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(a(s, 4), row[s - 1]) << s;
    }
}

// A block that does not fit its phase is refused with its own code; the
// real gas gives its charge balance in the newer layout only; the hybrid
// model's sublattices are complete while some usable species makes a
// constituent of each.
TEST_F(AddedRows, ChargesAndSublatticesOfTheOtherModels) {
    // Model 11 counts of three constituents for a phase of two species.
    simple_system({{2, 11, 1}}, {5}, {1.0, 1.0});
    test::store_sublattices(11, 1, {1, 2}, {}, {1.0, 1.0});
    EXPECT_TRUE(fails_with(MODEL_DATA_CODE));
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "READM2: the model-11 sublattices of a phase do not fit its species");

    // Model 20: one charged species of three in the newer layout (18).
    INIT_ERROR();
    model_data_store() = MODEL_DATA_STORE{};
    simple_system({{3, 20, 1, 1, 18}}, {5}, {1.0, 1.0, 1.0});
    test::store_blocks(model_data_store().MODEL20, 1, {2, 0}, {1.0, -1.0, 0.0});
    ASSERT_TRUE(prepared());
    ASSERT_EQ(active_system().NUMBER_OF_ROWS, 4);
    EXPECT_EQ(a(1, 4), 1.0);
    EXPECT_EQ(a(2, 4), -1.0);
    // The older (Redlich-Kister) layout has no charges.
    simple_system({{3, 20, 1, 1, 12}}, {5}, {1.0, 1.0, 1.0});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(active_system().NUMBER_OF_ROWS, 3);

    // Model 13: species AX, BX of constituents (A, B)(X); AX alone usable
    // still makes A and X, the second species alone makes B and X.
    model_data_store() = MODEL_DATA_STORE{};
    simple_system({{2, 13, 1}}, {5}, {1.0, 1.0});
    test::store_blocks(model_data_store().MODEL13, 1, {2, 2, 1, 0}, {1.0, 1.0, 1.0});
    MODEL13_DATA& m = model_data_store().MODEL13;
    const double matrix[] = {1.0, 0.0, 0.0, 1.0, 1.0, 1.0};  // A(j, k) at (j - 1) + 2 (k - 1)
    for (std::size_t i = 0; i < 6; ++i) m.R2(i + 1) = matrix[i];
    m.L1(4, 1) = 6;
    system_definition().SPECIES_CLASS(2) = 0;
    system_definition().COMPONENT_AMOUNT[2] = 0.0;
    ASSERT_TRUE(prepared());
    EXPECT_EQ(active_system().PHASE_IN_PLAY(1), 1);
    EXPECT_EQ(active_system().NUMBER_OF_VARIABLES, 2 + 1);  // one amount: the associates mix
    // A matrix whose only maker of X is the absent species leaves the phase
    // out, and nothing is left to make component 1.
    m.R2(5) = 0.0;
    INIT_ERROR();
    EXPECT_TRUE(fails_with(COMPONENT_COVERAGE_CODE));
    EXPECT_EQ(active_system().PHASE_IN_PLAY(1), 0);
}

// The ionic-strength limit of an aqueous phase (model 14, option code 6,
// the Debye-Hueckel kind): I = W sum z^2 n / (2 (n_w + B)) <= L with the
// bulk water B beside the solvent's amount, so the row's right-hand side is
// -2 L B / W, and the row is at its bound when I = L exactly.
TEST_F(AddedRows, IonicStrengthLimitOfAnAqueousPhase) {
    simple_system({{3, 14, 1, 1, 6}}, {6}, {1.0, 1.0, 1.0});
    system_definition().AQUEOUS_ON = KV_TRUE;
    const double b = 2.0, limit = tolerance_settings().DEBYE_HUCKEL_LIMIT;
    system_definition().AQUEOUS_OFFSET_AMOUNT = b;
    // The charge flag and the Debye-Hueckel kind 1; the charges 0, 1, -2.
    test::store_blocks(model_data_store().MODEL14, 1, {1, 1}, {0.0, 1.0, -2.0});
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    int r = 0;
    for (int k = as.NUMBER_OF_COMPONENTS + 1; k <= as.NUMBER_OF_ROWS; ++k)
        if (as.ROW_TYPE(k) == ROW_IONIC_STRENGTH) r = k;
    ASSERT_GT(r, 0);
    constexpr double W = WATER_MOLES_PER_KG;
    EXPECT_DOUBLE_EQ(as.ROW_AMOUNT(r), -2.0 * limit * b / W);
    // 0.3 mol of water and the ions in the ratio of the charge balance.
    const double nw = 0.3, sum_z2 = 2.0 * limit * (nw + b) / W;  // z^2 n: 1 n1 + 4 n2 with n1 = 2 n2
    const double n2 = sum_z2 / 6.0, n1 = 2.0 * n2;
    EXPECT_NEAR(a(1, r) * nw + a(2, r) * n1 + a(3, r) * n2, as.ROW_AMOUNT(r), 1e-15);
    EXPECT_NEAR(W * (n1 + 4.0 * n2) / (2.0 * (nw + b)), limit, 1e-15);
}

}  // namespace
}  // namespace kv
