/*
 * Passes a code to SGUEMS through the shared command state, prints the resulting line and clears
 * the code.
 */
#include "modules/tables/tables_messages.h"

#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/unit_io.h"

namespace kv {

void show_message(int code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
    cs.ERROR_CODE = 0;
}

}  // namespace kv
