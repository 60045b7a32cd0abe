// The least-squares minimiser NDMIN: its set-up, iterations, convergence
// tests, line search and end, with the forward-difference Jacobian and the
// gradient it uses.
#include "optimise/least_squares.h"

#include <algorithm>
#include <cmath>

#include "frame/polling.h"
#include "optimise/derivative_free_search.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

/// The sum of squares below which the fit counts as exact.
constexpr double EXACT_FIT = 5.29e-19;
/// The small-gradient factor: converged when g'g < SMALL_GRADIENT sqrt(F).
constexpr double SMALL_GRADIENT = 2.3e-12;
/// The gradient test's term (eps^(1/3), as the library has it) and factor.
constexpr double GRADIENT_TERM = 6.134284127496963e-06;
constexpr double GRADIENT_FACTOR = 10000.0;
/// After this many iterations a small change of F alone ends the run.
constexpr int LATE_ITERATION = 10;

/// Where NDMIN keeps its arrays in W (1-based positions, M, N the sizes).
struct Layout {
    Layout(int m, int n) {
        const int packed = n == 1 ? 1 : n * (n - 1) / 2;
        rhs = m * n + m + n + 1;
        lpack = rhs + n;
        diag = lpack + packed;
        p = diag + n;
        y = p + n;
        g = y + n;
        u = g + n;
        v = u + m * n;
        sv = v + n * n;
        saved = sv + n;
        length = saved + n - 1;
    }
    int rhs, lpack, diag, p, y, g, u, v, sv, saved, length;
};

/// The sum of squares of f(1..m).
double sum_of_squares(int m, const double* f) { return KV_ZARNDOT(m, f, f); }

}  // namespace

int least_squares_work_length(int M, int N) { return Layout(M, N).length; }

void APJCBN(int& IFLAG, const int& M, const int& N, LSQRES lsqres, double* X, const double* FVEC, double* FJAC,
            const int& LJ, int* IW, const int& LIW, double* W, const int& LW) {
    ColMat<double> jac(FJAC, LJ);
    for (int i = 1; i <= N; ++i) {
        const double x = X[i - 1];
        const double h = LSQ_DIFFERENCE_STEP * (std::fabs(x) + 1.0);
        X[i - 1] = x + h;
        int flag = 0;
        lsqres(flag, M, N, X, W, IW, LIW, W, LW);
        X[i - 1] = x;
        if (flag < 0) {
            IFLAG = flag;
            return;
        }
        for (int j = 1; j <= M; ++j) jac(j, i) = (W[j - 1] - FVEC[j - 1]) / h;
    }
}

void LSQGRD(const int& M, const int& N, const double* FVEC, const double* FJAC, const int& LJ, double* G) {
    ColMat<const double> jac(FJAC, LJ);
    for (int i = 1; i <= N; ++i) G[i - 1] = 2.0 * KV_ZARNDOT(M, jac.col(i), FVEC);
}

