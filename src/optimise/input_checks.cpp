/*
 * Validates a constrained problem in layers. CHLCIN sets the tolerances and tests them, then hands
 * over to CHLPIN, which checks sizes, then constraint states, then fills the variable bounds
 * through ZARN_SETBND and has CHKBND compare the result. The bound arrays hold the ngc general
 * constraints first and the n variables after them. The checking routines set ifail to 1 on entry,
 * so an early return reports failure without further work.
 */
#include "optimise/input_checks.h"

#include <cmath>
#include <string>

#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

void write_lines(int unit, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) unit_write_line(unit, l);
}

}  // namespace

void ZARN_SETBND(const int& n, const int& ibound, double& bigbnd, double* blv, double* buv) {
    if (ibound <= 0) return;
    bigbnd = OPT_BIGBND;
    if (ibound == 2) {
        for (int j = 0; j < n; ++j) {
            blv[j] = 0.0;
            buv[j] = bigbnd;
        }
    } else if (ibound == 3) {
        // Starts at the second variable because the first is the source; its bounds must be set by
        // the caller beforehand.
        for (int j = 1; j < n; ++j) {
            blv[j] = blv[0];
            buv[j] = buv[0];
        }
    } else {
        for (int j = 0; j < n; ++j) {
            blv[j] = -bigbnd;
            buv[j] = bigbnd;
        }
    }
}

void CHKBND(const int& n, const int& ngc, const double* bl, const double* bu, const int& /*lb*/,
            const int* istate, const int& /*lngc*/, int& ifail) {
    const int unit = shared_units().RESULTS_UNIT;
    ifail = 1;
    for (int j = 1; j <= n; ++j) {
        // Variables follow the general constraints: with ngc = 2, variable 1 has its bounds in
        // entry 3. Equal bounds are accepted.
        const int ib = ngc + j;
        if (bu[ib - 1] < bl[ib - 1]) {
            unit_write_line(unit, write_list({"Fails in CHKBND"}));
            unit_write_line(unit, write_list({"i,ib,bu(ib),bl(ib)", j, ib, bu[ib - 1], bl[ib - 1]}));
            return;
        }
    }
    for (int i = 1; i <= ngc; ++i) {
        const int s = istate[i - 1];
        // State 0 needs the two bounds to be identical, with no tolerance. States 1 and 2 put no
        // condition on the pair, so bl = 5 with bu = 2 passes there.
        const bool bad = (s == 0 && bl[i - 1] != bu[i - 1]) || (s == 3 && bl[i - 1] > bu[i - 1]);
        if (bad) {
            unit_write_line(unit, write_list({"Fails in CHKBND"}));
            write_lines(unit, write_record_lines("(A,4I5,1P,2E30.22)",
                                                 {"ngc,n,i,istate(i),bui,bli", ngc, n, i, s,
                                                  bu[i - 1], bl[i - 1]}));
            return;
        }
    }
    ifail = 0;
}

void CHLPIN(const int& n, const int& ngc, const int& iac, const int& ibound, const int& liwmin,
            const int& lwmin, const int& liw, const int& lw, const int& lcon, const int& lagc,
            const int& lngc, const int& lqt, const int& lel, const int& maxit, double* bl,
            double* bu, const int& lb, const int* istate, int& ifail) {
    ifail = 1;
    const int unit = shared_units().RESULTS_UNIT;
    // These tests come before any array is read, because the later loops rely on the lengths. For
    // n = 3 and ngc = 2 they ask for lcon >= 10, lel >= 6 and lb >= 5. Without general constraints
    // lagc may be as small as 1.
    const bool size_bad = n < 1 || ngc < 0 || iac < 0 || iac > 4 || ibound < 0 || ibound > 3 ||
                          liw < liwmin || lw < lwmin || lcon < 2 * (n + ngc) || lagc < 1 ||
                          (lagc < n && ngc > 0) || lngc < ngc || lngc < 1 || lqt < n ||
                          lel < n * (n + 1) / 2 || lb < n + ngc || maxit < 1;
    if (size_bad) {
        unit_write_line(unit, write_list({"Fails CHLPIN"}));
        unit_write_line(
            unit, write_list({"n,ngc,iac,ibound,liw,liwmin,lw,lwmin,lcon,m,lagc,ngc,lngc, "
                              "lqt,lel,lelmin,lb,lbmin,maxit",
                              n, ngc, iac, ibound, liw, liwmin, lw, lwmin, lcon, 2 * (n + ngc),
                              lagc, ngc, lngc, lqt, lel, n * (n + 1) / 2, lb, n + ngc, maxit}));
        return;
    }
    // Unknown states have to be stopped here, since CHKBND would let them through without
    // comparing their bounds.
    for (int i = 1; i <= ngc; ++i) {
        const int s = istate[i - 1];
        if (s < 0 || s > 3) {
            unit_write_line(unit, write_list({"Fails CHLPIN"}));
            unit_write_line(unit, write_list({"i,istate(i)", i, s}));
            return;
        }
    }
    if (ibound > 0) {
        double bigbnd = 0.0;  // the routine's own value, thrown away here
        // Offset by ngc so that only the variable part is filled. It runs before CHKBND, so the
        // filled values are the ones checked; with ibound = 3, reversed bounds on variable 1 are
        // then caught at the first variable.
        ZARN_SETBND(n, ibound, bigbnd, bl + ngc, bu + ngc);
    }
    CHKBND(n, ngc, bl, bu, lb, istate, lngc, ifail);
    if (ifail != 0) return;
    ifail = 0;
}

void CHLCIN(const int& n, const int& ngc, const int& iac, const int& ibound, const int& liwmin,
            const int& lwmin, const int& liw, const int& lw, const int& lcon, const int& lagc,
            const int& lngc, const int& lqt, const int& lel, const int& maxit, double* bl,
            double* bu, const int& lb, const int* istate, const double& eta,
            const double& stepmx, double& xtol, const double& /*spare*/, double& rteps,
            double& epsr4, double& epsr3, double& alpha, double& bigbnd, int& ifail) {
    rteps = OPT_RTEPS;
    epsr4 = OPT_EPSR4;
    epsr3 = OPT_EPSR3;
    alpha = 1.0;
    bigbnd = OPT_BIGBND;
    // Must precede the sign test: a tiny negative value such as -1e-17 takes the default instead
    // of being rejected. The replacement is written back to the caller and can still fail against
    // stepmx.
    if (std::fabs(xtol) < OPT_EPS) xtol = OPT_DEFAULT_XTOL;
    ifail = 1;
    if (xtol < 0.0 || eta >= 1.0 || eta < 0.0 || xtol > stepmx) return;
    CHLPIN(n, ngc, iac, ibound, liwmin, lwmin, liw, lw, lcon, lagc, lngc, lqt, lel, maxit, bl, bu,
           lb, istate, ifail);
}

}  // namespace kv
