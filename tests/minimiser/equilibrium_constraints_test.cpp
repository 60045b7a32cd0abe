/*
 * Tests how equilibrium constraints are measured and how a constrained search uses them.
 * KV_EQUILIB_CONSTRAINTS turns species amounts into a value and a target for each constraint.
 * CPOLYT_FUN2 turns free values into component amounts or a temperature, runs stage 1, here a fake
 * with a result chosen by the test, and gives relative residuals and their square as f;
 * UNIZERO_FUN gives the signed residual. All of them work on global records, so state and
 * constraints must be set before each evaluation.
 */
#include "minimiser/equilibrium_constraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/undefined.h"
#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using test::define_system;
using test::fake_stage1;
using test::set_stoichiometry;

// Components A (0.01 kg/mol) and B (0.02 kg/mol). Phase 1: A 1 mol, B 3 mol;
// phase 2: A 0.5 mol, AB 1.5 mol.
class EquilibriumConstraints : public test::Stage1Test {
protected:
    void SetUp() override {
        test::Stage1Test::SetUp();
        define_system({{2, 4, 1, 1}, {2, 4, 1, 2}}, {2.5, 4.5}, {0.01, 0.02});
        set_stoichiometry(1, {1, 0});
        set_stoichiometry(2, {0, 1});
        set_stoichiometry(3, {1, 0});
        set_stoichiometry(4, {1, 1});
        test::prepare_active_system();
        set_state({1.0, 3.0, 0.5, 1.5});
        calculation_conditions().CALC_TEMPERATURE = 1000.0;
        // These two hooks let a trial prepare the system and run stage 1 without the real
        // iteration; fake_stage1() then supplies its status and result and counts the calls.
        set_problem_preparation(test::prepare_active_system);
        set_stage1_iteration_for_tests(test::fake_iteration);
    }
    // Species 1 and 2 belong to phase 1, species 3 and 4 to phase 2. y must hold all four amounts,
    // since the presence flags read y[0] to y[3] whatever its size.
    static void set_state(const std::vector<double>& y) {
        ACTIVE_SYSTEM& a = active_system();
        for (std::size_t s = 1; s <= y.size(); ++s) a.SPECIES_AMOUNT(s) = y[s - 1];
        a.PHASE_PRESENT(1) = y[0] + y[1] > 0.0;
        a.PHASE_PRESENT(2) = y[2] + y[3] > 0.0;
    }
    // The cases fill the members by position: {6, 2, 1, -1} is type 6 in phase 2 for component 1,
    // with mode -1 and the default target 1.0.
    struct Constraint {
        int type, phase, index, mode = 0;
        double target = 1.0;
        int phase2 = 0, index2 = 0;
    };
    // Entries past the new count keep what an earlier call wrote; the count alone puts them out of
    // force.
    static void set_constraints(const std::vector<Constraint>& cs) {
        EQUILIB_CONSTRAINTS& e = equilib_constraints();
        e.NO_OF_EQUILIB_CONSTRAINTS = static_cast<int>(cs.size());
        for (std::size_t l = 1; l <= cs.size(); ++l) {
            const Constraint& c = cs[l - 1];
            e.EQC_TYPE(l) = c.type;
            e.EQC_PHASE(l) = c.phase;
            e.EQC_INDEX(l) = c.index;
            e.EQC_MODE(l) = c.mode;
            e.EQC_TARGET(l) = c.target;
            e.EQC_PHASE2(l) = c.phase2;
            e.EQC_INDEX2(l) = c.index2;
        }
    }
    int evaluate(std::vector<double>& value, std::vector<double>& target) {
        // The -99 marks entries that the evaluation leaves unwritten.
        value.assign(EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS, -99.0);
        target.assign(EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS, -99.0);
        int inform = -99;
        KV_EQUILIB_CONSTRAINTS(active_system().SPECIES_AMOUNT.data(), value.data(), target.data(), inform);
        return inform;
    }
};

