// The objective of the assessment on the Pb-Sn liquid: one evaluation
// replays an experiment file through the sub-loop; its value is the
// weighted mean square of errors of the activities of Sn, checked against
// ln gamma(Sn) written out for the bundled database; the state an
// evaluation leaves; the ways it ends, its macro levels and the caller's
// command line; the parameter additions against a database that holds the
// changed value itself.
#include <filesystem>

#include "assessment/assessment_state.h"
#include "assessment/assessment_test_support.h"
#include "database/database_files.h"
#include "frame/unit_io.h"
#include "interface/calculation_seams.h"

using namespace kv;

namespace {

class Objective : public test::AssessmentTest {
protected:
    /// Starts macro level 1 on a file holding "next line", and leaves the
    /// caller's command as a reader would: "Optimise Go rest" read up to "rest".
    void caller_in_a_macro() {
        int unit = 0;
        test::write_file("outer.mac", "next line\n");
        FILE_OPEN(unit, "outer.mac", "SOR");
        open_macro_level(unit);
        COMMAND_STATE& cs = command_state();
        cs.COMMAND_LINE = "Optimise Go rest";
        cs.LINE_END = 16;
        cs.READ_POSITION = 13;
    }
};

TEST_F(Objective, TheMeanSquareOfTheActivityErrors) {
    assessment();
    for (const double shift : {0.0, 1000.0}) {
        SCOPED_TRACE(shift);
        set_addition(test::LIQUID_L0_TAG, shift);
        const double f = evaluate();
        const std::vector<double> c = calculated();
        ASSERT_EQ(c.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(c[static_cast<std::size_t>(i)], test::tin_activity(test::EXPERIMENT_X[i], 700.0, shift), 1e-9);
        EXPECT_NEAR(f, test::experiments_mwse(shift), 1e-6 * (1.0 + f));
        EXPECT_DOUBLE_EQ(f, experiment_store().SUM_OF_SQUARES / 5.0);
    }
    // The run's first evaluation: the term 1000 J/mol away gives an MWSE of 835.
    EXPECT_NEAR(test::experiments_mwse(1000.0), 835.0, 1.0);
    // The experiments hold the database's own values to 1e-7 (their 8 decimals).
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(test::tin_activity(test::EXPERIMENT_X[i], 700.0), test::EXPERIMENT_E[i], 1e-7);

    // A normal end: every component normal with no amount, no temperature.
    for (int i = 1; i <= INIT_NO_OF_COMPONENTS(); ++i) {
        EXPECT_EQ(INIT_COMPONENT_CLASS(i), 1);
        EXPECT_EQ(system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(i)], UNDEFINED_MARK);
    }
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, UNDEFINED_MARK);
    EXPECT_EQ(calculation_conditions().TEMPERATURE_LIST(1), UNDEFINED_MARK);
}

TEST_F(Objective, AFileOfOnlyTheErrorCommandAndThePrintLevelsBySetUpModule) {
    assessment();
    test::write_file("errors.mac", "Errors\n");
    struct Case {
        int module, print_level, initial_point;
    };
    for (const Case c : {Case{4, -2, 4}, Case{3, 0, 1}, Case{17, 0, 1}}) {
        SCOPED_TRACE(c.module);
        SET_ERROR(77, "left from before");
        module_state().EXPERIMENT_FILE_NAME = "errors.mac";
        SET_UP_OBJECTIVE_FUNCTION("Optimise", chosen_databases(), c.module);
        const int units_before = command_state().MACRO_DEPTH;
        EXPECT_EQ(KV_OBJECTIVE_FUNCTION_A(), 0.0);
        EXPECT_EQ(error_store().ENTRY_COUNT, 0);
        EXPECT_EQ(command_state().MACRO_DEPTH, units_before);
        EXPECT_EQ(command_state().MACRO_UNIT, 0);
        EXPECT_EQ(calculation_conditions().PRINT_LEVEL, c.print_level);
        EXPECT_EQ(system_definition().INIT_POINT_OPTION, c.initial_point);
    }
}

