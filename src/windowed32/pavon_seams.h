// Call-backs of the windowed program's menus, toolbar and frame whose
// dialogs this build does not contain yet: the New System dialog, file
// opening, saving and printing, the options and the thermodynamic-function
// plot. Each records error 9100 ("<ROUTINE>: ... is not available in this
// build") in the error store, shows the same text in an information box
// and returns what the call-back returns.
#pragma once

#include <string_view>

namespace kv {

/// Error-store code of a dialog that this build does not contain.
constexpr int DIALOG_NOT_BUILT_CODE = 9100;

int NEW_SYSTEM();           // File > New..., returns 2
int OPEN_FILE();            // File > Open..., returns 2
int SAVE_FILE();            // File > Save As..., returns 2
int PRINT_FUNC();           // File > Print..., returns 2
int PRINT_SETUP();          // File > Print Setup..., returns 2
int FILE_MENU_CALLBACK();   // a Recently Opened Files item, returns 1
int FILE_OPEN_FUNC();       // opens the start file, returns 1
int DRAG_FUNC(std::string_view FILE);  // a file dropped on the frame, returns 1
int CALL_THERMOTAB();       // Tools > Plot Thermodynamic Function, returns 2
int WIN_OPTIONS();          // Tools > Options..., returns 2

}  // namespace kv