TEST_F(EquilibriumConstraints, EachTypeMeasuresItsQuantity) {
    // Types 2, 21 and 22 scale a species by W over the amount of the first species of its phase:
    // 3.0 x 55.508682 / 1.0 = 166.526, plain, as natural logarithm and to base 10.
    const double W = 55.508682;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.CALC_TEMPERATURE = 1000.0;
    c.CALC_PRESSURE = 2.0 * STANDARD_PRESSURE;
    c.CALC_GAS_VOLUME = 0.1;
    active_system().COMPONENT_ACTIVITY(1) = 0.5;
    struct Case {
        Constraint c;
        double want;
    };
    const double share_a2 = 2.0 / 3.5;  // A in phase 2: 0.5 + 1.5 of 3.5 mol of components
    // Species 2 has the mole fraction 3 / 4 = 0.75 in phase 1 and 1.5 / 2 = 0.75 in phase 2, hence
    // the ratio 1 for type 41. At twice the standard pressure its partial pressure is 0.75 x 2 =
    // 1.5. Phase 1 weighs 0.01 + 0.06 = 0.07 kg, phase 2 0.005 + 0.045 = 0.05 kg.
    const Case cases[] = {
        {{0, 1, 2}, 3.0},
        {{1, 1, 2}, std::log(3.0)},
        {{2, 1, 2}, 3.0 * W / 1.0},
        {{21, 1, 2}, std::log(3.0 * W)},
        {{22, 1, 2}, std::log10(3.0 * W)},
        {{3, 1, 1}, std::log(0.25)},
        {{31, 1, 1}, std::log10(0.25)},
        {{4, 2, 2}, 0.75},
        {{41, 1, 2, 0, 1.0, 2, 2}, 1.0},
        {{5, 1, 2}, 0.75 * 2.0},
        {{51, 1, 2}, std::log(1.5)},
        {{52, 1, 2}, std::log10(1.5)},
        {{6, 2, 1, -1}, share_a2},
        {{7, 2, 1, -1}, 0.02 / 0.05},  // masses 0.02 kg A and 0.03 kg B
        {{61, 2, 1, -1, 1.0, 1, 1}, share_a2 / 0.25},
        {{71, 2, 1, -1, 1.0, 1, 1}, 0.4 / (0.01 / 0.07)},
        {{8, 2, 1}, 0.5 * 0.01 + 1.5 * 0.03},
        {{13, 1, 1, -1, 0.2}, std::log(0.5)},
        {{11, 1, 1, 0, 7.0}, 7.0},   // not a type: passed over
        {{4, 1, 1, -1, 5.0}, 5.0},   // a species type of the whole phase: passed over
    };
    std::vector<Constraint> all;
    for (const Case& k : cases) all.push_back(k.c);
    set_constraints(all);
    std::vector<double> value, target;
    // An entry that is passed over returns its target as its value, 7.0 and 5.0 here, so its
    // residual is zero.
    EXPECT_EQ(evaluate(value, target), 0);
    for (std::size_t l = 0; l < std::size(cases); ++l) {
        SCOPED_TRACE(cases[l].c.type);
        // The tolerance is relative above 1 and absolute below: 1.7e-10 for the 166.526 of type 2,
        // 1e-12 for 0.75.
        EXPECT_NEAR(value[l], cases[l].want, 1e-12 * std::max(1.0, std::fabs(cases[l].want)));
    }
    EXPECT_NEAR(target[17], std::log(0.2), 1e-15);  // type 13 compares logarithms
    EXPECT_EQ(target[0], 1.0);
    EXPECT_FALSE(is_true(equilib_constraints().IN_CONSTRAINT_EVAL));

    // With the volume given the partial pressure is y R T / (V P0).
    c.PRESSURE_VOLUME_SWITCH = KV_FALSE;
    // The amount of 3 mol enters directly here, not the mole fraction 0.75 times the pressure.
    set_constraints({{5, 1, 2}});
    EXPECT_EQ(evaluate(value, target), 0);
    EXPECT_NEAR(value[0], 3.0 * GAS_CONSTANT_VALUE * 1000.0 / (0.1 * STANDARD_PRESSURE), 1e-12);
}

