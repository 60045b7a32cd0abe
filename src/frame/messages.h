// The message table: command-level error codes turned into message lines.
#pragma once

namespace kv {

/// Fills COMMAND_STATE.MESSAGE_LINE with the text for COMMAND_STATE.ERROR_CODE.
void SGUEMS();
/// Reports one error at once on the message unit.
void ERRR(int code);

}  // namespace kv
