/*
 * Carries out one active-set iteration: tests the limits, refreshes objective and projected
 * gradient, picks a direction, steps along it to the nearest constraint and makes that constraint
 * active. Columns nactiv+1..n of Q are the free directions, read from column n backwards, so entry
 * i of ztg belongs to column n+1-i. The list in kactiv, the residuals in r and the factors in qt
 * and rt describe the same active set, so a deletion or addition changes them within one call. A
 * zero step is handed to the next call through zstep, which then skips the refresh.
 */
#include "optimise/minimisation_kernel.h"

#include <cmath>

#include "optimise/active_set_factor.h"
#include "optimise/problem_form.h"
#include "optimise/projected_gradient.h"
#include "optimise/search_direction.h"

namespace kv {

void MINLOF(const int& n, const int& ngc, const int& nctotl, const int& lcon, const int& nai,
            double* rtol, const double* agc, const int& lagc, const int& lngc1, const int* istate,
            const int& msgfrq, const int& monmode, const int& nout, const int* monbuf,
            const int& /*lmonbf*/, MONFUN monit, const int& jw1, const int& jw2,
            const int& maxit, const double& epsmch, const double& tol, double& fobj, double* x,
            double& ztgnm, const LOGICAL& feas, const int& ninf, LOGICAL& mulval,
            double& alamin, double& alamax, int& jdel, int& nfun, int& iter, int& mcount,
            int& nactiv, const int& nequal, int& ninact, int& nz, const double* g, double* ztg,
            double* p, double* clamda, double* r, const double* scale, double* qt,
            const int& lqt, double* rt, const int& lel, int* kactiv, LOGICAL& zstep,
            int& nstall, LOGICAL& done, int& inform, int* iw, const int& liw, double* w,
            const int& lw) {
    ColMat<double> Q(qt, lqt);
    double* block1 = w + (jw1 - 1);
    double* block2 = w + (jw2 - 1);
    const bool feasible = is_true(feas);

    ninact = nai - nactiv;
    nz = n - nactiv;

    // Entry tests.
    if (is_true(zstep)) {
        // nstall gains one for a freed constraint and one for a zero step; the first call after a
        // real move clears it. With n = 3, three zero-step iterations that each free and add a
        // constraint reach 6 and end the run here instead of cycling.
        if (nstall >= 2 * n) {
            inform = INFORM_NO_PROGRESS;
            done = KV_TRUE;
            return;
        }
        if (iter >= maxit) {
            inform = INFORM_LIMIT;
            done = KV_TRUE;
            return;
        }
    } else {
        // Evaluated before the limit test, so fobj belongs to the returned x even when maxit ends
        // the run.
        fobj = vec_dot(g, x, n);
        ++nfun;
        nstall = 0;
        if (iter >= maxit) {
            inform = INFORM_LIMIT;
            done = KV_TRUE;
            return;
        }
        GETZTG(1, n, nactiv, qt, lqt, g, block1, block2, ztg, ztgnm);
    }
    done = KV_FALSE;
    inform = 0;
    ++iter;

    auto call_monitor = [&](LOGICAL multiplier_test) {
        monit(monmode, nout, monbuf + MONBUF_AREA1 - 1, monbuf + MONBUF_AREA2 - 1,
              monbuf + MONBUF_AREA3 - 1, monbuf + MONBUF_AREA4 - 1, n, ngc, nactiv, nequal, nai,
              lcon, nctotl, feas, ninf, iter, nfun, fobj, x, ztgnm, alamin, alamax, jdel, clamda,
              r, scale, lngc1, kactiv, istate, 2, multiplier_test, 0.0, KV_FALSE, KV_FALSE, iw,
              liw, w, lw);
    };
    // With msgfrq = 3 and mcount starting at 3, iterations 1, 4 and 7 are reported. The value 1
    // left in mcount then tells the multiplier test below that this iteration was reported.
    if (monmode != 0 && msgfrq != 0) {
        if (mcount == msgfrq) {
            mcount = 1;
            call_monitor(KV_FALSE);
        } else {
            ++mcount;
        }
    }

    zstep = KV_TRUE;
    jdel = 0;
    mulval = KV_FALSE;
    int mode = 0;  // direction: 0 steepest descent, 1 towards a violated constraint, -1 freed column
    bool to_direction = false;
    bool freed = false;

    // YSMALL: look for a violated constraint to move towards.
    if (!feasible && nactiv != n) {
        if (ztgnm >= epsmch) {
            to_direction = true;
        } else {
            for (int j = 1; j <= ninact && !to_direction; ++j) {
                if (!(r[j - 1] <= -rtol[nactiv + j - 1])) continue;
                const int k = kactiv[nactiv + j - 1];
                // Projects the violated constraint's normal on the free columns. If its norm does
                // not exceed epsmch, moving along them cannot noticeably change this residual, and
                // the next violated constraint is tried.
                for (int i = 1; i <= nz; ++i) {
                    const double* q = Q.col(n + 1 - i);
                    double d;
                    if (k <= n)
                        d = q[k - 1];
                    else if (k <= 2 * n)
                        d = -q[k - n - 1];
                    else
                        d = normal_dot(k, n, ngc, agc, lagc, q);
                    block1[i - 1] = d;
                }
                if (vec_norm(block1, nz) > epsmch) {
                    mode = 1;
                    to_direction = true;
                }
            }
            if (!to_direction) {
                for (int i = 0; i < nz; ++i) block1[i] = 0.0;
                mode = -1;
            }
        }
    }

    if (!to_direction) {
        // Multipliers.
        int jmin = 0;
        if (nequal < nactiv) {
            LAGMUL(n, nactiv, rt, lel, g, qt, lqt, clamda, block2);
            // The search starts behind the nequal equalities, so these are never freed. With
            // nequal = 1 and clamda = {5, -2, 0.5}, alamin is -2, alamax 0.5 and jmin 2, a
            // position in kactiv counted from 1.
            alamin = clamda[nequal];
            alamax = clamda[nequal];
            jmin = nequal + 1;
            for (int i = nequal + 2; i <= nactiv; ++i) {
                if (clamda[i - 1] < alamin) {
                    alamin = clamda[i - 1];
                    jmin = i;
                }
                if (clamda[i - 1] > alamax) alamax = clamda[i - 1];
            }
        } else {
            // With nothing to free, a large positive alamin makes the deletion test below fail.
            alamin = 100000.0;
            alamax = -100000.0;
            jmin = 0;
        }
        mulval = KV_TRUE;
        jdel = (alamin <= -tol) ? jmin : 0;
        // Must come before the deletion, while jdel still points at the constraint's place in
        // kactiv and clamda.
        if (mcount == 1 && monmode > 0) call_monitor(KV_TRUE);

        if (alamin <= -tol) {
            DELCON(n, nactiv, jdel, rt, lel, qt, lqt);
            DELPRM(nactiv, ninact, nz, nai, jdel, kactiv, rtol, r);
            DELZTG(n, nactiv + 1, nz, qt, lqt, g, ztg, ztgnm);
            ++nstall;
            if (!feasible) mode = -1;
            freed = true;
        } else if (ztgnm <= 0.01 * tol * (1.0 + std::fabs(fobj))) {
            // The gradient limit grows with the objective: tol = 1e-8 and fobj = 99 give 1e-8. A
            // larger gradient falls through to another descent step.
            done = KV_TRUE;
            inform = 0;
            return;
        }
    }

    // PCOMP: the search direction.
    if (mode == 0) {
        // p - c q, as p + (-c) q (the same rounding).
        columns_combination(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), ztg, true, p);
    } else if (mode == 1) {
        // p is the projection of the normal a, so a'p is the squared norm of block1: positive,
        // which raises the violated residual.
        columns_combination(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), block1, false, p);
    } else {
        const double* q = Q.col(nactiv + 1);
        // ztg(nz) is the slope along this column: 0.3 gives -q and -0.3 gives +q, both downhill.
        const double sign = (ztg[nz - 1] > -epsmch) ? -1.0 : 1.0;
        for (int k = 0; k < n; ++k) p[k] = sign * q[k];
    }
    // Adding epsmch keeps the division for amax finite even when p is zero.
    const double pnorm = epsmch + vec_norm(p, n);

    // CHKATP: the direction must not re-enter the freed constraint.
    if (freed) {
        // The deletion has left the freed constraint at the end of the list. Its residual changes
        // at this rate, so a clearly negative value would lead back across it.
        const double rate = normal_dot(kactiv[nai - 1], n, ngc, agc, lagc, p);
        if (rate < -0.01 * tol * pnorm) {
            inform = INFORM_ROUNDING;
            done = KV_TRUE;
            mulval = KV_FALSE;
            return;
        }
    }

    // Step to the nearest constraint.
    int jblk = 0;
    double alfmax = pnorm;
    const double amax = 1.0 / (epsmch * pnorm);
    GETCON(n, nactiv, ngc, nai, rtol, tol, amax, kactiv, agc, lagc, 0, p, r, jblk, alfmax, feas,
           block1, block2);
    if (feasible && jblk == 0) inform = INFORM_STEP_FAILED;
    zstep = to_logical(alfmax == 0.0);
    if (alfmax != 0.0) {
        add_multiple(n, alfmax, p, x, x);
        // block1 holds the residual rates in the order of the inactive list, so r must be updated
        // before ADDPRM changes that list and ADDCON takes block1 as work space.
        add_multiple(ninact, alfmax, block1, r, r);
        if (jblk == 0) return;
    }

    // Add the blocking constraint.
    int jadd = 0;
    ADDPRM(nactiv, ninact, nz, jblk, kactiv, rtol, r, jadd);
    double znorm = 0.0;
    ADDCON(n, nactiv, ngc, jadd, KV_FALSE, agc, lagc, lngc1, rt, lel, qt, lqt, block1, block2,
           znorm);
    if (is_true(zstep)) {
        // x has not moved, so the next call skips its refresh; the projected gradient has to be
        // brought up to date for the new active set here.
        GETZTG(3, n, nactiv, qt, lqt, g, block1, block2, ztg, ztgnm);
        ++nstall;
    }
}

}  // namespace kv
