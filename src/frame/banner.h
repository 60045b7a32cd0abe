// Framed texts for the screen: the start-up banner, the version report, a
// text in a frame of asterisks and a text centred on an 80-column line.
#pragma once

#include <string_view>

namespace kv {

/// Version texts of the banner and the report, and the release date.
constexpr std::string_view BANNER_VERSION_TEXT = "VERSION 7.2";
constexpr std::string_view VERSION_NUMBER_TEXT = "7.2";
constexpr std::string_view RELEASE_DATE_TEXT = "2021-01-27";

/// Inner width of the banner box and of the frame that CENTRE centres in.
constexpr int BANNER_WIDTH = 76;

/// Writes the start-up banner (14 lines of at most 79 characters) to the
/// standard output: box edges, the block letters and the credit line from
/// the prefix file "kvbanner.txt" (KV-kvbanner.txt; missing lines stay
/// blank inside the box) and the version line. ERROR_CODE is left as it was.
void PRINT_BANNER();

/// Writes the version report to COMMAND_STATE.SCREEN_UNIT: the window title
/// and the compiler text of STARTUP_DATA, the version and the release date.
void VERWRT();

/// Writes TEXT (trimmed) in a frame of asterisks, centred in 76 columns,
/// as three lines on UNIT. Writes nothing while screen output is off
/// (COMMAND_STATE.SCREEN_OUTPUT_ON).
void CENTRE(int unit, std::string_view text);

/// A progress line: writes TEXT (trimmed) on unit SCREEN after the blanks
/// that centre it on an 80-column line (40 - length / 2, none when that is
/// negative) and a carriage return, with no line end, so that the next line
/// written overwrites it.
void CENTRE_NO_LF(std::string_view text);

/// Writes TEXT (trimmed) on COMMAND_STATE.SCREEN_UNIT after the blanks that
/// centre it on an 80-column line; up to two escape sequences (ESC ... "m")
/// count as invisible.
void CENTRE_STRING(std::string_view text);

}  // namespace kv
