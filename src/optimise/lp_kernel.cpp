/*
 * Minimises the linear function cvec'x under bounds and general linear constraints in two stages.
 * After the argument checks the constraints are scaled in place, PHASE1 looks for a feasible
 * point, and MINLOF is called repeatedly from there until it reports done or a non-zero inform.
 * Both stages share the factors rt and qt, the active list kactiv and the work areas cut from iw
 * and w. After the second stage the scaling is undone, and only then are the residuals computed
 * and the monitor called a last time.
 */
#include "optimise/lp_kernel.h"

#include <algorithm>

#include "optimise/feasible_point.h"
#include "optimise/input_checks.h"
#include "optimise/minimisation_kernel.h"
#include "optimise/refinement.h"

namespace kv {

void LPKERN(int& ndep, const int& n, const int& ngc, const int& lngc, const int& lcon,
            double* agc, const int& lagc, const int& ibound, double* bl, double* bu,
            const int& lb, const int* istate, const int& iac, const int& msglvl, const int& nout,
            MONFUN monnul, MONFUN monit, const int& maxit, const double* cvec,
            const LOGICAL& vertex, double* x, double& fobj, double& ztgnm, int& nactiv,
            double& alamin, double* res, double* clamda, int* kactiv, double* rt, const int& lel,
            double* qt, const int& lqt, LOGICAL& feas, int& inform, int* iw, const int& liw,
            double* w, const int& lw) {
    feas = KV_FALSE;
    CHLPIN(n, ngc, iac, ibound, 2 * n + ngc + 160, 9 * n + 7 * ngc, liw, lw, lcon, lagc, lngc,
           lqt, lel, maxit, bl, bu, lb, istate, inform);
    if (inform != 0) return;

    // res and kactiv are cleared over this whole length, so both need 2(n + ngc) cells: 10 for n =
    // 3, ngc = 2.
    const int nn = 2 * (n + ngc);
    const int lngc1 = std::max(ngc, 1);
    // msglvl packs two numbers: 2005 gives monitor mode 2 and frequency 5.
    const int monmode = msglvl / 1000;
    const int msgfrq = msglvl % 1000;
    int mcount = msgfrq;
    int iter = 0, nfun = 0;
    for (int k = 0; k < nn; ++k) {
        res[k] = 0.0;
        kactiv[k] = 0;
    }

    const Phase1Workspace ws(n, ngc, iw, w);
    double* p = ws.p;
    double* ztg = ws.ztg;
    double* g = ws.g;
    double* scale = ws.scale;
    double* rtol = ws.rtol;
    int* ibnd = ws.ibnd;
    int* states = ws.states;
    int* monbuf = ws.monbuf;

    if (ngc > 0) {
        SCLE(n, ngc, agc, lagc, bl, bu, istate, scale);
        // istate is read-only, so the stages work on this copy; UNSCLE and ALLRES use the caller's
        // values again.
        for (int i = 0; i < ngc; ++i) states[i] = istate[i];
    }
    for (int j = 0; j < n; ++j) ibnd[j] = 0;
    if (is_true(vertex))
        for (int j = 0; j < n; ++j)
            if (cvec[j] < 0.0) ibnd[j] = -1;

    int ninf = 0, ninact = 0, nz = 0, nai = 0, nequal = 0;
    PHASE1(ndep, iac, n, ngc, n + ngc, nn, bl, bu, agc, lagc, lngc1, states, msgfrq, monmode, nout,
           monbuf, MONBUF_LENGTH, monnul, monit, maxit, OPT_EPS, 2.3e-9, vertex, ibnd, x, feas,
           ninf, nactiv, ninact, nz, g, clamda, res, scale, rtol, qt, lqt, rt, lel, kactiv, nai,
           nequal, inform, iw, liw, w, lw);
    if (inform != 0) return;

    // Set only now because PHASE1 was given g as well. The objective is linear, so this gradient
    // holds at every x.
    for (int j = 0; j < n; ++j) g[j] = cvec[j];
    double alamax = 0.0;
    int jdel = 0;
    alamin = 0.0;
    LOGICAL mulval = KV_FALSE;
    // With n equalities no freedom is left to move in, so the objective is just evaluated at the
    // point found.
    if (nequal < n) {
        // Declared outside the loop because they carry state from one MINLOF call to the next.
        LOGICAL zstep = KV_FALSE, done = KV_FALSE;
        int nstall = 0;
        for (;;) {
            MINLOF(n, ngc, n + ngc, nn, nai, rtol, agc, lagc, lngc1, states, msgfrq, 0, nout, monbuf,
                   MONBUF_LENGTH, monit, 1, nn + 1, maxit, OPT_EPS, OPT_RTEPS, fobj, x, ztgnm, feas,
                   ninf, mulval, alamin, alamax, jdel, nfun, iter, mcount, nactiv, nequal, ninact,
                   nz, g, ztg, p, clamda, res, scale, qt, lqt, rt, lel, kactiv, zstep, nstall, done,
                   inform, iw, liw, w, lw);
            if (inform != 0) break;
            if (done & 1) {
                LOGICAL refined = KV_FALSE;
                // Must run before UNSCLE, since the factors belong to the scaled constraints. It
                // is skipped when inform ended the loop.
                REFCON(n, nactiv, ngc, nn, rtol, kactiv, agc, lagc, lngc1, bl, bu, lb, rt, lel, qt,
                       lqt, x, refined, w, w + nn);
                break;
            }
        }
    } else {
        nfun = 1;
        fobj = vec_dot(cvec, x, n);
    }

    if (ngc > 0) UNSCLE(n, ngc, agc, lagc, bl, bu, istate, scale);
    unscale_multipliers(n, ngc, nactiv, kactiv, scale, clamda);
    // Follows UNSCLE so that the residuals are in the caller's units.
    ALLRES(n, ngc, agc, lagc, bl, bu, istate, x, res);
    if (monmode >= 1)
        monit(monmode, nout, monbuf + MONBUF_AREA1 - 1, monbuf + MONBUF_AREA2 - 1,
              monbuf + MONBUF_AREA3 - 1, monbuf + MONBUF_AREA4 - 1, n, ngc, nactiv, nequal, nai,
              nn, n + ngc, feas, ninf, iter, nfun, fobj, x, ztgnm, alamin, alamax, jdel, clamda,
              res, scale, lngc1, kactiv, states, 2, mulval, 0.0, KV_FALSE, KV_TRUE, iw, liw, w, lw);
}

}  // namespace kv
