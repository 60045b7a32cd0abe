/*
 * Reports the progress of three minimisers as text, as a graph or as both. Each monitor first
 * builds its report as a block of lines, then the message level decides where it goes: below the
 * graph level to the results and screen units, at that level to progress_graph alone, and from the
 * next level up to the graph and the results unit. The iteration and evaluation offsets of the
 * assessment settings are added for the graph only, so the text keeps the minimiser's own counts.
 */
#include "optimise/assessment_monitors.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "optimise/monitor_hooks.h"

namespace kv {

namespace {

// Message levels of the assessment: from GRAPH_LEVEL on the progress is
// plotted, from GRAPH_AND_LINE_LEVEL it is plotted and written.
constexpr int GRAPH_LEVEL = 20000;
// A level of 20500 plots only, while 21000 plots and also writes the lines to the results unit.
constexpr int GRAPH_AND_LINE_LEVEL = 21000;
// The same split by the monitor mode of LCMONDF (message level / 1000).
constexpr int GRAPH_MODE = 20;

// The items passed with a format must match its fields in order and type: here an integer, two
// reals and an integer.
constexpr std::string_view FMT_LCMONDF =
    "('Itern',I3,2X,'F =',1PD22.14,2X,'Prjgrdnrm =',1PD12.4,2X,'Evals.=',I4)";
constexpr std::string_view FMT_LSQMON =
    "('Itern',I3,2X,'F =',1PD22.14,2X,'Grdnrm =',1PD12.4,2X,'Evals.=',I4)";
constexpr std::string_view FMT_POLYTOPE =
    "('Polytope',I5,4X,'F =',1PD22.14,4X,'F(high vertex) =',1PD22.14,4X)";
constexpr std::string_view FMT_RESTARTS = "('  Restarts =',I2,3X,'Evals.=',I5)";
// By Fortran's format rules seven values fill one record of five and a second of two; the second
// restarts at the inner group and so has no "x" label.
constexpr std::string_view FMT_X5 = "('  x',5(1X,1PD22.14))";
constexpr std::string_view FMT_X3 = "('  x',3(1X,1PD22.14))";

using Block = std::vector<std::string>;

// Adds to the end of the block, so the calls must come in the order in which the lines are to
// appear.
void append(Block& block, std::string_view format, const RecordItems& items) {
    for (std::string& l : write_record_lines(format, items)) block.push_back(std::move(l));
}

void append_variables(Block& block, std::string_view format, int n, const double* x) {
    RecordItems items;
    for (int i = 0; i < n; ++i) items.emplace_back(x[i]);
    append(block, format, items);
}

void put(int unit, const Block& block) {
    for (const std::string& l : block) unit_write_line(unit, l);
}

}  // namespace

// The unnamed parameters are not used; they keep the argument list in the shape the caller passes.
void LCMONDF(const int& mode, const int&, const int*, const int*, const int*, const int*,
             const int& n, const int&, const int&, const int&, const int&, const int&,
             const int&, const LOGICAL& feas, const int&, const int& iter, const int& nfun,
             const double& f, const double* x, const double& ztgnm, const double&,
             const double&, const int&, const double*, const double*, const double*, const int&,
             const int*, const int*, const int&, const LOGICAL&, const double&, const LOGICAL&,
             const LOGICAL&, int*, const int&, double*, const int&) {
    // Mode 0 is silent, and so is any iterate that is not yet feasible, whatever the mode.
    if (mode == 0 || !is_true(feas)) return;
    // The block starts with an empty line, which sets each report apart from the one before.
    Block block{""};
    append(block, FMT_LCMONDF, {iter, f, ztgnm, nfun});
    append_variables(block, FMT_X5, n, x);
    if (mode < GRAPH_MODE) {
        put(shared_units().RESULTS_UNIT, block);
        put(command_state().SCREEN_UNIT, block);
        return;
    }
    const AssessmentMonitorSettings a = assessment_monitor_settings();
    // With ASSIT0 at 10, iteration 3 is plotted at 13 while the text still says 3.
    progress_graph(iter + a.ASSIT0, n, nfun + a.ASSNF0, f, x);
    // Mode 20 stops at the graph. A higher one, such as 21, adds the results unit but not the
    // screen.
    if (mode != GRAPH_MODE) put(shared_units().RESULTS_UNIT, block);
}

// Gets the objective and the gradient norm from the residuals r and the Jacobian fjac, since
// neither is passed in. The objective is the sum of squares, and its gradient is twice the
// transposed Jacobian times r. For r = (1, 2) and a single column (3, 4), s is 5, c is 11 and g is
// 22.
void LSQMON(const int& m, const int& n, const double* x, const double* r, const double* fjac,
            const int& ld, const double*, const int&, const int& iter, const int& nfun, int*,
            const int&, double*, const int&) {
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += r[i] * r[i];
    double g2 = 0.0;
    for (int j = 0; j < n; ++j) {
        double c = 0.0;
        // Column j of the Jacobian begins at j * ld, where ld may exceed m; the index is widened
        // before the product so that it is not formed in int.
        for (int i = 0; i < m; ++i) c += r[i] * fjac[static_cast<std::ptrdiff_t>(j) * ld + i];
        g2 += c * c;
    }
    const double g = 2.0 * std::sqrt(g2);
    Block block{""};
    append(block, FMT_LSQMON, {iter, s, g, nfun});
    append_variables(block, FMT_X3, n, x);
    const AssessmentMonitorSettings a = assessment_monitor_settings();
    if (a.ASSMSG >= GRAPH_LEVEL) {
        // The plotted iteration is one higher here than in the other two monitors, so iteration 0
        // with ASSIT0 at 0 is plotted at 1.
        progress_graph(iter + a.ASSIT0 + 1, n, nfun + a.ASSNF0, s, x);
        if (a.ASSMSG >= GRAPH_AND_LINE_LEVEL) put(shared_units().RESULTS_UNIT, block);
        return;
    }
    put(shared_units().RESULTS_UNIT, block);
    put(command_state().SCREEN_UNIT, block);
}

// Writes both the best and the highest vertex value, but plots only the best one, with x.
void UPOLYTMON(const int& n, const int& iter, const double& fbest, const double& fhigh,
               const int& restarts, const int& nfun, const double* x, int*, const int&, double*,
               const int&) {
    Block block{""};
    append(block, FMT_POLYTOPE, {iter, fbest, fhigh});
    append(block, FMT_RESTARTS, {restarts, nfun});
    append_variables(block, FMT_X5, n, x);
    const AssessmentMonitorSettings a = assessment_monitor_settings();
    if (a.ASSMSG >= GRAPH_LEVEL) {
        // This test sits inside the graph test, so the lines go to the results unit only when a
        // graph is drawn as well; the screen gets none at these levels.
        if (a.ASSMSG >= GRAPH_AND_LINE_LEVEL) put(shared_units().RESULTS_UNIT, block);
        progress_graph(iter + a.ASSIT0, n, nfun + a.ASSNF0, fbest, x);
        return;
    }
    put(shared_units().RESULTS_UNIT, block);
    put(command_state().SCREEN_UNIT, block);
}

}  // namespace kv
