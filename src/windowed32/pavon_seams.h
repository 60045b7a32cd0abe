// Call-backs of the windowed program whose dialogs this build
// does not contain yet: the thermodynamic-function plot. Each records error
// 9100 ("<ROUTINE>: ... is not available in this build") in the error
// store, shows the same text in an information box and returns what the
// call-back returns.
#pragma once

namespace kv {

/// Error-store code of a dialog that this build does not contain.
constexpr int DIALOG_NOT_BUILT_CODE = 9100;

int CALL_THERMOTAB();       // Tools > Plot Thermodynamic Function, returns 2

}  // namespace kv
