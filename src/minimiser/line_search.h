// LINDER: the step search with derivatives that both stage-1 minimisations
// hand to the optimiser beside the objective. The step choice is NEWPTC's
// (safeguarded cubic interpolation); LINDER evaluates, keeps the gradient of
// the best point and limits a search to 20 evaluations.
#pragma once

#include "optimise/problem_form.h"

namespace kv {

/// Most objective evaluations of one search.
constexpr int LINDER_MAX_EVALUATIONS = 20;

/// The step-search protocol of the optimiser (LSRCH, optimise/problem_form.h).
/// From XCUR (value FCUR, gradient GCUR) along P (GTP = GCUR'P, not
/// positive), first trial STEPLEN (positive), at most STEPMAX. IFLAG 0: the
/// step was accepted: XCUR := XCUR + STEPLEN P with FCUR and GCUR there; 1:
/// no acceptable step within 20 evaluations or a refused start (XCUR, FCUR,
/// GCUR, STEPLEN unchanged); negative: the objective asked to stop (its
/// MODE, passed back). NFEVAL: the evaluations made. W(1..3N) is the work
/// space: the trial point, its gradient and the gradient of the best point.
void LINDER(const int& N, OBJFUN OBJFUN_, const double& TOLREL, const double& TOLABS, const double& ETA,
            const double& UNUSED, const double& STEPMAX, const double* P, const double& GTP, double* XCUR,
            double& FCUR, double& STEPLEN, double* GCUR, int& NFEVAL, int& IFLAG, int* IW, const int& LIW, double* W,
            const int& LW);

}  // namespace kv
