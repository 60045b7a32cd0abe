/*
 * Minimises a constrained objective by repeated POLTOP runs on a weighted sum of the objective and
 * the constraint violations. CPOLYT lays out the problem in the two work arrays, installs the
 * call-backs and then drives a feasibility run followed by runs of falling weight. POLTOP calls
 * NDPF for each value and MONCON for progress; both find their data again through SPLITV and
 * SPLITN, so these must agree with what CPOLYT stored. NDPF gets the violations from VIOLAT and
 * keeps two records, the least violation of the whole search and the best penalised point of the
 * run, from which CPOLYT takes its results and the next weight.
 */
#include "minimiser/constrained_polytope.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "minimiser/polytope_minimiser.h"
#include "optimise/input_checks.h"
#include "optimise/monitor_hooks.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

// The starting edge of every run that does not inherit POLTOP's last one.
constexpr double START_STEP = 0.1;
// The violation threshold T is this many times TOLC, but at least FLOOR.
constexpr double THRESHOLD_FACTOR = 1000.0;
// The floor rules for small tolerances: TOLC = 0.001 gives 1000 x 0.001 = 1, so T is 10, while
// TOLC = 0.05 gives T = 50.
constexpr double THRESHOLD_FLOOR = 10.0;
// The best penalised record before any evaluation: g and F "very large".
constexpr double NO_VALUE_YET = 1e20;
// From this assessment monitor level on, MONCON feeds the progress graph.
constexpr int GRAPH_LEVEL = 20000;

constexpr std::string_view FMT_HEAD =
    "('CPolytope',I5,2X,'F =',1PE14.6,2X,'PF =',1PE14.6,2X,'pF(high vertex) =',1PE14.6,'  ')";
constexpr std::string_view FMT_WEIGHT = "('R =',1PE14.6,'  Restarts =',I2,3X,'Evals.=',I5)";
constexpr std::string_view FMT_X = "('  x',5(1X,1PE14.6))";

// IW positions of NCON and NRANGE, which every routine reads first.
int ncon_cell(int n) { return n + 2; }
int nrange_cell(int n) { return n + 3; }
// R: the first position after the problem's limits and bounds in W.
int record_base(int n, int nrange) { return n * n + 6 * n + 2 * nrange + 2; }

// The call-backs of the running search; NDPF reaches them only here.
struct SearchCallbacks {
    ConstrainedObjective objective = nullptr;
    ConstraintValues constraints = nullptr;
};

SearchCallbacks& search_callbacks() {
    static SearchCallbacks c;
    return c;
}

// Installs a search's call-backs for the length of the call and puts the
// previous ones back (a search inside an objective keeps its own).
class CallbackScope {
public:
    CallbackScope(ConstrainedObjective objective, ConstraintValues constraints)
        : saved_(search_callbacks()) {
        search_callbacks() = SearchCallbacks{objective, constraints};
    }
    // Runs on every return from CPOLYT, so its early exits need no restoring of their own.
    ~CallbackScope() { search_callbacks() = saved_; }
    // A copy would put the saved pair back a second time, perhaps in the middle of another search.
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    SearchCallbacks saved_;
};

// A violation of lo <= c <= up: c - up above, lo - c below, else 0.
double outside(double c, double lo, double up) {
    // With limits 0 and 3, c = 5 gives 2, c = -1 gives 1 and c = 2 gives 0.
    if (c > up) return c - up;
    return std::max(0.0, lo - c);
}

bool arguments_fail(int n, int neq, int nineq, int nrange, int ncon, int ldrng, int maxcal,
                    double tolf, double tolc, int ibound, double rho, int liw, int lw) {
    // The least LIW and LW are the last cells that SPLITN hands out, so a new record must raise
    // them too. For N = 2, NRANGE = 1 and NCON = 1 the current constraint value is in W(32), and
    // the test asks for 2 x 9 + 2 + 2 + 10 = 32.
    return n < 1 || neq < 0 || nineq < 0 || nrange < 0 || ncon < 1 ||
           ncon != neq + nineq + nrange || ldrng < nrange || ldrng < 1 || maxcal < 1 ||
           tolf < 0.0 || tolf > 1.0 || tolc < 0.0 || tolc > 1.0 || ibound < 0 || ibound > 3 ||
           rho <= 0.0 || liw < n + 8 || lw < n * (n + 7) + 2 * nrange + 2 * ncon + 10;
}

}  // namespace

