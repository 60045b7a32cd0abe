// The step search that grows a trial step along a direction until the
// objective changes significantly (used by the zero-multiplier step and by
// the local search of the finite-difference minimiser).
#pragma once

#include "optimise/problem_form.h"

namespace kv {

/// From x0 (value f1) along p: trial steps alpha, growth*alpha, ... (each at
/// most alfmax), one evaluation each (counted in nfun), until the value
/// differs from f1 by more than T = (|f1| + 1)*reltol. A first significant
/// change that is an increase ends the search there; a decrease goes on
/// growing while the value keeps falling, and when it rises again the
/// previous step is taken back (and, for mode 2, its gradient re-evaluated).
/// inform in: the mode handed to objfun (2 value and gradient, 0 value);
/// out: 0 a significant change found (alpha, xnew, fnew the point chosen),
/// 1 no significant change up to alfmax (alpha = alfmax), negative the stop
/// code of objfun. gscr: n reals, the gradient of the last evaluation.
/// iw, liw, w, lw are passed through to objfun.
void SIGDIF(int& inform, const int& n, const double& growth, const double& reltol,
            const double& alfmax, OBJFUN objfun, const double* x0, const double& f1,
            const double* p, double& alpha, double* xnew, double& fnew, double* gscr, int& nfun,
            int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
