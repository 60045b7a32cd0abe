#include "modules/calculation/command_support.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/messages.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"

namespace kv {

std::string message_line(std::int32_t code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    return cs.MESSAGE_LINE.str();
}

void show_message_line(std::int32_t code) {
    const std::string line = message_line(code);
    screen_free(trim_right(line));
}

void screen_free(std::string_view text) { unit_write_line(command_state().SCREEN_UNIT, " " + std::string(text)); }

void report_error_store() {
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    WRITE_ERROR();
}

}  // namespace kv
