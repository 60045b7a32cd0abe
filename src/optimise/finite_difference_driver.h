// LCQNDF: the finite-difference minimiser LCQDF run with the library's own
// monitors (the quiet one for its feasible-point search, LCMONDF for its
// iterations), between a title and an exit message on two output units.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// The routine code of LCQNDF's exit messages (RESULT).
constexpr int LCQNDF_ROUTINE_CODE = 38;

/// LCQDF (optimise/finite_difference_minimiser.h) with its arguments in the
/// same order, without the two monitors (LCIMON and LCMONDF are handed to
/// it) and with a second output unit nout2 after nout: msglvl is argument
/// 15, nout 16, nout2 17, inform 40. When msglvl/1000 is not 0 and msglvl
/// is below 20000, the title "LCQNDF" and the exit message (RESULT, routine
/// code 38) are written on nout and, when it differs, on nout2.
void LCQNDF(const int& n, const int& ngc, const int& lngc, const int& lcon, double* agc,
            const int& lagc, const int& ibound, double* bl, double* bu, const int& lb,
            const int* istate, const int& iac, OBJFUN objfun, const LOGICAL& locsch,
            const int& msglvl, const int& nout, const int& nout2, const int& maxit,
            const double& eta, double& xtol, const double& stepmx, const double* fdint,
            const double& fest, double* x, double& f, double& ztgnm, int& nactiv,
            double& alamin, double* res, double* ztg, double* clamda, int* kactiv, double* rt,
            const int& lel, double* qt, const int& lqt, double* hl, const int& lhl, double* hd,
            int& inform, int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