TEST_F(EquilibriumConstraints, AnAbsentPhaseGivesItsAbsentValue) {
    set_state({1.0, 3.0, 0.0, 0.0});
    struct Case {
        Constraint c;
        double want;
        int inform;
    };
    // An absent phase gives 0, or -1000 where type 3 would take the logarithm of zero, and sets
    // both inform and S1STATUS to 1. For type 41 it is enough that the second phase is absent.
    // Type 1 yields minus infinity, which compares equal to itself.
    const Case cases[] = {
        {{4, 2, 2}, 0.0, 1},
        {{3, 2, 1}, -1000.0, 1},
        {{41, 1, 2, 0, 1.0, 2, 2}, 0.0, 1},
        {{8, 2, 1}, 0.0, 1},
        {{1, 2, 1}, std::log(0.0), 0},  // type 1 never counts as absent
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.type);
        // Reset for each case, since an absent phase leaves the status at 1.
        calculation_conditions().S1STATUS = 0;
        set_constraints({k.c});
        std::vector<double> value, target;
        EXPECT_EQ(evaluate(value, target), k.inform);
        EXPECT_EQ(value[0], k.want);
        EXPECT_EQ(calculation_conditions().S1STATUS, k.inform == 1 ? 1 : 0);
    }
}

TEST_F(EquilibriumConstraints, AReferenceOutsideTheActiveSystemFailsTheTrial) {
    struct Case {
        Constraint c;
        int code;
    };
    // Phase numbers 0, 3 and 9 lie outside the two active phases, also as the second reference of
    // type 41. Species 3 of a two-species phase and component 9 of two have codes of their own.
    const Case cases[] = {{{4, 3, 1}, 7204}, {{4, 0, 1}, 7204}, {{41, 1, 1, 0, 1.0, 9, 1}, 7204},
                          {{4, 1, 3}, 7205}, {{6, 1, 9, -1}, 7206}, {{10, 2, 2}, 7204}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        command_state().ERROR_CODE = 0;
        set_constraints({k.c});
        std::vector<double> value, target;
        EXPECT_EQ(evaluate(value, target), 2);
        EXPECT_EQ(command_state().ERROR_CODE, k.code);
        double f = 0.0, res[1] = {};
        int inform = 0, present[2] = {};
        const double xv[1] = {0.0};
        // Within a trial the same fault, inform 2 above, comes back as -2 with f = FAILED_TRIAL.
        CPOLYT_FUN2(inform, 1, xv, f, 1, res, 0, present);
        EXPECT_EQ(inform, -2);
        EXPECT_EQ(f, FAILED_TRIAL);
    }
}

// A free amount of A = 2 x trial + 0.5; constraint: 2 mol of A in phase 1.
class ConstrainedTrials : public EquilibriumConstraints {
protected:
    void SetUp() override {
        EquilibriumConstraints::SetUp();
        // The conversions are hooks of the whole process: start without any,
        // whatever an earlier test installed.
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        CONSTRAINED_SEARCH& cs = constrained_search();
        // Class -1 makes A the free component, with amount SCALE x trial + OFFSET: a trial value
        // of 0.25 gives 1.0 mol, and 0.75 would meet the constraint.
        cs.COMPONENT_CLASS(1) = -1;
        cs.COMPONENT_CLASS(2) = 1;
        cs.SCALE(1) = 2.0;
        cs.OFFSET(1) = 0.5;
        // The stored amounts 0.1 to 0.4 differ from the current state and from the fake result, so
        // a test can tell which of them a trial started from.
        for (int s = 1; s <= 4; ++s) cs.YOBEYSTORE(static_cast<std::size_t>(s)) = 0.1 * s;
        calculation_conditions().CALC_TEMPERATURE = 1000.0;
        set_constraints({{0, 1, 1, 0, 2.0}});
        // The stage-1 result: all of A in phase 1 as species 1.
        fake_stage1().result = [this] {
            const ACTIVE_SYSTEM& a = active_system();
            start_seen_ = a.SPECIES_AMOUNT(1);
            set_state({system_definition().COMPONENT_AMOUNT[1], 3.0, 0.5, 1.5});
        };
    }
    int trial(double x, double& f, std::vector<double>& res) {
        res.assign(EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS, -99.0);
        int inform = -99, present[2] = {-9, -9};
        const double xv[1] = {x};
        CPOLYT_FUN2(inform, 1, xv, f, 1, res.data(), 0, present);
        present_[0] = present[0];
        present_[1] = present[1];
        return inform;
    }
    double start_seen_ = 0.0;
    int present_[2] = {};
};

