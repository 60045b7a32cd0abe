// The system layer that the common code asks for the user's login name, a
// key press and whether it runs under the windowed interface, and the hook
// that long calculations call before they start.
#pragma once

#include <cstdint>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Called before long calculations; nothing needs doing on this system.
void ADD_SIGNAL_HANDLER();

/// NAME (out): the login name of the user, blank-padded to 32 characters;
/// "PC-USER" when the system gives no name or one of more than 31 characters.
void OSUSID(FText<32>& NAME);

/// Reads one key: KEY (out) becomes the first character of the next line of
/// COMMAND_STATE.KEYBOARD_UNIT, a blank for an empty line, at the end of the
/// input or on a read error. In batch mode (COMMAND_STATE.BATCH_MODE) KEY is
/// a blank at once and nothing is read. MODE is not used; COUNT (out) is 0.
void OSKEY(char& KEY, std::int32_t MODE, std::int32_t& COUNT);

/// True (-1) in the windowed program with dialogs, false (0) in the console
/// programs and the library: COMMAND_STATE.WINDOWED_PROGRAM.
LOGICAL KV_GUI();

}  // namespace kv
