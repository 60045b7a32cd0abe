// The end of a diagram: the pages of the devices are finished, the device
// code strings that close it and open the next are sent, the user is
// waited for on a screen, and the next diagram's plot file is started.
#pragma once

namespace kv {

/// Ends the current diagram and prepares the next, in this order:
/// 1. the pages of the devices that drew end (Tektronix back to alpha mode,
///    HPGL "PG;", PostScript "showpage" and the trailer) and the pending
///    Tektronix line is written (EMTBUF); a plot file or metafile that
///    could not be written is recorded in the error store;
/// 2. the second (closing) device code strings that are not blank, each
///    as one record, unconverted: the screen's on SCREEN_UNIT when the
///    screen is the Tektronix terminal (SCREEN_DEVICE 0), the hard copy's
///    on the plot file when HARDCOPY_DEVICE >= 0;
/// 3. on a screen device (SCREEN_DEVICE >= 0) with something drawn since
///    the last wait, unless the no-wait switch is on or the run is not
///    interactive (graphics_input.h), one line is read from the keyboard;
/// 4. when the finished plot file received records, it is handed over and
///    a new one started (OPEN_NEW_PLOT_FILE with "PLOT.OUT");
/// 5. the first (opening) strings, as in 2;
/// 6. the hardware-text switch := 0.
void FRAME();

}  // namespace kv
