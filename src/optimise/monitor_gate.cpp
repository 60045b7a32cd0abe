/*
 * Passes a minimiser's monitor call on or drops it, keeping the count between calls in the
 * caller's mcount.
 */
#include "optimise/monitor_gate.h"

namespace kv {

void LCOUT(MONFUN monit, const int& msgfrq, int& mcount, const int& monmode, const int& nout,
           const int* monbuf, const int& /*spare*/, const int& n, const int& ngc,
           const int& nactiv, const int& nequal, const int& nai, const int& lcon,
           const int& nctotl, const LOGICAL& feas, const int& ninf, const int& iter,
           const int& nfun, const double& f, const double* x, const double& ztgnm,
           const double& alamin, const double& alamax, const int& jmin, const double* clamda,
           const double* res, const double* scale, const int& lngc, const int* kactiv,
           const int* istate, const int& style, const LOGICAL& multtest, const double& cond,
           const LOGICAL& posdef, const LOGICAL& final_call, int* iw, const int& liw, double* w,
           const int& lw) {
    if (msgfrq < 0) return;
    // A local copy, captured by reference: the lowering below reaches the later calls but leaves
    // the caller's monmode alone.
    int m = monmode;
    auto call = [&] {
        monit(m, nout, monbuf + MONBUF_AREA1 - 1, monbuf + MONBUF_AREA2 - 1,
              monbuf + MONBUF_AREA3 - 1, monbuf + MONBUF_AREA4 - 1, n, ngc, nactiv, nequal, nai,
              lcon, nctotl, feas, ninf, iter, nfun, f, x, ztgnm, alamin, alamax, jmin, clamda,
              res, scale, lngc, kactiv, istate, style, multtest, cond, posdef, final_call, iw,
              liw, w, lw);
    };
    // Tested before the mode and frequency rules, so a final report also gets through with msgfrq
    // = 0.
    if (final_call & 1) {
        call();
        return;
    }
    if (m >= 4 && m <= 6) m -= 4;
    if (msgfrq == 0) return;
    if (multtest & 1) {
        if (mcount == 1) call();
        return;
    }
    // With msgfrq = 3 and mcount = 3 this call is passed on and mcount becomes 1; the next two
    // calls only raise it to 3, and the one after is passed on again.
    if (mcount != msgfrq) {
        ++mcount;
        return;
    }
    mcount = 1;
    call();
}

}  // namespace kv