ProblemPositions SPLITV(int n, int nrange) {
    // The first cell after POLTOP's arrays. For n = 2 and nrange = 1 it is 14: range limits in 14
    // and 15, lower bounds in 16 and 17, upper bounds in 18 and 19, and R = 20.
    const int p = n * n + 4 * n + 2;
    return ProblemPositions{n + 4, n + 5, p, p + nrange, p + 2 * nrange,
                            record_base(n, nrange) - n};
}

RecordPositions SPLITN(int n, int ncon, int nrange) {
    const int r = record_base(n, nrange);
    RecordPositions at{};
    at.runs = n + 6;
    at.run_evals = n + 7;
    at.search_evals = n + 8;
    at.rho = r;
    at.threshold = r + 1;
    at.least_g = r + 2;
    at.least_v = r + 3;
    at.least_m = r + 4;
    at.least_x = r + 5;
    at.best_f = r + n + 5;
    at.best_g = r + n + 6;
    at.best_v = r + n + 7;
    at.best_m = r + n + 8;
    at.best_c = r + n + 9;
    at.current_c = r + n + ncon + 9;
    return at;
}

void VIOLAT(int& iflag, const int& n, const double* xc, double& g, double& vsum, double& vmax,
            int* iw, const int&, double* w, const int&) {
    VecRef<int> IW(iw);
    VecRef<double> W(w);
    const int ncon = IW(ncon_cell(n));
    const int nrange = IW(nrange_cell(n));
    const ProblemPositions pp = SPLITV(n, nrange);
    const RecordPositions rp = SPLITN(n, ncon, nrange);
    const int neq = IW(pp.neq);
    const int nineq = IW(pp.nineq);
    search_callbacks().objective(iflag, n, xc, g);
    // The values stay in W after the return; NDPF copies them from there when the point becomes
    // the best of its run.
    double* c = W.at(rp.current_c);
    // Called even when the objective has left a negative iflag; it is NDPF that then drops the
    // point.
    search_callbacks().constraints(n, ncon, xc, c);
    vsum = 0.0;
    vmax = 0.0;
    auto add = [&](double v) {
        vsum += v;
        vmax = std::max(vmax, v);
    };
    for (int i = 0; i < neq; ++i) add(std::fabs(c[i]));
    for (int i = 0; i < nineq; ++i) add(std::max(0.0, -c[neq + i]));
    // The range constraints come last in c, after the equalities and inequalities, while their
    // limits are numbered from 1.
    for (int j = 1; j <= nrange; ++j)
        add(outside(c[neq + nineq + j - 1], W(pp.range_lower + j - 1), W(pp.range_upper + j - 1)));
    for (int i = 1; i <= n; ++i) add(outside(xc[i - 1], W(pp.lower + i - 1), W(pp.upper + i - 1)));
}

void NDPF(int& iflag, const int& n, const double* xc, double& fc, int* iw, const int& liw,
          double* w, const int& lw) {
    VecRef<int> IW(iw);
    VecRef<double> W(w);
    const int ncon = IW(ncon_cell(n));
    const RecordPositions rp = SPLITN(n, ncon, IW(nrange_cell(n)));
    const int run = IW(rp.runs);
    const int k = IW(rp.run_evals);
    const double rho = W(rp.rho);
    const double t = W(rp.threshold);
    double g = 0.0, v = 0.0, m = 0.0;
    VIOLAT(iflag, n, xc, g, v, m, iw, liw, w, lw);
    if (iflag < 0) return;
    // In the feasibility run rho is 0, so POLTOP minimises the violation sum alone.
    fc = rho * g + v;
    // Kept across runs, because the violation does not depend on the weight. It supplies the
    // starting point of each penalised run.
    if ((run == 0 && k == 0) || m < W(rp.least_m)) {
        W(rp.least_g) = g;
        W(rp.least_v) = v;
        W(rp.least_m) = m;
        std::copy_n(xc, n, W.at(rp.least_x));
    }
    // Started afresh in each run: values of F made with different weights cannot be compared.
    if (k == 0 || fc < W(rp.best_f)) {
        W(rp.best_f) = fc;
        W(rp.best_g) = g;
        W(rp.best_v) = v;
        W(rp.best_m) = m;
        std::copy_n(W.at(rp.current_c), ncon, W.at(rp.best_c));
    }
    // k is still the count before this evaluation. With n = 2 a penalised run can be stopped from
    // its seventh evaluation on, which leaves the simplex some time to move back towards the
    // constraints. The test looks at the present point, not at the best one.
    if ((rho == 0.0 && m < t / 2.0) || (rho > 0.0 && m > t && k >= 3 * n))
        iflag = POLYTOPE_NO_ACCEPTABLE_POINT;
    // Counted only for evaluations that did not fail; CPOLYT subtracts this count from the budget.
    IW(rp.run_evals) = k + 1;
    IW(rp.search_evals) += 1;
}

