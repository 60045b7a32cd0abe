#include "plot/plot_file.h"

#include "frame/error_store.h"
#include "plot/device_state.h"

namespace kv {

void OPEN_NEW_PLOT_FILE(std::string_view) {
    DEVICE_STATE& d = device_state();
    d.PLOT_UNIT = 0;
    d.PLOT_RECORD_COUNT = 0;
    d.PLOT_FILE_NAME = "?????";
    SET_ERROR(PLOT_FILES_NOT_AVAILABLE, "Plot files are not available yet");
}

}  // namespace kv
