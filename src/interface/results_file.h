// The unit of the results listing and the default names of the files that
// the mapping applications write beside it.
#pragma once

#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// The file unit of the results listing (SHARED_UNITS.RESULTS_UNIT of the
/// frame's unit table; 0 when none is open); the listings write to this unit.
int RESULTS_FILE();

/// The name of the results listing of the calculation; blank when none.
FText<260> RESULTS_FILE_NAME();

/// Default result-file name for EXTENSION from the results listing's name
/// RESULTS_NAME: "def" + extension when RESULTS_NAME is blank; otherwise the
/// text before the first ".mpr" (exact case; empty when there is none)
/// followed by the extension.
FText<260> DEFAULT_RESULT_FILE_NAME(std::string_view RESULTS_NAME, std::string_view EXTENSION);

/// DEFAULT_RESULT_FILE_NAME of the open results listing with ".iso",
/// ".tri", ".con", ".prx".
void ISOPLETH_FILE_NAME(FText<260>& NAME);
void TRISECT_FILE_NAME(FText<260>& NAME);
void CONTOUR_FILE_NAME(FText<260>& NAME);
void PRESSUREX_FILE_NAME(FText<260>& NAME);

}  // namespace kv
