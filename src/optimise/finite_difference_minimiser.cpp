#include "optimise/finite_difference_minimiser.h"

#include <algorithm>
#include <cmath>

#include "optimise/active_set_factor.h"
#include "optimise/derivative_free_search.h"
#include "optimise/fd_gradient.h"
#include "optimise/feasible_point.h"
#include "optimise/hessian_factor.h"
#include "optimise/input_checks.h"
#include "optimise/monitor_gate.h"
#include "optimise/quasi_newton.h"
#include "optimise/refinement.h"
#include "optimise/search_direction.h"

namespace kv {

namespace {

/// Feasibility tolerance of the feasible-point search (100 * OPT_EPS).
constexpr double FEATOL = 100.0 * OPT_EPS;
/// Listing style of the monitor calls.
constexpr int LCQDF_STYLE = 3;
/// alamin on entry.
constexpr double ALAMIN_START = 1e6;
/// Exponent of the smallest interval in the smallest useful step.
constexpr double ALFMIN_EXPONENT = 0.6666;
/// Factors of the first and second convergence tests.
constexpr double TEST1_FACTOR = 0.1;
constexpr double TEST2_FACTOR = 0.01;
/// Iterations after which the second test may pass on the change of F alone.
constexpr int TEST2_ITERATIONS = 11;
/// Condition bound below which a failed central step search is final.
constexpr double CBOUND_RECOVERY = 100.0;

// Regions of w (m = ngc), 0-based offsets.
struct Regions {
    double *gobj, *p, *fstore, *sn, *cs, *rate, *pz, *xold, *ztgo, *refwork, *scale, *rtol,
        *xsave;
    Regions(double* w, int n, int m)
        : gobj(w + 11 * n + 4 * m), p(w + 12 * n + 4 * m), fstore(w + 13 * n + 4 * m),
          sn(w + 14 * n + 4 * m), cs(w + 15 * n + 4 * m), rate(w + 16 * n + 4 * m),
          pz(w + 18 * n + 6 * m), xold(w + 19 * n + 6 * m), ztgo(w + 20 * n + 6 * m),
          refwork(w + 21 * n + 6 * m), scale(w + 22 * n + 6 * m), rtol(w + 22 * n + 7 * m),
          xsave(w + 24 * n + 9 * m) {}
};

}  // namespace

void LCQDF(const int& n, const int& ngc, const int& lngc, const int& lcon, double* agc,
           const int& lagc, const int& ibound, double* bl, double* bu, const int& lb,
           const int* istate, const int& iac, OBJFUN objfun, const LOGICAL& locsch,
           MONFUN monnul, MONFUN monit, const int& msglvl, const int& nout, const int& maxit,
           const double& eta, double& xtol, const double& stepmx, const double* fdint,
           const double& fest, double* x, double& f, double& ztgnm, int& nactiv, double& alamin,
           double* res, double* ztg, double* clamda, int* kactiv, double* rt, const int& lel,
           double* qt, const int& lqt, double* hl, const int& lhl, double* hd, int& inform,
           int* iw, const int& liw, double* w, const int& lw) {
    // 1-3: entry checks.
    alamin = ALAMIN_START;
    ztgnm = 0.0;
    const int mlevel = msglvl / 1000;
    const int mfreq = msglvl % 1000;
    const int m = ngc;
    double rteps = 0.0, epsr4 = 0.0, epsr3 = 0.0, alpha = 0.0, bigbnd = 0.0;
    CHLCIN(n, ngc, iac, ibound, 2 * n + m + 160, 25 * n + 9 * m + 1, liw, lw, lcon, lagc, lngc,
           lqt, lel, maxit, bl, bu, lb, istate, eta, stepmx, xtol, fest, rteps, epsr4, epsr3,
           alpha, bigbnd, inform);
    if (inform != 0) return;
    inform = INFORM_INPUT_ERROR;
    if (lhl < n * (n - 1) / 2 || lhl == 0) return;

    // 4: scaling, state copy, bound markers.
    inform = INFORM_SUCCESS;
    std::fill(res, res + 2 * (n + ngc), 0.0);
    const Regions r(w, n, m);
    int* ibnd = iw;
    int* states = iw + n;
    const int* monbuf = iw + 2 * n + m;
    if (ngc > 0) {
        SCLE(n, ngc, agc, lagc, bl, bu, istate, r.scale);
        std::copy(istate, istate + ngc, states);
    }
    std::fill(ibnd, ibnd + n, 0);

    // 5: feasible point.
    const int lngc1 = std::max(ngc, 1);
    int ndep = 0, ninf = 0, ninact = 0, nz = 0, nai = 0, nequal = 0, pinform = 0;
    LOGICAL feas = KV_FALSE;
    PHASE1(ndep, iac, n, ngc, n + ngc, 2 * (n + ngc), bl, bu, agc, lagc, lngc1, states, mfreq,
           mlevel, nout, monbuf, MONBUF_LENGTH, monnul, monit, maxit, OPT_EPS, FEATOL, KV_FALSE,
           ibnd, x, feas, ninf, nactiv, ninact, nz, r.gobj, clamda, res, r.scale, r.rtol, qt,
           lqt, rt, lel, kactiv, nai, nequal, pinform, iw, liw, w, lw);
    if (pinform != 0) {
        inform = pinform;
        return;
    }
    feas = KV_TRUE;
    ninf = 0;

    double F = 0.0, fold = 0.0, xnorm = 0.0, gtp = 0.0, cbound = 0.0, cond = 0.0, hmin = 0.0;
    double pnorm = 0.0, alfmax = 0.0, biggst = 0.0;
    int niter = 0, nfun = 0, idiff = FD_FORWARD, nnull = 0, jdel = 0, jadd = 0;
    int mcount = mfreq;
    bool first = true, usec1 = true, added = false, afterls = false, c2 = false;
    // A pass that forms the projected gradient again at the same point by
    // central differences, because forward ones claimed convergence.
    bool recheck = false;
    // clamda belongs to the current point and working set.
    bool multipliers_current = false;
    LOGICAL deleted = KV_FALSE, failed = KV_FALSE, multst = KV_FALSE;

    auto monitor = [&](bool final_call) {
        LCOUT(monit, mfreq, mcount, mlevel, nout, monbuf, 0, n, ngc, nactiv, nequal, nai,
              2 * (n + ngc), n + ngc, feas, ninf, niter, nfun, F, x, ztgnm, alamin, biggst, jdel,
              clamda, res, r.scale, lngc1, kactiv, states, LCQDF_STYLE, multst, cond, KV_TRUE,
              to_logical(final_call), iw, liw, w, lw);
    };
    auto evaluate = [&](int& mode) {
        mode = 0;
        objfun(mode, n, x, F, r.gobj, iw, liw, w, lw);
    };
    // The method's own end test: F below xtol. The convergence test asks
    // for more while the iterations make progress (F below xtol^2, as its
    // change D, so that a fit whose minimum is 0 ends at it); where they can
    // go no further (no acceptable step on central differences, no progress,
    // the evaluations spent), a point that passes this test has converged.
    auto end_test_holds = [&] { return std::fabs(F) < xtol; };
    auto add_after_step = [&] {
        ADDCRI(n, ngc, lngc1, nai, alpha, alfmax, jadd, r.rate, nactiv, ninact, nz, kactiv,
               r.rtol, res, agc, lagc, rt, lel, qt, lqt, r.cs, r.sn, added);
        failed = KV_FALSE;
        multst = KV_FALSE;
        nnull = alpha == 0.0 ? nnull + 1 : 0;
        multipliers_current = false;
    };

    enum class Stage { Iterate, Step, Add, Multipliers, Final, Normal, Failing };
    Stage stage = Stage::Iterate;

    // 6: differencing intervals.
    int chk = 0;
    CHKDEL(n, x, fdint, hmin, chk);
    if (chk != 0) {
        inform = INFORM_INPUT_ERROR;
        stage = Stage::Failing;
    } else {
        // 7: F at the feasible point.
        std::copy(x, x + n, r.xsave);
        int mode = 0;
        evaluate(mode);
        nfun = 1;
        if (mode < 0) {
            inform = mode;
            stage = Stage::Failing;
        }
        // 8: identity quasi-Newton factor.
        if (nz > 0) {
            std::fill(hl, hl + nz * (nz - 1) / 2, 0.0);
            std::fill(hd, hd + nz, 1.0);
            cond = 1.0;
            cbound = 1.0 / (100.0 * OPT_EPS * std::sqrt(static_cast<double>(nz)));
        }
        // 9
        xnorm = vec_norm(x, n);
        fold = F;
    }

    while (stage != Stage::Normal && stage != Stage::Failing) {
        switch (stage) {
        case Stage::Iterate: {
            // 10
            if (nfun > maxit) {
                inform = end_test_holds() ? INFORM_SUCCESS : INFORM_LIMIT;
                stage = end_test_holds() ? Stage::Normal : Stage::Failing;
                break;
            }
            if (nnull > 2 * n) {
                inform = end_test_holds() ? INFORM_SUCCESS : INFORM_NO_PROGRESS;
                stage = Stage::Normal;
                break;
            }
            // 11: projected gradient.
            nz = n - nactiv;
            const bool del = is_true(deleted);
            if (nz == 0) {
                ztgnm = 0.0;
            } else {
                if ((added || del) && !afterls) {
                    int job = added ? 3 : 2;
                    GTAZTG(job, n, nactiv, idiff, objfun, fdint, r.xold, fold, r.fstore, nfun, qt,
                           lqt, r.cs, r.sn, ztg, ztgnm, iw, liw, w, lw);
                    if (job < 0) {
                        inform = job;
                        stage = Stage::Failing;
                        break;
                    }
                }
                if (!first) std::copy(ztg, ztg + nz, r.ztgo);
                if (!del && (alpha != 0.0 || first || afterls || is_true(failed) || recheck)) {
                    int job = 1;
                    GTAZTG(job, n, nactiv, idiff, objfun, fdint, x, F, r.fstore, nfun, qt, lqt,
                           r.cs, r.sn, ztg, ztgnm, iw, liw, w, lw);
                    if (job < 0) {
                        inform = job;
                        stage = Stage::Failing;
                        break;
                    }
                }
                // 12: quasi-Newton update.
                if (!first) {
                    if (afterls) alpha = 0.0;
                    const double steplen =
                        del ? alpha : null_space_step(n, nz, qt, lqt, r.p, r.pz, alpha, rteps);
                    if (!is_true(failed) && !recheck) {
                        int job = del ? 2 : 3;
                        GTPHQ(job, n, nactiv, to_logical(added), steplen, r.cs, r.sn, r.pz, r.ztgo,
                              ztg, hl, lhl, hd, cbound, cond, w, 2 * n);
                        inform = INFORM_OVERFLOW;
                        if (job == 1) {
                            stage = Stage::Normal;
                            break;
                        }
                    }
                }
            }
            // 13: a counted iteration.
            if (((!del && alpha != 0.0) || first || afterls) && !recheck) {
                ++niter;
                if (take_abort_request()) {
                    inform = INFORM_USER_ABORT;
                    stage = Stage::Failing;
                    break;
                }
                std::copy(x, x + n, r.xsave);
                monitor(false);
            }
            // 14
            first = afterls = added = recheck = false;
            // 15: convergence tests.
            if (del) {
                stage = Stage::Step;
                break;
            }
            const double D = fold - F;
            const double S = std::fabs(F) + 1.0;
            const double xtol2 = xtol * xtol + OPT_EPS;
            bool c1 = S * TEST1_FACTOR >= ztgnm;
            if (!c1 && niter != 1) c1 = TEST1_FACTOR * (std::fabs(fold) + 1.0) >= D;
            c2 = S * rteps * TEST2_FACTOR > ztgnm;
            if (!c2 && niter != 1) {
                // F itself is held to the accuracy wanted in F, xtol^2, as
                // its change D is (F below xtol alone would stop a fit whose
                // minimum is 0 far from it).
                c2 = ((xtol + rteps) * (xnorm + 1.0) > alpha * pnorm && xtol2 * S > D &&
                      (xtol + epsr3) * S > ztgnm) ||
                     (niter >= TEST2_ITERATIONS && xtol2 * S > D) || std::fabs(F) < xtol2;
            }
            // Near the optimum a forward difference is no better than its
            // error, h F''/2, which does not shrink: a claim of convergence
            // made on forward differences is tested again on central ones at
            // the same point, which stay in force from then on.
            if ((c2 || (c1 && usec1)) && idiff == FD_FORWARD && nz > 0) {
                idiff = FD_CENTRAL;
                recheck = true;
                stage = Stage::Iterate;
                break;
            }
            // 16
            if (!(c2 || (c1 && usec1))) {
                stage = Stage::Step;
            } else if (nactiv != nequal) {
                stage = Stage::Multipliers;
            } else {
                inform = INFORM_SUCCESS;
                if (c2) {
                    stage = Stage::Final;
                } else {
                    usec1 = false;
                    stage = Stage::Step;
                }
            }
            break;
        }
        case Stage::Step: {
            // 17: direction and step bound.
            PQCON(n, ngc, 0, nai, nactiv, deleted, stepmx, agc, lagc, kactiv, hl, lhl, hd, qt, lqt,
                  ztg, r.rtol, res, F, fold, r.p, pnorm, r.pz, jadd, alfmax, r.rate, w);
            std::copy(x, x + n, r.xold);
            // 18
            if (alfmax == 0.0) {
                alpha = 0.0;
                stage = Stage::Add;
                break;
            }
            // 19, 20
            nz = n - nactiv;
            gtp = vec_dot(ztg, r.pz, nz);
            alpha = STEP1(F, fest, gtp, alfmax);
            const double tolabs =
                2.0 * OPT_EPS < pnorm ? OPT_EPS / (rteps * pnorm - gtp) : rteps;
            const double alfmin = (1 - idiff) * std::pow(hmin, ALFMIN_EXPONENT) / pnorm;
            // A blocking constraint nearer than the smallest step the search
            // can resolve is reached: step onto it and add it.
            if (jadd != 0 && alfmax < alfmin) {
                for (int i = 0; i < n; ++i) x[i] += alfmax * r.p[i];
                alpha = alfmax;
                int mode = 0;
                evaluate(mode);
                ++nfun;
                if (mode < 0) {
                    inform = mode;
                    stage = Stage::Failing;
                    break;
                }
                xnorm = vec_norm(x, n);
                stage = Stage::Add;
                break;
            }
            // 21, 22
            int nfls = 0, ifls = 0;
            LINDIF(maxit, nfun, n, objfun, rteps, tolabs, eta, alfmin, alfmax, r.p, gtp, x, F,
                   alpha, nullptr, nfls, ifls, iw, liw, w, lw);
            nfun += nfls;
            if (ifls == LINDIF_LIMIT) {
                inform = end_test_holds() ? INFORM_SUCCESS : INFORM_LIMIT;
                stage = end_test_holds() ? Stage::Normal : Stage::Failing;
                break;
            }
            if (ifls < 0) {
                inform = ifls;
                stage = Stage::Failing;
                break;
            }
            xnorm = vec_norm(x, n);
            // 23
            if (ifls == LINDIF_STEP_TAKEN) {
                stage = Stage::Add;
                break;
            }
            // 24: no acceptable step; first try central differences here.
            failed = KV_TRUE;
            if (idiff != FD_CENTRAL) {
                idiff = FD_STORED_CENTRAL;
                stage = Stage::Iterate;
                break;
            }
            // 25: no step on central differences either; a point that passes
            // the end test is taken as converged (a new direction would only
            // spend evaluations on the noise of F).
            if (end_test_holds()) {
                c2 = true;
                inform = INFORM_SUCCESS;
                stage = nactiv == nequal ? Stage::Final : Stage::Multipliers;
            } else if (cbound >= CBOUND_RECOVERY && ztgnm >= epsr3 * (std::fabs(F) + 1.0)) {
                cbound = std::sqrt(cbound);
                MDCOND(nz, hd, cbound, cond);
                stage = Stage::Step;
            } else {
                stage = nactiv == nequal ? Stage::Final : Stage::Multipliers;
            }
            break;
        }
        case Stage::Add:
            // 26
            add_after_step();
            stage = Stage::Iterate;
            break;
        case Stage::Multipliers: {
            // 27
            int mode = 0;
            APPLGM(n, nactiv, F, fdint, qt, lqt, rt, lel, objfun, x, nfun, clamda, mode, iw, liw,
                   w, lw);
            if (mode < 0) {
                inform = mode;
                stage = Stage::Failing;
                break;
            }
            multipliers_current = true;
            // 28
            CHSLM1(nequal, nactiv, clamda, alamin, biggst, jdel);
            const double tol = (std::fabs(biggst) + 1.0) * epsr3;
            if (tol < alamin) jdel = 0;
            // 29
            multst = KV_TRUE;
            monitor(false);
            // 30
            if (alamin <= tol) {
                LOGICAL usec1_flag = to_logical(usec1);
                DELCRI(n, nai, jdel, nactiv, ninact, nz, kactiv, rt, lel, qt, lqt, r.rtol, res,
                       failed, usec1_flag, deleted);
                usec1 = is_true(usec1_flag);
                multipliers_current = false;
                jdel = 0;
                fold = F;
                multst = KV_FALSE;
                ++nnull;
                std::copy(x, x + n, r.xold);
                stage = Stage::Iterate;
            } else {
                usec1 = false;
                if (c2 || is_true(failed)) {
                    inform = INFORM_SUCCESS;
                    stage = Stage::Final;
                } else {
                    stage = Stage::Step;
                }
            }
            break;
        }
        case Stage::Final: {
            // 31: local search.
            if (is_true(locsch) && inform >= 0) {
                fold = F;
                LCFLOC(n, nactiv, ngc, lngc1, nai, agc, lagc, kactiv, objfun, stepmx, fest, r.rtol,
                       qt, lqt, x, F, res, nfun, jadd, alpha, alfmax, r.rate, inform, iw, liw, w,
                       lw);
                afterls = true;
                if (inform < 0) {
                    stage = Stage::Failing;
                    break;
                }
                if (inform == 1 && (std::fabs(F) + 1.0) * (xtol * xtol + OPT_EPS) <= fold - F) {
                    add_after_step();
                    stage = Stage::Iterate;
                    break;
                }
                if (inform == 1) multipliers_current = false;  // x moved
                if (inform == 1) inform = INFORM_SUCCESS;
                if (inform == 2) inform = INFORM_STATIONARY;
            }
            // 32
            if (is_true(failed) && inform >= 0 && !end_test_holds()) inform = INFORM_STEP_FAILED;
            // 33: refinement onto the active constraints.
            LOGICAL refined = KV_FALSE;
            REFCON(n, nactiv, ngc, 0, r.rtol, kactiv, agc, lagc, 0, bl, bu, 0, rt, 0, qt, lqt, x,
                   refined, r.refwork, w);
            if (!is_true(refined)) {
                stage = Stage::Normal;
                break;
            }
            // 34
            int mode = 0;
            evaluate(mode);
            if (mode < 0 && inform >= 0) inform = mode;
            if (inform < 0) {
                stage = Stage::Failing;
                break;
            }
            ++nfun;
            stage = Stage::Normal;
            break;
        }
        default:
            break;
        }
    }

    // Multipliers that the run never formed at this point and working set
    // (no multiplier test since, e.g. only equalities active) are formed
    // here, so clamda always matches kactiv(1..nactiv).
    if (stage == Stage::Normal && !multipliers_current && nactiv > 0) {
        int mode = 0;
        APPLGM(n, nactiv, F, fdint, qt, lqt, rt, lel, objfun, x, nfun, clamda, mode, iw, liw, w,
               lw);
        if (mode < 0) {
            inform = mode;
            stage = Stage::Failing;
        }
    }

    if (stage == Stage::Normal) {
        // 35
        if (ngc > 0) {
            UNSCLE(n, ngc, agc, lagc, bl, bu, istate, r.scale);
            for (int i = 1; i <= nactiv; ++i) {
                const int k = kactiv[i - 1];
                if (k <= 2 * n) continue;
                int j = k - 2 * n;
                if (j > ngc) j -= ngc;
                clamda[i - 1] /= r.scale[j - 1];
            }
        }
        ALLRES(n, ngc, agc, lagc, bl, bu, istate, x, res);
        f = F;
        if (mfreq >= 0) monitor(true);
        return;
    }

    // 36: failing exit.
    if (ngc > 0) UNSCLE(n, ngc, agc, lagc, bl, bu, istate, r.scale);
    if (inform < 0 || inform == INFORM_LIMIT) {
        std::copy(r.xsave, r.xsave + n, x);
        int mode = 0;
        evaluate(mode);
        f = F;
        if (mfreq >= 0) monitor(true);
    }
}

}  // namespace kv
