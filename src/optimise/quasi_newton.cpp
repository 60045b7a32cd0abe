/*
 * Minimises a function under linear constraints with an active-set, quasi-Newton method. LCQDR
 * checks its input, scales the constraints and finds a feasible point, then loops: it brings the
 * projected gradient and the Hessian factor hl, hd up to date, tests for convergence, and either
 * searches along a new direction or tests the multipliers. ADDCRI takes a blocking constraint into
 * the working set, and DELCRI drops one with a negative multiplier. Factors, projected gradient
 * and index lists describe the same working set, so the order of the updates within a pass
 * matters.
 */
#include "optimise/quasi_newton.h"

#include <algorithm>
#include <cmath>

#include "optimise/active_set_factor.h"
#include "optimise/hessian_factor.h"
#include "optimise/input_checks.h"
#include "optimise/monitor_gate.h"
#include "optimise/projected_gradient.h"
#include "optimise/search_direction.h"
#include "optimise/zero_multipliers.h"
#include "optimise/zero_setting_fallback.h"

namespace kv {

namespace {

/// Length of the projected-gradient and active-set histories.
constexpr int HISTORY = 20;
/// Listing style of this minimiser's monitor calls.
constexpr int LCQDR_STYLE = 3;
/// Smallest multiplier reported with no active inequality (and its negation
/// the largest).
constexpr double NO_INEQUALITY_MULTIPLIER = 1e5;
/// alamin on entry.
constexpr double ALAMIN_START = 1e6;

// REFMUL: one refinement of the multipliers from the residual of the
// stationarity condition u = g - sum lambda(j) b(kactiv(j)). w: 3n reals.
void refine_multipliers(int n, int ngc, int nactiv, const int* kactiv, const double* agc,
                        int lagc, const double* g, const double* rt, int lel, const double* qt,
                        int lqt, double* clamda, double* w) {
    ColMat<const double> A(agc, lagc);
    // w is cut into three parts of n reals: the residual u, the correction d and the work area of
    // LAGMUL.
    double* u = w;
    double* d = w + n;
    double* work = w + 2 * n;
    for (int i = 0; i < n; ++i) u[i] = g[i];
    for (int j = 1; j <= nactiv; ++j) {
        const int k = kactiv[j - 1];
        const double lam = clamda[j - 1];
        // Upper sides have negated normals, so taking away lam times the normal turns into an
        // addition for them. For an upper bound on variable 2 the normal is -e2, and u(2) grows by
        // lam.
        if (k <= n) {
            u[k - 1] -= lam;
        } else if (k <= 2 * n) {
            u[k - n - 1] += lam;
        } else if (k <= 2 * n + ngc) {
            const double* a = A.col(k - 2 * n);
            for (int i = 0; i < n; ++i) u[i] -= lam * a[i];
        } else {
            const double* a = A.col(k - 2 * n - ngc);
            for (int i = 0; i < n; ++i) u[i] += lam * a[i];
        }
    }
    // The correction comes from the same triangular factor as the multipliers themselves, with the
    // residual in place of the gradient.
    LAGMUL(n, nactiv, rt, lel, u, qt, lqt, d, work);
    for (int j = 0; j < nactiv; ++j) clamda[j] += d[j];
}

// The zero pre-pass: a general equality with both bounds 0 forces to zero
// the variables whose coefficients cannot be balanced by others.
void zero_prepass(int n, int ngc, const double* agc, int lagc, const int* istate, double* bl,
                  double* bu) {
    ColMat<const double> A(agc, lagc);
    auto fix = [&](int j) {
        bl[ngc + j - 1] = 0.0;
        bu[ngc + j - 1] = 0.0;
    };
    // The test against 0 is exact. Scaling does not disturb it, since 0 divided by a factor stays
    // 0.
    auto zero_row = [&](int i) {
        return istate[i - 1] == 0 && bl[i - 1] == 0.0 && bu[i - 1] == 0.0;
    };
    for (int i = 1; i <= ngc; ++i) {
        if (!zero_row(i)) continue;
        // First pass: a row without negative coefficients, such as x1 + 2 x3 = 0, sets x1 and x3
        // to zero. The argument holds for variables that cannot be negative; lower bounds are not
        // read here.
        bool nonnegative = true;
        for (int j = 1; j <= n; ++j)
            if (A(j, i) < 0.0) nonnegative = false;
        if (nonnegative)
            for (int j = 1; j <= n; ++j)
                if (A(j, i) > 0.0) fix(j);
    }
    // Second pass: a variable whose upper bound is already 0 counts as fixed, so this pass builds
    // on the first one and on the rows before it. In x1 - x2 = 0 with x2 fixed, nothing can
    // balance x1 and it is fixed too. The rows are walked once, so a late fix does not reopen an
    // earlier row.
    for (int i = 1; i <= ngc; ++i) {
        if (!zero_row(i)) continue;
        bool negative_free = false, positive_free = false;
        for (int j = 1; j <= n; ++j) {
            if (A(j, i) < 0.0 && bu[ngc + j - 1] != 0.0) negative_free = true;
            if (A(j, i) > 0.0 && bu[ngc + j - 1] != 0.0) positive_free = true;
        }
        if (negative_free) {
            if (!positive_free)
                for (int k = 1; k <= n; ++k)
                    if (A(k, i) < 0.0) fix(k);
        } else {
            for (int j = 1; j <= n; ++j)
                if (A(j, i) > 0.0) fix(j);
        }
    }
}

// Signature of the active set from its last five entries (powers of 13).
int active_set_signature(int nactiv, const int* kactiv) {
    // The order of the entries counts: 2, 5, 7 gives (2 * 13 + 5) * 13 + 7 = 410. Different sets
    // may share a value, and a change ahead of the last five entries goes unseen. Fewer than three
    // entries always give 0.
    if (nactiv < 3) return 0;
    const int count = std::min(nactiv, 5);
    int s = 0;
    for (int k = nactiv - count + 1; k <= nactiv; ++k) s = 13 * s + kactiv[k - 1];
    return s;
}

// Drops the oldest entry and shifts the rest down, so h[0] is the oldest value and h[HISTORY - 1]
// the newest.
template <typename T>
void push_history(T* h, T v) {
    for (int k = 0; k < HISTORY - 1; ++k) h[k] = h[k + 1];
    h[HISTORY - 1] = v;
}

}  // namespace

// One settings object for the whole program, built on first use. LCQDR writes to it as well as
// reading it, so runs share its contents.
OPTIMISER_SETTINGS& optimiser_settings() {
    static OPTIMISER_SETTINGS settings;
    return settings;
}

double STEP1(const double& f, const double& fest, const double& gtp, const double& alfmax) {
    const double d = std::fabs(f - fest);
    // The step to the minimum of a parabola with slope gtp at 0 and expected drop d, used if it is
    // at most 1. With f = 10, fest = 9 and gtp = -4, d is 1 and the step 0.5. The two conditions
    // together force gtp below 0, so the division is defined.
    const double alpha = (2.0 * d <= -gtp && d >= OPT_EPS) ? -2.0 * d / gtp : 1.0;
    return std::min(alpha, alfmax);
}

void CHSLM1(const int& nequal, const int& nactiv, const double* clamda, double& amin,
            double& amax, int& jmin) {
    // Equalities hold the first nequal places and are left out, as their multipliers may have
    // either sign. Without inequalities amin is a large positive value, so a test for a negative
    // multiplier fails.
    if (nactiv <= nequal) {
        amin = NO_INEQUALITY_MULTIPLIER;
        amax = -NO_INEQUALITY_MULTIPLIER;
        jmin = 0;
        return;
    }
    amin = clamda[nequal];
    amax = clamda[nequal];
    jmin = nequal + 1;
    for (int j = nequal + 2; j <= nactiv; ++j) {
        const double v = clamda[j - 1];
        // The strict comparison keeps the first of equal minima. With nequal = 1 and multipliers
        // -9, 2, -3 the result is amin = -3, jmin = 3, amax = 2.
        if (v < amin) {
            amin = v;
            jmin = j;
        }
        if (v > amax) amax = v;
    }
}

void ADDCRI(const int& n, const int& ngc, const int& lngc, const int& nai, const double& alpha,
            const double& alfmax, const int& jblk, const double* rate, int& nactiv, int& ninact,
            int& nz, int* kactiv, double* rtol, double* r, const double* agc, const int& lagc,
            double* rt, const int& lel, double* qt, const int& lqt, double* cs, double* sn,
            bool& added) {
    // The constraint joins only if the step went exactly to its bound, hence the exact comparison.
    // A step bound of 0 with a blocking constraint also qualifies, and the set then changes
    // without a move.
    added = alpha == alfmax && jblk != 0;
    // Residuals are linear along the step, so they are moved by alpha * rate rather than formed
    // again. This must come before ADDPRM, while r and rate still share one order and nactiv is
    // the old count.
    if (alfmax != 0.0)
        add_multiple(nai - nactiv, alpha, rate, r, r);
    if (!added) return;
    int jadd = 0;
    double znorm = 0.0;
    ADDPRM(nactiv, ninact, nz, jblk, kactiv, rtol, r, jadd);
    // The rotations left in cs and sn are read on the next pass, when GETZTG and GTPHQ carry their
    // data over to the smaller null space.
    ADDCON(n, nactiv, ngc, jadd, KV_FALSE, agc, lagc, lngc, rt, lel, qt, lqt, cs, sn, znorm);
}

// Writes the null-space part of p to pz, in the reversed column order of ztg, whatever it returns.
// The result is alpha, or 0 when that part is negligible beside p; an empty null space also gives
// 0.
double null_space_step(const int& n, const int& nz, const double* qt, const int& lqt, const double* p,
                       double* pz, const double& alpha, const double& rteps) {
    ColMat<const double> Q(qt, lqt);
    if (nz > 0) columns_dot(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), p, pz);
    return vec_norm(pz, nz) <= rteps * vec_norm(p, n) ? 0.0 : alpha;
}

