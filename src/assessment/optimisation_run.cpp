/*
 * Fits the optimised parameter tags to the experiments. OPTDATA gives each optimised tag one
 * variable in x, starting at 0, has the experiment file checked at that point, scales the tags and
 * hands x to one of three minimisers. Each method function takes its budget from the shared count
 * ASSNF0, leaves a result code in INFORM and puts a message for a failed or stopped run in the
 * error store. OPTDATA writes those messages out and then evaluates the objective once more at the
 * final x. That evaluation has to come before list_values, which prints from the state it leaves
 * and moves the tags' start values.
 */
#include "assessment/optimisation_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "optimise/monitor_hooks.h"
#include "assessment/assessment_least_squares.h"
#include "assessment/assessment_state.h"
#include "assessment/automatic_scaling.h"
#include "assessment/objective.h"
#include "assessment/parameter_mapping.h"
#include "assessment/residuals.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "minimiser/polytope_minimiser.h"
#include "models/model_state.h"
#include "modules/calculation/module_state.h"
#include "optimise/assessment_monitors.h"
#include "optimise/finite_difference_driver.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"

namespace kv {

namespace {

constexpr int QUASI_NEWTON = 1;
constexpr int POLYTOPE = 2;
/// The evaluation budget handed to a method is never below this.
constexpr int LEAST_BUDGET = 10;
constexpr double ETA = 0.5;
constexpr double LARGEST_STEP = 100.0;
// The quasi-Newton variables are held between minus and plus this value. It limits x, not the
// parameter itself.
constexpr double BOUND = 1000000.0;
constexpr double DIFFERENCE_INTERVAL = 0.001;

/// Result codes.
constexpr int CONVERGED = 0;
// Also set in this file without calling a minimiser, when the problem does not fit the work areas
// or has too few compared experiments.
constexpr int INPUT_FAILURE = 1;
constexpr int BUDGET_SPENT = 2;
constexpr int USER_STOP = -2;

/// The fixed work areas of the methods; the quasi-Newton method's arrays
/// are sized for 50 variables.
constexpr int INTEGER_WORK = 271;
constexpr int REAL_WORK = 105075;
constexpr int MAX_QUASI_NEWTON = 50;
/// The least-squares method's residual vector and Jacobian have room for
/// this many experiments (the Jacobian's leading dimension).
constexpr int LEAST_SQUARES_POINTS = 1000;
constexpr int QN_GENERAL = 11;
// With 50 variables and QN_GENERAL 11, QN_BOUNDS is 61, this size 122, QN_TRIANGLE 1275 and
// QN_LOWER 1225. LCQNDF is told these sizes along with the arrays, so the constants and the
// vectors in quasi_newton_method must change together.
constexpr int QN_CONSTRAINTS = 2 * (MAX_QUASI_NEWTON + QN_GENERAL);
constexpr int QN_BOUNDS = MAX_QUASI_NEWTON + QN_GENERAL;
constexpr int QN_TRIANGLE = MAX_QUASI_NEWTON * (MAX_QUASI_NEWTON + 1) / 2;
constexpr int QN_LOWER = MAX_QUASI_NEWTON * (MAX_QUASI_NEWTON - 1) / 2;

// Allocated once, at first use, and shared by the three methods. Nothing clears the arrays between
// runs, so a method may find the values an earlier one left.
struct WorkAreas {
    std::vector<int> iw = std::vector<int>(INTEGER_WORK, 0);
    std::vector<double> w = std::vector<double>(REAL_WORK, 0.0);
};
WorkAreas& work_areas() {
    static WorkAreas areas;
    return areas;
}

// The text only goes into the error store here. It reaches the results file and the screen when
// OPTDATA calls LOG_ERROR and WRITE_ERROR.
void record(int code, std::string_view text) { SET_ERROR(code, text); }

/// The terminal device code and the metafile switch, put aside for the run
/// and given back at every way out.
class ScreenKept {
public:
    ScreenKept() : device_(device_state().SCREEN_DEVICE), metafile_(device_state().METAFILE_ON) {
        assessment_state().SAVED_DEVICE = device_;
        device_state().SCREEN_DEVICE = -1;
        device_state().METAFILE_ON = KV_FALSE;
    }
    // Covers the early return after a failed scaling and the runs without a progress graph, where
    // nothing else gives the device back. After an explicit restore() it just stores the same two
    // values again.
    ~ScreenKept() { restore(); }
    // A copy would write the saved values back a second time, at the end of its own life.
    ScreenKept(const ScreenKept&) = delete;
    ScreenKept& operator=(const ScreenKept&) = delete;
    void restore_metafile() const { device_state().METAFILE_ON = metafile_; }
    void restore() const {
        device_state().SCREEN_DEVICE = device_;
        restore_metafile();
    }

private:
    std::int32_t device_;
    LOGICAL metafile_;
};

/// The budget of a method: the evaluations left, at least 10.
int method_budget() {
    // With MAX_ITERATIONS 200 and 15 evaluations spent, the method gets 185. With 195 spent it
    // gets 10, not 5, so a run can go somewhat past MAX_ITERATIONS.
    return std::max(module_state().MAX_ITERATIONS - assessment_state().ASSNF0, LEAST_BUDGET);
}

void polytope_method(std::vector<double>& x, double& f) {
    ASSESSMENT_STATE& a = assessment_state();
    const MODULE_STATE& m = module_state();
    const int n = static_cast<int>(x.size());
    int mode = 0;
    // The start point is evaluated first because UPOLYT is handed its f. The evaluation is counted
    // before the budget is taken, so it costs the method one call.
    objective_at(mode, x.data(), f);
    ++a.ASSNF0;
    if (m.MONITOR_MODE >= PROGRESS_GRAPH_LEVEL) progress_graph(a.ASSIT0, n, a.ASSNF0, f, x.data());
    const int maxcal = method_budget();
    // The minimiser gets only the last three digits of the monitor mode: 1005 gives 5. The graph
    // test above uses the whole number, as does the quasi-Newton call.
    const int print = m.MONITOR_MODE % 1000;
    const double tol = m.OPTIMISATION_TOLERANCE;
    // The integer area sets the limit on n: 270 passes, since 274 * 270 = 73980 is below
    // REAL_WORK, while 271 is refused.
    if (n < 1 || maxcal < 1 || tol < 0.0 || tol > 1.0 || n >= INTEGER_WORK || (n + 4) * n >= REAL_WORK) {
        a.INFORM = INPUT_FAILURE;
        return record(RUN_FAILED_CODE, "- Failed to converge");
    }
    double eps = std::max(tol, POLYTOPE_TOL_FLOOR);
    a.INFORM = CONVERGED;
    WorkAreas& wa = work_areas();
    UPOLYT(n, maxcal, eps, print, SFUNTAGUPOLYT, UPOLYTMON, x.data(), f, a.INFORM, wa.iw.data(), INTEGER_WORK,
           wa.w.data(), REAL_WORK);
    if (a.INFORM == BUDGET_SPENT) record(RUN_FAILED_CODE, " Maximum number of objective function evaluations exceeded");
    else if (a.INFORM == USER_STOP) record(RUN_STOPPED_CODE, " Calculation interrupted by user**");
    else if (a.INFORM != CONVERGED) record(RUN_FAILED_CODE, "- Failed to converge");
}

void quasi_newton_method(std::vector<double>& x, double& f) {
    ASSESSMENT_STATE& a = assessment_state();
    const MODULE_STATE& m = module_state();
    const int n = static_cast<int>(x.size());
    const int maxcal = method_budget();
    // The arrays below are always sized for 50 variables, whatever n is. A larger n never reaches
    // LCQNDF and is reported by the last branch below as a failure to converge.
    if (n > MAX_QUASI_NEWTON) {
        a.INFORM = INPUT_FAILURE;
    } else {
        std::vector<double> agc(MAX_QUASI_NEWTON * QN_GENERAL, 0.0), bl(QN_BOUNDS, -BOUND), bu(QN_BOUNDS, BOUND);
        std::vector<double> fdint(MAX_QUASI_NEWTON, DIFFERENCE_INTERVAL), res(QN_CONSTRAINTS, 0.0);
        std::vector<double> ztg(MAX_QUASI_NEWTON, 0.0), clamda(QN_CONSTRAINTS, 0.0), rt(QN_TRIANGLE, 0.0);
        std::vector<double> qt(MAX_QUASI_NEWTON * MAX_QUASI_NEWTON, 0.0), hl(QN_LOWER, 0.0), hd(MAX_QUASI_NEWTON, 0.0);
        std::vector<int> istate(QN_BOUNDS, 0), kactiv(QN_CONSTRAINTS, 0);
        double tol = m.OPTIMISATION_TOLERANCE, ztgnm = 0.0, alamin = 0.0;
        int nactiv = 0;
        WorkAreas& wa = work_areas();
        LCQNDF(n, 0, QN_GENERAL, QN_CONSTRAINTS, agc.data(), MAX_QUASI_NEWTON, 0, bl.data(), bu.data(), QN_BOUNDS,
               istate.data(), 0, SFUNTAG, KV_FALSE, m.MONITOR_MODE, RESULTS_FILE(), command_state().MESSAGE_UNIT,
               maxcal, ETA, tol, LARGEST_STEP, fdint.data(), 0.0, x.data(), f, ztgnm, nactiv, alamin, res.data(),
               ztg.data(), clamda.data(), kactiv.data(), rt.data(), QN_TRIANGLE, qt.data(), MAX_QUASI_NEWTON,
               hl.data(), QN_LOWER, hd.data(), a.INFORM, wa.iw.data(), INTEGER_WORK, wa.w.data(), REAL_WORK);
    }
    if (a.INFORM == BUDGET_SPENT) {
        record(RUN_FAILED_CODE, "- Maximum number of objective function evaluations exceeded");
    } else if (a.INFORM == USER_STOP) {
        record(RUN_STOPPED_CODE, " Calculation interrupted by user**");
    } else if (a.INFORM != CONVERGED) {
        if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), write_list({" infmtg after lcqndf", a.INFORM}));
        record(RUN_FAILED_CODE, "- Failed to converge");
    }
}

