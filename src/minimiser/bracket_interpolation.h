// The state between the two ends of a discontinuous bracket of the zero
// finder: the species amounts of the two end states mixed by their
// residuals, with every quantity that stage 1 derives from the amounts
// brought up to date, so that stage 2 starts from a consistent state.
#pragma once

namespace kv {

/// A phase is absent when none of its interpolated species exceeds this (mol).
constexpr double INTERPOLATED_PHASE_THRESHOLD = 1.0e-6;

/// y(i) = ALPHA YA(i) + (1 - ALPHA) YB(i) for the NSP active species (and
/// the species' multiplier marker 999); then the mole fractions (KV_S1X),
/// the Gibbs energies of the active phases (KV_S1MLPP, stopping at a failed
/// evaluation, which sets GFAIL), the presence flags (KV_S1PHABS at 1e-6
/// mol) and the component amounts in the present phases
/// (ACTIVE_SYSTEM.ROW_AMOUNT_FOUND, species in play only).
void INTERPOLATE_SPECIATION(const int& NSP, const double* YA, const double* YB, const double& ALPHA);

}  // namespace kv
