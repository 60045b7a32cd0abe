// The user commands typed at a menu (operating-system commands, the editor,
// macro files) and the in-process folder listing.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Error code of a main-menu entry whose text begins with "#" (2619 for a
/// macro that cannot be opened is the readers' MACRO_CANNOT_BE_OPENED,
/// frame/keywords.h).
constexpr int ITEM_NOT_AVAILABLE = 9998;

/// A user command TEXT typed at a menu as a quoted text: "$ed name" or
/// "$ED name" opens the file in the editor, any other "$" text runs as an
/// operating-system command (CHOICE := 0 for both); otherwise TEXT names a
/// macro file opened as a new macro level. ERROR_CODE 2619 when the macro
/// cannot be opened (its message, then the name on a line of its own, on
/// MESSAGE_UNIT), else unchanged. Writes run-log events 2, 3 and 15.
void MYMAC(std::string_view TEXT, std::int32_t& CHOICE);

/// Lists the files that match PATTERN (a folder part and a name with "*"
/// and "?" wild cards) on the screen unit, read in-process: no command is
/// built from the pattern. No log event, no error code.
void OSDIR(std::string_view PATTERN);

/// Runs COMMAND (trailing blanks cut) through the command processor
/// /bin/sh and waits for it; its outcome is not checked. The one place
/// where "$" lines and "$" user commands are run.
void run_os_command(std::string_view command);

/// Opens FILE (trailing blanks cut) in the editor named by $EDITOR (vi when
/// unset), handed over as one argument with no shell in between; waits.
void run_editor(std::string_view file);


}  // namespace kv