void MONCON(const int& n, const int& niter, const double& fbest, const double& fhi,
            const int& nrestart, const int&, const double* x, int* iw, const int&, double* w,
            const int&) {
    VecRef<int> IW(iw);
    VecRef<double> W(w);
    const RecordPositions rp = SPLITN(n, IW(ncon_cell(n)), IW(nrange_cell(n)));
    // POLTOP passes only penalised values, so the plain objective is taken from the run's best
    // record.
    const double g = W(rp.best_g);
    const int evals = IW(rp.search_evals);
    const int unit = RESULTS_FILE();
    unit_write_line(unit, "");
    for (const std::string& l : write_record_lines(FMT_HEAD, {niter, g, fbest, fhi}))
        unit_write_line(unit, l);
    for (const std::string& l : write_record_lines(FMT_WEIGHT, {W(rp.rho), nrestart, evals}))
        unit_write_line(unit, l);
    RecordItems values;
    for (int i = 0; i < n; ++i) values.emplace_back(x[i]);
    for (const std::string& l : write_record_lines(FMT_X, values)) unit_write_line(unit, l);
    const AssessmentMonitorSettings a = assessment_monitor_settings();
    if (a.ASSMSG >= GRAPH_LEVEL) progress_graph(niter + a.ASSIT0, n, evals + a.ASSNF0, g, x);
}