void least_squares_method(std::vector<double>& x, double& f) {
    ASSESSMENT_STATE& a = assessment_state();
    const MODULE_STATE& m = module_state();
    const int n = static_cast<int>(x.size());
    // The least-squares method takes the square root of the common tolerance: 1E-6 becomes 1E-3.
    const double xtol = std::sqrt(m.OPTIMISATION_TOLERANCE);
    int mode = 0;
    // This evaluation fills the experiment store, from which the number of residuals and the
    // compared experiments are counted below.
    objective_at(mode, x.data(), f);
    ++a.ASSNF0;
    // The residuals run over the experiments the evaluation reached; those
    // without an experimental value give 0.
    const EXPERIMENT_STORE& e = experiment_store();
    const int points = std::clamp(e.EVALUATED_COUNT, 0, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    int compared = 0;
    for (int i = 1; i <= points; ++i) compared += e.COMPARED(static_cast<std::size_t>(i)) == 1 ? 1 : 0;
    // As many compared experiments as variables is enough: 5 variables pass with 5 and are refused
    // with 4. Experiments without a value do not count here, though they keep their zero rows in
    // the residuals.
    if (compared < n) {
        a.INFORM = INPUT_FAILURE;
        return record(RUN_FAILED_CODE, "- less experimental points than parameters to be optimised");
    }
    const int maxcal = method_budget();
    const int print = m.MONITOR_MODE % 1000;
    std::vector<double> fvec(LEAST_SQUARES_POINTS, 0.0);
    std::vector<double> fjac(static_cast<std::size_t>(LEAST_SQUARES_POINTS) * static_cast<std::size_t>(n), 0.0);
    int niter = 0, nf = 0;
    WorkAreas& wa = work_areas();
    LSQNDN(points, n, LSQMON, print, maxcal, ETA, xtol, LARGEST_STEP, x.data(), f, fvec.data(), fjac.data(),
           LEAST_SQUARES_POINTS, niter, nf, a.INFORM, wa.iw.data(), INTEGER_WORK, wa.w.data(), REAL_WORK);
    if (a.INFORM == INPUT_FAILURE) record(RUN_FAILED_CODE, "Array bound failure in LSQNDN");
    else if (a.INFORM == BUDGET_SPENT) record(RUN_FAILED_CODE, "- Maximum number of objective function evaluations exceeded");
    else if (a.INFORM == USER_STOP) record(RUN_STOPPED_CODE, " Calculation interrupted by user**");
    else if (a.INFORM != CONVERGED) record(RUN_FAILED_CODE, "- Failed to converge");
}

/// The listing of the start and final values; every tag takes its final addition as its value.
void list_values(double f) {
    const int results = RESULTS_FILE();
    const int message = command_state().MESSAGE_UNIT;
    // A results unit of 0 or less means there is no results file, and the line is dropped.
    auto to_results = [results](std::string_view line) {
        if (results > 0) unit_write_line(results, line);
    };
    unit_write_line(SCREEN, " ");
    unit_write_line(SCREEN, "  Index Type  Start Value  Final Value  Difference");
    to_results(" ");
    to_results("  Index Type  Start Value  Final Value  Difference  Scale");
    for (int j = 1; j <= tag_count(); ++j) {
        MODIFIED_PARAMETER& g = tag_at(j);
        const int b = g.PARAMETER;
        const double s = data_file_value(b);
        // With a data-file value of 1000, an OFFSET of 50 and a final addition of 80, the line
        // shows start 1050, final 1080 and difference 30.
        const double start = s + g.OFFSET, final_value = s + addition(b), difference = addition(b) - g.OFFSET;
        // A link takes precedence over the kind, and its number stands in the Type column. A tag
        // with neither a link nor a kind from 1 to 3 gets no line, but its OFFSET is still
        // updated.
        if (g.LINK >= 1) {
            const std::string line =
                write_record("(I6,I6,3(1X,1PE12.5))", {b, g.LINK, start, final_value, difference});
            unit_write_line(SCREEN, line);
            to_results(line);
        } else if (g.KIND >= 1 && g.KIND <= 3) {
            static constexpr const char* TYPES[] = {"Fix ", "Step", "Opt."};
            const char* type = TYPES[g.KIND - 1];
            unit_write_line(SCREEN, write_record("(I6,2X,A,3(1X,1PE12.5))", {b, type, start, final_value, difference}));
            if (g.KIND == OPTIMISED_TAG)
                to_results(write_record("(I6,2X,A,4(1X,1PE12.5))", {b, type, start, final_value, difference, g.SCALE}));
            else
                to_results(write_record("(I6,2X,A,3(1X,1PE12.5))", {b, type, start, final_value, difference}));
        }
        // Must follow the printing, since the start value and the difference are taken from the
        // old OFFSET.
        g.OFFSET = addition(b);
    }
    const std::string mwse = write_record("(A,1PE12.5)", {"Mean weighted square of errors (MWSE) = ", f});
    to_results(mwse);
    unit_write_line(message, mwse);
    if (experiment_store().PENALISED_COUNT > 0) {
        const std::string bad = write_list({"This includes penalty function additions for bad points"});
        to_results(bad);
        unit_write_line(message, bad);
    }
    unit_write_line(SCREEN, "");
}

}  // namespace

