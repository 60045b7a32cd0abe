// Monitors of the assessment's three minimisers (least squares, the
// finite-difference minimiser, the polytope method). By the message level
// they write progress lines to the results unit (SHARED_UNITS.RESULTS_UNIT)
// and the screen unit (command_state().SCREEN_UNIT), or plot the progress
// through the progress graph (KV_ASSGPH) with the offsets ASSIT0 and ASSNF0;
// level, offsets and graph come through the monitor hooks (monitor_hooks.h).
// Every block begins with an empty record; reals are 1P,D fields.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Monitor of the finite-difference minimiser (the 38 arguments of MONFUN
/// in optimise/problem_form.h; reads only mode, n, feas, iter, nfun, f, x,
/// ztgnm). Mode 0 or feas false: nothing. Mode < 20: the block
/// "Itern" I3 "  F =" D22.14 "  Prjgrdnrm =" D12.4 "  Evals.=" I4, then
/// "  x" and the variables five to a record (1X,D22.14 each), to the
/// results unit, then to the screen unit. Mode >= 20: KV_ASSGPH(iter +
/// ASSIT0, n, nfun + ASSNF0, f, x), then (unless mode 20) the block to the
/// results unit.
void LCMONDF(const int& mode, const int& nout, const int* buf1, const int* buf2,
             const int* buf3, const int* buf4, const int& n, const int& ngc, const int& nactiv,
             const int& nequal, const int& nai, const int& lcon, const int& nctotl,
             const LOGICAL& feas, const int& ninf, const int& iter, const int& nfun,
             const double& f, const double* x, const double& ztgnm, const double& alamin,
             const double& alamax, const int& jmin, const double* clamda, const double* res,
             const double* scale, const int& lngc, const int* kactiv, const int* istate,
             const int& style, const LOGICAL& multtest, const double& cond,
             const LOGICAL& posdef, const LOGICAL& final_call, int* iw, const int& liw,
             double* w, const int& lw);

/// Monitor of the least-squares minimiser: m residuals r(1..m), Jacobian
/// fjac (m x n, leading dimension ld), parameters x(1..n). S = sum r(i)^2,
/// G = 2*||J'r||. ASSMSG > 19999: KV_ASSGPH(iter + ASSIT0 + 1, n, nfun +
/// ASSNF0, S, x), then (ASSMSG >= 21000) the block to the results unit;
/// otherwise the block to the results unit, then the screen unit. Block:
/// as LCMONDF's with "Grdnrm =" and three variables to a record. sv, grade,
/// iw, liw, w, lw are not read.
void LSQMON(const int& m, const int& n, const double* x, const double* r, const double* fjac,
            const int& ld, const double* sv, const int& grade, const int& iter, const int& nfun,
            int* iw, const int& liw, double* w, const int& lw);

/// Monitor of the polytope minimiser: fbest at the best vertex x(1..n),
/// fhigh at the highest, restarts and evaluations so far. ASSMSG > 19999:
/// (ASSMSG >= 21000: the block to the results unit first) KV_ASSGPH(iter +
/// ASSIT0, n, nfun + ASSNF0, fbest, x); otherwise the block to the results
/// unit, then the screen unit. Block: "Polytope" I5 "    F =" D22.14
/// "    F(high vertex) =" D22.14; "  Restarts =" I2 "   Evals.=" I5; "  x"
/// and the variables five to a record. iw, liw, w, lw are not read.
void UPOLYTMON(const int& n, const int& iter, const double& fbest, const double& fhigh,
               const int& restarts, const int& nfun, const double* x, int* iw, const int& liw,
               double* w, const int& lw);

}  // namespace kv
