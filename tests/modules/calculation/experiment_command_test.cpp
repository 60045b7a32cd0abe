// The experiment and listing command of module 3 on the Pb-Sn system read
// from its data file: comparison rows on the screen and in the results
// file, the objective sums, the uncertainty and weight rules, the
// quantities formed from numbers and user variables, labels, abscissae,
// sections and the experiments table; the assessment tables on slots and
// tags made by hand; the assessment's form of the command; and the
// enthalpies of the initial and equilibrium states of the Pb-Sn liquid
// against the Gibbs-Helmholtz enthalpies of the functions of pbsn.loa.
#include "modules/calculation/experiment_command.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/file_units.h"
#include "frame/undefined.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/modify_command.h"
#include "shell/layer_hooks.h"

using namespace kv;

namespace {

const std::string HEAD_1 = "  No.    Label      Calculated  Experimental Uncertainty    Error     Weight";
const std::string HEAD_2 = "                     value (C)    value (E)      (U)       (C-E)/U";

/// The undefined row of the comparison layout: n in 5 columns, the
/// 12-character label, "  Undefined " for C and the error, E, U and W.
std::string undefined_row(int n, const std::string& label, const std::string& e, const std::string& u,
                          const std::string& w) {
    std::string l = label;
    l.resize(12, ' ');
    return "    " + std::to_string(n) + " " + l + "   Undefined  " + e + " " + u + "   Undefined  " + w;
}

class ExperimentCommand : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
    }
    /// Module 3 on COMMANDS after reading def.mpi, with X = 5 and Y = 1.
    std::vector<std::string> experiment(const std::string& commands) {
        return run(3, "Define Data 'def.mpi' !\nSet User_Var(X) 5 User_Var(Y) 1 !\n" + commands);
    }
    static std::vector<std::string> results_file() { return lines_of(test::read_file("def.mpr")); }
    static const EXPERIMENT_STORE& store() { return experiment_store(); }
};

TEST_F(ExperimentCommand, ARowOfAUserVariableOnTheScreenAndInTheResultsFile) {
    const std::vector<std::string> lines =
        experiment("List Property User_Var(X) Value 3 Uncertainty 1 Weight 2 Label 'Temperature' Evaluate");
    const std::string row = "    1 Temperature   5.00000E+00  3.00000E+00 1.0000E+00  2.00000E+00 2.000E+00";
    for (const auto& out : {lines, results_file()}) {
        EXPECT_TRUE(has(out, HEAD_1)) << out.size();
        EXPECT_TRUE(has(out, HEAD_2));
        EXPECT_TRUE(has(out, row));
    }
    EXPECT_TRUE(contains(lines, " User variable X =  5.000000E+00"));
    // W ((C - E) / U)^2 = 2 x 2^2.
    EXPECT_EQ(store().COUNT, 1);
    EXPECT_DOUBLE_EQ(store().SUM_OF_SQUARES, 8.0);
    EXPECT_DOUBLE_EQ(store().SUM_OF_WEIGHTS, 2.0);
    EXPECT_EQ(store().PENALISED_COUNT, 0);
    EXPECT_EQ(store().CALCULATED(1), 5.0);
    EXPECT_EQ(store().EXPERIMENTAL(1), 3.0);
    EXPECT_EQ(store().LABEL(1), "Temperature");
}

