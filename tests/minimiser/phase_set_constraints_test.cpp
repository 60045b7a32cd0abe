#include "minimiser/phase_set_constraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using test::define_system;
using test::fake_stage1;
using test::set_stoichiometry;

// Components A and B, 1 mol each (at = 2), molar masses 0.01 and 0.02 kg/mol;
// reference partial Gibbs energies -600 and -800 J/mol, so the tangent is
// TG = (-300, -400) and its sum over the amounts, divided by aw = 2, -350.
class PhaseSetConstraints : public test::Stage1Test {
protected:
    void define(const std::vector<test::PhaseSetup>& phases) {
        define_system(phases, {1.0, 1.0}, {0.01, 0.02});
        int s = 0;
        for (const auto& p : phases)
            for (int k = 1; k <= p.species; ++k) set_stoichiometry(++s, k == 1 ? std::vector<double>{1, 0}
                                                                                : std::vector<double>{0, 1});
        test::prepare_active_system();
        ACTIVE_SYSTEM& a = active_system();
        a.REFERENCE_PARTIAL_GIBBS(1) = -600.0;
        a.REFERENCE_PARTIAL_GIBBS(2) = -800.0;
        a.REFERENCE_GIBBS_TOTAL = -1300.0;
        set_problem_preparation(test::prepare_active_system);
        set_stage1_iteration_for_tests(test::fake_iteration);
        calculation_conditions().CALC_TEMPERATURE = 1000.0;
        // A restricted calculation without the first phase of the system
        // gives -1000 J, one with it -1200 J.
        fake_stage1().result = [] {
            const bool first = active_system().PHASE_ACT_TO_INIT(1) == 1;
            active_system().REFERENCE_GIBBS_TOTAL = first ? -1200.0 : -1000.0;
        };
    }
    // The amounts of the active species and the present flags from them.
    static void set_state(const std::vector<double>& y) {
        ACTIVE_SYSTEM& a = active_system();
        int s = 0;
        for (int p = 1; p <= a.NUMBER_OF_PHASES; ++p) {
            double sum = 0.0;
            for (int k = 1; k <= a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p)); ++k, ++s) {
                a.SPECIES_AMOUNT(static_cast<std::size_t>(s + 1)) = y[static_cast<std::size_t>(s)];
                sum += y[static_cast<std::size_t>(s)];
            }
            a.PHASE_PRESENT(static_cast<std::size_t>(p)) = sum > 0.0;
        }
    }
    // One type-10 constraint on portion N of initial phase 1 (two initial phases).
    static void portion(int n) {
        EQUILIB_CONSTRAINTS& e = equilib_constraints();
        e.NO_OF_EQUILIB_CONSTRAINTS = 1;
        e.EQC_TYPE(1) = 10;
        e.EQC_PHASE(1) = 1;
        e.EQC_INDEX(1) = n;
        e.EQC_INIT_REF(1) = -(1 + (n - 1) * 2);
    }
    static double evaluate(int expected_inform = 0) {
        double value[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {}, target[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {};
        int inform = -9;
        KV_EQUILIB_CONSTRAINTS(active_system().SPECIES_AMOUNT.data(), value, target, inform);
        EXPECT_EQ(inform, expected_inform);
        return value[0];
    }
};

// LIQUID of class -1 (active phases 1 and 2) and FCC (3).
TEST_F(PhaseSetConstraints, APresentFirstPortionGivesItsMassAndStoresTheTangent) {
    define({{2, 4, -1, 1}, {2, 4, 1, 2}});
    set_state({0.3, 0.7, 0, 0, 0.5, 0.5});
    portion(1);
    const double mass = 0.3 * 0.01 + 0.7 * 0.02;
    EXPECT_NEAR(evaluate(), 0.1 * mass, 1e-15);
    const PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    EXPECT_TRUE(is_true(s.SETSTORECHEM3));
    EXPECT_EQ(s.STORECHEM3(1), -300.0);
    EXPECT_EQ(s.STORECHEM3(2), -400.0);
    EXPECT_EQ(fake_stage1().calls, 0);  // the re-run of the last constraint prepares only
    EXPECT_EQ(INIT_PHASE_CLASS(1), -1);

    // With the mapper's portion mode 1: 0.1 (100 m - 0.01), also when absent.
    constrained_search().PORTION_MODE = 1;
    EXPECT_NEAR(evaluate(), 0.1 * (100.0 * mass - 0.01), 1e-15);
    set_state({0, 0, 0, 0, 0.5, 0.5});
    EXPECT_NEAR(evaluate(), -0.001, 1e-15);
}

TEST_F(PhaseSetConstraints, AnAbsentPortionMeasuresFromTheStoredTangent) {
    define({{2, 4, -1, 1}, {2, 4, 1, 2}});
    set_state({0, 0, 0, 0, 0.5, 0.5});
    portion(1);
    EXPECT_EQ(evaluate(), -1.0e7);

    // Portion 2 absent, no tangent: -1e7; with one stored, -0.1 |D| with
    // D = -1300 / (2 x 2) - (-300 - 400) / 2 = 25.
    portion(2);
    EXPECT_EQ(evaluate(), -1.0e7);
    PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    s.SETSTORECHEM3 = KV_TRUE;
    s.STORECHEM3(1) = -300.0;
    s.STORECHEM3(2) = -400.0;
    EXPECT_DOUBLE_EQ(evaluate(), -2.5);
}

// Portion 2 present: the restricted calculation of LIQUID alone gives
// v = -1200 / 4 + 350 = 50; the classes come back afterwards.
TEST_F(PhaseSetConstraints, APresentLaterPortionMeasuresTheRestrictedCalculation) {
    define({{2, 4, -1, 1}, {2, 4, 1, 2}});
    set_state({0.3, 0.7, 0.4, 0.6, 0, 0});
    portion(2);
    EXPECT_DOUBLE_EQ(evaluate(), 5.0);
    EXPECT_EQ(fake_stage1().calls, 1);
    EXPECT_EQ(INIT_PHASE_CLASS(1), -1);
    EXPECT_EQ(INIT_PHASE_MISC(1), 1);
    EXPECT_EQ(INIT_PHASE_CLASS(2), 1);
    EXPECT_EQ(system_definition().COMPONENT_AMOUNT[1], 1.0);

    // A failed restricted calculation gives +1e7.
    set_state({0.3, 0.7, 0.4, 0.6, 0, 0});
    fake_stage1().status = 1;
    EXPECT_EQ(evaluate(), 1.0e7);
}

// A constraint that re-runs stage 1 before the last one: the preparation of
// that run puts no constraint in force (as the problem preparation does
// while they are suspended), yet the later constraint is still evaluated
// from its entry of the table, and the count is back when the evaluation
// ends, so that the next trial obeys every constraint.
int prepare_with_constraints_suspended() {
    const int rc = test::prepare_active_system();
    if (is_true(equilib_constraints().IN_CONSTRAINT_EVAL)) equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 0;
    return rc;
}

TEST_F(PhaseSetConstraints, ARerunBeforeTheLastConstraintKeepsTheRest) {
    define({{2, 4, -1, 1}, {2, 4, 1, 2}});
    set_problem_preparation(prepare_with_constraints_suspended);
    set_state({0.3, 0.7, 0, 0, 0.5, 0.5});
    portion(1);
    EQUILIB_CONSTRAINTS& e = equilib_constraints();
    e.NO_OF_EQUILIB_CONSTRAINTS = 2;
    e.EQC_TYPE(2) = 0;  // the amount of the second species of FCC (active phase 3)
    e.EQC_PHASE(2) = 3;
    e.EQC_INDEX(2) = 2;
    e.EQC_TARGET(2) = 0.25;
    double value[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {}, target[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {};
    int inform = -9;
    KV_EQUILIB_CONSTRAINTS(active_system().SPECIES_AMOUNT.data(), value, target, inform);
    EXPECT_EQ(inform, 0);
    EXPECT_EQ(fake_stage1().calls, 1);
    EXPECT_NEAR(value[0], 0.1 * (0.3 * 0.01 + 0.7 * 0.02), 1e-15);
    EXPECT_EQ(value[1], 0.5);
    EXPECT_EQ(target[1], 0.25);
    EXPECT_EQ(e.NO_OF_EQUILIB_CONSTRAINTS, 2);
    EXPECT_FALSE(is_true(e.IN_CONSTRAINT_EVAL));
}

// The phase sets of a present and of an absent second portion differ in the
// second copy: suspect, and the plus set confirmed, unless restarted.
TEST_F(PhaseSetConstraints, DifferingPhaseSetsMakeTheResultSuspect) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted);
        SetUp();
        define({{2, 4, -1, 1}, {2, 4, 1, 2}});
        phase_set_constraint_state().RESTARTED = to_logical(restarted);
        portion(2);
        set_state({0.3, 0.7, 0.4, 0.6, 0.5, 0.5});
        evaluate();
        const PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
        EXPECT_EQ(s.PLUS_CLASSES(2), 2);
        EXPECT_FALSE(is_true(s.SUSPECT));
        set_state({0.3, 0.7, 0, 0, 0.5, 0.5});
        evaluate();
        EXPECT_EQ(s.MINUS_CLASSES(2), 0);
        EXPECT_EQ(is_true(s.SUSPECT), !restarted);
        EXPECT_TRUE(is_true(s.CONFIRMPLUS));
        EXPECT_FALSE(is_true(s.CONFIRMMINUS));
        reset_phase_set_constraint_flags();
        EXPECT_FALSE(is_true(s.SUSPECT));
        EXPECT_FALSE(is_true(s.PLUS_SEEN));
        EXPECT_FALSE(is_true(s.MINUS_SEEN));
        EXPECT_FALSE(is_true(s.SETSTORECHEM3));
    }
}

