// The zero finder of the constrained search: a zero of the residual of one
// equilibrium constraint as a function of one free input. Every residual is
// a whole stage-1 calculation that may fail, jump where the phase set
// changes or touch zero without a sign change, so the search first finds a
// value that can be evaluated, looks outwards for a sign change, bisects
// until both ends have the same phases, looks for a minimum of |residual|
// when there is no sign change, and refines the bracket by secant and
// regula-falsi steps. It returns the whole final bracket with the species
// amounts and phase flags of both end states.
#pragma once

namespace kv {

/// Result codes (iflag) of UNIZERO.
constexpr int UNIZERO_ZERO_FOUND = 0;
constexpr int UNIZERO_MINIMUM = 1;          // no sign change: a minimum of |r|
constexpr int UNIZERO_ITERATIONS = 2;       // refinement stopped after 200 iterations
constexpr int UNIZERO_DISCONTINUITY = 3;    // narrow bracket, |ra| + |rb| >= 1e-5
constexpr int UNIZERO_INTERVAL_END = 4;     // ran into an end of the interval
constexpr int UNIZERO_EVALUATION_FAILED = 5;
constexpr int UNIZERO_NO_SIGN_CHANGE = 6;
constexpr int UNIZERO_BAD_INPUT = 7;
constexpr int UNIZERO_WIDE_STOP = 8;        // tiny residual in a wide bracket (and isopleth cases)
constexpr int UNIZERO_DOUBTFUL_GAP = 10;    // a doubtful miscibility-gap calculation
/// A trial whose stage 1 was interrupted by the user ended the search.
constexpr int UNIZERO_INTERRUPTED = -2;

/// The residual routine (UNIZERO_FUN's form): the residual RES at X, the
/// phase-presence flags PRESENT(1..nph) of the trial state, IFLAG 0 on
/// success (RES the undefined value otherwise). ITYPE is passed on.
using ZeroFinderResidual = void (*)(const double& X, double& RES, const int& ITYPE, int* PRESENT, int& IFLAG);

/// Finds a zero of FUN on [L, U] from XX with the first step DEL and the
/// tolerance TOL on the free value. DIRECTION (1, -1, 0): preferred
/// direction of an isopleth-boundary search; ITYPE 1 for isopleth boundary
/// constraints, else 0; IPRINT >= 1 writes a trace line per evaluation and
/// a result line to the results unit. Out: XX the best value with RESX, its
/// species YX(1..NSP) and flags PHX(1..NPH); XLASTCALC and XLASTCALCBUTONE
/// the last two values that could be evaluated (0 when none); the final
/// bracket AUNIZERO <= BUNIZERO with residuals, species YA, YB and flags
/// PHA, PHB; IFLAG (above). The species of a trial are taken from
/// CONSTRAINED_SEARCH.YOBEYSTORE, where the residual routine leaves them.
/// Reads the doubtful-gap flag (PHASE_SET_CONSTRAINT_STATE.SUSPECT), the
/// interrupt mark (CONSTRAINED_SEARCH.TRIAL_INTERRUPTED) after every
/// evaluation, and CONSTRAINED_SEARCH.ISOPLETH_SEARCH_MODE.
void UNIZERO(const double& DIRECTION, const int& ITYPE, ZeroFinderResidual FUN, const int& IPRINT, double& XX,
             const int& NSP, double* YX, double& RESX, const int& NPH, int* PHX, const double& L, const double& U,
             const double& DEL, const double& TOL, double& XLASTCALC, double& XLASTCALCBUTONE, double& AUNIZERO,
             double& BUNIZERO, double& RESAUNIZERO, double& RESBUNIZERO, double* YA, double* YB, int* PHA, int* PHB,
             int& IFLAG);

}  // namespace kv
