#include "optimise/zero_setting_fallback.h"

#include <algorithm>
#include <string>

#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "optimise/feasible_point.h"
#include "optimise/lp_kernel.h"
#include "optimise/quasi_newton.h"

namespace kv {

namespace {

/// Feasibility tolerance of the first search and of the retry.
constexpr double FEATOL_FIRST = 2.3e-10;
constexpr double FEATOL_RETRY = 2.3e-9;
/// A variable below this counts as zero.
constexpr double ZERO_AMOUNT = 1e-6;
/// A variable at or above this gets the lower bound ZERO_AMOUNT.
constexpr double LARGE_AMOUNT = 2e-6;
/// A relaxed balance whose residual stays below this keeps the lower bound 0.
constexpr double ZERO_RESIDUAL = 1e-12;

}  // namespace

void LcqdrRun::scale() {
    if (ngc > 0) SCLE(n, ngc, agc, lagc, bl, bu, istate, scale_factors());
    scaled = true;
}

void LcqdrRun::unscale() {
    if (scaled && ngc > 0) UNSCLE(n, ngc, agc, lagc, bl, bu, istate, scale_factors());
    scaled = false;
}

void LcqdrRun::refresh() {
    std::copy(istate, istate + ngc, states());
    std::fill(ibnd(), ibnd() + n, 0);
}

int LcqdrRun::phase1(double featol) {
    int inform = 0;
    const int lngc1 = std::max(ngc, 1);
    const int limit = std::min(100 * n, 4000);
    PHASE1(ndep, iac, n, ngc, n + ngc, 2 * (n + ngc), bl, bu, agc, lagc, lngc1, states(),
           msglvl % 1000, msglvl / 1000, nout, monbuf(), MONBUF_LENGTH, monnul, monit, limit,
           OPT_EPS, featol, vertex, ibnd(), x, feas, ninf, nactiv, ninact, nz, g(), clamda, res,
           scale_factors(), rtol(), qt, lqt, rt, lel, kactiv, nai, nequal, inform, iw, liw, w,
           lw);
    if (inform != 0) scaled = false;  // the search unscales on failure
    return inform;
}

int LcqdrRun::phase1_with_retry() {
    int inform = phase1(FEATOL_FIRST);
    if (inform == 0) return 0;
    scale();
    refresh();
    return phase1(FEATOL_RETRY);
}

bool zero_setting_fallback(LcqdrRun& run) {
    const int n = run.n, ngc = run.ngc;
    const bool talk = run.msglvl / 1000 != 0;
    auto say = [&](const RecordItems& items) {
        if (talk) unit_write_line(run.nout, write_list(items));
    };
    double* blv = run.bl + ngc;  // variable bounds, 0-based
    double* buv = run.bu + ngc;
    double* c = run.cost();
    double* x0 = run.x0();
    const OPTIMISER_SETTINGS& settings = optimiser_settings();
    auto relaxed = [&](int i) { return relaxed_row(settings, i); };
    auto restore_bounds = [&] {
        std::copy(run.saved_blv(), run.saved_blv() + n, blv);
        std::copy(run.saved_blg(), run.saved_blg() + ngc, run.bl);
        std::copy(run.saved_bu(), run.saved_bu() + ngc, run.bu);
    };

    // 1-3. Save the bounds, scale, relax the lower bounds.
    say({"Cannot find feasible point, check if any species should be zero"});
    std::copy(blv, blv + n, run.saved_blv());
    std::copy(run.bl, run.bl + ngc, run.saved_blg());
    std::copy(run.bu, run.bu + ngc, run.saved_bu());
    run.scale();
    std::fill(blv, blv + n, 0.0);
    for (int i = 1; i <= ngc; ++i)
        if (relaxed(i)) run.bl[i - 1] = 0.0;

    // 4, 5. A feasible point of the relaxed problem, from a cold start.
    const int iac_saved = run.iac;
    run.iac = 0;
    run.refresh();
    say({"Set lower bounds to zero"});
    if (run.phase1_with_retry() != 0) {
        restore_bounds();
        return false;
    }

    // 6. Mark the variables that stay near zero.
    bool any_marked = false;
    for (int j = 1; j <= n; ++j) {
        const double xj = run.x[j - 1];
        if (xj < ZERO_AMOUNT) {
            c[j - 1] = -1.0;
            any_marked = true;
            say({"Zeros,i", j});
        } else {
            c[j - 1] = 0.0;
        }
        if (xj >= LARGE_AMOUNT) blv[j - 1] = ZERO_AMOUNT;
    }

    if (!any_marked) {
        // 7. Nothing to fix: start again from x0 with the bounds as given.
        run.unscale();
        std::copy(x0, x0 + n, run.x);
        restore_bounds();
        run.scale();
    } else {
        // 8. Lift the marked variables as far as the constraints let them.
        say({"**Do LP**"});
        run.feas = KV_FALSE;
        const int lngc1 = std::max(ngc, 1);
        const int limit = std::min(100 * n, 4000);
        for (;;) {
            run.unscale();
            run.ibound = 0;
            double fobj = 0.0, ztgnm = 0.0, alamin = 0.0;
            int inform = 0;
            LPKERN(run.ndep, n, ngc, lngc1, 2 * (n + ngc), run.agc, run.lagc, run.ibound, run.bl,
                   run.bu, n + ngc, run.istate, run.iac, run.msglvl, run.nout, run.monnul,
                   run.monit, limit, c, run.vertex, run.x, fobj, ztgnm, run.nactiv, alamin,
                   run.res, run.clamda, run.kactiv, run.rt, run.lel, run.qt, run.lqt, run.feas,
                   inform, run.iw, run.liw, run.w, run.lw);
            if (inform != 0) {
                restore_bounds();
                return false;
            }
            run.scale();
            run.refresh();
            bool gone_large = false, still_marked = false;
            for (int j = 1; j <= n; ++j) {
                if (c[j - 1] != -1.0) continue;
                if (run.x[j - 1] >= LARGE_AMOUNT) {
                    say({"gone large", j});
                    c[j - 1] = 0.0;
                    blv[j - 1] = ZERO_AMOUNT;
                    gone_large = true;
                } else {
                    still_marked = true;
                }
            }
            if (!(gone_large && still_marked)) break;
            say({"*****Do another LP***"});
        }

        // 9. Fix the variables still marked at zero; start again from x0.
        run.unscale();
        say({"Index of species set to zero"});
        for (int j = 1; j <= n; ++j) {
            blv[j - 1] = run.saved_blv()[j - 1];
            if (c[j - 1] == -1.0) {
                if (talk) {
                    say({j});
                    SET_ZARN_WARNING(j);
                }
                blv[j - 1] = 0.0;
                buv[j - 1] = 0.0;
            }
            run.x[j - 1] = x0[j - 1];
        }

        // 10. The general bounds as given, except balances the LP left empty.
        std::copy(run.saved_blg(), run.saved_blg() + ngc, run.bl);
        std::copy(run.saved_bu(), run.saved_bu() + ngc, run.bu);
        for (int i = 1; i <= ngc; ++i)
            if (relaxed(i) && run.res[2 * n + i - 1] < ZERO_RESIDUAL)
                run.bl[i - 1] = 0.0;
        run.scale();
    }

    // 11. The feasible point of the problem with the zeros fixed.
    say({"***Do PHASE1 again after determining n=0***"});
    run.refresh();
    run.iac = 0;
    if (run.phase1_with_retry() != 0) return false;
    run.iac = iac_saved;
    return true;
}

}  // namespace kv
