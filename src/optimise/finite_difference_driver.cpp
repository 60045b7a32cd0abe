#include "optimise/finite_difference_driver.h"

#include "optimise/assessment_monitors.h"
#include "optimise/finite_difference_minimiser.h"
#include "optimise/monitors.h"

namespace kv {

namespace {

/// From this message level on the run is reported on the progress graph,
/// without the title and the exit message.
constexpr int GRAPH_LEVEL = 20000;

}  // namespace

void LCQNDF(const int& n, const int& ngc, const int& lngc, const int& lcon, double* agc,
            const int& lagc, const int& ibound, double* bl, double* bu, const int& lb,
            const int* istate, const int& iac, OBJFUN objfun, const LOGICAL& locsch,
            const int& msglvl, const int& nout, const int& nout2, const int& maxit,
            const double& eta, double& xtol, const double& stepmx, const double* fdint,
            const double& fest, double* x, double& f, double& ztgnm, int& nactiv,
            double& alamin, double* res, double* ztg, double* clamda, int* kactiv, double* rt,
            const int& lel, double* qt, const int& lqt, double* hl, const int& lhl, double* hd,
            int& inform, int* iw, const int& liw, double* w, const int& lw) {
    const bool report = msglvl / 1000 != 0 && msglvl < GRAPH_LEVEL;
    if (report) ZARN_TITLE(nout, nout2, "LCQNDF");
    LCQDF(n, ngc, lngc, lcon, agc, lagc, ibound, bl, bu, lb, istate, iac, objfun, locsch, LCIMON,
          LCMONDF, msglvl, nout, maxit, eta, xtol, stepmx, fdint, fest, x, f, ztgnm, nactiv, alamin,
          res, ztg, clamda, kactiv, rt, lel, qt, lqt, hl, lhl, hd, inform, iw, liw, w, lw);
    // The text of a rounding failure (inform 5) is always written.
    if (report) RESULT(inform, nout, nout2, LCQNDF_ROUTINE_CODE, to_logical(inform != 5));
}

}  // namespace kv
