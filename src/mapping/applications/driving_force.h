// The driving force of a phase: the shift of the phase's Gibbs energy (J per
// mole of species, added to every species of the phase while the imposed
// driving force of the model state is on) that puts the phase at the limit
// of its stability in the equilibrium of the loaded system. An absent phase
// is made more stable until it just appears, a present one less stable
// until it just disappears.
#pragma once

#include <cstdint>

namespace kv {

/// A phase whose amount (mol) lies within these limits, both included, is at
/// its stability limit; above the upper one it counts as present, below the
/// lower one as absent.
inline constexpr double DRIVING_FORCE_LOWER_AMOUNT = 5.0e-6;
inline constexpr double DRIVING_FORCE_UPPER_AMOUNT = 1.0e-4;
/// The search ends once its two bounds are closer than this (J/mol; the
/// single-precision 0.01).
inline constexpr double DRIVING_FORCE_CONVERGENCE = static_cast<double>(0.01f);
/// At most this many calculations with the shift imposed.
inline constexpr int DRIVING_FORCE_MAX_CALCULATIONS = 50;

/// Imposes VALUE (J/mol) on PHASE (numbering as read) and switches the
/// imposed driving force on; STATUS 0. PHASE 0: STATUS 1 and nothing changes.
void IMPOSE_DRIVING_FORCE(const std::int32_t& PHASE, const double& VALUE, std::int32_t& STATUS);

/// Searches the driving force of PHASE (numbering as read) by repeated
/// equilibria: doubles the imposed value from |G|/200 (G the system's Gibbs
/// energy without a shift) until the phase changes state, then narrows the
/// bracket. On return DRIVING_FORCE is the imposed value reached,
/// PRESENT_BOUND the last value at which the phase was present,
/// ABSENT_BOUND the last at which it was absent (0 for the state the phase
/// had without a shift, the undefined value when never reached). STATUS 0
/// on success; 1 after 50 calculations without convergence, when an
/// equilibrium fails (its failure is in the error store), and, with an
/// error-store entry before any calculation, for a phase with no active
/// entry. Leaves the print level at -3, the initial-point option at 2 (once
/// a shift was imposed), the system at the last equilibrium and the imposed
/// driving force off, its phase and value stored.
void CALC_DRIVING_FORCE(const std::int32_t& PHASE, double& DRIVING_FORCE, double& PRESENT_BOUND,
                        double& ABSENT_BOUND, std::int32_t& STATUS);

/// Application 33: the driving force of the phase named by the application
/// variable "PHASE_NAME" (asked on the screen and stored there when it is
/// not set). Runs CALC_DRIVING_FORCE and lists, on the results listing and
/// the screen, the shift reached, the phase's state without a shift, the
/// last shifts with the phase present and absent and whether the search
/// converged; stores the shift in "DRIVING_FORCE" (J/mol) and the status in
/// "DRIVING_FORCE_STATUS". The caller's print level and initial-point
/// option are put back. A name that is no phase of the system is refused
/// with " ***FAIL, <name> is not a phase of the system" (7204 in the error
/// store) and nothing is computed.
void ITR33();

}  // namespace kv
