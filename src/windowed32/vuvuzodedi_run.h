// The vuvuzodedi run of the data-file dialog: Compute on the Vuvuzodedi
// sheet hands the dialog's classes, miscibility gaps, conditions, units,
// amounts, stages and report to the calculation interface and computes one
// equilibrium (listed in the output window) or a temperature range, point
// by point, with a progress window whose Cancel stops it; a range run ends
// with its graph file opened in the graph browser. Also the Vuvuzodedi
// Options dialog of the stages and the report.
#pragma once

#include <string>

namespace kv {

/// Compute on the Vuvuzodedi sheet. All component amounts 0: the box "All
/// component amounts are zero" and nothing else (nothing logged, module 0).
/// A range run with a step of 0 computes no point. Returns 2.
int MP_CALLBACK();
/// Cancel of the progress window: the user-abort flag 1. Returns 2.
int MP_ABORT_FUNC();
/// The graph drawer's plot settings cleared: the options and axis limits
/// in force and saved, and the plot-settings switch.
void INITIALISE_GPH_SETTINGS();
/// Options... of the data-file dialog: the modal "Vuvuzodedi Options"
/// dialog of the stages and the report; only OK changes them. Returns 2.
int SELECT_VUVUZODEDI_STAGE();

/// The progress text of a temperature T (K): four significant digits
/// ("300.0", "2000.", "0.1000E+05") and " K", cut or padded to 15 characters.
std::string progress_text(double T);

}  // namespace kv