/// A calculation entry whose third call is interrupted by the user.
int& entry_calls() {
    static int calls = 0;
    return calls;
}
void interrupted_third_calculation() {
    if (++entry_calls() == 3) command_state().ABORT_FLAG.store(KV_TRUE);
    run_calculation_entry();
}

TEST_F(Objective, AnInterruptInTheThirdExperimentGivesTheUndefinedValue) {
    assessment();
    entry_calls() = 0;
    set_calculation_entry(interrupted_third_calculation);
    EXPECT_EQ(evaluate(), UNDEFINED_MARK);
    EXPECT_EQ(entry_calls(), 3);
    EXPECT_EQ(experiment_store().EVALUATED_COUNT, 2);
    // The amounts of the third experiment stay; the levels are closed.
    EXPECT_EQ(system_definition().COMPONENT_AMOUNT[1], 0.5);
    EXPECT_EQ(system_definition().COMPONENT_AMOUNT[2], 0.5);
    EXPECT_EQ(command_state().MACRO_DEPTH, 0);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(Objective, EveryEvaluationEndsAtItsFileAndGivesTheCallerItsLineBack) {
    assessment();
    test::write_file("sub.mac", "Return\nErrors\n");
    test::write_file("errors.mac", "Errors\nCompute\n");
    test::write_file("nested.mac", "'sub.mac'\nCompute\n");
    test::write_file("leave.mac", "Return\nCompute\n");
    caller_in_a_macro();
    // The experiments end at the file's end; the others at 19, or 17 in
    // the file or in a macro it started.
    for (const char* file : {"pbsn_experiments.mac", "errors.mac", "nested.mac", "leave.mac"}) {
        SCOPED_TRACE(file);
        for (int k = 0; k < 5; ++k) {
            evaluate(file);
            ASSERT_EQ(command_state().MACRO_DEPTH, 1);
        }
        EXPECT_EQ(command_state().COMMAND_LINE, "Optimise Go rest");
        EXPECT_EQ(command_state().READ_POSITION, 13);
        EXPECT_EQ(command_state().LINE_END, 16);
    }
    SGUINP("p");
    EXPECT_EQ(command_state().COMMAND_LINE, "next line");
}

// A command that the file's end (or a word refused in it) cuts short reads
// nothing more: not the caller's line, not the caller's macro. The cut
// experiment and the refused word are faults of their lines.
TEST_F(Objective, ACommandCutShortByTheFileReadsNothingOfTheCaller) {
    assessment();
    struct Case {
        const char* file;
        const char* text;
        int faults;
        bool defined;  // the evaluation's value is defined
    };
    const Case cases[] = {
        {"no_evaluate.mac", "Define Data 'def.mpi' !\nList Property Activity(Sn) Value 0.5", 1, true},
        {"no_commit.mac", "Define Data 'def.mpi' !\nSet Temperature 700", 0, true},
        {"no_phase.mac", "Define Data 'def.mpi' !\nClassify Reference(Sn) LIQUD !\nSet Temperature 700 !", 1, false},
        {"no_value.mac", "Define Data 'def.mpi' !\nSet Temperature 700 N(1) 0.5 N(2) 0.5 !\nCompute !\n"
                         "List Property Activity(Sn) Value", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::write_file(c.file, std::string(c.text) + "\n");
        caller_in_a_macro();
        experiment_store().FAULT_COUNT = 0;
        take(SCREEN);
        const double f = evaluate(c.file);
        const std::string screen = take(SCREEN);
        EXPECT_EQ(f != UNDEFINED_MARK, c.defined) << screen;
        EXPECT_EQ(experiment_store().FAULT_COUNT, c.faults) << screen;
        EXPECT_EQ(command_state().MACRO_DEPTH, 1);
        EXPECT_EQ(command_state().COMMAND_LINE, "Optimise Go rest");
        EXPECT_EQ(command_state().READ_POSITION, 13);
        EXPECT_FALSE(input_ended());
        SGUINP("p");
        EXPECT_EQ(command_state().COMMAND_LINE, "next line");
        while (command_state().MACRO_DEPTH > 0) KALVOR_CLOSE_LAST_MACRO();
    }
}

// The check before a run: the bundled experiments pass; a file of no
// experiment with a value, or of weights that are all 0, is refused.
TEST_F(Objective, TheCheckOfTheExperimentFileTakesTheFileAsAWhole) {
    assessment();
    test::write_file("unweighted.mac", [] {
        std::string t = test::read_file("pbsn_experiments.mac");
        const std::string weight = "Weight 0 ";
        for (std::size_t at = t.find("Uncertainty"); at != std::string::npos;
             at = t.find("Uncertainty", at + weight.size() + 1))
            t.insert(at, weight);
        return t;
    }());
    test::write_file("errors.mac", "Errors\n");
    struct Case {
        const char* file;
        bool accepted;
        const char* line;
    };
    for (const Case c : {Case{"pbsn_experiments.mac", true, ""},
                         Case{"errors.mac", false, " errors.mac: no experiment has a Value: nothing is fitted"},
                         Case{"unweighted.mac", false, " unweighted.mac: no experiment has a weight: every weight is 0"},
                         Case{"", false, " no experiment file is named (Define ... Experiment)"}}) {
        SCOPED_TRACE(c.file);
        module_state().EXPERIMENT_FILE_NAME = c.file;
        SET_UP_OBJECTIVE_FUNCTION("Optimise the parameters", chosen_databases(), ASSESSMENT_MODULE_17);
        unit_feed_input(KEYBOARD, keyboard_);
        take(SCREEN);
        EXPECT_EQ(experiments_accepted(), c.accepted);
        const std::string screen = take(SCREEN);
        EXPECT_EQ(experiment_store().FAULT_COUNT, c.accepted ? 0 : 1);
        EXPECT_EQ(experiment_store().CHECKING, 0);
        if (!c.accepted) {
            EXPECT_NE(screen.find(std::string(c.line) + "\n"), std::string::npos) << screen;
            EXPECT_NE(screen.find(" THE RUN IS REFUSED:   1 FAULT(S)"), std::string::npos) << screen;
        }
    }
}

// Every evaluation starts from the pressure the run found and ends with it:
// the pressure, or the gas volume, that the file's last experiment sets is
// no condition of its first experiment, which sets none, at the next
// evaluation; within one evaluation the conditions carry on. A file that
// reads its data file again finds it loaded as at the run's first
// evaluation, every time: its experiments see the same pressure in each.
TEST_F(Objective, EveryEvaluationStartsFromThePressureTheRunFound) {
    assessment();
    const std::string experiments =
        "Set Temperature 700 N(1) 0.5 N(2) 0.5 !\nCompute !\n"
        "List Property Pressure Value 1.5e5 Uncertainty 1 Evaluate\n"
        "Set N(1) 0.4 N(2) 0.6 !\nCompute !\nList Property Pressure Value 1.5e5 Uncertainty 1 Evaluate\n";
    for (const bool define : {false, true}) {
        for (const char* last : {"Pressure 2e5", "Pressure -1e-3"}) {
            SCOPED_TRACE(std::string(last) + (define ? ", the data file read first" : ""));
            SET_PRESSURE(150000.0);
            test::write_file("pressures.mac", std::string(define ? "Define Data 'def.mpi' !\n" : "") + experiments +
                                                  "Set " + last + " !\n");
            module_state().EXPERIMENT_FILE_NAME = "pressures.mac";
            command_state().MODULE_NUMBER = ASSESSMENT_MODULE_17;
            SET_UP_OBJECTIVE_FUNCTION("Optimise the parameters", chosen_databases(), ASSESSMENT_MODULE_17);
            std::vector<double> first;
            for (int evaluation = 1; evaluation <= 3; ++evaluation) {
                SCOPED_TRACE(evaluation);
                unit_feed_input(KEYBOARD, keyboard_);
                KV_OBJECTIVE_FUNCTION_A();
                const std::vector<double> c = calculated();
                ASSERT_EQ(c.size(), 2u);
                EXPECT_EQ(c[0], c[1]);
                if (!define) {
                    EXPECT_EQ(c[0], 150000.0);
                }
                if (evaluation == 1) first = c;
                EXPECT_EQ(c, first);
                EXPECT_EQ(SYSTEM_PRESSURE(), 150000.0);
                EXPECT_EQ(calculation_conditions().PRESSURE_VOLUME_SWITCH, KV_TRUE);
            }
        }
    }
}

TEST_F(Objective, AFileThatCannotBeRunGivesTheUndefinedValue) {
    assessment();
    for (const char* name : {"missing.mac", "$touch ran.txt", "ed ran.txt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(evaluate(name), UNDEFINED_MARK);
        EXPECT_TRUE(is_true(TEST_ERROR(8064)));
        EXPECT_EQ(command_state().MACRO_DEPTH, 0);
    }
    EXPECT_FALSE(std::filesystem::exists("ran.txt"));
}

TEST_F(Objective, TheComputeItemWithoutASystemAndTheItemsModule17LacksHere) {
    assessment();
    test::write_file("compute.mac", "Compute !\nCorrelation_Plot\nRestore_Start\n");
    system_definition().NUMBER_OF_COMPONENTS = 0;
    assessment_state().MISSING_SYSTEM_REPORT = 0;
    take(SCREEN);
    EXPECT_EQ(evaluate("compute.mac"), 0.0);
    std::vector<std::string> lines = lines_of(take(SCREEN));
    EXPECT_FALSE(has(lines, message(7005, 17)));
    EXPECT_EQ(count_of(lines, message(2640, 17)), 2);
    assessment_state().MISSING_SYSTEM_REPORT = 1;
    evaluate("compute.mac");
    lines = lines_of(take(SCREEN));
    EXPECT_TRUE(has(lines, message(7005, 17)));
}

TEST_F(Objective, AnAdditionOnATagComputesAsTheDatabaseThatHoldsTheChangedValue) {
    // The same database with 5875 for 5125 J/mol: a(Sn) at 700 K, x(Sn) 0.5.
    std::string text = test::read_file(std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa");
    const std::size_t at = text.find(" 5125.0  1.46424");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, " 5875.0");
    new_database("pbsn2");
    load(text, "pbsn2", "pbsn2.loa");
    const std::string experiment =
        "Classify Reference(Sn) LIQUID !\nSet Temperature 700 N(1) 0.5 N(2) 0.5 !\n"
        "Compute Stages_Required Stage_1_And_2 !\nList Property Activity(Sn) Value 1 Evaluate\n";
    experiment_store() = EXPERIMENT_STORE{};
    run(3, "Define System 'Pb,Sn' Source PBSN2 Output_Data_File 'alt' !\n" + experiment);
    ASSERT_EQ(experiment_store().COUNT, 1);
    const double changed = experiment_store().CALCULATED(1);
    EXPECT_NEAR(changed, test::tin_activity(0.5, 700.0, 750.0), 1e-9);

    // The addition of 750 J/mol on the tag, with and without a read of the data file.
    test::write_file("read.mac", "Define Data 'def.mpi' !\n" + experiment);
    test::write_file("loaded.mac", experiment);
    for (const char* file : {"read.mac", "loaded.mac"}) {
        SCOPED_TRACE(file);
        assessment();
        ASSERT_EQ(tag_store().TAG_VALUE(test::LIQUID_L0_TAG), test::LIQUID_L0);
        tag_store().ASSESS_ON = KV_TRUE;
        set_addition(test::LIQUID_L0_TAG, 750.0);
        evaluate(file);
        ASSERT_EQ(calculated().size(), 1u);
        EXPECT_NEAR(calculated()[0], changed, 1e-9);
        EXPECT_EQ(tag_store().TAG_SHIFT(test::LIQUID_L0_TAG), 750.0);
    }
}

}  // namespace
