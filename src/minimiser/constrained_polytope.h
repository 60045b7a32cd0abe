// The constrained polytope search: minimises an objective g(x) of n
// variables under equality, inequality and range constraints and simple
// bounds, from function values alone, by a sequence of POLTOP runs on the
// exact penalty F(x) = rho g(x) + v(x) (v the sum of all violations). The
// first run (rho = 0) looks for a nearly feasible point; each later run
// lowers rho tenfold to a hundredfold until the largest violation at the
// best point is below the constraint tolerance. The work arrays carry the
// whole problem to the penalty function NDPF and the monitor MONCON; their
// layout is below (SPLITV, SPLITN).
//
// Integer work IW (LIW >= N + 8): 1..N+1 POLTOP's vertex order; N+2 NCON;
// N+3 NRANGE; N+4 NEQ; N+5 NINEQ; N+6 penalised runs started (0 in the
// feasibility run); N+7 evaluations of the current run; N+8 of the search.
// Real work W (LW >= N(N+7) + 2 NRANGE + 2 NCON + 10), R = N^2 + 6N +
// 2 NRANGE + 2: POLTOP's simplex, vertex values, direction and trial point
// (1..N^2+4N+1); range lower and upper limits; lower and upper bounds (to
// R-1); R the weight rho of the run; R+1 the threshold T = max(10, 1000
// TOLC); R+2..R+4 the least-violation record (g, v, largest violation m)
// and R+5.. its point; R+N+5 the best penalised record's F, R+N+6..R+N+8
// its g, v, m, then its NCON constraint values; then the NCON constraint
// values of the point being evaluated.
#pragma once

namespace kv {

/// The objective g at xc(1..n). iflag comes in 0; a negative value left in
/// it is a failure that ends the search with that code (g is then ignored).
using ConstrainedObjective = void (*)(int& iflag, const int& n, const double* xc, double& g);
/// All ncon constraint values at xc(1..n) into cval(1..ncon): equalities
/// (c = 0), then inequalities (c >= 0), then range constraints.
using ConstraintValues = void (*)(const int& n, const int& ncon, const double* xc,
                                  double* cval);

/// Positions in IW and W that depend on N and NRANGE (1-based).
struct ProblemPositions {
    int neq;          // IW: NEQ
    int nineq;        // IW: NINEQ
    int range_lower;  // W: NRANGE lower range limits
    int range_upper;  // W: NRANGE upper range limits
    int lower;        // W: N lower bounds
    int upper;        // W: N upper bounds
};
ProblemPositions SPLITV(int n, int nrange);

/// Positions of the counters and records (1-based; see the layout above).
struct RecordPositions {
    int runs, run_evals, search_evals;   // IW
    int rho, threshold;                  // W
    int least_g, least_v, least_m, least_x;
    int best_f, best_g, best_v, best_m, best_c;
    int current_c;
};
RecordPositions SPLITN(int n, int ncon, int nrange);

/// Evaluates the objective (into g) and the constraints (into the current
/// constraint values of W) at xc through the search's call-backs, then the
/// violations (each 0 or positive): |c| of an equality, max(0, -c) of an
/// inequality, c - up when c > up else max(0, lo - c) of a range
/// constraint and of each variable against its bounds; vsum their sum and
/// vmax the largest (0 when none). iflag: what the objective left.
void VIOLAT(int& iflag, const int& n, const double* xc, double& g, double& vsum, double& vmax,
            int* iw, const int& liw, double* w, const int& lw);

/// The penalty function, in POLTOP's objective form: fc = rho g + v at xc;
/// keeps the least-violation record (first evaluation of the search, then
/// strictly smaller m) and the best penalised record (first evaluation of
/// each run, then strictly smaller fc); iflag 3 ends a run when rho = 0 and
/// m < T/2, or rho > 0, m > T and the run has made 3N evaluations. A
/// negative objective code returns at once (fc, records, counters untouched).
void NDPF(int& iflag, const int& n, const double* xc, double& fc, int* iw, const int& liw,
          double* w, const int& lw);

/// The monitor, in POLTOP's monitor form: writes to the results unit
/// (RESULTS_FILE) an empty line, "CPolytope" I5 "  F =" g "  PF =" fbest
/// "  pF(high vertex) =" fhi "  ", "R =" rho "  Restarts =" I2 "   Evals.="
/// IW(N+8) as I5, then "  x" and the variables five to a line (1X each);
/// reals 1PE14.6. With an assessment monitor level of 20000 or more it then
/// adds (niter + ASSIT0, n, IW(N+8) + ASSNF0, g, x) to the progress graph
/// (optimise/monitor_hooks.h). ncall is not read.
void MONCON(const int& n, const int& niter, const double& fbest, const double& fhi,
            const int& nrestart, const int& ncall, const double* x, int* iw, const int& liw,
            double* w, const int& lw);

/// Minimises OBJECTIVE over X(1..N) under CONSTRAINTS: NEQ equalities,
/// NINEQ inequalities and NRANGE range constraints RNGLO(j) <= c <= RNGUP(j)
/// (declared length LDRNG), NCON = NEQ + NINEQ + NRANGE >= 1, and the bounds
/// BL, BU by IBOUND (0 as given, 1 all +-1e6, 2 all 0..1e6, 3 all those of
/// variable 1, written into BL and BU). IPRINT: POLTOP's monitor interval
/// (MONCON). MAXCAL: evaluations for the whole search. TOLF, TOLC (0..1):
/// objective and constraint tolerances, raised to POLYTOPE_TOL_FLOOR. RHO
/// (> 0): weight of the first penalised run; out the weight of the last one.
/// X: start in, the last run's best point out; FOBJ, CVAL(1..NCON): g and
/// the constraint values of the last run's best penalised point (1e20 and 0
/// when the first evaluation failed). IFAIL: 0 the largest violation is
/// below TOLC; 1 bad argument or no call-back (nothing evaluated or
/// written); 2 budget spent; 3 no acceptable point; -2 user abort;
/// otherwise the objective's negative code. Work: IW(LIW), W(LW).
void CPOLYT(const int& N, const int& NEQ, const int& NINEQ, const int& NRANGE, const int& NCON,
            const int& LDRNG, const int& IPRINT, const int& MAXCAL, double& TOLF, double& TOLC,
            const double* RNGLO, const double* RNGUP, const int& IBOUND, double* BL, double* BU,
            double& RHO, double* X, double& FOBJ, double* CVAL, int& IFAIL, int* IW,
            const int& LIW, double* W, const int& LW, ConstrainedObjective OBJECTIVE,
            ConstraintValues CONSTRAINTS);

}  // namespace kv
