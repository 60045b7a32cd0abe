// The option processor. KVOPTN applies one option line: it stores a setting
// (the frame's option settings, frame/options.h, the folders, the command
// characters, the plot devices) or acts at once (listing, initial-guess
// file, processor time, new plot file, metafile, open files, errors).
#pragma once

#include <string_view>

namespace kv {

/// Codes left in COMMAND_STATE.ERROR_CODE by KVOPTN (besides 2600 and 2602
/// of the number readers and 5 of the file layer).
constexpr int OPENFILES_LISTED = 5;
constexpr int SPECIES_WITHOUT_PHASE = 7202;

/// Applies one option line TEXT (any length, without the option character).
/// A line beginning ";" is a comment and does nothing. Otherwise the first
/// keyword of the fixed table that matches decides; an unknown line is
/// echoed (a blank and the trimmed line) on SCREEN_UNIT. After every
/// non-comment line the plotter initialisation runs again when the two
/// plotter selections kept by GRINIT add up to 1 or more.
/// Writes OPTION_SWITCHES, TOLERANCE_SETTINGS, OPTION_SETTINGS, FOLDER_SETTINGS,
/// the command characters, DEBUG_SWITCH and PAGE_LENGTH of COMMAND_STATE,
/// the device fields of DEVICE_STATE and the stopwatch start of OSCPUT.
/// ERROR_CODE: 2600 (whole number refused), 2602 (real refused), 5 (file not
/// opened, or OPENFILES), 7202 (SAVE_GUESS: species outside every phase),
/// 8 (no new plot file); unchanged by options that state nothing.
void KVOPTN(std::string_view TEXT);

}  // namespace kv
