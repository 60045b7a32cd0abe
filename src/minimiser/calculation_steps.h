// The steps of a calculation that the calculation entry orders besides the
// preparation and stage 1: stage 2, the reference-state Gibbs energies that
// are equilibria, the automatic resize of the system and the viscosity and
// electrical conductivity of the phases.
#pragma once

namespace kv {

/// Stage 2 with the real work array W of length LW and the integer work
/// array IW of length LIW; the status in S1STATUS and IERR.
void STAGE2(double* W, const int& LW, int* IW, const int& LIW);
/// STAGE2 with the calculation's own work arrays.
void run_stage2();

/// The reference-state Gibbs energies: the equilibrium references of the
/// components (before every point), the use of a kept one-mole result (at
/// the start of a call) and its keeping (at the end of a call).
void CALC_EQUILIB_REF_GFE();
void SAVE_LAST_CALC_REF_GFE();
void RETRIEVE_REF_GFE();
void SAVE_GFE_P_V_T();

/// Switches the automatic resize of the component amounts on (when the
/// SYSTEM_RESIZE setting is defined) and undoes it (a second call does nothing).
void ACTIVATE_SYSTEM_RESIZE();
void DEACTIVATE_SYSTEM_RESIZE();
/// The factor of the resize in force (CALCULATION_STATE.RESIZE_FACTOR): set
/// by ACTIVATE_SYSTEM_RESIZE, the undefined value from start-up and after
/// DEACTIVATE_SYSTEM_RESIZE.
double SYSTEM_RESIZE_FACTOR();

/// Copies the evaluation state into the one save area (no nesting): stage
/// failure code (IERR), calculation status (S1STATUS), pressure/volume
/// switch, pressure, gas volume, working temperature, pH, and per active
/// species its amount and gradient, per active phase its Gibbs energy, per
/// component its reference Gibbs energies (REF_G, REF_G2). Every routine
/// that evaluates the system away from its equilibrium (FNOPT1) brackets
/// the evaluations with this and RESTORE_AFTER_FNOPT1.
void SAVE_BEFORE_FNOPT1();
/// Copies the save area back (the arrays as long as they were saved) and
/// resets the models' temperature cache key (TEMP_LAST_RESET).
void RESTORE_AFTER_FNOPT1();

/// The viscosity and the electrical conductivity of every active phase at
/// the result, by one evaluation each with the property switch on.
void KV_VISCOSITY_BITS();
void KV_ELECCOND_BITS();

}  // namespace kv
