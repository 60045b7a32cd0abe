// The polytope (simplex) minimiser: minimises a function of n variables from
// function values alone by moving a simplex of n + 1 vertices (reflection
// with doubling expansion, contraction, a halving reject step, shrinking,
// a rebuild after a long expansion, and restarts from a fresh regular
// simplex when progress stalls). The objective and the monitor are
// call-backs; the caller's work arrays travel to both unchanged, so a
// caller can keep the description of its problem in them. Nothing is
// allocated: every array comes from the caller.
#pragma once

namespace kv {

/// Result codes of the polytope minimisers (any other non-zero value is the
/// code an objective left in its flag). CPOLYT adds 1 and 3.
constexpr int POLYTOPE_CONVERGED = 0;
constexpr int POLYTOPE_BAD_INPUT = 1;
constexpr int POLYTOPE_BUDGET_SPENT = 2;
constexpr int POLYTOPE_NO_ACCEPTABLE_POINT = 3;
constexpr int POLYTOPE_USER_ABORT = -2;

/// Smallest relative tolerance the callers hand to POLTOP: the square root
/// of 2.3e-14 (the optimisation library's machine precision times 100).
constexpr double POLYTOPE_TOL_FLOOR = 1.51657508881031e-7;

/// Objective: the value at xc(1..n) into fc. iflag comes in 0; a non-zero
/// value left in it stops the search and becomes the result code. iuser,
/// user (lengths liuser, luser): the caller's work arrays, passed through.
using PolytopeObjective = void (*)(int& iflag, const int& n, const double* xc, double& fc,
                                   int* iuser, const int& liuser, double* user,
                                   const int& luser);

/// Monitor: iteration niter, the best value fbest at x(1..n), the highest
/// vertex value fhi of the iteration, restarts and counted evaluations so
/// far; the caller's work arrays, passed through.
using PolytopeMonitor = void (*)(const int& n, const int& niter, const double& fbest,
                                 const double& fhi, const int& nrestart, const int& ncall,
                                 const double* x, int* iuser, const int& liuser, double* user,
                                 const int& luser);

/// Builds a regular simplex of edge STEP whose first vertex is X(1..N) into
/// SIM (N x NP1, vertex j in column j) and evaluates its vertices 1..NP1 in
/// order into FV, adding each evaluation to NCALL; stops at the first one
/// that leaves IFAIL non-zero. FV(1..N) holds the turning vector meanwhile.
void INIPOL(const int& N, const int& NP1, const double& STEP, const double* X,
            PolytopeObjective FUNCT, int& NCALL, double* SIM, double* FV, int& IFAIL,
            int* IUSER, const int& LIUSER, double* USER, const int& LUSER);

/// Minimises FUNCT over N variables (NP1 = N + 1 vertices) from X.
/// MAXCAL: budget of counted evaluations, tested once per iteration (the
/// last move or restart may pass it). TOL: relative tolerance (callers raise
/// it to POLYTOPE_TOL_FLOOR first). IPRINT >= 1: MONIT every IPRINT
/// iterations and once at the end (MONIT may be null otherwise). STEP: edge
/// of the starting simplex in; each restart leaves in it the distance
/// between the lowest and the highest vertex. X: best vertex out, FBEST its
/// value from a final, uncounted evaluation. IFAIL: 0 on entry; out 0
/// converged, 2 budget spent, -2 user abort (COMMAND_STATE.ABORT_FLAG, read
/// once per iteration and cleared), otherwise the code FUNCT left. A failure
/// while the starting simplex is evaluated returns at once (X unchanged,
/// FBEST not set, no final evaluation). Work: IORD(NP1), SIM(N x NP1),
/// FV(NP1), C(N), D(N). Arguments are not checked.
void POLTOP(const int& N, const int& NP1, const int& MAXCAL, const double& TOL,
            const int& IPRINT, PolytopeObjective FUNCT, PolytopeMonitor MONIT, double& STEP,
            double* X, double& FBEST, int& IFAIL, int* IORD, double* SIM, double* FV, double* C,
            double* D, int* IUSER, const int& LIUSER, double* USER, const int& LUSER);

/// The driver of POLTOP (the assessment hands it its objective adapter and
/// UPOLYTMON): minimises FUNCT over N variables from X with at most about
/// MAXFUN evaluations and the relative tolerance TOL, monitored every
/// IPRINT iterations (none for IPRINT <= 0). IFAIL 1, with nothing
/// evaluated, when N < 1, MAXFUN < 1, TOL outside [0, 1], FUNCT null, LIW <
/// N + 1 or LW < N(N + 4) + 1. Otherwise TOL is raised in place to
/// POLYTOPE_TOL_FLOOR, and POLTOP runs with a starting edge of 0.1 on the
/// workspace: IW(1..N+1) the order list; W the simplex (N(N+1)), the vertex
/// values (N+1) and two vectors of N. IW, LIW, W, LW also go to FUNCT and
/// MONIT as their work arrays. X, F and IFAIL as POLTOP leaves them.
void UPOLYT(const int& N, const int& MAXFUN, double& TOL, const int& IPRINT,
            PolytopeObjective FUNCT, PolytopeMonitor MONIT, double* X, double& F, int& IFAIL,
            int* IW, const int& LIW, double* W, const int& LW);

}  // namespace kv
