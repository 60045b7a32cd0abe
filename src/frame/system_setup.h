// The system-dependent part of the start-up for the console deliverables
// and the library: platform, program folder and name, window title, the
// prefix and database folders.
#pragma once

namespace kv {

/// System-dependent start-up, called only by INITIALISE_KALVOR_2.
/// Writes STARTUP_DATA (platform text, program folder and file name from
/// command-line argument 0, window title), PREFIX_FOLDER (the preset, else
/// $KALVOR_PREFIX, else the program folder), DATABASE_FOLDER (the preset,
/// else the program folder's parent + "Databases/"), READ_POSITION 1,
/// LINE_END 0, the results listing unit 0 and the plot devices (terminal 0,
/// hard copy 4, no plotter selections).
void OSINIT();

}  // namespace kv
