#include "minimiser/stage1_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/undefined.h"
#include "minimiser/stage1_fixture.h"
#include "models/model_state.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

class Stage1Results : public test::Stage1Test {
protected:
    // Kinds 1, 3, 4, 6 and 3 with 1, 2, 1, 2 and 2 species; two components.
    void SetUp() override {
        test::Stage1Test::SetUp();
        test::define_system({{1, 1, 1, 1}, {2, 4, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, {2, 4, 1, 2}}, {1.0, 2.0});
        test::prepare_active_system();
        ACTIVE_SYSTEM& a = active_system();
        const int kinds[] = {1, 3, 4, 6, 3};
        for (int j = 1; j <= 5; ++j) a.PHASE_TYPE_CODE(j) = kinds[j - 1];
        a.STOICHIOMETRY(5, 1) = 2.0;  // the solvent holds two of row 1 and one of row 2
        a.STOICHIOMETRY(5, 2) = 1.0;
        system_definition().AQUEOUS_OFFSET_AMOUNT = 3.0;
        calculation_conditions().CALC_TEMPERATURE = 1000.0;
    }
    static double rt() { return GAS_CONSTANT_VALUE * 1000.0; }
};

TEST_F(Stage1Results, MoleFractionsByPhaseKind) {
    Reals y{2.0, 0.0, 0.0, 0.7, 1.0, 0.5, 1.0, 3.0}, x(8, -1.0);
    double rows = 0.0;
    KV_S1X(y.data(), x.data(), rows);
    EXPECT_EQ(x[0], 1.0);                    // pure
    EXPECT_EQ(x[1], 0.5);                    // an empty solution: 1/n
    EXPECT_EQ(x[2], 0.5);
    EXPECT_EQ(x[3], 0.0);                    // kind 4
    EXPECT_EQ(x[4], 1.0);                    // the solvent
    EXPECT_DOUBLE_EQ(x[5], 0.5 / (1.0 + 3.0));  // a solute over solvent plus bulk water
    EXPECT_DOUBLE_EQ(x[6], 0.25);
    EXPECT_EQ(rows, 3.0);
    EXPECT_EQ(system_definition().AQUEOUS_ON, KV_TRUE);
    // A vanishing solvent with the bulk water: every fraction 1.
    system_definition().AQUEOUS_OFFSET_AMOUNT = 0.0;
    y[4] = 0.0;
    KV_S1X(y.data(), x.data(), rows);
    EXPECT_EQ(x[5], 1.0);
}

TEST_F(Stage1Results, PhasesArePresentAboveTheThreshold) {
    Reals y{1e-3, 1e-3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int lphase[5] = {};
    KV_S1PHABS(y.data(), 1e-3, lphase);
    EXPECT_EQ(lphase[0], 0);  // exactly the threshold does not count
    EXPECT_EQ(lphase[1], 0);
    EXPECT_EQ(lphase[3], 1);  // the solvent counts with the bulk water
    y[1] = 1.1e-3;
    KV_S1PHABS(y.data(), 1e-3, lphase);
    EXPECT_EQ(lphase[1], 1);
}

TEST_F(Stage1Results, MultipliersAndPureActivities) {
    // Four pure phases (species 1..4).
    test::define_system({{1, 1, 1, 1}, {1, 1, 1, 2}, {1, 1, 1, 3}, {1, 1, 1, 4}}, {1.0});
    test::prepare_active_system();
    ACTIVE_SYSTEM& a = active_system();
    for (int j = 1; j <= 4; ++j) {
        a.PHASE_TYPE_CODE(j) = 1;
        a.SPECIES_STAGE_STATUS(j) = 1;
    }
    const int n = 4;
    int kactiv[] = {2, 3, 4, 2 * n + 1};
    Reals clamda{0.0, -10.0, 200.0, -3.5};
    Reals xlagr(5, 0.0), act(4, -1.0);
    KV_S1LMST(n, 4, kactiv, 0, clamda.data(), xlagr.data(), 0, act.data());
    EXPECT_EQ(xlagr, (Reals{NO_MULTIPLIER, 0.0, -10.0, 200.0, -3.5}));
    EXPECT_EQ(act[0], 0.9999999);  // present
    EXPECT_EQ(act[1], 1.0);        // exp(0)
    EXPECT_EQ(act[2], 99.0);       // not exp(10)
    EXPECT_EQ(act[3], 0.0);
}

TEST_F(Stage1Results, ComponentPotentialsAndEnergiesRelativeToTheReferences) {
    ACTIVE_SYSTEM& a = active_system();
    reference_list().REF_G(1) = -1000.0;
    reference_list().REF_G(2) = -3000.0;
    system_definition().AQUEOUS_OFFSET_AMOUNT = 0.0;
    const int n = 8;
    for (int s = 1; s <= n; ++s) a.SPECIES_AMOUNT(s) = 0.1 * s;
    for (int j = 1; j <= 5; ++j) a.PHASE_G(j) = j;  // units of R T
    a.PHASE_PRESENT(1) = 1;
    a.PHASE_PRESENT(2) = 1;
    a.ROW_AMOUNT(1) = 1.0;
    a.ROW_AMOUNT(2) = 2.0;
    a.ROW_AMOUNT_FOUND(1) = 0.5;
    a.ROW_AMOUNT_FOUND(2) = 1.5;
    a.STOICHIOMETRY(1, 1) = 1.0;  // species 1 holds row 1, species 2 and 3 row 2
    a.STOICHIOMETRY(2, 2) = 1.0;
    a.STOICHIOMETRY(3, 2) = 1.0;
    Reals xlagr(n + 2, NO_MULTIPLIER);
    xlagr[n] = -2.0;
    xlagr[n + 1] = -0.5;
    double gfe = -3.0;
    EXPECT_FALSE(KV_S1CHPT(n, gfe, xlagr.data(), 0));
    EXPECT_DOUBLE_EQ(gfe, -3.0 * rt());
    EXPECT_DOUBLE_EQ(a.REFERENCE_PARTIAL_GIBBS(1), -2.0 * rt() + 1000.0);
    EXPECT_DOUBLE_EQ(a.COMPONENT_ACTIVITY(2), std::exp((-0.5 * rt() + 3000.0) / rt()));
    EXPECT_DOUBLE_EQ(a.REFERENCE_GIBBS_TOTAL, -3.0 * rt() + 0.5 * 1000.0 + 1.5 * 3000.0);
    // Phase 2 holds 0.2 + 0.3 of row 2; phase 3 is not present.
    EXPECT_DOUBLE_EQ(a.PHASE_G(1), 1.0 * rt() + 0.1 * 1000.0);
    EXPECT_DOUBLE_EQ(a.PHASE_G(2), 2.0 * rt() + 0.5 * 3000.0);
    EXPECT_DOUBLE_EQ(a.PHASE_G(3), 3.0 * rt());

    // A row without a multiplier and no amount: only its own potential goes.
    a.ROW_AMOUNT(2) = 0.0;
    xlagr[n + 1] = NO_MULTIPLIER;
    gfe = -3.0;
    EXPECT_FALSE(KV_S1CHPT(n, gfe, xlagr.data(), 0));
    EXPECT_FALSE(is_true(UNDEFINED(a.REFERENCE_PARTIAL_GIBBS(1))));
    EXPECT_TRUE(is_true(UNDEFINED(a.REFERENCE_PARTIAL_GIBBS(2))));
    EXPECT_TRUE(is_true(UNDEFINED(a.COMPONENT_ACTIVITY(2))));
    // With an amount given and found: every potential is undefined.
    a.ROW_AMOUNT(2) = 2.0;
    gfe = -3.0;
    EXPECT_TRUE(KV_S1CHPT(n, gfe, xlagr.data(), 0));
    EXPECT_TRUE(is_true(UNDEFINED(a.REFERENCE_PARTIAL_GIBBS(1))));
    EXPECT_TRUE(is_true(UNDEFINED(a.COMPONENT_ACTIVITY(1))));
}

TEST_F(Stage1Results, TheBulkWaterBelongsToTheAqueousPhaseAlone) {
    ACTIVE_SYSTEM& a = active_system();
    system_definition().AQUEOUS_ON = KV_TRUE;
    a.PHASE_MODEL_NUMBER(4) = 3;  // the aqueous phase: its solvent is species 5
    reference_list().REF_G(1) = -1000.0;
    reference_list().REF_G(2) = 0.0;
    const int n = 8;
    Reals xlagr(n + 2, 0.0);
    double gfe = 0.0;
    KV_S1CHPT(n, gfe, xlagr.data(), 0);
    // Two of row 1 in the solvent times 3 mol of bulk water.
    EXPECT_DOUBLE_EQ(a.REFERENCE_GIBBS_TOTAL, 2.0 * 3.0 * 1000.0);
    EXPECT_DOUBLE_EQ(a.PHASE_G(4), 2.0 * 3.0 * 1000.0);
    for (int j : {1, 2, 3, 5}) EXPECT_EQ(a.PHASE_G(j), 0.0) << j;
}

// The pH from the potential of the charge row: -v / ln 10.
TEST_F(Stage1Results, ThePhOfTheAqueousPhase) {
    test::define_system({{3, 14, 1, 1}}, {1.0});
    SYSTEM_DEFINITION& sd = system_definition();
    sd.SPECIES_NAME(1) = "H2O";
    sd.SPECIES_NAME(2) = "H/+";
    sd.SPECIES_NAME(3) = "OH/-";
    test::store_blocks(model_data_store().MODEL14, 1, {1}, {0.0, 1.0, -1.0});
    test::prepare_active_system();
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_ROWS = 2;
    a.AQUEOUS_CHARGE_ROW = 2;
    const int n = 3;
    Reals pot{0.0, 0.0, 0.0, -1.0, -16.1181};
    KV_CALCPH(n, pot.data());
    EXPECT_NEAR(a.PH_RESULT, 7.000, 5e-4);
    EXPECT_DOUBLE_EQ(a.PH_RESULT, 16.1181 / std::log(10.0));
    struct Case {
        const char* what;
        int charge_row;
        double charge, row_potential, h_in_component;
    };
    const Case cases[] = {
        {"no charge row", 0, 1.0, -16.1181, 0.0},
        {"a charge of 2", 2, 2.0, -16.1181, 0.0},
        {"no row potential", 2, 1.0, NO_MULTIPLIER, 0.0},
        {"the ion in a component", 2, 1.0, -16.1181, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.AQUEOUS_CHARGE_ROW = c.charge_row;
        reset_model_data_store();
        test::store_blocks(model_data_store().MODEL14, 1, {1}, {0.0, c.charge, -1.0});
        sd.STOICHIOMETRY(2, 1) = c.h_in_component;
        pot[4] = c.row_potential;
        a.PH_RESULT = 3.0;
        KV_CALCPH(n, pot.data());
        EXPECT_TRUE(is_true(UNDEFINED(a.PH_RESULT)));
    }
}

}  // namespace
}  // namespace kv
