// Start and end of a run: the main program of the console deliverables, the
// common start-up that every deliverable runs first, and the start-up data
// they share with the system-dependent set-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"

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

/// Start-up data shared by the start-up, the system-dependent set-up and
/// the library's initialisation entry. Texts blank-padded.
struct STARTUP_DATA {
    /// First command-line argument when it names a macro; read once and
    /// blanked by the main menu loop.
    FText<260> STARTUP_MACRO_NAME;
    /// Folder of the executable, ending with "/".
    FText<260> PROGRAM_FOLDER;
    /// File name of the executable without its folder.
    FText<260> PROGRAM_FILE_NAME;
    /// Set by the library's initialisation entry before the start-up;
    /// blank in the programs.
    FText<260> PRESET_PREFIX_FOLDER;
    FText<260> PRESET_DATABASE_FOLDER;
    /// Non-blank: the run log is named by date and time in this folder.
    FText<260> PRESET_LOG_FOLDER;
    /// Edition title, " - Version " and the version text.
    FText<79> WINDOW_TITLE;
    /// Name of the platform, written into the log head and version report.
    FText<10> PLATFORM_TEXT;
    /// Build description shown by the version report (VERWRT); "unknown" until the set-up fills it.
    FText<40> COMPILER_TEXT = FText<40>("unknown");
    /// -1 for the front ends, else the code the library caller passed.
    std::int32_t LIBRARY_CALLER_CODE = -1;
    /// Width and height in pixels of the screen area (0 on a console).
    std::int32_t SCREEN_WIDTH = 0;
    std::int32_t SCREEN_HEIGHT = 0;
};

/// The one process-wide start-up data.
STARTUP_DATA& startup_data();

/// Keeps the process's command-line arguments for KV_MAIN (first argument:
/// start-up macro) and for the set-up (argument 0: program folder and name).
/// Called by the programs' main() before KV_MAIN.
void record_command_line(int argc, const char* const* argv);
/// Command-line argument I (0 = program), "" when there is none.
std::string_view command_line_argument(int i);

/// The main program of the console deliverables: start-up, start-up macro,
/// main menu loop, plot-file clean-up. Returns when the user leaves the
/// main menu.
void KV_MAIN();

/// The common start-up of every deliverable.
/// CALLER_CODE: FRONT_END_CALLER_CODE, QUIET_FRONT_END_CALLER_CODE, or any
/// other value for a library caller (2 and 3 also select batch mode).
/// Returns FRONT_END_STARTUP_RESULT to the interactive front end,
/// STARTUP_COMPLETED to everyone else. Leaves COMMAND_STATE.ERROR_CODE 0.
/// Reads the preset folders of STARTUP_DATA; writes the shared state it
/// initialises, opens the run log, applies the sign-on file.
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
