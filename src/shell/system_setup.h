// The system-dependent part of the start-up: platform and compiler texts,
// program folder and name, window title, the prefix and database folders,
// the plot devices and, in the windowed program, the text window, the
// keyboard hook and the plot area of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_hooks.h"

namespace kv {

/// Device codes of the console programs' terminal (screen device 1).
constexpr std::string_view CONSOLE_TERMINAL_CODES = "27,[?38h;27,[?38l,27,3)";
/// Width of the text the console codes are handed over in.
constexpr int CONSOLE_TERMINAL_CODES_WIDTH = 40;

/// System-dependent start-up, called only by INITIALISE_KALVOR_2.
/// Writes STARTUP_DATA (platform and compiler texts, program folder and
/// file name from command-line argument 0, window title, screen size),
/// PREFIX_FOLDER (the preset, else $KALVOR_PREFIX, else the program folder),
/// DATABASE_FOLDER (the preset, else the program folder's parent +
/// "Databases/"), READ_POSITION 1, LINE_END 0, the undefined value, the
/// results listing unit 0, the calculation's screen unit, the plot devices
/// (GRINIT 0 0; console: terminal 0 with the console terminal codes, hard
/// copy 4) and applies the option MISSING_DATA=CONTINUE. With a window
/// (window_system().has_window()) it also installs the keyboard hook,
/// configures the text window (PAGE_LENGTH = rows - 2), sets the
/// foreground colours and the plot area (screen device 3) and sends
/// Alt+Enter.
void OSINIT();

/// Program folder and file name from the executable path ARG0: the folder
/// up to and including the last "/" (a doubled "/" before the name counts
/// once), the name after it; no "/": folder blank, name ARG0.
void split_program_path(std::string_view arg0, std::string& folder, std::string& name);

/// The parent of PROGRAM_FOLDER followed by "Databases/": its last
/// character dropped, cut after the last "/" that is left ("Databases/"
/// alone when none is left).
std::string default_database_folder(std::string_view program_folder);

/// Plot area of a screen of SIZE pixels, 4:3: width min(trunc(1.3333 h), w),
/// height min(trunc(w / 1.3333), h), left margin trunc((w - width) / 2.5)
/// when w > width, else 0 (single precision).
struct PlotArea {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left_margin = 0;
};
PlotArea plot_area_of(const ScreenSize& size);

}  // namespace kv