TEST_F(ConstrainedTrials, RelativeResidualsFromTheTrialsStageOneResult) {
    double f = 0.0;
    std::vector<double> res;
    EXPECT_EQ(trial(0.25, f, res), 0);  // A = 1.0 mol
    EXPECT_EQ(system_definition().COMPONENT_AMOUNT[1], 1.0);
    EXPECT_EQ(active_system().ROW_AMOUNT(1), 1.0);
    EXPECT_DOUBLE_EQ(res[0], (1.0 - 2.0) / 2.0);
    // f is the squared residual, (-0.5)^2; that it equals the trial value is a coincidence.
    EXPECT_DOUBLE_EQ(f, 0.25);
    EXPECT_EQ(start_seen_, 0.1);  // the trial starts from the stored state
    EXPECT_EQ(constrained_search().YOBEYSTORE(1), 1.0);  // and leaves its result there
    EXPECT_EQ(present_[0], 1);
    EXPECT_EQ(present_[1], 1);

    // A target of 1e-10 or less gives the plain difference.
    equilib_constraints().EQC_TARGET(1) = 1e-10;
    EXPECT_EQ(trial(0.25, f, res), 0);
    // Dividing by this target would give a residual of about 1e10.
    EXPECT_DOUBLE_EQ(res[0], 1.0 - 1e-10);

    // No constraint in force: F = 0 after the stage-1 run.
    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 0;
    EXPECT_EQ(trial(0.25, f, res), 0);
    EXPECT_EQ(f, 0.0);
    // The trial without constraints has run stage 1 as well.
    EXPECT_EQ(fake_stage1().calls, 3);
}

TEST_F(ConstrainedTrials, ABalanceComponentTakesTheRest) {
    SYSTEM_DEFINITION& sd = system_definition();
    constrained_search().COMPONENT_CLASS(2) = 2;
    // Index 0 holds the total, from which the class 2 component gets what is left: 5.0 - 1.0 = 4.0
    // mol.
    sd.COMPONENT_AMOUNT[0] = 5.0;
    double f = 0.0;
    std::vector<double> res;
    trial(0.25, f, res);
    EXPECT_DOUBLE_EQ(sd.COMPONENT_AMOUNT[2], 4.0);
    // By mass: 0.2 kg in all, A 1 mol of 0.01 kg/mol, so B (0.2 - 0.01)/0.02 mol.
    sd.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    sd.COMPONENT_MASS[0] = 0.2;
    trial(0.25, f, res);
    EXPECT_DOUBLE_EQ(sd.COMPONENT_AMOUNT[2], 9.5);
    EXPECT_DOUBLE_EQ(sd.COMPONENT_MASS[2], 0.19);
    EXPECT_DOUBLE_EQ(sd.COMPONENT_MASS[1], 0.01);
}

