// Two reports of the utility module: the program's capacities and the
// status list of the open databases.
#pragma once

namespace kv {

/// Writes the program's fixed capacities to SCREEN_UNIT: two empty lines,
/// the heading "K A L V O R    L I M I T S" after 20 blanks, a line of one
/// blank, one line per capacity (" " + label in 50 columns + " = " + value
/// in 5), two empty lines.
void UTILIM();

/// Writes one line per open database (rows with a blank name skipped) to
/// SCREEN_UNIT: " " + name (15) + title (80) + " | " index size q + r - 1
/// (I5) + " | " data records in use (I6) + " | " substances (I6) + " | "
/// index saturation (I3) + " | " + flags, and with the DEBUG option on
/// " | " + the index record length (I5). Saturation: over index records q
/// to q + r - 1 the position of each record's first blank less one (500
/// when it has none), summed and divided by 300. Flags: "P" when the stored
/// access hash is not that of the default access word, "T" a title, "C" a
/// title holding "|", "V" a title that begins "(" with ")" just before its
/// first "|"; written without trailing blanks. A database whose index
/// header, index records or first data record cannot be read gets
/// " | UNREADABLE" after its name and title. Heading and closing lines as
/// the listing of the utility module asks. Reads AVAILABLE_DATABASES and
/// COMMAND_STATE.DEBUG_SWITCH; no error code.
void WRITE_DATABASE_STATUS();

}  // namespace kv
