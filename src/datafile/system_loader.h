// Loading a system: SGMC10 reads the system data file open on
// DATAFILE_STATE.DATAFILE_UNIT into the system definition and the model
// data store, handing every phase block to the reader of its model number.
//
// A failed load records one error-store entry of code 130 with its message,
// leaves the failure flag (and, from SGMC10, the global error code) at 1 and
// puts the system that was loaded before back in place (none when there was
// none), so no half-read system is left behind.
#pragma once

namespace kv {

/// Error-store code of every failure of a load.
constexpr int LOAD_FAILED_CODE = 130;

/// Module numbers whose systems need a fixed number of components.
constexpr int TERNARY_SECTION_MODULE = 4;
constexpr int ASSESSMENT_MODULE = 17;

/// Loads the system: stamps the date and time of the run (and writes
/// " Date and time of run " with them when screen output is on), runs
/// READM1 and leaves its failure flag in COMMAND_STATE.ERROR_CODE.
void SGMC10();

/// Reads the system data file: head, header values, components, species
/// and stoichiometry, then every phase header and, through its model's
/// reader, its block. DATAFILE_STATE.GFAIL 0 after a complete load, 1 after
/// a failed one (error 130 recorded, the previous system restored).
void READM1();

/// A reset of another subsystem's words that every load makes before it
/// reads (the owners register theirs at start-up; a reset already
/// registered is not added again, so a second start-up adds none).
using LoadReset = void (*)();
void add_load_reset(LoadReset reset);
/// Removes every registered reset (tests).
void clear_load_resets();

}  // namespace kv