void CPOLYT(const int& N, const int& NEQ, const int& NINEQ, const int& NRANGE, const int& NCON,
            const int& LDRNG, const int& IPRINT, const int& MAXCAL, double& TOLF, double& TOLC,
            const double* RNGLO, const double* RNGUP, const int& IBOUND, double* BL, double* BU,
            double& RHO, double* X, double& FOBJ, double* CVAL, int& IFAIL, int* IW,
            const int& LIW, double* W, const int& LW, ConstrainedObjective OBJECTIVE,
            ConstraintValues CONSTRAINTS) {
    IFAIL = POLYTOPE_BAD_INPUT;
    if (arguments_fail(N, NEQ, NINEQ, NRANGE, NCON, LDRNG, MAXCAL, TOLF, TOLC, IBOUND, RHO, LIW,
                       LW) ||
        OBJECTIVE == nullptr || CONSTRAINTS == nullptr)
        return;
    IFAIL = POLYTOPE_CONVERGED;
    TOLF = std::max(TOLF, POLYTOPE_TOL_FLOOR);
    TOLC = std::max(TOLC, POLYTOPE_TOL_FLOOR);

    VecRef<int> iw(IW);
    VecRef<double> w(W);
    const ProblemPositions pp = SPLITV(N, NRANGE);
    const RecordPositions rp = SPLITN(N, NCON, NRANGE);
    iw(ncon_cell(N)) = NCON;
    iw(nrange_cell(N)) = NRANGE;
    iw(pp.neq) = NEQ;
    iw(pp.nineq) = NINEQ;
    std::copy_n(RNGLO, NRANGE, w.at(pp.range_lower));
    std::copy_n(RNGUP, NRANGE, w.at(pp.range_upper));
    double bigbnd = OPT_BIGBND;
    // Must come before the copies below, since IBOUND can rewrite BL and BU and VIOLAT reads only
    // the copies in W.
    ZARN_SETBND(N, IBOUND, bigbnd, BL, BU);
    std::copy_n(BL, N, w.at(pp.lower));
    std::copy_n(BU, N, w.at(pp.upper));
    w(rp.rho) = 0.0;
    w(rp.threshold) = std::max(THRESHOLD_FLOOR, THRESHOLD_FACTOR * TOLC);
    iw(rp.runs) = 0;
    iw(rp.run_evals) = 0;
    iw(rp.search_evals) = 0;
    // Defined records before the first evaluation, for a search whose very
    // first evaluation fails.
    w(rp.least_g) = NO_VALUE_YET;
    w(rp.least_v) = 0.0;
    w(rp.least_m) = 0.0;
    std::copy_n(X, N, w.at(rp.least_x));
    w(rp.best_f) = NO_VALUE_YET;
    w(rp.best_g) = NO_VALUE_YET;
    w(rp.best_v) = 0.0;
    w(rp.best_m) = 0.0;
    std::fill_n(w.at(rp.best_c), NCON, 0.0);

    const CallbackScope scope(OBJECTIVE, CONSTRAINTS);
    // Cuts the front of W into the simplex of N(N+1) cells, N+1 vertex values and two vectors of
    // N, ending just before the range limits.
    const int np1 = N + 1;
    double* sim = w.at(1);
    double* fv = w.at(N * np1 + 1);
    double* c = fv + np1;
    double* d = c + N;
    double step = START_STEP;
    int budget = MAXCAL;
    double fbest = 0.0;
    auto run = [&](double tol, int& code) {
        code = 0;
        // IW goes in twice: its first N+1 cells as POLTOP's vertex order and the whole as the work
        // array for NDPF and MONCON, whose cells start at N+2.
        POLTOP(N, np1, budget, tol, IPRINT, NDPF, MONCON, step, X, fbest, code, IW, sim, fv, c,
               d, IW, LIW, W, LW);
        // fbest is the penalised value, so the caller's results come from the record. They are set
        // after every run, also one that failed.
        FOBJ = w(rp.best_g);
        std::copy_n(w.at(rp.best_c), NCON, CVAL);
    };

    // The feasibility run ends normally by the signal 3; a positive code of
    // the objective other than 2 ends it the same way.
    int code = 0;
    run(POLYTOPE_TOL_FLOOR, code);
    if (code < 0 || code == POLYTOPE_BUDGET_SPENT) {
        IFAIL = code;
        return;
    }
    // Convergence here means that the violations stopped falling before any point came below T/2,
    // so there is nothing to start a penalised run from.
    if (code == POLYTOPE_CONVERGED) {
        IFAIL = POLYTOPE_NO_ACCEPTABLE_POINT;
        return;
    }

    for (;;) {
        // MAXCAL covers the whole search: of 500 evaluations, a first run of 120 leaves 380 for
        // the next.
        budget -= iw(rp.run_evals);
        iw(rp.runs) += 1;
        iw(rp.run_evals) = 0;
        const double rho = RHO;
        // A change of TOLF in g shows in F as rho times TOLF, so the tolerance shrinks with the
        // weight. TOLF = 0.001 and rho = 0.1 give 0.0001, unless the floor is higher.
        const double tol = std::max(POLYTOPE_TOL_FLOOR, TOLF * rho);
        w(rp.rho) = rho;
        // Starts from the point of least violation, not from the last run's best, which a too
        // large weight may have drawn away from the constraints.
        std::copy_n(w.at(rp.least_x), N, X);
        run(tol, code);
        if (code < 0 || code == POLYTOPE_BUDGET_SPENT) {
            IFAIL = code;
            return;
        }
        IFAIL = POLYTOPE_NO_ACCEPTABLE_POINT;
        if (code == POLYTOPE_CONVERGED) {
            // The smallest violation of the search does not count here, only that of the point
            // being returned.
            if (w(rp.best_m) < TOLC) {
                IFAIL = POLYTOPE_CONVERGED;
                return;
            }
            // A lower weight could not be matched by a finer tolerance any more, so the search
            // gives up with code 3. The equality is exact because std::max returns one of its
            // arguments unchanged.
            if (tol == POLYTOPE_TOL_FLOOR) return;
        }
        // The violation gained per unit of objective gained, clipped so that
        // the weight falls at least tenfold and at most a hundredfold.
        const double dg = w(rp.least_g) - w(rp.best_g);
        // Example: a least-violation record with g = 10, v = 1 and a best record with g = 4, v =
        // 1.3 give q = 0.3 / 6 = 0.05, so a weight of 1 falls to 0.05. A negative q gives the
        // hundredfold cut. When g hardly differs, 1.0 stands in and avoids a division by almost
        // zero.
        const double q = (std::fabs(dg) > TOLF) ? (w(rp.best_v) - w(rp.least_v)) / dg : 1.0;
        RHO = std::min(rho / 10.0, std::max(rho / 100.0, q));
        // A converged run hands its last edge to the next one; a run stopped by the signal starts
        // again with the full edge.
        if (code != POLYTOPE_CONVERGED) step = START_STEP;
    }
}

}  // namespace kv
