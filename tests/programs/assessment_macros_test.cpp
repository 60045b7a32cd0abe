// The assessment of the Pb-Sn example run by the console program: each
// method, at its default tolerance, ends at the optimum of the objective
// written out here from the Redlich-Kister terms of data/examples/pbsn.loa;
// a faulty experiment file refuses the run, naming the file and the line,
// and changes nothing; an experiment without a value is named once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/rendered_page.h"
#include "programs/bundled_macro_support.h"
#include "programs/program_runner.h"

using namespace kvtest;
using namespace bundled;
namespace fs = std::filesystem;

namespace {

constexpr double R = 8.31451;  // J/(mol K)
constexpr double T = 700.0;    // K, the temperature of the experiments

/// The activity of Sn in the liquid at x(Sn) = Y against pure liquid Sn, with
/// the order-0 constant term P (J/mol) of pbsn.loa's Pb,Sn<LIQUID> dataset:
/// G_ex = x(Pb) x(Sn) [L0 + L1 (x(Pb) - x(Sn))], L0 = P + 1.46424 T, L1 = 293.82;
/// mu_ex(Sn) = G_ex + (1 - Y) dG_ex/dY; a = Y exp(mu_ex / RT).
double tin_activity(double y, double p) {
    const double l0 = p + 1.46424 * T, l1 = 293.82;
    const double g = (1.0 - y) * y * (l0 + l1 * (1.0 - 2.0 * y));
    const double dg = (1.0 - 2.0 * y) * (l0 + l1 * (1.0 - 2.0 * y)) - 2.0 * l1 * (1.0 - y) * y;
    return y * std::exp((g + (1.0 - y) * dg) / (R * T));
}

/// The mean weighted square of errors of the five experiments of
/// pbsn_experiments.mac (uncertainty 0.001, weight 1) at P.
double objective(double p) {
    const double x[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    const double e[] = {0.24119490, 0.50099793, 0.64300600, 0.76356793, 0.90836735};
    double s = 0.0;
    for (int k = 0; k < 5; ++k) s += std::pow((tin_activity(x[k], p) - e[k]) / 0.001, 2);
    return s / 5.0;
}

/// The optimum of the objective, by golden sections on 5000 .. 5250 J/mol.
double optimum() {
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = 5000.0, hi = 5250.0;
    for (int k = 0; k < 200; ++k) {
        const double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
        if (objective(c) < objective(d)) hi = d;
        else lo = c;
    }
    return 0.5 * (lo + hi);
}

/// A macro that tags the liquid's constant term, moves it 1000 J/mol away,
/// runs OPTIMISE on the experiments of EXPERIMENTS and lists the tags.
std::string assessment_macro(const std::string& experiments, const std::string& optimise) {
    return "[TER=NO\nAccess\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\nAssessment\n"
           "Define Data 'def.mpi' Experiment '" +
           experiments + "' !\nModify Index 48 Type Optimise Offset 1000 !\n" + optimise +
           "\nTag_Listing Interactions ALL_PHASES List Return\nReturn\nExit\n";
}

/// The number of the line of TEXT on which its part at AT stands.
int line_at(const std::string& text, std::size_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

/// The value of tag INDEX in the set-up macro def.mac of CWD (D13.6: seven digits).
double setup_value(const TempFolder& cwd, int index = 48) {
    const std::string setup = read_file(cwd.path() / "def.mac");
    const std::size_t at = setup.find("MODIFY INDEX " + std::string(index < 10 ? "    " : index < 100 ? "   " : "  ") +
                                      std::to_string(index) + " VALUE ");
    if (at == std::string::npos) return -1.0;
    std::string number = setup.substr(at + 25, 13);
    for (char& c : number)
        if (c == 'D') c = 'E';
    return std::stod(number);
}

}  // namespace

TEST(AssessmentMacros, EachMethodEndsAtTheOptimumOfTheObjectiveAtItsDefaultTolerance) {
    // The objective written out here: 834.818 at the start (6125 J/mol), its
    // optimum at 5125 J/mol (the experiments are the database's, to 8 digits).
    const double best = optimum();
    EXPECT_NEAR(best, 5125.0, 0.001);
    EXPECT_NEAR(objective(6125.0), 834.818, 0.001);
    const double curvature = (objective(best + 1.0) - 2.0 * objective(best) + objective(best - 1.0));
    TempFolder cwd;
    fs::copy_file(EXAMPLES / "pbsn_experiments.mac", cwd.path() / "pbsn_experiments.mac");
    for (const char* method : {"Polytope", "Quasi_Newton", "Least_Squares"}) {
        SCOPED_TRACE(method);
        write_file(cwd.path() / "fit.mac",
                   assessment_macro("pbsn_experiments.mac", std::string("Optimise Method ") + method + " Monitor 1 Go"));
        const std::string out = run_macro(cwd, "fit.mac");
        EXPECT_FALSE(contains(out, "RUN FAILED")) << out;
        const double fitted = setup_value(cwd);
        EXPECT_NEAR(fitted, best, 0.05);
        // The objective the run reports is this one: never below its optimum,
        // and within what 0.05 J/mol from it allows.
        const std::size_t at = out.find("Mean weighted square of errors (MWSE) = ");
        ASSERT_NE(at, std::string::npos) << out;
        const double mwse = std::stod(out.substr(at + 40, 12));
        EXPECT_GE(mwse, objective(best) * (1.0 - 1e-3));
        EXPECT_LE(mwse, objective(best) + 0.5 * curvature * 0.05 * 0.05);
        // The data file's banner is shown by the module's Define and once in
        // the run, not at every one of its evaluations.
        EXPECT_EQ(count_of(out, " Date and time of run "), 2) << out;
    }
}

TEST(AssessmentMacros, AFaultyExperimentFileRefusesTheRunNamingItsLineAndChangesNothing) {
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    struct Case {
        const char* what;
        const char* from;  // the text changed in the bundled experiments
        const char* to;
        bool every;        // every occurrence, or the first
        const char* fault; // the fault, after "<file>, line <n>: " (or "<file>: " for the file as a whole)
        bool whole_file;
    };
    const Case cases[] = {
        {"an unknown quantity", "Property Activity(Sn) Value 0.50099793", "Property Activty(Sn) Value 0.50099793",
         false, "experiment 2: Activty(Sn) is not a quantity", false},
        {"an unknown reference phase", "Reference(Sn) LIQUID", "Reference(Sn) LIQUD", false,
         "a word of this line is not understood (see the message above)", false},
        {"a text for a value", "Value 0.50099793", "Value abc", false, "experiment 2: abc is not a number", false},
        {"no closing Evaluate", "Value 0.90836735 Uncertainty 0.001 Abscissa X(Sn) Evaluate",
         "Value 0.90836735 Uncertainty 0.001 Abscissa X(Sn)", false,
         "experiment 5: the file ends before its Evaluate", false},
        {"a phase not in the system", "Activity(Sn) Value 0.50099793", "Mole_Fraction(Sn<FCC_A2>) Value 0.50099793",
         false, "experiment 2: Sn<FCC_A2> names a phase that is not in the system", false},
        {"a component not in the system", "Activity(Sn) Value 0.50099793", "Activity(Sx) Value 0.50099793", false,
         "experiment 2: Sx is not a component or species of the system", false},
        {"every weight 0", "Uncertainty 0.001", "Uncertainty 0.001 Weight 0", true,
         "no experiment has a weight: every weight is 0", true},
        {"a negative weight", "Value 0.50099793 Uncertainty 0.001", "Value 0.50099793 Uncertainty 0.001 Weight -1",
         false, "experiment 2: the weight -1 is negative", false},
        {"a zero uncertainty", "Value 0.50099793 Uncertainty 0.001", "Value 0.50099793 Uncertainty 0", false,
         "experiment 2: the uncertainty is 0: an uncertainty must be above 0", false},
        {"a missing file", "", "", false, "no experiment file is named (Define ... Experiment)", true},
    };
    TempFolder cwd;
    const std::string kept_setup = "; the set-up macro of an earlier run\n";
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "faulty" + std::to_string(++k) + ".mac";
        std::string where = fs::canonical(cwd.path()).string() + "/" + name + ": ";
        if (*c.from != '\0') {
            std::string text = clean;
            const std::size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            if (!c.whole_file) where = fs::canonical(cwd.path()).string() + "/" + name + ", line " +
                                       std::to_string(line_at(text, at)) + ": ";
            for (std::size_t p = at; p != std::string::npos; p = c.every ? text.find(c.from, p + std::string(c.to).size())
                                                                          : std::string::npos)
                text.replace(p, std::string(c.from).size(), c.to);
            write_file(cwd.path() / name, text);
        } else {
            where = " ";
        }
        write_file(cwd.path() / "def.mac", kept_setup);
        write_file(cwd.path() / "run.mac", assessment_macro(name, "Optimise Method Polytope Monitor 1 Go"));
        // A run refused before its first evaluation ends with status 1, as a missing input file does.
        const std::string out = run_macro(cwd, "run.mac", false, true, 1);
        EXPECT_TRUE(contains(out, where + c.fault)) << where + c.fault << "\n" << out;
        EXPECT_TRUE(contains(out, " THE RUN IS REFUSED:")) << out;
        if (*c.from == '\0') {
            EXPECT_TRUE(contains(out, " THE EXPERIMENT FILE " + name + " CANNOT BE OPENED")) << out;
            EXPECT_FALSE(fs::exists(cwd.path() / name));
        }
        // Nothing fitted or changed: the tag keeps its start value, def.mac
        // is the earlier one, and the caller's next command ran.
        EXPECT_FALSE(contains(out, "Mean weighted square of errors")) << out;
        EXPECT_TRUE(contains(out, "    48  6000.00  6.12500E+03 Pb,Sn<LIQUID> *xi*xj")) << out;
        EXPECT_EQ(read_file(cwd.path() / "def.mac"), kept_setup);
        EXPECT_FALSE(contains(out, "TERMINATION")) << out;
    }
}

TEST(AssessmentMacros, AnExperimentWithoutAValueIsNamedOnceAndLeftOutOfTheFit) {
    TempFolder cwd;
    std::string text = read_file(EXAMPLES / "pbsn_experiments.mac");
    const std::size_t at = text.find("Value 0.50099793 ");
    ASSERT_NE(at, std::string::npos);
    const int line = line_at(text, at);
    text.erase(at, std::string("Value 0.50099793 ").size());
    write_file(cwd.path() / "four.mac", text);
    write_file(cwd.path() / "run.mac", assessment_macro("four.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string out = run_macro(cwd, "run.mac");
    const std::string notice = "four.mac, line " + std::to_string(line) + ": experiment 2 has no Value: it is listed, not fitted";
    EXPECT_EQ(count_of(out, notice), 1) << out;
    EXPECT_FALSE(contains(out, "THE RUN IS REFUSED")) << out;
    // The four experiments with values are enough to find the term again.
    EXPECT_NEAR(setup_value(cwd), optimum(), 0.5);
}

// Damaged copies of the bundled experiment file: impossible conditions, a
// Property with nothing calculated, a line the reader cannot take, a file
// cut inside a Set line and values that are no numbers are refused by the
// check before the first evaluation, naming the file, the line (and the
// experiment's label); nothing is fitted or changed.
TEST(AssessmentMacros, DamagedExperimentsAreRefusedBeforeTheFirstEvaluationByFileLineAndLabel) {
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    const std::string list2 = "List Property Activity(Sn) Value 0.50099793";
    const std::string list5 = "List Property Activity(Sn) Value 0.90836735";
    const std::string long_list = list2 + std::string(130, ' ') + "Uncertainty 0.001 Evaluate";
    const std::string label_list = list2 + " Uncertainty 0.001 Label '" + std::string(60, 'L') + "' Evaluate";
    const std::string joined_list = list2 + " %\n Uncertainty 0.001 Label '" + std::string(80, 'L') + "' Evaluate";
    struct Case {
        const char* what;
        std::string from, to;  // the first FROM of the bundled file becomes TO
        std::string marker;    // the text on the line named (the fault's)
        std::string fault;     // after "<file>, line <n>: "
        bool cut = false;      // the file ends after TO
        std::string from_2 = {}, to_2 = {};  // a second change
    };
    const std::vector<Case> cases = {
        // An impossible condition is named at the line of the Set that wrote it.
        {"every amount 0", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0 N(2) 0 !", "Set N(1) 0 N(2) 0 !",
         "experiment 2, label 'Activity': every amount is 0 (set on this line, for the Compute on line 13)"},
        {"every amount 0, a label given", "X(Sn) Evaluate\nSet N(1) 0.7 N(2) 0.3 !\nCompute !\n" + list2,
         "X(Sn) Evaluate\nSet N(1) 0 N(2) 0 !\nCompute !\n" + list2 + " Label 'Pb30'", "Set N(1) 0 N(2) 0 !",
         "experiment 2, label 'Pb30': every amount is 0"},
        {"a temperature below 0", "Set Temperature 700", "Set Temperature -650", "Set Temperature -650",
         "experiment 1, label 'Activity': the temperature -650 K is not above 0 (set on this line, for the "
         "Compute on line 10)"},
        {"a temperature of 0", "Set Temperature 700", "Set Temperature 0", "Set Temperature 0",
         "experiment 1, label 'Activity': the temperature 0 K is not above 0"},
        {"a temperature below 0 in a later Set", "Set N(1) 0.5 N(2) 0.5 !", "Set Temperature -650 N(1) 0.5 N(2) 0.5 !",
         "Set Temperature -650", "experiment 3, label 'Activity': the temperature -650 K is not above 0"},
        {"an amount below 0", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) -0.6 N(2) 0.3 !", "Set N(1) -0.6",
         "experiment 2, label 'Activity': the amount -0.6 mol of Pb is below 0"},
        {"a pressure of 0", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0.7 N(2) 0.3 Pressure 0 !", "Pressure 0",
         "experiment 2, label 'Activity': the pressure 0 Pa is not above 0"},
        {"no Compute before the first List", "Compute Stages_Required Stage_1_And_2 !\n", "",
         "List Property Activity(Sn) Value 0.24119490",
         "experiment 1, label 'Activity': no Compute comes before it in the file: nothing is calculated for it"},
        {"a line over 128 characters", list2 + " Uncertainty 0.001 Abscissa X(Sn) Evaluate", long_list, long_list,
         "the line is longer than 128 characters: the reader cannot take it"},
        // 152 characters with a label of 60: it would fit in a joined command of 160.
        {"a line of 152 characters", list2 + " Uncertainty 0.001 Abscissa X(Sn) Evaluate", label_list, label_list,
         "the line is longer than 128 characters: the reader cannot take it (a longer command goes on in the next "
         "line after a %)"},
        {"lines joined beyond 160 characters", list2 + " Uncertainty 0.001 Abscissa X(Sn) Evaluate", joined_list,
         " Uncertainty 0.001 Label", "the command, its lines joined, is longer than 160 characters: the reader cannot take it"},
        {"a file ending inside a Set line", "Set N(1) 0.1 N(2) 0.9 !", "Set N(1) 0.1 N(2", "Set N(1) 0.1 N(2",
         "the file ends inside this Set command, before its !", true},
        {"a text for an amount", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0.7 N(2) 'abc' !", "N(2) 'abc'",
         "the value 'abc' of this Set command is not a number"},
        {"NaN for an amount", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0.7 N(2) NaN !", "N(2) NaN",
         "a word of this line is not understood (see the message above)"},
        {"a phase classified absent", "Classify Reference(Sn) LIQUID !\n",
         "Classify Reference(Sn) LIQUID Absent Phase(FCC_A1) !\n", "Mole_Fraction(Sn<FCC_A1>)",
         "experiment 2: Sn<FCC_A1> names a phase that is not active (it is classified absent)", false,
         "Activity(Sn) Value 0.50099793", "Mole_Fraction(Sn<FCC_A1>) Value 0.50099793"},
        {"every calculation failing", "Set Temperature 700", "Set Temperature Undefined", "",
         "the calculation of every experiment fails at the start values"},
        // A refused part of a Set would leave the amounts of the experiment before.
        {"a component number not in the system", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0.7 N(2) 0.3 N(3) 0.1 !", "N(3)",
         "a word of this line is not understood (see the message above)"},
        {"a component name not in the system", "Set N(1) 0.7 N(2) 0.3 !", "Set N(1) 0.7 N(Cu) 0.3 !", "N(Cu)",
         "a word of this line is not understood (see the message above)"},
        {"a stray number between the commands", "Compute !\n" + list2, "Compute !\n0.5\n" + list2, "0.5\n",
         "a word of this line is not understood (see the message above)"},
        // After a boundary search the temperature itself is the stepped marker.
        {"the stepped temperature compared", list5 + " Uncertainty 0.001 Abscissa X(Sn) Evaluate",
         list5 + " Uncertainty 0.001 Abscissa X(Sn) Evaluate\nSet N(1) 0.5 N(2) 0.5 !\nStep Temperature 400 800 0.01 !\n"
                 "Compute !\nList Property Temperature Value 490 Uncertainty 10 Evaluate",
         "List Property Temperature Value 490",
         "experiment 6, label 'Temperature': Temperature is stepped (a boundary search) and has no value: name the "
         "boundary, as in Temperature(1)"},
        {"a Value with no Property", list2, "List Value 0.50099793", "List Value 0.50099793",
         "experiment 2: it has a Value but no Property: there is nothing to compare the value with"},
        // A range its compute would run is checked as the stepping checks it:
        // a step of 0 or one pointing away from the end (7075), fewer than
        // two steps (7073); a boundary search's step is its accuracy, so it
        // has no upper count.
        {"a step of 0", "Set N(1) 0.7 N(2) 0.3 !\n", "Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 600 700 0 !\n",
         "Step Temperature",
         "experiment 2, label 'Activity': the range 600 to 700 by 0 is refused (7075 THE STEP OF THE RANGE IS ZERO OR "
         "POINTS AWAY FROM ITS END) (set on this line, for the Compute on line 14)"},
        {"a step away from the end", "Set N(1) 0.7 N(2) 0.3 !\n",
         "Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 700 600 10 !\n", "Step Temperature",
         "experiment 2, label 'Activity': the range 700 to 600 by 10 is refused (7075 THE STEP OF THE RANGE IS ZERO "
         "OR POINTS AWAY FROM ITS END)"},
        {"a pressure step of 0", "Set N(1) 0.5 N(2) 0.5 !\n", "Set N(1) 0.5 N(2) 0.5 !\nStep Pressure 1E5 2E5 0 !\n",
         "Step Pressure", "experiment 3, label 'Activity': the range 1E5 to 2E5 by 0 is refused (7075"},
        {"one step", "Set N(1) 0.7 N(2) 0.3 !\n", "Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 600 605 10 !\n",
         "Step Temperature",
         "experiment 2, label 'Activity': the range 600 to 605 by 10 is refused (7073 THE NUMBER OF STEPS MUST BE 2 "
         "TO 1125)"},
    };
    TempFolder cwd;
    const std::string kept_setup = "; the set-up macro of an earlier run\n";
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "damaged" + std::to_string(++k) + ".mac";
        std::string text = clean;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        if (c.cut) text.resize(at + c.to.size());
        if (!c.from_2.empty()) text.replace(text.find(c.from_2), c.from_2.size(), c.to_2);
        write_file(cwd.path() / name, text);
        const std::string file = fs::canonical(cwd.path()).string() + "/" + name;
        const std::string where =
            c.marker.empty() ? file + ": " : file + ", line " + std::to_string(line_at(text, text.find(c.marker))) + ": ";
        write_file(cwd.path() / "def.mac", kept_setup);
        write_file(cwd.path() / "run.mac", assessment_macro(name, "Optimise Method Polytope Monitor 1 Go"));
        // A run refused before its first evaluation ends with status 1.
        const std::string out = run_macro(cwd, "run.mac", false, true, 1);
        EXPECT_TRUE(contains(out, where + c.fault)) << where + c.fault << "\n" << out;
        EXPECT_TRUE(contains(out, " THE RUN IS REFUSED:")) << out;
        // Only the refusal is said: no calculation runs at impossible conditions.
        if (contains(c.fault, "is not above 0")) {
            EXPECT_FALSE(contains(out, "ERRORS HAVE BEEN DETECTED")) << out;
        }
        // Refused before the first evaluation: nothing compared, fitted or changed.
        EXPECT_FALSE(contains(out, "Polytope    1")) << out;
        EXPECT_FALSE(contains(out, "Mean weighted square of errors")) << out;
        EXPECT_TRUE(contains(out, "    48  6000.00  6.12500E+03 Pb,Sn<LIQUID> *xi*xj")) << out;
        EXPECT_EQ(read_file(cwd.path() / "def.mac"), kept_setup);
    }

    // A Define whose data file cannot be opened, the file's first or one
    // later, is named at its own line, not at the line its sub-menu read
    // next (the missing file makes the status 1); it reads nothing, so the
    // caller's system and its tags are as they were.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        std::string text = clean;
        if (first) text.replace(text.find("Define Data 'def.mpi' !"), 23, "Define Data 'missing.mpi' !");
        else text.insert(text.find("Set N(1) 0.5"), "Define Data 'missing.mpi' !\n");
        write_file(cwd.path() / "nodata.mac", text);
        write_file(cwd.path() / "def.mac", kept_setup);
        write_file(cwd.path() / "run.mac", assessment_macro("nodata.mac", "Optimise Method Polytope Monitor 1 Go"));
        const std::string out = run_macro(cwd, "run.mac", false, true, 1);
        const std::string where = fs::canonical(cwd.path()).string() + "/nodata.mac, line " +
                                  std::to_string(line_at(text, text.find("Define Data 'missing.mpi'"))) + ": ";
        EXPECT_TRUE(contains(out, where + "this Define gives no system (see the message above)")) << out;
        EXPECT_TRUE(contains(out, " THE RUN IS REFUSED:")) << out;
        EXPECT_EQ(read_file(cwd.path() / "def.mac"), kept_setup);
        EXPECT_FALSE(contains(out, "NO PARAMETERS OF SPECIFIED TYPE FOUND")) << out;
        EXPECT_TRUE(contains(out, "    48  6000.00  6.12500E+03 Pb,Sn<LIQUID> *xi*xj")) << out;
    }
}

