// The two entries into the calculation: a complete equilibrium, and the
// preparation of the equilibrium problem alone.
#pragma once

namespace kv {

/// Error-store code: a calculation was asked for before the start-up ran.
constexpr int NOT_INITIALISED_CODE = 9000;
/// Status word (COMMAND_STATE.ERROR_CODE): the problem preparation failed.
constexpr int PREPARATION_FAILED_STATUS = 7999;

/// True when the start-up has run (COMMAND_STATE.INITIALISED_FLAG); otherwise
/// records error 9000 "KALVOR has not been successfully initialised" and gives false.
bool started_up_or_recorded();

/// Computes the equilibrium (SGMCC0) when the start-up has run; otherwise
/// records error 9000 "KALVOR has not been successfully initialised".
/// Reads COMMAND_STATE.INITIALISED_FLAG; writes ACTIVE_SYSTEM through the calculation.
void COMPUTE_EQUILIBRIUM();

/// Prepares the equilibrium problem (READM2); a failed preparation leaves 7999
/// in COMMAND_STATE.ERROR_CODE. Does not test the initialised flag.
void INITIALISE_VUVUZODEDI();

}  // namespace kv
