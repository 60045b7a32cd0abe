// Plot files: the current plot file is ended and a new one started.
#pragma once

#include <string_view>

namespace kv {

/// Error-store code while plot files cannot be started.
constexpr int PLOT_FILES_NOT_AVAILABLE = 8;

/// Ends the current plot file (unless NAME holds "#") and starts a new one.
/// Writes DEVICE_STATE.PLOT_UNIT, PLOT_FILE_NAME, PLOT_RECORD_COUNT.
/// Until plot files are built: no file is started (PLOT_UNIT 0, name
/// "?????") and an error-store entry says so.
void OPEN_NEW_PLOT_FILE(std::string_view NAME);

}  // namespace kv
