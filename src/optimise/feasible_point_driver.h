// FEASPT: a point that satisfies bounds on the variables and general linear
// constraints, with its active set, as a library routine of its own: the
// input check, the scaling of the constraints, the feasible-point search,
// the refinement onto the active constraints, the residuals and, by the
// message level, a report (AUXMON) and the exit message.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Exit code of FEASPT when the active equalities fix the point.
constexpr int FEASPT_ONLY_ONE_POINT = 8;
/// The routine code of FEASPT's exit messages (RESULT).
constexpr int FEASPT_ROUTINE_CODE = 44;

/// Finds x(1..n) with bl(nclin+j) <= x(j) <= bu(nclin+j) and, for each
/// general constraint i (column i of a, leading dimension lda >= n), its
/// bounds on a(i)'x by its kind bndtype(i) (0 equality, 1 lower only, 2
/// upper only, 3 both), starting from x as iac chooses (0 the caller's x; 1
/// the lower, 2 the upper bounds, 3 zero; 4 a warm start from nactiv,
/// kactiv, rt, qt). Arguments, all by reference, in order: n, nclin, lngc
/// (>= max(nclin, 1)), lcon (>= 2(n+nclin)), a, lda, ibound (0..3, the bound
/// option of the input check: 0 keeps the variable bounds as given), bl,
/// bu, lb (>= n+nclin), bndtype, iac, msglvl, nout, nout2, maxit, vertex
/// (nonzero: build a vertex first), x, nactiv, kactiv, res, rt, lel
/// (>= n(n+1)/2), qt, lqt (>= n), ifail, iw, liw (>= 2n+nclin+160), w, lw
/// (>= 10n+7nclin).
/// msglvl/1000 > 0: the title, the report (AUXMON) and the exit message
/// (RESULT, routine code 44) on nout and, when it differs, nout2; the
/// search gets the rest of msglvl.
/// Out: x; nactiv active constraints kactiv(1..nactiv) (constraint numbers
/// of optimise/problem_form.h), the first of them the active equalities,
/// then the inactive list; rt and qt their factorisation; res(1..2(n+nclin))
/// every residual by constraint number (0 for a side a kind lacks).
/// ifail: 0 a feasible point; 1 the input check refused the call (x and
/// the constraints untouched); 8 the active equalities fix the point;
/// otherwise the search's code (4 no feasible point, 7 no vertex, 100+k an
/// inconsistent equality, 2 the iteration limit, ...). a, bl, bu come back
/// as given (to rounding) on every return.
void FEASPT(const int& n, const int& nclin, const int& lngc, const int& lcon, double* a,
            const int& lda, const int& ibound, double* bl, double* bu, const int& lb,
            const int* bndtype, const int& iac, const int& msglvl, const int& nout,
            const int& nout2, const int& maxit, const LOGICAL& vertex, double* x, int& nactiv,
            int* kactiv, double* res, double* rt, const int& lel, double* qt, const int& lqt,
            int& ifail, int* iw, const int& liw, double* w, const int& lw);

/// The report of FEASPT on nout and, when it differs, nout2: the kind of
/// point found and the number of active constraints; print 1: the active
/// equalities and inequalities counted; print >= 2: the variables and the
/// indices of the active constraints; print >= 3: every bound with its
/// residual, type and status. state(1..nctotl): the states the search left
/// (general constraints, then the variables: 0 fixed or equality, negative
/// a redundant equality, otherwise the kind); res(1..lcon) by constraint
/// number; neqact of the nactiv active constraints are equalities.
void AUXMON(const int& print, const int& nout, const int& nout2, const int& n, const int& nclin,
            const int& nctotl, const int& lcon, const int& nactiv, const int& neqact,
            const int* state, const double* x, const double* res, const int* kactiv);

}  // namespace kv
