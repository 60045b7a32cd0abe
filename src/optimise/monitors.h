// Iteration monitors and end-of-run reports of the optimisation library.
#pragma once

#include "frame/constants.h"

namespace kv {

/// The printing monitor (38 arguments of the monitor protocol, see MONFUN in
/// optimise/problem_form.h). Mode 0: nothing. Modes 8, 9, 10: one summary
/// line on the results unit (8), the screen unit (10) or both (9); when
/// feas the objective is printed as a Gibbs energy in J (F times the gas
/// constant times the calculation temperature). Mode 1: the short listing,
/// other modes the full listing on nout, laid out by the listing style.
/// During a multiplier test nothing is written unless this is the final call.
/// Reads the calculation temperature through the monitor hooks
/// (monitor_temperature), SHARED_UNITS.RESULTS_UNIT, command_state().SCREEN_UNIT.
void LCMON(const int& mode, const int& nout, const int* buf1, const int* buf2, const int* buf3,
           const int* buf4, const int& n, const int& ngc, const int& nactiv, const int& nequal,
           const int& nai, const int& lcon, const int& nctotl, const LOGICAL& feas,
           const int& ninf, const int& iter, const int& nfun, const double& f, const double* x,
           const double& ztgnm, const double& alamin, const double& alamax, const int& jmin,
           const double* clamda, const double* res, const double* scale, const int& lngc,
           const int* kactiv, const int* istate, const int& style, const LOGICAL& multtest,
           const double& cond, const LOGICAL& posdef, const LOGICAL& final_call, int* iw,
           const int& liw, double* w, const int& lw);

/// The quiet monitor: same arguments, returns at once.
void LCIMON(const int& mode, const int& nout, const int* buf1, const int* buf2, const int* buf3,
            const int* buf4, const int& n, const int& ngc, const int& nactiv, const int& nequal,
            const int& nai, const int& lcon, const int& nctotl, const LOGICAL& feas,
            const int& ninf, const int& iter, const int& nfun, const double& f, const double* x,
            const double& ztgnm, const double& alamin, const double& alamax, const int& jmin,
            const double* clamda, const double* res, const double* scale, const int& lngc,
            const int* kactiv, const int* istate, const int& style, const LOGICAL& multtest,
            const double& cond, const LOGICAL& posdef, const LOGICAL& final_call, int* iw,
            const int& liw, double* w, const int& lw);

/// End-of-run report for inform on unit1 and, when it differs, on unit2.
/// code: the calling routine's family (below 40, 40..42, 43, 44 and above);
/// quiet suppresses the text of inform 5 for codes below 40.
void RESULT(const int& inform, const int& unit1, const int& unit2, const int& code,
            const LOGICAL& quiet);

/// Title line written before a library routine is called: an empty line and
/// "       O R V A N E  Z A R N ----" + name, on unit1 and, when it differs,
/// on unit2.
void ZARN_TITLE(const int& unit1, const int& unit2, const char* name);

}  // namespace kv
