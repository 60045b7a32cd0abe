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

/// The value of tag 48 in the set-up macro def.mac of CWD (D13.6: seven digits).
double setup_value(const TempFolder& cwd) {
    const std::string setup = read_file(cwd.path() / "def.mac");
    const std::size_t at = setup.find("MODIFY INDEX    48 VALUE ");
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
        // A missing input file makes the run's status 1; a fault inside one is reported, status 0.
        const std::string out = run_macro(cwd, "run.mac", false, true, *c.from == '\0' ? 1 : 0);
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