// Once the constraints are scaled, each way out goes through run.unscale(). Only the normal exit
// writes f, brings clamda to the unscaled constraints and forms res anew; a stop request returns
// without these.
void LCQDR(const LOGICAL& lzero, int& ndep, const LOGICAL& vertex, const int& n, const int& ngc,
           const int& lngc, const int& lcon, double* agc, const int& lagc, int& ibound,
           double* bl, double* bu, const int& lb, const int* istate, int& iac, OBJFUN objfun,
           LSRCH lsrch, const int& /*spare*/, MONFUN monnul, MONFUN monit, const int& msglvl,
           const int& nout, const int& maxit, const double& eta, double& xtol,
           const double& stepmx, const double& fest, double* x, double& f, double& ztgnm,
           int& nactiv, double& alamin, double* res, double* ztg, double* clamda, int* kactiv,
           double* rt, const int& lel, double* qt, const int& lqt, double* hl, const int& lhl,
           double* hd, int& inform, int* iw, const int& liw, double* w, const int& lw) {
    // Set-up 1, 2: input checks.
    ztgnm = 0.0;
    const int m = ngc;
    const int big_n = std::max(n, ngc);
    double rteps = 0.0, epsr4 = 0.0, epsr3 = 0.0, alpha = 0.0, bigbnd = 0.0;
    // The two sums are the least lengths of iw and w. With n = 10 and ngc = 4 they are 20 + 4 +
    // 160 = 184 integers and 240 + 36 = 276 reals.
    CHLCIN(n, ngc, iac, ibound, 2 * big_n + m + 160, 24 * big_n + 9 * m, liw, lw, lcon, lagc,
           lngc, lqt, lel, maxit, bl, bu, lb, istate, eta, stepmx, xtol, fest, rteps, epsr4,
           epsr3, alpha, bigbnd, inform);
    alamin = ALAMIN_START;
    if (inform != 0) return;
    // Set ahead of the test so that the bare return below carries the code. The strict triangle
    // needs n(n-1)/2 places, 6 for n = 4, and a length of 0 is refused even for n = 1.
    inform = INFORM_INPUT_ERROR;
    if (lhl < n * (n - 1) / 2 || lhl == 0) return;
    std::fill(res, res + 2 * (n + ngc), 0.0);
    inform = INFORM_SUCCESS;

    LcqdrRun run{n,     ngc, big_n, agc,    lagc,   bl,  bu,     istate, ndep, iac,
                 ibound, vertex, msglvl, nout, monnul, monit, x, res, clamda, kactiv,
                 rt,    lel, qt,    lqt,    nactiv, iw,  liw,    w,      lw};

    // 3, 4: scaling, state copy, zero pre-pass.
    run.scale();
    run.refresh();
    if (is_true(lzero)) {
        // The starting x is saved before phase 1 runs. The pre-pass then writes zeros over the
        // caller's own bounds in bl and bu.
        std::copy(x, x + n, run.x0());
        zero_prepass(n, ngc, agc, lagc, istate, bl, bu);
    }

    // 5, 6: feasible point, with the fallback when asked.
    const int pinform = run.phase1_with_retry();
    if (pinform != 0) {
        // The fallback is tried only if lzero is set and phase 1 reported no feasible point. Every
        // failure of phase 1 reaches the caller under that same code.
        if (!is_true(lzero) || pinform != INFORM_NO_FEASIBLE_POINT ||
            !zero_setting_fallback(run)) {
            run.unscale();
            inform = INFORM_NO_FEASIBLE_POINT;
            return;
        }
    }

    // Workspace regions.
    double* g = run.g();
    double* p = run.p();
    double* cs = run.cs();
    double* sn = run.sn();
    double* rate = run.rate();
    double* ratio = w;
    double* pz = run.pz();
    double* gold = run.gold();
    double* ztgo = run.ztgo();
    double* rtol = run.rtol();
    // wrk and ratio both start at w, so neither keeps its contents across a call that uses the
    // other. Nothing that must last from one step to the next may be put there.
    double* wrk = w;
    const int nequal = run.nequal;
    const int nai = run.nai;
    int ninact = run.ninact;
    int nz = run.nz;
    const int lngc1 = std::max(ngc, 1);
    // msglvl packs two numbers: 2005 means mode 2 and a report frequency of 5.
    const int monmode = msglvl / 1000;
    const int msgfrq = msglvl % 1000;
    OPTIMISER_SETTINGS& settings = optimiser_settings();
    const bool relative = is_true(settings.RELATIVE_TESTS);
    // Turns the tolerances below into relative ones, or leaves them absolute when the factor is 1.
    auto scaled_by = [&](double v) { return relative ? std::fabs(v) + 1.0 : 1.0; };

    // 7-9: start of the minimisation.
    settings.OBJECTIVE_ORIGIN = 0.0;
    double F = 0.0;
    int nfun = 1;
    // inform doubles as the mode argument: 2 asks for F and its gradient, and a negative value on
    // return ends the run.
    inform = 2;
    objfun(inform, n, x, F, g, iw, liw, w, lw);
    if (inform < 0) {
        run.unscale();
        return;
    }
    // gold holds the gradient that ztg was formed from. The updates after a change of working set
    // need that one, not the gradient at the new point.
    std::copy(g, g + n, gold);
    double cbound = 0.0, cond = 0.0;
    if (nz >= 1) {
        // The projected Hessian starts as the identity. For nz = 4 the bound on its condition is 1
        // / (2 * 2.3e-16 * 100), about 2.2e13.
        std::fill(hl, hl + nz * (nz - 1) / 2, 0.0);
        std::fill(hd, hd + nz, 1.0);
        cbound = 1.0 / (std::sqrt(static_cast<double>(nz)) * OPT_EPS * 100.0);
        cond = 1.0;
    }
    double xnorm = vec_norm(x, n);
    double Fold = F;
    int iter = 0, nnull = 0, nsame = 0;
    bool first = true;
    LOGICAL test1ok = KV_TRUE;
    bool fullstep = false, added = false, resolved = false;
    LOGICAL deleted = KV_FALSE, lsfail = KV_FALSE, multtest = KV_FALSE;
    double zhist[HISTORY] = {};
    int sighist[HISTORY] = {};
    double fhist[HISTORY] = {};
    int mcount = msgfrq;
    double pnorm = 0.0, alfmax = 0.0, alamax = 0.0, tolm = 0.0;
    int jblk = 0, jmin = 0;
    // clamda belongs to the current point and working set.
    bool multipliers_current = false;

    // LCOUT hands a call on only when it is the last or there is a
    // frequency: the others (every call of a quiet run) are not made.
    auto monitor = [&](bool final_call) {
        if (!final_call && msgfrq <= 0) return;
        LCOUT(monit, msgfrq, mcount, monmode, nout, run.monbuf(), 0, n, ngc, nactiv, nequal, nai,
              2 * (n + ngc), n + ngc, KV_TRUE, run.ninf, iter, nfun, F, x, ztgnm, alamin, alamax,
              jmin, clamda, res, run.scale_factors(), lngc1, kactiv, run.states(), LCQDR_STYLE,
              multtest, cond, KV_TRUE, to_logical(final_call), iw, liw, w, lw);
    };

    // Says where control goes next. Direction and MultTest stay in the inner loop; AfterStep goes
    // on to the updates at the end of the pass, and NextIter skips them. Leave takes the normal
    // exit, Abort the short one.
    enum class Go { Direction, MultTest, AfterStep, NextIter, Leave, Abort };
    Go go = Go::Direction;
    for (;;) {
        // 1-3: evaluation limit, lack of progress, stagnation.
        inform = INFORM_LIMIT;
        // inform is set before each test, so a break carries the matching code out of the loop.
        if (nfun > maxit) break;
        inform = INFORM_NO_PROGRESS;
        // Counts deletions and zero steps in a row, which could otherwise go on without progress.
        // With n = 5 the eleventh one stops the run.
        if (nnull > 2 * n) break;
        if (nsame > 2 * n && nsame > 30) {
            // Stagnation needs both signs: a projected gradient that grew or changed by less than
            // a tenth of its newest value, and hardly any drop in F. Norms of 1.05 then 1.0 meet
            // the first. zhist moves with every step but fhist only with a new signature, so the
            // two may span different numbers of steps.
            const double znew = zhist[HISTORY - 1], zold = zhist[0];
            const double fnew = fhist[HISTORY - 1], fold20 = fhist[0];
            if ((znew / 10.0 > std::fabs(zold - znew) || znew > zold) &&
                fnew > fold20 - 0.01 * xtol * (std::fabs(fnew) + 1.0)) {
                inform = INFORM_STAGNATION;
                break;
            }
        }

        // 4: projected gradient and Hessian factor.
        nz = n - nactiv;
        if (nz == 0) {
            ztgnm = 0.0;
        } else {
            const bool del = is_true(deleted);
            // First ztg is carried over to the new working set with the old gradient, and the
            // result is kept as ztgo. Only then is it formed from g, so that ztgo and ztg differ
            // by the gradient alone when GTPHQ compares them.
            if ((del || added) && !resolved)
                GETZTG(added ? 3 : 2, n, nactiv, qt, lqt, gold, cs, sn, ztg, ztgnm);
            if (!first) std::copy(ztg, ztg + nz, ztgo);
            // Skipped after a deletion or a zero step: g has not changed since, so the updated ztg
            // is already current.
            if (!del && (alpha != 0.0 || first || resolved))
                GETZTG(1, n, nactiv, qt, lqt, g, cs, sn, ztg, ztgnm);
            if (!first) {
                // ZMULQ was handed the Hessian factor itself, so its step is not passed on to
                // GTPHQ a second time.
                if (resolved) alpha = 0.0;
                const double steplen = del ? alpha : null_space_step(n, nz, qt, lqt, p, pz, alpha, rteps);
                int job = del ? 2 : 3;
                GTPHQ(job, n, nactiv, to_logical(added), steplen, cs, sn, pz, ztgo, ztg, hl, lhl,
                      hd, cbound, cond, wrk, 2 * n);
                inform = INFORM_OVERFLOW;
                // job is passed by reference, and a value of 1 on return is treated as overflow.
                if (job == 1) break;
            }
        }

        // 5: count the iteration, poll the abort flag, report.
        if (!((is_true(deleted) || alpha == 0.0) && !first && !resolved)) {
            // A pass that only deleted a constraint or took a zero step is not counted, polled or
            // reported. The first pass and one that follows ZMULQ are.
            ++iter;
            if (take_abort_request()) {
                inform = INFORM_USER_ABORT;
                go = Go::Abort;
                break;
            }
            monitor(false);
        }

        // 6: convergence tests.
        first = resolved = added = false;
        // Without this reset the AfterStep or NextIter of the last pass would keep the inner loop
        // from running.
        go = Go::Direction;
        bool test2 = false;
        // F is compared as the run holds it, without OBJECTIVE_ORIGIN.
        if (is_true(settings.STOP_AT_TARGET) && F < settings.STOP_TARGET) {
            inform = INFORM_SUCCESS;
            break;
        }
        if (!is_true(deleted)) {
            const double fscale = scaled_by(F);
            const double dF = Fold - F;
            // The loose test: with F = 99 and relative tests, a projected gradient of 0.001
            // passes. It merely prompts an early look at the multipliers. The decrease is not used
            // in iteration 1, where no step has been taken yet.
            const bool test1 =
                ztgnm <= 1e-5 * fscale || (iter != 1 && dF <= 1e-5 * scaled_by(Fold));
            // The strict test can end the run: either the projected gradient is tiny, or after 20
            // iterations step, decrease and gradient are all small together.
            test2 = ztgnm < 0.01 * rteps * fscale ||
                    (iter > 20 && (rteps + xtol) * (xnorm + 1.0) > pnorm * alpha &&
                     fscale * (xtol * xtol + OPT_EPS) > dF &&
                     (fscale * (xtol + epsr3) > ztgnm ||
                      (ztgnm < fscale * (xtol + 0.1 * epsr3) && fullstep)));
            if (test2 || (test1 && is_true(test1ok))) {
                if (nactiv != nequal) {
                    go = Go::MultTest;
                } else {
                    // With only equalities active there is no multiplier to test. The strict test
                    // ends the run here, while the loose one is switched off and the search goes
                    // on.
                    inform = INFORM_SUCCESS;
                    if (test2) break;
                    test1ok = KV_FALSE;
                }
            }
        }

        while (go == Go::Direction || go == Go::MultTest) {
            if (go == Go::Direction) {
                // 7: search direction and step bound.
                fullstep = true;
                PQCON(n, ngc, 0, nai, nactiv, deleted, stepmx, agc, lagc, kactiv, hl, lhl, hd, qt,
                      lqt, ztg, rtol, res, F, Fold, p, pnorm, pz, jblk, alfmax, rate, ratio);
                // Saved before the line search overwrites g.
                std::copy(g, g + n, gold);

                // 8: the step.
                if (alfmax == 0.0) {
                    // A constraint blocks at once, so no function value is spent and the next
                    // stage only changes the working set.
                    alpha = 0.0;
                    go = Go::AfterStep;
                    continue;
                }
                const double gtp = vec_dot(g, p, n);
                alpha = STEP1(F, fest, gtp, alfmax);
                // As gtp is negative, both terms of the denominator are positive.
                const double tolabs = pnorm > 2.0 * OPT_EPS ? OPT_EPS / (rteps * pnorm - gtp) : rteps;
                int nfls = 0, ifls = 0;
                lsrch(n, objfun, rteps, tolabs, eta, 0.0, alfmax, p, gtp, x, F, alpha, g, nfls,
                      ifls, iw, liw, w, lw);
                inform = ifls;
                if (ifls < 0) {
                    go = Go::Abort;
                    continue;
                }
                if (ifls == 2) {
                    inform = 1;
                    // The step was accepted without a gradient, so mode 1 asks for that alone. The
                    // value argument goes to a dummy to leave F as the search returned it.
                    double discarded = 0.0;
                    objfun(inform, n, x, discarded, g, iw, liw, w, lw);
                    if (inform < 0) {
                        go = Go::Abort;
                        continue;
                    }
                }
                xnorm = vec_norm(x, n);
                nfun += nfls;
                if (ifls == 0 || ifls == 2) {
                    go = Go::AfterStep;
                    continue;
                }
                lsfail = KV_TRUE;
                // After a failed search with a gradient still large, the condition bound is cut to
                // its square root and a new direction is tried. From 1e12 it goes to 1e6, 1e3 and
                // about 32, below 100, so the retries come to an end.
                if (cbound >= 100.0 && ztgnm >= epsr3 * scaled_by(F)) {
                    cbound = std::sqrt(cbound);
                    MDCOND(n - nactiv, hd, cbound, cond);
                    go = Go::Direction;
                } else {
                    go = nactiv == nequal ? Go::Leave : Go::MultTest;
                }
                continue;
            }

            // 9: multiplier test.
            LAGMUL(n, nactiv, rt, lel, g, qt, lqt, clamda, wrk);
            multipliers_current = true;
            CHSLM1(nequal, nactiv, clamda, alamin, alamax, jmin);
            tolm = rteps * (std::fabs(alamax) + 1.0);
            multtest = KV_TRUE;
            fullstep = false;
            // Cleared before the report, so that jmin names a constraint only when it is about to
            // be deleted.
            if (!(alamin <= -tolm)) jmin = 0;
            monitor(false);
            if (alamin <= -tolm) {
                DELCRI(n, nai, jmin, nactiv, ninact, nz, kactiv, rt, lel, qt, lqt, rtol, res,
                       lsfail, test1ok, deleted);
                multipliers_current = false;
                nsame = 0;
                multtest = KV_FALSE;
                ++nnull;
                // x has not moved, so the current gradient is the right one for the component that
                // GETZTG appends on the next pass.
                std::copy(g, g + n, gold);
                go = Go::NextIter;
                continue;
            }
            // The multipliers give no reason to delete, so the loose test is switched off and the
            // search continues until the strict one holds.
            test1ok = KV_FALSE;
            if (!test2 && !is_true(lsfail)) {
                go = Go::Direction;
                continue;
            }
            inform = INFORM_SUCCESS;
            if (alamin > tolm) {
                go = Go::Leave;
                continue;
            }
            // A multiplier within tolm of zero: settle it by experiment.
            refine_multipliers(n, ngc, nactiv, kactiv, agc, lagc, g, rt, lel, qt, lqt, clamda,
                               wrk);
            int zinform = 0;
            double step = 0.0;
            const int nactiv_before = nactiv;
            ZMULQ(n, nactiv, nequal, ngc, nai, 0, rtol, tolm, stepmx, objfun, clamda, agc, lagc,
                  rt, lel, qt, lqt, kactiv, hl, lhl, hd, ztg, ztgnm, res, nfun, F, cbound, cond, x,
                  g, jblk, step, alfmax, rate, zinform, iw, liw, w, lw);
            if (zinform < 0) {
                inform = zinform;
                go = Go::Abort;
                continue;
            }
            // A changed working set leaves clamda out of step with kactiv; the exit then forms it
            // again.
            if (nactiv != nactiv_before) multipliers_current = false;
            int jignored = 0;
            CHSLM1(nequal, nactiv, clamda, alamin, alamax, jignored);
            // ZMULQ receives neither nz nor ninact, so both are derived again from nactiv.
            nz = n - nactiv;
            ninact = nai - nactiv;
            resolved = true;
            fullstep = false;
            // 0 leaves with success, 1 means a step was taken and the run goes on, and any other
            // value leaves with INFORM_STATIONARY.
            if (zinform == 0) {
                go = Go::Leave;
                continue;
            }
            if (zinform != 1) {
                inform = INFORM_STATIONARY;
                go = Go::Leave;
                continue;
            }
            xnorm = vec_norm(x, n);
            lsfail = KV_FALSE;
            alpha = step;
            go = Go::AfterStep;
        }
        if (go == Go::Leave || go == Go::Abort) break;
        if (go == Go::NextIter) continue;

        // 10: after the step: residuals, the blocking constraint, histories.
        multipliers_current = false;
        lsfail = KV_FALSE;
        // A step that stopped at its bound does not count as full, and the strict test relies on
        // this.
        fullstep = fullstep && alpha != alfmax;
        ADDCRI(n, ngc, lngc1, nai, alpha, alfmax, jblk, rate, nactiv, ninact, nz, kactiv, rtol,
               res, agc, lagc, rt, lel, qt, lqt, cs, sn, added);
        nsame = added ? 0 : nsame + 1;
        push_history(zhist, ztgnm);
        const int sig = active_set_signature(nactiv, kactiv);
        if (sig != sighist[HISTORY - 1]) {
            push_history(sighist, sig);
            push_history(fhist, F);
        }
        multtest = KV_FALSE;
        nnull = alpha != 0.0 ? 0 : nnull + 1;
    }

    if (go == Go::Abort) {
        run.unscale();
        return;
    }

    // Normal exit. Multipliers that the run never formed at this point and
    // working set (no multiplier test since, e.g. only equalities active)
    // are formed here, so clamda always matches kactiv(1..nactiv).
    if (is_true(lsfail)) inform = INFORM_STEP_FAILED;
    if (!multipliers_current) LAGMUL(n, nactiv, rt, lel, g, qt, lqt, clamda, wrk);
    run.unscale();
    const double* scale = run.scale_factors();
    // The multipliers belong to the scaled normals. A scaled value of 10 with factor 5 becomes 2.
    unscale_multipliers(n, ngc, nactiv, kactiv, scale, clamda);
    // Called after the unscaling, so res is in the caller's units. It also replaces the running
    // list of inactive residuals by one in order of constraint number.
    ALLRES(n, ngc, agc, lagc, bl, bu, istate, x, res);
    // Adds back whatever was put into OBJECTIVE_ORIGIN since it was zeroed at the start.
    f = F + settings.OBJECTIVE_ORIGIN;
    monitor(true);
}

}  // namespace kv
