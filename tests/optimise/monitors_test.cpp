/*
 * Checks the exact text that the end-of-run report, the title, the monitor gate and the iteration
 * listings write, by capturing output units and comparing strings. Small wrappers hide the long
 * argument lists, so a test varies just the flags it is about. The gate tests share a global list
 * that the recording monitor fills and the wrapper clears, and they pass the iteration counter by
 * reference, so the order of calls matters there. The last test drives the printing monitor from a
 * real run of the LP kernel.
 */
#include "optimise/monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitor_gate.h"

namespace kv {
namespace {

constexpr int U1 = 41, U2 = 42;

class Monitors : public test::ResultsUnitTest {};

// Passes U1 as both output units. The expected texts hold one copy, so the tests also pin that
// equal units are written once.
std::string report(int inform, int code, bool quiet) {
    unit_capture_begin(U1);
    RESULT(inform, U1, U1, code, to_logical(quiet));
    return unit_capture_end(U1);
}

TEST_F(Monitors, EndOfRunReportTexts) {
    const std::string head = " ***** END OF RUN\n";
    struct Case { int inform, code; bool quiet; const char* body; };
    // The same inform can need different words for different codes: 2 speaks of MAXFUN with code
    // 37 but of MAXIT with 40. An empty body means that just the heading and the INFORM line are
    // expected. Values above 100 name constraint inform - 100, so 212 reports constraint 112. The
    // teens take TH (111 gives 11TH), while 121 gives 21ST.
    const Case cases[] = {
        {0, 37, true, " PROGRAM RAN SUCCESSFULLY.\n\n"},
        {2, 37, true,
         " THERE HAVE BEEN MAXFUN ITERATIONS IN PHASE 1\n"
         "                 OR MAXFUN FUNCTION EVALUATIONS IN PHASE 2.\n"},
        {2, 40, true, " THERE HAVE BEEN MAXIT ITERATIONS.\n"},
        {3, 37, true, " INCONSISTENT CONSTRAINTS.\n"},
        {4, 37, true, " NO FEASIBLE POINT.\n"},
        {5, 37, true, ""},
        {5, 38, false, " ROUNDING ERROR HAS RESULTED IN AN ASCENT DIRECTION OF SEARCH (PHASE 1).\n"},
        {5, 43, true, " ROUNDING ERROR HAS RESULTED IN AN ASCENT DIRECTION OF SEARCH.\n"},
        {6, 37, true, " REQUIRED DEGREE OF ACCURACY NOT ATTAINABLE.\n\n"},
        {12, 37, true, " REQUIRED DEGREE OF ACCURACY NOT ATTAINABLE.\n\n"},
        {6, 42, true, " NO FINITE SOLUTION.\n"},
        {7, 37, true, " THE SUBROUTINE HAS FOUND A STATIONARY POINT.\n"},
        {7, 40, true, ""},
        {7, 44, true, " VERTEX REQUESTED BUT NO FINITE VERTEX EXISTS.\n"},
        {8, 37, true, " DANGER OF OVERFLOW.\n"},
        {8, 43, true, ""},
        {8, 44, true, " ONLY ONE FEASIBLE POINT.\n"},
        {11, 37, true, " PROGRAM RAN SUCCESSFULLY.\n\n"},
        {101, 37, true, "     1ST CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
        {102, 37, true, "     2ND CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
        {103, 37, true, "     3TH CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
        {111, 37, true, "    11TH CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
        {121, 37, true, "    21ST CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
        {212, 37, true, "   112TH CONSTRAINT IS INCONSISTENT EQUALITY.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inform) + "/" + std::to_string(c.code));
        char inform_line[32];
        // The number is right-aligned in five columns, as the report prints it: 4 becomes four
        // blanks and the digit.
        std::snprintf(inform_line, sizeof inform_line, " INFORM =%5d\n", c.inform);
        EXPECT_EQ(report(c.inform, c.code, c.quiet), head + inform_line + c.body);
    }
    // A negative inform replaces the number line with fixed text. The next check changes the
    // inform, the code and the quiet flag together, so none of them may show in the output.
    EXPECT_EQ(report(-2, 37, true),
              " ***** END OF RUN\n INFORM IS NEGATIVE\n TERMINATION FROM USER-SUPPLIED ROUTINE.\n");
    EXPECT_EQ(report(-7, 38, false), report(-2, 37, true));
}

TEST_F(Monitors, ReportAndTitleOnTwoUnits) {
    // Both captures are open at once because one call must deliver the complete text to each unit.
    // The second half passes one unit twice and expects a single title.
    unit_capture_begin(U1);
    unit_capture_begin(U2);
    RESULT(4, U1, U2, 37, KV_TRUE);
    ZARN_TITLE(U1, U2, "LCQNDR");
    const std::string a = unit_capture_end(U1), b = unit_capture_end(U2);
    const std::string want =
        " ***** END OF RUN\n INFORM =    4\n NO FEASIBLE POINT.\n\n       O R V A N E  Z A R N ----LCQNDR\n";
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
    unit_capture_begin(U1);
    ZARN_TITLE(U1, U1, "LCQNDF");
    EXPECT_EQ(unit_capture_end(U1), "\n       O R V A N E  Z A R N ----LCQNDF\n");
}

// A monitor that records the modes it was called with.
std::vector<int> g_modes;
// The long parameter list is there to fit the monitor type that LCOUT calls through. Nothing but
// the mode is read, so the gate wrapper can pass tiny dummy arrays.
void recording_monitor(const int& mode, const int&, const int*, const int*, const int*,
                       const int*, const int&, const int&, const int&, const int&, const int&,
                       const int&, const int&, const LOGICAL&, const int&, const int&,
                       const int&, const double&, const double*, const double&, const double&,
                       const double&, const int&, const double*, const double*, const double*,
                       const int&, const int*, const int*, const int&, const LOGICAL&,
                       const double&, const LOGICAL&, const LOGICAL&, int*, const int&, double*,
                       const int&) {
    g_modes.push_back(mode);
}

// Calls the gate with the given flags; returns the modes that reached the monitor.
std::vector<int> gate(int msgfrq, int& mcount, int mode, bool multtest, bool final_call) {
    // Clearing first makes the result describe this call alone: empty when the gate held the call
    // back, one entry when it let it through.
    g_modes.clear();
    int monbuf[160] = {};
    double x[1] = {0.0};
    int iw[1] = {0};
    double w[1] = {0.0};
    int kactiv[2] = {0, 0}, istate[1] = {0};
    LCOUT(recording_monitor, msgfrq, mcount, mode, 6, monbuf, 0, 1, 0, 0, 0, 0, 2, 1, KV_TRUE, 0,
          1, 1, 0.0, x, 0.0, 0.0, 0.0, 0, x, x, x, 1, kactiv, istate, 3, to_logical(multtest),
          1.0, KV_TRUE, to_logical(final_call), iw, 1, w, 1);
    return g_modes;
}

TEST_F(Monitors, GateReportsEveryKthIteration) {
    int mcount = 3;  // minimisers start the counter at the frequency
    std::vector<int> seen;
    // With frequency 3 and the counter starting at 3, iterations 1, 4 and 7 are reported. The
    // multiplier-test call shares the counter, so the expected spacing also requires that this
    // extra call does not shift the cycle.
    for (int it = 1; it <= 7; ++it) {
        if (!gate(3, mcount, 2, false, false).empty()) seen.push_back(it);
        // The multiplier test of the same iteration reaches the monitor only
        // after a reported iteration.
        const bool reported = !seen.empty() && seen.back() == it;
        EXPECT_EQ(gate(3, mcount, 2, true, false).size(), reported ? 1u : 0u) << it;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 4, 7}));

    mcount = 1;
    // An ordinary call with mode 5 reaches the monitor as mode 1, and the final call keeps 5; mode
    // 7 passes unchanged. Frequency 0 lets just the final call through, and a negative frequency
    // silences even that one.
    EXPECT_EQ(gate(1, mcount, 5, false, false), (std::vector<int>{1}));
    EXPECT_EQ(gate(1, mcount, 5, false, true), (std::vector<int>{5}));
    EXPECT_EQ(gate(1, mcount, 7, false, false), (std::vector<int>{7}));
    EXPECT_TRUE(gate(-1, mcount, 2, false, true).empty());
    EXPECT_TRUE(gate(0, mcount, 2, false, false).empty());
    EXPECT_EQ(gate(0, mcount, 2, false, true), (std::vector<int>{2}));
}

// Calls LCMON with a small state: n = 2, two active constraints.
void monitor(int mode, int style, bool feas, bool multtest, bool final_call, int nequal = 0,
             int nactiv = 2) {
    int monbuf[160] = {};
    double x[2] = {1.5, -0.25};
    // Only the first nactiv entries of kactiv count, and the first nequal of those are equalities.
    // With n = 2 and two general constraints, 7 = 2n + ngc + 1 is the upper side of general
    // constraint 1, and 3 = n + 1 is the upper bound of x1.
    int kactiv[4] = {7, 3, 1, 2}, istate[2] = {2, 2}, iw[8] = {};
    double w[1] = {}, scale[2] = {1.0, 1.0}, clamda[2] = {}, res[8] = {};
    LCMON(mode, 45, monbuf, monbuf + 40, monbuf + 60, monbuf + 95, 2, 2, nactiv, nequal, 4, 8, 4,
          to_logical(feas), 1, 12, 34, -2.5, x, 1e-3, 0.0, 0.0, 0, clamda, res, scale, 2, kactiv,
          istate, style, to_logical(multtest), 10.0, KV_TRUE, to_logical(final_call), iw, 8, w, 1);
}

TEST_F(Monitors, SummaryLinesGoToTheResultsAndScreenUnits) {
    calculation_conditions().CALC_TEMPERATURE = 1000.0;
    const int screen = command_state().SCREEN_UNIT;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    unit_capture_begin(screen);
    // The feasible call must print phase 2 with the objective multiplied by RT. The next,
    // infeasible call prints phase 1 with the plain -2.5 and stays off the screen unit.
    monitor(9, 3, true, false, false);
    monitor(8, 3, false, false, false);
    monitor(10, 3, true, true, false);  // multiplier test: nothing
    const std::string res = unit_capture_end(test::TEST_RESULTS_UNIT);
    const std::string scr = unit_capture_end(screen);
    const std::vector<std::string> r = test::lines_of(res);
    ASSERT_EQ(r.size(), 2u) << res;
    // -2.5 RT at 1000 K = -20786.275 J.
    EXPECT_EQ(r[0], " PH, NIT, NF, NA, GIBBS, PGNM 2  12  34   2 -2.07862750000000E+04  1.0000E-03");
    EXPECT_EQ(r[1], " PH, NIT, NF, NA, INFEA, PGNM 1  12  34   2 -2.50000000000000E+00  1.0000E-03");
    EXPECT_EQ(scr, r[0] + "\n");
}

TEST_F(Monitors, ListingsByModeAndStyle) {
    unit_capture_begin(45);
    monitor(0, 3, true, false, true);
    EXPECT_EQ(unit_capture_end(45), "");

    // Mode 1, style 2, no equality: heading, values and the inequality list.
    unit_capture_begin(45);
    monitor(1, 2, true, false, false);
    std::vector<std::string> l = test::lines_of(unit_capture_end(45));
    // Six blank lines, two heading and value pairs with a line between them, then a blank line,
    // the list heading and the indices make 14.
    ASSERT_EQ(l.size(), 14u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l[i], "");
    EXPECT_EQ(l[6], " PHASE  NITER  NACT");
    EXPECT_EQ(l[7], "     2     12     2");
    EXPECT_EQ(l[9], "             OBJ F                     PROJ GRAD NORM");
    EXPECT_EQ(l[10].substr(0, 30), "    -2.500000000000000D+00    ");
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12], " INDICES OF ACTIVE INEQUALITY CONSTRAINTS");
    EXPECT_EQ(l[13], "     7     3");

    // Mode 1 with only equalities active: nothing after the values line.
    unit_capture_begin(45);
    // nequal equals nactiv here, so no inequality is left to list. The blank line, heading and
    // indices drop out, and 14 lines become 11.
    monitor(1, 2, true, false, false, 2);
    l = test::lines_of(unit_capture_end(45));
    EXPECT_EQ(l.size(), 11u);

    // Mode 2, style 3, infeasible: variables, lists, violations, condition.
    unit_capture_begin(45);
    monitor(2, 3, false, false, false, 1, 1);
    l = test::lines_of(unit_capture_end(45));
    const std::vector<std::string> tail(l.begin() + 11, l.end());
    // The plus sign in column one is Fortran carriage control for overprinting, so the violated
    // number and the words after it read as one printed line.
    const std::vector<std::string> want = {
        "",
        "   VARIABLE        CURRENT SOLUTION",
        "        1       1.500000000000000D+00",
        "        2      -2.500000000000000D-01",
        "",
        " INDICES OF ACTIVE EQUALITY CONSTRAINTS",
        "     7",
        "",
        "",
        "     1",
        "+      CONSTRAINT(S) VIOLATED",
        "",
        " ESTIMATED CONDITION NUMBER OF PROJECTED HESSIAN MATRIX",
    };
    // One line more than the fixed texts is required: the condition estimate follows its heading,
    // and its value is not compared.
    ASSERT_GE(tail.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(tail[i].substr(0, want[i].size()), want[i]) << i;
    // Phase 1 because the state is infeasible, then 12 iterations, 34 function evaluations and 1
    // active constraint.
    EXPECT_EQ(l[7], "     1     12    34     1");
    EXPECT_EQ(l[10].substr(0, 56), "    -2.500000000000000D+00         1.000000000000000D-03");

    // Style 4 with a null space: the positive-definiteness flag as L1.
    unit_capture_begin(45);
    monitor(1, 4, true, false, false, 0, 1);
    l = test::lines_of(unit_capture_end(45));
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(l[9], "             OBJ F                     PROJ GRAD NORM     POSDEF");
    EXPECT_EQ(l[10].back(), 'T');
    // Two number fields of 30 columns are followed by a flag field of 4, with T in its last
    // column.
    EXPECT_EQ(l[10].size(), 2u * 30u + 4u);

    // During a multiplier test only the final call writes.
    unit_capture_begin(45);
    monitor(2, 3, true, true, false);
    EXPECT_EQ(unit_capture_end(45), "");
}

TEST_F(Monitors, LpKernelFinalListing) {
    // The textbook LP with the printing monitor, mode 2 and frequency 1.
    test::LpProblem lp = test::textbook_lp();
    // 2001 is 2 * 1000 + 1, which carries the mode and the frequency in one number.
    lp.msglvl = 2001;
    unit_capture_begin(lp.nout);
    lp.solve(LCMON);
    const std::vector<std::string> l = test::lines_of(unit_capture_end(lp.nout));
    ASSERT_EQ(lp.inform, 0);
    // Feasible start: one listing from the feasible-point search, one final.
    int headings = 0;
    // Each listing prints this heading once, so counting exact matches counts the listings.
    for (const std::string& s : l) headings += s == " PHASE  NITER  NACT";
    EXPECT_EQ(headings, 2);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 2], " INDICES OF ACTIVE INEQUALITY CONSTRAINTS");
    // 7 and 8 are the upper sides of the two general constraints. Both are tight at (1.6, 1.2):
    // 1.6 + 2.4 = 4 and 4.8 + 1.2 = 6.
    EXPECT_EQ(l.back(), "     7     8");
}

}  // namespace
}  // namespace kv
