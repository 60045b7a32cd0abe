// The calculation entry SGMCC0: for each temperature point of the
// conditions it prepares the problem, runs stage 1 and stage 2 as the stage
// code asks, lists the results or writes a graph record, and keeps the
// state that the next calculation starts from.
#pragma once

namespace kv {

/// Error code of the calculation entry's refusals.
constexpr int CALCULATION_ENTRY_CODE = 110;

/// The body of SGMCC0, registered with the interface's set_calculation_entry.
/// Reads the conditions (temperature list, first pressure and volume, print
/// level), STAGES_REQUIRED, the SYSTEM_RESIZE setting, the module number and
/// the screen-output switch; writes the current temperature, pressure,
/// gas volume and pressure/volume switch, CALCULATION_STATE (CALC_DONE,
/// PRVSOL, STAGE1_CLEAN, STAGE2_CLEAN, LAST_STAGE), the working stage code,
/// S1STATUS, IERR and the global error code (IERR after a failed
/// preparation, 1 after a fatal stage status, a refused model or the
/// stage-3 refusal, 0 otherwise); the free components' amounts after a
/// calculation with equilibrium settings, the components' masses and free
/// steps. Records error 110 for a relisting before any calculation, a model
/// stage 2 cannot take and the stage-3 codes.
void run_calculation_entry();

}  // namespace kv