// LIQUID (kind 1), FCC and BCC (kind 2) under the liquidus switch.
class LiquidusConstraints : public PhaseSetConstraints {
protected:
    void SetUp() override {
        PhaseSetConstraints::SetUp();
        define({{2, 4, 1, 1}, {2, 4, 1, 2}, {2, 4, 1, 3}});
        LIQUIDUS_PHASE_SETS& l = liquidus_phase_sets();
        l.L = KV_TRUE;
        l.KIND_INIT(1) = 1;
        l.KIND_ACT(1) = 1;
        EQUILIB_CONSTRAINTS& e = equilib_constraints();
        e.NO_OF_EQUILIB_CONSTRAINTS = 1;
        e.EQC_TYPE(1) = 15;
        e.EQC_PHASE(1) = 1;
        e.EQC_INDEX(1) = 1;
        // A second constraint when two are in force: the amount of A in the liquid.
        e.EQC_TYPE(2) = 0;
        e.EQC_PHASE(2) = 1;
        e.EQC_INDEX(2) = 1;
        e.EQC_TARGET(2) = 1.0;
    }
};

// Only the liquid present, no tangent: the calculation of FCC and BCC gives
// v = -1000 / 4 + 350 = 100; -0.1 v with one constraint, +0.1 v with two.
TEST_F(LiquidusConstraints, AbsentMarkingPhasesMeasureTheCalculationWithoutThem) {
    for (const int t : {1, 2}) {
        SCOPED_TRACE(t);
        set_state({0.5, 0.5, 0, 0, 0, 0});
        fake_stage1().calls = 0;
        equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = t;
        EXPECT_DOUBLE_EQ(evaluate(), t == 1 ? -10.0 : 10.0);
        EXPECT_EQ(fake_stage1().calls, t);  // the restricted run, then the re-run before constraint 2
        EXPECT_FALSE(is_true(phase_set_constraint_state().SETSTORECHEM3));
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(INIT_PHASE_CLASS(p), 1);
    }
}

