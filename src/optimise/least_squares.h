// Nonlinear least squares without derivatives: minimise F(x) = f(x)'f(x)
// over m residuals f of n variables (m >= n) from residual values alone.
//
// NDMIN is the corrected Gauss-Newton method (Gill and Murray). The
// Jacobian is estimated by forward differences. Its singular value
// decomposition J = U S V' splits the right singular vectors into V1 (the
// used rank) and V2 (the rest). The Gauss-Newton step p1 = -V1 S1^-1 U1'f
// is taken in V1. While progress is slow, the correction y on V2 solves
// (V2'(J'J + T)V2) y = -V2'(J'f + T p1), with T = sum f_i grad^2 f_i
// estimated by second differences of the residuals (APVTHV) and the system
// factorised by a modified Cholesky factorisation (FORMEQ, FRMCHL). A
// safeguarded search from function values (LSQDIF, driving NEWPTQ) then
// chooses the step along p = p1 + V2 y.
//
// Every routine works on the caller's arrays (1-based in the comments below,
// column-major matrices); nothing is allocated inside the iteration. The
// residual routines are call-backs that get the solver's work arrays
// passed through.
#pragma once

#include <memory>

namespace kv {

/// Residuals only: IFLAG 0 on entry; store the M residuals at X(1..N) in
/// FVEC. A negative IFLAG on return stops the caller.
using LSQRES = void (*)(int& IFLAG, const int& M, const int& N, const double* X, double* FVEC,
                        int* IW, const int& LIW, double* W, const int& LW);

/// Residuals and Jacobian: IFLAG 0 the residuals into FVEC; 1 the Jacobian
/// into FJAC (column j in FJAC(1..M, j), leading dimension LJ) for the
/// residuals FVEC given at X; 2 both. X may be changed during the call and
/// is given back. A negative IFLAG on return stops the caller.
using LSQFUN = void (*)(int& IFLAG, const int& M, const int& N, double* X, double* FVEC,
                        double* FJAC, const int& LJ, int* IW, const int& LIW, double* W,
                        const int& LW);

/// Monitor: the point, its residuals and Jacobian, the singular values SV
/// (zeros before the first decomposition), the used rank, the iterations
/// and the evaluations so far.
using LSQMONFUN = void (*)(const int& M, const int& N, const double* X, const double* FVEC,
                           const double* FJAC, const int& LJ, const double* SV,
                           const int& RANK, const int& NITER, const int& NF, int* IW,
                           const int& LIW, double* W, const int& LW);

/// NDMIN's IFAIL and GETSVD's CODE when the Jacobian held a value that is
/// not finite or its decomposition failed.
constexpr int LSQ_DECOMPOSITION_FAILED = 4;
/// LSQDIF's codes.
constexpr int LSQDIF_STEP_TAKEN = 2;
constexpr int LSQDIF_NO_STEP = 3;
constexpr int LSQDIF_LIMIT = 4;

/// Relative forward-difference step of the Jacobian: h = 1.51657508881031e-4
/// (1 + |x_j|), that is 10^4 sqrt(eps).
constexpr double LSQ_DIFFERENCE_STEP = 1.51657508881031e-4;

/// The length NDMIN needs of its real work area: 2MN + M + N^2 + N(N-1)/2
/// + 8N, and one more when N = 1 (the packed triangle keeps one cell).
int least_squares_work_length(int M, int N);

/// The working storage of the decomposition of an M by N Jacobian (M >= N):
/// taken once, before the iteration (Eigen's Jacobi decomposition with a QR
/// step, in place of the platform routine).
class JacobianDecomposition {
public:
    JacobianDecomposition(int M, int N);
    ~JacobianDecomposition();
    JacobianDecomposition(const JacobianDecomposition&) = delete;
    JacobianDecomposition& operator=(const JacobianDecomposition&) = delete;
    /// J (M by N, leading dimension LJ) = U S V': the N singular values into
    /// SV, the thin U (M by N) with leading dimension LDU and V (N by N)
    /// with LDV. False, with nothing written, when J holds a value that is
    /// not finite or the decomposition did not succeed.
    bool decompose(const double* FJAC, int LJ, double* SV, double* U, int LDU, double* V, int LDV);

private:
    struct Storage;
    std::unique_ptr<Storage> storage_;
};

/// Forward-difference Jacobian of the residuals FVEC given at X: for each
/// variable i, h = LSQ_DIFFERENCE_STEP (|X(i)| + 1), the residuals at X +
/// h e_i by LSQRES (its own flag, 0) into W(1..M), FJAC(j, i) = (W(j) -
/// FVEC(j))/h; X(i) given back. A negative flag from LSQRES goes to IFLAG
/// and ends the call (X given back). IW, W are passed to LSQRES.
void APJCBN(int& IFLAG, const int& M, const int& N, LSQRES lsqres, double* X, const double* FVEC,
            double* FJAC, const int& LJ, int* IW, const int& LIW, double* W, const int& LW);

/// G(i) = 2 sum_j FJAC(j, i) FVEC(j), i = 1..N: the gradient of F.
void LSQGRD(const int& M, const int& N, const double* FVEC, const double* FJAC, const int& LJ,
            double* G);

/// The numerical rank: ORDER(1) the index of the largest singular value
/// (the first on ties), then in ascending order every other index whose
/// value is at least 2.3e-15 times the largest (NUMRANK of them in all),
/// and the negligible ones from ORDER(N) downwards.
void SETRNK(const int& N, const double* SV, int* ORDER, int& NUMRANK);

/// ORDER(2..NUMRANK) in descending order of SV (a selection sort; nothing
/// for NUMRANK of 2 or less).
void KV_ZARNSORDER(const int& N, const double* SV, int* ORDER, const int& NUMRANK);

/// The gap rule on the sorted values s_ORDER(1) >= ... >= s_ORDER(NUMRANK):
/// RANK is the i in 1..NUMRANK-1 with the least s1/s_i + s_(i+1)/s_NUMRANK
/// (the first least); 1 when NUMRANK is 2 or less.
void KV_ZARNSPLIT(const int& N, const int& NUMRANK, const double* SV, const int* ORDER, int& RANK);

/// Drops small values: RANK 0 or 1 becomes 0; otherwise with s the value at
/// ORDER(RANK) and limit = 10^(INT(log10 s) + 1) (INT towards zero), RANK
/// falls by one and goes on falling while the value at ORDER(RANK) is below
/// the limit.
void REDRNK(const int& N, const double* SV, const int* ORDER, int& RANK);

/// Decomposition and rank decision of one iteration. Unless SVDOLD: CODE
/// LSQ_DECOMPOSITION_FAILED when SVD fails (nothing else changed); otherwise SV, U, V
/// of FJAC, NUMRANK and ORDER by SETRNK, RANK = min(RANK, NUMRANK); when
/// PROGRESS > 0.1, or > 0.01 with FULLRANK 1: FULLRANK 1, RANK = NUMRANK,
/// done. Otherwise (and always with SVDOLD) the reduction: ORDER(2..NUMRANK)
/// sorted; with PROGRESS <= 0.01 the gap rule (FULLRANK 1) or REDRNK
/// (FULLRANK 0); FULLRANK 0. CODE 0 unless the decomposition failed.
void GETSVD(const int& M, const int& N, int& NUMRANK, int& RANK, int& CODE, const double& PROGRESS,
            const double* FJAC, const int& LJ, double* SV, double* U, const int& LDU, double* V,
            const int& LDV, int* ORDER, int& FULLRANK, const int& SVDOLD, JacobianDecomposition& SVD);

/// The Gauss-Newton step on the used rank: W(i) = (u_k'f)/s_k with k =
/// ORDER(i), i = 1..RANK, and P = -sum W(i) v_k. U is M by N (leading
/// dimension M), V is N by N (leading dimension N).
void SVDSOL(const int& M, const int& N, const int& RANK, const double* SV, const double* U,
            const double* V, const double* FVEC, double* P, const int* ORDER, double* W);

/// Second differences of phi(z) = sum_j FVEC(j) r_j(X + z) (r by LSQRES,
/// phi(0) = FSUMSQ) along the K directions v_i = column ORDER(RANK + i) of
/// V: DIAG(i) ~ v_i'T v_i, LPACK (strict lower triangle packed by rows,
/// NPACK cells) ~ v_i'T v_l, and, unless ZERODIR, RHS(i) ~ v_i'T P (0 with
/// ZERODIR). ZERODIR (in/out): 1 when there is no direction; set here when
/// P is 0. Steps h = sqrt(H2), H2 = 10^4 sqrt(EPS); 2K + K(K-1)/2
/// evaluations, and K + 1 more without ZERODIR. Points in W(1..2N),
/// residuals in W(2N+1..2N+M); W and IW are passed to LSQRES. A negative
/// flag from LSQRES goes to IFLAG and ends the call at once. K < 1: nothing.
void APVTHV(const int& M, const int& N, const int& NPACK, const int& K, const double& EPS,
            LSQRES lsqres, const int& RANK, const int* ORDER, const double* X, const double* FVEC,
            const double& FSUMSQ, int& ZERODIR, const double* V, const int& LDV, const double* P,
            double* LPACK, double* DIAG, double* RHS, int& IFLAG, int* IW, const int& LIW,
            double* W, const int& LW);

/// The correction's system from APVTHV's terms: for t = 1..K, k =
/// ORDER(RANK + t): DIAG(t) += s_k^2 and RHS(t) = -s_k (u_k'f) - RHS(t);
/// then FRMCHL with DELTA = EPS. The system is (S2^2 + V2'T V2) y =
/// -(S2 U2'f + V2'T p1). INDEF: FRMCHL's index.
void FORMEQ(const int& M, const int& N, const int& K, const int& NPACK, const int& RANK,
            const double& EPS, const double* FVEC, const double* SV, const double* U,
            const int& LDU, double* LPACK, double* DIAG, double* RHS, const int* ORDER, int& INDEF);

/// Modified Cholesky factorisation L D L' = A + E (E a non-negative
/// diagonal) of the K by K symmetric A held as its diagonal DIAG and its
/// strict lower triangle LPACK (packed by rows; NPACK cells, 1 when K = 1):
/// L's strict lower triangle replaces LPACK and D replaces DIAG. DELTA: in
/// the relative bound, out delta = max(DELTA max(xi, gamma), DELTA) (xi, gamma
/// the largest off-diagonal and diagonal magnitudes). INDEF: the diagonal
/// that received the largest lift of a pivot below delta (the later one on
/// ties), 0 when none.
void FRMCHL(const int& K, const int& NPACK, double& DELTA, double* LPACK, double* DIAG, int& INDEF);

/// P(i) += sum_j Y(j) V(i, ORDER(RANK + j)), j = 1..K.
void ADDVP2(const int& N, const int& K, const int& RANK, const int* ORDER, const double* V,
            const int& LDV, const double* Y, double* P);

/// Search along P from X (sum of squares FSUMSQ, directional derivative GP
/// of F) by NEWPTQ with the relative and absolute tolerances, ETA, the
/// least and largest step and the first trial ALPHA. Each trial X + a P is
/// built in W(M+MN+1..M+MN+N), its residuals go to W(1..M) by LSQFUN (flag
/// 0, Jacobian area W(M+1..), leading dimension M); NCOUNT counts them and
/// FVEC takes those of the best trial. INFORM: LSQDIF_STEP_TAKEN (X, FSUMSQ,
/// ALPHA, FVEC updated); LSQDIF_NO_STEP (ALPHA 0, X and FSUMSQ unchanged);
/// LSQDIF_LIMIT when MAXCAL < NF + NCOUNT after a trial; -2 the user's
/// request to stop (read and cleared at every trial); another negative
/// value LSQFUN's flag. A trial whose sum is not finite, or above
/// 4(FSUMSQ + 1), enters the search as 4(FSUMSQ + 1) (never taken).
void LSQDIF(const int& MAXCAL, const int& NF, const int& M, const int& N, LSQFUN lsqfun,
            const double& TOLREL, const double& TOLABS, const double& ETA, const double& ALFMIN,
            const double& ALFMAX, const double* P, const double& GP, double* X, double& FSUMSQ,
            double& ALPHA, double* FVEC, int& NCOUNT, int& INFORM, int* IW, const int& LIW,
            double* W, const int& LW);

/// What a run of NDMIN carries from one iteration to the next: the used and
/// the numerical rank, FULLRANK (1 when the last rank decision kept the
/// numerical rank), SVDOLD (1: the next direction reuses the decomposition),
/// the relative fall of F in the last search (10 at the start, so that the
/// first iteration keeps the full rank), F before it, its step, |p| and g'p.
struct LeastSquaresRun {
    int rank = 0, numrank = 0, fullrank = 1, svdold = 0;
    double progress = 10.0, fprev = 0.0, alpha = 0.0, pnorm = 0.0;
    /// g'p (at most 0) of the last search's direction.
    double slope = 0.0;
};

/// One line search of NDMIN along P and its aftermath: P reversed when it
/// points uphill (G the gradient), LSQDIF from the step 1 with the largest
/// step STEPMX/(eps + |p|) and the tolerances sqrt(eps) and eps/(|p|
/// sqrt(eps) - g'p) (sqrt(eps) when |p| <= eps); NITER + 1; NF + the
/// search's evaluations, and the N of the Jacobian at a new point. Q is the
/// search's code. After a step the Jacobian there (LSQFUN flag 1) and G;
/// without one the residuals at X again (flag 0, one more in NF). The
/// monitor (SV the singular values) when IPRINT >= 1 divides NITER. CODE:
/// INFORM_SUCCESS to go on, INFORM_LIMIT, or a negative stop (the search's
/// or LSQFUN's).
void GETALP(const int& M, const int& N, LSQFUN lsqfun, LSQMONFUN lsqmon, const int& IPRINT, const int& MAXCAL,
            const double& ETA, const double& STEPMX, double* X, double& FSUMSQ, double* FVEC, double* FJAC,
            const int& LJ, const double* SV, double* G, double* P, int& NITER, int& NF, LeastSquaresRun& RUN, int& Q,
            int& CODE, int* IW, const int& LIW, double* W, const int& LW);

/// The least-squares minimiser. LSQFUN gives residuals and Jacobian, LSQRES
/// the residuals; LSQMON (may be null) is called at the start and every
/// IPRINT iterations (IPRINT <= 0: never). MAXCAL: the evaluation budget;
/// ETA (0..1): the search's accuracy; XTOL: the accuracy in x (below 2.3e-16
/// in magnitude: 1.51657508881031e-7); STEPMX: the largest step. X: start in,
/// final point out; FSUMSQ, FVEC, FJAC (leading dimension LJ >= M): its
/// sum, residuals and Jacobian. NITER: iterations; NF: the residual
/// evaluations, the N of the first Jacobian not counted. IW: LIW >= N
/// (the order of the singular values); W: LW >=
/// least_squares_work_length(M, N).
/// IFAIL: 0 converged; 1 an argument refused (no evaluation); 2 the budget
/// spent; 3 no acceptable step after the rank fell to 0 where the convergence
/// test, with the largest change of F that the iteration's directions
/// promised (|g'p|) in place of the change made, does not hold (0 when it does);
/// LSQ_DECOMPOSITION_FAILED; -2 the user's request to stop (cleared); any
/// other negative value a call-back's flag. On 2 and negative codes X is
/// the point at the start of the last iteration, with its residuals and sum.
void NDMIN(const int& M, const int& N, LSQFUN lsqfun, LSQRES lsqres, LSQMONFUN lsqmon,
           const int& IPRINT, const int& MAXCAL, const double& ETA, const double& XTOL,
           const double& STEPMX, double* X, double& FSUMSQ, double* FVEC, double* FJAC,
           const int& LJ, int& NITER, int& NF, int& IFAIL, int* IW, const int& LIW, double* W,
           const int& LW);

}  // namespace kv
