// The zero-setting fallback of the quasi-Newton minimiser: when no feasible
// point exists, find by linear programming the variables that must be zero,
// fix them and search for a feasible point once more. Also the state of one
// minimiser run that the fallback shares with the minimiser.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// One run of LCQDR: the caller's problem and arrays, the workspace regions
/// (m = ngc, N = max(n, ngc)) and the working-set counts of the last
/// feasible-point search.
struct LcqdrRun {
    int n, ngc, big_n;
    double* agc;
    int lagc;
    double* bl;
    double* bu;
    const int* istate;
    int& ndep;
    int& iac;
    int& ibound;
    LOGICAL vertex;
    int msglvl, nout;
    MONFUN monnul, monit;
    double* x;
    double* res;
    double* clamda;
    int* kactiv;
    double* rt;
    int lel;
    double* qt;
    int lqt;
    int& nactiv;
    int* iw;
    int liw;
    double* w;
    int lw;

    bool scaled = false;
    LOGICAL feas = KV_FALSE;
    int ninf = 0, ninact = 0, nz = 0, nai = 0, nequal = 0;

    // Regions of w and iw.
    double* g() const { return w + 4 * ngc + 11 * big_n; }
    double* p() const { return w + 4 * ngc + 12 * big_n; }
    double* sn() const { return w + 4 * ngc + 13 * big_n; }
    double* x0() const { return w + 4 * ngc + 14 * big_n; }
    double* cs() const { return w + 4 * ngc + 14 * big_n; }
    double* saved_bu() const { return w + 4 * ngc + 15 * big_n; }
    double* rate() const { return w + 4 * ngc + 15 * big_n; }
    double* cost() const { return w + 6 * ngc + 17 * big_n; }
    double* pz() const { return w + 6 * ngc + 17 * big_n; }
    double* saved_blv() const { return w + 6 * ngc + 18 * big_n; }
    double* gold() const { return w + 6 * ngc + 18 * big_n; }
    double* saved_blg() const { return w + 6 * ngc + 19 * big_n; }
    double* ztgo() const { return w + 6 * ngc + 19 * big_n; }
    double* scale_factors() const { return w + 6 * ngc + 21 * big_n; }
    double* rtol() const { return w + 7 * ngc + 21 * big_n; }
    int* ibnd() const { return iw; }
    int* states() const { return iw + big_n; }
    int* monbuf() const { return iw + 2 * big_n + ngc; }

    /// SCLE of the general constraints (nothing when ngc = 0).
    void scale();
    /// UNSCLE when scaled.
    void unscale();
    /// Copies istate into the state copy and clears ibnd.
    void refresh();
    /// One PHASE1 with feasibility tolerance featol; its inform. A failed
    /// search leaves the constraints unscaled.
    int phase1(double featol);
    /// PHASE1 with 2.3e-10 and, after a failure, scaled, refreshed and once
    /// more with 2.3e-9. The problem must be scaled and refreshed on entry.
    int phase1_with_retry();
};

/// The fallback, entered after the feasible-point search failed with code 4
/// (constraints unscaled). Returns true with a feasible point, its working
/// set and the constraints scaled (iac restored), or false: LCQDR then ends
/// with inform 4. The bounds of the variables found to be zero stay fixed
/// at 0. Writes its debug lines on nout and records warning 110 for each
/// variable fixed only when msglvl/1000 is not 0. Relaxes the lower bounds of the
/// general constraints whose code is OPTIMISER_SETTINGS.RELAXED_ROW_CODE.
bool zero_setting_fallback(LcqdrRun& run);

}  // namespace kv