// FCC present: the calculation of the liquid alone, v = -1200 / 4 + 350 = 50;
// the tangent is stored only while temperature and pressure are given.
TEST_F(LiquidusConstraints, PresentMarkingPhasesMeasureTheLiquidAlone) {
    for (const bool free_t : {true, false}) {
        SCOPED_TRACE(free_t);
        set_state({0.5, 0.5, 0.2, 0.2, 0, 0});
        constrained_search().TEMPERATURE_FREE = to_logical(free_t);
        phase_set_constraint_state().SETSTORECHEM3 = KV_FALSE;
        EXPECT_DOUBLE_EQ(evaluate(), 5.0);
        EXPECT_EQ(is_true(phase_set_constraint_state().SETSTORECHEM3), !free_t);
    }
}

// Under the solidus switch with no liquid present the restricted
// calculation allows only the phases of kind 2.
TEST_F(LiquidusConstraints, TheSolidusWithoutLiquidRestrictsToTheOtherPhases) {
    liquidus_phase_sets().L = KV_FALSE;
    liquidus_phase_sets().S = KV_TRUE;
    set_state({0, 0, 0.2, 0.2, 0, 0});
    EXPECT_DOUBLE_EQ(evaluate(), -10.0);
}

}  // namespace
}  // namespace kv
