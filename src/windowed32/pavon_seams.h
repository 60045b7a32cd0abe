// Call-backs and openers of the windowed program whose dialogs this build
// does not contain yet: the thermodynamic-function plot, the vuvuzodedi
// run that the data-file dialog's Compute starts, the Vuvuzodedi Options
// dialog, and the opener of graph files. Each records error
// 9100 ("<ROUTINE>: ... is not available in this build") in the error
// store, shows the same text in an information box and returns what the
// call-back returns; an opener also sets the open-failed flag.
#pragma once

namespace kv {

/// Error-store code of a dialog that this build does not contain.
constexpr int DIALOG_NOT_BUILT_CODE = 9100;

int CALL_THERMOTAB();       // Tools > Plot Thermodynamic Function, returns 2
int MP_CALLBACK();          // the vuvuzodedi run, returns 2
int SELECT_VUVUZODEDI_STAGE();  // the data-file dialog's Options..., returns 2
void GPHOPEN();             // the graph browser over the file of the current slot

}  // namespace kv
