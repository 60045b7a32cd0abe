// The quasi-Newton minimiser with analytic gradients: minimises a smooth
// function under bounds and linear constraints by an active-set method
// with a BFGS-updated factor of the projected Hessian.
#pragma once

#include <cstdint>

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Settings of LCQDR that its stage-1 callers set; the defaults give the
/// minimiser's own behaviour.
struct OPTIMISER_SETTINGS {
    /// Added to the objective value LCQDR returns in f; LCQDR sets it to 0
    /// before its first objective evaluation (objectives subtract it).
    double OBJECTIVE_ORIGIN = 0.0;
    /// Convergence tests relative to 1 + |F| (true, the default) or to 1.
    LOGICAL RELATIVE_TESTS = KV_TRUE;
    /// When true, the run ends with inform 0 at the first iteration whose
    /// F lies below STOP_TARGET.
    LOGICAL STOP_AT_TARGET = KV_FALSE;
    double STOP_TARGET = 0.0;
    /// The caller's codes of its general constraints (constraint i has
    /// ROW_CODES[i - 1], i = 1..ROW_CODE_COUNT); null: no constraint has one.
    /// The zero-setting fallback relaxes the lower bounds of the constraints
    /// whose code is RELAXED_ROW_CODE. The caller points them at its own
    /// table for its run and puts the previous view back afterwards.
    const std::int32_t* ROW_CODES = nullptr;
    int ROW_CODE_COUNT = 0;
    std::int32_t RELAXED_ROW_CODE = 0;
};
OPTIMISER_SETTINGS& optimiser_settings();

/// True when general constraint I (1-based) has the code RELAXED_ROW_CODE
/// in the view of SETTINGS.
inline bool relaxed_row(const OPTIMISER_SETTINGS& settings, int i) {
    return settings.ROW_CODES != nullptr && i >= 1 && i <= settings.ROW_CODE_COUNT &&
           settings.ROW_CODES[i - 1] == settings.RELAXED_ROW_CODE;
}

/// First trial step of a step search from F (value f, estimate fest of the
/// minimum, directional derivative gtp < 0): 1, or -2d/gtp with d = |f -
/// fest| when 2d <= -gtp and d >= 2.3e-16; at most alfmax.
double STEP1(const double& f, const double& fest, const double& gtp, const double& alfmax);

/// Over the active inequalities nequal+1..nactiv: amin the smallest
/// multiplier and jmin its position (the first on ties), amax the largest.
/// None active: jmin = 0, amin = 1e5, amax = -1e5.
void CHSLM1(const int& nequal, const int& nactiv, const double* clamda, double& amin,
            double& amax, int& jmin);

/// After a step alpha (a multiple of p) bounded by alfmax: the candidate
/// residuals r(1..nai-nactiv) grow by alpha*rate when alfmax is not 0; when
/// alpha = alfmax and jblk (a non-active position) is not 0 that constraint
/// joins the working set (ADDPRM, then ADDCON with rotations into cs, sn)
/// and added is true, else false. lngc: max(ngc, 1).
void ADDCRI(const int& n, const int& ngc, const int& lngc, const int& nai, const double& alpha,
            const double& alfmax, const int& jblk, const double* rate, int& nactiv, int& ninact,
            int& nz, int* kactiv, double* rtol, double* r, const double* agc, const int& lagc,
            double* rt, const int& lel, double* qt, const int& lqt, double* cs, double* sn,
            bool& added);

/// The step of the quasi-Newton update after a step alpha along p: pz (1..nz)
/// := Z'p in the reverse null-space order, and alpha, or 0 when the step has
/// no real part in the null space (|Z'p| <= rteps |p|, a step from one side
/// of a two-sided constraint to the other, say). Such a step says nothing
/// about the curvature there, and its rounding-level update would wreck the
/// factor; with 0 only an added constraint is carried into it.
double null_space_step(const int& n, const int& nz, const double* qt, const int& lqt, const double* p,
                       double* pz, const double& alpha, const double& rteps);

/// Minimises F(x) under bounds and general linear constraints (problem
/// form of optimise/problem_form.h), F and its gradient from objfun, steps
/// from lsrch.
/// lzero: fix the variables that a zero general equality forces to zero
/// before the start, and run the zero-setting fallback when no feasible
/// point exists. ndep, iac (start option 0..4, 4 warm start from nactiv,
/// kactiv, qt, rt), vertex: handed to the feasible-point search; the
/// fallback sets iac to 0 (restored on success) and ibound to 0 once its LP
/// has run. lngc >= max(ngc,1), lcon >= 2(n+ngc), lb >= n+ngc, lel >=
/// n(n+1)/2, lqt >= n, lhl >= n(n-1)/2 and not 0: declared sizes. ibound
/// 0..3: bound option of the input check. Argument 18 is not read. monnul
/// is handed to the feasible-point search and the LP; monit is called
/// through the monitor gate (style 3) once per counted iteration, during
/// the multiplier test and at the normal end; msglvl: msglvl/1000 the mode,
/// msglvl mod 1000 the frequency. nout: unit of the fallback's lines.
/// maxit >= 1: most objective evaluations; 0 <= eta < 1: step-search
/// accuracy; xtol >= 0 (below 2.3e-16 in magnitude it comes back as
/// 1.51657508881031e-7) <= stepmx: largest step; fest: estimate of the
/// minimum (first trial step).
/// Out: x, f (F + OBJECTIVE_ORIGIN; not written on a stop request), ztgnm,
/// ztg, nactiv, kactiv, alamin (the smallest multiplier of the active
/// inequalities), clamda (multipliers of kactiv(1..nactiv) in the caller's
/// units), res (residuals of all 2(n+ngc) constraints by number), rt, qt,
/// hl, hd. agc, bl, bu come back in the caller's scaling; bounds fixed at 0
/// by the zero pre-pass or the fallback stay fixed.
/// inform: 0 converged; 1 input rejected; 2 more than maxit evaluations;
/// 3 no progress in 2n iterations; 4 no feasible point; 6 the step search
/// failed; 7 the zero-multiplier resolution made no progress; 8 the factor
/// update failed; 12 stagnation; -2 user abort (COMMAND_STATE.ABORT_FLAG
/// read once per counted iteration and cleared); other negative values the
/// stop code of objfun or lsrch.
/// iw >= 2N+m+160, w >= 24N+9m (m = ngc, N = max(n, ngc)); w holds the
/// gradient at x from 4m+11N+1 and the constraint scale factors from
/// 6m+21N+1. Reads and writes optimiser_settings().OBJECTIVE_ORIGIN.
void LCQDR(const LOGICAL& lzero, int& ndep, const LOGICAL& vertex, const int& n, const int& ngc,
           const int& lngc, const int& lcon, double* agc, const int& lagc, int& ibound,
           double* bl, double* bu, const int& lb, const int* istate, int& iac, OBJFUN objfun,
           LSRCH lsrch, const int& spare, MONFUN monnul, MONFUN monit, const int& msglvl,
           const int& nout, const int& maxit, const double& eta, double& xtol,
           const double& stepmx, const double& fest, double* x, double& f, double& ztgnm,
           int& nactiv, double& alamin, double* res, double* ztg, double* clamda, int* kactiv,
           double* rt, const int& lel, double* qt, const int& lqt, double* hl, const int& lhl,
           double* hd, int& inform, int* iw, const int& liw, double* w, const int& lw);

}  // namespace kv