TEST_F(ExperimentCommand, UndefinedAndHugeValuesArePenalisedWhateverTheirWeight) {
    const struct {
        const char* before;
        const char* property;
        const char* label;
        double penalty;
        bool warned;  // no penalty_function: 1e12 with a warning
    } cases[] = {
        {"", "User_Var(NONE)", "NONE", 1.0e12, true},
        {"Set User_Var(BIG) 2e30 !\n", "User_Var(BIG)", "BIG", 1.0e12, true},
        {"Set User_Var(penalty_function) 50 !\n", "User_Var(NONE)", "NONE", 50.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const std::vector<std::string> lines =
            experiment(std::string(c.before) + "List Property " + c.property + " Value 1 Weight 0 Evaluate");
        EXPECT_TRUE(has(lines, undefined_row(1, c.label, " 1.00000E+00", "1.0000E+00", "0.000E+00"))) << lines.size();
        EXPECT_EQ(contains(lines, "penalty_function"), c.warned);
        EXPECT_EQ(store().SUM_OF_SQUARES, c.penalty);
        EXPECT_EQ(store().SUM_OF_WEIGHTS, 0.0);
        EXPECT_EQ(store().PENALISED_COUNT, 1);
    }
}

TEST_F(ExperimentCommand, UncertaintyAndWeightRules) {
    const struct {
        const char* settings;
        double u, w, squares;
    } cases[] = {
        {"Value 2000 Uncertainty -5", 100.0, 1.0, std::pow((5.0 - 2000.0) / 100.0, 2)},  // 5 % of E
        {"Value 200 Uncertainty -5", 10.0, 1.0, std::pow((5.0 - 200.0) / 10.0, 2)},
        {"Uncertainty -5", 1.0, 1.0, 0.0},                    // no E: nothing compared
        {"Value Undefined Uncertainty -5", 1.0, 1.0, 0.0},    // E = 0, not given
        {"Value 1 Uncertainty 0", 1.0, 1.0, 16.0},
        {"Value 1 Uncertainty 1e-301", 1.0, 1.0, 16.0},
        {"Value 1 Uncertainty 2 Weight 0", 2.0, 0.0, 0.0},
        {"Value 1 Uncertainty 2 Weight -3", 2.0, -3.0, -12.0},
        {"Value User_Var(Y) Uncertainty User_Var(Y) Weight Undefined", 1.0, 1.0, 16.0},
        // Beyond 1E30 is refused (7022) and asked again: the next number is taken.
        {"Value 1 Uncertainty 1e300 2", 2.0, 1.0, 4.0},
        {"Value 1 Uncertainty 2 Weight -1e31 3", 2.0, 3.0, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        experiment(std::string("List Property User_Var(X) ") + c.settings + " Evaluate");
        ASSERT_EQ(store().COUNT, 1);
        EXPECT_DOUBLE_EQ(store().UNCERTAINTY(1), c.u);
        EXPECT_DOUBLE_EQ(store().WEIGHT(1), c.w);
        EXPECT_DOUBLE_EQ(store().SUM_OF_SQUARES, c.squares);
    }
}

TEST_F(ExperimentCommand, QuantitiesFormedFromNumbersAndUserVariables) {
    const double undefined = UNDEFINED_MARK;
    const struct {
        const char* property;
        double c;
        const char* line;
        const char* label;
    } cases[] = {
        {"Divide(2:0)", undefined, " 2/0 = undefined", "2/0"},
        {"Divide(0:5)", 0.0, " 0/5 =  0.000000E+00", "0/5"},
        {"Divide(6:3)", 2.0, " 6/3 =  2.000000E+00", "6/3"},
        {"Add(User_Var(X):2.5)", 7.5, " User_Var(X)+2.5 =  7.500000E+00", "User_Var(X)+2.5"},
        {"Subtract(4:User_Var(Y))", 3.0, " 4-User_Var(Y) =  3.000000E+00", "4-User_Var(Y)"},
        // An operator is no operand.
        {"Multiply(Log10(2):3)", undefined, " Log10(2)x3 = undefined", "Log10(2)x3"},
        {"Sqrt(0)", undefined, " square root(0) = undefined", ""},
        {"Sqrt(User_Var(X))", std::sqrt(5.0), " square root(User_Var(X)) =  2.236068E+00", ""},
        {"Exp(690.7755278982137)", undefined, " exp(690.7755278982137) = undefined", ""},
        {"Exp(1)", std::exp(1.0), " exp(1) =  2.718282E+00", ""},
        {"Ln(User_Var(X))", std::log(5.0), " ln(User_Var(X)) =  1.609438E+00", "ln(User_Var(X))"},
        {"Log10(0)", undefined, " log10(0) = undefined", "log10(0)"},
        {"Log10(1000)", 3.0, " log10(1000) =  3.000000E+00", "log10(1000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const std::vector<std::string> lines = experiment(std::string("List Property ") + c.property + " Evaluate");
        ASSERT_EQ(store().COUNT, 1);
        EXPECT_NEAR(store().CALCULATED(1), c.c, 1e-12 * std::fabs(c.c));
        EXPECT_TRUE(has(lines, c.line)) << lines.size();
        EXPECT_EQ(store().LABEL(1), c.label);
        // No experimental value: nothing compared.
        EXPECT_EQ(store().SUM_OF_WEIGHTS, 0.0);
        EXPECT_FALSE(has(lines, HEAD_1));
    }
}

TEST_F(ExperimentCommand, AQuantityWithoutItsNameOrOperandsStoresNothing) {
    for (const char* property : {"Add(:3)", "User_Var", "Ln"}) {
        SCOPED_TRACE(property);
        const std::vector<std::string> lines =
            experiment(std::string("List Property ") + property + " Value 1 Evaluate\nReturn");
        EXPECT_TRUE(has(lines, message(7015))) << lines.size();
        EXPECT_EQ(store().COUNT, 0);
        EXPECT_EQ(store().SUM_OF_WEIGHTS, 0.0);
    }
}

TEST_F(ExperimentCommand, LabelsGivenStayUntilABlankOne) {
    const std::vector<std::string> lines = experiment(
        "List Property Temperature Evaluate\n"
        "List Property User_Var(X) Label 'Given' Evaluate\n"
        "List Property Temperature Evaluate\n"
        "List Property User_Var(X) Label ' ' Evaluate\n"
        "List Property Temperature Evaluate\n"
        "List Property User_Var(X) Label 'A label longer than twelve' Value 5 Evaluate");
    ASSERT_EQ(store().COUNT, 6);
    const char* labels[] = {"Temperature", "Given", "Given", "X", "Temperature", "A label longer than twelve"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(store().LABEL(static_cast<std::size_t>(n)), labels[n - 1]) << n;
    // The row shows 12 characters of it.
    EXPECT_TRUE(has(lines, "    6 A label long  5.00000E+00  5.00000E+00 1.0000E+00  0.00000E+00 1.000E+00"));
}

TEST_F(ExperimentCommand, TheAbscissaOfAnExperiment) {
    // Pb is component 1. Mass fraction of Sn with the standard atomic masses.
    const double w_sn = 0.8 * 118.71 / (0.2 * 207.2 + 0.8 * 118.71);
    const double undefined = UNDEFINED_MARK;
    const struct {
        const char* abscissa;
        double x, tolerance;
        const char* label;
    } cases[] = {
        {"X(Pb)", 0.2, 1e-15, "x(Pb)"},
        {"W(Sn)", w_sn, 1e-4, "w(Sn)"},
        {"Temperature", 900.0, 0.0, "T/K"},
        {"Pressure", 2.0e5, 0.0, "P/Pa"},
        {"User_Var(X)", 5.0, 0.0, "X"},
        // A name that no component has leaves the first choice.
        {"X(Sn) Abscissa X(Cu)", 0.8, 1e-15, "x(Sn)"},
        {"X", undefined, 0.0, "-1234567.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abscissa);
        experiment(std::string("Set Temperature 900 Pressure 2e5 N(1) 0.2 N(2) 0.8 !\nList Abscissa ") + c.abscissa +
                   " Property User_Var(X) Evaluate");
        ASSERT_EQ(store().COUNT, 1);
        EXPECT_NEAR(store().ABSCISSA(1), c.x, c.tolerance);
        EXPECT_EQ(store().ABSCISSA_LABEL(1), c.label);
    }
}

TEST_F(ExperimentCommand, SectionsOfTheListing) {
    const std::string components = message(7031), phases = message(7033), species = message(7035);
    std::vector<std::string> lines = experiment("List Sections Components Phases Evaluate");
    EXPECT_TRUE(has(lines, components)) << lines.size();
    EXPECT_TRUE(has(lines, phases));
    EXPECT_FALSE(has(lines, species));
    // Each heading once: the code a heading leaves is no error to report.
    lines = experiment("Set N(Pb) 0.8 N(Sn) 0.2 !\nList Sections All Evaluate");
    for (const int heading : {7031, 7033, 7035, 7055, 7081}) EXPECT_EQ(count_of(lines, message(heading)), 1) << heading;
    EXPECT_EQ(store().COUNT, 0);
    // Without a calculation and species amounts the enthalpies are two empty lines.
    lines = experiment("List Enthalpies Return");
    EXPECT_FALSE(contains(lines, "ENTHALPY"));
}

TEST_F(ExperimentCommand, TheExperimentsTableOfTheSelectedExperiments) {
    const std::string evaluations =
        "List Property User_Var(X) Value 3 Uncertainty 1 Weight 2 Evaluate\n"  // r = 2, W r^2 = 8
        "List Property User_Var(Y) Value 2 Uncertainty 2 Weight 1 Evaluate\n"  // r = -0.5, 0.25
        "List Property User_Var(NONE) Value 2 Evaluate\n";                     // undefined
    std::vector<std::string> lines = experiment(evaluations + "List Experiments Select(*) Evaluate");
    const std::vector<std::string> file = results_file();
    const std::string rows[] = {"    1 X             5.00000E+00  3.00000E+00 1.0000E+00  2.00000E+00 2.000E+00",
                                "    2 Y             1.00000E+00  2.00000E+00 2.0000E+00 -5.00000E-01 1.000E+00",
                                undefined_row(3, "NONE", " 2.00000E+00", "1.0000E+00", "1.000E+00")};
    // (8 + 0.25) / (2 + 1), the undefined experiment left out.
    const std::string mean = "(omitting any undefined values) =  2.75000D+00";
    for (const auto& out : {lines, file}) {
        for (const std::string& row : rows) EXPECT_EQ(count_of(out, row), 2) << row;  // evaluation and table
        EXPECT_TRUE(has(out, "Mean weighted square of errors of selected experiments"));
        EXPECT_TRUE(has(out, mean));
    }
    // The table leaves the objective sums alone.
    EXPECT_DOUBLE_EQ(store().SUM_OF_SQUARES, 8.25 + 1.0e12);
    EXPECT_DOUBLE_EQ(store().SUM_OF_WEIGHTS, 4.0);

    lines = experiment(evaluations + "List Experiments Select(3) Evaluate");
    EXPECT_TRUE(has(lines, "(omitting any undefined values) = undefined"));
    // The marks are cleared at every entry to the command.
    lines = experiment(evaluations + "List Experiments Select(1) Return\nList Tables Experiments Evaluate");
    EXPECT_TRUE(has(lines, " NO EXPERIMENTS OF SELECTED TYPE"));
}

// ---- the parameter tables on slots and tags made by hand -------------------

class AssessmentTables : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        message(8050);  // the module's message file
        TAGGED_PARAMETER_STORE& t = tag_store();
        t.NUMBER_OF_TAGS = 3;
        const struct {
            const char *name, *form, *term;
            double value, shift, low, high;
        } tags[] = {{"Pb,Sn<LIQUID>", "*xi*xj", "*1", 5125.0, 10.0, 298.15, 6000.0},
                    {"Pb,Sn<LIQUID>", "*xi*xj", "*T", UNDEFINED_MARK, 0.0, 298.15, 6000.0},
                    {"Pb,Sn<FCC_A1>", "*xi*xj", "*1", 5132.41, 0.0, 298.15, 6000.0}};
        for (std::size_t k = 1; k <= 3; ++k) {
            const auto& g = tags[k - 1];
            t.TAG_NAME(k) = g.name;
            t.TAG_FORM(k) = g.form;
            t.TAG_TERM(k) = g.term;
            t.TAG_VALUE(k) = g.value;
            t.TAG_SHIFT(k) = g.shift;
            t.TAG_T_LOW(k) = g.low;
            t.TAG_T_HIGH(k) = g.high;
        }
        MODIFIED_PARAMETERS& list = modified_parameters();
        list.COMMITTED = 2;
        list.SLOT(1) = MODIFIED_PARAMETER{1, 0, 2, UNDEFINED_MARK, 0.01, 0.01, 5000.0};
        list.SLOT(2) = MODIFIED_PARAMETER{2, 1, 0, UNDEFINED_MARK, UNDEFINED_MARK, UNDEFINED_MARK, 7.0};
        take(SCREEN);
    }
    void TearDown() override {
        tag_store() = TAGGED_PARAMETER_STORE{};
        modified_parameters() = MODIFIED_PARAMETERS{};
        CalculationModuleTest::TearDown();
    }
    static std::vector<std::string> tables(std::int32_t values, std::int32_t ranges, std::int32_t offsets) {
        write_assessment_tables({values, ranges, offsets, 0});
        return lines_of(take(SCREEN));
    }
};

TEST_F(AssessmentTables, ParameterValuesOffsetsAndRanges) {
    // Columns: 1-6 the index, 7-12 the kind or the link, 14-23 the scale,
    // 25-36, 38-49 and 51-62 the values, then the dataset name in its full
    // width of 100, which fills the row to its 120 characters.
    EXPECT_EQ(tables(-1, 0, 0),
              (std::vector<std::string>{
                  "",
                  "                          Data File     Current      Stored      Parameter",
                  "  Index Type    Scale     Parameter    Parameter    Parameter       Name",
                  "     1  Step  1.000E-02  5.12500E+03  5.13500E+03  5.00000E+03 Pb,Sn<LIQUID>",
                  "     2     1  undefined   undefined    undefined   7.00000E+00 Pb,Sn<LIQUID>", " "}));
    // The offset table: the offset, and the stored value less the data-file value.
    const std::vector<std::string> offsets = tables(0, 0, 1);
    ASSERT_EQ(offsets.size(), 5u);
    EXPECT_EQ(offsets[2], "  Index Type    Scale     Parameter      Offset       Offset        Name");
    EXPECT_EQ(offsets[3].substr(0, 62), "     1  Step  1.000E-02  5.12500E+03  1.00000E+01 -1.25000E+02");
    EXPECT_EQ(tables(0, -1, 0), (std::vector<std::string>{"", "          T(low)  T(high)",
                                                          "  Index     /K      /K     Parameter Name",
                                                          "     1    298.15  6000.00  Pb,Sn<LIQUID> *xi*xj",
                                                          "     2    298.15  6000.00  Pb,Sn<LIQUID> *xi*xj *T", " "}));
}

TEST_F(AssessmentTables, NoRowGives8050AndNoHeader) {
    // No slot holds parameter 3; with no slot every table says so.
    EXPECT_EQ(tables(3, 0, 0), (std::vector<std::string>{message(8050)}));
    modified_parameters().COMMITTED = 0;
    EXPECT_EQ(tables(-1, -1, -1), (std::vector<std::string>(3, message(8050))));
}

// ---- the assessment's form --------------------------------------------------

constexpr int TEST_RESULTS_UNIT = MAX_UNIT - 1;

class AssessmentExperiment : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        message(7015, 17);  // the assessment's menu file
        EXPERIMENT_STORE& e = experiment_store();
        e = EXPERIMENT_STORE{};
        PUTNUM("X", 5.0);
        PUTNUM("penalty_function", 1.0e12);
        shared_units().RESULTS_UNIT = TEST_RESULTS_UNIT;
        unit_capture_begin(TEST_RESULTS_UNIT);
        take(SCREEN);
    }
    void TearDown() override {
        unit_capture_end(TEST_RESULTS_UNIT);
        shared_units().RESULTS_UNIT = 0;
        CalculationModuleTest::TearDown();
    }
    /// One run of the experiment item on COMMANDS: the screen and results-file lines.
    std::pair<std::vector<std::string>, std::vector<std::string>> item(const std::string& commands) {
        test::write_file("experiment.mac", commands + "\n");
        experiment_store().FILE_COUNT = 0;  // each item is a file of its own, as an evaluation starts it
        int unit = 0;
        FILE_OPEN(unit, "experiment.mac", "SOR");
        open_macro_level(unit);
        unit_feed_input(KEYBOARD, "Return\nReturn\n");
        experiment_command("Experiment", ExperimentForm::ASSESSMENT, KV_FALSE);
        while (command_state().MACRO_DEPTH > 0) close_macro_level();
        return {lines_of(take(SCREEN)), lines_of(take(TEST_RESULTS_UNIT))};
    }
    static EXPERIMENT_STORE& store() { return experiment_store(); }
    /// The fault line of experiment N refused with the message of CODE.
    static std::string refused(int n, int code) {
        return " experiment " + std::to_string(n) + ": " + message(code, 17).substr(1);
    }
};

TEST_F(AssessmentExperiment, RowsOnlyAtListingSwitch2WithTheHeadAtPoint1) {
    const std::string x = "Property User_Var(X) Value 3 Uncertainty 1 Weight 2 Evaluate";
    auto [screen, file] = item(x);
    EXPECT_TRUE(screen.empty()) << screen.front();
    EXPECT_TRUE(file.empty());
    EXPECT_DOUBLE_EQ(store().SUM_OF_SQUARES, 8.0);
    EXPECT_DOUBLE_EQ(store().SUM_OF_WEIGHTS, 2.0);
    EXPECT_EQ(store().POINT_NUMBER, 1);
    EXPECT_EQ(store().EVALUATED_COUNT, 1);

    // The final listing of an evaluation.
    store().POINT_NUMBER = store().EVALUATED_COUNT = 0;
    store().LISTING_SWITCH = 2;
    const std::string row_1 = "    1 X             5.00000E+00  3.00000E+00 1.0000E+00  2.00000E+00 2.000E+00";
    const std::string row_2 = "    2 X             5.00000E+00  4.00000E+00 1.0000E+00  1.00000E+00 1.000E+00";
    std::tie(screen, file) = item(x);
    EXPECT_EQ(file, (std::vector<std::string>{"", HEAD_1, HEAD_2, row_1}));
    EXPECT_EQ(screen, (std::vector<std::string>{" User variable X =  5.000000E+00", "", HEAD_1, HEAD_2, row_1}));
    std::tie(screen, file) = item("Property User_Var(X) Value 4 Evaluate");
    EXPECT_EQ(file, (std::vector<std::string>{row_2}));
    EXPECT_EQ(store().EVALUATED_COUNT, 2);
}

// A calculation that failed (the results not good after a Compute, or no
// Compute for a calculated quantity) gives the undefined value, never the
// results' last one: penalised, counted, and warned once per experiment.
TEST_F(AssessmentExperiment, AFailedCalculationIsComparedAsUndefinedAndWarnedOnce) {
    const std::string warning = " experiment 1, label 'Temperature': WARNING: its calculation (the Compute on line 3) "
                                "failed: it is compared as undefined and adds the penalty";
    store().COMPUTE_LINE = 3;
    auto [screen, file] = item("Property Temperature Value 700 Evaluate");
    EXPECT_EQ(screen, (std::vector<std::string>{warning}));
    EXPECT_TRUE(is_true(UNDEFINED(store().CALCULATED(1))));
    EXPECT_EQ(store().PENALISED_COUNT, 1);
    EXPECT_DOUBLE_EQ(store().SUM_OF_SQUARES, 1.0e12);
    EXPECT_DOUBLE_EQ(store().SUM_OF_WEIGHTS, 1.0);
    // The same experiment at the next evaluation: penalised again, not warned again.
    store().POINT_NUMBER = store().EVALUATED_COUNT = 0;
    std::tie(screen, file) = item("Property Temperature Value 700 Evaluate");
    EXPECT_TRUE(screen.empty()) << screen.front();
    EXPECT_EQ(store().PENALISED_COUNT, 2);
    // Nothing computed in the evaluation: a calculated quantity fails, a user variable does not.
    store().COMPUTE_LINE = 0;
    store().FAILURE_WARNED.fill(0);
    store().POINT_NUMBER = store().EVALUATED_COUNT = 0;
    std::tie(screen, file) = item("Property Temperature Value 700 Evaluate");
    EXPECT_TRUE(has(screen, " experiment 1, label 'Temperature': WARNING: nothing is calculated for it: it is "
                            "compared as undefined and adds the penalty"));
    store().POINT_NUMBER = store().EVALUATED_COUNT = 0;
    std::tie(screen, file) = item("Property User_Var(X) Value 5 Evaluate");
    EXPECT_EQ(store().CALCULATED(1), 5.0);
    EXPECT_EQ(store().PENALISED_COUNT, 3);
}

TEST_F(AssessmentExperiment, AnExperimentWithoutAValueIsRecordedWithE0) {
    store().LISTING_SWITCH = 2;
    const auto [screen, file] = item("Property User_Var(X) Evaluate");
    EXPECT_EQ(store().COUNT, 1);
    EXPECT_EQ(store().EXPERIMENTAL(1), 0.0);
    EXPECT_EQ(store().SUM_OF_WEIGHTS, 0.0);
    EXPECT_TRUE(file.empty());
}

TEST_F(AssessmentExperiment, TablesAndSelectionsAreCheckedButNotKept) {
    auto [screen, file] = item("Tables Parameters(3) Experiments Select(alloys) Evaluate");
    EXPECT_TRUE(screen.empty()) << screen.front();  // no table, no 8050
    EXPECT_EQ(store().EXPERIMENT_SET_NAME, "alloys");
    // A refused answer refuses the experiment at once, with its message.
    std::tie(screen, file) = item("Tables Parameters(x) Experiments Full_Listing Return");
    EXPECT_EQ(screen, (std::vector<std::string>{refused(1, 7015)}));
    std::tie(screen, file) = item("Experiments Full_Listing Return");
    EXPECT_EQ(screen, (std::vector<std::string>{refused(1, 8057)}));
    EXPECT_EQ(store().FAULT_COUNT, 2);
}

// In the assessment a fault refuses the experiment at once, with what is
// wrong: nothing is recorded or summed, and the rest of the line is dropped.
TEST_F(AssessmentExperiment, AFaultRefusesTheExperimentSayingWhatIsWrong) {
    const struct {
        const char* settings;
        const char* fault;
    } cases[] = {
        {"Property User_Var(X) Value 1 Uncertainty 0", "the uncertainty is 0: an uncertainty must be above 0"},
        {"Property User_Var(X) Value 1 Uncertainty 1e300", "the uncertainty 1E300 is beyond 1E30"},
        {"Property User_Var(X) Value 1 Weight -3", "the weight -3 is negative"},
        {"Property User_Var(X) Value 1 Weight 1e31", "the weight 1E31 is beyond 1E30"},
        {"Property User_Var(X) Value abc", "abc is not a number"},
        {"Property Nothing(X) Value 1", "Nothing(X) is not a quantity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        store().FAULT_COUNT = 0;
        const auto [screen, file] = item(std::string(c.settings) + " Evaluate");
        EXPECT_EQ(screen, (std::vector<std::string>{std::string(" experiment 1: ") + c.fault}));
        EXPECT_EQ(store().FAULT_COUNT, 1);
        EXPECT_EQ(store().POINT_NUMBER, 0);
        EXPECT_EQ(store().SUM_OF_WEIGHTS, 0.0);
    }
    // A weight of 0 is no fault: the experiment is listed, and adds nothing.
    store().FAULT_COUNT = 0;
    item("Property User_Var(X) Value 1 Weight 0 Evaluate");
    EXPECT_EQ(store().FAULT_COUNT, 0);
    EXPECT_EQ(store().POINT_NUMBER, 1);
    EXPECT_EQ(store().WEIGHT(1), 0.0);
}

TEST_F(AssessmentExperiment, UnrecordedExperimentsLeaveNoGap) {
    // A missing name: nothing recorded, the next experiment takes point 1.
    auto [screen, file] = item("Property User_Var Evaluate");
    EXPECT_TRUE(has(screen, refused(1, 7015)));
    std::tie(screen, file) = item("Property User_Var(X) Value 5 Evaluate");
    EXPECT_EQ(store().POINT_NUMBER, 1);
    EXPECT_EQ(store().EVALUATED_COUNT, 1);
    EXPECT_EQ(store().CALCULATED(1), 5.0);
    // A failed calculation ends the item without recording.
    calculation_conditions().IERR = -2;
    item("Property Temperature Value 1 Evaluate");
    calculation_conditions().IERR = 0;
    EXPECT_EQ(store().POINT_NUMBER, 1);
    EXPECT_EQ(store().EVALUATED_COUNT, 1);
    // A full store refuses the experiment with its message, and sums nothing.
    store().POINT_NUMBER = EXPERIMENT_STORE::MAX_EXPERIMENTS;
    std::tie(screen, file) = item("Property User_Var(X) Value 1 Evaluate");
    EXPECT_TRUE(contains(screen, "THE EXPERIMENT STORE IS FULL"));
    EXPECT_EQ(store().POINT_NUMBER, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    EXPECT_EQ(store().EVALUATED_COUNT, 1);
    EXPECT_EQ(store().SUM_OF_WEIGHTS, 1.0);
}

TEST_F(AssessmentExperiment, TheFractionAbscissaTakesOnlyAWholeNameOfTwelveCharactersAtMost) {
    SYSTEM_DEFINITION& s = system_definition();
    s.COMPONENT_AMOUNT[1] = 0.2;
    s.COMPONENT_AMOUNT[2] = 0.8;
    item("Abscissa X(Pb) Property User_Var(X) Evaluate");
    EXPECT_NEAR(store().ABSCISSA(1), 0.2, 1e-15);
    EXPECT_EQ(store().ABSCISSA_LABEL(1), "x(Pb)");
    // A component of 13 characters is never matched, nor by its first 12.
    s.COMPONENT_NAME(2) = "Snabcdefghijk";
    for (const char* name : {"Snabcdefghijk", "Snabcdefghij"}) {
        item(std::string("Abscissa X(") + name + ") Property User_Var(X) Evaluate");
        EXPECT_EQ(store().ABSCISSA_LABEL(store().COUNT), "-1234567.000") << name;
    }
    // A free component anywhere: no fraction.
    s.COMPONENT_NAME(2) = "Sn";
    s.COMPONENT_CLASS(2) = -1;
    item("Abscissa X(Pb) Property User_Var(X) Evaluate");
    EXPECT_EQ(store().ABSCISSA_LABEL(store().COUNT), "-1234567.000");
    EXPECT_EQ(store().COUNT, 4);
}

TEST_F(AssessmentExperiment, ThePendingErrorIsShownOnceAndTheLineDropped) {
    COMMAND_STATE& cs = command_state();
    cs.MESSAGE_UNIT = SCREEN;
    show_pending_error();
    EXPECT_TRUE(take(SCREEN).empty());
    cs.COMMAND_LINE = "Property Enthalpy Evaluate";
    cs.LINE_END = 26;
    cs.READ_POSITION = 10;
    cs.ERROR_CODE = 7005;
    show_pending_error();
    EXPECT_EQ(lines_of(take(SCREEN)), (std::vector<std::string>{message(7005, 17)}));
    EXPECT_EQ(cs.ERROR_CODE, 0);
    EXPECT_GT(cs.READ_POSITION, cs.LINE_END);
}

// ---- the enthalpies of the Pb-Sn liquid -------------------------------------

/// H = G - T dG/dT of a temperature range of pbsn.loa,
/// G = a + b T + c T ln T + d T^2 + e T^3 + f / T + g T^n.
double range_enthalpy(double t, double a, double c, double d, double e, double f, double g, double n) {
    return a - c * t - d * t * t - 2.0 * e * t * t * t + 2.0 * f / t + (1.0 - n) * g * std::pow(t, n);
}
double pb_liquid_enthalpy(double t) {
    if (t <= 600.65) return range_enthalpy(t, -2977.928, -24.5242231, -3.65895E-3, -0.24395E-6, 0.0, -6.0144E-19, 7.0);
    return range_enthalpy(t, -5678.003, -32.4913959, 1.54613E-3, 0.0, 0.0, 0.0, 0.0);
}
double sn_liquid_enthalpy(double t) {
    if (t <= 505.06) return range_enthalpy(t, 1249.087, -15.961, -0.0188702, 3.121167E-6, -61960.0, 1.49316649E-18, 7.0);
    if (t <= 800.0)
        return range_enthalpy(t, 9495.429, -8.2590486, -0.016814429, 2.623131E-6, -1081244.0, 1.842E23, -9.0);
    return range_enthalpy(t, -1286.254, -28.4512, 0.0, 0.0, 0.0, 1.842E23, -9.0);
}
/// The liquid of 0.8 mol Pb and 0.2 mol Sn: the interactions 5125 + 1.46424 T
/// and 293.82 (x(Pb) - x(Sn)) add their T-free parts; ideal mixing adds nothing.
double liquid_enthalpy(double t) {
    return 0.8 * pb_liquid_enthalpy(t) + 0.2 * sn_liquid_enthalpy(t) + 0.8 * 0.2 * (5125.0 + 293.82 * (0.8 - 0.2));
}

class StateEnthalpies : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        use_real_calculations();
        define_pbsn();
    }
    /// The value of the line that begins with TEXT; undefined when there is none.
    static double value_of(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.rfind(text, 0) == 0 && l.find("undefined") == std::string::npos) return std::stod(l.substr(text.size()));
        return UNDEFINED_MARK;
    }
    struct Report {
        double initial, equilibrium, change;
        std::vector<std::string> lines;
    };
    Report report(const std::string& conditions) {
        Report r;
        r.lines = run(3, "Define Data 'def.mpi' !\nSet " + conditions +
                             " !\nCompute Stages_Required Stage_1_And_2 !\nList Enthalpies Return");
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        r.initial = value_of(r.lines, " INITIAL  STATE  ENTHALPY   = ");
        r.equilibrium = value_of(r.lines, " EQUILIBRIUM STATE ENTHALPY = ");
        r.change = value_of(r.lines, " ENTHALPY   CHANGE          = ");
        return r;
    }
};

