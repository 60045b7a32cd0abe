// The start-up data: what the start-up, the system-dependent set-up and the
// library's initialisation entry share (folders, program name, caller code,
// screen size), and the process's command-line arguments.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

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

}  // namespace kv