// Every experiment with a weight fails at the start values (a gas volume
// with no gas), while those of weight 0 are calculated: the run is refused
// before its first evaluation, naming the failing experiments by number
// and line, and nothing is changed.
TEST(AssessmentMacros, ARunWhoseWeightedExperimentsAllFailAtTheStartIsRefusedNamingThem) {
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    struct Case {
        int weighted;          // the experiments from this one on keep their weight
        const char* volume_at; // the Set that gives the volume (the ones after it keep it)
    };
    TempFolder cwd;
    const std::string kept_setup = "; the set-up macro of an earlier run\n";
    for (const Case c : {Case{5, "Set N(1) 0.1 N(2) 0.9 !"}, Case{4, "Set N(1) 0.3 N(2) 0.7 !"}}) {
        SCOPED_TRACE(c.weighted);
        std::string text = clean;
        std::size_t at = 0;
        for (int k = 1; k < c.weighted; ++k) {
            at = text.find("Abscissa X(Sn) Evaluate", at);
            text.insert(at, "Weight 0 ");
            at += 30;
        }
        const std::size_t set = text.find(c.volume_at);
        text.insert(set + std::string(c.volume_at).size() - 1, "Pressure -1e5 ");
        std::string named;
        std::size_t list = text.find("\nList ");
        for (int k = 1; k <= 5; ++k, list = text.find("\nList ", list + 1))
            if (k >= c.weighted)
                named += (named.empty() ? "" : " and ") + std::to_string(k) + " on line " +
                         std::to_string(line_at(text, list + 1));
        write_file(cwd.path() / "weights.mac", text);
        write_file(cwd.path() / "def.mac", kept_setup);
        write_file(cwd.path() / "run.mac", assessment_macro("weights.mac", "Optimise Method Least_Squares Monitor 1 Go"));
        const std::string out = run_macro(cwd, "run.mac", false, true, 1);
        const std::string fault = fs::canonical(cwd.path()).string() +
                                  "/weights.mac: the calculation of every experiment with a weight fails at the start "
                                  "values (experiment" +
                                  (c.weighted == 5 ? " " : "s ") + named + ")";
        EXPECT_TRUE(contains(out, fault)) << fault << "\n" << out;
        EXPECT_TRUE(contains(out, " THE RUN IS REFUSED:   1 FAULT(S)")) << out;
        EXPECT_FALSE(contains(out, "Mean weighted square of errors")) << out;
        EXPECT_TRUE(contains(out, "    48  6000.00  6.12500E+03 Pb,Sn<LIQUID> *xi*xj")) << out;
        EXPECT_EQ(read_file(cwd.path() / "def.mac"), kept_setup);
    }
}