TEST_F(StateEnthalpies, TheEquilibriumEnthalpyOfTheLiquid) {
    // The central difference over 0.0005 T and the F15.3 line agree with the
    // functions to 0.0025 J.
    for (const double t : {700.0, 1000.0}) {
        SCOPED_TRACE(t);
        const Report r = report("Temperature " + std::to_string(t) + " N(1) 0.8 N(2) 0.2");
        EXPECT_TRUE(has(r.lines, " INITIAL  STATE  ENTHALPY   = undefined")) << r.lines.size();
        EXPECT_NEAR(r.equilibrium, liquid_enthalpy(t), 0.0025);
        EXPECT_FALSE(contains(r.lines, "CHANGE"));
    }
    EXPECT_NEAR(liquid_enthalpy(700.0), 17620.332, 0.001);
}

TEST_F(StateEnthalpies, TheInitialStateOfTheLiquidSpecies) {
    // At 700 K the liquid is stable: both states are the same liquid. A
    // formula without its phase names the species of the first phase.
    Report r = report("Temperature 700 N(Pb) 0.8 N(Sn) 0.2");
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    ASSERT_EQ(c.SUBSTANCE_INPUT_COUNT, 2);
    EXPECT_EQ(system_definition().SPECIES_NAME(static_cast<std::size_t>(c.SUBSTANCE_INPUT_SPECIES(1))), "Pb<LIQUID>");
    EXPECT_EQ(system_definition().SPECIES_NAME(static_cast<std::size_t>(c.SUBSTANCE_INPUT_SPECIES(2))), "Sn<LIQUID>");
    EXPECT_NEAR(r.initial, liquid_enthalpy(700.0), 0.0025);
    EXPECT_NEAR(r.equilibrium, liquid_enthalpy(700.0), 0.0025);
    EXPECT_NEAR(r.change, 0.0, 0.0005);
    // At 400 K the undercooled liquid solidifies and gives off heat.
    r = report("Temperature 400 N(Pb) 0.8 N(Sn) 0.2");
    EXPECT_NEAR(r.initial, liquid_enthalpy(400.0), 0.0025);
    EXPECT_NEAR(r.initial, 8797.418, 0.001);
    EXPECT_LT(r.change, -1000.0);
    EXPECT_NEAR(r.change, r.equilibrium - r.initial, 0.0011);
}

}  // namespace