TEST_F(ConstrainedTrials, ARefusedTrialRunsNoStageOne) {
    struct Case {
        const char* name;
        double x;
        bool free_t;
    };
    // A = -0.5 mol; then T = 1000 x - 100 <= 0 with x = 0.1.
    const Case cases[] = {{"negative amount", -0.5, false}, {"temperature", 0.1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CONSTRAINED_SEARCH& cs = constrained_search();
        cs.TEMPERATURE_FREE = to_logical(c.free_t);
        cs.SCALE(2) = 1000.0;
        cs.OFFSET(2) = -100.0;
        const double xv[2] = {c.x, c.x};
        double f = 0.0, res[1] = {};
        int inform = -9, present[2] = {};
        const int calls = fake_stage1().calls;
        CPOLYT_FUN2(inform, 2, xv, f, 1, res, 0, present);
        // A refusal shows only in f, while a failed stage 1 gives inform -2. The unchanged call
        // count proves that the values are checked before the run.
        EXPECT_EQ(inform, 0);
        EXPECT_EQ(f, FAILED_TRIAL);
        EXPECT_EQ(fake_stage1().calls, calls);
    }
}

TEST_F(ConstrainedTrials, FailuresOfTheTrial) {
    double f = 0.0;
    std::vector<double> res;
    fake_stage1().status = 1;
    EXPECT_EQ(trial(0.25, f, res), -2);
    EXPECT_EQ(f, FAILED_TRIAL);
    double r = 0.0;
    int iflag = 0, present[2] = {};
    // The one-variable form passes on the same -2 through iflag and leaves r undefined.
    UNIZERO_FUN(0.25, r, 0, present, iflag);
    EXPECT_EQ(iflag, -2);
    EXPECT_EQ(r, UNDEFINED_VALUE());

    // Status 6 is usable; phase 2 absent in the result gives -1.
    fake_stage1().status = 6;
    // This result stays in place for the rest of the test and ignores the trial amount.
    fake_stage1().result = [] { set_state({1.0, 3.0, 0.0, 0.0}); };
    set_constraints({{4, 2, 2, 0, 0.5}});
    EXPECT_EQ(trial(0.25, f, res), -1);
    EXPECT_EQ(f, FAILED_TRIAL);
    EXPECT_EQ(present_[1], 0);

    set_constraints({{0, 1, 1, 0, 2.0}});
    // Phase 2 is still absent, but the constraint now refers to phase 1 only, so the trial
    // succeeds and r keeps its sign: -0.5.
    UNIZERO_FUN(0.25, r, 0, present, iflag);
    EXPECT_EQ(iflag, 0);
    EXPECT_DOUBLE_EQ(r, (1.0 - 2.0) / 2.0);
}

TEST_F(ConstrainedTrials, PrintingWritesTheTrialLines) {
    constrained_search().PRINT_LEVEL = 1;
    double f = 0.0;
    std::vector<double> res;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    trial(0.25, f, res);
    // After the free amount 1.0 comes constraint 1 with its value 1.0, target 2.0 and residual
    // -0.5.
    EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT),
              "\n Free values, mol 1.0\n i,wwarr(),wfixarr(),resupolyt 1 1.0 2.0 -0.5\n");
}

// The free value is x on the line y = 2x + 0.5 of a diagram.
TEST_F(ConstrainedTrials, ADiagramPointGoesThroughTheConversion) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    cs.DIAGRAM_POINT = KV_TRUE;
    cs.JXCLAS = -1;
    cs.JYCLAS = 2;
    cs.SLOPE = 2.0;
    cs.INTERCEPT = 0.5;
    double f = 0.0;
    std::vector<double> res;
    EXPECT_EQ(trial(0.25, f, res), -2);  // no conversion in this build
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
    // Without a conversion the trial stops before stage 1.
    EXPECT_EQ(fake_stage1().calls, 0);

    // Static, so that a lambda without captures can write them.
    static double seen_x, seen_y;
    set_xy_to_quantities([](double x, double y) {
        seen_x = x;
        seen_y = y;
        // SCALE and OFFSET would give 1.0 mol for this trial, so f = 0 below shows that the amount
        // comes from the conversion.
        system_definition().COMPONENT_AMOUNT[1] = 2.0;
    });
    EXPECT_EQ(trial(0.25, f, res), 0);
    EXPECT_EQ(seen_x, 0.25);
    EXPECT_EQ(seen_y, 1.0);
    EXPECT_EQ(f, 0.0);  // A = 2 mol as required
    EXPECT_EQ(cs.YOBEYSTORE(1), 0.1);  // no later copy present: the store is kept
    // The hook belongs to the process and would outlive this test.
    set_xy_to_quantities(nullptr);
}

}  // namespace
}  // namespace kv
