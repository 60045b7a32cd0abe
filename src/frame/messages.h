// The message table: the texts of the command-level error codes, loaded
// from the menu files, and the routines that turn a code into its line.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

struct MESSAGE_TABLE {
    static constexpr int MAX_MESSAGES = 400;
    static constexpr int TEXT_WIDTH = 72;
    std::int32_t MESSAGE_COUNT = 0;
    /// Messages of the base menu file, kept when another file is loaded.
    std::int32_t BASE_MESSAGE_COUNT = 0;
    Array1<std::int32_t, MAX_MESSAGES> MESSAGE_CODE{};
    /// A text beginning "." is shown without it (so that it can begin with blanks).
    Array1<FText<TEXT_WIDTH>, MAX_MESSAGES> MESSAGE_TEXT{};
};

/// The one process-wide message table.
MESSAGE_TABLE& message_table();

/// True when a message table is loaded (the code of message 1 is not 0).
bool message_table_loaded();

/// Fills COMMAND_STATE.MESSAGE_LINE with the text for COMMAND_STATE.ERROR_CODE:
/// "ERROR - NO MESSAGE AVAILABLE" while no table is loaded; the first message
/// of that code (without a leading "."), those of the module's own file
/// (after the base messages) before those of the base file; else
/// "ERROR (code) - NO MESSAGE AVAILABLE".
void SGUEMS();

/// The message line of CODE as SGUEMS fills it, trailing blanks cut;
/// ERROR_CODE and MESSAGE_LINE are left as they were.
std::string message_text(std::int32_t CODE);

/// Reports error CODE at once: the rest of the command is skipped, one blank
/// and the 72 characters of its message line are written to MESSAGE_UNIT,
/// and ERROR_CODE is 0 again.
void ERRR(std::int32_t CODE);

}  // namespace kv
