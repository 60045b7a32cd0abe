// The end of a diagram: the device code strings that close it and open the
// next, and a new plot file for the next diagram's hard copy. Only the
// device and plot-file part is here; the drawing itself belongs to the plot
// primitives.
#pragma once

namespace kv {

/// Ends the current diagram and prepares the next. Writes each device code
/// string that is not blank (up to its last non-blank byte, unconverted) as
/// one record: first the second (closing) strings, the screen device's on
/// SCREEN_UNIT when SCREEN_DEVICE >= 0 and the hard-copy device's on the
/// plot file when HARDCOPY_DEVICE >= 0; then, when the finished plot file
/// received records, hands it over and starts a new one (OPEN_NEW_PLOT_FILE
/// with "PLOT.OUT"); then the first (opening) strings in the same way.
/// Reads DEVICE_STATE; writes the plot file and PLOT_RECORD_COUNT.
void FRAME();

}  // namespace kv
