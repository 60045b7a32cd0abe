// Resolution of active constraints whose Lagrange multipliers lie within
// the tolerance of zero: a perturbation test tells whether releasing one
// lets the objective fall, and a step along the freed direction tries it.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Perturbs x by tolm along the range direction that moves every active
/// row i (nequal < i <= nactiv) with clamda(i) <= tolm off its constraint by
/// one unit per unit step, evaluates the gradient there (objfun mode 2) and
/// takes the multipliers mu of the gradient change (LAGMUL). When the
/// smallest mu of the moved rows is <= -tolm^2 that row is released
/// (DELCON, DELPRM, GETZTG job 2, GTPHQ job 2) and a step along the freed
/// column of Q (turned to the feasible side of the released constraint) is
/// tried by SIGDIF (first step 6.134284127496963e-6 long, growth 2.0),
/// limited by GETCON (tol 1.51657508881031e-8, at most stepmx long).
/// inform out: 0 nothing to release; 1 released, and a decreasing step
/// accepted (x, f, g updated) or the step blocked at once (step = 0);
/// 2 no progress (mu within +-tolm^2, or released without a decrease);
/// negative: the stop code objfun returned at the perturbed point.
/// Arguments 6, 15 and 20 are declared sizes, not read. nfun counts the
/// step search's evaluations. jblk, step, alfmax, rate describe the step
/// for the caller's residual update; r is not updated here.
/// w: the minimiser's real workspace, at least 2*ngc + 5n reals (marks at
/// 1, y and the perturbed point at n+1, the gradient change at 2n+1, mu at
/// 3n+1, the step search's point, gradient and direction at 2*ngc+2n+1,
/// 2*ngc+3n+1, 2*ngc+4n+1; GETCON's ratios at 1); passed on to objfun.
void ZMULQ(const int& n, int& nactiv, const int& nequal, const int& ngc, const int& nai,
           const int& spare1, double* rtol, const double& tolm, const double& stepmx,
           OBJFUN objfun, const double* clamda, const double* agc, const int& lagc, double* rt,
           const int& lel, double* qt, const int& lqt, int* kactiv, double* hl, const int& lhl,
           double* hd, double* ztg, double& ztgnm, double* r, int& nfun, double& f,
           double& cbound, double& cond, double* x, double* g, int& jblk, double& step,
           double& alfmax, double* rate, int& inform, int* iw, const int& liw, double* w,
           const int& lw);

}  // namespace kv
