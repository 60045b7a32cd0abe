// Call-backs and openers of the windowed program whose dialogs this build
// does not contain yet: saving and printing, the options, the
// thermodynamic-function plot, the binary and ternary runs that the
// data-file dialog's Compute starts, and the opener of metafiles. Each
// records error
// 9100 ("<ROUTINE>: ... is not available in this build") in the error
// store, shows the same text in an information box and returns what the
// call-back returns; an opener also sets the open-failed flag.
#pragma once

namespace kv {

/// Error-store code of a dialog that this build does not contain.
constexpr int DIALOG_NOT_BUILT_CODE = 9100;

int SAVE_FILE();            // File > Save As..., returns 2
int PRINT_FUNC();           // File > Print..., returns 2
int PRINT_SETUP();          // File > Print Setup..., returns 2
int CALL_THERMOTAB();       // Tools > Plot Thermodynamic Function, returns 2
int WIN_OPTIONS();          // Tools > Options..., returns 2
int BN_CALLBACK();          // the binary diagram run, returns 2
int TN_CALLBACK();          // the ternary diagram run, returns 2
void KVAOPEN();             // the metafile window of the file of the current slot

}  // namespace kv