void LSQDIF(const int& MAXCAL, const int& NF, const int& M, const int& N, LSQFUN lsqfun, const double& TOLREL,
            const double& TOLABS, const double& ETA, const double& ALFMIN, const double& ALFMAX, const double* P,
            const double& GP, double* X, double& FSUMSQ, double& ALPHA, double* FVEC, int& NCOUNT, int& INFORM,
            int* IW, const int& LIW, double* W, const int& LW) {
    double* trial_f = W;
    double* trial_j = W + M;
    double* trial_x = W + M + M * N;
    // A trial whose sum is not finite, or above 4(F + 1), enters the search
    // as 4(F + 1): never the best point, and a sum orders of magnitude above
    // F (a penalty for calculations that failed there) does not make the
    // interpolation put the next trial at a step whose change of F is lost
    // in the rounding of F.
    const double worse = 4.0 * (FSUMSQ + 1.0);
    double xtry = ALPHA, ftry = FSUMSQ, xbest = 0.0, fbest = FSUMSQ;
    double xw = 0.0, fw = 0.0, xv = 0.0, fv = 0.0, xa = 0.0, fa = 0.0, xb = 0.0, oldf = 0.0, xb1 = 0.0,
           scxbnd = 0.0, dlast = 0.0, xstep = 0.0, brakt = 0.0, rfac = 0.0, rmu = 0.0, reta = 0.0, tolx = 0.0;
    int state = 1, search = 0;
    NCOUNT = 0;
    for (;;) {
        NEWPTQ(TOLREL, TOLABS, ETA, ALFMIN, ALFMAX, xtry, ftry, GP, xbest, fbest, xw, fw, xv, fv, xa, fa, xb,
               oldf, xb1, scxbnd, dlast, xstep, brakt, rfac, rmu, reta, tolx, state, search);
        if (search != NEWPTQ_EVALUATE) break;
        VECSUM(N, xbest + xtry, P, X, trial_x);
        int flag = 0;
        lsqfun(flag, M, N, trial_x, trial_f, trial_j, M, IW, LIW, W, LW);
        ++NCOUNT;
        if (MAXCAL < NF + NCOUNT) {
            INFORM = LSQDIF_LIMIT;
            return;
        }
        OSBELL();
        if (take_abort_request()) {
            INFORM = INFORM_USER_ABORT;
            return;
        }
        if (flag < 0) {
            INFORM = flag;
            return;
        }
        ftry = sum_of_squares(M, trial_f);
        if (!std::isfinite(ftry) || ftry > worse) ftry = worse;
        // States 2 and 3 try a new point; 4 and 5 evaluate the point that is to be the best.
        if (ftry <= fbest || (state != 2 && state != 3)) STOREV(M, trial_f, FVEC);
    }
    if (search != NEWPTQ_DONE) {
        ALPHA = 0.0;
        INFORM = LSQDIF_NO_STEP;
        return;
    }
    FSUMSQ = fbest;
    ALPHA = xbest;
    VECSUM(N, ALPHA, P, X, X);
    INFORM = LSQDIF_STEP_TAKEN;
}

void GETALP(const int& M, const int& N, LSQFUN lsqfun, LSQMONFUN lsqmon, const int& IPRINT, const int& MAXCAL,
            const double& ETA, const double& STEPMX, double* X, double& FSUMSQ, double* FVEC, double* FJAC,
            const int& LJ, const double* SV, double* G, double* P, int& NITER, int& NF, LeastSquaresRun& RUN, int& Q,
            int& CODE, int* IW, const int& LIW, double* W, const int& LW) {
    RUN.svdold = 0;
    double gp = KV_ZARNDOT(N, G, P);
    if (gp > 0.0) {
        NEGVEC(N, P);
        gp = -gp;
    }
    RUN.pnorm = std::sqrt(KV_ZARNDOT(N, P, P));
    RUN.fprev = FSUMSQ;
    RUN.slope = gp;
    const double amax = STEPMX / (OPT_EPS + RUN.pnorm);
    RUN.alpha = 1.0;
    const double tolabs = RUN.pnorm > OPT_EPS ? OPT_EPS / (RUN.pnorm * OPT_RTEPS - gp) : OPT_RTEPS;
    // The Jacobian at the new point counts N evaluations, added before the
    // search so that its budget test sees them; a search that ends at the
    // budget keeps them, one without a step or stopped gives them back.
    NF += N;
    int count = 0;
    LSQDIF(MAXCAL, NF, M, N, lsqfun, OPT_RTEPS, tolabs, ETA, 0.0, amax, P, gp, X, FSUMSQ, RUN.alpha, FVEC, count, Q,
           IW, LIW, W, LW);
    ++NITER;
    NF += count;
    if (Q < 0 || Q == LSQDIF_NO_STEP) NF -= N;
    if (Q < 0 || Q == LSQDIF_LIMIT) {
        CODE = Q == LSQDIF_LIMIT ? INFORM_LIMIT : Q;
        return;
    }
    RUN.progress = (RUN.fprev - FSUMSQ) / RUN.fprev;
    // After a step the Jacobian there; without one the residuals at X again.
    CODE = Q == LSQDIF_STEP_TAKEN ? 1 : 0;
    lsqfun(CODE, M, N, X, FVEC, FJAC, LJ, IW, LIW, W, LW);
    if (Q == LSQDIF_NO_STEP) ++NF;
    else if (CODE >= 0) LSQGRD(M, N, FVEC, FJAC, LJ, G);
    if (CODE >= 0) CODE = INFORM_SUCCESS;
    if (lsqmon != nullptr && IPRINT >= 1 && NITER % IPRINT == 0)
        lsqmon(M, N, X, FVEC, FJAC, LJ, SV, RUN.rank, NITER, NF, IW, LIW, W, LW);
}

