// The monitor call gate of the quasi-Newton minimisers: decides from the
// frequency, the caller's counter, the mode and the two flags among the
// monitor's arguments whether a call reaches the monitor.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// msgfrq < 0: nothing. Final call: the monitor with monmode unchanged.
/// Otherwise modes 4..6 are lowered by 4; msgfrq = 0: nothing; during a
/// multiplier test the monitor is called only when mcount = 1 (mcount not
/// moved); any other call reaches it when mcount = msgfrq (mcount then 1),
/// else mcount is raised by one. Arguments 8..39 are the monitor's 7..38;
/// the monitor gets monbuf's elements 1, 41, 61, 96 as its areas.
void LCOUT(MONFUN monit, const int& msgfrq, int& mcount, const int& monmode, const int& nout,
           const int* monbuf, const int& spare, const int& n, const int& ngc, const int& nactiv,
           const int& nequal, const int& nai, const int& lcon, const int& nctotl,
           const LOGICAL& feas, const int& ninf, const int& iter, const int& nfun,
           const double& f, const double* x, const double& ztgnm, const double& alamin,
           const double& alamax, const int& jmin, const double* clamda, const double* res,
           const double* scale, const int& lngc, const int* kactiv, const int* istate,
           const int& style, const LOGICAL& multtest, const double& cond, const LOGICAL& posdef,
           const LOGICAL& final_call, int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
