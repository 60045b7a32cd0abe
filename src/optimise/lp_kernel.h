// The linear-programming kernel: minimise cvec'x under bounds and general
// linear constraints.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Minimises cvec'x, x(1..n), subject to the bounds and the general
/// constraints of the library's problem form (kinds in istate). Checks the
/// input (CHLPIN: liw >= 2n+ngc+160, lw >= 9n+7ngc), scales the general
/// constraints, finds a feasible point (PHASE1, featol 2.3e-9; ibound fills
/// the variable bounds; iac and vertex choose the start; with vertex, a
/// variable with a negative cost asks for its upper bound), iterates the
/// minimisation kernel (tol 1.51657508881031e-8) and refines the point onto
/// its active constraints. On return agc, bl, bu are back in the caller's
/// scaling, clamda holds the multipliers of kactiv(1..nactiv) in those
/// units and res the residuals of all constraints by constraint number.
/// msglvl: msglvl/1000 the monitor mode, msglvl mod 1000 its frequency
/// (the feasible-point search and one final call, style 2, mode >= 1).
/// inform: 0 optimum; 1 input rejected; 2 iteration limit; 3 stalling;
/// 4 no feasible point; 5 rounding error; 6 no finite solution; 7 no vertex;
/// 100+k inconsistent general equality of lower-side number k.
/// ndep: handed to the feasible-point search (dependent equalities).
/// fobj: cvec'x; ztgnm: norm of the projected cost; alamin: the smallest
/// multiplier of the last multiplier computation; feas: a feasible point
/// was found. monnul is never called.
void LPKERN(int& ndep, const int& n, const int& ngc, const int& lngc, const int& lcon,
            double* agc, const int& lagc, const int& ibound, double* bl, double* bu,
            const int& lb, const int* istate, const int& iac, const int& msglvl, const int& nout,
            MONFUN monnul, MONFUN monit, const int& maxit, const double* cvec,
            const LOGICAL& vertex, double* x, double& fobj, double& ztgnm, int& nactiv,
            double& alamin, double* res, double* clamda, int* kactiv, double* rt, const int& lel,
            double* qt, const int& lqt, LOGICAL& feas, int& inform, int* iw, const int& liw,
            double* w, const int& lw);

}  // namespace kv
