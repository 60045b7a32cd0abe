// The tangent-plane check of a stage-1 result. The optimiser of stage 1 is
// a local method: a solution phase that the start point gave a composition
// far from its own best one sits at its lower bounds behind a barrier (its
// species potentials there lie above the rows' potentials) although at
// another composition it would lower the Gibbs energy, and no restart of a
// pass moves it there. After a pass each such phase left out is tested at
// its own best compositions against the row potentials of the result; the
// phase of the lowest negative value is offered: the next pass starts from
// the result with the phase at that composition, its amount taken from the
// present phases by the least relative change.
#pragma once

namespace kv {

/// A least tangent value below this (units of R T) offers a phase; it lies
/// above the accuracy of the row potentials of a stage-1 result.
constexpr double OFFER_LIMIT = -1e-6;

/// True when the check applies to the current problem: no equilibrium
/// settings (they change what the row potentials stand for), or a trial of
/// the constrained search that asks for it (CHECK_TRIAL_PHASES; a trial's
/// rows are the component rows at its free values).
bool stage1_tangent_check_applies();

/// Among the active phases that LPHASE (1..P) leaves out, the solution
/// phase (kind 3 or 5, model 4 or 5, two species in play or more, whose
/// rows are component rows and its own site-ratio rows) of the lowest least
/// tangent value below OFFER_LIMIT at the row potentials XLAGR(N + 1 ..
/// N + M) of the result: its number in OFFERED (0 none) and its value in
/// VALUE. A phase whose model bounds its D above OFFER_LIMIT everywhere
/// (phase_value_bound) is not searched: the bound is the level recorded for
/// stage 2's exit, and no least composition is kept; a phase whose model
/// shows D convex (solution_has_one_basin) is searched from the even
/// composition alone. False when a model failed.
bool find_phase_to_offer(int N, int M, int P, const int* LPHASE, const double* XLAGR, int& OFFERED, double& VALUE);

/// Changes the result Y (1..N) of a pass into the start of the next: the
/// phase last found by find_phase_to_offer at its composition, its
/// components taken from the species of the phases that LPHASE leaves
/// present, and its amount chosen so that the Gibbs energy falls. The work
/// arrays IW, LIW, W, LW go to the objective. False (Y unchanged) when the
/// present phases cannot give the amount or the energy does not fall.
bool start_with_offered_phase(int N, int M, int P, const int* LPHASE, double* Y, int* IW, int LIW, double* W, int LW);

}  // namespace kv