// A calculation that fails only in the evaluations (an amount left
// undefined) gives its experiment the undefined value, never the last
// experiment's: it is penalised and counted, and the run warns once, by
// label and line. An experiment refused earlier in a file keeps the numbers
// of those after it as the file counts them; tabs read as blanks.
TEST(AssessmentMacros, AFailedCalculationIsPenalisedAndWarnedOnceAndTheFileNumbersItsExperiments) {
    TempFolder cwd;
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    std::string text = clean;
    const std::size_t at = text.find("Set N(1) 0.7 N(2) 0.3 !");
    text.replace(at, 23, "Set N(1) 0.7 N(2) Undefined !");
    write_file(cwd.path() / "failing.mac", text);
    write_file(cwd.path() / "run.mac", assessment_macro("failing.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string out = run_macro(cwd, "run.mac");
    const int line = line_at(text, text.find("List Property Activity(Sn) Value 0.50099793"));
    const std::string warning = "failing.mac, line " + std::to_string(line) +
                                ": experiment 2, label 'Activity': WARNING: its calculation (the Compute on line " +
                                std::to_string(line - 1) + ") failed: it is compared as undefined and adds the penalty";
    EXPECT_EQ(count_of(out, warning), 1) << out;
    EXPECT_FALSE(contains(out, "THE RUN IS REFUSED")) << out;
    // The final listing compares it as undefined and says that the penalty is in the objective.
    EXPECT_TRUE(contains(out, "    2 Activity       Undefined   5.00998E-01 1.0000E-03   Undefined  1.000E+00")) << out;
    EXPECT_TRUE(contains(out, "This includes penalty function additions for bad points")) << out;

    // Two faults: the second names its experiment by the file's count.
    text = clean;
    text.replace(text.find("Activity(Sn) Value 0.50099793"), 12, "Activty(Sn)");
    text.replace(text.find("Value 0.76356793 Uncertainty 0.001"), 34, "Value 0.76356793 Uncertainty 0");
    write_file(cwd.path() / "two.mac", text);
    write_file(cwd.path() / "run.mac", assessment_macro("two.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string refused = run_macro(cwd, "run.mac", false, true, 1);
    EXPECT_TRUE(contains(refused, "experiment 2: Activty(Sn) is not a quantity")) << refused;
    EXPECT_TRUE(contains(refused, "experiment 4: the uncertainty is 0")) << refused;

    // A stepped temperature (a boundary search) is no impossible temperature.
    write_file(cwd.path() / "boundary.mac", clean + "Set N(1) 0.5 N(2) 0.5 !\nStep Temperature 400 800 0.01 !\n"
                                                     "Compute !\nList Property Temperature(1) Value 500 Uncertainty 10 "
                                                     "Weight 0 Evaluate\n");
    write_file(cwd.path() / "run.mac", assessment_macro("boundary.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string boundary = run_macro(cwd, "run.mac");
    EXPECT_FALSE(contains(boundary, "THE RUN IS REFUSED")) << boundary;

    // A boundary search whose range holds no boundary: its temperature is
    // undefined at every evaluation, penalised, and warned about once.
    const std::string none = clean + "Set N(1) 0.5 N(2) 0.5 !\nStep Temperature 1000 1200 0.01 !\nCompute !\n"
                                     "List Property Temperature(1) Value 490 Uncertainty 10 Evaluate\n";
    write_file(cwd.path() / "none.mac", none);
    write_file(cwd.path() / "run.mac", assessment_macro("none.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string no_boundary = run_macro(cwd, "run.mac");
    const int list_line = line_at(none, none.find("List Property Temperature(1)"));
    EXPECT_EQ(count_of(no_boundary, "none.mac, line " + std::to_string(list_line) +
                                        ": experiment 6, label 'Temperature': WARNING: its value (Temperature(1) after "
                                        "the Compute on line " +
                                        std::to_string(list_line - 1) +
                                        ") is undefined: it is compared as undefined and adds the penalty"),
              1)
        << no_boundary;
    EXPECT_FALSE(contains(no_boundary, "THE RUN IS REFUSED")) << no_boundary;
    const std::size_t row = no_boundary.rfind("\n    6 Temperature");
    ASSERT_NE(row, std::string::npos) << no_boundary;
    EXPECT_TRUE(contains(no_boundary.substr(row, no_boundary.find('\n', row + 1) - row), "Undefined")) << no_boundary;
    EXPECT_TRUE(contains(no_boundary, "This includes penalty function additions for bad points")) << no_boundary;

    // Tabs between the words read as blanks: the fit finds the term again.
    text = clean;
    for (std::size_t p = text.find(" Value "); p != std::string::npos; p = text.find(" Value ", p + 1)) text[p] = '\t';
    for (std::size_t p = text.find("Set N("); p != std::string::npos; p = text.find("Set N(", p + 1)) text[p + 3] = '\t';
    write_file(cwd.path() / "tabs.mac", text);
    write_file(cwd.path() / "run.mac", assessment_macro("tabs.mac", "Optimise Method Polytope Monitor 1 Go"));
    const std::string tabs = run_macro(cwd, "run.mac");
    EXPECT_FALSE(contains(tabs, "is not a quantity")) << tabs;
    EXPECT_NEAR(setup_value(cwd), optimum(), 0.5);
}

// The store holds 1125 experiments and least squares has room for 1000: a
// file past the limit of the run's method is refused before the first
// evaluation, naming the first experiment past it once, by file and line.
TEST(AssessmentMacros, TheStoresLimitsAreNamedOnceBeforeTheFirstEvaluationAndTheRunIsRefused) {
    TempFolder cwd;
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    const std::size_t first = clean.find("Set N(1) 0.7");
    const std::string head = clean.substr(0, first), block = clean.substr(first);  // four experiments
    std::string text = head;
    for (int k = 0; k < 300; ++k) text += block;  // 1 + 1200 experiments
    write_file(cwd.path() / "many.mac", text);
    // The line of experiment N: the head's List is experiment 1, each block's four follow.
    auto line_of = [&](int n) {
        std::size_t at = 0;
        for (int k = 0; k < n; ++k) at = text.find("\nList ", at + 1);
        return line_at(text, at + 1);
    };
    const struct {
        const char* method;
        int first_past;
        const char* fault;
    } cases[] = {
        {"Polytope", 1126, "the experiment store holds 1125 experiments (least squares 1000)"},
        {"Least_Squares", 1001, "least squares has room for 1000 experiments (the store for 1125)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        write_file(cwd.path() / "run.mac", assessment_macro("many.mac", std::string("Optimise Method ") + c.method +
                                                                            " Monitor 1 Go"));
        const std::string out = run_macro(cwd, "run.mac", false, true, 1);
        const std::string fault = "many.mac, line " + std::to_string(line_of(c.first_past)) + ": experiment " +
                                  std::to_string(c.first_past) + ", label 'Activity': " + c.fault;
        EXPECT_EQ(count_of(out, fault), 1) << fault << "\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        EXPECT_EQ(count_of(out, "THE EXPERIMENT STORE IS FULL"), 0);
        EXPECT_TRUE(contains(out, " THE RUN IS REFUSED:   1 FAULT(S)")) << out.substr(out.size() - 2000);
        EXPECT_FALSE(contains(out, "Mean weighted square of errors"));
        EXPECT_FALSE(contains(out, "Array bound failure"));
    }
}

// Least squares on a file with its second experiment twice, from 5000 J/mol
// away from the liquid's order-1 term (293.82 J/mol in the database the
// experiments follow from): it ends at the term, and says it converged.
TEST(AssessmentMacros, LeastSquaresThatEndsAtTheOptimumReportsConvergence) {
    TempFolder cwd;
    std::string text = read_file(EXAMPLES / "pbsn_experiments.mac");
    const std::size_t second = text.find("Set N(1) 0.7");
    const std::size_t third = text.find("Set N(1) 0.5");
    text.insert(third, text.substr(second, third - second));
    write_file(cwd.path() / "twice.mac", text);
    write_file(cwd.path() / "run.mac",
               "[TER=NO\n[HCPY=EPS\nAccess\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\n"
               "Assessment\nDefine Data 'def.mpi' Experiment 'twice.mac' !\n"
               "Modify Index 50 Type Optimise Offset 5000 !\n[METAFILE=twice.kvm\n"
               "Optimise Method Least_Squares Monitor Graph Go\nReturn\nExit\n");
    const std::string out = run_macro(cwd, "run.mac");
    EXPECT_FALSE(contains(out, "RUN FAILED")) << out;
    EXPECT_NEAR(setup_value(cwd, 50), 293.82, 0.01);
    EXPECT_TRUE(contains(read_file(cwd.path() / "twice.kvm"), "LSQNDN - COMPLETED"));
}

// The graph commands of an experiment file (Plot, Abscissa, Ordinate, the
// words of the calculation modules) are read at every evaluation and draw
// from their graph file in the final listing only: here the amounts of the
// species of a stepped calculation, one page.
TEST(AssessmentMacros, TheGraphCommandsOfAnExperimentFileDrawInTheFinalListingOnly) {
    TempFolder cwd;
    std::string text = read_file(EXAMPLES / "pbsn_experiments.mac");
    const std::string title = "Pb-Sn at 20 per cent Sn: the amounts of the species";
    text += "Plot File 'step1.gph' Title '" + title + "' Plot\n";
    write_file(cwd.path() / "graphs.mac", text);
    write_file(cwd.path() / "run.mac",
               "[TER=NO\n[HCPY=EPS\nAccess\nDefine System 'Pb,Sn' Source PBSN Output_Data_File 'step.mpi' Save\n"
               "Write_Data_File\nReturn\nVuvuzodedi\nDefine Data 'step.mpi' !\nSet Pressure 1e5 N(1) 0.8 N(2) 0.2 !\n"
               "Step Temperature 300 700 10 !\nCompute Stages_Required Stage_1_And_2 Print_Level Graphics_Output !\n"
               "Return\nAccess\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\nAssessment\n"
               "Define Data 'def.mpi' Experiment 'graphs.mac' !\nModify Index 48 Type Optimise Offset 1000 !\n"
               "Optimise Method Polytope Monitor 1 Go\nReturn\nExit\n");
    const std::string out = run_macro(cwd, "run.mac");
    EXPECT_FALSE(contains(out, "THE RUN IS REFUSED")) << out;
    EXPECT_FALSE(contains(out, "NOT A KNOWN COMMAND")) << out;
    EXPECT_NEAR(setup_value(cwd), optimum(), 0.5);
    // One page, drawn once: the amounts of the species over the temperature.
    const std::vector<fs::path> pages = eps_pages(cwd);
    ASSERT_EQ(pages.size(), 1u) << out;
    const std::string eps = read_file(pages.front());
    EXPECT_GE(text_point(eps, title).first, 0.0);
    EXPECT_GE(text_point(eps, "T/K").first, 0.0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(pages.front(), cwd.path() / "graph.ppm", 710, 548);
    ASSERT_EQ(page.width, 710);
    EXPECT_GT(page.ink_count(), 2000);
}

namespace {

/// A macro that steps x(Sn) = 0.2 from 300 to 700 K into the graph file step1.gph.
const std::string STEP_MACRO =
    "[TER=NO\n[HCPY=EPS\nAccess\nDefine System 'Pb,Sn' Source PBSN Output_Data_File 'step.mpi' Save\n"
    "Write_Data_File\nReturn\nVuvuzodedi\nDefine Data 'step.mpi' !\nSet Pressure 1e5 N(1) 0.8 N(2) 0.2 !\n"
    "Step Temperature 300 700 10 !\nCompute Stages_Required Stage_1_And_2 Print_Level Graphics_Output !\n"
    "Return\nExit\n";

/// The last line of OUT that reports the mean weighted square of errors.
std::string reported_mwse(const std::string& out) {
    const std::size_t at = out.rfind("Mean weighted square of errors (MWSE) = ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

}  // namespace

// Every word of a sample experiment file, graph commands among its lines,
// mistyped in turn (a letter put in after its first character, or after
// the opening quote): each run ends within 10 s and names the file and the
// line of the word, refused before the first evaluation, or for a graph
// command of the final listing said there with the fit unchanged.
TEST(AssessmentMacros, EveryWordOfAnExperimentFileMistypedIsSaidWithItsLine) {
    TempFolder cwd;
    write_file(cwd.path() / "step.mac", STEP_MACRO);
    run_macro(cwd, "step.mac");
    ASSERT_TRUE(fs::exists(cwd.path() / "step1.gph"));
    const std::vector<std::string> lines = {
        "Define Data 'def.mpi' !",
        "Classify Reference(Sn) LIQUID !",
        "Set Temperature 700 N(1) 0.5 N(2) 0.5 !",
        "Compute Stages_Required Stage_1_And_2 !",
        "List Property Activity(Sn) Value 0.64300600 Uncertainty 0.001 Abscissa X(Sn) Evaluate",
        "Set N(1) 0.3 N(2) 0.7 !",
        "Compute !",
        "List Property Activity(Sn) Value 0.76356793 Uncertainty 0.001 Weight 1 Evaluate",
        "Plot File 'step1.gph' Plot",
        "Ordinate Amount Phase !",
        "Plot Plot",
    };
    auto file_of = [&lines](std::size_t line, std::size_t word) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string l = lines[i];
            if (i == line) {
                std::size_t at = 0;
                for (std::size_t w = 0; w < word; ++w) at = l.find(' ', at) + 1;
                l.insert(at + 1, "q");
            }
            text += l + "\n";
        }
        return text;
    };
    write_file(cwd.path() / "run.mac", assessment_macro("typo.mac", "Optimise Method Least_Squares Monitor 1 Go"));
    const std::string file = fs::canonical(cwd.path()).string() + "/typo.mac";
    // As it stands the file is fitted without a word about its lines.
    write_file(cwd.path() / "typo.mac", file_of(lines.size(), 0));
    const std::string clean = run_macro(cwd, "run.mac");
    EXPECT_FALSE(contains(clean, file + ", line ")) << clean;
    EXPECT_NEAR(setup_value(cwd), 5125.0, 0.5);
    int cases = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t words = static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), ' ')) + 1;
        for (std::size_t w = 0; w < words; ++w) {
            const std::string text = file_of(i, w);
            SCOPED_TRACE(lines_of(text)[i]);
            write_file(cwd.path() / "typo.mac", text);
            const RunResult run =
                run_program(KALVOR_CMD, {"run.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "", 10);
            ++cases;
            EXPECT_FALSE(run.timed_out);
            EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
            EXPECT_TRUE(contains(run.out, file + ", line " + std::to_string(i + 1) + ": ")) << run.out;
        }
    }
    EXPECT_EQ(cases, 58);
}

// A graph command that fails in the final listing (Abscissa and Ordinate
// before the graph file is named, as the module takes them, and a mistyped
// word) is said with its line; the fit's listing, its MWSE and def.mac are
// those of the file without the graph commands, and the experiments after
// them are still compared.
TEST(AssessmentMacros, AFailingGraphCommandLeavesTheFitAsItWouldBeWithoutIt) {
    TempFolder cwd;
    write_file(cwd.path() / "step.mac", STEP_MACRO);
    run_macro(cwd, "step.mac");
    const std::string clean = read_file(EXAMPLES / "pbsn_experiments.mac");
    write_file(cwd.path() / "plain.mac", clean);
    write_file(cwd.path() / "run.mac", assessment_macro("plain.mac", "Optimise Method Least_Squares Monitor 1 Go"));
    const std::string plain = run_macro(cwd, "run.mac");
    const std::string mwse = reported_mwse(plain);
    ASSERT_FALSE(mwse.empty()) << plain;
    const double fitted = setup_value(cwd);

    std::string text = clean;
    const std::string graphs = "Abscissa Phase_Composition Mole_Fraction(LIQUID,Sn) Limits 0 1 !\n"
                               "Ordinate Temperature System Limits 450 750 !\n"
                               "Plot File 'step1.gph' Plot\nPlot Plto\n";
    const std::size_t third = text.find("Set N(1) 0.5");
    text.insert(third, graphs);
    write_file(cwd.path() / "graphs.mac", text);
    fs::remove(cwd.path() / "def.mac");
    write_file(cwd.path() / "run.mac",
               "[HCPY=EPS\n" + assessment_macro("graphs.mac", "Optimise Method Least_Squares Monitor 1 Go"));
    // The newest graph file of def.mpi, which Abscissa reads, does not
    // exist: a graph file that cannot be opened makes the status 1.
    const std::string out = run_macro(cwd, "run.mac", false, true, 1);
    const std::string file = fs::canonical(cwd.path()).string() + "/graphs.mac, line ";
    const int first = line_at(text, third);
    EXPECT_TRUE(contains(out, file + std::to_string(first) + ": this graph command is not carried out")) << out;
    EXPECT_TRUE(contains(out, file + std::to_string(first + 1) + ": this graph command is not carried out")) << out;
    EXPECT_TRUE(contains(out, file + std::to_string(first + 3) + ": a word of this graph command is not understood"))
        << out;
    EXPECT_FALSE(contains(out, "THE RUN IS REFUSED")) << out;
    EXPECT_EQ(reported_mwse(out), mwse) << out;
    EXPECT_EQ(setup_value(cwd), fitted);
    EXPECT_TRUE(contains(out.substr(out.rfind("  No.    Label")), "    5 Activity      9.08367E-01")) << out;
    // The Plot File line draws its page.
    EXPECT_EQ(eps_pages(cwd).size(), 1u) << out;
}

// The last experiment sets a gas volume (a negative Pressure), the others
// no pressure: its calculation fails (there is no gas) and is penalised,
// but the volume never reaches the first experiment of the next
// evaluation, so the other four are compared at every evaluation and the
// fit finds the term again.
TEST(AssessmentMacros, ThePressureOfTheLastExperimentNeverReachesTheNextEvaluation) {
    TempFolder cwd;
    std::string text = read_file(EXAMPLES / "pbsn_experiments.mac");
    text.replace(text.find("Set N(1) 0.1 N(2) 0.9 !"), 23, "Set N(1) 0.1 N(2) 0.9 Pressure -1e5 !");
    write_file(cwd.path() / "volume.mac", text);
    write_file(cwd.path() / "run.mac", assessment_macro("volume.mac", "Optimise Method Least_Squares Monitor 1 Go"));
    const std::string out = run_macro(cwd, "run.mac");
    EXPECT_EQ(count_of(out, "WARNING: its calculation"), 1) << out;
    EXPECT_TRUE(contains(out, "experiment 5, label 'Activity': WARNING: its calculation")) << out;
    const std::string listing = out.substr(out.rfind("  No.    Label"));
    for (const char* row : {"    1 Activity      2.4", "    2 Activity      5.0", "    3 Activity      6.4",
                            "    4 Activity      7.6", "    5 Activity       Undefined"})
        EXPECT_TRUE(contains(listing, row)) << row << "\n" << listing;
    EXPECT_NEAR(setup_value(cwd), 5125.0, 0.5);
}

// Phase boundaries of Pb-Sn at x(Sn) = 0.25 (the database's, to 8
// digits), fitted by the quasi-Newton method from the liquid's term 1000
// J/mol up, where the liquid has no amount at 500 and 520 K: those
// experiments are compared as undefined at the start. At its default
// tolerance and at 1e-6 the run ends converged at the term, its MWSE at
// the floor of the data's digits.
TEST(AssessmentMacros, QuasiNewtonEndsConvergedOnAFitWhoseStartLeavesExperimentsUndefined) {
    TempFolder cwd;
    write_file(cwd.path() / "boundaries.mac",
               "Define Data 'def.mpi' !\nSet Temperature 480 N(1) 0.75 N(2) 0.25 !\n"
               "Compute Stages_Required Stage_1_And_2 !\n"
               "List Property Mole_Fraction(Sn<LIQUID>) Value 0.65157155 Uncertainty 0.001 Evaluate\n"
               "List Property Mole_Fraction(Sn<FCC_A1>) Value 0.23164400 Uncertainty 0.001 Evaluate\n"
               "Set Temperature 500 !\nCompute !\n"
               "List Property Mole_Fraction(Sn<LIQUID>) Value 0.55895142 Uncertainty 0.001 Evaluate\n"
               "List Property Mole_Fraction(Sn<FCC_A1>) Value 0.20697699 Uncertainty 0.001 Evaluate\n"
               "Set Temperature 520 !\nCompute !\n"
               "List Property Mole_Fraction(Sn<LIQUID>) Value 0.44119546 Uncertainty 0.001 Evaluate\n"
               "List Property Mole_Fraction(Sn<FCC_A1>) Value 0.17949900 Uncertainty 0.001 Evaluate\n");
    for (const char* tolerance : {"", " Tolerance 1e-6"}) {
        SCOPED_TRACE(tolerance);
        write_file(cwd.path() / "run.mac",
                   assessment_macro("boundaries.mac",
                                    std::string("Optimise Method Quasi_Newton Monitor 1001") + tolerance + " Go"));
        const std::string out = run_macro(cwd, "run.mac");
        EXPECT_TRUE(contains(out, "is compared as undefined and adds the penalty")) << out;
        EXPECT_FALSE(contains(out, "RUN FAILED")) << out;
        EXPECT_TRUE(contains(out, " PROGRAM RAN SUCCESSFULLY.")) << out;
        EXPECT_NEAR(setup_value(cwd), 5125.0, 0.05);
        const std::string mwse = reported_mwse(out);
        ASSERT_FALSE(mwse.empty()) << out;
        EXPECT_LT(std::stod(mwse.substr(40)), 1e-9) << mwse;
    }
}
