/*
 * Finds the text for the error code held in the shared command state and leaves it in
 * MESSAGE_LINE. SGUEMS does the search; message_text borrows it for another code, and ERRR also
 * writes the line out. The table has to be loaded first, or the same fixed line comes back
 * whatever the code.
 */
#include "frame/messages.h"

#include <algorithm>
#include <string>

#include "frame/command_state.h"
#include "frame/unit_io.h"

namespace kv {

MESSAGE_TABLE& message_table() {
    constinit static MESSAGE_TABLE table;
    return table;
}

bool message_table_loaded() { return message_table().MESSAGE_CODE(1) != 0; }

void SGUEMS() {
    COMMAND_STATE& cs = command_state();
    const MESSAGE_TABLE& mt = message_table();
    if (!message_table_loaded()) {
        cs.MESSAGE_LINE = "ERROR - NO MESSAGE AVAILABLE";
        return;
    }
    // The messages of the module's own file come first: a module's code
    // that the base file also holds keeps the module's meaning.
    const int count = std::min<int>(mt.MESSAGE_COUNT, MESSAGE_TABLE::MAX_MESSAGES);
    // With 10 messages of which 4 are base ones, the first pass scans 5 to 10 and the second 1 to
    // 4.
    const int base = std::clamp<int>(mt.BASE_MESSAGE_COUNT, 0, count);
    for (int pass = 0; pass < 2; ++pass) {
        const int first = pass == 0 ? base + 1 : 1;
        const int last = pass == 0 ? count : base;
        for (int i = first; i <= last; ++i) {
            if (mt.MESSAGE_CODE(i) != cs.ERROR_CODE) continue;
            const FText<MESSAGE_TABLE::TEXT_WIDTH>& text = mt.MESSAGE_TEXT(i);
            if (text.at(1) == '.') {
                // An end of at least 2 keeps the range valid when the text is only ".".
                const std::size_t last_character = std::max<std::size_t>(text.length(), 2);
                cs.MESSAGE_LINE = text.sub(2, last_character);
            } else {
                cs.MESSAGE_LINE = text;
            }
            return;
        }
    }
    cs.MESSAGE_LINE = "ERROR (" + std::to_string(cs.ERROR_CODE) + ") - NO MESSAGE AVAILABLE";
}

std::string message_text(std::int32_t CODE) {
    COMMAND_STATE& cs = command_state();
    // SGUEMS takes its input and gives its result through the command state, so both fields are
    // saved.
    const std::int32_t kept_code = cs.ERROR_CODE;
    const FText<72> kept_line = cs.MESSAGE_LINE;
    cs.ERROR_CODE = CODE;
    SGUEMS();
    std::string text = cs.MESSAGE_LINE.trimmed_str();
    cs.ERROR_CODE = kept_code;
    cs.MESSAGE_LINE = kept_line;
    return text;
}

void ERRR(std::int32_t CODE) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = CODE;
    cs.READ_POSITION = cs.LINE_END + 1;
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.str());
    // Cleared last because SGUEMS reads the code; callers cannot test it afterwards.
    cs.ERROR_CODE = 0;
}

}  // namespace kv
