// Start and end of a run: the main program of the console deliverables and
// the common start-up that every deliverable runs first. The start-up data
// they share with the system-dependent set-up is the frame's (startup_data.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "frame/startup_data.h"

namespace kv {

/// Caller code of the interactive front ends (the programs' KV_MAIN):
/// screen output on, module number 1.
constexpr std::int32_t FRONT_END_CALLER_CODE = 1000001;
/// Caller code of a quiet front end: screen output off, module number 1,
/// still a front end (not a library caller).
constexpr std::int32_t QUIET_FRONT_END_CALLER_CODE = 1000002;
/// Library caller codes that also switch batch mode on.
constexpr std::int32_t BATCH_CALLER_CODE_1 = 2;
constexpr std::int32_t BATCH_CALLER_CODE_2 = 3;

/// What INITIALISE_KALVOR_2 returns to the interactive front end.
constexpr std::int32_t FRONT_END_STARTUP_RESULT = -99;
/// What INITIALISE_KALVOR_2 returns to every other caller: the start-up
/// never stops, so it always completes.
constexpr std::int32_t STARTUP_COMPLETED = 0;

/// What INITIALISE_KALVOR returns for a refused caller code.
constexpr std::int32_t STARTUP_REFUSED = -6;
/// Error-store code of a refused caller code.
constexpr int INVALID_CALLER_CODE_ERROR = 9001;

/// True for a caller code that an outside caller may not present: a front
/// end's own code or a negative one.
bool refused_outside_caller_code(std::int32_t CALLER_CODE);

/// The start-up entry of outside callers. A refused code (see
/// refused_outside_caller_code) writes "Attempt to initialise KALVOR with
/// invalid code" on COMMAND_STATE.SCREEN_UNIT, records it in the error store
/// as INVALID_CALLER_CODE_ERROR and returns STARTUP_REFUSED with nothing
/// initialised; the process goes on. Any other code runs INITIALISE_KALVOR_2
/// with it and returns its result.
std::int32_t INITIALISE_KALVOR(const std::int32_t& CALLER_CODE);

/// The main program of the console deliverables: start-up, start-up macro,
/// main menu loop, plot-file clean-up. Returns when the user leaves the
/// main menu.
void KV_MAIN();

/// The common start-up of every deliverable.
/// CALLER_CODE: FRONT_END_CALLER_CODE, QUIET_FRONT_END_CALLER_CODE, or any
/// other value for a library caller (2 and 3 also select batch mode).
/// Returns FRONT_END_STARTUP_RESULT to the interactive front end,
/// STARTUP_COMPLETED to everyone else. Leaves COMMAND_STATE.ERROR_CODE 0.
/// Installs the layer hooks first (install_layer_hooks). Reads the preset
/// folders of STARTUP_DATA; writes the shared state it initialises (the
/// resets of every subsystem are here, in this routine's order), opens the
/// run log, applies the sign-on file.
std::int32_t INITIALISE_KALVOR_2(const std::int32_t& CALLER_CODE);

/// End of a run: deletes the current plot file (DEVICE_STATE.PLOT_UNIT)
/// when it holds no record, keeps it otherwise; when it cannot be deleted or
/// read, writes "WARNING: UNUSED PLOT FILE CANNOT BE DELETED" and "RUNNING
/// KALVOR FROM AN UNAUTHORISED AREA ?" on the screen unit.
void clean_up_plot_file();

/// True when TEXT (the first command-line argument) names a start-up macro:
/// its last lower-case ".mac" starts at character 2 or later and ends at
/// the last non-blank character.
bool is_startup_macro_name(std::string_view text);

}  // namespace kv