// Returns early without tags, without an optimised tag, on a refused experiment file or on a
// negative scaling status; in these cases no values are listed and no OFFSET is changed here.
void OPTDATA() {
    ASSESSMENT_STATE& a = assessment_state();
    const MODULE_STATE& m = module_state();
    EXPERIMENT_STORE& e = experiment_store();
    model_state().TEMP_LAST = -1.0;
    a.ASSIT0 = a.ASSNF0 = 0;
    a.ASSMSG = m.MONITOR_MODE;
    tag_store().ASSESS_ON = KV_TRUE;
    calculation_conditions().CALC_SCREEN_UNIT = SCREEN;
    e.LISTING_SWITCH = 0;
    e.FAULT_COUNT = 0;
    a.BANNER_SHOWN = KV_FALSE;
    clear_additions();
    unit_write_line(SCREEN, "");
    const int n = tag_count();
    if (n == 0) return;

    std::vector<double> x;
    for (int j = 1; j <= n; ++j) {
        // The variables stand in tag order, one for each optimised tag. The other tags get their
        // start value installed here, unless they name no parameter.
        if (tag_at(j).KIND == OPTIMISED_TAG) x.push_back(0.0);
        else if (tag_at(j).PARAMETER >= 1) map_start_value(j);
    }
    // With no optimised tag there is nothing to minimise, and the start values installed above
    // stay in place.
    if (x.empty()) return;
    const int count = static_cast<int>(x.size());

    // The experiments are read and checked once, at the start values, before
    // anything is changed: a fault refuses the run (FAULT_COUNT stays above 0).
    map_parameters(x.data());
    const bool accepted = experiments_accepted();
    model_state().TEMP_LAST = -1.0;
    if (!accepted) {
        // Takes back the start values installed for the check. The stop request is cleared as
        // well, because an evaluation interrupted by the user sets it again.
        clear_additions();
        command_state().ABORT_FLAG.store(KV_FALSE);
        return;
    }

    const bool graph = m.MONITOR_MODE >= PROGRESS_GRAPH_LEVEL;
    // Created after the check, so the check still runs with the caller's device and metafile
    // settings.
    ScreenKept screen;
    // With a progress graph, the message about a missing system is held back while the method
    // runs. It is switched on again for the closing evaluation.
    a.MISSING_SYSTEM_REPORT = graph ? 0 : 1;
    int status = 0;
    TAGAUTOSCALE(x.data(), count, status);
    if (status < 0) return;

    double f = 0.0;
    // Any method number other than 1 or 2 selects least squares.
    if (m.OPTIMISATION_METHOD == QUASI_NEWTON) quasi_newton_method(x, f);
    else if (m.OPTIMISATION_METHOD == POLYTOPE) polytope_method(x, f);
    else least_squares_method(x, f);

    if (graph) {
        EMTBUF();
        // The closing graph is drawn with the caller's metafile switch but with the terminal
        // device still -1. Both are back by the time FRAME is called.
        screen.restore_metafile();
        progress_graph(-1, count, 0, f, x.data());
        screen.restore();
        FRAME();
    }
    // The messages are written before the closing evaluation, because KV_OBJECTIVE_FUNCTION_A
    // begins by resetting the error store.
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    WRITE_ERROR();
    a.MISSING_SYSTEM_REPORT = 1;
    // After a run stopped by the user the request may still be set, and it would interrupt the
    // closing evaluation too.
    command_state().ABORT_FLAG.store(KV_FALSE);
    // At 2 the graph commands in a module 17 experiment file are carried out; at other values
    // ASSMT3 passes over them. It goes back to 0 right after this one evaluation.
    e.LISTING_SWITCH = 2;
    int mode = 0;
    objective_at(mode, x.data(), f);
    e.LISTING_SWITCH = 0;
    command_state().ABORT_FLAG.store(KV_FALSE);
    list_values(f);
}

}  // namespace kv
