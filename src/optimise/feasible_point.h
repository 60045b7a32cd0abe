// The feasible-point search that starts every solver of the library: it
// minimises the sum of infeasibilities by active-set iterations of the
// minimisation kernel and hands back a feasible point with its working set.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Finds x satisfying every bound and general constraint within
/// featol*(|bound|+1) per constraint, with the working set (kactiv(1..nactiv),
/// qt, rt; nequal equalities first), the inactive list up to nai with its
/// tolerances rtol (list order) and residuals r (inactive positions).
/// iac: 1 start from the lower bounds, 2 the upper bounds, 3 zero, 4 warm
/// start from the caller's working set (nactiv, kactiv, qt, rt, ndep), other
/// values from the caller's x. vertex (cold start): build an artificial
/// vertex (ibnd(j) = -1 on entry asks for the upper bound of variable j).
/// istate(1..ngc+n): the caller's copy of the general states, with room for
/// the variable states written here (0 fixed, 3 otherwise). ndep (cold): out
/// the number of dependent general equalities (the negated code on an
/// equality failure). The general constraints come in scaled by scale;
/// they stay scaled on success and are unscaled on failure.
/// inform: 0 feasible (x clamped into its bounds); 4 no feasible point (r
/// then holds all residuals by constraint number); 7 no vertex; 100+k
/// general equality of lower-side number k inconsistent; other values the
/// kernel's codes (2 its iteration limit maxit).
/// w: at least 6n+4ngc reals (kernel blocks at 1 and 2(n+ngc)+1, its
/// direction at 4(n+ngc)+1, its projected gradient at 5n+4ngc+1).
/// The monitor (style 2) gets one final call when monmode is not 0 (on
/// success with modes 4..6 lowered by 4, where mode 0 makes no call).
/// monnul is never called. nctotl must equal n+ngc.
void PHASE1(int& ndep, const int& iac, const int& n, const int& ngc, const int& nctotl,
            const int& lcon, double* bl, double* bu, double* agc, const int& lagc,
            const int& lngc, int* istate, const int& msgfrq, const int& monmode, const int& nout,
            const int* monbuf, const int& lmonbf, MONFUN monnul, MONFUN monit, const int& maxit,
            const double& epsmch, const double& featol, const LOGICAL& vertex, int* ibnd,
            double* x, LOGICAL& feas, int& ninf, int& nactiv, int& ninact, int& nz, double* g,
            double* clamda, double* r, const double* scale, double* rtol, double* qt,
            const int& lqt, double* rt, const int& lel, int* kactiv, int& nai, int& nequal,
            int& inform, int* iw, const int& liw, double* w, const int& lw);

/// The workspace of a driver of PHASE1 (the linear-programming kernel,
/// FEASPT), laid out alike: in w, PHASE1's own 6n+4ngc reals (p and ztg its
/// direction and projected gradient, the last 2n of them), then the
/// gradient g (n), the scale factors (ngc) and the tolerances rtol
/// (2(n+ngc)): 9n+7ngc reals; in iw the vertex marks ibnd (n), the states
/// (ngc+n: the general constraints first) and the monitor block (160).
struct Phase1Workspace {
    Phase1Workspace(int n, int ngc, int* iw, double* w)
        : p(w + 4 * (n + ngc)), ztg(p + n), g(ztg + n), scale(g + n), rtol(scale + ngc), ibnd(iw),
          states(iw + n), monbuf(iw + 2 * n + ngc) {}
    double* p;
    double* ztg;
    double* g;
    double* scale;
    double* rtol;
    int* ibnd;
    int* states;
    int* monbuf;
};

}  // namespace kv
