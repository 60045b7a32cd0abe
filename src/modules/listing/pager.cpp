/*
 * Counts screen lines and stops for the keyboard when a page is full, keeping its state in the
 * caller's counter.
 */
#include "modules/listing/pager.h"

#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

void LCOUNT(std::int32_t& COUNT) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t page = cs.PAGE_LENGTH;
    // With a page length of 20, twenty calls raise the counter from 0 to 20 and the next one asks.
    if (COUNT != page || page == 0) {
        ++COUNT;
        return;
    }
    if (is_true(cs.BATCH_MODE)) return;
    const RecordOutput prompt =
        format_record("(1X,A,A,$)", {">>>>> Type return for more, Q to quit paging :", " "});
    for (const std::string& line : prompt.lines) unit_write_text(cs.SCREEN_UNIT, line);
    unit_flush(cs.SCREEN_UNIT);
    std::string reply;
    // The end of the input stops the paging: nobody is left to press return.
    const bool ended = unit_read_line(cs.KEYBOARD_UNIT, reply) != 0;
    const char first = ended ? 'Q' : (reply.empty() ? ' ' : reply.front());
    COUNT = first == 'Q' || first == 'q' ? -1 : 0;
}

void count_screen_line(int unit, std::int32_t& count) {
    // The test for 0 or more matters: LCOUNT would step -1 up to 0 and so switch paging on again.
    if (unit == command_state().SCREEN_UNIT && count >= 0) LCOUNT(count);
}

}  // namespace kv