void NDMIN(const int& M, const int& N, LSQFUN lsqfun, LSQRES lsqres, LSQMONFUN lsqmon, const int& IPRINT,
           const int& MAXCAL, const double& ETA, const double& XTOL, const double& STEPMX, double* X,
           double& FSUMSQ, double* FVEC, double* FJAC, const int& LJ, int& NITER, int& NF, int& IFAIL, int* IW,
           const int& LIW, double* W, const int& LW) {
    NITER = 0;
    NF = 0;
    IFAIL = INFORM_INPUT_ERROR;
    const double xtole = std::fabs(XTOL) < OPT_EPS ? OPT_DEFAULT_XTOL : XTOL;
    // The comparisons are written so that a NaN is refused too.
    if (N < 1 || M < N || LJ < M || LIW < N || LW < least_squares_work_length(M, N) || !(xtole >= 0.0) ||
        !(ETA >= 0.0 && ETA <= 1.0) || !(xtole <= STEPMX) || MAXCAL < 1 || lsqfun == nullptr || lsqres == nullptr)
        return;

    const Layout at(M, N);
    VecRef<double> w(W);
    double* p = w.at(at.p);
    double* g = w.at(at.g);
    double* u = w.at(at.u);
    double* v = w.at(at.v);
    double* sv = w.at(at.sv);
    double* saved = w.at(at.saved);
    JacobianDecomposition svd(M, N);
    LeastSquaresRun run;
    run.rank = N;
    const auto monitor = [&] {
        if (lsqmon != nullptr) lsqmon(M, N, X, FVEC, FJAC, LJ, sv, run.rank, NITER, NF, IW, LIW, W, LW);
    };
    const auto monitored = [&] { return IPRINT >= 1 && NITER % IPRINT == 0; };

    // Set-up: residuals and Jacobian at the start (counted as one evaluation).
    int code = 2;
    lsqfun(code, M, N, X, FVEC, FJAC, LJ, IW, LIW, W, LW);
    NF = 1;
    if (code < 0) {
        IFAIL = code;
        return;
    }
    FSUMSQ = sum_of_squares(M, FVEC);
    LSQGRD(M, N, FVEC, FJAC, LJ, g);
    run.fprev = FSUMSQ;
    if (IPRINT >= 1) {
        ZEROVC(N, sv);
        monitor();
    }
    STOREV(N, X, saved);
    const double t3 = (GRADIENT_TERM + XTOL) * (GRADIENT_TERM + XTOL);
    const double a = xtole + OPT_EPS;
    // The convergence test at X, after the last step (alpha 0 when none was
    // taken). PROMISED: where no search of the iteration found a better
    // point, the largest fall of F their directions promised, |g'p|, which
    // stands for the change of F: a point that directions promising more
    // than the accuracy wanted in F cannot improve on has stalled, it has
    // not converged.
    const auto converged = [&](double promised = 0.0) {
        const double gg = KV_ZARNDOT(N, g, g);
        const double xn = std::sqrt(KV_ZARNDOT(N, X, X));
        const double f1 = FSUMSQ + 1.0;
        const double change = std::max(std::fabs(run.fprev - FSUMSQ), promised);
        return (NITER > 0 && a * (xn + 1.0) > run.pnorm * run.alpha && a * a * f1 > change &&
                f1 * f1 * t3 * GRADIENT_FACTOR > gg) ||
               FSUMSQ < EXACT_FIT || SMALL_GRADIENT * std::sqrt(FSUMSQ) > gg ||
               (NITER > LATE_ITERATION && a * a * f1 > change);
    };

    for (;;) {
        OSBELL();
        if (take_abort_request()) {
            code = INFORM_USER_ABORT;
            break;
        }
        STOREV(N, X, saved);
        if (MAXCAL < NF) {
            code = INFORM_LIMIT;
            break;
        }
        if (converged()) {
            code = INFORM_SUCCESS;
            break;
        }

        int search = LSQDIF_NO_STEP;
        bool ended = false;
        double promised = 0.0;
        do {
            // The direction: Gauss-Newton on the used rank, corrected on the rest.
            GETSVD(M, N, run.numrank, run.rank, code, run.progress, FJAC, LJ, sv, u, M, v, N, IW, run.fullrank,
                   run.svdold, svd);
            if (code == LSQ_DECOMPOSITION_FAILED) break;
            if (run.rank == 0) ZEROVC(N, p);
            else SVDSOL(M, N, run.rank, sv, u, v, FVEC, p, IW, W);
            const int k = N - run.rank;
            if (run.fullrank == 0 && k > 0) {
                const int npack = k == 1 ? 1 : k * (k - 1) / 2;
                int zerodir = run.rank == 0 ? 1 : 0;
                APVTHV(M, N, npack, k, OPT_EPS, lsqres, run.rank, IW, X, FVEC, FSUMSQ, zerodir, v, N, p,
                       w.at(at.lpack), w.at(at.diag), w.at(at.rhs), code, IW, LIW, W, LW);
                NF += 2 * k + k * (k - 1) / 2 + (zerodir == 0 ? k + 1 : 0);
                if (code < 0) break;
                int indef = 0;
                FORMEQ(M, N, k, npack, run.rank, OPT_EPS, FVEC, sv, u, M, w.at(at.lpack), w.at(at.diag),
                       w.at(at.rhs), IW, indef);
                LDLTSL(k, npack, w.at(at.lpack), w.at(at.diag), w.at(at.rhs), w.at(at.y));
                ADDVP2(N, k, run.rank, IW, v, N, w.at(at.y), p);
            }

            GETALP(M, N, lsqfun, lsqmon, IPRINT, MAXCAL, ETA, STEPMX, X, FSUMSQ, FVEC, FJAC, LJ, sv, g, p, NITER, NF,
                   run, search, code, IW, LIW, W, LW);
            if (code != INFORM_SUCCESS) break;
            // No acceptable step: the rank falls on the same decomposition.
            // At rank 0 the run ends: converged when the test holds here
            // (a point that no direction improves on may be the optimum).
            if (search == LSQDIF_NO_STEP) {
                run.svdold = 1;
                promised = std::max(promised, -run.slope);
                if (run.rank == 0) {
                    ended = true;
                    if (!converged(promised)) code = INFORM_NO_PROGRESS;
                }
            }
        } while (search == LSQDIF_NO_STEP && run.rank >= 1);
        if (code != INFORM_SUCCESS || ended) break;
    }

    IFAIL = code;
    if (IFAIL < 0 || IFAIL == INFORM_LIMIT) {
        // Back to the start of the last iteration, with its residuals.
        STOREV(N, saved, X);
        int flag = 0;
        lsqres(flag, M, N, X, FVEC, IW, LIW, W, LW);
        ++NF;
        if (flag >= 0) FSUMSQ = sum_of_squares(M, FVEC);
    }
    if (IPRINT > 0 && IFAIL != INFORM_INPUT_ERROR && !monitored()) monitor();
}

}  // namespace kv
